#include "mainwindow.h"

#include "base/lazyicon.h"
#include "shell/componentlaunch.h"
#include "shell/sidebar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace ncts {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("NCTS"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdi_);
    resize(1024, 700);
    // The program's own picture, on the main window and on every window it opens; the big
    // picture is decoded only when a platform first shows it (title bars, task bar).
    const QIcon icon = base::lazyIcon({{QStringLiteral(":/graphics/program.png"), QSize(512, 512)}});
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
}

QMdiSubWindow *MainWindow::addDocumentWindow(QWidget *window, bool show)
{
    if (window->property(shell::kOwnWindowsProperty).toBool()) {
        // Its forms show and hide themselves; it ends with the main window.
        if (window->parentWidget() != this) {
            window->setParent(this);
            window->hide();
        }
        return nullptr;
    }
    if (auto *placed = qobject_cast<QMdiSubWindow *>(window->parentWidget()); placed && placed->mdiArea() == mdi_) {
        if (show) {
            window->show();
            placed->show();
            mdi_->setActiveSubWindow(placed);
        }
        return placed;
    }
    // A document window that gave itself a size keeps it inside its frame; the sub-window
    // would otherwise shrink it to its size hint.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    QMdiSubWindow *sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A document window without a picture of its own shows the program's in its title bar.
    sub->setWindowIcon(window->testAttribute(Qt::WA_SetWindowIcon) ? window->windowIcon() : windowIcon());
    // A sub-window whose window is gone goes with it. (Watched as a plain object: the window may
    // go while the sub-window itself is being destroyed.)
    connect(window, &QObject::destroyed, this, [frame = QPointer<QObject>(sub)] {
        if (frame) frame->deleteLater();
    });
    if (wanted.isValid()) sub->resize(sub->sizeHint() + wanted.expandedTo(window->sizeHint()) - window->sizeHint());
    // The keys of the document windows come first: Ctrl+W saves an entry form, so the
    // sub-window's close entry keeps only its other keys (Ctrl+F4).
    if (QMenu *menu = sub->systemMenu())
        for (QAction *action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0) action->setShortcuts(keys);
        }
    // Whenever the sub-window shows (now, or later when its formset shows it) it is brought
    // inside the work area.
    sub->installEventFilter(this);
    if (!show) {
        sub->hide();
        return sub;
    }
    sub->show();
    fitIntoWorkArea(sub);
    return sub;
}

void MainWindow::fitIntoWorkArea(QMdiSubWindow *sub) const
{
    // The place the area chose may leave part of the window outside it (a window opened while
    // another stands at the right, or one larger than the area): the window shrinks to the area
    // where it must and comes in as far as the area allows.
    const QRect room = mdi_->viewport()->rect();
    if (room.isEmpty() || sub->isMaximized() || sub->isMinimized()) return;
    QRect placed = sub->geometry();
    placed.setSize(placed.size().boundedTo(room.size()).expandedTo(sub->minimumSize()));
    if (placed.right() > room.right()) placed.moveRight(room.right());
    if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
    placed.moveTopLeft(QPoint(qMax(placed.left(), 0), qMax(placed.top(), 0)));
    if (placed != sub->geometry()) sub->setGeometry(placed);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The area places a sub-window in its own handling of the show, after this one: the window
    // is fitted once that is done.
    if (event->type() == QEvent::Show)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched); sub && sub->mdiArea() == mdi_)
            QMetaObject::invokeMethod(
                mdi_, [this, shown = QPointer<QMdiSubWindow>(sub)] {
                    if (shown && shown->isVisible()) fitIntoWorkArea(shown);
                },
                Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

int MainWindow::openWindowCount() const
{
    int count = 0;
    for (const QMdiSubWindow *sub : mdi_->subWindowList())
        if (!sub->isHidden()) ++count;
    for (const shell::SideBar *bar : findChildren<shell::SideBar *>())
        if (!bar->isHidden()) ++count;
    return count;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (shutdown_ && !shutdown_()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace ncts
