#pragma once

#include "dashboardmodel.h"

class QMainWindow;

namespace shell {

class CommandRegistry;
class Dashboard;

/// Puts what the resource file describes on the main window: the first menu bar becomes the
/// window's menu bar (further ones are built, kept by name and not shown), each side bar is
/// docked at the left and each navigation toolbar (the class registered as
/// `genclass.xtbrstdmanagednav`, a plain toolbar while none is) at the top. Choosing a menu
/// line or a side-bar button runs its command text through `commands`, which must outlive the
/// window. The notes of skipped elements are shown in the message window. Returns the
/// dashboard, a child of `window`.
Dashboard *buildDashboard(QMainWindow *window, const DashboardDef &def, CommandRegistry &commands);

} // namespace shell
