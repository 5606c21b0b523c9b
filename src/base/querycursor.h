#pragma once

#include "datacursor.h"

#include <QString>

#include <memory>

namespace engine {
class PropertyBag;
}

namespace base {

/// Runs a SELECT into a local cursor `alias` of the current data session and returns its row
/// count. The text is adapted to the connected dialect first (quoted literals stay as
/// written; TOP n becomes LIMIT n where the engine needs it) and written to the SQL log while
/// it is on; a cursor open under the alias is closed. The result is a detached copy: it may be
/// indexed and changed, and nothing goes back to the database. Each `?oreferenca.name` in the
/// text is bound as a parameter with that property of `oreferenca`. An empty result still
/// leaves the query's columns; the alias is selected. A failed query shows the failure report
/// and ends the program (-1 comes back only when that ending was replaced).
int crecursor(const QString &sql, const QString &alias, const engine::PropertyBag *oreferenca = nullptr);

/// Opens `alias` as a cursor of `updatetable` keyed by `keyfield` in the current data session,
/// selected, and returns the adapter that owns it (the cursor closes with the adapter). The
/// text passes the same filters as crecursor and is split into the adapter's clauses. With
/// both names set the cursor is table-buffered, appended rows draw their key from the table's
/// key source, and `commit()` of the adapter writes the changes back. A failed query ends the
/// program as for crecursor (null comes back only when that ending was replaced).
std::unique_ptr<datacursor> crecursorRW(const QString &sql, const QString &keyfield, const QString &updatetable,
                                        const QString &alias, const engine::PropertyBag *oreferenca = nullptr);

} // namespace base
