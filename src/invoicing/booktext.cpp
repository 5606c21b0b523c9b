/*
 * Cuts and joins the books' texts and builds the SQL pieces of their queries, with dates going out
 * as bound values and not as text.
 */
#include "booktext.h"

#include <QStringList>

namespace invoicing {

QString positionNumberPart(const QString &pozicija)
{
    const int first = pozicija.indexOf(QLatin1Char('-'));
    if (first < 0) return pozicija;
    const int second = pozicija.indexOf(QLatin1Char('-'), first + 1);
    if (second < 0) return pozicija;
    return pozicija.mid(second + 1);
}

QString joinedRegistration(const QString &regbr, const QString &regbrPrik)
{
    return regbr.trimmed() + QLatin1Char('/') + regbrPrik.trimmed();
}

QString fitted(const QString &text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

std::optional<QString> periodCondition(const QString &column, const BookPeriod &period, std::vector<engine::Value> &params)
{
    const bool hasFirst = period.first.isValid();
    const bool hasLast = period.last.isValid();
    if (!hasLast) {
        if (hasFirst) return std::nullopt;
        return column + QStringLiteral(" IS NULL");
    }
    if (!hasFirst) {
        params.push_back(engine::Value::date(period.last));
        // One value is bound although the column is named twice. The brackets keep the OR together
        // when the caller joins further conditions with AND.
        return QStringLiteral("(%1 IS NULL OR %1 <= ?)").arg(column);
    }
    if (period.last < period.first) return std::nullopt;
    // The values go in the order of the question marks, first day then last; both days count, so a
    // period of one day is valid.
    params.push_back(engine::Value::date(period.first));
    params.push_back(engine::Value::date(period.last));
    return QStringLiteral("%1 >= ? AND %1 <= ?").arg(column);
}

// A count of 0 gives an empty string.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace invoicing
