/*
 * Stores values in a map keyed by the upper-case name, so each lookup folds its name the same way
 * and ignores letter case. Each entry also carries the spelling it was first given, which names()
 * lists in key order.
 */
#include "propertybag.h"

namespace engine {

void PropertyBag::set(const QString &name, const Value &value)
{
    const QString key = name.toUpper();
    auto it = entries_.find(key);
    if (it == entries_.end())
        entries_.emplace(key, Entry{name, value});
    else
        it->second.value = value;
}

bool PropertyBag::has(const QString &name) const { return entries_.count(name.toUpper()) != 0; }

std::optional<Value> PropertyBag::get(const QString &name) const
{
    const auto it = entries_.find(name.toUpper());
    if (it == entries_.end()) return std::nullopt;
    return it->second.value;
}

Value PropertyBag::value(const QString &name, const Value &fallback) const
{
    const auto it = entries_.find(name.toUpper());
    return it == entries_.end() ? fallback : it->second.value;
}

bool PropertyBag::remove(const QString &name) { return entries_.erase(name.toUpper()) != 0; }

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &[key, e] : entries_) out << e.name;
    return out;
}

void PropertyBag::merge(const PropertyBag &other)
{
    // Going through set keeps this bag's own spelling of a shared name: merging NAZIV = 2 into
    // Naziv = 1 leaves Naziv = 2.
    for (const auto &[key, e] : other.entries_) set(e.name, e.value);
}

bool PropertyBag::isValidName(const QString &name)
{
    // set does not apply this test, so callers ask first.
    if (name.isEmpty()) return false;
    const QChar first = name.at(0);
    if (!(first.isLetter() || first == QLatin1Char('_'))) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    return true;
}

} // namespace engine
