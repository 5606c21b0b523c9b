#include "uniplusformat.h"

#include <QStringList>

#include <cmath>

namespace exchange {

std::optional<QString> uniplusAmount(std::int64_t cents)
{
    // Written from the right: two decimals, the comma, the whole units, the sign. The file is
    // tens of thousands of amounts, so no formatting through QString::arg.
    const bool negative = cents < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char16_t text[32];
    int at = 32;
    text[--at] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    text[--at] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    text[--at] = u',';
    do {
        text[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) text[--at] = u'-';
    if (32 - at > 12) return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(text + at), 32 - at);
}

QString uniplusDate(const QDate &date)
{
    if (!date.isValid()) return QString(8, QLatin1Char(' '));
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1000 || y > 9999) return date.toString(QStringLiteral("yyyyMMdd"));
    const char16_t text[8] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                              char16_t(u'0' + y % 10),       char16_t(u'0' + m / 10),       char16_t(u'0' + m % 10),
                              char16_t(u'0' + d / 10),       char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 8);
}

QString uniplusField(const QString &value)
{
    QString s = value;
    s.replace(QChar(kUniplusDelimiter), QLatin1Char(' '));
    return s;
}

void appendUniplusField(QString &line, QStringView value)
{
    // Most values hold nothing to change: they are copied whole.
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c != kUniplusDelimiter && c != u'\r' && c != u'\n') continue;
        line.append(value.mid(from, i - from));
        line.append(QLatin1Char(' '));
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i; // CR LF: one blank
        from = i + 1;
    }
    line.append(value.mid(from));
    line.append(QChar(kUniplusDelimiter));
}

std::int64_t uniplusCents(double amount, double rate)
{
    // The stored amounts have two decimals; the product is rounded once, with a margin far below
    // a cent so that a product such as 0.125 held as 0.12499999 still rounds up.
    const long double v = static_cast<long double>(amount) * rate * 100.0L;
    const long double margin = 1e-7L;
    return static_cast<std::int64_t>(v < 0 ? -std::floor(-v + 0.5L + margin) : std::floor(v + 0.5L + margin));
}

namespace {

/// The number value of a text as the legacy VAL reads it: an optional sign and the digits that
/// lead the text after blanks; 0 when there are none.
std::int64_t leadingNumber(const QString &text)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) negative = s[i++] == QLatin1Char('-');
    std::int64_t value = 0;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128 && value < 100000000000000LL; ++i)
        value = value * 10 + (s[i].unicode() - '0');
    return negative ? -value : value;
}

/// The digit a character stands for as a text of one character; "0" for anything else.
QString digitOf(const QString &text, qsizetype index)
{
    if (index < 0 || index >= text.size()) return QStringLiteral("0");
    const QChar c = text[index];
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? QString(c) : QStringLiteral("0");
}

QString documentNumber(const QString &number)
{
    if (number.contains(QLatin1String("ZL"))) {
        QStringList parts = number.split(QLatin1Char('-'));
        for (QString &part : parts) part = part.trimmed();
        const QString part1 = parts.value(0);
        const QString part2 = parts.value(1);
        const QString part3 = parts.value(2);
        // A part 2 of five or more digits is written whole, never cut.
        return QStringLiteral("S") + digitOf(part3, part3.size() - 1) + QLatin1Char('-') + part1 + QLatin1Char('-') +
               QStringLiteral("%1").arg(leadingNumber(part2), 4, 10, QLatin1Char(' '));
    }
    const qsizetype dash = number.indexOf(QLatin1Char('-'));
    if (dash >= 1) return QStringLiteral("S") + digitOf(number, dash + 2) + QLatin1Char('-') + number.left(dash).trimmed();
    return number;
}

QString position(const QString &value)
{
    if (value.trimmed().isEmpty()) return value;
    QStringList parts;
    QString part;
    for (const QChar c : value) {
        if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
            parts << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part.trimmed();
    // A part 3 longer than four characters is written whole, never cut.
    const QString part3 = parts.size() > 2 ? parts[2] : QString();
    return (parts.value(0) + parts.value(1) + part3.rightJustified(4, QLatin1Char('0'))).trimmed();
}

} // namespace

QString transformtocustomformat(const QString &tcFormatId, const QString &tcDataID, const QString &teData)
{
    Q_UNUSED(tcFormatId)
    const QString field = tcDataID.trimmed().toLower();
    if (field == QLatin1String("x_broj_dokumenta")) return documentNumber(teData);
    if (field == QLatin1String("x_projekt")) return position(teData);
    return teData;
}

} // namespace exchange
