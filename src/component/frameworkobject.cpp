/*
 * Gives framework objects properties addressed by name, whether declared as Qt properties or added
 * at run time. A lookup by name tries the declared ones first and then the `added_` store, so a
 * declared property hides an added one of the same name. Parameter objects are read member by
 * member into these properties, either updating existing ones only or adding what is missing, with
 * templates expanded on the way. Values that do not fit a declared type are reported through the
 * virtual `fault`.
 */
#include "frameworkobject.h"

#include "shell/context.h"

#include "engine/runtimeerror.h"

#include <QMetaProperty>
#include <QObject>

namespace component {

namespace {

const QString kTemplate = QStringLiteral("TEMPLATE");

// Conversion is strict: text "5" for an int property gives no result instead of 5. Null is
// accepted for each supported type and goes through the value's own conversion, or becomes an
// empty string for text. Other property types cannot be written.
std::optional<QVariant> toVariant(const engine::Value &v, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
        if (v.isText()) return QVariant(v.toText());
        if (v.isNull()) return QVariant(QString());
        return std::nullopt;
    case QMetaType::Bool:
        if (v.isLogical() || v.isNull()) return QVariant(v.toBool());
        return std::nullopt;
    case QMetaType::Int:
        if (v.isNumber() || v.isNull()) return QVariant(int(v.toInteger()));
        return std::nullopt;
    case QMetaType::LongLong:
        if (v.isNumber() || v.isNull()) return QVariant(qlonglong(v.toInteger()));
        return std::nullopt;
    case QMetaType::Double:
        if (v.isNumber() || v.isNull()) return QVariant(v.toNumber());
        return std::nullopt;
    default: return std::nullopt;
    }
}

// A property of a type not listed here reads as the empty value, without a fault.
engine::Value fromVariant(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString: return engine::Value::text(v.toString());
    case QMetaType::Bool: return engine::Value::logical(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong: return engine::Value::integer(v.toLongLong());
    case QMetaType::Double: return engine::Value::number(v.toDouble());
    default: return engine::Value();
    }
}

} // namespace

// The parameters are read between the two sections, so `initsect1` can set defaults that they
// override and `initsect2` sees the final settings. Both sections run even without parameters.
void FrameworkObject::Init(const ParamObject *params)
{
    initsect1();
    if (params) parseparam(*params);
    initsect2();
}

int FrameworkObject::typedPropertyIndex(const QString &name) const
{
    const QMetaObject *mo = asObject()->metaObject();
    // Starting at the base's property count leaves out what the base class and its ancestors
    // declare: with 3 base properties out of 5, only indexes 3 and 4 are searched.
    for (int i = frameworkBase()->propertyCount(); i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool FrameworkObject::hasNamedProperty(const QString &name) const
{
    return typedPropertyIndex(name) >= 0 || added_.has(name);
}

std::optional<engine::Value> FrameworkObject::propertyValue(const QString &name) const
{
    const int i = typedPropertyIndex(name);
    if (i >= 0) return fromVariant(asObject()->metaObject()->property(i).read(asObject()));
    return added_.get(name);
}

ParamRef FrameworkObject::objectProperty(const QString &name) const { return added_.object(name); }

QObject *FrameworkObject::refProperty(const QString &name) const { return added_.ref(name); }

// A type mismatch raises a fault and answers false, whereas an unknown name answers false
// silently. Nothing is added here; only `storeMember` creates properties.
bool FrameworkObject::setPropertyValue(const QString &name, const engine::Value &value)
{
    const int i = typedPropertyIndex(name);
    if (i >= 0) {
        const QMetaProperty p = asObject()->metaObject()->property(i);
        const auto v = toVariant(value, p.metaType());
        if (!v || !p.write(asObject(), *v)) {
            fault(QStringLiteral("Data type mismatch: %1 cannot hold %2").arg(QString::fromLatin1(p.name()), value.debugString()));
            return false;
        }
        return true;
    }
    if (!added_.has(name)) return false;
    added_.set(name, value);
    return true;
}

bool FrameworkObject::setObjectProperty(const QString &name, ParamRef object)
{
    // Declared properties hold plain values only, so an object is refused before the added ones
    // are tried.
    if (typedPropertyIndex(name) >= 0) {
        fault(QStringLiteral("Data type mismatch: %1 cannot hold an object").arg(name));
        return false;
    }
    if (!added_.has(name)) return false;
    added_.setObject(name, std::move(object));
    return true;
}

QStringList FrameworkObject::addedPropertyNames() const
{
    QStringList names;
    for (const auto &m : added_.members()) names << m.name;
    return names;
}

// `ControllerBase` overrides this to fail the step under way, so mismatches found while reading
// parameters must come through here rather than call the engine directly.
void FrameworkObject::fault(const QString &message) { engine::reportRuntimeError(message); }

// With `addMissing` false, a member whose name is unknown is skipped without a fault.
void FrameworkObject::storeMember(const ParamObject::Member &m, bool addMissing)
{
    if (!hasNamedProperty(m.name)) {
        if (!addMissing) return;
        if (m.isObject()) added_.setObject(m.name, m.object);
        else if (m.isRef) added_.setRef(m.name, m.ref);
        else added_.set(m.name, m.value);
        return;
    }
    if (m.isRef) {
        if (typedPropertyIndex(m.name) < 0) added_.setRef(m.name, m.ref);
        else fault(QStringLiteral("Data type mismatch: %1 cannot hold an object").arg(m.name));
        return;
    }
    if (m.isObject()) setObjectProperty(m.name, m.object);
    else setPropertyValue(m.name, m.value);
}

void FrameworkObject::readSetExisting(const ParamObject &params)
{
    for (const auto &m : params.members()) storeMember(m, false);
}

void FrameworkObject::readAddAll(const ParamObject &params)
{
    QStringList expanding;
    readAddAll(params, expanding);
}

// Members are applied in turn and a template is expanded where it stands, so a later member wins:
// TEMPLATE followed by Width 10 ends with 10 even if the template sets Width to 20.
void FrameworkObject::readAddAll(const ParamObject &params, QStringList &expanding)
{
    for (const auto &m : params.members()) {
        // A TEMPLATE member that carries an object is no template name and is stored like any
        // other setting.
        if (m.name.compare(kTemplate, Qt::CaseInsensitive) != 0 || m.isObject()) {
            storeMember(m, true);
            continue;
        }
        // A template that is being expanded already (it names itself, directly or through
        // others) adds nothing a second time, so the chain ends.
        const QString name = m.value.toText();
        if (expanding.contains(name)) continue;
        expanding << name;
        readAddAll(*ParamObject::fromBag(shell::dbGetLookupTemplate(name)), expanding);
        // Only the chain under way is blocked: A naming B naming A stops at the second A, while
        // two separate members may each expand B.
        expanding.removeLast();
    }
}

// The cast goes across from QObject to a class beside it, so it needs the run-time type; null or
// an object of another kind gives null.
FrameworkObject *frameworkObject(QObject *object) { return dynamic_cast<FrameworkObject *>(object); }

} // namespace component
