#pragma once

#include "engine/value.h"

#include <QString>

#include <vector>

namespace invoicing {

/// A document number as the user sees it: leading and trailing blanks dropped and letter case
/// folded, Croatian letters included, so " č-1/2024" and "Č-1/2024" are one number.
QString numberAsSeen(const QString &number);

/// A condition on a number column, with its bound value, that every stored number the user
/// sees as `number` meets on either engine (SQLite's UPPER and LIKE fold only ASCII letters, so
/// every other character is a one-character wildcard); the caller compares the rows it finds
/// by `numberAsSeen`.
struct NumberCondition {
    QString sql;         ///< "UPPER(TRIM(<column>)) LIKE ? ESCAPE '!'"
    engine::Value value; ///< the pattern
};
NumberCondition numberCondition(const QString &column, const QString &number);

} // namespace invoicing
