#include "connection.h"

#include <QSqlError>
#include <QSqlRecord>

namespace engine {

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
    if (!exists) return false;
    if (*exists) {
        const auto rows = rawRows(QStringLiteral(
            "SELECT tablename, fieldname, ftype, fwidth, fdec, fnull FROM sys_columns ORDER BY tablename, fpos"));
        if (!rows) return false;
        for (const auto &row : *rows) {
            const QString letter = row[2].toString().trimmed();
            const auto type = letter.isEmpty() ? std::nullopt : typeFromLetter(letter.at(0));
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

void Connection::reloadCatalogue()
{
    catalogueLoaded_ = false;
    catalogue_.clear();
    indexes_.clear();
}

} // namespace engine
