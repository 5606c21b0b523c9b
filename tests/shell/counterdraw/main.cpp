// Draws numbers from a counter of a test database, as one workstation would, for the tests of
// counters shared between processes: counter_draw sqlite <database file> <counter> <count>, or
// counter_draw odbc <schema> <counter> <count> with the connection text in NCTS_TEST_ODBC.
// Prints one number a line; a failed draw ends it with exit code 1 and the reason on stderr.
#include "shell/counters.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // Qt loads its SQL drivers only with an application object
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: counter_draw sqlite|odbc <file or schema> <counter> <count>\n");
        return 2;
    }
    engine::Connection conn;
    bool open = false;
    if (args[1] == QLatin1String("sqlite")) {
        open = conn.openNative(args[2]);
    } else {
        open = conn.openOdbc(QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")))
               && conn.exec(QStringLiteral("SET search_path TO ") + args[2]);
    }
    if (!open) {
        std::fprintf(stderr, "counter_draw: %s\n", qPrintable(conn.lastError()));
        return 1;
    }
    const int count = args[4].toInt();
    for (int i = 0; i < count; ++i) {
        QString error;
        const auto value = shell::dbCounterGetNextValue(conn, args[3], &error);
        if (!value) {
            std::fprintf(stderr, "counter_draw: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(*value));
    }
    return 0;
}
