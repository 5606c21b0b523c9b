#pragma once

#include "model.h"
#include "multimvcfactory2.h"
#include "xcastd2.h"
#include "xgrdstd2.h"
#include "xsesstd2.h"

#include "shell/classregistry.h"

#include <QString>

#include <functional>

namespace component {

/// The template factory of the table components: from a table name, the name of the table's
/// own library and a caption it describes a browse window ("viewer"), an edit window
/// ("editor") and a component without a window ("data") over the cursor "ca__" + table, and
/// finishes each after the generic build: captions, the viewer's externals (the library's
/// editor for NEW and EDIT, its data component for EXPORT and DELETE), command bars, the
/// viewer's grid, window sizes and the binding of the controls.
///
/// A table library subclasses it, sets `tablename`, `modulename` and `caption` in its
/// constructor and registers it with `registertablecomponent`. Each builder is a hook the
/// subclass may extend.
class factory : public multimvcfactory2 {
    Q_OBJECT
    Q_PROPERTY(QString tablename MEMBER tablename)
    Q_PROPERTY(QString modulename MEMBER modulename)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString order MEMBER order)
    Q_PROPERTY(QString fields MEMBER fields)
public:
    explicit factory(QObject *parent = nullptr);

    QString tablename;  ///< the table; its cursor is "ca__" + tablename
    QString modulename; ///< the table's own library (its factory, adapter, edit view, model)
    QString caption;    ///< the editor's caption; the viewer shows it + " - pregled"
    QString order;      ///< ORDER BY list of the SELECT; empty: no ORDER BY
    QString fields = QStringLiteral("*"); ///< field list of the SELECT; blank: "*"

    /// The viewer's grid configuration; here that of every field of the table.
    virtual GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller);
    /// Places the buttons of a component id on the controller's `cmdbar` and shows them.
    virtual void createviewcommandbar(const QString &componentId, QObject *controller);
    /// A grid configuration over an open cursor of the current data session; header captions
    /// are the lower-case field names, memo fields get the text cell. With `fieldobject`, only
    /// the system columns and the fields it has members for become columns.
    virtual GridConfigRef creategridconfigurationforcursor(const QString &cursor, QObject *controller,
                                                           const ParamObject *fieldobject = nullptr);
    /// The same over the table's cursor ("ca__" + table unless the name starts with it), the
    /// header captions from the data dictionary, memo fields with the edit-box cell.
    virtual GridConfigRef creategridconfigurationfortable(const QString &table, QObject *controller,
                                                          const ParamObject *fieldobject = nullptr);
    /// The adapter's `configdata` (the SELECT from `fields`, `order` and the table, the keys
    /// UQ_ID and CGUID read back by CGUID) with `Autoconfig` true.
    void createadapterconfigurationdata(const QString &componentId, adapterdef &def, const QString &table) override;
    /// Describes "viewer", "editor" and "data" from `tablename` and `modulename` as declared.
    void initsect1() override;
    /// Builds a component and finishes it by its id; null for an id not described.
    QObject *create(const QString &componentId) override;
    /// The model's `configdata` (one top rule for "CA__" + table) with `Autoconfig` true.
    void createmodelconfigurationdata(const QString &componentId, modelref &model, const QString &table) override;

    /// The SELECT text the adapter configuration of a table gets.
    QString selectcommand(const QString &table) const;

    /// The buttons of a component id's command bar, by class name, an empty name a gap.
    static const QStringList &commandbarbuttons(const QString &componentId);

protected:
    /// Places the buttons (by class name, an empty name a gap) on the controller's `cmdbar`
    /// from the left and shows them.
    void placecommandbar(QObject *controller, const QStringList &buttons);
    /// Reports the fault; the build goes on with its next step.
    void finishstep(const char *what, const std::function<void()> &work);

private:
    componentdef describe(const QString &componentId, const QString &controller, const QString &view,
                          const QString &viewModule);
    GridConfigRef gridconfiguration(const QString &recordSource, const ParamObject *fieldobject, bool fromDictionary);
    void sizewindow(QObject *controller);
    void bind(QObject *controller);
};

/// The template cursor adapter of the table components; a table library's `adapter` derives
/// from it, as a rule with nothing of its own.
class adapter : public xcastd2 {
    Q_OBJECT
public:
    explicit adapter(QObject *parent = nullptr) : xcastd2(parent) {}
};

/// The template model of the table components.
class model : public xdestd2 {
    Q_OBJECT
public:
    explicit model(QObject *parent = nullptr) : xdestd2(parent) {}
    /// Opens the data sources again: an embedded list gets an empty cursor when none is open,
    /// every adapter requeries with its own settings. The flag is accepted and not used.
    Q_INVOKABLE virtual void OpenTables(bool load = false);
    /// A member `configdata` in the parameter form of a model configuration becomes the
    /// configuration `configure` applies; the other members set existing settings.
    void parseparam(const ParamObject &params) override;
};

/// `OpenTables` for any model (a component may be described with another model class).
void opentables(xdestd2 &model);
/// The model's own `OpenTables` (false) when it is a template model or a table library's
/// subclass of it, so an override runs; `opentables` for any other model.
void opentablesof(xdestd2 &model);

/// The controller of every "data" component: a non-visual controller in a private data session
/// with the standard settings; SAVE saves the default alias.
class appclass_datacontroler : public xsesstd2 {
    Q_OBJECT
public:
    explicit appclass_datacontroler(QObject *parent = nullptr);
    /// The standard session settings, then the non-visual controller's creation (with an empty
    /// parameter object when none is given).
    void Init(const ParamObject *params = nullptr) override;
    void Load();
    void taskdispatch(const QString &taskname, ParamRef &taskparams) override;
    /// The non-visual controller's clean-up.
    void Destroy() { releaselinkedobject(); }
};

/// Registers the template classes under the empty module (controllers, adapter, model, the
/// views where their library has not) and under "appclass"; runs once.
void registerAppClasses();

/// Registers a table component library under its module: its `factory`, its `adapter` and its
/// `editorview` (and with `registertablemodel` its own `model`).
template <class Factory, class EditorView, class Adapter = adapter>
void registertablecomponent(const QString &module)
{
    registerAppClasses();
    shell::ClassRegistry::addObject(module, QStringLiteral("factory"), [](QObject *p) { return new Factory(p); });
    shell::ClassRegistry::addObject(module, QStringLiteral("adapter"), [](QObject *p) { return new Adapter(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("editorview"), [](QWidget *p) { return new EditorView(p); });
}

template <class Model> void registertablemodel(const QString &module)
{
    shell::ClassRegistry::addObject(module, QStringLiteral("model"), [](QObject *p) { return new Model(p); });
}

} // namespace component
