#pragma once

#include "itemarea.h"

class QKeyEvent;

namespace ncts {

class headereditorview;
class itemview;

/// The declaration editor's controller: the declaration's own tasks, the item tasks of the
/// item area ("NEW_ITEM", "EDIT_ITEM", "DELETE_ITEM", "SAVE_ITEM", "REVERT_ITEM") and their
/// keys. The header totals and item numbers follow the items: after an item save, after an
/// item delete, and at a header save that writes an item change; a header save that writes
/// none keeps the totals the header shows.
class editorcontroler : public itemareacontroler {
    Q_OBJECT
public:
    explicit editorcontroler(QWidget *parent = nullptr);

    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
    /// A change inside the item area marks the items changed since the totals were computed.
    void setupdatedstatus(bool value, QObject *sender) override;

    /// Sets the header totals from the items not deleted (through the boxes that show them)
    /// and numbers the items "1", "2", … in cursor order; the current item stays current.
    void recomputetotals();

    headereditorview *headerview() const;
    itemview *items() const;

protected:
    component::xpagstd2 *itempage() const override;
    itempgf *itemframe() const override;
    void configureitemgrids(bool itemgrid) override;
    bool islist(const QString &alias) const override;
    /// The produced documents and the previous documents; the guarantee rows are deleted.
    bool keepsrows(const QString &alias) const override;
    void itemadded() override { itemschanged_ = true; }
    /// The totals and numbers follow an item's save or delete at once.
    void itemswritten() override { recomputetotals(); }
    void itemsreset() override
    {
        itemschanged_ = false;
        totalsoverdeleted_ = false;
    }
    /// The item's lists are read again from the item as the revert left it, and totals taken
    /// while a deleted item waited for its save follow the items the revert brought back.
    void itemsreverted() override;

private:
    /// Fills the item's lists (and with `header` the declaration's too) again from their memos.
    void rereadlists(bool header);
    /// Sets a header field through the box that shows it, else in the header row.
    void setheader(const QString &field, const engine::Value &value);

    bool itemschanged_ = false; ///< the items changed since the totals were last computed
    bool totalsoverdeleted_ = false; ///< the totals left out items deleted but not yet saved
};

/// Registers the editor's controller and views under "ncts".
void registerEditor();

} // namespace ncts
