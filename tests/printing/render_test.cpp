/*
 * Renders small report and label layouts to PDF and checks the text of the resulting pages. A test
 * writes its layout into the work folder, sets up cursors in the fixture's session, fills a
 * ReportJob and passes it to pages(), which prepares and renders the report and gives back one
 * string per page, or none and a reason when a step fails. The session, the record pointers and
 * filters of its cursors and the work folder are shared by the renders of one test, so layout,
 * rows, filter and pointer must be in place before pages() is called. Expected totals and band
 * orders are worked out from the rows beside the layout and compared with the text read back from
 * the PDF.
 */
#include "printtestsupport.h"

#include "printing/reportrenderer.h"
#include <QRegularExpression>

using namespace printing;
using engine::Value;

namespace {

// A report of one code per detail line, 10 mm high: 25 lines on an A4 page between a 10 mm page
// header and a 10 mm page footer with "Strana n od m".
QByteArray lineReport(const QString &detailExpr = QStringLiteral("sifra"))
{
    // The expression lands inside a double-quoted XML attribute, hence the escaping: a quote or a
    // < in it would otherwise end the attribute or break the XML. The layout holds a single %1, so
    // the one arg() call fills it and nothing else.
    return QStringLiteral(R"X(<report>
  <header><environment>PAPERSIZE=9
ORIENTATION=0</environment></header>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Zaglavlje</text></pageheader>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="%1"/></detail>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8"
     expr="'Strana ' + ALLTRIM(STR(_PAGENO)) + ' od ' + ALLTRIM(STR(_PAGETOTAL))"/></pagefooter>
</report>)X").arg(detailExpr.toHtmlEscaped()).toUtf8();
}

// Two digits with a leading zero, so 7 gives R07 and 40 gives R40. The equal length keeps one code
// from being part of another: a search for R01 does not hit R10, which codesOn() relies on.
QString code(int i) { return QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')); }

/// The sums and counts of the footers "Zbroj <sum> br. <count>" on the pages' flattened text, in
/// the order they print.
std::vector<std::pair<qint64, qint64>> footerTotals(const QString &flat)
{
    // Works on text from printtest::flat, where "Zbroj 780 br. 39" has become "Zbroj780br.39". The
    // count takes in whatever digits follow it, so a layout read this way must print a letter next
    // after the count, as "R01", "Skupina" or "Zbroj" do. The sum must come without a thousands
    // separator or sign, hence format="99999" in those layouts.
    std::vector<std::pair<qint64, qint64>> out;
    static const QRegularExpression footer(QStringLiteral("Zbroj(\\d+)br\\.(\\d+)"));
    for (auto m = footer.globalMatch(flat); m.hasNext();) {
        const auto hit = m.next();
        out.push_back({hit.captured(1).toLongLong(), hit.captured(2).toLongLong()});
    }
    return out;
}

// Googletest builds a new fixture for each TEST_F, so a pointer moved, a filter set or a cursor
// added in one test does not reach the next. Within a test they last from one call of pages() to
// the next.
class RenderTest : public ::testing::Test {
protected:
    // The guard takes the session as its argument, and members are built in the order they are
    // declared, not in that of this list. `session` therefore has to stay declared before
    // `guard_`, which also means the guard is destroyed first.
    RenderTest() : guard_(session)
    {
        std::vector<std::vector<Value>> rows;
        // `rb` equals the record number, so a filter on rb can be read as a range of records.
        // `djel` is 1 except on record 40, which serves two ends: grouping by it gives the three
        // runs 1-39, 40 and 41-60, and dividing by it fails in the middle of the report.
        for (int i = 1; i <= 60; ++i)
            rows.push_back({Value::text(code(i)), Value::number(i, 0), Value::number(i == 40 ? 0 : 1, 0)});
        stavke = printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("sifra C(4), rb N(3,0), djel N(1,0)"),
                                       rows);
    }

    // The text of each rendered page; empty with `error` set when the report did not render.
    std::vector<QString> pages(const ReportJob &job, QString *error = nullptr)
    {
        // One reason serves both steps: prepare() and renderPdf() each fill it when they fail, and
        // the caller gets the text without learning which step it came from. On success `error` is
        // left as it was, so a caller that reuses the string may still hold an earlier text.
        QString reason;
        auto report = PreparedReport::prepare(job, &reason);
        if (!report) {
            if (error) *error = reason;
            return {};
        }
        // Rendering needs the prepared report and the session with its open cursors, so a fault in
        // the data, such as a division by zero on a later record, can end the print after the
        // layout was accepted. The whole result is then given up; no pages printed before the
        // fault are returned.
        auto pdf = printtest::renderPdf(*report, session, &reason);
        if (!pdf) {
            if (error) *error = reason;
            return {};
        }
        return printtest::pdfPages(*pdf);
    }

    // The defaults ask for a whole report: no FOR or WHILE clause, no scope, and pages 1 to 9999,
    // far more than these tests print. Tests change single members of the returned job, usually
    // the layout's name and the driving cursor, before rendering.
    ReportJob job(const QString &forWhile = QString(), const QString &scope = QString(), int first = 1, int last = 9999)
    {
        ReportJob j;
        // The name goes without its extension; the layouts are written as .rpt and found with the
        // job's default extension. The label test sets `extension` to .lbl itself.
        j.rptfile = QStringLiteral("linije");
        j.forWhile = forWhile;
        j.scope = scope;
        j.startPage = first;
        j.endPage = last;
        j.startSelect = QStringLiteral("stavke");
        return j;
    }

    // The members are destroyed from the last to the first, so the work folder outlives the guard
    // and the session that are declared after it.
    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
    // A plain pointer from makeCursor on `session`. The fixture does not delete it, and it must
    // not be used once the cursor named "stavke" is closed.
    engine::Cursor *stavke = nullptr;
};

// Codes (R01…R60) printed on a page, in order.
QStringList codesOn(const QString &page)
{
    // Goes through the codes in number order and asks for each whether the page holds it, wherever
    // it stands. The list is thus ascending and free of duplicates whatever the print order; it
    // agrees with the print order here because `stavke` is printed by record number.
    QStringList out;
    for (int i = 1; i <= 60; ++i)
        if (page.contains(code(i))) out << code(i);
    return out;
}

// Runs one layout over many jobs and checks how many records come out, on which pages, and with
// which record and footer the first printed page begins.
TEST_F(RenderTest, ScopeForWhileAndPagesDecideWhatIsPrinted)
{
    work.write(QStringLiteral("linije.rpt"), lineReport());
    // Record 51 is the starting point for the scopes that depend on the pointer. NEXT 5 prints 51
    // to 55 and REST 51 to 60, while ALL and a job without scope and clause start at record 1.
    stavke->goTo(51);
    // FOR passes over records that do not match and goes on; WHILE stops at the first one that
    // does not. "FOR rb <= 30 AND NOT rb = 1" with ALL gives records 2 to 30, 29 of them, as 25
    // and 4. "WHILE rb < 56" without a scope starts at the pointer and gives 51 to 55, but with
    // ALL "WHILE rb < 30" starts at record 1 and gives 29 records. A page range leaves the
    // numbering alone: printing pages 2 to 3 still begins with "Strana 2 od 3".
    const struct {
        const char *forWhile;
        const char *scope;
        int first, last;
        std::vector<int> perPage; ///< codes per printed page
        int firstCode;            ///< the first code printed
        const char *firstFooter;
    } cases[] = {
        {"", "", 1, 9999, {25, 25, 10}, 1, "Strana 1 od 3"},
        {"", "ALL", 2, 3, {25, 10}, 26, "Strana 2 od 3"},
        {"", "ALL", 3, 3, {10}, 51, "Strana 3 od 3"},
        {"", "ALL", 2, 2, {25}, 26, "Strana 2 od 3"},
        {"", "NEXT 5", 1, 9999, {5}, 51, "Strana 1 od 1"},
        {"", "REST", 1, 9999, {10}, 51, "Strana 1 od 1"},
        {"", "RECORD 7", 1, 9999, {1}, 7, "Strana 1 od 1"},
        {"FOR rb > 50", "", 1, 9999, {10}, 51, "Strana 1 od 1"},
        {"FOR rb <= 30 AND NOT rb = 1", "ALL", 1, 9999, {25, 4}, 2, "Strana 1 od 2"},
        {"WHILE rb < 56", "", 1, 9999, {5}, 51, "Strana 1 od 1"},
        {"WHILE rb < 30", "ALL", 1, 9999, {25, 4}, 1, "Strana 1 od 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.forWhile) + " / " + c.scope + " / " + std::to_string(c.first) + "-" + std::to_string(c.last));
        QString error;
        const std::vector<QString> got = pages(job(c.forWhile, c.scope, c.first, c.last), &error);
        // Has to be an ASSERT: the lines below index perPage by page and call got.front(), which
        // is undefined on an empty vector. No case expects zero pages, so a failed render stops
        // here and shows its reason.
        ASSERT_EQ(got.size(), c.perPage.size()) << error.toStdString();
        for (std::size_t p = 0; p < got.size(); ++p) EXPECT_EQ(codesOn(got[p]).size(), std::size_t(c.perPage[p])) << p;
        // value(0) gives an empty string when the page holds no code, so a blank page fails the
        // comparison instead of reading past the list's end.
        EXPECT_EQ(codesOn(got.front()).value(0), code(c.firstCode));
        EXPECT_TRUE(printtest::flat(got.front()).contains(printtest::flat(QString::fromUtf8(c.firstFooter))))
            << got.front().toStdString();
        EXPECT_TRUE(got.front().contains(QStringLiteral("Zaglavlje")));
    }
    EXPECT_EQ(stavke->recno(), 51) << "printing moves no record pointer";
}

TEST_F(RenderTest, TheTitleAndPageBandsReadTheRecordsTheyStandBy)
{
    // The title reads the first record, each page header the first record of its page and each
    // page footer the last one, as the driving cursor's fields and as its alias's.
    work.write(QStringLiteral("raspon.rpt"), R"X(<report>
  <title height="10"><field x="0" y="0" width="100" height="8" expr="'Prvi:' + sifra + ';'"/></title>
  <pageheader height="10"><field x="0" y="0" width="100" height="8" expr="'Od:' + stavke.sifra + ';'"/></pageheader>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="sifra"/></detail>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8" expr="'Do:' + sifra + ';'"/></pagefooter>
</report>)X");
    // The second clause leaves out record 1 and, in the middle, record 40. The first record
    // printed is then R08, so a band that read the cursor's first record instead of the first one
    // selected would show R01.
    for (const char *forWhile : {"", "FOR rb > 7 AND rb <> 40"}) {
        SCOPED_TRACE(forWhile);
        // The title takes 10 mm of the first page only, so the page breaks fall elsewhere than in
        // lineReport(). The test asks for at least two pages, not for a fixed number of lines on
        // each.
        ReportJob j = job(QString::fromLatin1(forWhile));
        j.rptfile = QStringLiteral("raspon");
        QString error;
        const auto got = pages(j, &error);
        ASSERT_GE(got.size(), 2u) << error.toStdString();
        // The prefix and the semicolon are printed by the bands themselves, so a match comes from
        // a title, page header or page footer and not from a detail line, which prints the bare
        // code.
        static const QRegularExpression marks(QStringLiteral("(Prvi|Od|Do):(R\\d\\d);"));
        for (std::size_t p = 0; p < got.size(); ++p) {
            const QString page = printtest::flat(got[p]);
            QStringList codes = codesOn(got[p]);
            ASSERT_FALSE(codes.isEmpty()) << p;
            // Keyed by the band's prefix, so the comparison below is of whole maps: a missing
            // header or footer fails it, and so does a band printed where none is expected.
            std::map<QString, QString> shown;
            for (auto m = marks.globalMatch(page); m.hasNext();) {
                const auto hit = m.next();
                shown[hit.captured(1)] = hit.captured(2);
            }
            std::map<QString, QString> expected{{QStringLiteral("Od"), codes.front()}, {QStringLiteral("Do"), codes.back()}};
            // The title belongs to the report and not to the page. Page 2 and later must lack
            // "Prvi", which the map comparison checks by having no such key.
            if (p == 0) expected[QStringLiteral("Prvi")] = codes.front();
            EXPECT_EQ(shown, expected) << "page " << p + 1 << ": " << page.toStdString();
        }
    }
}

// Covers two ways of having no records: a driving cursor from which the clause selects none, and
// no driving cursor at all.
TEST_F(RenderTest, WithoutRecordsTitlePageBandsAndSummaryPrintOnce)
{
    work.write(QStringLiteral("prazno.rpt"), R"X(<report>
  <title height="10"><text x="0" y="0" width="100" height="8">Naslov</text></title>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Zaglavlje</text></pageheader>
  <group expr="sifra"><groupheader height="10"><text x="0" y="0" width="50" height="8">Grupa</text></groupheader></group>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="sifra"/></detail>
  <pagefooter height="10"><text x="0" y="0" width="100" height="8">Podnožje</text></pagefooter>
  <summary height="10"><field x="0" y="0" width="100" height="8" expr="sifra" calc="count"/></summary>
</report>)X");
    // rb ends at 60, so the clause selects nothing although the cursor has rows.
    ReportJob j = job(QStringLiteral("FOR rb > 100"));
    j.rptfile = QStringLiteral("prazno");
    const auto got = pages(j);
    ASSERT_EQ(got.size(), 1u);
    // The "0" is the summary's count over no records; no other band of this layout prints a digit.
    // A count thus prints 0 when there was nothing to count.
    for (const char *t : {"Naslov", "Zaglavlje", "Podnožje", "0"}) EXPECT_TRUE(got[0].contains(QString::fromUtf8(t))) << t;
    // A group opens with a record, so without one its header is not printed either.
    EXPECT_FALSE(got[0].contains(QStringLiteral("Grupa")));

    // A report over no cursor at all: the same bands once.
    work.write(QStringLiteral("bez.rpt"), R"X(<report>
  <title height="10"><text x="0" y="0" width="100" height="8">Naslov</text></title>
  <detail height="10"><text x="0" y="0" width="100" height="8">Redak</text></detail>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8" expr="'Strana ' + STR(_PAGENO, 1)"/></pagefooter>
  <summary height="10"><text x="0" y="0" width="100" height="8">Kraj</text></summary>
</report>)X");
    // Both sources of a driving cursor are emptied: the session's selected area here and the job's
    // startSelect below. The clause has to go as well, since rb is a field of `stavke`, which no
    // longer drives the report.
    session.select(QString());
    j.rptfile = QStringLiteral("bez");
    j.startSelect.clear();
    j.forWhile.clear();
    QString error;
    const auto none = pages(j, &error);
    ASSERT_EQ(none.size(), 1u) << error.toStdString();
    for (const char *t : {"Naslov", "Strana1", "Kraj"}) EXPECT_TRUE(printtest::flat(none[0]).contains(QString::fromUtf8(t))) << t;
    // With no cursor to walk, the detail band is not printed even once, though its text needs no
    // field.
    EXPECT_FALSE(none[0].contains(QStringLiteral("Redak")));
}

// Checks sums per group, a sum that runs on through the groups, and the summary's sum, all over
// amounts with decimals.
TEST_F(RenderTest, GroupsSumInWholeUnitsAndCount)
{
    // Group A adds up to 0.10 + 0.20 + 1234.56 = 1234.86 and group B to 2.675 - 0.005 = 2.67,
    // together 1237.53. B's values carry three decimals though the column is declared with two,
    // and the format in the footers shows three.
    auto *roba = printtest::makeCursor(session, QStringLiteral("roba"), QStringLiteral("vrsta C(1), iznos N(10,2)"),
                                       {{Value::text("A"), Value::number(0.1, 2)},
                                        {Value::text("A"), Value::number(0.2, 2)},
                                        {Value::text("A"), Value::number(1234.56, 2)},
                                        {Value::text("B"), Value::number(2.675, 3)},
                                        {Value::text("B"), Value::number(-0.005, 3)}});
    ASSERT_NE(roba, nullptr);
    work.write(QStringLiteral("grupe.rpt"), R"X(<report>
  <group expr="vrsta">
    <groupheader height="8"><field x="0" y="0" width="60" height="6" expr="'Vrsta ' + vrsta"/></groupheader>
    <groupfooter height="8">
      <field x="0" y="0" width="60" height="6" expr="'Zbroj ' + vrsta"/>
      <field x="60" y="0" width="40" height="6" expr="iznos" calc="sum" format="999,999.999"/>
      <field x="100" y="0" width="20" height="6" expr="vrsta" calc="count"/>
      <field x="120" y="0" width="40" height="6" expr="iznos" calc="sum" reset="report" format="999,999.999"/>
    </groupfooter>
  </group>
  <detail height="8"><field x="0" y="0" width="60" height="6" expr="iznos" format="999,999.99"/></detail>
  <summary height="8"><field x="0" y="0" width="60" height="6" expr="iznos" calc="sum" format="999,999.999"/></summary>
</report>)X");
    ReportJob j = job();
    j.rptfile = QStringLiteral("grupe");
    j.startSelect = QStringLiteral("roba");
    const auto got = pages(j);
    ASSERT_EQ(got.size(), 1u);
    // A picture is written with a comma for thousands and a point for decimals but prints the
    // Croatian way round, so 999,999.999 turns 1234.86 into 1.234,860.
    const QString t = printtest::flat(got[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("VrstaA")) && t.contains(QStringLiteral("VrstaB")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.234,56"))) << "a detail value in its picture";
    EXPECT_TRUE(t.contains(QStringLiteral("1.234,860"))) << t.toStdString(); // 0,10 + 0,20 + 1.234,56 exactly
    // Also shows that the group's sum began again: carried over from group A it would print
    // 1.237,530, which is what the field with reset="report" prints in this same footer.
    EXPECT_TRUE(t.contains(QStringLiteral("2,670"))) << t.toStdString();     // 2,675 - 0,005 in thousandths
    EXPECT_TRUE(t.contains(QStringLiteral("1.237,530"))) << t.toStdString(); // the report's running sum and summary
    EXPECT_TRUE(t.contains(QStringLiteral("3")) && t.contains(QStringLiteral("2")));
}

TEST_F(RenderTest, AGroupSumStartsAgainWithEachGroupWithOrWithoutAGroupHeader)
{
    // Records 1 to 45 grouped by `djel`: 1 to 39 (1), 40 (0), 41 to 45 (1). Each footer sums
    // and counts its own group's records, whether the group has a header band or only a footer.
    std::vector<std::pair<qint64, qint64>> expected; // sum of rb and count per group, in order
    // No record has -1 as its `djel`, so the first record opens a group through the same test as
    // the later ones.
    int previous = -1;
    for (int rb = 1; rb <= 45; ++rb) {
        const int djel = rb == 40 ? 0 : 1;
        // The value 1 comes back after record 40 and opens a new group, since a group is a run of
        // neighbouring records and not a gathering of equal values. The list ends as (780, 39),
        // (40, 1), (215, 5).
        if (djel != previous) expected.push_back({0, 0});
        expected.back().first += rb;
        ++expected.back().second;
        previous = djel;
    }
    for (const bool withHeader : {true, false}) {
        // An empty string in place of the header band leaves a group with a footer alone, so both
        // forms are tested with the same rows and the same expected totals.
        const QString header = withHeader ? QStringLiteral(R"(<groupheader height="8"><text x="0" y="0" width="60" height="6">Skupina</text></groupheader>)")
                                          : QString();
        work.write(QStringLiteral("skupine.rpt"), QStringLiteral(R"X(<report>
  <group expr="djel">%1
    <groupfooter height="8">
      <text x="0" y="0" width="20" height="6">Zbroj</text>
      <field x="20" y="0" width="30" height="6" expr="rb" calc="sum" format="99999"/>
      <text x="50" y="0" width="10" height="6">br.</text>
      <field x="60" y="0" width="20" height="6" expr="rb" calc="count"/>
    </groupfooter>
  </group>
  <detail height="8"><field x="0" y="0" width="60" height="6" expr="sifra"/></detail>
</report>)X").arg(header).toUtf8());
        // The clause cuts the last run at record 45, so the third group closes because the records
        // end and not because `djel` changes.
        ReportJob j = job(QStringLiteral("FOR rb <= 45"));
        j.rptfile = QStringLiteral("skupine");
        QString error;
        const auto got = pages(j, &error);
        ASSERT_FALSE(got.empty()) << error.toStdString();
        QString all;
        // The 45 detail lines of 8 mm take 360 mm, more than the height of an A4 page, so the
        // footers fall on different pages. Joining the pages in order gives footerTotals() all of
        // them in one sequence.
        for (const QString &page : got) all += printtest::flat(page);
        const std::vector<std::pair<qint64, qint64>> printed = footerTotals(all);
        EXPECT_EQ(printed, expected) << (withHeader ? "with" : "without") << " a group header: " << all.toStdString();
    }
}

TEST_F(RenderTest, AGroupBreaksOnlyWhereItsValueChangesEmptyAndNullValuesToo)
{
    // Runs of one group value, blank and NULL values among them (a column read from the database
    // may hold NULL): each run is one group whose footer sums and counts that run's records.
    const Value nullText = Value::null(engine::Type::Character), nullNumber = Value::null(engine::Type::Numeric);
    const auto text = [](const char *t) { return Value::text(QString::fromLatin1(t)); };
    const auto number = [](int n) { return Value::number(n, 0); };
    // The first case must give five groups with the sums 3, 12, 48, 64 and 128: NULL, A, blank,
    // NULL again and B. Blank and NULL are different values, as are number 0 and NULL, and an
    // empty date and a NULL date. The last two cases cover a single NULL record and a NULL as the
    // report's last group.
    const struct {
        const char *fields;
        std::vector<Value> keys; ///< the group value of each record, in order
    } cases[] = {
        {"kljuc C(3), kol N(5,0)", {nullText, nullText, text("A"), text("A"), text(""), text(""), nullText, text("B")}},
        {"kljuc N(3,0), kol N(5,0)", {nullNumber, nullNumber, nullNumber, number(1), number(1), nullNumber, number(0), number(0)}},
        {"kljuc D, kol N(5,0)", {Value::date(QDate()), Value::date(QDate()), Value::null(engine::Type::Date), Value::null(engine::Type::Date)}},
        {"kljuc C(3), kol N(5,0)", {nullText}},
        {"kljuc C(3), kol N(5,0)", {text("A"), nullText}},
    };
    // Written once for all the cases, since it names only fields common to them; the type of
    // `kljuc` changes with the cursor and not with the layout.
    work.write(QStringLiteral("kljuc.rpt"), R"X(<report>
  <group expr="kljuc">
    <groupheader height="8"><text x="0" y="0" width="60" height="6">Skupina</text></groupheader>
    <groupfooter height="8">
      <text x="0" y="0" width="20" height="6">Zbroj</text>
      <field x="20" y="0" width="30" height="6" expr="kol" calc="sum" format="99999"/>
      <text x="50" y="0" width="10" height="6">br.</text>
      <field x="60" y="0" width="20" height="6" expr="kol" calc="count"/>
    </groupfooter>
  </group>
  <detail height="8"><text x="0" y="0" width="60" height="6">Red</text></detail>
</report>)X");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + ", " + std::to_string(c.keys.size()) + " records");
        // Each record's quantity a power of two: a group's sum tells which records it took.
        std::vector<std::vector<Value>> rows;
        std::vector<std::pair<qint64, qint64>> expected; // sum and count per group, in order
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // With these quantities records 3 and 4 add up to 4 + 8 = 12, a sum no other choice of
            // records gives. A record put into the wrong group therefore changes two sums, even
            // where the counts happen to agree.
            const qint64 kol = qint64(1) << i;
            rows.push_back({c.keys[i], Value::number(double(kol), 0)});
            // NULL is settled before equalValues() is asked: two NULLs belong to one group, a NULL
            // and any other value do not. Only two real values are compared, and a comparison
            // without a result counts as a change of group. The test i > 0 must stay first,
            // because i - 1 would wrap round on the unsigned index.
            const bool same = i > 0 && (c.keys[i].isNull() || c.keys[i - 1].isNull()
                                            ? c.keys[i].isNull() && c.keys[i - 1].isNull()
                                            : engine::equalValues(c.keys[i], c.keys[i - 1], engine::Exactness::On).value_or(false));
            if (!same) expected.push_back({0, 0});
            expected.back().first += kol;
            ++expected.back().second;
        }
        // Each case builds a cursor of the same name with other fields, so the one from the case
        // before has to be closed first. In the first case there is none of that name yet.
        session.close(QStringLiteral("grupe"));
        ASSERT_NE(printtest::makeCursor(session, QStringLiteral("grupe"), QString::fromLatin1(c.fields), rows), nullptr);
        ReportJob j = job();
        j.rptfile = QStringLiteral("kljuc");
        j.startSelect = QStringLiteral("grupe");
        QString error;
        const auto got = pages(j, &error);
        // At most eight records in five groups print here, 18 bands of 8 mm or 144 mm in all, so
        // one page holds every case and the totals can be read from it alone.
        ASSERT_EQ(got.size(), 1u) << error.toStdString();
        const QString all = printtest::flat(got[0]);
        const std::vector<std::pair<qint64, qint64>> printed = footerTotals(all);
        EXPECT_EQ(printed, expected) << all.toStdString();
        // Counting the headers catches a group that was opened twice or not at all, which the
        // footers' totals alone would not show for the header band.
        EXPECT_EQ(all.count(QStringLiteral("Skupina")), qsizetype(expected.size())) << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("Red")), qsizetype(c.keys.size()));
    }
}

// The sums must not depend on a detail band being printed: the records still have to be walked and
// added up when the layout has nothing to show for them.
TEST_F(RenderTest, AReportOfTotalsOnlyWithoutADetailBandSumsAndCountsEveryRecord)
{
    // Records 1 to 45 grouped by `djel`: 1 to 39 (1), 40 (0), 41 to 45 (1), with nothing printed
    // per record: each group footer gives its group's sum and count, the summary the report's.
    std::vector<std::pair<qint64, qint64>> expected; // sum of rb and count per group, in order
    qint64 total = 0;
    int previous = -1;
    for (int rb = 1; rb <= 45; ++rb) {
        const int djel = rb == 40 ? 0 : 1;
        if (djel != previous) expected.push_back({0, 0});
        expected.back().first += rb;
        ++expected.back().second;
        total += rb;
        previous = djel;
    }
    // The summary prints the same words "Zbroj" and "br." as the group footers, so footerTotals()
    // reads it as one more pair. It comes last, as (1035, 45), which is 780 + 40 + 215 over all 45
    // records.
    expected.push_back({total, 45});
    for (const bool withHeader : {true, false}) {
        const QString header = withHeader ? QStringLiteral(R"(<groupheader height="8"><text x="0" y="0" width="60" height="6">Skupina</text></groupheader>)")
                                          : QString();
        work.write(QStringLiteral("ukupno.rpt"), QStringLiteral(R"X(<report>
  <group expr="djel">%1
    <groupfooter height="8">
      <text x="0" y="0" width="20" height="6">Zbroj</text>
      <field x="20" y="0" width="30" height="6" expr="rb" calc="sum" format="99999"/>
      <text x="50" y="0" width="10" height="6">br.</text>
      <field x="60" y="0" width="20" height="6" expr="rb" calc="count"/>
    </groupfooter>
  </group>
  <summary height="8">
    <text x="0" y="0" width="20" height="6">Zbroj</text>
    <field x="20" y="0" width="30" height="6" expr="rb" calc="sum" format="99999"/>
    <text x="50" y="0" width="10" height="6">br.</text>
    <field x="60" y="0" width="20" height="6" expr="rb" calc="count"/>
  </summary>
</report>)X").arg(header).toUtf8());
        // The summary covers the records the clause selects, not the whole cursor: the 60 rows
        // would give 1830.
        ReportJob j = job(QStringLiteral("FOR rb <= 45"));
        j.rptfile = QStringLiteral("ukupno");
        QString error;
        const auto got = pages(j, &error);
        ASSERT_FALSE(got.empty()) << error.toStdString();
        QString all;
        for (const QString &page : got) all += printtest::flat(page);
        // One comparison checks the values, the number of groups and that the summary follows the
        // last group footer.
        const std::vector<std::pair<qint64, qint64>> printed = footerTotals(all);
        EXPECT_EQ(printed, expected) << (withHeader ? "with" : "without") << " a group header: " << all.toStdString();
    }
}

TEST_F(RenderTest, ASumOfOnlyEmptyValuesPrintsEmptyAndOneOfSomeSumsThose)
{
    // A column converted at a rate that may be missing: no rate, no amounts and no sum.
    auto *roba = printtest::makeCursor(session, QStringLiteral("roba"), QStringLiteral("iznos N(10,2), tecaj N(10,4)"),
                                       {{Value::number(10.25, 2), Value::number(0, 4)}, {Value::number(20.5, 2), Value::number(0, 4)}});
    ASSERT_NE(roba, nullptr);
    work.write(QStringLiteral("tecaj.rpt"), R"X(<report>
  <detail height="8"><field x="0" y="0" width="60" height="6" expr="IIF(tecaj = 0, .NULL., ROUND(iznos * tecaj, 2))" format="999,999.99"/></detail>
  <summary height="8">
    <text x="0" y="0" width="20" height="6">Kn:</text>
    <field x="20" y="0" width="60" height="6" expr="IIF(tecaj = 0, .NULL., ROUND(iznos * tecaj, 2))" calc="sum" format="999,999.99"/>
    <field x="80" y="0" width="60" height="6" expr="iznos" calc="sum" format="999,999.99"/>
  </summary>
</report>)X");
    ReportJob j = job();
    j.rptfile = QStringLiteral("tecaj");
    j.startSelect = QStringLiteral("roba");
    // The plain sum of `iznos`, 10.25 + 20.50 = 30,75, is printed in both cases beside the
    // converted one. At rate 2 the second row gives 20.50 * 2 = 41,00, and the two fields run
    // together as "41,0030,75" once the spaces are gone.
    struct Case {
        double secondRate;
        const char *summary; ///< the summary line as printed
    } const cases[] = {
        {0, "Kn:30,75"},          // only the plain sum
        {2, "Kn:41,0030,75"},     // the second row's 41,00 summed, the empty first one passed over
    };
    for (const Case &c : cases) {
        // replace() writes to the current record, so the pointer has to be put on row 2 first.
        // This is repeated in each round, because a render has taken place in between.
        ASSERT_TRUE(roba->goTo(2));
        ASSERT_TRUE(roba->replace(QStringLiteral("tecaj"), Value::number(c.secondRate, 4)));
        const auto got = pages(j);
        ASSERT_EQ(got.size(), 1u);
        const QString t = printtest::flat(got[0]);
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.summary))) << c.secondRate << ": " << t.toStdString();
        // The check works because none of the right amounts, 41,00 and 30,75, contains "0,00".
        // Other test amounts, such as 40,00, would set it off without a fault in the report.
        EXPECT_FALSE(t.contains(QStringLiteral("0,00"))) << "no empty value printed as 0,00: " << t.toStdString();
    }
}

TEST_F(RenderTest, LetterheadReadsTheFirmAndOtherCursors)
{
    // The layout reads company.naziv and company.oib. The scope is a named object, so it lasts to
    // the end of the test and covers the render; an unnamed temporary would be gone after this
    // line.
    printtest::FirmScope firm(QStringLiteral("Ryx Špedicija d.o.o."), QStringLiteral("12345678901"));
    auto *z = printtest::makeCursor(session, QStringLiteral("zaglavlje"), QStringLiteral("broj C(10), datum D"),
                                    {{Value::text("P-17"), Value::date(QDate(2024, 3, 5))}});
    ASSERT_NE(z, nullptr);
    // Leaves `stavke` as the selected area, so that `zaglavlje` is a cursor the report can reach
    // by its alias and nothing more.
    session.select(QStringLiteral("stavke"));
    work.write(QStringLiteral("memo.rpt"), R"X(<report>
  <title height="20">
    <field x="0" y="0" width="150" height="8" expr="company.naziv + ', OIB ' + company.oib"/>
    <field x="0" y="10" width="150" height="8" expr="'Broj ' + ALLTRIM(zaglavlje.broj) + ' od ' + DTOC(zaglavlje.datum)"/>
  </title>
  <detail height="8"><field x="0" y="0" width="60" height="6" expr="sifra"/></detail>
</report>)X");
    // A single record is enough to print the title once, and it keeps the output to one page.
    ReportJob j = job(QString(), QStringLiteral("RECORD 1"));
    j.rptfile = QStringLiteral("memo");
    const auto got = pages(j);
    ASSERT_EQ(got.size(), 1u);
    const QString t = printtest::flat(got[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("RyxŠpedicijad.o.o.,OIB12345678901"))) << t.toStdString();
    // DTOC prints the date as day, month and year with points, and the blanks around "od" are
    // dropped from the compared text.
    EXPECT_TRUE(t.contains(QStringLiteral("BrojP-17od05.03.2024"))) << t.toStdString();
}

TEST_F(RenderTest, LabelsFillTheSheetAcrossThenDown)
{
    // Starts without rows; the loop appends one and then fills its first field, by index 0, on the
    // record just added.
    auto *p = printtest::makeCursor(session, QStringLiteral("partneri"), QStringLiteral("naziv C(20)"), {});
    for (int i = 1; i <= 25; ++i) {
        p->append();
        p->replace(0, Value::text(QStringLiteral("Partner %1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    // With no margins the sheet is used to its edges: three labels of 70 mm take the 210 mm width
    // of A4, and eight rows of 37 mm take 296 of its 297 mm. That makes 24 labels to a sheet, so
    // 25 partners put exactly one on the second.
    work.write(QStringLiteral("nalj.lbl"), R"X(<labels>
  <page left="0" top="0" right="0" bottom="0"/>
  <label width="70" height="37" columns="3"><field x="2" y="2" width="60" height="8" expr="naziv"/></label>
</labels>)X");
    ReportJob j = job();
    j.rptfile = QStringLiteral("nalj");
    // The extension makes the job look for nalj.lbl. A <labels> layout saved as .rpt is refused,
    // as the next test shows.
    j.extension = QStringLiteral(".lbl");
    j.startSelect = QStringLiteral("partneri");
    const auto got = pages(j);
    ASSERT_EQ(got.size(), 2u) << "8 rows of 3 labels fit on A4: 24 on the first sheet";
    EXPECT_TRUE(printtest::flat(got[0]).contains(QStringLiteral("Partner24")));
    EXPECT_FALSE(printtest::flat(got[0]).contains(QStringLiteral("Partner25")));
    EXPECT_TRUE(printtest::flat(got[1]).contains(QStringLiteral("Partner25")));
}

TEST_F(RenderTest, FaultsNameTheFileAndTheItem)
{
    // The second string is a piece of the Croatian message, enough to tell which element,
    // attribute, expression or alias is at fault. The cases on alias "nema" count on no test
    // cursor having that name, and those on alias "stavke" on the fixture having opened it, so
    // that the fault found is the one meant.
    const struct {
        const char *layout;
        const char *wantInMessage;
    } cases[] = {
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\" expr=\"NEPOZNATA(sifra)\"/></detail></report>",
         "redak 1"},
        {"<report><detail height=\"5\"><polygon/></detail></report>", "nepoznat element <polygon>"},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\" colour=\"red\">a</text></detail></report>",
         "nema atribut colour"},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\" font=\"Arial\">a</text></detail></report>",
         "nepoznat font \"Arial\""},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\" expr=\"nema_polja\"/></detail></report>",
         "polje nema_polja"},
        {"<report><detail height=\"5\"><image x=\"0\" y=\"0\" width=\"9\" height=\"5\" file=\"nema.png\"/></detail></report>",
         "nema.png"},
        {"<labels><label width=\"5\" height=\"5\"/></labels>", "datoteka .rpt sadrži <report>"},
        {"<!DOCTYPE report [<!ENTITY x \"y\">]><report/>", "deklaraciju vrste dokumenta"},
        {"<report><detail height=\"5\">", "XML nije ispravno napisan"},
        {"<report><detail height=\"5\"/><children alias=\"nema\"><childdetail height=\"5\"/></children></report>",
         "radno područje \"nema\" nije otvoreno"},
        {"<report><detail height=\"5\"/><children alias=\"stavke\"><childheader height=\"5\"/></children></report>",
         "<children> treba <childdetail>"},
        {"<report><children alias=\"stavke\"><childdetail height=\"5\"/></children></report>", "izvještaj ga mora imati"},
        {"<report><detail height=\"5\"/><children alias=\"stavke\"><childdetail height=\"5\"><field x=\"0\" y=\"0\" "
         "width=\"9\" height=\"5\" expr=\"rb\" calc=\"sum\"/></childdetail></children></report>",
         "u <children> se ne zbraja i ne broji"},
        {"<report><detail height=\"5\"/><summaryrows alias=\"nema\"><rowsdetail height=\"5\"><field x=\"0\" y=\"0\" "
         "width=\"9\" height=\"5\" expr=\"nema.iznos\"/></rowsdetail></summaryrows></report>",
         "radno područje \"nema\" nije otvoreno"},
        {"<report><summaryrows alias=\"stavke\"><rowsheader height=\"5\"/></summaryrows></report>",
         "<summaryrows> treba <rowsdetail>"},
        {"<report><summaryrows alias=\"stavke\"><childdetail height=\"5\"/></summaryrows></report>",
         "nepoznat element <childdetail> u <summaryrows>"},
        {"<report><summaryrows><rowsdetail height=\"5\"/></summaryrows></report>", "<summaryrows> treba atribut alias"},
        {"<report><summaryrows alias=\"stavke\"><rowsdetail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" "
         "height=\"5\" expr=\"rb\" calc=\"count\"/></rowsdetail></summaryrows></report>",
         "u <summaryrows> se ne zbraja i ne broji"},
    };
    // The same file is overwritten for each case, so a render has to read the layout again; the
    // message of an earlier case would not hold the wanted words.
    for (const auto &c : cases) {
        work.write(QStringLiteral("los.rpt"), c.layout);
        ReportJob j = job();
        j.rptfile = QStringLiteral("los");
        QString error;
        // A fault must give no page at all, whichever of the two steps in pages() finds it.
        EXPECT_TRUE(pages(j, &error).empty()) << c.layout;
        EXPECT_TRUE(error.contains(QStringLiteral("los.rpt"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.wantInMessage))) << error.toStdString();
    }
}

TEST_F(RenderTest, TheLayoutReaderSaysInCroatianWhatIsWrongAndWhere)
{
    // One fault of each kind the reader itself finds; the message names file and line and says
    // in Croatian what is wrong, with no English word beside the layout's own names.
    const struct {
        const char *layout;
        const char *want;
    } cases[] = {
        {"<html/>", "redak 1: korijenski element mora biti <report> ili <labels>"},
        {"<report>\n<detail height=\"5\"/>\n<detail height=\"5\"/></report>", "redak 3: <detail> smije stajati samo jednom"},
        {"<report><detail height=\"-1\"/></report>", "visina pojasa ne može biti negativna"},
        {"<report><detail height=\"pet\"/></report>", "height=\"pet\" nije broj milimetara"},
        {"<report><detail height=\"5\">slovo</detail></report>", "tekst izvan stavke: \"slovo\""},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\" bold=\"da\">a</text></detail></report>",
         "bold je \"true\" ili \"false\""},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\" align=\"middle\">a</text></detail></report>",
         "align je left, center ili right"},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\" size=\"1\">a</text></detail></report>",
         "size=\"1\" nije veličina fonta"},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"-9\" height=\"5\">a</text></detail></report>",
         "širina i visina stavke ne mogu biti negativne"},
        {"<report><detail height=\"5\"><text y=\"0\" width=\"9\" height=\"5\">a</text></detail></report>", "<text> treba atribut x"},
        {"<report><detail height=\"5\"><line x1=\"0\" y1=\"0\" x2=\"9\" y2=\"0\"><box/></line></detail></report>",
         "<line> ne sadrži <box>"},
        {"<report><detail height=\"5\"><box x=\"0\" y=\"0\" width=\"9\" height=\"5\" fill=\"nijedna\"/></detail></report>",
         "fill=\"nijedna\" nije boja"},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\"/></detail></report>", "<field> treba atribut expr"},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\" expr=\"rb\" calc=\"avg\"/></detail></report>",
         "calc je sum ili count"},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\" expr=\"rb\" reset=\"report\"/></detail></report>",
         "reset pripada polju s atributom calc"},
        {"<report><summary height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\" expr=\"rb\" calc=\"sum\" reset=\"group\"/>"
         "</summary></report>",
         "reset je \"report\", ili \"group\" u pojasu grupe"},
        {"<report><detail height=\"5\"><image x=\"0\" y=\"0\" width=\"9\" height=\"5\"/></detail></report>", "<image> treba atribut file"},
        {"<report><detail height=\"5\"><image x=\"0\" y=\"0\" width=\"9\" height=\"5\" file=\"nema.png\"/></detail></report>",
         "slika nema.png ne može se pročitati"},
        {"<report><group><groupheader height=\"5\"/></group><detail height=\"5\"/></report>", "<group> treba atribut expr"},
        {"<report><group expr=\"rb\"><polygon/></group><detail height=\"5\"/></report>", "nepoznat element <polygon> u <group>"},
        {"<report><columns height=\"0\"/></report>", "<columns> treba pozitivnu visinu"},
        {"<report><columns height=\"5\"/><detail height=\"5\"/></report>", "izvještaj sa <columns> nema <detail>"},
        {"<report><detail height=\"5\"/><summaryrows alias=\"stavke\"/></report>", "<summaryrows> treba <rowsdetail>"},
    };
    // Words of the English messages the reader used to give.
    static const QStringList english{QStringLiteral("the"), QStringLiteral("is"), QStringLiteral("needs"), QStringLiteral("unknown"),
                                     QStringLiteral("not"), QStringLiteral("no"), QStringLiteral("has"), QStringLiteral("holds"),
                                     QStringLiteral("cannot"), QStringLiteral("line"), QStringLiteral("must"), QStringLiteral("or")};
    // Each layout goes through the same three checks: the message names file and line, it holds
    // the wanted Croatian words, and nothing of it outside the layout's own names is on the
    // English list.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        work.write(QStringLiteral("los.rpt"), c.layout);
        ReportJob j = job();
        j.rptfile = QStringLiteral("los");
        QString error;
        EXPECT_TRUE(pages(j, &error).empty());
        EXPECT_TRUE(error.contains(QStringLiteral("los.rpt, redak "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.want))) << error.toStdString();
        // The words outside the layout's own names (elements, quoted values, the file).
        QString words = error.mid(error.indexOf(QStringLiteral(": ")) + 2);
        // Takes out elements, quoted values, attribute names before an equals sign and picture
        // file names. Without this "<line> ne sadrži <box>" would fail, because "line" is both an
        // element of the layout and a word on the list.
        static const QRegularExpression names(QStringLiteral("<[^>]*>|\"[^\"]*\"|\\b[a-z0-9]+=|\\S+\\.png"));
        words.remove(names);
        // Without its Unicode option QRegularExpression counts only ASCII letters as word
        // characters, so Croatian letters split words too: "širina" leaves "irina". Keep this in
        // mind when a word is added to the list, since it is compared with such pieces.
        for (const QString &w : words.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts))
            EXPECT_FALSE(english.contains(w)) << "English word \"" << w.toStdString() << "\" in " << error.toStdString();
    }
}

TEST_F(RenderTest, AWalkPrintsTheRowsUnderEachRecordAndHeadsEveryPageItGoesOnTo)
{
    // Rows of another cursor whose filter follows the record printed: two under R01, none under
    // R02, thirty under R03 (more than the rest of the page holds), one under R04 that the
    // report does not print.
    std::vector<std::vector<Value>> rows;
    // The numbering starts at 1 in each call, so the two calls for parent 3 give the names K3-1 to
    // K3-15 twice, and the expected lists below repeat them.
    const auto add = [&rows](int parent, int n) {
        for (int k = 1; k <= n; ++k) rows.push_back({Value::number(parent, 0), Value::text(QStringLiteral("K%1-%2").arg(parent).arg(k))});
    };
    add(3, 15); // stored before the others: the walk shows them in the cursor's order, not by parent
    add(1, 2);
    add(4, 1);
    add(3, 15);
    engine::Cursor *kids = printtest::makeCursor(session, QStringLiteral("djeca"), QStringLiteral("roditelj N(3,0), naziv C(10)"), rows);
    // The filter reads rb from the record `stavke` stands on. The same cursor thus shows other
    // rows for each record printed, provided the pointer of `stavke` is moved to that record
    // before its rows are walked.
    ASSERT_TRUE(kids->setFilter(QStringLiteral("roditelj = stavke.rb")));
    work.write(QStringLiteral("stablo.rpt"), QByteArrayLiteral(R"X(<report>
  <header><environment>PAPERSIZE=9
ORIENTATION=0</environment></header>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Zaglavlje</text></pageheader>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="'Red ' + sifra"/></detail>
  <children alias="djeca">
    <childheader height="10"><field x="0" y="0" width="100" height="8" expr="'Djeca od ' + stavke.sifra"/></childheader>
    <childdetail height="10"><field x="0" y="0" width="100" height="8" expr="ALLTRIM(djeca.naziv) + '/' + sifra"/></childdetail>
  </children>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8" expr="'Strana ' + ALLTRIM(STR(_PAGENO))"/></pagefooter>
</report>)X"));
    // Record 51 lies outside the records printed, so the check at the end can tell a pointer put
    // back from one left on the last record, 3.
    stavke->goTo(51);
    ReportJob j = job(QStringLiteral("FOR rb <= 3"));
    j.rptfile = QStringLiteral("stablo");
    QString error;
    const std::vector<QString> got = pages(j, &error);
    ASSERT_EQ(got.size(), 2u) << error.toStdString();
    // The bands of each page in order, read back as the words they print.
    QStringList expected1{"Red R01", "Djeca od R01", "K1-1/R01", "K1-2/R01", "Red R02", "Red R03", "Djeca od R03"};
    for (int k = 1; k <= 15; ++k) expected1 << QStringLiteral("K3-%1/R03").arg(k);
    for (int k = 1; k <= 3; ++k) expected1 << QStringLiteral("K3-%1/R03").arg(k);
    QStringList expected2{"Djeca od R03"};
    for (int k = 4; k <= 15; ++k) expected2 << QStringLiteral("K3-%1/R03").arg(k);
    // Keeps the spaces and the line order, unlike the flattened text used elsewhere, since the
    // order of the bands is what is tested. Page header and footer start with other words and drop
    // out.
    const auto bands = [](const QString &page) {
        QStringList out;
        for (QString line : page.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(QLatin1String("Red ")) || line.startsWith(QLatin1String("Djeca")) || line.startsWith(QLatin1Char('K')))
                out << line;
        }
        return out;
    };
    // The second group of R03's rows repeats the names K3-1…K3-15 of the first.
    EXPECT_EQ(bands(got[0]), expected1);
    EXPECT_EQ(bands(got[1]), expected2);
    // The row of parent 4 is stored between the two sets for parent 3, so it would show up if the
    // walk passed the filter by.
    EXPECT_FALSE(got[0].contains(QStringLiteral("K4-1")) || got[1].contains(QStringLiteral("K4-1")));
    EXPECT_EQ(stavke->recno(), 51) << "the walk puts the pointer back";
}

TEST_F(RenderTest, ASummaryWalkPrintsEveryRowOfItsCursorAfterTheGroupsAndHeadsEveryPageItGoesOnTo)
{
    // Twenty records, the group's footer, then the recap's rows and the summary: the page holds
    // 25 bands of 10 mm, so the recap's header and four rows end the first page and the rest,
    // headed again, go on to the second.
    engine::Cursor *rekap = printtest::makeCursor(session, QStringLiteral("rekap"), QStringLiteral("stopa N(5,2), iznos N(10,2)"), {});
    for (int k = 1; k <= 13; ++k) {
        ASSERT_TRUE(rekap->append());
        ASSERT_TRUE(rekap->replace(0, Value::number(k, 2)));
        ASSERT_TRUE(rekap->replace(1, Value::number(k * 10.5, 2)));
    }
    ASSERT_TRUE(rekap->setFilter(QStringLiteral("stopa <> 7"))); // a row the cursor does not show is not printed
    work.write(QStringLiteral("rekap.rpt"), QByteArrayLiteral(R"X(<report>
  <header><environment>PAPERSIZE=9
ORIENTATION=0</environment></header>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Zaglavlje</text></pageheader>
  <group expr="djel"><groupfooter height="10"><field x="0" y="0" width="100" height="8" expr="'Grupa ' + STR(rb, 2)"/></groupfooter></group>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="'Red ' + sifra"/></detail>
  <summaryrows alias="rekap">
    <rowsheader height="10"><text x="0" y="0" width="100" height="8">Rekapitulacija</text></rowsheader>
    <rowsdetail height="10"><field x="0" y="0" width="100" height="8" expr="'Stopa ' + ALLTRIM(STR(rekap.stopa, 5, 2)) + ' iznos ' + ALLTRIM(STR(rekap.iznos, 10, 2)) + ' uz ' + sifra"/></rowsdetail>
  </summaryrows>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8" expr="'Strana ' + ALLTRIM(STR(_PAGENO))"/></pagefooter>
  <summary height="10"><text x="0" y="0" width="100" height="8">Kraj</text></summary>
</report>)X"));
    // Picks out the lines by how they begin, in page order, and leaves aside the page header and
    // footer.
    const auto bands = [](const QString &page) {
        QStringList out;
        for (QString line : page.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            for (const char *start : {"Red ", "Grupa", "Rekap", "Stopa", "Kraj"})
                if (line.startsWith(QLatin1String(start))) out << line;
        }
        return out;
    };
    // Builds a row as the layout prints it, with a decimal comma: for k = 3 "Stopa 3,00 iznos
    // 31,50 uz R20". The R20 is `sifra` without an alias, which during this walk reads the last
    // record printed of the driving cursor.
    const auto recapRow = [](int k) {
        return QStringLiteral("Stopa %1,00 iznos %2 uz R20").arg(k).arg(QString::number(k * 10.5, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    };
    stavke->goTo(51);
    // Record 3 passes the filter, so the pointer can stay there. It differs from the first and the
    // last row, where a walk might leave it.
    rekap->goTo(3);
    ReportJob j = job(QStringLiteral("FOR rb <= 20"));
    j.rptfile = QStringLiteral("rekap");
    QString error;
    std::vector<QString> got = pages(j, &error);
    ASSERT_EQ(got.size(), 2u) << error.toStdString();
    // Twenty records, one group footer, the recap's header and three rows fill the 25 bands of
    // page 1. All twenty have djel 1, so there is one group, and its footer reads rb from its last
    // record, 20.
    QStringList expected1;
    for (int i = 1; i <= 20; ++i) expected1 << QStringLiteral("Red ") + code(i);
    expected1 << QStringLiteral("Grupa 20") << QStringLiteral("Rekapitulacija");
    for (int k = 1; k <= 3; ++k) expected1 << recapRow(k);
    QStringList expected2{QStringLiteral("Rekapitulacija")};
    // Of the 13 rows the filter hides number 7. Three stand on page 1, so nine go on to page 2,
    // under the repeated header and before the summary.
    for (int k : {4, 5, 6, 8, 9, 10, 11, 12, 13}) expected2 << recapRow(k);
    expected2 << QStringLiteral("Kraj");
    EXPECT_EQ(bands(got[0]), expected1);
    EXPECT_EQ(bands(got[1]), expected2);
    EXPECT_EQ(stavke->recno(), 51) << "the driving cursor's pointer is put back";
    EXPECT_EQ(rekap->recno(), 3) << "the walked cursor's pointer stays";

    // A cursor without rows: neither the walk's header nor a row, the summary right after the group.
    ASSERT_TRUE(rekap->setFilter(QStringLiteral("stopa > 100")));
    got = pages(j, &error);
    ASSERT_EQ(got.size(), 1u) << error.toStdString();
    const QStringList onlyPage = bands(got[0]);
    // Guards the mid() below, which counts back two places from the end of the list.
    ASSERT_GE(onlyPage.size(), 2);
    EXPECT_EQ(onlyPage.mid(onlyPage.size() - 2), (QStringList{QStringLiteral("Grupa 20"), QStringLiteral("Kraj")}));
    EXPECT_FALSE(got[0].contains(QStringLiteral("Rekapitulacija")));
    EXPECT_EQ(stavke->recno(), 51);
}

TEST_F(RenderTest, AFieldFailingHalfWayStopsTheRender)
{
    // Only record 40 has djel 0. With 25 lines to a page the division fails on the second page,
    // after a full page has been laid out, and the render must still end without any pages.
    work.write(QStringLiteral("dijeli.rpt"), lineReport(QStringLiteral("STR(100 / djel)")));
    ReportJob j = job();
    j.rptfile = QStringLiteral("dijeli");
    QString error;
    EXPECT_TRUE(pages(j, &error).empty());
    // The message names the field by its expression, so the fault can be found in the layout.
    EXPECT_TRUE(error.contains(QStringLiteral("polje STR(100 / djel)"))) << error.toStdString();
}

TEST_F(RenderTest, AGroupFailingHalfWayStopsTheRenderAndPutsThePointerBack)
{
    // The walk moves the driving cursor's pointer to each record it prints the rows under; a group
    // whose expression fails on record 40 ends the print with the pointer where it stood.
    engine::Cursor *kids = printtest::makeCursor(session, QStringLiteral("djeca"), QStringLiteral("roditelj N(3,0), naziv C(10)"),
                                                 {{Value::number(2, 0), Value::text(QStringLiteral("K2"))}});
    ASSERT_TRUE(kids->setFilter(QStringLiteral("roditelj = stavke.rb")));
    work.write(QStringLiteral("grupa.rpt"), QByteArrayLiteral(R"X(<report>
  <group expr="STR(100 / djel)"><groupheader height="10"><text x="0" y="0" width="50" height="8">Grupa</text></groupheader></group>
  <detail height="10"><field x="0" y="0" width="100" height="8" expr="sifra"/></detail>
  <children alias="djeca"><childdetail height="10"><field x="0" y="0" width="100" height="8" expr="djeca.naziv"/></childdetail></children>
</report>)X"));
    // Starts once from beyond the failing record and once from the first record. A pointer left on
    // record 40, or simply sent back to the top, would fail at least one of the two.
    for (const int at : {51, 1}) {
        SCOPED_TRACE(at);
        stavke->goTo(at);
        ReportJob j = job();
        j.rptfile = QStringLiteral("grupa");
        QString error;
        // The failure has to come first for the last check to mean anything: it is the way out
        // through an error that must put the pointer back, not just the normal end of a print.
        EXPECT_TRUE(pages(j, &error).empty());
        EXPECT_TRUE(error.contains(QStringLiteral("grupa STR(100 / djel)"))) << error.toStdString();
        EXPECT_EQ(stavke->recno(), at) << "the pointer goes back where it stood";
    }
}

} // namespace
