#pragma once

#include <QTimer>
#include <QWidgetList>

class QWidget;

namespace base {

/// Whether a form is still open among the given top-level widgets: a visible window or dialog
/// (pop-ups, tooltips, tool windows and the splash screen do not count), other than `except`.
bool anyFormOpen(const QWidgetList &widgets, const QWidget *except = nullptr);

/// The timer that closing all forms leaves behind: 1.5 seconds after it is made it stops,
/// reports through `formsLeftOpen` when a form is still open, and removes itself. The window it
/// is attached to (its parent's window) does not count as a form.
class ExitTimer : public QTimer {
    Q_OBJECT
public:
    explicit ExitTimer(QObject *parent = nullptr);

signals:
    /// A form was still open when the timer fired.
    void formsLeftOpen();

private:
    void fire();
};

} // namespace base
