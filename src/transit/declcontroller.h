#pragma once

#include "component/appcontrollers.h"

class QKeyEvent;

namespace ncts {

class headereditorview;
class itemview;

/// The declaration editor's controller: the declaration's own tasks, the item tasks of the
/// item area ("NEW_ITEM", "EDIT_ITEM", "DELETE_ITEM", "SAVE_ITEM", "REVERT_ITEM") and their
/// keys. The header totals and item numbers follow the items: after an item save, after an
/// item delete, and at a header save that writes an item change; a header save that writes
/// none keeps the totals the header shows.
class editorcontroler : public component::editorcontroler {
    Q_OBJECT
public:
    explicit editorcontroler(QWidget *parent = nullptr);

    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
    /// The item keys by the cursor of the focused control; other keys go to the editor's.
    bool KeyPress(QKeyEvent *event) override;
    /// A change inside the item area marks the items changed since the totals were computed.
    void setupdatedstatus(bool value, QObject *sender) override;

    /// The cursor of a control: a grid's record source or the cursor part of a bound field,
    /// upper case; empty when it has none.
    static QString cursorof(QWidget *control);

    /// Sets the header totals from the items not deleted (through the boxes that show them)
    /// and numbers the items "1", "2", … in cursor order; the current item stays current.
    void recomputetotals();

    headereditorview *headerview() const;
    itemview *items() const;

protected:
    void afteradd(const QString &alias, bool ok) override;
    void afteredit(const QString &alias, bool ok) override;

private:
    bool saveitems();
    bool revertitems();
    bool additem(const QString &alias);
    bool edititem();
    bool deleteitem(const QString &alias);
    /// The item area back to unchanged with its browse page enabled; the window keeps its state.
    void resetitemarea();
    void configureitemgrids(bool itemgrid);
    /// Sets a header field through the box that shows it, else in the header row.
    void setheader(const QString &field, const engine::Value &value);

    bool itemschanged_ = false; ///< the items changed since the totals were last computed
};

/// Registers the editor's controller and views under "ncts".
void registerEditor();

} // namespace ncts
