#pragma once

#include <QString>

#include <functional>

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

/// The outcome of the dashboard program.
struct DashboardProgram {
    bool ok = false;                   ///< false: the program must end after showing `error`
    QString error;
    shell::Dashboard *dashboard = nullptr; ///< null also when the file describes no dashboard
};

/// Builds the main window's menus, side bar and toolbar from "dashboard.xml": found by
/// findDashboardFile, else asked of `locate` (an empty answer: not found). The main window's
/// surface turns white and the usable area of `environment` becomes the whole window surface.
DashboardProgram runDashboardProgram(MainWindow &window, const QString &workingFolder,
                                     shell::CommandRegistry &commands, shell::env &environment,
                                     const std::function<QString()> &locate = {});

} // namespace ncts
