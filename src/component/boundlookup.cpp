#include "boundlookup.h"

#include "frameworkobject.h"
#include "tree.h"
#include "windowhost.h"

#include "shell/componentlaunch.h"

#include <QObject>
#include <QWidget>

namespace component::lookupcalls {

namespace {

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
        engine::PropertyBag bag;
        const int count = d->getdata(datarequest.values(), bag);
        for (const auto &entry : bag) result.set(entry.second.name, entry.second.value);
        return count;
    }
    return 0;
}

void show(QObject *component)
{
    if (auto *s = dynamic_cast<ShownLookup *>(component)) s->showlookup();
    else if (auto *w = qobject_cast<QWidget *>(component)) showcomponentwindow(w);
}

void hide(QObject *component)
{
    if (auto *s = dynamic_cast<ShownLookup *>(component)) s->hidelookup();
    else if (auto *w = qobject_cast<QWidget *>(component)) hidecomponentwindow(w);
}

} // namespace component::lookupcalls
