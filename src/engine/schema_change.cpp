// CHANGE lines of a schema change: integer fields of a table with rows turned into branch text.
//
// Each stored number n becomes the database's branch prefix followed by n zero-padded to the
// rest of the width, so that the rows keep their order and every link still names its row; a
// link of 0 (no row) becomes blank. A number that does not fit the width stops the change, no
// key is ever cut. PostgreSQL changes the column in place; SQLite, whose INTEGER columns would
// turn "0100000001" back into a number, copies the table into one with the new column types
// and gives it the old table's name and indexes.

#include "schema.h"

namespace engine {

namespace {

QString digitsOf(const QString &field, int digits, Dialect dialect)
{
    if (dialect == Dialect::SQLite)
        return QStringLiteral("substr('%1' || CAST(%2 AS INTEGER), -%3)").arg(QString(digits, QLatin1Char('0')), field).arg(digits);
    return QStringLiteral("lpad(CAST(CAST(%1 AS BIGINT) AS VARCHAR), %2, '0')").arg(field).arg(digits);
}

/// The SQL that gives a field's new value from its old one (the field's name stands for it).
QString conversion(const FieldChange &c, Dialect dialect)
{
    const QString f = c.field.name;
    const QString text = QStringLiteral("TRIM(getdbc_id()) || ") + digitsOf(f, c.field.width - Connection::branchPrefixWidth, dialect);
    if (c.branchKey) return text;
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 = 0 THEN '' ELSE %2 END").arg(f, text);
}

bool rebuildSqliteTable(Connection &conn, const QString &table, std::vector<FieldDef> fields, const std::vector<FieldChange> &changed,
                        QString &why)
{
    const auto key = conn.query(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk > 0 ORDER BY pk").arg(table));
    const auto indexes = conn.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                                   "AND sql IS NOT NULL ORDER BY name"),
                                    {Value::text(table)});
    if (!key || !indexes) {
        why = conn.lastError();
        return false;
    }
    TableDef copy;
    copy.name = table + QStringLiteral("_chg");
    if (!key->rows.empty()) copy.keyField = key->rows.front().front().toText().trimmed().toLower();
    QStringList names, values;
    for (FieldDef &f : fields) {
        f.name = f.name.toLower();
        names << f.name;
        values << f.name;
        for (const FieldChange &c : changed)
            if (c.field.name == f.name) {
                f.type = c.field.type;
                f.width = c.field.width;
                f.decimals = 0;
                values.back() = conversion(c, Dialect::SQLite);
            }
        if (f.name == copy.keyField) f.nullable = false;
    }
    copy.fields = fields;
    QStringList statements = Schema::createStatements(copy, Dialect::SQLite);
    statements << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(copy.name, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), table)
               << QStringLiteral("DROP TABLE %1").arg(table) << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(copy.name, table);
    for (const auto &row : indexes->rows) statements << row.front().toText();
    for (const QString &sql : statements)
        if (!conn.exec(sql)) {
            why = conn.lastError();
            return false;
        }
    return true;
}

} // namespace

bool Schema::changeFields(Connection &conn, const TableDef &table, QString *error)
{
    auto failWith = [&](const QString &message) {
        if (error) *error = message;
        return false;
    };
    conn.reloadCatalogue(); // columns an earlier block of this change added
    const auto columns = conn.tableColumns(table.name);
    if (!columns) return failWith(QStringLiteral("table %1 is not in the catalogue").arg(table.name));
    if (!conn.branchPrefix()) return failWith(conn.lastError());

    for (const FieldChange &c : table.changed) {
        const int at = fieldIndex(*columns, c.field.name);
        if (at < 0) return failWith(QStringLiteral("table %1 has no field %2").arg(table.name, c.field.name));
        const FieldDef &old = (*columns)[std::size_t(at)];
        if (old.type != Type::Integer && !(old.type == Type::Numeric && old.decimals == 0))
            return failWith(QStringLiteral("%1.%2 holds no whole numbers to turn into branch text").arg(table.name, c.field.name));
        const int digits = c.field.width - Connection::branchPrefixWidth;
        const auto wide = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 < 0 OR %2 >= %3")
                                         .arg(table.name, c.field.name, QStringLiteral("1") + QString(digits, QLatin1Char('0'))));
        if (!wide) return failWith(conn.lastError());
        if (const qint64 n = wide->rows.front().front().toInteger(); n > 0)
            return failWith(QStringLiteral("%1.%2: %3 value(s) do not fit %4 digits after the branch prefix")
                                .arg(table.name, c.field.name)
                                .arg(n)
                                .arg(digits));
    }

    QString why;
    if (conn.dialect() == Dialect::SQLite) {
        if (!rebuildSqliteTable(conn, table.name, *columns, table.changed, why)) return failWith(why);
    } else {
        for (const FieldChange &c : table.changed)
            if (!conn.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING (%4)")
                               .arg(table.name, c.field.name, columnType(c.field), conversion(c, conn.dialect()))))
                return failWith(conn.lastError());
    }
    for (const FieldChange &c : table.changed) {
        if (!conn.exec(QStringLiteral("UPDATE sys_columns SET ftype = 'C', fwidth = ?, fdec = 0 WHERE tablename = ? AND fieldname = ?"),
                       {Value::integer(c.field.width), Value::text(table.name), Value::text(c.field.name)}))
            return failWith(conn.lastError());
        if (c.branchKey) {
            TableDef keyed;
            keyed.name = table.name;
            keyed.keyField = c.field.name;
            if (!registerBranchKey(conn, keyed)) return failWith(conn.lastError());
        }
    }
    return true;
}

} // namespace engine
