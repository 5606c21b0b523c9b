#pragma once

#include "frameworkobject.h"
#include "links.h"
#include "model.h"
#include "paramobject.h"

#include "shell/componentlaunch.h"

#include <QObject>
#include <QString>

namespace engine {
class DataSession;
}

namespace component {

/// A class to create by name, and the parameter object its Init receives (shared, not copied).
struct classref {
    QString classname;
    QString modulename; ///< empty for the framework's and the templates' classes
    ParamRef parameters;
};

/// One data source of a component's model: an adapter class, or an embedded sub-table kept in
/// a memo of its master's current row when `classname` is blank.
struct adapterdef {
    QString classname;
    QString modulename;
    ParamRef parameters;   ///< for an adapter: `configdata` and `Autoconfig`
    QString source;        ///< embedded: "MASTERALIAS.MEMOFIELD"
    QString fields;        ///< embedded: the field list of its cursor
    int startnumofrec = 0; ///< embedded: blank rows are offered up to this count plus one
    QString savefilter;    ///< embedded: the condition of the rows that are saved
    bool embeded = false;  ///< carried for the describing factories; the factory goes by `classname`
};

/// The model of a component: its class and its data sources keyed by alias ("CA__" + table),
/// in the order they are added to the model (the first is the default alias).
struct modelref : classref {
    KeyedCollection<adapterdef> adapters;
};

/// What a factory builds for one component id: the controller, its model, its view.
struct componentdef {
    classref controler;
    modelref model;
    classref view;
};

/// The parameter-object form of a model configuration, as a model classref's `parameters`
/// carry it under `configdata`: a member `RefIntRules` whose object members are the rules in
/// ascending order of their names (`modelconfigparam` numbers them so), each with the members
/// Master, Slave, SJoin (object members Table and Exp, in the same name order), SFilterExp,
/// CFilterExp, Add, Move, Read, Update, Delete.
ParamRef modelconfigparam(const modelconfigdata &config);
/// The typed configuration read back from that form; members it does not know are ignored.
modelconfigdata modelconfigfromparam(const ParamObject &configdata);

/// The component factory: holds the descriptions of the components it can build in
/// `components` and builds one on request. Each build runs in the controller's data session
/// and returns the caller's session to it afterwards, also when a step fails. The factory is
/// let go after its one `create`; what it built keeps no reference to it.
///
/// A step that fails is reported (the factory's own error hook does not swallow it). When the
/// controller, the model or an adapter cannot be made, nothing is returned and what was built
/// is dropped: a component without its data would work on the wrong table or on none.
class multimvcfactory2 : public shell::ComponentFactory, public FrameworkObject {
    Q_OBJECT
    Q_PROPERTY(bool lbindcontrols MEMBER lbindcontrols)
public:
    explicit multimvcfactory2(QObject *parent = nullptr);
    QObject *asObject() override { return this; }

    /// The descriptions, by component id ("viewer", "editor", "data", ...).
    KeyedCollection<componentdef> components;
    /// Read by the derived factories: bind the built controls to their data.
    bool lbindcontrols = true;

    /// Empties `components`, runs `initsect1`, applies the parameters, runs `initsect2`.
    void Init(const ParamObject *params = nullptr) override;
    /// The add-all form: TEMPLATE is replaced by that template's settings, any other member
    /// becomes or sets a setting of the factory.
    void parseparam(const ParamObject &params) override { readAddAll(params); }
    /// The shell's entry: Init with the members of the bag.
    void setParameters(const engine::PropertyBag &parameters) override;

    /// Builds the component of an id (compared exactly as stored) and returns its controller,
    /// owned by the caller; null for an id the factory does not hold or a failed build.
    QObject *create(const QString &componentId) override;

    /// The steps of `create`; each looks the description up again and does nothing without it.
    /// Each answers whether its part was built.
    bool attachmodel(const QString &componentId, QObject *controller, engine::DataSession &session);
    bool attachadapters(const QString &componentId, xdestd2 *model, engine::DataSession &session);
    bool attachview(const QString &componentId, QObject *controller, engine::DataSession &session);

    /// Hooks a derived factory fills for each adapter and for the model it describes.
    virtual void createadapterconfigurationdata(const QString &componentId, adapterdef &def, const QString &table) {}
    virtual void createmodelconfigurationdata(const QString &componentId, modelref &model, const QString &table) {}

    /// Reports the fault and marks the build under way as failed.
    void fault(const QString &message) override;

protected:
    const QMetaObject *frameworkBase() const override { return &shell::ComponentFactory::staticMetaObject; }

private:
    componentdef *find(const QString &componentId);
    /// A new object of a class, created (with a parent when given) and initialised with the
    /// classref's parameters; null (reported) when the class is unknown. `what` names the part
    /// in the report the user reads ("kontroler", "model", "adapter", "pogled").
    QObject *make(const classref &ref, QObject *parent, const char *what);

    bool initialised_ = false;
    bool failed_ = false;
};

/// Registers the framework's classes (the controllers, the model, the adapter, the container)
/// in the class registry under the empty module name. Runs once; later calls do nothing.
void registerComponentClasses();

} // namespace component
