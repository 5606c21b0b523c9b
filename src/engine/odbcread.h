#pragma once

#include "connection.h"
#include "fielddef.h"
#include "sqlvalues.h"

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <vector>

// Reading query results straight through the ODBC API on the connection handle of Qt's ODBC
// driver: the rows of a large result go into engine values without Qt's per-cell field
// copies and local-time conversions, and a statement with parameters is sent in one round trip
// instead of being prepared first. Used by Connection::query.
namespace engine::odbcread {

/// Whether the database is a Qt ODBC connection whose handle the direct read can use.
bool available(const QSqlDatabase &db);

/// Runs one statement, its parameters bound as Qt's driver binds them, and reads all its rows. Columns of the catalogue
/// (key: lower-case table name) keep their definitions; the others are typed from the driver
/// and their values as ResultReader does. Texts are read as UTF-16.
sqlvalues::ReadOutcome query(const QSqlDatabase &db, const QString &sql, const std::vector<Value> &params, NullReading nulls,
                             const std::map<QString, std::vector<FieldDef>> &catalogue, Dialect dialect);

} // namespace engine::odbcread
