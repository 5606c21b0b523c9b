/*
 * Passes each tree operation on to `treeops`, giving it the decorator itself and the decorated
 * object whose place in the tree counts. Nothing is remembered between calls, so the decorated
 * object must be handed in each time.
 */
#include "mvcdecorator2.h"

#include "treeops.h"

namespace component {

mvcdecorator2::mvcdecorator2(QObject *parent) : QObject(parent) {}

void mvcdecorator2::notifyparent(QObject *decorated, QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, decorated, sender, note, std::move(para));
}

void mvcdecorator2::notifychildren(QObject *decorated, QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, decorated, sender, note, std::move(para));
}

void mvcdecorator2::setupdatedstatus(QObject *decorated, bool value, QObject *sender)
{
    // Null when the decorated object is not a framework object; both callbacks below then do
    // nothing, while the walk itself is still started.
    FrameworkObject *target = frameworkObject(decorated);
    treeops::setupdatedstatus(
        *this, decorated, value, sender,
        [target](const QColor &c) {
            if (target) target->setTextColor(c);
        },
        [target](bool v) {
            // The property is looked up first, so a decorated object without `lupdated` is passed
            // over instead of being written to.
            if (target && target->hasNamedProperty(QStringLiteral("lupdated")))
                target->setPropertyValue(QStringLiteral("lupdated"), engine::Value::logical(v));
        });
}

// `#op` turns the operation into its name as text and `&TreeData::op` into the member to call:
// `movefirst` becomes `treeops::move(*this, decorated, "movefirst", &TreeData::movefirst, alias,
// onlyChildren)`. Name, member and method thus cannot drift apart.
#define FORWARD_MOVE(op)                                                                               \
    bool mvcdecorator2::op(QObject *decorated, const QString &alias, bool onlyChildren)                \
    {                                                                                                  \
        return treeops::move(*this, decorated, #op, &TreeData::op, alias, onlyChildren);               \
    }
FORWARD_MOVE(movefirst)
FORWARD_MOVE(movelast)
FORWARD_MOVE(movenext)
FORWARD_MOVE(moveprev)
#undef FORWARD_MOVE

bool mvcdecorator2::moveinchildren(QObject *decorated, const QString &alias, const QString &direction)
{
    return treeops::moveinchildren(*this, decorated, alias, direction);
}

DataSourceProp mvcdecorator2::getdatasourceprop(QObject *decorated, const QString &alias, const QString &property)
{
    return treeops::getdatasourceprop(*this, decorated, alias, property);
}

bool mvcdecorator2::chkisunique(QObject *decorated, const ParamObject &searchparams)
{
    return treeops::chkisunique(*this, decorated, searchparams);
}

} // namespace component
