/*
 * Runs a component's tasks and takes row operations either to its model or to a linked component.
 * `exectask` admits one task at a time, dispatches it under guards and then reports to the caller.
 * The form operations run their hooks and data calls as steps that stop at the first failure, and
 * set the model's modes after success. `faults_` ties this together: `fault` raises it and `step`
 * compares it. `linkedobjects_` holds the caller, filled in by `parseparam`, beside the components
 * that `docomp` builds from `externals_`.
 */
#include "controllerbase.h"

#include "model.h"
#include "windowhost.h"

#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"

#include <QMetaMethod>
#include <QWidget>

#include <exception>
#include <memory>

namespace component {

namespace {

const QString kTemplate = QStringLiteral("TEMPLATE");

// Task names, notes and aliases pass through here before they are compared, so " edit " and "EDIT"
// count as the same.
QString upperTrim(const QString &s) { return s.trimmed().toUpper(); }

/// The bound table of a control source: the part between the first "!" (or the start) and
/// the first "." after it; empty for a bare field name.
QString aliasOfControlSource(const QString &source)
{
    // For "DATA!ITEMS.NAME" the "!" is at 4, the rest is "ITEMS.NAME" and the result "ITEMS". For
    // "NAME" there is no dot, so the result is empty and `setupdatedstatus` changes no mode.
    const int bang = source.indexOf(QLatin1Char('!'));
    const QString rest = bang >= 0 ? source.mid(bang + 1) : source;
    const int dot = rest.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : rest.left(dot).trimmed();
}

/// A text setting of an object: its framework setting of that name, else its Qt property.
QString textSetting(QObject *object, const char *name)
{
    if (!object) return QString();
    // A framework setting that exists wins even when its value is empty; the Qt property is read
    // only when the object has no such setting.
    if (FrameworkObject *fo = frameworkObject(object))
        if (fo->hasNamedProperty(QString::fromLatin1(name)))
            return fo->propertyValue(QString::fromLatin1(name)).value_or(engine::Value()).toText();
    const QVariant v = object->property(name);
    return v.isValid() ? v.toString() : QString();
}

} // namespace

// Packs what `docomp` later reads back under the same member names. Missing parameters become an
// empty object, so the "parameters" member is there in either case.
ParamRef factoryref(const QString &factoryClass, const QString &module, const QString &componentId, ParamRef parameters)
{
    ParamRef ref = ParamObject::create();
    ref->set(QStringLiteral("class"), engine::Value::text(factoryClass));
    ref->set(QStringLiteral("module"), engine::Value::text(module));
    ref->set(QStringLiteral("component"), engine::Value::text(componentId));
    ref->setObject(QStringLiteral("parameters"), parameters ? parameters : ParamObject::create());
    return ref;
}

// The entry form `externals_` expects: `docomp` looks for the "factory" object and builds nothing
// when it is absent.
ParamRef externaldef(ParamRef factory)
{
    ParamRef def = ParamObject::create();
    def->set(QStringLiteral("object"), engine::Value());
    def->setObject(QStringLiteral("factory"), std::move(factory));
    return def;
}

ParamRef printmanfactoryref()
{
    return factoryref(QStringLiteral("factory"), QStringLiteral("printman"), QStringLiteral("chooser"));
}

ControllerBase::~ControllerBase() = default;

void ControllerBase::setmodel(xdestd2 *model) { model_ = model; }

void ControllerBase::setview(QObject *view) { view_ = view; }

// --- tasks -------------------------------------------------------------------------------------

void ControllerBase::exectask(const QString &taskname, ParamRef taskparams)
{
    // The alias is settled before the task runs, so the report names the table the task was
    // started for even if the default alias changes meanwhile.
    const QString alias = reportalias(taskparams);
    if (!taskparams) taskparams = ParamObject::create();
    const QString name = upperTrim(taskname);
    // A task sent while another one runs is dropped without a report to the caller; this also
    // covers a task that sends one to its own controller.
    if (!registertask(name)) return;
    // The task's run-time errors name the component and the task in their chain of calls.
    const QObject *self = asObject();
    const engine::OperationScope operation(QStringLiteral("Komponenta %1: zadatak %2")
                                               .arg(self ? QString::fromLatin1(self->metaObject()->className()) : QString(), name));
    // Each stage has its own guard: a failed preparation does not stop the dispatch, and a failed
    // dispatch does not stop the clean-up, the report or `aftertask`.
    guard([&] { preparetask(name); });
    guard([&] { taskdispatch(name, taskparams); });
    guard([&] { unregistertask(name); });
    // A failing step never leaves the controller busy.
    if (lintask_) {
        lintask_ = false;
        ccurrenttaskname_.clear();
    }
    // The report goes out after the busy flag is cleared, so a caller may send the next task from
    // inside its callback. The task name is passed along because `ccurrenttaskname_` is already
    // empty here.
    guard([&] { docallback(name, alias); });
    guard([&] { aftertask(name); });
}

// Claims the controller for one task. False means that another task holds it, and the name of that
// task stays as it was.
bool ControllerBase::registertask(const QString &taskname)
{
    if (lintask_) return false;
    ccurrenttaskname_ = taskname;
    lintask_ = true;
    return true;
}

bool ControllerBase::unregistertask(const QString &)
{
    // False when no task is registered, which makes a second call harmless to the state.
    if (!lintask_) return false;
    ccurrenttaskname_.clear();
    lintask_ = false;
    return true;
}

QString ControllerBase::reportalias(const ParamRef &given) const
{
    // An alias that was handed in wins even when its text is empty; the model's default serves
    // only when the member is missing.
    if (given && given->has(QStringLiteral("Alias"))) return given->value(QStringLiteral("Alias")).toText();
    return model_ ? model_->getdefaultalias() : QString();
}

// Tells the caller that a task has ended. It needs both a callback name and a living caller
// object, and does nothing when either is missing.
void ControllerBase::docallback(const QString &taskname, const QString &alias)
{
    const LinkEntry *caller = linkedobjects_.find(kCallerLink);
    if (!caller || caller->callback.trimmed().isEmpty()) return;
    QObject *target = caller->object;
    if (!target) return;
    ParamRef report = ParamObject::create();
    report->setRef(QStringLiteral("id"), asObject());
    report->set(QStringLiteral("key"), engine::Value::text(caller->key));
    report->set(QStringLiteral("task"), engine::Value::text(taskname));
    report->set(QStringLiteral("Alias"), engine::Value::text(alias));
    // The key is read now, after the task, so that after an add or a move the caller learns the
    // row that is current at the end.
    report->setObject(QStringLiteral("ObjId"), currentobjid(alias));
    const QString method = caller->callback.trimmed();
    // The usual name "callback" takes the direct interface. Other names, and targets without that
    // interface, go through the search of Qt methods below.
    if (method.compare(QLatin1String("callback"), Qt::CaseInsensitive) == 0)
        if (auto *receiver = dynamic_cast<TreeCallback *>(target)) {
            receiver->callback(report);
            return;
        }
    const QMetaObject *meta = target->metaObject();
    // Only methods known to Qt's meta-object (slots, signals, invokables) are found. The search
    // starts at index 0, so inherited methods come first, and the first one with a matching name
    // and one parameter is called.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.parameterCount() == 1 && QString::fromLatin1(m.name()).compare(method, Qt::CaseInsensitive) == 0) {
            m.invoke(target, Qt::DirectConnection, Q_ARG(component::ParamRef, report));
            return;
        }
    }
    fault(QStringLiteral("Pozivatelj nema operaciju \"%1\" za izvještaj o zadatku.").arg(method));
}

// --- parameters --------------------------------------------------------------------------------

void ControllerBase::parseparam(const ParamObject &params)
{
    // Holds the templates open on the current path of nesting, not all templates seen so far.
    QStringList expanding;
    parsemembers(params, expanding);
}

void ControllerBase::parsemembers(const ParamObject &params, QStringList &expanding)
{
    for (const ParamObject::Member &m : params.members()) {
        const QString name = m.name.trimmed().toUpper();
        if (name.isEmpty()) continue;
        if (name == kTemplate && !m.isObject() && !m.isRef) {
            // A template that is being expanded already adds nothing a second time.
            const QString templateName = m.value.toText();
            if (expanding.contains(templateName)) continue;
            expanding << templateName;
            // The template's members are read at the place where its name stands, before the
            // members that follow it. If A names B and B names A, the inner A is skipped.
            parsemembers(*ParamObject::fromBag(shell::dbGetLookupTemplate(templateName)), expanding);
            // Taking the name off again lets the same template be used a second time beside the
            // first, just not inside itself.
            expanding.removeLast();
            continue;
        }
        if (name == QLatin1String("CALLER_ID") || name == QLatin1String("CALLER_OBJECT") || name == QLatin1String("CALLER_KEY")
            || name == QLatin1String("CALLER_CALLBACK")) {
            setcallerlink(m);
            continue;
        }
        // Each member is handed over in an object of its own, which keeps the order of the members
        // and their kind: object, reference or plain value.
        ParamObject one;
        if (m.isObject()) one.setObject(m.name, m.object);
        else if (m.isRef) one.setRef(m.name, m.ref);
        else one.set(m.name, m.value);
        readAddAll(one);
    }
}

// Collects the caller's members into one link entry. They may come in any order, since the first
// one creates the entry and the others complete it.
void ControllerBase::setcallerlink(const ParamObject::Member &m)
{
    LinkEntry *caller = linkedobjects_.find(kCallerLink);
    if (!caller) caller = &linkedobjects_.set(kCallerLink, LinkEntry{});
    const QString name = m.name.trimmed().toUpper();
    // Both CALLER_ID and CALLER_OBJECT end in the last branch, so the later of the two counts, and
    // a member that is not a reference clears the caller.
    if (name == QLatin1String("CALLER_KEY")) caller->key = m.value.toText();
    else if (name == QLatin1String("CALLER_CALLBACK")) caller->callback = m.value.toText();
    else caller->object = m.isRef ? m.ref : nullptr;
}

// --- links -------------------------------------------------------------------------------------

void ControllerBase::docomp(const QString &key, ParamRef params)
{
    const ParamRef *def = externals_.find(key);
    if (!def || !*def) return;
    const ParamRef factory = (*def)->object(QStringLiteral("factory"));
    if (!factory) return;
    // Parameters that are handed in replace the stored ones as a whole; the two sets are not
    // merged.
    const ParamRef handed = params ? params : factory->object(QStringLiteral("parameters"));
    const QString className = factory->value(QStringLiteral("class")).toText().trimmed();
    const QString module = factory->value(QStringLiteral("module")).toText().trimmed();
    const QString componentId = factory->value(QStringLiteral("component")).toText();

    // The factory is owned here and destroyed on return. Qt deletes children with their parent, so
    // a component parented to it has to be detached first.
    std::unique_ptr<QObject> made(shell::ClassRegistry::createObject(module, className));
    auto *maker = qobject_cast<shell::ComponentFactory *>(made.get());
    if (!maker) {
        fault(QStringLiteral("Komponenta \"%1\" (%2) nije dostupna: tvornica \"%3\" modula \"%4\" ne postoji.")
                  .arg(componentId, key, className, module));
        return;
    }
    maker->setParameters(engine::PropertyBag());
    QObject *component = maker->create(componentId);
    if (!component) return;
    // The factory goes; the component stays with this controller.
    if (component->parent() == maker) component->setParent(nullptr);
    // Parameters are read before the component is linked, so it knows its caller by the time
    // `linkedcomponent` gives it out.
    if (handed)
        if (FrameworkObject *fo = frameworkObject(component)) fo->parseparam(*handed);
    // An existing entry keeps its key and callback and only gets the new object.
    if (LinkEntry *entry = linkedobjects_.find(key)) entry->object = component;
    else linkedobjects_.set(key, LinkEntry{QString(), component, QString()});
}

// Parameters that make this controller the caller of a component it opens: the component's
// `docallback` then reports to `callback` here, with `key` telling which link it is.
ParamRef ControllerBase::callerparams(const QString &key)
{
    ParamRef p = ParamObject::create();
    p->setRef(QStringLiteral("caller_id"), asObject());
    p->set(QStringLiteral("caller_callback"), engine::Value::text(QStringLiteral("callback")));
    p->set(QStringLiteral("caller_key"), engine::Value::text(key));
    return p;
}

// True also for an entry whose object is gone. The operations rely on this: the entry, not the
// living component, decides whether work is handed on.
bool ControllerBase::haslink(const QString &key) const { return linkedobjects_.find(key) != nullptr; }

// Gives the component linked under `key`, building it on first use or after the earlier one has
// gone. May return null.
QObject *ControllerBase::linkedcomponent(const QString &key)
{
    const LinkEntry *entry = linkedobjects_.find(key);
    if (!entry || !entry->object) guard([&] { docomp(key, callerparams(key)); });
    // Looked up again, because `docomp` may have added the entry or put a new object into it.
    entry = linkedobjects_.find(key);
    return entry ? entry->object.data() : nullptr;
}

void ControllerBase::sendtask(QObject *component, const QString &taskname, ParamRef taskparams)
{
    if (auto *tasks = treeAs<TreeTasks>(component)) tasks->exectask(taskname, std::move(taskparams));
}

void ControllerBase::showcomponent(QObject *component)
{
    if (auto *w = qobject_cast<QWidget *>(component)) showcomponentwindow(w);
}

void ControllerBase::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    guard([&] { processnote(sender, note, para); });
}

// The children in the tree plus the model, which is added only when the tree does not already list
// it, so that it gets a note once.
QList<QObject *> ControllerBase::memberobjects()
{
    QList<QObject *> members = treeChildren(asObject());
    if (model_ && !members.contains(model_.data())) members << model_.data();
    return members;
}

void ControllerBase::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    guard([&] { processnote(sender, note, para); });
    for (QObject *member : memberobjects())
        if (auto *n = treeAs<TreeNotes>(member)) guard([&] { n->notifychildren(sender, note, para); });
}

// Keeps an editor that is already open on the current row. It acts on ROWCHANGE alone and never
// opens an editor by itself.
void ControllerBase::processnote(QObject *, const QString &note, ParamRef para)
{
    if (upperTrim(note) != notename::ROWCHANGE) return;
    const LinkEntry *edit = linkedobjects_.find(externalkey::EDIT);
    if (!edit || !edit->object) return;
    // Guarded pointer, as the editor may be deleted while it carries out the task; the cast below
    // then yields null.
    QPointer<QObject> editor = edit->object;
    const QString alias = para ? upperTrim(para->value(QStringLiteral("alias")).toText()) : QString();
    sendtask(editor, QStringLiteral("EDIT"), currentobjid(alias));
    if (auto *w = qobject_cast<QWidget *>(editor.data())) w->update();
}

// Empties the entries but keeps them, so `haslink` stays true and `linkedcomponent` builds the
// component anew when it is next needed.
void ControllerBase::forgetlinks(QObject *object)
{
    for (int i = 0; i < linkedobjects_.size(); ++i)
        if (linkedobjects_.at(i).object == object) linkedobjects_.at(i).object = nullptr;
}

// Undoes the links in both directions. The caller's entry is removed first so that the loop below
// does not release the caller as if it were a component opened here.
void ControllerBase::releaselinks()
{
    if (LinkEntry *caller = linkedobjects_.find(kCallerLink)) {
        // The opener keeps its entry for this component, emptied, and opens a new one next time.
        if (auto *opener = treeAs<TreeLinks>(caller->object.data())) {
            const QString key = caller->key;
            guard([&] {
                // The opener's entry is cleared only if it still points to this component or to
                // nothing; another component opened under the same key since then stays linked.
                LinkEntry *back = opener->linkedobjects().find(key);
                if (back && (!back->object || back->object == asObject())) back->object = nullptr;
            });
        }
        linkedobjects_.remove(kCallerLink);
    }
    for (int i = 0; i < linkedobjects_.size(); ++i) {
        QPointer<QObject> linked = linkedobjects_.at(i).object;
        if (!linked) continue;
        if (auto *l = treeAs<TreeLinks>(linked.data())) guard([&] { l->releaselinkedobject(); });
        // Releasing a component may run code that shortens the list, so the index is checked again
        // before the entry is written.
        if (i < linkedobjects_.size()) linkedobjects_.at(i).object = nullptr;
        // A component without a window lives as long as its holder holds it; windows stay
        // on screen without a caller.
        if (linked && !linked->isWidgetType()) linked->deleteLater();
    }
}

// --- changed status ----------------------------------------------------------------------------

void ControllerBase::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        const QString alias = aliasOfControlSource(textSetting(sender, "ControlSource"));
        // Only a table in mode 0 is switched, so a row already in mode 2 after an add or edit
        // keeps that mode while the user types.
        if (!alias.isEmpty() && model_ && datamanmode(alias) == 0 && model_->entry(alias)) setmodes(alias, 1, false);
    } else {
        for (QObject *member : memberobjects())
            if (auto *s = treeAs<TreeStatus>(member)) guard([&] { s->setupdatedstatus(false, sender); });
    }
    setLupdated(value);
}

// --- operations --------------------------------------------------------------------------------

bool ControllerBase::saveform(const QString &alias)
{
    bool ok = step([&] { return beforesave(alias); });
    if (ok) ok = step([&] { return validatecontrols(); });
    if (ok) ok = step([&] { return datasave(alias); });
    // Runs on success and on failure and is told which. A fault inside it is reported but does not
    // turn a completed save into a failed one.
    guard([&] { aftersave(alias, ok); });
    if (ok) {
        setmodes(alias, 0, true);
        guard([&] { setupdatedstatus(false, asObject()); });
    }
    return ok;
}

bool ControllerBase::revertform(const QString &alias)
{
    bool ok = step([&] { return beforerevert(alias); });
    if (ok) {
        ok = step([&] { return datarevert(alias); });
        // The `else` belongs to the result of `datarevert`: a failing `afterrevert` makes the
        // operation fail but does not call `afterrevertfailed`.
        if (ok) ok = step([&] { return afterrevert(alias); });
        else guard([&] { afterrevertfailed(alias); });
    }
    if (ok) {
        setmodes(alias, 0, true);
        guard([&] { setupdatedstatus(false, asObject()); });
    }
    return ok;
}

bool ControllerBase::addform(const QString &alias)
{
    // The component is opened before the link is tested, because opening is what creates the link
    // the first time.
    QObject *external = linkedcomponent(externalkey::NEW);
    if (haslink(externalkey::NEW)) {
        if (external) {
            QPointer<QObject> c = external;
            guard([&] { sendtask(c, QStringLiteral("NEW")); });
            if (c) showcomponent(c);
        }
        return true;
    }
    // Reached when nothing is linked, also after a factory that could not be made. That fault was
    // counted before this step starts, so it does not fail the add in place.
    bool ok = step([&] { return beforeadd(alias); });
    if (ok) {
        ok = step([&] { return dataadd(alias); });
        guard([&] { afteradd(alias, ok); });
    }
    if (ok) {
        setmodes(alias, 2, false);
        guard([&] { showrow(); });
    }
    return ok;
}

bool ControllerBase::editform(const QString &alias, ParamRef objId)
{
    // Nothing to correct (an empty table, the pointer past the last row): no editor opens, where
    // the typing would have no row to go into and its save would store nothing.
    const ParamRef *def = externals_.find(externalkey::EDIT);
    // The test uses the current row and not `objId`, since the linked editor is sent the current
    // row's key.
    if ((haslink(externalkey::EDIT) || (def && *def)) && !namesanobject(*currentobjid(alias))) return false;
    QObject *external = linkedcomponent(externalkey::EDIT);
    if (haslink(externalkey::EDIT)) {
        if (external) {
            QPointer<QObject> c = external;
            guard([&] { sendtask(c, QStringLiteral("EDIT"), currentobjid(alias)); });
            if (c) showcomponent(c);
        }
        return true;
    }
    // With changes pending the row is not read again, as a fresh read could replace what was
    // typed.
    if (lupdated_) return true;
    bool ok = step([&] { return beforeedit(alias); });
    if (ok) {
        // The key is taken after `beforeedit`, so a hook that moves to another row is respected.
        const ParamRef id = objidfortask(alias, objId);
        ok = step([&] { return dataedit(alias, *id); });
        guard([&] { afteredit(alias, ok); });
        // What the read brought is shown, also when it failed: the controls must never show
        // a row other than the current one, or typing would write into the wrong row.
        guard([&] { showrow(); });
    }
    if (ok) setmodes(alias, 2, false);
    return ok;
}

bool ControllerBase::deleteform(const QString &alias, ParamRef objId)
{
    // Whether the delete is handed on is worked out from the link and the definition without
    // opening anything, as the user may still decline.
    const ParamRef *def = externals_.find(externalkey::DELETE_);
    const bool handedOn = haslink(externalkey::DELETE_) || (def && *def);
    // A window deletes in place only in browse mode.
    auto inPlaceRefused = [&] { return isinteractive() && datamanmode(alias) != 0; };
    // Nothing to delete (an empty table, the pointer past the last row): nothing is asked.
    if (!namesanobject(*(handedOn ? currentobjid(alias) : objidfortask(alias, objId)))) return false;
    if (!handedOn && inPlaceRefused()) return false;
    // The data component is opened only for a delete the user confirmed.
    if (!confirmdelete()) return false;
    if (handedOn) {
        QObject *external = linkedcomponent(externalkey::DELETE_);
        // Tested again after the attempt to open: a definition alone was enough to get here, but
        // only an entry means the component takes over the delete.
        if (haslink(externalkey::DELETE_)) {
            if (external) {
                QPointer<QObject> c = external;
                guard([&] { sendtask(c, QStringLiteral("DELETE"), currentobjid(alias)); });
                if (c && !isinteractive()) showcomponent(c);
            }
            return true;
        }
        // Its factory built nothing: the delete runs in place.
        if (inPlaceRefused()) return false;
    }
    bool ok = step([&] { return beforedelete(alias); });
    if (ok) {
        // Worked out again rather than kept from the check above, because `beforedelete` may have
        // changed the current row.
        const ParamRef id = objidfortask(alias, objId);
        ok = step([&] { return datadelete(alias, *id); });
        guard([&] { afterdelete(alias, ok); });
    }
    if (ok) {
        setmodes(alias, 0, true);
        guard([&] { showrow(); });
    }
    return ok;
}

// Unlike the other operations it leaves the modes and the pending-changes flag alone.
// `afterreload` runs only after a successful read, and its failure fails the whole.
bool ControllerBase::reloadform(const QString &alias)
{
    bool ok = step([&] { return beforereload(alias); });
    if (ok) ok = step([&] { return datareload(alias); });
    if (ok) ok = step([&] { return afterreload(alias); });
    return ok;
}

// --- handed to the model -----------------------------------------------------------------------

bool ControllerBase::dataadd(const QString &alias) { return model_ && model_->dataadd(alias); }
// Starting an edit is a read of the row; it is `editform` that marks the table as being edited
// afterwards.
bool ControllerBase::dataedit(const QString &alias, const ParamObject &objId) { return model_ && model_->dataread(alias, objId); }
bool ControllerBase::dataread(const QString &alias, const ParamObject &objId) { return model_ && model_->dataread(alias, objId); }
bool ControllerBase::datareload(const QString &alias) { return model_ && model_->datareload(alias); }
bool ControllerBase::datasave(const QString &alias) { return model_ && model_->datasave(alias); }
bool ControllerBase::datarevert(const QString &alias) { return model_ && model_->datarevert(alias); }
bool ControllerBase::datadelete(const QString &alias, const ParamObject &objId) { return model_ && model_->datadelete(alias, objId); }
bool ControllerBase::finddata(const ParamObject &sp) { return model_ && model_->finddata(sp); }
bool ControllerBase::findnextdata(const ParamObject &sp) { return model_ && model_->findnextdata(sp); }
void ControllerBase::filterdata(const ParamObject &sp)
{
    if (model_) model_->filterdata(sp);
}
// Without a model the count is 0 and `result` is left untouched.
int ControllerBase::getdata(const ParamObject &request, ParamObject &result) { return model_ ? model_->getdata(request, result) : 0; }
// The four moves normalise the alias to trimmed capitals, while `moveinchildren` passes it on as
// given.
bool ControllerBase::movefirst(const QString &alias, bool onlyChildren) { return model_ && model_->movefirst(upperTrim(alias), onlyChildren); }
bool ControllerBase::movelast(const QString &alias, bool onlyChildren) { return model_ && model_->movelast(upperTrim(alias), onlyChildren); }
bool ControllerBase::movenext(const QString &alias, bool onlyChildren) { return model_ && model_->movenext(upperTrim(alias), onlyChildren); }
bool ControllerBase::moveprev(const QString &alias, bool onlyChildren) { return model_ && model_->moveprev(upperTrim(alias), onlyChildren); }
bool ControllerBase::moveinchildren(const QString &alias, const QString &direction)
{
    return model_ && model_->moveinchildren(alias, direction);
}
DataSourceProp ControllerBase::getdatasourceprop(const QString &alias, const QString &property)
{
    return model_ ? model_->getdatasourceprop(alias, property) : DataSourceProp();
}
bool ControllerBase::setdatasourceprop(const QString &alias, const QString &property, const engine::Value &value)
{
    return model_ && model_->setdatasourceprop(alias, property, value);
}

// --- helpers -----------------------------------------------------------------------------------

ParamRef ControllerBase::currentobjid(const QString &alias) const
{
    // Without a model this is an empty object, not null, so callers may dereference it;
    // `namesanobject` then answers false.
    return model_ ? model_->getobjid(alias) : ParamObject::create();
}

// One filled key field is enough: a key with one value 5 and one blank names a row, a key with
// blanks only does not. Objects and references do not count.
bool ControllerBase::namesanobject(const ParamObject &objId)
{
    // The key of the row past the last one, or of no row, is blank.
    for (const ParamObject::Member &k : objId.members())
        if (!k.isObject() && !k.isRef && !k.value.isEmpty()) return true;
    return false;
}

// Chooses between the key handed in and the current row's. The given one must have every field of
// the current key: if that key has two fields and only one is given, the current row is used.
ParamRef ControllerBase::objidfortask(const QString &alias, const ParamRef &given) const
{
    const ParamRef current = currentobjid(alias);
    if (!given) return current;
    const auto keys = current->members();
    // With no key fields to compare against, the given key is taken as it is.
    if (keys.empty()) return given;
    for (const ParamObject::Member &k : keys)
        if (!given->has(k.name)) return current;
    return given;
}

// Sets the mode and the permission to navigate as a pair: 0 goes with true after a save, revert or
// delete, while 1 and 2 go with false as long as a row is being changed.
void ControllerBase::setmodes(const QString &alias, int mode, bool cannavigate)
{
    if (!model_) return;
    model_->setdatasourceprop(alias, QStringLiteral("DATAMANMODE"), engine::Value::integer(mode));
    model_->setdatasourceprop(alias, QStringLiteral("CANNAVIGATE"), engine::Value::logical(cannavigate));
}

int ControllerBase::datamanmode(const QString &alias)
{
    // Without a model the mode reads as 0, the same as browsing.
    return model_ ? int(model_->getdatasourceprop(alias, QStringLiteral("DATAMANMODE")).toNumber()) : 0;
}

// Every fault has to pass through here, since the count is how `step` notices errors that were
// reported without an exception.
void ControllerBase::fault(const QString &message)
{
    ++faults_;
    engine::reportRuntimeError(message);
}

// Runs one part of an operation and says whether it went well. An exception is reported and
// becomes false, so it does not reach the caller.
bool ControllerBase::step(const std::function<bool()> &work)
{
    const int before = faults_;
    bool result = false;
    try {
        result = work();
    } catch (const std::exception &e) {
        fault(QString::fromUtf8(e.what()));
    } catch (...) {
        fault(QStringLiteral("Nepoznata pogreška tijekom izvođenja."));
    }
    // A true result is not enough. If the count was 3 before and a guarded call inside the work
    // reported a fault, it is now 4 and the step fails.
    return result && faults_ == before;
}

// For work whose failure must not stop what follows: the exception is reported and swallowed. The
// fault still counts, so an enclosing `step` fails because of it.
void ControllerBase::guard(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        fault(QString::fromUtf8(e.what()));
    } catch (...) {
        fault(QStringLiteral("Nepoznata pogreška tijekom izvođenja."));
    }
}

} // namespace component
