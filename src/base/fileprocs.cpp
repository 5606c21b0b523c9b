/*
 * Handles file chores: choosing files by a filter text, copying files and folders, keeping a local
 * copy of the help file, and reading name=value lines into a property bag. mgetfile chains
 * mgetfileDialog, the open dialog and mgetfileResult. The two copy functions show a message while
 * they work, clear it on success and failure alike, and report file system errors as false through
 * an error code.
 */
#include "fileprocs.h"

#include "notices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace base {

CommonGetFileDialog mgetfileDialog(const QString &filterLines, const QString &title, bool multiSelect)
{
    CommonGetFileDialog dialog;
    int lines = 0;
    for (const QString &line : filterLines.split(QStringLiteral("\r\n"))) {
        const QString row = line.trimmed();
        // A row is "description~pattern", split at its first tilde; lines without one are skipped.
        const qsizetype tilde = row.indexOf(QLatin1Char('~'));
        if (tilde < 0) continue;
        dialog.AddFilter(row.left(tilde), row.mid(tilde + 1));
        ++lines;
    }
    // Row 1 is the one every new dialog starts with, so the first added row is row 2. AddFilter
    // has moved the index to the last row: after three lines it is 4, and min(2, 4) brings it back
    // to 2.
    dialog.nfilterindex = std::min(2, lines + 1);
    dialog.cfilename.clear();
    dialog.cinitialdirectory = QDir::currentPath();
    dialog.ctitlebartext = title;
    dialog.cdefaultextension.clear();
    dialog.lallowmultiselect = multiSelect;
    return dialog;
}

QString mgetfileResult(const CommonGetFileDialog &dialog)
{
    QString out;
    // Each name ends with a line break, the last one too. A new dialog holds one empty name, so
    // cancelling gives a lone "\r\n".
    for (const QString &name : dialog.afilenames) out += name + QStringLiteral("\r\n");
    return out;
}

QString mgetfile(const QString &filterLines, const QString &title, bool multiSelect)
{
    CommonGetFileDialog dialog = mgetfileDialog(filterLines, title, multiSelect);
    dialog.GetOpenFileName();
    return mgetfileResult(dialog);
}

namespace {

fs::path toPath(const QString &s)
{
    return fs::path(QFile::encodeName(s).toStdString());
}

/// Whether `inner` is `outer` or lies inside it.
bool isWithin(const fs::path &inner, const fs::path &outer)
{
    std::error_code ec;
    // The weak form also resolves a path whose last parts do not exist yet, as a copy target's may
    // not.
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec)
        return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec)
        return false;
    // Seen from "/a", "/a/b" gives "b" and "/a" itself gives ".", both within; "/ab" gives
    // "../ab", which is outside.
    const fs::path rel = a.lexically_relative(b);
    return !rel.empty() && *rel.begin() != fs::path("..");
}

QString decodeIniText(const QByteArray &bytes)
{
    // UTF-8 goes first because it can report bad bytes; a single-byte code page would accept UTF-8
    // text and garble its letters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    return cp1250(bytes);
}

} // namespace

bool CopyFile(const QString &source, const QString &target)
{
    showMessage(QStringLiteral("Kopiranje datoteka ") + source + QStringLiteral("->") + target
                + QStringLiteral(" ..."));
    std::error_code ec;
    const bool ok = fs::is_regular_file(toPath(source), ec)
        && fs::copy_file(toPath(source), toPath(target), fs::copy_options::overwrite_existing, ec);
    clearMessage();
    return ok && !ec;
}

bool CopyDirectory(const QString &source, const QString &target)
{
    showMessage(QStringLiteral("Kopiranje foldera  ") + source + QStringLiteral("->") + target
                + QStringLiteral(" ..."));
    const fs::path from = toPath(source);
    const fs::path to = toPath(target);
    std::error_code ec;
    // A target inside the source is refused, since the recursive copy would then meet its own
    // output.
    bool ok = fs::is_directory(from, ec) && !isWithin(to, from);
    if (ok) {
        fs::copy(from, to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing
                     | fs::copy_options::copy_symlinks,
                 ec);
        ok = !ec;
    }
    clearMessage();
    return ok;
}

QString GetUserAAplicationPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Zunt/Q_7/");
    QDir().mkpath(path);
    return path;
}

void SET_HELP_FILE(HelpSetting &help)
{
    const QFileInfo original(help.file);
    if (help.file.isEmpty() || !original.isFile()) {
        help.on = false;
        return;
    }
    const QString local = GetUserAAplicationPath() + original.fileName();
    const QFileInfo copy(local);
    // After an earlier call help.file may already be the local copy; refreshing it would delete
    // its own source.
    if (copy.absoluteFilePath() != original.absoluteFilePath()) {
        if (!copy.exists() || copy.lastModified() < original.lastModified()) {
            // QFile::copy does not overwrite, so an outdated copy has to be removed first.
            QFile::remove(local);
            QFile::copy(original.absoluteFilePath(), local);
        }
        // If no local copy exists even now, help stays on with the original path.
        if (QFileInfo::exists(local))
            help.file = local;
    }
    help.on = true;
}

void readini(const QString &fileName, engine::PropertyBag &variables)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = decodeIniText(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('*')))
            continue;
        // The first "=" divides the line, so "a=b=c" gives the name "a" and the value "b=c".
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq < 0)
            continue;
        const QString name = engine::alltrim(line.left(eq));
        // Names already in the bag keep their value, so of two lines with the same name the first
        // counts.
        if (!engine::PropertyBag::isValidName(name) || variables.has(name))
            continue;
        variables.set(name, engine::Value::text(engine::alltrim(line.mid(eq + 1))));
    }
}

} // namespace base
