#pragma once

#include "engine/propertybag.h"
#include "engine/value.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace forms {

/// Run-time named properties of a window or control: values by name (letter case ignored) and
/// object references (the caller of a window, the windows in its link slots). A name holds
/// either a value or an object; setting one replaces the other.
class Properties {
public:
    void setValue(const QString &name, const engine::Value &value);
    /// Stores an object reference; a null object makes the member the empty text, as an empty
    /// link slot holds.
    void setObject(const QString &name, QObject *object);

    bool has(const QString &name) const;
    /// The value of a member; the empty text for a member holding an object; `fallback` when
    /// there is no member of that name.
    engine::Value value(const QString &name, const engine::Value &fallback = engine::Value()) const;
    /// The object a member holds; null when it holds a value, nothing, or a window gone since.
    QObject *object(const QString &name) const;
    QString text(const QString &name) const { return value(name, engine::Value::text(QString())).toText(); }

    /// Member names as first written, in ascending upper-case order.
    QStringList names() const;

private:
    engine::PropertyBag values_;
    QHash<QString, QPointer<QObject>> objects_; // key: upper-case name
};

/// An object whose named properties other windows read and fill (its link slots, above all).
class PropertyOwner {
public:
    virtual ~PropertyOwner() = default;
    virtual Properties &properties() = 0;
};

/// The named properties of an object, when it has them; null otherwise.
Properties *propertiesOf(QObject *object);

} // namespace forms
