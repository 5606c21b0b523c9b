#pragma once

#include "engine/value.h"

#include <QString>

#include <vector>

namespace component {

/// A condition of a query as SQL text whose values are bound: each `?` in `sql` stands for the
/// value of the same position in `params`. Filters, key and value conditions travel in this
/// form so that no value is ever pasted into SQL text.
struct Condition {
    QString sql;
    std::vector<engine::Value> params;

    /// Whether there is no condition (a text of blanks counts as none).
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    /// This condition and `other` joined by `op` (" AND ", " AND NOT " ...), each side in
    /// parentheses, the values in order; when one side is empty, the other as it is.
    Condition joined(const QString &op, const Condition &other) const;
};

} // namespace component
