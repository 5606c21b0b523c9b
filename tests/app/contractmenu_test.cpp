// The contract, scheme and position-calculation windows in the running program on the demo
// database: each opens from its menu line under "Ugovori i kalkulacije" and from its side-bar
// button, its list showing the demo rows; each window is left as a picture in the build folder.

#include "startuptestsupport.h"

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

void closeAll(MainWindow &window)
{
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList()) sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class ContractMenuTest : public StartupTest {};

TEST_F(ContractMenuTest, TheThreeWindowsOpenFromTheMenuAndTheSideBarOnTheDemoRows)
{
    const FakeG2bModule module;
    DialogLog dialogs(2);
    Startup startup(dir.path(), hooks());
    loop = [&] {
        MainWindow &window = *startup.mainWindow();
        window.resize(1280, 800);
        QList<QAction *> lines;
        for (QAction *p : window.menuBar()->actions())
            if (p->menu() && QString(p->text()).remove(QLatin1Char('&')) == QStringLiteral("Ugovori i kalkulacije")) lines = p->menu()->actions();
        const struct {
            const char *line, *list, *picture;
            int rows;
        } windows[] = {{"Izlazni ugovori", "Izlazni ugovori - pregled", "ugoizl", 2},
                       {"Sheme obračuna sa stavkama", "Sheme obračuna - pregled", "sch_obr", 2},
                       {"Obračun pozicije", "Obračun pozicije - pregled", "obracun_z", 1}};
        for (const auto &w : windows) {
            SCOPED_TRACE(w.line);
            QAction *line = nullptr;
            for (QAction *a : lines)
                if (QString(a->text()).remove(QLatin1Char('&')) == QString::fromUtf8(w.line)) line = a;
            ASSERT_TRUE(line) << "the menu line";
            line->trigger();
            QApplication::processEvents();
            int rows = -1;
            EXPECT_TRUE(shownLists(window, &rows).contains(QString::fromUtf8(w.list)));
            EXPECT_EQ(rows, w.rows) << "the demo rows";
            window.mdiArea()->tileSubWindows();
            QApplication::processEvents();
            EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/menu-%1.png").arg(QString::fromLatin1(w.picture))));
            closeAll(window);
            EXPECT_TRUE(shownLists(window, &rows).isEmpty());

            QToolButton *button = sideBarButton(window, QString::fromUtf8(w.line));
            ASSERT_TRUE(button) << "the side bar's button";
            button->click();
            QApplication::processEvents();
            EXPECT_TRUE(shownLists(window, &rows).contains(QString::fromUtf8(w.list)));
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    };
    EXPECT_EQ(startup.run(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("\n").toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

} // namespace
