#pragma once

#include "boundlookup.h"
#include "frameworkobject.h"
#include "links.h"
#include "paramobject.h"
#include "tree.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace engine {
class DataSession;
}

namespace component {

class xdestd2;

/// Receives the reports of the components an object opened (`callbackparams`: `id`, `key`,
/// `task`, `Alias`, `ObjId`). A caller may instead offer an invokable method of the name its
/// caller link gives, taking a `component::ParamRef`.
class TreeCallback {
public:
    virtual ~TreeCallback() = default;
    virtual void callback(ParamRef callbackparams) = 0;
};

/// The keys under which controllers hold the components they open.
namespace externalkey {
inline const QString NEW = QStringLiteral("new");
inline const QString EDIT = QStringLiteral("edit");
inline const QString DELETE_ = QStringLiteral("delete");
inline const QString EXPORT = QStringLiteral("export");
inline const QString PRINTMAN = QStringLiteral("printman");
} // namespace externalkey

/// A `factoryref`: the factory class and module that build a component, the component id and
/// the parameters handed to the component when its opener gives none.
ParamRef factoryref(const QString &factoryClass, const QString &module, const QString &componentId,
                    ParamRef parameters = nullptr);
/// An `externaldef` around a factory reference (member `factory`).
ParamRef externaldef(ParamRef factory);
/// The print chooser that a document component opens as its external "printman".
ParamRef printmanfactoryref();

/// What the window controller and the non-visual controller share: the task protocol (one
/// task at a time, each reported to the caller), the reading of parameters with the caller
/// link, the externals and links, the notes, the data operations wrapped in their hooks and
/// the thin operations handed to the model.
///
/// Every controller serves the lookups of field controls: it is searched, filtered and read
/// through its model (`LookupComponent`).
///
/// A fault inside a step (a hook or an operation that throws, or a fault raised through the
/// error hook) is reported once and makes that step, and so the operation, fail; the steps
/// that end a task (clearing the busy flag, the report) run whatever happened before.
class ControllerBase : public FrameworkObject,
                       public TreeNotes,
                       public TreeStatus,
                       public TreeLinks,
                       public TreeTasks,
                       public TreeData,
                       public TreeCallback,
                       public LookupComponent {
public:
    ~ControllerBase() override;

    // --- state ---------------------------------------------------------------------------------
    bool lintask() const { return lintask_; }
    QString ccurrenttaskname() const { return ccurrenttaskname_; }
    bool lupdated() const override { return lupdated_; }
    /// The write handler of `lupdated`; here it stores the value.
    virtual void setLupdated(bool value) { lupdated_ = value; }
    LinkedObjects &linkedobjects() override { return linkedobjects_; }
    /// The components this controller can open, by `externalkey`.
    Externals &externals() { return externals_; }
    xdestd2 *model() const { return model_; }
    QObject *view() const { return view_; }
    /// Takes the model the factory built (a window holds it as its child "model").
    virtual void setmodel(xdestd2 *model);
    /// Takes the view the factory built.
    virtual void setview(QObject *view);
    /// The data session the component's cursors live in.
    virtual engine::DataSession &datasession() = 0;
    /// Whether the model and the view become child objects (a window) or properties.
    virtual bool canholdchildren() const = 0;

    // --- tasks -------------------------------------------------------------------------------
    /// Runs a task: trimmed and upper-cased, dropped without a report while another runs,
    /// dispatched, and reported to the caller when it has ended.
    void exectask(const QString &taskname, ParamRef taskparams = nullptr) override;
    /// Sets the controller busy; false when it is busy already.
    bool registertask(const QString &taskname);
    /// Clears the busy flag; false when it was not set.
    bool unregistertask(const QString &taskname);
    /// Maps a task name to an operation; subclasses take their own names first.
    virtual void taskdispatch(const QString &taskname, ParamRef &taskparams) = 0;
    /// Reports a finished task to the caller through its caller link.
    void docallback(const QString &taskname, const QString &alias);

    // --- parameters --------------------------------------------------------------------------
    /// TEMPLATE is replaced by that template's settings; CALLER_ID, CALLER_OBJECT, CALLER_KEY
    /// and CALLER_CALLBACK build the "caller" link; every other member becomes a setting.
    void parseparam(const ParamObject &params) override;

    // --- links -------------------------------------------------------------------------------
    /// Opens the external of a key through its factory, hands it the parameters (or the
    /// factory reference's) and links it under the same key. A key without an external, or a
    /// factory that builds nothing, links nothing.
    void docomp(const QString &key, ParamRef params = nullptr);
    /// The controller is the root of its tree: the note goes to `processnote` only.
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    /// `processnote`, then every member object that takes notes.
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;
    /// ROWCHANGE makes the component linked under "edit" edit the row now current.
    virtual void processnote(QObject *sender, const QString &note, ParamRef para);

    // --- changed status ----------------------------------------------------------------------
    /// True switches the sender's bound alias from browse to edit mode; false goes down to
    /// every member; then `lupdated` is set.
    void setupdatedstatus(bool value, QObject *sender) override;

    // --- operations (wrapped in hooks) ---------------------------------------------------------
    virtual bool saveform(const QString &alias);
    virtual bool revertform(const QString &alias);
    virtual bool addform(const QString &alias);
    virtual bool editform(const QString &alias, ParamRef objId);
    virtual bool deleteform(const QString &alias, ParamRef objId);
    virtual bool reloadform(const QString &alias);

    // --- operations handed to the model -------------------------------------------------------
    bool dataadd(const QString &alias);
    bool dataedit(const QString &alias, const ParamObject &objId);
    bool dataread(const QString &alias, const ParamObject &objId);
    bool datareload(const QString &alias);
    bool datasave(const QString &alias);
    bool datarevert(const QString &alias);
    bool datadelete(const QString &alias, const ParamObject &objId);
    bool finddata(const ParamObject &searchparams) override;
    bool findnextdata(const ParamObject &searchparams);
    void filterdata(const ParamObject &searchparams) override;
    int getdata(const ParamObject &datarequest, ParamObject &result) override;
    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    bool movelast(const QString &alias, bool onlyChildren = false) override;
    bool movenext(const QString &alias, bool onlyChildren = false) override;
    bool moveprev(const QString &alias, bool onlyChildren = false) override;
    bool moveinchildren(const QString &alias, const QString &direction) override;
    DataSourceProp getdatasourceprop(const QString &alias, const QString &property) override;
    bool setdatasourceprop(const QString &alias, const QString &property, const engine::Value &value);

    /// The error hook: reports the fault once and fails the step under way.
    void fault(const QString &message) override;

protected:
    // Hooks of the operations: the before-hooks answer true, the after-hooks do nothing.
    virtual bool beforesave(const QString &) { return true; }
    virtual void aftersave(const QString &, bool) {}
    virtual bool beforerevert(const QString &) { return true; }
    virtual bool afterrevert(const QString &) { return true; }
    virtual void afterrevertfailed(const QString &) {}
    virtual bool beforeadd(const QString &) { return true; }
    virtual void afteradd(const QString &, bool) {}
    virtual bool beforeedit(const QString &) { return true; }
    virtual void afteredit(const QString &, bool) {}
    virtual bool beforedelete(const QString &) { return true; }
    virtual void afterdelete(const QString &, bool) {}
    virtual bool beforereload(const QString &) { return true; }
    virtual bool afterreload(const QString &) { return true; }

    /// The check of the member controls before a save.
    virtual bool validatecontrols() = 0;
    /// The alias a task's report names.
    virtual QString reportalias(const ParamRef &given) const;
    /// Runs after a task was registered and before it is dispatched.
    virtual void preparetask(const QString &) {}
    /// Whether the in-place delete requires browse mode and a DELETE handed to the "delete"
    /// external leaves that component unshown (a window).
    virtual bool isinteractive() const = 0;
    /// Asked before a delete is handed on or runs in place; true goes on.
    virtual bool confirmdelete() { return true; }
    /// The member objects the changed status and the notes go down to, in order.
    virtual QList<QObject *> memberobjects();
    /// Shows a component that an operation handed its task to (a window, in the work area).
    virtual void showcomponent(QObject *component);
    /// Runs after an in-place NEW, EDIT or DELETE made another row current: a window's
    /// controls drop what they showed and show that row. Nothing here.
    virtual void showrow() {}
    /// Runs when a finished task has been reported.
    virtual void aftertask(const QString &) {}

    /// Runs one step: a fault inside it is reported and the step answers false.
    bool step(const std::function<bool()> &work);
    /// Runs a step whose result does not count (a clean-up step).
    void guard(const std::function<void()> &work);

    /// The parameter object of the caller link an external gets under a key.
    ParamRef callerparams(const QString &key);
    /// The live component linked under a key, opened through `docomp` when there is none;
    /// null when it cannot be opened.
    QObject *linkedcomponent(const QString &key);
    /// Whether a link entry of that key exists (live or released).
    bool haslink(const QString &key) const;
    /// The ObjId of the alias's current row.
    ParamRef currentobjid(const QString &alias) const;
    /// The ObjId an in-place edit or delete works on: the one given with the task when it
    /// names the alias's key, else the current row's. A key-press EDIT or DELETE comes with
    /// no ObjId, and an object without the key would select every row.
    ParamRef objidfortask(const QString &alias, const ParamRef &given) const;
    /// Whether an ObjId names a row: some key value in it is not blank.
    static bool namesanobject(const ParamObject &objId);
    /// Asks another component for a task.
    static void sendtask(QObject *component, const QString &taskname, ParamRef taskparams = nullptr);
    /// Sets the data-source modes of an alias.
    void setmodes(const QString &alias, int datamanmode, bool cannavigate);
    /// The mode of an alias's data source.
    int datamanmode(const QString &alias);
    /// Lets go of the links as the release of both controllers begins: the opener forgets
    /// this component, the caller entry goes, every linked component releases its links and
    /// is cleared (a non-visual one is dropped: its holder lets it go).
    void releaselinks();
    /// Forgets every link to that very object.
    void forgetlinks(QObject *object);

private:
    void parsemembers(const ParamObject &params, QStringList &expanding);
    void setcallerlink(const ParamObject::Member &m);

    bool lupdated_ = false;
    bool lintask_ = false;
    QString ccurrenttaskname_;
    LinkedObjects linkedobjects_;
    Externals externals_;
    QPointer<xdestd2> model_;
    QPointer<QObject> view_;
    int faults_ = 0;
};

} // namespace component

