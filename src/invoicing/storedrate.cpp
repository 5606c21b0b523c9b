/*
 * Looks up the exchange rate an invoice keeps with its header, and words the notice for the case
 * that no list was found.
 */
#include "storedrate.h"

#include "conversion.h"

#include "engine/value.h"

namespace invoicing {

std::optional<double> storedRate(const QString &bank, const QDate &date, const QString &nid, const QString &cid)
{
    if (!date.isValid()) return std::nullopt;
    const pricing::cambiovalute conv = listConverter(bank, date, {nid, cid}, homeCurrency());
    // A missing list gives nullopt, while a list without this currency still gives a number.
    if (conv.brliste.isEmpty()) return std::nullopt;
    return conv.getnormexchgrate();
}

QString rateKeptNotice(const QString &bank, const QString &currency, const QDate &date)
{
    return QStringLiteral("Tečaj nije promijenjen: nema tečajne liste banke \"%1\" za %2 na dan %3 ili ranije.")
        .arg(bank.trimmed(), currency.trimmed(), date.isValid() ? engine::dateText(date) : QStringLiteral("(bez datuma)"));
}

} // namespace invoicing
