#include "dashboardprogram.h"

#include "mainwindow.h"

#include "shell/app.h"
#include "shell/dashboardbuilder.h"
#include "shell/dashboardloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>

namespace ncts {

QString findDashboardFile(const QString &workingFolder)
{
    QStringList folders{workingFolder};
    const QString exe = QCoreApplication::applicationDirPath();
    if (!exe.isEmpty())
        folders << exe << exe + QStringLiteral("/data") << exe + QStringLiteral("/../data")
                << exe + QStringLiteral("/../../data") << exe + QStringLiteral("/../share/ncts/data");
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder), kDashboardFileName);
        if (file.isFile()) return file.absoluteFilePath();
    }
    return QString();
}

DashboardProgram runDashboardProgram(MainWindow &window, const QString &workingFolder,
                                     shell::CommandRegistry &commands, shell::env &environment,
                                     const std::function<QString()> &locate)
{
    DashboardProgram result;
    QString path = findDashboardFile(workingFolder);
    if (path.isEmpty() && locate) path = locate();
    if (path.isEmpty()) {
        result.error = QStringLiteral("Datoteka %1 nije pronađena.").arg(kDashboardFileName);
        return result;
    }

    window.mdiArea()->setBackground(Qt::white);
    const shell::DashboardLoad load = shell::loadDashboardFile(path);
    switch (load.status) {
    case shell::DashboardLoad::Status::Failed:
        result.error = load.error;
        return result;
    case shell::DashboardLoad::Status::NoDashboard:
        break;
    case shell::DashboardLoad::Status::Loaded:
        result.dashboard = shell::buildDashboard(&window, load.dashboard, commands);
        break;
    }
    result.ok = true;

    // Windows keep inside the surface the documents are shown on.
    if (window.layout()) window.layout()->activate();
    environment.nuileft = 0;
    environment.nuitop = 0;
    environment.nuiwidth = window.mdiArea()->width();
    environment.nuiheight = window.mdiArea()->height();
    return result;
}

} // namespace ncts
