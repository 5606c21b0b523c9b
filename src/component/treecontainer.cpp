/*
 * Carries out the tree protocol for a widget-based node by handing requests to the shared steps in
 * `treeops`, with the node itself both as the place in the tree and as the taker of faults. Two
 * operations do their own work here: a task request climbs to the parent once its parameters are
 * settled, and a refresh runs through the children before the widget repaints.
 */
#include "treecontainer.h"

#include "treeops.h"

#include <QWidget>

namespace component {

QObject *TreeContainer::asObject() { return asWidget(); }

void TreeContainer::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, asObject(), sender, note, std::move(para));
}

void TreeContainer::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, asObject(), sender, note, std::move(para));
}

void TreeContainer::setupdatedstatus(bool value, QObject *sender)
{
    // The callbacks give the shared walk access to what only this object can set: its text colour
    // and its private `lupdated_`.
    treeops::setupdatedstatus(
        *this, asObject(), value, sender, [this](const QColor &c) { setTextColor(c); },
        [this](bool v) { lupdated_ = v; });
}

bool TreeContainer::releaselinkedobject(QObject *object)
{
    return treeops::releaselinkedobject(*this, asObject(), linkedobjects_, object);
}

ParamRef TreeContainer::taskParamsOfName() { return treeops::activeAliasParams(asWidget()); }

void TreeContainer::exectask(const QString &taskname, ParamRef taskparams)
{
    // The default is made where the request still has a name alone. The parent then gets the
    // finished object, so a container further up does not replace the alias with one taken from
    // its own focus.
    if (!taskparams) taskparams = taskParamsOfName();
    auto *parent = treeAs<TreeTasks>(treeParent(asObject()));
    if (!parent) {
        fault(QStringLiteral("exectask: the object has no parent that takes tasks"));
        return;
    }
    treeops::guarded(*this, [&] { parent->exectask(taskname, taskparams); });
}

// One token yields both the member to call and the name in the fault text:
// `FORWARD_MOVE(movenext)` passes `&TreeData::movenext` and "movenext", so the two cannot drift
// apart.
#define FORWARD_MOVE(op)                                                                               \
    bool TreeContainer::op(const QString &alias, bool onlyChildren)                                    \
    {                                                                                                  \
        return treeops::move(*this, asObject(), #op, &TreeData::op, alias, onlyChildren);              \
    }
FORWARD_MOVE(movefirst)
FORWARD_MOVE(movelast)
FORWARD_MOVE(movenext)
FORWARD_MOVE(moveprev)
#undef FORWARD_MOVE

bool TreeContainer::moveinchildren(const QString &alias, const QString &direction)
{
    return treeops::moveinchildren(*this, asObject(), alias, direction);
}

DataSourceProp TreeContainer::getdatasourceprop(const QString &alias, const QString &property)
{
    return treeops::getdatasourceprop(*this, asObject(), alias, property);
}

bool TreeContainer::chkisunique(const ParamObject &searchparams)
{
    return treeops::chkisunique(*this, asObject(), searchparams);
}

void TreeContainer::Refresh()
{
    // Each child is guarded separately, so one that throws stops neither its siblings nor the
    // repaint below.
    for (QObject *child : treeChildren(asObject()))
        if (auto *r = treeAs<TreeRefresh>(child)) treeops::guarded(*this, [&] { r->Refresh(); });
    asWidget()->update();
}

} // namespace component
