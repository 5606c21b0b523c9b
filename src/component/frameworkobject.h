#pragma once

#include "paramobject.h"

#include "engine/value.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QMetaObject;
class QObject;

namespace component {

/// What every object of the component framework shares: creation with one optional parameter
/// object (`Init`: `initsect1`, `parseparam`, `initsect2`), settings readable and writable by
/// name without regard to letter case, and its error hook. The typed settings are the Qt
/// properties the framework class declares; the add-all readers keep other names beside them.
class FrameworkObject {
public:
    virtual ~FrameworkObject() = default;

    /// The QObject this framework object is.
    virtual QObject *asObject() = 0;
    const QObject *asObject() const { return const_cast<FrameworkObject *>(this)->asObject(); }

    /// Runs `initsect1`, then `parseparam` when parameters are given, then `initsect2`.
    virtual void Init(const ParamObject *params = nullptr);
    /// Hook run before the parameters are applied; empty here.
    virtual void initsect1() {}
    /// Hook run after the parameters are applied; empty here.
    virtual void initsect2() {}
    /// Applies the members of a parameter object; the set-existing form unless a class reads
    /// in the add-all form.
    virtual void parseparam(const ParamObject &params) { readSetExisting(params); }

    // --- settings by name ------------------------------------------------------------------
    /// Whether the object has a setting of that name (declared or added).
    bool hasNamedProperty(const QString &name) const;
    /// A value setting; nullopt when there is none (or it holds an object).
    std::optional<engine::Value> propertyValue(const QString &name) const;
    /// An object setting; null when there is none.
    ParamRef objectProperty(const QString &name) const;
    /// The object a reference setting refers to; null when there is none.
    QObject *refProperty(const QString &name) const;
    /// Sets an existing setting; false when the object has none of that name or the value
    /// does not suit it (reported through `fault`).
    bool setPropertyValue(const QString &name, const engine::Value &value);
    bool setObjectProperty(const QString &name, ParamRef object);
    /// The names of the settings added at run time, in ascending upper-case order.
    QStringList addedPropertyNames() const;

    /// Sets the text colour where the object has one; false when it has none.
    virtual bool setTextColor(const QColor &color) { return false; }

    /// The error hook: a fault inside the object's operations. By default it goes to the
    /// program-wide report of run-time errors; classes with an error hook of their own take it
    /// silently. Either way the operation goes on with its next step.
    virtual void fault(const QString &message);

protected:
    /// The Qt class the framework class stands on: only properties declared below it are
    /// settings by name.
    virtual const QMetaObject *frameworkBase() const = 0;

    /// Set-existing form: a member whose name is a setting of the object sets it; any other
    /// member is skipped.
    void readSetExisting(const ParamObject &params);
    /// Add-all form: a member TEMPLATE is replaced, at its place in the order, by the settings
    /// of that lookup template (read the same way, a template already being expanded adding
    /// nothing); any other member sets its setting or becomes a new one.
    void readAddAll(const ParamObject &params);

private:
    int typedPropertyIndex(const QString &name) const;
    void readAddAll(const ParamObject &params, QStringList &expanding);
    void storeMember(const ParamObject::Member &m, bool addMissing);

    ParamObject added_;
};

/// The framework object a QObject is; null for any other object.
FrameworkObject *frameworkObject(QObject *object);

} // namespace component
