// The domestic invoice in the running program on the demo database: the window opens from its
// menu line under "Fakturiranje" and from its side-bar button, showing the demo invoices; its
// four forms (list, header on both pages, lines, a line) are left as pictures. So do the
// foreign-currency invoice and the credit note, each with a new header on both pages.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "forms/dataentrybox.h"
#include "forms/dataformset.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace ncts;

namespace {

class InvoiceMenuTest : public MenuTest {};

// One run of the program covers all three documents. Each part ends with closeAll, because
// shownForms is compared with an exact list and a window left open would fail the next part.
TEST_F(InvoiceMenuTest, TheDomesticInvoiceOpensFromTheMenuAndTheSideBarWithItsFourForms)
{
    const QString caption = QStringLiteral("Kunska faktura");
    inProgram([&](MainWindow &window) {
        window.resize(1600, 1100);
        ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Fakturiranje"), caption));
        // The comparison is with the whole list, so it also shows that choosing the menu line
        // brings up no entry form and no lines yet.
        EXPECT_EQ(shownForms(window), QStringList{caption + QStringLiteral(" - pregled")});
        QMdiSubWindow *list = shown(window, caption + QStringLiteral(" - pregled"));
        ASSERT_TRUE(list);
        // The search starts from this subwindow's widget because the lines' list and the credit
        // note's list name their grids `browsegrid` as well.
        auto *grid = list->widget()->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->rowCount(), 5) << "the demo invoices, the two domestic ones of the registers' December included";
        // The positions keep the four forms from covering one another in the pictures. The list
        // ends at 220 and the header starts at 225, ending at 900 across; the lines start at 905
        // and end at 515 down, and the line's entry runs from 530 to 1070.
        list->move(0, 0);
        list->resize(1380, 220);

        // The first invoice: its header on both pages, its lines and its first line.
        auto &form = static_cast<forms::StandardFormWidget *>(list->widget())->form();
        // Nothing has moved the list's current row, so the task applies to the first invoice.
        form.exectask(QStringLiteral("EDIT"));
        QApplication::processEvents();
        QMdiSubWindow *header = shown(window, caption + QStringLiteral(" - unos/izmjena"));
        ASSERT_TRUE(header);
        header->move(0, 225);
        header->resize(900, 620);
        auto *pages = header->widget()->findChild<QTabWidget *>(QStringLiteral("pageframe1"));
        ASSERT_TRUE(pages);
        // Lets the move and the resize take effect before the window is grabbed; the same goes for
        // the other processEvents calls ahead of a picture.
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedfakt-zaglavlje.png")));
        // Tab pages count from 0, so this is the header's second page.
        pages->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedfakt-roba.png")));
        // The list's form is held by its base type; the cast reaches the formset that owns it, and
        // through it the other member forms by name.
        auto *owner = &qobject_cast<forms::DataFormsetForm *>(&form)->owner();
        owner->member(QStringLiteral("frmBrowse1"))->setVisible(true);
        QApplication::processEvents();
        QMdiSubWindow *lines = shown(window, QStringLiteral("Pregled stavki fakture"));
        ASSERT_TRUE(lines);
        auto *lineGrid = lines->widget()->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
        ASSERT_TRUE(lineGrid);
        // Five here is the number of lines of this one invoice; the equal count of invoices above
        // is a coincidence of the demo data.
        EXPECT_EQ(lineGrid->model()->rowCount(), 5) << "the first demo invoice's lines";
        lines->move(905, 225);
        lines->resize(440, 290);
        // The same task as before, but given to the lines' form, so it opens the entry of a line
        // and not the header again.
        owner->member(QStringLiteral("frmBrowse1"))->exectask(QStringLiteral("EDIT"));
        QApplication::processEvents();
        QMdiSubWindow *lineEntry = shown(window, QStringLiteral("Unos / Ispravak  stavke"));
        ASSERT_TRUE(lineEntry);
        // The amounts belong together: 25 % of 150,00 is 37,50, and the two add up to 187,50. The
        // texts are compared as the boxes show them, with a decimal comma and without the padding.
        for (auto [field, text] : {std::pair{"sifra", "5"}, std::pair{"por_stopa", "25,00%"}, std::pair{"iznbp", "150,00"},
                                   std::pair{"iznpor", "37,50"}, std::pair{"iznos", "187,50"}}) {
            auto *box = lineEntry->widget()->findChild<forms::DataEntryBox *>(QString::fromLatin1(field));
            ASSERT_TRUE(box) << field;
            EXPECT_EQ(box->text().trimmed(), QString::fromUtf8(text)) << field;
        }
        lineEntry->move(905, 530);
        lineEntry->resize(440, 540);
        QApplication::processEvents();
        // The one picture that holds all four forms, so it has to come after the last of them is
        // placed and before closeAll.
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedfakt-stavke.png")));
        closeAll(window);
        // Proves that the list found next was opened by the side-bar button and is not the one
        // from the menu.
        EXPECT_TRUE(shownForms(window).isEmpty());

        ASSERT_TRUE(clickSideBar(window, caption));
        EXPECT_EQ(shownForms(window), QStringList{caption + QStringLiteral(" - pregled")});
        closeAll(window);

        // The foreign-currency invoice: the framework's own captions, a new header on both pages.
        const QString foreign = QStringLiteral("Devizna faktura");
        // Both ways in are checked for the list they open; the new header and its pictures are
        // done only in the menu round, as a second pass would write the same files.
        for (bool fromMenu : {true, false}) {
            if (fromMenu) {
                ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Fakturiranje"), foreign));
            } else {
                ASSERT_TRUE(clickSideBar(window, foreign));
            }
            EXPECT_EQ(shownForms(window), QStringList{foreign + QStringLiteral(" - pregled")}) << (fromMenu ? "menu" : "side bar");
            if (fromMenu) {
                QMdiSubWindow *foreignList = shown(window, foreign + QStringLiteral(" - pregled"));
                ASSERT_TRUE(foreignList);
                auto &foreignForm = static_cast<forms::StandardFormWidget *>(foreignList->widget())->form();
                foreignForm.exectask(QStringLiteral("NEW"));
                QApplication::processEvents();
                // The caption of a new, unsaved entry starts with "* ", and the window is looked
                // up by its full caption. If it is not found, the message lists the captions that
                // are open.
                QMdiSubWindow *entry = shown(window, QStringLiteral("* ") + foreign + QStringLiteral(" - unos/izmjena"));
                ASSERT_TRUE(entry) << shownForms(window).join(QLatin1Char('|')).toStdString();
                entry->move(0, 0);
                entry->resize(900, 640);
                auto *language = entry->widget()->findChild<forms::DataEntryBox *>(QStringLiteral("lang_id"));
                ASSERT_TRUE(language);
                // Nothing has been typed yet, so the value must have been filled in by the program
                // when the record was created.
                EXPECT_EQ(language->text().trimmed(), QStringLiteral("826"));
                QApplication::processEvents();
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/sdevfakt-zaglavlje.png")));
                entry->widget()->findChild<QTabWidget *>(QStringLiteral("pageframe1"))->setCurrentIndex(1);
                QApplication::processEvents();
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/sdevfakt-roba.png")));
                // Sent to the formset and not to one form, to drop the unsaved new record before
                // the windows are closed.
                qobject_cast<forms::DataFormsetForm *>(&foreignForm)->owner().exectask(engine::Value::text(QStringLiteral("REVERT")));
                QApplication::processEvents();
            }
            closeAll(window);
        }

        // The credit note: its list holds the demo credit notes; a new one on both pages.
        const QString credit = QStringLiteral("Kunsko odobrenje");
        for (bool fromMenu : {true, false}) {
            if (fromMenu) {
                ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("Fakturiranje"), credit));
            } else {
                ASSERT_TRUE(clickSideBar(window, credit));
            }
            EXPECT_EQ(shownForms(window), QStringList{credit + QStringLiteral(" - pregled")}) << (fromMenu ? "menu" : "side bar");
            if (fromMenu) {
                QMdiSubWindow *creditList = shown(window, credit + QStringLiteral(" - pregled"));
                ASSERT_TRUE(creditList);
                auto *creditGrid = creditList->widget()->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
                ASSERT_TRUE(creditGrid);
                // Counted before the new credit note is started, so the unsaved record cannot add
                // a row.
                EXPECT_EQ(creditGrid->model()->rowCount(), 2) << "the demo credit notes, the registers' December one included";
                auto &creditForm = static_cast<forms::StandardFormWidget *>(creditList->widget())->form();
                creditForm.exectask(QStringLiteral("NEW"));
                QApplication::processEvents();
                QMdiSubWindow *entry = shown(window, QStringLiteral("* ") + credit + QStringLiteral(" - unos/izmjena"));
                ASSERT_TRUE(entry) << shownForms(window).join(QLatin1Char('|')).toStdString();
                entry->move(0, 0);
                entry->resize(900, 640);
                auto *link = entry->widget()->findChild<forms::DataEntryBox *>(QStringLiteral("vez_ozn_dok"));
                ASSERT_TRUE(link) << "\"Račun broj:\"";
                // Checked while the first page is up: Qt reports a widget as not visible when it
                // sits on a tab page other than the current one.
                EXPECT_TRUE(link->isVisible());
                QApplication::processEvents();
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedodo-novo-zaglavlje.png")));
                entry->widget()->findChild<QTabWidget *>(QStringLiteral("pageframe1"))->setCurrentIndex(1);
                QApplication::processEvents();
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedodo-novo-roba.png")));
                // As with the foreign-currency invoice, the new record is given up first, so
                // closeAll does not meet an entry still being edited.
                qobject_cast<forms::DataFormsetForm *>(&creditForm)->owner().exectask(engine::Value::text(QStringLiteral("REVERT")));
                QApplication::processEvents();
            }
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
}

} // namespace
