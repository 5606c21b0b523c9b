#pragma once

#include "stdcontrols.h"

namespace forms {

/// Hands a component-framework notice on to the parent of `self` when the parent has an
/// operation `notifyparent(QObject*, QString, QObject*)`.
void notifyParentOf(QObject *self, QObject *sender, const QString &eventName, QObject *para);
/// Hands a notice to every member of `self`, in member order, that has an operation
/// `notifychildren(QObject*, QString, QObject*)`.
void notifyChildrenOf(QObject *self, QObject *sender, const QString &note, QObject *para);

/// The component browser's toolbar base (`xtbrstd2`): passes notices up and down.
class NotifyingToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit NotifyingToolbar(QWidget *parent = nullptr);
public slots:
    void notifyparent(QObject *sender, const QString &eventName, QObject *para) { notifyParentOf(this, sender, eventName, para); }
    void notifychildren(QObject *sender, const QString &note, QObject *para) { notifyChildrenOf(this, sender, note, para); }
};

/// A toolbar button of the component framework (`xtbrbuttstd2`): passes notices up and down.
class NotifyingToolbarButton : public QToolButton {
    Q_OBJECT
public:
    explicit NotifyingToolbarButton(QWidget *parent = nullptr);
public slots:
    void notifyparent(QObject *sender, const QString &eventName, QObject *para) { notifyParentOf(this, sender, eventName, para); }
    void notifychildren(QObject *sender, const QString &note, QObject *para) { notifyChildrenOf(this, sender, note, para); }
};

} // namespace forms
