#pragma once

#include "frameworkobject.h"
#include "links.h"
#include "tree.h"

class QWidget;

namespace component {

/// The tree protocol as the page frame, the page and the container perform it: notes pass on,
/// the changed status climbs and descends, links are released down the tree, and tasks, moves
/// and data questions go to the parent, which in the end is the controller.
class TreeContainer : public FrameworkObject,
                      public TreeNotes,
                      public TreeStatus,
                      public TreeLinks,
                      public TreeTasks,
                      public TreeData,
                      public TreeUnique,
                      public TreeRefresh {
public:
    /// The widget this container is.
    virtual QWidget *asWidget() = 0;
    QObject *asObject() override;

    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;

    void setupdatedstatus(bool value, QObject *sender) override;
    bool lupdated() const override { return lupdated_; }
    void setLupdated(bool value) { lupdated_ = value; }

    LinkedObjects &linkedobjects() override { return linkedobjects_; }
    bool releaselinkedobject(QObject *object = nullptr) override;
    /// The components this object can open; created empty, filled by no class of the tree.
    Externals &externals() { return externals_; }

    /// With `taskparams` the request goes on unchanged; with the name alone it goes on with
    /// the `taskparams` that `taskParamsOfName` makes.
    void exectask(const QString &taskname, ParamRef taskparams = nullptr) override;

    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    bool movelast(const QString &alias, bool onlyChildren = false) override;
    bool movenext(const QString &alias, bool onlyChildren = false) override;
    bool moveprev(const QString &alias, bool onlyChildren = false) override;
    bool moveinchildren(const QString &alias, const QString &direction) override;
    DataSourceProp getdatasourceprop(const QString &alias, const QString &property) override;
    /// The parent's answer; false when the parent does not answer it.
    bool chkisunique(const ParamObject &searchparams) override;

    /// Refreshes every child that can be refreshed, in order (hidden ones too), then itself.
    void Refresh() override;

protected:
    /// The `taskparams` of a task requested by name alone: one member `Alias` naming the table
    /// of the control that holds the focus here (page, container).
    virtual ParamRef taskParamsOfName();

private:
    bool lupdated_ = false;
    LinkedObjects linkedobjects_;
    Externals externals_;
};

} // namespace component
