// What the writer refuses before it builds: settings, the firm's tax number, the key that names
// the draft, the cancellation reason, characters XML cannot carry and an access code that does
// not open. Each refusal names its field or setting, writes nothing and takes no number.

#include "customstestsupport.h"

using customs::MessageParams;
using customs::ntamsggenerator;
using engine::Value;

namespace {

// Adds nothing to CustomsTest: it only gives these tests a suite name of their own, so that they
// can be instantiated per engine at the end. The stored declaration, the cursors, the clock and
// the draw counter all come from the base fixture, which is built anew for each test.
class MessageChecks : public customstest::CustomsTest {};

// Each row spoils exactly one input of an otherwise complete message, so the expected text can
// only come from that one change. The rows share the fixture's session, so the loop restores the
// header, the reason and the counter before each of them.
TEST_P(MessageChecks, EachRefusalNamesItsFieldOrSettingAndTakesNoNumber)
{
    // The MRN row writes its text as two adjacent literals because a hex escape takes in every hex
    // digit that follows. Written in one piece, \x071 would be the single letter q (U+0071)
    // instead of the control character U+0007 followed by the digit 1.
    const struct {
        const char *name;
        // The message type matters to the case: a missing LRN is tried with CC015B, but a missing
        // MRN with CC013B and CC014A, and a blank reason with CC014A.
        const char *type;
        // Gets the three inputs a case may spoil and leaves the parameters it does not use
        // unnamed. The environment and the reason are local to one pass of the loop, while the
        // cursor belongs to the fixture and keeps its change until the header is read again.
        std::function<void(customs::WriterEnvironment &, engine::Cursor &, QString &reason)> change;
        // The complete text, compared exactly, so a change of wording in the writer must be
        // repeated here.
        const char *message;
    } cases[] = {
        {"no namespace base", "CC015B", [](auto &e, auto &, auto &) { e.namespaceBase.clear(); },
         "Poruka CC015B nije izrađena: nije postavljena postavka \"G2B/namespaceBase\"."},
        {"no B2G namespace base", "CC013B", [](auto &e, auto &, auto &) { e.b2gNamespaceBase = QStringLiteral("  "); },
         "Poruka CC013B nije izrađena: nije postavljena postavka \"G2B/b2gNamespaceBase\"."},
        {"a namespace base with a quote", "CC015B", [](auto &e, auto &, auto &) { e.namespaceBase = QStringLiteral("http://a\"b"); },
         "Poruka CC015B nije izrađena: postavka \"G2B/namespaceBase\" nije ispravna adresa."},
        {"a B2G namespace base with a blank", "CC044A", [](auto &e, auto &, auto &) { e.b2gNamespaceBase = QStringLiteral("http://a b"); },
         "Poruka CC044A nije izrađena: postavka \"G2B/b2gNamespaceBase\" nije ispravna adresa."},
        {"a tax number of ten digits", "CC015B", [](auto &e, auto &, auto &) { e.oib = QStringLiteral("6958306241"); },
         "Poruka CC015B nije izrađena: OIB tvrtke nema 11 znamenaka (podaci o tvrtki)."},
        {"a tax number with a letter", "CC014A", [](auto &e, auto &, auto &) { e.oib = QStringLiteral("6958306241A"); },
         "Poruka CC014A nije izrađena: OIB tvrtke nema 11 znamenaka (podaci o tvrtki)."},
        {"no LRN", "CC015B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("locrefnum"), Value::text(QStringLiteral("   "))); },
         "Poruka CC015B nije izrađena: nije upisano polje \"LRN\"."},
        {"an LRN with a slash", "CC015B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("locrefnum"), Value::text(QStringLiteral("../../etc/x"))); },
         "Poruka CC015B nije izrađena: polje \"LRN\" sadrži \"/\", što ne smije biti u nazivu datoteke."},
        {"an LRN with a backslash", "CC015B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("locrefnum"), Value::text(QStringLiteral("A\\B"))); },
         "Poruka CC015B nije izrađena: polje \"LRN\" sadrži \"\\\", što ne smije biti u nazivu datoteke."},
        {"an LRN with two dots", "CC015B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("locrefnum"), Value::text(QStringLiteral("A..B"))); },
         "Poruka CC015B nije izrađena: polje \"LRN\" sadrži \"..\", što ne smije biti u nazivu datoteke."},
        {"an LRN with a blank", "CC015B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("locrefnum"), Value::text(QStringLiteral(" A B "))); },
         "Poruka CC015B nije izrađena: polje \"LRN\" sadrži razmak, što ne smije biti u nazivu datoteke."},
        {"no MRN for an amendment", "CC013B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("movrefnum"), Value::text(QString())); },
         "Poruka CC013B nije izrađena: nije upisano polje \"MRN\"."},
        {"no MRN for a cancellation", "CC014A", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("movrefnum"), Value::text(QString())); },
         "Poruka CC014A nije izrađena: nije upisano polje \"MRN\"."},
        {"an MRN with a control character", "CC013B", [](auto &, auto &h, auto &) { h.replace(QStringLiteral("movrefnum"), Value::text(QStringLiteral("26HR\x07" "1"))); },
         "Poruka CC013B nije izrađena: polje \"MRN\" sadrži kontrolni znak, što ne smije biti u nazivu datoteke."},
        {"no cancellation reason", "CC014A", [](auto &, auto &, auto &r) { r = QStringLiteral(" \n "); },
         "Poruka CC014A nije izrađena: nije upisano polje \"Razlog poništenja\"."},
        {"a character XML cannot carry", "CC015B",
         [](auto &, auto &h, auto &) { h.replace(QStringLiteral("consignorname"), Value::text(QStringLiteral("Firma\x01"))); },
         "Poruka CC015B nije izrađena: polje \"consignorname\" sadrži znak U+0001, koji XML ne prenosi."},
        {"such a character in the reason", "CC014A", [](auto &, auto &, auto &r) { r = QStringLiteral("Greška\x0B"); },
         "Poruka CC014A nije izrađena: polje \"Razlog poništenja\" sadrži znak U+000B, koji XML ne prenosi."},
        {"an access code that does not open", "CC015B",
         [](auto &, auto &h, auto &) { h.replace(QStringLiteral("guaacccode"), Value::text(QStringLiteral("sealed:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"))); },
         "Poruka CC015B nije izrađena: pristupna šifra garancije ne može se otvoriti."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reads the header again, so that a blank LRN from one case does not also fail the next.
        // The macro is needed because an ASSERT inside readDeclaration only leaves that function,
        // not this loop.
        ASSERT_NO_FATAL_FAILURE(readDeclaration());
        customs::WriterEnvironment e = env();
        // A valid reason by default, so a CC014A case about the MRN or the tax number is not
        // refused for its reason.
        QString reason = QStringLiteral("Pogrešni podaci");
        // Must follow readDeclaration, which points head at the newly read cursor with its first
        // row current.
        c.change(e, *head, reason);
        draws = 0;
        ntamsggenerator writer(e, &session);
        MessageParams para = g2bParams(QStringLiteral("stem"), reason);
        // A marker instead of an empty string: it shows that a refusal leaves the caller's text
        // alone, where an empty string could not tell clearing from not touching.
        QString data = QStringLiteral("untouched");
        EXPECT_FALSE(writer.geng2bmsg(QString::fromLatin1(c.type), para, data));
        EXPECT_EQ(writer.error(), QString::fromUtf8(c.message));
        EXPECT_EQ(data, QStringLiteral("untouched"));
        // A number drawn and then not used would leave a gap, so the refusal has to come before
        // the counter is asked.
        EXPECT_EQ(draws, 0);
    }
}

// The counterpart of the consignorname case above, where the message falls back on the field's own
// name: here a dictionary row supplies a caption, and the caption appears instead.
TEST_P(MessageChecks, AFieldIsNamedByItsDictionaryCaption)
{
    // The dictionary holds the table and field in capitals, while the cursor is addressed in lower
    // case, so the expected caption also shows that the two spellings are matched.
    run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                       "VALUES (900001, 'DATA!GDHEAD', 'CONSIGNEENAME', 'FIELD', 'CAPTION', 'Primatelj - naziv', 'C')"));
    ASSERT_TRUE(head->replace(QStringLiteral("consigneename"), Value::text(QStringLiteral("Bosch\x02"))));
    ntamsggenerator writer(env(), &session);
    MessageParams para = g2bParams(QStringLiteral("stem"));
    QString data;
    EXPECT_FALSE(writer.geng2bmsg(QStringLiteral("CC015B"), para, data));
    // Both sides become std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(writer.error().toStdString(), QStringLiteral("Poruka CC015B nije izrađena: polje \"Primatelj - naziv\" sadrži znak U+0002, koji XML ne prenosi.").toStdString());
    EXPECT_EQ(draws, 0);
}

// Marks the other side of the file name rules: a single dot passes although two in a row are
// refused, and a blank at the end is trimmed although one inside the key is refused.
TEST_P(MessageChecks, KeysThatAreFitForAFileNameAreSent)
{
    for (const QString &lrn : {QStringLiteral("HR-2026-000017"), QStringLiteral("6958306241126DS0000001 "), QStringLiteral("A.B_c")}) {
        SCOPED_TRACE(lrn.toStdString());
        ASSERT_TRUE(head->replace(QStringLiteral("locrefnum"), Value::text(lrn)));
        ntamsggenerator writer(env(), &session);
        // The stem and the expected element both use the trimmed key, so the second key, with its
        // trailing blank, must appear in the message without it.
        MessageParams para = g2bParams(QStringLiteral("c0015b_") + lrn.trimmed());
        QString data;
        EXPECT_TRUE(writer.geng2bmsg(QStringLiteral("CC015B"), para, data)) << writer.error().toStdString();
        EXPECT_TRUE(data.contains(QStringLiteral("<ReferenceNumber>") + lrn.trimmed() + QStringLiteral("</ReferenceNumber>")));
    }
    // One draw for each of the three keys, counted from the zero a new fixture starts with: a
    // successful message takes exactly one number.
    EXPECT_EQ(draws, 3);
}

// Calls gencc015b directly instead of through geng2bmsg, so the checks that belong to the envelope
// do not apply. The same empty tax number or B2G base would be refused there.
TEST_P(MessageChecks, ThePlainDeclarationNeedsNoEnvelopeSettingsAndNoAccessCode)
{
    // The file export needs the messages' namespace, not the envelope's, and never opens the code.
    ASSERT_TRUE(head->replace(QStringLiteral("guaacccode"), Value::text(QStringLiteral("sealed:AAAA"))));
    customs::WriterEnvironment e = env();
    e.b2gNamespaceBase.clear();
    e.oib.clear();
    ntamsggenerator writer(e, &session);
    // Message id, description and reason stay unset, since g2bParams is not used here.
    MessageParams para;
    // Leaves the access code element out of the document altogether, which the search for
    // AccessCode below confirms.
    para.withAccessCode = false;
    QString data;
    EXPECT_TRUE(writer.gencc015b(para, data)) << writer.error().toStdString();
    EXPECT_FALSE(data.contains(QStringLiteral("AccessCode")));
    EXPECT_FALSE(data.contains(QStringLiteral("ct:MessageSender")));
}

// Supplies the parameter that the TEST_P bodies need; without an instantiation GoogleTest has no
// engine to run them on.
COMPONENT_TEST_ON_BOTH_ENGINES(MessageChecks);

} // namespace
