/*
 * Finds the framework neighbours of an object by following Qt's parent and child links. Downwards,
 * `take` and `collectChildren` call each other until each branch meets its first framework object:
 * for a frame holding a plain widget with a text control, the control is the frame's child.
 */
#include "tree.h"

#include "frameworkobject.h"

#include <QObject>
#include <QStackedWidget>
#include <QTabWidget>

namespace component {

namespace {

void collectChildren(const QObject *object, QList<QObject *> &out);

void take(QObject *child, QList<QObject *> &out)
{
    if (!child) return;
    if (frameworkObject(child)) out << child;
    else collectChildren(child, out);
}

void collectChildren(const QObject *object, QList<QObject *> &out)
{
    // Pages go in page order, which need not be the order they were made in.
    if (auto *tabs = qobject_cast<const QTabWidget *>(object)) {
        for (int i = 0; i < tabs->count(); ++i) take(tabs->widget(i), out);
        // Returning here keeps the pages from being collected again through the general child
        // walk.
        return;
    }
    if (auto *stack = qobject_cast<const QStackedWidget *>(object)) {
        for (int i = 0; i < stack->count(); ++i) take(stack->widget(i), out);
        return;
    }
    for (QObject *child : object->children()) take(child, out);
}

} // namespace

QObject *treeParent(const QObject *object)
{
    for (QObject *p = object ? object->parent() : nullptr; p; p = p->parent())
        if (frameworkObject(p)) return p;
    return nullptr;
}

QList<QObject *> treeChildren(const QObject *object)
{
    QList<QObject *> out;
    if (object) collectChildren(object, out);
    return out;
}

} // namespace component
