#pragma once

#include "engine/connection.h"
#include "engine/fielddef.h"
#include "engine/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace exchange {

/// The rows of a table whose `field` equals `value`, every column in table order, ordered by the
/// key `uq_id`. Column names come from the catalogue, the value is bound.
std::optional<engine::ResultSet> rowsWhere(engine::Connection &conn, const QString &table, const QString &field,
                                           const engine::Value &value);

/// A key written as text in a packet, as a value of the key field's type.
engine::Value keyValue(const engine::FieldDef &keyField, const QString &text);
/// A key value as the packet writes it: its text without blanks.
QString keyText(const engine::Value &key);

} // namespace exchange
