#include "writeback_p.h"

#include <map>
#include <mutex>

// The journal of writes inside open transactions. A cursor written inside a transaction keeps its
// rows pending until the outermost commit, so the table and the cursor's old values differ in
// between: the journal remembers, per row, what the table holds now. A later write of the same
// cursor in that transaction starts from it, and the outermost commit uses it to commit each row
// (or, for a row changed again after its write, to make what was written its old state). A
// rollback drops the entries of its level, whose writes the database has undone.

namespace engine::wb {

namespace {

struct WrittenRow {
    int recno = 0;
    QString key;
    StoredRow stored;
};

struct WriteRecord {
    Watch<Cursor> cursor; ///< null once the cursor has closed
    QString table; ///< lower case
    std::vector<int> fields;
    int keyColumn = -1;
    std::uint64_t version = 0; ///< the cursor's version right after the write
    std::vector<WrittenRow> rows;
};

using Records = std::vector<std::shared_ptr<WriteRecord>>;

std::mutex journalMutex;

std::map<const Connection *, Records> &journal()
{
    static std::map<const Connection *, Records> j;
    return j;
}

void addRecord(const Connection *conn, std::shared_ptr<WriteRecord> rec)
{
    std::lock_guard lock(journalMutex);
    journal()[conn].push_back(std::move(rec));
}

void dropRecord(const Connection *conn, const WriteRecord *rec)
{
    std::lock_guard lock(journalMutex);
    auto it = journal().find(conn);
    if (it == journal().end()) return;
    Records &list = it->second;
    std::erase_if(list, [rec](const std::shared_ptr<WriteRecord> &r) { return r.get() == rec; });
    if (list.empty()) journal().erase(it);
}

/// The records of one cursor and table, oldest first.
Records recordsOf(const Connection *conn, const Cursor *cursor, const QString &table)
{
    std::lock_guard lock(journalMutex);
    Records out;
    const auto it = journal().find(conn);
    if (it == journal().end()) return out;
    for (const auto &r : it->second)
        if (r->cursor.is(cursor) && r->table == table) out.push_back(r);
    return out;
}

bool sameAsStored(const Cursor &cursor, int recno, const std::vector<int> &fields, const StoredRow &stored)
{
    const bool deleted = cursor.isDeleted(recno);
    if (!stored.exists) return deleted;
    if (deleted) return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!sameStoredValue(cursor.valueAt(recno, fields[i]), stored.values[i])) return false;
    return true;
}

std::vector<Value> rowValues(const Cursor &cursor, int recno)
{
    std::vector<Value> v;
    v.reserve(std::size_t(cursor.fieldCount()));
    for (int f = 0; f < cursor.fieldCount(); ++f) v.push_back(cursor.valueAt(recno, f));
    return v;
}

/// After the outermost commit: the rows of the cursor are committed where they hold what was
/// written, and rebased onto what was written where they changed after the write.
void applyRecord(const WriteRecord &rec)
{
    Cursor *closed = rec.cursor.get();
    if (!closed) return; // the cursor closed before its transaction ended: nothing to commit into
    Cursor &c = *closed;
    if (c.version() == rec.version) {
        c.commitAll();
        return;
    }
    const int keyField = rec.fields[std::size_t(rec.keyColumn)];
    for (const WrittenRow &w : rec.rows) {
        // A row brought back to its old state after the write shows nothing pending but differs
        // from what was written as well.
        const int r = findRow(c, keyField, w.key, w.recno);
        if (r == 0) continue;
        if (sameAsStored(c, r, rec.fields, w.stored)) c.commitRow(r);
        else rebaseRow(c, r, rec.fields, w.stored, rowValues(c, r), c.isDeleted(r), nullptr);
    }
    // Rows with nothing to write (appended and deleted again) end their pending state as well.
    for (int r = 1; r <= c.heldCount(); ++r)
        if (c.rowState(r) != RowState::Clean && !c.pendingRow(r)) c.commitRow(r);
}

} // namespace

int findRow(const Cursor &cursor, int keyField, const QString &key, int hint)
{
    auto matches = [&](int r) {
        return keyText(cursor.valueAt(r, keyField)) == key || keyText(cursor.oldValue(r, keyField)) == key;
    };
    if (hint >= 1 && hint <= cursor.heldCount() && matches(hint)) return hint;
    for (int r = 1; r <= cursor.heldCount(); ++r)
        if (matches(r)) return r;
    return 0;
}

bool rebaseRow(Cursor &cursor, int recno, const std::vector<int> &fields, const StoredRow &base,
               const std::vector<Value> &values, bool deleted, QString *error)
{
    // Everything is checked before the row is touched, so a refusal leaves it as it was.
    if (recno < 1 || recno > cursor.heldCount() || int(values.size()) != cursor.fieldCount()) {
        if (error) *error = QStringLiteral("record %1 of %2 cannot be rebased").arg(recno).arg(cursor.alias());
        return false;
    }
    if (base.exists)
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!fitToField(cursor.fields()[std::size_t(fields[i])], base.values[i], error)) return false;
    for (int f = 0; f < cursor.fieldCount(); ++f)
        if (!fitToField(cursor.fields()[std::size_t(f)], values[std::size_t(f)], error)) return false;

    if (base.exists) {
        for (std::size_t i = 0; i < fields.size(); ++i) cursor.replaceAt(recno, fields[i], base.values[i]);
        cursor.recallAt(recno);
    } else {
        cursor.deleteAt(recno); // committed as deleted: a row the table does not hold
    }
    cursor.commitRow(recno);
    for (int f = 0; f < cursor.fieldCount(); ++f) cursor.replaceAt(recno, f, values[std::size_t(f)]);
    if (deleted) cursor.deleteAt(recno);
    else cursor.recallAt(recno);
    return true;
}

bool journalled(const Connection &conn, const Cursor &cursor, const Plan &plan)
{
    return !recordsOf(&conn, &cursor, plan.table.toLower()).empty();
}

void noteWritten(const Connection &conn, const Cursor &cursor, const Plan &plan, const QStringList &keys,
                 const StoredRow &stored)
{
    for (const auto &rec : recordsOf(&conn, &cursor, plan.table.toLower()))
        for (WrittenRow &w : rec->rows)
            if (keys.contains(w.key)) w.stored = stored;
}

std::optional<StoredRow> journalledRow(const Connection &conn, const Cursor &cursor, const Plan &plan, int recno)
{
    const Records records = recordsOf(&conn, &cursor, plan.table.toLower());
    if (records.empty()) return std::nullopt;
    const int keyField = plan.keyField();
    const QString now = keyText(cursor.valueAt(recno, keyField));
    const QString old = keyText(cursor.oldValue(recno, keyField));
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        for (const WrittenRow &w : (*it)->rows)
            if (w.key == now || w.key == old) return w.stored;
    return std::nullopt;
}

namespace {

/// writeRows, once the plan is set for it.
bool writeAll(Connection &conn, Cursor &cursor, Plan &plan, bool journal, QString *error)
{
    const QString table = plan.table.toLower();
    const Records prior = recordsOf(&conn, &cursor, table);
    QHash<QString, const StoredRow *> inFlight;
    for (const auto &rec : prior)
        for (const WrittenRow &w : rec->rows) inFlight.insert(w.key, &w.stored);

    std::shared_ptr<WriteRecord> rec;
    if (journal) {
        rec = std::make_shared<WriteRecord>();
        rec->cursor = &cursor;
        rec->table = table;
        rec->fields = plan.fields();
        rec->keyColumn = plan.keyColumn;
    }
    const int keyField = plan.keyField();
    // The written fields whose values are texts: their characters lie apart from the row.
    std::vector<int> textFields;
    for (const Column &c : plan.columns)
        if (isTextType(cursor.fields()[std::size_t(c.field)].type)) textFields.push_back(c.field);
    // A row brought back to its old state after an earlier write of this transaction shows
    // nothing pending, yet the table holds what was written: it is written back as well.
    const std::vector<int> writtenFields = inFlight.isEmpty() ? std::vector<int>() : plan.fields();
    for (int r = 1; r <= cursor.heldCount(); ++r) {
        cursor.prefetchAhead(r, textFields);
        const bool clean = cursor.rowFlags(r).clean();
        if (clean && inFlight.isEmpty()) continue;
        const StoredRow *stored = nullptr;
        if (!inFlight.isEmpty()) {
            stored = inFlight.value(keyText(cursor.valueAt(r, keyField)));
            if (!stored) stored = inFlight.value(keyText(cursor.oldValue(r, keyField)));
        }
        if (clean && (!stored || sameAsStored(cursor, r, writtenFields, *stored))) continue;
        const StoredRow base = stored ? *stored : cursorBase(cursor, plan, r, false);
        StoredRow after;
        if (!writeRow(conn, plan, cursor, r, base, rec ? &after : nullptr, error)) return false;
        if (rec) {
            // A deleted row is known by the key it was stored under.
            const Value &key = after.exists || !base.exists ? cursor.valueAt(r, keyField)
                               : base.cursorOld            ? cursor.oldValue(r, keyField)
                                                           : base.values[std::size_t(plan.keyColumn)];
            rec->rows.push_back({r, keyText(key), std::move(after)});
        }
    }
    // The rows still gathered go before the cursor's commit is arranged.
    if (!flushBatch(conn, plan, error)) return false;
    if (!rec) {
        Watch<Cursor> c(&cursor);
        conn.afterOutermostCommit([c]() {
            if (c) c->commitAll();
        });
        return true;
    }
    rec->version = cursor.version();
    const Connection *owner = &conn;
    addRecord(owner, rec);
    conn.afterOutermostCommit([owner, rec]() {
        dropRecord(owner, rec.get());
        applyRecord(*rec);
    });
    conn.onRollback([owner, rec]() { dropRecord(owner, rec.get()); });
    return true;
}

} // namespace

bool writeRows(Connection &conn, Cursor &cursor, Plan &plan, bool journal, bool batched, QString *error)
{
    // Rows are gathered on SQLite's own connection only, where a statement of many rows is one
    // step; what an earlier attempt gathered is gone with it.
    const auto forget = [&plan] {
        plan.batch.rows = 0;
        plan.batch.params.clear();
        plan.batch.fitted.clear();
        plan.batch.keys.clear();
        plan.batch.chunk.clear();
    };
    plan.batching = batched && conn.engine() == EngineKind::Native && plan.dialect == Dialect::SQLite;
    plan.batchFailed = false;
    forget();
    const bool written = writeAll(conn, cursor, plan, journal, error);
    // Nothing of the cursor's rows is kept past the write: a failed one may leave rows gathered.
    plan.batching = false;
    forget();
    return written;
}

} // namespace engine::wb
