/*
 * Adapts a lookup window of the forms layer to the lookup interface a field control expects. Every
 * request goes through one accessor, which returns the window held in the link's slot or, where
 * the request allows it, opens a new hidden one from the stored parameters. Searches and reads
 * pass their arguments by writing the window's properties before calling it. In the other
 * direction, a record chosen in the window is kept for the length of the control's callback, so
 * that the control's reads during that callback get the chosen record.
 */
#include "formlookuplink.h"

#include "boundcontrol.h"

#include "forms/parseparam.h"

namespace component {

using engine::Value;

namespace {

const QString kLookupSlot = QStringLiteral("oLookUpObject");

QString upperTrim(const QString &s) { return s.trimmed().toUpper(); }

/// The columns of a lookup result array (row 1 the names, row 2 the values) as members;
/// `only` keeps the one column of that name. The number of members put.
int membersOfResult(const engine::Array &a, ParamObject &result, const QString &only = QString())
{
    int put = 0;
    // Without a value row there is nothing to put, so a result holding only names counts as no
    // record.
    if (a.rows() < 2) return 0;
    for (int col = 0; col < a.cols(); ++col) {
        const QString name = a.at(0, col).toText().trimmed();
        if (name.isEmpty() || (!only.isEmpty() && name.compare(only.trimmed(), Qt::CaseInsensitive) != 0)) continue;
        // With `only` given, the member takes the caller's spelling: asked for "code", a column
        // named "CODE" is stored as "code". An empty `only` keeps every column that has a name.
        result.set(only.isEmpty() ? name : only.trimmed(), a.at(1, col));
        ++put;
    }
    return put;
}

} // namespace

// `control_` turns null when the control is destroyed, while `boundcontrol_` is a raw pointer that
// would dangle, so each use of the latter must check `control_` first.
formlookuplink::formlookuplink(BoundControl *control, const QString &key, const QString &formsetname,
                               const ParamObject &lookupparams, QObject *parent)
    : QObject(parent), control_(control ? control->asObject() : nullptr), boundcontrol_(control), key_(key),
      formsetname_(formsetname.trimmed()), lookupparams_(ParamObject::create())
{
    // The parameters are copied because the window may be opened again long after this call, when
    // the caller's object may be gone or changed.
    for (const ParamObject::Member &m : lookupparams.members()) {
        if (m.isRef) lookupparams_->setRef(m.name, m.ref);
        else if (m.isObject()) lookupparams_->setObject(m.name, m.object);
        else lookupparams_->set(m.name, m.value);
    }
    // The slot exists, empty, before any window is opened, ready for the window to put itself
    // into.
    props_.setObject(kLookupSlot, nullptr);
}

formlookuplink::~formlookuplink()
{
    // Passing false keeps the destructor from opening a window merely to release it.
    if (forms::LookupWindow *w = lookupwindow(false)) w->releaseLookup();
}

bool formlookuplink::open() { return lookupwindow(true) != nullptr; }

QObject *formlookuplink::window() const { return props_.object(kLookupSlot); }

// Answers null when the slot is empty and no opening was asked for, when opening failed, or when
// the held object is not a lookup window. Callers must check the result each time, as a window can
// end between two requests.
forms::LookupWindow *formlookuplink::lookupwindow(bool openWhenGone)
{
    if (!window() && openWhenGone) {
        // The control array a data-entry box gives its code list, with this link as the box.
        std::vector<forms::ParamRow> rows = forms::controlArray(20);
        forms::setControlRow(rows, QStringLiteral("Caller_ID"), this);
        const QString retfld = lookupparams_->value(QStringLiteral("RetFld")).toText().trimmed();
        // Only a plain, non-null value is copied, and as text; otherwise the row keeps what the
        // control array started with.
        auto pass = [&](const char *name) {
            const QString n = QString::fromLatin1(name);
            if (lookupparams_->has(n) && !lookupparams_->isObject(n) && !lookupparams_->value(n).isNull())
                forms::setControlRow(rows, n, Value::text(lookupparams_->value(n).toText()));
        };
        pass("RetFld");
        // The window names its return field in its mode: "FLD:" and the field.
        const QString mode = upperTrim(lookupparams_->value(QStringLiteral("RetMode")).toText());
        // A RetMode of " fld " with RetFld "CODE" becomes "FLD:CODE"; without a return field the
        // mode goes through as plain "FLD".
        if (mode == QLatin1String("FLD") && !retfld.isEmpty())
            forms::setControlRow(rows, QStringLiteral("RetMode"), Value::text(QStringLiteral("FLD:") + retfld));
        else if (!mode.isEmpty())
            forms::setControlRow(rows, QStringLiteral("RetMode"), Value::text(mode));
        pass("SearchOrder");
        if (key_ == kLookupView) {
            pass("ShowCriteria");
            pass("ShowMode");
            pass("ShowOrder");
            pass("StartMode");
        } else {
            // The data lookup checks values without being seen.
            forms::setControlRow(rows, QStringLiteral("StartMode"), Value::text(QStringLiteral("STEALTH")));
        }
        forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("LOOKUP")));
        forms::openLookupWindow(formsetname_, rows); // the window puts itself into the slot
    }
    // The slot is read again, since opening reports its outcome only by filling it.
    QObject *held = window();
    return held ? dynamic_cast<forms::LookupWindow *>(held) : nullptr;
}

bool formlookuplink::lcanproclookup() const { return control_ && boundcontrol_ && boundcontrol_->lcanproclookup; }

// The control answers SELECTIONDONE by asking for data, and `getdata` prefers `chosen_` to the
// window's current record, so the record must be stored before the callback and dropped after it.
// The answer is false only when the control is gone.
bool formlookuplink::proclookup(engine::Array &result)
{
    if (!control_ || !boundcontrol_) return false;
    ParamRef report = ParamObject::create();
    report->setRef(QStringLiteral("id"), this);
    report->set(QStringLiteral("key"), Value::text(key_));
    report->set(QStringLiteral("task"), Value::text(QStringLiteral("SELECTIONDONE")));
    report->set(QStringLiteral("Alias"), Value::text(QString()));
    report->setObject(QStringLiteral("ObjId"), ParamObject::create());
    chosen_ = result;
    QPointer<formlookuplink> self(this);
    boundcontrol_->callback(report);
    // The callback may destroy this link; resetting the member then would touch freed memory.
    if (self) chosen_.reset();
    return true;
}

void formlookuplink::exectask(const QString &taskname, ParamRef)
{
    const QString task = upperTrim(taskname);
    if (task == QLatin1String("RELOAD")) {
        if (forms::LookupWindow *w = lookupwindow(true)) w->lookupRefresh();
    } else if (task == QLatin1String("MOVEFIRST")) {
        if (forms::LookupWindow *w = lookupwindow(true)) w->lookupMoveFirst();
    }
}

// The mode and field are checked first, so an unsupported search answers false without opening a
// window.
bool formlookuplink::finddata(const ParamObject &sp)
{
    const QString mode = upperTrim(sp.value(QStringLiteral("searchmode")).toText());
    const QString field = sp.value(QStringLiteral("searchfld")).toText().trimmed();
    if ((mode != QLatin1String("FLD") && mode != QLatin1String("PART")) || field.isEmpty()) return false;
    forms::LookupWindow *w = lookupwindow(true);
    forms::Properties *search = w ? forms::propertiesOf(window()) : nullptr;
    if (!search) return false;
    Value v = sp.value(QStringLiteral("searchval"));
    // Trailing blanks would count as part of the prefix: "AB  " is searched as "AB". An FLD search
    // keeps its value unchanged.
    if (mode == QLatin1String("PART") && v.isText()) v = Value::text(engine::rtrim(v.toText()));
    search->setValue(QStringLiteral("searchmode"), Value::text(mode));
    search->setValue(QStringLiteral("searchfld"), Value::text(field));
    search->setValue(QStringLiteral("searchval"), v);
    return w->lookupFind();
}

// The answer is 1 or 0 for a record found or not, never the number of fields put. Any mode
// starting with "FLD" asks for one field, but its name comes from `fldname`, not from the text
// after the colon.
int formlookuplink::getdata(const ParamObject &request, ParamObject &result)
{
    const QString retmode = upperTrim(request.value(QStringLiteral("retmode")).toText());
    const QString field = request.value(QStringLiteral("fldname")).toText().trimmed();
    const bool one = retmode.startsWith(QLatin1String("FLD"));
    if (!one && retmode != QLatin1String("RC")) return 0;
    // During a handover the stored record answers alone; no window is opened or asked.
    if (chosen_) return membersOfResult(*chosen_, result, one ? field : QString()) > 0 ? 1 : 0;

    forms::LookupWindow *w = lookupwindow(true);
    forms::Properties *props = w ? forms::propertiesOf(window()) : nullptr;
    if (!props) return 0;
    // The window gives out what its return mode names; for this request the mode asked for.
    const Value before = props->value(QStringLiteral("retmode"), Value::text(QString()));
    props->setValue(QStringLiteral("retmode"), Value::text(one ? QStringLiteral("FLD:") + field : QStringLiteral("RC")));
    engine::Array a = forms::emptyLookupResult();
    w->lookupGetData(a);
    // The window is looked up again because it may have ended during the call, leaving `props`
    // dangling; then there is no mode to put back.
    if (forms::Properties *still = forms::propertiesOf(window())) still->setValue(QStringLiteral("retmode"), before);
    return membersOfResult(a, result, one ? field : QString()) > 0 ? 1 : 0;
}

void formlookuplink::showlookup()
{
    forms::LookupWindow *w = lookupwindow(true);
    forms::Properties *props = w ? forms::propertiesOf(window()) : nullptr;
    if (!props) return;
    // A data lookup's window was started as "STEALTH", so the mode has to be changed before the
    // window is told to apply its start mode and is shown.
    props->setValue(QStringLiteral("StartMode"), Value::text(QStringLiteral("BROWSE")));
    w->lookupSetStartMode();
    w->lookupRefresh();
    w->showLookup();
}

} // namespace component
