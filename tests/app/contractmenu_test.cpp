// The contract, scheme and position-calculation windows in the running program on the demo
// database: each opens from its menu line under "Ugovori i kalkulacije" and from its side-bar
// button, its list showing the demo rows; each window is left as a picture in the build folder.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "forms/grid.h"
#include "forms/standardformwidget.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace ncts;

namespace {

QStringList shownLists(MainWindow &window, int *rows)
{
    QStringList out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList()) {
        if (!qobject_cast<forms::StandardFormWidget *>(sub->widget()) || sub->isHidden()) continue;
        out << sub->windowTitle();
        if (sub->windowTitle().endsWith(QLatin1String(" - pregled")))
            if (auto *grid = sub->widget()->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"))) *rows = grid->model()->rowCount();
    }
    return out;
}

class ContractMenuTest : public MenuTest {};

TEST_F(ContractMenuTest, TheThreeWindowsOpenFromTheMenuAndTheSideBarOnTheDemoRows)
{
    inProgram([&](MainWindow &window) {
        window.resize(1280, 800);
        const struct {
            const char *line, *list, *picture;
            int rows;
        } windows[] = {{"Izlazni ugovori", "Izlazni ugovori - pregled", "ugoizl", 2},
                       {"Sheme obračuna sa stavkama", "Sheme obračuna - pregled", "sch_obr", 2},
                       {"Obračun pozicije", "Obračun pozicije - pregled", "obracun_z", 1}};
        for (const auto &w : windows) {
            SCOPED_TRACE(w.line);
            ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Ugovori i kalkulacije"), QString::fromUtf8(w.line)));
            int rows = -1;
            EXPECT_TRUE(shownLists(window, &rows).contains(QString::fromUtf8(w.list)));
            EXPECT_EQ(rows, w.rows) << "the demo rows";
            window.mdiArea()->tileSubWindows();
            QApplication::processEvents();
            EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/menu-%1.png").arg(QString::fromLatin1(w.picture))));
            closeAll(window);
            EXPECT_TRUE(shownLists(window, &rows).isEmpty());

            ASSERT_TRUE(clickSideBar(window, QString::fromUtf8(w.line)));
            EXPECT_TRUE(shownLists(window, &rows).contains(QString::fromUtf8(w.list)));
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
