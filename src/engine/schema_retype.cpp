// Changing the type of a field of an existing table, with its entry in the column catalogue.

#include "schema.h"

namespace engine {

// Builds the dialect's statements first, then runs them and the catalogue update in one
// transaction. convertExpression goes into the SQL as it stands, so it must suit the connection's
// dialect; where it names the field, it reads the old value.
bool Schema::retypeField(Connection &conn, const QString &table, const FieldDef &field,
                         const QString &convertExpression, QString *error)
{
    auto failWith = [&](const QString &message) {
        if (error) *error = message;
        return false;
    };
    // Checked before the transaction begins, so this failure leaves nothing to roll back.
    const auto columns = conn.tableColumns(table);
    if (!columns || fieldIndex(*columns, field.name) < 0)
        return failWith(QStringLiteral("table %1 has no field %2").arg(table, field.name));
    const QString t = table.toLower(), f = field.name.toLower();
    const QString type = columnType(field);

    QStringList statements;
    switch (conn.dialect()) {
    case Dialect::SQLite: // column types are affinities only: the values and the catalogue change
        statements << QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, f, convertExpression);
        break;
    case Dialect::PostgreSQL:
        // USING computes each new value from the old one as the type changes, so no separate
        // UPDATE is needed.
        statements << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING (%4)").arg(t, f, type, convertExpression);
        break;
    case Dialect::SqlServer:
    case Dialect::OtherOdbc:
        // The UPDATE runs while the column still has its old type, so the converted values must
        // fit that type too; the ALTER then changes the type.
        statements << QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, f, convertExpression)
                   << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3").arg(t, f, type);
        break;
    }
    // Must stay last: the loop knows it by position (index 1 of 2, or 2 of 3 with the separate
    // ALTER) and binds parameters only for it.
    statements << QStringLiteral("UPDATE sys_columns SET ftype = ?, fwidth = ?, fdec = ? WHERE tablename = ? AND fieldname = ?");

    if (!conn.begin()) return failWith(conn.lastError());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const bool catalogue = i + 1 == statements.size();
        const std::vector<Value> params =
            catalogue ? std::vector<Value>{Value::text(QString(typeLetter(field.type))), Value::integer(field.width),
                                           Value::integer(field.decimals), Value::text(t), Value::text(f)}
                      : std::vector<Value>{};
        if (!conn.exec(statements.at(i), params)) {
            // Taken before the rollback, which may replace the connection's last error.
            const QString message = conn.lastError();
            conn.rollback();
            conn.reloadCatalogue();
            return failWith(message);
        }
    }
    if (!conn.commit()) {
        conn.reloadCatalogue();
        return failWith(conn.lastError());
    }
    conn.reloadCatalogue();
    return true;
}

} // namespace engine
