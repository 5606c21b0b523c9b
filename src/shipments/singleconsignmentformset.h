#pragma once

#include "consignmentprofile.h"

#include "forms/dataformset.h"
#include "forms/documenthost.h"

#include <functional>

namespace shipments {

/// The data formset of a single-consignment window: the consignments `pojpos_z` of the
/// profile's kind and direction (read in chunks, filtered by the table), each with a transport
/// row of its own in `zbpos_z` that follows it ("MUDAR": moved, saved, deleted, added and
/// reverted with it), the goods-value list `pojpos_fakvripos` and the cost list
/// `pojpos_obracun`. A save copies and stamps both rows (`applySaveCopies`) and writes them in
/// one transaction; the VAT print forms get their print data prepared.
class SingleConsignmentFormset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    explicit SingleConsignmentFormset(const ConsignmentProfile &profile, QObject *parent = nullptr);

    const ConsignmentProfile &profile() const { return profile_; }

    bool load() override;
    void unload() override;
    void setdatasources() override;
    bool setrefintrules() override;
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override;
    bool afteraddbeforesuccess(const QString &alias) override;
    bool beforesave(const QString &alias) override;
    bool aftersave(const QString &alias) override;
    /// With `movesConsolidatedTotals`, a consignment's save moves the totals of its stored
    /// consolidated transports by its change before it writes, and reads them back after.
    bool savewrite(const QString &aliases, const std::function<bool(QString *error)> &write, QString *error) override;
    bool openprintdata(const QString &formId) override;
    bool closeprintdata(const QString &formId) override;
    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;
    /// The list's tasks; a window that neither adds nor deletes refuses "NEW" and "DELETE"
    /// silently, and a new consignment gets the profile's box defaults.
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;

    /// Sets the profile's defaults through the entry form's boxes (installed by the windows).
    std::function<void()> applyNewDefaults;

    /// Replaces the cost list by the expansion of the scheme `code` over the consignment as it
    /// stands, and tells once which rate lists were missing.
    void expandCostScheme(const QString &code);

private:
    const ConsignmentProfile &profile_;
};

/// Fills the windows of a single-consignment formset: the list with its grid, the entry form
/// with the consignment number and the pages "Podaci o prijevozu", "Roba" and "Obračun" with
/// their field rules.
void buildSingleConsignmentWindows(forms::DocumentHost &host);

/// Registers the single-consignment windows ("pojpos_ul", "posiljke", "awbpos_uv", "awbpos_iz",
/// "awbposiljke", "pojpos_iz") for `doForm` and as lookup windows, and the consolidated ones
/// beside them.
void registerShipmentWindows();

} // namespace shipments
