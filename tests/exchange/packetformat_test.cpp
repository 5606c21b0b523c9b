// The packet file and the inner documents of its blocks, byte for byte where other installations
// read them, and values that must come back exactly.

#include "exchange/packetformat.h"

#include "engine/cursorxml.h"
#include "engine/fielddef.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace exchange;
using engine::Value;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

// Cuts U+0020 from the end and leaves tabs, line breaks and leading blanks, so a comparison
// through it still notices a change in those.
QString rtrim(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// Turns a table's field list into the definitions the block reader and writer work by. A list that
// does not parse is recorded as a failure and yields no fields. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
std::vector<engine::FieldDef> fields(const char *list)
{
    auto f = engine::parseFieldList(QString::fromUtf8(list));
    EXPECT_TRUE(f.has_value());
    return f ? *f : std::vector<engine::FieldDef>{};
}

} // namespace

// Values that broke the block or came back changed: each goes through the escape and the unescape
// every installation runs, and returns equal in a text field and in a memo.
TEST(PacketFormat, TrickyValuesComeBackExactlyFromTextsAndMemos)
{
    // One fixed-width text and one memo, so the same value goes through both forms: the padded one
    // and the one kept as it is.
    const auto defs = fields("uq_id I, naziv C(40), opis M");
    const std::vector<QString> values{
        QString::fromUtf8("Č Ć Đ Š Ž č ć đ š ž"),
        QString::fromUtf8("a < b > c & d"),
        QStringLiteral("&lt; &gt; &lt &gt &amp;"),
        QStringLiteral("kraj ]]> sekcije"),
        QStringLiteral("redak\r\ndrugi\rtreći\nčetvrti"),
        QString::fromUtf8("izvan koda: € ok, ∑ i 😀"),
        QStringLiteral("  razmaci  "),
        QString(),
    };
    for (const QString &v : values) {
        // left(40) shortens none of the values above. A value over 40 characters would be cut for
        // naziv but compared whole below, and would fail there.
        const std::vector<std::vector<Value>> rows{{Value::integer(7), Value::text(v.left(40)), Value::memo(v)}};
        const QString docdata = escapeInner(innerDocument(defs, rows, QStringLiteral("curoutdoclv2")));
        // Without angle brackets the escaped block cannot hold the sequence that ends a CDATA
        // section, so it can be put into docdata of the packet whole.
        EXPECT_FALSE(docdata.contains(QLatin1Char('<')) || docdata.contains(QLatin1Char('>'))) << str(v);
        QString error;
        const auto block = readInnerDocument(unescapeInner(docdata), defs, &error);
        // ASSERT rather than EXPECT, because the lines below dereference the block and index its
        // first row.
        ASSERT_TRUE(block.has_value()) << str(v) << ": " << str(error);
        ASSERT_EQ(block->rows.size(), 1u);
        // A C(n) holds its text padded with blanks to n characters (code points, not UTF-16 units).
        EXPECT_EQ(rtrim(block->rows[0][1].toText()), rtrim(v)) << str(v);
        // toUcs4 counts a surrogate pair as one character. The value with the emoji is therefore
        // padded to 40 code points, while its size() in UTF-16 units is 41.
        EXPECT_EQ(block->rows[0][1].toText().toUcs4().size(), 40) << str(v);
        // The memo is compared without trimming: blanks at both ends and the mix of CRLF, CR and
        // LF must survive, though XML parsers by themselves turn CR and CRLF into LF.
        EXPECT_EQ(block->rows[0][2].toText(), v) << str(v);
        // An element that is present but empty counts as carried: the null QString among the
        // values still has to give all three names.
        EXPECT_EQ(block->carried, (QSet<QString>{QStringLiteral("uq_id"), QStringLiteral("naziv"), QStringLiteral("opis")}));
    }
}

TEST(PacketFormat, InnerDocumentWritesEveryFieldInTableOrderInTheEnginesForms)
{
    // One field of each kind the writer has to format, with a second date, prazan, for the null
    // value.
    const auto defs = fields("uq_id I, oznaka C(6), iznos N(10,2), datum D, prazan D, adr L, opis M");
    const std::vector<std::vector<Value>> rows{{Value::integer(12), Value::text(QStringLiteral("AB")), Value::number(1234.5),
                                                Value::date(QDate(2026, 3, 9)), Value::null(engine::Type::Date),
                                                Value::logical(true), Value::memo(QStringLiteral("x<y"))}};
    // The third argument becomes the name of the element around each row, here curoutdoclv1.
    const QString doc = innerDocument(defs, rows, QStringLiteral("curoutdoclv1"));
    // Compared as one string, so field order, line breaks and padding all count. AB is filled to
    // six characters, 1234.5 gets its two decimals, the null date gives an empty element. In the
    // memo the CDATA section is closed before the "<", which is written as &#60;, and opened again
    // after it.
    EXPECT_EQ(doc, QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\n<blok>\n"
                                  "<curoutdoclv1>\n<uq_id>12</uq_id>\n<oznaka>AB    </oznaka>\n<iznos>1234.50</iznos>\n"
                                  "<datum>2026-03-09</datum>\n<prazan></prazan>\n<adr>true</adr>\n"
                                  "<opis><![CDATA[x]]>&#60;<![CDATA[y]]></opis>\n</curoutdoclv1>\n</blok>\n"));
    // The escape writes &lt and &gt without a semicolon, so it is not XML's own entity form;
    // unescapeInner is its counterpart.
    EXPECT_EQ(escapeInner(QStringLiteral("<a>]]></a>")), QStringLiteral("&lta&gt]]&gt&lt/a&gt"));
    // Without rows the root closes itself and the row element's name does not appear at all.
    EXPECT_EQ(innerDocument(defs, {}, QStringLiteral("curoutdoclv2")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\n<blok/>\n"));
}

TEST(PacketFormat, BadBlocksAreRefusedWithTheirReason)
{
    // The widths are what the cases run against: ABCDE has five characters for C(4), and 123456.00
    // has more digits than N(5,2) can hold. The other two fail as XML: one is cut off before its
    // closing tags, one brings a DTD with an entity.
    const auto defs = fields("uq_id I, oznaka C(4), iznos N(5,2)");
    struct Case {
        const char *doc;
        const char *reason;
    } cases[] = {
        {"<blok><r><uq_id>1</uq_id><oznaka>ABCDE</oznaka></r></blok>", "duža od 4"},
        {"<blok><r><uq_id>1</uq_id><oznaka>AB</oznaka>", "nije ispravan"},
        {"<blok><r><iznos>123456.00</iznos></r></blok>", "iznos"},
        {"<!DOCTYPE blok [<!ENTITY x \"y\">]><blok><r><oznaka>&x;</oznaka></r></blok>", "DTD"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(readInnerDocument(QString::fromUtf8(c.doc), defs, &error).has_value()) << c.doc;
        // The reason is checked as well, so a block refused for some other cause does not pass.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.doc << " -> " << str(error);
    }
    // A value with trailing blanks beyond the width still fits; elements unknown here are skipped.
    QString error;
    const auto ok = readInnerDocument(QStringLiteral("<blok><r><oznaka>AB    </oznaka><nepoznat>x</nepoznat></r></blok>"), defs, &error);
    ASSERT_TRUE(ok.has_value()) << str(error);
    // carried names the known fields found in the document. uq_id and iznos are missing here,
    // which is no error, and nepoznat is not listed.
    EXPECT_EQ(ok->carried, QSet<QString>{QStringLiteral("oznaka")});
}

TEST(PacketFormat, PacketFileIsWindows1250WithSchemaRowsAndCdata)
{
    // Two rows of one document, the Z and the S level, the second with empty docdata. The number
    // mixes letters that Windows-1250 has with ∑, which it lacks.
    const std::vector<PacketRow> rows{
        {true, QStringLiteral("ZBPOS"), QStringLiteral("12"), QString::fromUtf8("ZB-Čž∑"), QDate(2026, 1, 31),
         QStringLiteral("&lt?xml?&gt&ltblok/&gt"), QStringLiteral("Z")},
        {true, QStringLiteral("ZBPOS"), QStringLiteral("12"), QString::fromUtf8("ZB-Čž∑"), QDate(2026, 1, 31),
         QString(), QStringLiteral("S")},
    };
    const QByteArray bytes = writePacket(rows);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\""));
    EXPECT_TRUE(bytes.contains("ZB-\xC8\x9E&#8721;")) << "Č and ž as Windows-1250 bytes, ∑ as a reference";
    EXPECT_TRUE(bytes.contains("<docdata><![CDATA[&lt?xml?&gt&ltblok/&gt]]></docdata>"));
    EXPECT_TRUE(bytes.contains("<doctypeid>ZBPOS               </doctypeid>"));
    EXPECT_EQ(bytes.count("<coutputdocdata>"), 2);
    // The schema has to stand before the first row, since the cursor reader below takes its fields
    // from it.
    EXPECT_LT(bytes.indexOf("<xsd:schema"), bytes.indexOf("<coutputdocdata>"));

    // The engine reads the inline schema as the seven fields of the packet cursor.
    const auto asCursor = engine::readElementXml(QStringDecoder("windows-1250")(bytes));
    ASSERT_TRUE(asCursor.has_value());
    ASSERT_EQ(asCursor->fields.size(), 7u);
    EXPECT_EQ(asCursor->rowElementName, QStringLiteral("coutputdocdata"));
    // Index 5 is docdata, the sixth of the seven fields. It has to be a memo because a block has
    // no fixed width.
    EXPECT_EQ(asCursor->fields[5].type, engine::Type::Memo);

    QString error;
    const auto back = readPacket(bytes, &error);
    ASSERT_TRUE(back.has_value()) << str(error);
    ASSERT_EQ(back->size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // doctypeid went into the file padded with blanks, so equality here also shows that the
        // reader takes the padding off.
        EXPECT_EQ((*back)[i].doctypeid, rows[i].doctypeid);
        EXPECT_EQ((*back)[i].ozn_dok, rows[i].ozn_dok);
        EXPECT_EQ((*back)[i].docdate, rows[i].docdate);
        EXPECT_EQ((*back)[i].docdata, rows[i].docdata);
        EXPECT_EQ((*back)[i].lv_id, rows[i].lv_id);
    }
    // With no rows the file still has its root element, and that is enough for readPacket to
    // return a value instead of an error.
    const QByteArray empty = writePacket({});
    EXPECT_FALSE(empty.contains("<coutputdocdata>"));
    EXPECT_TRUE(readPacket(empty, &error).has_value()) << "an empty packet is still a packet";
}

TEST(PacketFormat, FilesThatAreNoPacketAreRefused)
{
    // Three ways to fail: no XML at all, well-formed XML of another kind, and a packet that breaks
    // off inside a row. Each must also leave a message for the user.
    for (const char *bytes : {"nije xml", "<?xml version=\"1.0\"?><racun><stavka/></racun>", "<paket><coutputdocdata>"}) {
        QString error;
        EXPECT_FALSE(readPacket(QByteArray(bytes), &error).has_value()) << bytes;
        EXPECT_FALSE(error.isEmpty()) << bytes;
    }
}

// A packet written by an older installation in the original form: CRLF between elements, texts of
// the inner document as entities, no character references. It reads as before.
TEST(PacketFormat, OlderInstallationsPacketReadsAsBefore)
{
    // NCTS_SOURCE_DIR has to expand to a string literal, because it is joined with the path as
    // adjacent literals.
    QFile file(QStringLiteral(NCTS_SOURCE_DIR "/tests/exchange/fixtures/stari_paket.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto rows = readPacket(file.readAll(), &error);
    ASSERT_TRUE(rows.has_value()) << str(error);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].doctypeid, QStringLiteral("SPEDFAKT"));
    EXPECT_EQ((*rows)[0].ozn_dok, QString::fromUtf8("F-1/Š"));
    EXPECT_EQ((*rows)[0].docdate, QDate(2025, 12, 1));
    // One field list serves both blocks of the fixture, the header's and the lines'.
    const auto defs = fields("uq_id C(10), ozn_dok C(20), napomena M, iznos N(13,2)");
    const auto block = readInnerDocument(unescapeInner((*rows)[0].docdata), defs, &error);
    ASSERT_TRUE(block.has_value()) << str(error);
    ASSERT_EQ(block->rows.size(), 1u);
    EXPECT_EQ(block->rows[0][0].toText().trimmed(), QStringLiteral("0100000007"));
    // The entities of the inner document are resolved by the XML parser after unescapeInner has
    // restored the tags, so both steps are needed to get the "&" and the line break back.
    EXPECT_EQ(block->rows[0][2].toText(), QString::fromUtf8("Plaćeno & zaključeno\nu cijelosti"));
    EXPECT_DOUBLE_EQ(block->rows[0][3].toNumber(), 1500.25);
    const auto lines = readInnerDocument(unescapeInner((*rows)[1].docdata), defs, &error);
    ASSERT_TRUE(lines.has_value()) << str(error);
    // A block without records is a valid block with no rows, not a failed read.
    EXPECT_TRUE(lines->rows.empty());
}
