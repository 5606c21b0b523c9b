// Codes that hold quotes or SQL text are bound values that find nothing, and the SQL log shows
// "?" where they went; a missing table or connection is reported, never taken as a price.

#include "pricingfixture.h"

#include "pricing/cambiovalute.h"
#include "pricing/recordprovider.h"
#include "pricing/schemeobracuna.h"
#include "pricing/spedugocalc.h"

#include "base/sqltext.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pricing;

namespace {

// Runs the pricing lookups first against full tables with codes that hold SQL, then against a
// dropped table and no connection. SetUp fills contracts, rates, code lists, schemes and
// shipments, so an empty answer cannot come from empty tables. What the services report gathers in
// `errors`, which the tests compare with the number of messages they expect.
class SafetyTest : public PricingDbTest {
protected:
    void SetUp() override
    {
        PricingDbTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // rows would be added to a database that was not set up.
        if (HasFatalFailure()) return;
        addContracts();
        addRateLists();
        addCodeLists();
        addSchemes();
        addShipments();
    }
};

DBTEST_ON_BOTH_ENGINES(SafetyTest);

TEST_P(SafetyTest, ACodeHoldingQuotesOrSqlFindsNothingAndTheLogHasQuestionMarks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("SqlLog.txt"));
    base::setSqlLogPath(path);
    base::setNsqllog(1);

    const QString hostile = QStringLiteral("O'Hara'; --");
    const QString always = QStringLiteral("x' OR '1'='1");
    for (const QString &code : {hostile, always}) {
        DPUsluge usluge;
        EXPECT_TRUE(usluge.PostaviAktivniZapis(code).isEmpty());
        DPRivora rivora;
        EXPECT_TRUE(rivora.PostaviAktivniZapis(code).isEmpty());
        DPPosiljka posiljka;
        EXPECT_TRUE(posiljka.PostaviAktivniZapis(code).isEmpty());
        schemeobracuna scheme;
        EXPECT_TRUE(scheme.setactivescheme(code).isEmpty());

        spedugocalc calc;
        calc.cidfirme = code;
        calc.sif_sta = code;
        calc.cindrz = code;
        EXPECT_FALSE(calc.SetActiveContract());
        calc.ozn_ugo = code;
        // Not 0, so that the price of 0 below cannot come from an empty quantity.
        calc.ninbto = 10;
        EXPECT_DOUBLE_EQ(calc.calcprice(), 0);

        cambiovalute conv;
        conv.datum = QDate(2024, 1, 11);
        conv.id_banke = code;
        conv.setactivelist();
        EXPECT_TRUE(conv.brliste.isEmpty());
    }
    // A code holding a NUL character cannot be bound: it finds nothing and asks nothing.
    DPUsluge nul;
    // Cut off at the NUL, this code would read PRIJEVOZ, a plain code without any quotes.
    EXPECT_TRUE(nul.PostaviAktivniZapis(QStringLiteral("PRIJEVOZ") + QChar(0)).isEmpty());
    // Logging stops before the file is read, and the path is taken back because the folder goes
    // away with `dir` at the end of the test.
    base::setNsqllog(0);
    base::setSqlLogPath(QString());

    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // These two show that statements did reach the log; the checks for absent text below would
    // also pass on an empty file.
    EXPECT_TRUE(text.contains(QStringLiteral("FROM usluge WHERE sifra = ?"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FROM teclist WHERE datum <= ? AND id_banke = ?"))) << text.toStdString();
    // Only the part after the quote is searched for, so a code written with its quote doubled
    // (O''Hara) would be caught too.
    EXPECT_FALSE(text.contains(QStringLiteral("Hara"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("'1'='1"))) << text.toStdString();
    // A code that is not found is an ordinary empty answer, not an error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // The tables are as they were.
    const auto rows = conn.query(QStringLiteral("SELECT COUNT(*) FROM usluge"));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->rows.front().front().toInteger(), 3);
}

TEST_P(SafetyTest, AReadThatFailsIsReportedAndPricesNothing)
{
    run(QStringLiteral("DROP TABLE ugo_row"));
    conn.reloadCatalogue();
    spedugocalc calc;
    calc.ozn_ugo = QStringLiteral("U-KUP-DE");
    calc.sif_sta = QStringLiteral("PRIJEVOZ");
    calc.cindrz = QStringLiteral("DE");
    calc.ninbto = 340;
    EXPECT_DOUBLE_EQ(calc.calcprice(), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Usluga spedugocalc nije mogla pročitati podatke"))) << errors.front().toStdString();

    // Without the run's connection every service finds nothing and says why.
    errors.clear();
    base::appset();
    DPUsluge usluge;
    EXPECT_TRUE(usluge.PostaviAktivniZapis(QStringLiteral("PRIJEVOZ")).isEmpty());
    // A marker text: a failed read must return 0 and leave the caller's packet untouched.
    QString packet = QStringLiteral("as it was");
    EXPECT_EQ(usluge.UzmiZapis(packet), 0);
    EXPECT_EQ(packet, QStringLiteral("as it was"));
    // One message for each of the two calls since the list was cleared; the assertion also guards
    // front() against an empty list.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("baza podataka nije otvorena"))) << errors.front().toStdString();
}

} // namespace
