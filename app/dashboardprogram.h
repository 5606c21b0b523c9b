#pragma once

#include "shell/dashboardloader.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <future>

namespace shell {
class CommandRegistry;
class Dashboard;
class env;
} // namespace shell

namespace ncts {

class MainWindow;

/// The file the main window's menus, side bar and toolbar are read from.
inline const QString kDashboardFileName = QStringLiteral("dashboard.xml");

/// Where "dashboard.xml" is: the working folder, then the program's search path (beside the
/// executable, its data/ folder, data/ one or two folders above it, which is the source tree
/// of a build folder, or share/ncts/data). Empty when it is in none of them.
QString findDashboardFile(const QString &workingFolder);

/// "dashboard.xml" as findDashboardFile finds it, read on a worker thread from the moment this is
/// made, beside the data source and the login. The dashboard is built from that reading only
/// when the file found then is the one read and unchanged since (size and time of the last
/// change); else it is read again. Waits for the worker when it goes.
class DashboardReading {
public:
    explicit DashboardReading(const QString &workingFolder);
    ~DashboardReading();

    DashboardReading(const DashboardReading &) = delete;
    DashboardReading &operator=(const DashboardReading &) = delete;

    /// The file at `path` as it is now.
    shell::DashboardLoad load(const QString &path);

private:
    QString path_;
    qint64 size_ = -1;
    QDateTime changed_;
    std::future<shell::DashboardLoad> reading_;
};

/// The outcome of the dashboard program.
struct DashboardProgram {
    bool ok = false;                   ///< false: the program must end after showing `error`
    QString error;
    shell::Dashboard *dashboard = nullptr; ///< null also when the file describes no dashboard
};

/// Builds the main window's menus, side bar and toolbar from "dashboard.xml": found by
/// findDashboardFile, else asked of `locate` (an empty answer: not found). The main window's
/// surface turns white and the usable area of `environment` becomes the whole window surface.
/// The file is taken from `reading` when it holds it unchanged.
DashboardProgram runDashboardProgram(MainWindow &window, const QString &workingFolder,
                                     shell::CommandRegistry &commands, shell::env &environment,
                                     const std::function<QString()> &locate = {},
                                     DashboardReading *reading = nullptr);

} // namespace ncts
