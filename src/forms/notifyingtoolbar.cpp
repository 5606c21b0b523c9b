/*
 * Passes component notices by operation name, found in the receiver's meta-object and run before
 * the call returns. The slots of both classes call these functions again, so a notice travels
 * level by level until an object lacks the operation.
 */
#include "notifyingtoolbar.h"

#include <QMetaMethod>

namespace forms {

namespace {
/// Calls `name(QObject*, QString, QObject*)` on `target` when it has that operation.
void callNotice(QObject *target, const char *name, QObject *sender, const QString &text, QObject *para)
{
    const QMetaObject *meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The lowest method index wins, so a match in a base class is taken before one its
        // subclass declares.
        if (method.name().compare(name, Qt::CaseInsensitive) != 0 || method.parameterCount() != 3) continue;
        if (method.parameterType(0) != QMetaType::QObjectStar || method.parameterType(1) != QMetaType::QString
            || method.parameterType(2) != QMetaType::QObjectStar)
            continue;
        method.invoke(target, Qt::DirectConnection, Q_ARG(QObject *, sender), Q_ARG(QString, text), Q_ARG(QObject *, para));
        return;
    }
}
} // namespace

void notifyParentOf(QObject *self, QObject *sender, const QString &eventName, QObject *para)
{
    if (QObject *parent = self->parent()) callNotice(parent, "notifyparent", sender, eventName, para);
}

void notifyChildrenOf(QObject *self, QObject *sender, const QString &note, QObject *para)
{
    // Only direct children are asked; one without the operation ends its branch.
    for (QObject *child : self->children())
        callNotice(child, "notifychildren", sender, note, para);
}

NotifyingToolbar::NotifyingToolbar(QWidget *parent) : QToolBar(parent) {}

NotifyingToolbarButton::NotifyingToolbarButton(QWidget *parent) : QToolButton(parent) {}

} // namespace forms
