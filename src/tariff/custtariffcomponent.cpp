/*
 * Sets up the customs tariff component so that its list is filled from the workstation's local
 * copy instead of a server read. The factory lets the template build each configuration first and
 * then adjusts it: adapters open without data, the model's rule selects nothing, and the grid gets
 * five chosen columns. Once the viewer is built, `create` fills it through `fillfromlocalcopy`,
 * and the browser's RELOAD empties the list and runs the same fill. Both paths meet in the cursor
 * `ca__custtariff` of the controller's data session. `registerTariffComponent` makes the classes
 * available by module and name.
 */
#include "custtariffcomponent.h"

#include "component/tree.h"
#include "component/xgrdstd2.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/tarifflocal.h"

#include <QHeaderView>

namespace tariff {

namespace {

// The fill and RELOAD look the cursor up by this name in the controller's session; if the session
// has none, `fillfromlocalcopy` returns false.
const QString kCursor = QStringLiteral("ca__custtariff");
constexpr int kRowHeight = 54;

/// The columns of the viewer and their widths in pixels.
constexpr std::pair<const char *, int> kColumns[] = {
    {"tarbr", 70}, {"tartxt", 370}, {"jedmje", 32}, {"mjera", 48}, {"wto_stopa", 180},
};

} // namespace

factory::factory(QObject *parent) : component::factory(parent)
{
    tablename = QStringLiteral("custtariff");
    modulename = kCusttariffModule;
    caption = QStringLiteral("Carinska tarifa");
}

void factory::initsect1()
{
    // The template has to run first, since the lookup below can only find a viewer entry that
    // already exists.
    component::factory::initsect1();
    if (auto *viewer = components.find(QStringLiteral("viewer"))) {
        viewer->view.modulename = kCusttariffModule;
        viewer->controler.classname = QStringLiteral("browser");
        viewer->controler.modulename = kCusttariffModule;
    }
}

component::GridConfigRef factory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    if (table.toUpper() != QLatin1String("CUSTTARIFF")) return component::factory::createviewgridconfigurationdata(table, controller);
    auto fields = component::ParamObject::create();
    for (const auto &[name, width] : kColumns) fields->set(QString::fromLatin1(name), engine::Value::integer(width));
    component::GridConfigRef config = creategridconfigurationfortable(table, controller, fields.get());
    // The columns in the order above, the system columns hidden after them.
    component::KeyedCollection<component::columnconfig> ordered;
    // Walking the wanted names in the outer loop gives the new collection their order, whatever
    // order the template produced. `cc` is a copy, so the old collection stays unchanged until it
    // is replaced below.
    for (const auto &[name, width] : kColumns) {
        for (int i = 0; i < config->Columns.size(); ++i) {
            component::columnconfig cc = config->Columns.at(i);
            // Takes what follows the first point of the control source: "ca__custtariff.tarbr"
            // gives "tarbr". A source without a point gives an empty text and matches none of the
            // names.
            const QString field = cc.ControlSource.value_or(QString()).section(QLatin1Char('.'), 1);
            if (field.compare(QLatin1String(name), Qt::CaseInsensitive) != 0) continue;
            cc.Width = width;
            ordered.set(cc.name, cc);
        }
    }
    // Columns not placed yet are appended, and the lookup by name keeps the five from being added
    // twice. Without this loop the others would be lost when `Columns` is replaced.
    for (int i = 0; i < config->Columns.size(); ++i)
        if (!ordered.find(config->Columns.at(i).name)) ordered.set(config->Columns.at(i).name, config->Columns.at(i));
    config->Columns = ordered;
    return config;
}

void factory::createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table)
{
    component::factory::createadapterconfigurationdata(componentId, def, table);
    if (table.toUpper() != QLatin1String("CUSTTARIFF")) return;
    const component::ParamRef config = def.parameters->object(QStringLiteral("configdata"));
    if (!config) return;
    // Every adapter opens without data: the template opens a component's tables with the
    // adapter's own settings, before the rule's condition " 0 = 1 " takes part in a read.
    config->set(QStringLiteral("Nodata"), engine::Value::logical(true));
    // The editor and the data component keep the select command the template gave them; other
    // components read the whole table without a condition of their own.
    if (componentId != QLatin1String("editor") && componentId != QLatin1String("data"))
        config->set(QStringLiteral("SelectCmd"), engine::Value::text(QStringLiteral("select * from custtariff ")));
}

void factory::createmodelconfigurationdata(const QString &componentId, component::modelref &model, const QString &table)
{
    component::factory::createmodelconfigurationdata(componentId, model, table);
    const component::ParamRef given = model.parameters->object(QStringLiteral("configdata"));
    if (!given) return;
    component::modelconfigdata config = component::modelconfigfromparam(*given);
    // `front()` needs at least one rule. Only the first rule gets the condition.
    if (config.RefIntRules.empty()) return;
    config.RefIntRules.front().SFilterExp = QStringLiteral(" 0 = 1 ");
    // `config` is a decoded copy of the parameter object, so the change takes effect only when it
    // is written back.
    model.parameters->setObject(QStringLiteral("configdata"), component::modelconfigparam(config));
}

QObject *factory::create(const QString &componentId)
{
    // The build must come before the fill, which needs the viewer's cursor in its session. A
    // viewer that is not a `ControllerBase` is returned unfilled.
    QObject *built = component::factory::create(componentId);
    if (componentId == QLatin1String("viewer"))
        if (auto *controller = dynamic_cast<component::ControllerBase *>(built))
            finishstep("local tariff", [&] { fillfromlocalcopy(*controller); });
    return built;
}

void factory::createviewcommandbar(const QString &componentId, QObject *controller)
{
    if (componentId != QLatin1String("viewer")) return component::factory::createviewcommandbar(componentId, controller);
    static const QStringList buttons{QStringLiteral("cmdfind"),  QString(),
                                     QStringLiteral("cmdreload"), QString(),
                                     QStringLiteral("cmdfirst"), QStringLiteral("cmdprev"),
                                     QStringLiteral("cmdnext"),  QStringLiteral("cmdlast")};
    placecommandbar(controller, buttons);
}

browserview::browserview(QWidget *parent) : component::browserview(parent)
{
    if (grid1) grid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
}

void browser::taskdispatch(const QString &taskname, component::ParamRef &taskparams)
{
    static const QStringList nothing{QStringLiteral("NEW"), QStringLiteral("EDIT"), QStringLiteral("DELETE"),
                                     QStringLiteral("EXPORT")};
    // Returning here keeps these four tasks from reaching the template, which handles every other
    // task except RELOAD.
    if (nothing.contains(taskname)) return;
    if (taskname == QLatin1String("RELOAD")) {
        // A read from the server would select nothing: the list is emptied (the rows of the copy
        // are no changes) and the local copy fills it again.
        notifychildren(this, component::notename::RELOAD_START, nullptr);
        if (engine::Cursor *c = datasession().cursor(kCursor); c && !c->hasPendingChanges()) c->zap();
        fillfromlocalcopy(*this);
        // Sent after the fill, so that children reacting to it find the new rows in the cursor.
        notifychildren(this, component::notename::RELOAD_DONE, nullptr);
        refreshform();
        return;
    }
    component::browsercontroler::taskdispatch(taskname, taskparams);
}

// False means that the cursor is missing or did not take the rows; a missing local copy is a
// normal state and gives true.
bool fillfromlocalcopy(component::ControllerBase &controller)
{
    engine::SessionGuard inSession(controller.datasession());
    engine::Cursor *c = controller.datasession().cursor(kCursor);
    if (!c) return false;
    // When the application holds no shared table object, a temporary one serves this call alone.
    std::shared_ptr<shell::dbLocTables> tables = shell::oapp().singletone.dbloctables;
    if (!tables) tables = std::make_shared<shell::dbLocTables>();
    const auto copy = tables->readTariff();
    if (!copy) return true; // no copy: the list stays empty
    // `from[i]` is the position in the copy of the cursor's field i, negative where the copy lacks
    // it. With cursor fields (uq_id, tarbr) and a copy holding only tarbr it is {-1, 0}, so each
    // row becomes a blank followed by `row[0]`. Matching by name lets the two layouts differ in
    // order and extent.
    std::vector<int> from;
    for (const engine::FieldDef &f : c->fields()) from.push_back(engine::fieldIndex(copy->fields, f.name));
    std::vector<std::vector<engine::Value>> rows;
    rows.reserve(copy->rows.size());
    for (const auto &row : copy->rows) {
        std::vector<engine::Value> out;
        out.reserve(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            out.push_back(from[i] >= 0 ? row[std::size_t(from[i])] : c->fields()[i].blank());
        rows.push_back(std::move(out));
    }
    const bool ok = c->loadRows(std::move(rows));
    // Puts the record pointer back on the first row, so the list does not open wherever loading
    // left it.
    c->goTop();
    return ok;
}

void registerTariffComponent()
{
    component::registertablecomponent<factory, editorview>(kCusttariffModule);
    shell::ClassRegistry::addWidget(kCusttariffModule, QStringLiteral("browserview"), [](QWidget *p) { return new browserview(p); });
    // The name must stay equal to the `classname` that `initsect1` sets on the viewer's
    // controller.
    shell::ClassRegistry::addWidget(kCusttariffModule, QStringLiteral("browser"), [](QWidget *p) { return new browser(p); });
}

} // namespace tariff
