/*
 * Checks that INI-like text is split into name and value entries, that values become typed
 * literals, and that readers accept what the writers produce. Input is a text or an array of
 * lines, and results go into an array or a property bag. The readers return -1 for input they
 * refuse, 0 when nothing was read, and otherwise the number of entries or lines. A section name
 * limits the range that is read.
 */
#include "engine/inistring.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Compares the type apart from the value, so text 19 cannot pass for the number 19 whatever ==
// makes of them. Decimals are not compared; a test that needs them asks for decimals() itself.
void expectValue(const Value &got, const Value &want)
{
    EXPECT_EQ(got.type(), want.type()) << got.debugString().toStdString();
    EXPECT_TRUE(got == want) << "got " << got.debugString().toStdString() << ", want " << want.debugString().toStdString();
    if (want.isText()) {
        EXPECT_EQ(got.toText(), want.toText()); // every character, trailing blanks included
    }
}

// The entries of a two-column result array as "name=debug form" texts.
QStringList entries(const Array &a)
{
    // Reads columns 0 and 1, so the array must have both. The debug form shows the type: the
    // number 2 under x gives "x=N:2".
    QStringList out;
    for (int r = 0; r < a.rows(); ++r) out << a.at(r, 0).toText() + u8("=") + a.at(r, 1).debugString();
    return out;
}

const char *const kSections = "<A>\r\n x = 1 \r\n</A>\r\n<B>\r\nx=2\r\n</B>\r\n";

} // namespace

TEST(IniString, EntryValuesAreLiterals)
{
    struct Case {
        const char *line, *name;
        Value value;
    };
    // The first "=" splits the line, so "a = b = c" gives a and "b = c". Quotes or brackets come
    // off only as a matching pair, and what they enclose stays text: '19' is no number. A decimal
    // comma, a trailing letter or a missing final dot also leaves text. An empty name still counts
    // as an entry.
    const Case cases[] = {
        {"Height=19", "Height", Value::number(19)},
        {"lCanBeEmpty=.t.", "lCanBeEmpty", Value::logical(true)},
        {"lx = .F. ", "lx", Value::logical(false)},
        {"StatusBarText='Iznos fakture'", "StatusBarText", Value::text(u8("Iznos fakture"))},
        {"a=\" quoted = \"", "a", Value::text(u8(" quoted = "))},
        {"a=[.T.]", "a", Value::text(u8(".T."))},
        {"a='19'", "a", Value::text(u8("19"))},
        {"a=-2", "a", Value::number(-2)},
        {"a=+3", "a", Value::number(3)},
        {"a=0.5", "a", Value::number(0.5)},
        {"a=.5", "a", Value::number(0.5)},
        {"a=1234.50", "a", Value::number(1234.5, 2)},
        {"a=1,5", "a", Value::text(u8("1,5"))},
        {"a=12a", "a", Value::text(u8("12a"))},
        {"a=.t", "a", Value::text(u8(".t"))},
        {"a='unclosed", "a", Value::text(u8("'unclosed"))},
        {"a='mixed\"", "a", Value::text(u8("'mixed\""))},
        {"a=''", "a", Value::text(QString())},
        {"a = b = c", "a", Value::text(u8("b = c"))},
        {"a=", "a", Value::text(QString())},
        {"=5", "", Value::number(5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Array a;
        ASSERT_EQ(ParseIniStr(u8(c.line), QString(), QString(), &a), 1);
        ASSERT_EQ(a.rows(), 1);
        ASSERT_EQ(a.cols(), 2);
        EXPECT_EQ(a.at(0, 0).toText(), u8(c.name));
        expectValue(a.at(0, 1), c.value);
    }
    EXPECT_EQ(iniLiteral(u8("1234.50")).decimals(), 2);
}

TEST(IniString, SectionsSelectTheirRange)
{
    struct Case {
        const char *text, *section;
        int result;
        QStringList want;
    };
    // Section names are case-sensitive, but angle brackets and blanks around them are ignored. An
    // empty name reads the whole text, where markers add no entries. In the nested case <C y=3> is
    // skipped although it holds an "=", ;c=4 is a comment and z has no "=", which leaves w alone
    // and a result of 1.
    const Case cases[] = {
        {kSections, "B", 1, {"x=N:2"}},
        {kSections, "<B>", 1, {"x=N:2"}},
        {kSections, " B ", 1, {"x=N:2"}},
        {kSections, "b", 0, {}},
        {kSections, "", 2, {"x=N:1", "x=N:2"}},
        {"<A>\rx=1\r", "A", 0, {}},                        // no end marker
        {"</A>\rx=1\r<A>\ry=2", "A", 0, {}},               // end before start
        {"<A>\r<C y=3>\r;c=4\rz\r  w = 5\r</A>", "A", 1, {"w=N:5"}}, // nested marker, comment, no "="
        {"<AB>\rx=1\r</AB>", "A", 0, {}},
        {"<A>x=1\ry=2\r</A> trailing", "A", 1, {"y=N:2"}}, // markers begin a line; the rest of it is not read
        {"<A>\rx=1\r</A>\r<A>\rx=2\r</A>", "A", 1, {"x=N:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.section);
        Array a = Array::twoDim(1, 2);
        a.at(0, 0) = Value::text(u8("kept"));
        // The third argument is "x" in each case, yet w and y are among the wanted entries, so it
        // does not select entries by name.
        EXPECT_EQ(ParseIniStr(u8(c.text), u8(c.section), u8("x"), &a), c.result);
        if (c.result > 0) {
            EXPECT_EQ(entries(a), c.want);
        } else {
            EXPECT_EQ(a.at(0, 0).toText(), u8("kept")); // nothing read: the array stays as it was
        }
    }
}

TEST(IniString, ReadersRefuseMissingArgumentsAndEmptyTexts)
{
    Array a = Array::twoDim(1, 2);
    PropertyBag bag;
    // Blanks, tabs and line ends alone count as empty and give -1. A text with a real line in it,
    // even just a comment, is accepted and gives 0, as the last two checks show.
    for (const char *text : {"", "  \r\n  \r", "\t"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseIniStr(u8(text), QString(), QString(), &a), -1);
        EXPECT_EQ(ParseIniStr2Object(u8(text), QString(), QString(), bag), -1);
        EXPECT_EQ(IniToArray(u8(text), QString(), QString(), &a), -1);
    }
    EXPECT_EQ(ParseIniStr(u8("x=1"), QString(), QString(), nullptr), -1);
    EXPECT_EQ(IniToArray(u8("x=1"), QString(), QString(), nullptr), -1);
    Array noLines;
    EXPECT_EQ(ParseIniArray(&noLines, QString(), QString(), &a), -1);
    EXPECT_EQ(ParseIniArray(nullptr, QString(), QString(), &a), -1);
    EXPECT_EQ(a.rows(), 1);
    EXPECT_TRUE(bag.isEmpty());

    EXPECT_EQ(ParseIniStr(u8("; only a comment"), QString(), QString(), &a), 0);
    EXPECT_EQ(ParseIniStr2Object(u8("; only a comment"), QString(), QString(), bag), 0);
}

TEST(IniString, ControlInitialisationStringOntoAnObject)
{
    QString ini = u8("InputMask='XXX';StatusBarText='Slovna šifra valute';Lookup_id='VALUTA';Lookup_template='CVALUTA';"
                     "Lookup_RetFld='tekst';lCanBeEmpty=.t.;lMustBeInLookUp=.t.;lAutoComplete=.t.;"
                     ".SpecialEffect=1;SelectOnEntry=.t.;cConvertCodes='U';Margin=0;Height=19");
    // The reader takes one entry per line, and a line starting with ";" is a comment, so the
    // separators become line ends first. This works because no value in the string holds a
    // semicolon.
    ini.replace(QLatin1Char(';'), QLatin1Char('\r'));
    PropertyBag bag;
    // Set in lower case so that the Height entry has to replace this 40 with 19 and not add a
    // second member.
    bag.set(u8("height"), Value::number(40));
    bag.set(u8("Other"), Value::text(u8("kept")));

    // The result counts entries read, including the one that is not stored.
    EXPECT_EQ(ParseIniStr2Object(ini, QString(), QString(), bag), 13);
    EXPECT_EQ(bag.size(), 13); // 12 entries (".SpecialEffect" names no member) and "Other"
    EXPECT_FALSE(bag.has(u8(".SpecialEffect")));
    expectValue(bag.value(u8("inputmask")), Value::text(u8("XXX")));
    expectValue(bag.value(u8("StatusBarText")), Value::text(u8("Slovna šifra valute")));
    expectValue(bag.value(u8("lAutoComplete")), Value::logical(true));
    expectValue(bag.value(u8("Margin")), Value::number(0));
    expectValue(bag.value(u8("Height")), Value::number(19));
    expectValue(bag.value(u8("Other")), Value::text(u8("kept")));

    // Later entries of the same name win.
    EXPECT_EQ(ParseIniStr2Object(u8("Caption=1\rCAPTION='two'"), QString(), QString(), bag), 2);
    expectValue(bag.value(u8("caption")), Value::text(u8("two")));
}

TEST(IniString, ParseIniArrayReadsTheElementsAsLines)
{
    Array lines = Array::oneDim(5);
    lines.at(0) = Value::text(u8("  <S>  "));
    lines.at(1) = Value::text(u8("  Width = 120  "));
    lines.at(2) = Value::text(u8("; Width=1"));
    lines.at(3) = Value::text(u8(" </S>"));
    // element 4 stays false, as an unfilled legacy element is
    Array out;
    EXPECT_EQ(ParseIniArray(&lines, u8("S"), QString(), &out), 1);
    EXPECT_EQ(entries(out), QStringList{u8("Width=N:120")});
    // With no section the whole array is read; the markers, the comment and the unfilled element
    // still add nothing, so Width remains the only entry.
    EXPECT_EQ(ParseIniArray(&lines, QString(), QString(), &out), 1);
}

TEST(IniString, RawLinesOfTheRange)
{
    const QString ini = u8("top=1\r<S>\r  ; a comment  \r\r <T> \rx = 1\r</S>\rafter=2");
    Array a;
    // Unlike the entry readers, this one keeps comments, empty lines and nested markers. Lines are
    // trimmed, and the section's own markers are left out.
    EXPECT_EQ(IniToArray(ini, u8("S"), QString(), &a), 4);
    ASSERT_EQ(a.size(), 4);
    EXPECT_FALSE(a.isTwoDimensional());
    EXPECT_EQ(a.at(0).toText(), u8("; a comment"));
    EXPECT_EQ(a.at(1).toText(), QString());
    EXPECT_EQ(a.at(2).toText(), u8("<T>"));
    EXPECT_EQ(a.at(3).toText(), u8("x = 1"));
    // Here <S> and </S> are counted as lines too. The next call finds no such section, returns 0
    // and leaves these eight in place.
    EXPECT_EQ(IniToArray(ini, QString(), QString(), &a), 8);
    EXPECT_EQ(IniToArray(ini, u8("missing"), QString(), &a), 0);
    EXPECT_EQ(a.size(), 8);

    PropertyBag bag;
    EXPECT_EQ(IniToObj(ini, u8("S"), QString(), bag), 4);
    // Member numbers start at 1, so Line4 matches array element 3.
    expectValue(bag.value(u8("Line4")), Value::text(u8("x = 1")));
}

TEST(IniString, WritersPutOneUpperCaseEntryPerLine)
{
    Array a = Array::twoDim(2, 2);
    a.at(0, 0) = Value::text(u8("Width"));
    a.at(0, 1) = Value::number(120);
    a.at(1, 0) = Value::text(u8(" ColumnOrder "));
    a.at(1, 1) = Value::integer(3);
    const QString ini = arraytoini(a);
    EXPECT_EQ(ini, u8("WIDTH=120\rCOLUMNORDER=3"));
    Array back;
    ASSERT_EQ(ParseIniStr(ini, QString(), QString(), &back), 2);
    expectValue(back.at(0, 1), Value::number(120));
    expectValue(back.at(1, 1), Value::number(3));

    PropertyBag bag;
    bag.set(u8("zeta"), Value::logical(false));
    bag.set(u8("Alpha"), Value::text(u8("a  ")));
    // zeta was set first but is written second, and the blanks ending the text are lost.
    EXPECT_EQ(objtoini(bag), u8("ALPHA=a\rZETA=.F."));
    EXPECT_EQ(objtoini(PropertyBag()), QString());
}

TEST(IniString, WrittenValuesReadBack)
{
    struct Case {
        const char *name;
        Value written;
        const char *line;
        Value readBack;
    };
    // Texts are written without quotes, so the reader decides the type anew: text 19 returns as a
    // number and .t. as a logical. A currency is written with four decimals and returns as a
    // number, a date returns as text.
    const Case cases[] = {
        {"text", Value::text(u8("Iznos fakture")), "X=Iznos fakture", Value::text(u8("Iznos fakture"))},
        {"text looking like a number", Value::text(u8("19")), "X=19", Value::number(19)},
        {"text looking like a logical", Value::text(u8(".t.")), "X=.t.", Value::logical(true)},
        {"number with decimals", Value::number(1234.5, 2), "X=1234.50", Value::number(1234.5)},
        {"negative number", Value::number(-0.25), "X=-0.25", Value::number(-0.25)},
        {"currency", Value::currency(2.5), "X=2.5000", Value::number(2.5)},
        {"logical", Value::logical(true), "X=.T.", Value::logical(true)},
        {"date", Value::date(QDate(2024, 3, 7)), "X=07.03.2024", Value::text(u8("07.03.2024"))},
        {"empty text", Value::text(u8("   ")), "X=", Value::text(QString())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyBag bag;
        bag.set(u8("x"), c.written);
        const QString ini = objtoini(bag);
        EXPECT_EQ(ini, u8(c.line));
        PropertyBag back;
        ASSERT_EQ(ParseIniStr2Object(ini, QString(), QString(), back), 1);
        expectValue(back.value(u8("X")), c.readBack);
    }
}
