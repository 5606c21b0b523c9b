#pragma once

#include "paramobject.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

namespace component {

/// A collection of items under keys (compared without regard to letter case), kept in the
/// order they were added.
template <class T> class KeyedCollection {
public:
    /// Adds an item, or replaces the item of that key where it stands.
    T &set(const QString &key, T item)
    {
        if (T *found = find(key)) return *found = std::move(item);
        items_.emplace_back(key, std::move(item));
        return items_.back().second;
    }
    /// The item of a key; null when there is none.
    T *find(const QString &key)
    {
        for (auto &[k, item] : items_)
            if (k.compare(key, Qt::CaseInsensitive) == 0) return &item;
        return nullptr;
    }
    const T *find(const QString &key) const { return const_cast<KeyedCollection *>(this)->find(key); }
    bool remove(const QString &key)
    {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first.compare(key, Qt::CaseInsensitive) == 0) {
                items_.erase(it);
                return true;
            }
        return false;
    }
    int size() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    /// Key and item of a position (0-based).
    const QString &keyAt(int i) const { return items_[std::size_t(i)].first; }
    T &at(int i) { return items_[std::size_t(i)].second; }
    const T &at(int i) const { return items_[std::size_t(i)].second; }

private:
    std::vector<std::pair<QString, T>> items_;
};

/// One entry of `linkedobjects`: an object linked to its holder. The entry kept under the key
/// "caller" points back to the object that opened the holder, and its `key` is the key under
/// which that opener holds the holder.
struct LinkEntry {
    QString key;
    QPointer<QObject> object;
    QString callback; ///< the opener's method to report finished tasks to
};

/// The objects linked to a framework object, by key.
using LinkedObjects = KeyedCollection<LinkEntry>;
/// The components a framework object can open, each described by a parameter object, by key.
using Externals = KeyedCollection<ParamRef>;

/// The key of the entry that points back to the opener.
inline const QString kCallerLink = QStringLiteral("caller");

} // namespace component
