#include "windowhost.h"

#include "shell/componentlaunch.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace component {

namespace {

/// The sub-window of the work area that holds a window; null for a window of its own.
QMdiSubWindow *subwindowOf(QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

} // namespace

void showcomponentwindow(QWidget *window)
{
    if (!window) return;
    // A modal window (a dialog) stays a window of its own, above the others.
    if (window->isWindow() && window->windowModality() == Qt::NonModal && shell::hasDocumentWindowHost()) {
        // A window the factory made stands alone until it is first shown; the work area
        // takes it then, in the state and size the factory gave it.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        shell::showDocumentWindow(window);
    }
    if (QMdiSubWindow *sub = subwindowOf(window)) {
        if (sub->isMinimized()) sub->showNormal();
        window->show();
        sub->show();
        sub->raise();
        if (QMdiArea *area = sub->mdiArea()) area->setActiveSubWindow(sub);
        return;
    }
    // A window the user minimized comes back as it was before, in front, taking the keys.
    if (window->isMinimized()) window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

void hidecomponentwindow(QWidget *window)
{
    if (!window) return;
    // The sub-window follows its window's hiding; both are hidden for those that ask either.
    window->hide();
    if (QMdiSubWindow *sub = subwindowOf(window)) sub->hide();
}

} // namespace component
