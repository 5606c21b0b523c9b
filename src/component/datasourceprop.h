#pragma once

#include "links.h"
#include "paramobject.h"

#include "engine/value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace component {

/// The columns of a cursor as a data source property gives them: one object per column (its
/// `name`, `type` letter, `width` and `decimals`), keyed by the column name, in column order.
using ColumnCollection = KeyedCollection<ParamRef>;

/// The answer of `getdatasourceprop`: a value, or a collection or an object. "COLUMNS"
/// answers the columns of a cursor, "COLNAMES" and "COLUMNNAMES" the list of their names,
/// "ADAPTER" the data source's adapter; every other property is a value, and the answer reads
/// as that value (a collection or an object answer reads as the empty value).
class DataSourceProp : public engine::Value {
public:
    DataSourceProp() = default;
    DataSourceProp(const engine::Value &value) : engine::Value(value) {} // NOLINT: a value answer is a value
    /// A collection of columns.
    static DataSourceProp ofColumns(ColumnCollection columns);
    /// A collection of names, without keys.
    static DataSourceProp ofNames(QStringList names);
    /// An object (null when there is none).
    static DataSourceProp ofObject(QObject *object);

    /// The columns of a "COLUMNS" answer; null for any other.
    const ColumnCollection *columns() const { return columns_.get(); }
    /// The names of a "COLNAMES" answer; null for any other.
    const QStringList *names() const { return names_.get(); }
    /// The object of an "ADAPTER" answer; null for any other, or once it is gone.
    QObject *object() const { return object_.data(); }

private:
    std::shared_ptr<const ColumnCollection> columns_;
    std::shared_ptr<const QStringList> names_;
    QPointer<QObject> object_;
};

inline DataSourceProp DataSourceProp::ofColumns(ColumnCollection columns)
{
    DataSourceProp p;
    p.columns_ = std::make_shared<const ColumnCollection>(std::move(columns));
    return p;
}

inline DataSourceProp DataSourceProp::ofNames(QStringList names)
{
    DataSourceProp p;
    p.names_ = std::make_shared<const QStringList>(std::move(names));
    return p;
}

inline DataSourceProp DataSourceProp::ofObject(QObject *object)
{
    DataSourceProp p;
    p.object_ = object;
    return p;
}

} // namespace component
