// The reading of ISO dates and date-times from texts (as the SQLite reads take them from a
// cell's bytes, and as parseIsoDate and parseIsoDateTime take them from a QString), against the
// dates and times Qt makes of the numbers the test writes.

#include "engine/sqlvalues.h"
#include "engine/value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using engine::Value;
namespace sv = engine::sqlvalues;

namespace {

std::string isoDate(int y, int m, int d)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

QString qtext(const std::string &text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

/// The date-time read both ways, as "dd.MM.yyyy HH:mm:ss.zzz", or "-" for none.
std::string readDateTime(const std::string &text)
{
    const QDateTime viaQString = sv::parseIsoDateTime(qtext(text));
    const auto msecs = sv::isoWallMsecs(text.data(), qsizetype(text.size()));
    EXPECT_EQ(viaQString.isValid(), msecs.has_value()) << text;
    if (!msecs) return "-";
    EXPECT_EQ(Value::wallDateTime(*msecs), Value::dateTime(viaQString)) << text;
    return Value::wallDateTime(*msecs).toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz")).toStdString();
}

} // namespace

TEST(IsoDates, EveryDayOfEveryYearAndTheDaysNoCalendarHasReadAsQDateMakesThem)
{
    // The ends of every month (28 to 31, valid or not), its first and middle day, days 0 and 32
    // and months 0 and 13, in all the years four digits write (Qt has no year 0); every day of
    // the years around 2000.
    const auto check = [](int y, int m, int d) {
        const std::string text = isoDate(y, m, d);
        const QDate expected(y, m, d);
        const QDate viaQString = sv::parseIsoDate(qtext(text));
        const auto day = sv::isoJulianDay(text.data(), qsizetype(text.size()));
        ASSERT_EQ(viaQString.isValid(), expected.isValid()) << text;
        ASSERT_EQ(day.has_value(), expected.isValid()) << text;
        if (!expected.isValid()) return;
        ASSERT_EQ(viaQString, expected) << text;
        ASSERT_EQ(*day, expected.toJulianDay()) << text;
    };
    for (int y = 0; y <= 9999; ++y)
        for (int m = 0; m <= 13; ++m)
            for (int d : {0, 1, 15, 28, 29, 30, 31, 32}) check(y, m, d);
    for (int y = 1895; y <= 2105; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) check(y, m, d);
}

TEST(IsoDates, TheFirstAndLastMillisecondOfEveryDayReadAsTheDateAndTimeWritten)
{
    for (int y : {1, 1969, 1970, 2023, 2024, 9999})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                const QDate date(y, m, d);
                if (!date.isValid()) continue;
                for (const QTime &t : {QTime(0, 0), QTime(23, 59, 59, 999)}) {
                    const std::string text = isoDate(y, m, d) + ' ' + t.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
                    const auto msecs = sv::isoWallMsecs(text.data(), qsizetype(text.size()));
                    ASSERT_TRUE(msecs.has_value()) << text;
                    ASSERT_EQ(Value::wallDateTime(*msecs), Value::dateTime(engine::makeDateTime(date, t))) << text;
                    ASSERT_EQ(sv::parseIsoDateTime(qtext(text)), engine::makeDateTime(date, t)) << text;
                }
            }
}

TEST(IsoDates, EachFormOfTextReadsAsTheGrammarSays)
{
    struct Case {
        const char *text;
        const char *date;     ///< dd.MM.yyyy, or "-" for an empty date
        const char *dateTime; ///< dd.MM.yyyy HH:mm:ss.zzz, or "-"
    };
    const Case cases[] = {
        {"2024-03-01", "01.03.2024", "01.03.2024 00:00:00.000"},
        {"2024-03-01 10:20:30", "01.03.2024", "01.03.2024 10:20:30.000"},
        {"2024-03-01T10:20", "01.03.2024", "01.03.2024 10:20:00.000"},
        {"2024-02-29 23:59:59.999", "29.02.2024", "29.02.2024 23:59:59.999"},
        {"0001-01-01 01:02:03", "01.01.0001", "01.01.0001 01:02:03.000"},
        {"9999-12-31 12:00:00.5", "31.12.9999", "31.12.9999 12:00:00.500"},
        {"2024-03-01 12:00:00.05", "01.03.2024", "01.03.2024 12:00:00.050"},
        {"2024-03-01 12:00:00.1234", "01.03.2024", "01.03.2024 12:00:00.123"},
        {"2024-03-01 12:00:00.", "01.03.2024", "01.03.2024 12:00:00.000"},
        {"2024-03-01 12:00:00.x1", "01.03.2024", "01.03.2024 12:00:00.000"},
        {"2024-03-01 12:00:00.9\xc3\xa9", "01.03.2024", "01.03.2024 12:00:00.900"},
        // What follows the minutes or seconds is not read: zones, stray characters.
        {"2024-03-01 08:05:09Z", "01.03.2024", "01.03.2024 08:05:09.000"},
        {"2024-03-01 08:05:09+02:00", "01.03.2024", "01.03.2024 08:05:09.000"},
        {"2024-03-01 08:05:", "01.03.2024", "01.03.2024 08:05:00.000"},
        {"2024-03-01 08:05:9", "01.03.2024", "01.03.2024 08:05:00.000"},
        {"2024-03-01 08:05x09", "01.03.2024", "01.03.2024 08:05:00.000"},
        // No date-time: an hour, minute or second out of range, a broken time.
        {"2024-03-01 24:00:00", "01.03.2024", "-"},
        {"2024-03-01 23:60:00", "01.03.2024", "-"},
        {"2024-03-01 23:59:60", "01.03.2024", "-"},
        {"2024-03-01 8:05:09", "01.03.2024", "-"},
        {"2024-03-01 08-05-09", "01.03.2024", "-"},
        {"2024-03-01_08:05:09", "01.03.2024", "-"},
        {"2024-03-01 08:0", "01.03.2024", "-"},
        {"2024-03-01 ab:cd:ef", "01.03.2024", "-"},
        {"2024-03-01xyz", "01.03.2024", "-"},
        {"2024-03-01 08:05:9\xc3\xa9", "01.03.2024", "-"},
        // No date at all.
        {"2023-02-29", "-", "-"},
        {"0000-06-15", "-", "-"},
        {"2024-00-10", "-", "-"},
        {"2024-3-01", "-", "-"},
        {"2024/03/01", "-", "-"},
        {"24-03-01", "-", "-"},
        {"2024-03-0", "-", "-"},
        {" 2024-03-01", "-", "-"},
        {"2O24-03-01", "-", "-"},
        {"", "-", "-"},
        {"2024-0\xc3\xa9-01", "-", "-"},
    };
    for (const Case &c : cases) {
        const std::string text = c.text;
        const auto day = sv::isoJulianDay(text.data(), qsizetype(text.size()));
        const QDate viaQString = sv::parseIsoDate(qtext(text));
        EXPECT_EQ(viaQString.isValid(), day.has_value()) << text;
        const std::string date = day ? QDate::fromJulianDay(*day).toString(QStringLiteral("dd.MM.yyyy")).toStdString() : "-";
        EXPECT_EQ(date, c.date) << text;
        if (day) {
            EXPECT_EQ(viaQString, QDate::fromJulianDay(*day)) << text;
        }
        EXPECT_EQ(readDateTime(text), c.dateTime) << text;
    }
}
