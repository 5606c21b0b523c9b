#pragma once

#include "engine/value.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace pricing {

/// Decimals of a rate per unit where an invoice's print and the accounting file use it, so that
/// both multiply each line by the same double and state the same kuna.
inline constexpr int kHeldRateDecimals = 12;

/// The currency converter: converts amounts between currencies by the middle rates of one
/// exchange-rate list, the latest list of a bank dated on or before `datum` (`setactivelist`).
/// Non-visual; reads `teclist` and `tecaji` at every call and never writes. Shows no message.
class cambiovalute {
public:
    cambiovalute();

    QDate datum;        ///< date for which the list is sought; today when the converter is made
    QString id_banke;   ///< bank code ("HNB"); blank = the lists of every bank
    QString nid_ulval;  ///< input currency, numeric code
    QString cid_ulval;  ///< input currency, letter code
    QString nid_izlval; ///< output currency, numeric code
    QString cid_izlval; ///< output currency, letter code
    double tipkursa = 0; ///< kind of rate; conversions always use the middle rate

    QString brliste;    ///< number of the active list; empty = no active list
    QString id_liste;   ///< `uq_id` of the active list; empty until a list is found
    QString nid_val;    ///< base currency of the active list, numeric code
    QString cid_val;    ///< base currency of the active list, letter code

    /// Picks the active list from `datum` and `id_banke` (the newest qualifying date, the first
    /// list of that date in stored order) and sets `brliste`, `id_liste` and the base currency
    /// codes; all four become empty when no list qualifies.
    void setactivelist();

    /// The cost calculation of consignments picks its list so that no price turns into a silent
    /// 0: among the lists `setactivelist` would look at (bank, on or before `datum`, an undated
    /// list last), the newest that holds the input and the output currency (each the list's base
    /// currency or a rate row of it that can convert), the first in stored order on its date.
    /// Sets the same outputs as `setactivelist`; all empty, and false, when no list holds both.
    bool setlistholdingcurrencies();

    /// The amount converted from the input to the output currency; 0 without an active list or
    /// without a rate row the conversion needs. Not rounded.
    double calcvalue(double amount) const;
    /// The middle rate `stecaj` of the input currency in the active list; 1 when there is none.
    double getexchgrate() const;
    /// The unit `jedinica` of the input currency's rate row; 1 when there is none.
    double getexchgunit() const;
    /// The rate of one unit of the input currency (`stecaj` / `jedinica`); 1 when there is none.
    double getnormexchgrate() const;
    /// Whether the active list holds a rate row of the input currency that can convert (the
    /// rate queries above answer 1 without one, so a caller that must not price a currency at
    /// 1 asks this first).
    bool hasexchgrate() const { return rateOf(nid_ulval, cid_ulval).has_value(); }

private:
    struct Rate {
        double stecaj = 0;
        double jedinica = 0;
    };
    /// The first rate row of the active list, in stored order, that stands for the currency; a
    /// row whose rate or unit is 0 cannot convert and counts as not there.
    std::optional<Rate> rateOf(const QString &nid, const QString &cid) const;
    bool isBase(const QString &nid, const QString &cid) const;
    /// Whether the active list holds the currency: as its base or by a rate row that converts.
    bool holds(const QString &nid, const QString &cid) const;
    void clearList();
    void takeList(const std::vector<engine::Value> &row);

    engine::Value listKey_; ///< the active list's key as stored; null without an active list
};

} // namespace pricing
