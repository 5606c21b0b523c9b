#include "boundcontrol.h"

#include "boundlookup.h"
#include "formlookuplink.h"
#include "treeops.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/inistring.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"
#include "shell/controlsource.h"
#include "shell/datadictionary.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

#include <memory>

namespace component {

using engine::Value;

namespace statecolour {

QColor toColor(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

void setTextPalette(QWidget &control, const QColor &color)
{
    QPalette p = control.palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    control.setPalette(p);
}

} // namespace statecolour

namespace {

/// The members of a new link, in their order; `retmode` is set apart.
const char *const kLinkMembers[] = {"candettach", "criteria", "id",        "retfld",    "retmode",
                                    "showmode",   "showorder", "srchorder", "startmode", "template"};

/// Setting names that set a rule.
bool applyRule(fieldrules &rules, const QString &upper, bool on)
{
    if (upper == QLatin1String("LCANBEEMPTY") || upper == QLatin1String("CANBEEMPTY")) rules.canbeempty = on;
    else if (upper == QLatin1String("LMUSTBEINLOOKUP") || upper == QLatin1String("MUSTBEINLOOKUP")) rules.mustbeinlookup = on;
    else if (upper == QLatin1String("LAUTOCOMPLETE") || upper == QLatin1String("AUTOCOMPLETE")) rules.AutoComplete = on;
    else if (upper == QLatin1String("LMUSTBEUNIQUE") || upper == QLatin1String("MUSTBEUNIQUE")) rules.mustbeunique = on;
    else return false;
    return true;
}

} // namespace

BoundControl::BoundControl() : session_(&engine::DataSession::current()) { makeLinks(); }

BoundControl::~BoundControl()
{
    // The lookup components this control made end with it.
    for (const QPointer<QObject> &made : std::as_const(made_))
        if (made) delete made.data();
}

void BoundControl::makeLinks()
{
    linkedobjects_.clear();
    lookuplinks_.clear();
    for (const QString &key : {kLookupData, kLookupView}) {
        ParamRef link = ParamObject::create();
        for (const char *member : kLinkMembers) link->set(QString::fromLatin1(member), Value());
        link->set(QStringLiteral("id"), Value::text(QString()));
        link->set(QStringLiteral("retmode"), initialRetmode());
        lookuplinks_.set(key, link);
        linkedobjects_.set(key, LinkEntry{key, nullptr, QString()});
    }
}

ParamRef BoundControl::lookuplink(const QString &key) const
{
    const ParamRef *link = lookuplinks_.find(key);
    return link ? *link : nullptr;
}

QObject *BoundControl::linkObject(const QString &key) const
{
    const LinkEntry *entry = linkedobjects_.find(key);
    return entry ? entry->object.data() : nullptr;
}

QString BoundControl::linkText(const QString &key, const QString &member) const
{
    const ParamRef link = lookuplink(key);
    return link ? link->value(member).toText() : QString();
}

// --- creation and settings ---------------------------------------------------------------------

void BoundControl::Init(const ParamObject *params)
{
    makeLinks();
    rules = fieldrules();
    ParamRef chosen;
    if (params) {
        parseparam(*params);
    } else if (!Comment.trimmed().isEmpty()) {
        engine::PropertyBag settings;
        engine::ParseIniStr2Object(Comment, QString(), QString(), settings);
        parseparam(*ParamObject::fromBag(settings));
    } else if (!ControlSource.trimmed().isEmpty()) {
        const QString key = dbpropkey.trimmed().isEmpty() ? ControlSource.toUpper().remove(QStringLiteral("CA__")) : dbpropkey;
        engine::PropertyBag settings;
        shell::DBGetFldExPropColl2Object(key, settings);
        parseparam(*ParamObject::fromBag(settings));
    }
    if (auto *w = qobject_cast<QWidget *>(self())) w->setStatusTip(StatusBarText);
}

void BoundControl::parseparam(const ParamObject &params)
{
    for (const ParamObject::Member &m : params.members()) {
        if (m.isRef) continue; // the control takes no references
        const QString upper = m.name.toUpper();
        if (!m.isObject() && applyRule(rules, upper, m.value.toBool())) continue;
        if (!m.isObject()
            && (upper == QLatin1String("LOOKUP_ID") || upper == QLatin1String("LOOKUP_RETFLD")
                || upper == QLatin1String("LOOKUP_TEMPLATE"))) {
            const QString member = upper.mid(7).toLower();
            for (const QString &key : {kLookupData, kLookupView}) lookuplink(key)->set(member, m.value);
            continue;
        }
        if (!hasNamedProperty(m.name)) continue;
        if (m.isObject()) setObjectProperty(m.name, m.object);
        else setPropertyValue(m.name, m.value);
    }
}

// --- lookups -----------------------------------------------------------------------------------

void BoundControl::applylookuptemplate(const QString &name)
{
    const engine::PropertyBag settings = shell::dbGetLookupTemplate(name);
    for (const auto &entry : settings)
        for (const QString &key : {kLookupData, kLookupView}) lookuplink(key)->set(entry.second.name, entry.second.value);
}

QObject *BoundControl::getlookup(const QString &kind)
{
    const QString key = QStringLiteral("lookup") + kind.trimmed().toLower();
    const ParamRef link = lookuplink(key);
    LinkEntry *entry = linkedobjects_.find(key);
    if (!link || !entry) return nullptr;
    if (entry->object) return entry->object;

    // An id written as a number in an INI comment (LOOKUP_ID=101) names the row "101".
    const Value id = link->value(QStringLiteral("id"));
    const engine::PropertyBag config = shell::dbGetLookupConfig(id.isNumber() ? engine::valueText(id) : id.toText());
    if (!config.has(QStringLiteral("lookup_id"))) return entry->object;

    ParamRef params = ParamObject::create();
    params->setRef(QStringLiteral("Caller_ID"), self());
    params->set(QStringLiteral("caller_callback"), Value::text(QStringLiteral("callback")));
    params->set(QStringLiteral("caller_key"), Value::text(key));

    const Value tmpl = link->value(QStringLiteral("template"));
    if (!tmpl.isNull()) applylookuptemplate(tmpl.toText());
    else if (defaultTemplate()) applylookuptemplate(QStringLiteral("DEFAULT"));

    auto addWhenSet = [&](const char *name, const char *member) {
        const Value v = link->value(QString::fromLatin1(member));
        if (!v.isNull()) params->set(QString::fromLatin1(name), v);
    };
    if (key == kLookupView) {
        addWhenSet("ShowCriteria", "criteria");
        addWhenSet("ShowMode", "showmode");
        addWhenSet("ShowOrder", "showorder");
        addWhenSet("StartMode", "startmode");
    }
    addWhenSet("RetFld", "retfld");
    addWhenSet("RetMode", "retmode");
    addWhenSet("SearchOrder", "srchorder");
    params->set(QStringLiteral("CollabMode"), Value::text(QStringLiteral("L")));

    lcanproclookup = true;
    QObject *component = createComponent(config, kind.trimmed().toLower(), *params);
    if (component) made_ << component;
    entry = linkedobjects_.find(key); // creation may have run code that touched the links
    if (entry) entry->object = component;
    return component;
}

QObject *BoundControl::createComponent(const engine::PropertyBag &config, const QString &kind, const ParamObject &lookupparams)
{
    auto text = [&](const char *name) { return config.value(QString::fromLatin1(name)).toText().trimmed(); };
    const QString componentName = text("component");
    const QString formset = text("formsetname");

    if (!componentName.isEmpty()) {
        QObject *component = shell::doCompFactory(kind == QLatin1String("view") ? QStringLiteral("viewer") : QStringLiteral("data"),
                                                  text("factoryclass"), text("module"));
        if (component) lookupcalls::parseparam(component, lookupparams);
        return component;
    }

    // A first-generation lookup window serves the control as it serves a data-entry box.
    if (!formset.contains(QLatin1Char('.')) && forms::hasLookupWindow(formset)) {
        auto link = std::make_unique<formlookuplink>(this, QStringLiteral("lookup") + kind, formset, lookupparams);
        if (link->open()) return link.release();
        fault(QStringLiteral("Pretraživanje \"%1\": prozor \"%2\" se ne može otvoriti.")
                  .arg(config.value(QStringLiteral("lookup_id")).toText().trimmed(), formset));
        return nullptr;
    }
    // A window or a class of a library, made at once and given the lookup parameters; when it
    // cannot be made the lookup has no component and nothing waits for one.
    QString module = QString::fromLatin1(shell::kFormModule);
    QString className = formset;
    const int period = formset.lastIndexOf(QLatin1Char('.'));
    if (period >= 0) {
        module = formset.left(period);
        className = formset.mid(period + 1);
    }
    QObject *component = nullptr;
    if (shell::ClassRegistry::hasWidget(module, className)) component = shell::ClassRegistry::createWidget(module, className);
    else if (shell::ClassRegistry::hasObject(module, className)) component = shell::ClassRegistry::createObject(module, className);
    if (!component) {
        fault(QStringLiteral("Pretraživanje \"%1\": prozor ili klasa \"%2\" ne postoji.")
                  .arg(config.value(QStringLiteral("lookup_id")).toText().trimmed(), formset));
        return nullptr;
    }
    if (auto *w = qobject_cast<QWidget *>(component)) w->hide();
    if (FrameworkObject *fo = frameworkObject(component)) fo->Init(&lookupparams);
    return component;
}

void BoundControl::calllookup(const QString &)
{
    QObject *component = getlookup(QStringLiteral("view"));
    if (!component) return;
    const QString field = linkText(kLookupView, QStringLiteral("retfld"));
    const ParamRef sp = searchparams(QStringLiteral("FLD"), field, lookupcalls::searchvalue(component, field, value()));
    lookupcalls::exectask(component, QStringLiteral("RELOAD"));
    if (!lookupcalls::finddata(component, *sp)) lookupcalls::exectask(component, QStringLiteral("MOVEFIRST"));
    lookupcalls::show(component);
}

std::optional<Value> BoundControl::lookuprecord(const ParamObject &resultset)
{
    QObject *component = getlookup(QStringLiteral("data"));
    if (!component || !resultset.has(QStringLiteral("uq_id"))) return std::nullopt;
    const ParamRef sp = searchparams(QStringLiteral("FLD"), QStringLiteral("UQ_ID"), resultset.value(QStringLiteral("uq_id")));
    if (!lookupcalls::finddata(component, *sp)) return std::nullopt;
    const QString field = linkText(kLookupData, QStringLiteral("retfld"));
    ParamRef result = ParamObject::create();
    lookupcalls::getdata(component, *datarequest(field, lookuplink(kLookupData)->value(QStringLiteral("retmode"))), *result);
    if (field.trimmed().isEmpty() || !result->has(field)) return std::nullopt;
    return result->value(field);
}

std::optional<Value> BoundControl::lookupselection(QObject *component, const ParamObject &report)
{
    const QString field = linkText(kLookupView, QStringLiteral("retfld"));
    ParamRef result = ParamObject::create();
    const int count = lookupcalls::getdata(
        component, *datarequest(field, Value::text(QStringLiteral("FLD")), report.value(QStringLiteral("Alias")).toText()), *result);
    if (count <= 0 || !result->has(field)) return std::nullopt;
    return result->value(field);
}

void BoundControl::takelookupselection(const ParamRef &report, const std::function<void(const Value &)> &take)
{
    if (!report) return;
    const QString key = report->value(QStringLiteral("key")).toText().trimmed().toUpper();
    const QString task = report->value(QStringLiteral("task")).toText().trimmed().toUpper();
    if (key != kLookupView.toUpper() || task != QLatin1String("SELECTIONDONE")) return;
    QObject *component = report->ref(QStringLiteral("id"));
    if (!component) component = linkObject(kLookupView);
    if (!component) return;
    if (const auto v = lookupselection(component, *report)) take(*v);
    lookupcalls::hide(component);
    // The typing goes on where it was: in this control, its window in front again.
    if (auto *w = qobject_cast<QWidget *>(self())) {
        w->window()->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool BoundControl::lookupkey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_F5 || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    calllookup();
    return true;
}

void BoundControl::proclookup(const ParamObject &resultset)
{
    const auto v = lookuprecord(resultset);
    if (!v) return;
    ldontprocessprogrammaticchangeevent = true;
    assign(*v);
    ldontprocessprogrammaticchangeevent = false;
}

bool BoundControl::judgevalue()
{
    bool valid = true;
    bool found = false;
    ParamRef result = ParamObject::create();
    const Value v = value();
    QObject *component = nullptr;
    if (v.isEmpty()) {
        valid = rules.canbeempty;
    } else {
        component = getlookup(QStringLiteral("data"));
        if (component) found = searchData(component, QStringLiteral("FLD"), v);
        if (component && !found && rules.mustbeinlookup) valid = false;
        else if (rules.mustbeunique && !chkisunique()) valid = false;
    }
    if (valid && found) {
        const ParamRef link = lookuplink(kLookupData);
        lookupcalls::getdata(component,
                             *datarequest(link->value(QStringLiteral("retfld")).toText(), link->value(QStringLiteral("retmode"))),
                             *result);
    }
    if (valid) valid = datavalid(*result);
    if (valid) valid = updateruledobjects(*result);
    return valid;
}

void BoundControl::completevalue()
{
    QObject *component = getlookup(QStringLiteral("data"));
    if (!component) return;
    if (searchData(component, QStringLiteral("FLD"), value())) return;
    if (!searchData(component, QStringLiteral("PART"), value())) return;
    const ParamRef link = lookuplink(kLookupData);
    const QString field = link->value(QStringLiteral("retfld")).toText();
    ParamRef result = ParamObject::create();
    lookupcalls::getdata(component, *datarequest(field, link->value(QStringLiteral("retmode"))), *result);
    if (field.trimmed().isEmpty() || !result->has(field)) return;
    ldontprocessprogrammaticchangeevent = true;
    assign(result->value(field));
    ldontprocessprogrammaticchangeevent = false;
}

bool BoundControl::searchData(QObject *component, const QString &mode, const Value &v)
{
    const QString field = linkText(kLookupData, QStringLiteral("retfld"));
    const ParamRef sp = searchparams(mode, field, mode == QLatin1String("FLD") ? lookupcalls::searchvalue(component, field, v) : v);
    lookupcalls::filterdata(component, *sp);
    lookupcalls::exectask(component, QStringLiteral("RELOAD"));
    return lookupcalls::finddata(component, *sp);
}

ParamRef BoundControl::searchparams(const QString &mode, const QString &field, const Value &value)
{
    ParamRef sp = ParamObject::create();
    sp->set(QStringLiteral("alias"), Value::text(QString()));
    sp->set(QStringLiteral("searchmode"), Value::text(mode));
    sp->set(QStringLiteral("searchfld"), Value::text(field));
    sp->set(QStringLiteral("searchval"), value);
    return sp;
}

ParamRef BoundControl::datarequest(const QString &field, const Value &retmode, const QString &alias)
{
    ParamRef r = ParamObject::create();
    r->set(QStringLiteral("alias"), Value::text(alias));
    r->set(QStringLiteral("fldname"), Value::text(field));
    r->set(QStringLiteral("retmode"), retmode);
    return r;
}

// --- tree --------------------------------------------------------------------------------------

void BoundControl::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, self(), sender, note, std::move(para));
}

bool BoundControl::releaselinkedobject(QObject *object)
{
    for (int i = 0; i < linkedobjects_.size(); ++i) {
        QPointer<QObject> linked = linkedobjects_.at(i).object;
        if (!linked || (object && linked != object)) continue;
        if (releaseAsksComponents())
            if (auto *l = treeAs<TreeLinks>(linked.data())) treeops::guarded(*this, [&] { l->releaselinkedobject(); });
        if (i < linkedobjects_.size()) linkedobjects_.at(i).object = nullptr;
        // A component this control made and no longer holds is let go.
        if (linked && made_.contains(linked)) {
            made_.removeAll(linked);
            linked->deleteLater();
        }
    }
    return true;
}

bool BoundControl::chkisunique(const ParamObject &searchparams) { return treeops::chkisunique(*this, self(), searchparams); }

bool BoundControl::chkisunique()
{
    const QString source = ControlSource.trimmed();
    QString alias;
    const int bang = source.indexOf(QLatin1Char('!'));
    const int period = source.indexOf(QLatin1Char('.'));
    if (bang >= 0 && period > bang) alias = source.mid(bang + 1, period - bang - 1);
    else if (period >= 0) alias = source.left(period);
    ParamRef sp = searchparams(QStringLiteral("FLD"), source.section(QLatin1Char('.'), 1, 1), value());
    sp->set(QStringLiteral("alias"), Value::text(alias));
    return chkisunique(*sp);
}

// --- value and binding -------------------------------------------------------------------------

engine::Cursor *BoundControl::boundCursor() const
{
    // A control kept past its data session is bound to nothing: the session's cursors are gone.
    if (ControlSource.trimmed().isEmpty() || !session_) return nullptr;
    QString field, table, database;
    shell::DBStr2Dtf(ControlSource.trimmed(), field, table, database);
    return session_->cursor(table.isEmpty() ? session_->selectedAlias() : table);
}

std::optional<engine::FieldDef> BoundControl::boundField() const
{
    const engine::Cursor *c = boundCursor();
    if (!c) return std::nullopt;
    QString field, table, database;
    shell::DBStr2Dtf(ControlSource.trimmed(), field, table, database);
    const int index = c->fieldIndex(field);
    if (index < 0) return std::nullopt;
    return c->fields()[std::size_t(index)];
}

engine::FieldDef BoundControl::valueField() const
{
    if (auto f = boundField()) return *f;
    if (shownField_) return *shownField_;
    engine::FieldDef f;
    f.type = unboundType();
    return f;
}

bool BoundControl::writesource(const Value &v)
{
    engine::Cursor *c = boundCursor();
    if (!c || c->eof() || c->bof()) return false;
    QString field, table, database;
    shell::DBStr2Dtf(ControlSource.trimmed(), field, table, database);
    return c->replace(field, v);
}

void BoundControl::readsource()
{
    QString field, table, database;
    shell::DBStr2Dtf(ControlSource.trimmed(), field, table, database);
    const engine::Cursor *c = boundCursor();
    const auto def = boundField();
    if (!c || !def) return;
    showValue(c->eof() || c->bof() ? def->blank() : *c->value(field));
}

void BoundControl::rememberShape(const Value &v)
{
    if (boundField()) return;
    engine::FieldDef shape;
    shape.type = v.isNull() ? unboundType() : v.type();
    shape.decimals = v.decimals();
    shownField_ = shape;
}

void BoundControl::assign(const Value &v)
{
    rememberShape(v);
    showValue(v);
    writesource(value());
    onProgrammaticChange();
}

void BoundControl::Refresh() { readsource(); }

void BoundControl::paint(int colourNumber)
{
    ForeColor = colourNumber;
    setTextColor(statecolour::toColor(colourNumber));
}

QString BoundControl::textOfValue(const Value &v, const engine::FieldDef &field)
{
    if (v.isNull()) return QString();
    switch (v.type()) {
    case engine::Type::Character: return engine::rtrim(v.toText());
    case engine::Type::Memo: return v.toText();
    case engine::Type::Numeric:
    case engine::Type::Currency: {
        const int decimals = field.type == engine::Type::Numeric || field.type == engine::Type::Currency ? field.decimals : v.decimals();
        return engine::numberText(v.toNumber(), decimals);
    }
    case engine::Type::Integer: return QString::number(v.toInteger());
    case engine::Type::Date: return v.toDate().isValid() ? engine::dateText(v.toDate()) : QString();
    case engine::Type::DateTime: return v.toDateTime().isValid() ? engine::dateTimeText(v.toDateTime()) : QString();
    case engine::Type::Logical: return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case engine::Type::Null: return QString();
    }
    return engine::valueText(v);
}

bool BoundControl::textreadsasvalue(const QString &text, const engine::FieldDef &field)
{
    const QString t = text.trimmed();
    if (engine::isNumericType(field.type)) {
        // Decimal comma; points only as thousands points between groups of three digits, so
        // that "12.5" is not read as 125 nor as 12.
        static const QRegularExpression number(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d*)(,\\d*)?$"));
        return t.isEmpty() || (number.match(t).hasMatch() && t.contains(QRegularExpression(QStringLiteral("\\d"))));
    }
    if (field.type == engine::Type::Date || field.type == engine::Type::DateTime) {
        // An empty date may show as its blank picture.
        if (QString(t).remove(QLatin1Char('.')).remove(QLatin1Char(':')).trimmed().isEmpty()) return true;
        return field.type == engine::Type::Date ? engine::parseDate(t).isValid() : engine::parseDateTime(t).isValid();
    }
    return true;
}

Value BoundControl::valueOfText(const QString &text, const engine::FieldDef &field)
{
    // The decimal point is the comma: a point in a typed number is a thousands point.
    auto number = [&text] { return engine::leadingNumber(QString(text).remove(QLatin1Char('.')), QLatin1Char(',')); };
    Value v;
    switch (field.type) {
    case engine::Type::Character: v = Value::text(text); break;
    case engine::Type::Memo: v = Value::memo(text); break;
    case engine::Type::Numeric: v = Value::number(number(), field.decimals); break;
    case engine::Type::Currency: v = Value::currency(number()); break;
    case engine::Type::Integer: v = Value::integer(std::int64_t(number())); break;
    case engine::Type::Date: {
        const QDate d = engine::parseDate(text.trimmed());
        v = d.isValid() ? Value::date(d) : Value::blank(engine::Type::Date);
        break;
    }
    case engine::Type::DateTime: {
        const QDateTime dt = engine::parseDateTime(text.trimmed());
        v = dt.isValid() ? Value::dateTime(dt) : Value::blank(engine::Type::DateTime);
        break;
    }
    case engine::Type::Logical: {
        const QString t = text.trimmed().toUpper();
        v = Value::logical(t == QLatin1String(".T.") || t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("D"));
        break;
    }
    case engine::Type::Null: v = Value::text(text); break;
    }
    // A bound field gives the value its shape: a C(n) padded to n, a number rounded.
    if (field.width > 0)
        if (auto fitted = engine::fitToField(field, v)) return *fitted;
    return v;
}

// --- the older validation of the edit box and the check box -------------------------------------

bool OlderBoundControl::procdataentry()
{
    dataconvert();
    bool valid = true;
    ParamRef result = ParamObject::create();
    const Value v = value();

    if (rules.canbeempty && v.isEmpty()) {
        valid = true;
    } else if (rules.mustbeunique && !chkisunique()) {
        valid = false;
    } else {
        QObject *component = getlookup(QStringLiteral("data"));
        // Read after getlookup: the template applied on first use counts.
        const QString field = linkText(kLookupData, QStringLiteral("retfld"));
        const Value retmode = lookuplink(kLookupData)->value(QStringLiteral("retmode"));
        ParamRef sp = searchparams(QStringLiteral("FLD"), field, lookupcalls::searchvalue(component, field, v));
        if (component) {
            lookupcalls::filterdata(component, *sp);
            lookupcalls::exectask(component, QStringLiteral("RELOAD"));
        } else if (rules.mustbeinlookup) {
            valid = false;
        }
        if (!valid) {
        } else if (component && lookupcalls::finddata(component, *sp)) {
            lookupcalls::getdata(component, *datarequest(field, retmode), *result);
        } else if (component && rules.AutoComplete) {
            if (searchData(component, QStringLiteral("PART"), v)) {
                lookupcalls::getdata(component, *datarequest(field, retmode), *result);
                proclookup(*result);
            } else {
                valid = !rules.mustbeinlookup;
            }
        } else {
            valid = !rules.mustbeinlookup;
        }
    }
    if (valid && !rules.canbeempty && value().isEmpty()) valid = false;
    if (valid) valid = datavalid(*result);
    if (valid) valid = updateruledobjects(*result);
    if (valid) setupdatedstatus(false, self());
    else setupdatedstatus(lupdated_, self());
    paint(valid ? statecolour::Black : statecolour::Red);
    valueisvalid = valid;
    return valid;
}

void OlderBoundControl::proclookup(const ParamObject &resultset)
{
    // A change by code: validated at once, inside the validation that completed it.
    if (const auto v = lookuprecord(resultset)) assign(*v);
}

void OlderBoundControl::setupdatedstatus(bool value, QObject *sender)
{
    if (value) {
        if (auto *parent = treeAs<TreeStatus>(treeParent(self())))
            treeops::guarded(*this, [&] { parent->setupdatedstatus(true, sender); });
        paint(statecolour::Blue);
    } else {
        paint(statecolour::Black);
        // Cleared after a save, a revert or a read: the value that failed is no longer there.
        valueisvalid = true;
    }
    lupdated_ = value;
}

void OlderBoundControl::callback(ParamRef callbackparams)
{
    takelookupselection(callbackparams, [this](const Value &v) { assign(v); });
}

void OlderBoundControl::InteractiveChange()
{
    writesource(value());
    // The value that failed is being replaced; the next validation judges the new one.
    valueisvalid = true;
    setupdatedstatus(true, self());
}

bool OlderBoundControl::ProgrammaticChange()
{
    setupdatedstatus(true, self());
    return procdataentry();
}

bool OlderBoundControl::Valid()
{
    if (lupdated_) procdataentry();
    return true;
}

} // namespace component
