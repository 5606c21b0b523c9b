#pragma once

#include "consignmentprofile.h"
#include "shipmentmemo.h"

#include <QDate>
#include <QString>

#include <vector>

namespace shipments {

/// What the scheme expansion reads of the consignment, as the window holds it at that moment
/// (saved or not).
struct ExpansionInput {
    QString importer;         ///< `id_uvoz`
    QString consignee;        ///< `id_koris`
    QString forwarder;        ///< `id_otpr`
    QString foreignForwarder; ///< `id_inootpr`
    QString sender;           ///< `id_posilj`
    QString senderSnapshot;   ///< `tx_posilj`: its SIF_DRZAVE and SJEDPB
    double brutto = 0;
    double brkoleta = 0;
    double ladeM = 0;
    double volumen = 0;
    /// Every row of the goods-value list, also those a save would drop (`fakvri`, `cid_val`).
    std::vector<MemoRow> goodsValues;
    QDate rateDate; ///< the transport row's `datum_izrade`
    CostVariant variant = CostVariant::Kuna;
};

/// A rate list that was needed and not found: the currency to convert and the rate date.
struct MissingRateList {
    QString currency;
    QDate date;
    friend bool operator==(const MissingRateList &, const MissingRateList &) = default;
};

/// The cost list a scheme expands into.
struct Expansion {
    /// One row per scheme line, in the scheme's order, fields as `costLineFields`, amounts not
    /// rounded yet (the store into the cost list rounds them).
    std::vector<MemoRow> rows;
    /// Per row: the customer its contract was sought for and the goods value handed to the
    /// calculator in the contract's currency (0 for fixed lines).
    struct LineInputs {
        QString customer;
        double goodsValue = 0;
    };
    std::vector<LineInputs> inputs;
    /// Each rate list that was missing, once, in the order met.
    std::vector<MissingRateList> missing;
};

/// The customer a cost line's party token names, tested in order as a prefix of the token:
/// "#UVOZNIK#" the importer, "#PRIMATELJ#" the consignee, "#OTPREMNIK#" the forwarder,
/// "#KORISNIK#" the consignee, "#INOOTPREMNIK#" the foreign forwarder, "#POSILJALAC#" the sender;
/// any other or empty token names nobody (an empty customer).
QString customerOfToken(const QString &token, const ExpansionInput &input);

/// Expands the scheme `code` into cost lines: fixed lines keep the scheme's base amount, lines
/// priced by contract get the price of the contract the line's party has (converted into kuna
/// in the kuna variant, whatever its sign, by the newest rate list of any bank on or before the
/// rate date that holds the currencies of the conversion), every line marked fixed. No scheme,
/// or one without lines: no rows. No contract: the base amount. When no list holds the
/// currencies of the conversion into kuna the line gets 0 (its contract kept); a goods-value row
/// no list converts is left out of the goods value; each is listed in `missing`.
Expansion expandScheme(const QString &code, const ExpansionInput &input);

/// The one notice after an expansion that missed rate lists, naming each (currency, date);
/// empty when none was missing.
QString missingRateListsNotice(const std::vector<MissingRateList> &missing);

} // namespace shipments
