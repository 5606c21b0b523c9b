/*
 * Builds the parts of the transit declaration program under four ids: viewer, editor, data and
 * printer. initsect1() describes each one as a controller, a view and a model with its table
 * adapters, calling the two configuration methods below for the SQL and the rules that tie child
 * cursors to their master. create() has the base class build a described component, then finishes
 * it inside that component's data session: tables or grids first, control binding last. The cursor
 * aliases are the shared key, since the same names join adapters, rules, filters and grid columns.
 * registerTransitComponents() must have run before the described classes can be found by name.
 */
#include "declfactory.h"

#include "arrival.h"
#include "declbrowser.h"
#include "declcontroller.h"
#include "decleditor.h"
#include "declmodel.h"
#include "declprinter.h"
#include "unloading.h"

#include "component/appcontrollers.h"
#include "component/controllerbase.h"
#include "component/xgrdstd2.h"

#include "engine/datasession.h"

#include <QApplication>
#include <QFontMetrics>
#include "printing/printcontroler.h"
#include "shell/classregistry.h"

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

const QString kHead = QStringLiteral("CA__GDHEAD");
const QString kItem = QStringLiteral("CA__GDITEM");
const QString kAnswers = QStringLiteral("CA__G2BMSG");

bool isViewer(const QString &id) { return id == QLatin1String("viewer"); }

/// A column's width: the width its field takes, or more where its heading needs more, so that
/// no heading is cut.
int fittedwidth(int width, const QString &heading)
{
    // The 18 is added to the heading only, not to the field's width. A heading that measures 60 in
    // a column of 33 gives 78, while in a column of 96 the column stays at 96.
    return qMax(width, QFontMetrics(QApplication::font()).horizontalAdvance(heading) + 18);
}

/// Every visible column of a table's list at least as wide as its heading, and a long text (a
/// description of 280 characters) no wider than 35 characters, so that the columns after it
/// stay in sight.
void fitheadings(component::gridconfigdata &config)
{
    // This comes to 257, by the same 7 per character plus 12 that the calculation grid uses for
    // its columns.
    constexpr int widest = 35 * 7 + 12;
    for (int i = 0; i < config.Columns.size(); ++i) {
        component::columnconfig &c = config.Columns.at(i);
        // A column that says nothing about its visibility counts as visible; one without a caption
        // keeps the width it has.
        if (!c.Visible.value_or(true) || !c.hdr.Caption) continue;
        // The cap applies to the field's width before the heading is measured, so a long heading
        // can still push a column past 257. A field of 280 characters at 1972 comes down to 257; a
        // column with no width starts from 0 and takes what its heading needs.
        c.Width = fittedwidth(qMin(c.Width.value_or(0), widest), *c.hdr.Caption);
    }
}

// One flag sets all five operations alike. A caller that wants only some of them passes false and
// switches those on afterwards, as the viewer's rule for the answers does. An empty master marks a
// cursor that hangs under no other.
component::refintrule rule(const QString &master, const QString &slave, bool all)
{
    component::refintrule r;
    r.Master = master;
    r.Slave = slave;
    r.Add = r.Move = r.Read = r.Update = r.Delete = all;
    return r;
}

// Each call makes its own parameter object, so the described components do not share one.
component::classref ref(const QString &cls, const QString &module)
{
    return component::classref{cls, module, ParamObject::create()};
}

// The names become the keys of a parameter object, each set to true. Callers pass the raw pointer
// of the returned temporary, which lives only until the end of that full expression, so the
// pointer serves for the call itself and not beyond it.
ParamRef fieldsof(const QStringList &names)
{
    ParamRef p = ParamObject::create();
    for (const QString &n : names) p->set(n, Value::logical(true));
    return p;
}

} // namespace

factory::factory(QObject *parent) : gd::factory(parent)
{
    tablename = QStringLiteral("gdhead");
    modulename = kModule;
    caption = QStringLiteral("NCTS");
    // Binding is off while a component is being built; create() switches it on as its last step,
    // when grids and cursors are ready.
    lbindcontrols = false;
}

// Links messages to the current declaration in one of two ways. A message without a movement
// number is matched by its local number; once it has a movement number, only that one counts. So a
// message with local number A1 and no movement number belongs to declaration A1, but with movement
// number M5 it belongs to the declaration that holds M5. The tests for blanks keep a declaration
// with an empty number from collecting every message whose number is empty too.
const QString &factory::answersfilter()
{
    static const QString text = QStringLiteral(
        "((g2bmsg.locrefnum = '<<CA__GDHEAD.LOCREFNUM>>' AND COALESCE(g2bmsg.locrefnum, '') <> '' "
        "AND COALESCE(g2bmsg.movrefnum, '') = '') "
        "OR (g2bmsg.movrefnum = '<<CA__GDHEAD.MOVREFNUM>>' AND COALESCE(g2bmsg.movrefnum, '') <> ''))");
    return text;
}

// An item points to its declaration by a key of two parts, and both must match. The join in the
// items rule of createmodelconfigurationdata() uses the same two pairs, so a change of key has to
// be made in both places.
const QString &factory::itemsfilter()
{
    static const QString text =
        QStringLiteral("gditem.pcguid = '<<CA__GDHEAD.CGUID>>' AND gditem.puq_id = '<<CA__GDHEAD.UQ_ID>>'");
    return text;
}

void factory::initsect1()
{
    struct Described {
        const char *id;
        component::classref controller;
        component::classref view;
    };
    // Only the viewer and the editor have a view class of their own; the data and printer
    // components get the plain container. The class and module names here are looked up in the
    // class registry, so they must stay equal to the registered ones.
    const Described described[] = {
        {"viewer", ref(QStringLiteral("browsercontroler"), kModule), ref(QStringLiteral("gdheadbrwview"), kModule)},
        {"editor", ref(QStringLiteral("editorcontroler"), kModule), ref(QStringLiteral("headereditorview"), kModule)},
        {"data", ref(QStringLiteral("appclass_datacontroler"), QString()), ref(QStringLiteral("xcntstd2"), QString())},
        {"printer", ref(QStringLiteral("printcontroler"), kModule), ref(QStringLiteral("xcntstd2"), QString())},
    };
    for (const Described &d : described) {
        const QString id = QString::fromLatin1(d.id);
        component::componentdef def;
        def.controler = d.controller;
        def.view = d.view;
        def.model.classname = QStringLiteral("model");
        def.model.modulename = kModule;
        def.model.parameters = ParamObject::create();
        // This call replaces the model's parameter object with a new one that holds the rules, so
        // anything put into the parameters before it would be lost.
        createmodelconfigurationdata(id, def.model, tablename);

        // Makes the adapter for one real table. The parameter object has to exist before the
        // configuration call, which finds the settings inside it, and the adapter joins the model
        // only once it is configured.
        auto table = [&](const QString &alias, const QString &cls, const QString &module, const QString &t) {
            component::adapterdef a;
            a.classname = cls;
            a.modulename = module;
            a.parameters = ParamObject::create();
            createadapterconfigurationdata(id, a, t);
            def.model.adapters.set(alias, a);
        };
        table(kHead, QStringLiteral("headadapter"), gd::kModule, QStringLiteral("gdhead"));
        // The viewer reads declarations and their answers, without items. The other three load the
        // items and the embedded lists, and the rules in createmodelconfigurationdata() follow the
        // same split: an alias added on one side needs its counterpart on the other.
        if (isViewer(id)) {
            table(kAnswers, QStringLiteral("adapter"), gd::kModule, QStringLiteral("g2bmsg"));
        } else {
            table(kItem, QStringLiteral("itemadapter"), gd::kModule, QStringLiteral("gditem"));
            // The editor offers one office of transit fewer than the components without a window.
            const bool editor = id == QLatin1String("editor");
            // These lists have no table of their own: the source names a memo field of the master
            // cursor. For master CA__GDHEAD and a memo called abc the source is "CA__GDHEAD.ABC".
            for (const declarationlist &l : declarationlists()) {
                component::adapterdef a;
                a.embeded = true;
                a.source = l.master + QLatin1Char('.') + l.memo.toUpper();
                a.fields = l.fields;
                a.startnumofrec = editor && l.alias == QLatin1String("CA__GDHEADTRCUSTOFF") ? 9 : 10;
                // The condition holds only for rows whose key field is filled, which tells entered
                // rows from the blank ones a list starts with. A key field k gives "!EMPTY(k)".
                a.savefilter = QStringLiteral("!EMPTY(%1)").arg(l.keyfield);
                def.model.adapters.set(l.alias, a);
            }
        }
        components.set(id, def);
    }
}

// The base class fills in the settings first and this method then overwrites some of them, so the
// order matters. Without a parameter object or its "configdata" entry there is nothing to change
// and the base result stands.
void factory::createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table)
{
    component::factory::createadapterconfigurationdata(componentId, def, table);
    if (!def.parameters) return;
    ParamRef config = def.parameters->object(QStringLiteral("configdata"));
    if (!config) return;
    // Latest declaration date first; declarations of the same day follow by local number, highest
    // first.
    if (table == QLatin1String("gdhead"))
        config->set(QStringLiteral("SelectCmd"),
                    Value::text(QStringLiteral("select * from gdhead order by decldate desc, locrefnum desc")));
    else if (table == QLatin1String("gditem"))
        // Items list in ascending key order: the order in which they were added.
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from gditem order by gditem.uq_id")));
    else if (table == QLatin1String("g2bmsg"))
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from g2bmsg")));
    // False in one case only, the viewer's declaration list. The viewer's answers give true by the
    // first test, and every table of the editor, data and printer components gives true by the
    // second.
    const bool empty = table == QLatin1String("g2bmsg") || !isViewer(componentId);
    config->set(QStringLiteral("Nodata"), Value::logical(empty));
}

// Describes how the cursors depend on each other. The declaration stands at the top; items,
// itinerary and transit offices hang under it, and previous documents, certificates and guarantee
// calculation hang under the item, so a change at the top can pass down two levels. The table name
// handed in is not used.
void factory::createmodelconfigurationdata(const QString &componentId, component::modelref &m, const QString &)
{
    component::modelconfigdata config;
    config.RefIntRules.push_back(rule(QString(), kHead, false));
    if (isViewer(componentId)) {
        component::refintrule answers = rule(kHead, kAnswers, false);
        // The answers follow the declaration when it moves or is read, but adding, updating and
        // deleting stay off, so those operations on a declaration are not carried over to its
        // messages.
        answers.Move = answers.Read = true;
        answers.SFilterExp = answersfilter();
        config.RefIntRules.push_back(answers);
    } else {
        // Items take part in all five operations with their declaration. They come from a table of
        // their own and therefore need a join and a filter, while the embedded lists below need
        // neither, as their rows come out of a field of the master's current row.
        component::refintrule items = rule(kHead, kItem, true);
        items.SJoin = std::make_shared<std::vector<component::JoinItem>>(std::vector<component::JoinItem>{
            {QStringLiteral("gdhead"), QStringLiteral("gdhead.cguid = gditem.pcguid AND gdhead.uq_id = gditem.puq_id")}});
        items.SFilterExp = itemsfilter();
        config.RefIntRules.push_back(items);
        config.RefIntRules.push_back(rule(kItem, QStringLiteral("CA__GDITEMPREVADMREF"), true));
        config.RefIntRules.push_back(rule(kItem, QStringLiteral("CA__GDITEMPRODDOCCERT"), true));
        config.RefIntRules.push_back(rule(kHead, QStringLiteral("CA__GDHEADITINERARY"), true));
        config.RefIntRules.push_back(rule(kHead, QStringLiteral("CA__GDHEADTRCUSTOFF"), true));
        config.RefIntRules.push_back(rule(kItem, QStringLiteral("CA__GDITEMGUAAMTCALC"), true));
    }
    // The caller's object is replaced, not extended; the rules travel in it under "configdata".
    m.parameters = ParamObject::create();
    m.parameters->setObject(QStringLiteral("configdata"), component::modelconfigparam(config));
    m.parameters->set(QStringLiteral("Autoconfig"), Value::logical(true));
}

// Only the viewer gets a bar of its own, with the exports and the message view; the other
// components keep the base class's bar. The empty strings stand between the groups of commands,
// and their position is part of the layout.
void factory::createviewcommandbar(const QString &componentId, QObject *controller)
{
    if (!isViewer(componentId)) {
        component::factory::createviewcommandbar(componentId, controller);
        return;
    }
    static const QStringList viewer{
        QStringLiteral("cmdnew"),    QStringLiteral("cmdedit"),   QString(),
        QStringLiteral("cmddelete"), QStringLiteral("cmdfind"),   QString(),
        QStringLiteral("cmdreload"), QString(),                   QStringLiteral("cmdprint"),
        QString(),                   QStringLiteral("cmdexpxml"), QString(),
        QStringLiteral("cmdexpg2b"), QString(),                   QStringLiteral("cmdexpg2b_ie014"),
        QString(),                   QStringLiteral("cmdg2bmsgview"), QString(),
        QStringLiteral("cmdfirst"),  QStringLiteral("cmdprev"),   QStringLiteral("cmdnext"),
        QStringLiteral("cmdlast")};
    placecommandbar(controller, viewer);
}

// Widths are fitted here, in one place, so that the grids chosen by tablegrid() and those left to
// the base class are treated alike. A null configuration is passed through. The grids that are
// typed into do not come this way and call fittedwidth() themselves.
component::GridConfigRef factory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    component::GridConfigRef config = tablegrid(table, controller);
    if (config) fitheadings(*config);
    return config;
}

component::GridConfigRef factory::tablegrid(const QString &table, QObject *controller)
{
    // The name may come as a table or as a cursor alias, in any case. Lower-casing has to come
    // before the removal, because the prefix is matched in lower case: " CA__GDITEM " becomes
    // "gditem". The shortened name only selects the branch; the name as given is what is passed
    // on.
    const QString t = table.trimmed().toLower().remove(QStringLiteral("ca__"));
    if (t == QLatin1String("gdhead"))
        return creategridconfigurationfortable(
            table, controller,
            fieldsof({QStringLiteral("locrefnum"), QStringLiteral("movrefnum"), QStringLiteral("consignorname"),
                      QStringLiteral("consigneename"), QStringLiteral("depcustoffrefnum"), QStringLiteral("destcustoffrefnum"),
                      QStringLiteral("decldate")})
                .get());
    if (t == QLatin1String("g2bmsg"))
        return creategridconfigurationfortable(
            table, controller,
            fieldsof({QStringLiteral("doctype"), QStringLiteral("msgname"), QStringLiteral("locrefnum"), QStringLiteral("movrefnum")}).get());
    if (t == QLatin1String("gditem"))
        return creategridconfigurationfortable(
            table, controller,
            fieldsof({QStringLiteral("itemnum"), QStringLiteral("commodcode"), QStringLiteral("consignorname"),
                      QStringLiteral("consigneename"), QStringLiteral("goodsdesc"), QStringLiteral("grossmass")})
                .get());
    return component::factory::createviewgridconfigurationdata(table, controller);
}

// An id outside the four gives null. Otherwise the base class builds the component and the steps
// here complete it; the data component has only the binding step.
QObject *factory::create(const QString &componentId)
{
    static const QStringList known{QStringLiteral("viewer"), QStringLiteral("editor"), QStringLiteral("data"),
                                   QStringLiteral("printer")};
    if (!known.contains(componentId)) return nullptr;
    QObject *built = component::factory::create(componentId);
    auto *controller = dynamic_cast<component::ControllerBase *>(built);
    // Whatever is not a controller, null included, goes back as the base class returned it,
    // without the finishing steps.
    if (!controller) return built;
    // The steps below work on the current data session: configureeditorgrids(), for one, asks it
    // for cursors by alias. The guard covers the rest of the method, so a new step that touches
    // cursors belongs after it.
    engine::SessionGuard inSession(controller->datasession());
    if (componentId == QLatin1String("printer")) {
        finishstep("tables", [&] {
            if (controller->model()) component::opentablesof(*controller->model());
        });
    } else if (componentId == QLatin1String("editor")) {
        finishstep("grids", [&] { configureeditorgrids(built, true); });
    } else if (isViewer(componentId)) {
        finishstep("answers grid", [&] {
            auto *browser = qobject_cast<browsercontroler *>(built);
            component::xgrdstd2 *answers = browser ? browser->gridg2bmsg() : nullptr;
            if (!answers) return;
            answers->setConfigdata(createviewgridconfigurationdata(QStringLiteral("ca__g2bmsg"), built));
            answers->configure();
        });
        // Comes after the answers grid is configured, since moving the declaration also moves its
        // answers through the rule with Move and Read set.
        finishstep("first declaration", [&] { controller->movefirst(kHead); });
        // F2 opens the print chooser with the declaration's print forms.
        controller->externals().set(component::externalkey::PRINTMAN, component::externaldef(component::printmanfactoryref()));
    }
    // Kept last, so that controls are bound when the grids have their columns and the viewer
    // stands on its first declaration. Controllers that are not application windows skip it.
    finishstep("binding", [&] {
        if (auto *app = qobject_cast<component::appcontrollerwindow *>(built)) app->setbindcontrols(true);
    });
    return built;
}

// Builds the columns of the guarantee calculation grid from a small table instead of the field
// list used for the browse grids, because each field needs its own cell class, and some a mask or
// lookup.
component::GridConfigRef factory::createguaamtcalcgridconfiguratondata(const QString &table, QObject *)
{
    auto config = std::make_shared<component::gridconfigdata>();
    config->RecordSource = table;
    config->Themes = false;
    config->llocalnavigation = true;
    struct Column {
        const char *field;
        int chars;
        const char *cell;
        const char *caption;
    };
    const Column columns[] = {
        {"valuta", 3, "ctlguaamtcalccurrcode", "Valuta"},
        {"fakvrival", 12, "ctlguaamtcalcfrnvalue", "Vrijednost(val)"},
        {"fakvrido", 12, "ctlguaamtcalcdomvalue", "Vrijednost(Kn)"},
        {"tar_br", 10, "ctlguaamtcalccommcode", "Tar. br."},
        {"izndav", 13, "ctlguaamtcalcresult", "Davanja"},
        {"izntar", 13, "ctlguaamtcalcresult", "Davanja (tar.)"},
        {"iznmin", 13, "ctlguaamtcalcresult", "Davanja (min)"},
    };
    int n = 0;
    for (const Column &c : columns) {
        component::columnconfig cc;
        // The number is padded to three digits, giving column001 to column007.
        cc.name = QStringLiteral("column%1").arg(++n, 3, 10, QLatin1Char('0'));
        cc.module = QStringLiteral("genclass_nvis");
        cc.ControlSource = table + QLatin1Char('.') + QString::fromLatin1(c.field);
        cc.Bound = true;
        cc.Sparse = true;
        cc.Visible = true;
        // The width is 7 per character plus 12 unless the heading needs more: the 3 characters of
        // "valuta" give 33, the 12 of "fakvrival" give 96.
        cc.Width = fittedwidth(c.chars * 7 + 12, QString::fromUtf8(c.caption));
        cc.ReadOnly = false;
        cc.ctrl.cls = QString::fromLatin1(c.cell);
        cc.ctrl.module = gd::kModule;
        cc.ctrl.parameters = ParamObject::create();
        const QString field = QString::fromLatin1(c.field);
        // Masks are as long as the character counts above: 3 for the currency, 12 for the two
        // values, 10 for the tariff number, which alone also has a lookup. The three result
        // columns get neither mask nor lookup.
        if (field == QLatin1String("valuta")) cc.ctrl.parameters->set(QStringLiteral("INPUTMASK"), Value::text(QStringLiteral("XXX")));
        else if (field == QLatin1String("fakvrival") || field == QLatin1String("fakvrido"))
            cc.ctrl.parameters->set(QStringLiteral("INPUTMASK"), Value::text(QStringLiteral("999999999.99")));
        else if (field == QLatin1String("tar_br")) {
            cc.ctrl.parameters->set(QStringLiteral("INPUTMASK"), Value::text(QStringLiteral("XXXXXXXXXX")));
            cc.ctrl.parameters->set(QStringLiteral("LOOKUP_ID"), Value::text(QStringLiteral("CUSTTARIFF")));
            cc.ctrl.parameters->set(QStringLiteral("LOOKUP_RETFLD"), Value::text(QStringLiteral("TARBR")));
            cc.ctrl.parameters->set(QStringLiteral("LOOKUP_TEMPLATE"), Value::text(QStringLiteral("DEFAULT")));
        }
        cc.hdr.module = QStringLiteral("genclass_nvis");
        cc.hdr.Caption = QString::fromUtf8(c.caption);
        // All three colour bytes are 255, which is white (16777215).
        cc.hdr.BackColor = 255 + 255 * 256 + 255 * 65536;
        config->Columns.set(cc.name, cc);
    }
    return config;
}

// Gives the editor's grids their columns. It does nothing unless the controller's view is the
// declaration editor with its item area. With `itemgrid` false the item list keeps its present
// configuration and only the grids that are typed into are set up again.
void factory::configureeditorgrids(QObject *controller, bool itemgrid)
{
    auto *cb = dynamic_cast<component::ControllerBase *>(controller);
    auto *view = cb ? qobject_cast<headereditorview *>(cb->view()) : nullptr;
    if (!view || !view->view) return;
    if (itemgrid)
        if (component::xgrdstd2 *g = view->view->browser->grid1) {
            // Goes through the factory's general method, so the item list has the chosen item
            // fields and fitted headings. The configuration must be set before configure() is
            // called, here and for the grids below.
            g->setConfigdata(createviewgridconfigurationdata(QStringLiteral("ca__gditem"), controller));
            g->configure();
        }
    // The lists are typed into: every column bound, editable, in the framework's text cell, with
    // the heading, width, mask and lookup of its field; a document's complementary information
    // has no column.
    struct Column {
        const char *field;
        const char *caption;
        int width;
        const char *mask;
        const char *lookup; // lookup id, return field, template; none when empty
        const char *retfld;
        const char *templ;
    };
    // Configures one list from its column descriptions. A block that is not there, or whose cursor
    // is not open in the current session, is left alone, so the right session must be current when
    // this runs.
    auto list = [&](component::ctlgrid *block, const QString &alias, std::initializer_list<Column> columns) {
        if (!block || !engine::DataSession::current().cursor(alias)) return;
        auto config = std::make_shared<component::gridconfigdata>();
        config->RecordSource = alias;
        config->Themes = false;
        config->llocalnavigation = true;
        int n = 0;
        for (const Column &c : columns) {
            component::columnconfig cc;
            cc.name = QStringLiteral("column%1").arg(++n);
            cc.cls = QStringLiteral("xclmnstd2");
            cc.module = QStringLiteral("genclass_nvis");
            cc.ControlSource = alias + QLatin1Char('.') + QString::fromLatin1(c.field);
            cc.Bound = true;
            cc.Visible = true;
            // The given width is a minimum: the country code asks for 26, but its heading alone
            // adds 18 to its text, so the heading decides.
            cc.Width = fittedwidth(c.width, QString::fromUtf8(c.caption));
            cc.ReadOnly = false;
            // Must equal the name given to the cell control on the next line, as it picks that
            // control for the column.
            cc.Currentcontrol = QStringLiteral("ctrl");
            cc.ctrl.name = QStringLiteral("ctrl");
            cc.ctrl.module = QStringLiteral("genclass");
            cc.ctrl.cls = QStringLiteral("xtxtstdgrid2");
            cc.ctrl.parameters = ParamObject::create();
            // An empty mask in the table means that no mask is set at all, as for the document
            // references.
            if (*c.mask) cc.ctrl.parameters->set(QStringLiteral("INPUTMASK"), Value::text(QString::fromLatin1(c.mask)));
            cc.ctrl.parameters->set(QStringLiteral("LCANBEEMPTY"), Value::logical(true));
            // Only columns with a lookup id get these settings. The value is then required to be
            // in the lookup, while the flag set above still lets the cell be empty, so unused rows
            // can stay blank.
            if (*c.lookup) {
                cc.ctrl.parameters->set(QStringLiteral("LMUSTBEINLOOKUP"), Value::logical(true));
                cc.ctrl.parameters->set(QStringLiteral("LOOKUP_ID"), Value::text(QString::fromLatin1(c.lookup)));
                cc.ctrl.parameters->set(QStringLiteral("LOOKUP_RETFLD"), Value::text(QString::fromLatin1(c.retfld)));
                cc.ctrl.parameters->set(QStringLiteral("LOOKUP_TEMPLATE"), Value::text(QString::fromLatin1(c.templ)));
            }
            cc.hdr.name = QStringLiteral("hdr");
            cc.hdr.cls = QStringLiteral("xhdrstd2");
            cc.hdr.module = QStringLiteral("genclass_nvis");
            cc.hdr.Caption = QString::fromUtf8(c.caption);
            cc.hdr.BackColor = 255 + 255 * 256 + 255 * 65536;
            config->Columns.set(cc.name, cc);
        }
        block->grddata->setConfigdata(config);
        block->grddata->configure();
    };
    // Each alias here must be that of an embedded list from initsect1(), and each field name one
    // of its fields, as the column's source is made of the two: "ca__gdheaditinerary.ctycode".
    list(view->Ctlitinerary, QStringLiteral("ca__gdheaditinerary"), {{"ctycode", "Šifra zemlje", 26, "XX", "DRZAVE_ID", "isoa2", "DRZAVE"}});
    list(view->Ctltransitcustoff, QStringLiteral("ca__gdheadtrcustoff"),
         {{"custoffrefnum", "Ispostava", 68, "XXXXXXXX", "CI", "offcode", "CARINE"},
          {"arrtime", "Vrijeme dolaska", 222, "XXXXXXXX", "", "", ""}});
    list(view->view->editor->Ctlitemproddoccert, QStringLiteral("ca__gditemproddoccert"),
         {{"doctype", "Vrsta", 40, "XXXX", "DOCTYPE", "SIFRA", "DEFAULT"},
          {"docref", "Broj isprave/potvrde i odobrenja", 257, "", "", "", ""}});
    list(view->view->editor->Ctlitemprevadmref, QStringLiteral("ca__gditemprevadmref"),
         {{"doctype", "Vrsta", 54, "XXXXXX", "", "", ""}, {"docref", "Broj prethodnog dokumenta", 257, "", "", "", ""}});
    // This grid has special cell classes and so uses its own builder, under the same condition as
    // the lists: the block exists and its cursor is open.
    if (ctlitemguaamtcalc *gua = view->view->editor->Ctlitemguaamtcalc;
        gua && engine::DataSession::current().cursor(QStringLiteral("ca__gditemguaamtcalc"))) {
        gua->grddata->setConfigdata(createguaamtcalcgridconfiguratondata(QStringLiteral("ca__gditemguaamtcalc"), controller));
        gua->grddata->configure();
    }
}

// Can be called repeatedly: the flag is set before the work starts, so a second call returns at
// once and nothing is registered twice.
void registerTransitComponents()
{
    static bool done = false;
    if (done) return;
    done = true;
    gd::registerGdClasses();
    printing::registerPrintControler();
    registerEditor();
    registerArrival();
    registerUnloading();
    registerPrinter();
    using shell::ClassRegistry;
    // The names are those that initsect1() writes into its descriptions; renaming a class in one
    // place only would leave the component without it.
    ClassRegistry::addObject(kModule, QStringLiteral("factory"), [](QObject *p) { return new factory(p); });
    ClassRegistry::addObject(kModule, QStringLiteral("model"), [](QObject *p) { return new model(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("browsercontroler"), [](QWidget *p) { return new browsercontroler(p); });
    ClassRegistry::addWidget(kModule, QStringLiteral("gdheadbrwview"), [](QWidget *p) { return new gdheadbrwview(p); });
}

} // namespace ncts
