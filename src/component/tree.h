#pragma once

#include "datasourceprop.h"
#include "links.h"
#include "paramobject.h"

#include "engine/value.h"

#include <QList>
#include <QString>

class QObject;

namespace component {

// The component tree protocol. A framework object takes part in each group of operations it
// implements; "the parent has the operation" is a test for the interface. The tree is made of
// framework objects only: the helper widgets Qt puts between them (the stack of a page frame,
// plain holder widgets) are looked through.

/// The names of the notes sent through the tree (`notename`).
namespace notename {
inline const QString ROWCHANGE = QStringLiteral("ROWCHANGE");
inline const QString COLCHANGE = QStringLiteral("COLCHANGE");
inline const QString RELOAD_START = QStringLiteral("RELOAD_START");
inline const QString RELOAD_DONE = QStringLiteral("RELOAD_DONE");
} // namespace notename

/// Carries notes up to the controller and down to every member object.
class TreeNotes {
public:
    virtual ~TreeNotes() = default;
    /// Hands the note to the parent's `notifyparent` when the parent has it.
    virtual void notifyparent(QObject *sender, const QString &note, ParamRef para) = 0;
    /// Hands the note to every direct child that has `notifychildren`.
    virtual void notifychildren(QObject *sender, const QString &note, ParamRef para) = 0;
};

/// Holds the changed state (`lupdated`): true climbs to the controller, false reaches every
/// object below.
class TreeStatus {
public:
    virtual ~TreeStatus() = default;
    virtual void setupdatedstatus(bool value, QObject *sender) = 0;
    virtual bool lupdated() const = 0;
};

/// Holds links to other objects and releases them.
class TreeLinks {
public:
    virtual ~TreeLinks() = default;
    virtual LinkedObjects &linkedobjects() = 0;
    /// Without an object: drops the link back to the opener, lets go of every linked object
    /// and asks the children to do the same. With an object: forgets only the links to it.
    /// Always true.
    virtual bool releaselinkedobject(QObject *object = nullptr) = 0;
};

/// Takes task requests on their way to the controller.
class TreeTasks {
public:
    virtual ~TreeTasks() = default;
    virtual void exectask(const QString &taskname, ParamRef taskparams = nullptr) = 0;
};

/// Answers the moves and data questions (in the end the controller does).
class TreeData {
public:
    virtual ~TreeData() = default;
    virtual bool movefirst(const QString &alias, bool onlyChildren = false) = 0;
    virtual bool movelast(const QString &alias, bool onlyChildren = false) = 0;
    virtual bool movenext(const QString &alias, bool onlyChildren = false) = 0;
    virtual bool moveprev(const QString &alias, bool onlyChildren = false) = 0;
    /// Direction "F", "P", "N" or "L".
    virtual bool moveinchildren(const QString &alias, const QString &direction) = 0;
    virtual DataSourceProp getdatasourceprop(const QString &alias, const QString &property) = 0;
};

/// Answers whether a value is unique in its table.
class TreeUnique {
public:
    virtual ~TreeUnique() = default;
    virtual bool chkisunique(const ParamObject &searchparams) = 0;
};

/// Redraws itself and what it holds.
class TreeRefresh {
public:
    virtual ~TreeRefresh() = default;
    virtual void Refresh() = 0;
};

/// The nearest framework object above `object`; null when there is none.
QObject *treeParent(const QObject *object);
/// The framework objects directly below `object`, in control order (a page frame's pages in
/// page order).
QList<QObject *> treeChildren(const QObject *object);

/// The object as one of the protocol's interfaces; null when it does not take part in it.
template <class Interface> Interface *treeAs(QObject *object) { return dynamic_cast<Interface *>(object); }

} // namespace component
