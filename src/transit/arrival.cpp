/*
 * Builds the arrival notification's components over the table `gdarr`. The factory describes four
 * of them in initsect1(), all with the same model class; create() lets the framework build one and
 * finishes it inside the controller's data session. The viewer pairs the arrivals with the customs
 * answers, the other components pair an arrival with the en-route list held in its memo.
 * gdarrmodel checks that list before a save and gdarredtctrl reloads it after a revert. Classes
 * are looked up by name, so registerArrival() has to run before the factory is used.
 */
#include "arrival.h"

#include "arrivalprinter.h"
#include "docblocks.h"

#include "component/controllerbase.h"
#include "component/model.h"
#include "component/xgrdstd2.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "printing/printdata.h"
#include "shell/classregistry.h"

#include <QPointer>
#include <QVBoxLayout>

namespace ncts {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

const QString kArr = QStringLiteral("CA__GDARR");
const QString kAre = QStringLiteral("CA__GDARRARE");
const QString kAnswers = QStringLiteral("CA__G2BMSG");

bool isViewer(const QString &id) { return id == QLatin1String("viewer"); }

// Built on the first call and then shared by every browse controller of arrivals.
const docsending &arrivalkind()
{
    static const docsending kind{kArr, QStringLiteral("CC007A"), QStringLiteral("C0007A"), QStringLiteral("obavijest o dolasku"),
                                 QStringLiteral("gdarrfactory"), gdarrbrwctrl::formId()};
    return kind;
}

// Turns a list of names into a parameter object where each name is a field set to true; here it
// selects the columns of the answers grid.
ParamRef fieldsof(const QStringList &names)
{
    ParamRef p = ParamObject::create();
    for (const QString &n : names) p->set(n, Value::logical(true));
    return p;
}

} // namespace

gdarrfactory::gdarrfactory(QObject *parent) : docfactory(parent)
{
    tablename = QStringLiteral("gdarr");
    modulename = QStringLiteral("ncts");
    caption = QStringLiteral("NCTS - Obavijest o dolasku");
    // Controls start unbound; create() turns binding on as its last step, once the tables and the
    // grid are set up.
    lbindcontrols = false;
}

void gdarrfactory::initsect1()
{
    struct Described {
        const char *id;
        component::classref controller;
        component::classref view;
    };
    // An empty module name goes with the classes that are not the arrival's own: "data" and
    // "printer" have no special view and use the plain container.
    const Described described[] = {
        {"viewer", classof(QStringLiteral("gdarrbrwctrl"), modulename), classof(QStringLiteral("gdarrbrwview"), modulename)},
        {"editor", classof(QStringLiteral("gdarredtctrl"), modulename), classof(QStringLiteral("gdarredtview"), modulename)},
        {"data", classof(QStringLiteral("appclass_datacontroler"), QString()), classof(QStringLiteral("xcntstd2"), QString())},
        {"printer", classof(QStringLiteral("gdarrprintcontroler"), modulename), classof(QStringLiteral("xcntstd2"), QString())},
    };
    for (const Described &d : described) {
        const QString id = QString::fromLatin1(d.id);
        component::componentdef def;
        def.controler = d.controller;
        def.view = d.view;
        def.model = component::modelref{};
        def.model.classname = QStringLiteral("gdarrmodel");
        def.model.modulename = modulename;
        def.model.parameters = ParamObject::create();
        // This replaces the empty parameters set just above with the relation rules and the
        // auto-configuration flag for this component.
        createmodelconfigurationdata(id, def.model, tablename);
        // The lambda works on the `id` and `def` of the current pass, so each call adds its
        // adapter to the component being described.
        auto table = [&](const QString &alias, const QString &cls, const QString &t) {
            component::adapterdef a;
            a.classname = cls;
            a.modulename = gd::kModule;
            a.parameters = ParamObject::create();
            createadapterconfigurationdata(id, a, t);
            def.model.adapters.set(alias, a);
        };
        table(kArr, QStringLiteral("gdarradapter"), QStringLiteral("gdarr"));
        if (isViewer(id)) {
            table(kAnswers, QStringLiteral("adapter"), QStringLiteral("g2bmsg"));
        } else {
            // The en-route list has no table of its own: its rows are unpacked from the memo `are`
            // of the current arrival and packed back into it. The save filter drops rows with a
            // blank country, which is why gdarrmodel::beforesave() first refuses a row that has a
            // place but no country; otherwise the place would vanish without a word.
            component::adapterdef a;
            a.embeded = true;
            a.source = kArr + QStringLiteral(".ARE");
            a.fields = QStringLiteral("arectycode C(2), areplace C(35)");
            a.startnumofrec = 10;
            a.savefilter = QStringLiteral("!EMPTY(ARECTYCODE)");
            def.model.adapters.set(kAre, a);
        }
        components.set(id, def);
    }
}

void gdarrfactory::createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table)
{
    // The base fills in the configuration first, so that the select commands and the `Nodata` flag
    // set below replace its values. Without a `configdata` object there is nothing to adjust and
    // the base's result stands.
    component::factory::createadapterconfigurationdata(componentId, def, table);
    if (!def.parameters) return;
    ParamRef config = def.parameters->object(QStringLiteral("configdata"));
    if (!config) return;
    if (table == QLatin1String("gdarr"))
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from gdarr order by movrefnum desc")));
    else if (table == QLatin1String("g2bmsg"))
        config->set(QStringLiteral("SelectCmd"), Value::text(QStringLiteral("select * from g2bmsg")));
    // The list loads when it opens; the answers follow the current row, the editor and the data
    // component read one arrival by its key.
    const bool empty = table == QLatin1String("g2bmsg") || !isViewer(componentId);
    // In the viewer `gdarr` gets false and `g2bmsg` true; in the editor, data and printer
    // components `gdarr` gets true and so opens without rows.
    config->set(QStringLiteral("Nodata"), Value::logical(empty));
}

// Sets the rules that tie the cursors together. The arrival is the root in each component; below
// it hangs either the answers table or the en-route list, matching the adapters chosen in
// initsect1(). An alias named in a rule here needs its adapter there.
void gdarrfactory::createmodelconfigurationdata(const QString &componentId, component::modelref &m, const QString &)
{
    component::modelconfigdata config;
    config.RefIntRules.push_back(cascaderule(QString(), kArr, false));
    if (isViewer(componentId)) {
        // The answers open empty, so this rule is what fills them: its filter picks those with the
        // MRN of the arrival the viewer stands on.
        component::refintrule answers = cascaderule(kArr, kAnswers, false);
        answers.Move = answers.Read = true;
        answers.SFilterExp = answersbymrn(kArr);
        config.RefIntRules.push_back(answers);
    } else {
        config.RefIntRules.push_back(cascaderule(kArr, kAre, true));
    }
    m.parameters = ParamObject::create();
    m.parameters->setObject(QStringLiteral("configdata"), component::modelconfigparam(config));
    m.parameters->set(QStringLiteral("Autoconfig"), Value::logical(true));
}

void gdarrfactory::createviewcommandbar(const QString &componentId, QObject *controller)
{
    // Only the viewer has its own set of buttons; the other components take the framework's bar.
    if (!isViewer(componentId)) {
        component::factory::createviewcommandbar(componentId, controller);
        return;
    }
    static const QStringList viewer{QStringLiteral("cmdnew"),    QStringLiteral("cmdedit"),   QString(),
                                    QStringLiteral("cmddelete"), QStringLiteral("cmdfind"),   QString(),
                                    QStringLiteral("cmdreload"), QString(),                   QStringLiteral("cmdexpxml"),
                                    QString(),                   QStringLiteral("cmdexpg2b_ie007"), QString(),
                                    QStringLiteral("cmdfirst"),  QStringLiteral("cmdprev"),   QStringLiteral("cmdnext"),
                                    QStringLiteral("cmdlast")};
    placecommandbar(controller, viewer);
}

component::GridConfigRef gdarrfactory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    // The name may come as a cursor alias or as a table: "CA__G2BMSG" and "g2bmsg" both end up as
    // "g2bmsg". The original spelling is still what is handed on.
    const QString t = table.trimmed().toLower().remove(QStringLiteral("ca__"));
    if (t == QLatin1String("g2bmsg"))
        return creategridconfigurationfortable(
            table, controller,
            fieldsof({QStringLiteral("doctype"), QStringLiteral("msgname"), QStringLiteral("locrefnum"), QStringLiteral("movrefnum")}).get());
    return component::factory::createviewgridconfigurationdata(table, controller);
}

// An id outside the four known ones gives null. Something built that is not a controller is
// returned as it is, without the finishing steps, since those need its data session, model and
// view.
QObject *gdarrfactory::create(const QString &componentId)
{
    static const QStringList known{QStringLiteral("viewer"), QStringLiteral("editor"), QStringLiteral("data"),
                                   QStringLiteral("printer")};
    if (!known.contains(componentId)) return nullptr;
    QObject *built = component::factory::create(componentId);
    auto *controller = dynamic_cast<component::ControllerBase *>(built);
    if (!controller) return built;
    // The tables and grids touched below belong to the new controller's own session, so it has to
    // be current until the function returns.
    engine::SessionGuard inSession(controller->datasession());
    if (isViewer(componentId)) {
        finishviewer(built, QStringLiteral("gdarrfactory"), kArr);
        // F2 opens the print chooser with the arrival's print form.
        controller->externals().set(component::externalkey::PRINTMAN, component::externaldef(component::printmanfactoryref()));
    } else if (componentId == QLatin1String("printer")) {
        // The tables of the printer component are opened here; the step is skipped when it has no
        // model.
        finishstep("tables", [&] {
            if (controller->model()) component::opentablesof(*controller->model());
        });
    } else if (componentId == QLatin1String("editor")) {
        // The grid can be configured only now, because the view that holds it exists only after
        // the base has built the component.
        finishstep("en-route grid", [&] {
            auto *view = qobject_cast<gdarredtview *>(controller->view());
            if (!view) return;
            configurelistgrid(view->Ctlarrere, QStringLiteral("ca__gdarrare"),
                              {{"arectycode", "Država", 26, "XX", "DRZAVE_ID", "ISOA2"},
                               {"areplace", "Mjesto događaja", 257, "", "", "SIFRA"}});
            view->pgframe1->setCurrentIndex(0);
        });
    }
    // Binding comes after the steps above so that controls attach to opened tables and a finished
    // grid.
    finishstep("binding", [&] {
        if (auto *app = qobject_cast<component::appcontrollerwindow *>(built)) app->setbindcontrols(true);
    });
    return built;
}

// Only a save of the arrival itself is checked here; other aliases go to the base. Returning false
// stops the save, and `saverefusal` then holds the text for the user. A missing en-route cursor or
// a missing column means there is nothing to check.
bool gdarrmodel::beforesave(const QString &alias)
{
    if (alias.trimmed().compare(kArr, Qt::CaseInsensitive) != 0) return docmodel::beforesave(alias);
    const engine::Cursor *c = cursorOf(kAre);
    if (!c) return true;
    const int country = c->fieldIndex(QStringLiteral("arectycode"));
    const int place = c->fieldIndex(QStringLiteral("areplace"));
    if (country < 0 || place < 0) return true;
    // Counts the rows that are not deleted, so the message gives the row number the user sees.
    // With record 2 of 3 deleted, a bad record 3 is reported as row 2.
    int shown = 0;
    for (int recno = 1; recno <= c->heldCount(); ++recno) {
        if (c->isDeleted(recno)) continue;
        ++shown;
        // A row blank in both columns passes, as the adapter's save filter leaves it out anyway.
        if (c->valueAt(recno, country).isEmpty() && !c->valueAt(recno, place).isEmpty()) {
            saverefusal = QStringLiteral("Lista \"Događaji na putu\", red %1: nije upisana država, a red sadrži mjesto. "
                                         "Upišite je ili obrišite red.")
                              .arg(shown);
            return false;
        }
    }
    return true;
}

gdarrbrwctrl::gdarrbrwctrl(QWidget *parent) : docbrwctrl(arrivalkind(), parent) {}

const QString &gdarrbrwctrl::formId()
{
    static const QString id = QStringLiteral("IE007OSNPOD");
    return id;
}

void gdarredtctrl::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    // The base has to carry out the revert first, because the reload below reads the memo it
    // restores. If changes are still pending afterwards, the revert did not go through and the
    // typed rows are kept.
    component::editorcontroler::taskdispatch(taskname, taskparams);
    // The list still holds what was typed into it since the arrival was read: after a revert it
    // is filled again from the arrival's memo as the revert left it.
    if (taskname != QLatin1String("REVERT") || lupdated() || !model()) return;
    {
        // The inner block limits the session switch to the reload; the previous session is current
        // again when the form is refreshed.
        engine::SessionGuard inSession(datasession());
        model()->datareload(kAre);
    }
    refreshform();
}

gdarredtview::gdarredtview(QWidget *parent) : gd::editorview(parent)
{
    pgframe1 = new component::xpgfstd2(this);
    pgframe1->setObjectName(QStringLiteral("pgframe1"));
    pgosnovno = addpage(pgframe1, QStringLiteral("pgosnovno"), QStringLiteral("Osnovni podaci"));
    pginctrsh = addpage(pgframe1, QStringLiteral("pginctrsh"), QStringLiteral("Incidenti i pretovari"));
    const QString a = QStringLiteral("ca__gdarr");
    QWidget *p = pgosnovno;
    // Kept in a member because gdarrfactory::create() sets up its columns later. Here it is only
    // created, and it takes its place as the last block of the page.
    Ctlarrere = new ctlere(p, QStringLiteral("Ctlarrere1"));
    // The span equals the two columns given to layoutblocks() below, as it does for the trader
    // block.
    Ctlarrere->setProperty("span", 2);
    auto *trader = new ctldesttrader(p, QStringLiteral("Ctlarrdesttrader1"), a);
    trader->setProperty("span", 2);
    layoutblocks(p,
                 {checkblock(p, "Ctlarralrinncts1", "Postoji u NCTS-u", a, "alreadyinncts"),
                  fieldblock(p, "Ctlarrmovrefnum1", "MRN", a, "movrefnum"),
                  fieldblock(p, "Ctlarrarragrloccode1", "Šifra dogovorenog mjesta dolaska robe", a, "arragrloccode"),
                  fieldblock(p, "Ctlarrarragrlocgoods1", "Dogovoreno mjesto dolaska robe", a, "arragrlocgoods"),
                  fieldblock(p, "Ctlarrarrnotdate1", "Obavijest o datumu dolaska", a, "arrnotdate"),
                  fieldblock(p, "Ctlarrarrnotplace1", "Obavijest o mjestu dolaska", a, "arrnotplace"),
                  fieldblock(p, "Ctlarrauthlocgoodscode1", "Šifra odobrenog mjesta dolaska robe", a, "arrauthlocgoodscode"),
                  fieldblock(p, "Ctlarrcontainers1", "Kontejneri", a, "containers"),
                  fieldblock(p, "Ctlarrcustsubplace1", "Drugo carinsko mjesto", a, "custsubplace"),
                  fieldblock(p, "Ctlarrprescustoffrefnum1", "Carinarnica podnošenja", a, "prescustoffrefnum"),
                  checkblock(p, "Ctlsimprocflg1", "Pojednostavljena procedura", a, "simprocflg"),
                  new ctlseals(p, QStringLiteral("Ctlarrseals1"), a), trader, Ctlarrere},
                 2);
    p = pginctrsh;
    layoutblocks(p, {new ctlincident(p, QStringLiteral("Ctlarrincident1"), a), new ctltrsh(p, QStringLiteral("Ctlarrtrsh1"), a)}, 2);
    // A page shows the current row when it comes to the front.
    connect(pgframe1, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 when no page is left; the widget is then null, the cast gives null and
        // nothing is refreshed.
        auto *page = qobject_cast<component::xpagstd2 *>(pgframe1->widget(index));
        if (!page) return;
        // The signal can arrive while another window's session is current, so the refresh switches
        // to this window's own session to read the right row.
        engine::SessionGuard inSession(windowsession(this));
        page->Refresh();
    });
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pgframe1);
    resize(1000, 680);
}

// Calls after the first do nothing. The names given here are the ones initsect1() and
// arrivalkind() refer to as text, so a renamed class has to be changed in both places; the
// compiler does not notice a mismatch.
void registerArrival()
{
    static bool done = false;
    if (done) return;
    done = true;
    const QString m = QStringLiteral("ncts");
    using shell::ClassRegistry;
    ClassRegistry::addObject(m, QStringLiteral("gdarrfactory"), [](QObject *p) { return new gdarrfactory(p); });
    ClassRegistry::addObject(m, QStringLiteral("gdarrmodel"), [](QObject *p) { return new gdarrmodel(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdarrbrwctrl"), [](QWidget *p) { return new gdarrbrwctrl(p); });
    // The browse view needs no class of its own: the shared docbrwview is registered under the
    // arrival's name.
    ClassRegistry::addWidget(m, QStringLiteral("gdarrbrwview"), [](QWidget *p) { return new docbrwview(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdarredtctrl"), [](QWidget *p) { return new gdarredtctrl(p); });
    ClassRegistry::addWidget(m, QStringLiteral("gdarredtview"), [](QWidget *p) { return new gdarredtview(p); });
    registerArrivalPrinter();
}

} // namespace ncts
