#include "textwidth.h"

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
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return text.size() - pairs;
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
