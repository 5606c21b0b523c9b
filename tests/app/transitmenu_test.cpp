// The transit declarations on the demo database as the user opens them: the menu "NCTS" and
// the side bar's folder of the same name open the declarations' browser in the main window's
// work area over the three demo declarations, newest first, with the answers of the selected
// one; its window is saved as a picture in the build folder.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "transit/declbrowser.h"

#include "component/xgrdstd2.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

using namespace ncts;

namespace {

QList<ncts::browsercontroler *> browsers(MainWindow &window)
{
    QList<ncts::browsercontroler *> out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<ncts::browsercontroler *>(sub->widget())) out << w;
    return out;
}

QStringList column(component::xgrdstd2 &grid, const QString &header)
{
    QStringList out;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c) && grid.model()->headerData(c, Qt::Horizontal).toString() == header)
            for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, c).data().toString().trimmed();
    return out;
}

class TransitMenuTest : public MenuTest {};

TEST_F(TransitMenuTest, TheMenuAndTheSideBarOpenTheDeclarationsOverTheDemoRows)
{
    inProgram([&](MainWindow &window) {
        window.resize(1200, 760);
        const QString line = QStringLiteral("Tranzitne deklaracije");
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
            ncts::browsercontroler *viewer = shown.front();
            EXPECT_EQ(viewer->windowTitle(), QStringLiteral("NCTS - pregled"));
            ASSERT_TRUE(viewer->grid1() && viewer->gridg2bmsg());
            EXPECT_EQ(column(*viewer->grid1(), QStringLiteral("LRN")),
                      (QStringList{QStringLiteral("6958306241122DS0000003"), QStringLiteral("6958306241122DS0000002"),
                                   QStringLiteral("6958306241122DS0000001")}));
            EXPECT_EQ(column(*viewer->grid1(), QStringLiteral("Pošiljatelj")),
                      (QStringList{QStringLiteral("Konzum plus d.o.o."), QStringLiteral("Robert Bosch GmbH"), QStringLiteral("Podravka d.d.")}));
            // The newest declaration has not been sent: no answers.
            EXPECT_EQ(viewer->gridg2bmsg()->model()->rowCount(), 0);
            if (road == 0) {
                viewer->grid1()->setFocus();
                press(viewer->grid1(), Qt::Key_Down, QString());
                press(viewer->grid1(), Qt::Key_Down, QString());
                QApplication::processEvents();
                QStringList kinds = column(*viewer->gridg2bmsg(), QStringLiteral("Vrsta"));
                kinds.sort();
                // The acknowledgement of the sent declaration has no document type.
                EXPECT_EQ(kinds, (QStringList{QString(), QStringLiteral("CC015"), QStringLiteral("CC028"), QStringLiteral("DM101")}));
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/menu-transit.png")));
            }
            for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                if (!qobject_cast<shell::NavigatorWindow *>(sub->widget())) sub->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
