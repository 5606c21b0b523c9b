/*
 * Checks file copying, the local copy of the help file, reading an ini file into variables, and
 * the picker for several files. Real files are written to temporary folders that vanish with the
 * test, except for the help copy, which goes to the user's application folder and is removed by
 * hand. A recorder catches the notices shown while copying, so their text and order can be
 * compared.
 */
#include "base/fileprocs.h"

#include "noticerecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace base;

namespace {
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}
QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened from passing for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void setModified(const QString &path, const QDateTime &t)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}
} // namespace

TEST(FileProcs, CopyFileOverwritesAndReports)
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath("a.txt"), dst = tmp.filePath("b.txt");
    writeFile(src, "new");
    writeFile(dst, "old and longer");
    NoticeRecorder rec;
    EXPECT_TRUE(CopyFile(src, dst));
    EXPECT_EQ(readFile(dst), "new");
    EXPECT_EQ(rec.log, QStringList({"show:Kopiranje datoteka " + src + "->" + dst + " ...", "clear"}));

    EXPECT_FALSE(CopyFile(tmp.filePath("missing.txt"), dst));
    EXPECT_FALSE(CopyFile(src, src));
    // A copy onto itself must be refused before the target is opened for writing, as truncating it
    // would lose the content.
    EXPECT_EQ(readFile(src), "new");
    EXPECT_FALSE(CopyFile(src, tmp.filePath("no/such/folder/x.txt")));
}

TEST(FileProcs, CopyDirectoryNestedWithOverwrite)
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src"), dst = tmp.filePath("dst");
    writeFile(src + "/top.txt", "top");
    writeFile(src + "/sub/deep/čćž.txt", "deep");
    writeFile(dst + "/top.txt", "stale");
    writeFile(dst + "/keep.txt", "keep");
    NoticeRecorder rec;
    EXPECT_TRUE(CopyDirectory(src, dst));
    EXPECT_EQ(readFile(dst + "/top.txt"), "top");
    EXPECT_EQ(readFile(dst + "/sub/deep/čćž.txt"), "deep");
    // A file found just in the target survives: the copy merges into the folder and does not
    // replace it.
    EXPECT_EQ(readFile(dst + "/keep.txt"), "keep");
    EXPECT_EQ(rec.log.value(0), "show:Kopiranje foldera  " + src + "->" + dst + " ...");

    EXPECT_FALSE(CopyDirectory(src, src + "/sub/inner")); // would copy into itself
    // The refusal has to come before the target folder is created, so no trace of it may be left
    // inside the source.
    EXPECT_FALSE(QFileInfo::exists(src + "/sub/inner"));
    EXPECT_FALSE(CopyDirectory(src, src));
    EXPECT_FALSE(CopyDirectory(tmp.filePath("missing"), dst));
}

TEST(FileProcs, UserApplicationFolderAndHelpCopy)
{
    // In test mode QStandardPaths answers with separate folders instead of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = GetUserAAplicationPath();
    EXPECT_TRUE(folder.endsWith("/Zunt/Q_7/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    QTemporaryDir tmp;
    // The application folder outlives the test, so a random name keeps this copy apart from other
    // files there.
    const QString name = QUuid::createUuid().toString(QUuid::Id128) + ".chm";
    const QString original = tmp.filePath(name), local = folder + name;

    HelpSetting missing{tmp.filePath("none.chm"), true};
    SET_HELP_FILE(missing);
    EXPECT_FALSE(missing.on);
    EXPECT_EQ(missing.file, tmp.filePath("none.chm"));

    writeFile(original, "v1");
    HelpSetting help{original, false};
    SET_HELP_FILE(help);
    EXPECT_TRUE(help.on);
    EXPECT_EQ(help.file, local);
    EXPECT_EQ(readFile(local), "v1");

    // A newer original replaces the copy; an older one leaves it.
    writeFile(original, "v2");
    setModified(local, QDateTime::currentDateTime().addDays(-1));
    // The setting is filled anew before each call, because SET_HELP_FILE has pointed help.file to
    // the local copy.
    help = {original, false};
    SET_HELP_FILE(help);
    EXPECT_EQ(readFile(local), "v2");
    writeFile(original, "v3");
    // Two days back is older than the copy, whether that carries yesterday's date or a later one,
    // so "v3" is not taken over.
    setModified(original, QDateTime::currentDateTime().addDays(-2));
    help = {original, false};
    SET_HELP_FILE(help);
    EXPECT_EQ(readFile(local), "v2");

    // The copy itself as help file stays as it is.
    help = {local, false};
    SET_HELP_FILE(help);
    EXPECT_TRUE(help.on);
    EXPECT_EQ(help.file, local);
    QFile::remove(local);
}

TEST(FileProcs, ReadIniMakesTextVariables)
{
    QTemporaryDir tmp;
    const QString ini = tmp.filePath("app.ini");
    writeFile(ini, "cPut = C:\\Q7\\data \r\n"
                   "*cKomentar=x\r\n"
                   "bez jednakosti\r\n"
                   "cNaziv=O'Brien = d.o.o.\n"
                   "nBroj=2+3\n"
                   "cPostoji=novo\n"
                   "cPUT=drugi\n"
                   "loše ime=1\n"
                   "cPrazno=\n"
                   "cGrad=\xc5\xa0ibenik\n");
    engine::PropertyBag vars;
    vars.set("cPostoji", engine::Value::number(7));
    // Lines that start with "*", have no "=" or have a name like "loše ime" are skipped. The
    // others are split at the first "=" and trimmed, and the value stays text, so "2+3" is not
    // worked out. A variable that already exists wins: cPostoji keeps its 7, and cPUT loses to
    // cPut because case does not matter. Six variables remain.
    readini(ini, vars);
    EXPECT_EQ(vars.value("cPut"), engine::Value::text("C:\\Q7\\data"));
    EXPECT_EQ(vars.value("cNaziv"), engine::Value::text("O'Brien = d.o.o."));
    EXPECT_EQ(vars.value("nBroj"), engine::Value::text("2+3"));
    EXPECT_EQ(vars.value("cPostoji"), engine::Value::number(7));
    EXPECT_EQ(vars.value("cPrazno"), engine::Value::text(""));
    EXPECT_EQ(vars.value("cGrad"), engine::Value::text("Šibenik"));
    EXPECT_FALSE(vars.has("cKomentar"));
    EXPECT_EQ(vars.size(), 6);

    // A Windows-1250 file (0x8A is Š there) and a missing file.
    writeFile(ini, "cGrad=\x8aibenik\r\n");
    engine::PropertyBag cp;
    readini(ini, cp);
    EXPECT_EQ(cp.value("cGrad"), engine::Value::text("Šibenik"));
    readini(tmp.filePath("missing.ini"), cp);
    EXPECT_EQ(cp.size(), 1);
}

TEST(FileProcs, OpenFileDialogOfFilterLines)
{
    const CommonGetFileDialog d =
        mgetfileDialog(" Tekst datoteke~*.txt \r\nSve datoteke~*.*\r\nbez tilde", "Odaberi", true);
    EXPECT_EQ(d.afilterlist, (QList<CommonGetFileDialog::Filter>{{"Sve datoteke (*.*)", "*.*"},
                                                                   {"Tekst datoteke", "*.txt"},
                                                                   {"Sve datoteke", "*.*"}}));
    // The standing row holds place 1, so 2 is "Tekst datoteke". AddFilter by itself would have
    // left the last row selected.
    EXPECT_EQ(d.nfilterindex, 2) << "the first given line";
    EXPECT_EQ(d.ctitlebartext, "Odaberi");
    EXPECT_EQ(d.cinitialdirectory, QDir::currentPath());
    EXPECT_TRUE(d.lallowmultiselect);
    EXPECT_EQ(mgetfileDialog({}, {}, false).nfilterindex, 1);

    // An unused object holds one empty name, and each name is followed by a line end.
    EXPECT_EQ(mgetfileResult(d), "\r\n") << "nothing chosen";
    CommonGetFileDialog chosen = d;
    chosen.takeChoice({"/tmp/a.txt", "/tmp/b.txt"}, 2);
    EXPECT_EQ(mgetfileResult(chosen), "/tmp/a.txt\r\n/tmp/b.txt\r\n");
}
