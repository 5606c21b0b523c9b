/*
 * Turns a run-time error number into one of three outcomes and carries out the steps that belong
 * to it. G_PORUKA is the entry point: it builds the report, shows it, rolls back, writes the log
 * and asks the program to end, using the replacements in the host where they are given. The report
 * is built once and serves both the message box and the log record.
 */
#include "gporuka.h"

#include "appset.h"

#include "notices.h"

#include "engine/connection.h"
#include "engine/value.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>

namespace base {

// USER wins over LOGNAME; with neither set the text ends after " # ".
QString networkName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return QSysInfo::machineHostName() + QStringLiteral(" # ") + user;
}

// A name of blanks only counts as not set, because it is trimmed before the test.
QString auditUser()
{
    const QString user = oappset().ckorisnik.trimmed();
    return user.isEmpty() ? networkName() : user;
}

namespace {
const QChar kCr(QLatin1Char('\r'));

// Does nothing without a connection or an open transaction, so callers need not check either.
void rollbackOneLevel(engine::Connection *connection)
{
    if (connection && connection->transactionDepth() > 0)
        connection->rollback();
}

void showBox(const QString &title, const QString &text, bool stop)
{
    QString shown = text;
    // The report separates its lines with carriage returns; the box and the console need line
    // feeds.
    shown.replace(kCr, QLatin1Char('\n'));
    // Widgets need a QApplication; under a plain core application the text goes to the warning
    // output instead.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(shown));
        return;
    }
    QMessageBox box(stop ? QMessageBox::Critical : QMessageBox::NoIcon, title, shown);
    // Error texts may contain "<" or "&", which automatic format detection could take for markup.
    box.setTextFormat(Qt::PlainText);
    if (stop)
        box.setStandardButtons(QMessageBox::Ok);
    else
        box.addButton(QStringLiteral(" Ok "), QMessageBox::AcceptRole);
    box.exec();
}

void quitProgram()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::closeAllWindows();
    // Requested even if a window refuses to close. The call returns at once: the event loop ends
    // only after control is back in it, so the code that reported the error still runs on until it
    // returns.
    QCoreApplication::exit(1);
}
} // namespace

QString gPorukaHint(int errorNumber)
{
    if (errorNumber == 1103 || errorNumber == 1104)
        return QStringLiteral("Ako radite u mrežnom okruženju problem je u mreži ako ne problem je "
                              "sa diskom !");
    return QStringLiteral("Molimo vas da podatke o greški zapišete i javite proizvođaču ");
}

QString gPorukaReport(int errorNumber, const QString &errorText, const QString &errorText2,
                      const QString &programName, int lineNumber)
{
    const QStringList lines{
        QStringLiteral("Kod greške   :") + QString::number(errorNumber),
        QStringLiteral("Program     : ") + programName,
        QStringLiteral("Linija        ") + QString::number(lineNumber).rightJustified(4),
        QStringLiteral("Naziv greške: ") + errorText,
        QStringLiteral("              ") + errorText2,
        gPorukaHint(errorNumber),
    };
    return lines.join(kCr);
}

// Folder "/srv" and program "Ryx" give "/srv/Q_7/exe/error_log_ryx.txt".
QString errorLogFile(const QString &folder, const QString &programName)
{
    return QDir(folder).filePath(QStringLiteral("Q_7/exe/error_log_") + programName.toLower()
                                 + QStringLiteral(".txt"));
}

QString errorLogRecord(const QString &report, const QString &networkName, const QDateTime &when)
{
    return QStringLiteral("*_*") + networkName + QLatin1Char(' ') + engine::dateTimeText(when)
           + kCr + report + kCr;
}

bool appendErrorLog(const QString &file, const QString &record)
{
    // Opening for append creates a missing file but not its folder, so the path is made first.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = record.toUtf8();
    // Compared in UTF-8 bytes, not characters: "š" counts as two.
    return out.write(bytes) == bytes.size();
}

GPorukaOutcome G_PORUKA(int errorNumber, const QString &errorText, const QString &errorText2,
                        const QString &programName, int lineNumber, const GPorukaHost &host)
{
    // Returns before anything is shown, logged or rolled back, so the transaction is intact for
    // the retry.
    if (errorNumber == 1707)
        return GPorukaOutcome::Retry;
    const auto show = host.show ? host.show : showBox;
    // The passed program name counts only when the host's name is empty, and the host has a
    // default name.
    const QString program = host.applicationName.isEmpty() ? programName : host.applicationName;

    if (errorNumber == 1705) {
        // Rolled back before the box opens, so the transaction is not held while the message waits
        // for an answer.
        rollbackOneLevel(host.connection);
        show(QStringLiteral("Pazite"),
             QStringLiteral(" Datoteka je u upotrebi zadnja naredba neče biti izvršena ! "), false);
        return GPorukaOutcome::Continue;
    }

    const QString report = gPorukaReport(errorNumber, errorText, errorText2, program, lineNumber);
    show(QStringLiteral("Sistemska greška"), report, true);
    rollbackOneLevel(host.connection);
    const QString log = host.logFile.isEmpty() ? errorLogFile(QDir::currentPath(), program)
                                               : host.logFile;
    // A log that cannot be written only gives a warning; the shutdown goes on.
    if (!appendErrorLog(log, errorLogRecord(report, networkName(), engine::nowDateTime())))
        qWarning("The error log %s cannot be written", qUtf8Printable(log));
    showMessage(QStringLiteral("Zatvaranje aplikacije ... "));
    if (host.quit)
        host.quit();
    else
        quitProgram();
    return GPorukaOutcome::Quit;
}

} // namespace base
