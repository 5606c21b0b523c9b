/*
 * Implements the walks and questions that nodes of the component tree have in common. Notes, the
 * changed status and link releases go to a neighbour through its own interface method, so the
 * recursion runs through the objects and not inside these functions. Data questions go one step up
 * and fall back to an empty answer. Calls into neighbours run under `guarded`, so a fault in one
 * is handed to the owner and the walk goes on.
 */
#include "treeops.h"

#include "shell/controlsource.h"

#include <QWidget>

#include <exception>

namespace component::treeops {

void guarded(FrameworkObject &owner, const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        // The text is read as UTF-8. A handler is no longer covered by its own try block, so an
        // exception thrown by `fault` itself would reach the caller.
        owner.fault(QString::fromUtf8(e.what()));
    } catch (...) {
        owner.fault(QStringLiteral("unknown run-time error"));
    }
}

void notifyparent(FrameworkObject &owner, QObject *node, QObject *sender, const QString &note, ParamRef para)
{
    auto *parent = treeAs<TreeNotes>(treeParent(node));
    // The top of the chain is a normal end for a note, so a parent that takes none is no fault.
    if (!parent) return;
    guarded(owner, [&] { parent->notifyparent(sender, note, para); });
}

void notifychildren(FrameworkObject &owner, QObject *node, QObject *sender, const QString &note, ParamRef para)
{
    for (QObject *child : treeChildren(node))
        if (auto *c = treeAs<TreeNotes>(child)) guarded(owner, [&] { c->notifychildren(sender, note, para); });
}

void setupdatedstatus(FrameworkObject &owner, QObject *node, bool value, QObject *sender,
                      const std::function<void(const QColor &)> &colour, const std::function<void(bool)> &mark)
{
    // A change climbs before this node is coloured: for a container in a page in a page frame, the
    // frame turns first, then the page, then the container. Clearing only descends, so a node that
    // is reset leaves its ancestors marked.
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(node)))
            guarded(owner, [&] { parent->setupdatedstatus(true, sender); });
        guarded(owner, [&] { colour(kChangedColor); });
    } else {
        guarded(owner, [&] { colour(kUnchangedColor); });
        for (QObject *child : treeChildren(node))
            if (auto *c = treeAs<TreeStatus>(child)) guarded(owner, [&] { c->setupdatedstatus(false, sender); });
    }
    // The flag is written last and outside the guarded steps. It is set even when a neighbour or
    // the colouring failed, and code called during the walk still reads the old value.
    mark(value);
}

bool releaselinkedobject(FrameworkObject &owner, QObject *node, LinkedObjects &links, QObject *object)
{
    // With an object given, only the entries that point to it are emptied. They stay in the
    // collection with their keys, and the answer is true even when none matched.
    if (object) {
        for (int i = 0; i < links.size(); ++i)
            if (links.at(i).object == object) links.at(i).object = nullptr;
        return true;
    }
    if (LinkEntry *caller = links.find(kCallerLink)) {
        // The opener keeps its entry for this object, emptied.
        if (auto *opener = treeAs<TreeLinks>(caller->object.data())) {
            // The key is copied because the lookup happens in the opener's collection, where the
            // entry is filed under the same key; `caller` points into this node's own links.
            const QString key = caller->key;
            guarded(owner, [&] {
                if (LinkEntry *back = opener->linkedobjects().find(key)) back->object = nullptr;
            });
        }
        // This entry must be gone before the loop below. If it stayed, the loop would treat the
        // opener as a linked object and release it as well.
        links.remove(kCallerLink);
    }
    // The size is read anew on each pass. A linked object whose caller link names this node
    // empties its entry here during its own release, through the step above.
    for (int i = 0; i < links.size(); ++i) {
        QObject *linked = links.at(i).object;
        if (!linked) continue;
        if (auto *l = treeAs<TreeLinks>(linked)) guarded(owner, [&] { l->releaselinkedobject(); });
        // The linked object may have changed this collection while it let go of its links.
        if (i < links.size()) links.at(i).object = nullptr;
    }
    // The children come last and get no object, which asks them for a full release and so carries
    // it down the tree.
    for (QObject *child : treeChildren(node))
        if (auto *c = treeAs<TreeLinks>(child)) guarded(owner, [&] { c->releaselinkedobject(); });
    return true;
}

ParamRef activeAliasParams(QWidget *node)
{
    ParamRef params = ParamObject::create();
    QString alias;
    // The control that holds the focus inside the node; the first framework object on the way
    // up from it that is bound to data names the alias.
    QWidget *focus = node ? node->focusWidget() : nullptr;
    // `focusWidget()` remembers the child that last had the focus, so an alias can be found while
    // the window is inactive. The node itself does not count, and the walk up stops before
    // reaching it.
    if (focus && focus != node && node->isAncestorOf(focus)) {
        for (QWidget *w = focus; w && w != node; w = w->parentWidget()) {
            FrameworkObject *fo = frameworkObject(w);
            if (!fo) continue;
            // Having the property decides, not its value: a missing or empty value still ends the
            // search and gives the alias "". An object with both properties is named by its record
            // source.
            if (fo->hasNamedProperty(QStringLiteral("RecordSource"))) {
                alias = fo->propertyValue(QStringLiteral("RecordSource")).value_or(engine::Value()).toText();
                break;
            }
            if (fo->hasNamedProperty(QStringLiteral("ControlSource"))) {
                alias = shell::DBStr2Alias(fo->propertyValue(QStringLiteral("ControlSource")).value_or(engine::Value()).toText());
                break;
            }
        }
    }
    // The member is set even when no bound control was found, so a receiver can rely on `Alias`
    // being present.
    params->set(QStringLiteral("Alias"), engine::Value::text(alias));
    return params;
}

TreeData *dataParent(FrameworkObject &owner, QObject *node, const char *operation)
{
    auto *parent = treeAs<TreeData>(treeParent(node));
    if (!parent)
        owner.fault(QStringLiteral("%1: the object has no parent that answers it").arg(QString::fromLatin1(operation)));
    return parent;
}

namespace {

/// The data parent's answer to `ask`, its fault the owner's; the empty answer without a parent.
template <class Answer, class Ask> Answer askDataParent(FrameworkObject &owner, QObject *node, const char *operation, Ask ask)
{
    TreeData *parent = dataParent(owner, node, operation);
    // Value-initialised, so a bool starts as false. If `ask` throws, the assignment never happens
    // and this empty answer is returned after the fault is reported.
    Answer answer{};
    if (parent) guarded(owner, [&] { answer = ask(*parent); });
    return answer;
}

} // namespace

bool move(FrameworkObject &owner, QObject *node, const char *operation, bool (TreeData::*op)(const QString &, bool),
          const QString &alias, bool onlyChildren)
{
    // The call through the member pointer is virtual, so the parent's override runs. A parent that
    // is itself a container forwards the move one step further up.
    return askDataParent<bool>(owner, node, operation, [&](TreeData &p) { return (p.*op)(alias, onlyChildren); });
}

bool moveinchildren(FrameworkObject &owner, QObject *node, const QString &alias, const QString &direction)
{
    return askDataParent<bool>(owner, node, "moveinchildren", [&](TreeData &p) { return p.moveinchildren(alias, direction); });
}

DataSourceProp getdatasourceprop(FrameworkObject &owner, QObject *node, const QString &alias, const QString &property)
{
    return askDataParent<DataSourceProp>(owner, node, "getdatasourceprop",
                                        [&](TreeData &p) { return p.getdatasourceprop(alias, property); });
}

bool chkisunique(FrameworkObject &owner, QObject *node, const ParamObject &searchparams)
{
    auto *parent = treeAs<TreeUnique>(treeParent(node));
    // Unlike the data questions, a parent that lacks this one raises no fault. The caller gets the
    // same false as for a value that is not unique.
    if (!parent) return false;
    bool answer = false;
    guarded(owner, [&] { answer = parent->chkisunique(searchparams); });
    return answer;
}

} // namespace component::treeops
