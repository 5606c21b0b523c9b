#include "declcontroller.h"

#include "declfactory.h"
#include "declmodel.h"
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

/// A number in thousandths, so sums of decimals stay exact.
qint64 thousandths(const Value &v) { return qRound64(v.toNumber() * 1000); }

} // namespace

editorcontroler::editorcontroler(QWidget *parent) : itemareacontroler(kHead, kItemAlias, parent) {}

headereditorview *editorcontroler::headerview() const { return qobject_cast<headereditorview *>(view()); }

itemview *editorcontroler::items() const
{
    headereditorview *v = headerview();
    return v ? v->view : nullptr;
}

component::xpagstd2 *editorcontroler::itempage() const { return headerview() ? headerview()->pgitem : nullptr; }
itempgf *editorcontroler::itemframe() const { return items() ? items()->pgframe1 : nullptr; }

bool editorcontroler::islist(const QString &alias) const { return itemlists().contains(alias); }

bool editorcontroler::keepsrows(const QString &alias) const
{
    return alias == QLatin1String("CA__GDITEMPRODDOCCERT") || alias == QLatin1String("CA__GDITEMPREVADMREF");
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
    bool deleted = false;
    for (int recno = 1; recno <= items->heldCount(); ++recno) {
        if (items->isDeleted(recno)) {
            deleted = true;
            continue;
        }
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
    totalsoverdeleted_ = deleted;
    setLupdated(true);
}

void editorcontroler::rereadlists(bool header)
{
    // A list holds what was typed into it since its row was read, and a revert leaves it so:
    // it is filled again from the memo of its row as the revert left it.
    if (!model()) return;
    engine::SessionGuard inSession(datasession());
    for (const declarationlist &l : declarationlists())
        if (header || l.master == kItemAlias) model()->datareload(l.alias);
}

void editorcontroler::itemsreverted()
{
    rereadlists(false);
    if (totalsoverdeleted_) recomputetotals();
}

void editorcontroler::configureitemgrids(bool itemgrid)
{
    auto *f = qobject_cast<ncts::factory *>(shell::ClassRegistry::createObject(kModule, QStringLiteral("factory")));
    if (!f) return;
    std::unique_ptr<ncts::factory> owned(f);
    engine::SessionGuard inSession(datasession());
    f->configureeditorgrids(this, itemgrid);
}

void editorcontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    if (taskname == QLatin1String("REVERT")) {
        itemareacontroler::taskdispatch(taskname, taskparams);
        // The declaration reverted: its lists and its item's show what is stored.
        if (!lupdated()) {
            rereadlists(true);
            configureitemgrids(false);
            refreshform();
        }
        return;
    }
    if (taskname != QLatin1String("SAVE")) {
        itemareacontroler::taskdispatch(taskname, taskparams);
        return;
    }
    // A header save that writes an added, changed or deleted item takes the totals anew; one
    // that writes none keeps what the header shows.
    engine::Cursor *c = model() ? model()->cursorOf(kItemAlias) : nullptr;
    if (itemschanged_ && c && c->hasPendingChanges()) recomputetotals();
    const int itemmode = datamanmode(kItemAlias);
    component::editorcontroler::taskdispatch(taskname, taskparams);
    // A saved declaration holds the items its totals count: a later revert brings none back.
    if (!lupdated()) totalsoverdeleted_ = false;
    // An item still open stays open, written with the declaration: the item list stays closed
    // to it and the item tasks keep their refusals until it is saved or reverted.
    if (itemmode != 0 && !lupdated()) {
        setmodes(kItemAlias, itemmode, false);
        if (itemview *iv = items()) iv->pgframe1->setbrowseenabled(false);
    }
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
