#pragma once

#include "cursorfeed.h"
#include "expression.h"
#include "fielddef.h"
#include "lifetime.h"
#include "value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Cursor;
class DataSession;
struct CursorPartial;
struct CursorRow;
struct CursorTag;

/// Buffering of a cursor, numbered as the legacy engine numbers it.
/// The locking variants behave as their optimistic counterparts here (nothing is locked).
enum class BufferMode {
    None = 1,         ///< changes take effect at once; nothing is pending
    RowLocking = 2,   ///< row buffering
    Row = 3,          ///< optimistic row buffering: leaving a changed row commits it
    TableLocking = 4, ///< table buffering
    Table = 5,        ///< optimistic table buffering: changes stay pending until committed
};

bool isRowBuffering(BufferMode m);
bool isTableBuffering(BufferMode m);

/// Change state of one field (or of the deletion flag) of a row, with the legacy numbers.
enum class FieldState {
    Unchanged = 1,         ///< not changed since the row was read or last committed
    Changed = 2,           ///< differs from its value before the pending change
    AppendedUnchanged = 3, ///< row appended and pending; field still as the append left it
    AppendedChanged = 4,   ///< row appended and pending; field changed since the append
};

/// Pending state of a row.
enum class RowState { Clean, Appended, Modified };

/// What the database must do with a pending row.
enum class PendingAction {
    Insert, ///< an appended row (or a row whose committed delete was recalled): insert every field
    Update, ///< a changed row: update `changedFields`, matched on the key and their old values
    Delete, ///< a row deleted while pending: delete it by its key and old values
};

/// One row the database layer has to write, as `Cursor::pendingRows` lists it.
struct PendingRow {
    int recno = 0;
    PendingAction action = PendingAction::Update;
    std::vector<int> changedFields; ///< 0-based field indexes whose value differs from the old value
};

/// What changed in a cursor, for views that follow it.
enum class CursorEvent {
    Reset,       ///< rows, order or filter changed wholesale: re-read everything
    RowAppended, ///< a row was appended (its record number is given)
    RowChanged,  ///< values or the deletion flag of one row changed
    Moved,       ///< the record pointer moved (the new record number is given)
    RowsRead,    ///< rows were read from the table behind (the first new record number is given)
};

/// The rows, pending states, old values, index entries and record pointer of a cursor at
/// one moment; `Cursor::restore` brings them back (a save whose transaction rolled back).
class BufferSnapshot {
public:
    BufferSnapshot();
    ~BufferSnapshot();
    BufferSnapshot(const BufferSnapshot &);
    BufferSnapshot &operator=(const BufferSnapshot &);
    bool isValid() const { return d_ != nullptr; }

private:
    friend class Cursor;
    struct Data;
    std::shared_ptr<const Data> d_;
};

/// An in-memory table of typed columns: rows in append order (record numbers 1..n), a record
/// pointer with BOF/EOF states, deleted rows, orders (index tags) with seek, a filter,
/// locate/continue and buffering with old values, commit, revert and snapshots.
///
/// A cursor over a feed (`attachFeed`) holds only the rows read so far and reads more as moves,
/// searches, counts and scans need them: it shows the same rows in the same order as a cursor
/// filled with the whole table. Record numbers count the rows in the order they were read.
class Cursor {
public:
    using KeySource = std::function<std::optional<Value>()>;
    /// A key source that says why it has no key.
    using ExplainedKeySource = std::function<std::optional<Value>(QString *why)>;
    /// Writes a pending row elsewhere when row buffering leaves it; true when written.
    using RowCommitHook = std::function<bool(Cursor &, int recno)>;
    using Listener = std::function<void(CursorEvent, int recno)>;

    /// A cursor of the given columns, outside any data session (default session settings).
    Cursor(const QString &alias, std::vector<FieldDef> fields);
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    /// A cursor from a field list text ("sifra C(40), iznbp N(16,2)"); null with `error` set
    /// when the list is malformed.
    static std::unique_ptr<Cursor> fromFieldList(const QString &alias, const QString &fieldList,
                                                 QString *error = nullptr);

    // --- schema ---------------------------------------------------------------------------
    const QString &alias() const { return alias_; }
    /// Ends when the cursor is closed or destroyed: hold it elsewhere as a `Watch<Cursor>`.
    const Lifetime &lifetime() const { return lifetime_; }
    /// The data session the cursor is open in; null for a stand-alone cursor.
    DataSession *session() const { return session_; }
    const std::vector<FieldDef> &fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    /// Index of a field by name, ignoring case; -1 when there is none.
    int fieldIndex(const QString &name) const;
    /// Marks a field (0-based) as exempt, or not, from code-page translation; false for an
    /// unknown field.
    bool setNoCpTrans(int field, bool on = true)
    {
        if (field < 0 || field >= fieldCount()) return false;
        fields_[std::size_t(field)].noCpTrans = on;
        return true;
    }

    // --- rows and the record pointer --------------------------------------------------------
    /// Physical rows, deleted ones included (the legacy RECCOUNT); a cursor over a feed reads
    /// every row first.
    int recordCount() const;
    /// Rows held now, deleted ones included; record numbers 1..heldCount() are valid.
    int heldCount() const { return int(rows_.size()); }
    /// Rows that navigation shows: not hidden as deleted and passing the filter. A cursor over a
    /// feed asks the table for the count where the filter is given to it whole, else reads on.
    int visibleCount() const;
    /// Record numbers of the visible rows in the current order; the pointer does not move. A
    /// cursor over a feed reads every row first.
    std::vector<int> visibleRows() const;
    /// Whether a record would be shown by navigation now.
    bool isVisible(int recno) const;

    /// Current record number; heldCount() + 1 at EOF.
    int recno() const;
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    /// First visible row in the current order; EOF and BOF when none is visible.
    bool goTop();
    /// Last visible row in the current order; EOF and BOF when none is visible.
    bool goBottom();
    /// Moves n visible rows; past the last row the pointer is at EOF, before the first it
    /// stays on the first row with BOF set. False when already at EOF (n > 0) or BOF (n < 0),
    /// or when row buffering could not commit the row being left.
    bool skip(int n = 1);
    /// Positions on a record by number, whether visible or not; false when out of range.
    bool goTo(int recno);

    // --- values ---------------------------------------------------------------------------
    /// Field of the current row; the field's blank value at EOF.
    const Value &value(int field) const;
    /// Field of the current row by name; nullopt for an unknown field.
    std::optional<Value> value(const QString &name) const;
    /// Field of any record, without moving the pointer.
    const Value &valueAt(int recno, int field) const;

    /// Stores a value into a field of the current row (texts cut to the width, numbers rounded
    /// on store); false with `error` when there is no current row, the field is unknown, the
    /// kind does not match or the number does not fit.
    bool replace(int field, const Value &v, QString *error = nullptr);
    bool replace(const QString &name, const Value &v, QString *error = nullptr);
    bool replaceAt(int recno, int field, const Value &v, QString *error = nullptr);

    /// Appends a blank row with the defaults and a key from the key source; the pointer moves
    /// to it. False when the key source gives no key or row buffering cannot leave the row.
    bool append(QString *error = nullptr);
    /// Default of a field for appended rows (fitted to the field).
    bool setDefaultValue(int field, const Value &v, QString *error = nullptr);
    /// Gives appended rows their key in `field` from `source` (an empty source removes it).
    bool setKeySource(const QString &field, KeySource source);
    /// As above, with a source whose reason for giving no key becomes the append's error.
    bool setKeySource(const QString &field, ExplainedKeySource source);

    /// Appends rows as read from a database: fitted to the fields, not pending; the pointer
    /// goes to the first visible row. Nothing is loaded when any value does not fit. A cursor
    /// over a feed takes them as rows of its table, leaving out those whose key it holds.
    bool loadRows(std::vector<std::vector<Value>> rows, QString *error = nullptr);
    /// As above, for rows a reader fitted already: a column whose `fitted` entry is set and whose
    /// field in `readAs` has the type, width and decimals of the cursor's field is taken without
    /// checking each of its values again.
    bool loadRows(std::vector<std::vector<Value>> rows, const std::vector<FieldDef> &readAs,
                  const std::vector<bool> &fitted, QString *error = nullptr);

    /// Marks the current row (or a record) deleted / not deleted.
    bool deleteRow();
    bool deleteAt(int recno);
    bool recall();
    bool recallAt(int recno);
    bool isDeleted(int recno) const;
    /// Removes every row at once; not buffered, not revertible. Index tags stay, empty; a feed
    /// is let go.
    void zap();

    // --- rows read in chunks (cursor_partial.cpp) -----------------------------------------------
    /// How a cursor over a feed reads: rows in its first read, rows in each later one, and who
    /// hears of a read that failed (once per failure; the rows held stay, nothing more is read).
    struct FeedOptions {
        int firstChunk = 50;
        int chunk = 200;
        std::function<void(const QString &)> onFailure;
    };
    /// Makes an empty cursor with nothing pending take its rows from `feed` as they are needed,
    /// reads the first chunk (or takes `firstRows`, the first rows in the feed's record order read
    /// already, as many as a first chunk holds) and goes to its first row. False with `error`
    /// when that read failed (the cursor is then empty and has no feed).
    bool attachFeed(std::unique_ptr<CursorFeed> feed, FeedOptions options, QString *error = nullptr,
                    std::optional<std::vector<std::vector<Value>>> firstRows = std::nullopt);
    /// Whether rows of the table may still be unread.
    bool isPartial() const;
    /// Reads every row not read yet; false when a read failed.
    bool readAll();
    /// The visible rows held now in the current order, without reading on, and where rows not
    /// yet read may stand: `gapAfter[i]` between rows[i] and the next (after the last for the
    /// last), `gapBefore` before the first (anywhere when none is held).
    struct HeldRows {
        std::vector<int> rows;
        std::vector<char> gapAfter;
        bool gapBefore = false;
    };
    HeldRows heldVisibleRows() const;
    /// Reads one chunk where rows not read yet may stand between held record `recno` and the
    /// next visible row after it (step > 0) or before it (step < 0) in the current order; recno 0
    /// starts from the start (step > 0) or the end (step < 0); at most `limit` rows (0: a chunk).
    /// Returns the rows taken in; -1 when the read failed.
    int readNext(int recno, int step, int limit = 0);
    /// Whether rows not read yet may stand there (see readNext).
    bool unreadNext(int recno, int step) const;

    // --- orders ---------------------------------------------------------------------------
    /// Creates (or replaces) the index tag `name` over a key expression and makes it the
    /// current order, as INDEX ON ... TAG does. False with `error` for a bad expression.
    bool addTag(const QString &name, const QString &keyExpression, QString *error = nullptr);
    bool addTag(const QString &name, const Expression &key, QString *error = nullptr);
    /// As addTag, in descending key order when `descending` is true (INDEX ON ... DESCENDING):
    /// navigation goes from the greatest key to the smallest and a seek takes the first match
    /// in that order; rows of equal keys keep their record order.
    bool addTag(const QString &name, const QString &keyExpression, bool descending, QString *error = nullptr);
    bool removeTag(const QString &name);
    /// Whether an index tag of that name exists (case and surrounding blanks ignored).
    bool hasTag(const QString &name) const;
    /// Tag names as created, in creation order.
    QStringList tagNames() const;
    /// The key expression text of a tag; empty for an unknown tag.
    QString tagExpression(const QString &name) const;
    /// Sets the current order by tag name; empty = natural (physical) order. False for an
    /// unknown tag. The pointer does not move.
    bool setOrder(const QString &tag);
    /// Name of the current order's tag; empty in natural order.
    QString order() const;

    /// Finds the first visible row whose key in the current order matches: texts by prefix
    /// while exact comparison is off, whole with it on. Found: pointer on the row; not found:
    /// EOF. False with `error` without an order or for a key of another kind.
    bool seek(const Value &key, QString *error = nullptr);
    /// Result of the last seek, locate or continue.
    bool found() const { return found_; }

    // --- filter and locate ----------------------------------------------------------------
    /// Sets the filter; evaluated whenever rows are visited, so a filter naming another
    /// cursor's row (ALIAS.FIELD) follows that row. An empty text removes it.
    bool setFilter(const QString &text, QString *error = nullptr);
    void setFilter(std::optional<Expression> filter);
    QString filter() const;
    /// First visible row in the current order for which `condition` holds; EOF when none.
    bool locate(const Expression &condition);
    bool locate(const QString &condition, QString *error = nullptr);
    /// A search condition given as code: whether the visible row `recno` matches.
    using RowCondition = std::function<bool(const Cursor &, int recno)>;
    /// As `locate`, for a condition given as code; from the current row on (that row
    /// included) when `fromCurrent`, else from the first row. `continueLocate` continues it.
    bool locate(RowCondition condition, bool fromCurrent = false);
    /// A search in two forms that hold for exactly the same rows: as code over a row of the
    /// cursor and as a condition on the table's columns. A cursor over a feed asks the table for
    /// the next match instead of reading every row on the way to it.
    struct Search {
        RowCondition row;
        FeedCondition table;
    };
    /// As `locate` of a condition given as code.
    bool locate(const Search &search, bool fromCurrent = false);
    /// Where a `find` starts: the first row, the current row or the row after it.
    enum class FindFrom { Top, Current, AfterCurrent };
    /// The first visible row from `from` on, in the current order, that `row` matches; the
    /// pointer goes there (EOF when none). A cursor over a feed asks the table for it by `table`
    /// (which must hold for exactly the rows `row` matches); without it every row is looked at.
    /// Unlike `locate`, the last locate's condition and its result stay as they were.
    bool find(RowCondition row, const std::optional<FeedCondition> &table, FindFrom from);
    /// As `find`, for a `table` condition that holds for every row `row` matches and, unless it
    /// says it is exact, for others too: the table narrows the rows, `row` decides among them.
    /// When no row matches the pointer stays where it was.
    bool findNarrowed(RowCondition row, const std::optional<FeedFilter> &table, FindFrom from);
    /// The condition on the table behind a cursor over a feed that a field (0-based) matches a
    /// value, for a `Search`; nullopt without a feed or when the table cannot be asked it.
    std::optional<FeedCondition> fieldCondition(int field, const Value &value, FieldMatch match) const;
    /// The condition on the table behind a cursor over a feed for a search of a text field by
    /// its beginning (for `findNarrowed`); nullopt without a feed or when the table cannot narrow it.
    std::optional<FeedFilter> prefixCondition(int field, const TextPrefix &prefix) const;
    /// The rows after record `recno` in record order: the order in which a cursor filled with the
    /// whole table numbers its rows (the table's rows as stored, then the rows appended), which
    /// an index order does not change. As code over a row and, while rows of a feed are unread,
    /// as a condition on the table (empty otherwise).
    Search recordsAfter(int recno) const;
    /// The same for a condition in the expression language: nullopt unless the table can test it
    /// whole (fields of other cursors count with their values now).
    std::optional<FeedCondition> tableCondition(const Expression &condition) const;
    /// The next row for the last locate's condition; false without a previous locate.
    bool continueLocate();
    /// Evaluates an expression against a record (unqualified names are its fields; ALIAS.FIELD
    /// is that alias's current row in the same data session).
    Value evaluate(const Expression &e, int recno, QString *error = nullptr) const;

    // --- buffering ------------------------------------------------------------------------
    BufferMode bufferMode() const { return bufferMode_; }
    /// Changes the buffering; false while changes are pending.
    bool setBufferMode(BufferMode m);
    /// Called when row buffering leaves a pending row; without a hook the row is committed
    /// in the cursor itself, as a cursor with no table behind it does.
    void setRowCommitHook(RowCommitHook hook);

    RowState rowState(int recno) const;
    /// What rowState, isDeleted and deletionState tell of a row, in one look at it.
    struct RowFlags {
        bool appended = false;
        bool modified = false;
        bool deleted = false;
        bool oldDeleted = false; ///< the deletion flag before the pending change
        bool clean() const { return !appended && !modified; }
    };
    RowFlags rowFlags(int recno) const;
    /// Change state of a field (0-based) of a record.
    FieldState fieldState(int recno, int field) const;
    /// Change state of the deletion flag of a record (the legacy field 0).
    FieldState deletionState(int recno) const;
    /// The value before the pending change (the value at append for appended rows; the
    /// current value for clean rows).
    const Value &oldValue(int recno, int field) const;
    /// A record's values and its values before the pending change (as `oldValue` gives them),
    /// each an array of `fieldCount()` values, for a caller that reads many fields of one record
    /// (a save); both null for a record out of range. Valid until the record changes.
    struct RowValues {
        const Value *now = nullptr;
        const Value *old = nullptr;
    };
    RowValues rowValues(int recno) const;
    /// Asks the processor ahead for the memory a pass over the rows from `recno` on reads (the
    /// rows, the values and old values of pending ones, the texts of `textFields`): a save writes
    /// rows that were last touched thousands of rows before, each waiting on memory for them.
    void prefetchAhead(int recno, const std::vector<int> &textFields) const;
    bool hasPendingChanges() const { return pendingCount_ > 0; }
    int pendingCount() const { return pendingCount_; }
    /// The rows the database has to write, in record order; appended rows deleted again are
    /// left out (nothing to write).
    std::vector<PendingRow> pendingRows() const;
    /// The pending row of a record; nullopt when it has nothing to write.
    std::optional<PendingRow> pendingRow(int recno) const;

    /// After the database stored a row: its current values become its old values and its
    /// pending state ends. Deleted rows stay in the cursor, deleted and hidden.
    void commitRow(int recno);
    void commitAll();
    /// Discards the pending change of a row: an appended row disappears (later record numbers
    /// close up), changed values and the deletion flag return to their old state.
    void revertRow(int recno);
    /// Discards every pending change; returns the number of rows reverted.
    int revertAll();

    BufferSnapshot snapshot() const;
    /// Restores rows, pending states, old values, index entries and the pointer of a snapshot
    /// of this cursor; false for a snapshot of another cursor.
    bool restore(const BufferSnapshot &s);

    // --- change notifications -------------------------------------------------------------
    /// Increases with every change of rows, values, states, order or filter (not on moves).
    std::uint64_t version() const { return version_; }
    int addListener(Listener l);
    void removeListener(int id);

private:
    friend class DataSession;
    struct Resolver;
    /// Where a move puts the pointer.
    struct Target {
        int row;
        bool bof;
        bool eof;
        int pos = -1; ///< the row's position in the current order, when known
    };

    Exactness exactness() const;
    bool deletedHidden() const;
    bool rowVisible(int row) const;
    bool evalTrue(const Expression &e, int row) const;
    int cachedFieldIndex(const QString &name) const;
    bool validRecno(int recno) const { return recno >= 1 && recno <= int(rows_.size()); }

    // row changes (cursor.cpp, cursor_buffer.cpp)
    CursorRow &mutableRow(int row);
    void beginRowChange(int row);
    void endRowChange(int row);
    void setDeletedFlag(int row, bool deleted);
    /// Gives a pending, not appended row back its values and deletion flag before the change.
    void restoreOldState(int row);
    void removeRows(const std::vector<char> &remove);

    // orders (cursor_index.cpp)
    int orderSize() const { return int(rows_.size()); }
    const std::vector<int> *orderVector() const;
    int rowAtPos(int pos) const;
    int posOfRow(int row) const;
    int firstVisibleFrom(int pos, int step) const;
    CursorTag &mutableTag(int tag);
    void ensureSorted(const CursorTag &t) const;
    Value computeKey(const CursorTag &t, int row) const;
    void markStale(CursorTag &t);
    void tagRowAdded(int tag, int row);
    void naturalRowAdded(int row);
    bool keyMatches(const CursorTag &t, int row, const Value &key) const;
    void updateTagsForRow(int row, int field);
    int tagIndex(const QString &name) const;
    bool addTagInOrder(const QString &name, const Expression &key, bool descending, QString *error);

    // rows read in chunks (cursor_partial.cpp)
    Cursor &self() const { return const_cast<Cursor &>(*this); }
    /// Whether rows may still be read: a feed, not every row read, no failed read.
    bool feedOpen() const;
    /// Takes the cursor's filter and order to the feed: held stretches of another order or
    /// another condition no longer count as held.
    void syncFeed() const;
    void followOrder();
    FeedBound rowBound(int row) const;
    FeedBound readBound(const std::vector<Value> &values) const;
    int compareBounds(const FeedBound &a, const FeedBound &b) const;
    /// Whether rows not read may stand between the row at `pos` and its neighbour in direction
    /// `step` (pos -1 / orderSize(): the ends).
    bool gapAt(int pos, int step) const;
    /// The first position whose row stands past `b` in the current order.
    int firstPosAfter(const FeedBound &b) const;
    /// The position from which readNext reads (see there); kNoGap when there is none.
    int gapToward(int recno, int step) const;
    static constexpr int kNoGap = -2;
    /// One read into the gap after (step > 0) or before the row at `pos`; rows taken in, -1 on
    /// a failure.
    int fillOnce(int pos, int step, int limit) const;
    void mergeHeld();
    /// The position next to `pos` in direction `step` once no unread row stands between them.
    int neighbour(int pos, int step) const;
    /// Takes rows read from the feed in, leaving out those held already; how many were new.
    int takeRows(std::vector<std::vector<Value>> rows) const;
    void ensureComplete() const;
    bool feedFailed(const QString &why) const;
    bool hasStoredVersion(int row) const;
    int compareNatural(int a, int b) const;
    bool tieLess(int a, int b) const { return partial_ ? compareNatural(a, b) < 0 : a < b; }
    int feedCount() const;
    std::optional<FeedCondition> seekCondition(const CursorTag &t, const Value &key) const;

    // pointer
    Target topTarget() const;
    bool needsLeave(int targetRow) const;
    /// Under row buffering, commits the pending current row before the pointer leaves it.
    bool leaveCurrentRow(int targetRow);
    void setPointer(int row, bool bof, bool eof, int pos = -1);
    /// Searches with the last locate's condition from the first row, the current row or the
    /// row after it.
    enum class LocateStart { Top, Current, AfterCurrent };
    bool locateFrom(LocateStart start);
    bool locateByTable(LocateStart start);
    template <class F> bool navigate(F compute)
    {
        Target t = compute();
        if (needsLeave(t.row)) {
            if (!leaveCurrentRow(t.row)) return false;
            t = compute();
        }
        setPointer(t.row, t.bof, t.eof, t.pos);
        return true;
    }

    void notify(CursorEvent e, int recno);

    Lifetime lifetime_;
    QString alias_;
    DataSession *session_ = nullptr;
    std::vector<FieldDef> fields_;
    std::uint64_t serial_ = 0; // identifies the cursor's snapshots
    std::vector<Value> blanks_;
    std::vector<Value> defaults_;
    mutable QHash<QString, int> nameCache_;

    std::vector<std::shared_ptr<CursorRow>> rows_;
    int deletedCount_ = 0;
    int pendingCount_ = 0;

    std::vector<std::shared_ptr<CursorTag>> tags_;
    int orderTag_ = -1;
    mutable int curPos_ = -1; // cached position of the current row in the current order

    int cur_ = -1; // 0-based row index; -1 at EOF
    bool bof_ = true;
    bool eof_ = true;
    bool found_ = false;

    std::optional<Expression> filter_;
    RowCondition locateCondition_; // the last locate's, an expression's or code's

    BufferMode bufferMode_ = BufferMode::None;
    RowCommitHook rowCommitHook_;
    bool inRowCommit_ = false;
    int keyField_ = -1;
    ExplainedKeySource keySource_;

    std::unique_ptr<CursorPartial> partial_;  // a cursor over a feed
    std::shared_ptr<CursorTag> naturalTag_;   // over a feed: the rows in the table's record order
    std::optional<FeedCondition> locateTable_; // the last locate's condition on the table
    bool locateExact_ = true;                  // it holds for the matching rows only
    bool locateStays_ = false;                 // a search that finds nothing leaves the pointer

    std::uint64_t version_ = 0;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

} // namespace engine
