#include "schema.h"

// The branch prefix of a database and the register of its branch keys. The prefix is one row of
// sys_branch, written with the default prefix when the database is made; SQL reads it through
// the function getdbc_id(), which the schema creates on PostgreSQL and the connection registers
// on SQLite. sys_branchkeys names each table whose key the key source draws with the prefix.

namespace engine {

namespace {

const QString kBranchTableSql = QStringLiteral("CREATE TABLE IF NOT EXISTS sys_branch (dbc_id VARCHAR(10) NOT NULL)");

const QString kBranchKeysTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sys_branchkeys (tablename VARCHAR(128) NOT NULL, keyfield VARCHAR(128) NOT NULL, "
    "PRIMARY KEY (tablename))");

const QString kFunctionExistsSql = QStringLiteral(
    "SELECT COUNT(*) AS n FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
    "WHERE p.proname = 'getdbc_id' AND s.nspname = current_schema()");

const QString kCreateFunctionSql = QStringLiteral(
    "CREATE FUNCTION getdbc_id() RETURNS VARCHAR LANGUAGE sql STABLE AS 'SELECT dbc_id FROM sys_branch'");

} // namespace

bool Schema::prepareBranchTables(Connection &conn)
{
    if (!conn.exec(kBranchTableSql) || !conn.exec(kBranchKeysTableSql)) return false;
    const auto rows = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM sys_branch"));
    if (!rows) return false;
    if (rows->rows.front().front().toInteger() == 0
        && !conn.exec(QStringLiteral("INSERT INTO sys_branch (dbc_id) VALUES (?)"), {Value::text(Connection::defaultBranchPrefix())}))
        return false;
    if (conn.dialect() != Dialect::PostgreSQL) return true;
    const auto function = conn.query(kFunctionExistsSql);
    if (!function) return false;
    return function->rows.front().front().toInteger() > 0 || conn.exec(kCreateFunctionSql);
}

bool Schema::isCurrent(Connection &conn, int version)
{
    if (!conn.isOpen() || (conn.dialect() != Dialect::SQLite && conn.dialect() != Dialect::PostgreSQL)) return false;
    for (const char *table : {"sys_schema", "sys_columns", "sys_branch", "sys_branchkeys"}) {
        const auto exists = conn.tableExists(QString::fromLatin1(table));
        if (!exists || !*exists) return false;
    }
    const auto stored = storedVersion(conn);
    if (!stored || *stored < version) return false;
    const auto branch = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM sys_branch"));
    if (!branch || branch->rows.empty() || branch->rows.front().front().toInteger() == 0) return false;
    if (conn.dialect() != Dialect::PostgreSQL) return true;
    const auto function = conn.query(kFunctionExistsSql);
    return function && !function->rows.empty() && function->rows.front().front().toInteger() > 0;
}

bool Schema::registerBranchKey(Connection &conn, const TableDef &table)
{
    return conn.exec(QStringLiteral("INSERT INTO sys_branchkeys (tablename, keyfield) VALUES (?, ?)"),
                     {Value::text(table.name), Value::text(table.keyField)});
}

} // namespace engine
