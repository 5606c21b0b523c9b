// The message writer over the fixture's stored documents: the five messages and the plain
// declaration byte for byte against the hand-written expected files, one line, no BOM,
// namespace-well-formed; the interchange number; the type that is not a message.

#include "customstestsupport.h"

#include "shell/counters.h"

using customs::MessageParams;
using customs::ntamsggenerator;

namespace {

class MessageWriter : public customstest::CustomsTest {};

// One message type with the stem handed to g2bParams, the expected file and the reason text, which
// is filled for CC014A alone.
struct GoldenCase {
    const char *type;
    const char *stem;
    const char *file;
    const char *reason;
};

TEST_P(MessageWriter, EveryMessageEqualsItsHandWrittenFileAndParses)
{
    const GoldenCase cases[] = {
        {"CC015B", "c0015b_6958306241126DS0000001", "cc015b.g2b", ""},
        {"CC013B", "c0013b_26HR010007000001A4", "cc013b.g2b", ""},
        {"CC014A", "c0014a_26HR010007000001A4", "cc014a.g2b", "Pogrešan \"broj\" & <greška>"},
        {"CC007A", "c0007a_26HR010007000001A4", "cc007a.g2b", ""},
        {"CC044A", "c0044a_26HR010007000001A4", "cc044a.g2b", ""},
    };
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.type);
        ntamsggenerator writer(env(), &session);
        // The reason is decoded as UTF-8 because it holds š; its quotes, ampersand and angle
        // brackets make the CC014A case prove the escaping as well.
        MessageParams para = g2bParams(QString::fromLatin1(c.stem), QString::fromUtf8(c.reason));
        QString data;
        ASSERT_TRUE(writer.geng2bmsg(QString::fromLatin1(c.type), para, data)) << writer.error().toStdString();
        const QByteArray bytes = data.toUtf8();
        const QByteArray expected = customstest::golden(QString::fromLatin1(c.file));
        // Without this an expected file that came back empty would match an empty message.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(bytes.toStdString(), expected.toStdString());
        EXPECT_FALSE(bytes.contains('\n'));
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(customstest::xmlProblems(bytes).isEmpty()) << customstest::xmlProblems(bytes).join(QLatin1Char('\n')).toStdString();
    }
    // The item cursor is where it was: the walk reads rows without moving it.
    EXPECT_EQ(items->recno(), 1);
}

TEST_P(MessageWriter, ThePlainDeclarationHasNoEnvelopeAndNoAccessCode)
{
    ntamsggenerator writer(env(), &session);
    MessageParams para;
    // gencc015b is called directly, not through geng2bmsg, which is what leaves the envelope out;
    // the access code has to be switched off separately.
    para.withAccessCode = false;
    QString data;
    ASSERT_TRUE(writer.gencc015b(para, data)) << writer.error().toStdString();
    const QByteArray bytes = data.toUtf8();
    EXPECT_EQ(bytes.toStdString(), customstest::golden(QStringLiteral("cc015b-plain.xml")).toStdString());
    EXPECT_FALSE(bytes.contains("AccessCode"));
    EXPECT_FALSE(bytes.contains("A1B2"));
    EXPECT_TRUE(customstest::xmlProblems(bytes).isEmpty());
}

TEST_P(MessageWriter, TwoBuildsTakeTwoNumbersOfTheSharedCounter)
{
    customs::WriterEnvironment e = env();
    // Replaces the number source in a copy of the environment with the database counter G2BICR.
    // One writer then builds both messages, which shows that a number is drawn per message and not
    // per writer.
    e.nextInterchange = [this](QString *why) { return shell::dbCounterGetNextValue(conn(), QStringLiteral("G2BICR"), why); };
    ntamsggenerator writer(e, &session);
    auto numbers = [](const QString &data) {
        auto inner = [&](const QString &tag) {
            // The 2 stands for the angle brackets around the tag name: with a name of 24
            // characters found at position 100, the content starts at 126. The search for the end
            // tag begins there, and the difference is the length.
            const qsizetype b = data.indexOf(QLatin1Char('<') + tag + QLatin1Char('>')) + tag.size() + 2;
            return data.mid(b, data.indexOf(QStringLiteral("</") + tag, b) - b);
        };
        return std::make_pair(inner(QStringLiteral("ct:InterchangeControlReference")), inner(QStringLiteral("ct:MessageIdentification")));
    };
    QString first, second;
    MessageParams p1 = g2bParams(QStringLiteral("c0015b_x")), p2 = g2bParams(QStringLiteral("c0013b_x"));
    ASSERT_TRUE(writer.geng2bmsg(QStringLiteral("CC015B"), p1, first)) << writer.error().toStdString();
    ASSERT_TRUE(writer.geng2bmsg(QStringLiteral("CC013B"), p2, second)) << writer.error().toStdString();
    const auto [icr1, id1] = numbers(first);
    const auto [icr2, id2] = numbers(second);
    EXPECT_EQ(icr1, id1);
    EXPECT_EQ(icr2, id2);
    // Compared as numbers, so a step from 9 to 10 or leading zeros do no harm.
    EXPECT_EQ(icr2.toLongLong(), icr1.toLongLong() + 1);
    // An empty text converts to 0, so with a second number of 1 the comparison above would pass.
    EXPECT_FALSE(icr1.isEmpty());
}

// The type is matched exactly: another version letter, lower case, a leading blank and a null
// string all miss. That is no error, as geng2bmsg still returns true and gives a well-formed
// envelope with its header.
TEST_P(MessageWriter, AnotherTypeGivesTheEnvelopeWithoutContentAndTakesNoNumber)
{
    for (const QString &type : {QStringLiteral("CC015A"), QStringLiteral("cc015b"), QStringLiteral(" CC015B"), QString()}) {
        SCOPED_TRACE(type.toStdString());
        ntamsggenerator writer(env(), &session);
        MessageParams para = g2bParams(QStringLiteral("c0015b_x"));
        QString data;
        ASSERT_TRUE(writer.geng2bmsg(type, para, data)) << writer.error().toStdString();
        EXPECT_TRUE(data.contains(QStringLiteral("</b2g:RequestHeader></b2g:B2GDocument>")));
        EXPECT_FALSE(data.contains(QStringLiteral("b2g:Content")));
        EXPECT_TRUE(customstest::xmlProblems(data.toUtf8()).isEmpty());
    }
    // Checked after the loop, so it covers all four types together.
    EXPECT_EQ(draws, 0);
}

TEST_P(MessageWriter, TheArrivalWithoutEnRouteEventsHasNoEventGroup)
{
    // An arrival whose list holds nothing: no EnRouteEvent, whatever its seals and transhipment say.
    for (const QString &memo : {QString(), QStringLiteral("<VFPData></VFPData>")}) {
        ASSERT_TRUE(arrival->replace(QStringLiteral("are"), engine::Value::memo(memo)));
        ntamsggenerator writer(env(), &session);
        MessageParams para = g2bParams(QStringLiteral("c0007a_x"));
        QString data;
        ASSERT_TRUE(writer.geng2bmsg(QStringLiteral("CC007A"), para, data)) << writer.error().toStdString();
        EXPECT_FALSE(data.contains(QStringLiteral("EnRouteEvent")));
        EXPECT_FALSE(data.contains(QStringLiteral("SealsInfo")));
        // The office is directly followed by the end of the message, so no empty event group
        // stands between them either.
        EXPECT_TRUE(data.contains(QStringLiteral("</PresentationOfficeCustomsOffice></ns4:CC007A>")));
    }
}

// The first item is sent in all four cases, so the expected count is 1 or 2. A saved list without
// rows counts like one never saved, while a single row is enough even if most of its attributes
// are empty.
TEST_P(MessageWriter, AGoodsItemOfUnloadingRemarksCountsByItsFieldsAndTheRowsOfItsLists)
{
    // The second item is blank; its lists as the editor saves them decide whether it is sent.
    struct Case {
        const char *what;
        const char *proddoccert;
        const char *resofctl;
        int goodsItems;
    };
    const Case cases[] = {
        {"lists never saved", "", "", 1},
        {"lists saved without rows", "<VFPData></VFPData>", "<VFPData></VFPData>", 1},
        {"a produced document", "<VFPData><row doctype=\"N380\" docref=\"F1\" complinf=\"\"/></VFPData>", "<VFPData></VFPData>", 2},
        {"a result of control", "<VFPData></VFPData>", "<VFPData><row desc=\"\" ctlind=\"A1\" ptrtoattr=\"\" corrval=\"\"/></VFPData>", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // replace writes to the current row, so the cursor goes to the second item for both lists
        // and back to the first before the message is built.
        ASSERT_TRUE(unlitems->goTo(2));
        ASSERT_TRUE(unlitems->replace(QStringLiteral("proddoccert"), engine::Value::memo(QString::fromUtf8(c.proddoccert))));
        ASSERT_TRUE(unlitems->replace(QStringLiteral("resofctl"), engine::Value::memo(QString::fromUtf8(c.resofctl))));
        ASSERT_TRUE(unlitems->goTo(1));
        ntamsggenerator writer(env(), &session);
        MessageParams para = g2bParams(QStringLiteral("c0044a_x"));
        QString data;
        ASSERT_TRUE(writer.geng2bmsg(QStringLiteral("CC044A"), para, data)) << writer.error().toStdString();
        // The bare opening tag is counted, so closing tags and longer names do not add to the
        // number.
        EXPECT_EQ(data.count(QStringLiteral("<GoodsItem>")), c.goodsItems);
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(MessageWriter);

} // namespace
