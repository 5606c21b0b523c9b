#pragma once

#include "engine/value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace engine {
class Connection;
class Cursor;
enum class BufferMode;
} // namespace engine

namespace shell {

// Table access of the first-generation windows and services. DBOpenAlias opens a table under an
// alias in the caller's data session as a write-back cursor: every row and column of the table
// in its stored order (ascending key), with the column types of the table's definition, table
// buffered, appended rows drawing their `uq_id` from the table's key source at once. The same
// cursor on both engines: its saves reach the database through `tableUpdate`, checked for
// conflicts, and succeed only when the database committed them.
//
// The cursor carries the index tags of the table's schema (as the database's catalogue lists
// its indexes): a tag over one field is named and keyed by that field, a tag over several is
// named by the fields joined with "_" and keyed on their texts joined; the cursor starts in
// record order.
//
// Uses are counted per data session and alias (letter case ignored): a close closes the alias
// only when the last use of it in that session lets it go. The count ends with the cursor, so a
// session that ends takes its counts with it.

/// Opens table `tctable` ("data!zbpos_z"; the text after "!" names the table) under `tcalias` in
/// the current data session over `conn`, unless the alias is open there already (then it is used
/// as it is, whatever it holds); counts one more use, selects the alias and clears its order.
/// False, with a run-time error reported and nothing counted, when the table cannot be opened.
bool DBOpenAlias(engine::Connection &conn, const QString &tctable, const QString &tcalias);
/// Which rows DBOpenAlias reads: every row of the table, or none (a cursor that takes its rows
/// when asked: `tableRequery` reads them all, `tableFetch` reads those a condition names).
enum class TableRows { All, None };
bool DBOpenAlias(engine::Connection &conn, const QString &tctable, const QString &tcalias, TableRows rows);
/// DBOpenAlias over the run's connection.
bool DBOpenAlias(const QString &tctable, const QString &tcalias, TableRows rows = TableRows::All);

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

/// Sets how an alias opened by DBOpenAlias in the current data session buffers its changes.
/// Under row buffering each changed row is written to its table as the pointer leaves it (a
/// failed write keeps the pointer on the row, pending, and tells the user why). False while
/// changes are pending or when the alias was not opened by DBOpenAlias.
bool tableSetBuffering(const QString &tcalias, engine::BufferMode mode);

/// Discards the pending changes of an alias of the current data session (appended rows go) and
/// returns the number of rows reverted; -1 when the alias is not open there. The stored rows it
/// reverts are read again from the table when the alias was opened by DBOpenAlias.
int tableRevert(const QString &tcalias);

/// Whether an alias of the current data session holds every row of its table (opened reading
/// them all, or read again since); true for an alias that DBOpenAlias did not open.
bool tableIsComplete(const QString &tcalias);

/// Reads the rows of an alias opened by DBOpenAlias again, as the table holds them now: order,
/// filter and tags stay, the pointer stays on its row (by key) when it is still there. Refused
/// (false with `error`) while the alias holds changes not yet saved.
bool tableRequery(const QString &tcalias, QString *error = nullptr);

/// Reads the rows of the alias's table that meet `where` (SQL over the table's columns with `?`
/// for each of `params`) into `into`, a cursor of the alias's columns whose rows it replaces: in
/// the alias's current order when that is a tag of the schema (texts in code order), else in
/// stored order; at most `limit` rows from `offset` on (`limit` 0: all). The alias itself is
/// not touched. Returns the number of rows read; -1 with `error` when the alias was not opened
/// by DBOpenAlias or the query failed.
int tableFetch(const QString &tcalias, const QString &where, const std::vector<engine::Value> &params, engine::Cursor &into,
               int limit = 0, int offset = 0, QString *error = nullptr);

/// Makes `into`, a cursor of the alias's columns, read the alias's table afresh in chunks under
/// its own filter and order (the first `firstChunk` rows now, more as moves and searches need
/// them), so that searches in it are asked of the table. False, with `into` as it was, where the
/// table cannot be read so (no key, a dialect not written, an order the table cannot give) or
/// the alias was not opened by DBOpenAlias; false with `into` emptied when the first read failed.
bool tableFeedInto(const QString &tcalias, engine::Cursor &into, int firstChunk);

/// Makes a row read by `tableFetch` the current row of the alias: the alias's row of the same key
/// when it holds one, else the row taken in as read (not pending). False without a key field.
bool tableTakeRow(const QString &tcalias, const engine::Cursor &from, int recno);

} // namespace shell
