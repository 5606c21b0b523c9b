#include "engine/generalprocs.h"
#include "engine/runtimeerror.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Collects the run-time errors reported while it lives.
class ErrorCapture {
public:
    // The handler keeps a pointer to this object, so the capture has to stay where it was built
    // until its destructor runs. If captures overlap, they must end in reverse order of creation,
    // because each one restores the handler it found.
    ErrorCapture()
    {
        previous_ = setRuntimeErrorHandler([this](const QString &m) { messages << m; });
    }
    ~ErrorCapture() { setRuntimeErrorHandler(previous_); }
    QStringList messages;

private:
    RuntimeErrorHandler previous_;
};

QDateTime dt(int y, int m, int d, int h, int mi, int s) { return makeDateTime(QDate(y, m, d), QTime(h, mi, s)); }

// The type is checked on its own, so an Integer 12 where a Numeric 12 is due fails even if the two
// compare equal. Both checks let the test continue, so a table reports all its wrong cases in one
// run.
void expectSame(const Value &actual, const Value &expected, const std::string &what)
{
    EXPECT_EQ(actual.type(), expected.type()) << what << ": " << actual.debugString().toStdString();
    EXPECT_TRUE(actual == expected) << what << ": " << actual.debugString().toStdString() << " != "
                                    << expected.debugString().toStdString();
}

} // namespace

TEST(Str2Exp, ConvertsByTypeLetter)
{
    // Under "N" a whole number comes back as Integer, even from "12,0", and a fraction as Numeric;
    // "Y" stays Numeric for both. "I" rejects a fraction with logical false, the same answer an
    // unknown or empty letter gets. Double quotes are dropped wherever they stand, so "ab"cd"
    // becomes abcd. The type letter may be in lower case and have blanks around it. Unreadable
    // dates give a blank date, and unreadable numbers give 0.
    struct Case { const char *text, *type; Value expected; };
    const Case cases[] = {
        {"12", "N", Value::integer(12)},
        {"12,5", "N", Value::number(12.5)},
        {"12,0", "N", Value::integer(12)},
        {"-3,25 kn", "N", Value::number(-3.25)},
        {"abc", "N", Value::integer(0)},
        {"  7 ", "I", Value::integer(7)},
        {"12,5", "I", Value::logical(false)},
        {"12", "Y", Value::number(12)},
        {"12,5", "Y", Value::number(12.5)},
        {"\"12\"", "N", Value::integer(12)},
        {"12", " n ", Value::integer(12)},
        {"  abc  ", "C", Value::text("abc")},
        {"\"ab\"cd\"", "C", Value::text("abcd")},
        {"line", "M", Value::text("line")},
        {".t.", "L", Value::logical(true)},
        {"TRUE", "L", Value::logical(true)},
        {"true story", "L", Value::logical(true)},
        {"1", "L", Value::logical(true)},
        {".F.", "L", Value::logical(false)},
        {"yes", "L", Value::logical(false)},
        {"0", "L", Value::logical(false)},
        {"03.03.2025", "D", Value::date(QDate(2025, 3, 3))},
        {"\"03.03.2025\"", "D", Value::date(QDate(2025, 3, 3))},
        {"not a date", "D", Value::date(QDate())},
        {"03.03.2025 07:08:09", "T", Value::dateTime(dt(2025, 3, 3, 7, 8, 9))},
        {"", "T", Value::dateTime(QDateTime())},
        {"12", "X", Value::logical(false)},
        {"12", "", Value::logical(false)},
    };
    // One capture spans the whole table: unreadable text and unknown letters give their fallback
    // silently, without a run-time error.
    ErrorCapture errors;
    for (const auto &c : cases)
        expectSame(Str2Exp(QString::fromUtf8(c.text), QString::fromUtf8(c.type)), c.expected,
                   std::string(c.text) + " as " + c.type);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST(Str2Exp, TypeThatIsNotTextIsReportedAndGivesFalse)
{
    // A null of Character type counts as missing too, though its type is text. The capture is made
    // anew for each value, so the check below proves exactly one message per call.
    for (const Value &type : {Value::integer(1), Value(), Value::null(Type::Character), Value::logical(true)}) {
        ErrorCapture errors;
        expectSame(Str2Exp(QStringLiteral("12"), type), Value::logical(false), type.debugString().toStdString());
        EXPECT_EQ(errors.messages,
                  QStringList{"Missing Parameter: Expression type is a required parameter to Str2Exp"});
    }
}

TEST(Exp2Str, LiteralTextOfEachType)
{
    struct Case { Value value; const char *type; Value expected; };
    // An empty letter means the value's own type. Text is trimmed and quoted, dates are quoted,
    // whole numbers lose their decimals, and currency keeps four. 1e20 is written out in full
    // although it exceeds a 64-bit integer. With a letter, the value is converted first: "D" drops
    // the time and "T" adds midnight. A conversion that is refused gives logical false instead of
    // text, so callers have to test the type of the result before using it.
    const Case cases[] = {
        {Value::integer(12), "", Value::text("12")},
        {Value::number(12.0, 2), "", Value::text("12")},
        {Value::number(-40), "", Value::text("-40")},
        {Value::number(12.5), "", Value::text("12,5")},
        {Value::number(-0.5), "", Value::text("-0,5")},
        {Value::number(1e20), "", Value::text("100000000000000000000")},
        {Value::currency(3.5), "", Value::text("3,5000")},
        {Value::text("  ab  "), "", Value::text("\"ab\"")},
        {Value::memo("note "), "", Value::text("\"note\"")},
        {Value::logical(true), "", Value::text(".T.")},
        {Value::logical(false), "", Value::text(".F.")},
        {Value::date(QDate(2025, 3, 3)), "", Value::text("\"03.03.2025\"")},
        {Value::date(QDate()), "", Value::text("\"  .  .    \"")},
        {Value::dateTime(dt(2025, 3, 3, 7, 8, 9)), "", Value::text("\"03.03.2025 07:08:09\"")},
        {Value(), "", Value::logical(false)},
        // With a letter given.
        {Value::number(12.0), " i ", Value::text("12")},
        {Value::number(12.5), "I", Value::logical(false)},
        {Value::integer(7), "Y", Value::text("7")},
        {Value::number(5), "L", Value::text(".T.")},
        {Value::number(0), "L", Value::text(".F.")},
        {Value::text("x"), "L", Value::text(".T.")},
        {Value::null(Type::Logical), "L", Value::text(".F.")},
        {Value::dateTime(dt(2025, 3, 3, 7, 8, 9)), "D", Value::text("\"03.03.2025\"")},
        {Value::date(QDate(2025, 3, 3)), "T", Value::text("\"03.03.2025 00:00:00\"")},
        {Value::text("x"), "N", Value::logical(false)},
        {Value::number(5), "C", Value::logical(false)},
        {Value::number(5), "Q", Value::logical(false)},
        {Value::null(Type::Numeric), "N", Value::logical(false)},
    };
    for (const auto &c : cases)
        expectSame(Exp2Str(c.value, QString::fromUtf8(c.type)), c.expected,
                   c.value.debugString().toStdString() + " as '" + c.type + "'");
}

TEST(Exp2Str, ReadsBackThroughStr2Exp)
{
    struct Case { Value value; const char *type; };
    // The values are ones that survive the trip. Text with blanks at its ends or with double
    // quotes inside would not, since Exp2Str trims and Str2Exp drops quotes.
    const Case cases[] = {
        {Value::integer(-42), "N"},
        {Value::number(1234.75), "N"},
        {Value::text("Zagreb"), "C"},
        {Value::logical(true), "L"},
        {Value::logical(false), "L"},
        {Value::date(QDate(2024, 2, 29)), "D"},
        {Value::dateTime(dt(1999, 12, 31, 23, 59, 58)), "T"},
    };
    for (const auto &c : cases) {
        const Value literal = Exp2Str(c.value);
        // A refused conversion gives a logical, and toText() below needs text, so the test stops
        // here in that case.
        ASSERT_TRUE(literal.isText()) << c.value.debugString().toStdString();
        expectSame(Str2Exp(literal.toText(), QString::fromUtf8(c.type)), c.value, literal.toText().toStdString());
    }
}

TEST(GetItem, ItemsOfAList)
{
    struct Case { const char *list; int item; const char *sep; const char *expected; }; // null: expected null
    // Items count from 1 and are trimmed. An item that is empty or blank gives null, just as an
    // index outside the list does, so the caller cannot tell the two apart. The separator may be
    // longer than one character, an empty one means a comma, and a list that does not contain it
    // is a single item.
    const Case cases[] = {
        {"a, b,,c", 1, ",", "a"},   {"a, b,,c", 2, ",", "b"},  {"a, b,,c", 3, ",", nullptr},
        {"a, b,,c", 4, ",", "c"},   {"a, b,,c", 5, ",", nullptr}, {"a, b,,c", 0, ",", nullptr},
        {"a,   ,b", 2, ",", nullptr}, {"", 1, ",", nullptr},     {"x; y z ;w", 2, ";", "y z"},
        {"one||two", 2, "||", "two"}, {"a,b", 2, "", "b"},       {"a,b", 1, ";", "a,b"},
    };
    for (const auto &c : cases) {
        const Value v = GetItem(QString::fromUtf8(c.list), c.item, QString::fromUtf8(c.sep));
        if (c.expected)
            expectSame(v, Value::text(c.expected), std::string(c.list) + " #" + std::to_string(c.item));
        else
            EXPECT_TRUE(v.isNull()) << c.list << " #" << c.item << ": " << v.debugString().toStdString();
    }
    // Without further arguments the first item of a comma-separated list is returned.
    expectSame(GetItem(QStringLiteral(" first ,second")), Value::text("first"), "defaults");
}

TEST(ContainsAlpha, OnlyLettersAToZCount)
{
    struct Case { const char *text; bool expected; };
    // "čćžšđ" has letters but none from A to Z, so it counts as having no letters; in "ČćX" the X
    // alone makes the result true.
    const Case cases[] = {{"123", false}, {"12a", true}, {"Z", true}, {"", false},
                          {"1-2_3 ", false}, {"čćžšđ", false}, {"ČćX", true}};
    for (const auto &c : cases) EXPECT_EQ(ContainsAlpha(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(NumToStr, GroupWords)
{
    struct Case { int n; const char *teens, *tens; };
    // Con_Teens answers for 1 to 19 and Con_Tens for 1 to 99; the values tried outside those
    // ranges give empty text. Words below twenty end in a blank and those from twenty on do not,
    // so code that joins the parts has to allow for both.
    const Case cases[] = {
        {0, "", ""},          {1, "One ", "One "},          {13, "Thirteen ", "Thirteen "},
        {19, "Nineteen ", "Nineteen "}, {20, "", "Twenty"}, {21, "", "Twenty-One"},
        {40, "", "Forty"},    {99, "", "Ninety-Nine"},       {100, "", ""}, {-1, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Con_Teens(c.n), QString::fromUtf8(c.teens)) << c.n;
        EXPECT_EQ(Con_Tens(c.n), QString::fromUtf8(c.tens)) << c.n;
    }
}

TEST(NumToStr, NumbersInWords)
{
    struct Case { double n; const char *expected; };
    // Rounding to hundredths comes before the split into parts and before the sign is looked at:
    // 3.999 becomes 4.00 and reads "Four", and -0.001 becomes zero and reads "Zero" without MINUS.
    // 1.005 has to round up to 1.01 although its double lies slightly below. "and" stands before
    // the last two digits of a group, and also in 1005, where there are no hundreds. 100000000 is
    // out of range and gives empty text.
    const Case cases[] = {
        {0, "Zero"},
        {7, "Seven"},
        {21, "Twenty-One"},
        {105, "One Hundred and Five"},
        {999, "Nine Hundred and Ninety-Nine"},
        {1000, "One Thousand"},
        {1005, "One Thousand and Five"},
        {1234, "One Thousand Two Hundred and Thirty-Four"},
        {99999, "Ninety-Nine Thousand Nine Hundred and Ninety-Nine"},
        {200000, "Two Hundred Thousand"},
        {123456, "One Hundred and Twenty-Three Thousand Four Hundred and Fifty-Six"},
        {200005, "Two Hundred Thousand and Five"},
        {300400, "Three Hundred Thousand Four Hundred"},
        {1000000, "One Million"},
        {2000021, "Two Million, and Twenty-One"},
        {12345678, "Twelve Million, Three Hundred and Forty-Five Thousand Six Hundred and Seventy-Eight"},
        {100000000, ""},
        {12.5, "Twelve and Fifty Hundredths"},
        {0.25, "Zero and Twenty-Five Hundredths"},
        {1.005, "One and One Hundredths"},
        {3.999, "Four"},
        {-3, "[MINUS Three]"},
        {-1234.56, "[MINUS One Thousand Two Hundred and Thirty-Four and Fifty-Six Hundredths]"},
        {-0.001, "Zero"},
    };
    for (const auto &c : cases) EXPECT_EQ(NumToStr(Value::number(c.n)), QString::fromUtf8(c.expected)) << c.n;
    EXPECT_EQ(NumToStr(Value::integer(21)), "Twenty-One");
    EXPECT_EQ(NumToStr(Value::currency(105)), "One Hundred and Five");
}

TEST(NumToStr, NotANumberGivesEmptyText)
{
    // Text that looks like a number is not converted, and no value of a wrong type is treated as
    // zero, which would read "Zero".
    EXPECT_EQ(NumToStr(Value::text("12")), "");
    EXPECT_EQ(NumToStr(Value::null(Type::Numeric)), "");
    EXPECT_EQ(NumToStr(Value::logical(true)), "");
}

TEST(ElapsedTime, PartsInAllThreeForms)
{
    struct Case { double seconds; int days, hours, mins, secs; const char *text; };
    // Fractions of a second are cut, not rounded: 86399.5 stays at 23:59:59 and does not become a
    // new day. 200000 is 2 * 86400 + 7 * 3600 + 33 * 60 + 20. In the text form days are padded to
    // three places and grow wider when needed, and the trailing blank belongs to the result.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "  0 Days 00 Hrs 00 Min 00 Sec "},
        {59.9, 0, 0, 0, 59, "  0 Days 00 Hrs 00 Min 59 Sec "},
        {3661, 0, 1, 1, 1, "  0 Days 01 Hrs 01 Min 01 Sec "},
        {86399.5, 0, 23, 59, 59, "  0 Days 23 Hrs 59 Min 59 Sec "},
        {200000, 2, 7, 33, 20, "  2 Days 07 Hrs 33 Min 20 Sec "},
        {86400.0 * 1000 + 61, 1000, 0, 1, 1, "1000 Days 00 Hrs 01 Min 01 Sec "},
    };
    for (const auto &c : cases) {
        const Array a = GetElapsedTime1(c.seconds);
        // Stops the test on a wrong size, because the lines below index all four elements.
        ASSERT_EQ(a.size(), 4);
        EXPECT_FALSE(a.isTwoDimensional());
        EXPECT_EQ(a.at(0).toInteger(), c.days) << c.seconds;
        EXPECT_EQ(a.at(1).toInteger(), c.hours) << c.seconds;
        EXPECT_EQ(a.at(2).toInteger(), c.mins) << c.seconds;
        EXPECT_EQ(a.at(3).toInteger(), c.secs) << c.seconds;

        const PropertyBag bag = GetElapsedTime2(c.seconds);
        // The order of the names is checked as well as their spelling, since the lists are
        // compared element by element.
        EXPECT_EQ(bag.names(), (QStringList{"nDays", "nHours", "nMins", "nSecs"}));
        EXPECT_EQ(bag.value("nDays").toInteger(), c.days) << c.seconds;
        EXPECT_EQ(bag.value("nHours").toInteger(), c.hours) << c.seconds;
        EXPECT_EQ(bag.value("nMins").toInteger(), c.mins) << c.seconds;
        EXPECT_EQ(bag.value("nSecs").toInteger(), c.secs) << c.seconds;

        EXPECT_EQ(GetElapsedTime3(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
}

TEST(DateInWords, DayNameMonthOrdinalAndYear)
{
    struct Case { QDate date; const char *expected; };
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 go back to
    // "st", "nd" and "rd". A null date gives empty text.
    const Case cases[] = {
        {QDate(2025, 3, 1), "Saturday, March 1st, 2025"},    {QDate(2025, 3, 2), "Sunday, March 2nd, 2025"},
        {QDate(2025, 3, 3), "Monday, March 3rd, 2025"},      {QDate(2025, 3, 4), "Tuesday, March 4th, 2025"},
        {QDate(2025, 3, 11), "Tuesday, March 11th, 2025"},   {QDate(2025, 3, 12), "Wednesday, March 12th, 2025"},
        {QDate(2025, 3, 13), "Thursday, March 13th, 2025"},  {QDate(2025, 3, 21), "Friday, March 21st, 2025"},
        {QDate(2025, 3, 22), "Saturday, March 22nd, 2025"},  {QDate(2025, 3, 23), "Sunday, March 23rd, 2025"},
        {QDate(2025, 3, 31), "Monday, March 31st, 2025"},    {QDate(2024, 12, 25), "Wednesday, December 25th, 2024"},
        {QDate(), ""},
    };
    for (const auto &c : cases) EXPECT_EQ(DateInWords(c.date), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(CalcAge, CompletedYearsAndMonths)
{
    struct Case { QDate dob, base; const char *expected; };
    // A year counts only when the birthday has come: from 20 March 1990 to 10 March 2024 is 33
    // years and 11 months. Months have two digits, and "Month" is singular for 01 alone, not for
    // 00. Someone born on 29 February completes the year on 1 March of a common year, not on 28
    // February.
    const Case cases[] = {
        {QDate(1990, 3, 10), QDate(2024, 8, 15), "34 Years, 05 Months"},
        {QDate(1990, 3, 10), QDate(2024, 4, 10), "34 Years, 01 Month"},
        {QDate(1990, 3, 10), QDate(2024, 3, 10), "34 Years, 00 Months"},
        {QDate(1990, 3, 20), QDate(2024, 3, 10), "33 Years, 11 Months"},
        {QDate(1990, 8, 10), QDate(2024, 3, 15), "33 Years, 07 Months"},
        // A month counts only once its day of birth has come.
        {QDate(1990, 8, 20), QDate(2024, 3, 10), "33 Years, 06 Months"},
        {QDate(1990, 5, 20), QDate(2025, 6, 10), "35 Years, 00 Months"},
        {QDate(2000, 2, 29), QDate(2023, 2, 28), "22 Years, 11 Months"},
        {QDate(2000, 2, 29), QDate(2023, 3, 1), "23 Years, 00 Months"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalcAge(c.dob, Value::date(c.base)), QString::fromUtf8(c.expected)) << c.expected;
    // Without a date of birth the result is empty text.
    EXPECT_EQ(CalcAge(QDate()), "");
}

TEST(CalcAge, BaseDateThatIsNoDateMeansToday)
{
    const QDate dob(1980, 1, 15);
    const QString today = CalcAge(dob, Value::date(QDate::currentDate()));
    EXPECT_EQ(CalcAge(dob), today);
    EXPECT_EQ(CalcAge(dob, Value::date(QDate())), today);
    EXPECT_EQ(CalcAge(dob, Value::text("01.01.2000")), today);
    // A date with time does not count as a base date either. Had it been used, the age would be 19
    // years and 11 months, not today's.
    EXPECT_EQ(CalcAge(dob, Value::dateTime(dt(2000, 1, 1, 0, 0, 0))), today);
}

TEST(NthSomedayOfMonth, OccurrencesAndLastInMonth)
{
    struct Case { int day, which, month, year; QDate expected; };
    // Days run from 1 for Sunday to 7 for Saturday. An occurrence beyond the last one gives the
    // last: March 2025 has five Mondays, so asking for the ninth gives the 31st. A day outside 1
    // to 7 or a month of 13 gives a null date.
    const Case cases[] = {
        {1, 5, 2, 2025, QDate(2025, 2, 23)}, // four Sundays: the fifth gives the fourth
        {1, 5, 3, 2025, QDate(2025, 3, 30)},
        {7, 1, 3, 2025, QDate(2025, 3, 1)},  // the first is itself a Saturday
        {2, 1, 3, 2025, QDate(2025, 3, 3)},
        {6, 2, 2, 2025, QDate(2025, 2, 14)},
        {2, 9, 3, 2025, QDate(2025, 3, 31)},
        {0, 1, 3, 2025, QDate()},
        {8, 1, 3, 2025, QDate()},
        {1, 1, 13, 2025, QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nthSomedayOfMonth(c.day, c.which, c.month, c.year), c.expected)
            << c.day << "/" << c.which << "/" << c.month;
}

// Decoding is checked against texts worked out by hand because a round trip alone would still pass
// if both routines changed in the same way. Going back, 'W' is 87, and 87 - 17 - 3 - 1 - 1 = 65 is
// 'A'. The amount grows with the position, so the second character loses one more.
TEST(KeywordScrambler, DecodesAHandMadeScramble)
{
    // "AB" with digit 3: A + 17 + 3 + 1 + 1 = 'W', B + 17 + 3 + 2 + 1 = 'Y'.
    EXPECT_EQ(ADeCode(Value::text("3WY")), "AB");
    // Digit 0, one character: 'A' + 17 + 0 + 1 + 1 = 'T'.
    EXPECT_EQ(ADeCode(Value::text("0T")), "A");
}

TEST(KeywordScrambler, RoundTripUpperCasesAndTrims)
{
    struct Case { const char *keyword, *decoded; };
    // Upper-casing and trimming happen before scrambling and cannot be undone by decoding. Blanks
    // inside the keyword are kept, and "č" becomes "Č".
    const Case cases[] = {{"secret", "SECRET"}, {"  Ab1 č ", "AB1 Č"}, {"x", "X"},
                          {"a long keyword with blanks and 123", "A LONG KEYWORD WITH BLANKS AND 123"}};
    QSet<QChar> digits;
    for (const auto &c : cases) {
        // The leading digit varies from call to call, so repeated runs exercise different shifts
        // for the same keyword.
        for (int i = 0; i < 50; ++i) {
            const QString scrambled = AEnCode(Value::text(QString::fromUtf8(c.keyword)));
            const QString decoded = QString::fromUtf8(c.decoded);
            // The scrambled text is the decoded keyword plus its leading digit. A wrong size stops
            // the test before at(0) is read, which needs at least one character.
            ASSERT_EQ(scrambled.size(), decoded.size() + 1) << c.keyword;
            ASSERT_TRUE(scrambled.at(0).isDigit()) << c.keyword;
            EXPECT_NE(scrambled.mid(1), decoded);
            EXPECT_EQ(ADeCode(Value::text(scrambled)), decoded) << c.keyword;
            digits.insert(scrambled.at(0));
        }
    }
    // Two different digits in the 200 draws are enough; asking for all ten would make the test
    // depend on chance.
    EXPECT_GT(digits.size(), 1) << "the digit is drawn at random";
}

TEST(KeywordScrambler, MissingKeywordIsReportedAndGivesEmptyText)
{
    const QString encodeError = "9000: A Character string is the required parameter for AEnCode";
    const QString decodeError = "9000: An Encrypted string is the required parameter for ADeCode";
    // Blank text counts as missing, as do a number and a null. Both routines report through the
    // run-time error handler and still return, so a caller sees empty text. The capture is new for
    // each value, which fixes one message per call, in call order.
    for (const Value &bad : {Value::text(""), Value::text("   "), Value::number(5), Value::null(Type::Character)}) {
        ErrorCapture errors;
        EXPECT_EQ(AEnCode(bad), "");
        EXPECT_EQ(ADeCode(bad), "");
        EXPECT_EQ(errors.messages, (QStringList{encodeError, decodeError})) << bad.debugString().toStdString();
    }
}
