#include "connection.h"

#include "sqliteread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

// The busy road of a native database: when another process holds SQLite's write lock longer than
// the busy timeout, a statement fails with SQLITE_BUSY (or SQLITE_LOCKED). Every write that takes
// the lock itself (a transaction's BEGIN IMMEDIATE, a key-block reservation, a statement outside
// a transaction) is started again with growing pauses until the run's lock wait has passed; only
// then it fails, with lastFailureWasBusy() still true so the caller can say why.

namespace engine {

namespace {

constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kDefaultLockWaitSeconds = 30;
constexpr int kBusyTimeoutMs = 5000;
/// The first pause between two tries and the longest one; each pause doubles the last.
constexpr int kFirstPauseMs = 2;
constexpr int kLongestPauseMs = 200;

int &lockWaitOverride()
{
    static int ms = 0;
    return ms;
}

LockWaitObserver &lockWaitObserver()
{
    static LockWaitObserver observer;
    return observer;
}

} // namespace

int nativeLockWaitMs()
{
    if (lockWaitOverride() > 0) return lockWaitOverride();
    int seconds = kDefaultLockWaitSeconds;
    if (!QCoreApplication::organizationName().isEmpty()) {
        bool ok = false;
        const int configured = QSettings().value(QStringLiteral("Counters/lockWaitSeconds")).toInt(&ok);
        if (ok && configured > 0) seconds = configured;
    }
    return seconds * 1000;
}

void setNativeLockWaitMs(int ms) { lockWaitOverride() = std::max(0, ms); }

LockWaitOverride::LockWaitOverride(int ms)
    : previous_(lockWaitOverride())
{
    setNativeLockWaitMs(ms);
}

LockWaitOverride::~LockWaitOverride() { lockWaitOverride() = previous_; }

LockWaitObserver setLockWaitObserver(LockWaitObserver observer)
{
    return std::exchange(lockWaitObserver(), std::move(observer));
}

bool Connection::lastFailureWasBusy() const
{
    if (engine_ != EngineKind::Native || lastErrorCode_.isEmpty()) return false;
    bool ok = false;
    // Extended result codes (SQLITE_BUSY_SNAPSHOT, SQLITE_LOCKED_SHAREDCACHE...) keep the
    // primary code in their low byte.
    const int primary = lastErrorCode_.toInt(&ok) & 0xff;
    return ok && (primary == kSqliteBusy || primary == kSqliteLocked);
}

void Connection::setBusyTimeout(int ms)
{
    if (ms == busyTimeoutMs_) return;
    if (sqlite3 *h = sqliteread::nativeHandle(db_)) {
        sqlite3_busy_timeout(h, ms);
        busyTimeoutMs_ = ms;
    }
}

bool Connection::waitingForLock(const std::function<bool()> &attempt)
{
    if (engine_ != EngineKind::Native) return attempt();
    // A wait shorter than SQLite's own (a test's) bounds the first try as well.
    if (lockWaitOverride() > 0 && lockWaitOverride() < kBusyTimeoutMs) setBusyTimeout(lockWaitOverride());
    QElapsedTimer waited; // the wait counts from the first try, SQLite's own busy wait included
    waited.start();
    bool ok = attempt();
    if (ok || !lastFailureWasBusy()) {
        setBusyTimeout(kBusyTimeoutMs);
        return ok;
    }
    const int limit = nativeLockWaitMs();
    const LockWaitObserver observer = lockWaitObserver();
    if (observer) observer(true);
    int pause = kFirstPauseMs;
    while (!ok && lastFailureWasBusy() && waited.elapsed() < limit) {
        // A little jitter keeps workstations that wait together from asking in step.
        QThread::msleep(ulong(pause + int(QRandomGenerator::global()->bounded(pause + 1))));
        pause = std::min(pause * 2, kLongestPauseMs);
        const qint64 left = limit - waited.elapsed();
        if (left <= 0) break;
        setBusyTimeout(int(std::clamp<qint64>(left, 1, kBusyTimeoutMs)));
        ok = attempt();
    }
    setBusyTimeout(kBusyTimeoutMs);
    if (observer) observer(false);
    if (!ok && lastFailureWasBusy())
        lastError_ = QStringLiteral("another program held the write lock for the whole wait of %1 s: %2")
                         .arg(std::max(1, (limit + 500) / 1000))
                         .arg(lastError_);
    return ok;
}

} // namespace engine
