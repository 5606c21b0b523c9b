/*
 * Reports a failed fill of a cursor adapter in two message boxes, then ends the program. The texts
 * are gathered from the adapter and its connection first, then the open transactions are undone,
 * then the boxes appear and the installed ending runs. That order matters because whether the
 * report reads as ODBC is decided from the open connection. The ending is a single function object
 * shared by the whole process.
 */
#include "caerrormessage.h"

#include "datacursor.h"
#include "notices.h"

#include "engine/connection.h"

#include <QCoreApplication>

#include <cstdlib>
#include <utility>

namespace base {

namespace {

constexpr int kStopIcon = 16;
constexpr int kOdbcErrorNumber = 1526;
const QString kNull = QStringLiteral(".NULL.");

FatalEnd &installedEnd()
{
    // Built on first use, so an ending can be installed even while other static objects are being
    // set up.
    static FatalEnd end;
    return end;
}

// A missing or closed connection counts as not ODBC, so its report takes the shorter layout and
// ends in ".NULL.".
bool overOdbc(const datacursor &adapter)
{
    const engine::Connection *conn = adapter.connection();
    return conn && conn->isOpen() && conn->engine() == engine::EngineKind::Odbc;
}

QString orNull(const QString &s) { return s.isEmpty() ? kNull : s; }

/// Undoes every open level of the connection; a level that will not roll back ends the
/// connection, which rolls the transaction back in the database.
void rollBackEverything(engine::Connection *conn)
{
    if (!conn || !conn->isOpen()) return;
    while (conn->transactionDepth() > 0) {
        if (!conn->rollback()) {
            conn->close();
            return;
        }
    }
}

} // namespace

FatalEnd setFatalEnd(FatalEnd end) { return std::exchange(installedEnd(), std::move(end)); }

void defaultFatalEnd()
{
    // This call only asks the event loop to quit and returns; the next one really ends the
    // process.
    if (QCoreApplication::instance()) QCoreApplication::exit(1);
    std::exit(1);
}

QString caerrormessageText(const datacursor &adapter)
{
    const bool odbc = overOdbc(adapter);
    QStringList lines;
    lines << QStringLiteral("Objekt :") + adapter.name() + QStringLiteral(" Alias ") + adapter.alias();
    lines << (odbc ? QString::number(kOdbcErrorNumber) : orNull(adapter.lastErrorCode()));
    lines << orNull(adapter.lastError());
    // An ODBC report has five lines and the other kind four, because 1526 already took the place
    // of the driver's code.
    if (odbc) lines << orNull(adapter.lastErrorCode());
    const engine::Connection *conn = adapter.connection();
    if (!conn || !conn->isOpen()) lines << kNull;
    else lines << orNull(odbc ? conn->redactedConnectionText() : conn->nativePath());
    return lines.join(QLatin1Char('\r'));
}

QString caerrormessageTitle(const datacursor &adapter)
{
    return overOdbc(adapter) ? QStringLiteral("Cursor Adapter ODBC Greška ") : QStringLiteral("Cursor Adapter UBX Greška ");
}

void caerrormessage(const datacursor &adapter)
{
    // The texts first: the rollback may end the connection they describe.
    const QString details = caerrormessageText(adapter);
    const QString title = caerrormessageTitle(adapter);
    rollBackEverything(adapter.connection());
    messageBox(adapter.selectCmd());
    messageBox(details, kStopIcon, title);
    if (const FatalEnd &end = installedEnd()) end();
    else defaultFatalEnd();
}

} // namespace base
