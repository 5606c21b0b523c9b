#include "spedugocalc.h"

#include "rulelanguage.h"
#include "ruletokens.h"
#include "servicequery.h"
#include "engine/value.h"

#include <algorithm>
#include <array>

namespace pricing {

namespace {

const QString kService = QStringLiteral("spedugocalc");

using engine::Value;
using Row = std::vector<Value>;

/// A contract header as SetActiveContract reads it.
struct Candidate {
    Value key;
    QString number;
    QString customer;
    QString countries;
    QString nidVal;
    QString cidVal;
};

/// The contracts of one customer code (blank: the contracts for any customer) that have a zone
/// column of the service, in stored order.
std::vector<Candidate> qualifyingContracts(const QString &customer, const QString &service)
{
    const CodeCondition cust = codeEquals(QStringLiteral("z.id_kupca"), customer);
    const CodeCondition svc = codeEquals(QStringLiteral("c.sifra"), service);
    const QString sql = QStringLiteral(
                            "SELECT z.uq_id, z.ozn_ugo, z.id_kupca, z.cdrzlist, z.nid_val, z.cid_val FROM ugo_zagl z "
                            "WHERE %1 AND EXISTS (SELECT 1 FROM ugo_sta s, ugo_col c "
                            "WHERE s.id_parent = z.uq_id AND c.id_parent = s.uq_id AND %2) ORDER BY z.uq_id")
                            .arg(cust.sql, svc.sql);
    std::vector<Value> params = cust.params;
    params.insert(params.end(), svc.params.begin(), svc.params.end());
    std::vector<Candidate> out;
    const auto rs = serviceQuery(kService, sql, params);
    if (!rs) return out;
    for (const Row &r : rs->rows)
        out.push_back({r[0], textAt(r, 1), textAt(r, 2), textAt(r, 3), textAt(r, 4), textAt(r, 5)});
    return out;
}

/// Whether the country occurs in the contract's list as a piece of text, letter case ignored;
/// an empty country occurs nowhere.
bool countryOccurs(const QString &country, const QString &list)
{
    return !country.isEmpty() && list.contains(country, Qt::CaseInsensitive);
}

/// The field of a matrix row for a zone column index "01" to "10"; -1 for any other index.
int cellColumn(const QString &colIndex)
{
    static const std::array<QString, 10> indexes = {
        QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
        QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10")};
    const auto it = std::find(indexes.begin(), indexes.end(), colIndex);
    return it == indexes.end() ? -1 : int(it - indexes.begin());
}

} // namespace

bool spedugocalc::SetActiveContract()
{
    const QString customer = engine::rtrim(cidfirme);
    const QString country = engine::rtrim(cindrz);
    if (!isSearchableCode(customer) || !isSearchableCode(sif_sta)) {
        ozn_ugo.clear();
        return false;
    }
    const auto first = [](const std::vector<Candidate> &list, auto pred) -> const Candidate * {
        for (const Candidate &c : list)
            if (pred(c)) return &c;
        return nullptr;
    };
    const auto forCountry = [&](const Candidate &c) { return countryOccurs(country, c.countries); };
    const auto withoutCountries = [](const Candidate &c) { return c.countries.trimmed().isEmpty(); };

    // The customer's own contracts serve tries 1 and 3, those for any customer tries 2 and 4;
    // the second list is read only when the first try finds nothing.
    const std::vector<Candidate> own = qualifyingContracts(customer, sif_sta);
    const Candidate *found = first(own, forCountry);
    std::vector<Candidate> anyCustomer;
    if (!found) {
        if (!customer.isEmpty()) anyCustomer = qualifyingContracts(QString(), sif_sta);
        const std::vector<Candidate> &any = customer.isEmpty() ? own : anyCustomer;
        found = first(any, forCountry);
        if (!found) found = first(own, withoutCountries);
        if (!found) found = first(any, withoutCountries);
    }

    if (!found) {
        ozn_ugo.clear();
        return false;
    }
    ozn_ugo = found->number;
    nid_val = found->nidVal;
    cid_val = found->cidVal;
    return !ozn_ugo.trimmed().isEmpty();
}

std::optional<spedugocalc::Contract> spedugocalc::contractByNumber() const
{
    // A contract is named by its number; a blank number names none.
    const QString number = engine::rtrim(ozn_ugo);
    if (number.trimmed().isEmpty() || !isSearchableCode(number)) return std::nullopt;
    const auto rs = serviceQuery(kService,
                                 QStringLiteral("SELECT uq_id, ozn_ugo, nid_val, cid_val, lademkg, volkg FROM ugo_zagl "
                                                "WHERE ozn_ugo = ? ORDER BY uq_id"),
                                 {Value::text(number)});
    if (!rs || rs->rows.empty()) return std::nullopt;
    const Row &r = rs->rows.front();
    return Contract{r[0], textAt(r, 1), textAt(r, 2), textAt(r, 3), r[4].toNumber(), r[5].toNumber()};
}

std::optional<double> spedugocalc::cellOfContract(const Contract &contract)
{
    if (!isSearchableCode(sif_sta)) return std::nullopt;
    const RuleNames names = ruleNames();

    // The zone column: the first of the service's columns, over all items of the contract, whose
    // rule holds.
    const CodeCondition svc = codeEquals(QStringLiteral("c.sifra"), sif_sta);
    std::vector<Value> params{contract.key};
    params.insert(params.end(), svc.params.begin(), svc.params.end());
    const auto columns = serviceQuery(kService,
                                      QStringLiteral("SELECT c.col_index, c.sel_rules, c.id_parent FROM ugo_col c, ugo_sta s "
                                                     "WHERE c.id_parent = s.uq_id AND s.id_parent = ? AND %1 ORDER BY c.uq_id")
                                          .arg(svc.sql),
                                      params);
    if (!columns) return std::nullopt;
    const Row *column = nullptr;
    for (const Row &c : columns->rows) {
        if (ruleHolds(c[1].toText(), names)) {
            column = &c;
            break;
        }
    }
    if (!column) return std::nullopt;
    const int cell = cellColumn(textAt(*column, 0));
    if (cell < 0) return std::nullopt;

    // The matrix row: the first row of the item, among those with a rule row, whose rule holds.
    const auto rows = serviceQuery(kService,
                                   QStringLiteral("SELECT v.uq_id, r.sel_rules, r.calc_formula, v.iznos01, v.iznos02, v.iznos03, "
                                                  "v.iznos04, v.iznos05, v.iznos06, v.iznos07, v.iznos08, v.iznos09, v.iznos10 "
                                                  "FROM ugo_val v, ugo_row r WHERE r.id_parent = v.uq_id AND v.id_parent = ? "
                                                  "ORDER BY v.uq_id, r.uq_id"),
                                   {(*column)[2]});
    if (!rows) return std::nullopt;
    const Value *previousRow = nullptr;
    for (const Row &r : rows->rows) {
        // A matrix row with more than one rule row is judged by the first of them.
        if (previousRow && *previousRow == r[0]) continue;
        previousRow = &r[0];
        if (!ruleHolds(r[1].toText(), names)) continue;
        const double amount = r[std::size_t(3 + cell)].toNumber();
        // A cell of exactly -1 is no cell: the price is 0 and the last cell stays.
        if (amount == -1.0) return 0.0;
        ncellvalue = amount;
        return formulaValue(r[2].toText(), names);
    }
    return std::nullopt;
}

double spedugocalc::calcprice()
{
    const std::optional<Contract> contract = contractByNumber();
    const double lademkg = contract ? contract->lademkg : 0.0;
    const double volkg = contract ? contract->volkg : 0.0;
    // Rounded to the four decimals of a product of two two-decimal fields (a length or volume by
    // its factor) before any rule reads it, so that 2.2 lm * 1500 kg/lm is the 3300 kg of the row
    // "#KG# <= 3300", not 3300.0000000000005, and 2.35 m3 * 166.67 kg/m3 stays 391.6745 kg.
    nobrkg = engine::roundHalfAway(std::max({ninbto, ninlm * lademkg, ninvol * volkg, ninobrkg}), 4);

    double price = 0.0;
    if (contract) {
        nid_val = contract->nidVal;
        cid_val = contract->cidVal;
        price = cellOfContract(*contract).value_or(0.0);
    }
    nprice = price;
    return price;
}

QString spedugocalc::parseformula(const QString &text) const { return pricing::parseformula(text); }

QString spedugocalc::convertstring(const QString &token) const { return pricing::convertstring(token); }

void spedugocalc::Resetinputdata()
{
    const double cell = ncellvalue;
    *this = spedugocalc();
    ncellvalue = cell;
}

RuleNames spedugocalc::ruleNames() const
{
    return [this](const QString &name) -> std::optional<RuleValue> {
        const QString n = name.toLower();
        if (n == u"ninbto") return RuleValue::ofNumber(ninbto);
        if (n == u"nobrkg") return RuleValue::ofNumber(nobrkg);
        if (n == u"ninobrkg") return RuleValue::ofNumber(ninobrkg);
        if (n == u"cinpb") return RuleValue::ofText(cinpb);
        if (n == u"cindrz") return RuleValue::ofText(cindrz);
        if (n == u"ninbrkol") return RuleValue::ofNumber(ninbrkol);
        if (n == u"cfakvrirobeval") return RuleValue::ofText(cfakvrirobeval);
        if (n == u"nfakvrirobeizn") return RuleValue::ofNumber(nfakvrirobeizn);
        if (n == u"ncellvalue") return RuleValue::ofNumber(ncellvalue);
        if (n == u"ninkolicina") return RuleValue::ofNumber(ninkolicina);
        return std::nullopt;
    };
}

RuleCheck spedugocalc::checkrule(const QString &rule) const { return checkRule(rule, ruleNames()); }

RuleCheck spedugocalc::checkformula(const QString &formula) const { return checkFormula(formula, ruleNames()); }

} // namespace pricing
