/*
 * Works the filter, find and column search dialogs with simulated clicks and keys, as a user
 * would, and checks what they do to the cursor lista. In the first two, a condition is built by
 * choosing a field, then an operator, then typing a value and adding it; the action button applies
 * the conditions collected. Results are read from the cursor's visible rows and record number,
 * from the dialog's own widgets and from the notices logged. Dialogs opened modally by the grid
 * are driven from a callback that must be registered before the call that opens them.
 */
#include "modalanswer.h"
#include "querytestsupport.h"

#include "base/cursormodel.h"
#include "base/querycursor.h"
#include "base/trazi.h"
#include "base/trazifilter.h"
#include "base/ubxgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

// The fixture's rows: EUR "Euro" 7,5345 12,50 29.02.2024 01.03.2024 13:45:59 .T. "Euro napomena";
// USD "Dolar" 6,9 1,25 15.01.2024 15.01.2024 08:00:01 .F.; CHF "Franak" 7,8 0 (no dates) .F.
class TraziFilterTest : public QueryTest {
protected:
    // Opens the list with sifra as its first field, which visibleSifre relies on, and in uq_id
    // order, so that EUR, USD and CHF are records 1, 2 and 3. The count is checked with EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    engine::Cursor *openList()
    {
        EXPECT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv, tecaj, iznos, datum, vrijeme, aktivan, napomena "
                                                 "FROM valuta ORDER BY uq_id"),
                                  QStringLiteral("lista")),
                  3);
        return session.cursor(QStringLiteral("lista"));
    }

    // Lists the codes of the rows that pass the current filter, in the order visibleRows gives
    // them; field 0 is sifra.
    static QStringList visibleSifre(engine::Cursor *c)
    {
        QStringList out;
        for (int recno : c->visibleRows()) out << c->valueAt(recno, 0).toText().trimmed();
        return out;
    }

    // Finds a field's row in the dialog by name, ignoring case, and gives -1 when the dialog has
    // no such field.
    static int rowOf(const base::trazidialog &d, const QString &field)
    {
        for (int r = 0; r < int(d.rows().size()); ++r)
            if (d.rows()[r].name.compare(field, Qt::CaseInsensitive) == 0) return r;
        return -1;
    }

    /// What the user does for one condition: clicks the field's row and the operator, types the
    /// value and clicks the add button.
    static void addByKeys(base::trazidialog &d, const QString &field, const QString &op, const QString &typed)
    {
        const int row = rowOf(d, field);
        // A failed ASSERT leaves just this helper; the calling test carries on with its next
        // statement.
        ASSERT_GE(row, 0) << field.toStdString();
        // The click goes to a point in the viewport, so the row has to be scrolled into view
        // first.
        d.fieldList->scrollToItem(d.fieldList->item(row, 0));
        QTest::mouseClick(d.fieldList->viewport(), Qt::LeftButton, {}, d.fieldList->visualItemRect(d.fieldList->item(row, 0)).center());
        ASSERT_EQ(d.fieldList->currentRow(), row);
        // An empty op leaves whichever operator the click on the field selected.
        if (!op.isEmpty()) clickOperator(d, op);
        d.value->setFocus();
        // Select all and Backspace empty the box, but under a date mask the separators remain.
        // Home then puts the typing at the first position, so 29022024 fills the mask as
        // 29/02/2024.
        QTest::keyClick(d.value, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.value, Qt::Key_Backspace);
        QTest::keyClick(d.value, Qt::Key_Home);
        QTest::keyClicks(d.value, typed);
        QTest::mouseClick(d.addButton, Qt::LeftButton);
    }

    static void clickOperator(base::trazidialog &d, const QString &op)
    {
        // The match must be exact: a search for text containing "=" would also find "<=" and ">=".
        const auto items = d.operatorList->findItems(op, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << op.toStdString();
        QTest::mouseClick(d.operatorList->viewport(), Qt::LeftButton, {}, d.operatorList->visualItemRect(items[0]).center());
    }

    // Gives the field name, the operator and the literal shown for a field, which must exist in
    // the dialog. The last two are empty while no condition is stored.
    static QStringList shownRow(const base::trazidialog &d, const QString &field)
    {
        const int row = rowOf(d, field);
        return {d.fieldList->item(row, 0)->text(), d.fieldList->item(row, 1)->text(), d.fieldList->item(row, 2)->text()};
    }
};

// Runs each case from typing to filtered rows, and checks on the way the literal that the dialog
// shows for every condition.
TEST_P(TraziFilterTest, EachFieldKindFiltersByItsOperatorsAndShowsItsLiteralForm)
{
    engine::Cursor *c = openList();
    struct Condition {
        const char *field, *op, *typed, *literal;
    };
    // On text, "=" compares the beginning, so eu finds Euro unless case matters, and "$" looks
    // anywhere in the text. Quotes typed inside a value are dropped: E"u'r is stored as 'Eur'.
    // Between includes its limits, so 6.9,7.6 keeps the rate 6.9. A date-time compares by day: USD
    // at 08:00:01 on 15.01.2024 fails > 15/01/2024 but passes >=.
    const struct Case {
        std::vector<Condition> conditions;
        bool orJoin;
        bool caseSensitive;
        QStringList sifre;
    } cases[] = {
        {{{"naziv", "=", "eu", "'eu'"}}, false, false, {"EUR"}},
        {{{"naziv", "=", "eu", "'eu'"}}, false, true, {}},
        {{{"naziv", "=", "Eu", "'Eu'"}}, false, true, {"EUR"}},
        {{{"naziv", "=", "E\"u'r", "'Eur'"}}, false, true, {"EUR"}},
        {{{"naziv", "<>", "eu", "'eu'"}}, false, false, {"USD", "CHF"}},
        {{{"naziv", "$", "an", "'an'"}}, false, false, {"CHF"}},
        {{{"naziv", ">=", "f", "'f'"}}, false, false, {"CHF"}},
        {{{"naziv", "<", "E", "'E'"}}, false, false, {"USD"}},
        // A memo field keeps its case, case box or not.
        {{{"napomena", "=", "euro", "'euro'"}}, false, false, {}},
        {{{"napomena", "$", "napomena", "'napomena'"}}, false, false, {"EUR", "USD", "CHF"}},
        {{{"tecaj", ">", "7", "7"}}, false, false, {"EUR", "CHF"}},
        {{{"tecaj", "Between", "6.9,7.6", "6.9,7.6"}}, false, false, {"EUR", "USD"}},
        {{{"iznos", "<=", "1.25", "1.25"}}, false, false, {"USD", "CHF"}},
        {{{"iznos", "<>", "0", "0"}}, false, false, {"EUR", "USD"}},
        // Dates typed through the mask, day first.
        {{{"datum", "=", "29022024", "{29/02/2024}"}}, false, false, {"EUR"}},
        {{{"datum", "Between", "0101202431012024", "{01/01/2024},{31/01/2024}"}}, false, false, {"USD"}},
        // A date-time field by its day.
        {{{"vrijeme", "=", "01032024", "{01/03/2024}"}}, false, false, {"EUR"}},
        {{{"vrijeme", ">", "15012024", "{15/01/2024}"}}, false, false, {"EUR"}},
        {{{"vrijeme", ">=", "15012024", "{15/01/2024}"}}, false, false, {"EUR", "USD"}},
        {{{"aktivan", "=", "t", ".t."}}, false, false, {"EUR"}},
        {{{"aktivan", "<>", "T", ".T."}}, false, false, {"USD", "CHF"}},
        // Several conditions join by "I" or by "ILI".
        {{{"naziv", "=", "eu", "'eu'"}, {"sifra", "=", "USD", "'USD'"}}, false, false, {}},
        {{{"naziv", "=", "eu", "'eu'"}, {"sifra", "=", "USD", "'USD'"}}, true, false, {"EUR", "USD"}},
        {{{"tecaj", ">", "7", "7"}, {"aktivan", "=", "F", ".F."}}, false, false, {"CHF"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.conditions.front().field) + " " + k.conditions.front().op + " " + k.conditions.front().typed);
        // The cases share one cursor, so the previous filter has to go first. Starting at the
        // bottom lets the check on the first row show that applying a filter moves the pointer.
        c->setFilter(std::nullopt);
        c->goBottom();
        // A new dialog for each case keeps conditions and options from carrying over.
        base::filter dialog;
        dialog.show();
        // Clicks close to the left edge, on the box itself, since the middle of a wide check box
        // or radio button can lie outside the part that reacts.
        if (k.caseSensitive) QTest::mouseClick(dialog.caseBox, Qt::LeftButton, {}, QPoint(4, dialog.caseBox->height() / 2));
        if (k.orJoin) QTest::mouseClick(dialog.orOption, Qt::LeftButton, {}, QPoint(4, dialog.orOption->height() / 2));
        for (const Condition &cond : k.conditions) {
            addByKeys(dialog, QString::fromUtf8(cond.field), QString::fromUtf8(cond.op), QString::fromUtf8(cond.typed));
            EXPECT_EQ(shownRow(dialog, QString::fromUtf8(cond.field)),
                      (QStringList{QString::fromUtf8(cond.field), QString::fromUtf8(cond.op), QString::fromUtf8(cond.literal)}));
            // Adding a condition clears the value box, but a date mask still shows its slashes,
            // and a comma for two dates, so these are removed before the test for emptiness.
            EXPECT_TRUE(dialog.value->text().remove(QLatin1Char('/')).remove(QLatin1Char(',')).trimmed().isEmpty());
        }
        // Forgets whatever was logged while the conditions were added, so that the comparison
        // below covers the action button alone.
        notices.log.clear();
        QTest::mouseClick(dialog.actionButton, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // A filter that matches nothing still counts as set: the dialog closes and the notice is
        // the same with an empty list.
        EXPECT_EQ(visibleSifre(c), k.sifre);
        EXPECT_EQ(notices.log, QStringList{QStringLiteral("show:Filter je postavljen")});
        if (!k.sifre.isEmpty()) {
            EXPECT_EQ(c->recno(), c->visibleRows().front()) << "the first row";
        }
    }
    EXPECT_EQ(fatalEnds, 0);
}

// Checks what the dialog offers before a field is chosen, after each kind of field is clicked and
// after the operator changes.
TEST_P(TraziFilterTest, TheDialogOffersTheOperatorsAndTheMaskOfTheFieldChosen)
{
    openList();
    base::filter dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter lista"));
    EXPECT_EQ(dialog.addButton->text(), QStringLiteral("&Dodaj"));
    EXPECT_EQ(dialog.actionButton->text(), QStringLiteral("&Filter"));
    // Collects the operator texts in list order, so the comparisons cover their sequence as well
    // as their presence.
    auto offered = [&dialog] {
        QStringList out;
        for (int i = 0; i < dialog.operatorList->count(); ++i) out << dialog.operatorList->item(i)->text();
        return out;
    };
    // Text fields get "$" but no Between, and numbers get Between but no "$"; dates and date-times
    // use the number list.
    const QStringList numbers{"=", "<>", ">=", "<=", ">", "<", "Between"};
    const QStringList texts{"=", "<>", ">=", "<=", ">", "<", "$"};
    EXPECT_EQ(offered(), (QStringList{"=", "<>", ">=", "<=", ">", "<", "$", "Between"}));

    // Before a field is chosen the operator list only asks for one, and so does the add button.
    clickOperator(dialog, QStringLiteral("<>"));
    QTest::mouseClick(dialog.addButton, Qt::LeftButton);
    EXPECT_EQ(notices.log, (QStringList{"show:Please select the field first", "show:Please select the field first"}));

    const struct {
        const char *field;
        QStringList operators;
        QString chosen;
        QString mask;
    } cases[] = {
        {"sifra", texts, "=", ""},       {"napomena", texts, "=", ""},         {"tecaj", numbers, "=", ""},
        {"iznos", numbers, "=", ""},     {"datum", numbers, "=", "99/99/9999"}, {"vrijeme", numbers, "=", "99/99/9999"},
        {"aktivan", {"=", "<>"}, "", ""},
    };
    // One dialog serves all the fields, so each pass also shows that the previous field's
    // operators and mask were replaced. The logical field comes last because the steps after the
    // loop need it to be the chosen one, and because it follows a masked field it proves that the
    // mask is cleared.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.field);
        const int row = rowOf(dialog, QString::fromUtf8(k.field));
        QTest::mouseClick(dialog.fieldList->viewport(), Qt::LeftButton, {},
                          dialog.fieldList->visualItemRect(dialog.fieldList->item(row, 0)).center());
        EXPECT_EQ(offered(), k.operators);
        // With no operator chosen there is no current item, which is compared as an empty text.
        EXPECT_EQ(dialog.operatorList->currentItem() ? dialog.operatorList->currentItem()->text() : QString(), k.chosen);
        EXPECT_EQ(dialog.value->inputMask(), k.mask);
    }
    // The logical field has no operator chosen; the add button asks for one.
    notices.log.clear();
    QTest::keyClicks(dialog.value, QStringLiteral("T"));
    QTest::mouseClick(dialog.addButton, Qt::LeftButton);
    EXPECT_EQ(notices.log, QStringList{"show:Please select the operator"});
    // The refused condition leaves the field's row without operator or literal.
    EXPECT_EQ(shownRow(dialog, QStringLiteral("aktivan")), (QStringList{"aktivan", "", ""}));

    // The date mask follows the operator: two dates for "Between".
    const int datum = rowOf(dialog, QStringLiteral("datum"));
    QTest::mouseClick(dialog.fieldList->viewport(), Qt::LeftButton, {},
                      dialog.fieldList->visualItemRect(dialog.fieldList->item(datum, 0)).center());
    clickOperator(dialog, QStringLiteral("Between"));
    // The mask grows to two dates joined by a comma and shrinks back to one when a single-value
    // operator is chosen.
    EXPECT_EQ(dialog.value->inputMask(), QStringLiteral("99/99/9999,99/99/9999"));
    clickOperator(dialog, QStringLiteral(">"));
    EXPECT_EQ(dialog.value->inputMask(), QStringLiteral("99/99/9999"));
}

// Covers the checks made at the moment a condition is added, before anything is applied to the
// cursor.
TEST_P(TraziFilterTest, AValueThatFailsItsCheckIsRefusedWithItsWarningAndNothingIsStored)
{
    engine::Cursor *c = openList();
    // Between wants exactly one comma: 1 has none and 1,2,3 has two, while 1,5 is taken as two
    // limits. With "=" the same comma is refused, so 7,5 is not a number here, whereas -.5 with a
    // point is. A logical value is t or f in either case, not a word such as da.
    const struct {
        const char *field, *op, *typed;
        const char *logged; // the box, or empty when the value is taken
    } cases[] = {
        {"tecaj", "Between", "1", "box[Poruka|48]:Molim koristiti samo jedan zarez(,) za odvajanje vrijednost"},
        {"tecaj", "Between", "1,2,3", "box[Poruka|48]:Molim koristiti samo jedan zarez(,) za odvajanje vrijednost"},
        {"tecaj", "Between", "1,5", ""},
        {"tecaj", "=", "7,5", "box[Greška|48]:Unesite numerički podatak"},
        {"tecaj", ">", "12x", "box[Greška|48]:Unesite numerički podatak"},
        {"tecaj", "<", "-.5", ""},
        {"aktivan", "=", "da", "box[Warning|48]:Please enter either 'T' or 'F'"},
        {"aktivan", "=", "f", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.op + " " + k.typed);
        base::filter dialog;
        dialog.show();
        notices.log.clear();
        addByKeys(dialog, QString::fromUtf8(k.field), QString::fromUtf8(k.op), QString::fromUtf8(k.typed));
        const QString logged = QString::fromUtf8(k.logged);
        // An accepted value logs nothing and its operator appears in the field's row.
        if (logged.isEmpty()) {
            EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(shownRow(dialog, QString::fromUtf8(k.field))[1], QString::fromUtf8(k.op));
            continue;
        }
        EXPECT_EQ(notices.log, QStringList{logged});
        // A refusal stores nothing, keeps the typed text in place and returns the focus to the
        // value box.
        EXPECT_EQ(shownRow(dialog, QString::fromUtf8(k.field)), (QStringList{QString::fromUtf8(k.field), "", ""}));
        EXPECT_EQ(dialog.value->text(), QString::fromUtf8(k.typed)) << "the value stays to be mended";
        EXPECT_EQ(dialog.focusWidget(), dialog.value);
    }
    // The action button was not pressed in any case, so all three rows are still visible.
    EXPECT_EQ(c->visibleCount(), 3);
}

// Covers values that pass the check on adding but cannot be read when the filter is built, and
// then the removal of a filter by a dialog without conditions.
TEST_P(TraziFilterTest, AnUnreadableValueIsRefusedWhenAppliedAndAnEmptyDialogRemovesTheFilter)
{
    engine::Cursor *c = openList();
    // Gives the work area a filter to keep: rates 7,5345 and 7,8 pass, so EUR and CHF stay visible
    // and USD is hidden.
    ASSERT_TRUE(c->setFilter(QStringLiteral("tecaj > 7")));
    ASSERT_EQ(c->visibleCount(), 2);
    // The value a,5 has its one comma but no number before it; 31022024 fills the mask but
    // February has no 31st; 99992024 names a day and month that do not exist.
    const struct {
        const char *field, *op, *typed;
    } unreadable[] = {
        {"tecaj", "Between", "a,5"},
        {"datum", "=", "31022024"},
        {"datum", "Between", "0101202499992024"},
    };
    for (const auto &k : unreadable) {
        SCOPED_TRACE(k.typed);
        base::filter dialog;
        dialog.show();
        // Adds a readable condition for USD as well. Were it applied without the unreadable one,
        // the visible rows would change, so the check at the end proves that all conditions are
        // applied or none.
        addByKeys(dialog, QStringLiteral("sifra"), QStringLiteral("="), QStringLiteral("USD"));
        addByKeys(dialog, QString::fromUtf8(k.field), QString::fromUtf8(k.op), QString::fromUtf8(k.typed));
        // The condition must have been stored; otherwise the action button would have nothing
        // unreadable to refuse.
        ASSERT_EQ(shownRow(dialog, QString::fromUtf8(k.field))[1], QString::fromUtf8(k.op));
        notices.log.clear();
        QTest::mouseClick(dialog.actionButton, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(notices.log, QStringList{"box[Error|48]:You might have enter an invalid value or operator for this field, "
                                           "please re-enter"});
        EXPECT_EQ(dialog.focusWidget(), dialog.value);
        EXPECT_EQ(visibleSifre(c), (QStringList{"EUR", "CHF"})) << "the work area keeps the filter it had";
    }

    // A condition cleared by adding an empty value is gone; "Filter" without any removes the filter.
    base::filter dialog;
    dialog.show();
    addByKeys(dialog, QStringLiteral("naziv"), QStringLiteral("="), QStringLiteral("Dol"));
    ASSERT_EQ(shownRow(dialog, QStringLiteral("naziv")), (QStringList{"naziv", "=", "'Dol'"}));
    // Adding an empty value for a field that has a condition removes it, operator and literal
    // together.
    addByKeys(dialog, QStringLiteral("naziv"), QStringLiteral("="), QString());
    EXPECT_EQ(shownRow(dialog, QStringLiteral("naziv")), (QStringList{"naziv", "", ""}));
    notices.log.clear();
    // The filter on tecaj is still in force here, so the return of USD shows its removal, and
    // starting at the bottom makes the move to record 1 visible.
    c->goBottom();
    QTest::mouseClick(dialog.actionButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(visibleSifre(c), (QStringList{"EUR", "USD", "CHF"}));
    EXPECT_EQ(c->recno(), 1);
    EXPECT_EQ(notices.log, QStringList{"show:Filter je resetiran"});
}

// Checks where the pointer ends after a search, which notice is shown, and that the dialog closes
// on a match but stays open otherwise.
TEST_P(TraziFilterTest, FindGoesToTheFirstMatchOrBackToTheRowItWasOn)
{
    engine::Cursor *c = openList();
    ASSERT_TRUE(c->addTag(QStringLiteral("naziv"), QStringLiteral("naziv"))); // Dolar, Euro, Franak
    // By name the records run 2, 1, 3. A rate above 7 holds for 1 and 3, so the search stops at 1.
    // ANA finds Franak without regard to case. That match is also the starting record, so there it
    // is the notice that tells a hit from a miss.
    const struct {
        std::vector<std::array<const char *, 3>> conditions;
        const char *note;
        int recno; // where the pointer ends
    } cases[] = {
        {{{"tecaj", ">", "7"}}, "Record found", 1},
        {{{"aktivan", "=", "F"}}, "Record found", 2},
        {{{"naziv", "$", "ANA"}}, "Record found", 3},
        {{{"naziv", "=", "X"}}, "Record not found", 3},
        {{}, "Nothing to find", 3},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.note);
        // Each search starts at record 3, the row a failed or empty search has to come back to.
        c->goTo(3);
        base::find dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Traži"));
        for (const auto &cond : k.conditions)
            addByKeys(dialog, QString::fromUtf8(cond[0]), QString::fromUtf8(cond[1]), QString::fromUtf8(cond[2]));
        notices.log.clear();
        QTest::mouseClick(dialog.actionButton, Qt::LeftButton);
        EXPECT_EQ(notices.log, QStringList{QStringLiteral("show:") + QString::fromUtf8(k.note)});
        EXPECT_EQ(c->recno(), k.recno);
        EXPECT_EQ(dialog.isVisible(), QString::fromUtf8(k.note) != QLatin1String("Record found"));
    }
    // The search dialog's own texts for the refused values.
    base::find dialog;
    dialog.show();
    notices.log.clear();
    // The first refusal leaves its text in the box, and addByKeys clears it before typing the
    // second value. Each refusal logs one box, worded differently from those of the filter dialog.
    addByKeys(dialog, QStringLiteral("tecaj"), QStringLiteral("Between"), QStringLiteral("1"));
    addByKeys(dialog, QStringLiteral("tecaj"), QStringLiteral("="), QStringLiteral("x"));
    EXPECT_EQ(notices.log, (QStringList{"box[Warning|48]:Please use one and only one comma to seperate your search values",
                                        "box[Warning|48]:Please enter numeric data"}));
}

TEST_P(TraziFilterTest, TheGridsMenuFiltersItsOwnRecordSourceAndTheGridShowsTheRows)
{
    openList();
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra FROM valuta"), QStringLiteral("druga")), 3);
    // Selects another work area, so a dialog that followed the current selection instead of the
    // grid would carry the wrong title and fields.
    ASSERT_TRUE(session.select(QStringLiteral("druga")));
    QWidget form;
    auto *grid = new base::ubxgrid(&form);
    grid->columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}},
                     {QStringLiteral("column2"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 120, {}, {}}};
    grid->setRecordSource(QStringLiteral("lista"));
    form.resize(400, 300);
    form.show();
    // The menu is built directly instead of being popped up, and the test deletes it after use.
    QMenu *menu = grid->buildGridMenu(1);
    QAction *filterEntry = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Filter")) filterEntry = a;
    ASSERT_NE(filterEntry, nullptr);
    bool done = false;
    // Must be registered before the entry is triggered, since the modal dialog holds up that call
    // until it closes. An ASSERT that fails in here only leaves the callback, which is why done is
    // checked afterwards.
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<base::filter *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filter lista")) << "the grid's record source, not the selected one";
        // Ignoring case, AR occurs in Dolar but not in Euro, nor in Franak, where the letters come
        // as ra.
        addByKeys(*dialog, QStringLiteral("naziv"), QStringLiteral("$"), QStringLiteral("AR"));
        QTest::mouseClick(dialog->actionButton, Qt::LeftButton);
        done = true;
        // Closes a dialog that refused the filter, so that a failing test ends instead of waiting
        // in the modal loop.
        if (dialog->isVisible()) dialog->reject();
    });
    filterEntry->trigger();
    delete menu;
    EXPECT_TRUE(done);
    QStringList shown;
    // Reads the name column through the grid's model, to show that the filter set on the cursor
    // reached the display.
    for (int r = 0; r < grid->model()->rowCount(); ++r) shown << grid->model()->data(grid->model()->index(r, 1)).toString().trimmed();
    EXPECT_EQ(shown, (QStringList{"Dolar"}));
    EXPECT_EQ(notices.log, QStringList{"show:Filter je postavljen"});
}

DBTEST_ON_BOTH_ENGINES(TraziFilterTest);

class AfindTest : public QueryTest {};

TEST_P(AfindTest, TheColumnSearchTakesTheNextRowInTheGridsOrderAndStartsAgainAfterTheLast)
{
    // The extra row becomes record 4 but sorts by name between Euro and Franak, so the grid's
    // order differs from the record order and two names start with Eur.
    insertValuta(QStringLiteral("EUX"), QStringLiteral("Euro X"), 1, 1, QDate(), QDateTime(), true);
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta ORDER BY uq_id"), QStringLiteral("lista")), 4);
    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    // In the order of the names the rows are Dolar (2), Euro (1), Euro X (4), Franak (3).
    ASSERT_TRUE(c->addTag(QStringLiteral("naziv"), QStringLiteral("naziv")));
    QWidget form;
    auto *grid = new base::ubxgrid(&form);
    grid->columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}},
                     {QStringLiteral("column2"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 120, {}, {}}};
    grid->setRecordSource(QStringLiteral("lista"));
    form.resize(400, 300);
    form.show();
    // Starts at Dolar, the first row by name, with the name column as the current cell.
    c->goTo(2);
    grid->setCurrentIndex(grid->model()->index(0, 1));

    struct Step {
        const char *typed;
        bool fromTop; // "Od početka" chosen before the click
        int recno;    // 0: past the last row
    };
    // The steps run in one dialog, and each begins where the last one left the pointer. From
    // Dolar, Eur leads to records 1 and 4 and then past the end; the next search wraps round to 1.
    // The failed eur ends past the last row too. The empty text follows Dol, which left the
    // pointer on record 2, so it moves on to 1.
    const Step steps[] = {
        {"Eur", false, 1}, // the next row in the grid's order, not the next record number (4)
        {"Eur", false, 4},
        {"Eur", false, 0}, // past the last match the pointer ends past the last row
        {"Eur", false, 1}, // and the next search starts at the top
        {"eur", false, 0}, // upper and lower case differ
        {"Fr", true, 3},
        {"Dol", true, 2}, // from the top the first row is examined too
        {"", false, 1},   // an empty text matches the next row
    };
    bool done = false;
    // Registered before find is called, because the steps run while that call waits for the dialog
    // to close.
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<base::afind *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Traži"));
        EXPECT_EQ(dialog->findfildname->text(), QStringLiteral("LISTA.NAZIV"));
        EXPECT_FALSE(dialog->findfildname->isEnabled());
        // The value box opens with the text of the current cell.
        EXPECT_EQ(dialog->findvalue->text().trimmed(), QStringLiteral("Dolar"));
        EXPECT_TRUE(dialog->ododabranog->isChecked());
        EXPECT_EQ(dialog->ododabranog->text(), QStringLiteral("Od odabranog zapisa "));
        QPushButton *search = nullptr;
        for (auto *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Traži")) search = b;
        ASSERT_NE(search, nullptr);
        for (const Step &st : steps) {
            SCOPED_TRACE(std::string(st.typed) + (st.fromTop ? " from the top" : ""));
            // Choosing the top holds for one search: the check after each click expects the option
            // for the selected record to be back, so the later steps need not choose it again.
            if (st.fromTop) QTest::mouseClick(dialog->odpocetka, Qt::LeftButton, {}, QPoint(4, dialog->odpocetka->height() / 2));
            dialog->findvalue->setFocus();
            QTest::keyClick(dialog->findvalue, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(dialog->findvalue, Qt::Key_Backspace);
            QTest::keyClicks(dialog->findvalue, QString::fromUtf8(st.typed));
            QTest::mouseClick(search, Qt::LeftButton);
            // Past the last row there is no matching record to compare, so the end-of-file state
            // is checked instead.
            if (st.recno == 0) {
                EXPECT_TRUE(c->eof());
            } else {
                EXPECT_EQ(c->recno(), st.recno);
            }
            EXPECT_TRUE(dialog->ododabranog->isChecked());
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        }
        EXPECT_EQ(dialog->focusWidget(), dialog->findvalue);
        done = true;
        // Closing the dialog here is what lets the call to find return.
        QTest::mouseClick(dialog->findChildren<QPushButton *>().last(), Qt::LeftButton); // "Odustajem"
    });
    grid->find(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(notices.log, QStringList{});
}

DBTEST_ON_BOTH_ENGINES(AfindTest);

} // namespace
