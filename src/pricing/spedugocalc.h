#pragma once

#include "rulevalue.h"

#include "engine/value.h"

#include <QString>

#include <optional>

namespace pricing {

/// The contract price calculator: finds the tariff contract of a customer, a country and a
/// service (`SetActiveContract`) and prices an item from the contract's zone matrix by its rules
/// and formula (`calcprice`). Non-visual; reads the contract tables `ugo_zagl`, `ugo_sta`,
/// `ugo_col`, `ugo_val` and `ugo_row` at every call and never writes. Shows no message.
class spedugocalc {
public:
    spedugocalc() = default;

    // Inputs (and `ozn_ugo`, also an output). Texts are compared without trailing blanks.
    QString cidfirme;       ///< customer's partner code (`skr_naziv`)
    QString cindrz;         ///< country code of the place of dispatch
    QString cinpb;          ///< postal code of the place of dispatch
    QString sif_sta;        ///< service code of the item
    QString ozn_ugo;        ///< contract number: written by SetActiveContract, or set before calcprice
    double ninbto = 0;      ///< gross weight, kg
    double ninbrkol = 0;    ///< number of packages
    double ninlm = 0;       ///< loading length, loading metres
    double ninvol = 0;      ///< volume, m³
    double ninobrkg = 0;    ///< chargeable weight given by the caller, kg
    double nfakvrirobeizn = 0; ///< goods value, in `cfakvrirobeval`
    QString cfakvrirobeval; ///< letter code of the goods value's currency
    double ninkolicina = 0; ///< quantity
    QString cinmjera;       ///< unit of measure; no token reads it

    // Outputs.
    double nobrkg = 0;      ///< chargeable weight computed by calcprice
    double ncellvalue = 0;  ///< matrix cell of the last calcprice that found one
    double nprice = 0;      ///< price of the last calcprice, in the contract's currency
    QString nid_val;        ///< numeric code of the contract's currency
    QString cid_val;        ///< letter code of the contract's currency

    /// Finds the contract for `cidfirme`, `cindrz` and `sif_sta` by the four tries (own contract
    /// for the country, any customer's for the country, own without countries, any without
    /// countries); sets `ozn_ugo` (empty when none) and, when found, the currency codes. True when
    /// `ozn_ugo` is not blank afterwards.
    bool SetActiveContract();

    /// The price of service `sif_sta` under contract `ozn_ugo` (0 when nothing matches); sets
    /// `nobrkg` and `nprice` always, the currency codes when the contract is found and
    /// `ncellvalue` when a cell is found. Not rounded.
    double calcprice();

    /// The text with every price-formula token replaced by its property name, or "#ERROR#".
    QString parseformula(const QString &text) const;
    /// The property name of one token, or "#ERROR#".
    QString convertstring(const QString &token) const;

    /// Sets every input and output back to its initial value, except `ncellvalue`.
    void Resetinputdata();

    /// The values of the calculator's properties by name (letter case ignored), as rules see them.
    RuleNames ruleNames() const;
    /// Evaluates a column or row rule against the current properties: its truth value, or why
    /// and where it fails (for the contract window's check).
    RuleCheck checkrule(const QString &rule) const;
    /// Evaluates a price formula against the current properties: its number, or why and where
    /// it fails.
    RuleCheck checkformula(const QString &formula) const;

private:
    struct Contract {
        engine::Value key;
        QString number;
        QString nidVal;
        QString cidVal;
        double lademkg = 0;
        double volkg = 0;
    };
    std::optional<Contract> contractByNumber() const;
    std::optional<double> cellOfContract(const Contract &contract);
};

} // namespace pricing
