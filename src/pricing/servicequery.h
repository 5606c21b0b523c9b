#pragma once

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace pricing {

// What the pricing services share: every call reads the rows it needs with bound queries on the
// run's one connection, in stored order, so each call sees the rows as stored at that moment.

/// A condition on a code column with its bound values: equal after trailing blanks are removed,
/// so a blank code matches only a blank (or NULL) column.
struct CodeCondition {
    QString sql;
    std::vector<engine::Value> params;
};

/// The condition "`column` holds `code`" (trailing blanks of both sides ignored).
CodeCondition codeEquals(const QString &column, const QString &code);

/// Whether a code can be looked for at all: a text holding a NUL character can be neither
/// stored nor bound, so it finds nothing.
bool isSearchableCode(const QString &code);

/// The run's open connection; null, reported as a run-time error naming the service, when there
/// is none.
engine::Connection *serviceConnection(const QString &service);

/// Runs a SELECT of a service over the run's connection with its values bound. A missing
/// connection or a failed query is reported as a run-time error naming the service, and gives
/// nullopt: the service then finds nothing.
std::optional<engine::ResultSet> serviceQuery(const QString &service, const QString &sql,
                                              const std::vector<engine::Value> &params = {});

/// Reads the rows of `table` whose `column` equals `key`, every field of the table's definition,
/// in stored order, into a new cursor `alias` of `session` (no row for a null key). The cursor,
/// or null (reported) when the table cannot be read.
engine::Cursor *readRowsInto(engine::DataSession &session, const QString &service, const QString &table,
                             const QString &column, const engine::Value &key, const QString &alias);

/// A key value as text: an integer key as its digits, a text key without trailing blanks;
/// empty for a null or blank key.
QString keyText(const engine::Value &key);

/// A text column of a result row without its trailing blanks.
QString textAt(const std::vector<engine::Value> &row, std::size_t column);

} // namespace pricing
