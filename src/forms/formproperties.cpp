/*
 * Keeps values and object references in two stores changed together: the value bag lists every
 * name, the hash adds the objects.
 */
#include "formproperties.h"

#include <map>

namespace forms {

void Properties::setValue(const QString &name, const engine::Value &value)
{
    // A value replaces an object held under any spelling of the name.
    objects_.remove(name.toUpper());
    values_.set(name, value);
}

void Properties::setObject(const QString &name, QObject *object)
{
    if (!object) {
        setValue(name, engine::Value::text(QString()));
        return;
    }
    // The value bag keeps the name's first spelling and its place among the names.
    values_.set(name, engine::Value::text(QString()));
    // QPointer turns null once the object is destroyed, and object() then returns null.
    objects_.insert(name.toUpper(), QPointer<QObject>(object));
}

bool Properties::has(const QString &name) const { return values_.has(name); }

engine::Value Properties::value(const QString &name, const engine::Value &fallback) const
{
    return values_.value(name, fallback);
}

QObject *Properties::object(const QString &name) const
{
    const auto it = objects_.constFind(name.toUpper());
    return it == objects_.constEnd() ? nullptr : it->data();
}

QStringList Properties::names() const { return values_.names(); }

Properties *propertiesOf(QObject *object)
{
    // The cross-cast needs a class deriving from both QObject and PropertyOwner; null gives null.
    auto *owner = dynamic_cast<PropertyOwner *>(object);
    return owner ? &owner->properties() : nullptr;
}

} // namespace forms
