#pragma once

#include "matform.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

class QFrame;

class QTabWidget;

namespace auxui {

class gridfooter;
class rtool;
class snimi_odu;

/// The header/items document form: a header list with a detail page, the items of the current
/// header under it with a totals footer, a record toolbar for each; a header or an item is edited
/// in place (or through the toolbar's entry form). Items are refilled whenever the header row
/// changes; an added item that was saved starts the next one at once. A write that another
/// user's change or a failure refuses is said and the entry stays open with the typing.
class onetomany : public matform {
    Q_OBJECT
public:
    explicit onetomany(QWidget *parent = nullptr);

    bool calctotal = true;

    QTabWidget *Pageframe_zag = nullptr;
    QTabWidget *Pageframe_sta = nullptr;
    sgrid *zaglavlj = nullptr;          ///< the header grid (the form's list grid)
    sgrid *stavke = nullptr;            ///< the items grid
    QWidget *pregled = nullptr;         ///< header page 2, the subclass's header controls
    snimi_odu *zagPair = nullptr;       ///< the Save/Cancel pair of header page 2
    QFrame *unos_stavke = nullptr;      ///< the item entry container, the subclass's controls
    snimi_odu *stavPair = nullptr;      ///< its Save/Cancel pair
    gridfooter *GRIDFOOTER1 = nullptr;
    rtool *tool_zag = nullptr;
    rtool *tool_stav = nullptr;

    void init(base::ubxtextbox *lookupobj = nullptr, const QString &lookuptable = {}, const QString &lookuporder = {},
              const QString &lookupfilter = {}, const std::optional<engine::Value> &lookuprefparam = std::nullopt) override;

    /// Refills the items for the current header and recomputes the totals; 0 without an items
    /// source, else 1.
    int refresh_stavke();
    /// The footer's totals, when the form has them.
    void calculate_all_stav();
    /// True: the header pages browse (detail pages disabled, list enabled); false: page 2 edits.
    void readonly_page(bool ronlydn);

    /// The item's own derived values, before an item is saved in place.
    virtual void calculate_sta() {}
    /// Points the items query at the current header before a refill.
    virtual void bindItems() {}

    /// The state of the form, as the user sees it.
    bool editingHeader() const { return editingHeader_; }
    bool editingItem() const { return editingItem_; }

protected:
    bool mapKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void headerAddEdit(bool add);
    void headerSave();
    void headerCancel();
    void itemAddEdit(bool add);
    void itemSave();
    void itemCancel();
    void itemDelete();
    void browse();
    void followHeaderGrid();

    bool editingHeader_ = false;
    bool editingItem_ = false;
    bool remembered_ = false;
    QHash<QWidget *, bool> enabledStates_;
    QPointer<QItemSelectionModel> followed_;
};

} // namespace auxui
