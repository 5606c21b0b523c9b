/*
 * Drives code-list windows and the entry boxes that take their values from them, against a test
 * database with three currencies. A box finds its lookup id in table `lookup`, which names a
 * registered opener; the fixture's opener builds the list formset with its window, and the box
 * checks, completes or refuses its text by the rows there. The fixture keeps a guarded pointer to
 * each window, so tests can count openings and notice when a window is gone. Text is typed by key
 * events, and moving the focus away from a box sets off its check. Closing is often deferred,
 * hence the explicit flushes of DeferredDelete before a pointer is tested.
 */
#include "dataentrytestsupport.h"
#include "gridtestsupport.h"

#include "../base/noticerecorder.h"
#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "engine/datasession.h"
#include "engine/nadtext.h"
#include "engine/textprocs.h"
#include "forms/dataformset.h"
#include "forms/boundcontrols.h"
#include "forms/dataformsetwindow.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"
#include "shell/dialoganswerer.h"
#include "shell/tableaccess.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using engine::Type;
using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

// The text colours the tests read as the verdict of a check: red for a refused value, black for an
// accepted one.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

/// A document with a currency field, the fixture of the lookups from an entry form.
const char *kFixtureTable = R"(
TABLE frm_doc
uq_id I NOT NULL
cid_val C(3)
nid_val C(3)
valnad M
KEY uq_id

TABLE frm_kod
uq_id I NOT NULL
sifra C(3)
aktivan L
opis M
vrsta C(1)
KEY uq_id
)";

/// The currency code list as the tests open it: table `valuta` of the test database.
class TestCurrencies : public forms::xfrmsetdatalookup {
public:
    explicit TestCurrencies(engine::Connection &conn) : conn_(conn) { setCaption(QStringLiteral("Valute")); }
    // The alias opened here is the one the fixture's open() names to the window, and unload closes
    // the same one; the three must stay in step.
    bool load() override { return shell::DBOpenAlias(conn_, QStringLiteral("data!valuta"), QStringLiteral("valuta")); }
    void unload() override { shell::DBCloseAlias(QStringLiteral("valuta")); }

private:
    engine::Connection &conn_;
};

/// A code list over `frm_kod`, whose fields call for every kind of entry control.
class TestKinds : public forms::xfrmsetdatalookup {
public:
    explicit TestKinds(engine::Connection &conn) : conn_(conn) { setCaption(QStringLiteral("Vrste")); }
    bool load() override { return shell::DBOpenAlias(conn_, QStringLiteral("data!frm_kod"), QStringLiteral("frm_kod")); }
    void unload() override { shell::DBCloseAlias(QStringLiteral("frm_kod")); }

private:
    engine::Connection &conn_;
};

// The first argument to entryBox() in the currency tests is one of these field names. Column
// `kozn` has no box here.
const std::vector<forms::EntryField> kFields = {
    {QStringLiteral("Sifra:"), QStringLiteral("sifra"), 3},
    {QStringLiteral("Tekst:"), QStringLiteral("tekst"), 3},
    {QStringLiteral("Imeval:"), QStringLiteral("imeval"), 25},
};

/// The document's currency box: a chosen currency writes its numeric code and the record as
/// a NAD text into the document.
class CurrencyBox : public HookedBox {
public:
    using HookedBox::HookedBox;
    // Null in the tests that have no document; the rules then write nothing.
    engine::DataSession *docSession = nullptr;
    // The base call's own result is dropped and `rulesAnswer` is returned on both paths, so the
    // answer does not depend on whether a document was written to.
    bool updateruledobjects(engine::Array &result) override
    {
        HookedBox::updateruledobjects(result);
        engine::Cursor *doc = docSession ? docSession->cursor(QStringLiteral("frm_doc")) : nullptr;
        // Without an open document, or with a result that has no SIFRA, the document's fields keep
        // their values.
        if (!doc || !forms::lookupResultValue(result, QStringLiteral("SIFRA"))) return rulesAnswer;
        engine::Array rotated;
        // The turned array is a separate one because SIFRA is still read from `result` in the next
        // statement.
        engine::RotateArray(result, rotated);
        doc->replace(QStringLiteral("nid_val"), *forms::lookupResultValue(result, QStringLiteral("SIFRA")));
        doc->replace(QStringLiteral("valnad"), Value::memo(engine::ArrayToNad(rotated)));
        return rulesAnswer;
    }
};

class LookupFormsetTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base set-up has to
        // be noticed here before the database is used.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kFixtureTable));
        if (HasFatalFailure()) return;
        // This setting is global to the program and outlives the test, so TearDown takes it back.
        base::appset().connection = &conn;
        // Keys run from 1, which gives the list order that the tests count on: HRK in row 0, EUR
        // in row 1, USD in row 2. The text code also goes into `kozn`.
        int key = 0;
        for (const auto &[sifra, tekst, ime] : {std::tuple{"191", "HRK", "Hrvatska kuna"}, {"978", "EUR", "Euro"},
                                                 {"840", "USD", "Američki dolar"}})
            run(QStringLiteral("INSERT INTO valuta (uq_id, sifra, tekst, imeval, kozn) VALUES (?, ?, ?, ?, ?)"),
                {Value::integer(++key), Value::text(QString::fromLatin1(sifra)), Value::text(QString::fromLatin1(tekst)),
                 Value::text(QString::fromUtf8(ime)), Value::text(QString::fromLatin1(tekst))});
        // Joins the id that the boxes ask for to the name under which the opener is registered
        // below. The two spellings of that name must agree.
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (1, 'VALUTE', 'testvalute')"));
        // With this template a list window hides after handing over a row; without it, the window
        // closes.
        run(QStringLiteral("INSERT INTO looktmpl (uq_id, lookup_id, templatename, templatedata) "
                           "VALUES (1, 'VALUTE', 'skrij', 'afterretresmode=HIDE')"));
        run(QStringLiteral("INSERT INTO frm_doc (uq_id, cid_val, nid_val) VALUES (1, '', '')"));
        // The opener captures this fixture object, so the registration must not outlast the test.
        forms::registerLookupWindow(QStringLiteral("testvalute"), [this](const std::vector<forms::ParamRow> &rows) {
            return open(rows);
        });
    }
    void TearDown() override
    {
        // An empty function takes the opener's place first, so nothing can call into the fixture
        // while it is being taken down.
        forms::registerLookupWindow(QStringLiteral("testvalute"), {});
        // Windows that have ended already left a null pointer behind, and deleting null does
        // nothing. The rest must go while `conn` still exists, since the list formsets refer to
        // it.
        for (QPointer<forms::LookupFormsetWindow> &w : windows) delete w.data();
        // Objects handed to deleteLater are destroyed now, before the connection is taken away.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        base::appset().connection = nullptr;
        AppSchemaTest::TearDown();
    }

    /// Opens the currency window as a lookup opener does.
    QObject *open(const std::vector<forms::ParamRow> &rows)
    {
        // The table is loaded before the window is built over it, and start gets the caller's rows
        // only when the window is there. The formset is returned, not the window: it is what a box
        // later gives as its olookupobject().
        auto *formset = new TestCurrencies(conn);
        EXPECT_TRUE(formset->Load());
        auto *window = new forms::LookupFormsetWindow(formset, QStringLiteral("valuta"), kFields);
        formset->start(rows);
        windows.emplace_back(window);
        return formset;
    }
    // Also null when the window opened last has been destroyed, because the entry is a guarded
    // pointer.
    forms::LookupFormsetWindow *lastWindow() { return windows.empty() ? nullptr : windows.back().data(); }

    /// A currency box on a window of its own, asking the currency list.
    struct BoxWindow {
        QWidget window;
        // Both boxes are children of `window` and end with it, unless a test deletes one earlier.
        CurrencyBox *box = new CurrencyBox(&window);
        forms::DataEntryBox *next = new forms::DataEntryBox(&window);
        /// `more`: further settings of the box, after those of every currency box.
        explicit BoxWindow(const QString &more = QString())
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(box);
            layout->addWidget(next);
            // This box is bound to no field, so its type and length are given by hand.
            box->setValueType(Type::Character, 3);
            // Settings are separated by line breaks and this text ends without one, so `more` has
            // to begin with "\n"; otherwise its first setting would run into "cconvertcodes=U".
            box->init(QStringLiteral("lookup_id=VALUTE\nlookup_retfld=tekst\nlookup_retmode=RC\n"
                                     "lautocomplete=.T.\nlmustbeinlookup=.T.\ncconvertcodes=U")
                      + more);
            window.show();
            focus(box);
        }
        void focus(QWidget *w)
        {
            // Qt gives keyboard focus only within the active window, so the window is activated
            // before setFocus.
            QApplication::setActiveWindow(w->window());
            w->setFocus();
            QApplication::processEvents();
        }
        /// Types a text into the box and leaves it.
        void enter(const QString &text)
        {
            focus(box);
            // Selecting the old text makes the first key replace it; the move to `next` at the end
            // is what starts the check.
            box->selectAll();
            typeText(box, text);
            focus(next);
        }
    };

    // Entries are added at each opening and not removed, so size() counts the openings and a null
    // entry stands for a window that has ended.
    std::vector<QPointer<forms::LookupFormsetWindow>> windows;
};

// Opening with no rows means no caller: the list and the entry form are both shown, and the keys
// act on the window itself.
TEST_P(LookupFormsetTest, MaintenanceWindowShowsListAndEntryFormSideBySide)
{
    NoticeRecorder notices;
    open({});
    QPointer<forms::LookupFormsetWindow> window = lastWindow();
    ASSERT_TRUE(window);
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    forms::xgrdstd *grid = window->browsegrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_FALSE(window->memberWindow("frmBrowse")->isHidden());
    EXPECT_FALSE(window->memberWindow("frmData")->isHidden()) << "the entry form stands beside the list";
    EXPECT_EQ(str(window->memberWindow("frmBrowse")->windowTitle()), "Valute - pregled");
    EXPECT_EQ(str(window->memberWindow("frmData")->windowTitle()), "Valute - unos/izmjena");
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the list form's show focuses its grid";
    EXPECT_EQ(str(window->entryBox("tekst")->text()), "HRK");

    // A change of row shows the new row in the entry form at once.
    pressKey(grid, Qt::Key_Down);
    // Row 0 is HRK, so one step down must bring EUR into the entry boxes without any further
    // command.
    EXPECT_EQ(str(window->entryBox("tekst")->text()), "EUR");
    EXPECT_EQ(str(window->entryBox("imeval")->text()), "Euro");

    // Without a caller Enter hands nothing over and says nothing; Esc ends the window.
    pressKey(grid, Qt::Key_Return);
    EXPECT_TRUE(notices.log.isEmpty()) << str(notices.log.join("|"));
    EXPECT_FALSE(window->isHidden());
    pressKey(grid, Qt::Key_Escape);
    // Esc only schedules the deletion; without this flush the guarded pointer would still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Follows one window through a save, a refused and an accepted discard, an Esc with nothing typed,
// and a new entry given up. The count of questions in `asked` runs on through these steps.
TEST_P(LookupFormsetTest, AnEntryEditedBesideTheListIsSavedAndEscRevertsTheNextOne)
{
    NoticeRecorder notices;
    open({});
    forms::LookupFormsetWindow *window = lastWindow();
    window->show();
    QApplication::setActiveWindow(window);
    forms::DataEntryBox *name = window->entryBox("imeval");
    name->setFocus();
    QApplication::processEvents();
    name->selectAll();
    typeText(name, QStringLiteral("Kuna"));
    EXPECT_FALSE(window->memberWindow("frmBrowse")->isEnabled()) << "the list waits while the entry holds changes";
    // Ctrl+W in the entry box saves, and the saved entry gives the list back to the user.
    pressKey(name, Qt::Key_W, QString(), Qt::ControlModifier);
    EXPECT_TRUE(window->memberWindow("frmBrowse")->isEnabled());
    auto rows = conn.query(QStringLiteral("SELECT imeval FROM valuta WHERE uq_id = 1"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    // Column values are trimmed on the right before comparing, so padding to the column's width
    // does not matter.
    EXPECT_EQ(str(engine::rtrim(rows->rows[0][0].toText())), "Kuna") << str(notices.log.join("|"));

    // Esc with typing asks first, as leaving the window does: "Ostani u prozoru" keeps the
    // typing, "Odbaci promjene" drops it; in a new entry too.
    QStringList asked;
    // The answerer captures this variable by reference, so assigning to it changes the reply to
    // the next question: 3 stays, 2 discards.
    int answer = 3;
    const shell::DialogAnswerer previous = shell::setDialogAnswerer([&](const shell::DialogRequest &r) {
        asked << r.message + QStringLiteral(" [") + r.captions.join(QLatin1Char('/')) + QStringLiteral("]");
        return answer;
    });
    const QString question = QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti? [Spremi/Odbaci promjene/Ostani u prozoru]");
    name->setFocus();
    name->selectAll();
    typeText(name, QStringLiteral("Nešto"));
    pressKey(name, Qt::Key_Escape);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(str(name->text()), "Nešto") << "stayed";
    EXPECT_TRUE(window->memberWindow("frmData")->form().lupdated());
    answer = 2;
    pressKey(name, Qt::Key_Escape);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(str(name->text()), "Kuna") << "discarded";
    rows = conn.query(QStringLiteral("SELECT imeval FROM valuta WHERE uq_id = 1"));
    EXPECT_EQ(str(engine::rtrim(rows->rows[0][0].toText())), "Kuna");
    pressKey(name, Qt::Key_Escape);
    // The discard before left the entry clean, so the count remains at 2.
    EXPECT_EQ(asked.size(), 2) << "nothing typed: Esc asks nothing";

    const auto count = [&] {
        const auto rs = conn.query(QStringLiteral("SELECT COUNT(*) FROM valuta"));
        return rs && !rs->rows.empty() ? int(rs->rows[0][0].toNumber()) : -1;
    };
    const int before = count();
    // The new entry is started through the list form's task, not by a key as in the next test.
    window->formset().frmBrowse()->exectask(QStringLiteral("NEW"));
    QApplication::processEvents();
    forms::DataEntryBox *code = window->entryBox("sifra");
    code->setFocus();
    typeText(code, QStringLiteral("999"));
    answer = 3;
    pressKey(code, Qt::Key_Escape);
    EXPECT_EQ(asked.size(), 3) << "a new entry with typing asks too";
    EXPECT_EQ(str(code->text()), "999") << "stayed";
    answer = 2;
    pressKey(code, Qt::Key_Escape);
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(count(), before) << "discarded: nothing stored";
    // The answerer refers to local variables and must be taken out before they go.
    shell::setDialogAnswerer(previous);
}

// Compares the question asked, the state of the entry, the box's text and the stored codes after a
// single Esc, for an edited row and for a new entry.
TEST_P(LookupFormsetTest, EscInAnEntryAsksOnlyWhenItHoldsTypingAndDoesWhatTheAnswerSays)
{
    // Each case on a window of its own: an edited row or a new entry, typed in or not, and the
    // answer to the question (1 save, 2 discard, 3 stay in the window).
    struct Case {
        const char *name;
        bool newEntry;
        const char *typed; ///< typed into the code box; nullptr: nothing typed
        int answer;
        bool asks;
        bool editing;      ///< the entry still holds the typing after Esc
        const char *shown; ///< the code box's text after Esc
        const char *stored; ///< the codes stored afterwards, in key order
    };
    // The cases share one database and depend on their order. The fourth stores 194 over 191, so
    // the later ones start from "194 978 840", and a discarded new entry falls back to showing
    // 194.
    const Case cases[] = {
        {"edited, nothing typed", false, nullptr, 1, false, false, "191", "191 978 840"},
        {"edited, typed, stay", false, "192", 3, true, true, "192", "191 978 840"},
        {"edited, typed, discard", false, "193", 2, true, false, "191", "191 978 840"},
        {"edited, typed, save", false, "194", 1, true, false, "194", "194 978 840"},
        {"new, nothing typed", true, nullptr, 1, false, false, "194", "194 978 840"},
        {"new, typed, stay", true, "995", 3, true, true, "995", "194 978 840"},
        {"new, typed, discard", true, "996", 2, true, false, "194", "194 978 840"},
        {"new, typed, save", true, "997", 1, true, false, "997", "194 978 840 997"},
    };
    // Gives the codes in key order as one text, such as "191 978 840", so an added, lost or
    // changed row shows in a single comparison.
    const auto stored = [&] {
        QStringList codes;
        if (const auto rs = conn.query(QStringLiteral("SELECT sifra FROM valuta ORDER BY uq_id")))
            for (const auto &row : rs->rows) codes << engine::rtrim(row[0].toText());
        return codes.join(QLatin1Char(' '));
    };
    const QString question = QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti? [Spremi/Odbaci promjene/Ostani u prozoru]");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NoticeRecorder notices;
        QStringList asked;
        // A copy of the case's answer, since the second Esc further down needs another one.
        int answer = c.answer;
        const shell::DialogAnswerer previous = shell::setDialogAnswerer([&](const shell::DialogRequest &r) {
            asked << r.message + QStringLiteral(" [") + r.captions.join(QLatin1Char('/')) + QStringLiteral("]");
            return answer;
        });
        open({});
        QPointer<forms::LookupFormsetWindow> window = lastWindow();
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        if (c.newEntry) {
            pressKey(window->browsegrid(), Qt::Key_N, QString(), Qt::ControlModifier);
            // The flag is already set with nothing typed, yet that case expects no question.
            // Asking must therefore depend on typing and not on lupdated().
            ASSERT_TRUE(window->memberWindow("frmData")->form().lupdated()) << "a new entry is unsaved from its start";
        }
        forms::DataEntryBox *code = window->entryBox("sifra");
        QApplication::setActiveWindow(code->window());
        code->setFocus();
        QApplication::processEvents();
        if (c.typed) {
            code->selectAll();
            typeText(code, QString::fromLatin1(c.typed));
        }
        pressKey(code, Qt::Key_Escape);
        // Joining the questions checks their number as well: two of them would give a text with
        // "|" in it, and none gives an empty one.
        EXPECT_EQ(str(asked.join(QLatin1Char('|'))), c.asks ? str(question) : std::string());
        EXPECT_EQ(window->memberWindow("frmData")->form().lupdated(), c.editing);
        EXPECT_EQ(str(code->text()), c.shown);
        EXPECT_EQ(str(stored()), c.stored) << str(notices.log.join("|"));
        // Only the two "stay" cases come here. Their typing is dropped so that the window holds no
        // changes when it is deleted.
        if (c.editing) {
            // Still there to be given up: a second Esc asks again and drops it.
            answer = 2;
            pressKey(code, Qt::Key_Escape);
            EXPECT_EQ(asked.size(), 2);
            EXPECT_FALSE(window->memberWindow("frmData")->form().lupdated());
            EXPECT_EQ(str(stored()), c.stored);
        }
        // Restored within the loop because the answerer refers to `asked` and `answer`, which end
        // with this round.
        shell::setDialogAnswerer(previous);
        // The window is removed at once so that the next case reads the table afresh in a window
        // of its own.
        delete window.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Checks the choice of control by field type, then changes three of the controls by keys and reads
// back what was stored.
TEST_P(LookupFormsetTest, TheEntryFormBuildsTheControlEachFieldCallsForAndTheySaveByKeys)
{
    NoticeRecorder notices;
    run(QStringLiteral("INSERT INTO frm_kod (uq_id, sifra, aktivan, opis, vrsta) VALUES (1, 'A01', ?, 'stara', 'R')"),
        {Value::logical(false)});
    using Kind = forms::EntryField::Kind;
    // The first three fields leave the kind open, so the column's type decides. The last asks for
    // a list and gives pairs of stored code and shown text, such as "R" and "Račun".
    const std::vector<forms::EntryField> fields = {
        {QStringLiteral("Sifra:"), QStringLiteral("sifra"), 3},
        {QStringLiteral("Aktivan:"), QStringLiteral("aktivan")},
        {QStringLiteral("Opis:"), QStringLiteral("opis")},
        {QStringLiteral("Vrsta:"), QStringLiteral("vrsta"), 0, Kind::List,
         {{Value::text(QStringLiteral("R")), QStringLiteral("Račun")}, {Value::text(QStringLiteral("P")), QStringLiteral("Ponuda")}}},
    };
    auto *formset = new TestKinds(conn);
    ASSERT_TRUE(formset->Load());
    // This window is built without open(), so it is added to `windows` by hand; TearDown deletes
    // what is listed there.
    windows.emplace_back(new forms::LookupFormsetWindow(formset, QStringLiteral("frm_kod"), fields));
    formset->start({});
    forms::LookupFormsetWindow *window = lastWindow();
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();

    // By the field's type: a data-entry box for text, a check box for a logical field, an
    // edit box for a memo; the list where the field asks for one, showing the stored code's text.
    EXPECT_NE(window->entryBox("sifra"), nullptr);
    // A control of another class makes the cast give null, which the assertion below catches
    // before any of the three is used.
    auto *active = qobject_cast<forms::BoundCheckBox *>(window->entryControl("aktivan"));
    auto *notes = qobject_cast<forms::BoundEditBox *>(window->entryControl("opis"));
    auto *kind = qobject_cast<forms::BoundComboBox *>(window->entryControl("vrsta"));
    ASSERT_TRUE(active && notes && kind);
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(str(notes->toPlainText()), "stara");
    EXPECT_EQ(str(kind->currentText()), "Račun");

    // A change in each marks the entry form; Ctrl+W where the list stands saves all three.
    active->setFocus();
    pressKey(active, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(active->isChecked());
    notes->setFocus();
    // The typed text has to follow the stored one: "stara" and " i nova" make "stara i nova".
    notes->moveCursor(QTextCursor::End);
    typeText(notes, QStringLiteral(" i nova"));
    kind->setFocus();
    pressKey(kind, Qt::Key_Down);
    EXPECT_EQ(str(kind->currentText()), "Ponuda");
    EXPECT_TRUE(window->memberWindow("frmData")->form().lupdated());
    // The save key goes to the list control on purpose: the form must act on it there too, and not
    // only in a text box.
    pressKey(kind, Qt::Key_W, QString(), Qt::ControlModifier);
    EXPECT_FALSE(window->memberWindow("frmData")->form().lupdated()) << str(notices.log.join("|"));
    auto rows = conn.query(QStringLiteral("SELECT aktivan, opis, vrsta FROM frm_kod WHERE uq_id = 1"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    // A logical value reads as ".T." when true; reading it through valueText makes the comparison
    // the same for either engine.
    EXPECT_EQ(str(engine::valueText(rows->rows[0][0])), ".T.");
    EXPECT_EQ(str(engine::rtrim(engine::valueText(rows->rows[0][1]))), "stara i nova");
    EXPECT_EQ(str(engine::rtrim(engine::valueText(rows->rows[0][2]))), "P") << "the code is stored, the text shown";
}

// Takes one box through a completed, a refused and an exact value, with all three checks answered
// by one hidden window.
TEST_P(LookupFormsetTest, ABoxChecksHiddenCompletesAndRefusesByTheCodeList)
{
    BoxWindow w;
    w.enter(QStringLiteral("eu"));
    // "eu" becomes "EU" by cconvertcodes=U, and EUR is the only code that begins so.
    EXPECT_EQ(str(w.box->text()), "EUR") << "converted, then completed from its beginning";
    EXPECT_EQ(w.box->textColour(), kBlack);
    EXPECT_FALSE(w.box->lupdated());
    EXPECT_EQ(str(recordField(w.box->lastRecord, "SIFRA")), "978");
    EXPECT_EQ(str(recordField(w.box->lastRecord, "IMEVAL").trimmed()), "Euro");
    ASSERT_EQ(windows.size(), 1u);
    auto *held = qobject_cast<forms::xfrmsetdatalookup *>(w.box->olookupobject());
    ASSERT_NE(held, nullptr) << "the hidden window stays with the box";
    EXPECT_FALSE(held->isVisible());
    EXPECT_TRUE(lastWindow()->isHidden());

    w.enter(QStringLiteral("XX"));
    EXPECT_EQ(w.box->textColour(), kRed);
    // A refused text stays in the box as an unsaved change, while the accepted one above left the
    // box clean.
    EXPECT_TRUE(w.box->lupdated());
    EXPECT_EQ(windows.size(), 1u) << "every check asks the same hidden window";

    w.enter(QStringLiteral("USD"));
    EXPECT_EQ(w.box->textColour(), kBlack);
    EXPECT_EQ(str(recordField(w.box->lastRecord, "SIFRA")), "840");
}

/// Over a list of many codes that reads its table in chunks, under a criterion that hides most
/// of them, a check finds the row the whole list would show first by asking the table for it,
/// not by reading the rows that begin with the text a page at a time.
TEST_P(LookupFormsetTest, ABoxChecksALargeFilteredListByAskingTheTable)
{
    // Codes Q00 to QGN, every one beginning with "Q"; two of them shown.
    const QString digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // One transaction holds the 600 inserts, so they are committed together and before the list is
    // opened.
    ASSERT_TRUE(conn.begin());
    // The number is written in base 36 with two digits. 530 is 14 * 36 + 26, digits E and Q, so
    // its code is QEQ; 580 is 16 * 36 + 4, giving QG4. Keys start at 10, clear of the three from
    // SetUp.
    for (int i = 0; i < 600; ++i)
        run(QStringLiteral("INSERT INTO valuta (uq_id, sifra, tekst, imeval, kozn) VALUES (?, ?, ?, ?, ?)"),
            {Value::integer(10 + i), Value::text(QStringLiteral("S") + digits.at(i / 36) + digits.at(i % 36)),
             Value::text(QStringLiteral("Q") + digits.at(i / 36) + digits.at(i % 36)), Value::text(QStringLiteral("Valuta %1").arg(i)),
             Value::text(i == 530 || i == 580 ? QStringLiteral("AKT") : QStringLiteral("STARA"))});
    ASSERT_TRUE(conn.commit());
    QStringList selects;
    // Notes each SELECT that mentions the currency table; reads of the `lookup` table are not
    // counted.
    const engine::StatementObserver previous = engine::setStatementObserver([&selects](const QString &sql) {
        if (sql.contains(QLatin1String("valuta"), Qt::CaseInsensitive) && sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            selects << sql;
    });
    // The leading line break ends the last common setting. The criterion leaves only QEQ and QG4,
    // since HRK, EUR and USD carry their own code in `kozn`.
    BoxWindow w(QStringLiteral("\nlookup_showmode=FLT\nlookup_criteria=kozn = 'AKT'"));
    w.enter(QStringLiteral("eu")); // opens the hidden list: EUR is not among the rows it shows
    EXPECT_EQ(w.box->textColour(), kRed);
    // The rows the list shows are those of the criterion, in the table's order.
    const struct { const char *typed, *shown, *sifra; bool found; } steps[] = {
        {"q", "QEQ", "SEQ", true}, {"qg", "QG4", "SG4", true}, {"q5", "Q5", "", false}, {"QEQ", "QEQ", "SEQ", true}};
    // "q" becomes "Q" and completes to QEQ, the first shown row. "q5" is refused: codes such as
    // Q50 exist, but the criterion hides them, so the box keeps "Q5".
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        // Reads from the opening and from earlier steps are dropped, so the limit below counts
        // this check alone.
        selects.clear();
        w.enter(QString::fromLatin1(step.typed));
        EXPECT_EQ(str(w.box->text().trimmed()), step.shown);
        EXPECT_EQ(w.box->textColour(), step.found ? kBlack : kRed);
        if (step.found) { EXPECT_EQ(str(recordField(w.box->lastRecord, "SIFRA")), step.sifra); }
        // The box asks twice (the value, then its completion), each time for one row after the
        // list's first: a page at a time, the rows before QEQ alone took nine reads.
        EXPECT_LE(selects.size(), 4) << str(selects.join(QStringLiteral("\n")));
    }
    // The observer writes into the local list `selects`, so the former one is put back before that
    // list ends.
    engine::setStatementObserver(previous);
}

/// The table of lookups names the window of each id; among many ids, the one asked for is
/// looked up in the table, not found by reading every id.
TEST_P(LookupFormsetTest, TheLookupsWindowIsFoundAmongManyIdsByAskingTheTable)
{
    ASSERT_TRUE(conn.begin());
    // The fixture's own row for VALUTE goes first, so that the id occurs once among the thousand,
    // at key 901.
    run(QStringLiteral("DELETE FROM lookup"));
    // The other ids name openers that are not registered, so a wrong match could not open the
    // currency list.
    for (int i = 0; i < 1000; ++i)
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, ?, ?)"),
            {Value::integer(i + 1), Value::text(i == 900 ? QStringLiteral("VALUTE") : QStringLiteral("ID%1").arg(i)),
             Value::text(i == 900 ? QStringLiteral("testvalute") : QStringLiteral("nema%1").arg(i))});
    ASSERT_TRUE(conn.commit());
    QStringList selects;
    const engine::StatementObserver previous = engine::setStatementObserver([&selects](const QString &sql) {
        // Only reads of table `lookup` are kept; those of `looktmpl` do not contain this text.
        if (sql.contains(QLatin1String("FROM lookup"), Qt::CaseInsensitive)) selects << sql;
    });
    BoxWindow w;
    w.enter(QStringLiteral("eu"));
    engine::setStatementObserver(previous);
    EXPECT_EQ(str(w.box->text()), "EUR") << "the list of VALUTE answered";
    EXPECT_EQ(windows.size(), 1u);
    // The first rows at the open, then the ids that begin with VALUTE; no read of every id.
    ASSERT_FALSE(selects.isEmpty());
    for (const QString &sql : selects) EXPECT_TRUE(sql.contains(QLatin1String(" LIMIT "))) << str(sql);
}

// Follows a value from the check to the visible list and back: the box opens the list on EUR, the
// user picks USD, and the window ends after the hand-over.
TEST_P(LookupFormsetTest, F5OpensTheListOnTheValueAndEnterHandsTheRowBack)
{
    BoxWindow w;
    // This check has already opened the window hidden, and the lookup that follows has to show
    // that same one.
    w.enter(QStringLiteral("EUR"));
    w.focus(w.box);
    w.box->CallLookUp(); // F5, as the form forwards it
    forms::LookupFormsetWindow *window = lastWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isHidden()) << "the list is shown, although the checks opened it hidden";
    EXPECT_TRUE(window->memberWindow("frmData")->isHidden()) << "browse mode: the list alone";
    forms::xgrdstd *grid = window->browsegrid();
    ASSERT_EQ(grid->currentIndex().row(), 1) << "the list stands on the box's value";

    QApplication::setActiveWindow(window);
    grid->setFocus();
    QApplication::processEvents();
    pressKey(grid, Qt::Key_Down);
    // The check of EUR has called the rules already; from zero, only the call made by the
    // hand-over is counted.
    w.box->rulesCalls = 0;
    pressKey(grid, Qt::Key_Return);
    EXPECT_EQ(str(w.box->text()), "USD");
    EXPECT_EQ(w.box->rulesCalls, 1) << "the returned row is validated and handed to the rules";
    EXPECT_EQ(str(recordField(w.box->lastRecord, "SIFRA")), "840");
    EXPECT_EQ(w.box->nlookupretcnt(), 1);
    // The window is deleted later, not within the key press, so the box's link is tested only
    // after the flush.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.box->olookupobject(), nullptr) << "the window closed after the hand-over";
    EXPECT_TRUE(windows.back().isNull());

    // The next F5 opens a new window, standing on the new value.
    w.focus(w.box);
    w.box->CallLookUp();
    // The ended window keeps its null entry in the list, which makes this the second opening. Row
    // 2 is USD.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(lastWindow()->browsegrid()->currentIndex().row(), 2);
}

TEST_P(LookupFormsetTest, AValueTheListDoesNotHoldOpensItOnTheFirstRow)
{
    BoxWindow w;
    // With both settings off an unknown code is accepted as typed, so ZZZ stays black and can be
    // carried into the lookup.
    w.box->lmustbeinlookup = false;
    w.box->lautocomplete = false;
    w.enter(QStringLiteral("ZZZ"));
    EXPECT_EQ(w.box->textColour(), kBlack);
    w.box->CallLookUp();
    ASSERT_NE(lastWindow(), nullptr);
    EXPECT_EQ(lastWindow()->browsegrid()->currentIndex().row(), 0);
}

// Hiding has two causes here, the template after a hand-over and the close box of the list. In
// both the box keeps its link, and the next lookup shows the same window.
TEST_P(LookupFormsetTest, AHiddenOrClosedLookupComesBackForItsCaller)
{
    BoxWindow w;
    // Set before the first check, because the template's name is passed along when the window is
    // opened.
    w.box->lookup_template = QStringLiteral("skrij"); // after the hand-over the window hides
    w.enter(QStringLiteral("HRK"));
    w.box->CallLookUp();
    forms::LookupFormsetWindow *window = lastWindow();
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    window->browsegrid()->setFocus();
    QApplication::processEvents();
    pressKey(window->browsegrid(), Qt::Key_Down);
    // Two steps lead from HRK in row 0 to USD in row 2.
    pressKey(window->browsegrid(), Qt::Key_Down);
    pressKey(window->browsegrid(), Qt::Key_Return);
    EXPECT_EQ(str(w.box->text()), "USD");
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(w.box->olookupobject(), &window->formset()) << "a hidden window stays with its caller";

    w.box->CallLookUp();
    // Still one opening: the hidden window was shown again and no second one was built.
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->memberWindow("frmData")->isHidden());

    // The close box of the list hides it while the caller holds it.
    window->memberWindow("frmBrowse")->close();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(w.box->olookupobject(), &window->formset());
    w.box->CallLookUp();
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_FALSE(window->isHidden());

    // The box lets go of its window when it ends.
    QPointer<forms::LookupFormsetWindow> watched = window;
    // Deleting the box must end the window it holds, even a shown one. The pointer is cleared
    // because BoxWindow still carries it as a member.
    delete w.box;
    w.box = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// Binds a currency box to a real document: first a refused code blocks the save and leaves the row
// alone, then an accepted one is stored with the two fields written by CurrencyBox.
TEST_P(LookupFormsetTest, ARefusedCurrencyStopsTheDocumentsSaveAndAnAcceptedOneWritesItsRules)
{
    forms::xfrmsetdatastd doc;
    {
        // The table has to open in the document's own session, so that session is made the current
        // one for this block only.
        engine::SessionGuard guard(doc.session());
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!frm_doc"), QStringLiteral("frm_doc")));
    }
    doc.setCdatasource(QStringLiteral("frm_doc"));
    auto *windows = new forms::DataFormsetWindows(doc);
    forms::StandardFormWidget *entry = windows->window("frmData");
    auto *layout = new QVBoxLayout(entry);
    auto *box = new CurrencyBox(entry);
    auto *other = new forms::DataEntryBox(entry);
    layout->addWidget(box);
    layout->addWidget(other);
    // The bound field supplies the box's type, so setValueType is not called here.
    box->setControlSource(QStringLiteral("frm_doc.cid_val"));
    // Without this session the box's rules would find no document and leave `nid_val` and `valnad`
    // unwritten.
    box->docSession = &doc.session();
    box->init(QStringLiteral("lookup_id=VALUTE\nlookup_retfld=tekst\nlookup_retmode=RC\n"
                             "lautocomplete=.T.\nlmustbeinlookup=.T."));
    doc.Init();
    // The document is put into editing before anything is typed into its field.
    doc.frmBrowse()->exectask(QStringLiteral("EDIT"));
    entry->show();
    QApplication::setActiveWindow(entry);
    box->setFocus();
    QApplication::processEvents();

    typeText(box, QStringLiteral("XX"));
    // Leaving the box runs the check; the colour is already red before a save is tried.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->textColour(), kRed);
    // The refusal is said once, with the value, and the box gets the focus back.
    QStringList said;
    // Collects the messages and answers 1 to each, so the save does not wait for a user.
    const shell::DialogAnswerer previous = shell::setDialogAnswerer([&](const shell::DialogRequest &r) {
        said << r.message;
        return 1;
    });
    EXPECT_FALSE(doc.saveform(QStringLiteral("frm_doc"))) << "a refused value refuses the save";
    shell::setDialogAnswerer(previous);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Podaci nisu spremljeni: vrijednost \"XX\""))) << str(said[0]);
    EXPECT_TRUE(said[0].endsWith(QStringLiteral("ne postoji u popisu."))) << str(said[0]);
    EXPECT_EQ(QApplication::focusWidget(), box);
    auto rows = conn.query(QStringLiteral("SELECT cid_val, nid_val FROM frm_doc"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    // The stored field still has its empty value from SetUp: the refused text did not reach the
    // table.
    EXPECT_EQ(str(engine::rtrim(rows->rows[0][0].toText())), "");

    box->setFocus();
    box->selectAll();
    // Typed in capitals, as this box has no setting that converts them. The check then completes
    // it to EUR.
    typeText(box, QStringLiteral("EU"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(str(box->text()), "EUR");
    EXPECT_TRUE(doc.saveform(QStringLiteral("frm_doc")));
    rows = conn.query(QStringLiteral("SELECT cid_val, nid_val, valnad FROM frm_doc"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    EXPECT_EQ(str(engine::rtrim(rows->rows[0][0].toText())), "EUR");
    // The numeric code was not typed; the box's rules copied it from the currency row, as they did
    // the record in `valnad` below.
    EXPECT_EQ(str(engine::rtrim(rows->rows[0][1].toText())), "978");
    EXPECT_TRUE(rows->rows[0][2].toText().contains(QStringLiteral("Euro"))) << str(rows->rows[0][2].toText());
    EXPECT_FALSE(box->lupdated());
}

// A lookup that is not defined must not block entry, and the search for it must leave the caller's
// session as it was.
TEST_P(LookupFormsetTest, AnIdWithoutALookupRowLeavesTheTableClosedAndTheSelectionAsItWas)
{
    // A session with a table of its own selected makes it visible if the lookup leaves another one
    // open or selected.
    engine::DataSession session;
    session.create(QStringLiteral("mine"), QStringLiteral("a C(1)"));
    session.select(QStringLiteral("mine"));
    HookedBox box;
    box.setDataSession(&session);
    box.setValueType(Type::Character, 3);
    // The stored id is VALUTE, so this spelling finds no row.
    box.lookup_id = QStringLiteral("valute"); // the id's letter case counts
    box.lmustbeinlookup = true;
    box.showValue(Value::text(QStringLiteral("XX")));
    // True although no window was opened; the null olookupobject() is what tells the two outcomes
    // apart.
    EXPECT_TRUE(box.calllookup());
    EXPECT_EQ(box.olookupobject(), nullptr);
    EXPECT_TRUE(box.procdataentry()) << "no lookup window: any value";
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(session.isOpen(QStringLiteral("lookup")));
    EXPECT_EQ(str(session.selectedAlias().toLower()), "mine");
}

TEST_P(LookupFormsetTest, TheControlArrayCarriesTheBoxsSettingsInItsOrder)
{
    std::vector<forms::ParamRow> seen;
    // Takes the place of the fixture's opener under the same name: it keeps a copy of the rows and
    // then opens the window as usual.
    forms::registerLookupWindow(QStringLiteral("testvalute"), [&](const std::vector<forms::ParamRow> &rows) {
        seen = rows;
        return open(rows);
    });
    HookedBox box;
    box.setValueType(Type::Character, 3);
    // The blanks around the id do not prevent the match with VALUTE.
    box.lookup_id = QStringLiteral(" VALUTE ");
    box.lookup_template = QStringLiteral("skrij");
    box.lookup_retfld = QStringLiteral("tekst");
    box.lookup_showorder = QStringLiteral("tekst");
    box.lookup_startmode = QStringLiteral("STEALTH");
    EXPECT_TRUE(box.calllookup());
    // The array has a fixed 20 places, most of them without a name here; the loop below lists only
    // the named ones, in their order.
    ASSERT_EQ(seen.size(), 20u);
    QStringList named;
    for (const forms::ParamRow &row : seen)
        if (!row.name.isEmpty()) named << row.name + "=" + (row.object ? QStringLiteral("<box>") : row.value.toText());
    EXPECT_EQ(str(named.join(" ")),
              "Caller_ID=<box> TEMPLATE=skrij RetFld=tekst ShowOrder=tekst StartMode=STEALTH cLinkMode=LOOKUP");
    // The box itself travels in the first row as an object, not as a value.
    EXPECT_EQ(seen[0].object, &box);
    EXPECT_TRUE(box.lcanproclookup());
    auto *held = qobject_cast<forms::xfrmsetdatalookup *>(box.olookupobject());
    ASSERT_NE(held, nullptr) << "registered before the opening returned";
    EXPECT_FALSE(held->isVisible()) << "a hidden start mode is kept";
    EXPECT_EQ(str(held->properties().text("afterretresmode")), "HIDE") << "the template's settings apply";
    // Letting go ends the window although its template says HIDE, which applies after a hand-over.
    box.releaselinkedobject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows.back().isNull());
}

// TEST_P cases run only when they are instantiated with parameters; this line does so for the
// fixture, so the tests above depend on it.
DBTEST_ON_BOTH_ENGINES(LookupFormsetTest);

} // namespace
