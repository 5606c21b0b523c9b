#pragma once

#include "dashboardmodel.h"

#include <QByteArray>

namespace shell {

/// The outcome of reading the resource file of the main window.
struct DashboardLoad {
    enum class Status {
        Loaded,      ///< a Dashboard root was read into `dashboard`
        NoDashboard, ///< the root is not a dashboard: nothing to build, nothing to report
        Failed,      ///< no file, not well-formed XML, or an error in the root: see `error`
    };
    Status status = Status::Failed;
    QString error;
    DashboardDef dashboard;
};

/// Reads a dashboard resource text: menus (Menu, Pad, Item to any depth), side bars
/// (Navigator, Folder, FolderItem) and navigation toolbars (Object). Comments, processing
/// instructions and white space are skipped; a DOCTYPE is refused; no entity is expanded and
/// nothing is fetched. `source` names the text in messages.
DashboardLoad loadDashboardText(const QByteArray &xml,
                                const QString &source = QStringLiteral("dashboard.xml"));
/// Reads a dashboard resource file; a missing or unreadable file fails.
DashboardLoad loadDashboardFile(const QString &path);

/// Readies the XML parser; called once on the main thread before loadDashboardFile runs on a worker.
void prepareDashboardParser();

} // namespace shell
