#pragma once

#include "connection.h"
#include "cursor.h"
#include "writeback.h"

#include <QString>

#include <memory>
#include <vector>

namespace engine {

/// One level of a save: begins a transaction (a savepoint inside an open one) and, should this
/// level or an enclosing one roll back, restores every protected cursor from the snapshot taken
/// when it was protected (pending state, values, appended rows). Rolls back when destroyed
/// uncommitted. The protected cursors must outlive the outermost transaction.
class SaveScope {
public:
    explicit SaveScope(Connection &conn);
    ~SaveScope();
    SaveScope(const SaveScope &) = delete;
    SaveScope &operator=(const SaveScope &) = delete;

    /// Whether the level was opened; when not, `error()` tells why.
    bool isOpen() const { return open_; }
    QString error() const { return error_; }

    /// Takes the cursor's snapshot now (once per scope; a second call keeps the first).
    void protect(Cursor &cursor);
    /// Commits the level; false (the level rolled back, the cursors restored) when that fails
    /// or a level opened inside this one was left open.
    bool commit(QString *error = nullptr);
    /// Rolls the level back and restores the protected cursors.
    void rollback();

private:
    struct Snapshots;
    Connection &conn_;
    std::shared_ptr<Snapshots> snapshots_;
    int level_ = 0;
    bool open_ = false;
    QString error_;
};

/// Several cursors written as one unit: either the database receives all their pending rows or
/// none, and a failed save leaves every cursor exactly as it was when the save began, so it can
/// be retried. The cursors' rows become committed after the outermost database commit.
class SaveUnit {
public:
    /// Adds a cursor to write, after those added before.
    void add(Cursor &cursor, UpdateTarget target);
    /// Writes every cursor in order in one (nested) transaction; false with `error` naming the
    /// cursor whose write failed.
    bool save(Connection &conn, QString *error = nullptr);

private:
    std::vector<std::pair<Cursor *, UpdateTarget>> items_;
};

} // namespace engine
