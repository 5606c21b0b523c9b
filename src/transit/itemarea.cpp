/*
 * Lets the user edit items one at a time inside the editor of their header. Commands arrive as
 * tasks: KeyPress picks one by the cursor of the focused control, and taskdispatch passes it to
 * the method that adds, edits, deletes, saves or reverts. The mode of the item cursor ties these
 * together: 0 at rest, 2 while an item is open. Adding, editing, deleting and moving items are
 * refused unless it is 0, and the list page stays disabled until a save or revert sets it back. A
 * saved or deleted item marks the window as changed.
 */
#include "itemarea.h"

#include "decleditor.h"

#include "component/xgrdstd2.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QKeyEvent>

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

itemareacontroler::itemareacontroler(const QString &head, const QString &item, QWidget *parent)
    : component::editorcontroler(parent), head_(head), item_(item)
{
}

QString itemareacontroler::aliasof(const ParamRef &params)
{
    return params ? params->value(QStringLiteral("Alias")).toText().trimmed().toUpper() : QString();
}

QString itemareacontroler::cursorof(QWidget *control)
{
    // Goes up from the control to the nearest grid or bound field. A source such as "X!ITEM.QTY"
    // loses the part up to the exclamation mark, then everything from the first dot, which leaves
    // "ITEM"; a source without a dot comes back whole.
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<component::xgrdstd2 *>(w)) return grid->recordSource().trimmed().toUpper();
        const QVariant source = w->property("ControlSource");
        if (source.isValid() && !source.toString().trimmed().isEmpty()) {
            const QString s = source.toString().trimmed();
            const int bang = s.indexOf(QLatin1Char('!'));
            const QString field = bang >= 0 ? s.mid(bang + 1) : s;
            return field.section(QLatin1Char('.'), 0, 0).toUpper();
        }
        // A cell's editor stands in the grid; a field control is the focus itself.
        if (w->isWindow()) break;
    }
    return QString();
}

void itemareacontroler::resetitemarea()
{
    component::xpagstd2 *page = itempage();
    if (!page) return;
    page->setupdatedstatus(false, this);
    if (itempgf *f = itemframe()) f->setbrowseenabled(true);
}

void itemareacontroler::showitementry()
{
    itempgf *f = itemframe();
    if (!f) return;
    f->setCurrentIndex(1);
    if (auto *edit = qobject_cast<itempg *>(f->widget(1))) edit->Refresh();
}

bool itemareacontroler::additem(const QString &alias)
{
    // The lists take a new row directly, whatever the mode of the items; only an item goes through
    // addform and the entry page.
    if (alias != item_) {
        // A list gets a new row at its end.
        engine::Cursor *c = model() ? model()->cursorOf(alias) : nullptr;
        if (!c || !c->append()) return false;
        if (QObject *v = view())
            for (component::xgrdstd2 *g : v->findChildren<component::xgrdstd2 *>())
                if (g->recordSource().compare(alias, Qt::CaseInsensitive) == 0) {
                    // Configured first so that the grid knows the new row. Records count from 1
                    // and grid rows from 0: record 4 is activated as row 3.
                    g->configure();
                    g->activateCell(c->recno() - 1, 0);
                }
        return true;
    }
    if (datamanmode(item_) != 0) return false;
    if (!addform(item_)) return false;
    // Runs before the entry page is shown, so that its refresh picks up what the hook fills in.
    itemadded();
    if (itempgf *f = itemframe()) {
        showitementry();
        f->setbrowseenabled(false);
    }
    return true;
}

bool itemareacontroler::edititem()
{
    if (component::xpagstd2 *page = itempage(); page && page->lupdated()) return false;
    if (datamanmode(item_) != 0) return false;
    if (!step([&] { return beforeedit(item_); })) return false;
    // Reached only after beforeedit agreed, hence the fixed true.
    guard([&] { afteredit(item_, true); });
    setmodes(item_, 2, false);
    if (itempgf *f = itemframe()) {
        showitementry();
        f->setbrowseenabled(false);
    }
    return true;
}

bool itemareacontroler::deleteitem(const QString &alias)
{
    if (alias != item_) return keepsrows(alias) ? false : deleteform(alias, nullptr);
    if (datamanmode(item_) != 0) return false;
    engine::Cursor *c = model() ? model()->cursorOf(item_) : nullptr;
    if (!c || c->eof()) return false;
    // No question: the deletion waits in the cursor for the next save, and a revert brings it back.
    bool ok = step([&] { return beforedelete(item_); });
    if (ok) ok = c->deleteAt(c->recno());
    if (ok) {
        setmodes(item_, 0, true);
        // Goes to the item before the deleted one; when there is none, as after deleting the
        // first, to the first that remains.
        if (!moveprev(item_)) movefirst(item_);
        itemswritten();
        setLupdated(true);
    }
    guard([&] { afterdelete(item_, ok); });
    if (ok) refreshform();
    return ok;
}

bool itemareacontroler::saveitems()
{
    bool ok = step([&] { return beforesave(item_); });
    if (ok) ok = step([&] { return validatecontrols(); });
    if (ok) ok = step([&] { return datasave(item_); });
    // Each step runs only if the one before it succeeded, and aftersave hears the result either
    // way. On a refusal the item keeps its mode and stays open.
    guard([&] { aftersave(item_, ok); });
    if (!ok) return false;
    itemswritten();
    setmodes(item_, 0, true);
    resetitemarea();
    // Comes after resetitemarea: the item page is unchanged again, but the window is not, and
    // beforereload refuses a reload from now on.
    setLupdated(true);
    refreshform();
    return true;
}

void itemareacontroler::itemsreverted()
{
    engine::SessionGuard inSession(datasession());
    moveinchildren(item_, QStringLiteral("F"));
}

bool itemareacontroler::revertitems()
{
    bool ok = step([&] { return beforerevert(item_); });
    if (ok) ok = step([&] { return datarevert(item_); });
    // Unlike aftersave, afterrevert is skipped after a failure and can itself refuse; the mode and
    // the page are then left as they are.
    if (ok) ok = step([&] { return afterrevert(item_); });
    if (!ok) return false;
    itemsreverted();
    setmodes(item_, 0, true);
    resetitemarea();
    configureitemgrids(true);
    refreshform();
    return true;
}

void itemareacontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    // In the item tasks an empty alias means the items; a move must name them, or it goes on to
    // the base class.
    const QString alias = aliasof(taskparams);
    const QString &t = taskname;
    if (t == QLatin1String("NEW_ITEM")) {
        additem(alias.isEmpty() ? item_ : alias);
    } else if (t == QLatin1String("EDIT_ITEM")) {
        if (alias.isEmpty() || alias == item_) edititem();
        else editform(alias, taskparams);
    } else if (t == QLatin1String("DELETE_ITEM")) {
        deleteitem(alias.isEmpty() ? item_ : alias);
    } else if (t == QLatin1String("SAVE_ITEM")) {
        if (!saveitems()) tellrefusedsave(item_);
    } else if (t == QLatin1String("REVERT_ITEM")) {
        revertitems();
    } else if (alias == item_ && t.startsWith(QLatin1String("MOVE"))) {
        // The moves of the item bar move the items.
        if (datamanmode(item_) != 0) return;
        if (t == QLatin1String("MOVEFIRST")) movefirst(item_);
        else if (t == QLatin1String("MOVEPREV")) moveprev(item_);
        else if (t == QLatin1String("MOVENEXT")) movenext(item_);
        else if (t == QLatin1String("MOVELAST")) movelast(item_);
        refreshform();
    } else if (t == QLatin1String("NEW")) {
        component::editorcontroler::taskdispatch(taskname, taskparams);
        // The new document's first item stays open on the entry page: the list page is closed
        // to it until that item is saved or reverted.
        if (datamanmode(item_) == 2)
            if (itempgf *f = itemframe()) f->setbrowseenabled(false);
    } else if (t == QLatin1String("REVERT")) {
        component::editorcontroler::taskdispatch(taskname, taskparams);
        itemsreset();
        // The mode is asked after the base has reverted, so the list page opens only if no item is
        // still being edited.
        if (itempgf *f = itemframe()) f->setbrowseenabled(datamanmode(item_) == 0);
    } else {
        component::editorcontroler::taskdispatch(taskname, taskparams);
    }
}

void itemareacontroler::afteradd(const QString &alias, bool ok)
{
    component::editorcontroler::afteradd(alias, ok);
    if (!ok) return;
    const QString a = alias.trimmed().toUpper();
    if (a != head_ && a != item_) return;
    configureitemgrids(a == head_);
    if (a == head_) {
        itemsreset();
        // A new document starts on the item row added with it, on the entry page.
        setmodes(item_, 2, false);
        if (itempgf *f = itemframe()) {
            if (component::xpagstd2 *page = itempage())
                for (QWidget *w = page->parentWidget(); w; w = w->parentWidget())
                    if (auto *frame = qobject_cast<component::xpgfstd2 *>(w)) {
                        // The page need not be a direct child of its frame, so the loop climbs;
                        // only the nearest frame is switched.
                        frame->setCurrentWidget(page);
                        break;
                    }
            showitementry();
            f->setbrowseenabled(false);
        }
    }
}

bool itemareacontroler::beforereload(const QString &alias)
{
    if (lupdated()) return false;
    return component::editorcontroler::beforereload(alias);
}

void itemareacontroler::afteredit(const QString &alias, bool ok)
{
    component::editorcontroler::afteredit(alias, ok);
    if (ok && alias.trimmed().toUpper() == head_) configureitemgrids(true);
}

bool itemareacontroler::KeyPress(QKeyEvent *event)
{
    QString alias;
    try {
        alias = cursorof(QApplication::focusWidget());
    } catch (...) {
        alias.clear();
    }
    // Other modifier bits, such as the keypad's, are masked out, and ctrl means Ctrl alone:
    // Ctrl+Shift+N does not match.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    auto run = [&](const char *task) {
        ParamRef p = ParamObject::create();
        p->set(QStringLiteral("Alias"), Value::text(alias));
        exectask(QString::fromLatin1(task), p);
        // The key counts as used even if the task was refused, so it does not reach the base
        // class.
        return true;
    };
    if (islist(alias)) {
        if (ctrl && event->key() == Qt::Key_N) return run("NEW_ITEM");
        // Inside a list the grid has the keys; no key of the window applies.
        return false;
    }
    if (alias == item_ && ctrl) {
        switch (event->key()) {
        case Qt::Key_N: return run("NEW_ITEM");
        case Qt::Key_I: return run("EDIT_ITEM");
        // Swallowed, so that the base class does not see Ctrl+B from the item area.
        case Qt::Key_B: return true;
        case Qt::Key_S: return run("SAVE_ITEM");
        case Qt::Key_R: return run("REVERT_ITEM");
        default: break;
        }
    } else if (ctrl && event->key() == Qt::Key_N) {
        return true;
    }
    return component::editorcontroler::KeyPress(event);
}

} // namespace ncts
