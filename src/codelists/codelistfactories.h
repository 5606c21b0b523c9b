#pragma once

#include "codelistcomponent.h"

#include "component/appcontrollers.h"

namespace codelists {

// The members of the component code lists that differ from the template.

/// The model of the countries' component: a saved country also carries its code and name in
/// the fields of the first-generation countries list (`sifra` = `ison3`, `imedrz` = `naziv`),
/// so partners get the same code and name whichever window keeps the list.
class drzavemodel : public component::model {
    Q_OBJECT
public:
    explicit drzavemodel(QObject *parent = nullptr) : component::model(parent) {}

protected:
    bool beforesave(const QString &alias) override;
};

/// The countries' factory; as `teclist` it is registered under another module and still
/// builds the library `drzave`'s browser, editor and data component.
class drzavefactory : public codelistfactory {
    Q_OBJECT
public:
    explicit drzavefactory(QObject *parent = nullptr);
    void initsect1() override;
};

/// The rates' factory: the browser shows the letter and numeric codes, the units and the
/// middle rate only.
class tecajifactory : public codelistfactory {
    Q_OBJECT
public:
    explicit tecajifactory(QObject *parent = nullptr);
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
};

/// The guarantees' factory: ordered by reference number; no column shows the access code,
/// and an export leaves it out.
class guafactory : public codelistfactory {
    Q_OBJECT
public:
    explicit guafactory(QObject *parent = nullptr);
    void initsect1() override;
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
};

/// The control result codes' factory: a build that raises an error gives no component.
class gdctrlrescodesfactory : public codelistfactory {
    Q_OBJECT
public:
    explicit gdctrlrescodesfactory(QObject *parent = nullptr);
    QObject *create(const QString &componentId) override;
    void fault(const QString &message) override;

private:
    bool trapping_ = false;
    bool caught_ = false;
};

/// The browser of the lookup configuration: no editor exists, so New and Edit do nothing.
class lookupbrowser : public component::browsercontroler {
    Q_OBJECT
public:
    explicit lookupbrowser(QWidget *parent = nullptr) : component::browsercontroler(parent) {}
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
};

/// The lookup configuration's factory: a browser without New and Edit, a data component.
class lookupfactory : public codelistfactory {
    Q_OBJECT
public:
    explicit lookupfactory(QObject *parent = nullptr);
    void initsect1() override;
    void createviewcommandbar(const QString &componentId, QObject *controller) override;
};

} // namespace codelists
