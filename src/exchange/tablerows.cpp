/*
 * Reads a table's rows by one field and converts keys between packet text and typed values, so
 * that a key read from a packet can be bound in the lookup.
 */
#include "tablerows.h"

#include <QStringList>

namespace exchange {

using engine::Value;

std::optional<engine::ResultSet> rowsWhere(engine::Connection &conn, const QString &table, const QString &field,
                                           const Value &value)
{
    const auto columns = conn.tableColumns(table);
    if (!columns) return std::nullopt;
    QStringList names;
    // Selected in catalogue order, because the definitions put into the result below must match
    // its columns by position.
    for (const engine::FieldDef &f : *columns) names << f.name.toLower();
    auto rs = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY uq_id")
                             .arg(names.join(QStringLiteral(", ")), table.toLower(), field.toLower()),
                         {value});
    if (!rs) return std::nullopt;
    // The catalogue's definitions, so that every block carries the table's own types and widths.
    rs->fields = *columns;
    return rs;
}

Value keyValue(const engine::FieldDef &keyField, const QString &text)
{
    // Text that is no whole number, such as "12a" or an empty one, becomes 0.
    if (keyField.type == engine::Type::Integer || engine::isNumericType(keyField.type))
        return Value::integer(text.trimmed().toLongLong());
    return Value::text(text.trimmed());
}

QString keyText(const Value &key)
{
    // A numeric key 42 gives "42", which keyValue reads back as 42.
    if (key.isNumber()) return QString::number(key.toInteger());
    return key.toText().trimmed();
}

} // namespace exchange
