/*
 * Lets a component viewer serve as the lookup window of a form's box. `open` makes the viewer from
 * the lookup's configuration, names itself as the viewer's caller and enters itself in a slot of
 * the box. The box's settings are kept in `props_`, which the start, search and return steps read
 * anew on each call. A chosen row comes back through `callback`, which has `returnresult` hand the
 * current record to the box and hide the viewer. Lookup and viewer end together, whichever of them
 * goes first.
 */
#include "componentlookupwindow.h"

#include "appcontrollers.h"
#include "model.h"
#include "windowhost.h"
#include "xfrmstd2.h"
#include "xgrdstd2.h"

#include "base/notices.h"
#include "forms/standardform.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"

#include <QWidget>

namespace component {

using engine::Value;

namespace {

QString upperTrim(const QString &s) { return s.trimmed().toUpper(); }

} // namespace

// Gives null when the configuration has no `lookup_id` or component, or when the object made is
// not both a widget and a controller; the object is then deleted here, as nothing else holds it
// yet.
QObject *componentlookupwindow::open(const QString &lookupId, const std::vector<forms::ParamRow> &ctrlArray)
{
    const engine::PropertyBag config = shell::dbGetLookupConfig(lookupId);
    auto text = [&](const char *name) { return config.value(QString::fromLatin1(name)).toText().trimmed(); };
    if (!config.has(QStringLiteral("lookup_id")) || text("component").isEmpty()) return nullptr;

    auto *made = shell::doCompFactory(QStringLiteral("viewer"), text("factoryclass"), text("module"));
    auto *viewer = qobject_cast<QWidget *>(made);
    if (!viewer || !dynamic_cast<ControllerBase *>(made)) {
        delete made;
        return nullptr;
    }
    auto *lookup = new componentlookupwindow;
    // The settings must be in place before the caller is looked up below, since both `Caller_ID`
    // and `clinkmode` are read from them.
    forms::parseparam(lookup->props_, ctrlArray);
    lookup->viewer_ = viewer;
    // The viewer works in lookup mode and reports to this lookup, which stands in for the box.
    ParamRef params = ParamObject::create();
    params->setRef(QStringLiteral("Caller_ID"), lookup);
    params->set(QStringLiteral("caller_callback"), Value::text(QStringLiteral("callback")));
    params->set(QStringLiteral("caller_key"), Value::text(QStringLiteral("lookupview")));
    params->set(QStringLiteral("CollabMode"), Value::text(QStringLiteral("L")));
    if (FrameworkObject *fo = frameworkObject(viewer)) fo->parseparam(*params);
    // A viewer the user closes takes the lookup with it; the box opens a new one next time.
    connect(viewer, &QObject::destroyed, lookup, [lookup] {
        // With `viewer_` null, `releaseLookup` skips the viewer, which is already being destroyed,
        // and only clears the slot and ends the lookup.
        lookup->viewer_ = nullptr;
        lookup->releaseLookup();
    });
    const QString slot = forms::StandardForm::linkSlot(lookup->props_.text(QStringLiteral("clinkmode")));
    if (forms::Properties *caller = forms::propertiesOf(lookup->props_.object(QStringLiteral("Caller_ID"))); caller && !slot.isEmpty())
        caller->setObject(slot, lookup);
    return lookup;
}

// The viewer is disconnected before it is deleted; otherwise its `destroyed` signal would run
// `releaseLookup` on a lookup that is itself half destroyed.
componentlookupwindow::~componentlookupwindow()
{
    released_ = true;
    if (viewer_) {
        disconnect(viewer_, nullptr, this, nullptr);
        delete viewer_.data();
    }
}

QWidget *componentlookupwindow::viewer() const { return viewer_.data(); }

ControllerBase *componentlookupwindow::controller() const { return dynamic_cast<ControllerBase *>(viewer_.data()); }

bool componentlookupwindow::lookupSetStartMode()
{
    ControllerBase *c = controller();
    if (!c) return false;
    // A search that found nothing left the rows past their end: Enter must not hand back a
    // row that is none.
    if (const engine::Cursor *rows = c->model() ? c->model()->cursorOf(c->model()->getdefaultalias()) : nullptr; rows && rows->eof())
        c->exectask(QStringLiteral("MOVEFIRST"));
    // In STEALTH mode the viewer stays hidden and the call still returns true; false means only
    // that there is no viewer.
    if (upperTrim(props_.text(QStringLiteral("StartMode"))) != QLatin1String("STEALTH")) showLookup();
    return true;
}

bool componentlookupwindow::lookupRefresh()
{
    auto *window = qobject_cast<xfrmstd2 *>(viewer_.data());
    return window && window->refreshform();
}

bool componentlookupwindow::lookupFind()
{
    ControllerBase *c = controller();
    if (!c || !c->model()) return false;
    const QString mode = upperTrim(props_.text(QStringLiteral("searchmode")));
    const QString field = props_.text(QStringLiteral("searchfld")).trimmed();
    // A mode other than FLD or PART, or an empty field name, ends the search before the reload, so
    // the viewer's rows and position stay as they were.
    if ((mode != QLatin1String("FLD") && mode != QLatin1String("PART")) || field.isEmpty()) return false;
    Value wanted = props_.value(QStringLiteral("searchval"));
    // The box asks for its own field's value; a text equals the row's when both are read
    // without their trailing blanks, so it is padded to the width of the viewer's column.
    if (wanted.isText()) {
        QString t = engine::rtrim(wanted.toText());
        // Only the exact search pads: "AB" sought in a C column 5 wide becomes "AB" and three
        // blanks. A PART search keeps the trimmed text, because added blanks would have to match
        // as well. `leftJustified` leaves a text longer than the column uncut.
        if (mode == QLatin1String("FLD")) {
            const QString alias = c->model()->getdefaultalias();
            const DataSourceProp columns = c->getdatasourceprop(alias, QStringLiteral("COLUMNS"));
            if (const ParamRef *column = columns.columns() ? columns.columns()->find(field) : nullptr)
                if ((*column)->value(QStringLiteral("type")).toText() == QLatin1String("C"))
                    t = t.leftJustified(int((*column)->value(QStringLiteral("width")).toNumber()), QLatin1Char(' '));
        }
        wanted = Value::text(t);
    }
    // The rows as the database holds them now.
    c->exectask(QStringLiteral("RELOAD"));
    ParamObject sp;
    sp.set(QStringLiteral("alias"), Value::text(QString()));
    sp.set(QStringLiteral("searchmode"), Value::text(mode));
    sp.set(QStringLiteral("searchfld"), Value::text(field));
    sp.set(QStringLiteral("searchval"), wanted);
    const bool found = c->finddata(sp);
    // The window is refreshed after the search so that it shows the row found; whether the refresh
    // worked does not change the answer.
    lookupRefresh();
    return found;
}

void componentlookupwindow::lookupMoveFirst()
{
    if (ControllerBase *c = controller()) c->exectask(QStringLiteral("MOVEFIRST"));
}

// Fills `result` with two rows, names in the first and values in the second, as `retmode` asks.
// "FLD:" and a field name gives one column, and RC gives one column for each name in COLUMNNAMES.
// In any other mode, or when the viewer delivers no data, `result` is left untouched, so the
// caller must preset it. The number returned is 1 only for a whole record; a single field is put
// into the array with 0 returned.
int componentlookupwindow::currentrecord(engine::Array &result)
{
    ControllerBase *c = controller();
    if (!c) return 0;
    const QString mode = props_.text(QStringLiteral("retmode")).trimmed();
    ParamObject request;
    request.set(QStringLiteral("alias"), Value::text(QString()));
    ParamObject record;
    if (mode.toUpper().startsWith(QLatin1String("FLD:"))) {
        // The four characters of "FLD:" are cut off, so "fld: name" asks for "name"; the field
        // keeps its letter case, whereas the names of a whole record are put in upper case.
        const QString field = mode.mid(4).trimmed();
        request.set(QStringLiteral("retmode"), Value::text(QStringLiteral("FLD")));
        request.set(QStringLiteral("fldname"), Value::text(field));
        if (c->getdata(request, record) > 0) {
            result = engine::Array::twoDim(2, 1);
            result.at(0, 0) = Value::text(field);
            result.at(1, 0) = record.value(field);
        }
        return 0;
    }
    if (upperTrim(mode) != QLatin1String("RC")) return 0;
    request.set(QStringLiteral("retmode"), Value::text(QStringLiteral("RC")));
    if (c->getdata(request, record) <= 0) return 0;
    const std::vector<ParamObject::Member> members = record.members();
    // In the order of the record's columns, as a code list gives them.
    const DataSourceProp names = c->getdatasourceprop(c->model() ? c->model()->getdefaultalias() : QString(), QStringLiteral("COLUMNNAMES"));
    const QStringList order = names.names() ? *names.names() : QStringList();
    result = engine::Array::twoDim(2, int(order.size()));
    // For the columns id and name the array becomes ID, NAME in row 0 and their two values in row
    // 1.
    for (int i = 0; i < order.size(); ++i) {
        result.at(0, i) = Value::text(order.at(i).toUpper());
        result.at(1, i) = record.value(order.at(i));
    }
    return 1;
}

int componentlookupwindow::lookupGetData(engine::Array &result) { return currentrecord(result); }

void componentlookupwindow::showLookup()
{
    auto *window = viewer_.data();
    if (!window) return;
    // The window is shown before the grid is given the focus, so that the focus lands in a
    // visible, active window.
    showcomponentwindow(window);
    // The keys go to the list, where Enter picks the row.
    if (auto *browser = qobject_cast<browsercontroler *>(window))
        if (xgrdstd2 *grid = browser->grid1()) grid->setFocus(Qt::OtherFocusReason);
}

void componentlookupwindow::releaseLookup()
{
    // Releasing the viewer later raises its `destroyed` signal, which leads back here; the flag
    // turns that second pass into nothing.
    if (released_) return;
    released_ = true;
    const QString slot = forms::StandardForm::linkSlot(props_.text(QStringLiteral("clinkmode")));
    // The slot is cleared only while it still holds this lookup, so another one entered there
    // meanwhile keeps its place.
    if (forms::Properties *caller = forms::propertiesOf(props_.object(QStringLiteral("Caller_ID")));
        caller && !slot.isEmpty() && caller->object(slot) == this)
        caller->setObject(slot, nullptr);
    // Both deletions wait for the event loop, so a release started from within a call of the
    // viewer or the lookup does not destroy the object under the running code.
    if (viewer_) viewer_->deleteLater();
    deleteLater();
}

// The viewer calls this under the name given to it in `open`. Reports of other tasks are ignored,
// as is a null one.
void componentlookupwindow::callback(ParamRef report)
{
    if (!report) return;
    if (upperTrim(report->value(QStringLiteral("task")).toText()) == QLatin1String("SELECTIONDONE")) returnresult();
}

void componentlookupwindow::returnresult()
{
    QObject *caller = props_.object(QStringLiteral("Caller_ID"));
    auto *box = dynamic_cast<forms::LookupCaller *>(caller);
    if (!box || !box->lcanproclookup()) {
        base::showMessage(QStringLiteral("Nema vraćanja rezultata"), true);
        return;
    }
    // A mode that fills nothing hands over one column of two empty texts.
    engine::Array result = forms::emptyLookupResult();
    const int count = currentrecord(result);
    // The count is set before `proclookup`, so the box can already read it while it takes over the
    // result.
    box->setNlookupretcnt(count);
    // The box's handling may delete this lookup. The guarded pointer shows that, and no member may
    // be touched after the call until it has been checked.
    QPointer<componentlookupwindow> self(this);
    box->proclookup(result);
    if (!self) return;
    hidecomponentwindow(viewer_.data());
    // The typing goes on in the box.
    if (auto *w = qobject_cast<QWidget *>(caller)) {
        w->window()->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

// Hands `open` to the forms side as a plain function, so forms can open component lookups without
// knowing this class; it has to run before the first such lookup is opened.
void registercomponentlookups() { forms::setComponentLookupOpener(&componentlookupwindow::open); }

} // namespace component
