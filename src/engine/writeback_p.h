#pragma once

// Shared by the write-back's source files: the resolved write plan of a target, the stored state
// of a row, the per-row writer and the journal of what open transactions have written. Values
// count as changed by the cursor's own rule (`sameStoredValue`: texts with their blanks).

#include "connection.h"
#include "cursor.h"
#include "cursor_p.h"
#include "fielddef.h"
#include "writeback.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::wb {

/// One written column: the cursor field it comes from and its definition in the table.
struct Column {
    int field = -1;
    QString name;
    FieldDef def;
    bool fitted = false; ///< the cursor field has the column's definition: its values fit already
};

/// A target checked and resolved against the cursor and the catalogue, with its statement texts.
struct Plan {
    QString table;
    QString keyName;
    Dialect dialect = Dialect::SQLite;
    std::vector<Column> columns;
    int keyColumn = -1;             ///< index into columns
    std::vector<int> columnOfField; ///< cursor field → column index, -1 when the field is not written
    QString insertSql;
    QHash<QByteArray, QString> statements; ///< UPDATE and DELETE texts by the shape of their row
    /// The shape of the row written last and its statement text: rows of a save mostly change
    /// the same fields, and find their text here without a hash lookup.
    std::string lastShape;
    QString lastSql;

    // Scratch of writeRow, kept from row to row so that writing a row allocates nothing.
    std::vector<const Value *> params;
    std::vector<Value> fittedValues;
    std::string shape;

    /// On SQLite, changed rows of one shape whose keys stay as they are, gathered to be written
    /// by one UPDATE of many rows (each row still tested against its old values): a statement
    /// costs SQLite about as much again as the row it writes. Rows are gathered only while
    /// `batching` is on (writeRows sets it) and go out in order, before any other statement.
    struct Batch {
        std::string shape;                 ///< the shape of the rows gathered
        QString single;                    ///< the statement of one such row
        int rows = 0;
        int perRow = 0;                    ///< parameters a row
        int cap = 0;                       ///< rows one statement takes at most
        std::vector<const Value *> params; ///< row after row, as the statement of one row binds them
        std::vector<Value> fitted;         ///< values fitted to their columns (never reallocated)
        std::vector<const Value *> keys;   ///< each row's old key, for what a failure says
        std::vector<const Value *> chunk;  ///< the parameters of one statement
    } batch;
    bool batching = false;
    /// A statement of many rows failed, or wrote fewer rows than it was given: the caller rolls
    /// the writes back and writes the rows again one by one, which tells which row and why.
    bool batchFailed = false;
    std::optional<bool> keyUnique; ///< whether the table holds each key once (asked when needed)

    int keyField() const { return columns[std::size_t(keyColumn)].field; }
    /// The cursor fields written, in column order.
    std::vector<int> fields() const;
};

std::optional<Plan> makePlan(Connection &conn, const Cursor &cursor, const UpdateTarget &target, QString *error);

/// A row as the table holds it: whether it is there, and its column values in plan order.
struct StoredRow {
    bool exists = false;
    std::vector<Value> values;
    bool cursorOld = false; ///< `values` left empty: they are the cursor's old values of the row
};

/// The key of a row as text, to find the row again.
QString keyText(const Value &key);

/// The stored state that writing a pending row starts from, as the cursor's old state tells it;
/// without `copyValues` the values are read from the cursor when the row is written.
StoredRow cursorBase(const Cursor &cursor, const Plan &plan, int recno, bool copyValues);

/// Brings the table from `base` to the row's current state with one INSERT, UPDATE or DELETE (or
/// none when nothing differs). `after`, when given, receives the stored state afterwards.
bool writeRow(Connection &conn, Plan &plan, const Cursor &cursor, int recno, const StoredRow &base, StoredRow *after,
              QString *error);

/// Writes every pending row of the cursor at the connection's current level and arranges the
/// commit of the cursor's rows for the outermost commit. With `journal`, what was written is kept
/// for later writes of the open transaction; without it (a save that is itself the outermost
/// transaction) the cursor is simply committed.
/// Writes the rows writeRow has gathered (see Plan::Batch), in their order.
bool flushBatch(Connection &conn, Plan &plan, QString *error);

/// With `batched`, rows of one shape go out many in one statement on SQLite; should such a
/// statement fail or miss a row, writeRows fails with `plan.batchFailed` set, and the caller is
/// to roll back what it wrote and write again without.
bool writeRows(Connection &conn, Cursor &cursor, Plan &plan, bool journal, bool batched, QString *error);

/// Whether the open transaction has written rows of the cursor to the plan's table.
bool journalled(const Connection &conn, const Cursor &cursor, const Plan &plan);

/// Makes `stored` what the open transaction's writes left in the table for the row stored under
/// one of `keys` (a row written once more outside the journal, as row buffering writes it).
void noteWritten(const Connection &conn, const Cursor &cursor, const Plan &plan, const QStringList &keys,
                 const StoredRow &stored);

/// What the open transaction's writes left in the table for a row, when they wrote it.
std::optional<StoredRow> journalledRow(const Connection &conn, const Cursor &cursor, const Plan &plan, int recno);

/// Makes `base` the row's old state and `values` (every field) with `deleted` its current state,
/// so that the row's pending change is what brings the table from `base` to it.
bool rebaseRow(Cursor &cursor, int recno, const std::vector<int> &fields, const StoredRow &base,
               const std::vector<Value> &values, bool deleted, QString *error);

/// The record number of the row whose current or old key is `key`, trying `hint` first; 0 when none.
int findRow(const Cursor &cursor, int keyField, const QString &key, int hint);

} // namespace engine::wb
