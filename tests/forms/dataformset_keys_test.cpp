// The fixture document driven as a typist drives it: text boxes on the entry form bound to the
// header and to its current line, keys sent to the focused control, and the tables read back
// after every step, once per engine.

#include "docdbtestsupport.h"
#include "gridtestsupport.h"

#include "base/cursormodel.h"
#include "forms/dataentrybox.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "forms/navigationtoolbar.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QVBoxLayout>

namespace {

using dfs::DocFormset;
using dfs::str;
using engine::Value;

/// An entry window in a main window under the navigation toolbar, as the program shows it; the
/// window goes back to its formset when the host ends, whatever the test asserted before.
class ToolbarHost {
public:
    // The entry widget goes into an MDI sub-window and is made the active one, because the toolbar
    // works on the form of the active sub-window. The closing processEvents lets the show and
    // activation events arrive before the test presses a button.
    explicit ToolbarHost(forms::StandardFormWidget &entry) : entry_(entry)
    {
        area_ = new QMdiArea;
        main_.setCentralWidget(area_);
        toolbar = new forms::NavigationToolbar(&main_);
        main_.addToolBar(Qt::TopToolBarArea, toolbar);
        // addSubWindow makes the entry a child of the new sub-window, so from here until the
        // destructor the entry hangs in this window's object tree.
        QMdiSubWindow *sub = area_->addSubWindow(&entry);
        main_.resize(900, 600);
        main_.show();
        sub->show();
        QApplication::setActiveWindow(&main_);
        area_->setActiveSubWindow(sub);
        QApplication::processEvents();
    }
    // The body runs before main_ is destroyed, and that is the point: QMainWindow deletes its
    // children, and an entry still inside the area would be deleted with them although the formset
    // still uses it. Removing the inner widget and clearing its parent takes it out of that tree
    // first.
    ~ToolbarHost()
    {
        area_->removeSubWindow(&entry_);
        entry_.setParent(nullptr);
    }
    ToolbarHost(const ToolbarHost &) = delete;
    ToolbarHost &operator=(const ToolbarHost &) = delete;

    // Made in the constructor as a child of main_ and deleted with it, so a test may use the
    // pointer only while the host lives.
    forms::NavigationToolbar *toolbar = nullptr;

private:
    // Borrowed: the entry has to outlive the host, since the destructor still calls into it.
    forms::StandardFormWidget &entry_;
    QMainWindow main_;
    QMdiArea *area_ = nullptr;
};

// Tests store their rows with put(), call open(), and check HasFatalFailure() before they touch a
// box, because the controls are null until open() has made them. The document, the connection, the
// answers to questions and the message list come from DocDbTest.
class DataFormsetKeysTest : public DocDbTest {
protected:
    // The base fixture runs first, since the hook needs its connection. An ASSERT failing in there
    // returns from the base SetUp alone, so the failure is checked here before going on.
    void SetUp() override
    {
        DocDbTest::SetUp();
        if (HasFatalFailure()) return;
        conn.setStatementHook([this](const QString &sql, const std::vector<Value> &) {
            // The first three words, in capitals, name the kind of write and its table whatever
            // the values are: "UPDATE dfs_head SET opis = ..." is kept as "UPDATE DFS_HEAD SET".
            // Statements of other kinds, such as the SELECTs of a refresh, are left out, so an
            // empty list means that no row was written.
            const QString head = sql.section(QLatin1Char(' '), 0, 2).toUpper();
            if (head.startsWith(QLatin1String("INSERT")) || head.startsWith(QLatin1String("UPDATE"))
                || head.startsWith(QLatin1String("DELETE")))
                writes << head;
            return true;
        });
    }

    /// A stored row, as the base stores it; the writes counted start after it.
    qint64 put(const char *table, qint64 parent, const char *opis)
    {
        // The qualified name is needed: this put() hides the base one with the same parameters,
        // and an unqualified call would call itself without end.
        const qint64 key = DocDbTest::put(table, parent, opis);
        // Drops the INSERT just made, so that a test can expect an empty list without clearing it
        // first.
        writes.clear();
        return key;
    }

    /// The heads "prvi" and "drugi" stored, then the document window opened with its memo grid;
    /// the key of "prvi".
    qint64 openTwoHeads()
    {
        // The rows are stored before the window opens, so the document loads both of them. A
        // failed ASSERT inside open() does not stop this function or its caller, hence the
        // HasFatalFailure() check in the tests that use it.
        const qint64 h1 = put("dfs_head", 0, "prvi");
        put("dfs_head", 0, "drugi");
        open(true);
        return h1;
    }

    /// Presses a button of the navigation toolbar by its name ("cmdNext"); false when it has none.
    static bool pressButton(forms::NavigationToolbar *toolbar, const char *name)
    {
        // The lookup goes by Qt object name through the toolbar's whole child tree. A missing
        // button gives false rather than a crash, and the callers assert on it.
        QAction *action = toolbar->findChild<QAction *>(QString::fromLatin1(name));
        if (!action) return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }

    /// Opens the document window with two boxes on the entry form: the header's `opis` and the
    /// current line's `kol`; with `memoGrid`, below them a memo grid of cost lines kept in the
    /// header's memo `stavke`.
    void open(bool memoGrid = false)
    {
        // The steps depend on each other: the document first, then its windows, then the controls
        // on the entry form, and last Init() and refreshform(), which by then find the controls in
        // place to fill.
        makeDocument();
        if (HasFatalFailure()) return;
        windows = new forms::DataFormsetWindows(*doc);
        forms::StandardFormWidget &entry = window("frmData");
        auto *layout = new QVBoxLayout(&entry);
        // The pairs hold the addresses of the fixture's own pointers, so each round puts a new box
        // into one of the fields. Three boxes are made, the third for the header's date. The
        // control source is set before init() is called on the box.
        for (auto [box, source] : {std::pair{&opis, "dfs_head.opis"}, std::pair{&kol, "dfs_line.kol"},
                                   std::pair{&datum, "dfs_head.datum"}}) {
            *box = new forms::DataEntryBox;
            (*box)->setControlSource(QString::fromLatin1(source));
            // The layout belongs to the entry form, so adding the box makes it a child of that
            // form and the form deletes it; the fixture's pointer is only a borrowed one.
            layout->addWidget(*box);
            (*box)->init(QString());
        }
        if (memoGrid) {
            grid = new forms::xgrdstdmemo;
            layout->addWidget(grid);
            // The cursor must exist before the grid is given it as record source. Its columns
            // decide the memo text the tests expect: a code padded to 8 characters and an amount
            // set right in 10, each followed by the delimiter, then a carriage return, as in "A1
            // /      0,00/\r".
            doc->session().create(QStringLiteral("dfs_stavke"), QStringLiteral("sifra C(8), iznos N(10,2)"));
            grid->setRecordSource(QStringLiteral("dfs_stavke"), &doc->session());
            grid->cdatasource = QStringLiteral("dfs_head.stavke");
            grid->cflddelimiter = QStringLiteral("/");
            // A failure leaves open() at this point, before Init() and refreshform() have run, so
            // the boxes exist but show no record.
            ASSERT_TRUE(grid->init());
        }
        entry.resize(400, 120);
        doc->Init();
        doc->refreshform();
    }

    /// Gives a box the focus, as a click would, and types over its whole text.
    void typeInto(forms::DataEntryBox *box, const QString &text)
    {
        // Qt gives keyboard focus only within the active window, so the box's window is activated
        // first. The events are processed before selectAll() so that the handling of the focus
        // change is over and cannot disturb the selection. Typing then replaces the selected text;
        // an empty text types nothing and leaves the old one selected.
        QApplication::setActiveWindow(box->window());
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        box->selectAll();
        typeText(box, text);
    }
    // Sends the key with no text of its own, which suits shortcuts and control keys. It goes to
    // the given widget, whether or not that widget has the focus.
    void press(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { pressKey(target, key, QString(), mods); }

    /// The stored rows of a table as "opis:kol@parent" (the header: "opis@uq_id").
    std::string stored(const char *table)
    {
        // The header has no parent and no kol, so it gets its own query and the shorter form. In
        // both queries column 1 is what follows the "@": the row's own key for a header, the
        // parent's key for a line.
        const bool head = QString::fromLatin1(table) == QLatin1String("dfs_head");
        // Ordering by uq_id gives the rows a fixed sequence, so the tests can compare the whole
        // table with one string.
        const auto rs = conn.query(head ? QStringLiteral("SELECT opis, uq_id FROM dfs_head ORDER BY uq_id")
                                        : QStringLiteral("SELECT opis, id_parent, kol FROM %1 ORDER BY uq_id").arg(QString::fromLatin1(table)));
        // A failed query is reported as a test failure and the function goes on to return "", the
        // same text an empty table gives. The number is written with a decimal point and QString's
        // default of six significant digits: 1234.75 just fits, a longer value would be rounded in
        // the result.
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        QStringList out;
        if (rs)
            for (const auto &row : rs->rows)
                out << engine::rtrim(row[0].toText()) + (head ? QString() : QLatin1Char(':') + QString::number(row[2].toNumber()))
                           + QLatin1Char('@') + engine::valueText(row[1]);
        return str(out.join(QLatin1Char(' ')));
    }

    // The boxes are null until open() runs, and a second open() in one test points them at the new
    // form's controls.
    forms::DataEntryBox *opis = nullptr;
    forms::DataEntryBox *kol = nullptr;
    forms::DataEntryBox *datum = nullptr;
    // Stays null unless open(true) was called.
    forms::xgrdstdmemo *grid = nullptr;
    // The three-word heads of the INSERT, UPDATE and DELETE statements since the last clear, in
    // the order they were sent.
    QStringList writes;
};

// Follows two headers through edit, save, move and edit again. The save is sent from the line's
// box, so the value in the focused control has to reach its field before the tables are written.
TEST_P(DataFormsetKeysTest, TypedHeaderAndLineAreStoredOnceByCtrlWWithTheFocusStillInTheLine)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    const qint64 h2 = put("dfs_head", 0, "drugi");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    ASSERT_TRUE(window("frmData").isVisible());
    EXPECT_EQ(str(engine::rtrim(opis->text())), "prvi");

    typeInto(opis, QStringLiteral("novi opis"));
    typeInto(kol, QStringLiteral("12,5"));
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1) + " drugi@" + std::to_string(h2)); // nothing written while typing
    // While typing is unsaved the mode reads 1 and the list may not move; after the save the mode
    // is 0 and navigation is allowed again.
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 1);
    EXPECT_FALSE(prop("LCANNAVIGATE").toBool());

    // Cleared right before the save, so the list compared below holds that save alone.
    writes.clear();
    press(kol, Qt::Key_W, Qt::ControlModifier);
    const std::string p1 = std::to_string(h1);
    EXPECT_EQ(stored("dfs_head"), "novi opis@" + p1 + " drugi@" + std::to_string(h2));
    EXPECT_EQ(stored("dfs_line"), "L1:12.5@" + p1);
    // Exactly one UPDATE for each changed table, the header before its line; a second write of the
    // same row would show up here as a further entry.
    EXPECT_EQ(str(writes), "UPDATE DFS_HEAD SET | UPDATE DFS_LINE SET");
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 0);
    EXPECT_TRUE(window("frmBrowse").isVisible());
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    // The list moves again: the saved line holds its header no longer.
    EXPECT_TRUE(prop("LCANNAVIGATE").toBool());
    doc->frmBrowse()->exectask(QStringLiteral("MOVENEXT"));
    EXPECT_EQ(cur("dfs_head").value(QStringLiteral("uq_id"))->toInteger(), h2);
    // Ctrl+I shows the record it edits: the second header, which has no line; typing there
    // goes to that header.
    QApplication::setActiveWindow(&window("frmBrowse"));
    press(&window("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(str(engine::rtrim(opis->text())), "drugi");
    // This header has no line for the box to show, and the empty box reads as the number 0.
    EXPECT_EQ(kol->value().toNumber(), 0);
    typeInto(opis, QStringLiteral("drugi opis"));
    press(opis, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(stored("dfs_head"), "novi opis@" + p1 + " drugi opis@" + std::to_string(h2));
    // Back on the first header, both boxes must show what was saved earlier, not what was typed
    // for the second one.
    doc->frmBrowse()->exectask(QStringLiteral("MOVEPREV"));
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    EXPECT_EQ(str(engine::rtrim(opis->text())), "novi opis");
    EXPECT_EQ(kol->value().toNumber(), 12.5);

    // Ctrl+W again with nothing typed writes nothing.
    writes.clear();
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    press(opis, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(writes.isEmpty()) << str(writes);
}

// Both a header and a line are changed, so the discard has to undo pending changes in two cursors
// and refill the boxes bound to them.
TEST_P(DataFormsetKeysTest, EscDiscardsTheTypingAndTheBoxesShowTheStoredValues)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(opis, QStringLiteral("krivo"));
    typeInto(kol, QStringLiteral("7"));
    // Esc with typing asks first; "Odbaci promjene" drops it.
    questions.clear();
    // The fixture replies to the next question with this number. In these tests 1 saves, 2
    // discards and 3 stays in the window.
    answer = 2;
    press(kol, Qt::Key_Escape);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?")});
    EXPECT_TRUE(writes.isEmpty()) << str(writes);
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1));
    // Checked on the cursors as well as on the tables: a change left pending here would be written
    // by a later save.
    for (const char *alias : {"dfs_head", "dfs_line"}) EXPECT_FALSE(cur(alias).hasPendingChanges()) << alias;
    EXPECT_EQ(str(engine::rtrim(opis->text())), "prvi");
    EXPECT_EQ(kol->value().toNumber(), 0);
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 0);
    EXPECT_TRUE(prop("LCANNAVIGATE").toBool());
    // A later save finds nothing to write.
    EXPECT_TRUE(doc->saveform());
    EXPECT_TRUE(writes.isEmpty()) << str(writes);
}

// First a new record that is typed in and saved, then a second one that is discarded. The list
// must stay on the new record as long as its typing is unsaved.
TEST_P(DataFormsetKeysTest, ANewRecordTypedInCannotBeLeftByMovingTheList)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    open();
    ASSERT_FALSE(HasFatalFailure());
    press(&window("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData").isVisible());
    // The new record has its key before it is saved. The key serves below as the mark that the
    // cursor has not moved, and again as the key expected in the table.
    const qint64 h2 = cur("dfs_head").value(QStringLiteral("uq_id"))->toInteger();
    typeInto(opis, QStringLiteral("novi"));
    for (const char *move : {"MOVEFIRST", "MOVEPREV", "MOVELAST"}) {
        doc->frmBrowse()->exectask(QString::fromLatin1(move));
        EXPECT_EQ(cur("dfs_head").value(QStringLiteral("uq_id"))->toInteger(), h2) << move;
    }
    EXPECT_EQ(str(engine::rtrim(opis->text())), "novi");
    press(opis, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1) + " novi@" + std::to_string(h2));

    // NEW, typing, Esc: nothing stored, the blank record gone, the boxes show a stored record.
    writes.clear();
    QApplication::setActiveWindow(&window("frmBrowse"));
    press(&window("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    typeInto(opis, QStringLiteral("treći"));
    questions.clear();
    answer = 2; // asked first, in a new entry too: discard
    press(opis, Qt::Key_Escape);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(str(writes), "");
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1) + " novi@" + std::to_string(h2));
    // Two records, the stored ones: the blank record that Ctrl+N had added is out of the cursor
    // too, not just absent from the table.
    EXPECT_EQ(cur("dfs_head").recordCount(), 2);
    // Reading the current record needs one to stand on. The box is then compared with that record
    // rather than with a fixed text, so the test does not depend on which of the two stored
    // headers the list returns to.
    ASSERT_FALSE(cur("dfs_head").eof());
    EXPECT_EQ(str(engine::rtrim(opis->text())),
              str(engine::rtrim(cur("dfs_head").value(QStringLiteral("opis"))->toText())));
    EXPECT_TRUE(prop("LCANNAVIGATE").toBool());
}

// The conflict is made by changing the row in the database after the window has loaded it. The
// document still holds "prvi" as the old value, so its save must notice that the stored row
// differs.
TEST_P(DataFormsetKeysTest, ASaveRefusedForAnotherUsersChangeKeepsTheTypingAndTheRetryAfterRevertWorks)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(opis, QStringLiteral("moj"));
    typeInto(kol, QStringLiteral("3"));
    // Goes straight to the table, past the document's cursors, as a write from another workstation
    // would.
    run(QStringLiteral("UPDATE dfs_head SET opis = ? WHERE uq_id = ?"), {Value::text(QStringLiteral("tuđi")), Value::integer(h1)});
    press(kol, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(str(doc->messages), "Podaci nisu spremljeni: drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis.");
    const std::string p1 = std::to_string(h1);
    EXPECT_EQ(stored("dfs_head"), "tuđi@" + p1);
    // The line had no conflict of its own, yet it is still 0 and not 3: header and line are saved
    // together or not at all.
    EXPECT_EQ(stored("dfs_line"), "L1:0@" + p1);
    EXPECT_TRUE(window("frmData").isVisible());
    EXPECT_EQ(str(engine::rtrim(opis->text())), "moj");
    EXPECT_EQ(kol->value().toNumber(), 3);
    // The line's change must still be pending after the refusal, or a later save would leave it
    // out without a word.
    EXPECT_TRUE(cur("dfs_line").hasPendingChanges());

    // The same keys again: refused again, nothing overwritten.
    doc->messages.clear();
    // A refused save must not take the other user's value as its new starting point; if it did,
    // this second try would overwrite that value.
    press(kol, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(doc->messages.size(), 1);
    EXPECT_EQ(stored("dfs_head"), "tuđi@" + p1);

    // Esc (asked first: discard) takes the other user's row; typing and saving then works on it.
    answer = 2;
    // Discarding also fetches the row afresh, which is why the box shows "tuđi" and not the "prvi"
    // loaded at the start. The next edit starts from that value and its save finds no conflict.
    press(kol, Qt::Key_Escape);
    EXPECT_EQ(str(engine::rtrim(opis->text())), "tuđi");
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(opis, QStringLiteral("moj"));
    doc->messages.clear();
    press(opis, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    EXPECT_EQ(stored("dfs_head"), "moj@" + p1);
}

// The same key is pressed twice with different answers: 7 leaves the rows alone, 6 deletes them.
// The second header is there to show that the deletion stops at the one record.
TEST_P(DataFormsetKeysTest, CtrlBAsksAndYesDeletesTheHeaderWithItsLines)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    put("dfs_line", h1, "L2");
    const qint64 h2 = put("dfs_head", 0, "drugi");
    open();
    ASSERT_FALSE(HasFatalFailure());
    QApplication::setActiveWindow(&window("frmBrowse"));
    answer = 7;
    press(&window("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(stored("dfs_line"), "L1:0@" + std::to_string(h1) + " L2:0@" + std::to_string(h1));
    answer = 6;
    press(&window("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    // Both presses asked, so the refusal the first time did not switch the question off.
    EXPECT_EQ(str(questions), "Želite obrisati podatak ? | Želite obrisati podatak ?");
    EXPECT_EQ(stored("dfs_head"), "drugi@" + std::to_string(h2));
    // No line is left behind without its header; an empty table reads as "".
    EXPECT_EQ(stored("dfs_line"), "");
}

// Typing follows the local notation while the stored values are a plain number and a real date, so
// both conversions are checked, on the way in and back to the screen.
TEST_P(DataFormsetKeysTest, ADecimalCommaAndADayMonthYearDateAreStoredAsTyped)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(kol, QStringLiteral("1234,75"));
    // Day and month are both below 13 on purpose: read month first, this would become 3 May
    // instead of 5 March, and the comparison below would catch it.
    typeInto(datum, QStringLiteral("05.03.2026"));
    press(datum, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    // Queried here because stored() does not return the date column.
    const auto rs = conn.query(QStringLiteral("SELECT datum FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
    ASSERT_TRUE(rs && rs->rows.size() == 1) << str(conn.lastError());
    EXPECT_EQ(rs->rows.front().front().toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(stored("dfs_line"), "L1:1234.75@" + std::to_string(h1));
    // Shown back as typed.
    EXPECT_EQ(str(datum->text().trimmed()), "05.03.2026");
    EXPECT_EQ(str(kol->text().trimmed()), "1234,75");
}

// QWidget::close() returns false when the widget refuses the close event, so the first check reads
// the refusal itself. The save at the end shows that the refused close left the edit usable.
TEST_P(DataFormsetKeysTest, ClosingTheEntryWindowWithTypingUnsavedIsRefusedAndKeepsIt)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(opis, QStringLiteral("novo"));
    EXPECT_FALSE(window("frmData").close());
    EXPECT_TRUE(window("frmData").isVisible());
    EXPECT_EQ(str(engine::rtrim(opis->text())), "novo");
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1));
    press(opis, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(stored("dfs_head"), "novo@" + std::to_string(h1));
}

// The three answers are tried in an order that keeps the window open until the last: stay, then a
// save that is refused, then discard.
TEST_P(DataFormsetKeysTest, LeavingTheWindowWithTypingUnsavedAsksAndSavesOrStays)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(opis, QStringLiteral("novo"));
    // "Ostani u prozoru": nothing stored, the typing stays.
    answer = 3;
    doc->frmBrowse()->exectask(QStringLiteral("EXIT"));
    EXPECT_EQ(str(questions), "Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?");
    EXPECT_FALSE(doc->isReleased());
    EXPECT_EQ(stored("dfs_head"), "prvi@" + std::to_string(h1));
    EXPECT_EQ(str(engine::rtrim(opis->text())), "novo");
    // A save refused for another user's change keeps the window and the typing.
    run(QStringLiteral("UPDATE dfs_head SET opis = ? WHERE uq_id = ?"), {Value::text(QStringLiteral("tuđi")), Value::integer(h1)});
    // The answer is to save, but the row was changed in the meantime. The refusal must also cancel
    // the exit, or the typing would be lost with the window.
    answer = 1;
    doc->frmBrowse()->exectask(QStringLiteral("EXIT"));
    EXPECT_FALSE(doc->isReleased());
    EXPECT_EQ(doc->messages.size(), 1);
    EXPECT_EQ(stored("dfs_head"), "tuđi@" + std::to_string(h1));
    EXPECT_EQ(str(engine::rtrim(opis->text())), "novo");
    // "Odbaci promjene": nothing stored and the window ends.
    answer = 2;
    doc->frmBrowse()->exectask(QStringLiteral("EXIT"));
    EXPECT_TRUE(doc->isReleased());
    EXPECT_EQ(stored("dfs_head"), "tuđi@" + std::to_string(h1));
}

// The typed code is at first only in the cell's editor. To be stored it has to pass from the
// editor to the row of dfs_stavke, from the rows to the header's memo text, and from there to the
// table, all within one Ctrl+W.
TEST_P(DataFormsetKeysTest, ACellStillBeingTypedInIsSavedByCtrlW)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    open(true);
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    QApplication::setActiveWindow(&window("frmData"));
    grid->setFocus();
    pressKey(grid, Qt::Key_Down); // the first row
    // The header was stored without a memo, so the grid starts with no lines, and index (0, 0) is
    // valid only after the Down key above has given it a row.
    grid->setCurrentIndex(grid->cursorModel()->index(0, 0));
    // The first key opens the editor and is its first character; the "1" sent to the editor
    // afterwards makes the code "A1".
    pressKey(grid, Qt::Key_A, QStringLiteral("A"));
    QList<QWidget *> editors = grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1);
    typeText(editors.front(), QStringLiteral("1"));
    // Ctrl+W while the cell's editor still holds the typing.
    press(editors.front(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    const auto rs = conn.query(QStringLiteral("SELECT stavke FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
    ASSERT_TRUE(rs && rs->rows.size() == 1) << str(conn.lastError());
    // "A1" filled up to 8 characters, the amount that was not typed as 0,00 in a width of 10, and
    // a delimiter after each.
    EXPECT_EQ(str(rs->rows.front().front().toText()), "A1      /      0,00/\r");
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 0);
}

// A value that does not fit its field must not be cut, rounded or replaced by a blank: the save is
// refused, the box turns red and keeps the text. The 5 saved first gives the table a known value
// to compare with after each refusal.
TEST_P(DataFormsetKeysTest, ANumberTooWideOrAnImpossibleDateIsRefusedRedWithTheTypingKept)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(kol, QStringLiteral("5"));
    press(kol, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(stored("dfs_line"), "L1:5@" + std::to_string(h1));
    // Each row gives the box, the text to refuse, the part of the message that names the reason,
    // and a text that is accepted in its place. Of the two numbers, one has decimals and one is a
    // plain run of eight digits.
    const struct {
        forms::DataEntryBox *box;
        const char *typed;
        const char *says;
        const char *mended;
    } refused[] = {
        {kol, "1234567890123,45", "ne stane u polje KOL", "5"},
        {kol, "12345678", "ne stane u polje KOL", "5"},
        {datum, "30.02.2024", "nije postojeći datum", "01.03.2024"},
    };
    // The rounds build on each other: each ends with its box mended, otherwise the old fault would
    // add to the next round's refusal and the final save could not go through.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        forms::DataEntryBox *box = r.box;
        doc->messages.clear();
        writes.clear();
        typeInto(box, QString::fromUtf8(r.typed));
        press(box, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(writes.isEmpty()) << str(writes.join(QLatin1Char(' ')));
        EXPECT_EQ(stored("dfs_line"), "L1:5@" + std::to_string(h1)) << "the database is unchanged";
        EXPECT_EQ(str(box->text().trimmed()), r.typed) << "what was typed stays";
        EXPECT_EQ(box->textColour(), QColor(255, 0, 0));
        // The box still counts as changed, so the form knows there is something unsaved although
        // no valid value reached the field.
        EXPECT_TRUE(box->lupdated());
        ASSERT_EQ(doc->messages.size(), 1) << str(doc->messages);
        EXPECT_TRUE(doc->messages[0].startsWith(QStringLiteral("Podaci nisu spremljeni: "))) << str(doc->messages);
        EXPECT_TRUE(doc->messages[0].contains(QString::fromUtf8(r.says))) << str(doc->messages);
        // Leaving the box and coming back keeps the typing for the user to mend.
        opis->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(str(box->text().trimmed()), r.typed);
        // Coming back to the box and typing over it must replace the refused text and leave it
        // holding the accepted one.
        typeInto(box, QString::fromUtf8(r.mended));
        EXPECT_EQ(str(box->text().trimmed()), r.mended);
    }
    doc->messages.clear();
    press(kol, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    EXPECT_EQ(prop("NDATAMANMODE").toInteger(), 0) << "mended, the save goes through";
    const auto rs = conn.query(QStringLiteral("SELECT datum FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
    ASSERT_TRUE(rs && rs->rows.size() == 1);
    // The date mended in the last round was stored by the final save, although that save was sent
    // from the number's box.
    EXPECT_EQ(rs->rows.front().front().toDate(), QDate(2024, 3, 1));
}

// A lone sign or comma is a number half typed. Taken as 0 it would silently replace the 5, so it
// is refused, while a box that is really empty does stand for 0.
TEST_P(DataFormsetKeysTest, ASignOrACommaAloneIsRefusedRedAndNeverStoredAsZero)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    put("dfs_line", h1, "L1");
    open();
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(kol, QStringLiteral("5"));
    press(kol, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(stored("dfs_line"), "L1:5@" + std::to_string(h1));
    for (const char *typed : {"-", ",", "-,"}) {
        SCOPED_TRACE(typed);
        doc->messages.clear();
        writes.clear();
        typeInto(kol, QString::fromLatin1(typed));
        // Leaving the box: what it holds is no number, and the field keeps what it held.
        opis->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(kol->textColour(), QColor(255, 0, 0));
        EXPECT_EQ(str(kol->text().trimmed()), typed) << "what was typed stays";
        // Read from the cursor, before any save: leaving the box did not put a 0 into the field.
        EXPECT_EQ(doc->session().cursor(QStringLiteral("dfs_line"))->value(QStringLiteral("kol"))->toNumber(), 5.0);
        // The save comes from another box here, so the refusal cannot depend on the faulty box
        // having the focus.
        press(opis, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(writes.isEmpty()) << str(writes.join(QLatin1Char(' ')));
        EXPECT_EQ(stored("dfs_line"), "L1:5@" + std::to_string(h1)) << "not stored as 0";
        ASSERT_EQ(doc->messages.size(), 1) << str(doc->messages);
        EXPECT_TRUE(doc->messages[0].startsWith(QStringLiteral("Podaci nisu spremljeni: "))) << str(doc->messages);
        EXPECT_TRUE(doc->messages[0].contains(QStringLiteral("nije broj"))) << str(doc->messages);
        // Puts a valid number back, so the next round begins with a clean box and its single
        // message is about its own text.
        typeInto(kol, QStringLiteral("5"));
    }
    // An emptied box is the field's blank: 0, stored without a word.
    doc->messages.clear();
    // With an empty text typeInto() only selects what is there; the Backspace that follows is what
    // empties the box.
    typeInto(kol, QString());
    press(kol, Qt::Key_Backspace);
    ASSERT_EQ(str(kol->text().trimmed()), "");
    press(kol, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    EXPECT_EQ(stored("dfs_line"), "L1:0@" + std::to_string(h1));
}

// The same rule as for the boxes, for a cell of the memo grid: the refusal must keep the editor
// open, with its text, in red.
TEST_P(DataFormsetKeysTest, AMemoGridCellTooWideIsRefusedRedWithTheTypingKept)
{
    const qint64 h1 = put("dfs_head", 0, "prvi");
    open(true);
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    QApplication::setActiveWindow(&window("frmData"));
    grid->setFocus();
    pressKey(grid, Qt::Key_Down);
    // Column 1 is iznos, N(10,2). Together with the key that opens the cell the text becomes
    // 1234567890123,45, which is 16 characters for a field of 10.
    grid->setCurrentIndex(grid->cursorModel()->index(0, 1));
    pressKey(grid, Qt::Key_1, QStringLiteral("1"));
    QList<QWidget *> editors = grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1);
    typeText(editors.front(), QStringLiteral("234567890123,45"));
    press(editors.front(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    const auto rs = conn.query(QStringLiteral("SELECT stavke FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
    ASSERT_TRUE(rs && rs->rows.size() == 1) << str(conn.lastError());
    EXPECT_EQ(str(engine::rtrim(rs->rows.front().front().toText())), "") << "nothing stored";
    ASSERT_EQ(doc->messages.size(), 1) << str(doc->messages);
    EXPECT_TRUE(doc->messages[0].contains(QStringLiteral("ne stane u polje IZNOS"))) << str(doc->messages);
    // The editors are fetched again after the save attempt, since the earlier list says nothing
    // about which are open now.
    editors = grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1) << "the cell stays open with the typing";
    // The typing and the red colour are read from the line edit itself, so the open editor has to
    // be one.
    auto *cell = qobject_cast<QLineEdit *>(editors.front());
    ASSERT_TRUE(cell);
    EXPECT_EQ(str(cell->text().trimmed()), "1234567890123,45");
    EXPECT_EQ(cell->palette().color(QPalette::Text), QColor(255, 0, 0));
    // Mended in the open cell, the same Ctrl+W stores it.
    cell->selectAll();
    typeText(cell, QStringLiteral("12,5"));
    doc->messages.clear();
    press(cell, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    const auto after = conn.query(QStringLiteral("SELECT stavke FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
    ASSERT_TRUE(after && after->rows.size() == 1);
    // The code was left empty and gives 8 spaces; 12,50 is set right in its 10 characters with 5
    // spaces before it.
    EXPECT_EQ(str(after->rows.front().front().toText()), "        /     12,50/\r");
}

// A refused move must not refresh the form either, as a refresh would refill the boxes and the
// grid from the stored record and wipe what was typed.
TEST_P(DataFormsetKeysTest, TheToolbarsRefusedMoveKeepsWhatIsTypedInTheBoxesAndTheMemoGrid)
{
    const qint64 h1 = openTwoHeads();
    ASSERT_FALSE(HasFatalFailure());
    forms::StandardFormWidget &entry = window("frmData");
    // Declared in the test body, so it ends and hands the entry back before the fixture is torn
    // down.
    ToolbarHost host(entry);
    forms::NavigationToolbar *toolbar = host.toolbar;
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));

    // A line typed into the memo grid and stored into its row, then the header's text typed.
    grid->setFocus();
    pressKey(grid, Qt::Key_Down);
    grid->setCurrentIndex(grid->cursorModel()->index(0, 0));
    pressKey(grid, Qt::Key_A, QStringLiteral("A"));
    QList<QWidget *> editors = grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1);
    typeText(editors.front(), QStringLiteral("1"));
    // Return closes the cell and stores its text in the row. The cursor counts records from 1 and
    // the grid's model counts rows from 0, so record 1 here is model row 0.
    press(editors.front(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(str(engine::rtrim(cur("dfs_stavke").valueAt(1, 0).toText())), "A1");
    opis->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    opis->selectAll();
    typeText(opis, QStringLiteral("novi"));
    // Makes sure the buttons act on this form; with no active form the checks in the loop would
    // pass without testing anything.
    ASSERT_EQ(toolbar->activeForm(), &entry.form());

    for (const char *member : {"cmdNext", "cmdLast", "cmdBack"}) {
        SCOPED_TRACE(member);
        ASSERT_TRUE(pressButton(toolbar, member));
        EXPECT_EQ(cur("dfs_head").value(QStringLiteral("uq_id"))->toInteger(), h1) << "the changed record does not move";
        EXPECT_EQ(str(engine::rtrim(opis->text())), "novi") << "the typing stays in its box";
        // An ASSERT, because reading record 1 below makes sense only if the grid still has a line.
        ASSERT_GE(grid->cursorModel()->rowCount(), 1);
        EXPECT_EQ(str(engine::rtrim(cur("dfs_stavke").valueAt(1, 0).toText())), "A1") << "the typed line stays";
    }
    writes.clear();
    press(opis, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(doc->messages.isEmpty()) << str(doc->messages);
    const auto rs = conn.query(QStringLiteral("SELECT opis, stavke FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
    ASSERT_TRUE(rs && rs->rows.size() == 1) << str(conn.lastError());
    EXPECT_EQ(str(engine::rtrim(rs->rows.front().at(0).toText())), "novi");
    EXPECT_EQ(str(rs->rows.front().at(1).toText()), "A1      /      0,00/\r");
    // Holding no changes, the entry form is refreshed by the same button: it shows the record
    // the list stands on now.
    ASSERT_TRUE(cur("dfs_head").skip(1));
    ASSERT_TRUE(pressButton(toolbar, "cmdNext"));
    EXPECT_EQ(str(engine::rtrim(opis->text())), "drugi");
    EXPECT_EQ(grid->cursorModel()->rowCount(), 0) << "the memo of that record holds no line";
}

// Two outcomes for an open cell when a button is pressed: text that fits is stored in its row and
// the editor closes, text that is no number stays in its editor. In both cases the header must not
// move and the line must not vanish.
TEST_P(DataFormsetKeysTest, TheToolbarsMovesKeepWhatIsStillBeingTypedInAMemoGridCell)
{
    // Nothing else typed: the cell's typing is the form's only change, still in the open cell
    // when the button is pressed.
    struct Case {
        const char *what;
        int column;
        const char *typed;
        const char *line;   // the line's code and amount afterwards
        const char *cell;   // the text of the cell still open; "" when none is
        const char *stored; // the memo after Ctrl+W; "" when the save is refused
    };
    // "A1" reaches the row, so the line reads "A1 0" and no cell is open. "12x" cannot become an
    // amount: the line reads " 0", an empty code and amount 0, the editor still holds "12x", and
    // the save leaves the memo empty.
    const Case cases[] = {
        {"a code", 0, "A1", "A1 0", "", "A1      /      0,00/\r"},
        {"an amount that cannot be written", 1, "12x", " 0", "12x", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the headers of the round before, so the document opened next holds just the two
        // that openTwoHeads() stores.
        run(QStringLiteral("DELETE FROM dfs_head"));
        const qint64 h1 = openTwoHeads();
        ASSERT_FALSE(HasFatalFailure());
        forms::StandardFormWidget &entry = window("frmData");
        // Lives for one round: the entry is out of the main window again before the next round
        // opens new windows and replaces the fixture's pointers.
        ToolbarHost host(entry);
        forms::NavigationToolbar *toolbar = host.toolbar;
        doc->frmBrowse()->exectask(QStringLiteral("EDIT"));

        grid->setFocus();
        pressKey(grid, Qt::Key_Down);
        grid->setCurrentIndex(grid->cursorModel()->index(0, c.column));
        // The first key opens the cell, the rest goes into it.
        const QString typed = QString::fromLatin1(c.typed);
        // Qt's key codes for letters and digits equal the character codes of the capitals and
        // digits, so 'a' or 'A' gives Key_A and '1' gives Key_1. The text sent along keeps the
        // case as typed.
        pressKey(grid, typed.front().toUpper().unicode(), typed.left(1));
        QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        ASSERT_EQ(editors.size(), 1);
        typeText(editors.front(), typed.mid(1));
        ASSERT_EQ(toolbar->activeForm(), &entry.form());

        for (const char *member : {"cmdNext", "cmdLast", "cmdBack"}) {
            SCOPED_TRACE(member);
            ASSERT_TRUE(pressButton(toolbar, member));
            EXPECT_EQ(cur("dfs_head").value(QStringLiteral("uq_id"))->toInteger(), h1);
            // Guards the reads of record 1 below. If the line is gone, the break ends the button
            // loop for this case, and the checks after the save still run.
            const bool lineKept = cur("dfs_stavke").visibleRows().size() == 1;
            EXPECT_TRUE(lineKept) << "the line stays";
            if (!lineKept) break;
            EXPECT_EQ(str(engine::rtrim(cur("dfs_stavke").valueAt(1, 0).toText()) + QLatin1Char(' ')
                          + engine::shortestDecimal(cur("dfs_stavke").valueAt(1, 1).toNumber())),
                      c.line);
            // Fetched anew after each press, since the press may have closed the editor. No open
            // editor reads as "", which is what the first case expects.
            editors = grid->cellDelegate()->openEditors();
            auto *open = editors.size() == 1 ? qobject_cast<QLineEdit *>(editors.front()) : nullptr;
            EXPECT_EQ(str(open ? open->text() : QString()), c.cell);
        }
        doc->messages.clear();
        press(opis, Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        const auto rs = conn.query(QStringLiteral("SELECT stavke FROM dfs_head WHERE uq_id = ?"), {Value::integer(h1)});
        ASSERT_TRUE(rs && rs->rows.size() == 1) << str(conn.lastError());
        EXPECT_EQ(str(rs->rows.front().at(0).toText()), c.stored);
        // An empty `stored` marks the case whose save is refused, so a message is expected exactly
        // when the memo is to stay empty.
        EXPECT_EQ(doc->messages.isEmpty(), *c.stored != 0) << str(doc->messages);
    }
}

// Esc has two levels here: in a cell's editor it ends that cell, and outside one it reverts the
// form. The header's text is typed first so that the form has a change the first Esc could wrongly
// throw away.
TEST_P(DataFormsetKeysTest, EscInACellEditorEndsTheCellAloneAndTheNextEscRevertsTheForm)
{
    put("dfs_head", 0, "prvi");
    open(true);
    ASSERT_FALSE(HasFatalFailure());
    doc->frmBrowse()->exectask(QStringLiteral("EDIT"));
    typeInto(opis, QStringLiteral("novi"));
    QApplication::setActiveWindow(&window("frmData"));
    grid->setFocus();
    pressKey(grid, Qt::Key_Down); // the first row
    grid->setCurrentIndex(grid->cursorModel()->index(0, 0));
    pressKey(grid, Qt::Key_A, QStringLiteral("A"));
    ASSERT_EQ(grid->cellDelegate()->openEditors().size(), 1);
    QWidget *editor = grid->cellDelegate()->openEditors().front();
    typeText(editor, QStringLiteral("9"));

    press(editor, Qt::Key_Escape);
    EXPECT_TRUE(grid->cellDelegate()->openEditors().isEmpty()) << "Esc ended the cell's editing";
    // The "A9" in the editor was dropped, not stored: the row still has its empty code.
    EXPECT_EQ(str(engine::rtrim(doc->session().cursor(QStringLiteral("dfs_stavke"))->valueAt(1, 0).toText())), "")
        << "the cell keeps what it held";
    EXPECT_TRUE(window("frmData").form().lupdated()) << "the form was not reverted";
    EXPECT_EQ(str(engine::rtrim(opis->text())), "novi");

    answer = 2; // the form's Esc asks first: discard
    // Sent to the grid, which has no open editor any more, so the key now counts for the whole
    // form.
    press(grid, Qt::Key_Escape);
    EXPECT_FALSE(window("frmData").form().lupdated());
    EXPECT_EQ(str(engine::rtrim(opis->text())), "prvi");
    EXPECT_TRUE(writes.isEmpty());
}

// Tests written with TEST_P do not run until their suite is instantiated; this line does that for
// DataFormsetKeysTest.
DBTEST_ON_BOTH_ENGINES(DataFormsetKeysTest);

} // namespace
