// The reading of ISO dates and date-times from a database's bytes, against the reading through
// QDate and QDateTime it stands in for on the SQLite road.

#include "engine/sqlvalues.h"
#include "engine/value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using engine::Value;
namespace sv = engine::sqlvalues;

namespace {

/// Checks one text both ways; the failure names the text.
void expectDateAsQDate(const std::string &text)
{
    const QDate expected = sv::parseIsoDate(QString::fromLatin1(text.data(), qsizetype(text.size())));
    const auto day = sv::isoJulianDay(text.data(), qsizetype(text.size()));
    if (!expected.isValid()) {
        EXPECT_FALSE(day.has_value()) << text;
        return;
    }
    ASSERT_TRUE(day.has_value()) << text;
    EXPECT_EQ(*day, expected.toJulianDay()) << text;
    EXPECT_EQ(QDate::fromJulianDay(*day), expected) << text;
}

void expectDateTimeAsQDateTime(const std::string &text)
{
    const QDateTime expected = sv::parseIsoDateTime(QString::fromLatin1(text.data(), qsizetype(text.size())));
    const auto msecs = sv::isoWallMsecs(text.data(), qsizetype(text.size()));
    if (!expected.isValid()) {
        EXPECT_FALSE(msecs.has_value()) << text;
        return;
    }
    ASSERT_TRUE(msecs.has_value()) << text;
    const Value made = Value::wallDateTime(*msecs);
    EXPECT_EQ(made, Value::dateTime(expected)) << text;
    EXPECT_EQ(made.toDateTime(), expected) << text;
}

std::string isoDate(int y, int m, int d)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

} // namespace

TEST(IsoDates, EveryDayOfEveryYearAndTheDaysNoCalendarHasReadAsQDateReadsThem)
{
    // The ends of every month (28 to 31, valid or not), its first and middle day, and months
    // 0 and 13, in all the years four digits write; every day of the years around 2000.
    for (int y = 0; y <= 9999; ++y)
        for (int m = 0; m <= 13; ++m)
            for (int d : {0, 1, 15, 28, 29, 30, 31, 32}) expectDateAsQDate(isoDate(y, m, d));
    for (int y = 1895; y <= 2105; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) expectDateAsQDate(isoDate(y, m, d));
}

TEST(IsoDates, TextsOtherProgramsStoreReadAsBefore)
{
    for (const char *text : {"2024-03-01", "2024-03-01 10:20:30", "2024-03-01T10:20", "2024-3-01", "2024/03/01", "24-03-01",
                             "2024-03-0", "", "2024-03-01xyz", " 2024-03-01", "2O24-03-01", "2024-03-01\xc3\xa9"})
        expectDateAsQDate(text);
}

TEST(IsoDates, DateTimesInEveryFormTheGrammarTakesReadAsQDateTimeReadsThem)
{
    const std::vector<std::string> dates = {"0001-01-01", "1970-01-01", "1969-12-31", "2000-02-29", "2023-02-29", "2024-12-31",
                                            "9999-12-31", "2024-00-10", "0000-06-15"};
    const std::vector<std::string> times = {
        "",          " 00:00",     "T08:05",        " 08:05:09",      "T23:59:59",   " 23:59:59.999", " 12:00:00.5",
        " 12:00:00.05", " 12:00:00.1234", " 12:00:00.", " 12:00:00.x1", " 24:00:00",   " 23:60:00",     " 23:59:60",
        " 8:05:09",  " 08:05",     " 08:05:9",      " 08:05:09Z",     " 08:05:09+02:00", " 08-05-09",   "_08:05:09",
        " 08:0",     " 08:05:",    " 08:05:09.007", "T00:00:00.000", " 08:05x09",     " ab:cd:ef",   " 08:05:09 ",
        " 08:05:09.9\xc3\xa9"};
    for (const std::string &date : dates)
        for (const std::string &time : times) expectDateTimeAsQDateTime(date + time);
    // Midnight and the last millisecond of every day of a leap and a common year.
    for (int y : {2023, 2024})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                expectDateTimeAsQDateTime(isoDate(y, m, d) + " 00:00:00");
                expectDateTimeAsQDateTime(isoDate(y, m, d) + " 23:59:59.999");
            }
}
