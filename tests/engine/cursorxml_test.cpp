#include "engine/cursorxml.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<FieldDef> fieldsOf(const char *list)
{
    QString error;
    auto f = parseFieldList(QString::fromUtf8(list), &error);
    EXPECT_TRUE(f.has_value()) << error.toStdString();
    return f.value_or(std::vector<FieldDef>{});
}

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return makeDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// Exact comparison: the type, null state and, for texts, every character (trailing blanks included).
void expectSameValue(const Value &got, const Value &want, const std::string &where)
{
    EXPECT_EQ(got.isNull(), want.isNull()) << where << ": " << got.debugString().toStdString();
    EXPECT_EQ(got.type(), want.type()) << where << ": " << got.debugString().toStdString();
    EXPECT_TRUE(got == want) << where << ": got " << got.debugString().toStdString() << ", want "
                             << want.debugString().toStdString();
    if (want.isText() && !want.isNull()) {
        EXPECT_EQ(got.toText().toStdString(), want.toText().toStdString()) << where;
    }
    if (want.isDate() && !want.isNull()) {
        EXPECT_EQ(got.toDate().isValid(), want.toDate().isValid()) << where;
    }
}

void expectSameRows(const std::vector<std::vector<Value>> &got, const std::vector<std::vector<Value>> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << "row " << r;
        for (std::size_t c = 0; c < want[r].size(); ++c)
            expectSameValue(got[r][c], want[r][c], "row " + std::to_string(r) + " col " + std::to_string(c));
    }
}

const char *kAllTypes = "kod C(10), iznos N(12,2), kol I, cijena Y, datum D, vrijeme T, aktivan L, napomena M";

// Rows as a cursor holds them (texts padded to their width), covering every type, blanks and nulls.
std::vector<std::vector<Value>> allTypeRows()
{
    return {
        {Value::text("ab        "), Value::number(1234.5, 2), Value::integer(-7), Value::currency(12.3456),
         Value::date(QDate(2024, 2, 29)), Value::dateTime(at(2024, 2, 29, 23, 59, 58)), Value::logical(true),
         Value::memo("red 1\r\nred 2\nred 3\rred 4 <&> \"x\" 'y' ]]>")},
        {Value::text("          "), Value::number(-0.05, 2), Value::integer(0), Value::currency(-1.5),
         Value::date(QDate()), Value::dateTime(QDateTime()), Value::logical(false), Value::memo("")},
        {Value::null(Type::Character), Value::null(Type::Numeric), Value::null(Type::Integer),
         Value::null(Type::Currency), Value::null(Type::Date), Value::null(Type::DateTime),
         Value::null(Type::Logical), Value::null(Type::Memo)},
    };
}

} // namespace

TEST(CursorXmlElement, EveryTypeRoundTripsWithInlineSchema)
{
    const auto fields = fieldsOf(kAllTypes);
    const auto rows = allTypeRows();
    const QString xml = writeElementXml(fields, rows, "czapis");

    QString error;
    const auto back = readElementXml(xml, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->rowElementName, "czapis");
    ASSERT_EQ(back->fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(back->fields[i].declaration(), fields[i].declaration());
        EXPECT_EQ(back->fields[i].nullable, fields[i].nullable) << fields[i].name.toStdString();
    }
    expectSameRows(back->rows, rows);
}

TEST(CursorXmlElement, WrittenFormOfValues)
{
    const QString xml = writeElementXml(fieldsOf(kAllTypes), allTypeRows(), "czapis");
    EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")) << xml.toStdString();
    const char *expected[] = {
        "<VFPData>",
        R"(<xsd:schema id="VFPData" xmlns:xsd="http://www.w3.org/2001/XMLSchema")",
        R"(<xsd:element name="czapis")",
        R"(<xsd:maxLength value="10"/>)",
        R"(<xsd:totalDigits value="12"/>)",
        R"(<xsd:element name="kol" type="xsd:int" minOccurs="0"/>)",
        "<kod>ab        </kod>",
        "<iznos>1234.50</iznos>",
        "<iznos>-0.05</iznos>",
        "<kol>-7</kol>",
        "<cijena>12.3456</cijena>",
        "<cijena>-1.5000</cijena>",
        "<datum>2024-02-29</datum>",
        "<datum></datum>",
        "<vrijeme>2024-02-29T23:59:58</vrijeme>",
        "<vrijeme></vrijeme>",
        "<aktivan>true</aktivan>",
        "<aktivan>false</aktivan>",
        "<napomena></napomena>",
        "&lt;&amp;&gt;",
    };
    for (const char *e : expected) EXPECT_TRUE(xml.contains(QString::fromUtf8(e))) << e;
    // The null row leaves every field element out; empty values are never empty-element tags.
    EXPECT_TRUE(xml.contains(QRegularExpression("<czapis></czapis>"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QRegularExpression("<\\w+/>")));
}

TEST(CursorXmlElement, SchemaKeepsWidthsDecimalsAndNullability)
{
    const auto fields = fieldsOf("a C(1), b C(254) NOT NULL, c N(5), d N(18,6), e N(4,3) NOT NULL, "
                                 "f Y, g M, h I NOT NULL, i D, j T, k L NOT NULL");
    const auto back = readElementXml(writeElementXml(fields, {}, "sectordata"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rowElementName, "sectordata");
    EXPECT_TRUE(back->rows.empty());
    ASSERT_EQ(back->fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(back->fields[i].declaration(), fields[i].declaration());
        EXPECT_EQ(back->fields[i].type, fields[i].type) << fields[i].name.toStdString();
        EXPECT_EQ(back->fields[i].width, fields[i].width) << fields[i].name.toStdString();
        EXPECT_EQ(back->fields[i].decimals, fields[i].decimals) << fields[i].name.toStdString();
        EXPECT_EQ(back->fields[i].nullable, fields[i].nullable) << fields[i].name.toStdString();
    }
}

TEST(CursorXmlElement, NullAndMissingByNullability)
{
    // With the schema a missing element of a nullable field is null; of a NOT NULL field, blank.
    const auto fields = fieldsOf("opis C(4), kod C(3) NOT NULL, broj N(5,1) NOT NULL");
    const auto back = readElementXml(writeElementXml(
        fields, {{Value::null(Type::Character), Value::null(Type::Character), Value::null(Type::Numeric)}}, "r"));
    ASSERT_TRUE(back);
    expectSameRows(back->rows, {{Value::null(Type::Character), Value::text("   "), Value::number(0, 1)}});
}

TEST(CursorXmlElement, ReadsWithoutSchemaIntoGivenFields)
{
    const auto fields = fieldsOf("opis C(10), drajver C(20), dvisible I, datum D, ok L NOT NULL, mjesto C(3)");
    // Element names in any letter case, in any order; unknown elements skipped; missing ones blank;
    // xsi:nil gives null where the field allows it.
    const QString xml = QString::fromUtf8(R"(<?xml version="1.0" encoding="UTF-8"?>
<popis xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <sectordata>
    <DRAJVER>data.db</DRAJVER>
    <Opis>  Baza UBX</Opis>
    <dvisible>1</dvisible>
    <nepoznato>x</nepoznato>
    <datum>2025-03-04T00:00:00</datum>
    <ok>1</ok>
  </sectordata>
  <sectordata>
    <opis xsi:nil="true"/>
    <ok xsi:nil="true"/>
    <mjesto><![CDATA[<a>]]></mjesto>
  </sectordata>
</popis>)");
    QString error;
    const auto rows = readElementXmlInto(xml, fields, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    expectSameRows(*rows, {
        {Value::text("  Baza UBX"), Value::text("data.db             "), Value::integer(1),
         Value::date(QDate(2025, 3, 4)), Value::logical(true), Value::text("   ")},
        {Value::null(Type::Character), Value::text(QString(20, ' ')), Value::integer(0), Value::date(QDate()),
         Value::logical(false), Value::text("<a>")},
    });
}

TEST(CursorXmlElement, ReadingIntoGivenFieldsIgnoresTheInlineSchema)
{
    const auto written = fieldsOf("sifra C(5), stopa N(6,2), tekst M");
    const QString xml = writeElementXml(written, {{Value::text("PDV25"), Value::number(25, 2), Value::memo("x")}},
                                        "czapis");
    const auto rows = readElementXmlInto(xml, fieldsOf("STOPA N(8,3), sifra C(3), dodatak C(2)"));
    ASSERT_TRUE(rows);
    expectSameRows(*rows, {{Value::number(25, 3), Value::text("PDV"), Value::text("  ")}});
}

TEST(CursorXmlElement, WithoutSchemaWritesOnlyRows)
{
    const auto fields = fieldsOf("lang_id C(3), text C(5)");
    const QString xml = writeElementXml(fields, {{Value::text("HR"), Value::text("Tekst")}}, "redak", false, "lista");
    EXPECT_FALSE(xml.contains("schema"));
    EXPECT_TRUE(xml.contains("<lista>"));
    EXPECT_TRUE(xml.contains("<lang_id>HR </lang_id>"));
    QString error;
    EXPECT_FALSE(readElementXml(xml, &error));
    EXPECT_FALSE(error.isEmpty());
    const auto rows = readElementXmlInto(xml, fields);
    ASSERT_TRUE(rows);
    expectSameRows(*rows, {{Value::text("HR "), Value::text("Tekst")}});
}

TEST(CursorXmlAttribute, RoundTripInGivenFields)
{
    const auto fields = fieldsOf("doctype C(6), docref C(35), iznos N(10,2), datum D, oznaka L, vrijeme T, broj I");
    const std::vector<std::vector<Value>> rows = {
        {Value::text("N935  "), Value::text(QString("a\"b'<&> \r\n\tz").leftJustified(35)), Value::number(-12.5, 2),
         Value::date(QDate(2023, 12, 31)), Value::logical(true), Value::dateTime(at(2023, 12, 31, 8, 5, 9)),
         Value::integer(42)},
        {Value::text(QString(6, ' ')), Value::text(QString(35, ' ')), Value::number(0, 2), Value::date(QDate()),
         Value::logical(false), Value::dateTime(QDateTime()), Value::integer(0)},
    };
    const QString xml = writeAttributeXml(fields, rows);
    EXPECT_FALSE(xml.contains("schema"));
    EXPECT_TRUE(xml.contains(R"(<row doctype="N935  " docref=")")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(iznos="-12.50" datum="2023-12-31" oznaka="true" vrijeme="2023-12-31T08:05:09")"));
    QString error;
    const auto back = readAttributeXml(xml, fields, &error);
    ASSERT_TRUE(back) << error.toStdString();
    expectSameRows(*back, rows);
}

TEST(CursorXmlAttribute, ReadsAnyRowNamesCaseAndMissingAttributes)
{
    const auto fields = fieldsOf("arectycode C(2), areplace C(35), datum D");
    const auto rows = readAttributeXml(
        R"(<VFPData><row ARECTYCODE="HR" AREPLACE="Zagreb"/><redak areplace="Split" nepoznat="1"></redak><row/></VFPData>)",
        fields);
    ASSERT_TRUE(rows);
    expectSameRows(*rows, {
        {Value::text("HR"), Value::text(QString("Zagreb").leftJustified(35)), Value::date(QDate())},
        {Value::text("  "), Value::text(QString("Split").leftJustified(35)), Value::date(QDate())},
        {Value::text("  "), Value::text(QString(35, ' ')), Value::date(QDate())},
    });
    const auto none = readAttributeXml("  \n", fields);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(CursorXml, CroatianLettersSurviveInUtf8)
{
    const QString word = QString::fromUtf8("čćđšžČĆĐŠŽ");
    const auto fields = fieldsOf("naziv C(12), opis M");
    const std::vector<std::vector<Value>> rows = {{Value::text(word + "  "), Value::memo(word + "\r\n" + word)}};

    const QString element = writeElementXml(fields, rows, "r");
    EXPECT_TRUE(element.toUtf8().contains(word.toUtf8()));
    const auto back = readElementXml(element);
    ASSERT_TRUE(back);
    expectSameRows(back->rows, rows);
    // The bytes as a file holds them.
    const auto fromBytes = readElementXmlInto(QString::fromUtf8(element.toUtf8()), fields);
    ASSERT_TRUE(fromBytes);
    expectSameRows(*fromBytes, rows);

    const auto attr = readAttributeXml(writeAttributeXml(fields, rows), fields);
    ASSERT_TRUE(attr);
    expectSameRows(*attr, rows);
}

TEST(CursorXml, RefusesBadInput)
{
    const auto fields = fieldsOf("opis C(10), broj N(5,2), ok L, datum D");
    const QString passwd = R"(<?xml version="1.0"?><!DOCTYPE VFPData [<!ENTITY e SYSTEM "file:///etc/passwd">]>)";
    struct Case { const char *what; QString xml; bool attributeForm; };
    const Case cases[] = {
        {"external entity", passwd + "<VFPData><row><opis>&e;</opis></row></VFPData>", false},
        {"external entity, attribute form", passwd + R"(<VFPData><row opis="x"/></VFPData>)", true},
        {"internal entity",
         R"(<!DOCTYPE VFPData [<!ENTITY i "unutra">]><VFPData><row><opis>&i;</opis></row></VFPData>)", false},
        {"unterminated", "<VFPData><row><opis>x</opis></row>", false},
        {"unterminated, attribute form", R"(<VFPData><row opis="x"/>)", true},
        {"two roots", "<VFPData></VFPData><VFPData></VFPData>", false},
        {"empty text", "", false},
        {"element inside a field", "<VFPData><row><opis><b>x</b></opis></row></VFPData>", false},
        {"number with a comma", "<VFPData><row><broj>12,5</broj></row></VFPData>", false},
        {"number too wide", "<VFPData><row><broj>1234.5</broj></row></VFPData>", false},
        {"number too wide, attribute form", R"(<VFPData><row broj="1000"/></VFPData>)", true},
        {"not a number", "<VFPData><row><broj>nan</broj></row></VFPData>", false},
        {"logical", "<VFPData><row><ok>maybe</ok></row></VFPData>", false},
        {"date", "<VFPData><row><datum>31.12.2024</datum></row></VFPData>", false},
    };
    for (const auto &c : cases) {
        QString error;
        const auto rows = c.attributeForm ? readAttributeXml(c.xml, fields, &error)
                                          : readElementXmlInto(c.xml, fields, &error);
        EXPECT_FALSE(rows) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    QString error;
    EXPECT_FALSE(readElementXml(passwd + "<VFPData/>", &error));
    EXPECT_TRUE(error.contains("document type")) << error.toStdString();
}

TEST(CursorXml, RefusesUnsupportedSchemaType)
{
    const QString xml = R"(<VFPData><xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
        <xsd:element name="VFPData"><xsd:complexType><xsd:choice><xsd:element name="row"><xsd:complexType>
        <xsd:sequence><xsd:element name="slika" type="xsd:base64Binary"/></xsd:sequence>
        </xsd:complexType></xsd:element></xsd:choice></xsd:complexType></xsd:element></xsd:schema></VFPData>)";
    QString error;
    EXPECT_FALSE(readElementXml(xml, &error));
    EXPECT_TRUE(error.contains("slika")) << error.toStdString();
}
