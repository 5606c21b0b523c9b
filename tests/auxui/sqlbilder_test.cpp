/*
 * Drives the report builder dialog with simulated clicks, keys and drags against a database, and
 * compares the rows it reports with answers worked out in C++ from the same fixture arrays. The
 * fixture's SetUp fills the tables and writes the report layout; a test then creates a dialog,
 * gives it its settings through setUp, adds conditions and runs it. The checks read lastRows() and
 * lastQuery(), the notice log, the printed document and the session's aliases. The settings go in
 * before show(), and the cursor "caller" has to outlive every run unchanged. The last macro call
 * instantiates the suite for the engines.
 */
#include "../printing/printtestsupport.h"
#define NCTS_TEST_PRINTTO_GIVEN
#include "screenshot.h"
#include "userfixture.h"

#include "auxui/sqlbilder.h"
#include "shell/datadictionary.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using engine::Value;

// A report over the result's invoice number and amount, one line a row.
const QByteArray kLayout = R"X(<report>
  <header><environment>PAPERSIZE=9</environment></header>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Racuni</text></pageheader>
  <detail height="10">
    <field x="0" y="0" width="40" height="8" expr="'Br' + ALLTRIM(broj)"/>
  </detail>
</report>)X";

/// One invoice of the fixture.
struct Invoice {
    // Identifies an invoice in the checks: it is the first selected field, and the layout prints
    // it with "Br" in front, so R05 is looked for as "BrR05" in the PDF.
    const char *broj;
    const char *partner;
    // Whole numbers let the sums below be compared exactly with what the database returns.
    int iznos; // whole kunas
    QDate datum;
    bool placen;
};

// Listed in ascending broj, because expected() returns matches in this order. The values sit on
// the edges the cases need: 75, 100 and 120 for amount bounds, and two invoices on 2 April 2026. A
// changed or added row shifts the results of several tests.
const Invoice kInvoices[] = {
    {"R01", "P1", 50, {2026, 3, 1}, true},  {"R02", "P1", 120, {2026, 3, 15}, false},
    {"R03", "P2", 300, {2026, 4, 2}, true}, {"R04", "P2", 75, {2026, 4, 2}, false},
    {"R05", "P3", 500, {2026, 5, 20}, true}, {"R06", "P3", 100, {2026, 6, 30}, false},
};

struct Partner {
    const char *sifra;
    const char *naziv;
};
// Two names begin with "O" but only one with "Ob", since the second character of "O'Brien" is the
// quote. "d.o" occurs in the first name alone; "Obala d.d." is the near miss.
const Partner kPartners[] = {{"P1", "Kava d.o.o."}, {"P2", "O'Brien trgovina"}, {"P3", "Obala d.d."}};

// Does in C++ what the join does in the query: finds the partner's name for an invoice. An unknown
// code gives a null string, which begins with no letter and contains no text.
QString nazivOf(const char *sifra)
{
    for (const Partner &p : kPartners)
        if (qstrcmp(p.sifra, sifra) == 0) return QString::fromUtf8(p.naziv);
    return {};
}

/// Partners and their invoices in a fresh database per engine, a layout over the invoices and
/// the report builder set up as a screen would open it.
class SqlbilderTest : public UserTablesTest {
protected:
    void SetUp() override
    {
        UserTablesTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a fixture that was not set up.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        // Goes in as change 2; the dictionary test later migrates the same connection with a
        // change numbered 3.
        ASSERT_TRUE(schema.addChangeText(2, QStringLiteral(
                                                "TABLE bkpartner\nbkpartnerid I NOT NULL\nsifra C(6)\nnaziv C(30)\nKEY bkpartnerid\n"
                                                "TABLE bkracun\nbkracunid I NOT NULL\nbroj C(6)\npartner C(6)\niznos N(10,2)\n"
                                                "datum D\nplacen L\nKEY bkracunid\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        conn.reloadCatalogue();
        for (const Partner &p : kPartners)
            insert(QStringLiteral("bkpartner"), QStringLiteral("bkpartnerid"), {"sifra", "naziv"},
                   {Value::text(QString::fromUtf8(p.sifra)), Value::text(QString::fromUtf8(p.naziv))});
        for (const Invoice &i : kInvoices)
            insert(QStringLiteral("bkracun"), QStringLiteral("bkracunid"), {"broj", "partner", "iznos", "datum", "placen"},
                   {Value::text(QString::fromUtf8(i.broj)), Value::text(QString::fromUtf8(i.partner)), Value::number(i.iznos, 2),
                    Value::date(i.datum), Value::logical(i.placen)});
        layout = work.write(QStringLiteral("racuni.rpt"), kLayout);
        // Stands for the work area of whoever opens the dialog. The tests expect it to be the one
        // alias left after a run, and still the selected one after printing.
        session.create(QStringLiteral("caller"), QStringLiteral("x C(1)"));
    }

    // Gives one dialog its settings, unlike SetUp, which prepares the database. Tests call it
    // before show() and may then overwrite single settings, as the fixed-order test does.
    void setUp(auxui::sqlbilder &d)
    {
        d.cfrom = QStringLiteral("bkpartner,bkracun");
        // The tab and the uneven blanks are deliberate: the rows must still show the bare names,
        // such as "naziv". bkracun.broj has to stay first, because firstCells() reads the invoice
        // number from the first column.
        d.cfields = QStringLiteral("bkracun.broj,\tbkpartner.naziv, bkracun.iznos, bkracun.datum, bkracun.placen");
        d.cjoin = QStringLiteral("bkpartner.sifra = bkracun.partner");
        // Without a fixed order the dialog's order list decides the sequence of the rows.
        d.corderby = QString();
        d.creportfile = layout;
    }

    // Searches by the text shown in the first column. That is the bare field name, or alias and
    // caption once a dictionary names the field, so a test with captions has to pass "bkracun.Broj
    // računa" instead of "broj". Gives -1 when no row shows the text.
    static int rowOf(const auxui::sqlbilder &d, const QString &shown)
    {
        for (int r = 0; r < d.fieldList->rowCount(); ++r)
            if (d.fieldList->item(r, 0)->text() == shown) return r;
        return -1;
    }
    /// Clicks the field, the operator, types the value (or pastes it: the keys of a test type no
    /// character outside Latin-1) and presses "Add".
    static void addCondition(auxui::sqlbilder &d, const QString &field, const QString &op, const QString &typed, bool paste = false)
    {
        const int row = rowOf(d, field);
        // ASSERT leaves this helper and not the calling test, which goes on without the condition
        // and reports the failure along with whatever follows from it.
        ASSERT_GE(row, 0) << field.toStdString();
        // visualItemRect() is relative to the viewport, so the click is sent there and not to the
        // table itself, whose header would offset the position.
        QTest::mouseClick(d.fieldList->viewport(), Qt::LeftButton, {}, d.fieldList->visualItemRect(d.fieldList->item(row, 0)).center());
        // An exact match is needed because operators contain one another: a search for "=" by
        // substring would also find ">=".
        const auto ops = d.operatorList->findItems(op, Qt::MatchExactly);
        ASSERT_EQ(ops.size(), 1) << op.toStdString();
        QTest::mouseClick(d.operatorList->viewport(), Qt::LeftButton, {}, d.operatorList->visualItemRect(ops.first()).center());
        // Selecting the old text makes the new one replace it, by typing as well as by insert(),
        // so a value left from an earlier condition cannot run into this one.
        d.value->selectAll();
        if (paste)
            d.value->insert(typed);
        else
            QTest::keyClicks(d.value, typed);
        QTest::mouseClick(d.addButton, Qt::LeftButton);
    }
    /// The invoice numbers of the fixture for which `holds` is true, in invoice order.
    static QStringList expected(const std::function<bool(const Invoice &)> &holds)
    {
        // Results come in fixture order, so a query compared with this list has to return its rows
        // in ascending broj too.
        QStringList out;
        for (const Invoice &i : kInvoices)
            if (holds(i)) out << QString::fromUtf8(i.broj);
        return out;
    }
    // Cuts each row at its first "|", so a row beginning "R05|Obala d.d." becomes "R05".
    static QStringList firstCells(const QStringList &rows)
    {
        QStringList out;
        for (const QString &r : rows) out << r.section(QLatin1Char('|'), 0, 0);
        return out;
    }

    printtest::WorkFolder work;
    QString layout;
};

// Follows one report from the conditions through the bound query to the printed page and then the
// preview, checking that the session is left as it was found.
TEST_P(SqlbilderTest, ConditionsJoinAndOrderGiveThePrintedRowsAndTheQuoteStaysData)
{
    auxui::sqlbilder d;
    setUp(d);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d)) << notices.log.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Report Builder"));
    QStringList shown;
    for (int r = 0; r < d.fieldList->rowCount(); ++r) shown << d.fieldList->item(r, 0)->text();
    EXPECT_EQ(shown, (QStringList{"broj", "naziv", "iznos", "datum", "placen"}));

    // The quote is taken out of the value, which is bound: "O'B" looks for names beginning "OB".
    addCondition(d, QStringLiteral("naziv"), QStringLiteral("="), QStringLiteral("Ob'"));
    // The third column holds the condition's value. The typed quote is dropped and a pair is put
    // around the rest, so Ob' is shown as 'Ob'.
    EXPECT_EQ(d.fieldList->item(rowOf(d, "naziv"), 2)->text(), QStringLiteral("'Ob'"));
    addCondition(d, QStringLiteral("iznos"), QStringLiteral(">="), QStringLiteral("100"));
    // Calls the drop handler directly; the dictionary test covers the way there by mouse. Dropping
    // datum before broj makes the date the first sort key.
    d.dropField(rowOf(d, "datum"), d.orderList);
    d.dropField(rowOf(d, "datum"), d.orderList);
    d.dropField(rowOf(d, "broj"), d.orderList);
    EXPECT_EQ(d.orderList->count(), 2) << "a field dropped twice is listed once";
    // The engine's name is part of the file name, so the runs on the two engines do not overwrite
    // each other's picture.
    saveScreenshot(d, QStringLiteral("sqlbilder-%1").arg(QString::fromStdString(GetParam())));

    // Taken before the first run and compared after printing and again after the preview, so a
    // cursor left open by either one shows up.
    const QStringList aliasesBefore = session.aliases();
    QTest::mouseClick(d.printButton, Qt::LeftButton);
    // P3 is the partner whose name begins with "Ob", and its amounts of 500 and 100 both satisfy
    // >= 100, the second exactly on the bound. The rows are therefore R05 and R06, in date order
    // 20 May and 30 June.
    EXPECT_EQ(firstCells(d.lastRows()), expected([](const Invoice &i) {
                  return nazivOf(i.partner).startsWith(QLatin1String("Ob")) && i.iznos >= 100;
              })) << d.lastQuery().toStdString();
    EXPECT_FALSE(d.lastQuery().contains(QLatin1String("Ob"))) << "the value is bound, not written into the query";
    EXPECT_TRUE(notices.log.contains(QStringLiteral("show:Printing..."))) << notices.log.join(',').toStdString();
    EXPECT_TRUE(notices.log.contains(QStringLiteral("show:Print job sent")));
    EXPECT_EQ(session.aliases(), aliasesBefore) << "the result cursor is closed";
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("caller"));
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";

    const auto job = printtest::waitForJob(QStringLiteral("NCTS_A"), QStringLiteral("racuni"));
    // The job is dereferenced and the first page indexed below, so both checks must stop the test
    // rather than merely record a failure.
    ASSERT_TRUE(job);
    const auto pages = printtest::pdfPages(job->document);
    ASSERT_EQ(pages.size(), 1u);
    const QString page = printtest::flat(pages[0]);
    EXPECT_TRUE(page.contains(QStringLiteral("BrR05"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("BrR06")));
    EXPECT_FALSE(page.contains(QStringLiteral("BrR03"))) << "O'Brien does not begin with Ob";
    EXPECT_LT(page.indexOf(QStringLiteral("BrR05")), page.indexOf(QStringLiteral("BrR06"))) << "ordered by date";

    // "PreView" shows the same report in the preview window.
    printtest::PreviewCloser closer;
    // The closer has to exist before this click, as it deals with the preview window that the
    // click opens and counts it.
    QTest::mouseClick(d.previewButton, Qt::LeftButton);
    EXPECT_EQ(closer.count(), 1);
    EXPECT_EQ(session.aliases(), aliasesBefore);
}

// Runs a table of conditions, each in a new dialog, and states the expected rows as a C++
// predicate over the fixture instead of a fixed list.
TEST_P(SqlbilderTest, EachOperatorAndTypeSelectsTheRowsItsComparisonHolds)
{
    struct Cond {
        const char *field;
        const char *op;
        const char *typed;
    };
    // The conditions are added in order and then joined by AND, or by OR when orJoin is set; holds
    // must express the same combination.
    struct Case {
        std::vector<Cond> conds;
        bool orJoin;
        std::function<bool(const Invoice &)> holds;
    };
    // Bounds of Between are separated by a comma and both belong to the range: "75,120" takes R02
    // (120), R04 (75) and R06 (100). Dates are typed day first, so 02/04/2026 is 2 April. For the
    // pair of conditions, amounts below 100 are R01 and R04 and the paid ones R01, R03 and R05;
    // AND leaves R01, OR gives R01, R03, R04 and R05.
    const std::vector<Case> cases = {
        {{{"naziv", "=", "O"}}, false, [](const Invoice &i) { return nazivOf(i.partner).startsWith('O'); }},
        {{{"naziv", "<>", "O"}}, false, [](const Invoice &i) { return !nazivOf(i.partner).startsWith('O'); }},
        {{{"naziv", "=", "o"}}, false, [](const Invoice &) { return false; }}, // letter case counts
        {{{"naziv", "$", "d.o"}}, false, [](const Invoice &i) { return nazivOf(i.partner).contains(QLatin1String("d.o")); }},
        {{{"naziv", "=", "x' OR '1'='1"}}, false, [](const Invoice &) { return false; }},
        {{{"iznos", "Between", "75,120"}}, false, [](const Invoice &i) { return i.iznos >= 75 && i.iznos <= 120; }},
        {{{"iznos", "<", "100"}, {"placen", "=", "t"}}, false, [](const Invoice &i) { return i.iznos < 100 && i.placen; }},
        {{{"iznos", "<", "100"}, {"placen", "=", "t"}}, true, [](const Invoice &i) { return i.iznos < 100 || i.placen; }},
        {{{"datum", "=", "02/04/2026"}}, false, [](const Invoice &i) { return i.datum == QDate(2026, 4, 2); }},
        {{{"datum", ">", "02/04/2026"}}, false, [](const Invoice &i) { return i.datum > QDate(2026, 4, 2); }},
        {{{"datum", "Between", "01/03/2026,15/03/2026"}}, false,
         [](const Invoice &i) { return i.datum >= QDate(2026, 3, 1) && i.datum <= QDate(2026, 3, 15); }},
        {{{"placen", "<>", "T"}}, false, [](const Invoice &i) { return !i.placen; }},
    };
    printtest::PreviewCloser closer;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case &k = cases[n];
        auxui::sqlbilder d;
        setUp(d);
        // Sorting by broj puts the result in the order expected() uses. The entry is the qualified
        // field name, the same form that a dropped row leaves in the list.
        d.orderList->addItem(QStringLiteral("bkracun.broj"));
        d.show();
        for (const Cond &c : k.conds) addCondition(d, QString::fromUtf8(c.field), QString::fromUtf8(c.op), QString::fromUtf8(c.typed));
        // Clicks near the left edge, where the button's indicator is. A radio button reacts on its
        // indicator and label, so the middle of a widget wider than its label could miss.
        if (k.orJoin) QTest::mouseClick(d.orOption, Qt::LeftButton, {}, QPoint(8, d.orOption->height() / 2));
        // Confirms that the click took effect, and for the other cases that OR is not chosen from
        // the start.
        ASSERT_EQ(d.orOption->isChecked(), k.orJoin) << n;
        ASSERT_TRUE(d.run(true)) << n;
        EXPECT_EQ(firstCells(d.lastRows()), expected(k.holds)) << "case " << n << ": " << d.lastQuery().toStdString();
        // One closer serves the whole loop, so its count grows by one a case: after case 0 it is
        // 1.
        EXPECT_EQ(closer.count(), int(n + 1));
    }
    EXPECT_EQ(session.aliases(), QStringList{"caller"});
}

// The added partner and invoice are not in the fixture arrays, so expected() cannot know R07 and
// the wanted rows are written out.
TEST_P(SqlbilderTest, ABeginningHoldingACharacterOutsideTheBasicPlaneFindsItsRows)
{
    // A partner whose name begins with an emoji: one character, though two UTF-16 units, as the
    // database's SUBSTR counts it.
    insert(QStringLiteral("bkpartner"), QStringLiteral("bkpartnerid"), {"sifra", "naziv"},
           {Value::text(QStringLiteral("P4")), Value::text(QString::fromUtf8("\xF0\x9F\x98\x80 Smajl d.o.o."))});
    insert(QStringLiteral("bkracun"), QStringLiteral("bkracunid"), {"broj", "partner", "iznos", "datum", "placen"},
           {Value::text(QStringLiteral("R07")), Value::text(QStringLiteral("P4")), Value::number(10, 2), Value::date(QDate(2026, 7, 1)),
            Value::logical(false)});
    // The emoji is four UTF-8 bytes, two UTF-16 units and one character. Were the length of the
    // beginning taken in units, the database would cut two characters, the emoji and the blank
    // after it, and "=" would miss R07 while "<>" would wrongly take it. The second value is three
    // characters in four units.
    const struct {
        const char *op;
        const char *typed;
        QStringList rows;
    } cases[] = {
        {"=", "\xF0\x9F\x98\x80", {"R07"}},
        {"=", "\xF0\x9F\x98\x80 S", {"R07"}},
        {"<>", "\xF0\x9F\x98\x80", {"R01", "R02", "R03", "R04", "R05", "R06"}},
    };
    printtest::PreviewCloser closer;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        auxui::sqlbilder d;
        setUp(d);
        d.orderList->addItem(QStringLiteral("bkracun.broj"));
        d.show();
        // Pasted, since the key simulation cannot type the emoji.
        addCondition(d, QStringLiteral("naziv"), QString::fromUtf8(k.op), QString::fromUtf8(k.typed), true);
        ASSERT_TRUE(d.run(true));
        EXPECT_EQ(firstCells(d.lastRows()), k.rows) << d.lastQuery().toStdString();
    }
}

TEST_P(SqlbilderTest, FixedOrderDisablesTheOrderListWhileTheGroupListWorks)
{
    auxui::sqlbilder d;
    setUp(d);
    // Two items, one of them an expression: the field list shows a row for bkracun.partner but
    // none for the SUM, while the query still selects both.
    d.cfields = QStringLiteral("bkracun.partner, SUM(bkracun.iznos)");
    d.cfrom = QStringLiteral("bkracun");
    d.cjoin.clear();
    d.corderby = QStringLiteral("bkracun.partner DESC");
    d.show();
    EXPECT_EQ(d.fieldList->rowCount(), 1) << "an item that names no field takes nothing";
    for (QWidget *w : std::initializer_list<QWidget *>{d.orderList, d.orderClear, d.orderClearAll}) EXPECT_FALSE(w->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{d.groupList, d.groupClear, d.groupClearAll}) EXPECT_TRUE(w->isEnabled());
    d.dropField(0, d.groupList);
    // The order list refuses the drop even when the handler is called directly, so a fixed order
    // cannot be mixed with chosen fields.
    d.dropField(0, d.orderList);
    EXPECT_EQ(d.orderList->count(), 0);
    printtest::PreviewCloser closer;
    ASSERT_TRUE(d.run(true)) << d.lastQuery().toStdString();
    QStringList want;
    // Written in the descending order that corderby fixes. The sums are 600 for P3 (500 + 100),
    // 375 for P2 (300 + 75) and 170 for P1 (50 + 120).
    for (const char *p : {"P3", "P2", "P1"}) {
        int sum = 0;
        for (const Invoice &i : kInvoices)
            if (qstrcmp(i.partner, p) == 0) sum += i.iznos;
        want << QStringLiteral("%1|%2").arg(QString::fromUtf8(p)).arg(sum);
    }
    QStringList got;
    // Brings the sum to one spelling, so that "600,00", "600.00" and "600" all become "600" and
    // the comparison does not depend on the decimal sign or the number of places.
    for (const QString &r : d.lastRows())
        got << r.section('|', 0, 0) + QLatin1Char('|') + QString::number(r.section('|', 1, 1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    EXPECT_EQ(got, want) << got.join(QLatin1Char(',')).toStdString() << " " << d.lastRows().join(QLatin1Char(',')).toStdString();

    // "Clear" without a chosen entry, then with one; "Clear All".
    QTest::mouseClick(d.groupClear, Qt::LeftButton);
    EXPECT_EQ(notices.log.last(), QStringLiteral("show:Please select the item first"));
    d.groupList->setCurrentRow(0);
    QTest::mouseClick(d.groupClear, Qt::LeftButton);
    EXPECT_EQ(d.groupList->count(), 0);
}

TEST_P(SqlbilderTest, MissingSettingsFilesTablesAndBadQueriesAreSaidAndNothingStaysOpen)
{
    // One faulty setting a case, with the message it must produce. closes tells whether the dialog
    // goes away: a missing setting leaves it open, while a file or query that cannot be used
    // closes it.
    struct Case {
        const char *from;
        const char *fields;
        const char *report;
        const char *message;
        bool closes;
    };
    const Case cases[] = {
        {"", "bkracun.broj", "racuni", "box[Error]:No Tables Specification, can not proceed", false},
        {"bkracun", "", "racuni", "box[Error]:No Fields Specification, can not proceed", false},
        {"bkracun", "bkracun.broj", "", "box[Error]:No Report Specification, can not proceed", false},
        {"bkracun", "bkracun.broj", "nema", "box[Error]:Invalid file name, can not execute", true},
        {"bkracun", "bkracun.nema", "racuni", "box[Error]:Invalid SQL statement, can not execute", true},
    };
    for (const Case &k : cases) {
        auxui::sqlbilder d;
        d.cfrom = QString::fromUtf8(k.from);
        d.cfields = QString::fromUtf8(k.fields);
        // The report is named by its path without the ".rpt" under which SetUp wrote it. An empty
        // name must stay an empty setting; with the folder put in front it would no longer count
        // as missing.
        d.creportfile = k.report[0] ? work.reports() + QLatin1Char('/') + QString::fromUtf8(k.report) : QString();
        d.show();
        // Cleared after show(), so the comparison below covers the messages of run() and requires
        // exactly one.
        notices.log.clear();
        EXPECT_FALSE(d.run(false)) << k.message;
        EXPECT_EQ(notices.log, QStringList{QString::fromUtf8(k.message)});
        EXPECT_EQ(d.isVisible(), !k.closes) << k.message;
        EXPECT_EQ(session.aliases(), QStringList{"caller"});
    }
    // A value the comparison cannot take (a bound that is no number) keeps the dialog open.
    {
        auxui::sqlbilder d;
        setUp(d);
        d.show();
        // The first bound is a number and the second is not, so the value fails as a range
        // although it has two parts.
        addCondition(d, QStringLiteral("iznos"), QStringLiteral("Between"), QStringLiteral("1,x"));
        notices.log.clear();
        EXPECT_FALSE(d.run(false));
        EXPECT_EQ(notices.log, QStringList{"box[Error]:You might have entered an invalid value or operator for this field, please re-enter"});
        EXPECT_TRUE(d.isVisible());
    }
    // A table that does not exist closes the dialog as it is shown.
    auxui::sqlbilder d;
    d.cfrom = QStringLiteral("bkracun,nematablice");
    d.cfields = QStringLiteral("bkracun.broj");
    // Cleared before show() here, because the message is expected from showing the dialog and not
    // from a run.
    notices.log.clear();
    d.show();
    // Keeps processing events until the dialog has gone, so the check holds whether it closes
    // within show() or shortly after.
    QTRY_VERIFY(!d.isVisible());
    EXPECT_EQ(notices.log, QStringList{"show:Table doesn't exit"});
}

// The dictionary's captions head the rows of the fields it names ("alias.caption"); the others
// show their bare names. A condition on a captioned row binds its field, and fields dragged by
// the mouse from the field list into the order list order the result.
TEST_P(SqlbilderTest, DictionaryCaptionsHeadTheFieldsAndDraggedFieldsOrderTheResult)
{
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(3, QStringLiteral("TABLE datadictionary\nuq_id I NOT NULL\nobjpath C(80)\nobjname C(60)\n"
                                                       "objtype C(10)\nattrname C(40)\nattrtxt C(254)\nattrtype C(1)\nKEY uq_id\n"),
                                     &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    conn.reloadCatalogue();
    const struct {
        const char *table, *field, *caption;
    } captions[] = {{"DATA!BKRACUN", "BROJ", "Broj računa"}, {"DATA!BKPARTNER", "NAZIV", "Naziv partnera"}};
    // Supplies the uq_id of the dictionary rows, 1 and 2; the column is NOT NULL and the key.
    int key = 1;
    for (const auto &c : captions)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                                             "VALUES (?, ?, ?, 'FIELD', 'CAPTION', ?, 'C')"),
                              {Value::integer(key++), Value::text(QString::fromLatin1(c.table)), Value::text(QString::fromLatin1(c.field)),
                               Value::text(QString::fromUtf8(c.caption))}))
            << conn.lastError().toStdString();
    shell::DataDictionary dictionary(conn, session);
    // Puts back the dictionary and the drag runner, both shared beyond this test, even when an
    // ASSERT ends it early. It is declared after the dictionary and before the dialog, so on
    // leaving, the dialog is destroyed first, then the old pointer is restored, and only then does
    // the dictionary cease to exist.
    struct Restore {
        shell::DataDictionary *previous;
        std::function<void(QDrag &)> runner;
        ~Restore()
        {
            shell::setDataDictionary(previous);
            auxui::sqlbilder::dragRunner() = runner;
        }
    } restore{shell::setDataDictionary(&dictionary), auxui::sqlbilder::dragRunner()};

    auxui::sqlbilder d;
    setUp(d);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QStringList shown;
    for (int r = 0; r < d.fieldList->rowCount(); ++r) shown << d.fieldList->item(r, 0)->text();
    EXPECT_EQ(shown, (QStringList{"bkracun.Broj računa", "bkpartner.Naziv partnera", "iznos", "datum", "placen"}));

    // The drag hands its events to the list the mouse is released over, as the platform's would.
    QWidget *dropOn = nullptr;
    int drags = 0;
    // Replaces the platform's drag loop, which would wait for real input. The events are sent at
    // once and in the order Qt delivers them, enter, move, drop, with the mime data the dialog put
    // into the drag. The test's locals are captured by reference, so the runner must not outlive
    // the test.
    auxui::sqlbilder::dragRunner() = [&](QDrag &drag) {
        ++drags;
        ASSERT_NE(dropOn, nullptr);
        const QPoint at = dropOn->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(dropOn, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(dropOn, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(dropOn, &drop);
        EXPECT_TRUE(drop.isAccepted());
    };
    // Presses on a row and moves far enough to start a drag. The drop target is set before the
    // press because the runner is called during the simulated move, when it already has to know
    // where to deliver.
    const auto dragRow = [&](const QString &field, QListWidget *target) {
        const int row = rowOf(d, field);
        ASSERT_GE(row, 0) << field.toStdString();
        QWidget *from = d.fieldList->viewport();
        const QPoint start = d.fieldList->visualItemRect(d.fieldList->item(row, 0)).center();
        dropOn = target->viewport();
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        // Goes past the distance at which Qt takes a press for a drag: with a distance of 10 the
        // pointer moves 14 to the right and 2 down.
        QTest::mouseMove(from, start + QPoint(QApplication::startDragDistance() + 4, 2));
        QTest::mouseRelease(from, Qt::LeftButton, {}, start + QPoint(QApplication::startDragDistance() + 4, 2));
    };
    // A click without a move starts no drag.
    QTest::mouseClick(d.fieldList->viewport(), Qt::LeftButton, {}, d.fieldList->visualItemRect(d.fieldList->item(rowOf(d, "iznos"), 0)).center());
    EXPECT_EQ(drags, 0);
    dragRow(QStringLiteral("iznos"), d.orderList);
    dragRow(QStringLiteral("bkracun.Broj računa"), d.orderList);
    dragRow(QStringLiteral("bkpartner.Naziv partnera"), d.groupList);
    EXPECT_EQ(drags, 3);
    QStringList ordered;
    for (int i = 0; i < d.orderList->count(); ++i) ordered << d.orderList->item(i)->text();
    // The rows were dragged by their captions, but the lists receive alias and field name, which
    // is what the query can use.
    EXPECT_EQ(ordered, (QStringList{"bkracun.iznos", "bkracun.broj"}));
    ASSERT_EQ(d.groupList->count(), 1);
    EXPECT_EQ(d.groupList->item(0)->text(), QStringLiteral("bkpartner.naziv"));
    // Empties the group list so that the query below is ordered but not grouped. takeItem() passes
    // ownership to the caller, hence the delete.
    delete d.groupList->takeItem(0);

    addCondition(d, QStringLiteral("bkpartner.Naziv partnera"), QStringLiteral("="), QStringLiteral("O"));
    printtest::PreviewCloser closer;
    ASSERT_TRUE(d.run(true)) << d.lastQuery().toStdString();
    std::vector<Invoice> want;
    for (const Invoice &i : kInvoices)
        if (nazivOf(i.partner).startsWith(QLatin1Char('O'))) want.push_back(i);
    // Amount is the first order field and broj the second; a stable sort keeps equal amounts in
    // broj order. The partners beginning with "O" have R03 300, R04 75, R05 500 and R06 100, so
    // the wanted order is R04, R06, R03, R05, which differs from the fixture's.
    std::stable_sort(want.begin(), want.end(), [](const Invoice &a, const Invoice &b) { return a.iznos < b.iznos; });
    QStringList wantNumbers;
    for (const Invoice &i : want) wantNumbers << QString::fromUtf8(i.broj);
    EXPECT_EQ(firstCells(d.lastRows()), wantNumbers) << d.lastQuery().toStdString();
}

// TEST_P only defines the tests; this line supplies the engines as parameters, and GetParam()
// returns the current one.
DBTEST_ON_BOTH_ENGINES(SqlbilderTest);

} // namespace
