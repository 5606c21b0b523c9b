/*
 * Exercises the path from the data-source list to an open database session: which rows are
 * offered, how a row's text selects the native or the ODBC engine, how credentials are stored and
 * merged, and what Connect and DisConnect do. Native tests that connect first create data.db in a
 * temporary folder with a plain engine::Connection, because Connect refuses a missing file.
 * Connecting then brings the file to the schema in the folder given by setSchemaFolder, which has
 * to be set beforehand. The secret key path, the SQL log and base::oappset() are shared by the
 * whole process, so tests that set the key path or the log reset them at the end. The ODBC tests
 * take their server from the environment variable NCTS_TEST_ODBC.
 */
#include "launchtestsupport.h"
#include "schematestsupport.h"

#include "base/appset.h"
#include "base/secrets.h"
#include "base/sqltext.h"
#include "engine/cursorxml.h"
#include "shell/db.h"
#include "shell/sectordata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// ---------------------------------------------------------------- data-source list

/// Writes a list file of these rows (opis, drajver, dvisible) by hand, as an installation might.
void writeList(const QString &path, const std::vector<shell::DataSourceRow> &rows)
{
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(shell::writeSectorData(path, rows));
}

// The folder starts empty, so the call itself has to write sectordata.xml. The returned rows are
// checked first, then the file is parsed on its own to show that both agree.
TEST(SectorData, MissingListIsWrittenWithTheTwoSampleRows)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QString error;
    const auto offered = shell::offeredDataSources(work.path(), &error);
    ASSERT_TRUE(offered) << error.toStdString();
    ASSERT_EQ(offered->size(), 2u);
    EXPECT_EQ((*offered)[0].opis, QStringLiteral("Baza UBX"));
    EXPECT_EQ((*offered)[0].drajver, QStringLiteral("data.db"));
    EXPECT_FALSE(shell::isOdbcDataSource((*offered)[0].drajver));
    EXPECT_EQ((*offered)[1].opis, QStringLiteral("Baza SQL"));
    const QStringList items = (*offered)[1].drajver.split(QLatin1Char(';'));
    // The split keeps empty parts, so seven items also means that the text has no trailing
    // semicolon; one would add an empty eighth item.
    ASSERT_EQ(items.size(), 7) << (*offered)[1].drajver.toStdString();
    EXPECT_EQ(items[0], QStringLiteral("DRIVER=SQL Server"));
    // "SERVER=" is 7 characters long, so a size above 7 asks for some server name without fixing
    // which. The WSID check below does the same with its 5 characters.
    EXPECT_TRUE(items[1].startsWith(QStringLiteral("SERVER=")) && items[1].size() > 7);
    EXPECT_EQ(items.mid(2, 3), QStringList({QStringLiteral("UID=<<cUID>>"), QStringLiteral("PWD=<<cPWD>>"), QStringLiteral("APP=UBX")}));
    EXPECT_TRUE(items[5].startsWith(QStringLiteral("WSID=")) && items[5].size() > 5);
    EXPECT_EQ(items[6], QStringLiteral("DATABASE=Dunvoris"));
    EXPECT_TRUE(shell::isOdbcDataSource((*offered)[1].drajver));

    // The file is the cursor XML form with its inline schema.
    QFile file(work.filePath(QStringLiteral("sectordata.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto data = engine::readElementXml(QString::fromUtf8(file.readAll()), &error);
    ASSERT_TRUE(data) << error.toStdString();
    EXPECT_EQ(data->rowElementName, QStringLiteral("sectordata"));
    ASSERT_EQ(data->fields.size(), 3u);
    EXPECT_EQ(data->fields[0].declaration(), QStringLiteral("opis C(100)"));
    EXPECT_EQ(data->fields[1].declaration(), QStringLiteral("drajver C(200)"));
    EXPECT_EQ(data->fields[2].type, engine::Type::Integer);
    ASSERT_EQ(data->rows.size(), 2u);
    // Column 2 is dvisible. The value 1 is what lets the row through the filter of
    // offeredDataSources.
    EXPECT_EQ(data->rows[1][2], engine::Value::integer(1));
}

// Covers three states of a list that already exists: a mix of rows, no visible row, and XML that
// cannot be parsed. The dvisible values 0, 1, 2, 1 show that only exactly 1 is offered; 2 does not
// count as "true".
TEST(SectorData, ExistingListIsReadAndFiltered)
{
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("sectordata.xml"));
    writeList(path, {{QStringLiteral("Skrivena"), QStringLiteral("skriveno.db"), 0},
                     {QStringLiteral("  Lokalna  "), QStringLiteral("  baze/lokalna.db  "), 1},
                     {QStringLiteral("Druga"), QStringLiteral("x.db"), 2},
                     {QStringLiteral("Poslužitelj"), QStringLiteral("Driver=SQL Server;SERVER=srv;UID=<<cUID>>;PWD=<<cPWD>>"), 1}});
    const auto offered = shell::offeredDataSources(work.path());
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->size(), 2u) << "only rows with dvisible 1, in file order";
    // The blanks around both the caption and the data-source text are gone after reading, though
    // they were written to the file.
    EXPECT_EQ((*offered)[0].opis, QStringLiteral("Lokalna"));
    EXPECT_EQ((*offered)[0].drajver, QStringLiteral("baze/lokalna.db"));
    EXPECT_EQ((*offered)[1].opis, QStringLiteral("Poslužitelj"));
    EXPECT_TRUE(shell::isOdbcDataSource((*offered)[1].drajver)) << "Driver= in another letter case";

    // A list whose rows are all hidden gives an empty result, not an error, and the sample rows do
    // not take its place.
    writeList(path, {{QStringLiteral("A"), QStringLiteral("a.db"), 0}, {QStringLiteral("B"), QStringLiteral("b.db"), 0}});
    const auto none = shell::offeredDataSources(work.path());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // The XML breaks off inside the first field. This has to come back as no value, with an error
    // naming the file, so that a caller can tell it from the empty list above.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<VFPData><sectordata><opis>");
    broken.close();
    QString error;
    EXPECT_FALSE(shell::offeredDataSources(work.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("sectordata.xml"))) << error.toStdString();
}

// ---------------------------------------------------------------- engine choice and credentials

TEST(DbSession, EngineFollowsTheDataSourceText)
{
    // The word DRIVER alone is not enough: "/srv/DRIVER/data.db" is a file path and stays native.
    // An empty text also counts as native.
    const struct {
        const char *text;
        bool odbc;
    } cases[] = {
        {"DRIVER=SQL Server;SERVER=x", true}, {"Driver=SQL Server;SERVER=x", true}, {"driver={PostgreSQL Unicode};", true},
        {"data.db", false},                   {"/srv/DRIVER/data.db", false},       {"", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shell::isOdbcDataSource(QString::fromUtf8(c.text)), c.odbc) << c.text;
        // The session is only constructed, never connected, so engine and datasourcetype must
        // already be settled by the constructor from the text alone.
        const shell::db session(QString::fromUtf8(c.text), QStringLiteral("Baza"), QStringLiteral("/work"));
        EXPECT_EQ(session.engine, c.odbc ? shell::db::kOdbc : shell::db::kNative) << c.text;
        EXPECT_EQ(session.datasourcetype, session.engine);
        EXPECT_FALSE(session.connected);
    }

    const struct {
        const char *text;
        const char *path;
        const char *name;
    } paths[] = {
        {"data.db", "/work/", "data.db"},           // no folder: the working folder
        {"  data.db  ", "/work/", "data.db"},       // blanks trimmed
        {"baze/a.db", "/work/baze/", "a.db"},       // relative to the working folder
        {"/srv/ncts/b.db", "/srv/ncts/", "b.db"},
    };
    for (const auto &p : paths) {
        const shell::db session(QString::fromUtf8(p.text), QStringLiteral("Baza"), QStringLiteral("/work"));
        EXPECT_EQ(session.dbcpath, QString::fromUtf8(p.path)) << p.text;
        EXPECT_EQ(session.dbcname, QString::fromUtf8(p.name)) << p.text;
        // dbcpath ends with a slash, so path and name simply join: "  data.db  " with the folder
        // "/work" gives "/work/" and "data.db", hence "/work/data.db".
        EXPECT_EQ(session.datasource, QString::fromUtf8(p.path) + QString::fromUtf8(p.name));
    }
}

// Placeholders are matched by exact letter case, so the lower-case <<cuid>> in the APP item must
// come through unchanged in every case.
TEST(DbSession, CredentialsAreMergedIntoThePlaceholdersOnly)
{
    const struct {
        const char *user;
        const char *password;
        const char *merged;
    } cases[] = {
        {"ncts", "tajna", "DRIVER=x;UID=ncts;PWD=tajna;APP=<<cuid>>"},
        {"ncts", "a;b}c", "DRIVER=x;UID=ncts;PWD={a;b}}c};APP=<<cuid>>"}, // stays one item
        {"", "", "DRIVER=x;UID=;PWD=;APP=<<cuid>>"},
    };
    // A password with a semicolon would otherwise end the PWD item early. The merge wraps it in
    // braces and doubles a closing brace inside it: a;b}c becomes {a;b}}c}. A plain value such as
    // "tajna" is not wrapped.
    for (const auto &c : cases) {
        const QString merged = shell::mergeOdbcCredentials(QStringLiteral("DRIVER=x;UID=<<cUID>>;PWD=<<cPWD>>;APP=<<cuid>>"),
                                                           {QString::fromUtf8(c.user), QString::fromUtf8(c.password)});
        EXPECT_EQ(merged, QString::fromUtf8(c.merged));
        // Every string contains the empty string, so the redaction check would fail for the case
        // with no password and is left out there.
        if (*c.password) {
            EXPECT_FALSE(engine::redactConnectionText(merged).contains(QString::fromUtf8(c.password)));
        }
    }
}

// Follows a password from storing to reading: first the raw bytes of the settings file, then the
// value that readOdbcCredentials returns.
TEST(DbSession, PasswordIsStoredSealed)
{
    QTemporaryDir dir;
    // The key path holds for the whole process. It has to be set before the first store, and stay
    // the same until the read, for the sealed value to be opened again.
    base::setSecretKeyPath(dir.filePath(QStringLiteral("secret.key")));
    {
        // The inner block matters: QSettings writes its pending changes when it is destroyed, so
        // the file is complete before it is read as raw bytes below.
        QSettings settings(dir.filePath(QStringLiteral("ryx.ini")), QSettings::IniFormat);
        ASSERT_TRUE(shell::storeOdbcCredentials(settings, {QStringLiteral("ncts"), QStringLiteral("Tajna-Lozinka-1")}));
    }
    QFile ini(dir.filePath(QStringLiteral("ryx.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    EXPECT_FALSE(stored.contains("Tajna-Lozinka-1"));
    EXPECT_TRUE(stored.contains("sealed:"));

    QSettings settings(dir.filePath(QStringLiteral("ryx.ini")), QSettings::IniFormat);
    auto read = shell::readOdbcCredentials(settings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user, QStringLiteral("ncts"));
    EXPECT_EQ(read->password, QStringLiteral("Tajna-Lozinka-1"));

    // A value without the "sealed:" mark is taken as plain text, so a password typed into the file
    // by an administrator still works.
    settings.setValue(QStringLiteral("ODBC/password"), QStringLiteral("u-cistom-obliku")); // written by hand
    read = shell::readOdbcCredentials(settings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->password, QStringLiteral("u-cistom-obliku"));
    // Puts the process-wide key path back, since the temporary folder with the key disappears at
    // the end of the test.
    base::setSecretKeyPath(QString());
}

// ---------------------------------------------------------------- connecting

TEST(DbSession, NativeDatabaseIsOpenedAndBroughtToTheSchema)
{
    // The same folder serves both halves: Connect first fails while data.db is absent, then
    // succeeds once the file has been created.
    QTemporaryDir work;
    shell::db missing(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
    missing.setSchemaFolder(appSchemaFolder());
    EXPECT_FALSE(missing.Connect());
    EXPECT_TRUE(missing.lastError().contains(QStringLiteral("\"Baza UBX\""))) << missing.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("data.db")))) << "a missing database is not made empty";
    EXPECT_FALSE(missing.connected);

    {
        // openNative creates the file, which is still empty of tables. The block closes this
        // connection before the session opens the same database.
        engine::Connection make;
        ASSERT_TRUE(make.openNative(work.filePath(QStringLiteral("data.db"))));
    }
    shell::db session(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
    session.setSchemaFolder(appSchemaFolder());
    ASSERT_TRUE(session.Connect()) << session.lastError().toStdString();
    EXPECT_TRUE(session.connected);
    EXPECT_EQ(session.connection().engine(), engine::EngineKind::Native);
    // The expected version is loaded from the folder instead of being written here as a number, so
    // new change files do not break this test.
    engine::Schema schema;
    ASSERT_TRUE(schema.loadFolder(appSchemaFolder()));
    EXPECT_EQ(engine::Schema::storedVersion(session.connection()), schema.latestVersion());
    for (const char *table : {"dbcounters", "lookup", "looktmpl", "scripts", "datadictionary", "q7sett", "operateri",
                              "profiles", "poslovnice", "company", "custtariff"})
        EXPECT_EQ(session.connection().tableExists(QString::fromUtf8(table)), true) << table;
    // Connecting also leaves the cursor ca__datadictionary open. A fresh database gives it no
    // records, but its fields must be there.
    const engine::Cursor *dictionary = session.session().cursor(QStringLiteral("ca__datadictionary"));
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->recordCount(), 0);
    EXPECT_GE(dictionary->fieldIndex(QStringLiteral("attrtxt")), 0);
    // The query cursors' settings name the same connection.
    EXPECT_EQ(base::oappset().nconectiontype, 1);
    // The addresses are compared: the settings refer to the session's own connection object, not
    // to a second one. That is why DisConnect has to clear the pointer, as checked below, before
    // the session goes away.
    EXPECT_EQ(base::oappset().connection, &session.connection());
    EXPECT_EQ(base::oappset().cdatasource, work.filePath(QStringLiteral("data.db")));
    EXPECT_EQ(base::oappset().cprogramname, QStringLiteral("Ryx"));

    session.DisConnect();
    EXPECT_FALSE(session.connected);
    EXPECT_FALSE(session.connection().isOpen());
    EXPECT_EQ(base::oappset().connection, nullptr);
}

/// A copy of the program's schema folder, for tests that add or spoil change files.
void copySchemaFolder(const QString &to)
{
    const QDir from(appSchemaFolder());
    // Only files directly in the folder are copied. QFile::copy does not overwrite, so the target
    // must not hold files of the same names.
    for (const QString &name : from.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

// Runs several starts over one database while the schema folder changes between them: a first
// migration, a spoilt old file, an added newer file, and finally a damaged database that the
// version number alone would not reveal.
TEST(DbSession, AStartReadsTheChangeFilesOnlyWhenTheFolderNamesANewerVersion)
{
    QTemporaryDir work, folder;
    copySchemaFolder(folder.path());
    {
        engine::Connection make;
        ASSERT_TRUE(make.openNative(work.filePath(QStringLiteral("data.db"))));
    }
    // Every start uses the copied folder, which the test may edit, and never the program's own.
    auto start = [&](shell::db &session) {
        session.setSchemaFolder(folder.path());
        return session.Connect();
    };
    {
        shell::db first(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
        ASSERT_TRUE(start(first)) << first.lastError().toStdString();
        first.DisConnect();
    }
    // With -1 standing in for a folder without a version, the assertion below stops the test
    // before the later steps calculate with the number.
    const int latest = engine::Schema::folderVersion(folder.path()).value_or(-1);
    ASSERT_GT(latest, 0);

    // An applied change file is not read again: spoilt, it stops no start.
    const QString applied = QDir(folder.path()).entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name).front();
    {
        // The file is closed at the end of this block, so the spoilt content is on disk before the
        // next start.
        QFile spoil(QDir(folder.path()).filePath(applied));
        ASSERT_TRUE(spoil.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoil.write("TABLE\n");
    }
    {
        shell::db again(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
        ASSERT_TRUE(start(again)) << again.lastError().toStdString();
        again.DisConnect();
    }
    // The original must be back before the next step, because a newer version makes the start read
    // the change files again. It is removed first since QFile::copy refuses an existing target.
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(applied)));
    ASSERT_TRUE(QFile::copy(QDir(appSchemaFolder()).filePath(applied), QDir(folder.path()).filePath(applied)));

    // A newer change file is applied at the next start.
    {
        // The version is the number at the front of the file name, padded to three digits: a
        // latest version of 20 would give "021_extra.tbl".
        QFile newer(QDir(folder.path()).filePath(QStringLiteral("%1_extra.tbl").arg(latest + 1, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
        newer.write("TABLE extra_list\nuq_id I NOT NULL\nname C(10)\nKEY uq_id\n");
    }
    EXPECT_EQ(engine::Schema::folderVersion(folder.path()), latest + 1);
    shell::db later(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
    ASSERT_TRUE(start(later)) << later.lastError().toStdString();
    EXPECT_EQ(engine::Schema::storedVersion(later.connection()), latest + 1);
    EXPECT_EQ(later.connection().tableExists(QStringLiteral("extra_list")), true);

    // What the start's check asks of a database, one missing piece at a time.
    engine::Connection &conn = later.connection();
    // The second argument is the least version asked for: a database at latest + 1 is current for
    // that version and for 1, but not for latest + 2.
    EXPECT_TRUE(engine::Schema::isCurrent(conn, latest + 1));
    EXPECT_TRUE(engine::Schema::isCurrent(conn, 1));
    EXPECT_FALSE(engine::Schema::isCurrent(conn, latest + 2));
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM sys_branch")));
    EXPECT_FALSE(engine::Schema::isCurrent(conn, latest + 1)) << "no branch prefix";
    // Puts the branch row back, so that the next failed check can only come from the dropped
    // table.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO sys_branch (dbc_id) VALUES ('01')")));
    ASSERT_TRUE(conn.exec(QStringLiteral("DROP TABLE sys_branchkeys")));
    EXPECT_FALSE(engine::Schema::isCurrent(conn, latest + 1)) << "no branch key register";
    later.DisConnect();
    // The next start mends what the check missed.
    shell::db mended(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
    // The stored version is already latest + 1 here, so comparing versions would find nothing to
    // do. The missing sys_branchkeys table is what makes this start repair the database.
    ASSERT_TRUE(start(mended)) << mended.lastError().toStdString();
    EXPECT_TRUE(engine::Schema::isCurrent(mended.connection(), latest + 1));
    mended.DisConnect();

    engine::Connection empty;
    ASSERT_TRUE(empty.openNative(work.filePath(QStringLiteral("empty.db"))));
    // Even version 0 is not met, because the check needs the schema tables themselves and not just
    // a number that is high enough.
    EXPECT_FALSE(engine::Schema::isCurrent(empty, 0)) << "a database without schema tables";
    EXPECT_EQ(engine::Schema::folderVersion(work.filePath(QStringLiteral("missing"))), std::nullopt);
}

// Follows a database with repeated and blank codes through two starts that warn about them, then
// through a third after the codes are corrected. The index on porezi.sifra must stay away in the
// first two and appear in the third.
TEST(DbSession, EveryStartNamesTheTwinAndBlankCodesThatKeepACodeListsIndexBack)
{
    QTemporaryDir work;
    // A database of the program before its codes were unique, holding two "PDV" and a blank code.
    QTemporaryDir older;
    // The first three characters of a file name are its version. Copying only those below 18 gives
    // the schema from before the codes had to be unique.
    for (const QFileInfo &file : QDir(appSchemaFolder()).entryInfoList({QStringLiteral("*.tbl")}, QDir::Files))
        if (file.fileName().left(3).toInt() < 18) {
            ASSERT_TRUE(QFile::copy(file.filePath(), older.filePath(file.fileName())));
        }
    {
        engine::Connection make;
        ASSERT_TRUE(make.openNative(work.filePath(QStringLiteral("data.db"))));
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(older.path(), &error) && schema.migrate(make, &error)) << error.toStdString();
        for (const auto &[id, code] : std::vector<std::pair<int, const char *>>{{1, "PDV"}, {2, "PP"}, {3, "PDV"}, {4, ""}})
            ASSERT_TRUE(make.exec(QStringLiteral("INSERT INTO porezi (uq_id, sifra, tekst) VALUES (?, ?, 'x')"),
                                  {engine::Value::integer(id), engine::Value::text(QString::fromLatin1(code))}));
    }
    // One line per problem, with the ids of the records concerned: the twins are records 1 and 3,
    // the blank code is record 4. Record 2 has a code of its own and is not mentioned.
    const QString expected = QStringLiteral("- porezi.sifra: šifra \"PDV\" više puta (zapisi 1, 3)\n- porezi.sifra: prazna šifra (zapis 4)");
    // The second pass finds the schema already migrated and must still give the same notice, so
    // the warning does not depend on a migration taking place.
    for (int start = 0; start < 2; ++start) {
        // The capture has to exist before Connect, which is where the notice is raised. A new one
        // in each pass keeps the expected count at 1.
        NoticeCapture notices;
        shell::db session(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
        session.setSchemaFolder(appSchemaFolder());
        ASSERT_TRUE(session.Connect()) << session.lastError().toStdString();
        ASSERT_EQ(notices.log.size(), 1) << "start " << start;
        EXPECT_TRUE(notices.log.front().contains(QStringLiteral("\"Baza UBX\""))) << notices.log.front().toStdString();
        EXPECT_TRUE(notices.log.front().contains(expected)) << notices.log.front().toStdString();
        EXPECT_FALSE(notices.log.front().contains(QStringLiteral("banke"))) << "a clean list is not named";
        // The twins keep the index back; the other lists have theirs.
        EXPECT_TRUE(session.connection().exec(QStringLiteral("INSERT INTO porezi (uq_id, sifra) VALUES (5, 'PP')")));
        // The row just added repeated the code PP of record 2, which only a missing index allows.
        // It is deleted so that the next pass finds the same twins as this one.
        EXPECT_TRUE(session.connection().exec(QStringLiteral("DELETE FROM porezi WHERE uq_id = 5")));
        EXPECT_TRUE(session.connection().exec(QStringLiteral("INSERT INTO banke (uq_id, sifra) VALUES (1, 'HNB')")));
        // The second 'HNB' is refused because banke had no repeated codes and got its unique
        // index. The table is then emptied for the next pass.
        EXPECT_FALSE(session.connection().exec(QStringLiteral("INSERT INTO banke (uq_id, sifra) VALUES (2, 'HNB')")));
        EXPECT_TRUE(session.connection().exec(QStringLiteral("DELETE FROM banke")));
        session.DisConnect();
    }
    // Mended: the next start says nothing and builds the index.
    {
        // After the two updates the codes are PDV, PP, PDV5 and PNP: all different and none blank,
        // so nothing keeps the index back any longer.
        engine::Connection mend;
        ASSERT_TRUE(mend.openNative(work.filePath(QStringLiteral("data.db"))));
        ASSERT_TRUE(mend.exec(QStringLiteral("UPDATE porezi SET sifra = 'PDV5' WHERE uq_id = 3")));
        ASSERT_TRUE(mend.exec(QStringLiteral("UPDATE porezi SET sifra = 'PNP' WHERE uq_id = 4")));
    }
    NoticeCapture notices;
    shell::db session(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
    session.setSchemaFolder(appSchemaFolder());
    ASSERT_TRUE(session.Connect()) << session.lastError().toStdString();
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();
    // The same kind of insert that went through in the loop is now refused, which shows that the
    // index was built by this start.
    EXPECT_FALSE(session.connection().exec(QStringLiteral("INSERT INTO porezi (uq_id, sifra) VALUES (6, 'PP')")));
    session.DisConnect();
}

// A branch prefix may be changed while no row carries a key made from it. The order of the calls
// below matters, since each one continues from the prefix the previous one left.
TEST(DbSession, TheAdministratorsBranchPrefixHoldsUntilTheFirstBranchKeyedRow)
{
    QTemporaryDir work;
    // The application's schema and one table keyed by branch keys that only this test needs.
    const QString schemaFolder = work.filePath(QStringLiteral("schema"));
    ASSERT_TRUE(QDir().mkpath(schemaFolder));
    for (const QString &name : QDir(appSchemaFolder()).entryList({QStringLiteral("*.tbl")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(appSchemaFolder()).filePath(name), QDir(schemaFolder).filePath(name)));
    // The number 900 places this change after the application's own files. K(10) gives the key
    // column ten characters, room for the two of the prefix and eight digits.
    QFile change(QDir(schemaFolder).filePath(QStringLiteral("900_dokument.tbl")));
    ASSERT_TRUE(change.open(QIODevice::WriteOnly));
    change.write("TABLE dokument\nuq_id K(10)\nKEY uq_id\n");
    // Closing writes the buffered text out; the first connect below already reads this file.
    change.close();
    {
        engine::Connection make;
        ASSERT_TRUE(make.openNative(work.filePath(QStringLiteral("data.db"))));
    }
    // One call is a complete start with its own session. The error text is copied out before
    // DisConnect, and an empty prefix stands for an administrator who has set none.
    auto connect = [&](const QString &prefix, QString *error) {
        shell::db session(QStringLiteral("data.db"), QStringLiteral("Baza UBX"), work.path());
        session.setSchemaFolder(schemaFolder);
        session.setBranchPrefix(prefix);
        const bool ok = session.Connect();
        *error = session.lastError();
        session.DisConnect();
        return ok;
    };
    // Reads the prefix through a separate connection, so the result comes from the database file
    // and not from a session's memory. "?" stands for no prefix and matches none of the expected
    // values.
    auto stored = [&]() {
        engine::Connection c;
        EXPECT_TRUE(c.openNative(work.filePath(QStringLiteral("data.db"))));
        return c.branchPrefix().value_or(QStringLiteral("?"));
    };

    QString error;
    ASSERT_TRUE(connect(QString(), &error)) << error.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("01")) << "a database is made with the default prefix";
    ASSERT_TRUE(connect(QStringLiteral("07"), &error)) << error.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("07"));
    // One character is not a valid prefix: the start fails as a whole, and the message names both
    // the refused prefix and the caption of the database.
    EXPECT_FALSE(connect(QStringLiteral("7"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Oznaku poslovnice \"7\" nije moguće dati bazi podataka \"Baza UBX\"")))
        << error.toStdString();

    {
        engine::Connection c;
        ASSERT_TRUE(c.openNative(work.filePath(QStringLiteral("data.db"))));
        // The first key for the table joins the prefix 07 and the number 1 filled to eight digits:
        // 0700000001. Inserting the row is what ties the database to this prefix.
        const auto key = c.drawKey(QStringLiteral("dokument"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key.has_value()) << c.lastError().toStdString();
        EXPECT_EQ(key->toText(), QStringLiteral("0700000001"));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO dokument (uq_id) VALUES (?)"), {*key}));
    }
    // The refusal names the table holding the keys, and the stored prefix stays 07. Asking for 07
    // again, or for none, still connects.
    EXPECT_FALSE(connect(QStringLiteral("08"), &error)) << "the database's keys already begin with 07";
    EXPECT_TRUE(error.contains(QStringLiteral("dokument"))) << error.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("07"));
    EXPECT_TRUE(connect(QStringLiteral("07"), &error)) << error.toStdString();
    EXPECT_TRUE(connect(QString(), &error)) << error.toStdString();
}

/// The test cluster's connection text with its user and password replaced by the placeholders.
QString placeholderText(const QString &text)
{
    // Each value is taken to run up to the next semicolon, in any letter case of the key:
    // "uid=ann;pwd=x;" becomes "UID=<<cUID>>;PWD=<<cPWD>>;".
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("UID=[^;]*"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("UID=<<cUID>>"));
    out.replace(QRegularExpression(QStringLiteral("PWD=[^;]*"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("PWD=<<cPWD>>"));
    return out;
}

QString item(const QString &text, const QString &key)
{
    // Gives the value of the first matching item, or an empty string when there is none. The key
    // goes into the pattern as it is, so it must not contain characters special to regular
    // expressions.
    const auto m = QRegularExpression(key + QStringLiteral("=([^;]*)"), QRegularExpression::CaseInsensitiveOption).match(text);
    return m.captured(1);
}

// Holds the server's connection text for the tests below. Without the environment variable the
// assertion in SetUp fails the test and its body does not run, so a missing server shows as a
// failure and not as a skip.
class OdbcSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        text_ = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"));
        ASSERT_FALSE(text_.isEmpty()) << dbtest::kMissingOdbc;
    }
    QString text_;
};

TEST_F(OdbcSessionTest, ConnectsWithTheInstallationsCredentials)
{
    // A schema of the test's own, set by the driver on connecting, keeps parallel tests apart.
    dbtest::TestDatabase database("odbc");
    // This first connection only serves to learn the name of the test's schema, and is closed
    // before the session connects.
    engine::Connection maker;
    ASSERT_TRUE(database.open(maker)) << database.error().toStdString();
    const auto schemaRows = maker.query(QStringLiteral("SELECT current_schema() AS s"));
    ASSERT_TRUE(schemaRows && !schemaRows->rows.empty());
    const QString schemaName = engine::rtrim(schemaRows->rows.front().front().toText());
    maker.close();

    // The setting is joined directly to the text, so the text from the environment has to end with
    // a semicolon. The braces keep the SET command together as one item.
    const QString source = placeholderText(text_) + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(schemaName);
    shell::db session(source, QStringLiteral("Baza SQL test"), QStringLiteral("/work"));
    session.setSchemaFolder(appSchemaFolder());
    session.setOdbcCredentials({item(text_, QStringLiteral("UID")), item(text_, QStringLiteral("PWD"))});
    ASSERT_TRUE(session.Connect()) << session.lastError().toStdString();
    EXPECT_EQ(session.engine, shell::db::kOdbc);
    EXPECT_EQ(session.connection().dialect(), engine::Dialect::PostgreSQL);
    // Asks the server itself, to prove that the session landed in the test's schema and that its
    // tables are not created elsewhere.
    const auto current = session.connection().query(QStringLiteral("SELECT current_schema() AS s"));
    ASSERT_TRUE(current && !current->rows.empty());
    EXPECT_EQ(engine::rtrim(current->rows.front().front().toText()), schemaName);
    EXPECT_EQ(session.connection().tableExists(QStringLiteral("dbcounters")), true);
    EXPECT_EQ(base::oappset().nconectiontype, 2);
    EXPECT_EQ(base::oappset().connection, &session.connection());
    // The user name must be visible in each of these texts while the password is not. The test
    // server needs a password for this, because every text contains the empty string.
    for (const QString &shown : {session.driver, session.connectionstring, session.datasource, base::oappset().cconnectionstring}) {
        EXPECT_FALSE(shown.contains(item(text_, QStringLiteral("PWD")))) << "the password is never kept in the clear";
        EXPECT_TRUE(shown.contains(QStringLiteral("UID=") + item(text_, QStringLiteral("UID"))));
    }
    // The start's check on PostgreSQL also asks for the branch function.
    const int latest = engine::Schema::folderVersion(appSchemaFolder()).value_or(-1);
    EXPECT_TRUE(engine::Schema::isCurrent(session.connection(), latest));
    // Nothing else is changed between the two checks, so the missing function alone must make the
    // database count as not current.
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DROP FUNCTION getdbc_id()")));
    EXPECT_FALSE(engine::Schema::isCurrent(session.connection(), latest));
    session.DisConnect();
    database.drop();
}

// Connects with a wrong password and then searches each place where it could surface: the Qt
// messages, both output streams, the error text, the session's fields and the SQL log.
TEST_F(OdbcSessionTest, RefusedConnectionNamesTheCaptionNeverThePassword)
{
    // An unusual text, so that a hit in any of the outputs can only come from this password.
    const QString wrong = QStringLiteral("Kriva-Lozinka-7391");
    QTemporaryDir dir;
    base::setSqlLogPath(dir.filePath(QStringLiteral("SqlLog.txt")));
    // The SQL log is switched on for this test so that a failed connection has the chance to write
    // to it.
    base::setNsqllog(1);
    QStringList qtMessages;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything. It
    // reaches the local list through this static pointer, which is set anew on every run.
    static QStringList *sink = nullptr;
    sink = &qtMessages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { *sink << m; });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();

    shell::db session(placeholderText(text_), QStringLiteral("Baza SQL test"), QStringLiteral("/work"));
    session.setSchemaFolder(appSchemaFolder());
    session.setOdbcCredentials({item(text_, QStringLiteral("UID")), wrong});
    // The result is only stored here. A failing ASSERT at this point would leave the test before
    // the handler, the captured streams and the log settings are restored.
    const bool connected = session.Connect();

    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The handler has to be taken out before qtMessages is destroyed, as it writes into that list.
    qInstallMessageHandler(previous);
    base::setNsqllog(0);
    base::setSqlLogPath(QString());

    EXPECT_FALSE(connected);
    EXPECT_FALSE(session.connected);
    const QString message = session.lastError();
    EXPECT_TRUE(message.contains(QStringLiteral("\"Baza SQL test\""))) << message.toStdString();
    EXPECT_FALSE(message.contains(wrong)) << message.toStdString();
    EXPECT_EQ(QString::fromStdString(out).contains(wrong), false);
    EXPECT_EQ(QString::fromStdString(err).contains(wrong), false);
    EXPECT_FALSE(qtMessages.join(QLatin1Char('\n')).contains(wrong));
    for (const QString &shown : {session.driver, session.connectionstring, session.datasource})
        EXPECT_FALSE(shown.contains(wrong));
    QFile log(dir.filePath(QStringLiteral("SqlLog.txt")));
    // The log need not exist after a refused connection, so a file that cannot be opened is no
    // failure; only its content is checked.
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(log.readAll().contains(wrong.toUtf8()));
    }
}

} // namespace
