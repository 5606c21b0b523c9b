// ncts-demo-init WORKING-FOLDER DATA-FOLDER: makes the demo installation (database and data-source
// list) in the working folder when it is missing, and prints the demo user's password once.

#include "demodata.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ryx"));
    QCoreApplication::setApplicationName(QStringLiteral("ncts"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: ncts-demo-init WORKING-FOLDER DATA-FOLDER\n");
        return 2;
    }
    QString error;
    const auto setup = ncts::setUpDemo(args[1], args[2], &error);
    if (!setup) {
        std::fprintf(stderr, "ncts-demo-init: %s\n", qPrintable(error));
        return 1;
    }
    // The demo's namespaces of the customs messages: examples, set only where the installation
    // has none of its own (the real ones are the customs administration's).
    QSettings settings;
    if (!settings.contains(QStringLiteral("G2B/namespaceBase")))
        settings.setValue(QStringLiteral("G2B/namespaceBase"), QStringLiteral("http://ncts.example.hr"));
    if (!settings.contains(QStringLiteral("G2B/b2gNamespaceBase")))
        settings.setValue(QStringLiteral("G2B/b2gNamespaceBase"), QStringLiteral("http://b2g.example.hr"));
    if (setup->created) {
        std::printf("ncts-demo-init: made the demo database %s\n", qPrintable(setup->databasePath));
        for (const ncts::DemoUser &user : setup->users)
            std::printf("  login name: %s\n  password:   %s\n"
                        "  (shown only this once; the database keeps only its hash)\n",
                        qPrintable(user.loginName), qPrintable(user.password));
    }
    return 0;
}
