#include "counters.h"

#include "base/usermessage.h"

namespace shell {

namespace {

using engine::Dialect;
using engine::Value;

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

/// The outcome of raising a counter's row: failed (nullopt), no row (an empty inner value), or
/// the value the row holds afterwards.
using Raised = std::optional<std::optional<qint64>>;

/// Raises the counter's row by one. The UPDATE takes the row's write lock (the whole database's
/// on SQLite), held to the end of the transaction, so the value read after it is this caller's.
Raised raise(engine::Connection &conn, const QString &name)
{
    const std::vector<Value> key{Value::text(name)};
    std::optional<engine::ResultSet> rows;
    if (conn.dialect() == Dialect::PostgreSQL) {
        rows = conn.query(QStringLiteral("UPDATE dbcounters SET value = value + 1 WHERE counterid = ? RETURNING value"), key);
    } else if (conn.exec(QStringLiteral("UPDATE dbcounters SET value = value + 1 WHERE counterid = ?"), key)) {
        rows = conn.query(QStringLiteral("SELECT value FROM dbcounters WHERE counterid = ?"), key);
    }
    if (!rows) return std::nullopt;
    if (rows->rows.empty()) return Raised(std::in_place, std::nullopt);
    return Raised(std::in_place, rows->rows.front().front().toInteger());
}

/// Adds the row of a new counter at 0, unless another workstation added it meanwhile (the
/// unique index on the name decides; on SQL Server the key-range lock of the test).
bool create(engine::Connection &conn, const QString &name)
{
    const auto key = conn.nextKey(QStringLiteral("dbcounters"), QStringLiteral("uq_id"));
    if (!key) return false;
    switch (conn.dialect()) {
    case Dialect::SQLite:
    case Dialect::PostgreSQL:
        return conn.exec(QStringLiteral("INSERT INTO dbcounters (uq_id, counterid, value) VALUES (?, ?, 0) ON CONFLICT DO NOTHING"),
                         {Value::integer(*key), Value::text(name)});
    case Dialect::SqlServer:
        return conn.exec(QStringLiteral("INSERT INTO dbcounters (uq_id, counterid, value) SELECT ?, ?, 0 WHERE NOT EXISTS "
                                        "(SELECT 1 FROM dbcounters WITH (UPDLOCK, HOLDLOCK) WHERE counterid = ?)"),
                         {Value::integer(*key), Value::text(name), Value::text(name)});
    case Dialect::OtherOdbc:
        break;
    }
    return conn.exec(QStringLiteral("INSERT INTO dbcounters (uq_id, counterid, value) SELECT ?, ?, 0 WHERE NOT EXISTS "
                                    "(SELECT 1 FROM dbcounters WHERE counterid = ?)"),
                     {Value::integer(*key), Value::text(name), Value::text(name)});
}

/// One draw inside an open transaction level; `reason` says why it failed.
std::optional<qint64> draw(engine::Connection &conn, const QString &name, QString &reason)
{
    Raised raised = raise(conn, name);
    if (raised && !*raised) {
        if (!create(conn, name)) raised.reset();
        else raised = raise(conn, name);
    }
    if (!raised) {
        reason = conn.lastError();
        return std::nullopt;
    }
    if (!*raised) {
        reason = QStringLiteral("redak brojača nije pronađen ni nakon upisa");
        return std::nullopt;
    }
    return **raised;
}

/// The outcome of one try of a draw.
struct Attempt {
    std::optional<qint64> value;
    QString reason; ///< why it failed
    bool busy = false; ///< it failed because another connection held the lock
};

/// One try: a transaction of its own, or a savepoint inside the caller's. A failed try undoes
/// only itself; a successful one commits or joins the caller's work.
Attempt attempt(engine::Connection &conn, const QString &name)
{
    Attempt a;
    const int depth = conn.transactionDepth();
    auto abandon = [&](const QString &reason) {
        a.busy = conn.lastFailureWasBusy();
        a.reason = reason;
        while (conn.transactionDepth() > depth && conn.rollback()) {}
        return a;
    };
    if (!conn.begin()) return abandon(conn.lastError());
    QString reason;
    const auto value = draw(conn, name, reason);
    if (!value) return abandon(reason);
    if (!conn.commit()) return abandon(conn.lastError());
    a.value = value;
    return a;
}

} // namespace

int counterLockWaitMs() { return engine::nativeLockWaitMs(); }

void setCounterLockWaitMs(int ms) { engine::setNativeLockWaitMs(ms); }

std::optional<qint64> dbCounterGetNextValue(engine::Connection &conn, const QString &tccounterid, QString *error)
{
    const QString name = engine::alltrim(tccounterid);
    const QString what = QStringLiteral("Brojač \"%1\" nije moguće uvećati").arg(base::visibleControls(name));
    if (name.isEmpty()) {
        fail(error, QStringLiteral("Brojač nema naziv."));
        return std::nullopt;
    }
    if (base::visibleControls(name) != name) {
        fail(error, QStringLiteral("%1: naziv sadrži nedopušteni kontrolni znak.").arg(what));
        return std::nullopt;
    }
    if (name.size() > kCounterIdWidth) {
        fail(error, QStringLiteral("%1: naziv je dulji od %2 znakova.").arg(what).arg(kCounterIdWidth));
        return std::nullopt;
    }
    // On a native database the draw's BEGIN waits for another program's write lock (inside the
    // caller's transaction the lock is the caller's already); a wait that runs out is told so.
    const Attempt a = attempt(conn, name);
    if (!a.value && a.busy) {
        fail(error, base::withDetail(what + QStringLiteral(": ") + base::busyDatabaseText(engine::nativeLockWaitMs()), a.reason));
        return std::nullopt;
    }
    if (!a.value) {
        fail(error, base::withDetail(what + QLatin1Char('.'), a.reason));
        return std::nullopt;
    }
    return a.value;
}

} // namespace shell
