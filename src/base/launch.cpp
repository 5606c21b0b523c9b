#include "launch.h"

#include "notices.h"

#include <QProcess>
#include <QStringList>

namespace base {

void WinExecCmd(const QString &commandLine)
{
    showMessage(commandLine);
    QStringList args = QProcess::splitCommand(commandLine);
    bool started = false;
    if (!args.isEmpty()) {
        const QString program = args.takeFirst();
        QProcess process;
        process.setProgram(program);
        process.setArguments(args);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        started = process.startDetached();
    }
    if (!started)
        messageBox(QStringLiteral("Greška kod izvođenjanj komande WinExec :") + commandLine);
    clearMessage();
}

int chkAddonPack()
{
    return 1;
}

} // namespace base
