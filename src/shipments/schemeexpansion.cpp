/*
 * Turns a cost scheme into cost rows for one consignment. The scheme's lines arrive as an XML
 * packet; each gives one row with its base amount, and lines of type 2 are then priced by the
 * contract of the party their token names. One calculator and one converter serve all lines, so
 * their inputs have to be set again before each use. Currencies without a rate list are collected
 * in the result, for missingRateListsNotice to put into words.
 */
#include "schemeexpansion.h"

#include "engine/cursorxml.h"
#include "engine/nadtext.h"
#include "pricing/cambiovalute.h"
#include "pricing/schemeobracuna.h"
#include "pricing/spedugocalc.h"

#include <algorithm>

namespace shipments {

using engine::Value;

namespace {

// Used as indexes into a cost row, so the order has to match that of costLineFields().
enum CostField { Sifra, Iznbp, Iznpor, Iznos, PorStopa, Cijena, Kolicina, TipStranke, OznUgo, Iznfix };

MemoRow blankCostRow()
{
    MemoRow row;
    for (const engine::FieldDef &f : costLineFields()) row.push_back(f.blank());
    return row;
}

void noteMissing(Expansion &out, const QString &currency, const QDate &date)
{
    // The same currency and date are noted once, however many lines or goods values miss them.
    const MissingRateList miss{currency.trimmed(), date};
    if (std::find(out.missing.begin(), out.missing.end(), miss) == out.missing.end()) out.missing.push_back(miss);
}

/// The goods value in the contract's currency: rows in that currency as they are, others
/// converted by the newest list of the date that holds both currencies (a row that no list
/// converts adds nothing and is named).
double goodsValueIn(const QString &contractCid, const ExpansionInput &input, pricing::cambiovalute &converter, Expansion &out)
{
    double sum = 0;
    const QString target = contractCid.trimmed();
    for (const MemoRow &row : input.goodsValues) {
        if (row.size() < 2) continue;
        const double amount = row[0].toNumber();
        const QString cid = row[1].toText().trimmed();
        if (cid.startsWith(target)) {
            sum += amount;
            continue;
        }
        // The ids are cleared because the kuna conversion in expandScheme leaves its own in this
        // shared converter, and they would not belong to the codes set here.
        converter.nid_ulval.clear();
        converter.cid_ulval = cid;
        converter.nid_izlval.clear();
        converter.cid_izlval = target;
        if (!converter.setlistholdingcurrencies()) {
            noteMissing(out, cid, input.rateDate);
            continue;
        }
        sum += converter.calcvalue(amount);
    }
    return sum;
}

} // namespace

// The token only has to begin with a known name. Two names lead to the consignee, and an unknown
// token gives an empty customer.
QString customerOfToken(const QString &token, const ExpansionInput &input)
{
    const QString t = token.trimmed();
    const std::pair<const char *, const QString *> parties[] = {
        {"#UVOZNIK#", &input.importer},    {"#PRIMATELJ#", &input.consignee},         {"#OTPREMNIK#", &input.forwarder},
        {"#KORISNIK#", &input.consignee},  {"#INOOTPREMNIK#", &input.foreignForwarder}, {"#POSILJALAC#", &input.sender},
    };
    for (const auto &[name, party] : parties)
        if (t.startsWith(QLatin1String(name))) return party->trimmed();
    return {};
}

Expansion expandScheme(const QString &code, const ExpansionInput &input)
{
    Expansion out;
    // An emptied scheme field names no scheme: the provider would find one saved without a code.
    if (code.trimmed().isEmpty()) return out;
    pricing::schemeobracuna schemes;
    if (schemes.setactivescheme(code).trimmed().isEmpty()) return out;
    QString packet;
    if (schemes.getallschsta(packet) <= 0) return out;
    const auto data = engine::readElementXml(packet);
    if (!data) return out;
    const auto col = [&](const char *name) { return engine::fieldIndex(data->fields, QString::fromLatin1(name)); };
    // Found by name, so the packet's column order does not matter. If one of the four is missing,
    // the result stays empty.
    const int ozn = col("ozn_stavke"), base = col("osn_izn"), token = col("tip_stranke"), type = col("obr_type");
    if (ozn < 0 || base < 0 || token < 0 || type < 0) return out;

    pricing::cambiovalute converter;
    converter.datum = input.rateDate;
    converter.id_banke.clear();
    pricing::spedugocalc calc;
    const QString country = engine::NadToText(input.senderSnapshot, QStringLiteral("SIF_DRZAVE")).trimmed();
    const QString postal = engine::NadToText(input.senderSnapshot, QStringLiteral("SJEDPB")).trimmed();

    for (const std::vector<Value> &line : data->rows) {
        MemoRow row = blankCostRow();
        row[Sifra] = Value::text(line[std::size_t(ozn)].toText());
        row[Iznbp] = Value::number(line[std::size_t(base)].toNumber());
        row[TipStranke] = Value::text(line[std::size_t(token)].toText());
        row[Iznfix] = Value::logical(true);
        Expansion::LineInputs inputs;
        // Lines of any other type keep the scheme's base amount.
        if (qRound(line[std::size_t(type)].toNumber()) == 2) {
            // Clears what the previous line left in the calculator. Customer, country and line
            // code must be set before SetActiveContract, which picks the contract from them.
            calc.Resetinputdata();
            calc.cidfirme = customerOfToken(line[std::size_t(token)].toText(), input);
            inputs.customer = calc.cidfirme;
            calc.cindrz = country;
            calc.sif_sta = row[Sifra].toText().trimmed();
            // Without a contract the row keeps its base amount and a blank OznUgo, though its
            // inputs still name the customer.
            if (calc.SetActiveContract()) {
                row[OznUgo] = Value::text(calc.ozn_ugo);
                calc.cinpb = postal;
                calc.cindrz = country;
                calc.ninbto = input.brutto;
                calc.ninbrkol = input.brkoleta;
                calc.ninlm = input.ladeM;
                calc.ninvol = input.volumen;
                calc.ninobrkg = 0; // the calculator derives the chargeable weight itself
                calc.cfakvrirobeval = calc.cid_val;
                // Needs the active contract, whose currency is the target. Goods values that
                // cannot be converted are left out of the sum and noted as missing.
                calc.nfakvrirobeizn = goodsValueIn(calc.cid_val, input, converter, out);
                inputs.goodsValue = calc.nfakvrirobeizn;
                double price = calc.calcprice();
                const QString cid = calc.cid_val.trimmed();
                // Any price but 0 is converted, a negative one (a discount) as well.
                if (input.variant == CostVariant::Kuna && price != 0 && !cid.isEmpty() && cid != QLatin1String("HRK")) {
                    // Both sides are set anew, because goodsValueIn has just used the converter
                    // for other currencies.
                    converter.nid_izlval = QStringLiteral("191");
                    converter.cid_izlval = QStringLiteral("HRK");
                    converter.nid_ulval = calc.nid_val;
                    converter.cid_ulval = calc.cid_val;
                    if (!converter.setlistholdingcurrencies()) {
                        noteMissing(out, cid, input.rateDate);
                        // A foreign amount must not pass for kuna, so the row gets 0 and the
                        // currency is noted.
                        price = 0;
                    } else {
                        price = converter.calcvalue(price);
                    }
                }
                // Replaces the scheme's base amount, even when the price is 0.
                row[Iznbp] = Value::number(price);
            }
        }
        out.rows.push_back(std::move(row));
        // Pushed for each line, priced or not, so inputs[i] always belongs to rows[i].
        out.inputs.push_back(inputs);
    }
    return out;
}

QString missingRateListsNotice(const std::vector<MissingRateList> &missing)
{
    // No missing list gives an empty text, so a caller can test for it. An entry for USD without a
    // valid date reads "USD (bez datuma)".
    if (missing.empty()) return {};
    QStringList names;
    for (const MissingRateList &m : missing)
        names << QStringLiteral("%1 (%2)").arg(m.currency.isEmpty() ? QStringLiteral("bez valute") : m.currency,
                                               m.date.isValid() ? m.date.toString(QStringLiteral("dd.MM.yyyy"))
                                                                : QStringLiteral("bez datuma"));
    return QStringLiteral("Nema tečajne liste za: %1. Te stavke nisu preračunate.").arg(names.join(QStringLiteral(", ")));
}

} // namespace shipments
