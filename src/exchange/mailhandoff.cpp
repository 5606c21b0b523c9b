/*
 * Runs xdg-email as a child process, blocking the caller until it ends or a time limit passes, and
 * words the message for when that fails.
 */
#include "mailhandoff.h"

#include <QProcess>
#include <QStandardPaths>

namespace exchange {

bool handPacketToMailClient(const QString &filePath, QString *error)
{
    // Looked up first, so that a missing program gets its own message instead of a general start
    // error.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        if (error) *error = QStringLiteral("xdg-email nije pronađen");
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--subject"), QString::fromUtf8(kMailSubject), QStringLiteral("--attach"), filePath});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    // xdg-email hands the message to the client and ends; a client that keeps it open is not waited for.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        // The error text is read before the kill, which would replace it with that of a crashed
        // process; the short wait then lets the killed child end before `process` is destroyed.
        if (error) *error = process.errorString();
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error) *error = QStringLiteral("xdg-email je završio s kodom %1").arg(process.exitCode());
        return false;
    }
    return true;
}

QString mailUnavailableMessage(const QString &filePath)
{
    return QStringLiteral("Program za e-poštu nije dostupan. Paket je spremljen: %1").arg(filePath);
}

} // namespace exchange
