/*
 * Checks how the rows of an input cursor are merged into a database table, and what is left behind
 * when the merge is refused. Each input row carries its own instructions: idkey names the field
 * that finds an existing row, idtable names the target. The fixture stores two rows, opens the
 * table as a session cursor and then creates the input, because the import works through that open
 * alias. Results are read back with a SELECT, so the tests compare what is stored and not just
 * what a cursor holds. The last two tests put a data file in between: a cursor is written out,
 * reopened as INPUTDATA and then imported.
 */
#include "../shell/schematestsupport.h"

#include "auxui/datafile.h"
#include "auxui/dataiocontrols.h"
#include "auxui/tableimport.h"
#include "base/appset.h"
#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/dialoganswerer.h"
#include "shell/tableaccess.h"

#include <QTemporaryDir>
#include <QWidget>

namespace {

using engine::Value;

// The fixture's own INSERT leaves out datum_upd, opis, iznos, datum and aktivan. They are there
// for the tests that send a cursor through a file, one column for each further field type.
const char *kTable = R"(
TABLE uvoz_art
uq_id I NOT NULL
sifra C(6)
naziv C(20)
kol N(10,2)
rowguid C(36)
uvoz_artid I
datum_upd T
opis M
iznos Y
datum D
aktivan L
KEY uq_id
)";

std::string str(const QString &s) { return s.toStdString(); }

// Collects status messages and message boxes in one list, in the order they come. Clearing a
// message leaves the list alone, so progress texts can still be compared after the import has
// ended.
struct Notices : base::NoticeSink {
    QStringList shown;
    void showMessage(const QString &text, bool) override { shown << text; }
    void clearMessage() override {}
    void messageBox(const QString &text) override { shown << text; }
};

/// A target table with two stored rows opened as a write-back alias, and an import cursor.
class TableImportTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal assertion inside a called function returns from that function only, so the
        // failure has to be asked for here before the table is added to a schema that may not
        // exist.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTable));
        if (HasFatalFailure()) return;
        for (auto [sifra, naziv] : {std::pair{"A1", "stari"}, std::pair{"B2", "drugi"}}) {
            // The key also goes into the rowguid, so the G-1 and G-2 in the expected lists rest on
            // the first two keys handed out being 1 and 2.
            const qint64 key = conn.nextKey(QStringLiteral("uvoz_art"), QStringLiteral("uq_id")).value_or(0);
            run(QStringLiteral("INSERT INTO uvoz_art (uq_id, sifra, naziv, kol, rowguid, uvoz_artid) VALUES (?, ?, ?, 1, 'G-%1', 5)").arg(key),
                {Value::integer(key), Value::text(QString::fromLatin1(sifra)), Value::text(QString::fromLatin1(naziv))});
        }
        // The call that opens the alias is given no session, yet the tests look the alias up in
        // this one, so the guard has to be in place first.
        guard = std::make_unique<engine::SessionGuard>(session);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!uvoz_art"), QStringLiteral("uvoz_art")));
        QString error;
        // The cursor has uq_id, uvoz_artid and rowguid on purpose: the import is offered values
        // for them and must not take them.
        input = session.create(QStringLiteral("INPUTDATA"),
                               QStringLiteral("idkey C(10), idtable C(20), uq_id I, uvoz_artid I, rowguid C(36), sifra C(6), naziv C(20), kol N(10,2)"),
                               &error);
        ASSERT_TRUE(input) << str(error);
        // The button's uvoz takes no connection, so the application-wide one is pointed at the
        // test database for the length of the test.
        previousConnection = base::oappset().connection;
        base::oappset().connection = &conn;
        // Answers every dialog with 1 and keeps its text, so nothing waits for a user. The lambda
        // holds this fixture by pointer and must be taken out again before the fixture goes away.
        previous = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return 1;
        });
    }
    // Undoes SetUp. The global answerer and connection go back first, then the cursors are closed
    // while the guard and the database are still there, and the second connection is closed before
    // the base class takes the schema down.
    void TearDown() override
    {
        shell::setDialogAnswerer(previous);
        base::oappset().connection = previousConnection;
        session.closeAll();
        guard.reset();
        other.close();
        AppSchemaTest::TearDown();
    }
    // Appends one input row. The values 999, 777 and IZ-DATOTEKE are markers: if one of them turns
    // up in the target table, a field was copied that should not have been.
    void addInput(const char *idkey, const char *sifra, const char *naziv, double kol)
    {
        ASSERT_TRUE(input->append());
        input->replace(QStringLiteral("idkey"), Value::text(QString::fromLatin1(idkey)));
        input->replace(QStringLiteral("idtable"), Value::text(QStringLiteral("uvoz_art")));
        input->replace(QStringLiteral("uq_id"), Value::integer(999));
        input->replace(QStringLiteral("uvoz_artid"), Value::integer(777));
        input->replace(QStringLiteral("rowguid"), Value::text(QStringLiteral("IZ-DATOTEKE")));
        input->replace(QStringLiteral("sifra"), Value::text(QString::fromLatin1(sifra)));
        input->replace(QStringLiteral("naziv"), Value::text(QString::fromUtf8(naziv)));
        input->replace(QStringLiteral("kol"), Value::number(kol, 2));
    }
    /// The stored rows: "sifra naziv kol rowguid uvoz_artid uq_id<1000" in key order.
    QStringList stored()
    {
        // A failed query is recorded as a test failure and gives an empty list, so the caller's
        // comparison fails too instead of reading a missing result.
        QStringList out;
        const auto rows = conn.query(QStringLiteral("SELECT sifra, naziv, kol, rowguid, uvoz_artid, uq_id FROM uvoz_art ORDER BY uq_id"));
        EXPECT_TRUE(rows) << str(conn.lastError());
        if (!rows) return out;
        // The key is shown as a word unless it is the marker 999, so the lists do not depend on
        // which key a new row gets. A row appended by the import reads "C3 treći 3  0 ključ": its
        // empty rowguid leaves two spaces and its uvoz_artid reads as 0.
        for (const auto &r : rows->rows)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(engine::rtrim(r[0].toText()), engine::rtrim(r[1].toText()))
                       .arg(r[2].toNumber()).arg(engine::rtrim(r[3].toText()))
                       .arg(r[4].toInteger()).arg(r[5].toInteger() != 999 ? QStringLiteral("ključ") : QStringLiteral("999"));
        return out;
    }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    // Belongs to the session, not to the fixture. A test that closes INPUTDATA has to point this
    // at the new cursor before using it again.
    engine::Cursor *input = nullptr;
    // Plays the other workstation. It stays closed except in the conflict test.
    engine::Connection other;
    engine::Watch<engine::Connection> previousConnection;
    shell::DialogAnswerer previous;
    // Dialog texts in the order they were shown. It grows through a test, so a test that compares
    // it whole clears it between its steps.
    QStringList asked;
};

} // namespace

// Both ways of an existing key, the progress shown for every row; the target's keys and
// rowguid never come from the file.
TEST_P(TableImportTest, ReplaceTypeBothWaysAndKeysNeverCopied)
{
    // A1 is already stored and C3 is not, so one input covers both the existing and the new row.
    // B2 is missing from the input and has to stay as it was.
    addInput("sifra", "A1", "novi", 2.5);
    addInput("sifra", "C3", "treći", 3);
    Notices notices;
    base::ScopedNoticeSink sink(&notices);
    // The order matters. The run with false appends C3 and leaves A1 alone; the run with true then
    // finds both. The input is not refilled, so the second import also has to read the cursor from
    // its first row.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        auxui::ImportCounts counts;
        QString error;
        notices.shown.clear();
        ASSERT_TRUE(auxui::importRows(conn, *input, QStringLiteral("uvoz_art"), replace, &counts, &error)) << str(error);
        EXPECT_EQ(notices.shown, (QStringList{QStringLiteral("U obradi 1 od 2 ... "), QStringLiteral("U obradi 2 od 2 ... ")}))
            << "the progress of every row, kept or written";
        if (!replace) {
            // The kept A1 counts neither as added nor as replaced, so the counts add up to 1 for
            // two input rows.
            EXPECT_EQ(counts.added, 1);
            EXPECT_EQ(counts.replaced, 0);
            EXPECT_EQ(stored(), (QStringList{QStringLiteral("A1 stari 1 G-1 5 ključ"), QStringLiteral("B2 drugi 1 G-2 5 ključ"),
                                             QStringLiteral("C3 treći 3  0 ključ")}));
        } else {
            // The second run finds C3 as well: nothing more is appended.
            EXPECT_EQ(counts.added, 0);
            EXPECT_EQ(counts.replaced, 2);
            // A1 takes naziv and kol from the input, 1 becoming 2.5, but keeps G-1 and 5 although
            // the input offers IZ-DATOTEKE and 777.
            EXPECT_EQ(stored(), (QStringList{QStringLiteral("A1 novi 2.5 G-1 5 ključ"), QStringLiteral("B2 drugi 1 G-2 5 ključ"),
                                             QStringLiteral("C3 treći 3  0 ključ")}));
        }
        // The import writes its own changes out; nothing may wait in the alias for a later save.
        EXPECT_TRUE(session.cursor(QStringLiteral("uvoz_art"))->pendingRows().empty());
    }
}

// Goes through the button, so the refusal is checked as the user meets it: one message, an
// unchanged table and a window that stays open.
TEST_P(TableImportTest, AnEmptyOrUnknownKeyFieldIsRefused)
{
    struct Case { const char *idkey; QString said; };
    // The third case names a column that the input has but the target lacks. It is refused just
    // like a name found in neither, so it is the target that must have the key field.
    const QList<Case> cases = {
        {"", QStringLiteral("U tabeli za uvoz podataka polje IDkey je prazno uvoz nije dozvoljen ")},
        {"nema", QStringLiteral("Ključno polje \"nema\" ne postoji; uvoz nije dozvoljen.")},
        {"idtable", QStringLiteral("Ključno polje \"idtable\" ne postoji; uvoz nije dozvoljen.")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.idkey);
        // Leaves the new row as the only one, so the idkey under test is the one the import sees.
        input->zap();
        addInput(k.idkey, "D4", "ne smije", 1);
        asked.clear();
        QWidget window;
        // The window is the parent and deletes the button when it leaves scope, so there is no
        // delete here.
        auto *button = new auxui::_inputcommand(&window);
        button->replacetype = true;
        window.show();
        EXPECT_FALSE(button->uvoz(QStringLiteral("uvoz_art")));
        EXPECT_EQ(asked, QStringList{k.said});
        EXPECT_EQ(stored().size(), 2);
        EXPECT_TRUE(window.isVisible());
    }
    // A good import closes the window that holds the button and says so.
    input->zap();
    // D4 was refused three times above and is still unknown to the table, so this import appends
    // it and two rows become three.
    addInput("sifra", "D4", "novi", 1);
    asked.clear();
    QWidget window;
    auto *button = new auxui::_inputcommand(&window);
    window.show();
    EXPECT_TRUE(button->uvoz(QStringLiteral("uvoz_art")));
    EXPECT_EQ(asked, QStringList{QStringLiteral(" Uvoz podataka završen !")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(stored().size(), 3);
}

// Another workstation changes a row after this one read it: the import's overwrite of it is a
// conflict, and the rows written before it in the same import go back too.
TEST_P(TableImportTest, AConflictRollsTheWholeImportBackAndNamesTheRow)
{
    // SetUp has already opened the alias, so after this update the cursor still holds "drugi" for
    // B2 while the table says "tuđe". Updating before the alias was opened would give no conflict.
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE uvoz_art SET naziv = 'tuđe' WHERE sifra = 'B2'"))) << str(other.lastError());
    // The conflicting row is last on purpose. By then one append (C3) and one overwrite (A1) have
    // gone before it, so the rollback has both kinds of change to take back.
    addInput("sifra", "C3", "treći", 3);
    addInput("sifra", "A1", "novi", 2);
    addInput("sifra", "B2", "moje", 4);
    auxui::ImportCounts counts;
    QString error;
    EXPECT_FALSE(auxui::importRows(conn, *input, QStringLiteral("uvoz_art"), true, &counts, &error));
    // The row number counts input rows from 1, and the brackets give the key field with its value.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Uvoz nije uspio u retku 3 (sifra = B2)"))) << str(error);
    // B2 keeps the other workstation's text, A1 has its old values again and C3 is gone.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("A1 stari 1 G-1 5 ključ"), QStringLiteral("B2 tuđe 1 G-2 5 ključ")}));
    // A transaction left open here would swallow the next writes on this connection.
    EXPECT_EQ(conn.transactionDepth(), 0);
    engine::Cursor *target = session.cursor(QStringLiteral("uvoz_art"));
    // The cursor has to go back along with the table. Two visible rows mean that the appended C3
    // is gone from it as well.
    EXPECT_TRUE(target->pendingRows().empty());
    EXPECT_EQ(target->visibleCount(), 2);
}

// A text longer than the target's field refuses the import, naming the row and the field, and
// nothing is written; a text as long as the field goes in whole.
TEST_P(TableImportTest, ATextLongerThanItsFieldRefusesTheImport)
{
    // The fixture's input has naziv C(20), as wide as the target, and could not hold a text that
    // is too long. The alias is made again with C(40).
    session.close(QStringLiteral("INPUTDATA"));
    QString error;
    input = session.create(QStringLiteral("INPUTDATA"), QStringLiteral("idkey C(10), idtable C(20), sifra C(6), naziv C(40)"), &error);
    ASSERT_TRUE(input) << str(error);
    // Lengths in characters: an emoji is one character, though two UTF-16 units.
    const auto name = [](int length, const char *last) { return QString(length - 1, QLatin1Char('n')) + QString::fromUtf8(last); };
    // 21 is one too many and 40 fills the input field. The two texts of 20 characters must pass
    // although other units count more: with Ž it is 21 bytes in UTF-8, with the emoji 21 UTF-16
    // units. The refused lengths come first because their check expects the table untouched, and
    // an accepted import changes it.
    for (const auto &[length, last] : {std::pair{21, "Ž"}, std::pair{40, "Ž"}, std::pair{20, "Ž"}, std::pair{20, "\xF0\x9F\x98\x80"}}) {
        SCOPED_TRACE(std::to_string(length) + last);
        input->zap();
        // The good row C3 goes in ahead of the long one, so its absence after a refusal shows that
        // the rows before the bad one are not kept either.
        for (const auto &[sifra, naziv] : {std::pair{QStringLiteral("C3"), QStringLiteral("treći")}, std::pair{QStringLiteral("A1"), name(length, last)}}) {
            ASSERT_TRUE(input->append());
            ASSERT_TRUE(input->replace(QStringLiteral("idkey"), Value::text(QStringLiteral("sifra"))));
            ASSERT_TRUE(input->replace(QStringLiteral("idtable"), Value::text(QStringLiteral("uvoz_art"))));
            ASSERT_TRUE(input->replace(QStringLiteral("sifra"), Value::text(sifra)));
            ASSERT_TRUE(input->replace(QStringLiteral("naziv"), Value::text(naziv)));
        }
        error.clear();
        // The counts are optional; a null pointer is passed where they do not matter.
        const bool imported = auxui::importRows(conn, *input, QStringLiteral("uvoz_art"), true, nullptr, &error);
        if (length > 20) {
            EXPECT_FALSE(imported);
            EXPECT_TRUE(error.startsWith(QStringLiteral("Uvoz nije uspio u retku 2 (sifra = A1)"))) << str(error);
            EXPECT_TRUE(error.contains(QStringLiteral("naziv"))) << str(error);
            EXPECT_EQ(stored(), (QStringList{QStringLiteral("A1 stari 1 G-1 5 ključ"), QStringLiteral("B2 drugi 1 G-2 5 ključ")}));
        } else {
            EXPECT_TRUE(imported) << str(error);
            // This input has no kol column, so A1 keeps its stored 1 and the appended C3 reads as
            // 0. The emoji pass finds C3 already there from the pass before, which is why both
            // passes end with the same three rows.
            EXPECT_EQ(stored(), (QStringList{QStringLiteral("A1 %1 1 G-1 5 ključ").arg(name(20, last)), QStringLiteral("B2 drugi 1 G-2 5 ključ"),
                                             QStringLiteral("C3 treći 0  0 ključ")}));
        }
        EXPECT_TRUE(session.cursor(QStringLiteral("uvoz_art"))->pendingRows().empty());
    }
}

// A table file the export wrote imports back into the table it came from: a date-time, which
// the file holds as its text, goes into its date-time field as that moment, a blank one as none.
TEST_P(TableImportTest, ATableFileOfTheExportImportsItsDateTimes)
{
    QString error;
    // The key field and the target's name travel as columns of the file itself, so the reopened
    // file needs nothing added before it can be imported.
    engine::Cursor *out = session.create(QStringLiteral("izvoz"),
                                         QStringLiteral("sifra C(6), naziv C(20), datum_upd T, idkey C(10), idtable C(20)"), &error);
    ASSERT_TRUE(out) << str(error);
    // Hour, minute and second are all different from zero, so a value cut down to its date or to
    // whole minutes would not compare equal.
    const QDateTime moment(QDate(2024, 3, 1), QTime(13, 45, 7));
    // A1 is stored already and gets the moment by replacement. C3 is new and has an invalid
    // QDateTime, which stands for a blank field.
    for (const auto &[sifra, when] : {std::pair{QStringLiteral("A1"), moment}, std::pair{QStringLiteral("C3"), QDateTime()}}) {
        ASSERT_TRUE(out->append());
        ASSERT_TRUE(out->replace(QStringLiteral("sifra"), Value::text(sifra)));
        ASSERT_TRUE(out->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("iz datoteke"))));
        ASSERT_TRUE(out->replace(QStringLiteral("datum_upd"), Value::dateTime(when)));
        ASSERT_TRUE(out->replace(QStringLiteral("idkey"), Value::text(QStringLiteral("sifra"))));
        ASSERT_TRUE(out->replace(QStringLiteral("idtable"), Value::text(QStringLiteral("uvoz_art"))));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("uvoz_art.dbf"));
    ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*out), file, auxui::DataFileType::Dbf, &error)) << str(error);
    // The file is opened under the alias that the fixture's input was created with. From here on
    // the test uses only the returned cursor and leaves the input member alone.
    engine::Cursor *in = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
    ASSERT_TRUE(in) << str(error);
    auxui::ImportCounts counts;
    ASSERT_TRUE(auxui::importRows(conn, *in, QStringLiteral("uvoz_art"), true, &counts, &error)) << str(error);
    EXPECT_EQ(counts.replaced, 1);
    EXPECT_EQ(counts.added, 1);
    const auto rows = conn.query(QStringLiteral("SELECT sifra, naziv, datum_upd FROM uvoz_art ORDER BY uq_id"));
    ASSERT_TRUE(rows) << str(conn.lastError());
    QStringList got;
    // A missing date-time is written as "-". B2 shows one too: it is not in the file and the
    // fixture never gave it a value.
    for (const auto &r : rows->rows)
        got << QStringLiteral("%1 %2 %3").arg(engine::rtrim(r[0].toText()), engine::rtrim(r[1].toText()),
                                              r[2].toDateTime().isValid() ? r[2].toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QStringLiteral("-"));
    EXPECT_EQ(got, (QStringList{QStringLiteral("A1 iz datoteke 2024-03-01 13:45:07"), QStringLiteral("B2 drugi -"),
                                QStringLiteral("C3 iz datoteke -")}))
        << str(got.join(QLatin1Char('|')));
}

// Every kind of field goes out to a file of the export and comes back into its table as it was:
// numbers to their last decimal, the widest ones too, dates, logicals, memos, Croatian letters
// and empty values, through the table file and through the XML file.
TEST_P(TableImportTest, EveryFieldComesBackFromItsExportAsItWas)
{
    struct Row {
        const char *sifra;
        const char *naziv;
        double kol;
        QString opis;
        double iznos;
        QDate datum;
        bool aktivan;
    };
    // The values sit at the edges of their fields. 9999999.99 and -999999.99 both take all ten
    // places of N(10,2), and -0.0001 is the smallest step of four decimals. The Croatian text has
    // 11 characters but 21 bytes in UTF-8, more than the width of 20. The long memo is 253 + 1 =
    // 254 characters, or 255 bytes. The two spaces before "desno" must survive, and C3 has the
    // empty text, memo and date.
    const Row rows[] = {
        {"A1", "Čćđšž ČĆĐŠŽ", 9999999.99, QStringLiteral("bilješka o robi"), 123456789.1234, QDate(2024, 2, 29), true},
        {"C3", "", -999999.99, QString(), -0.0001, QDate(), false},
        {"D4", "  desno", 0.01, QString(253, QLatin1Char('m')) + QStringLiteral("ž"), 12345678901.2345, QDate(1900, 1, 1), true},
    };
    // Both passes use the same table. The DBF pass overwrites A1 and appends C3 and D4; the XML
    // pass finds all three by sifra and replaces them.
    for (auxui::DataFileType type : {auxui::DataFileType::Dbf, auxui::DataFileType::Xml}) {
        SCOPED_TRACE(type == auxui::DataFileType::Dbf ? "DBF" : "XML");
        QString error;
        // In the second pass the export cursor of the first is still open under this alias and has
        // to go before a new one is created.
        session.close(QStringLiteral("izvoz"));
        engine::Cursor *out = session.create(
            QStringLiteral("izvoz"),
            QStringLiteral("sifra C(6), naziv C(20), kol N(10,2), opis M, iznos Y, datum D, aktivan L, idkey C(10), idtable C(20)"), &error);
        ASSERT_TRUE(out) << str(error);
        for (const Row &r : rows) {
            ASSERT_TRUE(out->append());
            ASSERT_TRUE(out->replace(QStringLiteral("sifra"), Value::text(QString::fromUtf8(r.sifra))));
            ASSERT_TRUE(out->replace(QStringLiteral("naziv"), Value::text(QString::fromUtf8(r.naziv))));
            ASSERT_TRUE(out->replace(QStringLiteral("kol"), Value::number(r.kol, 2)));
            ASSERT_TRUE(out->replace(QStringLiteral("opis"), Value::memo(r.opis)));
            ASSERT_TRUE(out->replace(QStringLiteral("iznos"), Value::currency(r.iznos)));
            ASSERT_TRUE(out->replace(QStringLiteral("datum"), Value::date(r.datum)));
            ASSERT_TRUE(out->replace(QStringLiteral("aktivan"), Value::logical(r.aktivan)));
            ASSERT_TRUE(out->replace(QStringLiteral("idkey"), Value::text(QStringLiteral("sifra"))));
            ASSERT_TRUE(out->replace(QStringLiteral("idtable"), Value::text(QStringLiteral("uvoz_art"))));
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(type == auxui::DataFileType::Dbf ? QStringLiteral("uvoz_art.dbf") : QStringLiteral("uvoz_art.xml"));
        ASSERT_TRUE(auxui::writeDataFile(auxui::cursorRows(*out), file, type, &error)) << str(error);
        engine::Cursor *in = auxui::openDataFile(session, file, QStringLiteral("INPUTDATA"), &error);
        ASSERT_TRUE(in) << str(error);
        ASSERT_TRUE(auxui::importRows(conn, *in, QStringLiteral("uvoz_art"), true, nullptr, &error)) << str(error);
        for (const Row &r : rows) {
            SCOPED_TRACE(r.sifra);
            const auto got = conn.query(QStringLiteral("SELECT naziv, kol, opis, iznos, datum, aktivan FROM uvoz_art WHERE sifra = ?"),
                                        {Value::text(QString::fromUtf8(r.sifra))});
            ASSERT_TRUE(got) << str(conn.lastError());
            // Exactly one row for the key: a second import of the same sifra must replace the row
            // and not add another.
            ASSERT_EQ(got->rows.size(), 1u);
            const auto &v = got->rows.front();
            // Only the padding on the right is trimmed, so lost leading spaces would show up here.
            EXPECT_EQ(engine::rtrim(v[0].toText()), QString::fromUtf8(r.naziv));
            // Both sides are rounded to whole hundredths, since a double cannot hold most decimal
            // fractions exactly: 9999999.99 is compared as 999999999.
            EXPECT_EQ(std::llround(v[1].toNumber() * 100), std::llround(r.kol * 100));
            EXPECT_EQ(v[2].toText(), r.opis) << v[2].toText().size() << " characters";
            // The same in ten-thousandths, the last decimal of the currency field; -0.0001 is
            // compared as -1.
            EXPECT_EQ(std::llround(v[3].toNumber() * 10000), std::llround(r.iznos * 10000));
            // For C3 both sides must be null dates, which QDate treats as equal; a blank turned
            // into some real day would fail.
            EXPECT_EQ(v[4].toDate(), r.datum);
            EXPECT_EQ(v[5].toBool(), r.aktivan);
        }
    }
}

DBTEST_ON_BOTH_ENGINES(TableImportTest);
