/*
 * Runs tasks by name over a model in a private data session, without a window. taskdispatch turns
 * a task name into an operation on the model's default alias, and callback reloads and repositions
 * after a reported save. The property-bag methods convert to ParamObject and leave the work to
 * ControllerBase. The model and view are owned here and must be destroyed before the session.
 */
#include "xsesstd2.h"

#include "model.h"

#include "engine/datasession.h"

#include <QMetaMethod>
#include <QWidget>

namespace component {

xsesstd2::xsesstd2(QObject *parent) : QObject(parent), session_(std::make_unique<engine::DataSession>()) {}

xsesstd2::~xsesstd2()
{
    // Links go first, while model, view and session still exist.
    guard([&] { releaselinkedobject(); });
    // The adapters close their cursors in the session, which goes after them.
    ownedView_.reset();
    ownedModel_.reset();
}

void xsesstd2::setmodel(xdestd2 *model)
{
    // Ownership passes to ownedModel_, so a Qt parent is taken off first; otherwise parent and
    // unique_ptr would both delete the model.
    if (model) model->setParent(nullptr);
    ownedModel_.reset(model);
    ControllerBase::setmodel(model);
}

void xsesstd2::setview(QObject *view)
{
    if (view) view->setParent(nullptr);
    // A free widget would be a window of its own: the view of a data component stays hidden.
    if (auto *w = qobject_cast<QWidget *>(view)) w->hide();
    ownedView_.reset(view);
    ControllerBase::setview(view);
}

QList<QObject *> xsesstd2::memberobjects()
{
    QList<QObject *> members;
    // The view is left out, so validatecontrols does not look at its controls.
    if (model()) members << model();
    return members;
}

// --- tasks -------------------------------------------------------------------------------------

QString xsesstd2::reportalias(const ParamRef &) const { return model() ? model()->getdefaultalias() : QString(); }

void xsesstd2::exectask(const QString &taskname, ParamRef taskparams) { ControllerBase::exectask(taskname, std::move(taskparams)); }

bool xsesstd2::exectask(const QString &taskname)
{
    // False means nothing was started. The overload with taskparams goes to the base without this
    // test.
    if (lintask()) return false;
    exectask(taskname, nullptr);
    return true;
}

void xsesstd2::taskdispatch(const QString &taskname, ParamRef &taskparams)
{
    const QString a = model() ? model()->getdefaultalias() : QString();
    // The find tasks dereference taskparams, so null becomes an empty object; as it is a
    // reference, the caller's pointer is filled too.
    if (!taskparams) taskparams = ParamObject::create();
    const QString &t = taskname;
    // Names are compared exactly, case included: "SAVE" saves, "save" falls through and does
    // nothing.
    if (t == QLatin1String("SAVE")) saveform(a);
    else if (t == QLatin1String("NEW")) addform(a);
    else if (t == QLatin1String("EDIT")) editform(a, taskparams);
    else if (t == QLatin1String("DELETE")) deleteform(a, taskparams);
    else if (t == QLatin1String("REVERT")) revertform(a);
    else if (t == QLatin1String("RELOAD")) reloadform(a);
    else if (t == QLatin1String("MOVEFIRST")) movefirst(a);
    else if (t == QLatin1String("MOVEPREV")) moveprev(a);
    else if (t == QLatin1String("MOVENEXT")) movenext(a);
    else if (t == QLatin1String("MOVELAST")) movelast(a);
    else if (t == QLatin1String("FINDFIRST")) finddata(*taskparams);
    else if (t == QLatin1String("FINDNEXT")) findnextdata(*taskparams);
    // EXIT (there is no window to close), RETRESULT, FINDPREV, FINDLAST, SEARCH, FILTERADD,
    // FILTERRMV, ORDERSET, EXPORT, PRINT, FILTER, SELECTIONDONE and any other name: nothing.
}

void xsesstd2::callback(ParamRef report)
{
    if (!report) return;
    const QString key = report->value(QStringLiteral("key")).toText().trimmed().toUpper();
    const QString task = report->value(QStringLiteral("task")).toText().trimmed().toUpper();
    // Key " new " with task "save" passes after trimming and upper-casing; task "DELETE" ends
    // here.
    if ((key != QLatin1String("NEW") && key != QLatin1String("EDIT")) || task != QLatin1String("SAVE")) return;
    // The reload precedes the search, which would otherwise run over the rows as they stood before
    // it.
    exectask(QStringLiteral("RELOAD"));
    ParamRef sp = ParamObject::create();
    sp->set(QStringLiteral("searchmode"), engine::Value::text(QStringLiteral("OBJID")));
    sp->set(QStringLiteral("Alias"), report->value(QStringLiteral("Alias")));
    const ParamRef id = report->object(QStringLiteral("ObjId"));
    sp->setObject(QStringLiteral("ObjId"), id ? id : ParamObject::create());
    guard([&] { ControllerBase::finddata(*sp); });
}

// --- links -------------------------------------------------------------------------------------

bool xsesstd2::releaselinkedobject(QObject *object)
{
    if (object) {
        forgetlinks(object);
        return true;
    }
    // Only the full release sets released_, so the destructor's call does nothing after an
    // explicit one; links to single objects can still be dropped.
    if (released_) return true;
    releaselinks();
    linkedobjects().clear();
    released_ = true;
    return true;
}

// --- the pre-save check ------------------------------------------------------------------------

bool xsesstd2::validatecontrols()
{
    for (QObject *member : memberobjects())
        if (!procdataentry(member)) return false;
    return true;
}

// Goes depth first: children are checked before the object itself, and the first refusal ends the
// walk, leaving later siblings unasked.
bool xsesstd2::procdataentry(QObject *object)
{
    for (QObject *member : object->children())
        if (!procdataentry(member)) return false;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        // The search goes through the meta-object, so it finds only methods registered there, in
        // any letter case and without parameters.
        if (m.parameterCount() != 0 || m.name().compare("procdataentry", Qt::CaseInsensitive) != 0) continue;
        const QVariant changed = object->property("lupdated");
        // An object without a lupdated property yields an invalid QVariant, which reads as false,
        // so it passes without being called.
        if (!changed.toBool()) return true;
        // Stays true for a method that does not return bool: it is run but cannot refuse.
        bool valid = true;
        if (m.returnType() == QMetaType::Bool) m.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(bool, valid));
        else m.invoke(object, Qt::DirectConnection);
        return valid;
    }
    return true;
}

// --- the shell's data controller ---------------------------------------------------------------

void xsesstd2::filterdata(const engine::PropertyBag &searchParams) { ControllerBase::filterdata(*ParamObject::fromBag(searchParams)); }

bool xsesstd2::finddata(const engine::PropertyBag &searchParams) { return ControllerBase::finddata(*ParamObject::fromBag(searchParams)); }

int xsesstd2::getdata(const engine::PropertyBag &request, engine::PropertyBag &result)
{
    ParamObject out;
    const int n = ControllerBase::getdata(*ParamObject::fromBag(request), out);
    // The values are merged into result rather than replacing the whole bag.
    result.merge(out.values());
    return n;
}

} // namespace component
