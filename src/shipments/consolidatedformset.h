#pragma once

#include "consolidatedprofile.h"

#include "forms/dataformset.h"
#include "forms/documenthost.h"

#include <QStringList>

namespace shipments {

/// The data formset of a consolidated-shipment window: the transports `zbpos_z` of the
/// profile's kind and direction in the header list and form, their consignments `pojpos_z` in
/// the consignment list and form beside them ("MUDR": moved, written, deleted and reverted with
/// the header), and the consignment's goods-value and cost lists. A consignment save adds its
/// change to the transport's totals, stores the count and any pending header edit inside the
/// save's own transaction, and reads the totals back into the header form afterwards.
class ConsolidatedFormset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    explicit ConsolidatedFormset(const ConsolidatedProfile &profile, QObject *parent = nullptr);

    const ConsolidatedProfile &profile() const { return profile_; }

    bool load() override;
    void unload() override;
    void setdatasources() override;
    bool setrefintrules() override;
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override;
    bool afteraddbeforesuccess(const QString &alias) override;
    bool beforesave(const QString &alias) override;
    bool savewrite(const QString &aliases, const std::function<bool(QString *error)> &write, QString *error) override;
    void rowchanged(const QString &alias) override;
    bool openprintdata(const QString &formId) override;
    bool closeprintdata(const QString &formId) override;
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;
    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;

    /// Replaces the consignment's cost list by the expansion of the scheme `code` over the
    /// consignment as it stands, at the transport's date, and tells once which rate lists were missing.
    void expandCostScheme(const QString &code);

    /// Reads the current transport's stored totals and count into the header row, replacing a
    /// total typed there and never saved.
    void readBackTotals();

private:
    bool isHeader(const QString &alias) const;
    bool isConsignment(const QString &alias) const;
    /// The consignment save: its change, the count and the pending header edits in `write`'s
    /// transaction.
    bool saveConsignment(const std::function<bool(QString *error)> &write, QString *error);
    void deleteConsignment();
    void deleteHeader();
    /// The ids of the window's unsaved consignments of the current transport.
    QStringList pendingIds() const;
    /// Shows the consignment list and form for the current transport as they now stand.
    void consignmentsShown();

    const ConsolidatedProfile &profile_;
    QString headerAlias_;
    QString consignmentAlias_;
    /// The number the window proposed for a new consignment, and the consignment's key.
    QString proposedId_;
    engine::Value proposedFor_;
};

/// Fills the four windows of a consolidated-shipment formset: the header list and form with
/// the transport's fields and totals, the consignment list and form with the pages "Podaci o
/// robi" and "Obračun troškova".
void buildConsolidatedWindows(forms::DocumentHost &host);

/// Registers the consolidated-shipment windows, received ("frmsetzbpos_z") and dispatched
/// ("frmsetzbpos_iz"), for `doForm`.
void registerConsolidatedWindows();

} // namespace shipments
