/*
 * Edits control and position numbers by overwriting slices at fixed offsets, so the characters
 * outside a slice keep their places. The control-number functions first pad or cut their input to
 * 21 characters, which makes blank and short input valid. Only normalisedControlNumber writes the
 * slashes, so it has to run after an office or a year was put in.
 */
#include "controlnumber.h"

#include "engine/value.h"

#include <cmath>

namespace shipments {

namespace {

QString padded(const QString &text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

QString replaced(const QString &number, int from, int length, const QString &part)
{
    QString out = padded(number, kControlNumberWidth);
    // The part is brought to exactly `length` characters first; a shorter or longer one would
    // shift everything behind it.
    out.replace(from, length, padded(part, length));
    return out;
}

/// The numeric value a text begins with after its leading blanks (digits with a decimal comma
/// or point), as the legacy VAL reads it; 0 when it begins with none.
double leadingValue(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    // The sign goes in front of the digits. A lone sign or no digits at all fails to convert and
    // counts as 0.
    QString digits = t.left(i);
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) digits += c;
        else if (!point && (c == QLatin1Char(',') || c == QLatin1Char('.'))) {
            point = true;
            digits += QLatin1Char('.');
        } else break;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

QString controlNumberWithOffice(const QString &number, const QString &office)
{
    return replaced(number, 0, 5, office);
}

QString controlNumberWithYear(const QString &number, const QDate &date)
{
    const QString year = date.isValid() ? QString::number(date.year()).rightJustified(4, QLatin1Char(' ')) : QString(4, QLatin1Char(' '));
    return replaced(number, 17, 4, year);
}

QString normalisedControlNumber(const QString &number)
{
    QString out = padded(number, kControlNumberWidth);
    if (QString(out).remove(QLatin1Char('/')).trimmed().isEmpty()) return QString(kControlNumberWidth, QLatin1Char(' '));
    // Offset 10 is place 11. The sign is dropped and halves round up: "12,5  " becomes "    13".
    const double value = engine::roundHalfAway(std::fabs(leadingValue(out.mid(10, 6))), 0);
    const QString running = value == 0 || value > 999999 ? QString(6, QLatin1Char(' '))
                                                         : QString::number(qint64(value)).rightJustified(6, QLatin1Char(' '));
    out.replace(10, 6, running);
    for (int slash : {5, 9, 16}) out[slash] = QLatin1Char('/');
    return out;
}

QString positionWithForwarder(const QString &position, const QString &forwarderId, int length)
{
    if (length <= 0) return position;
    QString out = position;
    // Without this padding a short position would have fewer characters than the slice to be
    // replaced.
    if (out.size() < length) out = out.leftJustified(length, QLatin1Char(' '));
    out.replace(0, length, padded(forwarderId, length));
    return out;
}

} // namespace shipments
