#include "writeback.h"

#include "lifetime.h"
#include "writeback_p.h"

#include <memory>

// Row-level helpers of the write-back: the key source of appended rows, the writer that row
// buffering calls when it leaves a changed row, and the re-reading of one stored row.

namespace engine {

namespace {

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

/// The row stored under `key` as the plan's table holds it now; nullopt when it cannot be read.
std::optional<wb::StoredRow> storedNow(Connection &conn, const wb::Plan &plan, const Value &key)
{
    QString names;
    for (const wb::Column &c : plan.columns) {
        if (!names.isEmpty()) names += QStringLiteral(", ");
        names += c.name;
    }
    const auto rs = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(names, plan.table, plan.keyName), {key});
    if (!rs) return std::nullopt;
    wb::StoredRow row;
    row.exists = !rs->rows.empty();
    if (row.exists) row.values = rs->rows.front();
    return row;
}

} // namespace

bool installKeySource(Connection &conn, Cursor &cursor, const UpdateTarget &target)
{
    const int f = cursor.fieldIndex(target.keyField);
    if (f < 0) return false;
    const Type t = cursor.fields()[std::size_t(f)].type;
    const bool branch = t == Type::Character && conn.isBranchKey(target.table, target.keyField);
    if (t != Type::Integer && t != Type::Numeric && !branch) return false;
    const Watch<Connection> c(&conn);
    const QString table = target.table, key = target.keyField;
    return cursor.setKeySource(target.keyField, Cursor::ExplainedKeySource([c, table, key](QString *why) {
        if (!c) {
            if (why) *why = QStringLiteral("the connection of %1 has closed").arg(table);
            return std::optional<Value>();
        }
        auto k = c->drawKey(table, key);
        if (!k && why) *why = c->lastError();
        return k;
    }));
}

void installRowWriter(Connection &conn, Cursor &cursor, UpdateTarget target, std::function<void(const QString &)> onFailure)
{
    // The connection and the cursor may each end first: both are watched, never held.
    const Watch<Connection> watched(&conn);
    auto plan = std::make_shared<std::optional<wb::Plan>>();
    cursor.setRowCommitHook([watched, target = std::move(target), plan, onFailure = std::move(onFailure)](Cursor &cur, int recno) {
        QString error;
        auto refuse = [&]() {
            if (onFailure) onFailure(error);
            return false;
        };
        Connection *c = watched.get();
        if (!c) {
            error = QStringLiteral("the connection of %1 has closed").arg(target.table);
            return refuse();
        }
        if (!*plan) {
            *plan = wb::makePlan(*c, cur, target, &error);
            if (!*plan) return refuse();
        }
        wb::Plan &p = **plan;
        const auto written = wb::journalledRow(*c, cur, p, recno);
        const bool journalled = written.has_value();
        const wb::StoredRow base = journalled ? *written : wb::cursorBase(cur, p, recno, true);
        const int depth = c->transactionDepth();
        if (!c->begin()) {
            error = c->lastError();
            return refuse();
        }
        wb::StoredRow after;
        if (!wb::writeRow(*c, p, cur, recno, base, journalled ? &after : nullptr, &error)) {
            c->rollback();
            return refuse();
        }
        if (!c->commit()) {
            error = c->lastError();
            if (c->transactionDepth() > depth) c->rollback();
            return refuse();
        }
        if (depth > 0) {
            // The cursor commits the row as it leaves it; should the open transaction roll back,
            // the row is made pending again against what the table holds once more.
            const Watch<Cursor> rowCursor(&cur);
            const int keyField = p.keyField();
            const QString key = wb::keyText(cur.valueAt(recno, keyField));
            const std::vector<int> fields = p.fields();
            // A row an earlier save of the transaction wrote: what the table holds now is what
            // was written here, until the write is undone.
            const QStringList keys{key, wb::keyText(cur.oldValue(recno, keyField))};
            if (journalled) wb::noteWritten(*c, cur, p, keys, after);
            const Value keyValue = cur.valueAt(recno, keyField);
            c->onRollback([rowCursor, keyField, key, keyValue, recno, fields, base, journalled, keys, plan, watched]() {
                if (!rowCursor) return; // closed before the rollback: nothing to make pending
                // A base taken from an earlier save of the transaction may be undone by this
                // rollback as well: the table, rolled back already, tells what it holds.
                wb::StoredRow held = base;
                if (Connection *conn = watched.get(); journalled && *plan && conn) {
                    if (auto now = storedNow(*conn, **plan, keyValue)) held = std::move(*now);
                    wb::noteWritten(*conn, *rowCursor, **plan, keys, held);
                }
                const int r = wb::findRow(*rowCursor, keyField, key, recno);
                if (r == 0) return;
                std::vector<Value> values;
                for (int f = 0; f < rowCursor->fieldCount(); ++f) values.push_back(rowCursor->valueAt(r, f));
                wb::rebaseRow(*rowCursor, r, fields, held, values, rowCursor->isDeleted(r), nullptr);
            });
        }
        return true;
    });
}

bool refreshRow(Connection &conn, Cursor &cursor, const UpdateTarget &target, int recno, QString *error)
{
    auto plan = wb::makePlan(conn, cursor, target, error);
    if (!plan) return false;
    if (recno < 1 || recno > cursor.heldCount())
        return fail(error, QStringLiteral("record %1 is out of range in %2").arg(recno).arg(cursor.alias()));
    if (cursor.rowState(recno) == RowState::Appended)
        return fail(error, QStringLiteral("record %1 of %2 is not stored yet").arg(recno).arg(cursor.alias()));
    const int keyField = plan->keyField();
    const Value key = cursor.oldValue(recno, keyField);
    if (key.isNull() || key.isEmpty())
        return fail(error, QStringLiteral("record %1 of %2 has no key").arg(recno).arg(cursor.alias()));

    QString names;
    for (const wb::Column &c : plan->columns) {
        if (!names.isEmpty()) names += QStringLiteral(", ");
        names += c.name;
    }
    const auto rs = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(names, plan->table, plan->keyName), {key});
    if (!rs) return fail(error, conn.lastError());
    if (rs->rows.empty())
        return fail(error, QStringLiteral("%1 %2 = %3 is no longer in the table").arg(plan->table, plan->keyName, wb::keyText(key)));

    wb::StoredRow stored;
    stored.exists = true;
    stored.values = rs->rows.front();
    // Fields the user changed keep the user's values; the others show what is stored now.
    std::vector<Value> values;
    values.reserve(std::size_t(cursor.fieldCount()));
    for (int f = 0; f < cursor.fieldCount(); ++f) {
        const int col = plan->columnOfField[std::size_t(f)];
        const Value &now = cursor.valueAt(recno, f);
        const bool unchanged = sameStoredValue(now, cursor.oldValue(recno, f));
        values.push_back(col >= 0 && unchanged ? stored.values[std::size_t(col)] : now);
    }
    return wb::rebaseRow(cursor, recno, plan->fields(), stored, values, cursor.isDeleted(recno), error);
}

} // namespace engine
