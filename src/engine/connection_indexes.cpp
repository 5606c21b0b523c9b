// The indexes of a table, read from the database's own catalogue: the tables' index tags come
// from the indexes the schema created, whatever version of it the database holds.

#include "connection.h"

namespace engine {

std::optional<std::vector<TableIndex>> Connection::tableIndexes(const QString &table)
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    const QString key = table.trimmed().toLower();
    if (const auto it = indexes_.find(key); it != indexes_.end()) return it->second;

    // One row per index field in key order: index name, unique (0/1), field name (null for an
    // expression). Asked from the system catalogue, which on PostgreSQL leaves an open
    // transaction usable.
    QString sql;
    switch (dialect_) {
    case Dialect::SQLite:
        sql = QStringLiteral("SELECT il.name, il.\"unique\", ii.name FROM sqlite_master m, pragma_index_list(m.name) il, "
                             "pragma_index_info(il.name) ii WHERE m.type = 'table' AND lower(m.name) = lower(?) "
                             "AND il.origin <> 'pk' ORDER BY il.name, ii.seqno");
        break;
    case Dialect::PostgreSQL:
        sql = QStringLiteral("SELECT i.relname, CASE WHEN ix.indisunique THEN 1 ELSE 0 END, a.attname "
                             "FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
                             "JOIN pg_index ix ON ix.indrelid = t.oid JOIN pg_class i ON i.oid = ix.indexrelid "
                             "CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                             "LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                             "WHERE n.nspname = current_schema() AND t.relname = lower(?) AND NOT ix.indisprimary "
                             "ORDER BY i.relname, k.ord");
        break;
    case Dialect::SqlServer:
    case Dialect::OtherOdbc:
        // No schema of ours is created there: its tables carry no tags.
        indexes_[key] = {};
        return std::vector<TableIndex>{};
    }
    const auto rows = rawRows(sql, {Value::text(key)});
    if (!rows) return std::nullopt;

    std::vector<TableIndex> found;
    bool expression = false; // the index being read has a field that is an expression
    for (const auto &row : *rows) {
        const QString name = row[0].toString().trimmed();
        if (found.empty() || found.back().name != name) {
            if (expression) found.pop_back();
            expression = false;
            found.push_back({name, {}, row[1].toInt() != 0});
        }
        const QString field = row[2].isNull() ? QString() : row[2].toString().trimmed().toLower();
        if (field.isEmpty())
            expression = true;
        else
            found.back().fields << field;
    }
    if (expression) found.pop_back();
    indexes_[key] = found;
    return found;
}

std::optional<bool> Connection::isUniqueField(const QString &table, const QString &field)
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    const QString key = table.trimmed().toLower() + QLatin1Char('.') + field.trimmed().toLower();
    if (const auto it = uniqueFields_.find(key); it != uniqueFields_.end()) return it->second;
    if (dialect_ != Dialect::SQLite) {
        uniqueFields_[key] = false;
        return false;
    }
    // The primary key of one column (a rowid alias too, which has no index of its own), or a
    // unique index over the whole table whose one column is the field.
    const QString sql = QStringLiteral(
        "SELECT ((SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0) = 1 "
        "AND EXISTS (SELECT 1 FROM pragma_table_info(?) WHERE pk > 0 AND lower(name) = lower(?))) "
        "OR EXISTS (SELECT 1 FROM pragma_index_list(?) il WHERE il.\"unique\" = 1 AND il.partial = 0 "
        "AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1 "
        "AND EXISTS (SELECT 1 FROM pragma_index_info(il.name) ii WHERE lower(ii.name) = lower(?)))");
    const Value t = Value::text(table.trimmed()), f = Value::text(field.trimmed());
    const auto rows = rawRows(sql, {t, t, f, t, f});
    if (!rows) return std::nullopt;
    const bool unique = !rows->empty() && !rows->front().empty() && rows->front().front().toInt() != 0;
    uniqueFields_[key] = unique;
    return unique;
}

} // namespace engine
