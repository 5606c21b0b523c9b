/*
 * Checks how rows of typed values are stored as one text and read back, in a slash-delimited form
 * and in XML. The round-trip tests parse a field list, write rows with it, read the text with the
 * same or a wider list, and compare the result with the rows passed through fitted(), since values
 * come back in the shape of their fields. Delimited pieces are matched to fields by position, XML
 * elements by name.
 */
#include "engine/memorows.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Rows = std::vector<std::vector<Value>>;

QString u8(const char *s) { return QString::fromUtf8(s); }
Value t(const char *s) { return Value::text(QString::fromUtf8(s)); }
Value n(double v) { return Value::number(v); }
Value d(int y, int m, int day) { return Value::date(QDate(y, m, day)); }
Value l(bool b) { return Value::logical(b); }

// A list that fails to parse is reported but does not stop the test, which goes on with no fields.
std::vector<FieldDef> fieldsOf(const char *list)
{
    QString error;
    auto f = parseFieldList(QString::fromUtf8(list), &error);
    EXPECT_TRUE(f.has_value()) << error.toStdString();
    return f.value_or(std::vector<FieldDef>{});
}

// The rows as the cursor holds them: every value fitted to its field (texts padded).
Rows fitted(const std::vector<FieldDef> &fields, const Rows &rows)
{
    Rows out;
    for (const auto &row : rows) {
        std::vector<Value> r;
        // Pairs values with fields by position and dereferences the fitted value, so a row needs a
        // value for each field, and each must fit.
        for (std::size_t i = 0; i < fields.size(); ++i) r.push_back(*fitToField(fields[i], row[i]));
        out.push_back(r);
    }
    return out;
}

// Exact comparison: type and value, texts character for character.
void expectRows(const Rows &got, const Rows &want)
{
    // A fatal check here returns only from this helper, so callers that index the rows afterwards
    // assert the size themselves.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << "row " << r;
        for (std::size_t c = 0; c < want[r].size(); ++c) {
            const Value &g = got[r][c], &w = want[r][c];
            EXPECT_EQ(g.type(), w.type()) << r << "," << c << ": " << g.debugString().toStdString();
            EXPECT_TRUE(g == w) << r << "," << c << ": got " << g.debugString().toStdString() << ", want "
                                << w.debugString().toStdString();
            if (w.isText()) {
                EXPECT_EQ(g.toText(), w.toText()) << r << "," << c;
            }
            // Decimals are compared as well, one reason why wanted rows go through fitted() first.
            if (w.isNumber()) {
                EXPECT_EQ(g.decimals(), w.decimals()) << r << "," << c;
            }
        }
    }
}

const char *const kCostLines = "sifra C(40), iznbp N(16,2), iznpor N(16,2), iznos N(16,2), por_stopa N(6,2), "
                               "cijena N(16,4), kolicina N(16,4), tip_stranke C(20), ozn_ugo C(20), iznfix L";

} // namespace

TEST(MemoRows, FormatTags)
{
    // The tag must stand at the very start and include its colon; more text may follow the colon,
    // as in DEL:/.
    EXPECT_EQ(memoRowFormat(u8("DEL:")), MemoRowFormat::Delimited);
    EXPECT_EQ(memoRowFormat(u8("DEL:/")), MemoRowFormat::Delimited);
    EXPECT_EQ(memoRowFormat(u8("XML:")), MemoRowFormat::Xml);
    EXPECT_EQ(memoRowFormat(u8(" DEL:")), MemoRowFormat::Unknown);
    EXPECT_EQ(memoRowFormat(u8("DEL")), MemoRowFormat::Unknown);
    EXPECT_EQ(memoRowFormat(QString()), MemoRowFormat::Unknown);
}

TEST(MemoRows, DelimitedLayoutsOfTheSystemWriteAndReadBack)
{
    struct Case {
        const char *name, *fields;
        Rows rows;
        const char *written;
    };
    // Numbers are right-aligned to the field width with a decimal comma: 1234.5 in N(12,2) becomes
    // five blanks and the seven characters 1234,50. A slash follows each value, the last one too,
    // and "\r" ends each row. Where the written text is null, only the round trip is checked.
    const Case cases[] = {
        {"goods values per currency", "fakvri N(12,2), cid_val C(3)",
         {{n(1234.5), t("EUR")}, {n(-7), t("HRK")}},
         "     1234,50/EUR/\r       -7,00/HRK/\r"},
        {"exemption rates", "sifra C(10), stopa N(6,2), iznos N(16,2)",
         {{t("OSL1"), n(25), n(1234.5)}},
         "OSL1      / 25,00/         1234,50/\r"},
        {"foreign texts", "LANG_ID C(10), TEXT C(80)",
         {{t("EN"), t("Customs clearance")}},
         nullptr},
        {"cost calculation lines", kCostLines,
         {{t("PRIJEVOZ"), n(100), n(25), n(125), n(25), n(12.3456), n(3), t("KUPAC"), t("U-1"), l(true)},
          {t("CARINA"), n(0), n(0), n(0), n(0), n(0), n(0), t(""), t(""), l(false)}},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fields = fieldsOf(c.fields);
        const QString written = memoRowsWriteDel(fields, c.rows);
        if (c.written) {
            EXPECT_EQ(written, u8(c.written));
        }
        expectRows(memoRowsReadDel(written, fields), fitted(fields, c.rows));
    }
}

TEST(MemoRows, DelimitedFieldForms)
{
    const auto fields = fieldsOf("sifra C(8), iznos N(16,2), datum D, iznfix L");
    // 0.005 is rounded to 0,01, and an empty date keeps its dots and its ten characters.
    const QString line = memoRowsWriteDel(fields, {{t("AB"), n(1234.5), d(2024, 3, 7), l(true)},
                                                   {t(""), n(0.005), Value::date(QDate()), l(false)}});
    // Text at its width; 1234,5 in N(16,2): nine blanks, 1234, "," and 50; logicals in lower case.
    EXPECT_EQ(line, u8("AB      /         1234,50/07.03.2024/.t./\r"
                       "        /            0,01/  .  .    /.f./\r"));
}

TEST(MemoRows, DelimitedReadingOfPieces)
{
    const auto fields = fieldsOf("sifra C(10), iznos N(16,2), datum D, iznfix L");
    const Value noDate = Value::date(QDate());
    struct Case {
        const char *name, *text;
        Rows want;
    };
    // In a/b/12,00/ the piece b lands in the number field and gives 0, and 12,00 lands in the date
    // field and gives an empty date. A number is read as far as it goes: -12,5 kn gives -12.5,
    // while 12.5 stops at the point and gives 12. In A/\n\rB/\r\nC/ the LF ends A, the CR ends an
    // empty line and CR LF counts once, which makes four rows.
    const Case cases[] = {
        {"old unescaped row with blanks around the pieces", "  AB  /   12,50 / 07.03.2024 /.t./\r\n",
         {{t("AB"), n(12.5), d(2024, 3, 7), l(true)}}},
        {"upper-case logical", "A/1/01.01.2024/.T./", {{t("A"), n(1), d(2024, 1, 1), l(true)}}},
        {"logical T alone is false", "A/1/01.01.2024/T/", {{t("A"), n(1), d(2024, 1, 1), l(false)}}},
        {"logical containing .t.", "A/1//x.t.y/", {{t("A"), n(1), noDate, l(true)}}},
        {"number the piece begins with", "A/-12,5 kn/32.01.2024/", {{t("A"), n(-12.5), noDate, l(false)}}},
        {"no number at the start", "A/kn 12/", {{t("A"), n(0), noDate, l(false)}}},
        {"decimal point is the comma", "A/12.5/", {{t("A"), n(12), noDate, l(false)}}},
        {"fewer pieces leave blanks", "A", {{t("A"), n(0), noDate, l(false)}}},
        {"extra pieces are dropped", "A/1/01.01.2024/.t./X/Y/", {{t("A"), n(1), d(2024, 1, 1), l(true)}}},
        {"a row without final delimiter", "A/2", {{t("A"), n(2), noDate, l(false)}}},
        {"LF, CR and CR LF end lines; a middle empty line is a blank row", "A/\n\rB/\r\nC/",
         {{t("A"), n(0), noDate, l(false)}, {t(""), n(0), noDate, l(false)},
          {t("B"), n(0), noDate, l(false)}, {t("C"), n(0), noDate, l(false)}}},
        {"old text with a literal slash still splits", "a/b/12,00/", {{t("a"), n(0), noDate, l(false)}}},
        {"a text longer than its field is cut", "ABCDEFGHIJKL/", {{t("ABCDEFGHIJ"), n(0), noDate, l(false)}}},
        {"empty text has no row", "", {}},
        {"blank lines only have no row", "   \r", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRows(memoRowsReadDel(u8(c.text), fields), fitted(fields, c.want));
    }
}

TEST(MemoRows, SlashesAndLineBreaksInTextsSurvive)
{
    const auto fields = fieldsOf("sifra C(40), iznos N(16,2), napomena C(30)");
    // The second row holds text that looks like escapes. Its &SL is stored as &AMSL; stored as
    // typed, R&SLB would come back as R/B.
    const Rows rows = {{t("A/B 1/2"), n(5), t("prvi red\r\ndrugi\rtreći\nkraj")},
                       {t("R&SLB &AM"), n(6), t("&x & y")}};
    const QString written = memoRowsWriteDel(fields, rows);
    EXPECT_EQ(written.count(QLatin1Char('\r')), 2); // one line per row
    EXPECT_TRUE(written.startsWith(u8("A&SLB 1&SL2 ")));
    // Escaped, this text has 34 characters for a field of 30, so the reader must turn the escapes
    // back before cutting to the width; the text itself has 26.
    EXPECT_TRUE(written.contains(u8("prvi red&CR&LFdrugi&CRtreći&LFkraj")));

    const Rows back = memoRowsReadDel(written, fields);
    ASSERT_EQ(back.size(), 2u);
    expectRows({back[0]}, fitted(fields, {rows[0]}));
    // An "&" that would read as an escape is itself escaped; every other "&" is stored as typed.
    EXPECT_TRUE(written.contains(u8("R&AMSLB &AMAM"))) << written.toStdString();
    EXPECT_TRUE(written.contains(u8("&x & y")));
    expectRows({back[1]}, fitted(fields, {rows[1]}));
    // Rows stored before the "&" escape existed: a literal "&SL" in them reads as the slash.
    const Rows old = memoRowsReadDel(u8("&SL is read as a slash/     7/&x/\r"), fields);
    ASSERT_EQ(old.size(), 1u);
    expectRows(old, fitted(fields, {{t("/ is read as a slash"), n(7), t("&x")}}));
}

TEST(MemoRows, CostLinesReadIntoTheWiderCursorOfOneReader)
{
    const auto fields = fieldsOf(kCostLines);
    auto wider = fields;
    wider.push_back(fieldsOf("id_kupca C(40)").front());
    const Rows rows = {{t("PRIJEVOZ"), n(100), n(25), n(125), n(25), n(12.3456), n(3), t("KUPAC"), t("U-1"), l(true)}};
    // The line has ten pieces for eleven fields. The added field is last, so the others keep their
    // places and it alone stays blank.
    const Rows back = memoRowsReadDel(memoRowsWriteDel(fields, rows), wider);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].size(), wider.size());
    expectRows({std::vector<Value>(back[0].begin(), back[0].end() - 1)}, fitted(fields, rows));
    expectRows({{back[0].back()}}, {{wider.back().blank()}});
}

TEST(MemoRows, OtherFieldTypesKeepTheColumnsInStep)
{
    const auto fields = fieldsOf("opis M, broj I, iznos Y, vrijeme T, kraj C(5)");
    const Rows rows = {{Value::memo(u8("dugi/tekst\r\nu dva reda")), Value::integer(-42), Value::currency(2.5),
                        Value::dateTime(makeDateTime(QDate(2024, 3, 7), QTime(8, 30, 5))), t("KRAJ")}};
    const QString written = memoRowsWriteDel(fields, rows);
    // A bare slash in the memo would shift each later value by one field, hence the escape. The
    // memo is written without padding, -42 takes four characters and the currency eight, with four
    // decimals.
    EXPECT_EQ(written, u8("dugi&SLtekst&CR&LFu dva reda/ -42/  2,5000/07.03.2024 08:30:05/KRAJ /\r"));
    expectRows(memoRowsReadDel(written, fields), fitted(fields, rows));
}

TEST(MemoRows, XmlRowsWriteAndReadBack)
{
    const auto fields = fieldsOf("sifra C(10), iznos N(16,2), datum D, iznfix L, tekst C(30)");
    const Rows rows = {{t("A/1"), n(1234.5), d(2024, 3, 7), l(true), t("red\r\ndrugi")},
                       {t("B"), n(-2), Value::date(QDate()), l(false), t("<&>\"")}};
    const QString xml = memoRowsWriteXml(fields, rows);
    // Text is padded to its field here too, but the slash stays as typed.
    EXPECT_TRUE(xml.contains(u8("<sifra>A/1       </sifra>")));
    QString error;
    const auto back = memoRowsReadXml(xml, fields, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    expectRows(*back, fitted(fields, rows));

    // Fields are taken by element name; missing elements are blank.
    const auto byName = memoRowsReadXml(u8("<VFPData><row><TEKST>x</TEKST><iznos>2.5</iznos></row></VFPData>"), fields);
    // TEKST matches the field tekst despite its case and its place before iznos. The number has a
    // decimal point, where the delimited form uses a comma.
    ASSERT_TRUE(byName.has_value());
    expectRows(*byName, fitted(fields, {{t(""), n(2.5), Value::date(QDate()), l(false), t("x")}}));
}

TEST(MemoRows, XmlEmptyAndMalformedTexts)
{
    const auto fields = fieldsOf("sifra C(10), iznos N(16,2)");
    // An empty text means one blank row here, while the delimited reader gives no row for it.
    for (const char *empty : {"", "  \r\n"}) {
        const auto rows = memoRowsReadXml(u8(empty), fields);
        ASSERT_TRUE(rows.has_value());
        expectRows(*rows, {{fields[0].blank(), fields[1].blank()}});
    }
    QString error;
    // The sifra element is never closed, so no rows are returned and the error text is filled.
    EXPECT_FALSE(memoRowsReadXml(u8("<VFPData><row><sifra>A</row>"), fields, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // A document written from no rows reads as no rows, unlike an empty text. The fallback holds
    // one row, so a failed read cannot pass this check.
    EXPECT_TRUE(memoRowsReadXml(memoRowsWriteXml(fields, {}), fields).value_or(Rows{{}}).empty());
}
