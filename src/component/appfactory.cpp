/*
 * Describes the viewer, editor and data components of one table and finishes what the base factory
 * builds from those descriptions. `initsect1` stores the descriptions; `create` registers the
 * classes, lets the base build, then fills in captions, links, buttons, grid columns, size and
 * binding as separate guarded steps. Those steps share the controller's data session, which must
 * be current because grid configuration and table opening look up cursors in the current session.
 * The rest opens a model's sources, runs the windowless data controller and registers the classes
 * that the descriptions refer to by name.
 */
#include "appfactory.h"

#include "appcmdbars.h"
#include "appcontrollers.h"
#include "appviews.h"
#include "componentlookupwindow.h"
#include "controllerbase.h"
#include "xcntstd2.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "shell/datadictionary.h"

#include <QWidget>

#include <exception>

namespace component {

using engine::Value;

namespace {

// Cursor alias prefix. Elsewhere it is written `CA__`, so code that tests for it must ignore case
// or fold the name first.
const QString kCa = QStringLiteral("ca__");
// Kept in lower case because `gridconfiguration` lowers a field's name before looking it up here.
// Fields on this list still get a column, but a hidden one.
const QStringList kSystemColumns{QStringLiteral("uq_id"), QStringLiteral("cguid"), QStringLiteral("puq_id"),
                                 QStringLiteral("pcguid")};
constexpr int kWhite = 16777215;
constexpr int kGap = 6;

// Looks at direct children only, so a widget of the same name nested inside the view is not taken
// for the window's own. Null when there is no owner or no match.
QWidget *memberWidget(QObject *owner, const char *name)
{
    return owner ? owner->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly) : nullptr;
}

// Wraps the settings one level down, under `configdata`; `model::parseparam` unwraps the model's
// from that same key, so the two names must stay equal.
ParamRef autoconfigured(ParamRef configdata)
{
    ParamRef p = ParamObject::create();
    p->setObject(QStringLiteral("configdata"), std::move(configdata));
    p->set(QStringLiteral("Autoconfig"), Value::logical(true));
    return p;
}

} // namespace

// --- factory -----------------------------------------------------------------------------------

factory::factory(QObject *parent) : multimvcfactory2(parent) {}

// Turns an exception from one step into a reported fault, so the steps after it still run and
// `create` still returns the component. Whatever the step did before it threw stays done.
void factory::finishstep(const char *what, const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        fault(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(e.what())));
    } catch (...) {
        fault(QStringLiteral("%1: unknown run-time error").arg(QString::fromLatin1(what)));
    }
}

// Field list and order go in as written, so several columns or a sort direction work. With no
// fields, order `name` and table `t1`, the result is `select * from t1  ORDER BY name  `; the
// doubled blanks are harmless to SQL.
QString factory::selectcommand(const QString &table) const
{
    QString list = fields.trimmed();
    if (list.isEmpty()) list = QStringLiteral("*");
    const QString by = order.trimmed();
    const QString orderPart = by.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + by + QLatin1Char(' ');
    return QStringLiteral("select ") + list + QStringLiteral(" from ") + table + QLatin1Char(' ') + orderPart + QLatin1Char(' ');
}

// Replaces the whole parameter object of `def`; anything put there beforehand is lost. The alias
// is the prefix plus the table name, the name under which the grid later looks for the cursor.
void factory::createadapterconfigurationdata(const QString &, adapterdef &def, const QString &table)
{
    ParamRef c = ParamObject::create();
    c->set(QStringLiteral("Alias"), Value::text(kCa + table));
    c->set(QStringLiteral("DataSourceType"), Value::text(QStringLiteral("Native")));
    c->set(QStringLiteral("SelectCmd"), Value::text(selectcommand(table)));
    c->set(QStringLiteral("KeyFieldList"), Value::text(QStringLiteral("UQ_ID")));
    c->set(QStringLiteral("ClientKeyFieldList"), Value::text(QStringLiteral("CGUID")));
    c->set(QStringLiteral("KeyFieldValueRetreiveMode"), Value::text(QStringLiteral("C")));
    c->set(QStringLiteral("ServerSideFieldList"), Value::text(QString()));
    c->set(QStringLiteral("Tables"), Value::text(table));
    c->set(QStringLiteral("Nodata"), Value::logical(false));
    def.parameters = autoconfigured(c);
}

// Gives the model a single rule with only its slave named. For table `kupac` that is `CA__KUPAC`,
// spelled just as `describe` spells the adapter's key, so change both together.
void factory::createmodelconfigurationdata(const QString &, modelref &m, const QString &table)
{
    modelconfigdata config;
    refintrule top;
    top.Slave = QStringLiteral("CA__") + table.toUpper();
    config.RefIntRules.push_back(top);
    m.parameters = autoconfigured(modelconfigparam(config));
}

// Copies the table, module, field list and order as they are now. Those members must therefore be
// set before `initsect1` runs; a later change does not reach a description already stored.
componentdef factory::describe(const QString &componentId, const QString &controller, const QString &view,
                               const QString &viewModule)
{
    componentdef d;
    d.controler = classref{controller, QString(), ParamObject::create()};
    d.model.classname = QStringLiteral("model");
    d.model.parameters = ParamObject::create();
    createmodelconfigurationdata(componentId, d.model, tablename);
    adapterdef a;
    a.classname = QStringLiteral("adapter");
    a.modulename = modulename;
    a.parameters = ParamObject::create();
    createadapterconfigurationdata(componentId, a, tablename);
    d.model.adapters.set(QStringLiteral("CA__") + tablename.toUpper(), a);
    d.view = classref{view, viewModule, ParamObject::create()};
    return d;
}

// All three components get the same model and adapter settings and differ in controller and view.
// The editor's view is sought in the table's own module, while the other two views are named
// without a module.
void factory::initsect1()
{
    components.set(QStringLiteral("viewer"),
                   describe(QStringLiteral("viewer"), QStringLiteral("browsercontroler"), QStringLiteral("browserview"), QString()));
    components.set(QStringLiteral("editor"),
                   describe(QStringLiteral("editor"), QStringLiteral("editorcontroler"), QStringLiteral("editorview"), modulename));
    components.set(QStringLiteral("data"),
                   describe(QStringLiteral("data"), QStringLiteral("appclass_datacontroler"), QStringLiteral("xcntstd2"), QString()));
}

QObject *factory::create(const QString &componentId)
{
    registerAppClasses();
    // The table library's classes are registered under its module when the program starts,
    // ahead of any build, so nothing has to be loaded here.
    QObject *built = multimvcfactory2::create(componentId);
    // A failed build is passed on as null, and an object that is no `ControllerBase` is returned
    // as built, without any finishing step.
    if (!built) return nullptr;
    auto *controller = dynamic_cast<ControllerBase *>(built);
    if (!controller) return built;

    // Stays in force until `create` returns, so every step below finds the component's own cursors
    // through `DataSession::current()`.
    engine::SessionGuard inSession(controller->datasession());
    xdestd2 *m = controller->model();
    // The viewer has no step that opens tables: its cursor must already be open when the grid step
    // runs, or the grid gets a configuration without columns.
    if (componentId == QLatin1String("viewer")) {
        // A table component without a caption of its own takes the menu entry's text.
        finishstep("caption", [&] {
            const QString named = caption.trimmed().isEmpty() ? shell::openingCaption() : caption;
            built->setProperty("Caption", named + QStringLiteral(" - pregled"));
        });
        // Points the viewer's commands at its sibling components in the same module: edit and new
        // go to the editor, export and delete to the data component.
        finishstep("externals", [&] {
            const struct {
                const QString &key;
                const char *component;
            } links[] = {{externalkey::EDIT, "editor"}, {externalkey::NEW, "editor"},
                         {externalkey::EXPORT, "data"}, {externalkey::DELETE_, "data"}};
            for (const auto &l : links)
                controller->externals().set(
                    l.key, externaldef(factoryref(QStringLiteral("factory"), modulename, QString::fromLatin1(l.component))));
        });
        finishstep("command bar", [&] { createviewcommandbar(componentId, built); });
        // A view of another class may hold `grid1` at any depth, since `findChild` searches
        // recursively here. A view without a grid is accepted silently. The configuration has to
        // be set before `configure` is called.
        finishstep("grid", [&] {
            QObject *view = controller->view();
            xgrdstd2 *grid = nullptr;
            if (auto *bv = qobject_cast<browserview *>(view)) grid = bv->grid1;
            else if (view) grid = view->findChild<xgrdstd2 *>(QStringLiteral("grid1"));
            if (!grid) return;
            grid->setConfigdata(createviewgridconfigurationdata(tablename, built));
            grid->configure();
        });
        // Must follow the command bar step, because the bar gets its final height only once its
        // buttons are placed.
        finishstep("size", [&] { sizewindow(built); });
        // Last, because switching the binding on refreshes the window, and by then the grid should
        // have its columns.
        if (lbindcontrols) finishstep("binding", [&] { bind(built); });
    } else if (componentId == QLatin1String("editor")) {
        finishstep("caption", [&] { built->setProperty("Caption", caption); });
        // Opens the sources before binding, so that the refresh it triggers has rows to show.
        finishstep("tables", [&] {
            if (m) opentablesof(*m);
        });
        finishstep("command bar", [&] { createviewcommandbar(componentId, built); });
        finishstep("size", [&] { sizewindow(built); });
        if (lbindcontrols) finishstep("binding", [&] { bind(built); });
    } else if (componentId == QLatin1String("data")) {
        // This component has no window, so opening its tables is all that is left to do.
        finishstep("tables", [&] {
            if (m) opentablesof(*m);
        });
    }
    return built;
}

// Sizes the window around the view, not the reverse. A bar 30 high and a view of 400 by 300 put
// the view at y 30 and make the window 402 by 332, the 2 being the edge that anchoring also
// leaves. Without a bar the view moves to the top.
void factory::sizewindow(QObject *controller)
{
    auto *window = qobject_cast<QWidget *>(controller);
    auto *cb = dynamic_cast<ControllerBase *>(controller);
    if (!window || !cb) return;
    QWidget *bar = memberWidget(controller, "cmdbar");
    auto *view = qobject_cast<QWidget *>(cb->view());
    if (!view) return;
    auto *app = qobject_cast<appcontrollerwindow *>(window);
    // With anchoring on, the resize below would make the view follow the window while the window
    // is being measured from the view.
    if (app) app->setviewanchoring(false);
    const int barHeight = bar ? bar->height() : 0;
    view->move(view->x(), barHeight);
    window->resize(view->width() + 2, barHeight + view->height() + 2);
    if (app) app->setviewanchoring(true);
    // Returns a maximised or minimised window to its normal state, so the size just set is the one
    // that applies.
    window->setWindowState(Qt::WindowNoState);
}

// Application windows are switched through their setter, other framework objects through the
// property if they have one. A controller with neither is left alone.
void factory::bind(QObject *controller)
{
    if (auto *app = qobject_cast<appcontrollerwindow *>(controller)) app->setbindcontrols(true);
    else if (FrameworkObject *fo = frameworkObject(controller); fo && fo->hasNamedProperty(QStringLiteral("BindControls")))
        fo->setPropertyValue(QStringLiteral("BindControls"), Value::logical(true));
}

// An empty name stands for a gap between button groups. An unknown component gets an empty list,
// which makes `placecommandbar` leave the bar untouched. The lists are static because a reference
// to them is returned.
const QStringList &factory::commandbarbuttons(const QString &componentId)
{
    static const QStringList viewer{QStringLiteral("cmdnew"),   QStringLiteral("cmdedit"),  QString(),
                                    QStringLiteral("cmddelete"), QStringLiteral("cmdfind"), QString(),
                                    QStringLiteral("cmdreload"), QString(),                 QStringLiteral("cmdexpxml"),
                                    QString(),                   QStringLiteral("cmdfirst"), QStringLiteral("cmdprev"),
                                    QStringLiteral("cmdnext"),   QStringLiteral("cmdlast")};
    static const QStringList editor{QStringLiteral("cmdsave"), QStringLiteral("cmdrevert"), QString()};
    static const QStringList none;
    return componentId == QLatin1String("viewer") ? viewer : componentId == QLatin1String("editor") ? editor : none;
}

void factory::createviewcommandbar(const QString &componentId, QObject *controller)
{
    placecommandbar(controller, commandbarbuttons(componentId));
}

// Lays the buttons out from the left at their own widths. With buttons 24 wide, the viewer's first
// two sit at 0 and 24, the gap moves `left` from 48 to 54, and the third sits at 54.
void factory::placecommandbar(QObject *controller, const QStringList &buttons)
{
    QWidget *bar = memberWidget(controller, "cmdbar");
    if (buttons.isEmpty() || !bar) return;
    registerCommandBarClasses();
    int left = 0;
    for (const QString &name : buttons) {
        if (name.isEmpty()) {
            left += kGap;
            continue;
        }
        QWidget *button = shell::ClassRegistry::createWidget(QStringLiteral("appclass"), name, bar);
        if (!button) {
            // `left` has not moved yet, so the next button takes the place of the missing one.
            fault(QStringLiteral("createviewcommandbar: no button class %1").arg(name));
            continue;
        }
        button->setObjectName(name);
        // Runs before the width is read below, so a size set during `Init` counts in the layout.
        if (FrameworkObject *fo = frameworkObject(button)) fo->Init();
        button->move(left, 0);
        // Qt does not show a child by itself when it is added to a parent that is already visible.
        button->setVisible(true);
        left += button->width();
    }
    bar->resize(bar->sizeHint());
    bar->setVisible(true);
}

GridConfigRef factory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    return creategridconfigurationfortable(table, controller);
}

// Accepts a table or a cursor name: `kupac` becomes `CA__kupac`, while `ca__kupac` is used
// unchanged.
GridConfigRef factory::creategridconfigurationfortable(const QString &table, QObject *, const ParamObject *fieldobject)
{
    const QString source = table.startsWith(kCa, Qt::CaseInsensitive) ? table : QStringLiteral("CA__") + table;
    return gridconfiguration(source, fieldobject, true);
}

GridConfigRef factory::creategridconfigurationforcursor(const QString &cursor, QObject *, const ParamObject *fieldobject)
{
    return gridconfiguration(cursor, fieldobject, false);
}

// Makes one read-only column per field of the open cursor. The result is never null: when the
// cursor is not open, the fault is reported and the configuration comes back without columns.
GridConfigRef factory::gridconfiguration(const QString &recordSource, const ParamObject *fieldobject, bool fromDictionary)
{
    auto config = std::make_shared<gridconfigdata>();
    config->RecordSource = recordSource;
    config->Themes = false;
    const engine::Cursor *c = engine::DataSession::current().cursor(recordSource);
    if (!c) {
        fault(QStringLiteral("grid configuration: the cursor %1 is not open").arg(recordSource));
        return config;
    }
    const std::vector<engine::FieldDef> &defs = c->fields();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const engine::FieldDef &f = defs[i];
        const QString name = f.name.toLower();
        const bool system = kSystemColumns.contains(name);
        // `fieldobject` acts as a filter by lower-case field name; without one, every field
        // passes. System columns pass regardless, since they are hidden anyway.
        if (fieldobject && !system && !fieldobject->has(name)) continue;
        columnconfig cc;
        // Numbered by the field's position, not by columns made: if the third field is filtered
        // out, the names run column1, column2, column4.
        cc.name = QStringLiteral("column%1").arg(i + 1);
        cc.cls = QStringLiteral("xclmnstd2");
        cc.module = QStringLiteral("genclass_nvis");
        cc.ControlSource = recordSource + QLatin1Char('.') + name;
        cc.Bound = true;
        cc.Sparse = false;
        cc.Visible = !system;
        // Room for the field's characters plus a fixed margin: a field 10 wide gives 10 * 7 + 12 =
        // 82.
        cc.Width = f.width * 7 + 12;
        cc.ReadOnly = true;
        cc.Currentcontrol = QStringLiteral("ctrl");
        cc.ctrl.name = QStringLiteral("ctrl");
        cc.ctrl.module = QStringLiteral("genclass");
        cc.ctrl.Caption = QString();
        if (f.type == engine::Type::Logical) cc.ctrl.cls = QStringLiteral("xchkgridview2");
        else if (f.type == engine::Type::Memo && fromDictionary) cc.ctrl.cls = QStringLiteral("xedtgridview2");
        else cc.ctrl.cls = QStringLiteral("xtxtgridview2");
        cc.hdr.name = QStringLiteral("hdr");
        cc.hdr.cls = QStringLiteral("xhdrstd2");
        cc.hdr.module = QStringLiteral("genclass_nvis");
        cc.hdr.BackColor = kWhite;
        QString header = name;
        // Upper-casing comes before the prefix is removed, so either spelling of it matches:
        // `ca__kupac.naziv` is looked up as `KUPAC.NAZIV`.
        if (fromDictionary) {
            // The dictionary keys a field by table and field, without the cursor prefix.
            const QString key = cc.ControlSource->toUpper().remove(QStringLiteral("CA__"));
            const Value found = shell::DBGetFldProp(key, QStringLiteral("CAPTION"));
            // A missing, non-text or blank caption leaves the lower-case field name as the header.
            const QString text = found.isText() ? engine::rtrim(found.toText()) : QString();
            if (!text.isEmpty()) header = text;
        }
        cc.hdr.Caption = header;
        config->Columns.set(cc.name, cc);
    }
    return config;
}

// --- model -------------------------------------------------------------------------------------

void opentables(xdestd2 &m)
{
    engine::DataSession &session = engine::DataSession::current();
    for (const datasourceentry &e : m.datasources()) {
        if (e.embeded) {
            // An embedded source has no adapter query behind it here; it is created empty from its
            // field list. One that is already open is left alone, so its rows survive a second
            // call.
            if (!session.isOpen(e.alias)) session.create(e.alias, e.fields);
            continue;
        }
        // A failed requery has already been reported by the adapter; the cursor keeps what it
        // held and the next source is opened.
        if (e.adapter) {
            try {
                e.adapter->requery();
            } catch (...) {
            }
        }
    }
}

void model::OpenTables(bool) { opentables(*this); }

void opentablesof(xdestd2 &m)
{
    // Lets a model of another class be opened too, by the same routine that `OpenTables` uses.
    if (auto *own = qobject_cast<model *>(&m)) own->OpenTables(false);
    else opentables(m);
}

void model::parseparam(const ParamObject &params)
{
    // Without a `configdata` entry the configuration already held stays in place.
    if (const ParamRef given = params.object(QStringLiteral("configdata"))) configdata = modelconfigfromparam(*given);
    readSetExisting(params);
}

// --- data component ----------------------------------------------------------------------------

appclass_datacontroler::appclass_datacontroler(QObject *parent) : xsesstd2(parent) {}

void appclass_datacontroler::Load() { applystandardsessionsettings(datasession()); }

// The session settings are applied before the base initialisation, so they hold for whatever it
// does. A null `params` is replaced by an empty object, which lives until the call returns.
void appclass_datacontroler::Init(const ParamObject *params)
{
    Load();
    const ParamRef empty = ParamObject::create();
    xsesstd2::Init(params ? params : empty.get());
}

void appclass_datacontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    // Saves directly under the model's default alias, or an empty one when there is no model. The
    // comparison is case-sensitive; any other task goes to the base class.
    if (taskname == QLatin1String("SAVE")) {
        saveform(model() ? model()->getdefaultalias() : QString());
        return;
    }
    xsesstd2::taskdispatch(taskname, taskparams);
}

// --- registry ----------------------------------------------------------------------------------

void registerAppClasses()
{
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call returns at once; `create` calls this on every
    // build and only the first registers anything.
    done = true;
    registerComponentClasses();
    registerGridClasses();
    registerViewClasses();
    registerCommandBarClasses();
    registercomponentlookups();
    using shell::ClassRegistry;
    // Registered both without a module and under `appclass`, because `describe` names its
    // controllers with an empty module while other callers may give the library's name.
    for (const QString &module : {QString(), QStringLiteral("appclass")}) {
        ClassRegistry::addWidget(module, QStringLiteral("browsercontroler"), [](QWidget *p) { return new browsercontroler(p); });
        ClassRegistry::addWidget(module, QStringLiteral("editorcontroler"), [](QWidget *p) { return new editorcontroler(p); });
        ClassRegistry::addWidget(module, QStringLiteral("defaultcontroler"), [](QWidget *p) { return new defaultcontroler(p); });
        ClassRegistry::addWidget(module, QStringLiteral("ctlviewsearch"), [](QWidget *p) { return new ctlviewsearch(p); });
        ClassRegistry::addObject(module, QStringLiteral("adapter"), [](QObject *p) { return new adapter(p); });
        ClassRegistry::addObject(module, QStringLiteral("model"), [](QObject *p) { return new model(p); });
    }
    for (const QString &module : {QString(), QStringLiteral("appclass_nvis")})
        ClassRegistry::addObject(module, QStringLiteral("appclass_datacontroler"),
                                 [](QObject *p) { return new appclass_datacontroler(p); });
    // The views are the templates' too: a description names them without a module.
    if (!ClassRegistry::hasWidget(QString(), QStringLiteral("browserview")))
        ClassRegistry::addWidget(QString(), QStringLiteral("browserview"), [](QWidget *p) { return new browserview(p); });
    // A view registered earlier under this name is kept, not replaced.
    if (!ClassRegistry::hasWidget(QString(), QStringLiteral("editorview")))
        ClassRegistry::addWidget(QString(), QStringLiteral("editorview"), [](QWidget *p) { return new editorview(p); });
}

} // namespace component
