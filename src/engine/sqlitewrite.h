#pragma once

#include "value.h"

#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Statements with parameters run straight through the SQLite C API on the handle of Qt's SQLite
// connection, each text prepared once and reused: the writes of a save (and every other statement
// Connection::exec repeats with new values) skip Qt's per-statement work, and values are bound
// from the engine's values without passing through QVariant.
namespace engine::sqlitewrite {

/// The values bound to a statement: an array of values, or an array of pointers to values held
/// elsewhere.
struct Params {
    const Value *values = nullptr;
    const Value *const *pointers = nullptr;
    std::size_t count = 0;

    const Value &at(std::size_t i) const { return pointers ? *pointers[i] : values[i]; }
};

/// The prepared statements of one SQLite handle, by their text.
class Statements {
public:
    Statements() = default;
    ~Statements();
    Statements(const Statements &) = delete;
    Statements &operator=(const Statements &) = delete;

    /// Finalizes every statement (before the handle closes) and forgets the handle.
    void clear();
    /// The handle the statements belong to; null until one is given (and after `clear`).
    sqlite3 *handle() const { return handle_; }
    void setHandle(sqlite3 *handle) { handle_ = handle; }
    /// Runs one statement with `?` placeholders bound to `params` as Connection::exec binds them
    /// (texts without trailing blanks, empty dates NULL, logicals 0/1, dates ISO texts); rows a
    /// statement returns are read and dropped. `changes` receives the rows the statement changed.
    /// False with the SQLite message and result code. `sending`, when given, is told the text
    /// once its values are bound, just before it runs: not for a statement refused before.
    bool exec(const QString &sql, const Params &params, int *changes, QString *error, QString *code,
              void (*sending)(const QString &) = nullptr);
    /// Whether the last `bound` (or `exec`) refused a text value for its NUL character, with
    /// the words of sqlvalues::nulRefusal: such a text is not stored, and nothing was sent.
    bool refusedValue() const { return refused_; }

    /// The statement of `sql`, prepared once and kept, with `params` bound as `exec` binds them
    /// and ready to step (the reads take their rows from it); null with the SQLite message and
    /// result code when it cannot be prepared or bound. The bound texts live in this object:
    /// step it to its end, then hand it back with `release`, before anything else runs here.
    sqlite3_stmt *bound(const QString &sql, const Params &params, QString *error, QString *code);
    /// Resets a statement of `bound`, so that it holds no read open. Its bindings are left to the
    /// next `bound`, which binds every parameter afresh before the statement runs again.
    void release(sqlite3_stmt *st);

private:
    /// Binds `v` as parameter `index`; a text or date is written at `out` (moved on past it)
    /// and bound from there, unless it does not fit before `end`.
    int bind(sqlite3_stmt *st, int index, const Value &v, char *&out, const char *end);

    sqlite3 *handle_ = nullptr;
    QHash<QString, sqlite3_stmt *> statements_;
    /// The statement run last and its text, kept shared: a caller that runs the same text again
    /// (a save writing row after row) finds it by the text's address, without hashing it.
    QString lastSql_;
    sqlite3_stmt *last_ = nullptr;
    std::string text_; ///< the UTF-8 texts and dates of the statement being run
    bool refused_ = false;
};

/// The statements a connection keeps for `handle` (made on first use, given the handle after
/// a `clear`).
Statements &statementsOf(std::unique_ptr<Statements> &kept, sqlite3 *handle);

} // namespace engine::sqlitewrite
