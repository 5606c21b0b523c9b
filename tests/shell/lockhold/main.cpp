// Holds a lock of a test database for a while, as another program or workstation would, for the
// tests of writes that wait for it: lock_hold sqlite <database file> <ms> takes the native
// database's write lock (BEGIN IMMEDIATE); lock_hold odbc <schema> <ms> <statement> runs the
// statement (a SELECT ... FOR UPDATE) in a transaction, with the connection text in
// NCTS_TEST_ODBC. Prints "locked" once it holds the lock, then lets it go after <ms>.
#include "engine/connection.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // Qt loads its SQL drivers only with an application object
    const QStringList args = app.arguments();
    const bool odbc = args.size() == 5 && args[1] == QLatin1String("odbc");
    if (!(args.size() == 4 && args[1] == QLatin1String("sqlite")) && !odbc) {
        std::fprintf(stderr, "usage: lock_hold sqlite <file> <ms> | lock_hold odbc <schema> <ms> <statement>\n");
        return 2;
    }
    engine::Connection conn;
    bool held = false;
    if (odbc) {
        held = conn.openOdbc(QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")))
               && conn.exec(QStringLiteral("SET search_path TO ") + args[2]) && conn.begin() && conn.query(args[4]).has_value();
    } else {
        held = conn.openNative(args[2]) && conn.begin();
    }
    if (!held) {
        std::fprintf(stderr, "lock_hold: %s\n", qPrintable(conn.lastError()));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    QThread::msleep(ulong(args[3].toInt()));
    if (!conn.commit()) {
        std::fprintf(stderr, "lock_hold: %s\n", qPrintable(conn.lastError()));
        return 1;
    }
    return 0;
}
