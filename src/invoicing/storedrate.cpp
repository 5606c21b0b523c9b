#include "storedrate.h"

#include "conversion.h"

namespace invoicing {

std::optional<double> storedRate(const QString &bank, const QDate &date, const QString &nid, const QString &cid)
{
    if (!date.isValid()) return std::nullopt;
    const pricing::cambiovalute conv = listConverter(bank, date, {nid, cid}, homeCurrency());
    if (conv.brliste.isEmpty()) return std::nullopt;
    return conv.getnormexchgrate();
}

} // namespace invoicing
