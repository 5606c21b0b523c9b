/*
 * Finds the dashboard file, reads it, if wished ahead of time on a worker thread, and builds the
 * main window's dashboard from it. A DashboardReading starts its worker when it is made;
 * runDashboardProgram() later searches for the file anew and asks load() for the path it found. A
 * file that is missing or fails to load ends with ok false and an error text, while one without a
 * dashboard ends with ok true and a null pointer.
 */
#include "dashboardprogram.h"

#include "mainwindow.h"

#include "shell/app.h"
#include "shell/dashboardbuilder.h"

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
        // A folder of that name is passed over, and the first match in the order above wins.
        if (file.isFile()) return file.absoluteFilePath();
    }
    return QString();
}

DashboardReading::DashboardReading(const QString &workingFolder)
    : path_(findDashboardFile(workingFolder))
{
    if (path_.isEmpty()) return;
    const QFileInfo file(path_);
    // Size and time are noted before the worker starts, so a change made while it reads shows up
    // in load().
    size_ = file.size();
    changed_ = file.lastModified();
    shell::prepareDashboardParser();
    // The lambda owns a copy of the path, so the worker touches no member of this object.
    reading_ = std::async(std::launch::async, [path = path_] { return shell::loadDashboardFile(path); });
}

DashboardReading::~DashboardReading()
{
    // The future is not valid when no file was found or load() has taken the result.
    if (reading_.valid()) reading_.wait();
}

shell::DashboardLoad DashboardReading::load(const QString &path)
{
    if (!reading_.valid() || path != path_) return shell::loadDashboardFile(path);
    // get() empties the future, so the early reading is handed out at most once; a later call
    // reads the file again.
    shell::DashboardLoad read = reading_.get();
    const QFileInfo now(path);
    if (!now.isFile() || now.size() != size_ || now.lastModified() != changed_) return shell::loadDashboardFile(path);
    return read;
}

DashboardProgram runDashboardProgram(MainWindow &window, const QString &workingFolder,
                                     shell::CommandRegistry &commands, shell::env &environment,
                                     const std::function<QString()> &locate, DashboardReading *reading)
{
    DashboardProgram result;
    QString path = findDashboardFile(workingFolder);
    if (path.isEmpty() && locate) path = locate();
    if (path.isEmpty()) {
        result.error = QStringLiteral("Datoteka %1 nije pronađena.").arg(kDashboardFileName);
        return result;
    }

    window.mdiArea()->setBackground(Qt::white);
    const shell::DashboardLoad load = reading ? reading->load(path) : shell::loadDashboardFile(path);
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
    // The layout is activated first so that the sizes read below are current, not those from
    // before the dashboard was built.
    environment.nuileft = 0;
    environment.nuitop = 0;
    environment.nuiwidth = window.mdiArea()->width();
    environment.nuiheight = window.mdiArea()->height();
    return result;
}

} // namespace ncts
