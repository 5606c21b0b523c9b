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
std::optional<qint64> dbCounterGetNextValue(engine::Connection &conn, const QString &tccounterid,
                                            QString *error = nullptr);

} // namespace shell
