#pragma once

#include "forms/dataformset.h"
#include "forms/documenthost.h"

namespace codelists {

/// The exchange-rate lists of the banks with their rates: the list `teclist` (list browse and
/// list entry form) and its rates `tecaji` ("Pregled tečaja", "Unos / Ispravak  tečaja"), one
/// form shown at a time. The rates shown are those of the current list; a saved rate belongs to
/// the list current at that moment; a list is deleted with its rates in one transaction.
class TeclistFormset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    explicit TeclistFormset(QObject *parent = nullptr);

    bool load() override;
    void unload() override;
    void setdatasources() override;
    bool setrefintrules() override;
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override;
    bool beforesave(const QString &alias) override;
    bool aftersave(const QString &alias) override;
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;
    void frmDataExectask(forms::StandardForm &form, const engine::Value &taskName) override;

private:
    /// Lets the alias browse and move again.
    void browseMode(const QString &alias);
    void swap(const char *shown, const char *hidden);
};

/// Fills the four windows of the rate lists with their grids, boxes and buttons.
void buildTeclistWindows(forms::DocumentHost &host);

/// Registers `teclist` for `doForm` and as a lookup window.
void registerTeclistWindow();

} // namespace codelists
