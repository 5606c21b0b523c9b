#include "lrn.h"

#include "context.h"
#include "counters.h"

namespace shell {

namespace {

constexpr qint64 kLargestLrnCounter = 9999999;

std::nullopt_t refuse(QString *error, const QString &reason)
{
    if (error) *error = QStringLiteral("LRN nije dodijeljen: ") + reason;
    return std::nullopt;
}

} // namespace

QString lrnRefusal(const QString &oib, const QString &lrnPref)
{
    const QString tax = engine::rtrim(oib);
    bool digits = tax.size() == 11;
    for (QChar c : tax) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) return QStringLiteral("OIB tvrtke \"%1\" nije od 11 znamenki.").arg(tax);
    bool fit = lrnPref.size() == 2;
    for (QChar c : lrnPref) fit = fit && c.isPrint() && !c.isSpace();
    if (!fit) return QStringLiteral("prefiks LRN-a tvrtke \"%1\" nije od dva znaka bez razmaka.").arg(lrnPref);
    return QString();
}

std::optional<QString> dbLRNGetNextValue(engine::Connection &conn, const QString &oib, const QString &lrnPref,
                                         const QDate &today, QString *error)
{
    if (const QString why = lrnRefusal(oib, lrnPref); !why.isEmpty()) return refuse(error, why);
    QString drawError;
    const auto counter = dbCounterGetNextValue(conn, QStringLiteral("LRN"), &drawError);
    if (!counter) return refuse(error, drawError);
    if (*counter > kLargestLrnCounter)
        return refuse(error, QStringLiteral("brojač LRN (%1) ne stane u sedam znamenki.").arg(*counter));
    const QString year = QStringLiteral("%1").arg(today.year() % 100, 2, 10, QLatin1Char('0'));
    return engine::rtrim(oib) + year + lrnPref + QStringLiteral("%1").arg(*counter, 7, 10, QLatin1Char('0'));
}

std::optional<QString> dbLRNGetNextValue(engine::Connection &conn, const Company &company, QString *error)
{
    return dbLRNGetNextValue(conn, company.text(QStringLiteral("oib")), company.ncts.LRNPref, QDate::currentDate(), error);
}

} // namespace shell
