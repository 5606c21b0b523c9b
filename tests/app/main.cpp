#include "apptestsupport.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

/// Looks after each test for a window or modal dialog it left open, or a quit it left standing, which would stand in the
/// way of the tests after it when the binary runs as one process. Each is named, closed, and
/// makes the run fail.
class LeftOpenWindows : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        ++endedTests();
        QStringList left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            left << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
            w->close();
            if (w->isVisible()) w->hide();
        }
        if (quitPending()) {
            left << QStringLiteral("a quit of the application");
            clearPendingQuit();
        }
        if (left.isEmpty()) return;
        found_ << QStringLiteral("%1.%2 left open: %3")
                      .arg(QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name()), left.join(QStringLiteral(", ")));
    }

    /// Says what was left open; false when anything was.
    bool report() const
    {
        for (const QString &line : found_) std::fprintf(stderr, "%s\n", qPrintable(line));
        return found_.isEmpty();
    }

private:
    QStringList found_;
};

} // namespace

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
    auto *leftOpen = new LeftOpenWindows; // owned by GoogleTest's listener list
    ::testing::UnitTest::GetInstance()->listeners().Append(leftOpen);
    const int rc = RUN_ALL_TESTS();
    return leftOpen->report() ? rc : 1;
}
