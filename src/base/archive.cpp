#include "archive.h"

#include "notices.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace base {

namespace {

constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kDosDirectory = 0x10;
constexpr uLong kDosArchive = 0x20;
constexpr int kChunk = 64 * 1024;

/// File-name matcher of a mask; an empty mask or "*.*" takes every name.
class MaskMatcher {
public:
    explicit MaskMatcher(const QString &mask)
    {
        const QString m = mask.trimmed();
        all_ = m.isEmpty() || m == QLatin1String("*.*") || m == QLatin1String("*");
        if (!all_)
            re_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(m),
                                     QRegularExpression::CaseInsensitiveOption);
    }
    bool takesAll() const { return all_; }
    bool matches(const QString &fileName) const { return all_ || re_.match(fileName).hasMatch(); }

private:
    bool all_ = true;
    QRegularExpression re_;
};

zip_fileinfo zipInfo(const QFileInfo &fi, uLong attributes)
{
    zip_fileinfo info{};
    const QDateTime t = fi.lastModified();
    const QDate d = t.date().year() < 1980 ? QDate(1980, 1, 1) : t.date();
    info.tmz_date.tm_year = uInt(d.year());
    info.tmz_date.tm_mon = uInt(d.month() - 1);
    info.tmz_date.tm_mday = uInt(d.day());
    info.tmz_date.tm_hour = uInt(t.time().hour());
    info.tmz_date.tm_min = uInt(t.time().minute());
    info.tmz_date.tm_sec = uInt(t.time().second());
    info.external_fa = attributes;
    return info;
}

bool openEntry(zipFile zf, const QString &name, const zip_fileinfo &info, bool large)
{
    return zipOpenNewFileInZip4_64(zf, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                   nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                   DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                   kUtf8NameFlag, large ? 1 : 0)
        == ZIP_OK;
}

bool addFile(zipFile zf, const QFileInfo &fi, const QString &name)
{
    QFile in(fi.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!openEntry(zf, name, zipInfo(fi, kDosArchive), in.size() >= 0xffffffffLL))
        return false;
    bool ok = true;
    QByteArray buf(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buf.data(), kChunk);
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        if (zipWriteInFileInZip(zf, buf.constData(), unsigned(n)) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    return zipCloseFileInZip(zf) == ZIP_OK && ok;
}

bool addFolder(zipFile zf, const QFileInfo &fi, const QString &name)
{
    return openEntry(zf, name + QLatin1Char('/'), zipInfo(fi, kDosDirectory), false)
        && zipCloseFileInZip(zf) == ZIP_OK;
}

QString entryName(const QByteArray &raw, uLong flag)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString name = utf8(raw);
    if ((flag & kUtf8NameFlag) || !utf8.hasError())
        return name;
    QStringDecoder dos("IBM437");
    return dos(raw);
}

/// The entry name as a relative path, or empty when it would leave the target folder.
QString safeRelativePath(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        if (p == QLatin1String(".."))
            return {};
    return parts.join(QLatin1Char('/'));
}

bool extractCurrent(unzFile uf, const QString &path, const unz_file_info64 &info)
{
    if (info.flag & 1) // encrypted
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return false;
    QSaveFile out(path);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray buf(kChunk, Qt::Uninitialized);
    ZPOS64_T written = 0;
    while (ok) {
        const int n = unzReadCurrentFile(uf, buf.data(), unsigned(kChunk));
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        ok = out.write(buf.constData(), n) == n;
        written += ZPOS64_T(n);
    }
    // An entry whose data ends before its stated size is damaged: the check sum is only
    // compared once the whole size was read, so the count is checked here.
    if (written != info.uncompressed_size)
        ok = false;
    if (unzCloseCurrentFile(uf) != UNZ_OK)
        ok = false;
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    const tm_unz &t = info.tmu_date;
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                                QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec))),
                      QFileDevice::FileModificationTime);
    return true;
}

} // namespace

bool zipFolder(const QString &folder, const QString &archive, const QString &mask)
{
    const QFileInfo root(folder);
    if (!root.isDir())
        return false;
    const QDir dir(root.absoluteFilePath());
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    const MaskMatcher matcher(mask);

    std::vector<QFileInfo> entries;
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.push_back(it.fileInfo());
    }
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.absoluteFilePath() < b.absoluteFilePath();
    });

    zipFile zf = zipOpen64(QFile::encodeName(archivePath).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const QFileInfo &fi : entries) {
        const QString name = dir.relativeFilePath(fi.absoluteFilePath());
        if (fi.isDir() && !fi.isSymLink()) {
            if (matcher.takesAll())
                ok = addFolder(zf, fi, name);
        } else if (fi.isFile() && fi.absoluteFilePath() != archivePath && matcher.matches(fi.fileName())) {
            ok = addFile(zf, fi, name);
        }
        if (!ok)
            break;
    }
    if (zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    if (!ok)
        QFile::remove(archivePath);
    return ok;
}

bool unzipArchive(const QString &archive, const QString &folder, const QString &mask)
{
    unzFile uf = unzOpen64(QFile::encodeName(QFileInfo(archive).absoluteFilePath()).constData());
    if (!uf)
        return false;
    const QDir target(QFileInfo(folder).absoluteFilePath());
    const MaskMatcher matcher(mask);
    bool ok = QDir().mkpath(target.path());
    int rc = ok ? unzGoToFirstFile(uf) : UNZ_END_OF_LIST_OF_FILE;
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        QByteArray raw(int(info.size_filename), Qt::Uninitialized);
        unzGetCurrentFileInfo64(uf, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0);
        const QString name = entryName(raw, info.flag);
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        const QString rel = safeRelativePath(name);
        if (rel.isEmpty()) {
            ok = false;
        } else if (isFolder) {
            if (matcher.takesAll() && !QDir().mkpath(target.filePath(rel)))
                ok = false;
        } else if (matcher.matches(QFileInfo(rel).fileName())) {
            if (!extractCurrent(uf, target.filePath(rel), info))
                ok = false;
        }
        rc = unzGoToNextFile(uf);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        ok = false;
    unzClose(uf);
    return ok;
}

bool tzarc(const QString &folder, const QString &archive, const QString &mask)
{
    showMessage(QStringLiteral("Kompresija podataka ") + folder + QStringLiteral("->") + archive
                + QStringLiteral(" ..."));
    QFile::remove(archive);
    const bool ok = zipFolder(folder, archive, mask);
    clearMessage();
    return ok;
}

bool tzunarc(const QString &archive, const QString &folder, const QString &mask)
{
    showMessage(QStringLiteral("Dekompresija podataka ") + archive + QStringLiteral("->") + folder
                + QStringLiteral(" ..."));
    const bool ok = unzipArchive(archive, folder, mask);
    clearMessage();
    return ok;
}

} // namespace base
