/*
 * Pins the date helpers to fixed inputs and results, mostly in tables run through one loop. Two
 * kinds of arithmetic are kept apart: moves on real calendar dates, and sums of six-digit
 * day-month-year periods whose months have 30 days. Expectations about the current year are worked
 * out from the clock at run time.
 */
#include "base/dateprocs.h"

#include <gtest/gtest.h>

using namespace base;

TEST(DateProcs, EmptyDate)
{
    EXPECT_TRUE(EMPTYD(QDate()));
    // 1 January 1900 counts as empty just like an invalid date, and the day after it does not.
    EXPECT_TRUE(EMPTYD(QDate(1900, 1, 1)));
    EXPECT_FALSE(EMPTYD(QDate(1900, 1, 2)));
    EXPECT_TRUE(EMPTYD(engine::Value::null(engine::Type::Date)));
    EXPECT_TRUE(EMPTYD(engine::Value::date(QDate())));
    EXPECT_TRUE(EMPTYD(engine::Value::date(QDate(1900, 1, 1))));
    EXPECT_FALSE(EMPTYD(engine::Value::date(QDate(2024, 5, 1))));
    // The time of day plays no part: 08:00 on 1900-01-01 is still empty.
    EXPECT_TRUE(EMPTYD(engine::Value::dateTime(engine::makeDateTime(QDate(1900, 1, 1), QTime(8, 0)))));
}

TEST(DateProcs, YearAndMonthBounds)
{
    EXPECT_EQ(EOY(2024), QDate(2024, 12, 31));
    EXPECT_EQ(TOY(2024), QDate(2024, 1, 1));
    EXPECT_EQ(LDOM(2024, 2), QDate(2024, 2, 29));
    EXPECT_EQ(LDOM(2023, 2), QDate(2023, 2, 28));
    EXPECT_EQ(LDOM(2023, 12), QDate(2023, 12, 31));
    EXPECT_EQ(LDOM(2023, 4), QDate(2023, 4, 30));
    EXPECT_FALSE(LDOM(2023, 13).isValid());
}

TEST(DateProcs, MoveByMonthsThenBackByDays)
{
    struct Case { QDate ref; int days, months, years, factor; QDate out; };
    // Months and years are joined as (months + 12 x years) x factor and moved first; the days are
    // then taken off unscaled. In the first row 12 months lead to 2024-03-15 and one day back
    // gives 2024-03-14.
    const Case cases[] = {
        {QDate(2023, 3, 15), 1, 0, 1, 1, QDate(2024, 3, 14)},
        {QDate(2024, 1, 31), 0, 1, 0, 1, QDate(2024, 2, 29)}, // missing day -> month's last day
        {QDate(2024, 3, 31), 0, 1, 0, -1, QDate(2024, 2, 29)},
        {QDate(2024, 5, 10), 3, 1, 1, 2, QDate(2026, 7, 7)},  // 26 months, then 3 days back
        {QDate(2024, 5, 10), 3, 1, 0, 0, QDate(2024, 5, 7)},  // the days whatever the factor
        {QDate(), 1, 1, 1, 1, QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CALC_DAT_DDMMGG(c.ref, c.days, c.months, c.years, c.factor), c.out)
            << c.ref.toString().toStdString();
}

TEST(DateProcs, SumOfDdmmyyPeriods)
{
    struct Case { const char *a, *b, *sum; };
    // In the first row 15 + 20 = 35 days leave 05 and carry one month, so the months are 03 + 01 +
    // 1 = 05. An empty string adds nothing.
    const Case cases[] = {
        {"150300", "200100", "050500"},
        {"310000", "310000", "000200"}, // both count as 30 days
        {"100000", "050000", "150000"},
        {"291101", "011101", "001103"}, // 30 days carry one month; 23 months carry a year
        {"301100", "301100", "000002"}, // 60 days carry two months; 24 months are two years
        {"", "020304", "020304"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CALC_DDMMYY(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(DateProcs, CroatianWeekday)
{
    const QDate sunday(2024, 3, 3);
    const char *names[] = {"Nedjelja", "Ponedjeljak", "Utorak", "Srijeda", "Četvrtak", "Petak", "Subota"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(HRDAN(sunday.addDays(i)).toStdString(), names[i]);
    EXPECT_EQ(HRDAN(QDate()), "");
}

TEST(DateProcs, YearBoundsOfTodayAndEmptyDatesOfEngines)
{
    const int year = QDate::currentDate().year();
    EXPECT_EQ(TOPDAT(), QDate(year, 1, 1));
    // BOTDAT gives 28 December, so it cannot stand in for EOY, which gives the 31st.
    EXPECT_EQ(BOTDAT(), QDate(year, 12, 28));

    // Even the type of the result depends on the engine name: a date for PGSQL, a logical false
    // for MSSQL.
    EXPECT_EQ(emptydate(), engine::Value::date(QDate()));
    EXPECT_TRUE(emptydate(QStringLiteral("ubx")).isEmpty());
    EXPECT_EQ(emptydate(QStringLiteral("PGSQL")), engine::Value::date(QDate(1, 1, 1)));
    EXPECT_EQ(emptydate(QStringLiteral("MSSQL")), engine::Value::logical(false));
}
