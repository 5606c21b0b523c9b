/*
 * Routes a field control's lookup calls to whichever interface the component offers, found by a
 * run-time cast on each call. Filter, search and data calls try `LookupComponent` first and the
 * shell's data controller second, so a component that has both is served by the first. Nothing is
 * remembered between calls: a filter, a found row or a current record lives in the component.
 */
#include "boundlookup.h"

#include "controllerbase.h"
#include "frameworkobject.h"
#include "model.h"
#include "tree.h"
#include "windowhost.h"

#include "shell/componentlaunch.h"

#include <QObject>
#include <QWidget>

namespace component::lookupcalls {

namespace {

// The cast goes sideways from QObject to an interface that does not derive from it, so it needs
// `dynamic_cast`; a null component gives null and falls through to the callers' empty answers.
LookupComponent *direct(QObject *c) { return dynamic_cast<LookupComponent *>(c); }
shell::DataController *shellData(QObject *c) { return dynamic_cast<shell::DataController *>(c); }

} // namespace

void parseparam(QObject *component, const ParamObject &params)
{
    if (FrameworkObject *fo = frameworkObject(component)) fo->parseparam(params);
}

void exectask(QObject *component, const QString &taskname)
{
    if (auto *t = treeAs<TreeTasks>(component)) t->exectask(taskname);
    else if (auto *d = shellData(component)) d->exectask(taskname);
}

void filterdata(QObject *component, const ParamObject &searchparams)
{
    if (auto *l = direct(component)) l->filterdata(searchparams);
    else if (auto *d = shellData(component)) d->filterdata(searchparams.values());
}

bool finddata(QObject *component, const ParamObject &searchparams)
{
    if (auto *l = direct(component)) return l->finddata(searchparams);
    if (auto *d = shellData(component)) return d->finddata(searchparams.values());
    return false;
}

int getdata(QObject *component, const ParamObject &datarequest, ParamObject &result)
{
    if (auto *l = direct(component)) return l->getdata(datarequest, result);
    if (auto *d = shellData(component)) {
        // The shell fills a property bag, not a `ParamObject`, so the answer is collected here and
        // copied member by member into `result`.
        engine::PropertyBag bag;
        const int count = d->getdata(datarequest.values(), bag);
        for (const auto &entry : bag) result.set(entry.second.name, entry.second.value);
        return count;
    }
    return 0;
}

engine::Value searchvalue(QObject *component, const QString &field, const engine::Value &value)
{
    auto *controller = dynamic_cast<ControllerBase *>(component);
    if (!controller || !controller->model() || !value.isText() || field.trimmed().isEmpty()) return value;
    const DataSourceProp columns = controller->getdatasourceprop(controller->model()->getdefaultalias(), QStringLiteral("COLUMNS"));
    const ParamRef *column = columns.columns() ? columns.columns()->find(field.trimmed()) : nullptr;
    if (!column || (*column)->value(QStringLiteral("type")).toText() != QLatin1String("C")) return value;
    const int width = int((*column)->value(QStringLiteral("width")).toNumber());
    // With a column 5 wide, "AB" followed by four blanks is first cut to "AB" and then padded to
    // "AB" and three blanks. Trimming first keeps surplus blanks from making a text count as too
    // long.
    const QString text = engine::rtrim(value.toText());
    // A text longer than the column is no value of it: it stays as it is and is not found.
    return text.size() > width ? value : engine::Value::text(text.leftJustified(width, QLatin1Char(' ')));
}

void show(QObject *component)
{
    // The component's own way of showing wins even when it is also a widget.
    if (auto *s = dynamic_cast<ShownLookup *>(component)) s->showlookup();
    else if (auto *w = qobject_cast<QWidget *>(component)) showcomponentwindow(w);
}

void hide(QObject *component)
{
    if (auto *s = dynamic_cast<ShownLookup *>(component)) s->hidelookup();
    else if (auto *w = qobject_cast<QWidget *>(component)) hidecomponentwindow(w);
}

} // namespace component::lookupcalls
