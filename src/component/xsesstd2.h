#pragma once

#include "controllerbase.h"

#include "shell/componentlaunch.h"

#include <QObject>

#include <memory>

namespace component {

/// The controller of a component without a window (the "data" components): it runs the tasks
/// of the controller window over a model that lives in a private data session of its own,
/// reports every task with the model's default alias, and is the shell's data controller for
/// record lookups. It has no key map, caption, close guard or print and export; the view a
/// description names is made but never read, and never shown. It ends when its holder lets
/// it go.
class xsesstd2 : public QObject, public ControllerBase, public shell::DataController {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(bool lintask READ lintask)
    Q_PROPERTY(QString ccurrenttaskname READ ccurrenttaskname)
public:
    explicit xsesstd2(QObject *parent = nullptr);
    /// Releases its links, then drops its model and view inside the session they live in.
    ~xsesstd2() override;
    QObject *asObject() override { return this; }

    engine::DataSession &datasession() override { return *session_; }
    bool canholdchildren() const override { return false; }
    /// Takes the model as a property; the controller owns it.
    void setmodel(xdestd2 *model) override;
    /// Takes the view as a property; the controller owns it and keeps it hidden.
    void setview(QObject *view) override;

    /// A task; the report names the model's default alias whatever the taskparams say.
    void exectask(const QString &taskname, ParamRef taskparams) override;
    /// The shell's road to a task: the same, without taskparams; true when it ran.
    bool exectask(const QString &taskname) override;
    void taskdispatch(const QString &taskname, ParamRef &taskparams) override;
    /// After a SAVE of its "new" or "edit" external: reload and stand on the saved object.
    void callback(ParamRef callbackparams) override;
    /// Without an object: the links as the window does, then `linkedobjects` is discarded;
    /// with one: the links to it.
    bool releaselinkedobject(QObject *object = nullptr) override;

    using ControllerBase::filterdata;
    using ControllerBase::finddata;
    using ControllerBase::getdata;
    void filterdata(const engine::PropertyBag &searchParams) override;
    bool finddata(const engine::PropertyBag &searchParams) override;
    int getdata(const engine::PropertyBag &request, engine::PropertyBag &result) override;

    /// Declared for subclasses; they do nothing here.
    virtual void adddatasource() {}
    virtual void setdatasources() {}
    virtual QObject *getcomponent() { return nullptr; }

protected:
    /// The pre-save check: every member that has `procdataentry` and holds changes must
    /// validate (the model and its adapters have none, so it passes).
    bool validatecontrols() override;
    QString reportalias(const ParamRef &given) const override;
    bool isinteractive() const override { return false; }
    QList<QObject *> memberobjects() override;
    const QMetaObject *frameworkBase() const override { return &QObject::staticMetaObject; }

private:
    bool procdataentry(QObject *object);

    std::unique_ptr<engine::DataSession> session_;
    std::unique_ptr<QObject> ownedModel_;
    std::unique_ptr<QObject> ownedView_;
    bool released_ = false;
};

} // namespace component
