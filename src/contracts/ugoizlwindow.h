#pragma once

#include "forms/dataformset.h"
#include "forms/documenthost.h"

namespace contracts {

/// The tariff contracts "Izlazni ugovori": contracts `ugo_zagl`, their items `ugo_sta`, each with
/// 60 matrix rows `ugo_val`, one rule row `ugo_row` per matrix row and 10 zone columns `ugo_col`.
/// A new item gets its 130 rows at once; they are stored with the item in one transaction, and
/// dropped with it by a revert. Saving an item checks its rules and formulas with the contract
/// rule language and asks before it stores a text the calculator cannot evaluate. A contract or
/// item is deleted with its whole subtree. Serves the lookup of contract numbers.
class UgoIzlFormset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    explicit UgoIzlFormset(QObject *parent = nullptr);

    bool load() override;
    void unload() override;
    void setdatasources() override;
    bool setrefintrules() override;
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override;
    bool afteraddbeforesuccess(const QString &alias) override;
    bool beforesave(const QString &alias) override;
    void rowchanged(const QString &alias) override;
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;
    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;

    /// Choosing the currency: its numeric code and commercial designation go with it.
    bool currencyRule(engine::Array &result);
    /// Choosing the customer: the NAD text of the partner's record.
    bool customerRule(engine::Array &result);
    /// Leaving the rule row's name: the matrix row takes it, so the grid's first column shows it.
    bool ruleNameRule(engine::Array &result);

private:
    /// The matrix of the item form rebuilt and its fields shown for the current item.
    void itemShown();
    /// Asks about each rule the calculator cannot evaluate; false when the user says "Ne".
    bool rulesAccepted();
};

/// Fills the four windows of the contracts.
void buildUgoIzlWindows(forms::DocumentHost &host);

/// Registers `ugoizl` for `doForm` and as the lookup window of the contract numbers.
void registerUgoIzlWindow();

} // namespace contracts
