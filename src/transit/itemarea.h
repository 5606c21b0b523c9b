#pragma once

// The item area of a document's editor: the goods items of the header on their own page, with
// a list page and an entry page, their own tasks ("NEW_ITEM", "EDIT_ITEM", "DELETE_ITEM",
// "SAVE_ITEM", "REVERT_ITEM", the moves of the item bar) and keys chosen by the cursor of the
// focused control. The declaration and the unloading remarks share it.

#include "component/appcontrollers.h"
#include "component/model.h"

class QKeyEvent;

namespace component {
class xpagstd2;
class xpgfstd2;
} // namespace component

namespace ncts {

class itempgf;

class itemareacontroler : public component::editorcontroler {
    Q_OBJECT
public:
    /// `head` and `item` are the header's and the items' cursors, upper case.
    itemareacontroler(const QString &head, const QString &item, QWidget *parent);

    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
    /// The item keys by the cursor of the focused control: in the item area Ctrl+N, I, S and R
    /// act on the items and Ctrl+B on nothing; inside a list only Ctrl+N (a new row) applies;
    /// elsewhere Ctrl+N does nothing and the other keys are the editor's.
    bool KeyPress(QKeyEvent *event) override;

    /// The cursor of a control: a grid's record source or the cursor part of a bound field,
    /// upper case; empty when it has none.
    static QString cursorof(QWidget *control);

protected:
    void afteradd(const QString &alias, bool ok) override;
    void afteredit(const QString &alias, bool ok) override;
    /// A reload reads the document again as stored, its lists and items with it: while the
    /// window holds what is not saved yet (an item deleted, rows typed into a list) it would
    /// drop that unseen, so it reads nothing then.
    bool beforereload(const QString &alias) override;

    /// The alias named by a task's parameters (member "Alias"), upper case.
    static QString aliasof(const component::ParamRef &params);

    // What each editor gives of its views.
    /// The header page that holds the item area (a page of the header's page frame).
    virtual component::xpagstd2 *itempage() const = 0;
    /// The item area's frame of the list page and the entry page.
    virtual itempgf *itemframe() const = 0;
    virtual void configureitemgrids(bool itemgrid) = 0;
    /// The embedded lists of the editor, whose grids keep the keys.
    virtual bool islist(const QString &alias) const = 0;
    /// A list whose rows the item area's delete leaves alone.
    virtual bool keepsrows(const QString &alias) const = 0;

    // What an editor does besides.
    /// An item was added.
    virtual void itemadded() {}
    /// An item was saved or deleted (before the window is marked changed).
    virtual void itemswritten() {}
    /// The items are as stored again: new document, revert.
    virtual void itemsreset() {}
    /// The item cursor's unsaved changes were undone (deleted items are back): the current
    /// item's lists, which still hold what was typed into them, are read again from its memos.
    virtual void itemsreverted();

    const QString &itemalias() const { return item_; }
    const QString &headalias() const { return head_; }

private:
    bool additem(const QString &alias);
    bool edititem();
    bool deleteitem(const QString &alias);
    bool saveitems();
    bool revertitems();
    /// The item area back to unchanged with its list page enabled; the window keeps its state.
    void resetitemarea();
    /// Shows the entry page of the item area, refreshed.
    void showitementry();

    QString head_;
    QString item_;
};

} // namespace ncts
