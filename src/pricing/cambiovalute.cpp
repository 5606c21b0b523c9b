/*
 * Converts amounts between currencies through one exchange-rate list, held as the active one. A
 * caller sets the date, bank and currency codes, then lets one of two searches pick the list; the
 * conversion and rate methods afterwards read its rate rows from the database by the list's key.
 * Conversion goes through the list's base currency, which needs no rate row of its own. A failed
 * read ends like a missing list or rate, with empty outputs, 0 or 1 instead of an error.
 */
#include "cambiovalute.h"

#include "servicequery.h"

namespace pricing {

namespace {

const QString kService = QStringLiteral("cambiovalute");

using engine::Value;

/// A currency code matches when it is not empty and equal to the other (trailing blanks of both
/// sides are no part of a code).
bool codeMatches(const QString &a, const QString &b)
{
    // Without the empty test two blank codes would match, and a currency given by one code only
    // would hit the first row that lacks the other code.
    const QString x = engine::rtrim(a);
    return !x.isEmpty() && x == engine::rtrim(b);
}

} // namespace

cambiovalute::cambiovalute() : datum(QDate::currentDate()) {}

// Clears the outputs only; date, bank and currency codes stay as the caller set them. Both
// searches start here, so a failed one cannot leave the previous list active.
void cambiovalute::clearList()
{
    brliste.clear();
    id_liste.clear();
    nid_val.clear();
    cid_val.clear();
    listKey_ = Value();
}

void cambiovalute::takeList(const std::vector<Value> &row)
{
    listKey_ = row[0];
    id_liste = keyText(row[0]);
    brliste = textAt(row, 1);
    nid_val = textAt(row, 2);
    cid_val = textAt(row, 3);
}

void cambiovalute::setactivelist()
{
    clearList();

    const QString bank = engine::rtrim(id_banke);
    if (!isSearchableCode(bank)) return;
    const bool anyBank = bank.trimmed().isEmpty();
    const QString bankCondition = anyBank ? QString() : QStringLiteral(" AND id_banke = ?");
    std::vector<Value> bankParams;
    if (!anyBank) bankParams.push_back(Value::text(bank));

    // The newest date on or before `datum` among the bank's lists; a list without a date counts
    // as older than every dated one, so it serves only when no dated list qualifies.
    std::optional<engine::ResultSet> lists;
    if (datum.isValid()) {
        std::vector<Value> params{Value::date(datum)};
        // The bank is added twice because `bankCondition` stands in both the inner and the outer
        // query, which makes the order date, bank, bank. Without the outer one, another bank's
        // list of the same date could be picked.
        params.insert(params.end(), bankParams.begin(), bankParams.end());
        params.insert(params.end(), bankParams.begin(), bankParams.end());
        lists = serviceQuery(kService,
                             QStringLiteral("SELECT uq_id, brliste, nid_val, cid_val FROM teclist WHERE datum = "
                                            "(SELECT MAX(datum) FROM teclist WHERE datum <= ?%1)%1 ORDER BY uq_id")
                                 .arg(bankCondition),
                             params);
        // A failed read ends the search; going on would present an undated list as the best match
        // although dated ones may exist.
        if (!lists) return;
    }
    if (!lists || lists->rows.empty()) {
        lists = serviceQuery(kService,
                             QStringLiteral("SELECT uq_id, brliste, nid_val, cid_val FROM teclist WHERE datum IS NULL%1 "
                                            "ORDER BY uq_id")
                                 .arg(bankCondition),
                             bankParams);
        if (!lists || lists->rows.empty()) return;
    }
    takeList(lists->rows.front());
}

bool cambiovalute::setlistholdingcurrencies()
{
    clearList();

    const QString bank = engine::rtrim(id_banke);
    if (!isSearchableCode(bank)) return false;
    const bool anyBank = bank.trimmed().isEmpty();
    const QString bankCondition = anyBank ? QString() : QStringLiteral(" AND id_banke = ?");
    std::vector<Value> bankParams;
    if (!anyBank) bankParams.push_back(Value::text(bank));

    // The dated lists newest first, then the undated ones, each date's lists in stored order.
    std::vector<std::vector<Value>> candidates;
    if (datum.isValid()) {
        std::vector<Value> params{Value::date(datum)};
        params.insert(params.end(), bankParams.begin(), bankParams.end());
        const auto dated = serviceQuery(kService,
                                        QStringLiteral("SELECT uq_id, brliste, nid_val, cid_val FROM teclist WHERE datum <= ?%1 "
                                                       "ORDER BY datum DESC, uq_id")
                                            .arg(bankCondition),
                                        params);
        if (!dated) return false;
        candidates = dated->rows;
    }
    const auto undated = serviceQuery(
        kService,
        QStringLiteral("SELECT uq_id, brliste, nid_val, cid_val FROM teclist WHERE datum IS NULL%1 ORDER BY uq_id").arg(bankCondition),
        bankParams);
    if (!undated) return false;
    candidates.insert(candidates.end(), undated->rows.begin(), undated->rows.end());

    const bool same =
        engine::rtrim(nid_ulval) == engine::rtrim(nid_izlval) && engine::rtrim(cid_ulval) == engine::rtrim(cid_izlval);
    for (const auto &row : candidates) {
        // `holds` reads the active list, so a candidate has to be made active before it is tested.
        // With equal input and output codes no rate is needed and the first candidate will do.
        takeList(row);
        if (same || (holds(nid_ulval, cid_ulval) && holds(nid_izlval, cid_izlval))) return true;
    }
    // The last candidate tried is still active at this point and must not stay so.
    clearList();
    return false;
}

bool cambiovalute::holds(const QString &nid, const QString &cid) const
{
    return isBase(nid, cid) || rateOf(nid, cid).has_value();
}

std::optional<cambiovalute::Rate> cambiovalute::rateOf(const QString &nid, const QString &cid) const
{
    if (listKey_.isNull()) return std::nullopt;
    const QString n = engine::rtrim(nid);
    const QString c = engine::rtrim(cid);
    if (n.isEmpty() && c.isEmpty()) return std::nullopt;
    const auto rows = serviceQuery(kService,
                                   QStringLiteral("SELECT nid_val, cid_val, stecaj, jedinica FROM tecaji WHERE id_liste = ? "
                                                  "ORDER BY uq_id"),
                                   {listKey_});
    if (!rows) return std::nullopt;
    for (const auto &r : rows->rows) {
        // One matching code is enough, numeric or letter, so a currency may be given by either.
        if (!codeMatches(n, r[0].toText()) && !codeMatches(c, r[1].toText())) continue;
        const Rate rate{r[2].toNumber(), r[3].toNumber()};
        // A row whose rate or unit is 0 cannot convert: it counts as not there.
        if (rate.stecaj == 0.0 || rate.jedinica == 0.0) continue;
        return rate;
    }
    return std::nullopt;
}

bool cambiovalute::isBase(const QString &nid, const QString &cid) const
{
    return codeMatches(nid, nid_val) || codeMatches(cid, cid_val);
}

double cambiovalute::calcvalue(double amount) const
{
    if (id_liste.isEmpty() || listKey_.isNull()) return 0.0;
    // Tested before the base and the rates, since an unchanged currency needs no rate row. It does
    // need an active list, without which the result is already 0.
    if (engine::rtrim(nid_ulval) == engine::rtrim(nid_izlval) && engine::rtrim(cid_ulval) == engine::rtrim(cid_izlval))
        return amount;
    if (isBase(nid_ulval, cid_ulval)) {
        const auto out = rateOf(nid_izlval, cid_izlval);
        // A rate is the price of `jedinica` units in the base currency: at 5.0 for 100 units, 10
        // in base currency give 10 / 5.0 * 100 = 200.
        return out ? amount / out->stecaj * out->jedinica : 0.0;
    }
    if (isBase(nid_izlval, cid_izlval)) {
        const auto in = rateOf(nid_ulval, cid_ulval);
        return in ? amount * in->stecaj / in->jedinica : 0.0;
    }
    const auto in = rateOf(nid_ulval, cid_ulval);
    if (!in) return 0.0;
    const auto out = rateOf(nid_izlval, cid_izlval);
    if (!out) return 0.0;
    // From input to base, then from base to output: 100 at 8.0 for 1 unit are 800 in base
    // currency, which at 5.0 for 100 units become 16000.
    return amount * in->stecaj / in->jedinica / out->stecaj * out->jedinica;
}

double cambiovalute::getexchgrate() const
{
    const auto r = rateOf(nid_ulval, cid_ulval);
    return r ? r->stecaj : 1.0;
}

double cambiovalute::getexchgunit() const
{
    const auto r = rateOf(nid_ulval, cid_ulval);
    return r ? r->jedinica : 1.0;
}

// A rate of 5.0 for 100 units gives 0.05. The division cannot meet a zero unit, because `rateOf`
// skips such rows.
double cambiovalute::getnormexchgrate() const
{
    const auto r = rateOf(nid_ulval, cid_ulval);
    return r ? r->stecaj / r->jedinica : 1.0;
}

} // namespace pricing
