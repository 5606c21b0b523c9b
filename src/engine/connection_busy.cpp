#include "connection.h"

// The busy road of a native database: when another process holds SQLite's write lock longer than
// the busy timeout, a statement fails with SQLITE_BUSY (or SQLITE_LOCKED); callers that can start
// their short transaction again (the counters) ask for that answer to retry.

namespace engine {

namespace {

constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

} // namespace

bool Connection::lastFailureWasBusy() const
{
    if (engine_ != EngineKind::Native || lastErrorCode_.isEmpty()) return false;
    bool ok = false;
    // Extended result codes (SQLITE_BUSY_SNAPSHOT, SQLITE_LOCKED_SHAREDCACHE...) keep the
    // primary code in their low byte.
    const int primary = lastErrorCode_.toInt(&ok) & 0xff;
    return ok && (primary == kSqliteBusy || primary == kSqliteLocked);
}

} // namespace engine
