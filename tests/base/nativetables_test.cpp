/*
 * Tests copying a table between two database files and turning logical columns into numeric ones.
 * The copy tests fill a source and a target through short-lived connections, run the copy by file
 * name, then open the target again to read what was really stored. Progress and failure texts are
 * caught by a notice recorder and compared too. The column test runs on a shared fixture, once per
 * engine.
 */
#include "base/nativetables.h"

#include "appdbtestsupport.h"
#include "noticerecorder.h"

#include "engine/schema.h"

#include <QTemporaryDir>

namespace {

using base::CopyMode;
using engine::Value;

/// Two native databases of the same schema: a table with a unique code and one without.
class CopyTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each connection closes at the end of its round, so the copy later opens both files
        // itself. Every test gets a fresh pair of databases with empty tables.
        for (const QString &name : {QStringLiteral("izvor.sqlite"), QStringLiteral("cilj.sqlite")}) {
            engine::Connection conn;
            ASSERT_TRUE(conn.openNative(dir.filePath(name))) << conn.lastError().toStdString();
            engine::Schema schema;
            QString error;
            ASSERT_TRUE(schema.addChangeText(1, QStringLiteral(
                "TABLE artikli\nuq_id I NOT NULL\nrowguid C(32)\nsifra C(10)\nnaziv C(40)\nopis M\ncijena N(10,2)\n"
                "KEY uq_id\nINDEX naziv\nUNIQUE INDEX sifra\n"
                "TABLE biljeske\nuq_id I NOT NULL\ntekst C(20)\nKEY uq_id\n"), &error)) << error.toStdString();
            ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        }
        source = dir.filePath(QStringLiteral("izvor.sqlite"));
        target = dir.filePath(QStringLiteral("cilj.sqlite"));
    }

    // Adds one article through a connection of its own. Source keys are raised by 100 (the
    // comparison gives 1 for the source and 0 for the target), so a key copied over can be told
    // from one the target handed out. The GUID is derived from the code, as in A1-guid, and the
    // description is the name with opis added.
    void artikl(const QString &db, const QString &sifra, const QString &naziv, double cijena)
    {
        engine::Connection conn;
        ASSERT_TRUE(conn.openNative(db));
        const auto key = conn.nextKey(QStringLiteral("artikli"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key);
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO artikli (uq_id, rowguid, sifra, naziv, opis, cijena) "
                                             "VALUES (?, ?, ?, ?, ?, ?)"),
                              {Value::integer(*key + 100 * (db == source)), Value::text(sifra + QStringLiteral("-guid")),
                               Value::text(sifra), Value::text(naziv), Value::memo(naziv + QStringLiteral(" opis")),
                               Value::number(cijena, 2)}))
            << conn.lastError().toStdString();
    }

    /// The target's rows as "sifra naziv opis cijena", in stored order, and their keys and GUIDs.
    QStringList targetRows(QStringList *keys = nullptr)
    {
        engine::Connection conn;
        EXPECT_TRUE(conn.openNative(target));
        const auto rs = conn.query(QStringLiteral("SELECT sifra, naziv, opis, cijena, uq_id, rowguid FROM artikli ORDER BY uq_id"));
        EXPECT_TRUE(rs) << conn.lastError().toStdString();
        QStringList out;
        // A failed query is reported above and then read as no rows, so the optional is not
        // dereferenced while empty.
        for (const auto &r : rs ? rs->rows : decltype(rs->rows){}) {
            out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toText().trimmed(), r[1].toText().trimmed(), r[2].toText(),
                                                     engine::valueText(r[3]));
            // Keys are appended, so a caller that uses its list again must clear it first.
            if (keys) *keys << r[4].toText() + QLatin1Char('|') + r[5].toText().trimmed();
        }
        return out;
    }

    QTemporaryDir dir;
    QString source, target;
};

TEST_F(CopyTableTest, ModesByTheUniqueCode)
{
    artikl(source, "A1", "Vijak", 1.5);
    artikl(source, "B2", "Matica", 0.25);
    artikl(target, "A1", "Stari vijak", 9);
    NoticeRecorder rec;

    // A1 exists in the target and keeps its old name and price; just B2 is new and gets added.
    ASSERT_TRUE(base::CopyTable("artikli", source, target, CopyMode::KeepExisting));
    EXPECT_EQ(targetRows(), (QStringList{"A1 Stari vijak Stari vijak opis 9,00", "B2 Matica Matica opis 0,25"}));
    // Progress counts the source rows gone through, not those written: it reaches 2/2 although A1
    // was left alone.
    EXPECT_EQ(rec.log, (QStringList{"show:Prijenos tablice : artikli iz " + source + " u " + target,
                                    "show:Prijenos tablice : artikli 1/2 ...", "show:Prijenos tablice : artikli 2/2 ...",
                                    "clear"}));
    ASSERT_TRUE(base::CopyTable("artikli", source, target, CopyMode::KeepExisting));
    EXPECT_EQ(targetRows().size(), 2) << "a second copy adds nothing";

    // Rows are matched by the unique code sifra, so A1 takes the source's name, description and
    // price, and no third row appears.
    ASSERT_TRUE(base::CopyTable("artikli", source, target, CopyMode::Overwrite));
    QStringList keys;
    EXPECT_EQ(targetRows(&keys), (QStringList{"A1 Vijak Vijak opis 1,50", "B2 Matica Matica opis 0,25"}));
    EXPECT_TRUE(keys.at(0).endsWith("|A1-guid")) << "an overwritten row keeps its key and GUID";

    // C3 exists in the target alone, so its absence afterwards shows that Replace empties the
    // table before copying.
    artikl(target, "C3", "Podloška", 0.1);
    ASSERT_TRUE(base::CopyTable("artikli", source, target, CopyMode::Replace));
    keys.clear();
    EXPECT_EQ(targetRows(&keys), (QStringList{"A1 Vijak Vijak opis 1,50", "B2 Matica Matica opis 0,25"}));
    for (const QString &k : keys) {
        // The source's keys lie above 100, so a smaller one cannot have been copied.
        EXPECT_LT(k.section('|', 0, 0).toInt(), 100) << "keys come from the target's key source";
        // A generated GUID has 32 characters, filling the column, while the test's own ones are
        // short and end in -guid.
        EXPECT_EQ(k.section('|', 1).size(), 32) << "a new GUID";
        EXPECT_FALSE(k.contains("-guid"));
    }
    // Each row gets a GUID of its own, not one shared by the whole copy.
    EXPECT_NE(keys.at(0).section('|', 1), keys.at(1).section('|', 1));
}

TEST_F(CopyTableTest, WithoutAUniqueIndexARowIsKnownByAllItsFields)
{
    {
        // The inner block closes this connection before the copy opens the same file.
        engine::Connection conn;
        ASSERT_TRUE(conn.openNative(source));
        for (int i = 1; i <= 2; ++i)
            ASSERT_TRUE(conn.exec("INSERT INTO biljeske (uq_id, tekst) VALUES (?, ?)",
                                  {Value::integer(i), Value::text("b" + QString::number(i))}));
    }
    NoticeRecorder rec;
    ASSERT_TRUE(base::CopyTable("biljeske", source, target, CopyMode::KeepExisting));
    // This table has no unique index besides its key, so the repeated copy has to recognise both
    // rows by their content. Two rows must remain, not four.
    ASSERT_TRUE(base::CopyTable("biljeske", source, target, CopyMode::KeepExisting));
    engine::Connection conn;
    ASSERT_TRUE(conn.openNative(target));
    const auto rs = conn.query("SELECT tekst FROM biljeske ORDER BY uq_id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->rows.size(), 2u);
    EXPECT_EQ(rs->rows[1][0].toText().trimmed(), "b2");
}

TEST_F(CopyTableTest, FailuresAreReportedAndLeaveTheTargetAsItWas)
{
    artikl(source, "A1", "Vijak", 1.5);
    artikl(target, "Z9", "Ostaje", 1);
    NoticeRecorder rec;
    // Replace is used for all three failures because it is the mode that deletes rows, so a
    // failure handled badly would cost the target its Z9 row.
    EXPECT_FALSE(base::CopyTable("artikli", dir.filePath("nema.sqlite"), target, CopyMode::Replace));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nema.sqlite"))) << "a missing database is not created";
    EXPECT_FALSE(base::CopyTable("nema", source, target, CopyMode::Replace));
    {
        engine::Connection conn; // the target lacks a column the source has
        ASSERT_TRUE(conn.openNative(target));
        // Renaming opis in the target leaves the source column without a counterpart, so this copy
        // fails on a table that exists on both sides.
        ASSERT_TRUE(conn.exec("ALTER TABLE artikli RENAME COLUMN opis TO opis2"));
    }
    EXPECT_FALSE(base::CopyTable("artikli", source, target, CopyMode::Replace));
    engine::Connection conn;
    ASSERT_TRUE(conn.openNative(target));
    const auto rs = conn.query("SELECT sifra FROM artikli");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->rows.size(), 1u) << "the emptied target came back with the rollback";
    EXPECT_EQ(rs->rows[0][0].toText().trimmed(), "Z9");
    // One box for each failure: the missing file, the unknown table and the missing column.
    EXPECT_EQ(rec.log.filter("box:Prijenos tablice ").size(), 3) << rec.log.join('\n').toStdString();
}

class LogicToNumTest : public AppDbTest {};

TEST_P(LogicToNumTest, LogicalFieldsBecomeOneOrZero)
{
    addTestTables(QStringLiteral("TABLE oznake\nuq_id I NOT NULL\naktivan L\nnaziv C(10)\nKEY uq_id\n"));
    // The rows cover true, false and null, in key order. Null must become 0, the same as false.
    for (const Value &v : {Value::logical(true), Value::logical(false), Value::null(engine::Type::Logical)})
        insert(QStringLiteral("oznake"), QStringLiteral("uq_id"), {QStringLiteral("aktivan")}, {v});
    const QString read = QStringLiteral("SELECT aktivan FROM oznake WHERE uq_id > ? ORDER BY uq_id");
    // Running the query before the change matters: the same text is run again afterwards and must
    // then deliver numeric values, not ones typed by the old column.
    ASSERT_EQ(rows(read, {Value::integer(0)}).size(), 3u); // the statement is prepared and kept

    // Field names are separated by semicolons. The unknown nema is reported and skipped, and
    // naziv, which is not logical, keeps its declaration; neither makes the call fail.
    EXPECT_TRUE(base::logictonum(QStringLiteral("oznake"), QStringLiteral("aktivan;nema;naziv")));
    EXPECT_EQ(notices.log, (QStringList{"show:oznake.aktivan ...", "show:oznake.nema ...",
                                        "show:oznake.nema Ne postoji ! ", "show:oznake.naziv ...", "clear"}));
    const auto columns = conn.tableColumns(QStringLiteral("oznake"));
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->at(1).declaration(), QStringLiteral("aktivan N(1)"));
    EXPECT_EQ(columns->at(2).declaration(), QStringLiteral("naziv C(10)"));
    const auto after = rows(read, {Value::integer(0)});
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0][0], Value::number(1, 0));
    EXPECT_EQ(after[1][0], Value::number(0, 0));
    EXPECT_EQ(after[2][0], Value::number(0, 0));
    EXPECT_EQ(after[0][0].type(), engine::Type::Numeric);
}

// A parameterised test runs only once it is instantiated, which this does for both engines.
DBTEST_ON_BOTH_ENGINES(LogicToNumTest);

} // namespace
