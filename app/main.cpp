#include "buildinfo.h"
#include "startup.h"

#include "base/qttexts.h"
#include "base/runtimefolder.h"
#include "engine/connection.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    // A desktop without a private runtime folder gets one of the program's own for the run.
    const auto runtimeFolder = base::providePrivateRuntimeFolder();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ryx"));
    QApplication::setApplicationName(QStringLiteral("ncts"));
    QApplication::setApplicationVersion(QString::fromUtf8(ncts::kProductVersion));
    // While a write waits for another program's lock on a native database, the pointer is busy.
    engine::setLockWaitObserver([](bool waiting) {
        if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    });
    // Qt's own dialogs (file dialogs, their buttons) in Croatian.
    base::installCroatianQtTexts();
    // The program works in the folder it is started from: sectordata.xml, the native
    // databases and locdata/ live there.
    ncts::Startup startup(QDir::currentPath());
    return startup.run();
}
