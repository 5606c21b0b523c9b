#include "conversion.h"

#include "engine/value.h"

namespace invoicing {

Currency currencyOrHome(const QString &nid, const QString &cid)
{
    Currency c{engine::rtrim(nid).trimmed(), engine::rtrim(cid).trimmed()};
    if (c.nid.isEmpty() && c.cid.isEmpty()) return homeCurrency();
    return c;
}

bool sameCurrency(const Currency &a, const Currency &b)
{
    if (!a.cid.isEmpty() && !b.cid.isEmpty()) return a.cid.compare(b.cid, Qt::CaseInsensitive) == 0;
    return a.nid == b.nid;
}

pricing::cambiovalute listConverter(const QString &bank, const QDate &date, const Currency &from, const Currency &to)
{
    pricing::cambiovalute conv;
    conv.datum = date;
    conv.id_banke = bank;
    conv.nid_ulval = from.nid;
    conv.cid_ulval = from.cid;
    conv.nid_izlval = to.nid;
    conv.cid_izlval = to.cid;
    if (date.isValid()) conv.setactivelist();
    return conv;
}

} // namespace invoicing
