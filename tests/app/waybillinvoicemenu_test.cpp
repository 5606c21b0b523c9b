// The air-waybill and sea-shipment invoices in the running program on the demo database: each
// opens from its menu line under "Fakturiranje" and from its side-bar button, listing the demo
// invoice of its kind; the demo invoice's header on both pages and its lines are left as pictures.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "forms/dataentrybox.h"
#include "forms/dataformset.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"

#include <QTabWidget>
#include <QToolButton>

using namespace ncts;

namespace {

// Walks one main window through the three invoice kinds in turn. For each kind the menu line opens
// the list, the list's form starts the header form by its EDIT task, and the line list is made
// visible through the formset that owns the forms. Boxes and grids are found by object name and
// compared with the numbers of the case. The work area is emptied after each way of opening,
// because the checks compare the complete list of shown forms.
class WaybillInvoiceMenuTest : public MenuTest {};

TEST_F(WaybillInvoiceMenuTest, EachWaybillInvoiceOpensFromTheMenuAndTheSideBarOnItsDemoInvoice)
{
    struct Case {
        const char *name, *caption, *number, *hawb;
        // Rows expected in the invoice list and in the line list of the opened invoice: "awbfakt"
        // lists 2 invoices and the opened one has 2 lines.
        int headers, lines;
    } const cases[] = {
        // The registers' December holds an air-waybill kuna invoice too, keyed after the one here.
        {"awbfakt", "Kunska faktura za AWB pošiljke", "2023-A-0001", "LH-HAWB-7781", 2, 2},
        {"adevfakt", "Devizna faktura za AWB pošiljke", "2023-AD-0001", "TK-HAWB-0042", 1, 3},
        {"wdevfakt", "Devizna faktura za vodene pošiljke", "2023-W-0001", "HBL-RIJ-3310", 1, 2},
    };
    inProgram([&](MainWindow &window) {
        window.resize(1600, 1100);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QString caption = QString::fromUtf8(c.caption);
            ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Fakturiranje"), caption));
            EXPECT_EQ(shownForms(window), QStringList{caption + QStringLiteral(" - pregled")});
            QMdiSubWindow *list = shown(window, caption + QStringLiteral(" - pregled"));
            // A failed ASSERT returns from this lambda only, which leaves out the remaining kinds
            // and the closing of the window.
            ASSERT_TRUE(list);
            auto *grid = list->widget()->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
            ASSERT_TRUE(grid);
            ASSERT_EQ(grid->model()->rowCount(), c.headers) << "the demo invoices of its kind";
            list->move(0, 0);
            list->resize(1380, 200);

            auto &form = static_cast<forms::StandardFormWidget *>(list->widget())->form();
            form.exectask(QStringLiteral("EDIT"));
            // The events are run before each lookup of a window, so that what the task has just
            // opened or shown is there to be found.
            QApplication::processEvents();
            QMdiSubWindow *header = shown(window, caption + QStringLiteral(" - unos/izmjena"));
            ASSERT_TRUE(header);
            header->move(0, 205);
            header->resize(900, 640);
            for (auto [field, text] : {std::pair{"ozn_dok", c.number}, std::pair{"inosped_pozicija", c.hawb}}) {
                auto *box = header->widget()->findChild<forms::DataEntryBox *>(QString::fromLatin1(field));
                ASSERT_TRUE(box) << field;
                EXPECT_EQ(box->text().trimmed(), QString::fromUtf8(text)) << field;
            }
            // The header and the line list belong to one formset, so the line list is reached as
            // its member and shown directly, without the header's own command.
            auto *owner = &qobject_cast<forms::DataFormsetForm *>(&form)->owner();
            owner->member(QStringLiteral("frmBrowse1"))->setVisible(true);
            QApplication::processEvents();
            QMdiSubWindow *lines = shown(window, QStringLiteral("Pregled stavki fakture"));
            ASSERT_TRUE(lines);
            auto *lineGrid = lines->widget()->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
            ASSERT_TRUE(lineGrid);
            EXPECT_EQ(lineGrid->model()->rowCount(), c.lines);
            lines->move(905, 205);
            lines->resize(600, 290);
            auto *pages = header->widget()->findChild<QTabWidget *>(QStringLiteral("pageframe1"));
            ASSERT_TRUE(pages);
            for (int i = 0; i < 2; ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                // The page change is processed before the grab, otherwise the picture could still
                // show the previous page. Each kind leaves two pictures, such as
                // "awbfakt-zaglavlje.png" and "awbfakt-roba.png".
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/%1-%2.png")
                                                   .arg(QString::fromLatin1(c.name), i == 0 ? QStringLiteral("zaglavlje")
                                                                                            : QStringLiteral("roba"))));
            }
            closeAll(window);
            EXPECT_TRUE(shownForms(window).isEmpty());

            // The side bar is tried on an empty work area, so the list found afterwards can only
            // come from this button.
            ASSERT_TRUE(clickSideBar(window, caption));
            EXPECT_EQ(shownForms(window), QStringList{caption + QStringLiteral(" - pregled")});
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
