/*
 * Answers which tables and columns the open database has. Column definitions are read from
 * sys_columns in one go into catalogue_ and then served from memory under trimmed, lower-case
 * table names, until reloadCatalogue drops them. tableColumns goes through ensureCatalogue, which
 * asks tableExists first, reads the rows by SQLite's own handle or by rawRows, and loads the
 * branch keys last. catalogueLoaded_ is set only once those steps have succeeded, so a failed read
 * is tried again at the next call.
 */
#include "connection.h"

#include "sqliteread.h"

#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

namespace engine {

namespace {

// The order by fpos gives the fields their places in a table's list, and the order by tablename
// lets the native reader hold on to one table's entry. Both readers take the columns by number, so
// this list and their indexes must change together.
const QString kCatalogueQuery =
    QStringLiteral("SELECT tablename, fieldname, ftype, fwidth, fdec, fnull FROM sys_columns ORDER BY tablename, fpos");

/// A cell as Qt's SQLite driver gives it (whole numbers as qlonglong, others as double, texts
/// from UTF-8), so that the catalogue reads the same values on either road.
QVariant driverCell(sqlite3_stmt *st, int i)
{
    // The type is that of the stored cell, not of the declared column, and is asked before a value
    // call could convert the cell.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        // The QString is a copy made with the byte length, so it outlives the next step of the
        // statement.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    }
}

/// The column catalogue read straight from SQLite in one statement, past Qt's value cache and its
/// conversion of every text to UTF-16 inside SQLite: it is the first read of every start. Answers
/// the failure, empty when the rows were read.
QString readNativeCatalogue(sqlite3 *h, std::map<QString, std::vector<FieldDef>> &catalogue)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = kCatalogueQuery.toUtf8();
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        const QString error = QStringLiteral("the query failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(h)));
        // The message is fetched before this call, which may replace it. After a failed prepare st
        // is null, and finalizing null does nothing.
        sqlite3_finalize(st);
        return error;
    }
    QVariant lastTable;
    // Points into a std::map, whose entries stay where they are when others are added.
    std::vector<FieldDef> *fields = nullptr;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString letter = driverCell(st, 2).toString().trimmed();
        const auto type = letter.isEmpty() ? std::nullopt : typeFromLetter(letter.at(0));
        // A row without a usable type letter is left out. A table whose rows are all left out gets
        // no entry, so tableColumns reports it as unknown.
        if (!type || *type == Type::Null) continue;
        FieldDef f;
        f.name = driverCell(st, 1).toString().trimmed();
        f.type = *type;
        f.width = driverCell(st, 3).toInt();
        f.decimals = driverCell(st, 4).toInt();
        f.nullable = driverCell(st, 5).toInt() != 0;
        // The rows come table by table: the table's entry is looked up once per table.
        const QVariant table = driverCell(st, 0);
        if (!fields || table != lastTable) {
            fields = &catalogue[table.toString().trimmed().toLower()];
            lastTable = table;
        }
        fields->push_back(std::move(f));
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
    // The loop ends on an error as well as on the last row; only SQLITE_DONE means that every row
    // was read. After an error the catalogue may hold part of the rows, which ensureCatalogue
    // clears at its next try.
    if (rc != SQLITE_DONE) return QStringLiteral("reading the rows failed: %1").arg(error);
    return {};
}

} // namespace

// Gathers the whole result in memory as the driver's variants. A failure is nullopt and a query
// without rows is an empty vector, so callers must keep the two apart.
std::optional<std::vector<std::vector<QVariant>>> Connection::rawRows(const QString &sql,
                                                                      const std::vector<Value> &params)
{
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!prepareAndBind(q, sql, params)) return std::nullopt;
    if (!q.exec()) {
        failQuery(q, QStringLiteral("the query failed"));
        return std::nullopt;
    }
    std::vector<std::vector<QVariant>> rows;
    const int n = q.record().count();
    while (q.next()) {
        std::vector<QVariant> row(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row[std::size_t(i)] = q.value(i);
        rows.push_back(std::move(row));
    }
    // next() answers false at the end and on a failure alike; without this test a broken read
    // would pass for a short result.
    if (q.lastError().type() != QSqlError::NoError) {
        failQuery(q, QStringLiteral("reading the rows failed"));
        return std::nullopt;
    }
    q.finish();
    return rows;
}

std::optional<bool> Connection::tableExists(const QString &table)
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    // Asked from the system catalogue: on PostgreSQL a failed statement would spoil an open
    // transaction.
    QString sql;
    // SQLite folds both names to lower case. PostgreSQL folds only the name asked for, since it
    // stores unquoted names in lower case. The other two compare the name as given.
    switch (dialect_) {
    case Dialect::SQLite:
        sql = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)");
        break;
    case Dialect::PostgreSQL:
        sql = QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                             "WHERE table_schema = current_schema() AND table_name = lower(?)");
        break;
    case Dialect::SqlServer:
        sql = QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                             "WHERE table_schema = SCHEMA_NAME() AND table_name = ?");
        break;
    case Dialect::OtherOdbc:
        sql = QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = ?");
        break;
    }
    const auto rows = rawRows(sql, {Value::text(table)});
    if (!rows) return std::nullopt;
    return !rows->empty() && rows->front().front().toInt() > 0;
}

bool Connection::ensureCatalogue()
{
    if (catalogueLoaded_) return true;
    catalogue_.clear();
    branchKeys_.clear();
    if (dialect_ == Dialect::OtherOdbc) {
        // A database of an unknown driver holds no schema of ours: results are typed by the driver.
        catalogueLoaded_ = true;
        return true;
    }
    const auto exists = tableExists(QStringLiteral("sys_columns"));
    // nullopt means the question itself failed. A plain false is a database without sys_columns:
    // its catalogue stays empty and still counts as loaded.
    if (!exists) return false;
    // When no handle can be had, h is null and the branch below reads the same rows through Qt.
    if (sqlite3 *h = *exists && engine_ == EngineKind::Native ? sqliteread::nativeHandle(db_) : nullptr) {
        if (const QString error = readNativeCatalogue(h, catalogue_); !error.isEmpty()) {
            fail(error);
            return false;
        }
    } else if (*exists) {
        const auto rows = rawRows(kCatalogueQuery);
        if (!rows) return false;
        for (const auto &row : *rows) {
            const QString letter = row[2].toString().trimmed();
            const auto type = letter.isEmpty() ? std::nullopt : typeFromLetter(letter.at(0));
            // Skipping, trimming and lower-casing must match readNativeCatalogue, or the same
            // database would show different fields on the two roads.
            if (!type || *type == Type::Null) continue;
            FieldDef f;
            f.name = row[1].toString().trimmed();
            f.type = *type;
            f.width = row[3].toInt();
            f.decimals = row[4].toInt();
            f.nullable = row[5].toInt() != 0;
            catalogue_[row[0].toString().trimmed().toLower()].push_back(f);
        }
    }
    if (!loadBranchKeys()) return false;
    catalogueLoaded_ = true;
    return true;
}

// Answers a copy of the table's fields. A table without an entry is a failure with a message,
// never an empty list; under OtherOdbc the catalogue is empty, so that holds for every table.
std::optional<std::vector<FieldDef>> Connection::tableColumns(const QString &table)
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    if (!ensureCatalogue()) return std::nullopt;
    const auto it = catalogue_.find(table.trimmed().toLower());
    if (it == catalogue_.end()) {
        fail(QStringLiteral("the column catalogue does not know table %1").arg(table));
        return std::nullopt;
    }
    return it->second;
}

// Reads nothing itself: the next ensureCatalogue does, and it clears branchKeys_ on its own. The
// index and unique-field answers go too, since they describe the same schema.
void Connection::reloadCatalogue()
{
    catalogueLoaded_ = false;
    catalogue_.clear();
    indexes_.clear();
    uniqueFields_.clear();
}

} // namespace engine
