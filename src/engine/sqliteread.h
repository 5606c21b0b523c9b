#pragma once

#include "connection.h"
#include "sqlitewrite.h"
#include "sqlvalues.h"
#include "fielddef.h"
#include "value.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Reading query results straight through the SQLite C API on the handle of Qt's SQLite
// connection: the rows of a large result go into engine values without passing through
// Qt's value cache. Used by Connection::query on native databases.
struct sqlite3;

namespace engine::sqliteread {

using Outcome = sqlvalues::ReadOutcome;

/// Whether the database is a Qt SQLite connection whose handle the direct read can use.
bool available(const QSqlDatabase &db);
/// The SQLite handle of an open Qt SQLite connection; null for any other.
sqlite3 *nativeHandle(const QSqlDatabase &db);

/// Runs one statement with `?` placeholders bound as Connection::exec binds them and reads
/// all its rows; the statement is prepared once and kept among `statements` (on their handle).
/// Columns of the catalogue (key: lower-case table name) keep their definitions; the others
/// are typed from their values as ResultReader does.
Outcome query(sqlitewrite::Statements &statements, const QString &sql, const std::vector<Value> &params, NullReading nulls,
              const std::map<QString, std::vector<FieldDef>> &catalogue);

/// Runs one statement as `query` does and hands each row to `each` as the statement stands on
/// it; an empty error when it succeeds.
sqlvalues::ReadOutcome scan(sqlitewrite::Statements &statements, const QString &sql, const std::vector<Value> &params,
                            const std::function<void(const ScannedRow &)> &each);

} // namespace engine::sqliteread
