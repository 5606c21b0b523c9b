/*
 * Drives the error handler with chosen error numbers and checks the outcome it returns together
 * with its side effects. A recording host stands between handler and program: messages land in a
 * list and a quit is counted, so the test carries on after a fatal error. The log goes to a
 * temporary folder, and a real database connection is passed in where transactions matter. The
 * outcomes covered are a silent retry, a message followed by going on, and a logged quit.
 */
#include "base/gporuka.h"

#include "noticerecorder.h"

#include "engine/connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace base;

namespace {
struct Shown {
    QString title;
    QString text;
    bool stop = false;
};

/// A host that records what the handler shows and whether it ended the program.
struct RecordingHost {
    QList<Shown> shown;
    int quits = 0;
    GPorukaHost host;

    // Without a connection the handler is tested with no transaction to roll back. Both callbacks
    // capture this, so a copied recorder would still write into the object it was copied from.
    explicit RecordingHost(const QString &logFile, engine::Connection *connection = nullptr)
    {
        host.logFile = logFile;
        host.connection = connection;
        host.show = [this](const QString &title, const QString &text, bool stop) {
            shown << Shown{title, text, stop};
        };
        host.quit = [this] { ++quits; };
    }
};

// A file that cannot be opened reads as empty text, so a missing log shows up as a failed content
// check.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST(GPoruka, ReportHasItsSixLinesAndTheHintByErrorNumber)
{
    // Lines end in a bare carriage return, and the last one has no terminator but keeps its
    // trailing space. The comparison is exact, so padding counts too.
    EXPECT_EQ(gPorukaReport(12, "Variable not found", "x = y", "Ryx", 42),
              "Kod greške   :12\r"
              "Program     : Ryx\r"
              "Linija          42\r"
              "Naziv greške: Variable not found\r"
              "              x = y\r"
              "Molimo vas da podatke o greški zapišete i javite proizvođaču ");
    for (int disk : {1103, 1104})
        EXPECT_EQ(gPorukaHint(disk), "Ako radite u mrežnom okruženju problem je u mreži ako ne "
                                     "problem je sa diskom !");
    // The program name is lower-cased in the file name: Ryx gives error_log_ryx.txt.
    EXPECT_EQ(errorLogFile("/srv", "Ryx"), "/srv/Q_7/exe/error_log_ryx.txt");
    // A record starts with the mark *_*, which lets records be counted in the log, and the report
    // in it is enclosed by carriage returns.
    EXPECT_EQ(errorLogRecord("R", "PC1 # ana", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))),
              "*_*PC1 # ana 05.03.2024 08:09:10\rR\r");
}

TEST(GPoruka, MissingIndexFileIsRetriedWithoutAWord)
{
    QTemporaryDir tmp;
    RecordingHost rec(tmp.filePath("log.txt"));
    EXPECT_EQ(G_PORUKA(1707, "Structural index not found", "", "prg", 3, rec.host),
              GPorukaOutcome::Retry);
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(rec.quits, 0);
    EXPECT_FALSE(QFile::exists(tmp.filePath("log.txt")));
}

TEST(GPoruka, FileInUseRollsBackOneLevelAndGoesOn)
{
    QTemporaryDir tmp;
    engine::Connection db;
    ASSERT_TRUE(db.openNative(tmp.filePath("t.db")));
    // Two nested begins give depth 2; the handler takes back one level, so depth 1 must remain.
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.begin());
    RecordingHost rec(tmp.filePath("log.txt"), &db);
    EXPECT_EQ(G_PORUKA(1705, "File access denied", "", "prg", 3, rec.host),
              GPorukaOutcome::Continue);
    EXPECT_EQ(db.transactionDepth(), 1);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown.at(0).title, "Pazite");
    EXPECT_EQ(rec.shown.at(0).text, " Datoteka je u upotrebi zadnja naredba neče biti izvršena ! ");
    EXPECT_FALSE(rec.shown.at(0).stop);
    EXPECT_EQ(rec.quits, 0);
    EXPECT_FALSE(QFile::exists(tmp.filePath("log.txt")));
}

TEST(GPoruka, OtherErrorsAreShownLoggedAndEndTheProgram)
{
    QTemporaryDir tmp;
    engine::Connection db;
    ASSERT_TRUE(db.openNative(tmp.filePath("t.db")));
    ASSERT_TRUE(db.begin());
    // The folder sub does not exist yet, so the handler has to create it before it can write the
    // log.
    const QString log = tmp.filePath("sub/log.txt");
    RecordingHost rec(log, &db);
    NoticeRecorder notices;
    // The first round meets an open transaction, the second none. Both must end in Quit and add a
    // record of their own.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(G_PORUKA(1104, "Error reading file", "USE x", "prg", 7, rec.host),
                  GPorukaOutcome::Quit);

    // The expected report names Ryx although prg was passed: the host's application name, left as
    // constructed here, goes before the argument.
    const QString report = gPorukaReport(1104, "Error reading file", "USE x", "Ryx", 7);
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown.at(0).title, "Sistemska greška");
    EXPECT_EQ(rec.shown.at(0).text, report);
    EXPECT_TRUE(rec.shown.at(0).stop);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(rec.quits, 2);
    EXPECT_EQ(notices.log.first(), "show:Zatvaranje aplikacije ... ");

    const QString written = readAll(log);
    EXPECT_EQ(written.count("*_*"), 2); // appended, not replaced
    EXPECT_TRUE(written.startsWith("*_*"));
    EXPECT_TRUE(written.contains("\r" + report + "\r"));
}

TEST(GPoruka, ProgramNameComesFromTheApplicationWhenItHasOne)
{
    QTemporaryDir tmp;
    RecordingHost rec(tmp.filePath("log.txt"));
    // With the application name empty, the program name passed to the call is used instead.
    rec.host.applicationName.clear();
    G_PORUKA(9, "Data type mismatch", "", "OBRACUN", 1, rec.host);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown.at(0).text.contains("Program     : OBRACUN\r"));

    rec.host.applicationName = "Ryx";
    rec.host.logFile.clear();
    const QString cwd = QDir::currentPath();
    // An empty log file name makes the handler build its default path below the current folder.
    // Moving into the temporary folder keeps that log out of the real working folder, and the old
    // folder is set again right after the call.
    QDir::setCurrent(tmp.path());
    G_PORUKA(9, "Data type mismatch", "", "OBRACUN", 1, rec.host);
    QDir::setCurrent(cwd);
    EXPECT_TRUE(rec.shown.at(1).text.contains("Program     : Ryx\r"));
    EXPECT_TRUE(QFile::exists(tmp.filePath("Q_7/exe/error_log_ryx.txt")));
}
