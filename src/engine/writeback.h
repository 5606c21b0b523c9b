#pragma once

#include "connection.h"
#include "cursor.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Writing a buffered cursor back to its table. Every INSERT writes every column, the key drawn at
// append included. An UPDATE writes the changed fields only and finds its row by the key and the
// old values of those fields; a DELETE finds its row by the key and the old values of every
// written column (there is no version column, so the values themselves are the check). No row
// found is a conflict: another user changed or deleted the row since it was read, and the write
// fails without touching anyone's work. Old values are matched as they read: a blank matches NULL
// too, texts ignore trailing blanks, numbers match within half a unit of the column's last decimal.

namespace engine {

/// Where a cursor's changes go: a table, its key column and the cursor fields written to it.
struct UpdateTarget {
    QString table;
    QString keyField;
    std::vector<std::pair<int, QString>> columns; ///< cursor field index → table column

    /// Every field of the cursor that is a column of `table` in the connection's catalogue;
    /// nullopt with `error` when the catalogue does not know the table or the key field is not
    /// among those fields.
    static std::optional<UpdateTarget> forTable(Connection &conn, const Cursor &cursor, const QString &table,
                                                const QString &keyField, QString *error = nullptr);
};

/// Writes the cursor's pending rows in a level of its own (a transaction, or a savepoint of the
/// open one). The cursor is not changed by the write; its rows become committed once the
/// outermost transaction commits, and stay pending when it rolls back. A cursor written inside
/// an open transaction must stay open until that transaction ends. A second write of the same
/// cursor in the same transaction starts from what the first one wrote. False with `error` (the
/// database as before the call) on a conflict, a number that does not fit its column or a
/// failed statement.
bool writeCursor(Connection &conn, Cursor &cursor, const UpdateTarget &target, QString *error = nullptr);

/// Gives the cursor's appended rows their key from the connection's key source for the target's
/// table and key field (`Connection::drawKey`: numbers, or branch keys); false for a key field
/// that is neither a number nor a branch key. A key that cannot be drawn fails the append with
/// the connection's reason.
bool installKeySource(Connection &conn, Cursor &cursor, const UpdateTarget &target);

/// Row buffering: each changed row the pointer leaves is written through `target` as
/// `writeCursor` writes it; a failed write keeps the pointer on the row, the row pending, and
/// reports the reason to `onFailure`. When the write joins an open transaction that later rolls
/// back, the row becomes pending again (unless the cursor has closed by then). Once the
/// connection has ended, leaving a changed row fails as a failed write does.
void installRowWriter(Connection &conn, Cursor &cursor, UpdateTarget target,
                      std::function<void(const QString &)> onFailure = {});

/// Re-reads one stored row by its key: fields the user has not changed take the stored values and
/// the stored values become the row's old values, so a save refused by a conflict can be retried.
/// False with `error` for an appended row not yet stored or a row no longer in the table.
bool refreshRow(Connection &conn, Cursor &cursor, const UpdateTarget &target, int recno, QString *error = nullptr);

} // namespace engine
