#pragma once

#include "engine/propertybag.h"
#include "engine/value.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace component {

class ParamObject;
/// A shared parameter object: a member holding an object holds it by reference, never a copy.
using ParamRef = std::shared_ptr<ParamObject>;

/// The parameter object of the component framework: an object of named members only, created
/// empty and given members one at a time. Names ignore letter case; members are taken in
/// ascending order of their upper-case names. A member holds a value, a shared object, or a
/// reference to a live QObject (a component, a control), which reads null once that is gone.
class ParamObject {
public:
    /// One member as `members()` lists it: `object` is set for an object member, `isRef` for a
    /// reference member (then `ref` holds what it refers to), else `value`.
    struct Member {
        QString name; ///< as first written
        engine::Value value;
        ParamRef object;
        bool isRef = false;
        QObject *ref = nullptr;
        bool isObject() const { return object != nullptr; }
    };

    /// A new empty parameter object.
    static ParamRef create() { return std::make_shared<ParamObject>(); }
    /// A new parameter object holding the members of a property bag.
    static ParamRef fromBag(const engine::PropertyBag &bag);

    /// Sets a value member (replacing an object member of that name).
    void set(const QString &name, const engine::Value &value);
    /// Sets an object member (replacing a value member of that name); a null object sets null.
    void setObject(const QString &name, ParamRef object);
    /// Sets a member that refers to a live object (replacing any member of that name).
    void setRef(const QString &name, QObject *object);
    bool has(const QString &name) const;
    /// Whether the member holds an object.
    bool isObject(const QString &name) const;
    /// The value of a value member; nullopt for an object member or none.
    std::optional<engine::Value> get(const QString &name) const { return values_.get(name); }
    /// The value of a value member, or `fallback`.
    engine::Value value(const QString &name, const engine::Value &fallback = engine::Value()) const
    {
        return values_.value(name, fallback);
    }
    /// The object an object member holds; null otherwise.
    ParamRef object(const QString &name) const;
    /// Whether the member is a reference member.
    bool isRef(const QString &name) const;
    /// The object a reference member refers to; null otherwise or once the object is gone.
    QObject *ref(const QString &name) const;
    bool remove(const QString &name);

    int size() const { return values_.size() + int(objects_.size()) + int(refs_.size()); }
    bool isEmpty() const { return size() == 0; }
    /// Every member in ascending upper-case order of the names.
    std::vector<Member> members() const;
    /// The value members alone, as a property bag.
    const engine::PropertyBag &values() const { return values_; }

private:
    engine::PropertyBag values_;
    std::map<QString, std::pair<QString, ParamRef>> objects_; ///< key: upper-case name
    std::map<QString, std::pair<QString, QPointer<QObject>>> refs_; ///< key: upper-case name
};

} // namespace component

Q_DECLARE_METATYPE(component::ParamRef)
