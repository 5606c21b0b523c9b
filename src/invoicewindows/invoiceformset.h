#pragma once

#include "invoiceprofile.h"

#include "forms/dataformset.h"
#include "forms/documenthost.h"
#include "invoicing/worklist.h"

#include <functional>
#include <optional>

namespace invoicewindows {

/// The data formset of an invoice window: the headers `faktura_z` of the profile's kind in the
/// list `frmBrowse` and the entry form `frmData`, the lines `faktura_s` of the current header in
/// the line list `frmBrowse1` and the line entry form `frmdata1`, and the goods-value list
/// `faktura_fakvripos`. Headers are saved with their number checked and their totals set from
/// the stored lines; a line is saved or deleted in one transaction with its header's totals; a
/// picked consignment's cost lines wait in a work list until the header's next full save.
class InvoiceFormset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    explicit InvoiceFormset(const InvoiceProfile &profile, QObject *parent = nullptr);

    const InvoiceProfile &profile() const { return profile_; }

    bool load() override;
    void unload() override;
    void setdatasources() override;
    bool setrefintrules() override;
    bool setstartmode() override;
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override;
    bool beforesave(const QString &alias) override;
    bool aftersave(const QString &alias) override;
    bool afterrevert(const QString &alias) override;
    bool datasave(const QString &aliases) override;
    bool openprintdata(const QString &formId) override;
    bool closeprintdata(const QString &formId) override;
    /// A foreign-currency invoice offers its print form's air or sea variant by its position.
    bool printform(const QString &printFormIds) override;
    void rowchanged(const QString &alias) override;
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;
    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;

    /// The work list the consignment field built for the current header (replacing any other).
    void setWorkList(std::optional<invoicing::WorkList> list);
    /// Whether a work list waits for the header's next save.
    bool hasWorkList() const { return workList_.has_value(); }
    /// The current header's key; empty when the list stands on none.
    QString headerKey();
    /// Sets the profile's defaults of a new header through the entry form's boxes (installed by
    /// the windows).
    std::function<void()> applyNewDefaults;

private:
    /// Shows "Pozicija i oznaka pošiljke se razlikuju" for two seconds when the position does
    /// not begin with the consignment's id; a save goes on after it.
    void positionNotice();
    /// Notes that a save starts; true when another task runs and the save will be refused.
    bool startSave();
    /// After a save of a member form: tells the user when the stored BEFORESAVE script stopped it.
    void tellScriptRefusal(bool busy, const forms::StandardForm &form);

    const InvoiceProfile &profile_;
    std::optional<invoicing::WorkList> workList_;
    bool afterSaveDone_ = false; ///< the header's after-save step ran in the last save
    bool beforeSaveRan_ = false; ///< the window's before-save hook ran in the last save
};

/// Fills the four windows of an invoice formset: the header list, the header entry form with its
/// pages "Zaglavlje" and "Podaci o robi" and their field rules, the line list and the line entry
/// form with the line rules.
void buildInvoiceWindows(forms::DocumentHost &host);

/// Registers the invoice windows ("spedfakt", "sdevfakt", "awbfakt", "adevfakt", "wdevfakt") for
/// `doForm` and as lookup windows.
void registerInvoiceWindows();

} // namespace invoicewindows
