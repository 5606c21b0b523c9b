/*
 * Checks the text helpers on small literal cases: coding and cutting of line breaks, filling
 * arrays from marked text, transposing arrays, text forms of values, and code page conversion. Two
 * kinds of string occur and must not be mixed. Ordinary ones hold Unicode characters, while a byte
 * text holds one byte code from 0 to 255 in each character, which is what long2char returns and
 * f_cpconvert works on. toWindows1250 and fromWindows1250 cross between Unicode and real bytes.
 */
#include "engine/textprocs.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// The text of a one-dimensional array's elements, for comparison.
QStringList elements(const Array &a)
{
    QStringList out;
    for (int i = 0; i < a.size(); ++i) out << a.at(i).toText();
    return out;
}

// A byte text of the given byte codes.
QString bytes(std::initializer_list<int> codes)
{
    // Built from codes because a literal passed through u8 would be decoded as UTF-8, and codes
    // above 127 would not survive as single characters.
    QString s;
    for (int c : codes) s += QChar(char16_t(c));
    return s;
}

} // namespace

TEST(TextProcs, LineBreakConversions)
{
    struct Case {
        const char *in, *encoded, *removed, *spaced;
    };
    // Carriage return and line feed are encoded separately and in order, which lets decoding
    // restore the exact input. For blanks, "\r\n" counts as one break and gives one blank, but
    // "\n\r" is no such pair and gives two.
    const Case cases[] = {
        {"a\r\nb", "a&CR&LFb", "ab", "a b"},
        {"a\rb\nc", "a&CRb&LFc", "abc", "a b c"},
        {"\n\r", "&LF&CR", "", "  "},
        {"plain", "plain", "plain", "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(encodeCRLF(u8(c.in)), u8(c.encoded));
        EXPECT_EQ(decodeCRLF(u8(c.encoded)), u8(c.in));
        EXPECT_EQ(removeCRLF(u8(c.in)), u8(c.removed));
        EXPECT_EQ(CRLFtoSpace(u8(c.in)), u8(c.spaced));
    }
}

TEST(TextProcs, TextLinesCutAtEveryLineBreakAndDropOneFinalEmptyLine)
{
    struct Case {
        const char *in;
        bool trim;
        QStringList want;
    };
    // Trimming comes before the final empty line is dropped: the last "  " vanishes with trim on
    // and stays as a line with it off. Only one empty line goes, so "a\r\r" keeps its second line,
    // and an empty text still gives one line.
    const Case cases[] = {
        {"a\r\nb\rc\nd", false, {"a", "b", "c", "d"}},
        {"a\r\n", false, {"a"}},
        {"a\r\r", false, {"a", ""}},
        {"", false, {""}},
        {"  a  \r  ", true, {"a"}},
        {"  a  \r  ", false, {"  a  ", "  "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(textLines(u8(c.in), c.trim), c.want);
    }
}

TEST(TextProcs, StringToArrayOneDimensional)
{
    // Starts with the wrong shape on purpose: the call has to replace the array's dimensions as
    // well as its contents.
    Array a = Array::twoDim(2, 2);
    ASSERT_TRUE(stringtoarray(u8("x\r\ny\nz"), &a));
    EXPECT_FALSE(a.isTwoDimensional());
    EXPECT_EQ(elements(a), (QStringList{"x", "y", "z"}));

    ASSERT_TRUE(stringtoarray(u8("a|b||c|"), &a, u8("|")));
    EXPECT_EQ(elements(a), (QStringList{"a", "b", "", "c"}));

    EXPECT_FALSE(stringtoarray(u8("x"), nullptr));
}

TEST(TextProcs, StringToArrayWithColumnMarker)
{
    struct Case {
        const char *name, *text, *rowmark;
        std::optional<int> colnum;
        int rows, cols;
        std::vector<std::vector<Value>> want; // row by row; a false Value marks an empty cell
    };
    const Value F = Value::logical(false);
    auto t = [](const char *s) { return Value::text(QString::fromUtf8(s)); };
    // The column marker ends a value rather than separating two, so without a given count the
    // width is the largest number of markers in a row: "a/b/c" has two markers, hence two columns,
    // and c is lost.
    const Case cases[] = {
        {"two lines, three untrimmed values each", " a/b /c/\r\nd/ e/f/\r\n", "", 3, 2, 3,
         {{t(" a"), t("b "), t("c")}, {t("d"), t(" e"), t("f")}}},
        {"columns from the most markers, short rows padded with false", "a/b/\rc/", "", std::nullopt, 2, 2,
         {{t("a"), t("b")}, {t("c"), F}}},
        {"a final piece without marker beyond the count is dropped", "a/b/c", "", std::nullopt, 1, 2,
         {{t("a"), t("b")}}},
        {"given column count cuts longer rows", "a/b/c/", "", 1, 1, 1, {{t("a")}}},
        {"rows cut at a row marker", "a/b#c/d", "#", std::nullopt, 2, 1, {{t("a")}, {t("c")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Array a;
        ASSERT_TRUE(stringtoarray(u8(c.text), &a, u8(c.rowmark), u8("/"), c.colnum));
        ASSERT_TRUE(a.isTwoDimensional());
        // The sizes are asserted first, so that a wrong shape stops the test before the loops
        // index outside the array.
        ASSERT_EQ(a.rows(), c.rows);
        ASSERT_EQ(a.cols(), c.cols);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col) {
                const Value &want = c.want[std::size_t(r)][std::size_t(col)];
                // The type is compared too, since a padded cell must be a logical false and not a
                // text that merely reads the same.
                EXPECT_EQ(a.at(r, col).type(), want.type()) << r << "," << col;
                EXPECT_EQ(a.at(r, col).toText(), want.toText()) << r << "," << col;
            }
    }
}

TEST(TextProcs, StringToArrayWithoutColumnMarkerWidensToTheWidestRow)
{
    Array a;
    // With no column marker, line breaks inside a row separate its cells. The row mark gives "a",
    // "b\nc\rd" and "e", and the middle row's three cells set the width for all.
    ASSERT_TRUE(stringtoarray(u8("a#b\nc\rd#e"), &a, u8("#"), QString(), std::nullopt));
    ASSERT_EQ(a.rows(), 3);
    ASSERT_EQ(a.cols(), 3);
    EXPECT_EQ(a.at(0, 0).toText(), u8("a"));
    EXPECT_TRUE(a.at(0, 1).isLogical()); // the first row keeps its one cell
    EXPECT_EQ(a.at(1, 0).toText(), u8("b"));
    EXPECT_EQ(a.at(1, 1).toText(), u8("c"));
    EXPECT_EQ(a.at(1, 2).toText(), u8("d"));
    EXPECT_EQ(a.at(2, 0).toText(), u8("e"));
}

TEST(TextProcs, RotateArrayTransposes)
{
    Array src = Array::twoDim(2, 3);
    // Each number encodes its own place, row times ten plus column, so 12 stands at row 1, column
    // 2 and must land at row 2, column 1.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) src.at(r, c) = Value::number(r * 10 + c);
    Array dest = Array::oneDim(7);
    ASSERT_TRUE(RotateArray(src, dest));
    ASSERT_EQ(dest.rows(), 3);
    ASSERT_EQ(dest.cols(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dest.at(c, r).toNumber(), r * 10 + c);

    // In place, and a one-dimensional source becomes one row.
    ASSERT_TRUE(RotateArray(src, src));
    EXPECT_EQ(src.rows(), 3);
    EXPECT_EQ(src.at(2, 1).toNumber(), 12);
    Array one = Array::oneDim(3);
    one.at(2) = Value::text(u8("z"));
    ASSERT_TRUE(RotateArray(one, dest));
    EXPECT_EQ(dest.rows(), 1);
    EXPECT_EQ(dest.cols(), 3);
    EXPECT_EQ(dest.at(0, 2).toText(), u8("z"));
}

TEST(TextProcs, ConvToCharAndLong2Char)
{
    // Decimals given with the number are filled with zeros; without them the number shows the
    // digits it has.
    EXPECT_EQ(ConvToChar(Value::number(1234.5, 2)), u8("1234,50"));
    EXPECT_EQ(ConvToChar(Value::number(-0.5)), u8("-0,5"));
    EXPECT_EQ(ConvToChar(Value::date(QDate(2024, 3, 7))), u8("07.03.2024"));
    EXPECT_EQ(ConvToChar(Value::logical(true)), u8(".T."));
    EXPECT_EQ(ConvToChar(Value()), u8(".NULL."));

    // Four bytes, lowest first. A negative number is taken in two's complement: -2 is 0xFFFFFFFE,
    // hence 254 and three times 255.
    EXPECT_EQ(long2char(0x01020304), bytes({4, 3, 2, 1}));
    EXPECT_EQ(long2char(-2), bytes({254, 255, 255, 255}));
}

TEST(TextProcs, CodePageConversionOfTheCroatianLetters)
{
    // All three lists name the same letters in the same order, so equal positions must convert
    // into each other: the first is 94, 172 or 200. Changing the order in one list breaks every
    // pairing with it.
    const QString in437 = bytes({94, 126, 93, 125, 92, 124, 91, 123, 64, 96});
    const QString in852 = bytes({172, 159, 143, 134, 209, 208, 230, 231, 166, 167});
    const QString in1250 = bytes({200, 232, 198, 230, 208, 240, 138, 154, 142, 158});
    // These characters must pass unchanged, so none may have a code from the lists. That rules out
    // signs such as "@" and "[", whose codes 64 and 91 stand for letters in the 437 list.
    const QString others = u8("Ab 1,.;") + bytes({0xE9, 0xC4});
    const std::pair<const char *, QString> pages[] = {{"437", in437}, {"852", in852}, {"1250", in1250}};
    // Pairs of a page with itself are included and must change nothing.
    for (const auto &[from, fromText] : pages)
        for (const auto &[to, toText] : pages) {
            SCOPED_TRACE(std::string(from) + " -> " + to);
            const QString got = f_cpconvert(others + fromText + others, u8(from), u8(to));
            EXPECT_EQ(got, others + toText + others);
            EXPECT_EQ(f_cpconvert(got, u8(to), u8(from)), others + fromText + others);
        }

    // š 154 in 1250 is 231 in 852; each character is replaced once, never chained
    // (1250's Š 138 becomes 230, which is not then taken for 1250's ć).
    EXPECT_EQ(f_cpconvert(bytes({154}), u8("1250"), u8("852")), bytes({231}));
    EXPECT_EQ(f_cpconvert(bytes({138, 230}), u8("1250"), u8("852")), bytes({230, 134}));
}

TEST(TextProcs, CodePageArgumentsThatAreNotText)
{
    const QString text = QString(QChar(char16_t(200)));
    EXPECT_EQ(f_cpconvert(Value::number(5), Value::text(u8("1250")), Value::text(u8("852"))), QString());
    // A missing target means "437": Č becomes "^".
    EXPECT_EQ(f_cpconvert(Value::text(text), Value::text(u8(" 1250 "))), u8("^"));
    // A source page that is not text also counts as "437", so "^", code 94, becomes 200.
    EXPECT_EQ(f_cpconvert(Value::text(u8("^")), Value::logical(true), Value::text(u8("1250"))), text);
    // An unknown code page leaves the text alone.
    EXPECT_EQ(f_cpconvert(text, u8("1250"), u8("866")), text);
}

TEST(TextProcs, Windows1250AtTheFileBoundary)
{
    const QString letters = u8("ČčĆćĐđŠšŽž");
    const QByteArray encoded = toWindows1250(letters);
    EXPECT_EQ(encoded, QByteArray("\xC8\xE8\xC6\xE6\xD0\xF0\x8A\x9A\x8E\x9E"));
    EXPECT_EQ(fromWindows1250(encoded), letters);
    // The bytes, read as a byte text, convert to the code page 852 bytes.
    EXPECT_EQ(f_cpconvert(QString::fromLatin1(encoded), u8("1250"), u8("852")),
              bytes({172, 159, 143, 134, 209, 208, 230, 231, 166, 167}));
}
