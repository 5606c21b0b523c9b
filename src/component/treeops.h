#pragma once

#include "frameworkobject.h"
#include "tree.h"

#include <QColor>

#include <functional>

class QWidget;

namespace component::treeops {

// The steps of the tree protocol that the page frame, the page, the container and the
// decorator share. `node` is the object whose place in the tree counts (the decorated object
// for the decorator); `owner` is the object whose error hook takes a fault of a step.

/// The text colour of a changed object.
inline const QColor kChangedColor(0, 0, 255);
/// The text colour of an unchanged object.
inline const QColor kUnchangedColor(0, 0, 0);

/// Runs one step; an exception it raises goes to the owner's error hook and the caller goes
/// on with its next step.
void guarded(FrameworkObject &owner, const std::function<void()> &step);

void notifyparent(FrameworkObject &owner, QObject *node, QObject *sender, const QString &note, ParamRef para);
void notifychildren(FrameworkObject &owner, QObject *node, QObject *sender, const QString &note, ParamRef para);

/// The changed-status walk: true goes to the parent first, false to the children after the
/// colour. `colour` sets the node's text colour; `mark` sets its `lupdated`.
void setupdatedstatus(FrameworkObject &owner, QObject *node, bool value, QObject *sender,
                      const std::function<void(const QColor &)> &colour, const std::function<void(bool)> &mark);

/// The link release of the page frame, the page and the container.
bool releaselinkedobject(FrameworkObject &owner, QObject *node, LinkedObjects &links, QObject *object);

/// A `taskparams` whose `Alias` is the bound table of the control holding the focus inside
/// `node`: a grid's record source, else the table part of a control source, else "".
ParamRef activeAliasParams(QWidget *node);

/// The parent as a TreeData, or null after a fault naming the operation.
TreeData *dataParent(FrameworkObject &owner, QObject *node, const char *operation);
/// The data parent's answer to one of its moves (`movefirst` … `moveprev`, named by
/// `operation`); false when there is no data parent.
bool move(FrameworkObject &owner, QObject *node, const char *operation, bool (TreeData::*op)(const QString &, bool),
          const QString &alias, bool onlyChildren);
/// The data parent's `moveinchildren`; false when there is no data parent.
bool moveinchildren(FrameworkObject &owner, QObject *node, const QString &alias, const QString &direction);
/// The data parent's `getdatasourceprop`; an empty value when there is no data parent.
DataSourceProp getdatasourceprop(FrameworkObject &owner, QObject *node, const QString &alias, const QString &property);
/// The parent's `chkisunique`; false when the parent has none.
bool chkisunique(FrameworkObject &owner, QObject *node, const ParamObject &searchparams);

} // namespace component::treeops
