/*
 * Starts other programs without a shell, either detached (WinExecCmd) or with the caller blocked
 * until the end (RUNMODAL). Both report a failed start in a message box.
 */
#include "launch.h"

#include "notices.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace base {

void WinExecCmd(const QString &commandLine)
{
    showMessage(commandLine);
    // The line `prog "a b" c` gives the program prog and the arguments "a b" and "c".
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

bool RUNMODAL(const QString &command, bool lchkpath)
{
    const auto missing = [&command] {
        messageBox(QStringLiteral("Datoteka ") + command + QStringLiteral(" ne postoji !"));
        return false;
    };
    QString program;
    QStringList args;
    if (lchkpath) {
        // A folder of that name also counts as missing.
        if (!QFileInfo(command).isFile()) return missing();
        program = command;
    } else {
        args = QProcess::splitCommand(command);
        if (args.isEmpty()) return missing();
        program = args.takeFirst();
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // The -1 removes the time limit, so false here means that the start failed, not that it was
    // slow.
    if (!process.waitForStarted(-1)) return missing();
    // Blocks the calling thread without running its event loop. The exit code is not looked at:
    // true means that the program was started, not that it succeeded.
    process.waitForFinished(-1);
    return true;
}

int chkAddonPack()
{
    return 1;
}

} // namespace base
