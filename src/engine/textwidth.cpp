#include "textwidth.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

/// The number of UTF-16 units the first `width` characters of a text take (the whole size when
/// the text has no more characters).
qsizetype unitsOfChars(QStringView text, qsizetype width)
{
    qsizetype units = 0;
    for (qsizetype chars = 0; chars < width && units < text.size(); ++chars) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

} // namespace

qsizetype textWidth(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    // Most texts hold no surrogate at all: four units at a time are tested for one (a unit
    // 0xD800..0xDFFF leaves a zero lane after the mask and the xor), and such a text is as wide
    // as it is long.
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        const std::uint64_t t = (w & 0xF800F800F800F800ull) ^ 0xD800D800D800D800ull;
        if ((t - 0x0001000100010001ull) & ~t & 0x8000800080008000ull) break;
    }
    for (; i < n; ++i)
        if ((p[i] & 0xF800) == 0xD800) break;
    if (i == n) return n;
    // A low surrogate never begins a pair: every high one followed by a low one is one pair.
    qsizetype pairs = 0;
    for (; i + 1 < n; ++i) pairs += ((p[i] & 0xFC00) == 0xD800) & ((p[i + 1] & 0xFC00) == 0xDC00);
    return n - pairs;
}

QString leftChars(const QString &text, qsizetype width)
{
    if (width <= 0) return QString();
    if (text.size() <= width) return text;
    return text.left(unitsOfChars(text, width));
}

QString padToWidth(const QString &text, qsizetype width)
{
    // A character takes at most two units: a text of twice the width is wide enough whatever it holds.
    if (text.size() >= 2 * width) return text;
    const qsizetype have = textWidth(text);
    return have >= width ? text : text + QString(width - have, QLatin1Char(' '));
}

QString fitToWidth(const QString &text, qsizetype width)
{
    return padToWidth(leftChars(text, width), width);
}

} // namespace engine
