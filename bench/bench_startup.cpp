// The program's start-up up to the built dashboard (data-source list, database session and schema
// check, caches, session context, main window with its menus and side bar from dashboard.xml),
// beside the start of a bare Qt main window (the baseline), in the same run. Each ends when its
// window is shown and one pass of the event loop has run. Two pairs: whole program starts (this
// executable started again as a child in either role, from the process start to that point:
// what the user waits for), and the same work inside one running process (what the start-up
// itself adds). The user's choices are answered by hooks: the first data source, and the demo
// user taken as logged in (the password check is a deliberately slow Argon2id hash and is left
// out). Timed in pairs (benchpairs.h).

#include "benchpairs.h"

#include "demodata.h"
#include "mainwindow.h"
#include "startup.h"

#include "base/notices.h"
#include "shell/app.h"

#include "offscreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_startup: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

/// Notices go nowhere: nothing may wait for a key.
class QuietNotices : public base::NoticeSink {
public:
    void showMessage(const QString &, bool) override {}
    void clearMessage() override {}
    void messageBox(const QString &) override {}
};

/// The working folder with the demo installation and dashboard.xml, made once.
const QString &workingFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        QString error;
        if (!ncts::setUpDemo(dir.path(), QStringLiteral(NCTS_DATA_DIR), &error)) die("demo", error);
        if (!QFile::copy(QStringLiteral(NCTS_DATA_DIR "/dashboard.xml"), QDir(dir.path()).filePath("dashboard.xml")))
            die("dashboard", dir.path());
        return dir.path();
    }();
    return folder;
}

/// The start-up's hooks: the first data source, the demo user, and `shown` in place of the loop.
ncts::StartupHooks startupHooks(base::NoticeSink *notices, std::function<void()> shown)
{
    ncts::StartupHooks hooks;
    hooks.notices = notices;
    hooks.chooseDataSource = [](const std::vector<shell::DataSourceRow> &rows, QWidget *) {
        return rows.empty() ? std::nullopt : std::optional<shell::DataSourceRow>(rows.front());
    };
    hooks.login = [](engine::Connection &, shell::app &app, QWidget *) { app.ccurrentuserid = QStringLiteral("DEMO"); };
    hooks.eventLoop = [shown = std::move(shown)] {
        QApplication::processEvents();
        shown();
        return 0;
    };
    return hooks;
}

/// The settings of a run of the benchmark: a folder of their own; the schema of the source tree.
void useOwnSettings(const QString &folder)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QApplication::setOrganizationName(QStringLiteral("Ryx"));
    QApplication::setApplicationName(QStringLiteral("ncts-bench"));
    const QString schema = QStringLiteral(NCTS_DATA_DIR "/schema");
    if (QSettings().value(QStringLiteral("Database/schemaFolder")).toString() != schema)
        QSettings().setValue(QStringLiteral("Database/schemaFolder"), schema);
}

/// A child process in one role: "bare" shows a bare main window, "startup" runs the start-up in
/// `folder`; each ends the process at once when its window is up. Both use the parent's settings.
int childMain(int argc, char **argv, const QString &role, const QString &folder, const QString &settings)
{
    QApplication app(argc, argv);
    useOwnSettings(settings);
    if (role == QLatin1String("bare")) {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("NCTS"));
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
        std::fflush(nullptr);
        _exit(0);
    }
    QuietNotices notices;
    ncts::Startup startup(folder, startupHooks(&notices, [] {
        std::fflush(nullptr);
        _exit(0);
    }));
    startup.run();
    return 1; // the event loop was not reached
}

/// The settings folder of the benchmark run, which its children use too.
QString &settingsFolder()
{
    static QString folder;
    return folder;
}

/// Starts this executable as a child in `role` and waits for its end.
void runChild(const QString &role)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + role, workingFolder(), settingsFolder()});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        die("child", role + QStringLiteral(" did not start its window"));
}

void showBareWindow()
{
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("NCTS"));
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
    }
    QApplication::processEvents();
}

void startUp()
{
    static QuietNotices notices;
    bool shown = false;
    {
        ncts::Startup startup(workingFolder(), startupHooks(&notices, [&] { shown = true; }));
        if (startup.run() != 0 || !shown) die("start-up", QStringLiteral("did not reach the event loop"));
    }
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenPlatform();
    if (argc == 4 && std::string(argv[1]).rfind("--child=", 0) == 0)
        return childMain(argc, argv, QString::fromLocal8Bit(argv[1] + 8), QString::fromLocal8Bit(argv[2]),
                         QString::fromLocal8Bit(argv[3]));
    QApplication app(argc, argv);
    QTemporaryDir settings;
    settingsFolder() = settings.path();
    useOwnSettings(settings.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    workingFolder();
    benchpairs::registerPair(
        "BM_ProgramStart", "start-up to the main window, whole program / bare Qt window", 2.0,
        [] { runChild(QStringLiteral("bare")); }, [] { runChild(QStringLiteral("startup")); });
    benchpairs::registerPair(
        "BM_StartInProcess", "start-up to the main window, inside a running process / bare Qt window", 0,
        [] { showBareWindow(); }, [] { startUp(); });
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    return 0;
}
