// What the answer viewer and the accompanying document's printer read from a stored customs
// document: the functional errors of a CC906A under any prefixes, the pointers in words, the
// reason codes as the rules and conditions key them, and the PDF inside a DM101A.

#include "customs/g2banswer.h"
#include "customs/g2bviewer.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

using customs::decodeErrorPointer;

namespace {

// stored() binds this address to whatever envelope prefix it is given, so a test can rename the
// prefix while the namespace itself stays the same.
const QString kB2g = QStringLiteral("http://www.carina.hr/b2g/v1.0.0#");

/// A stored document (the B2GDocument element) around a message.
QString stored(const QString &message, const QString &b2g = QStringLiteral("b2g"))
{
    // The three values go into one arg() call, which fills the markers in a single pass. A "%1"
    // inside `message` would therefore stay as it is; chained arg() calls would replace it.
    return QStringLiteral("<%1:B2GDocument xmlns:%1=\"%2\"><%1:RequestHeader><%1:DocUuid>U-1</%1:DocUuid></%1:RequestHeader>"
                          "<%1:Content><%1:DocType>CC906A-MSG.NCTS</%1:DocType><%1:Data>%3</%1:Data></%1:Content></%1:B2GDocument>")
        .arg(b2g, kB2g, message);
}

/// A CC906A with two functional errors under the message prefix `m` and the common prefix `c`.
QString cc906(const QString &m, const QString &c)
{
    // The two errors differ on purpose: the first has a three-digit item number and a lower-case
    // reason, the second has no ErrorReason at all. The Note between them checks that a reader
    // goes on past a sibling that is no error and still finds the second one.
    return QStringLiteral("<%1:CC906A xmlns:%1=\"http://ncts.carina.hr/CC906A\" xmlns:%2=\"http://ncts.carina.hr/ct\">"
                          "<%1:TechnicalHeader><%2:MessageType>CC906A</%2:MessageType></%1:TechnicalHeader>"
                          "<%1:FunctionalError><%2:ErrorType>12</%2:ErrorType><%2:ErrorPointer>GDS(123).GooDesGDS23</%2:ErrorPointer>"
                          "<%2:ErrorReason>r105</%2:ErrorReason></%1:FunctionalError>"
                          "<%1:Note>not an error</%1:Note>"
                          "<%1:FunctionalError><%2:ErrorType>15</%2:ErrorType><%2:ErrorPointer>HEA.TotNumOfIte</%2:ErrorPointer>"
                          "</%1:FunctionalError></%1:CC906A>")
        .arg(m, c);
}

QStringList flat(const std::vector<customs::FunctionalError> &errors)
{
    // One line per error, its parts parted by bars, so that whole lists can be compared at once. A
    // missing reason shows as nothing after the last bar: "15|HEA.TotNumOfIte|".
    QStringList out;
    for (const auto &e : errors) out << e.type + QLatin1Char('|') + e.pointer + QLatin1Char('|') + e.reason;
    return out;
}

TEST(ErrorPointer, IsShownInWordsWithWholeItemNumbers)
{
    // Each row gives the exact text expected. The first part of a pointer is matched with its
    // case, so "hea.X" and "gds(3).X" come back unchanged, as does "TRA.Nam.More" with its
    // unlisted first part. Of "GDS(1).SPE(1).AddInf" the part after the second dot is not shown,
    // and "HEA" alone still gets its arrow.
    const struct {
        const char *pointer;
        const char *shown;
    } cases[] = {
        {"HEA.TotNumOfIte", "ZAGLAVLJE => TotNumOfIte"},
        {"HEA", "ZAGLAVLJE => "},
        {"GDS(3).GooDesGDS23", "STAVKA3 => GooDesGDS23"},
        // The item's whole number: item 123 is not item 12.
        {"GDS(123).X", "STAVKA123 => X"},
        {"GDS(1).SPE(1).AddInf", "STAVKA1 => SPE(1)"},
        {"GDS(2).HEA", "STAVKA2 => ZAGLAVLJE => "},
        {"CE2(1).Nam", "PRIMATELJ1) => Nam"},
        {"CO2(12).Nam", "POŠILJATELJ12) => Nam"},
        {"CO2(123).Nam", "POŠILJATELJ123) => Nam"},
        {"CTC.Nam", "PRIJEVOZNIK => Nam"},
        {"AR2(1).X", "AR2(1)1) => X"},
        {"GS2(2).X", "GS2(2)2) => X"},
        {"hea.X", "hea.X"},
        {"gds(3).X", "gds(3).X"},
        {"TRA.Nam.More", "TRA.Nam.More"},
        {"", ""},
    };
    // Both texts are read as UTF-8 because the expected words hold letters outside ASCII, such as
    // the Š of POŠILJATELJ. The pointer is printed on failure to tell which row it was.
    for (const auto &c : cases)
        EXPECT_EQ(decodeErrorPointer(QString::fromUtf8(c.pointer)), QString::fromUtf8(c.shown)) << c.pointer;
}

TEST(FunctionalErrors, AreReadInOrderUnderAnyPrefixes)
{
    const QStringList expected{QStringLiteral("12|GDS(123).GooDesGDS23|r105"), QStringLiteral("15|HEA.TotNumOfIte|")};
    EXPECT_EQ(flat(customs::functionalErrors(stored(cc906(QStringLiteral("CC906A"), QStringLiteral("ct"))))), expected);
    // The customs' prefixes renamed: the same errors.
    EXPECT_EQ(flat(customs::functionalErrors(stored(cc906(QStringLiteral("ns3"), QStringLiteral("c")), QStringLiteral("x")))),
              expected);
    // A message in the default namespace.
    QString plain = cc906(QStringLiteral("m"), QStringLiteral("ct"));
    // First every "m:" goes, which turns <m:CC906A into <CC906A. The declaration "xmlns:m=" holds
    // no "m:", so it survives that step and the second one can make it the default namespace. The
    // "ct:" elements keep their prefix.
    plain.replace(QStringLiteral("m:"), QString()).replace(QStringLiteral("xmlns:m="), QStringLiteral("xmlns="));
    EXPECT_EQ(flat(customs::functionalErrors(stored(plain))), expected);
}

TEST(FunctionalErrors, AnythingButAReadableCc906aGivesNone)
{
    const QString errors = cc906(QStringLiteral("CC906A"), QStringLiteral("ct"));
    QString otherType = errors;
    // This changes the opening and the closing tag alike, so the document stays well-formed.
    // DocType and MessageType still say CC906A, which leaves the element's own name as the thing
    // that must rule the message out.
    otherType.replace(QStringLiteral("CC906A:CC906A"), QStringLiteral("CC906A:CC917A"));
    // The prefix the customs use for the message bound, and the element in another namespace.
    const QString foreign = QStringLiteral("<m:CC906A xmlns:m=\"urn:other\" xmlns:CC906A=\"http://ncts.carina.hr/CC906A\">"
                                           "<m:FunctionalError><ErrorType>12</ErrorType></m:FunctionalError></m:CC906A>");
    // The row cut by five characters loses the end of the envelope's closing tag, after both
    // errors are complete. It must still give none, so errors met before the XML breaks off may
    // not be returned as a partial result.
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        {"no stored document", QString()},
        {"not well-formed", stored(errors).chopped(5)},
        {"another message", stored(otherType)},
        {"the message not below Content/Data", QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"%1\"><b2g:Content>%2</b2g:Content></b2g:B2GDocument>")
                                                   .arg(kB2g, errors)},
        {"a message in another namespace", stored(foreign)},
        {"plain text", QStringLiteral("CC906A")},
    };
    for (const auto &c : cases) EXPECT_TRUE(customs::functionalErrors(c.text).empty()) << c.what;
}

TEST(ReasonCode, IsLookedUpUpperCasedAtTenCharacters)
{
    engine::DataSession session;
    // The rules table is built in memory with a ten-character code, the width at which
    // reasonDescription() compares. "c0012345xyz" becomes "C0012345XYZ", then "C0012345XY", and
    // finds the second record.
    engine::Cursor *rules = session.create(QStringLiteral("ca__ntarules"), QStringLiteral("crule C(10), domdesc M"));
    ASSERT_NE(rules, nullptr);
    for (const auto &[code, text] : {std::pair{"R105", "Broj stavki nije ispravan"}, std::pair{"C0012345XY", "Uvjet 12345"},
                                     std::pair{"R1", "Kratko pravilo"}}) {
        ASSERT_TRUE(rules->append());
        rules->replace(QStringLiteral("crule"), engine::Value::text(QString::fromLatin1(code)));
        rules->replace(QStringLiteral("domdesc"), engine::Value::memo(QString::fromUtf8(text)));
    }
    // "R10" and "R1" guard against a partial match: "R10" is the start of "R105" and must find
    // nothing, while "R1" must find its own record and not the "R105" that stands before it.
    // Blanks after a code do not count.
    const struct {
        const char *code;
        const char *shown;
    } cases[] = {
        {"R105", "Broj stavki nije ispravan"},
        {"r105", "Broj stavki nije ispravan"},
        {"c0012345xyz", "Uvjet 12345"}, // cut to its first ten characters
        {"C0012345XY99", "Uvjet 12345"},
        {"R10", ""},                     // no prefix match: the code is compared whole
        {"R1", "Kratko pravilo"},
        {"R1 ", "Kratko pravilo"},
        {"R999", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(customs::reasonDescription(rules, QString::fromLatin1(c.code)), QString::fromUtf8(c.shown)) << c.code;
    // Without a rules table the answer is an empty text, so a caller need not check the cursor
    // first.
    EXPECT_EQ(customs::reasonDescription(nullptr, QStringLiteral("R105")), QString());
}

TEST(AccompanyingDocument, IsTheDecodedTextOfItsElement)
{
    // 9 + 300 + 7 = 316 bytes, which makes 424 characters of base64. The run of \x01 bytes would
    // show any step that treats the decoded document as text.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(300, '\x01') + QByteArray("\n%%EOF\n");
    QString base64 = QString::fromLatin1(pdf.toBase64());
    QString wrapped;
    // Cuts the 424 characters into five lines of 76 and one of 44, each ended by CR and LF, so the
    // reader has to accept line ends within the base64.
    for (qsizetype i = 0; i < base64.size(); i += 76) wrapped += base64.mid(i, 76) + QStringLiteral("\r\n");
    // A null `document` leaves the AccompanyingDocument element out, while an empty but non-null
    // one writes the element with nothing in it. The calls below rely on this difference to test
    // both cases.
    auto dm101 = [](const QString &document, const QString &p = QStringLiteral("DM101A")) {
        return stored(QStringLiteral("<%1:DM101A xmlns:%1=\"http://ncts.carina.hr/DM101A\"><%1:DocumentReferenceNumber>"
                                     "26HR010007000001A4</%1:DocumentReferenceNumber>%2</%1:DM101A>")
                          .arg(p, document.isNull() ? QString() : QStringLiteral("<%1:AccompanyingDocument>%2</%1:AccompanyingDocument>").arg(p, document)));
    };
    EXPECT_EQ(customs::accompanyingDocument(dm101(base64)), pdf);
    EXPECT_EQ(customs::accompanyingDocument(dm101(wrapped)), pdf) << "lines of base64";
    EXPECT_EQ(customs::accompanyingDocument(dm101(base64, QStringLiteral("d"))), pdf) << "another prefix";
    EXPECT_FALSE(customs::accompanyingDocument(dm101(QString())));
    EXPECT_FALSE(customs::accompanyingDocument(dm101(QStringLiteral(""))));
    // Qt's base64 decoding skips foreign characters unless told otherwise and would return some
    // bytes here. The expectation holds only if such characters make the decoding fail.
    EXPECT_FALSE(customs::accompanyingDocument(dm101(QStringLiteral("ovo nije base64!"))));
    EXPECT_FALSE(customs::accompanyingDocument(dm101(base64).chopped(3)));
    EXPECT_FALSE(customs::accompanyingDocument(QString()));
}

} // namespace
