/*
 * Looks once, one and a half seconds after an ExitTimer is made, for windows or dialogs still
 * visible.
 */
#include "exittimer.h"

#include <QApplication>
#include <QWidget>

namespace base {

bool anyFormOpen(const QWidgetList &widgets, const QWidget *except)
{
    for (const QWidget *w : widgets) {
        // A minimised window still counts as visible in Qt, so it is found too.
        if (!w || w == except || !w->isWindow() || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)
            return true;
    }
    return false;
}

ExitTimer::ExitTimer(QObject *parent)
    : QTimer(parent)
{
    setInterval(1500);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &ExitTimer::fire);
    start();
}

void ExitTimer::fire()
{
    stop();
    const auto *owner = qobject_cast<const QWidget *>(parent());
    if (anyFormOpen(QApplication::topLevelWidgets(), owner ? owner->window() : nullptr))
        emit formsLeftOpen();
    // Deletion waits for the event loop, because the timer's own timeout signal is still being
    // delivered.
    deleteLater();
}

} // namespace base
