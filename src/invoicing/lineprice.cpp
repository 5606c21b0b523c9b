/*
 * Prices an invoice line in two stages: it finds a price with its currency, then converts that to
 * the invoice currency. The price comes from the contract calculation when the header's contract
 * number is found, otherwise from the service's own terms. A failed conversion is reported through
 * the notice, with the price left at 0.
 */
#include "lineprice.h"

#include "conversion.h"
#include "lineterms.h"

#include "engine/nadtext.h"
#include "engine/value.h"
#include "pricing/servicequery.h"
#include "pricing/spedugocalc.h"

namespace invoicing {

namespace {

const QString kService = QStringLiteral("faktura");

/// Whether a contract of that number is stored.
bool contractExists(const QString &number)
{
    if (engine::rtrim(number).trimmed().isEmpty()) return false;
    const auto cond = pricing::codeEquals(QStringLiteral("ozn_ugo"), number);
    const auto rows = pricing::serviceQuery(kService, QStringLiteral("SELECT uq_id FROM ugo_zagl WHERE ") + cond.sql, cond.params);
    // A failed query counts as no contract, so the line is then priced from the service.
    return rows && !rows->rows.empty();
}

QString unconvertedNotice(const QString &bank, const Currency &from, const Currency &to, const QDate &date)
{
    // The four texts go in through one arg() call, so a percent sign inside a bank code is not
    // taken for a placeholder.
    return QStringLiteral("Cijena nije preračunata iz %1 u %2: nema tečajne liste banke \"%3\" s tečajem na dan %4 "
                          "ili ranije. Iznos bez poreza je 0,00.")
        .arg(from.cid.isEmpty() ? from.nid : from.cid, to.cid.isEmpty() ? to.nid : to.cid, engine::rtrim(bank).trimmed(),
             date.isValid() ? engine::dateText(date) : QStringLiteral("(bez datuma)"));
}

} // namespace

LinePrice linePrice(const PriceHeader &header, const PriceLine &line)
{
    LinePrice result;
    double price = 0;
    Currency from;
    if (contractExists(header.ozn_ugo)) {
        pricing::spedugocalc calc;
        calc.cinpb = engine::NadToText(header.tx_posilj, QStringLiteral("SJEDPB"));
        calc.cindrz = engine::NadToText(header.tx_posilj, QStringLiteral("SIF_DRZAVE"));
        calc.ninbto = header.brutto;
        calc.ninbrkol = header.brkoleta;
        calc.ninlm = header.lade_m;
        calc.ninvol = header.volumen;
        calc.ozn_ugo = header.ozn_ugo;
        calc.sif_sta = line.sifra;
        calc.ninkolicina = line.kolicina;
        calc.cinmjera = line.sif_mje_t;
        price = calc.calcprice();
        // Neither currency code is set above; both are read from the calculator, after calcprice()
        // has run.
        from = currencyOrHome(calc.nid_val, calc.cid_val);
    } else {
        const LineTerms service = serviceTerms(line.sifra);
        price = service.osn_izn;
        from = currencyOrHome(QString(), service.cid_val);
    }
    const Currency to = currencyOrHome(header.nid_val, header.cid_val);
    // A zero price returns here without a notice, since it needs no rate list.
    if (price == 0 || sameCurrency(from, to)) {
        result.price = price;
        return result;
    }
    const pricing::cambiovalute conv = listConverter(header.id_banke, header.datum_dok, from, to);
    const double converted = conv.brliste.isEmpty() ? 0 : conv.calcvalue(price);
    // A nonzero price that converts to 0 is handled like a missing list: the price stays 0 and the
    // notice explains it.
    if (converted == 0) {
        result.notice = unconvertedNotice(header.id_banke, from, to, header.datum_dok);
        return result;
    }
    result.price = converted;
    return result;
}

} // namespace invoicing
