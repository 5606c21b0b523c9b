// Rate texts into the six-line form on both engines: the plain forms, MFN and its fractions, the
// contract references and the choice of a contract row, the loop of an MFN reference, and the
// scaling of a form over a grid of values and factors.

#include "tarifftestsupport.h"

#include "tariff/gdavcalc.h"

#include <functional>

using namespace tartest;
using tariff::gdavcalc;

namespace {

// Feeds rate texts to gdavcalc and compares the six-line form, the missing-rate flag and the
// notices with tables of expected values. The fixture first stores tariff numbers and contract
// rows whose codes overlap, so the expected rate tells which row answered. The parameterised tests
// share that data and the notice log, which takeNotices empties between checks. The two scaling
// tests at the end use no database: one works out the expected form in whole-number arithmetic for
// f_setstope, the other checks the reading of numbers alone.
class RateText : public TariffTest {
protected:
    void SetUp() override
    {
        TariffTest::SetUp();
        // A fatal assertion in the base only returns from the base, so without this check the
        // inserts would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        tariff("0101210000", "12,8");
        tariff("9900000001", "MFN");      // leads back to itself
        tariff("9900000002", "PRILOG 9"); // its contract rate is MFN
        contract("PRILOG 9", "99", "MFN");
        // A range beats every leading part, a ten-character one too.
        contract("PRILOG 2", "0702000000", "7", "7,5");
        contract("PRILOG 2", "0702 do 0709", "8", "8,5");
        // The longest leading part wins; a shorter one after it does not take over.
        contract("PRILOG 3", "07", "1", "0,5");
        contract("PRILOG 3", "0703", "2", "1,5");
        // For 0703100000 the matches are 07, 0703 and 070, and 0703 with its four characters gives
        // 2. For 0704000000 just 07 and 070 match, so the answer is 3.
        contract("PRILOG 3", "070", "3", "2,5");
        // On equal counts the earlier row stays: leading parts and ranges alike.
        contract("PRILOG 4", "0704", "11");
        contract("PRILOG 4", "0704", "12");
        contract("PRILOG 5", "0701 do 0710", "21");
        contract("PRILOG 5", "0704 do 0704", "22");
        // An upper bound that is a leading part covers the numbers below it.
        contract("PRILOG 6", "0101 do 0101", "6 + 10 €/100 kg");
        // The two names together are a contract of their own. With preference 2105 the whole text
        // is looked up and gives 9; without it PRILOG 3 answers, and its 070 row gives 3.
        contract("PRILOG 3; PRILOG 4", "07", "9");
        contract("PRILOG 1", "07", "4", "0");
    }
};

// Form, flag and notices are checked together because an empty form has two meanings: an empty
// text gives one silently, while `abc` gives one with the flag and a notice.
TEST_P(RateText, ResolvesEachFormOfARateText)
{
    struct Case {
        const char *text;
        const char *tarbr;
        bool quota;
        const char *preference;
        // An empty string means no form at all. A form with blank lines is different, as it still
        // holds five carriage returns.
        QString expected;
        bool missing; // the notice and the missing-rate signal
    };
    const std::vector<Case> cases = {
        {"10", "0703100000", false, "", form("10"), false},
        {"SL", "0703100000", false, "", form("0"), false},
        {" sl ", "0703100000", false, "", form("0"), false},
        {"12,8 + 176,8 €/100 kg", "0703100000", false, "", form("12,8", "176,8", "", "", "100", "KG"), false},
        {"176,8 €/100 kg", "0703100000", false, "", form("", "176,8", "", "", "100", "KG"), false},
        {"10 + 50 €/100 kg MAX 20 + 30 €/100 kg", "0703100000", false, "", form("10", "50", "20", "30", "100", "KG"), false},
        {"9 MAX 12", "0703100000", false, "", form("9", "", "12"), false},
        {"10 + 5", "0703100000", false, "", form("10"), false},
        {"176,8 €", "0703100000", false, "", form("", "176,8"), false},
        {"", "0703100000", false, "", QString(), false},
        // MFN: the number's own duty text, whole or a fraction of it.
        {"MFN", "0101210000", false, "", form("12,8"), false},
        {"50% MFN", "0101210000", false, "", form("  6,40"), false},
        {"50 MFN", "0101210000", false, "", form("  0,00"), false},
        // Contract references.
        {"PRILOG 3", "0703100000", false, "", form("2"), false},
        {"prilog 3", "0703100000", false, "", form("2"), false},
        {"PRILOG 3; PRILOG 4", "0704000000", false, "", form("3"), false},
        {"PRILOG 3; PRILOG 4", "0704000000", false, "2105", form("9"), false},
        {"10 (3)", "0703100000", false, "", form("10"), false},
        {"10 (3)", "0703100000", true, "", form("1,5"), false},
        {"10 (2;3)", "0703100000", false, "", form("10"), false},
        {"10 (3;4)", "0703100000", true, "", QString(), true}, // no contract "PRILOG 3;4"
        {"10", "0703100000", true, "2117", form("0"), false},  // the quota of "PRILOG 1"
        {"10", "0703100000", false, "2117", form("10"), false},
        // Contract rows: which one answers.
        {"PRILOG 2", "0702000000", false, "", form("8"), false},
        {"PRILOG 2", "0702000000", true, "", form("8,5"), false},
        {"PRILOG 2", "0710000000", false, "", QString(), true},
        {"PRILOG 4", "0704100000", false, "", form("11"), false},
        {"PRILOG 5", "0704100000", false, "", form("21"), false},
        {"PRILOG 6", "0101210000", false, "", form("6", "10", "", "", "100", "KG"), false},
        {"PRILOG 3", "9999999999", false, "", QString(), true},
        {"PRILOG 77", "0703100000", false, "", QString(), true},
        // No numeric reading at all: told as a missing rate.
        {"abc", "0703100000", false, "", QString(), true},
        // An MFN reference is followed one level deep.
        {"MFN", "9900000001", false, "", QString(), true},
        {"PRILOG 9", "9900000002", false, "", QString(), true},
    };
    gdavcalc calc;
    for (const Case &c : cases) {
        tariff::ratestatus status;
        const QString got = calc.f_tarstope(QString::fromUtf8(c.text), QString::fromUtf8(c.tarbr), c.quota,
                                            QString::fromUtf8(c.preference), &status);
        // The first call fills %1 and %2 together, the later ones the lowest marker left. A case
        // text with a percent sign right before a digit would be taken for a marker; `50% MFN` has
        // a space there.
        const QString label = QStringLiteral("%1 / %2 / quota %3 / %4").arg(QString::fromUtf8(c.text), QString::fromUtf8(c.tarbr))
                                  .arg(c.quota).arg(QString::fromUtf8(c.preference));
        EXPECT_EQ(got, c.expected) << label.toStdString();
        EXPECT_EQ(status.missingRate, c.missing) << label.toStdString();
        const QStringList shown = takeNotices();
        const std::string seen = label.toStdString() + ": " + shown.join(QLatin1Char('|')).toStdString();
        if (c.missing) {
            EXPECT_TRUE(shown.contains(checkNotice(c.tarbr))) << seen;
        } else {
            EXPECT_TRUE(shown.isEmpty()) << seen;
        }
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(RateText, ContractRatesAreTheBestRowsStoredTextOrEmpty)
{
    gdavcalc calc;
    EXPECT_EQ(calc.f_ugostopa(QStringLiteral(" prilog 6 "), QStringLiteral("0101210000"), false), QStringLiteral("6 + 10 €/100 kg"));
    EXPECT_EQ(calc.f_ugostopa(QStringLiteral("PRILOG 3"), QStringLiteral("0703100000"), true), QStringLiteral("1,5"));
    EXPECT_TRUE(takeNotices().isEmpty());
    // All three PRILOG 3 rows begin with 07, so none fits 0801000000: the result is empty, with
    // exactly one notice.
    EXPECT_EQ(calc.f_ugostopa(QStringLiteral("PRILOG 3"), QStringLiteral("0801000000"), false), QString());
    EXPECT_EQ(takeNotices(), QStringList{checkNotice("0801000000")});
    // The plain parsing alone: no contract and no MFN is looked up.
    EXPECT_EQ(gdavcalc::f_zaststo(QStringLiteral("sl"), QStringLiteral("0703100000")), form("0"));
    EXPECT_EQ(gdavcalc::f_zaststo(QStringLiteral("PRILOG 3"), QStringLiteral("0703100000")), form("PRILOG 3"));
    EXPECT_TRUE(takeNotices().isEmpty());
}

// The odd numbers must reach the query as plain values: a quote must not end the text, `%` must
// not match as a wildcard, and a second statement must not run.
TEST_P(RateText, QuotesAndSqlInANumberAreAValueThatFindsNothing)
{
    gdavcalc calc;
    for (const char *number : {"' OR '1'='1", "%", "'; DELETE FROM custtariffquote; --"}) {
        EXPECT_EQ(calc.f_ugostopa(QStringLiteral("PRILOG 3"), QString::fromUtf8(number), false), QString()) << number;
        EXPECT_EQ(calc.f_tarstope(QStringLiteral("MFN"), QString::fromUtf8(number), false, QString()), QString()) << number;
    }
    // Thirteen is the number of contract rows the fixture inserts, so a row added there changes
    // this figure.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM custtariffquote")).front().front().toNumber(), 13);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(RateText, AFailedQueryEndsTheProgramAfterItsReport)
{
    int ended = 0;
    // Counts the ends instead of stopping the process, so the test can go on to the next table.
    // The hook refers to the local `ended`, which is why the earlier one is put back before this
    // function returns.
    const base::FatalEnd previous = base::setFatalEnd([&] { ++ended; });
    gdavcalc calc;
    const struct {
        const char *table;
        std::function<void()> operation;
    } cases[] = {
        {"custtariff", [&] { calc.f_garstope(QStringLiteral("0703100000"), QString()); }},
        {"custtariffquote", [&] { calc.f_ugostopa(QStringLiteral("PRILOG 3"), QStringLiteral("0703100000"), false); }},
        {"sensgoods", [&] { calc.f_osjstope(QStringLiteral("0703100000"), QStringLiteral("  ")); }},
        {"trosgrp", [&] { calc.is_smoke(QStringLiteral("C1"), QStringLiteral("cigarete")); }},
    };
    int expected = 0;
    for (const auto &c : cases) {
        // Dropping the table makes the next query on it fail. It stays dropped, so the contract
        // lookup already runs without custtariff.
        run(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(c.table)));
        notices.log.clear();
        c.operation();
        EXPECT_EQ(ended, ++expected) << c.table;
        // The report shows the query that failed.
        EXPECT_FALSE(notices.log.filter(QString::fromLatin1(c.table), Qt::CaseInsensitive).isEmpty())
            << c.table << ": " << notices.log.join(QLatin1Char('|')).toStdString();
    }
    base::setFatalEnd(previous);
}

DBTEST_ON_BOTH_ENGINES(RateText);

/// Half away from zero to tenths of `tenths` × `percent` / 100, in tenths.
long long scaledTenths(long long tenths, long long percent)
{
    const long long x = tenths * percent; // hundredths of a tenth
    // Integer division cuts towards zero, so a negative is rounded as a positive and the sign put
    // back: -25 × 50 = -1250 becomes 1300 / 100 = 13, hence -13 tenths.
    return x >= 0 ? (x + 50) / 100 : -((-x + 50) / 100);
}

QString tenthsText(long long tenths)
{
    const long long a = tenths < 0 ? -tenths : tenths;
    // The sign is added apart because the whole part of -5 tenths is 0 and carries none; the text
    // must read -0,50.
    const QString digits = (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + QLatin1Char(',')
                           + QString::number(a % 10) + QLatin1Char('0');
    // Six is a least width: -1,30 gains one space, while 3744,60 has seven characters and stays
    // whole.
    return digits.rightJustified(6, QLatin1Char(' '));
}

TEST(RateScaling, ScalesTheFirstFourLinesOverAGridOfValuesAndFactors)
{
    // Covers each tenth from -2,5 to 10,0, then every 3,7 up to 2496,4.
    for (long long tenths = -25; tenths <= 25000; tenths += tenths < 100 ? 1 : 37) {
        for (long long percent : {0, 1, 5, 25, 33, 50, 75, 99, 100, 150}) {
            const QString value = QStringLiteral("%1,%2").arg(tenths / 10).arg(std::abs(tenths % 10));
            // From -0,9 to -0,1 the whole part prints as 0 without a sign: -5 first gives 0,5 and
            // becomes -0,5 here.
            const QString signedValue = tenths < 0 && tenths > -10 ? QStringLiteral("-") + value : value;
            // The third line is blank to show that scaling does not turn a blank into 0,00; the
            // last two must pass unchanged.
            const QString in = QStringList{signedValue, signedValue, QString(), signedValue, QStringLiteral("100"), QStringLiteral("KG")}
                                   .join(QLatin1Char('\r'));
            const QString want = tenthsText(scaledTenths(tenths, percent));
            const QString expected = QStringList{want, want, QString(), want, QStringLiteral("100"), QStringLiteral("KG")}
                                         .join(QLatin1Char('\r'));
            // The factor goes in as a double while the expected value comes from integers, so an
            // error at an exact half would show. The assert stops at the first mismatch instead of
            // repeating it over the grid.
            ASSERT_EQ(gdavcalc::f_setstope(in, double(percent) / 100.0), expected) << signedValue.toStdString() << " × " << percent << "%";
        }
    }
}

// A number at the start of the trimmed text is read with comma or point, and the rest is ignored:
// `10 (3)` gives 10. Text without a number gives 0, so hasratevalue is needed to tell it from a
// real zero.
TEST(RateScaling, ReadsTheNumericValueOfTheTrimmedText)
{
    const struct {
        const char *text;
        double value;
        bool has;
    } cases[] = {{" 12,8 ", 12.8, true}, {"176.8", 176.8, true}, {"10 (3)", 10, true}, {",5", 0.5, true},
                 {"-3", -3, true},      {"abc", 0, false},      {"", 0, false},       {"MFN", 0, false}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(tariff::ratevalue(QString::fromUtf8(c.text)), c.value) << c.text;
        EXPECT_EQ(tariff::hasratevalue(QString::fromUtf8(c.text)), c.has) << c.text;
    }
}

} // namespace
