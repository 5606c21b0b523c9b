/*
 * Packs folders into zip archives with tzarc, unpacks them with tzunarc and compares the resulting
 * folder trees. Archives that tzarc would not produce, such as those with entry names leading out
 * of the target or with a false stated size, are built directly through minizip and zlib. Each
 * test works in its own temporary folder, so the tests share no state and can run in any order.
 */
#include "base/archive.h"

#include "noticerecorder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <minizip/zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <map>

using namespace base;

namespace {
// Creates the parent folders first, since opening a QFile does not. The ASSERT ends only this
// helper, so after a failure the calling test still runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

/// Every file and folder under a folder: relative path -> content ("<dir>" for folders).
std::map<QString, QByteArray> tree(const QString &root)
{
    std::map<QString, QByteArray> out;
    // Hidden entries are included so that an unexpected file of that kind also makes a comparison
    // fail.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(root).relativeFilePath(it.filePath());
        // Folders get a marker entry of their own; without it an empty folder lost in the archive
        // would go unnoticed.
        if (it.fileInfo().isDir()) {
            out[rel] = "<dir>";
        } else {
            QFile f(it.filePath());
            f.open(QIODevice::ReadOnly);
            out[rel] = f.readAll();
        }
    }
    return out;
}

/// A zip with one stored entry of the given raw name.
void writeZipWithEntry(const QString &archive, const char *name)
{
    // The create mode replaces an existing file, so a caller may reuse one path for several
    // archives.
    zipFile zf = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    // The fields run from seconds to year and the month counts from zero, so this is midnight on 1
    // January 2024.
    info.tmz_date = {0, 0, 0, 1, 0, 2024};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
    zipWriteInFileInZip(zf, "evil", 4);
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
}
/// Raw deflate data of a text, as a zip entry holds it.
QByteArray deflated(const QByteArray &text)
{
    // Negative window bits make zlib leave out its own header and trailer, which a zip entry must
    // not contain. The checks here are EXPECTs because ASSERT cannot be used in a function that
    // returns a value.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // With deflateBound bytes of room a single Z_FINISH call is enough to end the stream, so no
    // output loop is needed.
    QByteArray out(int(deflateBound(&z, uLong(text.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

/// A zip with one entry "a.txt" whose data holds `data` but whose directory claims the
/// `declared` text: a damaged archive whose entry ends before its stated size.
void writeShortEntry(const QString &archive, int method, const QByteArray &data, const QByteArray &declared)
{
    zipFile zf = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    info.tmz_date = {0, 0, 0, 1, 0, 2024};
    // The final 1 selects raw mode: minizip stores the bytes as given and takes the uncompressed
    // size and checksum from the caller at closing, which is what lets the two disagree with the
    // data.
    ASSERT_EQ(zipOpenNewFileInZip2(zf, "a.txt", &info, nullptr, 0, nullptr, 0, nullptr, method, 0, 1), ZIP_OK);
    const QByteArray raw = method == 0 ? data : deflated(data);
    ASSERT_EQ(zipWriteInFileInZip(zf, raw.constData(), unsigned(raw.size())), ZIP_OK);
    // Size and checksum both describe the declared text. With "hello" as data and "hello world"
    // declared, the entry yields 5 bytes where the directory states 11.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(declared.constData()), uInt(declared.size()));
    ASSERT_EQ(zipCloseFileInZipRaw64(zf, ZPOS64_T(declared.size()), crc), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}
} // namespace

TEST(Archive, RoundTripOfNestedFolderIsByteIdentical)
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath("izvor"), dst = tmp.filePath("cilj"), zip = tmp.filePath("arhiva.zip");
    QByteArray binary(200 * 1024, Qt::Uninitialized); // spans several read chunks
    for (char &c : binary)
        c = char(QRandomGenerator::global()->bounded(256));
    writeFile(src + "/čćž.txt", "Čćž đš\r\n");
    // The explicit length keeps the zero byte; built from the bare literal, the array would end
    // after "a".
    writeFile(src + "/podmapa/dublje/čćž.txt", QByteArray("a\0b", 3));
    writeFile(src + "/podmapa/data.bin", binary);
    writeFile(src + "/prazna.txt", "");
    QDir().mkpath(src + "/prazna_mapa");

    NoticeRecorder rec;
    ASSERT_TRUE(tzarc(src, zip));
    ASSERT_TRUE(tzunarc(zip, dst));
    EXPECT_EQ(tree(dst), tree(src));
    // Four files and three folders (podmapa, podmapa/dublje, prazna_mapa). The count guards
    // against two empty trees comparing equal.
    EXPECT_EQ(tree(src).size(), 7u);
    EXPECT_EQ(rec.log, QStringList({"show:Kompresija podataka " + src + "->" + zip + " ...", "clear",
                                    "show:Dekompresija podataka " + zip + "->" + dst + " ...", "clear"}));
}

TEST(Archive, MaskSelectsFilesOnPackAndUnpack)
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src"), zip = tmp.filePath("a.zip");
    writeFile(src + "/a.TXT", "a");
    writeFile(src + "/b.dbf", "b");
    writeFile(src + "/sub/c.txt", "c");
    writeFile(zip, "not a zip: the old archive is deleted first");

    // The mask ignores case, as a.TXT shows, and applies in subfolders too.
    ASSERT_TRUE(tzarc(src, zip, "*.txt"));
    const QString only = tmp.filePath("only");
    ASSERT_TRUE(tzunarc(zip, only));
    EXPECT_EQ(tree(only), (std::map<QString, QByteArray>{{"a.TXT", "a"}, {"sub", "<dir>"}, {"sub/c.txt", "c"}}));

    ASSERT_TRUE(tzarc(src, zip, "*.*"));
    const QString some = tmp.filePath("some");
    ASSERT_TRUE(tzunarc(zip, some, "b*"));
    // The unpack mask tests b.dbf alone as a match, and no empty sub folder is left behind for the
    // skipped entry.
    EXPECT_EQ(tree(some), (std::map<QString, QByteArray>{{"b.dbf", "b"}}));
}

TEST(Archive, ArchiveInsideThePackedFolderIsLeftOut)
{
    QTemporaryDir tmp;
    // The archive is created in the very folder being packed, so the walk over the files can meet
    // it.
    const QString zip = tmp.filePath("self.zip"), out = tmp.filePath("out");
    writeFile(tmp.filePath("x.txt"), "x");
    ASSERT_TRUE(tzarc(tmp.path(), zip));
    ASSERT_TRUE(tzunarc(zip, out));
    EXPECT_EQ(tree(out), (std::map<QString, QByteArray>{{"x.txt", "x"}}));
}

TEST(Archive, EntriesLeavingTheFolderAreRefused)
{
    QTemporaryDir tmp;
    const QString target = tmp.filePath("t/inner");
    // Seen from t/inner, both relative names resolve to t/evil.txt; the second first steps into a
    // folder, so looking only at the start of a name would not catch it. The third is absolute.
    for (const char *name : {"../evil.txt", "ok/../../evil.txt", "/tmp/evil_abs_entry.txt"}) {
        const QString zip = tmp.filePath("evil.zip");
        writeZipWithEntry(zip, name);
        EXPECT_FALSE(tzunarc(zip, target)) << name;
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("t/evil.txt"))) << name;
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evil.txt"))) << name;
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/evil_abs_entry.txt"));
}

TEST(Archive, FailuresAreReported)
{
    QTemporaryDir tmp;
    writeFile(tmp.filePath("junk.zip"), "no zip here");
    EXPECT_FALSE(tzunarc(tmp.filePath("junk.zip"), tmp.filePath("out")));
    EXPECT_FALSE(tzunarc(tmp.filePath("missing.zip"), tmp.filePath("out")));
    EXPECT_FALSE(tzarc(tmp.filePath("missing"), tmp.filePath("a.zip")));
    // A missing source folder must not leave an archive behind.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("a.zip")));
    // The folder meant to hold the archive does not exist, and the call fails instead of
    // succeeding without a file.
    EXPECT_FALSE(tzarc(tmp.path(), tmp.filePath("no/such/folder/a.zip")));
}

TEST(Archive, AnEntryEndingBeforeItsStatedSizeFailsTheUnpackAndIsNotWritten)
{
    struct Case {
        int method;
        const char *what;
    };
    // Both methods are tried because a stored entry is copied while a deflated one ends where its
    // stream ends.
    for (const Case c : {Case{0, "stored"}, Case{Z_DEFLATED, "deflated"}}) {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("short.zip"), out = tmp.filePath("out");
        writeShortEntry(zip, c.method, "hello", "hello world");
        EXPECT_FALSE(tzunarc(zip, out)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(out + "/a.txt")) << c.what;
    }
    // The same entry whole unpacks: the fixture itself is sound.
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("whole.zip"), out = tmp.filePath("out");
    writeShortEntry(zip, Z_DEFLATED, "hello world", "hello world");
    ASSERT_TRUE(tzunarc(zip, out));
    EXPECT_EQ(tree(out), (std::map<QString, QByteArray>{{"a.txt", "hello world"}}));
}
