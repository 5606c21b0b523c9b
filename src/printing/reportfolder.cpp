/*
 * Finds the folder of the layouts and converts between configured names and files on disk. Both
 * path functions ask for the folder anew at each call, so a changed setting or working folder
 * counts at once.
 */
#include "reportfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace printing {

QString reportFolder()
{
    // QSettings without arguments takes its place from the organization name, so the setting is
    // read only once that is set.
    if (!QCoreApplication::organizationName().isEmpty()) {
        const QString configured = QSettings().value(QStringLiteral("Printing/reportFolder")).toString();
        if (!configured.isEmpty()) return QDir(configured).absolutePath();
    }
    QStringList candidates{QDir::current().filePath(QStringLiteral("reports"))};
    const QString exe = QCoreApplication::applicationDirPath();
    if (!exe.isEmpty())
        candidates << QDir(exe).filePath(QStringLiteral("reports")) << QDir(exe).filePath(QStringLiteral("../reports"))
                   << QDir(exe).filePath(QStringLiteral("../../reports"));
    for (const QString &c : candidates)
        if (QFileInfo(c).isDir()) return QDir(c).absolutePath();
    // No candidate exists: callers still get an absolute path, though no such folder is there.
    return QDir::current().absoluteFilePath(QStringLiteral("reports"));
}

QString layoutPath(const QString &rptfile, const QString &extension)
{
    QString path = rptfile.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    // QFileInfo gives "." for a bare name as well, hence the test for "./". "sub\list.lbl" with
    // ".rpt" becomes "sub/list.rpt".
    const QString folder = info.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./")) ? QString() : info.path();
    const QString stemPath = folder.isEmpty() ? info.completeBaseName() : folder + QLatin1Char('/') + info.completeBaseName();
    const QString file = stemPath + extension;
    if (QFileInfo(file).isAbsolute()) return QDir::cleanPath(file);
    return QDir::cleanPath(QDir(reportFolder()).filePath(file));
}

QString shownPath(const QString &path)
{
    const QString folder = reportFolder();
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a neighbour such as "reports2" from counting as part of "reports".
    if (clean.startsWith(folder + QLatin1Char('/')))
        return QDir(QFileInfo(folder).absolutePath()).relativeFilePath(clean);
    return clean;
}

} // namespace printing
