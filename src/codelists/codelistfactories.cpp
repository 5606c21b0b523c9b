/*
 * Adapts the template code-list factory to five component lists by overriding just the steps where
 * they differ. Each constructor hands the base the declaration found under its module name. The
 * `initsect1` overrides let the base set up the component table first and then change its entries,
 * while the grid overrides handle their own table and pass other names to the base. Beside the
 * factories stand a model that copies country fields before a save and a browser that ignores two
 * tasks.
 */
#include "codelistfactories.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <exception>

namespace codelists {

using engine::Value;

namespace {

// The module must be one that `componentcodelist` knows, because its result is dereferenced
// directly.
const codelistdef &declared(const char *module) { return *componentcodelist(QString::fromLatin1(module)); }

/// Gives the model of every component of a factory the model class of a library.
void usemodelof(component::factory &f, const QString &module)
{
    // An id without a component is skipped. Just the model's module name changes here; its class
    // name stays as it was set before.
    for (const char *id : {"viewer", "editor", "data"})
        if (component::componentdef *d = f.components.find(QString::fromLatin1(id))) d->model.modulename = module;
}

} // namespace

// --- countries ---------------------------------------------------------------------------------

bool drzavemodel::beforesave(const QString &alias)
{
    engine::Cursor *c = cursorOf(alias);
    // Without a cursor there is nothing to copy, and the save goes on.
    if (!c) return true;
    for (int recno : c->visibleRows()) {
        // Unchanged rows are passed over even when their two pairs of fields differ.
        if (c->rowState(recno) == engine::RowState::Clean) continue;
        const Value code = c->valueAt(recno, c->fieldIndex(QStringLiteral("ison3")));
        const Value name = c->valueAt(recno, c->fieldIndex(QStringLiteral("naziv")));
        for (const auto &[field, value] : {std::pair{QStringLiteral("sifra"), code}, std::pair{QStringLiteral("imedrz"), name}}) {
            const int index = c->fieldIndex(field);
            // Trailing blanks do not count as a difference, so "HRV" against a padded "HRV  "
            // causes no write. A cursor without the target field is passed over too.
            if (index < 0 || engine::rtrim(c->valueAt(recno, index).toText()) == engine::rtrim(value.toText())) continue;
            // The first refused write ends the copying with false; copies already made in earlier
            // rows are not undone here.
            if (!c->replaceAt(recno, index, Value::text(value.toText()))) return false;
        }
    }
    return true;
}

// The declaration is that of `drzave` even when the factory is created through `teclist`.
drzavefactory::drzavefactory(QObject *parent) : codelistfactory(declared("drzave"), parent) {}

void drzavefactory::initsect1()
{
    codelistfactory::initsect1();
    // Must follow the base call, which the lookup of the components relies on. The module is named
    // outright because this factory also serves `teclist`, while `drzavemodel` is registered under
    // `drzave`.
    usemodelof(*this, QStringLiteral("drzave"));
}

// --- rates -------------------------------------------------------------------------------------

tecajifactory::tecajifactory(QObject *parent) : codelistfactory(declared("tecaji"), parent) {}

component::GridConfigRef tecajifactory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    // The table name is compared without regard to letter case.
    if (table.toUpper() != QLatin1String("TECAJI")) return codelistfactory::createviewgridconfigurationdata(table, controller);
    component::ParamObject shown;
    for (const char *f : {"cid_val", "nid_val", "jedinica", "stecaj"}) shown.set(QString::fromLatin1(f), Value::logical(true));
    return creategridconfigurationfortable(table, controller, &shown);
}

// --- guarantees --------------------------------------------------------------------------------

guafactory::guafactory(QObject *parent) : codelistfactory(declared("gua"), parent) {}

void guafactory::initsect1()
{
    codelistfactory::initsect1();
    // Module `gua` is where the registry puts the model built with `acccode`.
    usemodelof(*this, QStringLiteral("gua"));
}

component::GridConfigRef guafactory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    if (table.toUpper() != QLatin1String("GUA")) return codelistfactory::createviewgridconfigurationdata(table, controller);
    component::ParamObject shown;
    // The columns come from the open cursor's own fields, so a field added to the table is shown
    // without a change here, while `acccode` stays out in whatever letter case it is spelled.
    if (const engine::Cursor *c = engine::DataSession::current().cursor(QStringLiteral("ca__gua")))
        for (const engine::FieldDef &f : c->fields())
            if (f.name.compare(QLatin1String("acccode"), Qt::CaseInsensitive) != 0) shown.set(f.name, Value::logical(true));
    return creategridconfigurationfortable(table, controller, &shown);
}

// --- control result codes ----------------------------------------------------------------------

gdctrlrescodesfactory::gdctrlrescodesfactory(QObject *parent) : codelistfactory(declared("gdctrlrescodes"), parent) {}

void gdctrlrescodesfactory::fault(const QString &message)
{
    // During `create` the message is dropped and just the flag remembers it; at other times the
    // base reports it.
    if (trapping_) {
        caught_ = true;
        return;
    }
    codelistfactory::fault(message);
}

// Errors can arrive in two ways, as a call of `fault` or as an exception, and both end in
// `caught_`. The flags are reset at the start of each build, so an earlier failure does not spoil
// the next one.
QObject *gdctrlrescodesfactory::create(const QString &componentId)
{
    trapping_ = true;
    caught_ = false;
    QObject *built = nullptr;
    try {
        built = codelistfactory::create(componentId);
    } catch (const std::exception &) {
        caught_ = true;
    } catch (...) {
        caught_ = true;
    }
    trapping_ = false;
    if (caught_) {
        // The base may return an object even though `fault` was called on the way; it is discarded
        // here. After an exception `built` is still null and the delete does nothing.
        delete built;
        return nullptr;
    }
    return built;
}

// --- lookup configuration ----------------------------------------------------------------------

void lookupbrowser::taskdispatch(const QString &taskname, component::ParamRef &taskparams)
{
    // Stopped here as well as in the command bar, so a task sent by another route than a button is
    // ignored too.
    if (taskname == QLatin1String("NEW") || taskname == QLatin1String("EDIT")) return;
    component::browsercontroler::taskdispatch(taskname, taskparams);
}

lookupfactory::lookupfactory(QObject *parent) : codelistfactory(declared("lookup"), parent) {}

void lookupfactory::initsect1()
{
    codelistfactory::initsect1();
    if (component::componentdef *viewer = components.find(QStringLiteral("viewer"))) {
        // The class and module must match the name under which the registry adds this browser
        // widget.
        viewer->controler.classname = QStringLiteral("lookupbrowser");
        viewer->controler.modulename = QStringLiteral("lookup");
    }
    components.remove(QStringLiteral("editor"));
}

void lookupfactory::createviewcommandbar(const QString &componentId, QObject *controller)
{
    QStringList buttons = commandbarbuttons(componentId);
    if (componentId == QLatin1String("viewer")) {
        buttons.removeAll(QStringLiteral("cmdnew"));
        buttons.removeAll(QStringLiteral("cmdedit"));
        // Taking out the two buttons can leave an empty entry in front: "cmdnew, cmdedit, empty,
        // x" becomes "empty, x" and then "x". Just one such entry is dropped.
        if (!buttons.isEmpty() && buttons.front().isEmpty()) buttons.removeFirst();
    }
    placecommandbar(controller, buttons);
}

} // namespace codelists
