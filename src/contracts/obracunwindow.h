#pragma once

#include "headerlinesformset.h"

#include "forms/documenthost.h"

#include "engine/array.h"

#include <QSet>

namespace contracts {

/// The position calculation "Obračun pozicije": calculations `obracun_z` with their lines
/// `obracun_s`, four forms side by side. A line's service, tariff and exemption fill its text,
/// currency, rates and NAD texts; its net, rates and tax give tax and total by the line tax rule.
/// A line is saved together with its header in one transaction. F2 prints "SPEDOBRACUN" from the
/// stored rows, one block per party.
class ObracunFormset : public HeaderLinesFormset {
    Q_OBJECT
public:
    explicit ObracunFormset(QObject *parent = nullptr);

    void unload() override;
    bool openprintdata(const QString &formId) override;
    bool closeprintdata(const QString &formId) override;
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;
    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;

    // --- field rules: each gets the record its field's lookup found ---------------------------
    /// "Ozn. poš.:": the consignment's sender, gross weight, scheme and goods data, as if typed.
    bool consignmentRule(engine::Array &result);
    /// "Posiljalac:": the sender's NAD text.
    bool senderRule(engine::Array &result);
    /// "ID stranke": the party's NAD text.
    bool partyRule(engine::Array &result);
    /// "Šifra": the service's text, currency, tariff and exemption, in that order.
    bool serviceRule(engine::Array &result);
    /// The tariff's tax kind and rate.
    bool tariffRule(engine::Array &result);
    /// The exemption's NAD text and its percentage for the line's tax kind; a cleared exemption
    /// waives nothing.
    bool exemptionRule(engine::Array &result);
    /// Net, tax rate or exemption rate accepted: the tax, unless one typed waits in its box.
    bool amountRule();
    /// Tax accepted: the total, unless one typed waits in its box.
    bool taxRule();

private:
    bool setLine(const QString &field, const engine::Value &value);
    double lineNumber(const QString &field) const;
    /// Whether the box of a line field holds typing of the user's that is not written yet.
    bool typedAndWaiting(const QString &field) const;

    QSet<QString> refusedComputed_; ///< line fields whose box refused the value a rule computed
};

/// Fills the four windows of the position calculation with their grids, boxes and buttons.
void buildObracunWindows(forms::DocumentHost &host);

/// Registers `obracun_z` for `doForm` and as a lookup window.
void registerObracunWindow();

} // namespace contracts
