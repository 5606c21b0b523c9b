#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace forms {

class StandardFormWidget;

/// The property (true) by which a window that is no form window asks that Enter in its text
/// boxes moves on as Tab does (a dialog whose Enter presses no default button); false on a box
/// of such a window keeps that box's Enter for the box and its dialog.
inline constexpr const char *kEnterMovesOn = "enterMovesOn";

/// The one keyboard rule of the first-generation windows. A window shortcut (Ctrl+N, Ctrl+I,
/// Ctrl+W, Ctrl+B, Esc, Enter on a waiting list, F2 to F9) goes first to an open pop-up, or
/// to a grid cell editor that takes it (Esc and Enter end the cell's editing, F5 opens its
/// lookup); else to the member form that holds the focus, whatever control in it has the
/// focus: the formset's keys of list and entry forms first, then the standard form's. No
/// control swallows such a key, and no shortcut of the main window or of a sub-window takes
/// it from the form. Enter that no form takes moves from a text box to the next control, as
/// Tab does, in every form window and in the windows that ask for it (kEnterMovesOn); never in
/// a grid's cell, an edit box or a pop-up. Installed once on the application; every form window
/// uses it.
class WindowKeys : public QObject {
    Q_OBJECT
public:
    /// Installs the rule on the application (once).
    static void install();

    /// The form window that holds the focus inside `frame` (a window or MDI sub-window), else the
    /// one that held it last there, else the visible form window of `frame` (the first one found
    /// when it holds several side by side); null when it holds none.
    static StandardFormWidget *formWindowIn(QWidget *frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowKeys();
    /// The form window that takes the key pressed in `target`; null when the key is not a window
    /// shortcut there (it belongs to a pop-up, a cell editor or a control outside any form).
    StandardFormWidget *taker(QWidget *target, const QKeyEvent &key) const;
    /// Whether Enter pressed in `target` moves on to the next control.
    static bool entersAsTab(QWidget *target, const QKeyEvent &key);
    void focusChanged(QWidget *now);

    QHash<QObject *, QPointer<StandardFormWidget>> lastForm_; ///< key: the frame the form sits in
};

} // namespace forms
