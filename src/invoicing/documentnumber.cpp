/*
 * Prepares document numbers for a comparison in two steps: a LIKE pattern that may match too much
 * narrows the rows, and the case-folded text then decides.
 */
#include "documentnumber.h"

namespace invoicing {

namespace {

/// The text without the blanks around it (SQL's TRIM drops blanks only).
QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

} // namespace

QString numberAsSeen(const QString &number) { return trimBlanks(number).toCaseFolded(); }

NumberCondition numberCondition(const QString &column, const QString &number)
{
    QString pattern;
    // Walking code points makes a character beyond 16 bits one wildcard, not two. The number
    // "č-1_a" becomes the pattern "_-1!_A".
    for (const char32_t c : trimBlanks(number).toUcs4()) {
        if (c >= 0x80) pattern += QLatin1Char('_');
        else if (c == '%' || c == '_' || c == '!') pattern += QLatin1Char('!') + QChar(char16_t(c));
        else pattern += QChar(char16_t(c)).toUpper();
    }
    return {QStringLiteral("UPPER(TRIM(%1)) LIKE ? ESCAPE '!'").arg(column), engine::Value::text(pattern)};
}

} // namespace invoicing
