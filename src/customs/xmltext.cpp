/*
 * Turns engine values into message text and builds the XML tags around it. Conversion, escaping,
 * the character check and tag building are separate steps that do not call one another:
 * convtoxmltype returns unescaped text, and opentag inserts attribute values as given. The caller
 * therefore combines them itself. No state is shared, and a value that cannot be converted becomes
 * empty text, not an error.
 */
#include "xmltext.h"

#include <charconv>
#include <cmath>

namespace customs {

using engine::Type;
using engine::Value;

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

/// The shortest decimal text that reads back as `v`, always in plain form.
QString plainDecimal(double v)
{
    if (!std::isfinite(v)) return QString();
    // Also catches -0.0, which to_chars would write as "-0".
    if (v == 0.0) return QStringLiteral("0");
    // Without an exponent the largest double takes 309 digits and the tiniest ones fewer than 350
    // characters, so the buffer holds any finite value.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return QString();
    return QString::fromLatin1(buf, res.ptr - buf);
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.mid(b, e - b);
}

QString convtoxmltype(const Value &value, QChar typeLetter)
{
    // The letter outranks the value's own type: with "I", 12.9 gives "12" and -12.9 gives "-12",
    // while a non-number gives empty text.
    if (typeLetter.toUpper() == QLatin1Char('I')) {
        if (value.isNull() || !value.isNumber()) return QString();
        return QString::number(qint64(std::trunc(value.toNumber())));
    }
    if (value.isNull()) return QString();
    switch (value.type()) {
    case Type::Character:
    case Type::Memo: return value.toText();
    case Type::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case Type::DateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString();
    }
    case Type::Logical: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Numeric:
    case Type::Integer: return plainDecimal(value.toNumber());
    case Type::Currency:
    case Type::Null: return QString();
    }
    return QString();
}

QString xmlsupst(const QString &text)
{
    QString s = text;
    // Has to run first: later it would also replace the "&" of "&lt;", turning "<" into
    // "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return s;
}

bool isEmptyValue(const Value &value) { return value.isNull() || value.isEmpty(); }

QString invalidXmlChar(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        uint code = c;
        bool ok = true;
        // A surrogate pair is one character above U+FFFF, which XML allows, so both halves are
        // skipped; a half without its partner is reported.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            ok = false;
        } else if (QChar::isLowSurrogate(c)) {
            ok = false;
        } else if (c < 0x20) {
            ok = c == 0x9 || c == 0xA || c == 0xD;
        } else if (c == 0xFFFE || c == 0xFFFF) {
            ok = false;
        }
        // Padded to four hex digits, so 0x1F gives "U+001F".
        if (!ok) return QStringLiteral("U+") + QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    }
    return QString();
}

QString opentag(const QString &name, const Attributes &attr)
{
    QString attributes;
    for (const auto &[key, value] : attr) attributes += key.trimmed() + QStringLiteral("=\"") + value + QStringLiteral("\" ");
    attributes = attributes.trimmed();
    return QLatin1Char('<') + name.trimmed() + (attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes) + QLatin1Char('>');
}

QString closetag(const QString &name) { return QStringLiteral("</") + name.trimmed() + QLatin1Char('>'); }

QStringList containerNumbers(const QString &text)
{
    QStringList out;
    // "A1;; B2 ;" splits into "A1", "", " B2 " and "", of which "A1" and "B2" remain.
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const QString word = trimBlanks(piece);
        if (!word.isEmpty()) out << word;
    }
    return out;
}

} // namespace customs
