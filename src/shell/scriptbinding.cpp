/*
 * Connects a script engine to the caller's properties, the session's cursors and the message box.
 * install() runs the bootstrap script with this object as its bridge; the functions it makes call
 * field, replace and message, and a proxy for the caller turns property access into has, get and
 * set. Values pass through engine::Value on the way in, and each way checks what it can represent.
 * A refused operation is raised as a script error, so the script can catch it.
 */
#include "scriptbinding.h"

#include "base/notices.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"
#include "engine/value.h"

#include <QDateTime>
#include <QJSEngine>
#include <QMetaProperty>

#include <cmath>
#include <limits>
#include <optional>

namespace shell {

namespace {

using engine::Value;

// The functions the script sees. They hold the bridge in their closure only, so no script
// can reach it (or its QObject members) by name.
const char *const kBootstrap = R"((function (h) {
    function text(v) { return v === undefined || v === null ? '' : String(v); }
    var api = {
        field: function (alias, name) { return h.field(text(alias), text(name)); },
        replace: function (alias, name, value) { return h.replace(text(alias), text(name), value); },
        message: function (msg) { h.message(text(msg)); }
    };
    api.caller = !h.hasCaller() ? null : new Proxy({}, {
        get: function (t, name) {
            if (typeof name === 'string' && h.has(name)) return h.get(name);
            return Reflect.get(t, name);
        },
        set: function (t, name, value) { h.set(String(name), value); return true; },
        has: function (t, name) { return typeof name === 'string' && h.has(name); },
        defineProperty: function () { return false; },
        deleteProperty: function () { return false; }
    });
    return api;
}))";

// Only the date and time fields are taken over and labelled as local time, with no zone
// conversion: 14:30 in the engine gives 14 from getHours(), whatever time zone the source value
// names. An invalid value becomes null, not an invalid Date.
QJSValue dateTimeToScript(QJSEngine &js, const QDateTime &wallClock)
{
    if (!wallClock.isValid())
        return QJSValue(QJSValue::NullValue);
    // The engine keeps wall-clock times; a script's Date shows the same wall clock.
    return js.toScriptValue(QDateTime(wallClock.date(), wallClock.time(), Qt::LocalTime));
}

QJSValue toScript(QJSEngine &js, const Value &v)
{
    if (v.isNull())
        return QJSValue(QJSValue::NullValue);
    switch (v.type()) {
    case engine::Type::Character:
    case engine::Type::Memo:
        return QJSValue(v.toText());
    case engine::Type::Numeric:
    case engine::Type::Integer:
    case engine::Type::Currency:
        return QJSValue(v.toNumber());
    case engine::Type::Logical:
        return QJSValue(v.toBool());
    // The date is tested by itself before it is widened to a date-time, so an empty date reaches
    // the script as null.
    case engine::Type::Date:
        return v.toDate().isValid() ? dateTimeToScript(js, v.toDateTime())
                                    : QJSValue(QJSValue::NullValue);
    case engine::Type::DateTime:
        return dateTimeToScript(js, v.toDateTime());
    case engine::Type::Null:
        break;
    }
    return QJSValue(QJSValue::NullValue);
}

/// A script value as an engine value: texts, finite numbers, logicals, dates (as wall-clock
/// date-times) and null; anything else (objects, functions, NaN) is refused.
std::optional<Value> fromScript(const QJSValue &v, QString *error)
{
    // undefined is taken as null too, so a script that passes a missing value stores null instead
    // of getting an error.
    if (v.isNull() || v.isUndefined())
        return Value::null();
    if (v.isString())
        return Value::text(v.toString());
    if (v.isBool())
        return Value::logical(v.toBool());
    if (v.isNumber()) {
        // NaN and the infinities are numbers to the script, so isNumber() lets them through and
        // they must be refused here.
        const double n = v.toNumber();
        if (!std::isfinite(n)) {
            *error = QStringLiteral("broj %1 nije valjan").arg(v.toString());
            return std::nullopt;
        }
        return Value::number(n);
    }
    if (v.isDate()) {
        // The counterpart of dateTimeToScript: the local fields are read back, so a date that goes
        // to the script and returns unchanged keeps its wall-clock time.
        const QDateTime local = v.toDateTime().toLocalTime();
        if (!local.isValid()) {
            *error = QStringLiteral("datum nije valjan");
            return std::nullopt;
        }
        return Value::dateTime(engine::makeDateTime(local.date(), local.time()));
    }
    *error = QStringLiteral("skripta može predati samo tekst, broj, logičku vrijednost, datum ili null");
    return std::nullopt;
}

// Decides which properties a script can see at all: findProperty passes over other types, so to
// the script they do not exist. A type added here also needs a case in valueToVariant to be
// assignable, and one in variantToScript unless it converts to a double.
bool isPlainType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

/// A readable property of plain type, found by name in any letter case.
struct PropertyRef {
    // The object's own spelling, not the script's. QObject::property() and setProperty() match
    // case exactly, so later calls must use this name.
    QByteArray name;
    QMetaType type;
    bool writable = false;
};

// Declared properties are searched before dynamic ones, and the first match wins when names differ
// only in case. A null object, which includes one deleted since the binding was made, simply has
// no properties.
std::optional<PropertyRef> findProperty(const QObject *object, const QString &name)
{
    if (!object)
        return std::nullopt;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.isReadable() && isPlainType(p.metaType())
            && QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return PropertyRef{p.name(), p.metaType(), p.isWritable()};
    }
    for (const QByteArray &dynamic : object->dynamicPropertyNames()) {
        // A dynamic property has no declared type, so the type of the value it holds at this
        // moment decides whether it is visible.
        const QMetaType type = object->property(dynamic.constData()).metaType();
        if (isPlainType(type) && QString::fromLatin1(dynamic).compare(name, Qt::CaseInsensitive) == 0)
            return PropertyRef{dynamic, type, true};
    }
    return std::nullopt;
}

QJSValue variantToScript(QJSEngine &js, const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return QJSValue(v.toString());
    case QMetaType::Bool:
        return QJSValue(v.toBool());
    case QMetaType::QDate:
        // A date without a time is shown as midnight, so its day stays the same in the script's
        // local Date.
        return v.toDate().isValid() ? dateTimeToScript(js, QDateTime(v.toDate(), QTime(0, 0)))
                                    : QJSValue(QJSValue::NullValue);
    case QMetaType::QDateTime:
        return dateTimeToScript(js, v.toDateTime());
    // The numeric types are what remains here, since findProperty lets no other kinds through.
    default:
        return QJSValue(v.toDouble());
    }
}

/// The largest whole number a double (a script's number) holds exactly.
constexpr double kExactWhole = 9007199254740992.0;

/// An engine value as a property value of `type`; nullopt when the kinds do not match.
std::optional<QVariant> valueToVariant(const Value &v, QMetaType type)
{
    if (v.isNull())
        return std::nullopt;
    // Rounds to a whole number and gives it only when it lies within the bounds. The check has to
    // come before the cast, because converting a double outside the target's range is undefined in
    // C++. For an int, 2147483647 passes and 2147483648 is refused.
    const auto whole = [&v](double low, double high) -> std::optional<double> {
        if (!v.isNumber())
            return std::nullopt;
        const double r = engine::roundHalfAway(v.toNumber(), 0);
        if (r < low || r > high)
            return std::nullopt;
        return r;
    };
    switch (type.id()) {
    case QMetaType::QString:
        if (v.isText()) return QVariant(v.toText());
        break;
    case QMetaType::Bool:
        if (v.isLogical()) return QVariant(v.toBool());
        break;
    case QMetaType::Int:
        if (auto r = whole(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return QVariant(int(*r));
        break;
    case QMetaType::UInt:
        if (auto r = whole(0, std::numeric_limits<uint>::max())) return QVariant(uint(*r));
        break;
    // The bounds are those of exact doubles, not of the 64-bit type: 9007199254740993 has no
    // double of its own, so a larger number might not be the one the script meant.
    case QMetaType::LongLong:
        if (auto r = whole(-kExactWhole, kExactWhole)) return QVariant(qlonglong(*r));
        break;
    case QMetaType::ULongLong:
        if (auto r = whole(0, kExactWhole)) return QVariant(qulonglong(*r));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (v.isNumber()) return QVariant(v.toNumber());
        break;
    // Script dates arrive as date-times, so both kinds are accepted and the time of day is
    // dropped.
    case QMetaType::QDate:
        if (v.isDate() || v.isDateTime()) return QVariant(v.toDate());
        break;
    case QMetaType::QDateTime:
        if (v.isDate() || v.isDateTime()) return QVariant(v.toDateTime());
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

// An object takes precedence: bag_ stays null when one is given, so the methods can test bag_
// first and otherwise use object_. The engine, session and bag are held without ownership and must
// outlive the binding. The object is watched by a QPointer, which turns null when it is deleted.
ScriptBinding::ScriptBinding(QJSEngine &js, engine::DataSession &session, QObject *object,
                             engine::PropertyBag *bag)
    : js_(js)
    , session_(session)
    , object_(object)
    , bag_(object ? nullptr : bag)
{
}

QJSValue ScriptBinding::install()
{
    // Must come before newQObject(): an object without a parent would otherwise belong to the
    // script engine, whose garbage collector could delete this C++ object.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The bootstrap text evaluates to a function, which is called at once with the bridge.
    // hasCaller() is asked during this call, so whether the script gets a proxy or null is settled
    // here.
    const QJSValue api = js_.evaluate(QString::fromLatin1(kBootstrap)).call({js_.newQObject(this)});
    QJSValue global = js_.globalObject();
    // Only these three become globals; the caller value is returned instead, for use as an
    // argument of the script's function.
    for (const char *name : {"field", "replace", "message"})
        global.setProperty(QString::fromLatin1(name), api.property(QString::fromLatin1(name)));
    return api.property(QStringLiteral("caller"));
}

QJSValue ScriptBinding::field(const QString &alias, const QString &name)
{
    const engine::Cursor *cursor = session_.cursor(alias);
    if (!cursor) {
        // throwError() only marks the error in the engine and C++ goes on, so the method has to
        // return by itself; the script sees the error, not the empty value.
        js_.throwError(QJSValue::ReferenceError, QStringLiteral("Alias \"%1\" nije otvoren.").arg(alias));
        return {};
    }
    const std::optional<Value> v = cursor->value(name);
    if (!v) {
        js_.throwError(QJSValue::ReferenceError,
                       QStringLiteral("Polje \"%1\" ne postoji u \"%2\".").arg(name, alias));
        return {};
    }
    return toScript(js_, *v);
}

QJSValue ScriptBinding::replace(const QString &alias, const QString &name, const QJSValue &value)
{
    engine::Cursor *cursor = session_.cursor(alias);
    if (!cursor) {
        js_.throwError(QJSValue::ReferenceError, QStringLiteral("Alias \"%1\" nije otvoren.").arg(alias));
        return {};
    }
    QString error;
    const std::optional<Value> v = fromScript(value, &error);
    // The order matters: *v is read only when the conversion succeeded. Whichever step fails has
    // put its reason in error, which ends the message below.
    if (!v || !cursor->replace(name, *v, &error)) {
        js_.throwError(QJSValue::TypeError,
                       QStringLiteral("Polje \"%1.%2\" nije promijenjeno: %3").arg(alias, name, error));
        return {};
    }
    return QJSValue(true);
}

void ScriptBinding::message(const QString &text)
{
    base::messageBox(text);
}

// The proxy asks this before get(). A name unknown here falls back to its empty target, so
// built-in members such as toString still work on the caller.
bool ScriptBinding::has(const QString &name) const
{
    if (bag_)
        return bag_->has(name);
    return findProperty(object_, name).has_value();
}

QJSValue ScriptBinding::get(const QString &name)
{
    if (bag_) {
        if (const std::optional<Value> v = bag_->get(name))
            return toScript(js_, *v);
        return QJSValue(QJSValue::UndefinedValue);
    }
    // Looked up anew at every access, so a deleted object reads as undefined instead of through a
    // stale pointer.
    const std::optional<PropertyRef> p = findProperty(object_, name);
    if (!p)
        return QJSValue(QJSValue::UndefinedValue);
    return variantToScript(js_, object_->property(p->name.constData()));
}

void ScriptBinding::set(const QString &name, const QJSValue &value)
{
    QString error;
    std::optional<Value> v = fromScript(value, &error);
    if (!v) {
        js_.throwError(QJSValue::TypeError,
                       QStringLiteral("Svojstvo \"%1\" nije promijenjeno: %2").arg(name, error));
        return;
    }
    if (bag_) {
        const std::optional<Value> old = bag_->get(name);
        // Assignment cannot add a member: a misspelt name throws instead of silently creating a
        // new one.
        if (!old) {
            js_.throwError(QJSValue::ReferenceError, QStringLiteral("Svojstvo \"%1\" ne postoji.").arg(name));
            return;
        }
        // fromScript turns every script date into a date-time. A member that holds a plain date
        // keeps its type this way: 5 March 14:30 is stored as 5 March.
        if (old->isDate() && v->isDateTime())
            v = Value::date(v->toDate());
        bag_->set(name, *v);
        return;
    }
    const std::optional<PropertyRef> p = findProperty(object_, name);
    if (!p) {
        js_.throwError(QJSValue::ReferenceError, QStringLiteral("Svojstvo \"%1\" ne postoji.").arg(name));
        return;
    }
    if (!p->writable) {
        js_.throwError(QJSValue::TypeError, QStringLiteral("Svojstvo \"%1\" se ne može mijenjati.").arg(name));
        return;
    }
    // Null is refused here, since valueToVariant has no property value for it; a property bag,
    // handled above, is handed the null. Kinds must match as well: the text "5" is not accepted
    // for an int property.
    const std::optional<QVariant> converted = valueToVariant(*v, p->type);
    if (!converted || !object_->setProperty(p->name.constData(), *converted))
        js_.throwError(QJSValue::TypeError,
                       QStringLiteral("Svojstvo \"%1\" ne prima vrijednost %2.").arg(name, value.toString()));
}

} // namespace shell
