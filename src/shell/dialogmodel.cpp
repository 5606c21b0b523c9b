#include "dialogmodel.h"

#include <QRegularExpression>

#include <algorithm>

namespace shell {

namespace {
const int kMinButtonWidth = 84;
const int kButtonHeight = 24;
const int kLineHeight = 14;

int wrappedLines(const QString &line, int width)
{
    int count = 1;
    int used = 0;
    for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int length = int(word.size());
        if (used > 0 && used + 1 + length <= width) {
            used += 1 + length;
            continue;
        }
        if (used > 0) {
            ++count;
            used = 0;
        }
        for (; length > width; length -= width)
            ++count;
        used = length;
    }
    return count;
}
} // namespace

QString dialogTitle(const std::optional<QString> &title)
{
    return title ? *title : QStringLiteral("Poruka");
}

QStringList dialogCaptions(const DialogCaption &c1, const DialogCaption &c2,
                           const DialogCaption &c3, const DialogCaption &c4)
{
    QStringList captions;
    captions << (c1 ? *c1 : QStringLiteral("U redu"));
    for (const DialogCaption *c : {&c2, &c3, &c4})
        if (*c)
            captions << **c;
    captions.removeAll(QString());
    if (captions.isEmpty())
        captions << QStringLiteral("U redu");
    return captions;
}

int wrappedLineCount(const QString &message, int width)
{
    if (message.isEmpty())
        return 0;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    int lines = 0;
    for (const QString &line : message.split(breaks))
        lines += wrappedLines(line, width);
    return lines;
}

DialogGeometry dialogGeometry(const QStringList &captions, const QString &message,
                              int editDesignHeight,
                              const std::function<int(const QString &)> &textWidth)
{
    DialogGeometry g;
    int widest = 0;
    for (const QString &caption : captions)
        widest = std::max(widest, textWidth(caption) + 10);
    const int count = int(captions.size());
    g.buttonWidth = std::max(widest, kMinButtonWidth);
    g.buttonHeight = kButtonHeight;
    g.groupHeight = kButtonHeight * (count + 1) + 10;
    g.groupWidth = g.buttonWidth + 5;
    g.formHeight = g.groupHeight;
    g.formWidth = g.groupWidth + 230;

    const int needed = (wrappedLineCount(message) + 2) * kLineHeight;
    g.editHeight = std::max(editDesignHeight, needed);
    if (g.editHeight > g.groupHeight)
        g.formHeight = g.editHeight + 5;
    return g;
}

} // namespace shell
