/*
 * Writes a draft in two steps, a side file in the same folder first and then a rename onto the
 * final name. Between the two an optional hook can stop the write. Failures go through fail(),
 * which words the message and returns false, so each one ends in a single return.
 */
#include "draftfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace customs {

namespace {

std::function<QString()> &renameHook()
{
    static std::function<QString()> hook;
    return hook;
}

bool fail(QString *error, const QString &path, const QString &why)
{
    if (error) *error = QStringLiteral("Nacrt %1 nije zapisan: %2.").arg(QDir::toNativeSeparators(path), why);
    return false;
}

} // namespace

QString draftsFolder(const QString &datapath)
{
    QString folder = datapath;
    // An empty path stays empty and gives the relative "drafts/"; "data/g2b" gives
    // "data/g2b/drafts/".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("drafts/");
}

void setDraftRenameHook(std::function<QString()> hook) { renameHook() = std::move(hook); }

bool writeDraft(const QString &folder, const QString &stem, const QByteArray &bytes, QString *error)
{
    const QDir dir(folder);
    const QString target = dir.filePath(stem + QStringLiteral(".g2b"));
    if (!QFileInfo(folder).isDir()) return fail(error, target, QStringLiteral("mapa %1 ne postoji").arg(QDir::toNativeSeparators(folder)));
    const QString side = dir.filePath(stem + QStringLiteral(".g2b.part"));
    QFile out(side);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(error, target, out.errorString());
    // QFile buffers its writes, so a full disk may show only at flush().
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    // Read before close(), which can clear the error text.
    const QString writeError = out.errorString();
    out.close();
    if (!written) {
        QFile::remove(side);
        return fail(error, target, writeError);
    }
    if (renameHook())
        if (const QString why = renameHook()(); !why.isEmpty()) {
            QFile::remove(side);
            return fail(error, target, why);
        }
    // rename() replaces an existing draft in one step.
    if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is read before the side file is removed, since that call may overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(side);
        return fail(error, target, why);
    }
    return true;
}

} // namespace customs
