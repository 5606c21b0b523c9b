#include "saveunit.h"

#include "lifetime.h"
#include "writeback_p.h"

namespace engine {

namespace {

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

} // namespace

/// The snapshots of a scope, shared with the undo work it leaves with the connection.
/// The cursors are watched, not held: the undo work outlives the scope, and a cursor may close
/// before the transaction it was saved in rolls back (it is then left alone).
struct SaveScope::Snapshots {
    std::vector<std::pair<Watch<Cursor>, BufferSnapshot>> list;
    bool restored = false;

    void restore()
    {
        if (restored) return;
        restored = true;
        for (auto &[cursor, snap] : list)
            if (Cursor *c = cursor.get()) c->restore(snap);
    }
};

SaveScope::SaveScope(Connection &conn)
    : conn_(conn)
    , snapshots_(std::make_shared<Snapshots>())
{
    if (!conn_.begin()) {
        error_ = conn_.lastError();
        return;
    }
    open_ = true;
    level_ = conn_.transactionDepth();
    conn_.onRollback([s = snapshots_]() { s->restore(); });
}

SaveScope::~SaveScope()
{
    if (open_) rollback();
}

void SaveScope::protect(Cursor &cursor)
{
    if (!open_) return;
    for (const auto &[c, snap] : snapshots_->list)
        if (c.is(&cursor)) return;
    snapshots_->list.emplace_back(&cursor, cursor.snapshot());
}

bool SaveScope::commit(QString *error)
{
    if (!open_) return fail(error, error_.isEmpty() ? QStringLiteral("the save has no open transaction") : error_);
    if (conn_.transactionDepth() != level_) {
        rollback();
        return fail(error, QStringLiteral("a transaction opened inside the save was left open"));
    }
    open_ = false;
    // From here the undo work left with the connection holds the snapshots alone: an outermost
    // commit drops it before the cursors commit their rows, so no row is copied for a snapshot
    // about to go. A level that rolls back instead runs it.
    const std::weak_ptr<Snapshots> snapshots = std::exchange(snapshots_, nullptr);
    if (!conn_.commit()) {
        // A failed outermost commit has rolled back already; a savepoint that could not be
        // released is rolled back here.
        const QString message = conn_.lastError();
        if (conn_.transactionDepth() >= level_) conn_.rollback();
        if (const auto s = snapshots.lock()) s->restore();
        return fail(error, message);
    }
    return true;
}

void SaveScope::rollback()
{
    if (!open_) return;
    open_ = false;
    // Levels opened inside this one and left open go first.
    for (int d = conn_.transactionDepth(); d > level_; --d)
        if (!conn_.rollback()) break;
    if (conn_.transactionDepth() == level_) conn_.rollback();
    snapshots_->restore();
}

void SaveUnit::add(Cursor &cursor, UpdateTarget target) { items_.emplace_back(&cursor, std::move(target)); }

bool SaveUnit::save(Connection &conn, QString *error)
{
    if (items_.empty()) return true;
    std::vector<wb::Plan> plans;
    plans.reserve(items_.size());
    QString why;
    for (const auto &[cursor, target] : items_) {
        auto plan = wb::makePlan(conn, *cursor, target, &why);
        if (!plan) return fail(error, QStringLiteral("%1: %2").arg(cursor->alias(), why));
        plans.push_back(std::move(*plan));
    }
    // A save that is itself the outermost transaction needs no journal: nothing else is written
    // between its writes and its commit.
    const bool outermost = conn.transactionDepth() == 0;
    const int depth = conn.transactionDepth();
    // Rows first go many in a statement; should such a statement fail or miss a row, the save
    // is undone and made again a row at a time, which finds the row and tells what became of it.
    for (const bool batched : {true, false}) {
        SaveScope scope(conn);
        if (!scope.isOpen()) return fail(error, scope.error());
        for (const auto &item : items_) scope.protect(*item.first);
        bool again = false;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Cursor &cursor = *items_[i].first;
            if (!wb::writeRows(conn, cursor, plans[i], !outermost, batched, &why)) {
                scope.rollback();
                again = batched && plans[i].batchFailed && conn.transactionDepth() == depth;
                if (again) break;
                return fail(error, QStringLiteral("%1: %2").arg(cursor.alias(), why));
            }
        }
        if (!again) return scope.commit(error);
    }
    return fail(error, QStringLiteral("the save was not made"));
}

} // namespace engine
