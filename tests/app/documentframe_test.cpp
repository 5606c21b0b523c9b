// The document windows as the running program frames them: each menu line of the business pads,
// opened on the demo database in a main window of an office screen's size, shows its first
// window at the size the window asked for, not as a bare title bar, and without being resized
// by the test.

#include "menutestsupport.h"
#include "startuptestsupport.h"

#include "mainwindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

using namespace ncts;

namespace {

class DocumentFrameTest : public MenuTest {};

TEST_F(DocumentFrameTest, EveryWindowOfTheBusinessMenusOpensAtItsOwnSize)
{
    int opened = 0;
    inProgram([&](MainWindow &window) {
        window.resize(1400, 900);
        window.show();
        QApplication::processEvents();
        for (const char *pad : {"Ugovori i kalkulacije", "Pošiljke", "Fakturiranje"}) {
            QMenu *menu = nullptr;
            for (QAction *p : window.menuBar()->actions())
                if (p->menu() && QString(p->text()).remove(QLatin1Char('&')) == QString::fromUtf8(pad)) menu = p->menu();
            ASSERT_TRUE(menu) << pad;
            for (QAction *line : menu->actions()) {
                if (line->isSeparator() || line->menu()) continue;
                const QString caption = QString(line->text()).remove(QLatin1Char('&'));
                SCOPED_TRACE(caption.toStdString());
                line->trigger();
                QApplication::processEvents();
                const QList<QMdiSubWindow *> shownWindows = [&] {
                    QList<QMdiSubWindow *> out;
                    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                        if (!sub->isHidden()) out << sub;
                    return out;
                }();
                EXPECT_FALSE(shownWindows.isEmpty()) << "a window opens";
                for (QMdiSubWindow *sub : shownWindows) {
                    QWidget *content = sub->widget();
                    ASSERT_TRUE(content);
                    const QSize least = content->minimumSizeHint().expandedTo(QSize(300, 150));
                    EXPECT_GE(content->width(), least.width()) << sub->windowTitle().toStdString();
                    EXPECT_GE(content->height(), least.height()) << sub->windowTitle().toStdString();
                    ++opened;
                }
                closeAll(window);
            }
        }
        EXPECT_TRUE(window.close());
    });
    EXPECT_GE(opened, 14) << "the contracts', shipments' and invoices' windows";
}

} // namespace
