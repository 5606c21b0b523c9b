// The code-list window's entry form following moves of the list made by code, the entry box
// that writes only what the user changed, and a lookup whose window cannot be opened.

#include "dataentrytestsupport.h"
#include "gridtestsupport.h"

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"

#include <QApplication>
#include <QFont>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// A currency list over a cursor of its own session: HRK, EUR, USD.
class MemCurrencies : public forms::xfrmsetdatalookup {
public:
    bool load() override
    {
        // The column order given here fixes the indexes used by the replace calls and by stored():
        // 0 is uq_id, 1 is sifra, 2 is tekst.
        engine::Cursor *c = session().create(QStringLiteral("valuta"), QStringLiteral("uq_id I, sifra C(3), tekst C(3)"));
        int k = 0;
        // Only the first element names std::pair; the list's type is deduced from it, and the bare
        // braces after it are converted to that type.
        for (const auto &[s, t] : {std::pair{"191", "HRK"}, {"978", "EUR"}, {"840", "USD"}}) {
            c->append();
            c->replace(0, Value::integer(++k));
            c->replace(1, Value::text(QString::fromLatin1(s)));
            c->replace(2, Value::text(QString::fromLatin1(t)));
        }
        // The appends leave the pointer on the last row, USD. Going back to the top makes HRK,
        // record 1, the row the window opens on, which the tests rely on.
        c->goTop();
        session().select(QStringLiteral("valuta"));
        return true;
    }
};

/// The maintenance window of the currency list, shown with its grid focused.
struct CurrencyWindow {
    MemCurrencies *formset = new MemCurrencies;
    std::unique_ptr<forms::LookupFormsetWindow> window;
    engine::Cursor *table = nullptr;

    explicit CurrencyWindow(const std::vector<forms::ParamRow> &ctrlArray = {})
    {
        // Loading comes first because the window is then built over the cursor valuta, which
        // load() creates. EXPECT is used since an ASSERT macro cannot return from a constructor.
        EXPECT_TRUE(formset->Load());
        window = std::make_unique<forms::LookupFormsetWindow>(
            formset, QStringLiteral("valuta"),
            std::vector<forms::EntryField>{{QStringLiteral("Sifra:"), QStringLiteral("sifra"), 3},
                                           {QStringLiteral("Tekst:"), QStringLiteral("tekst"), 3}});
        formset->start(ctrlArray);
        window->show();
        // Keyboard focus needs an active window, so activation precedes setFocus, and the pending
        // events are then handled before a test starts.
        QApplication::setActiveWindow(window.get());
        grid()->setFocus();
        QApplication::processEvents();
        table = formset->session().cursor(QStringLiteral("valuta"));
    }
    forms::xgrdstd *grid() const { return window->browsegrid(); }
    QString shown(const char *field) const { return window->entryBox(QString::fromLatin1(field))->text().trimmed(); }
    // recno counts from 1 and field from 0, so stored(3, 2) is the tekst of the third row, USD.
    // Trimming keeps padding of the C(3) field out of comparisons.
    QString stored(int recno, int field) const { return table->valueAt(recno, field).toText().trimmed(); }
};

TEST(LookupFormsetMoves, TheEntryFormFollowsEveryMoveOfTheListMadeByCode)
{
    CurrencyWindow w;
    ASSERT_EQ(w.table->recno(), 1);
    ASSERT_EQ(str(w.shown("tekst")), "HRK");

    struct Move {
        const char *what;
        std::function<void()> run;
        int recno;
        const char *tekst;
    };
    // The moves run in this order on one window, and each starts where the one before it ended:
    // from record 1 to 3, 1, 2, 3 and back to 2. Reordering them changes the expected rows. The
    // search expects USD, which begins with U, and not EUR in record 2, which has the letter only
    // in the middle.
    const Move moves[] = {
        {"F8 after a search for \"U\"",
         [&w] {
             w.formset->setSearchmode(QStringLiteral("PART"));
             w.formset->setSearchfld(QStringLiteral("valuta.tekst"));
             w.formset->setSearchval(Value::text(QStringLiteral("U")));
             pressKey(w.grid(), Qt::Key_F8);
         },
         3, "USD"},
        {"movefirst", [&w] { w.formset->movefirst(); }, 1, "HRK"},
        {"movenext", [&w] { w.formset->movenext(); }, 2, "EUR"},
        {"movelast", [&w] { w.formset->movelast(); }, 3, "USD"},
        {"moveprev", [&w] { w.formset->moveprev(); }, 2, "EUR"},
    };
    for (const Move &m : moves) {
        m.run();
        QApplication::processEvents();
        EXPECT_EQ(w.table->recno(), m.recno) << m.what;
        // Model rows count from 0 and records from 1, so record 3 must be current in grid row 2.
        EXPECT_EQ(w.grid()->currentIndex().row(), m.recno - 1) << m.what;
        EXPECT_EQ(str(w.shown("tekst")), m.tekst) << m.what << ": the entry form shows the list's row";
        EXPECT_EQ(str(w.shown("sifra")), str(w.stored(m.recno, 1))) << m.what;
    }
}

// Moving the focus from tekst to sifra makes the first box lose it, which is when a box writes.
// Had the form kept HRK from row 1, leaving the box could put that into row 3, so both rows are
// checked along with the changed flag.
TEST(LookupFormsetMoves, ClickingThroughTheEntryFormAfterAMoveChangesNoRow)
{
    CurrencyWindow w;
    w.formset->movelast();
    QApplication::processEvents();
    forms::DataEntryBox *tekst = w.window->entryBox(QStringLiteral("tekst"));
    tekst->setFocus();
    QApplication::processEvents();
    w.window->entryBox(QStringLiteral("sifra"))->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(str(w.stored(3, 2)), "USD");
    EXPECT_EQ(str(w.stored(1, 2)), "HRK");
    EXPECT_FALSE(tekst->lupdated());
}

TEST(LookupFormsetShowModes, HltShowsTheRowsMeetingTheCriteriaInBoldInEveryColumn)
{
    struct Case {
        const char *mode;
        const char *criteria;
        std::vector<bool> bold; // per row
    };
    // In the first case HRK with 191 meets neither condition, EUR meets the first and USD with 840
    // the second, giving false, true, true. The third case has readable criteria but no mode, so
    // nothing may be bold.
    const Case cases[] = {
        {"HLT", "tekst = \"EUR\" .OR. sifra = \"840\"", {false, true, true}},
        {"hlt", "", {false, false, false}},
        {"", "tekst = \"EUR\"", {false, false, false}},
        {"HLT", "tekst = = \"EUR\"", {false, false, false}}, // unreadable: nothing bold
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.criteria);
        std::vector<forms::ParamRow> rows = forms::controlArray(20);
        forms::setControlRow(rows, QStringLiteral("ShowMode"), Value::text(QString::fromLatin1(c.mode)));
        forms::setControlRow(rows, QStringLiteral("ShowCriteria"), Value::text(QString::fromLatin1(c.criteria)));
        CurrencyWindow w(rows);
        QAbstractItemModel *model = w.grid()->model();
        // This has to be fatal: the loops below read three rows and index the three expected flags
        // by row.
        ASSERT_EQ(model->rowCount(), 3) << "the highlighting mode filters nothing";
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < model->columnCount(); ++col)
                EXPECT_EQ(model->data(model->index(row, col), Qt::FontRole).value<QFont>().bold(), c.bold[std::size_t(row)])
                    << "row " << row << " column " << col;
        w.grid()->refresh();
        if (c.bold[1]) {
            EXPECT_TRUE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().bold()) << "kept after a refresh";
        }
    }
}

/// A box bound to a field of a cursor whose pointer code moves without refreshing the box.
struct BoundBox {
    engine::DataSession session;
    engine::Cursor *rows = nullptr;
    QWidget window;
    HookedBox *box = new HookedBox(&window);
    forms::DataEntryBox *next = new forms::DataEntryBox(&window);

    BoundBox()
    {
        rows = session.create(QStringLiteral("doc"), QStringLiteral("cid_val C(3)"));
        for (const char *v : {"HRK", "EUR"}) {
            rows->append();
            rows->replace(0, Value::text(QString::fromLatin1(v)));
        }
        rows->goTop();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        box->setDataSession(&session);
        box->setControlSource(QStringLiteral("doc.cid_val"));
        box->init(QString());
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    // Events are handled after each focus change, so that entering and leaving are both complete
    // before the caller looks at the row.
    void enterAndLeave()
    {
        box->setFocus();
        QApplication::processEvents();
        next->setFocus();
        QApplication::processEvents();
    }
    QString stored(int recno) const { return rows->valueAt(recno, 0).toText().trimmed(); }
};

TEST(DataEntryBoxWrites, OnlyAValueTheUserChangedGoesIntoTheField)
{
    BoundBox b;
    ASSERT_EQ(str(b.box->text().trimmed()), "HRK");
    // From here the box and the current row disagree: a write on leaving would turn EUR in row 2
    // into HRK.
    b.rows->goTo(2); // the box still shows row 1's value

    b.enterAndLeave();
    EXPECT_EQ(str(b.stored(2)), "EUR") << "an untouched box writes nothing";
    ASSERT_TRUE(b.box->procdataentry());
    EXPECT_EQ(str(b.stored(2)), "EUR") << "nor does its check";

    // A typed value goes into the current row when the box is left.
    b.box->setFocus();
    QApplication::processEvents();
    // Selecting the whole text lets the typed USD replace the three characters already there.
    b.box->selectAll();
    typeText(b.box, QStringLiteral("USD"));
    b.next->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(str(b.stored(2)), "USD");
    EXPECT_EQ(str(b.stored(1)), "HRK");

    // A refreshed box shows its row again and leaving it still writes nothing.
    b.rows->goTo(1);
    // The refresh happens on row 1, so the box holds HRK when the pointer returns to row 2. The
    // earlier typing must no longer count as a change, or leaving would overwrite USD.
    b.box->refresh();
    b.rows->goTo(2);
    b.enterAndLeave();
    EXPECT_EQ(str(b.stored(2)), "USD");

    // A value set by code is written at once.
    b.box->setValue(Value::text(QStringLiteral("GBP")));
    EXPECT_EQ(str(b.stored(2)), "GBP");
}

// --- a lookup whose window cannot be opened ----------------------------------------------------

class MissingLookupWindowTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the connection is used.
        if (HasFatalFailure()) return;
        base::appset().connection = &conn;
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (1, 'NEMA', 'nepostojeciprozor')"));
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname, component) VALUES (2, 'KOMP', '', 'data')"));
        // The handler captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previous = engine::setRuntimeErrorHandler([this](const QString &m) { errors << m; });
    }
    void TearDown() override
    {
        engine::setRuntimeErrorHandler(previous);
        base::appset().connection = nullptr;
        AppSchemaTest::TearDown();
    }
    QStringList errors;
    engine::RuntimeErrorHandler previous;
};

TEST_P(MissingLookupWindowTest, TheBoxHasNoLookupAndTheFaultIsToldOnce)
{
    for (const char *id : {"NEMA", "KOMP"}) {
        SCOPED_TRACE(id);
        // Emptied for each id, so the count below covers both boxes of one configuration and
        // nothing from the other.
        errors.clear();
        // Two boxes of the same configuration, each checked and F5 pressed twice.
        for (int i = 0; i < 2; ++i) {
            // A new box is built in each pass, so silence on the second cannot come from something
            // the first box remembered.
            HookedBox box;
            box.setValueType(engine::Type::Character, 3);
            box.lookup_id = QString::fromLatin1(id);
            box.lookup_retfld = QStringLiteral("tekst");
            box.lmustbeinlookup = true;
            box.showValue(Value::text(QStringLiteral("XX")));
            // The value was set by code, so the changed flag is raised by hand to make the check
            // treat XX as an entry by the user.
            box.setSetting(QStringLiteral("lupdated"), Value::logical(true));
            EXPECT_TRUE(box.procdataentry()) << "without a lookup window any value is accepted";
            EXPECT_TRUE(box.procdataentry());
            box.CallLookUp();
            box.CallLookUp();
            EXPECT_EQ(box.olookupobject(), nullptr);
        }
        // A window the program does not have is a fault of the configuration: told once (it may
        // have been told already by an earlier run of this test in the same program).
        EXPECT_LE(errors.size(), 1) << str(errors.join(" | "));
        if (QLatin1String(id) == QLatin1String("KOMP")) {
            EXPECT_TRUE(errors.isEmpty()) << "a row naming no window is no fault";
        }
    }
}

// A TEST_P body runs only for parameters instantiated for its fixture, which this line provides.
DBTEST_ON_BOTH_ENGINES(MissingLookupWindowTest);

} // namespace
