#include "engine/value.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Rounding, HalfAwayFromZeroFromShortestForm)
{
    struct Case { double in; int dec; double out; };
    const Case cases[] = {
        {2.675, 2, 2.68}, {1.005, 2, 1.01}, {2.5125, 2, 2.51}, {-2.675, 2, -2.68},
        {0.5, 0, 1.0},    {-0.5, 0, -1.0},  {1.5, 0, 2.0},     {2.5, 0, 3.0},
        {9.995, 2, 10.0}, {99.5, 0, 100.0}, {0.125, 2, 0.13},  {1234.5, 2, 1234.5},
        {0.0001, 2, 0.0}, {1e-7, 4, 0.0},   {123.456789, 4, 123.4568},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(roundHalfAway(c.in, c.dec), c.out) << c.in << " at " << c.dec;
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
