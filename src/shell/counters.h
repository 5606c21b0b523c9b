#pragma once

#include "engine/connection.h"

#include <QString>

#include <optional>

namespace shell {

/// Width of a counter name (field `counterid` of table `dbcounters`).
inline constexpr int kCounterIdWidth = 20;

/// The next value of the named counter of table `dbcounters`, shared by every workstation: one
/// atomic read-increment-write. Inside an open transaction the draw joins it and is undone by
/// its rollback; otherwise it runs in a short transaction of its own. A counter without a row
/// is created and hands out 1. The name (without surrounding blanks) is matched exactly,
/// letter case included. A draw that fails answers nullopt with `error` set, never a number;
/// it leaves an enclosing transaction open as it was before the draw.
///
/// On a native database, where another process may hold the write lock, a draw outside a
/// transaction asks for the lock at its start (BEGIN IMMEDIATE), which waits for it up to
/// counterLockWaitMs(); only then it fails, saying so. A name holding a control character is
/// refused with the character shown.
std::optional<qint64> dbCounterGetNextValue(engine::Connection &conn, const QString &tccounterid,
                                            QString *error = nullptr);

/// How long a counter draw (as every write) on a native database waits for the write lock, all
/// its tries together: engine::nativeLockWaitMs().
int counterLockWaitMs();
/// Sets the wait for this run (milliseconds); 0 or less: back to the setting.
void setCounterLockWaitMs(int ms);

} // namespace shell
