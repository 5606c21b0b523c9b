#pragma once

#include "value.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace engine {

/// Named settings of an object: names ignore letter case, iteration is in ascending
/// upper-case order of the names. INI entries, control arrays, parameter objects and
/// templates keep their members in one.
class PropertyBag {
public:
    struct Entry {
        QString name; ///< the name as first written
        Value value;
    };

    /// Sets (adds or overwrites) a member; an overwrite keeps the first spelling of the name.
    void set(const QString &name, const Value &value);
    bool has(const QString &name) const;
    /// The member's value, or nullopt when there is none.
    std::optional<Value> get(const QString &name) const;
    /// The member's value, or `fallback` when there is none.
    Value value(const QString &name, const Value &fallback = Value()) const;
    bool remove(const QString &name);
    void clear() { entries_.clear(); }

    int size() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    /// Names as first written, in ascending upper-case order.
    QStringList names() const;

    /// Iteration over the entries in ascending upper-case order of their names.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// Copies every member of `other` over this one.
    void merge(const PropertyBag &other);

    /// Whether a text can name a member: a letter or "_" first, then letters, digits, "_".
    static bool isValidName(const QString &name);

private:
    std::map<QString, Entry> entries_; // key: upper-case name
};

} // namespace engine
