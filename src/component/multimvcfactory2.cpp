/*
 * Builds a whole component from its stored definition: the controller first, then the model, its
 * adapters and the view. Each object is made through the class registry, attached, and then
 * initialised with the parameters of its definition. A fault while the controller, model or
 * adapters are built discards the component, whereas a view that fails leaves it usable. The
 * model's rules can also be turned into a parameter object and back. registerComponentClasses has
 * to run before a definition can use the framework's own classes.
 */
#include "multimvcfactory2.h"

#include "controllerbase.h"
#include "model.h"
#include "xcastd2.h"
#include "xcntstd2.h"
#include "xfrmstd2.h"
#include "xsesstd2.h"

#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "shell/classregistry.h"

#include <QWidget>

#include <exception>
#include <memory>

namespace component {

namespace {

const QString kConfigData = QStringLiteral("configdata");
const QString kRules = QStringLiteral("RefIntRules");

/// A member name that keeps its place in the ascending name order: "R0001", "R0002", ...
QString ordinalName(QChar prefix, int n) { return QStringLiteral("%1%2").arg(prefix).arg(n, 4, 10, QLatin1Char('0')); }

engine::Value text(const QString &s) { return engine::Value::text(s); }
engine::Value logical(bool b) { return engine::Value::logical(b); }

} // namespace

// --- model configuration as a parameter object --------------------------------------------------

ParamRef modelconfigparam(const modelconfigdata &config)
{
    // The result holds the rules directly under RefIntRules, the shape that modelconfigfromparam
    // expects.
    ParamRef rules = ParamObject::create();
    int n = 0;
    for (const refintrule &r : config.RefIntRules) {
        ParamRef rule = ParamObject::create();
        rule->set(QStringLiteral("Master"), text(r.Master));
        rule->set(QStringLiteral("Slave"), text(r.Slave));
        ParamRef joins = ParamObject::create();
        // A rule without a join list still gets an empty SJoin object, so a null list reads back
        // as an empty one.
        if (r.SJoin) {
            int j = 0;
            for (const JoinItem &item : *r.SJoin) {
                ParamRef one = ParamObject::create();
                one->set(QStringLiteral("Table"), text(item.Table));
                one->set(QStringLiteral("Exp"), text(item.Exp));
                joins->setObject(ordinalName(QLatin1Char('J'), ++j), one);
            }
        }
        rule->setObject(QStringLiteral("SJoin"), joins);
        rule->set(QStringLiteral("SFilterExp"), text(r.SFilterExp));
        rule->set(QStringLiteral("CFilterExp"), text(r.CFilterExp));
        rule->set(QStringLiteral("Add"), logical(r.Add));
        rule->set(QStringLiteral("Move"), logical(r.Move));
        rule->set(QStringLiteral("Read"), logical(r.Read));
        rule->set(QStringLiteral("Update"), logical(r.Update));
        rule->set(QStringLiteral("Delete"), logical(r.Delete));
        // Numbering starts at 1 and is padded with zeros so that name order equals rule order.
        // Unpadded, "R10" would come before "R2"; padded, "R0002" precedes "R0010".
        rules->setObject(ordinalName(QLatin1Char('R'), ++n), rule);
    }
    ParamRef configdata = ParamObject::create();
    configdata->setObject(kRules, rules);
    return configdata;
}

modelconfigdata modelconfigfromparam(const ParamObject &configdata)
{
    modelconfigdata config;
    const ParamRef rules = configdata.object(kRules);
    // A configuration without rules is valid and gives an empty list.
    if (!rules) return config;
    for (const ParamObject::Member &m : rules->members()) {
        // Plain values among the rules are skipped; only nested objects describe a rule.
        if (!m.isObject()) continue;
        const ParamObject &p = *m.object;
        refintrule r;
        // The model compares aliases exactly and in upper case, so " items " has to become "ITEMS"
        // here or the rule would never apply.
        r.Master = p.value(QStringLiteral("Master")).toText().trimmed().toUpper();
        r.Slave = p.value(QStringLiteral("Slave")).toText().trimmed().toUpper();
        // Created even when no joins follow, so a rule read here never carries a null list.
        r.SJoin = std::make_shared<std::vector<JoinItem>>();
        if (const ParamRef joins = p.object(QStringLiteral("SJoin")))
            for (const ParamObject::Member &j : joins->members())
                if (j.isObject())
                    r.SJoin->push_back({j.object->value(QStringLiteral("Table")).toText(), j.object->value(QStringLiteral("Exp")).toText()});
        r.SFilterExp = p.value(QStringLiteral("SFilterExp")).toText();
        r.CFilterExp = p.value(QStringLiteral("CFilterExp")).toText();
        r.Add = p.value(QStringLiteral("Add")).toBool();
        r.Move = p.value(QStringLiteral("Move")).toBool();
        r.Read = p.value(QStringLiteral("Read")).toBool();
        r.Update = p.value(QStringLiteral("Update")).toBool();
        r.Delete = p.value(QStringLiteral("Delete")).toBool();
        config.RefIntRules.push_back(std::move(r));
    }
    return config;
}

// --- the factory ---------------------------------------------------------------------------------

multimvcfactory2::multimvcfactory2(QObject *parent) : shell::ComponentFactory(parent) {}

void multimvcfactory2::Init(const ParamObject *params)
{
    // Set before the base creation runs, so a create() called during it does not start Init again.
    initialised_ = true;
    // Emptied before the base creation, so a second Init starts afresh and definitions added
    // during that creation survive.
    components.clear();
    FrameworkObject::Init(params);
}

// The temporary object lasts until this call ends, so nothing started by Init may keep the bare
// pointer.
void multimvcfactory2::setParameters(const engine::PropertyBag &parameters) { Init(ParamObject::fromBag(parameters).get()); }

// The pointer leads into the collection and holds only while the collection is unchanged. That is
// why the build steps look the definition up again and copy what they need from it. An unknown id
// gives null.
componentdef *multimvcfactory2::find(const QString &componentId)
{
    // The id is compared exactly as it is stored.
    for (int i = 0; i < components.size(); ++i)
        if (components.keyAt(i) == componentId) return &components.at(i);
    return nullptr;
}

void multimvcfactory2::fault(const QString &message)
{
    // Remembered as well as reported: a fault raised deep inside some Init that returns normally
    // still makes create() give up.
    failed_ = true;
    engine::reportRuntimeError(message);
}

QObject *multimvcfactory2::make(const classref &ref, QObject *parent, const char *what)
{
    const QString module = ref.modulename.trimmed();
    const QString className = ref.classname.trimmed();
    QObject *made = nullptr;
    try {
        // The registry keeps widgets and plain objects apart, and a widget is created with a
        // QWidget parent, or with none when the given parent is not a widget.
        if (shell::ClassRegistry::hasWidget(module, className)) {
            auto *parentWidget = qobject_cast<QWidget *>(parent);
            made = shell::ClassRegistry::createWidget(module, className, parentWidget);
            if (made && parent && !parentWidget) made->setParent(parent);
        } else {
            made = shell::ClassRegistry::createObject(module, className, parent);
        }
    } catch (const std::exception &e) {
        // A constructor that throws becomes a reported fault, so callers have only a null result
        // to check.
        fault(QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (!made) {
        // The last argument, the role of the object in the component, serves this message alone.
        fault(QStringLiteral("Klasa \"%1\" modula \"%2\" (%3) ne postoji.")
                  .arg(className, module, QString::fromUtf8(what)));
        return nullptr;
    }
    return made;
}

/// Runs the object's creation with its parameters; a fault inside it fails the build.
static bool initialise(multimvcfactory2 &factory, QObject *object, const ParamRef &params)
{
    FrameworkObject *fo = frameworkObject(object);
    // A class outside the framework has no creation step to run, which counts as success.
    if (!fo) return true;
    try {
        // A definition without parameters passes a null pointer here.
        fo->Init(params.get());
    } catch (const std::exception &e) {
        factory.fault(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

QObject *multimvcfactory2::create(const QString &componentId)
{
    // The definitions are filled in on first use if nobody has called Init before.
    if (!initialised_) Init();
    // An unknown id returns null quietly, without a fault.
    if (!find(componentId)) return nullptr;
    // Each build starts with a clean flag; a failure in an earlier component would otherwise
    // condemn this one.
    failed_ = false;

    // Copied, because initialising the controller runs code that could change the collection.
    const classref controllerRef = find(componentId)->controler;
    QObject *made = make(controllerRef, nullptr, "kontroler");
    if (!made) return nullptr;
    auto *controller = dynamic_cast<ControllerBase *>(made);
    if (!controller) {
        fault(QStringLiteral("Klasa \"%1\" modula \"%2\" nije kontroler komponente.")
                  .arg(controllerRef.classname.trimmed(), controllerRef.modulename.trimmed()));
        delete made;
        return nullptr;
    }
    // From here on an early return deletes the controller together with the children attached to
    // it.
    std::unique_ptr<QObject> held(made);
    // The flag is tested too, since Init can report a fault and still return normally. The
    // controller's session is asked for only after this step.
    if (!initialise(*this, made, controllerRef.parameters) || failed_) return nullptr;

    engine::DataSession &session = controller->datasession();
    const bool modelBuilt = attachmodel(componentId, made, session);
    // Adapters are children of the model and are not tried when the model failed.
    const bool adaptersBuilt = modelBuilt && attachadapters(componentId, controller->model(), session);
    // A component without its data would work on the wrong table or on none.
    if (!modelBuilt || !adaptersBuilt || failed_) {
        // The half-built component is taken down under the same session guard that its building
        // used.
        engine::SessionGuard inSession(session);
        held.reset();
        return nullptr;
    }
    // A view that cannot be made is reported; the component still works on its data.
    attachview(componentId, made, session);
    // The controller was made without a parent, so the caller now owns it.
    return held.release();
}

bool multimvcfactory2::attachmodel(const QString &componentId, QObject *controllerObject, engine::DataSession &session)
{
    const componentdef *def = find(componentId);
    auto *controller = dynamic_cast<ControllerBase *>(controllerObject);
    if (!def || !controller) return false;
    const modelref ref = def->model;
    engine::SessionGuard inSession(session);
    // A controller that can hold children becomes the parent of the model, which also gets a fixed
    // object name. Otherwise the model is made without a parent and is reached through setmodel.
    const bool asChild = controller->canholdchildren();
    QObject *made = make(ref, asChild ? controllerObject : nullptr, "model");
    if (!made) return false;
    auto *model = qobject_cast<xdestd2 *>(made);
    if (!model) {
        fault(QStringLiteral("Klasa \"%1\" modula \"%2\" nije model komponente.").arg(ref.classname.trimmed(), ref.modulename.trimmed()));
        delete made;
        return false;
    }
    if (asChild) model->setObjectName(QStringLiteral("model"));
    // The rules are in place before the model is initialised, so its creation can already rely on
    // them.
    if (ref.parameters)
        if (const ParamRef configdata = ref.parameters->object(kConfigData)) model->configdata = modelconfigfromparam(*configdata);
    // The controller takes the model first, so a failed creation goes with the controller.
    controller->setmodel(model);
    return initialise(*this, model, ref.parameters);
}

bool multimvcfactory2::attachadapters(const QString &componentId, xdestd2 *model, engine::DataSession &session)
{
    const componentdef *def = find(componentId);
    if (!def || !model) return false;
    // A copy, because the adapters' own creation runs inside the loop and could change the stored
    // definitions.
    const KeyedCollection<adapterdef> adapters = def->model.adapters;
    engine::SessionGuard inSession(session);
    bool ok = true;
    for (int i = 0; i < adapters.size(); ++i) {
        const QString key = adapters.keyAt(i);
        const adapterdef &a = adapters.at(i);
        datasourceentry entry;
        entry.alias = key;
        entry.cannavigate = true;
        entry.datamanmode = 0;
        entry.multiselect = true;
        entry.updated = false;
        entry.parentalias.clear();
        // A definition without a class describes an embedded list, which gets a source and fields
        // instead of an adapter.
        if (a.classname.trimmed().isEmpty()) {
            entry.embeded = true;
            entry.source = a.source;
            entry.fields = a.fields;
            entry.startnumofrec = a.startnumofrec;
            entry.savefilter = a.savefilter;
        } else {
            entry.embeded = false;
            // The model becomes the adapter's parent and deletes it along with itself.
            QObject *made = make(classref{a.classname, a.modulename, a.parameters}, model, "adapter");
            auto *adapter = qobject_cast<xcastd2 *>(made);
            if (!adapter) {
                if (made) {
                    fault(QStringLiteral("Klasa \"%1\" modula \"%2\" nije adapter podataka.")
                              .arg(a.classname.trimmed(), a.modulename.trimmed()));
                    delete made;
                }
                // The loop goes on after a failure, so one build reports the faults of the
                // remaining adapters as well; the result stays false.
                ok = false;
                continue;
            }
            adapter->setObjectName(key);
            // An adapter whose creation failed is still added to the model; the false result makes
            // create() discard the whole component.
            if (!initialise(*this, adapter, a.parameters)) ok = false;
            entry.adapter = adapter;
        }
        // The entry is moved into the model and must not be used after this line.
        model->adddatasource(std::move(entry));
    }
    return ok;
}

bool multimvcfactory2::attachview(const QString &componentId, QObject *controllerObject, engine::DataSession &session)
{
    const componentdef *def = find(componentId);
    auto *controller = dynamic_cast<ControllerBase *>(controllerObject);
    if (!def || !controller) return false;
    const classref ref = def->view;
    engine::SessionGuard inSession(session);
    const bool asChild = controller->canholdchildren();
    QObject *view = make(ref, asChild ? controllerObject : nullptr, "pogled");
    if (!view) return false;
    if (asChild) view->setObjectName(QStringLiteral("view"));
    // The controller gets the view before the view is initialised, so code running in that
    // creation can already find it there.
    controller->setview(view);
    const bool ok = initialise(*this, view, ref.parameters);
    // Only a window shows its view; a free one would be a window of its own.
    if (asChild)
        if (auto *w = qobject_cast<QWidget *>(view)) w->setVisible(true);
    // create() does not look at this result, so a failed view creation does not cost the component
    // its data.
    return ok;
}

// --- the framework's classes ---------------------------------------------------------------------

void registerComponentClasses()
{
    static bool done = false;
    if (done) return;
    // Marked at once, so repeated calls register nothing twice.
    done = true;
    using shell::ClassRegistry;
    const QString none;
    // Visual classes go in as widgets and the rest as objects; make() relies on this division when
    // it picks the way to create one.
    ClassRegistry::addWidget(none, QStringLiteral("xfrmstd2"), [](QWidget *p) { return new xfrmstd2(p); });
    ClassRegistry::addWidget(none, QStringLiteral("xfrmstddlg2"), [](QWidget *p) { return new xfrmstddlg2(p); });
    ClassRegistry::addWidget(none, QStringLiteral("xcntstd2"), [](QWidget *p) { return new xcntstd2(p); });
    ClassRegistry::addObject(none, QStringLiteral("xsesstd2"), [](QObject *p) { return new xsesstd2(p); });
    ClassRegistry::addObject(none, QStringLiteral("xdestd2"), [](QObject *p) { return new xdestd2(p); });
    ClassRegistry::addObject(none, QStringLiteral("xcastd2"), [](QObject *p) { return new xcastd2(p); });
}

} // namespace component
