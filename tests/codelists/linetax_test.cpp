// The line tax rule over the code lists as stored, on both engines: tariffs and exemptions found
// by their exact code, the exemption's memo row for the tariff's tax kind, and what a caller keeps
// when it stores tax and amount into two-decimal fields.

#include "codelists/linetax.h"

#include "../shell/schematestsupport.h"

#include "engine/fielddef.h"
#include "engine/memorows.h"
#include "engine/value.h"

namespace {

using engine::Value;

// Gives the tests one small set of rows, written straight into the two tables by the helpers
// below, so a test only calls codelists::lineTax and compares. The memo texts are spelled out by
// hand and not made by the row writer, which lets them hold forms that the writer does not
// produce, such as a tax kind with fewer blanks after it.
class LineTaxTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal assertion in the base only leaves the base's SetUp, so without this test the
        // inserts below would still run on a schema that was not made.
        if (HasFatalFailure()) return;
        // As a database made before codes had to be unique may hold them (its index waits until
        // they are mended): a second row of one code.
        run(QStringLiteral("DROP INDEX ux_por_tarifa_sifra"));
        tariff("PDV25", "PDV", 25);
        tariff("PDV10", "PDV", 10);
        tariff("PDV10", "PDV", 99); // a second row of one code: the first in stored order counts
        tariff("PP5", "PP", 5);
        // A memo row is the tax kind, the per cent waived and an amount, padded to 10, 6 and 16
        // characters. A slash closes each field and a carriage return the row; the decimal sign is
        // a comma.
        exemption("IZVOZ", "PDV       / 40,00/            0,00/\r");
        exemption("PUNO", "PDV       /100,00/            0,00/\r");
        // Holds a row for PP only: it halves the tax of PP5 and leaves that of PDV25 whole.
        exemption("DRUGI", "PP        / 50,00/            0,00/\r");
        // The two rows differ so that the result tells which was taken: 30 % waived leaves 17.50
        // of 25.00, while 80 % would leave 5.00.
        exemption("DVAPUT", "PDV       / 30,00/            0,00/\rPDV       / 80,00/            0,00/\r");
        // The blank row stands first, so a lookup that stopped at it would find 0 % and not the 20
        // % of the row behind it.
        exemption("PRAZNI", "          /  0,00/            0,00/\rPDV       / 20,00/            0,00/\r");
        exemption("PDVBLANKS", "PDV   / 60,00/  0,00/\r");
        exemption("MALO", "PDV       /  0,01/            0,00/\r");
    }

    // The code is not checked for being there already, which is what lets SetUp store PDV10 twice.
    // The rate is in per cent, 25 and not 0.25.
    void tariff(const char *code, const char *kind, double rate)
    {
        const auto key = conn.nextKey(QStringLiteral("por_tarifa"), QStringLiteral("uq_id"));
        // Ends this helper only, and SetUp goes on with its next row; the failure is still fatal
        // to the test, whose body is then not run.
        ASSERT_TRUE(key);
        run(QStringLiteral("INSERT INTO por_tarifa (uq_id, sifra, sifra_por, stopa) VALUES (?, ?, ?, ?)"),
            {Value::integer(*key), Value::text(QString::fromLatin1(code)), Value::text(QString::fromLatin1(kind)),
             Value::number(rate)});
    }
    void exemption(const char *code, const char *memo)
    {
        const auto key = conn.nextKey(QStringLiteral("osl_dav"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key);
        run(QStringLiteral("INSERT INTO osl_dav (uq_id, sifra, osl_dav) VALUES (?, ?, ?)"),
            {Value::integer(*key), Value::text(QString::fromLatin1(code)), Value::memo(QString::fromLatin1(memo))});
    }
};

/// What a caller keeps of a value in an N(16,2) field.
double kept(double v)
{
    // The field's two decimals do the rounding: 2.5125 comes back as 2.51, and 0.005 as 0.01.
    const auto stored = engine::fitToField({QStringLiteral("iznos"), engine::Type::Numeric, 16, 2}, Value::number(v));
    // A value that does not fit gives a number no case expects, so the comparison fails and does
    // not pass by chance.
    return stored ? stored->toNumber() : -1e9;
}

TEST_P(LineTaxTest, TaxAndAmountOfALineByTariffAndExemption)
{
    // The rate and the per cent are compared as the rule returns them, the tax and the amount only
    // after they went through kept().
    struct Case {
        const char *what;
        double net;
        const char *tariff;
        const char *exemption;
        double rate, percent, tax, amount; // tax and amount as a two-decimal field keeps them
    };
    // The first case worked through: 25 % of 100.00 is 25.00, 40 % of that is waived, 15.00 is
    // left and the line comes to 115.00. Where no tariff is found the exemption is expected as 0
    // too, even if its code is in the list, as with IZVOZ beside an empty tariff.
    const Case cases[] = {
        {"40 % of the tax waived", 100.00, "PDV25", "IZVOZ", 25, 40, 15.00, 115.00},
        {"the product 2.5125 kept as 2.51", 10.05, "PDV25", "", 25, 0, 2.51, 12.56},
        {"half a cent rounds away from zero", 0.02, "PDV25", "", 25, 0, 0.01, 0.03},
        {"the whole tax waived", 100.00, "PDV25", "PUNO", 25, 100, 0.00, 100.00},
        {"the exemption names another tax kind: full tax", 100.00, "PDV25", "DRUGI", 25, 0, 25.00, 125.00},
        {"the same tax kind twice: the first row", 100.00, "PDV25", "DVAPUT", 25, 30, 17.50, 117.50},
        {"a blank memo row matches no tax kind", 100.00, "PDV25", "PRAZNI", 25, 20, 20.00, 120.00},
        {"the memo's code with fewer blanks still matches", 100.00, "PDV25", "PDVBLANKS", 25, 60, 10.00, 110.00},
        {"another tax kind's exemption row", 200.00, "PP5", "DRUGI", 5, 50, 5.00, 205.00},
        {"no tariff: no tax", 100.00, "", "IZVOZ", 0, 0, 0.00, 100.00},
        {"a tariff not in the list: no tax", 100.00, "PDV7", "", 0, 0, 0.00, 100.00},
        {"an exemption not in the list: full tax", 100.00, "PDV25", "NEMA", 25, 0, 25.00, 125.00},
        {"two tariff rows of one code: the first stored", 50.00, "PDV10", "", 10, 0, 5.00, 55.00},
        {"trailing blanks of the codes are ignored", 100.00, "PDV25   ", "IZVOZ  ", 25, 40, 15.00, 115.00},
        {"a code is found exactly, not by its beginning", 100.00, "PDV", "IZV", 0, 0, 0.00, 100.00},
        {"letter case counts", 100.00, "pdv25", "", 0, 0, 0.00, 100.00},
        {"a credit line keeps its sign", -10.05, "PDV25", "", 25, 0, -2.51, -12.56},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto line = codelists::lineTax(conn, c.net, QString::fromLatin1(c.tariff), QString::fromLatin1(c.exemption));
        // A code that is not in the list is no failure: the result is there, with zeros. An empty
        // result means that the lookup itself failed, hence the connection's error text.
        ASSERT_TRUE(line) << conn.lastError().toStdString();
        EXPECT_DOUBLE_EQ(line->rate, c.rate);
        EXPECT_DOUBLE_EQ(line->exemption, c.percent);
        EXPECT_DOUBLE_EQ(kept(line->tax), c.tax);
        // A caller may store the rounded tax and add it to the net, or round the whole amount;
        // both must land on the same cent. For 10.05 the first way gives 10.05 + 2.51 = 12.56, the
        // second rounds 12.5625 to 12.56.
        EXPECT_DOUBLE_EQ(c.net + kept(line->tax), c.amount) << "the net plus the kept tax";
        EXPECT_DOUBLE_EQ(kept(line->amount), c.amount) << "the amount kept on its own agrees";
    }
}

TEST_P(LineTaxTest, TheRuleItselfDoesNotRound)
{
    // 25 % of 10.05 has four decimals, so a rounding inside the rule would show in tax and amount.
    // Only keptTax is expected in whole cents.
    const auto line = codelists::lineTax(conn, 10.05, QStringLiteral("PDV25"), QString());
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->tax, 2.5125);
    EXPECT_DOUBLE_EQ(line->amount, 12.5625);
    EXPECT_EQ(line->taxKind, "PDV");
    EXPECT_DOUBLE_EQ(line->keptTax, 2.51);
}

TEST_P(LineTaxTest, TheKeptTaxIsTheExactCentWhereTheProductHasTooManyDigits)
{
    // 40.200.000.002 cents × 25 % × 99,99 % is 10.048.995.000,49995 cents: 100.489.950,00. The
    // product in a double, rounded, gave 100.489.950,01.
    const auto line = codelists::lineTax(conn, 402000000.02, QStringLiteral("PDV25"), QStringLiteral("MALO"));
    ASSERT_TRUE(line) << conn.lastError().toStdString();
    // The smallest per cent that the memo's two decimals can hold; it gives the product its extra
    // digits.
    EXPECT_DOUBLE_EQ(line->exemption, 0.01);
    // Compared as a whole number of cents: 100489950.00 is 10048995000 units at two decimals. The
    // exact product lies only 0.00005 of a cent below the half that would round up.
    EXPECT_EQ(engine::toUnits(line->keptTax, 2), 10048995000);
    EXPECT_EQ(engine::toUnits(kept(line->keptTax), 2), 10048995000) << "the field keeps the cent as it is";
}

TEST_P(LineTaxTest, ACodeHoldingSqlFindsNothing)
{
    // Both texts must be compared whole, as codes. Read as part of a statement, the first would
    // match a tariff and the second would drop the table.
    const auto line = codelists::lineTax(conn, 100, QStringLiteral("PDV25' OR '1'='1"), QStringLiteral("x'; DROP TABLE osl_dav; --"));
    ASSERT_TRUE(line) << conn.lastError().toStdString();
    EXPECT_DOUBLE_EQ(line->tax, 0);
    EXPECT_TRUE(conn.query(QStringLiteral("SELECT uq_id FROM osl_dav"))) << "the table is still there";
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so a new fixture
// needs a line like this one too.
DBTEST_ON_BOTH_ENGINES(LineTaxTest);

TEST(ForeignText, TheFirstRowWhoseCodeHoldsTheLanguage)
{
    // Language 826 stands in two rows with different texts, so the result shows that the first one
    // counts.
    const QString memo = QStringLiteral("826       /Customs clearance/\r276       /Verzollung/\r826       /Second English/\r");
    EXPECT_EQ(codelists::foreignText(memo, QStringLiteral("826")), QStringLiteral("Customs clearance"));
    // Blanks around the language asked for are ignored, as are those that pad the stored code.
    EXPECT_EQ(codelists::foreignText(memo, QStringLiteral(" 276 ")), QStringLiteral("Verzollung"));
    // A language without a row gives no value at all, which a caller can tell from an empty text.
    EXPECT_FALSE(codelists::foreignText(memo, QStringLiteral("191")));
    EXPECT_FALSE(codelists::foreignText(QString(), QStringLiteral("826")));
}

} // namespace

namespace {

using engine::Value;

TEST(ExemptionRows, EachRowIsCodeRateAndAmountInTheirWidthsBlankRowsKept)
{
    const std::vector<std::vector<Value>> rows{
        {Value::text(QStringLiteral("PDV")), Value::number(40), Value::number(0)},
        {Value::text(QString()), Value::number(0), Value::number(0)},
        {Value::text(QStringLiteral("PP")), Value::number(100), Value::number(1234567.5)},
    };
    // The numbers are padded on the left and the code on the right: 1234567.5 becomes 1234567,50
    // with six blanks before it, 16 characters in all. A row without a code is written as blanks
    // and zeros and is not dropped.
    const QString memo = engine::memoRowsWriteDel(codelists::exemptionRowFields(), rows);
    EXPECT_EQ(memo, QStringLiteral("PDV       / 40,00/            0,00/\r"
                                   "          /  0,00/            0,00/\r"
                                   "PP        /100,00/      1234567,50/\r"));
    const auto back = engine::memoRowsReadDel(memo, codelists::exemptionRowFields());
    // Must stop the test on a wrong count, as the lines below index the third row.
    ASSERT_EQ(back.size(), 3u) << "the blank row is kept";
    EXPECT_EQ(back[2][1].toNumber(), 100);
    EXPECT_EQ(back[2][2].toNumber(), 1234567.5);
}

// The slash also closes a field in the memo. Written as it is, PDV/A would read back as the code
// PDV with A where the rate belongs, and the later fields would shift by one.
TEST(MemoRows, ASlashTypedIntoACodeOrAForeignTextShiftsNoField)
{
    struct Case {
        const char *what;
        const std::vector<engine::FieldDef> &fields;
        std::vector<Value> row;
    };
    const Case cases[] = {
        {"tax kind with a slash", codelists::exemptionRowFields(),
         {Value::text(QStringLiteral("PDV/A")), Value::number(25), Value::number(3.5)}},
        {"foreign text with a slash", codelists::foreignTextRowFields(),
         {Value::text(QStringLiteral("826")), Value::text(QStringLiteral("Import/export clearance"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString memo = engine::memoRowsWriteDel(c.fields, {c.row});
        const auto back = engine::memoRowsReadDel(memo, c.fields);
        ASSERT_EQ(back.size(), 1u);
        // Compared as trimmed text, so that the blanks that pad a field to its width do not count
        // and one loop serves both text and numbers.
        for (size_t i = 0; i < c.row.size(); ++i)
            EXPECT_EQ(back[0][i].toText().trimmed(), c.row[i].toText().trimmed()) << "field " << i;
    }
    // What the readers of the rows see.
    EXPECT_EQ(codelists::foreignText(engine::memoRowsWriteDel(codelists::foreignTextRowFields(), {cases[1].row}),
                                     QStringLiteral("826")),
              QStringLiteral("Import/export clearance"));
    // The indexes follow the order of the table above: cases[0] is the exemption row, cases[1] the
    // foreign text. A case put in before them would change what these checks read.
    EXPECT_EQ(codelists::exemptionPercent(engine::memoRowsWriteDel(codelists::exemptionRowFields(), {cases[0].row}),
                                          QStringLiteral("PDV/A")),
              25);
    // Rows written before the escapes read as they did.
    EXPECT_EQ(codelists::foreignText(QStringLiteral("826       /Clearance & storage/\r"), QStringLiteral("826")),
              QStringLiteral("Clearance & storage"));
}

} // namespace
