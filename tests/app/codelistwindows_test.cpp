// The code-list windows in the main window's work area, once per engine, over the demo rows of
// the code lists (their field dictionary and lookups included), driven by keys as the window
// system delivers them: add, save, revert and delete; lookups by F5 that hand a row back; codes
// not in their list refused; lists that store codes for the texts they show; the countries'
// twin fields; the row-buffered parities; the drivers' lookup.

#include "workareatestsupport.h"

#include "demodata.h"

#include "base/passwordhash.h"
#include "engine/array.h"
#include "engine/cursor.h"
#include "forms/boundcontrols.h"
#include "codelists/linetax.h"
#include "engine/memorows.h"
#include "forms/codelistwindow.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "forms/lookupformset.h"
#include "forms/standardformwidget.h"
#include "printing/printtablewindows.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

using engine::Value;

// Gives UTF-8, so a QString can be compared with the narrow literals in the tests and with the SQL
// results, and Croatian letters stay readable in a failure message.
std::string str(const QString &s) { return s.toStdString(); }



// The tests share one pattern: open() brings a window up, keys drive it, then SQL through column()
// or count() checks what reached the table, apart from what the screen shows. The replies a
// question gets come from `answer` and the texts shown collect in `messages`; both are fixture
// state, so a test that compares messages clears them first, and one that needs a certain reply
// sets it before the key.
class CodeListWindowsTest : public CodeListDemoTest {
protected:
    /// Opens a code list as its menu line does: the window in the work area, the list focused.
    forms::LookupFormsetWindow *open(const char *name)
    {
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return void and cannot stand
        // in a function that returns a pointer. The search below still runs after a failed
        // command.
        EXPECT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(QString::fromLatin1(name))));
        // Lets the queued show and layout events run first; the loop below takes a window by the
        // visibility of its list.
        QApplication::processEvents();
        // In the work area, or kept by the main window when its forms are windows of their own.
        for (auto *w : main->findChildren<forms::LookupFormsetWindow *>())
            if (w->objectName() == QLatin1String(name) && w->browsegrid()->isVisible()) {
                // The callers send their first key to the list, so it gets the focus here, before
                // the window is handed out.
                focus(w->browsegrid());
                return w;
            }
        // Reports the failure without ending the test; the caller must check the pointer with
        // ASSERT_NE before using it.
        ADD_FAILURE() << "no window " << name << " in the work area";
        return nullptr;
    }
    // Reads what the entry form shows, not what is stored. A missing box gives a marker text, so
    // the comparison in the test fails with a readable message and not with a null pointer.
    static std::string text(forms::LookupFormsetWindow *w, const char *field)
    {
        forms::DataEntryBox *box = w->entryBox(QString::fromLatin1(field));
        return box ? str(box->text().trimmed()) : "<no box>";
    }
    /// The code the grid's current row shows in a column of a field.
    static std::string current(forms::LookupFormsetWindow *w, const char *field)
    {
        // The column is found by the end of its control source with the dot included: "sifra"
        // matches "porezi.sifra" but would not match a field that merely ends in those letters.
        // Case is ignored. Hidden columns are searched too.
        forms::xgrdstd *grid = w->browsegrid();
        for (forms::xclmnstd *c : grid->columns())
            if (c->controlsource().endsWith(QLatin1Char('.') + QString::fromLatin1(field), Qt::CaseInsensitive))
                return str(grid->model()->index(grid->currentIndex().row(), c->index()).data().toString().trimmed());
        return "<no column>";
    }
    /// Types into the cell of a memo grid at `row`, `col` as a user does: the first key opens the
    /// cell's box, the rest goes into it, Enter ends the cell.
    static void typeCell(forms::xgrdstdmemo *grid, int row, int col, const QString &text)
    {
        // `text` must not be empty and its first character must be Latin-1, since that character
        // is sent as a key event of its own. For "pdv" the key p opens the box and "dv" is typed
        // into it.
        grid->setCurrentIndex(grid->model()->index(row, col));
        // The key goes to the window handle and not to the grid, so it takes the way a real key
        // press takes, through the focused widget. The cell must be current by then.
        QTest::keyClick(grid->window()->windowHandle(), text.at(0).toLatin1());
        QApplication::processEvents();
        // Exactly one open editor is expected: none means the key did not start editing, two would
        // mean that an earlier cell was not ended.
        const QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        // This ASSERT leaves the helper, not the test that called it; the test goes on and fails
        // again at its own checks.
        ASSERT_EQ(editors.size(), 1) << "the cell's box is open";
        type(editors.front(), text.mid(1));
        // Enter ends the editing and hands the value to the model. Without it the next typeCell()
        // would find this box still open.
        QTest::keyClick(editors.front()->window()->windowHandle(), Qt::Key_Return);
        QApplication::processEvents();
    }

    /// Moves below the last row of a memo grid, which appends one.
    static void appendRow(forms::xgrdstdmemo *grid)
    {
        // Down appends a row when the current one is the last, so the last row is made current
        // first. The grid must hold a row already; the tests start an empty grid with a plain
        // Down.
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
        key(grid, Qt::Key_Down);
    }
    // Returns the number as text, hence the comparisons with "0" and "1". The value is put between
    // quotes as it stands, so it must not hold an apostrophe.
    std::string count(const QString &table, const QString &where, const QString &value)
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'").arg(table, where, value));
    }
};

// Takes each window through the whole life of one row. The row is deleted at the end, so a case
// leaves its table as it found it.
TEST_P(CodeListWindowsTest, AddSaveRevertAndDeleteByKeys)
{
    // `field` is both the first box of the entry form and the column the row is counted by.
    // `typed` and `retyped` must not occur in the demo rows: the test expects a count of exactly 1
    // after the save and 0 for the text that was thrown away.
    struct Case {
        const char *window, *table, *field, *typed, *retyped;
    };
    // A window's name need not be its table's: "carinarnice" works on the table carine. That is
    // why both stand in each case.
    const Case cases[] = {
        {"vozac", "vozac", "vozac", "Petar Perić", "Petar Perić ml."},
        {"carinarnice", "carine", "sifra", "HR999", "HR998"},
        {"language", "language", "lang_id", "998", "997"},
        {"jedmje", "jedmje", "sifra", "PAL", "XYZ"},
        {"banke", "banke", "sifra", "TESTB", "TESTC"},
        {"osl_dav", "osl_dav", "sifra", "OSL9", "OSL8"},
        {"profiles", "profiles", "profile_id", "PRF9", "PRF8"},
        {"poslovnice", "poslovnice", "posl_id", "09", "08"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // The last check of the case compares the complete list, so nothing may be left over from
        // the window before.
        messages.clear();
        forms::LookupFormsetWindow *w = open(c.window);
        ASSERT_NE(w, nullptr);
        const QString table = QString::fromLatin1(c.table), field = QString::fromLatin1(c.field);
        const QString typed = QString::fromUtf8(c.typed), retyped = QString::fromUtf8(c.retyped);

        // Ctrl+N puts the cursor into the first box; Ctrl+W there saves what was typed.
        key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
        // Shows that the new record starts in the box of the code; the typing that follows goes to
        // whatever has the focus.
        ASSERT_EQ(focused(), w->entryControl(field));
        type(focused(), typed);
        // The save is asked for from inside the box, with the typed text not yet left by Tab, so
        // it also proves that the save takes over a box still being edited.
        key(focused(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(count(table, field, typed), "1") << "saved";
        EXPECT_EQ(current(w, c.field), c.typed) << "the list stands on the new row";

        // Typing over it and Esc: the stored value again, in the box and in the table.
        retype(w->entryControl(field), retyped);
        // The new row is already saved here, so the Esc has a stored value to go back to; on an
        // unsaved record there would be none to compare with.
        escDiscarding(focused());
        EXPECT_EQ(text(w, c.field), c.typed);
        // The box alone could show the old text while the table had the new one, so the table is
        // asked as well.
        EXPECT_EQ(count(table, field, retyped), "0");

        // Ctrl+B asks; "no" keeps the row, "yes" deletes it from the table.
        answer = 7;
        // 7 is the reply "no" and 6 the reply "yes". The reply is set before the key because the
        // question is answered while the key is handled.
        key(w->browsegrid(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(count(table, field, typed), "1");
        answer = 6;
        key(w->browsegrid(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(count(table, field, typed), "0") << "deleted in the database";
        // Both questions, and nothing else since the clear: a message from the save or from the
        // Esc would fail here too. The plain wording also shows that no other rows name the new
        // code.
        EXPECT_EQ(messages, QStringList({"Želite obrisati podatak ?", "Želite obrisati podatak ?"}));
        // The window sits in a subwindow of the work area, so its parent is what gets closed. The
        // events are processed before the next case opens its own window.
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

// The expected numbers follow from the rows written below. For XTS: three invoices, two rates, one
// service. For PAL: two services, one invoice line.
TEST_P(CodeListWindowsTest, DeletingACodeOtherRowsNameSaysHowManyOfWhichDocuments)
{
    // A currency and a unit of the test's own, named by rows it writes: invoices and services by
    // the currency's letter code, rates by its numeric code (one by both codes, counted once),
    // services and an invoice line by the unit. The invoices' dictionary says which of their
    // fields name codes.
    ASSERT_TRUE(demoRowsInserted({"demo/invoices.rows"}));
    // The currency has to exist with both its codes, since the rates name it by "999" and the
    // invoices and services by "XTS".
    currency(conn, "999", "XTS", "Testna valuta");
    // Asks for the next free key of a table just before each insert. The result is dereferenced
    // without a check, so the table must have such a key.
    const auto keyOf = [&](const char *table) { return Value::integer(*conn.nextKey(QString::fromLatin1(table), QStringLiteral("uq_id"))); };
    // The unit is written with the same code the rows below name; the window "jedmje" later finds
    // it by that code.
    run(QStringLiteral("INSERT INTO jedmje (uq_id, sifra, puni_tekst) VALUES (?, 'PAL', 'Paleta')"), {keyOf("jedmje")});
    run(QStringLiteral("INSERT INTO usluge (uq_id, sifra, tekst, cid_val, sif_mje_t) VALUES (?, 'TST-1', 'Test 1', 'XTS', 'PAL')"),
        {keyOf("usluge")});
    // Carries another currency on purpose: this service counts for the unit PAL but not for XTS,
    // which makes the services 2 in one question and 1 in the other.
    run(QStringLiteral("INSERT INTO usluge (uq_id, sifra, tekst, cid_val, sif_mje_t) VALUES (?, 'TST-2', 'Test 2', 'HRK', 'PAL')"),
        {keyOf("usluge")});
    // These keys are text, unlike the numeric keys keyOf() gives, and are written out so the
    // invoice line below can name the first of them as its parent.
    for (const char *k : {"T000000001", "T000000002", "T000000003"})
        run(QStringLiteral("INSERT INTO faktura_z (uq_id, cid_val) VALUES (?, 'XTS')"), {Value::text(QString::fromLatin1(k))});
    run(QStringLiteral("INSERT INTO faktura_s (uq_id, id_parent, sif_mje_t) VALUES ('T000000001', 'T000000001', 'PAL')"));
    // Names the currency by the numeric and the letter code at once. Counting each code by itself
    // and adding up would give 2 for this row and 3 rates in all; the question must say 2.
    run(QStringLiteral("INSERT INTO tecaji (uq_id, nid_val, cid_val) VALUES (?, '999', 'XTS')"), {keyOf("tecaji")});
    // Has the numeric code only, so a count by the letter code alone would miss it and give 1.
    run(QStringLiteral("INSERT INTO tecaji (uq_id, nid_val) VALUES (?, '999')"), {keyOf("tecaji")});

    // `question` is the complete text, Croatian letters included, so it is read as UTF-8, while
    // the codes and names are plain Latin.
    struct Case {
        const char *window, *table, *field, *code, *question;
    };
    // The currency is looked for in the column tekst, where its letter code stands. The last case
    // opens the units a second time, after PAL is gone, and needs a demo unit that no row names.
    const Case cases[] = {
        {"valute", "valuta", "tekst", "XTS",
         "Valutu XTS koriste računi (3), tečajevi (2) i usluge (1). Želite obrisati podatak ?"},
        {"jedmje", "jedmje", "sifra", "PAL", "Jedinicu mjere PAL koriste usluge (2) i stavke računa (1). Želite obrisati podatak ?"},
        // A code no row names: the plain question.
        {"jedmje", "jedmje", "sifra", "L", "Želite obrisati podatak ?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        forms::LookupFormsetWindow *w = open(c.window);
        ASSERT_NE(w, nullptr);
        const QString table = QString::fromLatin1(c.table), field = QString::fromLatin1(c.field), code = QString::fromLatin1(c.code);
        // Checks the starting point: with no row, or with two, the counts after the answers would
        // say nothing.
        ASSERT_EQ(count(table, field, code), "1");
        // A click on the code's row of the list.
        forms::xgrdstd *grid = w->browsegrid();
        const int col = columnOf(grid, c.field);
        ASSERT_GE(col, 0);
        // The loop stops at the first match, because a valid cell ends its condition. It stays
        // invalid when no row shows the code.
        QModelIndex cell;
        for (int r = 0; r < grid->model()->rowCount() && !cell.isValid(); ++r)
            if (grid->model()->index(r, col).data().toString().trimmed() == code) cell = grid->model()->index(r, col);
        ASSERT_TRUE(cell.isValid()) << "the list shows the code";
        // A row outside the visible part has no usable rectangle to click, so it is brought into
        // view before visualRect() is asked.
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QApplication::processEvents();
        // Ctrl+B works on the current row. If the click had missed, the test would delete some
        // other code, so it stops here.
        ASSERT_EQ(current(w, c.field), c.code);

        // "Ne" keeps the row, "Da" deletes it; both times the question names the documents.
        messages.clear();
        answer = 7;
        key(grid, Qt::Key_B, Qt::ControlModifier);
        // The refusal must leave the row, or the second Ctrl+B would stand on another one.
        EXPECT_EQ(count(table, field, code), "1");
        answer = 6;
        key(grid, Qt::Key_B, Qt::ControlModifier);
        // The rows that name the code do not block the deletion; the question informs, and "Da"
        // goes through with it.
        EXPECT_EQ(count(table, field, code), "0") << "deleted in the database";
        const QString question = QString::fromUtf8(c.question);
        // The same text twice: answering "Ne" changes nothing that is counted, so the numbers are
        // the same the second time.
        EXPECT_EQ(messages, QStringList({question, question}));
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

// One new record goes through three saves in each window: without a code, with a taken code, with
// a free one. The record stays open in between, so a refusal must not lose it.
TEST_P(CodeListWindowsTest, ACodeListRefusesABlankCodeAndOneAnotherRowHolds)
{
    // `taken` must be a code of the demo rows and `free` must be missing from them; the first is
    // asserted below, the second shows in the final count of 1.
    struct Case {
        const char *window, *table, *field, *taken, *free;
    };
    const Case cases[] = {
        {"porezi", "porezi", "sifra", "PDV", "PNP"},
        {"usluge", "usluge", "sifra", "CAR-UVOZ", "NOVA"},
        {"language", "language", "lang_id", "826", "998"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        const QString table = QString::fromLatin1(c.table), field = QString::fromLatin1(c.field);
        // The number of all rows is kept, because a row stored with a blank code could not be
        // found by counting a value.
        const std::string stored = column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        const QString taken = QString::fromLatin1(c.taken);
        ASSERT_EQ(count(table, field, taken), "1") << "the demo rows hold the code";
        forms::LookupFormsetWindow *w = open(c.window);
        ASSERT_NE(w, nullptr);
        key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(focused(), w->entryControl(field));

        // Saved without a code, then with a code another row holds: refused, said, the typing kept.
        messages.clear();
        // Nothing has been typed since Ctrl+N, so this is a save with an empty code.
        key(focused(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), stored) << "a blank code is not stored";
        ASSERT_FALSE(messages.isEmpty()) << "the refusal is said";
        // The messages are joined before the search, so it does not matter which of them holds the
        // wording.
        EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("mora biti upisan"))) << str(messages.join(QLatin1Char('\n')));
        messages.clear();
        // Goes on in the record that was just refused; no second Ctrl+N is sent, and the box must
        // still accept typing.
        type(w->entryControl(field), taken);
        key(w->entryControl(field), Qt::Key_W, Qt::ControlModifier);
        // The 1 is the demo row itself; had the new record been stored, it would be 2.
        EXPECT_EQ(count(table, field, taken), "1") << "no twin stored";
        EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("\"%1\" već postoji").arg(taken)))
            << str(messages.join(QLatin1Char('\n')));
        // The refused code must still stand in the box, so the user can correct it and need not
        // start the record again.
        EXPECT_EQ(text(w, c.field), c.taken) << "the typing stays";

        // A free code saves.
        retype(w->entryControl(field), QString::fromLatin1(c.free));
        // The record refused twice is now saved, which shows that a refusal leaves it in a state
        // from which a save can succeed.
        key(focused(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(count(table, field, QString::fromLatin1(c.free)), "1");
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

TEST_P(CodeListWindowsTest, AWideCodeListFitsTheWorkAreaWithItsEntryFormInSight)
{
    // A window can be opened by name once it is registered, so this comes before the loop.
    printing::registerPrintTableWindows();
    // A fixed size makes the check independent of the screen the test runs on. It is set, and the
    // events processed, before any window opens, so each is placed in the final work area.
    main->resize(1600, 1000);
    QApplication::processEvents();
    for (const char *name : {"usluge", "Rivora", "prn_path"}) {
        SCOPED_TRACE(name);
        forms::LookupFormsetWindow *w = open(name);
        ASSERT_NE(w, nullptr);
        // This test holds for windows inside the work area; one shown as a window of its own would
        // give a null here.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->mdiArea(), nullptr);
        // Subwindows are children of the area's viewport, so their geometry and this rectangle are
        // in the same coordinates and can be compared directly.
        const QRect area = sub->mdiArea()->viewport()->rect();
        EXPECT_TRUE(area.contains(sub->geometry())) << "window " << sub->geometry().width() << " x " << sub->geometry().height()
                                                    << " at " << sub->geometry().x() << ", in " << area.width() << " (least "
                                                    << w->minimumSizeHint().width() << ", " << w->minimumWidth() << ", "
                                                    << w->memberWindow(QStringLiteral("frmBrowse"))->minimumSizeHint().width() << ")";
        // Ctrl+I: the entry form takes the keys, and it stands inside the work area.
        key(w->browsegrid(), Qt::Key_I, Qt::ControlModifier);
        forms::StandardFormWidget *entry = w->memberWindow(QStringLiteral("frmData"));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isVisible());
        // The entry form lies deeper in the window, so its position is first mapped to the
        // viewport. The subwindow could fit while a form inside it was cut off, hence this second
        // check.
        const QRect shown(entry->mapTo(sub->mdiArea()->viewport(), QPoint(0, 0)), entry->size());
        EXPECT_TRUE(area.contains(shown)) << "entry form at " << shown.x() << " wide " << shown.width();
        // Without this, a window could pass by squeezing the list to nothing to make room for the
        // entry form.
        EXPECT_GT(w->browsegrid()->width(), 100) << "the list keeps a width of its own";
        key(focused(), Qt::Key_Escape);
        sub->close();
        QApplication::processEvents();
    }
}

// Follows one code from the table to the box, to the lookup's current row, one row down, back into
// the box and into the table again.
TEST_P(CodeListWindowsTest, F5FromAFieldShowsItsListOnTheStoredCodeAndEnterHandsTheRowBelowBack)
{
    // The field and the list's column have different names: a rate's cid_val is found in the
    // column tekst of the currencies, a service's por_tar in the column sifra of the tariffs.
    struct Case {
        const char *window, *field, *listField;
    };
    const Case cases[] = {
        {"usluge", "por_tar", "sifra"},     // a service's tariff
        {"por_tarifa", "sifra_por", "sifra"}, // a tariff's tax kind
        {"tecaji", "cid_val", "tekst"},       // a rate's currency
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        forms::LookupFormsetWindow *w = open(c.window);
        ASSERT_NE(w, nullptr);
        const QString field = QString::fromLatin1(c.field);
        forms::DataEntryBox *box = w->entryBox(field);
        ASSERT_NE(box, nullptr);
        // Taken from the row the window opened on; F5 must find this code in the other list.
        const std::string stored = text(w, c.field);
        key(box, Qt::Key_F5);
        // The box holds the lookup's formset object, and the window that shows it is that object's
        // parent, so two casts are needed to reach the list.
        auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(box->olookupobject());
        ASSERT_NE(lookup, nullptr);
        ASSERT_TRUE(lookup->isVisible());
        auto *list = qobject_cast<forms::LookupFormsetWindow *>(lookup->parent());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(current(list, c.listField), stored) << "the list stands on the field's code";
        focus(list->browsegrid());
        key(list->browsegrid(), Qt::Key_Down);
        const std::string below = current(list, c.listField);
        // Down must have moved. If the stored code were the last of its list, the rest of the test
        // would hand back the same value and prove nothing.
        EXPECT_NE(below, stored);
        // Enter may destroy the lookup or merely hide it. The guarded pointer turns null in the
        // first case, so the check below does not touch a deleted object.
        const QPointer<forms::xfrmsetdatastd> shown(lookup);
        key(list->browsegrid(), Qt::Key_Return);
        EXPECT_TRUE(!shown || !shown->isVisible()) << "the list went away";
        EXPECT_EQ(text(w, c.field), below) << "the row handed back";
        key(w->entryControl(field), Qt::Key_W, Qt::ControlModifier);
        // The window works in a data session of its own, so its cursor is taken from there. The
        // cursor's alias serves as the table's name and its current uq_id as the key of the row to
        // read back.
        const engine::Cursor *table = w->formset().session().cursor(w->formset().cdatasource().trimmed());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM %2 WHERE uq_id = %3")
                             .arg(field, table->alias(), QString::number(table->value(QStringLiteral("uq_id"))->toNumber()))),
                  below)
            << "saved";
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

// Two roads lead to the save, Ctrl+W and the question of Esc, and both must end the same way:
// nothing stored, focus in the box, text kept, change still pending.
TEST_P(CodeListWindowsTest, ACodeNotInItsListTurnsRedAndRefusesTheSaveKeepingTheTyping)
{
    // `bad` must be missing from the lookup's list as well as from the field's column; it is
    // counted there after both attempts and must give 0.
    struct Case {
        const char *window, *table, *field, *bad;
        const char *label; ///< the box's label, named in the message; null: a box without one
    };
    const Case cases[] = {
        {"usluge", "usluge", "por_tar", "PDV7", "Por. ozn."},
        {"usluge", "usluge", "id_porosl", "NEMA", "Osl. por."},
        {"por_tarifa", "por_tarifa", "sifra_por", "PDX", "Porez"},
        {"tecaji", "tecaji", "cid_val", "XYZ", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.field);
        messages.clear();
        forms::LookupFormsetWindow *w = open(c.window);
        ASSERT_NE(w, nullptr);
        const QString field = QString::fromLatin1(c.field);
        retype(w->entryControl(field), QString::fromLatin1(c.bad));
        // Leaving the box is what checks the code. It turns the text red but says nothing; the
        // single message counted below comes from the save.
        key(focused(), Qt::Key_Tab);
        EXPECT_EQ(w->entryBox(field)->textColour(), QColor(255, 0, 0));
        key(w->entryControl(field), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(count(QString::fromLatin1(c.table), field, QString::fromLatin1(c.bad)), "0") << "not saved";
        // Said once, naming the box by its label, and the focus back in the box.
        const QString said = QStringLiteral("Podaci nisu spremljeni: vrijednost \"%1\"").arg(QString::fromLatin1(c.bad));
        // An ASSERT, because the checks below read messages[0].
        ASSERT_EQ(messages.size(), 1) << str(messages.join(QLatin1Char('|')));
        if (c.label)
            EXPECT_EQ(str(messages[0]), str(said + QStringLiteral(" u polju \"%1\" ne postoji u popisu.").arg(QString::fromUtf8(c.label))));
        else
            EXPECT_TRUE(messages[0].startsWith(said)) << str(messages[0]);
        EXPECT_EQ(QApplication::focusWidget(), w->entryControl(field)) << "the focus in the refused box";
        EXPECT_EQ(text(w, c.field), c.bad) << "the typing kept";
        EXPECT_EQ(w->entryBox(field)->textColour(), QColor(255, 0, 0)) << "still red";
        // The form must still count the record as changed; otherwise a later Esc or close would
        // drop the typing without a question.
        EXPECT_TRUE(w->memberWindow(QStringLiteral("frmData"))->form().lupdated()) << "the change still pending";
        // Esc asks first; "Spremi" takes the save's road: refused again, said after the
        // question, the focus in the box and the typing kept.
        messages.clear();
        // In the question Esc asks, 1 is the reply "Spremi"; the 6 and 7 used elsewhere belong to
        // yes/no questions. It is set back to 6 right after the key, so later questions get their
        // usual reply.
        answer = 1;
        key(w->entryControl(field), Qt::Key_Escape);
        answer = 6;
        // The order matters: first the question, then the refusal that follows from answering it
        // with a save.
        ASSERT_EQ(messages.size(), 2) << str(messages.join(QLatin1Char('|')));
        EXPECT_EQ(messages[0], escQuestion());
        EXPECT_TRUE(messages[1].startsWith(said)) << str(messages[1]);
        EXPECT_EQ(QApplication::focusWidget(), w->entryControl(field));
        EXPECT_EQ(text(w, c.field), c.bad);
        EXPECT_EQ(count(QString::fromLatin1(c.table), field, QString::fromLatin1(c.bad)), "0") << "not saved";
        EXPECT_TRUE(w->memberWindow(QStringLiteral("frmData"))->form().lupdated());
        // Drops the refused change before closing. The next case opens the same window again and
        // must start from the stored row.
        escDiscarding(w->entryControl(field));
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

// The lists show words and store short codes. The save is checked as one joined line in which each
// chosen position must appear as its code.
TEST_P(CodeListWindowsTest, PostingSchemeListsStoreTheirCodesNeverTheShownTexts)
{
    forms::LookupFormsetWindow *w = open("sch_knj");
    ASSERT_NE(w, nullptr);
    key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
    type(focused(), QStringLiteral("TEST"));
    // Each list chosen by keys: Home goes to its first item, Down to the next.
    struct Pick {
        // `downs` is the position of the item counted from the top, and `shown` the text expected
        // there. The text proves the right item was reached before its code is checked.
        const char *field;
        int downs;
        const char *shown;
    };
    // Expected codes: sch_scope 1 gives FAKSTA, izn_tip1 2 gives IZNPOR, izn_dp1 1 gives P,
    // izn_tip2 0 gives IZNUK, izn_dp2 0 gives D, and the blank item of izn_tip3 gives an empty
    // code.
    const Pick picks[] = {
        {"sch_scope", 1, "Račun - stavka"}, {"izn_tip1", 2, "Iznos poreza"}, {"izn_dp1", 1, "Potražni"},
        {"izn_tip2", 0, "Iznos"},           {"izn_dp2", 0, "Dugovni"},       {"izn_tip3", 3, " "},
    };
    for (const Pick &p : picks) {
        auto *list = qobject_cast<QComboBox *>(w->entryControl(QString::fromLatin1(p.field)));
        ASSERT_NE(list, nullptr) << p.field;
        focus(list);
        // Starting from the top makes the result independent of the item a new record shows at
        // first.
        key(list, Qt::Key_Home);
        for (int i = 0; i < p.downs; ++i) key(list, Qt::Key_Down);
        EXPECT_EQ(str(list->currentText()), QString::fromUtf8(p.shown).toStdString()) << p.field;
    }
    retype(w->entryControl(QStringLiteral("izn_konto1")), QStringLiteral("2400"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    // In SQL a NULL makes the whole joined text NULL. COALESCE stands around izn_tip3 so that its
    // blank choice passes whether it is stored as an empty text or as NULL.
    EXPECT_EQ(column(QStringLiteral("SELECT sch_scope || '|' || izn_tip1 || '|' || izn_dp1 || '|' || izn_tip2 || '|' || izn_dp2 "
                                    "|| '|' || COALESCE(izn_tip3, '') || '|' || izn_konto1 FROM sch_knj WHERE id_scheme = 'TEST'")),
              "FAKSTA|IZNPOR|P|IZNUK|D||2400");
}

// The buttons are found by object names option1 to option5, and the number in the name is the
// number stored.
TEST_P(CodeListWindowsTest, AnExemptionsBookColumnStoresTheNumberOfTheChosenButton)
{
    forms::LookupFormsetWindow *w = open("osl_dav");
    ASSERT_NE(w, nullptr);
    const std::string code = current(w, "sifra");
    QWidget *group = w->entryControl(QStringLiteral("knjfaktpoz"));
    ASSERT_NE(group, nullptr);
    // Gives null for a number without a button. The fifth is asserted right after; the test uses
    // numbers 1 to 5.
    auto button = [&](int n) { return group->findChild<QRadioButton *>(QStringLiteral("option%1").arg(n)); };
    ASSERT_NE(button(5), nullptr);
    EXPECT_EQ(str(button(2)->text()), "Oslobođeno poreza - izvoz");
    // The list stands on its first row, whose code was read above; the stored number is taken from
    // the table, so the test does not depend on what the demo row holds.
    const int stored = std::stoi(column(QStringLiteral("SELECT knjfaktpoz FROM osl_dav WHERE sifra = '%1'").arg(QString::fromStdString(code))));
    EXPECT_TRUE(button(stored)->isChecked()) << "the stored number shows as its button";

    // Keys: the first button, then Down to the fourth; Ctrl+W stores its number.
    focus(button(1));
    key(button(1), Qt::Key_Space);
    // Three steps from button 1 end on 4. Each Down moves the focus along with the choice, so the
    // key goes to whichever button has it now.
    for (int i = 0; i < 3; ++i) key(focused(), Qt::Key_Down);
    EXPECT_TRUE(button(4)->isChecked());
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT knjfaktpoz FROM osl_dav WHERE sifra = '%1'").arg(QString::fromStdString(code))), "4");
    // A second change and save of the same row: the group must still write to the field after a
    // save, not just the first time.
    focus(button(4));
    key(button(4), Qt::Key_Down);
    EXPECT_TRUE(button(5)->isChecked());
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT knjfaktpoz FROM osl_dav WHERE sifra = '%1'").arg(QString::fromStdString(code))), "5");
}

// Three rows are entered and the middle one stays empty. It must keep its place in the stored
// text, with zeros for its numbers.
TEST_P(CodeListWindowsTest, AnExemptionsRatesAreStoredAsFixedWidthRowsBlankRowsKept)
{
    forms::LookupFormsetWindow *w = open("osl_dav");
    ASSERT_NE(w, nullptr);
    key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
    type(focused(), QStringLiteral("OSL7"));
    auto *grid = qobject_cast<forms::xgrdstdmemo *>(w->entryControl(QStringLiteral("osl_dav")));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0) << "a new exemption has no rates";
    focus(grid);
    // On an empty grid Down adds the first row; there is no last row to step below yet, so
    // appendRow() is not used here.
    key(grid, Qt::Key_Down);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Typed in small letters on purpose; the stored row below has PDV in capitals.
    typeCell(grid, 0, 0, QStringLiteral("pdv"));
    typeCell(grid, 0, 1, QStringLiteral("40"));
    appendRow(grid); // left blank
    appendRow(grid);
    typeCell(grid, 2, 0, QStringLiteral("PP"));
    typeCell(grid, 2, 1, QStringLiteral("100"));
    typeCell(grid, 2, 2, QStringLiteral("12"));
    ASSERT_EQ(grid->model()->rowCount(), 3);
    key(grid, Qt::Key_W, Qt::ControlModifier);
    // Each stored row is 10 characters for the tax, 6 for the percentage and 16 for the amount,
    // each closed by a slash, and a carriage return at the end. So 40 becomes " 40,00" and 12
    // becomes "12,00" after 11 blanks.
    EXPECT_EQ(column(QStringLiteral("SELECT osl_dav FROM osl_dav WHERE sifra = 'OSL7'")),
              "PDV       / 40,00/            0,00/\r"
              "          /  0,00/            0,00/\r"
              "PP        /100,00/           12,00/\r");
    // What the tax rule reads from it.
    const auto line = codelists::lineTax(conn, 100, QStringLiteral("PDV25"), QStringLiteral("OSL7"));
    ASSERT_TRUE(line);
    // 25 % of 100 is 25, and the row for PDV waives 40 % of that: 25 - 10 = 15. The row for PP has
    // no part in it.
    EXPECT_DOUBLE_EQ(line->tax, 15);
}

// Covers both number columns, because each has a mask of its own and the comma has to land on the
// decimal place in both.
TEST_P(CodeListWindowsTest, ANumberCellTakesTheTypedDecimalComma)
{
    forms::LookupFormsetWindow *w = open("osl_dav");
    ASSERT_NE(w, nullptr);
    key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
    type(focused(), QStringLiteral("OSL6"));
    auto *grid = qobject_cast<forms::xgrdstdmemo *>(w->entryControl(QStringLiteral("osl_dav")));
    ASSERT_NE(grid, nullptr);
    focus(grid);
    key(grid, Qt::Key_Down);
    typeCell(grid, 0, 0, QStringLiteral("PDV"));
    // `column` is the grid's column: 1 holds the percentage, 2 the amount.
    struct Case {
        int column;
        const char *typed, *shown;
    };
    const Case cases[] = {
        {1, "2,5", "2,50"},  // the cell's mask 999.99
        {2, "12,5", "12,50"}, // the cell's mask 9999999999999.99
    };
    for (const Case &c : cases) {
        // The digit before the comma opens the cell and the comma then goes into the open box:
        // "2,5" is sent as 2 and ",5".
        typeCell(grid, 0, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(str(grid->model()->index(0, c.column).data().toString().trimmed()), c.shown) << c.typed;
    }
    key(grid, Qt::Key_W, Qt::ControlModifier);
    // The same widths as in the test above: "  2,50" fills 6 characters and "12,50" stands at the
    // end of 16.
    EXPECT_EQ(column(QStringLiteral("SELECT osl_dav FROM osl_dav WHERE sifra = 'OSL6'")),
              "PDV       /  2,50/           12,50/\r");
    const auto line = codelists::lineTax(conn, 100, QStringLiteral("PDV25"), QStringLiteral("OSL6"));
    ASSERT_TRUE(line);
    // 25 less 2,5 % is 25 - 0,625 = 24,375. If the comma were lost, 25 % would be waived and the
    // tax would be 18,75.
    EXPECT_DOUBLE_EQ(line->tax, 24.375) << "2,5 % of the tax is waived, not 25 %";
}

// Three languages are entered and the middle one gets no text, so two rows must be stored, the
// first and the third, in that order.
TEST_P(CodeListWindowsTest, AServicesForeignTextsKeepTheirOrderDropEmptyTextsAndKeepASlash)
{
    forms::LookupFormsetWindow *w = open("usluge");
    ASSERT_NE(w, nullptr);
    key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
    type(focused(), QStringLiteral("TEST-INO"));
    auto *grid = qobject_cast<forms::xgrdstdmemo *>(w->entryControl(QStringLiteral("ino_txt")));
    ASSERT_NE(grid, nullptr);
    focus(grid);
    key(grid, Qt::Key_Down);
    typeCell(grid, 0, 0, QStringLiteral("826"));
    typeCell(grid, 0, 1, QStringLiteral("Import/export clearance"));
    appendRow(grid);
    typeCell(grid, 1, 0, QStringLiteral("276")); // no text: not stored
    appendRow(grid);
    typeCell(grid, 2, 0, QStringLiteral("380"));
    typeCell(grid, 2, 1, QStringLiteral("Sdoganamento"));
    key(grid, Qt::Key_W, Qt::ControlModifier);
    // The field is read raw and not through column(), because the memo itself is parsed below.
    const auto rows = conn.query(QStringLiteral("SELECT ino_txt FROM usluge WHERE sifra = 'TEST-INO'"));
    // Guards rows[0][0]: exactly one service must have the new code.
    ASSERT_TRUE(rows && rows->rows.size() == 1) << conn.lastError().toStdString();
    const QString memo = rows->rows[0][0].toText();
    // The field definitions used for writing must be used for reading too. They split each row
    // into language code and text.
    const auto stored = engine::memoRowsReadDel(memo, codelists::foreignTextRowFields());
    ASSERT_EQ(stored.size(), 2u) << str(memo);
    // The slash must come back as part of the text; were it taken for a separator, the text would
    // end at "Import".
    EXPECT_EQ(str(stored[0][0].toText().trimmed() + QLatin1Char('|') + stored[0][1].toText().trimmed()), "826|Import/export clearance");
    EXPECT_EQ(str(stored[1][0].toText().trimmed() + QLatin1Char('|') + stored[1][1].toText().trimmed()), "380|Sdoganamento");
    // The same memo asked the way a document would ask it, by the language's code and not by the
    // row's place.
    EXPECT_EQ(codelists::foreignText(memo, QStringLiteral("826")), QStringLiteral("Import/export clearance"));
    // Shown again as typed when the row is read back.
    key(w->browsegrid(), Qt::Key_Up);
    // Moving off the row and back makes the entry form load it again from its data. The new row
    // has others above it, so Up really leaves it.
    key(w->browsegrid(), Qt::Key_Down);
    // The row for 276 is gone from the grid as well, so what is shown now is what was stored.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(str(grid->model()->index(0, 1).data().toString().trimmed()), "Import/export clearance");
}

// The user fills sifra and imedrz; ison3 and naziv are their twins and are not typed anywhere in
// this test.
TEST_P(CodeListWindowsTest, ACountrySavedWritesItsTwinCodeAndName)
{
    forms::LookupFormsetWindow *w = open("drzave");
    ASSERT_NE(w, nullptr);
    key(w->browsegrid(), Qt::Key_N, Qt::ControlModifier);
    type(focused(), QStringLiteral("999"));
    key(focused(), Qt::Key_Tab);
    type(focused(), QStringLiteral("XXX"));
    key(focused(), Qt::Key_Tab);
    type(focused(), QStringLiteral("Testija"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    // ison3 must repeat the code 999 and naziv the name. The XXX typed in between belongs to
    // neither.
    EXPECT_EQ(column(QStringLiteral("SELECT ison3 || '|' || naziv FROM drzave WHERE sifra = '999'")), "999|Testija");

    retype(w->entryControl(QStringLiteral("imedrz")), QStringLiteral("Republika Testija"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    // The twin must follow a later change too, not just the first save.
    EXPECT_EQ(column(QStringLiteral("SELECT naziv FROM drzave WHERE sifra = '999'")), "Republika Testija");
    // Looks at the whole table and not at the new row alone. A row with a NULL twin would not be
    // counted, since a comparison with NULL is not true in SQL.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM drzave WHERE sifra <> ison3 OR imedrz <> naziv")), "0");
}

TEST_P(CodeListWindowsTest, TheParitiesAreRowBufferedAndSaveAndRevertAsTheOthers)
{
    forms::LookupFormsetWindow *w = open("paritet");
    ASSERT_NE(w, nullptr);
    // The window is called "paritet" while its cursor and table are called parit.
    EXPECT_EQ(w->formset().session().cursor(QStringLiteral("parit"))->bufferMode(), engine::BufferMode::Row);
    // The list and the entry form are two windows of their own, titled by their forms.
    for (auto [member, title] : {std::pair{"frmBrowse", " - pregled"}, std::pair{"frmData", " - unos/izmjena"}}) {
        forms::StandardFormWidget *form = w->memberWindow(QString::fromLatin1(member));
        ASSERT_NE(form, nullptr);
        // isWindow() tells a top-level window from a form placed inside another widget.
        EXPECT_TRUE(form->isWindow() && form->isVisible()) << member;
        EXPECT_EQ(str(form->windowTitle()), title);
    }
    // open() still finds this window because it asks whether the list is visible, not the window
    // that holds it.
    EXPECT_FALSE(w->isVisible()) << "nothing of it in the work area";
    const std::string first = current(w, "sifra");
    retype(w->entryControl(QStringLiteral("tekst")), QStringLiteral("Ne spremati"));
    escDiscarding(focused());
    // The box is compared with the table and not with a remembered text, so a revert to some third
    // value would fail.
    EXPECT_EQ(text(w, "tekst"), column(QStringLiteral("SELECT tekst FROM parit WHERE sifra = '%1'").arg(QString::fromStdString(first))));
    retype(w->entryControl(QStringLiteral("tekst")), QStringLiteral("Franko skladište kupca"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    // The text must be on the row the list stood on at the start; its code comes back as the
    // result.
    EXPECT_EQ(column(QStringLiteral("SELECT sifra FROM parit WHERE tekst = 'Franko skladište kupca'")), first);
    // The discarded text must not have been carried along by the save that came after it.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM parit WHERE tekst = 'Ne spremati'")), "0");
}

TEST_P(CodeListWindowsTest, TheDriversLookupHandsBackTheCarrierAndBothRegistrations)
{
    // A form made by hand, since the lookup is tested from a document's side. It is handed to the
    // main window below and is not deleted here.
    auto *window = new forms::StandardFormWidget;
    window->form().setCaption(QStringLiteral("Otprema"));
    auto *layout = new QFormLayout(window);
    auto *box = new RecordBox(window);
    // The box is bound to no table, so its type and width have to be given by hand.
    box->setValueType(engine::Type::Character, 40);
    layout->addRow(QStringLiteral("Vozač:"), box);
    // Gives Tab somewhere to go. Without a second box the first would keep the focus and its check
    // on leaving would not run.
    layout->addRow(QStringLiteral("Dalje:"), new forms::DataEntryBox(window));
    // One setting to a line, as NAME=value. The last makes a text that is not in the list invalid,
    // which is why the black text further down proves the driver was found.
    box->init(QStringLiteral("LOOKUP_ID=VOZAC\nLOOKUP_TEMPLATE=VOZAC\nLOOKUP_RETFLD=vozac\nLMUSTBEINLOOKUP=.T.\n"));
    main->addDocumentWindow(window);
    window->show();
    QApplication::processEvents();
    // A driver marked disputed is offered like any other.
    type(box, QStringLiteral("Marko Kovačević"));
    // Leaving the box looks the typed name up; no list is opened and no key chooses a row.
    key(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(0, 0, 0));
    // The box keeps the whole row it found, so fields other than the one typed can be read from
    // it: the carrier and the two registrations.
    EXPECT_EQ(box->field("PREV_ID"), "JADRANTRANS");
    EXPECT_EQ(box->field("VOZILO_REGBR"), "RI789EF");
    EXPECT_EQ(box->field("VOZILO_REGBR_PR"), "RI321GH");
}

TEST_P(CodeListWindowsTest, TheUsersWindowNeverShowsThePasswordAndKeepsItsIdsReadOnly)
{
    // The hash is kept for the end of the test, where the stored value must still be exactly this
    // one.
    const std::optional<QString> hash = base::hashPassword(QStringLiteral("tajna"));
    ASSERT_TRUE(hash);
    // Written before the window opens, so the list already holds the user when it loads.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, sifra, ime, prezime) "
                                         "VALUES (1, 'MARKO', 'marko', ?, 'Marko', 'Marić')"),
                          {Value::text(*hash)}))
        << conn.lastError().toStdString();
    forms::LookupFormsetWindow *w = open("operateri");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Korisnici aplikacije"));

    // No visible column of the list holds the hash; the others show the user.
    forms::xgrdstd *grid = w->browsegrid();
    QStringList shown;
    // Only the first row is read, the user inserted above. Hidden columns are left out, since the
    // hash may be present in one of them.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) shown << grid->model()->index(0, c).data().toString().trimmed();
    EXPECT_TRUE(shown.contains(QStringLiteral("MARKO"))) << str(shown.join(QLatin1Char('|')));
    for (const QString &cell : shown) EXPECT_FALSE(cell.startsWith(QStringLiteral("$argon2id$"))) << str(cell);

    // The id and the login name show and take no typing; the password's box is masked and empty.
    EXPECT_EQ(text(w, "oper_id"), "MARKO");
    EXPECT_EQ(text(w, "loginname"), "marko");
    for (const char *field : {"oper_id", "loginname"}) {
        forms::DataEntryBox *box = w->entryBox(QString::fromLatin1(field));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly()) << field;
        // The typing is expected to have no effect; the texts are read again after the loop, and
        // the stored values after the save.
        type(box, QStringLiteral("X"));
    }
    EXPECT_EQ(text(w, "oper_id"), "MARKO");
    auto *password = qobject_cast<QLineEdit *>(w->entryControl(QStringLiteral("sifra")));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isReadOnly());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Masking alone would not be enough here: the box must hold no text at all, so the hash is not
    // even in the control.
    EXPECT_TRUE(password->text().isEmpty());

    // A changed name is saved; the id, the login name and the hash stay as stored.
    retype(w->entryControl(QStringLiteral("ime")), QStringLiteral("Mario"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT ime FROM operateri WHERE uq_id = 1")), "Mario");
    EXPECT_EQ(column(QStringLiteral("SELECT oper_id || '|' || loginname FROM operateri WHERE uq_id = 1")), "MARKO|marko");
    // The empty password box must not be written back over the hash when another field of the same
    // row is saved.
    EXPECT_EQ(column(QStringLiteral("SELECT sifra FROM operateri WHERE uq_id = 1")), str(*hash));
    EXPECT_TRUE(password->text().isEmpty());
    // The typing into the read-only boxes and the save must both go by without a message.
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));
}

// Two different rules in one window: a seat value fills its business field if that is blank, while
// a country found replaces the name whatever it was.
TEST_P(CodeListWindowsTest, ThePartnersSeatFillsOnlyBlankBusinessFieldsAndALookedUpCountryNamesItself)
{
    // The country code looks countries up in their window, which hands the whole row back.
    const std::pair<const char *, const char *> settings[] = {{"lookup_id", "DRZAVE"}, {"lookup_template", "DRZAVE"}, {"lookup_retfld", "sifra"}};
    // The dictionary keeps one row for each attribute of a field, so the lookup takes three. They
    // are written before the window opens, and each pass asks for a new key after the previous row
    // is in.
    for (const auto &[name, value] : settings)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                                             "VALUES (?, 'DATA!RIVORA', 'SIF_DRZAVE', 'FIELD', ?, ?, 'C')"),
                              {Value::integer(*conn.nextKey(QStringLiteral("datadictionary"), QStringLiteral("uq_id"))),
                               Value::text(QString::fromLatin1(name)), Value::text(QString::fromLatin1(value))}))
            << conn.lastError().toStdString();
    // The place dostmje is filled and the other business fields are left out, so one partner
    // covers both branches. The old country name is there to be replaced.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, dostmje, drzava) "
                                         "VALUES (1, 'TEST', 'Test d.o.o.', 'Rijeka', 'Stari naziv')")))
        << conn.lastError().toStdString();
    forms::LookupFormsetWindow *w = open("Rivora");
    ASSERT_NE(w, nullptr);
    // The fields sit in two kinds of control with different ways to read them, so text() would not
    // do for all of them.
    const auto shown = [w](const char *field) {
        QWidget *control = w->entryControl(QString::fromLatin1(field));
        if (auto *box = qobject_cast<forms::DataEntryBox *>(control)) return str(box->text().trimmed());
        if (auto *edit = qobject_cast<forms::BoundEditBox *>(control)) return str(edit->value().toText().trimmed());
        return std::string("<no control>");
    };
    EXPECT_EQ(shown("skr_naziv"), "TEST");

    // A seat value left fills its business twin only while that is blank.
    struct Case {
        // `after` is what the business field must show once the seat field has been left.
        const char *seat, *business, *typed, *after;
    };
    // The place shows the rule: "Zagreb" is typed, but dostmje already holds "Rijeka" and keeps
    // it. The other three were blank and take the typed value.
    const Case cases[] = {
        {"sjedmje", "dostmje", "Zagreb", "Rijeka"},
        {"sjedpb", "dostpb", "10000", "10000"},
        {"sjedpokr", "dostpokr", "Grad Zagreb", "Grad Zagreb"},
        {"sjedadr", "dostadr", "Ilica 1", "Ilica 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seat);
        retype(w->entryControl(QString::fromLatin1(c.seat)), QString::fromUtf8(c.typed));
        // The filling happens when the seat field is left, so the focus is moved to a field that
        // is not part of any pair.
        focus(w->entryControl(QStringLiteral("naziv")));
        EXPECT_EQ(shown(c.seat), c.typed);
        EXPECT_EQ(shown(c.business), c.after);
    }

    // A country found names itself, replacing the name; a code not found leaves the name.
    retype(w->entryControl(QStringLiteral("sif_drzave")), QStringLiteral("276"));
    focus(w->entryControl(QStringLiteral("naziv")));
    // "Stari naziv" was not blank and is replaced all the same, unlike the business fields above.
    EXPECT_EQ(shown("drzava"), "Njemačka");
    retype(w->entryControl(QStringLiteral("sif_drzave")), QStringLiteral("999"));
    focus(w->entryControl(QStringLiteral("naziv")));
    // The name of the last country found stays beside the unknown code; it is neither blanked nor
    // set back to the old one.
    EXPECT_EQ(shown("drzava"), "Njemačka");

    // F5 shows the countries on the typed code; the row below, handed back, names itself too.
    retype(w->entryControl(QStringLiteral("sif_drzave")), QStringLiteral("191"));
    focus(w->entryControl(QStringLiteral("naziv")));
    EXPECT_EQ(shown("drzava"), "Hrvatska");
    key(w->entryControl(QStringLiteral("sif_drzave")), Qt::Key_F5);
    auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(w->entryBox(QStringLiteral("sif_drzave"))->olookupobject());
    ASSERT_NE(lookup, nullptr);
    auto *list = qobject_cast<forms::LookupFormsetWindow *>(lookup->parent());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(current(list, "sifra"), "191");
    focus(list->browsegrid());
    key(list->browsegrid(), Qt::Key_Down);
    const std::string code = current(list, "sifra"), name = current(list, "imedrz");
    // The row below must be another country, or the check after Enter could pass without anything
    // handed back.
    EXPECT_NE(name, "Hrvatska");
    key(list->browsegrid(), Qt::Key_Return);
    EXPECT_EQ(shown("sif_drzave"), code);
    // The name must come with the code at once; here the focus is not moved away first, as it was
    // after typing.
    EXPECT_EQ(shown("drzava"), name);

    key(w->entryControl(QStringLiteral("naziv")), Qt::Key_W, Qt::ControlModifier);
    // The place keeps "Rijeka" beside the seat's "Zagreb", and the last two values are those of
    // the row chosen in the lookup.
    EXPECT_EQ(column(QStringLiteral("SELECT sjedmje || '|' || dostmje || '|' || dostpb || '|' || dostpokr || '|' || dostadr || '|' || "
                                    "sif_drzave || '|' || drzava FROM rivora WHERE uq_id = 1")),
              "Zagreb|Rijeka|10000|Grad Zagreb|Ilica 1|" + code + "|" + name);
    // No message at any point, not even for the unknown code 999: it was replaced by a good one
    // before the save.
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));
}

// The bodies above are TEST_P, which run only when instantiated; this gives each of them one run
// for each engine.
DBTEST_ON_BOTH_ENGINES(CodeListWindowsTest);

} // namespace
