#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widget tests need no screen; the test listing at build time runs without one too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The installation settings of the tests live in a folder of their own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication::setOrganizationName(QStringLiteral("Ryx"));
    QApplication::setApplicationName(QStringLiteral("ncts-tests"));
    // The program finds the schema beside its executable; the tests run from the build folder.
    QSettings().setValue(QStringLiteral("Database/schemaFolder"), QStringLiteral(NCTS_DATA_DIR "/schema"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
