/*
 * Checks the demo installation from its row text to the finished database. The parser and the
 * password generator are first tried alone on short inputs. The middle tests then take the folder
 * and password given by demoInstallation(), open demo.db there and ask it about hashes, sealed
 * codes, references between tables and tariff rates. The last two call setUpDemo on temporary
 * folders of their own, because they need to watch a first run, a repeated run and a failed run.
 * Several expectations are counts or codes from the demo rows, so a change to those rows has to be
 * matched here.
 */
#include "demodata.h"
#include "logincheck.h"

#include "apptestsupport.h"

#include "base/appset.h"
#include "base/secrets.h"
#include "codelists/codelists.h"
#include "contracts/contracts.h"
#include "forms/dataentrylookup.h"
#include "engine/connection.h"
#include "shell/db.h"
#include "shell/lrn.h"
#include "shell/sectordata.h"
#include "invoicewindows/invoiceformset.h"
#include "shipments/singleconsignmentformset.h"
#include "tariff/gdavcalc.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ncts;

namespace {

// The good input is read back record by record; after it, a table of bad inputs pins the exact
// error text, line number included.
TEST(DemoRows, RowsOfFieldsAndTheirErrors)
{
    const auto rows = parseDemoRows("# demo\n\n[company]\nnaziv = Demo d.o.o.\n  OIB=12345678903 \n[Profiles]\nowner_id = a = b\n"
                                    "owner_id += c\nowner_id +=\n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].table, "company");
    EXPECT_EQ((*rows)[0].line, 3);
    ASSERT_EQ((*rows)[0].fields.size(), 2u);
    // Table and field names come back in lower case and without the blanks around them, so "
    // OIB=" is found as oib.
    EXPECT_EQ((*rows)[0].fields[1], std::make_pair(QString("oib"), QString("12345678903")));
    EXPECT_EQ((*rows)[1].table, "profiles");
    EXPECT_EQ((*rows)[1].fields[0].second, "a = b\nc\n") << "everything after the first =, and the lines added";

    struct Case {
        const char *text;
        const char *error;
    };
    // The third case shows that a repeated field is recognised whatever its case, NAZIV after
    // naziv. In the fourth, naziv exists but oib stands between, and += may continue only the
    // field directly before it.
    for (const Case &c : {Case{"naziv = x\n", "line 1: a field before the first \"[table]\""},
                          Case{"[company]\nnaziv x\n", "line 2: neither \"[table]\" nor \"field = value\""},
                          Case{"[company]\nnaziv = a\nNAZIV = b\n", "line 3: field naziv given twice"},
                          Case{"[company]\nnaziv = a\noib = 1\nnaziv += b\n", "line 4: \"naziv +=\" does not follow \"naziv =\""}}) {
        // Declared inside the loop, so a message left by one case cannot satisfy the next.
        QString error;
        EXPECT_FALSE(parseDemoRows(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(DemoRows, PasswordsAreRandomLettersAndDigits)
{
    const QString a = generatePassword(), b = generatePassword();
    EXPECT_EQ(a.size(), 12);
    EXPECT_NE(a, b);
    // The digits 0 and 1 are outside the accepted set, while letters of both cases are allowed;
    // the anchors make the pattern cover the whole password.
    EXPECT_TRUE(QRegularExpression("^[a-zA-Z2-9]+$").match(a).hasMatch()) << a.toStdString();
}

TEST(DemoInstallation, TheDatabaseOpensFromTheFirstRowAndKeepsOnlyTheHash)
{
    const DemoInstallation &demo = demoInstallation();
    ASSERT_FALSE(demo.password.isEmpty());
    const auto offered = shell::offeredDataSources(demo.folder);
    ASSERT_TRUE(offered && !offered->empty());
    // The session is built from the first offered row as it stands, with the demo folder as third
    // argument; the data source must then come out as demo.db inside that folder.
    shell::db session(offered->front().drajver, offered->front().opis, demo.folder);
    ASSERT_TRUE(session.Connect()) << session.lastError().toStdString();
    EXPECT_EQ(session.datasource, QDir(demo.folder).filePath("demo.db"));

    engine::Connection &conn = session.connection();
    const auto users = conn.query("SELECT loginname, sifra FROM operateri ORDER BY uq_id");
    ASSERT_TRUE(users);
    ASSERT_EQ(users->rows.size(), 2u);
    for (const auto &user : users->rows) {
        const QString hash = user[1].toText().trimmed();
        // An encoded Argon2id hash starts with this marker, so a password stored as plain text or
        // under another scheme fails here.
        EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
        EXPECT_FALSE(hash.contains(demo.password));
    }
    EXPECT_TRUE(findLoginUser(conn, "demo", demo.password)) << "the printed password logs in";
    EXPECT_FALSE(findLoginUser(conn, "demo", demo.password + "x"));

    const auto firm = conn.query("SELECT oib FROM company");
    ASSERT_TRUE(firm && firm->rows.size() == 1);
    // lrnRefusal returns the reason for refusing, hence an empty text means that the company's
    // number is accepted.
    EXPECT_TRUE(shell::lrnRefusal(firm->rows[0][0].toText(), "DS").isEmpty()) << "an 11-digit tax number";
    for (const char *table : {"poslovnice", "profiles"}) {
        const auto rows = conn.query(QStringLiteral("SELECT uq_id FROM %1").arg(table));
        ASSERT_TRUE(rows) << table;
        EXPECT_EQ(rows->rows.size(), 2u) << table;
    }
    // The guarantees' access codes are stored sealed and open to the codes of the demo rows.
    const auto guarantees = conn.query("SELECT refnum, acccode FROM gua ORDER BY refnum");
    ASSERT_TRUE(guarantees);
    ASSERT_EQ(guarantees->rows.size(), 2u);
    QStringList codes;
    for (const auto &g : guarantees->rows) {
        const QString stored = g[1].toText().trimmed();
        EXPECT_TRUE(base::isSealedSecret(stored)) << stored.toStdString();
        EXPECT_FALSE(stored.contains("A123") || stored.contains("B456"));
        // A code that cannot be opened becomes an empty entry, which makes the list comparison
        // below fail instead of stopping the test on a missing value.
        codes << base::openSecret(stored).value_or(QString());
    }
    EXPECT_EQ(codes, QStringList({"A123", "B456"}));

    // So are the codes the demo declarations quote; each declaration holds its goods items.
    const auto declarations = conn.query(
        "SELECT h.locrefnum, h.guaacccode, (SELECT COUNT(*) FROM gditem i WHERE i.puq_id = h.uq_id AND i.pcguid = h.cguid) "
        "FROM gdhead h ORDER BY h.locrefnum");
    ASSERT_TRUE(declarations);
    ASSERT_EQ(declarations->rows.size(), 3u);
    QStringList quoted;
    for (const auto &d : declarations->rows) {
        const QString stored = d[1].toText().trimmed();
        EXPECT_TRUE(base::isSealedSecret(stored)) << stored.toStdString();
        quoted << base::openSecret(stored).value_or(QString());
        // The subquery ties items to their declaration by both the key and the guid, so an item
        // that matches on only one of them is not counted.
        EXPECT_GE(d[2].toNumber(), 1) << d[0].toText().toStdString();
    }
    // Three declarations quote two guarantee codes, A123 twice and B456 once, in the order of
    // their local reference numbers.
    EXPECT_EQ(quoted, QStringList({"A123", "A123", "B456"}));
}

TEST(DemoInstallation, TheCodeListsPointAtRowsThatExist)
{
    const DemoInstallation &demo = demoInstallation();
    engine::Connection conn;
    ASSERT_TRUE(conn.openNative(QDir(demo.folder).filePath("demo.db"))) << conn.lastError().toStdString();
    // Each question counts the rows whose code names nothing; every one must find none.
    struct Orphans {
        const char *what;
        const char *sql;
    };
    // Each query returns the offending rows themselves, and an empty result is the pass. Optional
    // codes such as the unit, the exemption or the country are asked about only where they are
    // filled. A new reference between code lists needs its own line here.
    for (const Orphans &o : {
             Orphans{"rates of no list", "SELECT uq_id FROM tecaji WHERE id_liste NOT IN (SELECT uq_id FROM teclist)"},
             Orphans{"lists of no bank", "SELECT uq_id FROM teclist WHERE id_banke NOT IN (SELECT sifra FROM banke)"},
             Orphans{"rates of no currency",
                     "SELECT uq_id FROM tecaji WHERE nid_val NOT IN (SELECT sifra FROM valuta) "
                     "OR cid_val NOT IN (SELECT tekst FROM valuta)"},
             Orphans{"services of no tariff", "SELECT uq_id FROM usluge WHERE por_tar NOT IN (SELECT sifra FROM por_tarifa)"},
             Orphans{"services of no unit",
                     "SELECT uq_id FROM usluge WHERE sif_mje_t IS NOT NULL AND sif_mje_t NOT IN (SELECT sifra FROM jedmje)"},
             Orphans{"services of no exemption",
                     "SELECT uq_id FROM usluge WHERE id_porosl IS NOT NULL AND id_porosl NOT IN (SELECT sifra FROM osl_dav)"},
             Orphans{"services of no scheme", "SELECT uq_id FROM usluge WHERE sch_knj NOT IN (SELECT id_scheme FROM sch_knj)"},
             Orphans{"tariffs of no tax kind", "SELECT uq_id FROM por_tarifa WHERE sifra_por NOT IN (SELECT sifra FROM porezi)"},
             Orphans{"partners of no country",
                     "SELECT uq_id FROM rivora WHERE sif_drzave IS NOT NULL AND sif_drzave NOT IN (SELECT ison3 FROM drzave)"},
             Orphans{"forwarders that are no partner",
                     "SELECT uq_id FROM rivora WHERE id_otpr IS NOT NULL AND TRIM(id_otpr) <> '' "
                     "AND id_otpr NOT IN (SELECT skr_naziv FROM rivora)"},
         }) {
        const auto rows = conn.query(QString::fromLatin1(o.sql));
        ASSERT_TRUE(rows) << o.what << ": " << conn.lastError().toStdString();
        EXPECT_TRUE(rows->rows.empty()) << o.what;
    }
    const auto rates = conn.query("SELECT COUNT(*) FROM tecaji t JOIN teclist l ON l.uq_id = t.id_liste WHERE l.id_banke = 'HNB'");
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->rows[0][0].toNumber(), 16) << "two lists of eight rates";
    // The countries carry code and name twice, as sifra with imedrz and as ison3 with naziv; the
    // query returns a row as soon as either pair differs.
    const auto twins = conn.query("SELECT uq_id FROM drzave WHERE sifra <> ison3 OR imedrz <> naziv");
    ASSERT_TRUE(twins);
    EXPECT_TRUE(twins->rows.empty()) << "both field sets of the countries agree";

    // Every lookup row that names a window names one the program registers, as its start-up does;
    // the partner fields look partners up in the partners' window.
    codelists::registerCodeListWindows();
    // Registration has to come before the loop below, because hasLookupWindow is asked about the
    // names these calls register.
    shipments::registerShipmentWindows();
    contracts::registerContractWindows();
    invoicewindows::registerInvoiceWindows();
    const auto windows = conn.query("SELECT lookup_id, formsetname FROM lookup WHERE formsetname IS NOT NULL AND TRIM(formsetname) <> ''");
    ASSERT_TRUE(windows);
    QStringList named;
    for (const auto &row : windows->rows) {
        const QString window = engine::rtrim(row[1].toText());
        // Id and window are kept as one "id=window" text, so the final check proves the pairing
        // and not merely that both words occur somewhere. Trailing blanks are cut first, as they
        // would spoil the comparison.
        named << engine::rtrim(row[0].toText()) + QLatin1Char('=') + window;
        EXPECT_TRUE(forms::hasLookupWindow(window)) << named.last().toStdString() << ": the program has no such window";
    }
    EXPECT_TRUE(named.contains(QStringLiteral("RIVORA=Rivora"))) << "the partner fields look partners up in the partners' window";
}

TEST(DemoInstallation, EveryTariffNumberResolvesItsRates)
{
    const DemoInstallation &demo = demoInstallation();
    engine::Connection conn;
    ASSERT_TRUE(conn.openNative(QDir(demo.folder).filePath("demo.db"))) << conn.lastError().toStdString();
    // The rate calculator is given no connection of its own, so the demo database is put into the
    // shared oappset() for this test. The earlier connection is remembered here and put back at
    // the end, since conn is a local object and dies with the test.
    engine::Connection *previous = base::oappset().connection.get();
    base::oappset().connection = &conn;
    engine::DataSession session;
    engine::SessionGuard inSession(session);
    const auto numbers = conn.query("SELECT tarbr FROM custtariff ORDER BY numidx");
    ASSERT_TRUE(numbers);
    EXPECT_GE(numbers->rows.size(), 30u);
    // No demo number refers to a contract row that is missing or leads back to its own MFN rate,
    // and every rate string fits the 120 characters of the calculation row.
    tariff::gdavcalc calc;
    for (const auto &row : numbers->rows) {
        const QString number = engine::rtrim(row[0].toText());
        // A fresh status for each number keeps a flag raised by one from being blamed on the next.
        tariff::ratestatus status;
        const QString rates = calc.f_garstope(number, QString(), &status);
        EXPECT_FALSE(status.missingNumber || status.missingRate) << number.toStdString() << ": " << rates.toStdString();
        EXPECT_LE(rates.size(), 120) << number.toStdString();
        EXPECT_TRUE(rates.contains(QStringLiteral("PDV="))) << number.toStdString();
    }
    base::oappset().connection = previous;
}

TEST(DemoInstallation, MadeOnceThenLeftAlone)
{
    QTemporaryDir dir;
    QString error;
    // The plain passwords are handed out only by the run that creates the database, which is why
    // the users are checked on this result and expected to be empty on the second.
    const auto first = setUpDemo(dir.path(), NCTS_DATA_DIR, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_TRUE(first->created && first->listWritten);
    ASSERT_EQ(first->users.size(), 2u);
    EXPECT_EQ(first->users[0].loginName, "demo");
    EXPECT_EQ(first->users[1].loginName, "ana");
    EXPECT_NE(first->users[0].password, first->users[1].password);
    // No demo.db.new may remain beside the finished demo.db.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("demo.db.new")));
    // Taken before the second run; an equal time afterwards shows that the database file was not
    // written again.
    const QDateTime written = QFileInfo(dir.filePath("demo.db")).lastModified();

    const auto second = setUpDemo(dir.path(), NCTS_DATA_DIR, &error);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->created || second->listWritten);
    EXPECT_TRUE(second->users.empty()) << "no password is shown again";
    EXPECT_EQ(QFileInfo(dir.filePath("demo.db")).lastModified(), written);
}

// The set-up runs on a data folder made for this test, with the real table definitions and a rows
// file whose second record is wrong.
TEST(DemoInstallation, BadRowsLeaveNoDatabase)
{
    QTemporaryDir data, work;
    ASSERT_TRUE(QDir().mkpath(data.filePath("demo")));
    ASSERT_TRUE(QDir().mkpath(data.filePath("schema")));
    // The definitions are copied so that the tables are known and the failure can come only from
    // the rows.
    for (const QString &f : QDir(NCTS_DATA_DIR "/schema").entryList({"*.tbl"}))
        ASSERT_TRUE(QFile::copy(NCTS_DATA_DIR "/schema/" + f, data.filePath("schema/" + f)));
    QFile rows(data.filePath("demo/demo.rows"));
    ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
    rows.write("[operateri]\nloginname = a\n[company]\nnepostojece = 1\n");
    // Closing writes the buffered text out before setUpDemo reads the file.
    rows.close();
    QString error;
    EXPECT_FALSE(setUpDemo(work.path(), data.path(), &error));
    EXPECT_TRUE(error.contains("line 3, table company: no field nepostojece")) << error.toStdString();
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty()) << "nothing is left behind";
}

} // namespace
