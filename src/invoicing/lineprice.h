#pragma once

#include <QDate>
#include <QString>

namespace invoicing {

/// What pricing a line reads of its header (`faktura_z`).
struct PriceHeader {
    QString tx_posilj;  ///< the sender's snapshot: postal code and country of the price
    double brutto = 0;
    double brkoleta = 0;
    double lade_m = 0;
    double volumen = 0;
    QString ozn_ugo;    ///< the contract that prices the lines
    QString cid_val;    ///< invoice currency; blank = the home currency
    QString nid_val;
    QString id_banke;   ///< bank of the rate lists; blank = the lists without a bank
    QDate datum_dok;    ///< the rate list is the latest on or before it
};

/// What pricing reads of the line.
struct PriceLine {
    QString sifra;
    double kolicina = 0;
    QString sif_mje_t;
};

/// A line's net price in the invoice currency, and a notice for the user when it could not be
/// converted.
struct LinePrice {
    double price = 0;  ///< not rounded; the store into `iznbp` rounds it
    QString notice;    ///< empty, or why the price is 0
};

/// The price of a line: under the header's contract, by `spedugocalc` in the contract's
/// currency; without a contract (no number, or a number no contract has) the service's
/// `osn_izn` in the service's currency. A price in another currency than the invoice's is
/// converted by the latest list of the header's bank on or before `datum_dok`; without such a
/// list or a rate it needs the price is 0 and the notice names bank, currency and date.
LinePrice linePrice(const PriceHeader &header, const PriceLine &line);

} // namespace invoicing
