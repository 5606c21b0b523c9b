/*
 * Checks a text form for pairs of names and values: one NAME=value line per pair, with a carriage
 * return between lines. ArrayToNad builds it from a two-column array, names in the first column
 * and values in the second, and NadToText reads it back through a layout of names. When the pairs
 * stand in columns instead, RotateArray has to turn the array before ArrayToNad can use it.
 */
#include "engine/nadtext.h"
#include "engine/textprocs.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

Array nameValues(const std::vector<std::pair<const char *, Value>> &rows)
{
    Array a = Array::twoDim(int(rows.size()), 2);
    for (int r = 0; r < int(rows.size()); ++r) {
        // The name goes in as given, blanks and letter case included, so the clean-up is left to
        // ArrayToNad: " mjesto " has to come out as MJESTO.
        a.at(r, 0) = Value::text(u8(rows[std::size_t(r)].first));
        a.at(r, 1) = rows[std::size_t(r)].second;
    }
    return a;
}

} // namespace

TEST(NadText, ArrayToNadWritesOneEncodedLinePerRow)
{
    const Array a = nameValues({
        {"naziv", Value::text(u8("Špedicija d.o.o.    "))},
        {" mjesto ", Value::text(u8("Zagreb\r\nCentar  "))},
        {"IZNOS", Value::number(1234.5, 2)},
        {"DATUM", Value::date(QDate(2024, 3, 7))},
        {"AKTIVAN", Value::logical(true)},
    });
    EXPECT_EQ(ArrayToNad(a), u8("NAZIV=Špedicija d.o.o.\rMJESTO=Zagreb&CR&LFCentar\rIZNOS=1234,50\r"
                                "DATUM=07.03.2024\rAKTIVAN=.T."));
    EXPECT_EQ(ArrayToNad(Array::twoDim(0, 2)), QString());
}

TEST(NadText, ArrayToNadWithANameList)
{
    const Array a = nameValues({
        {"NAZIV", Value::text(u8("Ivo"))},
        {"MJESTO", Value::text(u8("Split"))},
        {"OIB", Value::text(u8("123"))},
        {"NAZ", Value::text(u8("kratko"))},
        {"oib", Value::text(u8("456"))},
    });
    struct Case {
        const char *list, *want;
    };
    // A row is kept when an entry of the list begins with its name, not the other way round, so
    // the entry NAZ does not select the row NAZIV. Blanks around an entry are ignored.
    const Case cases[] = {
        {"OIB;NAZIV", "NAZIV=Ivo\rOIB=123\rNAZ=kratko"}, // array order; NAZ begins the entry NAZIV
        {" MJESTO ; ", "MJESTO=Split"},
        {"NAZ", "NAZ=kratko"},
        {"oib", "OIB=456"}, // letter case counts in the match, the line is upper case
        {"POSTA", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(ArrayToNad(a, u8(c.list)), u8(c.want));
    }
}

TEST(NadText, LookupResultRotatedIntoANadText)
{
    Array result = Array::twoDim(2, 2); // field names, then values, one column per field
    result.at(0, 0) = Value::text(u8("SIF_DRZAVE"));
    result.at(1, 0) = Value::text(u8("HR "));
    result.at(0, 1) = Value::text(u8("NAZIV"));
    result.at(1, 1) = Value::text(u8("Hrvatska"));
    Array rows;
    ASSERT_TRUE(RotateArray(result, rows));
    const QString nad = ArrayToNad(rows);
    EXPECT_EQ(nad, u8("SIF_DRZAVE=HR\rNAZIV=Hrvatska"));
    EXPECT_EQ(NadToText(nad, u8("SIF_DRZAVE")), u8("HR"));
}

TEST(NadText, NadToTextRendersTheLayout)
{
    // A value runs from the first "=" to the end of its line, so A holds "a = 1". Blanks before a
    // name and at the end of a line do not count, and the second NAZIV is hidden by the first.
    const QString nad = u8("NAZIV=Ivo d.o.o.\r  MJESTO=Zagreb&CR&LFCentar  \rA=a = 1\rB= b\rPOSTA 10000\rNAZIV=drugi");
    struct Case {
        const char *layout, *want;
    };
    // "+" joins values with one blank, while ";" or a line break starts a new output line.
    const Case cases[] = {
        {"NAZIV", "Ivo d.o.o."},
        {"NAZIV+MJESTO;A", "Ivo d.o.o. Zagreb\r\nCentar\ra = 1"},
        {"NAZIV + MISSING + A", "Ivo d.o.o. a = 1"}, // a missing name adds no blank
        {"B+A", " b a = 1"},                         // the value starts right after "="
        {"NAZIV;;A;", "Ivo d.o.o.\r\ra = 1"},        // empty line kept, last empty dropped
        {"NAZIV\r\nA", "Ivo d.o.o.\ra = 1"},
        {"NAZ", "Ivo d.o.o."},                      // the first line that begins with the name
        {"POSTA", "POSTA 10000"},                   // a line without "=" gives itself
        {"naziv", ""},                              // letter case counts
        {"MISSING", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(NadToText(nad, u8(c.layout)), u8(c.want));
    }
}
