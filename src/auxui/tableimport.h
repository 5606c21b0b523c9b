#pragma once

#include <QString>

namespace engine {
class Connection;
class Cursor;
} // namespace engine

namespace auxui {

/// What an import did.
struct ImportCounts {
    int added = 0;
    int replaced = 0;
};

/// Merges the rows of an import cursor into a table opened by DBOpenAlias under `target` in the
/// current data session. The first row's `idkey` names the key field, which must be a field of
/// both; a row whose key the target shows is overwritten when `replace` is true (else left), any
/// other is appended and draws its own key. The target's key (`idtable` + "ID", `uq_id`) and
/// `rowguid` are never copied; a date-time field takes the text a table file holds it as, and a
/// text longer than its field refuses the import. Everything is written in one transaction whose
/// writes are checked for conflicts: a conflict or any error rolls it all back, leaves the target
/// as it was and gives false with `error` naming the import row.
bool importRows(engine::Connection &conn, engine::Cursor &input, const QString &target, bool replace,
                ImportCounts *counts = nullptr, QString *error = nullptr);

} // namespace auxui
