#pragma once

#include "engine/expression.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Cursor;
}

namespace printing {

class ReportResolver;

/// The scope of a report run: ALL from the top, NEXT n from the current row, RECORD n, REST from
/// the current row to the end.
struct ReportScope {
    enum class Kind { All, Next, Record, Rest };
    Kind kind = Kind::All;
    int count = 0;       ///< NEXT and RECORD
    bool given = false;  ///< false: the empty scope (ALL, or REST when a WHILE condition is given)
};

/// The record selection of a report run: its FOR and WHILE conditions and its scope.
struct ReportSelection {
    std::optional<engine::Expression> forCondition;   ///< every printed record meets it
    std::optional<engine::Expression> whileCondition; ///< the report ends at the first record that fails it
    ReportScope scope;
};

/// Reads the FOR/WHILE text (each word at most once, in any order) and the scope text ("",
/// "ALL", "NEXT n", "RECORD n", "REST", any letter case). Conditions keep to the plain condition
/// language (comparisons, AND, OR, NOT, parentheses, fields, alias.field, literals). Nullopt
/// with `error` saying why for anything else.
std::optional<ReportSelection> parseSelection(const QString &forWhile, const QString &scope, QString *error = nullptr);

/// The record numbers of `cursor` that the selection prints, in the cursor's order (deleted and
/// filtered rows left out), without moving its record pointer. The resolver reads the row under
/// test. Nullopt with `error` when a condition cannot be evaluated on a row.
std::optional<std::vector<int>> selectRecords(const engine::Cursor &cursor, const ReportSelection &selection,
                                              ReportResolver &resolver, QString *error = nullptr);

} // namespace printing
