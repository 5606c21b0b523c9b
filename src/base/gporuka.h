#pragma once

#include "engine/lifetime.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace engine {
class Connection;
}

namespace base {

/// What the error handler of the maker's suite does after an error.
enum class GPorukaOutcome {
    Retry,    ///< the failing command is run again (1707: structural index file not found)
    Continue, ///< the program goes on with the next command (1705: file in use)
    Quit,     ///< reported and logged; the forms are closed and the event loop ended
};

/// The surroundings of the error handler; every member may be left as it is.
struct GPorukaHost {
    /// The application's name: the report's program line and the log file's name.
    QString applicationName = QStringLiteral("Ryx");
    /// The error log file; empty: errorLogFile() under the working folder.
    QString logFile;
    /// Its open transaction level is rolled back; none when null.
    engine::Watch<engine::Connection> connection;
    /// Shows a message box (with the stop icon when `stop`); empty: a Qt message box.
    std::function<void(const QString &title, const QString &text, bool stop)> show;
    /// Ends the program; empty: every window is closed and the event loop ended.
    std::function<void()> quit;
};

/// The hint under the error report: for file seek and read errors (1103, 1104) the network or
/// disk, for all others a request to write the details down and call the maker.
QString gPorukaHint(int errorNumber);

/// The error report: error number, program, line, the two error texts and the hint, one per
/// line, the lines separated by carriage returns.
QString gPorukaReport(int errorNumber, const QString &errorText, const QString &errorText2,
                      const QString &programName, int lineNumber);

/// The error log file of a program: "Q_7/exe/error_log_" + the name in lower case + ".txt"
/// under the folder.
QString errorLogFile(const QString &folder, const QString &programName);

/// The workstation's network identity: machine name and login user joined by " # ".
QString networkName();

/// The user a write is stamped with: `oappset().ckorisnik` when set, else networkName().
QString auditUser();

/// One record of the error log: "*_*", the network name "workstation # user", the date and
/// time, a carriage return, the report and a carriage return.
QString errorLogRecord(const QString &report, const QString &networkName, const QDateTime &when);

/// Appends a record to the log file (UTF-8), creating the file and its folder when missing;
/// false when it cannot be written.
bool appendErrorLog(const QString &file, const QString &record);

/// The run-time error handler of the maker's suite: 1707 is retried, 1705 rolls back and goes
/// on; any other error is shown, rolled back, logged and ends the program.
GPorukaOutcome G_PORUKA(int errorNumber, const QString &errorText, const QString &errorText2,
                        const QString &programName, int lineNumber,
                        const GPorukaHost &host = GPorukaHost());

} // namespace base
