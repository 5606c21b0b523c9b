/*
 * Pins down the text and byte forms of generated identifiers: a plain 32-digit text, a braced
 * text, and a raw 16-byte value that StringFromGUID turns into the braced form. The two patterns
 * are shared by the tests, and the generators are called repeatedly so that a repeated value shows
 * up.
 */
#include "engine/guid.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Two braces, four dashes and 32 digits make the 38 characters checked below.
const QRegularExpression kBraced(QStringLiteral(
    "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
const QRegularExpression kPlain(QStringLiteral("^[0-9A-F]{32}$"));
} // namespace

TEST(Guid, PlainFormIsThirtyTwoUpperHexDigitsAndNeverRepeats)
{
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString g = getGUID();
        ASSERT_TRUE(kPlain.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 2000);
}

TEST(Guid, BracedFormHasBracesFourDashesAndUpperHex)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString g = getGUIDString();
        ASSERT_EQ(g.size(), 38);
        ASSERT_TRUE(kBraced.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(Guid, RawBytesReadInWindowsGuidLayout)
{
    // Sixteen different bytes reveal the order: the first three groups are little-endian, so
    // 00112233 reads 33221100, while the last eight bytes keep theirs.
    const QByteArray bytes = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(StringFromGUID(bytes), "{33221100-5544-7766-8899-AABBCCDDEEFF}");
}

TEST(Guid, CreatedBytesGiveABracedTextThatDiffersEachTime)
{
    const QByteArray a = CreateGUID();
    const QByteArray b = CreateGUID();
    ASSERT_EQ(a.size(), 16);
    EXPECT_NE(a, b);
    const QString text = StringFromGUID(a);
    EXPECT_TRUE(kBraced.match(text).hasMatch()) << text.toStdString();
    // A random GUID is of version 4: the first digit of the third group is 4 in the text.
    EXPECT_EQ(text.at(15), QLatin1Char('4'));
}

TEST(Guid, BytesOfAnotherLengthGiveAnEmptyText)
{
    EXPECT_TRUE(StringFromGUID(QByteArray(15, '\x01')).isEmpty());
    EXPECT_TRUE(StringFromGUID(QByteArray(17, '\x01')).isEmpty());
    EXPECT_TRUE(StringFromGUID(QByteArray()).isEmpty());
}
