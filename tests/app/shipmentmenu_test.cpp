// The shipment windows in the running program on the demo database: each opens from its menu
// line under "Pošiljke" (the received single consignments and the received and dispatched
// consolidated transports also from their side-bar buttons), showing the demo rows; the lists and a
// consignment's cost calculation are left as pictures.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "forms/grid.h"
#include "forms/standardformwidget.h"
#include "shell/navigatorwindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

using namespace ncts;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

class ShipmentMenuTest : public MenuTest {};

TEST_F(ShipmentMenuTest, TheReceivedSingleConsignmentsOpenFromTheMenuAndTheSideBar)
{
    const QString caption = QStringLiteral("Prijem pojedinačnih pošiljki");
    inProgram([&](MainWindow &window) {
        window.resize(1280, 900);
        ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Pošiljke"), caption));
        EXPECT_EQ(shownForms(window), QStringList{caption + QStringLiteral(" - pregled")});
        QMdiSubWindow *listWindow = nullptr;
        for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
            if (!sub->isHidden() && qobject_cast<forms::StandardFormWidget *>(sub->widget())) listWindow = sub;
        ASSERT_TRUE(listWindow);
        auto *grid = listWindow->widget()->findChild<forms::xgrdstd *>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->rowCount(), 3) << "the demo consignments";
        listWindow->move(0, 0);
        listWindow->resize(1200, 300);
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/pojpos-list.png")));

        // The first consignment's cost calculation, as the demo scheme priced it.
        auto &form = static_cast<forms::StandardFormWidget *>(listWindow->widget())->form();
        form.exectask(QStringLiteral("EDIT"));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
            if (auto *pages = sub->widget()->findChild<QTabWidget *>(QStringLiteral("pages")); pages && !sub->isHidden()) {
                pages->setCurrentIndex(2);
                sub->move(0, 310);
                sub->resize(1000, 480);
            }
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/pojpos-obracun.png")));
        closeAll(window);
        EXPECT_TRUE(shownForms(window).isEmpty());

        ASSERT_TRUE(clickSideBar(window, caption));
        EXPECT_EQ(shownForms(window), QStringList{caption + QStringLiteral(" - pregled")});
        closeAll(window);
        EXPECT_TRUE(window.close());
    });
}

TEST_F(ShipmentMenuTest, TheConsignmentsAndTheAirWaybillConsignmentsOpenFromTheMenuOnTheDemoRows)
{
    struct Case {
        const char *line;
        const char *title;
        int rows;
        const char *picture;
        const char *entryPicture; ///< the first consignment's transport page beside the list
    };
    const Case cases[] = {{"Pošiljke - pregled", "Pošiljke - pregled", 13, "posiljke-list.png", nullptr},
                          {"Otprema pojedinačnih pošiljki", "Otprema pojedinačnih pošiljki - pregled", 1, "pojpos_iz-list.png",
                           "pojpos_iz-entry.png"},
                          {"Avionske pošiljke - UVOZ", "Avionske pošiljke - UVOZ - pregled", 2, "awbpos-list.png", nullptr},
                          {"Avionske pošiljke - IZVOZ", "Avionske pošiljke - IZVOZ - pregled", 2, "awbpos_iz-list.png", "awbpos_iz-entry.png"},
                          {"Avionske pošiljke - pregled", "Avionske pošiljke - pregled", 4, "awbposiljke-list.png", "awbposiljke-entry.png"},
                          {"Primljene zbirne pošiljke", "Primljene zbirne pošiljke - pregled", 1, "zbpos-list.png", nullptr},
                          {"Otprema zbirnih pošiljki", "Otprema zbirnih pošiljki - pregled", 1, "zbpos_iz-list.png", nullptr}};
    inProgram([&](MainWindow &window) {
        window.resize(1280, 900);
        for (const Case &c : cases) {
            ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Pošiljke"), QString::fromUtf8(c.line)));
            EXPECT_TRUE(shownForms(window).contains(QString::fromUtf8(c.title))) << str(shownForms(window).join(QLatin1Char('|')));
            for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                if (!sub->isHidden() && sub->windowTitle() == QString::fromUtf8(c.title)) {
                    auto *grid = sub->widget()->findChild<forms::xgrdstd *>();
                    ASSERT_TRUE(grid);
                    EXPECT_EQ(grid->model()->rowCount(), c.rows) << c.line;
                    sub->move(0, 0);
                    sub->resize(1200, 300);
                }
            QApplication::processEvents();
            EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + QString::fromLatin1(c.picture)));
            if (c.entryPicture) {
                for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                    if (!sub->isHidden() && sub->windowTitle() == QString::fromUtf8(c.title)) {
                        sub->resize(1200, 200);
                        static_cast<forms::StandardFormWidget *>(sub->widget())->form().exectask(QStringLiteral("EDIT"));
                    }
                QApplication::processEvents();
                for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                    if (auto *pages = sub->widget()->findChild<QTabWidget *>(QStringLiteral("pages")); pages && !sub->isHidden()) {
                        pages->setCurrentIndex(0);
                        sub->move(0, 205);
                        sub->resize(1000, 560);
                    }
                QApplication::processEvents();
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + QString::fromLatin1(c.entryPicture)));
            }
            closeAll(window);
        }
        // The dispatched single and the air-waybill windows from their side-bar buttons too.
        for (const char *caption : {"Otprema pojedinačnih pošiljki", "Avionske pošiljke - IZVOZ", "Avionske pošiljke"}) {
            ASSERT_TRUE(clickSideBar(window, QString::fromUtf8(caption)));
            EXPECT_EQ(shownForms(window), QStringList{QString::fromUtf8(caption) + QStringLiteral(" - pregled")});
            closeAll(window);
        }
        // The consolidated transports, received and dispatched, also from their side-bar buttons.
        for (const char *caption : {"Primljene zbirne pošiljke", "Otprema zbirnih pošiljki"}) {
            ASSERT_TRUE(clickSideBar(window, QString::fromUtf8(caption)));
            EXPECT_TRUE(shownForms(window).contains(QString::fromUtf8(caption) + QStringLiteral(" - pregled")))
                << str(shownForms(window).join(QLatin1Char('|')));
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
