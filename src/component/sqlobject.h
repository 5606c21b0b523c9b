#pragma once

#include "condition.h"

#include <QString>

#include <memory>
#include <vector>

namespace component {

/// One join of a slave's read: the joined table and the join condition (an inner join).
struct JoinItem {
    QString Table;
    QString Exp;
};

/// A collection of joins, shared by the rule that owns it and the adapter that reads with it.
using JoinList = std::shared_ptr<std::vector<JoinItem>>;

/// The clauses of a cursor adapter's SELECT text (`sqlobject`): set by `sqlparser` from the
/// configured text, the filter and the joins replaced by the model, and joined again into the
/// text of every requery. Clause texts come without their keywords.
struct SqlObject {
    QString fields;
    QString from;
    JoinList join = std::make_shared<std::vector<JoinItem>>();
    Condition where;
    QString having;
    int top = 0;
    QString group;
    QString order;
};

} // namespace component
