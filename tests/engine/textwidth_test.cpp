// The width of a text in characters, against Qt's own count of code points, for texts with a
// character outside the basic plane (or a lone surrogate) at every place among a few letters.

#include "engine/textwidth.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

TEST(TextWidth, CountsCodePointsWhereverTheSurrogatesStand)
{
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
    const QString high(QChar(0xD83D)), low(QChar(0xDE00));      // halves of it standing alone
    for (const QString &odd : {grin, grin + grin, high, low, low + high, QString::fromUtf8("čđ")}) {
        for (int length = 0; length <= 11; ++length) {
            const QString letters = QStringLiteral("abcdefghijk").left(length);
            for (int at = 0; at <= length; ++at) {
                const QString text = letters.left(at) + odd + letters.mid(at);
                EXPECT_EQ(engine::textWidth(text), text.toUcs4().size()) << text.toStdString() << " at " << at;
            }
        }
        EXPECT_EQ(engine::textWidth(QStringLiteral("abcdefgh") + odd + odd), (QStringLiteral("abcdefgh") + odd + odd).toUcs4().size());
    }
    EXPECT_EQ(engine::textWidth(QString()), 0);
    EXPECT_EQ(engine::textWidth(QStringLiteral("Naziv artikla 12345     ")), 24);
}

} // namespace
