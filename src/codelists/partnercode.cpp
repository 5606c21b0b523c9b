/*
 * Turns a partner's name into numbered code candidates; the cut comes after the number is
 * appended, so a long base loses it.
 */
#include "partnercode.h"

#include "engine/textwidth.h"

namespace codelists {

QString partnerCodeBase(const QString &name)
{
    QString base = name.trimmed();
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    return base;
}

QString partnerCodeCandidate(const QString &base, int n)
{
    const QString candidate = n == 0 ? base : base + QLatin1Char('_') + QString::number(n);
    return engine::leftChars(candidate, kPartnerCodeWidth);
}

} // namespace codelists
