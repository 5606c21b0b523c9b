/*
 * Builds the window set for the unloading remarks: a factory that describes four components over
 * the tables gdunlhead and gdunlitem, the views they show, and the editor's controller.
 * registerUnloading makes the classes known by name, initsect1 refers to them by those same names,
 * and create turns a component id into a finished controller. Adapters, cascade rules and views
 * meet only through cursor aliases such as CA__GDUNLHEAD, so an alias has to be spelled alike in
 * each place. In the editor, the header view holds the items view, and gdunledtctrl reaches the
 * item pages and grids through that nesting. Database and cursor work runs under a SessionGuard
 * for the window's own data session.
 */
#include "unloading.h"

#include "declcontroller.h"
#include "unlprinter.h"

#include "component/appcmdbars.h"
#include "component/appfactory.h"
#include "component/controllerbase.h"
#include "component/model.h"
#include "component/xgrdstd2.h"
#include "printing/printdata.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// These aliases tie the parts together: initsect1 names adapters by them,
// createmodelconfigurationdata links them as parent and child, and the item pages and gdunledtctrl
// look rows up by them. The views and grids below write the same names in lower case as literals,
// so a renamed alias has to be changed there too.
const QString kUnlHead = QStringLiteral("CA__GDUNLHEAD");
const QString kUnlItem = QStringLiteral("CA__GDUNLITEM");
const QString kAnswers = QStringLiteral("CA__G2BMSG");
const QString kHeadResOfCtl = QStringLiteral("CA__GDUNLHEADRESOFCTL");
const QString kItemResOfCtl = QStringLiteral("CA__GDUNLITEMRESOFCTL");
const QString kItemProdDocCert = QStringLiteral("CA__GDUNLITEMPRODDOCCERT");
// Row layout of a results-of-control list, shared by the header's list and the item's. The printer
// unpacks the same memos with its own copy of this layout (kResFields), so a field added or
// widened here needs the same change there.
const QString kResOfCtlFields = QStringLiteral("desc C(140), ctlind C(2), ptrtoattr C(35), corrval C(27)");

// Splits the component ids in two: the viewer gets the header list with its answers, while the
// other ids get header, items and lists. The comparison is case-sensitive.
bool isViewer(const QString &id) { return id == QLatin1String("viewer"); }

// The aliases whose rows live inside a memo of a header or item row rather than in a table of
// their own. gdunledtctrl uses the set both to recognise a list and to refill the lists after a
// revert, so a new embedded list belongs here as well as in initsect1.
const QStringList &listaliases()
{
    static const QStringList lists{kItemProdDocCert, kItemResOfCtl, kHeadResOfCtl};
    return lists;
}

// Built on the first call and kept until the program ends, so gdunlbrwctrl can hand out a
// reference to it. The factory name in it must equal the one registered in registerUnloading, and
// the print form id comes from gdunlprintctrl so that it is written in one place.
const docsending &unloadingkind()
{
    static const docsending kind{kUnlHead, QStringLiteral("CC044A"), QStringLiteral("C0044A"), QStringLiteral("bilješke o istovaru"),
                                 QStringLiteral("gdunlfactory"), gdunlprintctrl::form()};
    return kind;
}

// Commands for the bar of the item list page; the empty strings stand between groups. The bar of
// the entry page gets its own short list in create.
const QStringList &itemlistbuttons()
{
    static const QStringList buttons{QStringLiteral("cmdnew"),    QStringLiteral("cmdedit"), QString(),
                                     QStringLiteral("cmddelete"), QStringLiteral("cmdfind"), QString(),
                                     QStringLiteral("cmdreload"), QString(),                 QStringLiteral("cmdfirst"),
                                     QStringLiteral("cmdprev"),   QStringLiteral("cmdnext"), QStringLiteral("cmdlast")};
    return buttons;
}

} // namespace

// --- factory ------------------------------------------------------------------------------------

gdunlfactory::gdunlfactory(QObject *parent) : docfactory(parent)
{
    // Controls start unbound: lbindcontrols is false here, and the last step of create turns
    // binding on, once the tables and grids of the component are in place.
    tablename = QStringLiteral("gdunlhead");
    modulename = QStringLiteral("ncts");
    caption = QStringLiteral("NCTS - bilješke o istovaru");
    lbindcontrols = false;
}

// Fills `components` with one definition per id. Each gets the same model class but its own
// parameters and adapters, because the configuration depends on the id: the viewer reads headers
// and answers, the others a header with its items and lists.
void gdunlfactory::initsect1()
{
    struct Described {
        const char *id;
        component::classref controller;
        component::classref view;
    };
    // The ids must match those that create accepts. The class names are resolved through the class
    // registry, so a misspelt name here still compiles.
    const Described described[] = {
        {"viewer", classof(QStringLiteral("gdunlbrwctrl"), modulename), classof(QStringLiteral("gdunlbrwview"), modulename)},
        {"editor", classof(QStringLiteral("gdunledtctrl"), modulename), classof(QStringLiteral("gdunlheadedtview"), modulename)},
        {"data", classof(QStringLiteral("appclass_datacontroler"), QString()), classof(QStringLiteral("xcntstd2"), QString())},
        {"printer", classof(QStringLiteral("gdunlprintctrl"), modulename), classof(QStringLiteral("xcntstd2"), QString())},
    };
    for (const Described &d : described) {
        const QString id = QString::fromLatin1(d.id);
        component::componentdef def;
        def.controler = d.controller;
        def.view = d.view;
        def.model.classname = QStringLiteral("gdunlmodel");
        def.model.modulename = modulename;
        def.model.parameters = ParamObject::create();
        createmodelconfigurationdata(id, def.model, tablename);
        // Describes an adapter that reads a database table. Its parameters object has to exist
        // before createadapterconfigurationdata runs, since that method gives up when there is
        // none, and the adapter is filled completely before it is put under its alias.
        auto table = [&](const QString &alias, const QString &cls, const QString &t) {
            component::adapterdef a;
            a.classname = cls;
            a.modulename = gd::kModule;
            a.parameters = ParamObject::create();
            createadapterconfigurationdata(id, a, t);
            def.model.adapters.set(alias, a);
        };
        // Describes an adapter whose rows are embedded in a memo of its parent row. The source is
        // the parent alias, a dot and the memo field, for example CA__GDUNLITEM.PRODDOCCERT. The
        // key names the field that makes a row count: with DOCTYPE the save filter becomes
        // !EMPTY(DOCTYPE), which is false for a row where no document type was entered.
        auto list = [&](const QString &alias, const QString &source, const QString &fields, int rows, const char *key) {
            component::adapterdef a;
            a.embeded = true;
            a.source = source;
            a.fields = fields;
            a.startnumofrec = rows;
            a.savefilter = QStringLiteral("!EMPTY(%1)").arg(QString::fromLatin1(key));
            def.model.adapters.set(alias, a);
        };
        table(kUnlHead, QStringLiteral("headadapter"), QStringLiteral("gdunlhead"));
        // The answers are needed only beside the list of remarks. The viewer opens no item cursor
        // and none of the embedded lists, so code working on a viewer's model cannot expect them.
        if (isViewer(id)) {
            table(kAnswers, QStringLiteral("adapter"), QStringLiteral("g2bmsg"));
        } else {
            table(kUnlItem, QStringLiteral("itemadapter"), QStringLiteral("gdunlitem"));
            list(kHeadResOfCtl, kUnlHead + QStringLiteral(".RESOFCTL"), kResOfCtlFields, 9, "CTLIND");
            list(kItemResOfCtl, kUnlItem + QStringLiteral(".RESOFCTL"), kResOfCtlFields, 9, "CTLIND");
            list(kItemProdDocCert, kUnlItem + QStringLiteral(".PRODDOCCERT"),
                 QStringLiteral("doctype C(4), docref C(35), complinf C(26)"), 10, "DOCTYPE");
        }
        components.set(id, def);
    }
}

// Lets the base class build the configuration first and then overrides the SELECT and the Nodata
// flag. The order matters, because the changes are made inside the configdata object the base
// leaves behind; without one the method returns and nothing is overridden. A table not named below
// keeps the base's SELECT.
void gdunlfactory::createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table)
{
    component::factory::createadapterconfigurationdata(componentId, def, table);
    if (!def.parameters) return;
    ParamRef config = def.parameters->object(QStringLiteral("configdata"));
    if (!config) return;
    if (table == QLatin1String("gdunlhead"))
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from gdunlhead order by movrefnum desc")));
    else if (table == QLatin1String("gdunlitem"))
        // Items list in ascending key order: the order in which they were added.
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from gdunlitem order by gdunlitem.uq_id")));
    else if (table == QLatin1String("g2bmsg"))
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from g2bmsg")));
    // Nodata is false for one combination, gdunlhead in the viewer, whose list is to show rows at
    // once. For the editor's gdunlhead the second test makes it true, and for g2bmsg in the viewer
    // the first one does, so those cursors start empty and wait for a key or a parent row.
    const bool empty = table != QLatin1String("gdunlhead") || !isViewer(componentId);
    config->set(QStringLiteral("Nodata"), Value::logical(empty));
}

// Writes the parent and child rules between the cursors. The rules are listed from the top down:
// the header has no parent, the items hang on the header, and each embedded list hangs on the row
// whose memo holds it. The aliases must be those given to the adapters in initsect1.
void gdunlfactory::createmodelconfigurationdata(const QString &componentId, component::modelref &m, const QString &)
{
    component::modelconfigdata config;
    config.RefIntRules.push_back(cascaderule(QString(), kUnlHead, false));
    if (isViewer(componentId)) {
        // Answers are matched to the selected remarks by the filter that answersbymrn builds for
        // the header alias, not by the key pair that links the items.
        component::refintrule answers = cascaderule(kUnlHead, kAnswers, false);
        answers.Move = answers.Read = true;
        answers.SFilterExp = answersbymrn(kUnlHead);
        config.RefIntRules.push_back(answers);
    } else {
        component::refintrule items = cascaderule(kUnlHead, kUnlItem, true);
        // An item belongs to its header by two fields together, pcguid with cguid and puq_id with
        // uq_id. The join and the filter below state the same pair and have to stay in step;
        // matching on one field alone could mix in items of other remarks.
        items.SJoin = std::make_shared<std::vector<component::JoinItem>>(std::vector<component::JoinItem>{
            {QStringLiteral("gdunlhead"), QStringLiteral("gdunlhead.cguid = gdunlitem.pcguid AND gdunlhead.uq_id = gdunlitem.puq_id")}});
        // The parts in double angle brackets stand for fields of the current header row. For a
        // header with CGUID A1 and UQ_ID 7 the filter reads gdunlitem.pcguid = 'A1' AND
        // gdunlitem.puq_id = '7'.
        items.SFilterExp =
            QStringLiteral("gdunlitem.pcguid = '<<CA__GDUNLHEAD.CGUID>>' AND gdunlitem.puq_id = '<<CA__GDUNLHEAD.UQ_ID>>'");
        config.RefIntRules.push_back(items);
        config.RefIntRules.push_back(cascaderule(kUnlItem, kItemProdDocCert, true));
        config.RefIntRules.push_back(cascaderule(kUnlHead, kHeadResOfCtl, true));
        config.RefIntRules.push_back(cascaderule(kUnlItem, kItemResOfCtl, true));
    }
    m.parameters = ParamObject::create();
    m.parameters->setObject(QStringLiteral("configdata"), component::modelconfigparam(config));
    m.parameters->set(QStringLiteral("Autoconfig"), Value::logical(true));
}

// The viewer gets its own set of commands, with the XML and G2B exports among them; the other
// components keep the base class's bar.
void gdunlfactory::createviewcommandbar(const QString &componentId, QObject *controller)
{
    if (!isViewer(componentId)) {
        component::factory::createviewcommandbar(componentId, controller);
        return;
    }
    static const QStringList viewer{QStringLiteral("cmdnew"),    QStringLiteral("cmdedit"),   QString(),
                                    QStringLiteral("cmddelete"), QStringLiteral("cmdfind"),   QString(),
                                    QStringLiteral("cmdreload"), QString(),                   QStringLiteral("cmdexpxml"),
                                    QString(),                   QStringLiteral("cmdexpg2b_ie044"), QString(),
                                    QStringLiteral("cmdfirst"),  QStringLiteral("cmdprev"),   QStringLiteral("cmdnext"),
                                    QStringLiteral("cmdlast")};
    placecommandbar(controller, viewer);
}

// Called by create with `itemgrid` true when the editor is built, and again through
// gdunledtctrl::configureitemgrids. Passing false leaves the item list's grid as it is and sets up
// just the grids of the embedded lists. A controller whose view is not the editor's header view,
// or has no items view yet, is left untouched.
void gdunlfactory::configureeditorgrids(QObject *controller, bool itemgrid)
{
    auto *cb = dynamic_cast<component::ControllerBase *>(controller);
    auto *view = cb ? qobject_cast<gdunlheadedtview *>(cb->view()) : nullptr;
    if (!view || !view->view) return;
    if (itemgrid)
        if (component::xgrdstd2 *g = view->view->browser->grid1) {
            g->setConfigdata(createviewgridconfigurationdata(QStringLiteral("ca__gdunlitem"), controller));
            g->configure();
        }
    // One set of columns serves both results-of-control grids, the item's and the header's. The
    // array behind a named initializer_list lives as long as the list itself, so it can be passed
    // twice.
    const std::initializer_list<listcolumn> resofctl{{"ctlind", "Ind. kontrole", 26, "XX", "", "SIFRA"},
                                                     {"desc", "Opis", 257, "", "", "SIFRA"},
                                                     {"ptrtoattr", "Pokazatelj na atribut", 257, "", "", "SIFRA"},
                                                     {"corrval", "Ispravljena vrijednost", 201, "", "", "SIFRA"}};
    configurelistgrid(view->view->editor->Ctlunlitemproddoccert1, QStringLiteral("ca__gdunlitemproddoccert"),
                      {{"doctype", "Vrsta", 40, "XXXX", "DOCTYPE", "SIFRA"},
                       {"docref", "Broj isprave/potvrde i odobrenja", 257, "", "", "SIFRA"}});
    configurelistgrid(view->view->editor->Ctlunlitemresofctl1, QStringLiteral("ca__gdunlitemresofctl"), resofctl);
    configurelistgrid(view->Ctlunlresofctl1, QStringLiteral("ca__gdunlheadresofctl"), resofctl);
}

// Builds the component through the base class and then finishes it according to its id. Unknown
// ids give a null pointer before anything is built, and an object that is no ControllerBase is
// returned as it came. The "data" component needs no step of its own beyond binding.
QObject *gdunlfactory::create(const QString &componentId)
{
    static const QStringList known{QStringLiteral("viewer"), QStringLiteral("editor"), QStringLiteral("data"),
                                   QStringLiteral("printer")};
    if (!known.contains(componentId)) return nullptr;
    QObject *built = component::factory::create(componentId);
    auto *controller = dynamic_cast<component::ControllerBase *>(built);
    if (!controller) return built;
    // Held until the function returns, so the finishing steps below work in the new controller's
    // data session and not in that of the window that asked for it.
    engine::SessionGuard inSession(controller->datasession());
    if (isViewer(componentId)) {
        finishviewer(built, QStringLiteral("gdunlfactory"), kUnlHead);
        // F2 opens the print chooser with the remarks' print form.
        controller->externals().set(component::externalkey::PRINTMAN, component::externaldef(component::printmanfactoryref()));
    } else if (componentId == QLatin1String("printer")) {
        // The printer opens its tables when it is created, because gdunlprintctrl later looks up
        // the header and item cursors in the model by alias.
        finishstep("tables", [&] {
            if (controller->model()) component::opentablesof(*controller->model());
        });
    } else if (componentId == QLatin1String("editor")) {
        // Here `view` is the header view and `view->view` the items view inside it, each with a
        // pgframe1 of its own. The two setCurrentIndex calls therefore act on different frames:
        // the editor opens on the basic data, and the item page on its list.
        finishstep("item area", [&] {
            auto *view = qobject_cast<gdunlheadedtview *>(controller->view());
            if (!view) return;
            placecommandbar(view->view->pgview, itemlistbuttons());
            placecommandbar(view->view->pgedit, {QStringLiteral("cmdsave"), QStringLiteral("cmdrevert")});
            configureeditorgrids(built, true);
            view->pgframe1->setCurrentIndex(0);
            view->view->pgframe1->setCurrentIndex(0);
        });
    }
    // Last on purpose: the constructor switched binding off, and here the controls are bound when
    // cursors, bars and grids have been set up.
    finishstep("binding", [&] {
        if (auto *app = qobject_cast<component::appcontrollerwindow *>(built)) app->setbindcontrols(true);
    });
    return built;
}

gdunlbrwctrl::gdunlbrwctrl(QWidget *parent) : docbrwctrl(unloadingkind(), parent) {}

// --- views --------------------------------------------------------------------------------------

namespace {

/// The command bar of an item page, above the page's view.
QWidget *pagebar(itempg *page, bool browse)
{
    QWidget *bar = browse ? static_cast<QWidget *>(new component::browsercmdbar(page))
                          : static_cast<QWidget *>(new component::editorcmdbar(page));
    bar->setObjectName(QStringLiteral("cmdbar"));
    bar->setMinimumHeight(28);
    return bar;
}

} // namespace

gdunlitembrwview::gdunlitembrwview(QWidget *parent) : gd::browserview(parent) { setObjectName(QStringLiteral("view")); }

// The two grids are members because configureeditorgrids gives them their columns later. The
// remaining blocks are complete once built here: they carry the alias and field name they work on,
// and Qt's parent ownership deletes them with the view.
gdunlitemedtview::gdunlitemedtview(QWidget *parent) : gd::editorview(parent)
{
    setObjectName(QStringLiteral("view"));
    const QString it = QStringLiteral("ca__gdunlitem");
    QWidget *p = this;
    Ctlunlitemproddoccert1 = new component::ctlgrid(p);
    Ctlunlitemproddoccert1->setObjectName(QStringLiteral("Ctlunlitemproddoccert1"));
    Ctlunlitemproddoccert1->lbltitle->setText(QStringLiteral("Predočene isprave / Potvrde i odobrenja"));
    Ctlunlitemproddoccert1->setMinimumSize(320, 150);
    Ctlunlitemresofctl1 = new ctlresofctl(p, QStringLiteral("Ctlunlitemresofctl1"));
    Ctlunlitemproddoccert1->setProperty("span", 2);
    Ctlunlitemresofctl1->setProperty("span", 2);
    auto *packages = new ctlboxes(p, QStringLiteral("Ctlunlitempackages1"), QStringLiteral("Pakiranja"), it,
                                  {{"fldmarandnum", "oznake", "packagesmarandnum", 20},
                                   {"fldkind", "vrsta", "packageskind", 2},
                                   {"fldnum", "broj", "packagesnum", 5}});
    layoutblocks(p,
                 {fieldblock(p, "Ctlunlitemnum1", "32. Br. stavke", it, "itemnum"),
                  fieldblock(p, "Ctlunlitemcommcode1", "33. Šifra robe", it, "commodcode"),
                  fieldblock(p, "Ctlunlitemgoodsdesc1", "31/2. Opis robe", it, "goodsdesc"),
                  fieldblock(p, "Ctlunlitemgrossmass1", "35. Bruto masa", it, "grossmass"),
                  fieldblock(p, "Ctlunlitemnettomass1", "38. Neto masa", it, "nettomass"), packages,
                  fieldblock(p, "Ctlunlitemcontainers1", "Kontejneri", it, "containers"), Ctlunlitemproddoccert1,
                  Ctlunlitemresofctl1},
                 2);
}

// Builds the inner frame with its two pages. The list page has to be added first, since
// showeditpage and the factory address the pages by index, 0 for the list and 1 for entry. Both
// pages carry the item alias, so their work concerns the item rows and not the header.
gdunlitemview::gdunlitemview(QWidget *parent) : component::xcntstd2(parent)
{
    setObjectName(QStringLiteral("view"));
    pgframe1 = new itempgf(this);
    pgframe1->setObjectName(QStringLiteral("pgframe1"));
    pgframe1->itemarea = true;
    pgframe1->tabBar()->setExpanding(false);
    pgview = pgframe1->addpage(QStringLiteral("pgview"), QStringLiteral("Pregled"));
    pgedit = pgframe1->addpage(QStringLiteral("pgedit"), QStringLiteral("Unos/Ispravak"));
    pgview->itemalias = kUnlItem;
    pgedit->itemalias = kUnlItem;
    browser = new gdunlitembrwview(pgview);
    editor = new gdunlitemedtview(pgedit);
    // Both pages get the same layout, the bar on top and the view taking the remaining height
    // through its stretch of 1. The first pair spells out its type so that the element type of the
    // braced list can be deduced.
    for (auto [page, v] : {std::pair<itempg *, QWidget *>{pgview, browser}, {pgedit, editor}}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(pagebar(page, page == pgview));
        l->addWidget(v, 1);
    }
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pgframe1);
}

void gdunlitemview::showeditpage()
{
    // Index 1 is pgedit, the page added second. The refresh follows the switch and is done even
    // when the page was already showing, in which case the switch itself changes nothing.
    pgframe1->setCurrentIndex(1);
    pgedit->Refresh();
}

// Lays out the header's blocks on the first page and puts the whole items view on the second.
// Ctlunlresofctl1, pgitem and `view` are kept as members because the factory and gdunledtctrl
// reach the grids and pages through them.
gdunlheadedtview::gdunlheadedtview(QWidget *parent) : gd::editorview(parent)
{
    pgframe1 = new component::xpgfstd2(this);
    pgframe1->setObjectName(QStringLiteral("pgframe1"));
    pghead = addpage(pgframe1, QStringLiteral("pghead"), QStringLiteral("Osnovni podaci"));
    pgitem = addpage(pgframe1, QStringLiteral("pgitem"), QStringLiteral("Imenovanja"));
    const QString h = QStringLiteral("ca__gdunlhead");
    QWidget *p = pghead;
    Ctlunlresofctl1 = new ctlresofctl(p, QStringLiteral("Ctlunlresofctl1"));
    Ctlunlresofctl1->setProperty("span", 2);
    auto *trader = new ctldesttrader(p, QStringLiteral("Ctlunldesttrader1"), h);
    auto *transport = new ctlboxes(p, QStringLiteral("Ctlunltrmdep1"), QStringLiteral("18. Ident. i nac. prev. sred. u polasku"), h,
                                   {{"fldid", "identitet", "idtrmdep", 27}, {"fldnat", "nacionalnost", "nattrmdep", 2}});
    layoutblocks(p,
                 {fieldblock(p, "Ctlunlmovrefnum1", "MRN", h, "movrefnum"),
                  fieldblock(p, "Ctlunlprescustoffnum1", "Carinarnica podnošenja", h, "prescustoffrefnum"), transport, trader,
                  fieldblock(p, "Ctlunltotalnumitems1", "5. Ukup. broj stavki", h, "totalnumitems"),
                  fieldblock(p, "Ctlunltotalgrossmass1", "Uk. bto.", h, "totalgrossmass"),
                  new ctlseals(p, QStringLiteral("Ctlunlseals1"), h), new ctlunlrem(p, QStringLiteral("Ctlunlunlrem1"), h),
                  Ctlunlresofctl1},
                 2);
    view = new gdunlitemview(pgitem);
    auto *l = new QVBoxLayout(pgitem);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(view);
    // Connected after both pages and their contents exist, so adding the pages does not trigger a
    // refresh of a half-built view. An index of -1, which Qt sends when no page is current, finds
    // no widget and ends at the null check.
    connect(pgframe1, &QTabWidget::currentChanged, this, [this](int index) {
        auto *page = qobject_cast<component::xpagstd2 *>(pgframe1->widget(index));
        if (!page) return;
        // A tab change comes from the event loop, when another window's session may be selected;
        // the guard makes the refresh read this window's cursors.
        engine::SessionGuard inSession(windowsession(this));
        page->Refresh();
    });
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pgframe1);
    resize(1000, 700);
}

// --- editor controller --------------------------------------------------------------------------

gdunledtctrl::gdunledtctrl(QWidget *parent) : itemareacontroler(kUnlHead, kUnlItem, parent) {}

gdunlheadedtview *gdunledtctrl::headerview() const { return qobject_cast<gdunlheadedtview *>(view()); }

// Gives null while there is no header view, and itemframe passes that null on, so callers have to
// test the result.
gdunlitemview *gdunledtctrl::items() const
{
    gdunlheadedtview *v = headerview();
    return v ? v->view : nullptr;
}

component::xpagstd2 *gdunledtctrl::itempage() const { return headerview() ? headerview()->pgitem : nullptr; }
itempgf *gdunledtctrl::itemframe() const { return items() ? items()->pgframe1 : nullptr; }

// The header's keepsrows answers from this same test, so an alias added to listaliases changes
// both answers.
bool gdunledtctrl::islist(const QString &alias) const { return listaliases().contains(alias); }

// A factory object is made just for this call, as the grid columns are defined in its
// configureeditorgrids. The guard selects the editor's session while the grids are set up.
void gdunledtctrl::configureitemgrids(bool itemgrid)
{
    gdunlfactory f;
    engine::SessionGuard inSession(datasession());
    f.configureeditorgrids(this, itemgrid);
}

// Handles REVERT and RELOAD_ITEM itself and passes other tasks to the base class unchanged. For
// REVERT the base runs first; if lupdated() still reports changes afterwards, the lists are left
// alone, so typed rows are not overwritten.
void gdunledtctrl::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    if (taskname == QLatin1String("REVERT")) {
        itemareacontroler::taskdispatch(taskname, taskparams);
        // The remarks reverted: a list still holds what was typed into it since its row was
        // read, so each is filled again from the memo of its row as the revert left it.
        if (!lupdated() && model()) {
            {
                // The inner block ends this guard before configureitemgrids opens its own. The
                // order of the steps counts: rows first, then the grids over them, then the form
                // that shows both. The item list's grid is not configured again, hence the false.
                engine::SessionGuard inSession(datasession());
                for (const QString &alias : listaliases()) model()->datareload(alias);
            }
            configureitemgrids(false);
            refreshform();
        }
        return;
    }
    if (taskname != QLatin1String("RELOAD_ITEM")) {
        itemareacontroler::taskdispatch(taskname, taskparams);
        return;
    }
    // The children are told before and after the reload, so the two notices have to stay a pair
    // around reloadform.
    notifychildren(this, component::notename::RELOAD_START, nullptr);
    reloadform(kUnlItem);
    notifychildren(this, component::notename::RELOAD_DONE, nullptr);
}

// Can be called repeatedly: the flag lets the first call through and turns later ones into no-ops.
// The names are the ones initsect1 and unloadingkind use, so they must be changed together. The
// print controller is registered by its own function, called at the end.
void registerUnloading()
{
    static bool done = false;
    if (done) return;
    done = true;
    const QString m = QStringLiteral("ncts");
    using shell::ClassRegistry;
    ClassRegistry::addObject(m, QStringLiteral("gdunlfactory"), [](QObject *p) { return new gdunlfactory(p); });
    ClassRegistry::addObject(m, QStringLiteral("gdunlmodel"), [](QObject *p) { return new docmodel(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdunlbrwctrl"), [](QWidget *p) { return new gdunlbrwctrl(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdunlbrwview"), [](QWidget *p) { return new docbrwview(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdunledtctrl"), [](QWidget *p) { return new gdunledtctrl(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdunlheadedtview"), [](QWidget *p) { return new gdunlheadedtview(p); });
    registerUnloadingPrinter();
}

} // namespace ncts
