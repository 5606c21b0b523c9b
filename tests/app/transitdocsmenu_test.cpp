// The arrival notifications and the unloading remarks on the demo database as the user opens
// them: the menu "NCTS" and the side bar's folder of the same name open each browser in the main
// window's work area over its demo rows, with the answers of the selected one's MRN.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "transit/docbrowser.h"

#include "component/xgrdstd2.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

using namespace ncts;

namespace {

QList<ncts::docbrwctrl *> browsers(MainWindow &window)
{
    QList<ncts::docbrwctrl *> out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<ncts::docbrwctrl *>(sub->widget())) out << w;
    return out;
}

class TransitDocumentsMenuTest : public MenuTest {};

TEST_F(TransitDocumentsMenuTest, TheMenuAndTheSideBarOpenTheArrivalsAndTheUnloadingRemarks)
{
    inProgram([&](MainWindow &window) {
        window.resize(1200, 760);
        struct Case {
            const char *line;
            const char *title;
            int rows;    ///< demo documents
            int answers; ///< answers of the first one's MRN
        };
        for (const Case &c : {Case{"Obavijesti o dolasku", "NCTS - Obavijest o dolasku - pregled", 2, 1},
                              Case{"Bilješke o istovaru", "NCTS - bilješke o istovaru - pregled", 1, 2}}) {
            const QString line = QString::fromUtf8(c.line);
            SCOPED_TRACE(line.toStdString());
            QAction *action = menuLine(window, QStringLiteral("NCTS"), line);
            ASSERT_TRUE(action);
            QToolButton *button = sideBarButton(window, line);
            ASSERT_TRUE(button);
            for (int road = 0; road < 2; ++road) {
                if (road == 0) action->trigger();
                else button->click();
                QApplication::processEvents();
                const auto shown = browsers(window);
                ASSERT_EQ(shown.size(), 1) << reports.join("\n").toStdString();
                ncts::docbrwctrl *viewer = shown.front();
                EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8(c.title));
                ASSERT_TRUE(viewer->grid1() && viewer->gridg2bmsg());
                EXPECT_EQ(viewer->grid1()->model()->rowCount(), c.rows);
                EXPECT_EQ(viewer->gridg2bmsg()->model()->rowCount(), c.answers);
                for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                    if (!qobject_cast<shell::NavigatorWindow *>(sub->widget())) sub->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QApplication::processEvents();
            }
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
