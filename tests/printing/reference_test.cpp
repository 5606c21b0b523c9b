/*
 * Renders fixture layouts to PDF and compares each page with a stored picture. Each test fills its
 * cursors with fixed rows and passes the layout, the cursor's alias and the expected page count to
 * compare(). The firm, the dates and the amounts are constants, because any change in them would
 * change the pictures.
 */
#include "referencesupport.h"

using namespace printing;
using engine::Value;

namespace {

// The fixtures of every band, every item kind and a label sheet, rendered to PDF and compared
// with their reviewed pictures.
class ReferenceTest : public ::testing::Test {
protected:
    ReferenceTest() : guard_(session), firm_(QStringLiteral("Ryx Špedicija d.o.o."), QStringLiteral("12345678901")) {}

    // Renders `file` from the fixtures over the selected cursor and compares every page.
    void compare(const QString &file, const QString &extension, const QString &start, int expectedPages)
    {
        // Reports are looked up in the working folder's reports/, which starts empty, so the
        // layout and its logo are copied there first.
        work.copyFixture(file);
        work.copyFixture(QStringLiteral("logo.png"));
        ReportJob job;
        // "bands.rpt" becomes "bands", with the extension passed separately; the same base name
        // selects the reference pictures.
        job.rptfile = QFileInfo(file).completeBaseName();
        job.extension = extension;
        job.startSelect = start;
        QString reason;
        const auto report = PreparedReport::prepare(job, &reason);
        ASSERT_TRUE(report) << reason.toStdString();
        int pages = 0;
        const auto pdf = printtest::renderPdf(*report, session, &reason, &pages);
        ASSERT_TRUE(pdf) << reason.toStdString();
        // A wrong page count stops here, before any picture is compared.
        ASSERT_EQ(pages, expectedPages);
        printtest::compareWithReference(*pdf, job.rptfile, expectedPages);
    }

    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
    printtest::FirmScope firm_;
};

TEST_F(ReferenceTest, EveryBandAndItemKind)
{
    printtest::makeCursor(session, QStringLiteral("zaglavlje"), QStringLiteral("broj C(10), datum D"),
                          {{Value::text("P-2024/17"), Value::date(QDate(2024, 3, 5))}});
    std::vector<std::vector<Value>> rows;
    const char *kinds[] = {"Hrana", "Strojevi", "Tekstil"};
    // Integer division puts rows 1 to 15 in "Hrana", 16 to 30 in "Strojevi" and 31 to 44 in
    // "Tekstil", so equal kinds stay together. More than 45 rows would read past the array.
    for (int i = 1; i <= 44; ++i)
        rows.push_back({Value::text(QString::fromLatin1(kinds[(i - 1) / 15])), Value::text(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'))),
                        Value::text(QStringLiteral("Artikl broj %1 – čćžšđ").arg(i)), Value::number(i * 12.35, 2)});
    printtest::makeCursor(session, QStringLiteral("roba"), QStringLiteral("vrsta C(10), sifra C(5), naziv C(40), iznos N(12,2)"), rows);
    compare(QStringLiteral("bands.rpt"), QStringLiteral(".rpt"), QStringLiteral("roba"), 2);
}

TEST_F(ReferenceTest, ALabelSheet)
{
    std::vector<std::vector<Value>> rows;
    // The last column needs 64-bit arithmetic: row 10 gives 11111111120, whose eleven digits just
    // fill C(11).
    for (int i = 1; i <= 10; ++i)
        rows.push_back({Value::text(QStringLiteral("Partner %1 d.o.o.").arg(i)), Value::text(QStringLiteral("Ulica %1").arg(i * 3)),
                        Value::text("10000"), Value::text("Zagreb"), Value::text(QStringLiteral("%1").arg(11111111110LL + i))});
    printtest::makeCursor(session, QStringLiteral("partneri"), QStringLiteral("naziv C(30), adresa C(30), posta C(5), mjesto C(20), oib C(11)"), rows);
    compare(QStringLiteral("adrese.lbl"), QStringLiteral(".lbl"), QStringLiteral("partneri"), 1);
}

} // namespace
