#include "declcontroller.h"

#include "declfactory.h"
#include "decleditor.h"

#include "component/model.h"
#include "component/xgrdstd2.h"
#include "component/xtxtstd2.h"

#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

#include <QApplication>
#include <QKeyEvent>

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

const QString kHead = QStringLiteral("CA__GDHEAD");
const QStringList &itemlists()
{
    static const QStringList lists{QStringLiteral("CA__GDITEMPRODDOCCERT"), QStringLiteral("CA__GDITEMPREVADMREF"),
                                   QStringLiteral("CA__GDITEMGUAAMTCALC")};
    return lists;
}

QString aliasof(const ParamRef &params)
{
    return params ? params->value(QStringLiteral("Alias")).toText().trimmed().toUpper() : QString();
}

/// A number in thousandths, so sums of decimals stay exact.
qint64 thousandths(const Value &v) { return qRound64(v.toNumber() * 1000); }

} // namespace

editorcontroler::editorcontroler(QWidget *parent) : component::editorcontroler(parent) {}

headereditorview *editorcontroler::headerview() const { return qobject_cast<headereditorview *>(view()); }

itemview *editorcontroler::items() const
{
    headereditorview *v = headerview();
    return v ? v->view : nullptr;
}

QString editorcontroler::cursorof(QWidget *control)
{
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

void editorcontroler::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        const QString alias = cursorof(qobject_cast<QWidget *>(sender));
        if (alias == kItemAlias || itemlists().contains(alias)) itemschanged_ = true;
        // The item's sums follow every change of its guarantee rows.
        if (alias == QLatin1String("CA__GDITEMGUAAMTCALC"))
            if (itemview *iv = items(); iv && iv->editor && iv->editor->Ctlitemguaamtcalc) {
                QPointer<ctlitemguaamtcalc> block = iv->editor->Ctlitemguaamtcalc;
                QMetaObject::invokeMethod(
                    this,
                    [this, block] {
                        if (!block) return;
                        engine::SessionGuard inSession(datasession());
                        block->sumrows();
                    },
                    Qt::QueuedConnection);
            }
    }
    component::editorcontroler::setupdatedstatus(value, sender);
}

void editorcontroler::setheader(const QString &field, const Value &value)
{
    if (headereditorview *v = headerview())
        if (component::xtxtstd2 *box = v->boxof(QStringLiteral("ca__gdhead.") + field)) {
            box->setvalue(value);
            return;
        }
    if (model())
        if (engine::Cursor *head = model()->cursorOf(kHead); head && !head->eof()) head->replace(field, value);
}

void editorcontroler::recomputetotals()
{
    if (!model()) return;
    engine::Cursor *items = model()->cursorOf(kItemAlias);
    if (!items) return;
    engine::SessionGuard inSession(datasession());
    const int current = items->recno();
    const int gross = items->fieldIndex(QStringLiteral("grossmass"));
    const int packages = items->fieldIndex(QStringLiteral("packagesnum"));
    const int debt = items->fieldIndex(QStringLiteral("izndav"));
    const int goods = items->fieldIndex(QStringLiteral("goodsvalue"));
    const int number = items->fieldIndex(QStringLiteral("itemnum"));
    qint64 count = 0, grossSum = 0, packagesSum = 0, debtSum = 0, goodsSum = 0;
    for (int recno = 1; recno <= items->heldCount(); ++recno) {
        if (items->isDeleted(recno)) continue;
        ++count;
        grossSum += thousandths(items->valueAt(recno, gross));
        packagesSum += thousandths(items->valueAt(recno, packages));
        debtSum += thousandths(items->valueAt(recno, debt));
        goodsSum += thousandths(items->valueAt(recno, goods));
        if (number >= 0) items->replaceAt(recno, number, Value::text(QString::number(count)));
    }
    auto amount = [](qint64 t) { return Value::number(double(t) / 1000); };
    setheader(QStringLiteral("totalnumpackages"), amount(packagesSum));
    setheader(QStringLiteral("totalnumitems"), Value::integer(count));
    setheader(QStringLiteral("totalgrossmass"), amount(grossSum));
    setheader(QStringLiteral("guaamtconc"), amount(debtSum));
    setheader(QStringLiteral("totalgoodsvalue"), amount(goodsSum));
    if (current >= 1 && current <= items->heldCount()) items->goTo(current);
    itemschanged_ = false;
    setLupdated(true);
}

void editorcontroler::resetitemarea()
{
    headereditorview *v = headerview();
    if (!v) return;
    v->pgitem->setupdatedstatus(false, this);
    if (itemview *iv = v->view) iv->pgframe1->setbrowseenabled(true);
}

void editorcontroler::configureitemgrids(bool itemgrid)
{
    auto *f = qobject_cast<ncts::factory *>(shell::ClassRegistry::createObject(kModule, QStringLiteral("factory")));
    if (!f) return;
    std::unique_ptr<ncts::factory> owned(f);
    engine::SessionGuard inSession(datasession());
    f->configureeditorgrids(this, itemgrid);
}

bool editorcontroler::additem(const QString &alias)
{
    if (alias != kItemAlias) {
        // A list of the item editor gets a new row at its end.
        engine::Cursor *c = model() ? model()->cursorOf(alias) : nullptr;
        if (!c) return false;
        if (!c->append()) return false;
        if (headereditorview *v = headerview())
            for (component::xgrdstd2 *g : v->findChildren<component::xgrdstd2 *>())
                if (g->recordSource().compare(alias, Qt::CaseInsensitive) == 0) {
                    g->configure();
                    g->activateCell(c->recno() - 1, 0);
                }
        return true;
    }
    if (datamanmode(kItemAlias) != 0) return false;
    if (!addform(kItemAlias)) return false;
    itemschanged_ = true;
    if (itemview *iv = items()) {
        iv->showeditpage();
        iv->pgframe1->setbrowseenabled(false);
    }
    return true;
}

bool editorcontroler::edititem()
{
    headereditorview *v = headerview();
    if (v && v->pgitem->lupdated()) return false;
    if (datamanmode(kItemAlias) != 0) return false;
    if (!step([&] { return beforeedit(kItemAlias); })) return false;
    guard([&] { afteredit(kItemAlias, true); });
    setmodes(kItemAlias, 2, false);
    if (itemview *iv = items()) {
        iv->showeditpage();
        iv->pgframe1->setbrowseenabled(false);
    }
    return true;
}

bool editorcontroler::deleteitem(const QString &alias)
{
    if (alias == QLatin1String("CA__GDITEMPRODDOCCERT") || alias == QLatin1String("CA__GDITEMPREVADMREF")) return false;
    if (alias != kItemAlias) return deleteform(alias, nullptr);
    if (datamanmode(kItemAlias) != 0) return false;
    engine::Cursor *c = model() ? model()->cursorOf(kItemAlias) : nullptr;
    if (!c || c->eof()) return false;
    bool ok = step([&] { return beforedelete(kItemAlias); });
    if (ok) ok = c->deleteAt(c->recno());
    if (ok) {
        setmodes(kItemAlias, 0, true);
        if (!moveprev(kItemAlias)) movefirst(kItemAlias);
        // The totals and numbers follow the delete at once.
        recomputetotals();
    }
    guard([&] { afterdelete(kItemAlias, ok); });
    if (ok) refreshform();
    return ok;
}

bool editorcontroler::saveitems()
{
    bool ok = step([&] { return beforesave(kItemAlias); });
    if (ok) ok = step([&] { return validatecontrols(); });
    if (ok) ok = step([&] { return datasave(kItemAlias); });
    guard([&] { aftersave(kItemAlias, ok); });
    if (!ok) return false;
    recomputetotals();
    setmodes(kItemAlias, 0, true);
    resetitemarea();
    setLupdated(true);
    refreshform();
    return true;
}

bool editorcontroler::revertitems()
{
    bool ok = step([&] { return beforerevert(kItemAlias); });
    if (ok) ok = step([&] { return datarevert(kItemAlias); });
    if (ok) ok = step([&] { return afterrevert(kItemAlias); });
    if (!ok) return false;
    setmodes(kItemAlias, 0, true);
    resetitemarea();
    configureitemgrids(true);
    refreshform();
    return true;
}

void editorcontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    const QString alias = aliasof(taskparams);
    const QString &t = taskname;
    if (t == QLatin1String("NEW_ITEM")) {
        additem(alias.isEmpty() ? kItemAlias : alias);
    } else if (t == QLatin1String("EDIT_ITEM")) {
        if (alias.isEmpty() || alias == kItemAlias) edititem();
        else editform(alias, taskparams);
    } else if (t == QLatin1String("DELETE_ITEM")) {
        deleteitem(alias.isEmpty() ? kItemAlias : alias);
    } else if (t == QLatin1String("SAVE_ITEM")) {
        if (!saveitems()) tellrefusedsave(kItemAlias);
    } else if (t == QLatin1String("REVERT_ITEM")) {
        revertitems();
    } else if (alias == kItemAlias && t.startsWith(QLatin1String("MOVE"))) {
        // The moves of the item bar move the items.
        if (datamanmode(kItemAlias) != 0) return;
        if (t == QLatin1String("MOVEFIRST")) movefirst(kItemAlias);
        else if (t == QLatin1String("MOVEPREV")) moveprev(kItemAlias);
        else if (t == QLatin1String("MOVENEXT")) movenext(kItemAlias);
        else if (t == QLatin1String("MOVELAST")) movelast(kItemAlias);
        refreshform();
    } else if (t == QLatin1String("SAVE")) {
        // A header save that writes an added, changed or deleted item takes the totals anew;
        // one that writes none keeps what the header shows.
        engine::Cursor *c = model() ? model()->cursorOf(kItemAlias) : nullptr;
        if (itemschanged_ && c && c->hasPendingChanges()) recomputetotals();
        const int itemmode = datamanmode(kItemAlias);
        component::editorcontroler::taskdispatch(taskname, taskparams);
        // An item still open stays open, written with the declaration: the item list stays
        // closed to it and the item tasks keep their refusals until it is saved or reverted.
        if (itemmode != 0 && !lupdated()) {
            setmodes(kItemAlias, itemmode, false);
            if (itemview *iv = items()) iv->pgframe1->setbrowseenabled(false);
        }
    } else if (t == QLatin1String("NEW")) {
        component::editorcontroler::taskdispatch(taskname, taskparams);
        // The new declaration's first item stays open on the edit page: the browse page is
        // closed to it until that item is saved or reverted.
        if (datamanmode(kItemAlias) == 2)
            if (itemview *iv = items()) iv->pgframe1->setbrowseenabled(false);
    } else if (t == QLatin1String("REVERT")) {
        component::editorcontroler::taskdispatch(taskname, taskparams);
        itemschanged_ = false;
        if (itemview *iv = items()) iv->pgframe1->setbrowseenabled(datamanmode(kItemAlias) == 0);
    } else {
        component::editorcontroler::taskdispatch(taskname, taskparams);
    }
}

void editorcontroler::afteradd(const QString &alias, bool ok)
{
    component::editorcontroler::afteradd(alias, ok);
    if (!ok) return;
    const QString a = alias.trimmed().toUpper();
    if (a != kHead && a != kItemAlias) return;
    configureitemgrids(a == kHead);
    if (a == kHead) {
        itemschanged_ = false;
        // A new declaration starts on its first blank item.
        setmodes(kItemAlias, 2, false);
        if (itemview *iv = items()) {
            if (headereditorview *v = headerview()) v->pgframe1->setCurrentWidget(v->pgitem);
            iv->showeditpage();
            iv->pgframe1->setbrowseenabled(false);
        }
    }
}

void editorcontroler::afteredit(const QString &alias, bool ok)
{
    component::editorcontroler::afteredit(alias, ok);
    if (ok && alias.trimmed().toUpper() == kHead) configureitemgrids(true);
}

bool editorcontroler::KeyPress(QKeyEvent *event)
{
    QString alias;
    try {
        alias = cursorof(QApplication::focusWidget());
    } catch (...) {
        alias.clear();
    }
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    auto run = [&](const char *task) {
        ParamRef p = ParamObject::create();
        p->set(QStringLiteral("Alias"), Value::text(alias));
        exectask(QString::fromLatin1(task), p);
        return true;
    };
    if (itemlists().contains(alias)) {
        if (ctrl && event->key() == Qt::Key_N) return run("NEW_ITEM");
        // Inside an item list the grid has the keys; no key of the window applies.
        return false;
    }
    if (alias == kItemAlias && ctrl) {
        switch (event->key()) {
        case Qt::Key_N: return run("NEW_ITEM");
        case Qt::Key_I: return run("EDIT_ITEM");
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

void registerEditor()
{
    static bool done = false;
    if (done) return;
    done = true;
    registerEditorViews();
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("editorcontroler"), [](QWidget *p) { return new editorcontroler(p); });
}

} // namespace ncts
