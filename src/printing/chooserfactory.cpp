/*
 * Describes, builds and registers the print chooser. `registerPrintChooser` enters the factory,
 * the controller and the view in the class registry under the module and class names that
 * `initsect1` uses in its description. `initsect1` stores that description under the id "chooser":
 * the controller, a model with one adapter per print table, and the view. `create` lets the base
 * factory build the component from the id and then finishes caption, grid and size on the built
 * window, with the controller's data session current.
 */
#include "chooserfactory.h"

#include "choosecontroler.h"

#include "component/controllerbase.h"
#include "engine/datasession.h"

#include <QFontMetrics>

#include <algorithm>

namespace printing {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// Each name here yields one adapter and one rule in `initsect1`, so a table added to the list
// needs no other change there.
const char *const kTables[] = {"obrasci", "obl_obr", "prn_path"};

ParamRef autoconfigured(ParamRef configdata)
{
    ParamRef p = ParamObject::create();
    p->setObject(QStringLiteral("configdata"), std::move(configdata));
    p->set(QStringLiteral("Autoconfig"), Value::logical(true));
    return p;
}

} // namespace

chooserfactory::chooserfactory(QObject *parent) : component::factory(parent)
{
    modulename = kPrintmanModule;
    caption = QStringLiteral("Ispis dokumenta");
    // "The first row" of a print table is the first in stored order.
    order = QStringLiteral("uq_id");
}

void chooserfactory::initsect1()
{
    component::componentdef d;
    ParamRef controllerParams = ParamObject::create();
    controllerParams->set(QStringLiteral("caption"), Value::text(caption));
    d.controler = component::classref{QStringLiteral("choosecontroler"), kPrintmanModule, controllerParams};
    d.model.classname = QStringLiteral("model");
    component::modelconfigdata config;
    // The adapter's key and the rule's `Slave` are built from the same text and must stay equal:
    // "obl_obr" gives "CA__OBL_OBR" in both places.
    for (const char *table : kTables) {
        const QString name = QString::fromLatin1(table);
        component::adapterdef a;
        a.classname = QStringLiteral("adapter");
        a.parameters = ParamObject::create();
        createadapterconfigurationdata(QStringLiteral("chooser"), a, name);
        d.model.adapters.set(QStringLiteral("CA__") + name.toUpper(), a);
        component::refintrule rule;
        rule.Slave = QStringLiteral("CA__") + name.toUpper();
        config.RefIntRules.push_back(rule);
    }
    d.model.parameters = autoconfigured(component::modelconfigparam(config));
    d.view = component::classref{QStringLiteral("chooseview"), kPrintmanModule, ParamObject::create()};
    components.set(QStringLiteral("chooser"), d);
}

QObject *chooserfactory::create(const QString &componentId)
{
    if (componentId != QLatin1String("chooser")) return nullptr;
    component::registerAppClasses();
    QObject *built = multimvcfactory2::create(componentId);
    // The cast gives null when nothing was built or when the result is of another class; the
    // result is then handed back as it is, without the finishing steps.
    auto *controller = qobject_cast<choosecontroler *>(built);
    if (!controller) return built;
    // The guard stands before the steps because the grid configuration is made from a cursor
    // alias, which has to be looked up in this window's session.
    engine::SessionGuard inSession(controller->datasession());
    finishstep("caption", [&] { controller->setCaption(caption); });
    finishstep("grid", [&] {
        auto *view = qobject_cast<chooseview *>(controller->view());
        if (!view) return;
        ParamRef fields = ParamObject::create();
        for (const char *f : {"recsel", "naziv", "br_prim"}) fields->set(QLatin1String(f), Value::logical(true));
        component::GridConfigRef config = creategridconfigurationforcursor(choosecontroler::listAlias(), controller, fields.get());
        for (int i = 0; i < config->Columns.size(); ++i) {
            component::columnconfig &c = config->Columns.at(i);
            // The part after the last point names the field: "ca__printman_obr.recsel" gives
            // "recsel". A source without a point is taken whole, and a missing one becomes empty
            // and matches no branch.
            const QString field = c.ControlSource.value_or(QString()).section(QLatin1Char('.'), -1).toLower();
            if (field == QLatin1String("recsel")) {
                c.ReadOnly = false;
                c.hdr.Caption = QString();
            } else if (field == QLatin1String("naziv")) {
                c.hdr.Caption = QStringLiteral("Naziv dokumenta ");
            } else if (field == QLatin1String("br_prim")) {
                c.hdr.Caption = QStringLiteral("Prim. ");
                // Wide enough for its heading, which the field's own width would cut.
                c.Width = std::max(c.Width.value_or(0), QFontMetrics(controller->font()).horizontalAdvance(*c.hdr.Caption) + 12);
            }
        }
        // Set before the configuration is handed over, so that `configure` already finds it.
        config->llocalnavigation = true;
        view->grid1->setConfigdata(config);
        view->grid1->configure();
    });
    // The window takes its size from the view, not the other way round; without a widget as view
    // it keeps its size and only the window state is set.
    finishstep("size", [&] {
        if (QObject *v = controller->view())
            if (auto *w = qobject_cast<QWidget *>(v)) {
                w->move(0, 0);
                controller->resize(w->size());
            }
        controller->setWindowState(Qt::WindowNoState);
    });
    return built;
}

void registerPrintChooser()
{
    static bool done = false;
    if (done) return;
    done = true;
    component::registerAppClasses();
    shell::ClassRegistry::addObject(kPrintmanModule, QStringLiteral("factory"), [](QObject *p) { return new chooserfactory(p); });
    shell::ClassRegistry::addWidget(kPrintmanModule, QStringLiteral("choosecontroler"),
                                    [](QWidget *p) -> QWidget * { return new choosecontroler(p); });
    shell::ClassRegistry::addWidget(kPrintmanModule, QStringLiteral("chooseview"),
                                    [](QWidget *p) -> QWidget * { return new chooseview(p); });
}

} // namespace printing
