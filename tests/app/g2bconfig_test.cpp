/*
 * Checks how the documents folder and the other G2B settings are worked out. The first two tests
 * hand a path and a fallback folder straight to g2bDocumentsFolder, and folderFor writes each
 * case's bytes to a temporary file for it to parse. The last test takes the longer way through
 * G2bSettings::fromSettings and readG2bConfig, first for the defaults and then with overrides that
 * have to be in place before fromSettings is called.
 */
#include "g2bconfig.h"

#include "apptestsupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace ncts;

namespace {

const QString kDefault = QStringLiteral("/home/ana/Carinski G2B Klijent/G2B documents/");

/// The documents folder that a configuration file of these bytes gives.
QString folderFor(const QByteArray &bytes)
{
    // QTemporaryDir deletes its folder when this function returns, so the file has to be parsed in
    // here and not by the caller.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.properties"));
    QFile file(path);
    // A failed open or a short write gives a text that matches no expected folder, so the case
    // fails with its cause in the message.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QStringLiteral("<not written>");
    // Closing flushes what QFile still buffers; without it the reader could find an empty file and
    // give the default.
    file.close();
    return g2bDocumentsFolder(path, kDefault);
}

TEST(G2bConfig, DocumentsFolderFromTheClientsPropertiesFile)
{
    struct Case {
        const char *what;
        // Bytes, not text, because the cases differ in encoding: \xe9 is a single byte here and
        // must come out as the same letter as \xc3\xa9 would in UTF-8.
        QByteArray file;
        QString folder;
    };
    // Two layers of escaping apply: the literal `C\\:\\\\G2B` puts `C\:\\G2B` in the file, which
    // must be read as `C:\G2B`. The separator added at the end is a forward slash even after a
    // Windows path, while a value that already ends in a backslash gets none.
    const std::vector<Case> cases = {
        {"plain value gets one trailing separator", "config.b2g.documents.dir=/srv/g2b\n", "/srv/g2b/"},
        {"escaped colon and backslashes, already ending in an escaped backslash",
         "config.b2g.documents.dir=C\\:\\\\G2B\\\\docs\\\\\n", "C:\\G2B\\docs\\"},
        {"escaped colon and backslashes without a trailing one",
         "config.b2g.documents.dir=C\\:\\\\G2B\\\\docs\n", "C:\\G2B\\docs/"},
        {"a comment holding the key is skipped",
         "# config.b2g.documents.dir=/old\n! config.b2g.documents.dir=/older\nconfig.b2g.documents.dir=/new\n", "/new/"},
        {"only a comment holds the key", "#config.b2g.documents.dir=/old\n", kDefault},
        {"a longer key is another key", "config.b2g.documents.dir.old=/x\nxconfig.b2g.documents.dir=/y\n", kDefault},
        {"the value is everything after the first separator", "config.b2g.documents.dir=/data/a=b\n", "/data/a=b/"},
        {"colon separator with blanks", "  config.b2g.documents.dir : /srv/g2b docs\n", "/srv/g2b docs/"},
        {"blank separator", "config.b2g.documents.dir /srv/g2b\n", "/srv/g2b/"},
        {"a continued line", "config.b2g.documents.dir=/srv/\\\n     g2b\n", "/srv/g2b/"},
        {"unicode escape and CR LF lines", "a=1\r\nconfig.b2g.documents.dir=/home/\\u0161ime\r\n", "/home/\u0161ime/"},
        {"ISO 8859-1 bytes as the client writes them", "config.b2g.documents.dir=/home/Jos\xe9\n", "/home/Jos\u00e9/"},
        {"UTF-8 written by hand", "config.b2g.documents.dir=/home/\xc5\xa1ime\n", "/home/\u0161ime/"},
        {"an empty value leaves the default", "config.b2g.documents.dir=\n", kDefault},
        {"no such key", "config.b2g.other=/x\n", kDefault},
    };
    for (const Case &c : cases) EXPECT_EQ(folderFor(c.file), c.folder) << c.what;
}

TEST(G2bConfig, MissingFileGivesTheDefaultFolderWithOneSeparator)
{
    EXPECT_EQ(g2bDocumentsFolder(QStringLiteral("/nonexistent/config.properties"), kDefault), kDefault);
    // The fallback follows the separator rule too: `/srv/g2b` gains a slash, while kDefault, which
    // ends in one, comes back unchanged.
    EXPECT_EQ(g2bDocumentsFolder(QStringLiteral("/nonexistent/config.properties"), QStringLiteral("/srv/g2b")),
              QStringLiteral("/srv/g2b/"));
}

TEST(G2bConfig, SettingsAndTheirDefaults)
{
    {
        const G2bSettings s = G2bSettings::fromSettings();
        EXPECT_EQ(s.traderAppId, "G2B klijent,v 0.0.23,APIS IT d.o.o.");
        EXPECT_TRUE(s.configFile.endsWith("/Carinski G2B Klijent/conf/config.properties")) << s.configFile.toStdString();
        EXPECT_TRUE(s.defaultDocumentsFolder.endsWith("/Carinski G2B Klijent/G2B documents/"));
        // The namespace bases have no default: until they are set, nothing is sent.
        EXPECT_TRUE(s.namespaceBase.isEmpty());
        EXPECT_TRUE(s.b2gNamespaceBase.isEmpty());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.properties"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("config.b2g.documents.dir=/srv/b2g\n");
    file.close();
    // Named objects live to the end of the test; an unnamed temporary would be destroyed at its
    // own semicolon, before fromSettings runs.
    const ScopedSetting config(QStringLiteral("G2B/configFile"), path);
    const ScopedSetting trader(QStringLiteral("G2B/TraderAppId"), QStringLiteral("G2B klijent,v 0.0.30,APIS IT d.o.o."));
    // The blanks at both ends are deliberate input: the finished configuration must hold the
    // address without them.
    const ScopedSetting ns(QStringLiteral("G2B/namespaceBase"), QStringLiteral(" http://ncts.example.hr "));
    const ScopedSetting b2g(QStringLiteral("G2B/b2gNamespaceBase"), QStringLiteral("http://b2g.example.hr"));
    const shell::G2bConfig g2b = readG2bConfig(G2bSettings::fromSettings());
    EXPECT_EQ(g2b.TraderAppId, "G2B klijent,v 0.0.30,APIS IT d.o.o.");
    EXPECT_EQ(g2b.datapath, "/srv/b2g/");
    EXPECT_EQ(g2b.namespaceBase, "http://ncts.example.hr");
    EXPECT_EQ(g2b.b2gNamespaceBase, "http://b2g.example.hr");
}

} // namespace
