// The currency list in the main window's work area, once per engine: the navigation toolbar
// over its two forms, lookups that read what another workstation stored a moment ago, the
// schema's index tags behind header clicks and the show order, and the captions of its forms.

#include "workareatestsupport.h"

#include "engine/array.h"
#include "forms/codelistwindow.h"
#include "forms/lookupformset.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

namespace {

using engine::Value;

// Gives UTF-8, so names such as "Švicarski franak" compare equal to the plain literals in the
// expectations and print readably when one fails.
std::string str(const QString &s) { return s.toStdString(); }

/// A currency box whose rules keep the record they receive.
using CurrencyBox = RecordBox;

// Adds to the shared work area fixture a document with a currency lookup, and helpers that reduce
// a list to one line of text, so a single comparison checks both its content and its order.
class WorkAreaCurrencyTest : public WorkAreaTest {
protected:
    /// A document window of the work area with one currency box (`settings` added to its own).
    CurrencyBox *openBox(const QString &settings = QString())
    {
        auto *window = new forms::StandardFormWidget;
        window->form().setCaption(QStringLiteral("Dokument s valutom"));
        auto *layout = new QFormLayout(window);
        auto *box = new CurrencyBox(window);
        box->setValueType(engine::Type::Character, 3);
        layout->addRow(QStringLiteral("Valuta:"), box);
        // Gives Tab somewhere to go: the tests leave the currency box with Tab and then look at
        // the outcome of its check.
        auto *next = new forms::DataEntryBox(window);
        layout->addRow(QStringLiteral("Dalje:"), next);
        // Settings are one KEY=value per line and `settings` is appended last, so a caller passes
        // complete lines with their own line ends. LMUSTBEINLOOKUP is what the refusal of an
        // unknown code rests on.
        box->init(QStringLiteral("LOOKUP_ID=VALUTA\nLOOKUP_TEMPLATE=CVALUTA\nLOOKUP_RETFLD=tekst\nLMUSTBEINLOOKUP=.T.\n") + settings);
        main->addDocumentWindow(window);
        window->show();
        // Lets the show and layout events run before the caller focuses the box and types.
        QApplication::processEvents();
        return box;
    }
    /// The codes a list shows, in its order.
    static std::string rows(forms::xgrdstd *grid, int column)
    {
        QStringList out;
        // Reads the model, so rows scrolled out of view count too and a re-sort shows up as a
        // different row order. Values are trimmed because the joining space is also the separator.
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, column).data().toString().trimmed();
        return str(out.join(QLatin1Char(' ')));
    }
    static void clickHeader(forms::xgrdstd *grid, int column)
    {
        QHeaderView *header = grid->horizontalHeader();
        // The click goes to the viewport, the part of the header that receives the mouse, and to
        // the middle of the section, away from the edges where a press would start a resize. A
        // section at 100 that is 60 wide is clicked at 130.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        QApplication::processEvents();
    }
};

TEST_P(WorkAreaCurrencyTest, TheToolbarsNewNextAndSaveWorkOverTheListAndEntryFormsSideBySide)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    focus(grid);
    EXPECT_EQ(str(list->entryBox("tekst")->text()), "HRK");

    clickToolbar("cmdNext");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(str(list->entryBox("tekst")->text()), "EUR") << "the entry form follows the list the toolbar moved";
    EXPECT_EQ(focused(), grid) << "a toolbar button leaves the focus where it was";

    clickToolbar("cmdNew");
    forms::DataEntryBox *sifra = list->entryBox("sifra");
    EXPECT_EQ(focused(), sifra) << "the new row is typed into at once";
    EXPECT_TRUE(list->memberWindow("frmData")->form().lupdated());
    type(sifra, QStringLiteral("756"));
    key(sifra, Qt::Key_Tab);
    // Typing into whatever has the focus makes the tab order part of the test: code, letter code,
    // name. A changed order would put the text into the wrong box and fail the check on `imeval`
    // below.
    type(focused(), QStringLiteral("CHF"));
    key(focused(), Qt::Key_Tab);
    type(focused(), QStringLiteral("Švicarski franak"));
    EXPECT_EQ(focused(), list->entryBox("imeval"));

    // Save with the focus still in the last box: the typed name goes with it.
    clickToolbar("cmdSave");
    // Ordered by key, so the new row comes last, after the four that were there.
    EXPECT_EQ(column(QStringLiteral("SELECT tekst FROM valuta ORDER BY uq_id")), "HRK EUR USD AUD CHF");
    EXPECT_EQ(column(QStringLiteral("SELECT imeval FROM valuta WHERE tekst = 'CHF'")), "Švicarski franak");
    EXPECT_FALSE(list->memberWindow("frmData")->form().lupdated());
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
}

TEST_P(WorkAreaCurrencyTest, ACurrencyAnotherWorkstationAddsAfterTheFirstCheckIsAcceptedAndShownByF5)
{
    CurrencyBox *box = openBox();
    focus(box);
    type(box, QStringLiteral("HRK"));
    key(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(0, 0, 0));
    EXPECT_EQ(box->field("IMEVAL"), "Hrvatska kuna");
    auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(box->olookupobject());
    ASSERT_NE(lookup, nullptr);
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_EQ(lookup->session().cursor(QStringLiteral("valuta"))->recordCount(), 0)
        << "the hidden list has read none of the table: one row answered the check";
    EXPECT_EQ(shownDocuments(), QStringList{"* Dokument s valutom"}) << "the hidden list waits in the work area unseen";

    // Another workstation adds the franc and renames the euro.
    currency(other, "756", "CHF", "Švicarski franak");
    // The row keeps its key and place and changes just its code, which is why EUX stands second in
    // the list read later.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE valuta SET tekst = 'EUX' WHERE tekst = 'EUR'")));

    retype(box, QStringLiteral("CHF"));
    key(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(0, 0, 0)) << "the franc is accepted";
    EXPECT_EQ(box->field("SIFRA"), "756");
    EXPECT_EQ(box->field("IMEVAL"), "Švicarski franak");

    // EUR was in the table when HRK was checked, so a copy of the table taken then would still
    // accept it. The refusal shows that this check asked the database again.
    retype(box, QStringLiteral("EUR"));
    key(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(255, 0, 0)) << "the euro renamed meanwhile is refused";
    EXPECT_TRUE(box->lupdated());

    // F5 on the franc: the list comes up read afresh, standing on it.
    retype(box, QStringLiteral("CHF"));
    // F5 is pressed without leaving the box first, so the list has to position itself on the text
    // as typed.
    key(box, Qt::Key_F5);
    ASSERT_TRUE(lookup->isVisible());
    auto *list = qobject_cast<forms::LookupFormsetWindow *>(lookup->parent());
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    const int tekst = columnOf(grid, "tekst");
    EXPECT_EQ(rows(grid, tekst), "HRK EUX USD AUD CHF");
    // Rows count from 0: HRK 0, EUX 1, USD 2, AUD 3, CHF 4.
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(str(list->entryBox("imeval")->text()), "Švicarski franak");
    EXPECT_TRUE(shownDocuments().contains(QStringLiteral("Valute"))) << "the list is a window of the work area";

    // Another currency meanwhile; the next F5 reads it too. Enter hands the dollar back.
    currency(other, "826", "GBP", "Funta");
    key(grid, Qt::Key_Escape);
    focus(box);
    key(box, Qt::Key_F5);
    // After Esc the list is taken from the box again instead of through the earlier pointers, so
    // the test does not depend on the same window being reused. The column number from the first
    // opening still serves.
    list = qobject_cast<forms::LookupFormsetWindow *>(qobject_cast<QObject *>(box->olookupobject())->parent());
    ASSERT_NE(list, nullptr);
    grid = list->browsegrid();
    EXPECT_EQ(rows(grid, tekst), "HRK EUX USD AUD CHF GBP");
    focus(grid);
    // The list opens on CHF, row 4; two steps up pass AUD and land on USD, row 2.
    key(grid, Qt::Key_Up);
    key(grid, Qt::Key_Up);
    key(grid, Qt::Key_Return);
    EXPECT_EQ(str(box->text()), "USD");
    EXPECT_EQ(box->field("SIFRA"), "840");
}

TEST_P(WorkAreaCurrencyTest, AHeaderClickSortsByTheSchemasTagAndTheShowOrderOpensTheListInIt)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    const int tekst = columnOf(grid, "tekst");
    EXPECT_EQ(rows(grid, tekst), "HRK EUR USD AUD") << "stored order";

    clickHeader(grid, tekst);
    EXPECT_EQ(rows(grid, tekst), "AUD EUR HRK USD") << "the tag the schema gives the letter code";
    // The rows are still printed by letter code, so the expected text looks unsorted: it is the
    // letter codes arranged by their numeric codes.
    clickHeader(grid, columnOf(grid, "sifra"));
    EXPECT_EQ(rows(grid, tekst), "AUD HRK USD EUR") << "the numeric code's tag";
    // The expected order differs both from the previous sort and from one by name, which would put
    // "Australski dolar" before "Hrvatska kuna". The click therefore has to drop the old order
    // without sorting by name.
    clickHeader(grid, columnOf(grid, "imeval"));
    EXPECT_EQ(rows(grid, tekst), "HRK EUR USD AUD") << "no tag on the name: record order";

    // A box whose lookup names an order opens the list in it, on its value.
    CurrencyBox *box = openBox(QStringLiteral("LOOKUP_SHOWORDER=tekst\n"));
    focus(box);
    type(box, QStringLiteral("HRK"));
    key(box, Qt::Key_F5);
    auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(box->olookupobject());
    ASSERT_NE(lookup, nullptr);
    auto *shown = qobject_cast<forms::LookupFormsetWindow *>(lookup->parent());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rows(shown->browsegrid(), tekst), "AUD EUR HRK USD");
    // HRK is row 2 here but row 0 in stored order, so the position was found in the sorted list.
    EXPECT_EQ(shown->browsegrid()->currentIndex().row(), 2);

    // A completion follows the same order: "U" completes to the first code beginning with it.
    key(shown->browsegrid(), Qt::Key_Escape);
    auto *completing = openBox(QStringLiteral("LOOKUP_SHOWORDER=tekst\nLAUTOCOMPLETE=.T.\n"));
    focus(completing);
    type(completing, QStringLiteral("A"));
    // Leaving the box completes the text, and the record it keeps is the one of the completed
    // code, so the name can be read from it.
    key(completing, Qt::Key_Tab);
    EXPECT_EQ(str(completing->text()), "AUD");
    EXPECT_EQ(completing->field("IMEVAL"), "Australski dolar");
}

TEST_P(WorkAreaCurrencyTest, EachFormShowsItsCaptionAndTheMarkOfItsChanges)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    // The caption is a label in the pane around the member form, not the form's own title. A
    // missing or hidden label gives "<hidden>", so leftover text in an invisible label cannot
    // pass. The member must exist, as its window is used unchecked.
    auto caption = [&](const char *member) {
        QWidget *pane = list->memberWindow(QString::fromLatin1(member))->parentWidget();
        auto *label = pane->findChild<QLabel *>(QStringLiteral("caption"));
        return label && label->isVisible() ? str(label->text()) : std::string("<hidden>");
    };
    EXPECT_EQ(caption("frmBrowse"), "Valute - pregled");
    EXPECT_EQ(caption("frmData"), "Valute - unos/izmjena");
    // The box is not left after typing: the mark has to appear from the edit alone, on the pane
    // and on the window around the whole list.
    retype(list->entryBox("imeval"), QStringLiteral("Kuna"));
    EXPECT_EQ(caption("frmData"), "* Valute - unos/izmjena");
    EXPECT_EQ(str(list->parentWidget()->windowTitle()), "* Valute") << "the window's caption carries the mark";
    // Discarding has to undo both effects of the edit: the mark goes and the box shows the stored
    // name again.
    escDiscarding(list->entryBox("imeval"));
    EXPECT_EQ(caption("frmData"), "Valute - unos/izmjena");
    EXPECT_EQ(str(list->entryBox("imeval")->text()), "Hrvatska kuna");
}

// Parameterised tests run just for the values they are instantiated with; this line supplies the
// engines.
DBTEST_ON_BOTH_ENGINES(WorkAreaCurrencyTest);

} // namespace
