/*
 * Builds and drives a window that lists the functional errors of one stored customs answer, and
 * hands an accompanying PDF to print jobs. The factory describes its components in initsect1;
 * create builds one of them and then finishes its cursors, grid and window. The viewer controller
 * works in a private data session: SHOWG2BMSG reads one g2bmsg row, parses its g2bdata and refills
 * the error list cursor, from which the grid and the reason box take their rows. That cursor has
 * to exist before the grid is configured and before a task fills it. The class and module names in
 * initsect1 must agree with those registered at the end.
 */
#include "g2bviewer.h"

#include "g2banswer.h"
#include "g2bfactory.h"

#include "component/controllerbase.h"
#include "component/tree.h"
#include "component/xedtstd2.h"
#include "component/xgrdstd2.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "printing/printdata.h"
#include "shell/classregistry.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace customs {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// These two names equal the keys under which initsect1 stores the adapters: CA__ plus the table
// name in upper case, so g2bmsg gives CA__G2BMSG and ntarules gives CA__NTARULES. If only one side
// changes, the cursor lookups in showg2bmsg and beforeprint no longer match.
const QString kMessages = QStringLiteral("CA__G2BMSG");
const QString kRules = QStringLiteral("CA__NTARULES");
const QString kViewer = QStringLiteral("g2bmsgview");
const QString kPrinter = QStringLiteral("printer");
// Red is the lowest byte, green the next and blue the highest: 255 + 65280 + 16711680 = 16777215.
constexpr int kWhite = 255 + 255 * 256 + 255 * 65536;

component::classref ref(const QString &cls, const QString &module)
{
    return component::classref{cls, module, ParamObject::create()};
}

// When the cursor yields no value for the field, an empty Value takes its place, so callers get
// text either way. Both callers test eof before they ask.
QString fieldtext(const engine::Cursor &c, const char *field)
{
    return engine::rtrim(c.value(QString::fromLatin1(field)).value_or(Value()).toText());
}

} // namespace

// --- factory -----------------------------------------------------------------------------------

g2bmsgfactory::g2bmsgfactory(QObject *parent) : component::factory(parent)
{
    tablename = QStringLiteral("g2bmsg");
    modulename = kG2bModule;
    caption = QStringLiteral("G2B poruke");
}

// The template's components come first from the base class; the loop then adds the two that are
// special to this library, the printer and the error viewer.
void g2bmsgfactory::initsect1()
{
    component::factory::initsect1();
    struct Described {
        QString id;
        component::classref controller;
        component::classref view;
        QStringList tables;
    };
    // The printer has one table and the error viewer two, because the viewer also looks up the
    // texts of the reason codes. The table list decides which adapters the model gets, and
    // createmodelconfigurationdata has to name the same cursors in its rules.
    const Described described[] = {
        {kPrinter, ref(QStringLiteral("printcontroler"), kG2bModule), ref(QStringLiteral("xcntstd2"), QString()), {tablename}},
        {kViewer, ref(QStringLiteral("g2bmsgviewcontroler"), kG2bModule), ref(QStringLiteral("g2bmsgview"), kG2bModule),
         {tablename, QStringLiteral("ntarules")}},
    };
    for (const Described &d : described) {
        component::componentdef def;
        def.controler = d.controller;
        def.view = d.view;
        def.model.classname = QStringLiteral("model");
        def.model.parameters = ParamObject::create();
        // This call replaces def.model.parameters with a new object, so anything stored in the
        // parameters before it is lost.
        createmodelconfigurationdata(d.id, def.model, tablename);
        for (const QString &t : d.tables) {
            component::adapterdef a;
            a.classname = QStringLiteral("adapter");
            a.modulename = kG2bModule;
            a.parameters = ParamObject::create();
            createadapterconfigurationdata(d.id, a, t);
            def.model.adapters.set(QStringLiteral("CA__") + t.toUpper(), a);
        }
        components.set(d.id, def);
    }
}

void g2bmsgfactory::createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table)
{
    // The base class fills in the configuration first, because the code below changes only single
    // entries of its configdata. Without a configdata object the adapter keeps what the base class
    // gave it.
    component::factory::createadapterconfigurationdata(componentId, def, table);
    ParamRef config = def.parameters ? def.parameters->object(QStringLiteral("configdata")) : nullptr;
    if (!config) return;
    if (table == QLatin1String("g2bmsg")) {
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from g2bmsg order by uq_id desc")));
        // The printer reads only the row of its job.
        config->set(QStringLiteral("Nodata"), Value::logical(componentId == kPrinter));
    } else {
        config->set(QStringLiteral("SelectCmd"), Value::text(selectcommand(table)));
    }
}

// Builds the model's configuration from nothing instead of extending the base class's. The table
// argument is ignored, since the component id alone decides which rules are needed.
void g2bmsgfactory::createmodelconfigurationdata(const QString &componentId, component::modelref &m, const QString &)
{
    component::modelconfigdata config;
    auto rule = [](const QString &slave) {
        component::refintrule r;
        r.Slave = slave;
        // All five actions are switched off, so the rule names the cursor without asking for any
        // referential action on it.
        r.Add = r.Move = r.Read = r.Update = r.Delete = false;
        return r;
    };
    config.RefIntRules.push_back(rule(kMessages));
    // Only the error viewer has an ntarules adapter, so only its model gets a rule for that
    // cursor.
    if (componentId == kViewer) config.RefIntRules.push_back(rule(kRules));
    m.parameters = ParamObject::create();
    m.parameters->setObject(QStringLiteral("configdata"), component::modelconfigparam(config));
    m.parameters->set(QStringLiteral("Autoconfig"), Value::logical(true));
}

component::GridConfigRef g2bmsgfactory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    // The error list is a cursor made at run time in create, not a table, so its columns are
    // described here by hand. The name is compared without regard to case or outer blanks; every
    // other cursor goes to the template.
    if (table.trimmed().compare(kErrorListAlias, Qt::CaseInsensitive) != 0)
        return component::factory::createviewgridconfigurationdata(table, controller);
    auto config = std::make_shared<component::gridconfigdata>();
    config->RecordSource = kErrorListAlias;
    config->Themes = false;
    config->llocalnavigation = true;
    struct Column {
        const char *field;
        const char *caption;
        int chars;
        const char *mask;
    };
    const Column columns[] = {{"ErrorType", "Vrsta", 10, "XXXXXX"}, {"ErrorPointer", "Mjesto pogreške", 70, ""}};
    int n = 0;
    for (const Column &c : columns) {
        component::columnconfig cc;
        // The counter is padded to three digits, which gives column001 and column002. The same
        // name is the key in Columns below.
        cc.name = QStringLiteral("column%1").arg(++n, 3, 10, QLatin1Char('0'));
        cc.cls = QStringLiteral("xclmnstd2");
        cc.module = QStringLiteral("genclass_nvis");
        cc.ControlSource = kErrorListAlias + QLatin1Char('.') + QString::fromLatin1(c.field);
        cc.Bound = true;
        cc.Visible = true;
        // Seven pixels for a character plus 12 for the edges: 10 characters give 82 and 70 give
        // 502. The view's constructor uses these two sums for its width, so a change here has to
        // be repeated there.
        cc.Width = c.chars * 7 + 12;
        // The list only shows what the customs wrote.
        cc.ReadOnly = true;
        cc.ctrl.name = QStringLiteral("ctrl");
        cc.ctrl.module = QStringLiteral("genclass");
        cc.ctrl.cls = QStringLiteral("xtxtgridview2");
        cc.ctrl.parameters = ParamObject::create();
        // An empty mask in the table above means no INPUTMASK parameter at all, as for the pointer
        // column.
        if (*c.mask) cc.ctrl.parameters->set(QStringLiteral("INPUTMASK"), Value::text(QString::fromLatin1(c.mask)));
        cc.hdr.name = QStringLiteral("hdr");
        cc.hdr.cls = QStringLiteral("xhdrstd2");
        cc.hdr.module = QStringLiteral("genclass_nvis");
        cc.hdr.Caption = QString::fromUtf8(c.caption);
        cc.hdr.BackColor = kWhite;
        config->Columns.set(cc.name, cc);
    }
    return config;
}

// Builds the component through the template and then completes it by id. An id outside the known
// list gives null, and the ids "viewer" and "editor" come back just as the template made them.
QObject *g2bmsgfactory::create(const QString &componentId)
{
    // The intake's data component is made by the intake's own factory.
    if (componentId == QLatin1String("data")) return g2bfactory().create(componentId);
    static const QStringList known{QStringLiteral("viewer"), QStringLiteral("editor"), kPrinter, kViewer};
    if (!known.contains(componentId)) return nullptr;
    const bool viewer = componentId == kViewer;
    QObject *built = component::factory::create(componentId);
    auto *controller = dynamic_cast<component::ControllerBase *>(built);
    // What is not a controller has no session or model to finish, so it is returned as built, null
    // included.
    if (!controller) return built;
    // The steps below use the current data session, so the controller's own session is made
    // current until this function returns. Without the guard the error list would be created in
    // whichever session the caller had.
    engine::SessionGuard inSession(controller->datasession());
    if (componentId == kPrinter) {
        finishstep("tables", [&] {
            if (controller->model()) component::opentablesof(*controller->model());
        });
    } else if (viewer) {
        finishstep("error list", [&] {
            QString why;
            // The cursor must be there before the grid step binds columns to it. ErrorReason is a
            // memo because descriptions vary in length, while ErrorPointer holds 80 characters
            // although its column is sized for 70.
            if (!engine::DataSession::current().create(kErrorListAlias,
                                                       QStringLiteral("ErrorType C(10), ErrorPointer C(80), ErrorReason M"), &why))
                fault(QStringLiteral("error list: ") + why);
        });
        finishstep("grid", [&] {
            auto *v = qobject_cast<g2bmsgview *>(controller->view());
            if (!v || !v->grid1) return;
            v->grid1->setConfigdata(createviewgridconfigurationdata(kErrorListAlias, built));
            v->grid1->configure();
        });
        finishstep("window", [&] {
            auto *window = qobject_cast<component::appcontrollerwindow *>(built);
            auto *v = qobject_cast<QWidget *>(controller->view());
            if (!window || !v) return;
            // Anchoring is off while the view is moved and the window fitted around it, so that
            // the resize does not change the view's own size. A view of 644 by 420 gives a window
            // of 646 by 422.
            window->setviewanchoring(false);
            v->move(0, 0);
            window->resize(v->width() + 2, v->height() + 2);
            window->setviewanchoring(true);
            window->setWindowState(Qt::WindowNoState);
            window->setProperty("Caption", QStringLiteral("Pogreške na dokumentu"));
        });
        finishstep("binding", [&] {
            // Binding comes last, when the error list cursor and the grid columns that the
            // controls refer to are in place.
            if (auto *app = qobject_cast<component::appcontrollerwindow *>(built)) app->setbindcontrols(true);
        });
    }
    return built;
}

// --- view --------------------------------------------------------------------------------------

g2bmsgview::g2bmsgview(QWidget *parent) : component::editorview(parent)
{
    setObjectName(QStringLiteral("g2bmsgview"));
    grid1 = new component::xgrdstd2(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->Init();
    flderrorreason = new component::xedtstd2(this);
    flderrorreason->setObjectName(QStringLiteral("flderrorreason"));
    flderrorreason->ControlSource = kErrorListAlias + QStringLiteral(".ErrorReason");
    flderrorreason->setReadOnly(true);
    // Not in the tab order: the keys stay with the list.
    flderrorreason->setFocusPolicy(Qt::ClickFocus);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);
    // Free height is shared three to one between the list and the reason box.
    box->addWidget(grid1, 3);
    box->addWidget(flderrorreason, 1);
    // The two columns, the row marks and the scroll bar.
    resize(82 + 502 + 60, 420);
}

// --- viewer controller -------------------------------------------------------------------------

g2bmsgviewcontroler::g2bmsgviewcontroler(QWidget *parent) : component::appcontrollerwindow(parent)
{
    setObjectName(QStringLiteral("g2bmsgviewcontroler"));
    // The private session is requested before Load, so that loading already takes place in it.
    setPrivateDataSession();
    Load();
}

g2bmsgview *g2bmsgviewcontroler::errorview() const { return qobject_cast<g2bmsgview *>(view()); }

void g2bmsgviewcontroler::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    if (taskname == QLatin1String("SHOWG2BMSG")) {
        // A task without parameters is passed on as an empty object. The temporary lives until the
        // call returns, so the reference stays valid throughout showg2bmsg.
        showg2bmsg(taskparams ? *taskparams : *ParamObject::create());
    } else if (taskname == QLatin1String("EXIT")) {
        component::appcontrollerwindow::taskdispatch(taskname, taskparams);
    }
    // Any other task: the viewer neither changes nor moves anything on request.
}

bool g2bmsgviewcontroler::KeyPress(QKeyEvent *event)
{
    // Esc counts only without Shift, Ctrl or Alt; the keypad flag is masked out because it says
    // where the key sits, not that a modifier is held.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        exectask(QStringLiteral("EXIT"));
        return true;
    }
    return false;
}

void g2bmsgviewcontroler::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    const QString n = note.trimmed().toUpper();
    // Refreshes the reason box before the base class handles the note, so that the box follows the
    // current error row. The note's name is compared trimmed and in upper case.
    if (n == component::notename::ROWCHANGE || n == component::notename::COLCHANGE) guard([&] { refreshreason(); });
    component::appcontrollerwindow::notifyparent(sender, note, para);
}

void g2bmsgviewcontroler::refreshreason()
{
    if (g2bmsgview *v = errorview(); v && v->flderrorreason) {
        engine::SessionGuard inSession(datasession());
        v->flderrorreason->Refresh();
    }
}

QString reasonDescription(const engine::Cursor *rules, const QString &code)
{
    if (!rules) return QString();
    const int crule = rules->fieldIndex(QStringLiteral("crule"));
    const int domdesc = rules->fieldIndex(QStringLiteral("domdesc"));
    if (crule < 0 || domdesc < 0) return QString();
    const QString key = ruleKey(code);
    // Walks the rows by record number, so the cursor's own position does not change. With
    // duplicate codes the first visible row wins.
    for (int recno : rules->visibleRows()) {
        // The code list keeps its codes as C(10): compared exactly at that width.
        const QString stored = rules->valueAt(recno, crule).toText().leftJustified(10, QLatin1Char(' '), true);
        // Both sides are ten characters wide: a stored "R12" becomes R12 and seven blanks, and a
        // longer one is cut to ten. The comparison respects case.
        if (stored == key) return engine::rtrim(rules->valueAt(recno, domdesc).toText());
    }
    return QString();
}

// Returns true on every path, also when nothing could be read; an empty list is the visible result
// of a failed read.
bool g2bmsgviewcontroler::showg2bmsg(const ParamObject &objId)
{
    engine::SessionGuard inSession(datasession());
    engine::DataSession &session = datasession();
    engine::Cursor *list = session.cursor(kErrorListAlias);
    if (!list) return true;
    // An ObjId that names nothing would read every row: it shows nothing.
    const bool read = namesanobject(objId) && step([&] { return dataread(kMessages, objId); });
    // The list is emptied even if the read failed, so that errors of the previously shown answer
    // cannot stay on screen under the new one.
    list->zap();
    const engine::Cursor *messages = session.cursor(kMessages);
    if (read && messages && !messages->eof()) {
        const engine::Cursor *rules = session.cursor(kRules);
        for (const FunctionalError &e : functionalErrors(fieldtext(*messages, "g2bdata"))) {
            if (!list->append()) break;
            list->replace(QStringLiteral("ErrorType"), Value::text(e.type));
            list->replace(QStringLiteral("ErrorPointer"), Value::text(decodeErrorPointer(e.pointer)));
            list->replace(QStringLiteral("ErrorReason"), Value::memo(reasonDescription(rules, e.reason)));
        }
    }
    // Appending leaves the cursor on the last error. The first row is made current before the grid
    // and the reason box are refreshed, so that both show the same error.
    list->goTop();
    if (g2bmsgview *v = errorview(); v && v->grid1) v->grid1->configure();
    refreshform();
    refreshreason();
    return true;
}

// --- printer -----------------------------------------------------------------------------------

bool g2bprintcontroler::beforeprint(const QString &alias, ParamRef job)
{
    // The base class has to run first, because the row tested below belongs to the state it
    // leaves. Its result is returned unchanged: a document without a PDF does not stop the print.
    const bool read = printing::printcontroler::beforeprint(alias, job);
    if (!job || !model()) return read;
    const engine::Cursor *row = model()->cursorOf(kMessages);
    if (!read || !row || row->eof()) return read;
    if (const auto pdf = accompanyingDocument(fieldtext(*row, "g2bdata"))) printing::setpdfdata(*job, *pdf);
    return read;
}

// --- registry ----------------------------------------------------------------------------------

void registerG2bViewerClasses()
{
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call that came back here while they run would return at
    // once.
    done = true;
    component::registerAppClasses();
    printing::registerPrintControler();
    using shell::ClassRegistry;
    ClassRegistry::addObject(kG2bModule, QStringLiteral("adapter"), [](QObject *p) { return new component::adapter(p); });
    ClassRegistry::addWidget(kG2bModule, QStringLiteral("editorview"), [](QWidget *p) { return new component::editorview(p); });
    ClassRegistry::addWidget(kG2bModule, QStringLiteral("g2bmsgview"), [](QWidget *p) { return new g2bmsgview(p); });
    ClassRegistry::addWidget(kG2bModule, QStringLiteral("g2bmsgviewcontroler"),
                             [](QWidget *p) { return new g2bmsgviewcontroler(p); });
    ClassRegistry::addWidget(kG2bModule, QStringLiteral("printcontroler"), [](QWidget *p) { return new g2bprintcontroler(p); });
}

} // namespace customs
