#pragma once

#include <QString>

namespace base {

/// A message for the user: the Croatian text first, then on a line of its own the technical
/// detail (a driver's or the system's words, often English) when there is one.
QString withDetail(const QString &text, const QString &detail);

/// Why a write on a native database failed when another program held its write lock for the
/// whole wait of `waitedMs`: one sentence, for every write alike (counters, new rows, saves).
QString busyDatabaseText(int waitedMs);

/// Whether the database's or the engine's text of a failure says that the write lock was busy.
bool isBusyDetail(const QString &detail);

/// The text with every control character shown as its visible picture ("␀" for NUL, "␉" for a
/// tab...), so a refused name or text shows what it really holds.
QString visibleControls(const QString &text);

} // namespace base
