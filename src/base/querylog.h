#pragma once

#include <QString>
#include <QTime>

namespace base {

/// Toggles the SQL log switch `nsqllog` and says the new state in the message window until
/// a key or click: "SQLlog ima status ON datoteka je " + the log file, or "SQLlog ima status OFF".
void SqlLog();

/// The timing log of the cursor adapters' fills: "query_time_log.txt" in the current folder.
QString queryTimeLogPath();

/// Appends one line to the timing log: the adapter's name, the alias, the SELECT text, the
/// start and end time, the elapsed time (times in seconds since midnight, three decimals with
/// ","), and the row count, separated by TAB and ended by CR LF. False when the file cannot be
/// written.
bool appendQueryTimeLog(const QString &adapterName, const QString &alias, const QString &selectText,
                        const QTime &start, const QTime &end, int rows);

} // namespace base
