#include "mainwindow.h"

#include "shell/sidebar.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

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
}

QMdiSubWindow *MainWindow::addDocumentWindow(QWidget *window)
{
    QMdiSubWindow *sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return sub;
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
