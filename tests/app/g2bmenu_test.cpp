// The stored customs documents in the running program on the demo database: "G2B poruke" from the
// menu "NCTS" and from the side bar lists every document newest first, without command-bar
// buttons; and "G2B" in the declarations' window on the demo rejection shows its errors in words.
// The windows are saved as pictures in the build folder.

#include "menutestsupport.h"

#include "mainwindow.h"

#include "component/appcontrollers.h"
#include "component/model.h"
#include "component/xedtstd2.h"
#include "component/xgrdstd2.h"
#include "customs/g2banswer.h"
#include "customs/g2bviewer.h"
#include "engine/cursor.h"
#include "shell/app.h"
#include "shell/db.h"
#include "transit/declbrowser.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QPdfDocument>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace ncts;
using engine::Value;

namespace {

// Keeps the subwindows whose content is a T or derived from it and which have not been hidden; a
// window that is merely covered by another still counts. Callers write the namespace out, because
// component::browsercontroler and ncts::browsercontroler are different classes.
template <class T> QList<T *> documents(MainWindow &window)
{
    QList<T *> out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<T *>(sub->widget()); w && !sub->isHidden()) out << w;
    return out;
}

// Sends the press and the release straight to the target and then lets pending events run, so the
// effect can be checked on return. The events carry no text, which suits arrows, Space and Esc but
// not typing into a field.
void key(QWidget *target, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Here recno is a record number of the cursor, as visibleRows gives it, not a row position in the
// grid.
int number(const engine::Cursor &c, int recno, const char *field)
{
    return int(c.valueAt(recno, c.fieldIndex(QString::fromLatin1(field))).toNumber());
}

class G2bMenuTest : public MenuTest {};

TEST_F(G2bMenuTest, G2bPorukeListsEveryStoredDocumentNewestFirst)
{
    inProgram([&](MainWindow &window) {
        window.resize(1200, 760);
        // The expected keys come from the database itself, so the demo data may gain documents
        // without breaking the test; only the minimum of six is fixed.
        const auto stored = shell::oapp().db->connection().query(QStringLiteral("SELECT uq_id FROM g2bmsg ORDER BY uq_id DESC"));
        ASSERT_TRUE(stored);
        std::vector<int> keys;
        for (const auto &r : stored->rows) keys.push_back(int(r.front().toNumber()));
        ASSERT_GE(keys.size(), 6u);
        // Both ways in must give the same window. Each round ends with closeAll, so the single
        // viewer found in the second round cannot be left over from the first.
        for (int road = 0; road < 2; ++road) {
            SCOPED_TRACE(road == 0 ? "menu" : "side bar");
            if (road == 0) ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("NCTS"), QStringLiteral("G2B poruke")));
            else ASSERT_TRUE(clickSideBar(window, QStringLiteral("G2B poruke")));
            const auto viewers = documents<component::browsercontroler>(window);
            ASSERT_EQ(viewers.size(), 1) << reports.join("\n").toStdString();
            component::browsercontroler *viewer = viewers.front();
            EXPECT_EQ(viewer->windowTitle(), QStringLiteral("G2B poruke - pregled"));
            ASSERT_TRUE(viewer->grid1());
            // The grid is checked for the number of rows and the cursor, below, for their order.
            EXPECT_EQ(viewer->grid1()->model()->rowCount(), int(keys.size()));
            const engine::Cursor *c = viewer->model()->cursorOf(QStringLiteral("CA__G2BMSG"));
            ASSERT_TRUE(c);
            std::vector<int> shown;
            for (int recno : c->visibleRows()) shown.push_back(number(*c, recno, "uq_id"));
            EXPECT_EQ(shown, keys) << "newest first";
            int buttons = 0;
            // Only visible buttons sitting directly in a parent named `cmdbar` count, so the
            // buttons of other controls do not disturb the result, and neither do hidden command
            // buttons.
            for (QAbstractButton *b : viewer->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->parentWidget() && b->parentWidget()->objectName() == QLatin1String("cmdbar")) ++buttons;
            EXPECT_EQ(buttons, 0) << "no command-bar buttons";
            if (road == 0) {
                EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/g2bporuke-demo.png")));
            }
            closeAll(window);
        }
        EXPECT_TRUE(window.close());
    });
}

TEST_F(G2bMenuTest, G2bOnTheDemoRejectionShowsItsErrorsInWords)
{
    inProgram([&](MainWindow &window) {
        window.resize(1200, 760);
        ASSERT_TRUE(chooseMenuLine(window, QStringLiteral("NCTS"), QStringLiteral("Tranzitne deklaracije")));
        const auto browsers = documents<ncts::browsercontroler>(window);
        ASSERT_EQ(browsers.size(), 1) << reports.join("\n").toStdString();
        ncts::browsercontroler *browser = browsers.front();
        // The second declaration, one below the newest, had its first sending rejected.
        browser->grid1()->setFocus();
        key(browser->grid1(), Qt::Key_Down);
        const engine::Cursor *head = browser->model()->cursorOf(QStringLiteral("CA__GDHEAD"));
        ASSERT_TRUE(head);
        // Makes sure the key press reached the intended declaration before its answers are looked
        // at; rtrim drops the blanks that pad the stored text.
        EXPECT_EQ(engine::rtrim(head->value(QStringLiteral("locrefnum"))->toText()), QStringLiteral("6958306241122DS0000002"));
        component::xgrdstd2 *answers = browser->gridg2bmsg();
        ASSERT_TRUE(answers);
        const engine::Cursor *c = browser->model()->cursorOf(QStringLiteral("CA__G2BMSG"));
        answers->setFocus();
        // Steps down until the rejection is the current answer, so its position need not be known.
        // The limit of five steps ends the loop when there is none, and the check after it tells a
        // find from giving up.
        for (int i = 0; i < 5 && engine::rtrim(c->value(QStringLiteral("doctype"))->toText()) != QLatin1String("CC906"); ++i)
            key(answers, Qt::Key_Down);
        ASSERT_EQ(engine::rtrim(c->value(QStringLiteral("doctype"))->toText()), QStringLiteral("CC906"));
        auto *button = browser->findChild<QAbstractButton *>(QStringLiteral("cmdg2bmsgview"));
        ASSERT_TRUE(button);
        button->setFocus();
        // A focused Qt button is clicked by Space on the release, not on the press, so this relies
        // on key sending both.
        key(button, Qt::Key_Space);
        const auto viewers = documents<customs::g2bmsgviewcontroler>(window);
        ASSERT_EQ(viewers.size(), 1) << reports.join("\n").toStdString();
        customs::g2bmsgviewcontroler *viewer = viewers.front();
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Pogreške na dokumentu"));
        component::xgrdstd2 *grid = viewer->errorview()->grid1;
        // Must hold before the cells are read, since the checks below address rows 0 and 1
        // directly.
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(0, 1).data().toString().trimmed(), QStringLiteral("STAVKA1 => GroMasGDS46"));
        EXPECT_EQ(grid->model()->index(1, 1).data().toString().trimmed(), QStringLiteral("ZAGLAVLJE => TotNumOfIteHEA305"));
        // The reason box follows the grid's current row: the first error's text stands there on
        // opening, and the second's must replace it after the Down key below.
        EXPECT_EQ(viewer->errorview()->flderrorreason->toPlainText(), QStringLiteral("Bruto masa mora biti jednaka ili veća od neto mase."));
        grid->setFocus();
        key(grid, Qt::Key_Down);
        EXPECT_EQ(viewer->errorview()->flderrorreason->toPlainText(), QStringLiteral("Broj stavki mora odgovarati broju naimenovanih stavki robe."));
        EXPECT_TRUE(window.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/g2b-errors-demo.png")));
        key(grid, Qt::Key_Escape);
        // Qt does not carry out deleteLater in every processEvents call, so the pending deletions
        // are delivered by hand. Otherwise a closed viewer could still be found in the list.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(documents<customs::g2bmsgviewcontroler>(window).isEmpty()) << "Esc closed the viewer";
        closeAll(window);
        EXPECT_TRUE(window.close());
    });
}

TEST_F(G2bMenuTest, TheDemoAccompanyingDocumentIsATwoPagePdfOfItsMovement)
{
    inProgram([&](MainWindow &window) {
        const auto stored = shell::oapp().db->connection().query(
            QStringLiteral("SELECT movrefnum, g2bdata FROM g2bmsg WHERE doctype = 'DM101'"));
        ASSERT_TRUE(stored);
        // With exactly one such document there is no doubt which movement number belongs to the
        // PDF. The columns follow the SELECT: 0 is movrefnum, 1 is g2bdata.
        ASSERT_EQ(stored->rows.size(), 1u);
        const QString mrn = engine::rtrim(stored->rows.front()[0].toText());
        const auto pdf = customs::accompanyingDocument(stored->rows.front()[1].toText());
        ASSERT_TRUE(pdf) << "the DM101A carries its document";
        QBuffer buffer;
        // The order matters: QBuffer ignores setData once it is open.
        buffer.setData(*pdf);
        buffer.open(QIODevice::ReadOnly);
        // Declared after the buffer and so destroyed before it, because the document reads its
        // pages from that device.
        QPdfDocument doc;
        doc.load(&buffer);
        // Loading from a device returns nothing, so a failure shows only here.
        ASSERT_EQ(doc.error(), QPdfDocument::Error::None);
        ASSERT_EQ(doc.pageCount(), 2);
        // Pages count from 0, so the text "Stranica 2 od 2" is looked for on index 1.
        EXPECT_TRUE(doc.getAllText(0).text().contains(mrn)) << doc.getAllText(0).text().toStdString();
        EXPECT_TRUE(doc.getAllText(1).text().contains(QStringLiteral("Stranica 2 od 2")));
        EXPECT_TRUE(window.close());
    });
}

} // namespace
