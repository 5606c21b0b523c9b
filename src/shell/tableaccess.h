#pragma once

#include <QString>
#include <QStringList>

namespace engine {
class Connection;
}

namespace shell {

// Table access of the first-generation windows and services. DBOpenAlias opens a table under an
// alias in the caller's data session as a write-back cursor: every row and column of the table
// in its stored order (ascending key), with the column types of the table's definition, table
// buffered, appended rows drawing their `uq_id` from the table's key source at once. The same
// cursor on both engines: its saves reach the database through `tableUpdate`, checked for
// conflicts, and succeed only when the database committed them.
//
// Uses are counted per data session and alias (letter case ignored): a close closes the alias
// only when the last use of it in that session lets it go. The count ends with the cursor, so a
// session that ends takes its counts with it.

/// Opens table `tctable` ("data!zbpos_z"; the text after "!" names the table) under `tcalias` in
/// the current data session over `conn`, unless the alias is open there already (then it is used
/// as it is, whatever it holds); counts one more use, selects the alias and clears its order.
/// False, with a run-time error reported and nothing counted, when the table cannot be opened.
bool DBOpenAlias(engine::Connection &conn, const QString &tctable, const QString &tcalias);
/// DBOpenAlias over the run's connection.
bool DBOpenAlias(const QString &tctable, const QString &tcalias);

/// Takes one use of the alias away in the current data session and closes it when none is left;
/// an alias open there that DBOpenAlias never counted stays open. False when the alias is not
/// open in the session.
bool DBCloseAlias(const QString &tcalias);

/// The uses DBOpenAlias counts for the alias in the current data session; 0 when none.
int DBAliasOpenCount(const QString &tcalias);

/// Writes the pending changes of an alias opened by DBOpenAlias in the current data session to
/// its table (the legacy TABLEUPDATE of every changed row). Inside an open transaction the write
/// joins it and the rows become committed only with the outermost commit. False with `error` on a
/// conflict or a failed statement: the database keeps what it had and the alias keeps its pending
/// changes as they were when the save began, so it can be saved again.
bool tableUpdate(const QString &tcalias, QString *error = nullptr);
/// Writes several aliases as one unit, in the order given: the database receives all their
/// pending rows or none, and a failed save leaves every alias as it was when the save began.
bool tableUpdate(const QStringList &aliases, QString *error = nullptr);

/// Discards the pending changes of an alias of the current data session (appended rows go) and
/// returns the number of rows reverted; -1 when the alias is not open there. The stored rows it
/// reverts are read again from the table when the alias was opened by DBOpenAlias.
int tableRevert(const QString &tcalias);

} // namespace shell
