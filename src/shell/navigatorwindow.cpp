#include "navigatorwindow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QToolBox>

namespace shell {

NavigatorWindow::NavigatorWindow(const QString &name, QWidget *parent)
    : SideBar(name, parent)
{
    // The tool box paints with the button colour by default; the navigator's side bar shows
    // the window's own background instead.
    toolBox()->setBackgroundRole(QPalette::Window);
    toolBox()->setAutoFillBackground(true);
    toolBox()->installEventFilter(this);
}

bool NavigatorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A folder header is the tool box's own button for a page; it gets its height once it is
    // fully made (polished), before it is first laid out.
    if (watched == toolBox() && event->type() == QEvent::ChildPolished) {
        auto *header = qobject_cast<QAbstractButton *>(static_cast<QChildEvent *>(event)->child());
        if (header && header->parent() == toolBox())
            header->setFixedHeight(FolderHeaderHeight);
    }
    return SideBar::eventFilter(watched, event);
}

} // namespace shell
