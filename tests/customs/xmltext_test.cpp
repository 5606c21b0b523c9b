// The text rules of every message element: emptiness, the conversion of each value type,
// escaping, the characters XML cannot carry and the container numbers.

#include "customs/xmltext.h"

#include <gtest/gtest.h>

using customs::convtoxmltype;
using engine::Value;

namespace {

// A zero number, a false logical and an unset date count as empty just like blank text, so an
// optional element holding one of them is left out. Tabs and line ends count as blank too. The
// rows 0.5 and -3 fix the test at exactly zero, which neither rounding nor a check for positive
// values would pass.
TEST(MessageText, EmptinessDecidesWhetherAnOptionalElementIsWritten)
{
    const struct {
        Value value;
        bool empty;
    } cases[] = {
        {Value::text(QString()), true},
        {Value::text(QStringLiteral(" \t\r\n ")), true},
        {Value::text(QStringLiteral("x")), false},
        {Value::memo(QStringLiteral("  ")), true},
        {Value::number(0), true},
        {Value::number(0.5), false},
        {Value::integer(0), true},
        {Value::integer(-3), false},
        {Value::logical(false), true},
        {Value::logical(true), false},
        {Value::date(QDate()), true},
        {Value::date(QDate(2012, 3, 5)), false},
        {Value::dateTime(QDateTime()), true},
        {Value(), true},
    };
    for (const auto &c : cases) EXPECT_EQ(customs::isEmptyValue(c.value), c.empty) << engine::valueText(c.value).toStdString();
}

TEST(MessageText, EachTypeHasItsTextForm)
{
    // A null QChar stands for no letter given; only the last number rows pass 'I', which cuts the
    // fraction off, so 7.9 gives 7 and not 8. Without it a number takes the shortest plain digits
    // that read back as the same double, never an exponent, and the decimals of the Value add no
    // zeros: 30.50 with 2 decimals gives 30.5. A currency value gives an empty text here.
    const struct {
        Value value;
        QChar letter;
        const char *text;
    } cases[] = {
        {Value::text(QStringLiteral("  Ab c  ")), QChar(), "  Ab c  "}, // trimming is the element's step
        {Value::date(QDate(2012, 3, 5)), QChar(), "2012-03-05"},
        {Value::date(QDate()), QChar(), ""},
        {Value::dateTime(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 0))), QChar(), "2012-03-05T14:07:00"},
        {Value::logical(true), QChar(), "1"},
        {Value::logical(false), QChar(), "0"},
        {Value::number(30.50, 2), QChar(), "30.5"},
        {Value::number(1234.5, 2), QChar(), "1234.5"},
        {Value::number(0.1 + 0.2), QChar(), "0.30000000000000004"},
        {Value::number(1e20), QChar(), "100000000000000000000"},
        {Value::number(1.5e-7), QChar(), "0.00000015"},
        {Value::number(-2.0, 3), QChar(), "-2"},
        {Value::number(0), QChar(), "0"},
        {Value::integer(42), QChar(), "42"},
        {Value::number(12.0, 0), QLatin1Char('I'), "12"},
        {Value::number(7.9, 1), QLatin1Char('I'), "7"},
        {Value::currency(5.25), QChar(), ""},
        {Value(), QChar(), ""},
    };
    for (const auto &c : cases) EXPECT_EQ(convtoxmltype(c.value, c.letter), QString::fromUtf8(c.text)) << c.text;
}

TEST(MessageText, EscapingReplacesTheFiveSpecialsAmpersandFirst)
{
    // Were the ampersand replaced last, "<" would first become "&lt;" and then "&amp;lt;". The
    // rows that are already escaped come out escaped again, so a text may pass through xmlsupst
    // only once.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"a & b", "a &amp; b"},
        {"<x>", "&lt;x&gt;"},
        {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
        {"&amp;", "&amp;amp;"},
        {"&lt;", "&amp;lt;"},
        {"Čćđšž", "Čćđšž"},
    };
    for (const auto &c : cases) EXPECT_EQ(customs::xmlsupst(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(MessageText, OnlyCharactersXmlCannotCarryAreNamed)
{
    EXPECT_EQ(customs::invalidXmlChar(QStringLiteral("Tab\there\r\nok")), QString());
    // The emoji is a surrogate pair in UTF-16 and must be judged as one character, while the lone
    // half U+D800 below is refused.
    EXPECT_EQ(customs::invalidXmlChar(QStringLiteral("Željko \U0001F600")), QString()); // outside Windows-1250, still XML
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be the single character U+001B.
    EXPECT_EQ(customs::invalidXmlChar(QStringLiteral("a\x01" "b")), QStringLiteral("U+0001"));
    EXPECT_EQ(customs::invalidXmlChar(QString(QChar(0xFFFE))), QStringLiteral("U+FFFE"));
    EXPECT_EQ(customs::invalidXmlChar(QString(QChar(0xD800))), QStringLiteral("U+D800"));
    EXPECT_EQ(customs::invalidXmlChar(QStringLiteral("\x1B")), QStringLiteral("U+001B"));
}

TEST(MessageText, ContainerNumbersAreSplitAtRunsOfSemicolons)
{
    // Pieces are trimmed and blank ones dropped, but a blank inside a number stays, as in "MSCU
    // 1234567".
    const struct {
        const char *in;
        QStringList out;
    } cases[] = {
        {"A;B;;  C ", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {";;A;;B;; ;", {QStringLiteral("A"), QStringLiteral("B")}},
        {" MSCU 1234567 ", {QStringLiteral("MSCU 1234567")}},
        {";  ;", {}},
        {"", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(customs::containerNumbers(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(MessageText, TagsCarryTheirAttributesInOrderUnescaped)
{
    // Names lose their outer blanks, but attribute values go in as given: x&y stays x&y, so a
    // caller must escape them beforehand.
    EXPECT_EQ(customs::opentag(QStringLiteral(" ct:Name ")), QStringLiteral("<ct:Name>"));
    EXPECT_EQ(customs::opentag(QStringLiteral("PrincipalTrader"), {{QStringLiteral("nadLng"), QStringLiteral("HR")}, {QStringLiteral(" b "), QStringLiteral("x&y")}}),
              QStringLiteral("<PrincipalTrader nadLng=\"HR\" b=\"x&y\">"));
    EXPECT_EQ(customs::closetag(QStringLiteral("ct:Name ")), QStringLiteral("</ct:Name>"));
    EXPECT_EQ(customs::trimBlanks(QStringLiteral("  a\nb \t")), QStringLiteral("a\nb"));
}

} // namespace
