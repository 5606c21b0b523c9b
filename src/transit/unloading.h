#pragma once

// The unloading remarks (`gdunlhead` with its goods items `gdunlitem`): factory, browse
// controller, editor controller and the editor's views.

#include "docbrowser.h"
#include "docblocks.h"
#include "itemarea.h"

#include "component/appcontrollers.h"

class QKeyEvent;

namespace ncts {

/// The unloading remarks' factory: "viewer" (the remarks with the answers of the selected
/// one's MRN), "editor", "data" (reads one with its items for the exports, deletes) and
/// "printer" (reads one with its items and lists for its print).
class gdunlfactory : public docfactory {
    Q_OBJECT
public:
    explicit gdunlfactory(QObject *parent = nullptr);
    void initsect1() override;
    QObject *create(const QString &componentId) override;
    void createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table) override;
    void createmodelconfigurationdata(const QString &componentId, component::modelref &model, const QString &table) override;
    void createviewcommandbar(const QString &componentId, QObject *controller) override;
    /// Configures the editor's grids: the item list (when `itemgrid`) and the three lists.
    void configureeditorgrids(QObject *controller, bool itemgrid);
};

/// The unloading remarks' browse controller ("-> G2B" sends `CC044A`).
class gdunlbrwctrl : public docbrwctrl {
    Q_OBJECT
public:
    explicit gdunlbrwctrl(QWidget *parent = nullptr);
};

/// The item list of the unloading remarks: its bar and grid `grid1`.
class gdunlitembrwview : public gd::browserview {
    Q_OBJECT
public:
    explicit gdunlitembrwview(QWidget *parent = nullptr);
};

/// The item entry view: the item's blocks with its produced documents and results of control.
class gdunlitemedtview : public gd::editorview {
    Q_OBJECT
public:
    explicit gdunlitemedtview(QWidget *parent = nullptr);
    component::ctlgrid *Ctlunlitemproddoccert1 = nullptr;
    ctlresofctl *Ctlunlitemresofctl1 = nullptr;
};

/// The items view: "Pregled" (the item list) and "Unos/Ispravak" (the item entry view).
class gdunlitemview : public component::xcntstd2 {
    Q_OBJECT
public:
    explicit gdunlitemview(QWidget *parent = nullptr);
    itempgf *pgframe1 = nullptr;
    itempg *pgview = nullptr;
    itempg *pgedit = nullptr;
    gdunlitembrwview *browser = nullptr;
    gdunlitemedtview *editor = nullptr;
    /// Shows the entry page and refreshes it.
    void showeditpage();
};

/// The header view: "Osnovni podaci" and "Imenovanja" (the items view).
class gdunlheadedtview : public gd::editorview {
    Q_OBJECT
public:
    explicit gdunlheadedtview(QWidget *parent = nullptr);
    component::xpgfstd2 *pgframe1 = nullptr;
    component::xpagstd2 *pghead = nullptr;
    component::xpagstd2 *pgitem = nullptr;
    gdunlitemview *view = nullptr;
    ctlresofctl *Ctlunlresofctl1 = nullptr;
};

/// The editor of the unloading remarks: the document's tasks and the item tasks ("NEW_ITEM",
/// "EDIT_ITEM", "DELETE_ITEM", "SAVE_ITEM", "REVERT_ITEM") with their keys. Nothing is
/// computed: totals and item numbers are typed.
class gdunledtctrl : public itemareacontroler {
    Q_OBJECT
public:
    explicit gdunledtctrl(QWidget *parent = nullptr);
    /// The item area's tasks, "RELOAD_ITEM", which reads the items anew, and "REVERT", after
    /// which every list shows what its row holds.
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
    gdunlheadedtview *headerview() const;
    gdunlitemview *items() const;

protected:
    component::xpagstd2 *itempage() const override;
    itempgf *itemframe() const override;
    void configureitemgrids(bool itemgrid) override;
    bool islist(const QString &alias) const override;
    bool keepsrows(const QString &alias) const override { return islist(alias); }
};

/// Registers the unloading remarks' classes under "ncts".
void registerUnloading();

} // namespace ncts
