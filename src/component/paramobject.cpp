/*
 * Keeps the members in three stores by kind: plain values in a property bag, shared objects and
 * live references in maps keyed by upper-case name. Each setter clears the name from the other two
 * stores, so a name lives in one store at most. `size` and `members` rely on this: otherwise a
 * name would be counted and listed twice.
 */
#include "paramobject.h"

#include <algorithm>

namespace component {

ParamRef ParamObject::fromBag(const engine::PropertyBag &bag)
{
    ParamRef p = create();
    p->values_ = bag;
    return p;
}

void ParamObject::set(const QString &name, const engine::Value &value)
{
    objects_.erase(name.toUpper());
    refs_.erase(name.toUpper());
    values_.set(name, value);
}

void ParamObject::setObject(const QString &name, ParamRef object)
{
    // A null object is stored as an empty value, so `has` answers true for the name but `isObject`
    // false.
    if (!object) {
        set(name, engine::Value());
        return;
    }
    const QString key = name.toUpper();
    values_.remove(name);
    refs_.erase(key);
    auto it = objects_.find(key);
    // An existing entry keeps its first spelling: after "Rules", setting "RULES" replaces the
    // object but `members` still lists "Rules".
    if (it == objects_.end()) objects_.emplace(key, std::make_pair(name, std::move(object)));
    else it->second.second = std::move(object);
}

void ParamObject::setRef(const QString &name, QObject *object)
{
    const QString key = name.toUpper();
    values_.remove(name);
    objects_.erase(key);
    auto it = refs_.find(key);
    if (it == refs_.end()) refs_.emplace(key, std::make_pair(name, QPointer<QObject>(object)));
    else it->second.second = object;
}

bool ParamObject::has(const QString &name) const
{
    return values_.has(name) || objects_.count(name.toUpper()) > 0 || refs_.count(name.toUpper()) > 0;
}

bool ParamObject::isRef(const QString &name) const { return refs_.count(name.toUpper()) > 0; }

QObject *ParamObject::ref(const QString &name) const
{
    const auto it = refs_.find(name.toUpper());
    return it == refs_.end() ? nullptr : it->second.second.data();
}

bool ParamObject::isObject(const QString &name) const { return objects_.count(name.toUpper()) > 0; }

ParamRef ParamObject::object(const QString &name) const
{
    const auto it = objects_.find(name.toUpper());
    return it == objects_.end() ? nullptr : it->second.second;
}

bool ParamObject::remove(const QString &name)
{
    // Both removals run before the return, where `||` would skip them after a first success.
    const bool value = values_.remove(name);
    const bool ref = refs_.erase(name.toUpper()) > 0;
    return objects_.erase(name.toUpper()) > 0 || value || ref;
}

std::vector<ParamObject::Member> ParamObject::members() const
{
    std::vector<Member> out;
    out.reserve(std::size_t(size()));
    auto v = values_.begin();
    auto o = objects_.begin();
    // Both sequences are in ascending upper-case order; merge them.
    while (v != values_.end() || o != objects_.end()) {
        // The end tests come first so that neither iterator is read past its end. Values A and C
        // with object B give A, B, C.
        const bool takeValue = o == objects_.end() || (v != values_.end() && v->first < o->first);
        if (takeValue) {
            out.push_back(Member{v->second.name, v->second.value, nullptr});
            ++v;
        } else {
            out.push_back(Member{o->second.first, engine::Value(), o->second.second});
            ++o;
        }
    }
    if (refs_.empty()) return out;
    // References are few; put each at its place in the order.
    for (const auto &[key, named] : refs_) {
        Member m{named.first, engine::Value(), nullptr, true, named.second.data()};
        // Names are stored as written, hence the upper-casing. Reference "b" goes before "C" in A,
        // C; with no greater name it goes last.
        auto at = std::find_if(out.begin(), out.end(), [&key](const Member &x) { return x.name.toUpper() > key; });
        out.insert(at, std::move(m));
    }
    return out;
}

} // namespace component
