// Configuration files that cannot be read: the settings file and the G2B client's
// config.properties are each reported once at start-up, naming the file and the line, and the
// defaults are used.

#include "configcheck.h"
#include "g2bconfig.h"

#include "apptestsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace ncts;

namespace {

// Writes small sound and broken configuration files into temporary folders and checks what the
// program makes of them. The two problem functions return either nothing or a file, line and
// reason; g2bDocumentsFolder() shows which folder results, and reportUnreadableConfiguration()
// turns the same problems into notices for the user. Lines are counted from 1. Contents are passed
// as QByteArray, so that zero bytes and invalid UTF-8 reach the disk unchanged.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed or short write gives a null path. On success the QFile is destroyed on return,
    // which flushes and closes it before a caller reads the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return path;
}

TEST(ConfigCheck, TheFirstLineOfASettingsFileThatCannotBeReadIsNamed)
{
    // The binary case gives its length because a plain literal would end at the zero byte: 6 + 14
    // bytes for two sound lines, then 01 02 ff 00, make 24. The first control character, 01, is
    // what the reason names, although ff on the same line is not UTF-8 either.
    const struct {
        const char *what;
        QByteArray bytes;
        int line; ///< 0: readable
        // A part of the expected reason, looked at only where line is not 0.
        const char *says;
    } cases[] = {
        {"settings as the program writes them",
         "[General]\nx=1\n\n; a comment\n[ODBC]\npassword=\"sealed:AbC+/=\"\nclearPasswordNoticed\\\\ab12=true\n", 0, ""},
        {"a value continued on the next line", "[G2B]\nconfigFile=/a/\\\nb c\n", 0, ""},
        {"a line that is no name=value", "[G2B]\nconfigFile=/x\nsamo rijeci\n", 3, "nije oblika naziv=vrijednost"},
        {"a section never closed", "[G2B\nconfigFile=/x\n", 1, "nije zatvoren"},
        {"an empty name", "[G2B]\n=/x\n", 2, "nije oblika naziv=vrijednost"},
        {"binary bytes", QByteArray("[G2B]\nconfigFile=/x\n\x01\x02\xff\x00zz", 24), 3, "kontrolni znak 01"},
        {"bytes that are not UTF-8", "[G2B]\nconfigFile=/Jos\xe9\n", 2, "UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("ncts.conf"), c.bytes);
        const auto problem = settingsFileProblem(path);
        if (c.line == 0) {
            // The message is evaluated only when the check fails, that is when problem holds a
            // value to read.
            EXPECT_FALSE(problem) << problem->reason.toStdString();
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->file, path);
        EXPECT_EQ(problem->line, c.line);
        EXPECT_TRUE(problem->reason.contains(QString::fromUtf8(c.says))) << problem->reason.toStdString();
    }
    EXPECT_FALSE(settingsFileProblem(QStringLiteral("/nonexistent/ncts.conf"))) << "a missing file is no problem";
}

TEST(ConfigCheck, AG2bConfigurationThatIsNoTextGivesTheDefaultFolder)
{
    const QString fallback = QStringLiteral("/srv/g2b default/");
    QTemporaryDir dir;
    // The length 50 is 6 + 36 bytes of text and 8 binary ones, the closing zero included. The
    // third line starts with 7f, yet the reason names 02, the first byte below the space
    // character.
    const QString garbage = writeFile(dir, QStringLiteral("config.properties"),
                                      QByteArray("# G2B\nconfig.b2g.documents.dir=/srv/drugo\n\x7f\x45LF\x02\x01\x01\x00", 50));
    const auto problem = propertiesFileProblem(garbage);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, 3);
    EXPECT_TRUE(problem->reason.contains(QStringLiteral("kontrolni znak 02"))) << problem->reason.toStdString();
    // The second line names /srv/drugo in readable form, but the binary third line rules out the
    // whole file.
    EXPECT_EQ(g2bDocumentsFolder(garbage, fallback), fallback) << "nothing is taken from a file that is no text";

    // The tab in the comment line is a control character that must be accepted. The folder is
    // written without a final slash and comes back with one.
    const QString text = writeFile(dir, QStringLiteral("ok.properties"), "#\tcomment\nconfig.b2g.documents.dir=/srv/g2b\n");
    EXPECT_FALSE(propertiesFileProblem(text));
    EXPECT_EQ(g2bDocumentsFolder(text, fallback), QStringLiteral("/srv/g2b/"));

    if (::geteuid() != 0) { // root reads every file
        // Without read permission the file cannot be opened even by its owner; the temporary
        // folder can still remove it.
        ASSERT_EQ(::chmod(QFile::encodeName(text).constData(), 0), 0);
        const auto closed = propertiesFileProblem(text);
        ASSERT_TRUE(closed);
        // Here 0 means that the problem concerns the file as a whole and no single line.
        EXPECT_EQ(closed->line, 0);
        EXPECT_TRUE(closed->reason.startsWith(QStringLiteral("datoteku nije moguće otvoriti")));
    }
}

TEST(ConfigCheck, EachUnreadableFileIsToldOnceWithItsLine)
{
    QTemporaryDir dir;
    const QString settings = writeFile(dir, QStringLiteral("ncts.conf"), "[G2B]\nconfigFile=/x\nsamo rijeci\n");
    const QString g2b = writeFile(dir, QStringLiteral("config.properties"), QByteArray("a=1\n\x00\x01", 6));
    NoticeLog notices;
    {
        const base::ScopedNoticeSink sink(&notices);
        reportUnreadableConfiguration(settings, g2b, QStringLiteral("/srv/g2b/"));
        // Missing files are no problem, so this call must add nothing to the two notices of the
        // first.
        reportUnreadableConfiguration(QStringLiteral("/nonexistent/a.conf"), QStringLiteral("/nonexistent/b.properties"), QString());
    }
    // The whole list is compared, so the order counts too: the settings file first, then the G2B
    // configuration with the default folder passed in above.
    EXPECT_EQ(notices.shown(),
              QStringList({QStringLiteral("box:Datoteka postavki programa nije čitljiva (%1, redak 3): redak nije oblika "
                                          "naziv=vrijednost. Za ono što se iz nje ne može pročitati koriste se zadane vrijednosti.")
                               .arg(settings),
                           QStringLiteral("box:Konfiguracijska datoteka G2B klijenta nije čitljiva (%1, redak 2): redak sadrži "
                                          "kontrolni znak 00, datoteka nije tekst. Koristi se zadana mapa G2B dokumenata /srv/g2b/.")
                               .arg(g2b)}));
}

} // namespace
