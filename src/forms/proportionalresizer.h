#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace forms {

/// Scales a form's controls with the form (`cusresizer`). Added to a form, it records the
/// form's size and every control's geometry and font size once (as `nOriginal…` properties)
/// and makes the form unable to shrink below half that size; `adjustcontrols` then scales
/// every control from that recorded layout to the form's present size.
///
/// Page frames (tab widgets) scale their pages, pages and containers (plain widgets, frames,
/// group boxes) their controls, grids (table views) their row and header heights and column
/// widths; combo and list boxes with a text property "ColumnWidths" (widths joined with ",")
/// and "ColumnCount" scale their column widths.
class ProportionalResizer : public QObject {
    Q_OBJECT
public:
    /// Becomes a member of `form` and records its layout.
    explicit ProportionalResizer(QWidget *form);

    /// Scales every control of the form to the form's present size, with screen updates
    /// suspended so the form is redrawn once.
    void adjustcontrols();
    /// Records one control and the controls inside it.
    void saveoriginaldimensions(QWidget *control);
    /// Scales one control and the controls inside it.
    void resizecontrols(QWidget *control);

private:
    QWidget *form_;
};

/// The resize timer of the standard form (`xtimerstdresizeform`): created stopped, with the
/// given interval (500 ms for the class, 20 ms as the form's member); nothing starts it.
class ResizeTimer : public QTimer {
    Q_OBJECT
public:
    explicit ResizeTimer(QObject *parent = nullptr, int intervalMs = 500) : QTimer(parent) { setInterval(intervalMs); }
};

} // namespace forms
