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

namespace {

/// A currency code stands for a currency when it is not blank and equal to the other, trailing
/// blanks aside (as the converter matches codes).
bool codeMatches(const QString &a, const QString &b)
{
    const QString x = engine::rtrim(a);
    return !x.isEmpty() && x == engine::rtrim(b);
}

/// A rate as whole hundred-millionths per whole units.
struct WholeRate {
    __int128 rate = 100000000;
    __int128 units = 1;
};

/// The rate of a currency in the converter's active list: the list's base currency is 1 per 1.
WholeRate wholeRate(const pricing::cambiovalute &conv, const QString &nid, const QString &cid)
{
    if (codeMatches(nid, conv.nid_val) || codeMatches(cid, conv.cid_val)) return {};
    pricing::cambiovalute of = conv;
    of.nid_ulval = nid;
    of.cid_ulval = cid;
    return {engine::toUnits(of.getexchgrate(), 8), engine::toUnits(of.getexchgunit(), 0)};
}

} // namespace

std::optional<double> convertedAmount(const pricing::cambiovalute &conv, double amount)
{
    if (conv.brliste.isEmpty()) return std::nullopt;
    const __int128 cents = engine::toUnits(amount, 2);
    if (cents == 0) return 0.0;
    // The converter answers 0 where the list lacks a rate the conversion needs.
    if (conv.calcvalue(1.0) == 0) return std::nullopt;
    if (engine::rtrim(conv.nid_ulval) == engine::rtrim(conv.nid_izlval) && engine::rtrim(conv.cid_ulval) == engine::rtrim(conv.cid_izlval))
        return double(cents) / 100.0;
    // Into the base by the input's rate, out of it by the output's: cents × in / out.
    const WholeRate in = wholeRate(conv, conv.nid_ulval, conv.cid_ulval);
    const WholeRate out = wholeRate(conv, conv.nid_izlval, conv.cid_izlval);
    const __int128 d = in.units * out.rate;
    if (d <= 0) return std::nullopt;
    return double(engine::quotientHalfAway(cents * in.rate * out.units, d)) / 100.0;
}

} // namespace invoicing
