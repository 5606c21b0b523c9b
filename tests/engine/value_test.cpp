#include "engine/fielddef.h"
#include "engine/value.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <iomanip>

#include <gtest/gtest.h>

using namespace engine;

TEST(Rounding, HalfAwayFromZeroAtFifteenSignificantDigits)
{
    struct Case { double in; int dec; double out; };
    const Case cases[] = {
        // ties as typed, binary representation below or above the tie
        {2.675, 2, 2.68}, {1.005, 2, 1.01}, {2.5125, 2, 2.51}, {-2.675, 2, -2.68},
        {0.5, 0, 1.0},    {-0.5, 0, -1.0},  {1.5, 0, 2.0},     {2.5, 0, 3.0},
        {9.995, 2, 10.0}, {99.5, 0, 100.0}, {0.125, 2, 0.13},  {1234.5, 2, 1234.5},
        {0.0001, 2, 0.0}, {1e-7, 4, 0.0},   {123.456789, 4, 123.4568}, {0.0, 2, 0.0},
        // products whose shortest form lies just below the tie
        {1.13 * 1.5, 2, 1.70}, {12.35 * 1.5, 2, 18.53}, {-(1.13 * 1.5), 2, -1.70},
        {1990.0 * 13 / 100.0 * (1.0 - 25 / 100.0), 2, 194.03},
        // weights that binary products leave a hair off the whole number
        {2.2 * 1500, 2, 3300.0}, {0.58 * 1500, 2, 870.0}, {1.1 * 300, 2, 330.0},
        // half a cent at large magnitudes, still within 15 significant digits
        {12345678901.005, 2, 12345678901.01}, {-99999999999.995, 2, -100000000000.0},
        {9999999999999.5, 0, 10000000000000.0},
        // beyond 15 significant digits the 15-digit form decides: its own defined results
        {27760.94 * 7.53451234, 2, 209165.15}, // exact 209165.1449999996... would give ,14
        {1000000000000.125, 2, 1000000000000.12}, // an exact tie at the 16th digit goes to even
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfAway(c.in, c.dec), c.out) << std::setprecision(17) << c.in << " at " << c.dec;
    EXPECT_TRUE(std::isnan(roundHalfAway(std::nan(""), 2)));
}

TEST(Rounding, ValuesAtTheirDecimalsStayAndTheirNeighboursComeBackToThem)
{
    // Whole units k at d decimals over a grid of magnitudes up to fifteen digits: the double
    // nearest to k / 10^d rounds to itself, and so do the doubles just beside it (a product a
    // hair off the amount), which take the long way through the decimal form.
    const std::int64_t units[] = {0, 1, 5, 9, 10, 99, 125, 2675, 100005, 999999, 1234567, 99999999, 123456789012,
                                  999999999999999, 100000000000000, 314159265358979};
    for (int d = 0; d <= 6; ++d) {
        for (const std::int64_t k : units) {
            for (const std::int64_t u : {k, -k}) {
                const double x = double(u) / std::pow(10.0, d); // the nearest double: an exact division
                EXPECT_EQ(roundHalfAway(x, d), x) << u << " at " << d;
                EXPECT_EQ(toUnits(x, d), u) << u << " at " << d;
                if (u == 0) continue;
                for (const double beside : {std::nextafter(x, HUGE_VAL), std::nextafter(x, -HUGE_VAL)})
                    EXPECT_EQ(roundHalfAway(beside, d), x) << std::setprecision(17) << beside << " at " << d;
            }
        }
    }
}

namespace {

/// The whole units of |v| rounded half away from zero at `decimals` from its 15-digit decimal
/// form (printf's %.14e), worked out on the digits as a pupil would.
std::int64_t unitsOfFifteenDigitForm(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    const std::string text(buf);
    const std::string digits = text.substr(0, 1) + text.substr(2, 14);
    const int exponent = std::stoi(text.substr(17));
    // The digit k (0-based) of the form stands at 10^(exponent - k); the units count those at
    // 10^-decimals and above.
    std::int64_t units = 0;
    for (int place = exponent; place >= -decimals; --place) {
        const int k = exponent - place;
        units = units * 10 + (k < 15 ? digits[std::size_t(k)] - '0' : 0);
    }
    const int next = exponent + decimals + 1; // the first digit left out
    if (next >= 0 && next < 15 && digits[std::size_t(next)] >= '5') ++units;
    return v < 0 ? -units : units;
}

} // namespace

TEST(Rounding, ProductsRoundAsTheirFifteenDigitFormOverAGrid)
{
    // Amounts in cents times rates of a few decimals (the kuna figures of foreign invoices,
    // weights times prices), at the decimals the program rounds to.
    const double rates[] = {7.5345, 7.53451234, 1.13, 1.5, 0.1, 0.58, 13.0 / 100.0, 1.0 / 3.0, 123.456789};
    for (std::int64_t cents = -200003; cents <= 200003; cents += 997) {
        for (const double rate : rates) {
            const double v = double(cents) / 100.0 * rate;
            for (const int d : {0, 1, 2, 3, 4, 6}) {
                const std::int64_t units = unitsOfFifteenDigitForm(v, d);
                EXPECT_EQ(toUnits(v, d), units) << std::setprecision(17) << v << " at " << d;
                EXPECT_EQ(roundHalfAway(v, d), double(units) / std::pow(10.0, d)) << std::setprecision(17) << v << " at " << d;
            }
        }
    }
}

TEST(Rounding, AmountsAsWholeUnits)
{
    struct Case { double in; int dec; std::int64_t units; };
    const Case cases[] = {
        {1.13 * 1.5, 2, 170},   {-0.005, 2, -1},      {0.1 + 0.2, 2, 30}, {1234567.891, 3, 1234567891},
        {-2.675, 2, -268},      {99999999999.99, 2, 9999999999999},       {7.5, 0, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toUnits(c.in, c.dec), c.units) << std::setprecision(17) << c.in;
        EXPECT_EQ(fromUnits(c.units, c.dec), roundHalfAway(c.in, c.dec)) << std::setprecision(17) << c.in;
    }
}

TEST(Rounding, StoreRefusesWhatDoesNotFitAfterRounding)
{
    const FieldDef n52{QStringLiteral("iznos"), Type::Numeric, 5, 2};
    struct Case { double in; std::optional<double> stored; };
    const Case cases[] = {
        {99.994, 99.99}, {99.995, std::nullopt}, {-9.995, std::nullopt}, {-9.994, -9.99},
        {1.13 * 1.5, 1.70}, {std::nan(""), std::nullopt}, {HUGE_VAL, std::nullopt},
    };
    for (const auto &c : cases) {
        QString why;
        const auto kept = fitToField(n52, Value::number(c.in), &why);
        ASSERT_EQ(kept.has_value(), c.stored.has_value()) << c.in;
        if (kept) {
            EXPECT_EQ(kept->toNumber(), *c.stored) << c.in;
        } else {
            EXPECT_TRUE(why.startsWith(QStringLiteral("broj "))) << why.toStdString();
            EXPECT_TRUE(why.contains(QStringLiteral("ne stane u polje iznos N(5,2)"))) << why.toStdString();
        }
    }
}

TEST(Rounding, TheStoresRefusalShowsTheNumberAsTheUserWritesIt)
{
    struct Case { FieldDef field; double in; const char *message; };
    const Case cases[] = {
        {{QStringLiteral("iznos"), Type::Numeric, 5, 2}, 100000, "broj 100000 ne stane u polje iznos N(5,2)"},
        {{QStringLiteral("iznos"), Type::Numeric, 5, 2}, -1200000, "broj -1200000 ne stane u polje iznos N(5,2)"},
        {{QStringLiteral("iznos"), Type::Numeric, 5, 2}, 999.995, "broj 1000 ne stane u polje iznos N(5,2)"},
        {{QStringLiteral("iznos"), Type::Numeric, 4, 1}, 123.45, "broj 123,5 ne stane u polje iznos N(4,1)"},
        {{QStringLiteral("iznbp"), Type::Numeric, 16, 2}, 1e14, "broj 100000000000000 ne stane u polje iznbp N(16,2)"},
        {{QStringLiteral("kolicina"), Type::Integer, 4, 0}, 3e9, "broj 3000000000 ne stane u polje kolicina I"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(fitToField(c.field, Value::number(c.in), &why)) << c.in;
        EXPECT_EQ(why.toStdString(), c.message) << c.in;
    }
}

TEST(Rounding, FitsNumericField)
{
    EXPECT_TRUE(fitsNumeric(99.99, 5, 2));
    EXPECT_FALSE(fitsNumeric(100.0, 5, 2));
    EXPECT_TRUE(fitsNumeric(-9.99, 5, 2));
    EXPECT_FALSE(fitsNumeric(-99.99, 5, 2));
    EXPECT_TRUE(fitsNumeric(99999, 5, 0));
    EXPECT_FALSE(fitsNumeric(100000, 5, 0));
}

TEST(TextRules, EqualityIsPrefixUnlessExact)
{
    struct Case { const char *l, *r; bool off, on; };
    const Case cases[] = {
        {"ABC", "AB", true, false}, {"AB", "ABC", false, false}, {"AB", "", true, false},
        {"AB  ", "AB", true, true}, {"AB", "AB   ", true, true}, {"", "", true, true},
        {"", "A", false, false},    {"ab", "AB", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(textEquals(c.l, c.r, Exactness::Off), c.off) << c.l << "=" << c.r;
        EXPECT_EQ(textEquals(c.l, c.r, Exactness::On), c.on) << c.l << "==" << c.r;
    }
}

TEST(TextRules, TrailingBlanksAreCutWhereverTheTextEnds)
{
    // Every text of up to eleven units made of blanks and other units (a tab and a NUL among
    // them, which are not blanks): rtrim and the equality of texts cut exactly the trailing
    // blanks, found here one unit at a time.
    const QChar units[] = {QLatin1Char(' '), QLatin1Char('x'), QLatin1Char('\t'), QChar(0), QChar(0x2020), QChar(0x0120)};
    for (int length = 0; length <= 11; ++length) {
        const int kinds = length <= 6 ? 6 : 2; // all six kinds while the count stays small, then blank or not
        long combos = 1;
        for (int i = 0; i < length; ++i) combos *= kinds;
        for (long c = 0; c < combos; ++c) {
            QString text;
            for (long k = c, i = 0; i < length; ++i, k /= kinds) text += units[k % kinds];
            int expected = length;
            while (expected > 0 && text.at(expected - 1) == QLatin1Char(' ')) --expected;
            ASSERT_EQ(rtrimmedLength(text), expected) << "combination " << c << " of length " << length;
            ASSERT_EQ(rtrim(text), text.left(expected));
            ASSERT_TRUE(Value::text(text) == Value::text(text.left(expected) + QStringLiteral("     ")));
        }
    }
}

TEST(TextRules, OrderingPadsWithBlanks)
{
    EXPECT_LT(textCompare("AB", "ABC"), 0);
    EXPECT_EQ(textCompare("AB", "AB  "), 0);
    EXPECT_GT(textCompare("B", "AZZ"), 0);
    EXPECT_LT(textCompare(QString::fromUtf8("Z"), QString::fromUtf8("Č")), 0);
}

TEST(ValueTextForm, EachType)
{
    EXPECT_EQ(valueText(Value::text("abc ")), "abc ");
    EXPECT_EQ(valueText(Value::number(1234.5, 2)), "1234,50");
    EXPECT_EQ(valueText(Value::number(-0.5)), "-0,5");
    EXPECT_EQ(valueText(Value::number(19)), "19");
    EXPECT_EQ(valueText(Value::integer(-7)), "-7");
    EXPECT_EQ(valueText(Value::date(QDate(2025, 3, 3))), "03.03.2025");
    EXPECT_EQ(valueText(Value::date(QDate())), "  .  .    ");
    EXPECT_EQ(valueText(Value::dateTime(makeDateTime(QDate(2025, 3, 3), QTime(7, 8, 9)))), "03.03.2025 07:08:09");
    EXPECT_EQ(valueText(Value::logical(true)), ".T.");
    EXPECT_EQ(valueText(Value::logical(false)), ".F.");
    EXPECT_EQ(valueText(Value()), ".NULL.");
}

TEST(ValueTextForm, ComputedNumbersShowTheDigitsOfTheirRoundedForm)
{
    // A number computed in binary carries the decimals of its shortest form (1.15 computed as
    // 115 * 0.01 is 1.1500000000000001, sixteen decimals); its text shows the amount, padded
    // with zeros, never the binary neighbour below it (1,1499999999999999).
    EXPECT_EQ(valueText(Value::number(0.1 + 0.2)), "0,30000000000000000");
    EXPECT_EQ(valueText(Value::number(1234.5600000000002)), "1234,5600000000000");
    EXPECT_EQ(valueText(Value::number(-(115 * 0.01))), "-1,1500000000000000");
    EXPECT_EQ(numberText(0.3, 18, QLatin1Char('.')), "0.300000000000000000");
    for (std::int64_t cents = -200000; cents <= 2000000; ++cents) {
        const Value v = Value::number(double(cents) * 0.01);
        const std::int64_t whole = std::llabs(cents) / 100, part = std::llabs(cents) % 100;
        char digits[40];
        std::snprintf(digits, sizeof digits, "%s%lld,%02lld", cents < 0 ? "-" : "", (long long)whole, (long long)part);
        std::string expected = digits;
        if (v.decimals() == 0) expected.resize(expected.size() - 3);
        else if (v.decimals() == 1) expected.resize(expected.size() - 1);
        else expected.append(std::size_t(v.decimals() - 2), '0');
        ASSERT_EQ(valueText(v).toStdString(), expected) << cents << " cents with " << v.decimals() << " decimals";
    }
}

TEST(Values, BlankAndEmpty)
{
    EXPECT_EQ(Value::blank(Type::Character, 4).toText(), "    ");
    EXPECT_TRUE(Value::blank(Type::Character, 4).isEmpty());
    EXPECT_TRUE(Value::blank(Type::Numeric, 10, 2).isEmpty());
    EXPECT_TRUE(Value::blank(Type::Date).isEmpty());
    EXPECT_TRUE(Value::blank(Type::Logical).isEmpty());
    EXPECT_FALSE(Value::text(" x").isEmpty());
    EXPECT_FALSE(Value::number(0.01).isEmpty());
    EXPECT_TRUE(Value::null(Type::Numeric).isEmpty());
}

TEST(Values, ComparisonAcrossKinds)
{
    EXPECT_EQ(compareValues(Value::number(2), Value::integer(2)), 0);
    EXPECT_EQ(compareValues(Value::date(QDate(2024, 1, 2)), Value::date(QDate(2024, 1, 1))), 1);
    EXPECT_EQ(compareValues(Value::date(QDate()), Value::date(QDate(2024, 1, 1))), -1);
    EXPECT_FALSE(compareValues(Value::number(1), Value::text("1")).has_value());
    EXPECT_FALSE(equalValues(Value::null(Type::Numeric), Value::number(0), Exactness::Off).has_value());
}

TEST(Parsing, LeadingNumberAndDates)
{
    int d = -1;
    EXPECT_DOUBLE_EQ(leadingNumber("12,5 kn", QLatin1Char(','), &d), 12.5);
    EXPECT_EQ(d, 1);
    EXPECT_DOUBLE_EQ(leadingNumber("  -3", QLatin1Char(',')), -3.0);
    EXPECT_DOUBLE_EQ(leadingNumber(".5", QLatin1Char('.')), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumber("abc", QLatin1Char(',')), 0.0);
    EXPECT_EQ(parseDate("03.03.2025"), QDate(2025, 3, 3));
    EXPECT_FALSE(parseDate("31.02.2025").isValid());
    EXPECT_FALSE(parseDate("  .  .    ").isValid());
    EXPECT_EQ(parseDateTime("03.03.2025 07:08:09"), makeDateTime(QDate(2025, 3, 3), QTime(7, 8, 9)));
}
