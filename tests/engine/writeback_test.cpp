/*
 * Exercises the round trip between buffered cursors and database tables: rows are read into a
 * cursor, changed there and written back, and the table is then queried directly to see what was
 * stored. One fixture serves the tests: its SetUp migrates the schema text, and its open() yields
 * a cursor together with its write-back target. Changes reach the table by writeCursor for one
 * cursor, by a SaveUnit for several in one transaction, or by a row writer that fires when the
 * pointer leaves a changed row. Much of the code checks when a cursor's pending state is settled
 * by a commit and when a rollback brings it back. Conflicts are provoked by a second connection or
 * by plain SQL run after the read. The macro at the end instantiates the tests, and isSqlite()
 * selects the expectations that differ between engines.
 */
#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/saveunit.h"
#include "engine/schema.h"
#include "engine/writeback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

using engine::BufferMode;
using engine::Connection;
using engine::Cursor;
using engine::NullReading;
using engine::PendingAction;
using engine::SaveUnit;
using engine::Type;
using engine::UpdateTarget;
using engine::Value;

namespace {

// The order of the columns is part of the tests, which address fields by position: in zaglavlje 0
// is uq_id, 2 opis, 3 iznos, 4 komada; in stavka 1 is id_parent and 2 naziv. A column inserted in
// the middle would silently shift those indexes. Table dvojnik has no KEY line and a nullable
// uq_id, so that it can hold two rows under one key.
const char *kSchema = R"(
TABLE zaglavlje
uq_id I NOT NULL
broj C(10)
opis C(40)
iznos N(12,2)
komada I
datum D
vrijeme T
aktivan L
napomena M
KEY uq_id

TABLE stavka
uq_id I NOT NULL
id_parent I
naziv C(30)
kolicina N(10,3)
KEY uq_id

TABLE dvojnik
uq_id I
naziv C(10)
)";

// The parts must form a real date and time, as QTime turns invalid beyond 59 seconds. Callers that
// compute a part have to keep within that: the append test passes 50 + i with i up to 3, and the
// bulk test takes its minutes modulo 60.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return engine::makeDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Turns the text into a UTF-8 std::string, which gtest can stream into a failure message in
// readable form.
std::string str(const QString &s) { return s.toStdString(); }

/// A table read into a buffered cursor, with its write-back target and key source.
struct Table {
    // Stays null when the query in open() failed. Some tests reset it while the rest of the Table
    // lives on, which plays the window that closes before its transaction ends.
    std::unique_ptr<Cursor> cursor;
    UpdateTarget target;
};

// Each test starts with the three tables of the schema empty and the key counters at their
// beginning, which insertHeader() relies on. The members conn and db_ are inherited; conn plays
// the first workstation and is also the connection through which the helpers look at the stored
// rows.
class WritebackTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        // A fatal assertion in the base's SetUp returns from that function alone, so its outcome
        // has to be asked for here before the connection is used. The fatal assertions below work
        // in the same way: when one of them fails, gtest skips the test body.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kSchema), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
    }
    void TearDown() override
    {
        // The second connection goes first, so that it no longer holds the database open when the
        // base takes it down. This also runs for the many tests that did not call openOther().
        other.close();
        dbtest::EngineTest::TearDown();
    }

    /// The rows of a table (all columns, key order) in a cursor of the given buffering.
    Table open(Connection &c, const QString &table, BufferMode mode = BufferMode::Table)
    {
        Table t;
        // The key order makes the record number predictable: record 1 is the row with the smallest
        // key, record 2 the next. SELECT * gives the fields in the order of the table's columns,
        // which the position indexes used throughout depend on.
        const auto rs = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY uq_id").arg(table));
        EXPECT_TRUE(rs.has_value()) << str(c.lastError());
        // The expectation above records the failure without leaving the function, since gtest's
        // fatal assertions cannot be used in a function that returns a value. Without this return
        // the empty result would be dereferenced.
        if (!rs) return t;
        t.cursor = std::make_unique<Cursor>(table, rs->fields);
        EXPECT_TRUE(t.cursor->setBufferMode(mode));
        QString error;
        // Loaded rows count as read, not as changed: a cursor fresh from here has nothing pending,
        // and the loaded values become the old values that a later write compares with the table.
        EXPECT_TRUE(t.cursor->loadRows(rs->rows, &error)) << str(error);
        const auto target = UpdateTarget::forTable(c, *t.cursor, table, QStringLiteral("uq_id"), &error);
        EXPECT_TRUE(target.has_value()) << str(error);
        if (target) t.target = *target;
        // From here on append() fills uq_id at once with a key drawn through this connection,
        // before anything is saved. Tests can therefore point child rows at a header that is not
        // stored yet.
        EXPECT_TRUE(engine::installKeySource(c, *t.cursor, t.target));
        return t;
    }

    /// Opens the second workstation's connection onto the same database.
    void openOther() { ASSERT_TRUE(db_->open(other)) << str(db_->error()); }

    // With the default reading a NULL column comes back as a blank of its type, so a test that
    // must tell NULL from blank passes NullReading::AsNull. An empty result means no rows or a
    // failed query; in the second case a test failure has been recorded already.
    std::vector<std::vector<Value>> stored(const QString &sql, NullReading nulls = NullReading::AsBlank)
    {
        const auto rs = conn.query(sql, {}, nulls);
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        return rs ? rs->rows : std::vector<std::vector<Value>>{};
    }

    /// The `opis` of the header stored under `id`, without its padding; none when no row is.
    QStringList storedOpis(qint64 id)
    {
        QStringList out;
        for (const auto &row : stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = %1").arg(id)))
            out << engine::rtrim(row[0].toText());
        return out;
    }

    // A failed query gives -1, which cannot be mistaken for an empty table: COUNT(*) yields one
    // row even when there is nothing to count.
    int count(const QString &table)
    {
        const auto rows = stored(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table));
        return rows.empty() ? -1 : int(rows[0][0].toInteger());
    }

    // Changes the row the pointer stands on, so a test calls goTo() or append() first; right after
    // open() that is record 1. The check is not fatal: a refused value marks the test as failed
    // and the test goes on.
    bool set(Cursor &c, const char *field, const Value &v)
    {
        QString error;
        const bool ok = c.replace(QString::fromLatin1(field), v, &error);
        EXPECT_TRUE(ok) << field << ": " << str(error);
        return ok;
    }

    /// Inserts a zaglavlje row directly, as another program would, with the next key of the
    /// table's key source (on a fresh database the keys 1, 2, ...).
    void insertHeader(qint64 id, const QString &opis)
    {
        // Drawing the key moves the counter along with the rows inserted by SQL, so that keys
        // drawn later by append() go on from there. The id is therefore not free: calls must pass
        // 1, then 2 and so on, and a skipped or repeated id fails here before anything is
        // inserted.
        ASSERT_EQ(conn.nextKey(QStringLiteral("zaglavlje"), QStringLiteral("uq_id")), id);
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id, broj, opis, iznos, komada, datum, vrijeme, "
                                             "aktivan, napomena) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {Value::integer(id), Value::text(QStringLiteral("B%1").arg(id)), Value::text(opis),
                               Value::number(10.5, 2), Value::integer(3), Value::date(QDate(2024, 3, 1)),
                               Value::dateTime(at(2024, 3, 1, 8, 30, 15)), Value::logical(true),
                               Value::memo(QStringLiteral("napomena %1").arg(id))}))
            << str(conn.lastError());
    }

    Connection other; ///< the second workstation
};

TEST_P(WritebackTest, AppendsChangesAndDeletesAreWrittenAndReadBack)
{
    Table h = open(conn, QStringLiteral("zaglavlje"));
    // The values sit on edges. The dates run from 29 February 2024 (28 February plus one day) to 2
    // March, across the end of a leap month; the amounts are 2.675, 5.35 and 8.025, two of them
    // with half a cent to round; the second row alone is not active; the memos hold a line break
    // and end in two blanks.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(h.cursor->append());
        set(*h.cursor, "broj", Value::text(QStringLiteral("B%1").arg(i)));
        set(*h.cursor, "opis", Value::text(QStringLiteral("Opis %1").arg(i)));
        set(*h.cursor, "iznos", Value::number(2.675 * i));
        set(*h.cursor, "komada", Value::integer(i));
        set(*h.cursor, "datum", Value::date(QDate(2024, 2, 28).addDays(i)));
        set(*h.cursor, "vrijeme", Value::dateTime(at(2024, 2, 29, 23, 59, 50 + i)));
        set(*h.cursor, "aktivan", Value::logical(i != 2));
        set(*h.cursor, "napomena", Value::memo(QStringLiteral("red 1\nred %1  ").arg(i)));
    }
    QString error;
    // No transaction is open here, so the write commits by itself and the cursor is settled as
    // soon as the call returns. Inside an outer transaction that would have to wait for the outer
    // commit.
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    EXPECT_FALSE(h.cursor->hasPendingChanges());

    Table back = open(conn, QStringLiteral("zaglavlje"));
    ASSERT_EQ(back.cursor->recordCount(), 3);
    // Comparing the two cursors record by record works because the keys drawn at append ascend:
    // the order of appending in the first cursor equals the key order in which the second one was
    // read.
    for (int r = 1; r <= 3; ++r)
        for (int f = 0; f < h.cursor->fieldCount(); ++f)
            EXPECT_EQ(back.cursor->valueAt(r, f), h.cursor->valueAt(r, f)) << "row " << r << " field " << f;
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 pins rounding by the decimal value, with the half cent going up.
    EXPECT_EQ(back.cursor->valueAt(1, 3), Value::number(2.68, 2)); // rounded once, on store
    const auto lengths = stored(QStringLiteral("SELECT LENGTH(opis) AS a FROM zaglavlje WHERE broj = 'B1'"));
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_EQ(lengths[0][0].toInteger(), 6); // stored without the padding

    // Only the changed fields are written; a deleted row goes.
    std::vector<QString> sent;
    // The hook is called with each statement's text and values before it runs. Returning true lets
    // the statement go on; a test further down returns false to make one fail. The hook holds a
    // reference to the local list, so it has to be taken off again before that list goes.
    conn.setStatementHook([&](const QString &sql, const std::vector<Value> &) {
        sent.push_back(sql);
        return true;
    });
    ASSERT_TRUE(back.cursor->goTo(1));
    set(*back.cursor, "opis", Value::text(QStringLiteral("Promijenjen")));
    set(*back.cursor, "iznos", Value::number(99.99));
    set(*back.cursor, "napomena", Value::memo(QStringLiteral("red 1\nred 1   "))); // one blank more
    ASSERT_TRUE(back.cursor->deleteAt(2));
    ASSERT_TRUE(engine::writeCursor(conn, *back.cursor, back.target, &error)) << str(error);
    conn.setStatementHook({});
    // Row 1 was changed and row 2 deleted, which makes two statements; the untouched row 3 must
    // not cause one. Anything else that reached the hook, such as a second look at the rows, would
    // show up in this count as well.
    ASSERT_EQ(sent.size(), 2u);
    // The changed fields stand in the SET list in column order. Only the beginning of the text is
    // compared, as the condition goes on after the key with the check of the old values that
    // detects a conflict.
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("UPDATE zaglavlje SET opis = ?, iznos = ?, napomena = ? WHERE uq_id = ?"))) << str(sent[0]);
    EXPECT_TRUE(sent[1].startsWith(QStringLiteral("DELETE FROM zaglavlje WHERE uq_id = ?"))) << str(sent[1]);
    EXPECT_FALSE(back.cursor->hasPendingChanges());

    const auto rows = stored(QStringLiteral("SELECT broj, opis, iznos, napomena FROM zaglavlje ORDER BY uq_id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(engine::rtrim(rows[0][0].toText()), QStringLiteral("B1"));
    EXPECT_EQ(engine::rtrim(rows[0][1].toText()), QStringLiteral("Promijenjen"));
    EXPECT_DOUBLE_EQ(rows[0][2].toNumber(), 99.99);
    EXPECT_EQ(rows[0][3].toText(), QStringLiteral("red 1\nred 1   "));
    EXPECT_EQ(engine::rtrim(rows[1][0].toText()), QStringLiteral("B3"));
    EXPECT_EQ(rows[1][3].toText(), QStringLiteral("red 1\nred 3  ")); // memos keep their blanks
}

TEST_P(WritebackTest, KeysDrawnAtAppendAreDistinctAndChildrenPointToTheStoredHeader)
{
    // Both header cursors are read while the table is empty and neither sees what the other
    // appends. Keys that differ across them can therefore come only from the shared source, not
    // from a look at the rows a cursor holds.
    Table a = open(conn, QStringLiteral("zaglavlje"));
    Table b = open(conn, QStringLiteral("zaglavlje"));
    Table lines = open(conn, QStringLiteral("stavka"));
    ASSERT_TRUE(a.cursor->append());
    ASSERT_TRUE(b.cursor->append());
    ASSERT_TRUE(a.cursor->append());
    const std::vector<qint64> keys = {a.cursor->valueAt(1, 0).toInteger(), b.cursor->valueAt(1, 0).toInteger(),
                                      a.cursor->valueAt(2, 0).toInteger()};
    EXPECT_EQ(std::set<qint64>(keys.begin(), keys.end()).size(), 3u);
    for (qint64 k : keys) EXPECT_GT(k, 0);

    // The line points to its header at once, before anything is saved.
    ASSERT_TRUE(a.cursor->goTo(1));
    // The pointer of the first cursor was moved back to its first record, so value(0) is keys[0]
    // for both lines, although that cursor's last append made another row current.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lines.cursor->append());
        set(*lines.cursor, "id_parent", a.cursor->value(0));
        set(*lines.cursor, "naziv", Value::text(QStringLiteral("Stavka %1").arg(i)));
    }

    // The unit refers to the cursors rather than owning them, and save() writes them within one
    // transaction. The headers are added before the lines that refer to them.
    SaveUnit unit;
    unit.add(*a.cursor, a.target);
    unit.add(*b.cursor, b.target);
    unit.add(*lines.cursor, lines.target);
    QString error;
    ASSERT_TRUE(unit.save(conn, &error)) << str(error);

    const auto headers = stored(QStringLiteral("SELECT uq_id FROM zaglavlje ORDER BY uq_id"));
    std::set<qint64> storedKeys;
    for (const auto &row : headers) storedKeys.insert(row[0].toInteger());
    EXPECT_EQ(storedKeys, std::set<qint64>(keys.begin(), keys.end()));
    // The outer join keeps a line whose header is missing. Its z.uq_id would then read as a blank,
    // that is 0, and fail the comparison with keys[0], which was found to be greater than 0. An
    // inner join would drop such a line and show only a wrong count.
    const auto children = stored(QStringLiteral("SELECT s.id_parent, z.uq_id FROM stavka s "
                                                "LEFT JOIN zaglavlje z ON z.uq_id = s.id_parent"));
    ASSERT_EQ(children.size(), 2u);
    for (const auto &row : children) {
        EXPECT_EQ(row[0].toInteger(), keys[0]);
        EXPECT_EQ(row[1].toInteger(), keys[0]);
    }

    // A cursor opened later (a new run) draws keys beyond every stored one.
    ASSERT_TRUE(reopen());
    Table again = open(conn, QStringLiteral("zaglavlje"));
    ASSERT_TRUE(again.cursor->append());
    EXPECT_EQ(storedKeys.count(again.cursor->value(0).toInteger()), 0u);
    // The set is ordered, so rbegin() is the largest stored key. Being greater than that one is
    // more than being unused: it also rules out a source that fills gaps after a restart.
    EXPECT_GT(again.cursor->value(0).toInteger(), *storedKeys.rbegin());
}

// Walks one row through a conflict, a refresh and a successful retry, then repeats the refusal for
// a delete against a change and for a change against a delete. The two cursors keep their own
// picture of the table throughout, so what each believes to be stored depends on when it last
// read, saved or refreshed.
TEST_P(WritebackTest, AConflictingSaveFailsKeepsItsChangesAndSucceedsAfterARefresh)
{
    insertHeader(1, QStringLiteral("Original"));
    insertHeader(2, QStringLiteral("Drugi"));
    openOther();
    // Both cursors have to be read before either writes. Only then do they hold the same old
    // values ("Original", 10.50, 3), and the second writer finds the row different from what it
    // read.
    Table mine = open(conn, QStringLiteral("zaglavlje"));
    Table theirs = open(other, QStringLiteral("zaglavlje"));

    // Both read row 1; the other workstation changes the amount and the text and saves first.
    set(*theirs.cursor, "opis", Value::text(QStringLiteral("Njihov")));
    set(*theirs.cursor, "iznos", Value::number(77));
    QString error;
    ASSERT_TRUE(engine::writeCursor(other, *theirs.cursor, theirs.target, &error)) << str(error);

    set(*mine.cursor, "opis", Value::text(QStringLiteral("Moj")));
    set(*mine.cursor, "komada", Value::integer(9));
    // The write looks for the row with the text "Original" and finds "Njihov". Nothing of the
    // change may go through, not even komada, which the other workstation left alone: it is still
    // 3 in the table, while the cursor keeps "Moj" and 9 pending for another attempt.
    EXPECT_FALSE(engine::writeCursor(conn, *mine.cursor, mine.target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("changed or deleted by another user"))) << str(error);
    auto row = stored(QStringLiteral("SELECT opis, iznos, komada FROM zaglavlje WHERE uq_id = 1"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(engine::rtrim(row[0][0].toText()), QStringLiteral("Njihov"));
    EXPECT_EQ(row[0][2].toInteger(), 3);
    ASSERT_EQ(mine.cursor->pendingRows().size(), 1u);
    EXPECT_EQ(engine::rtrim(mine.cursor->valueAt(1, 2).toText()), QStringLiteral("Moj"));
    EXPECT_EQ(mine.cursor->valueAt(1, 4).toInteger(), 9);

    // After a refresh the untouched amount shows theirs; my fields stay mine and are written.
    ASSERT_TRUE(engine::refreshRow(conn, *mine.cursor, mine.target, 1, &error)) << str(error);
    // The refresh treats the fields in two ways. The amount had no change of mine, so it takes the
    // stored 77 as its current value; for the text only the old value moves, from "Original" to
    // "Njihov", and "Moj" stays. The next write then finds the row by "Njihov" and goes through.
    EXPECT_DOUBLE_EQ(mine.cursor->valueAt(1, 3).toNumber(), 77.0);
    EXPECT_EQ(engine::rtrim(mine.cursor->oldValue(1, 2).toText()), QStringLiteral("Njihov"));
    ASSERT_TRUE(mine.cursor->pendingRow(1).has_value());
    ASSERT_TRUE(engine::writeCursor(conn, *mine.cursor, mine.target, &error)) << str(error);
    row = stored(QStringLiteral("SELECT opis, iznos, komada FROM zaglavlje WHERE uq_id = 1"));
    EXPECT_EQ(engine::rtrim(row[0][0].toText()), QStringLiteral("Moj"));
    EXPECT_DOUBLE_EQ(row[0][1].toNumber(), 77.0);
    EXPECT_EQ(row[0][2].toInteger(), 9);

    // A delete of a row the other workstation changed is refused too, and so is a change of a
    // row it deleted; neither refusal touches the table.
    ASSERT_TRUE(theirs.cursor->goTo(2));
    set(*theirs.cursor, "broj", Value::text(QStringLiteral("X2")));
    ASSERT_TRUE(engine::writeCursor(other, *theirs.cursor, theirs.target, &error)) << str(error);
    // This cursor never changed broj, yet the other workstation's new broj makes the delete a
    // conflict: a delete is matched against all the columns read, since it would throw away
    // whatever another user stored in any of them.
    ASSERT_TRUE(mine.cursor->deleteAt(2));
    EXPECT_FALSE(engine::writeCursor(conn, *mine.cursor, mine.target, &error));
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 2);
    EXPECT_EQ(mine.cursor->pendingRow(2)->action, PendingAction::Delete);

    // A new cursor is needed for this delete. The earlier one still holds row 1 as it saved it,
    // with "Njihov", while the table has "Moj" since the retry, so a delete through it would be
    // refused as a conflict.
    Table fresh = open(other, QStringLiteral("zaglavlje"));
    ASSERT_TRUE(fresh.cursor->deleteAt(1));
    ASSERT_TRUE(engine::writeCursor(other, *fresh.cursor, fresh.target, &error)) << str(error);
    // Recalling row 2 takes its refused delete out of the pending changes. Row 1 is then the one
    // row to be written, and the refusal below can come from no other.
    ASSERT_TRUE(mine.cursor->recallAt(2));
    ASSERT_TRUE(mine.cursor->goTo(1));
    set(*mine.cursor, "opis", Value::text(QStringLiteral("Opet moj")));
    EXPECT_FALSE(engine::writeCursor(conn, *mine.cursor, mine.target, &error));
    // A refresh needs a stored row to read, and the one with this key is gone. This conflict
    // cannot be solved by refreshing and saving again, which is why the message differs from that
    // of a changed row.
    EXPECT_FALSE(engine::refreshRow(conn, *mine.cursor, mine.target, 1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no longer in the table"))) << str(error);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);
}

TEST_P(WritebackTest, AFailedSaveOfSeveralCursorsStoresNothingAndARetryStoresEverything)
{
    Table h = open(conn, QStringLiteral("zaglavlje"));
    Table lines = open(conn, QStringLiteral("stavka"));
    ASSERT_TRUE(h.cursor->append());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Racun")));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(lines.cursor->append());
        set(*lines.cursor, "id_parent", h.cursor->value(0));
        set(*lines.cursor, "naziv", Value::text(QStringLiteral("Stavka %1").arg(i)));
        set(*lines.cursor, "kolicina", Value::number(i * 1.5));
    }
    const auto linesBefore = lines.cursor->pendingRows().size();

    // The second line's insert fails; a row appended while the save runs is undone as well.
    int lineInserts = 0;
    bool appended = false;
    // The hook interferes twice. At the header's insert it appends another row to the header
    // cursor, with the flag keeping this to once, and it refuses the second insert into stavka.
    // Thanks to the short circuit the counter moves for line inserts only, so one header and one
    // line have already gone to the database when the save fails.
    conn.setStatementHook([&](const QString &sql, const std::vector<Value> &) {
        if (!appended && sql.startsWith(QStringLiteral("INSERT INTO zaglavlje"))) appended = h.cursor->append();
        return !(sql.startsWith(QStringLiteral("INSERT INTO stavka")) && ++lineInserts == 2);
    });
    SaveUnit unit;
    unit.add(*h.cursor, h.target);
    unit.add(*lines.cursor, lines.target);
    QString error;
    EXPECT_FALSE(unit.save(conn, &error));
    // A save unit puts the name of the cursor that failed in front of the message, so that the
    // user can tell which of several tables was refused.
    EXPECT_TRUE(error.startsWith(QStringLiteral("stavka: "))) << str(error);
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 0);
    EXPECT_EQ(count(QStringLiteral("stavka")), 0);
    // The cursor had one row when the save began and has one again: the failed save restores it to
    // that state, which removes the row appended by the hook together with its key.
    EXPECT_EQ(h.cursor->recordCount(), 1);
    EXPECT_EQ(h.cursor->pendingRows().size(), 1u);
    EXPECT_EQ(lines.cursor->pendingRows().size(), linesBefore);
    EXPECT_EQ(engine::rtrim(lines.cursor->valueAt(2, 2).toText()), QStringLiteral("Stavka 2"));

    conn.setStatementHook({});
    ASSERT_TRUE(unit.save(conn, &error)) << str(error);
    EXPECT_FALSE(h.cursor->hasPendingChanges());
    EXPECT_FALSE(lines.cursor->hasPendingChanges());
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);
    const auto rows = stored(QStringLiteral("SELECT id_parent, naziv, kolicina FROM stavka ORDER BY uq_id"));
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The keys drawn at append survive the failed attempt. If the retry drew new ones, the
        // lines would still carry the old key in id_parent and point to a header that was not
        // stored.
        EXPECT_EQ(rows[std::size_t(i)][0], h.cursor->valueAt(1, 0));
        EXPECT_DOUBLE_EQ(rows[std::size_t(i)][2].toNumber(), (i + 1) * 1.5);
    }
}

TEST_P(WritebackTest, CursorsStayPendingUntilTheOutermostCommit)
{
    Table h = open(conn, QStringLiteral("zaglavlje"));
    ASSERT_TRUE(h.cursor->append());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Ugnijezdeno")));
    SaveUnit unit;
    unit.add(*h.cursor, h.target);
    QString error;

    // Saved inside an outer transaction that then rolls back: nothing stored, still pending.
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(unit.save(conn, &error)) << str(error);
    // The save opened a level of its own inside the outer transaction and closed it again, so the
    // depth is back at 1. The cursor has to remain pending at this point, because the outer
    // transaction may yet undo what was written.
    EXPECT_EQ(conn.transactionDepth(), 1);
    EXPECT_TRUE(h.cursor->hasPendingChanges());
    ASSERT_TRUE(conn.rollback());
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 0);
    ASSERT_EQ(h.cursor->pendingRows().size(), 1u);
    EXPECT_EQ(h.cursor->pendingRows()[0].action, PendingAction::Insert);

    // Saved again inside an outer transaction that commits: committed with it, not before.
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(unit.save(conn, &error)) << str(error);
    // The first attempt was rolled back, so this save has to insert the row again rather than
    // regard it as written. The cursor settles in the commit call below, without a further call to
    // the unit.
    EXPECT_TRUE(h.cursor->hasPendingChanges());
    ASSERT_TRUE(conn.commit());
    EXPECT_FALSE(h.cursor->hasPendingChanges());
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);
}

TEST_P(WritebackTest, ACursorClosedAfterItsSaveIsLeftAloneWhenTheOuterTransactionRollsBack)
{
    // A window saves its rows inside a transaction another part of the program holds open, then
    // closes; the transaction rolls back afterwards. The cursor that went must not be restored.
    Table h = open(conn, QStringLiteral("zaglavlje"));
    Table kept = open(conn, QStringLiteral("stavka"));
    ASSERT_TRUE(h.cursor->append());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Zatvoreno")));
    ASSERT_TRUE(kept.cursor->append());
    set(*kept.cursor, "naziv", Value::text(QStringLiteral("Ostaje")));
    QString error;
    ASSERT_TRUE(conn.begin());
    {
        // The unit ends with this block, before the transaction does. Whatever is needed to
        // restore the cursors at the rollback must therefore not live in the unit.
        SaveUnit unit;
        unit.add(*h.cursor, h.target);
        unit.add(*kept.cursor, kept.target);
        ASSERT_TRUE(unit.save(conn, &error)) << str(error);
    }
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);
    // Destroys the cursor while the transaction still has work waiting for it. The rollback has to
    // notice that this cursor is gone, pass it over, and still restore the other one saved by the
    // same unit.
    h.cursor.reset();
    ASSERT_TRUE(conn.rollback()) << str(conn.lastError());
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 0);
    EXPECT_EQ(count(QStringLiteral("stavka")), 0);
    // The cursor still open is restored as before: its row is pending again.
    ASSERT_EQ(kept.cursor->pendingRows().size(), 1u);
    EXPECT_EQ(kept.cursor->pendingRows()[0].action, PendingAction::Insert);
    EXPECT_EQ(engine::rtrim(kept.cursor->valueAt(1, 2).toText()), QStringLiteral("Ostaje"));
}

TEST_P(WritebackTest, AWriteTheDatabaseRefusesFailsAloneInsideAnOpenTransaction)
{
    insertHeader(1, QStringLiteral("Postoji"));
    Table h = open(conn, QStringLiteral("zaglavlje"));
    Table lines = open(conn, QStringLiteral("stavka"));
    // A new row under a key the table holds already: the database refuses the insert.
    ASSERT_TRUE(h.cursor->setKeySource(QStringLiteral("uq_id"), [] { return std::optional<Value>(Value::integer(1)); }));
    // The key source set above replaces the one installed by open() and answers 1 each time. The
    // appended row thus carries the key of the row already stored, and the insert breaks the
    // primary key.
    ASSERT_TRUE(h.cursor->append());
    ASSERT_TRUE(lines.cursor->append());
    set(*lines.cursor, "naziv", Value::text(QStringLiteral("Ostaje")));
    QString error;
    ASSERT_TRUE(conn.begin());
    // The failing write runs on a level nested in the open transaction and rolls back just that
    // level. Without it, the refused insert could take the whole transaction along, and the lines
    // written next could not be committed.
    EXPECT_FALSE(engine::writeCursor(conn, *h.cursor, h.target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(conn.transactionDepth(), 1);
    // Only the failed write's own level rolled back: the transaction goes on and commits.
    EXPECT_TRUE(engine::writeCursor(conn, *lines.cursor, lines.target, &error)) << str(error);
    ASSERT_TRUE(conn.commit()) << str(conn.lastError());
    EXPECT_EQ(count(QStringLiteral("stavka")), 1);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);
    EXPECT_TRUE(h.cursor->hasPendingChanges());
    EXPECT_FALSE(lines.cursor->hasPendingChanges());
}

TEST_P(WritebackTest, WritesRepeatedInOneTransactionStartFromWhatWasWritten)
{
    insertHeader(1, QStringLiteral("Prvi"));
    insertHeader(2, QStringLiteral("Drugi"));
    Table h = open(conn, QStringLiteral("zaglavlje"));
    QString error;
    ASSERT_TRUE(conn.begin());
    // A new row written, then changed and written again: one insert, then an update.
    ASSERT_TRUE(h.cursor->append());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Novi")));
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    set(*h.cursor, "opis", Value::text(QStringLiteral("Novi promijenjen")));
    // The row is not committed yet, but the connection has inserted it already. A second insert
    // would be refused for its duplicate key, so this write must send an update, and its old text
    // must be "Novi" as written rather than the blank of the appended row.
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    // Rows deleted one at a time, each followed by a write of the whole cursor.
    ASSERT_TRUE(h.cursor->deleteAt(1));
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    ASSERT_TRUE(h.cursor->deleteAt(2));
    // Row 1 was deleted by the write before and its deletion is not settled until the commit.
    // Sending it again would match no row and look like a conflict with another user, so this
    // write may delete row 2 only.
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    // A change after the last write is not committed with the transaction.
    set(*h.cursor, "broj", Value::text(QStringLiteral("N1")));
    ASSERT_TRUE(conn.commit());

    const auto rows = stored(QStringLiteral("SELECT uq_id, broj, opis FROM zaglavlje"));
    ASSERT_EQ(rows.size(), 1u);
    // The new row is still record 3 although the deletions of records 1 and 2 have been committed:
    // the numbers of the remaining rows do not move up.
    EXPECT_EQ(rows[0][0], h.cursor->valueAt(3, 0));
    EXPECT_EQ(engine::rtrim(rows[0][1].toText()), QString());
    EXPECT_EQ(engine::rtrim(rows[0][2].toText()), QStringLiteral("Novi promijenjen"));
    ASSERT_EQ(h.cursor->pendingRows().size(), 1u);
    // The commit settles the row as last written, with "Novi promijenjen" as its old text. The
    // number "N1" was typed after that write, so it remains as an update of a stored row, no
    // longer as an insert.
    EXPECT_EQ(h.cursor->pendingRows()[0].action, PendingAction::Update);
    EXPECT_EQ(engine::rtrim(h.cursor->oldValue(3, 2).toText()), QStringLiteral("Novi promijenjen"));
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT broj FROM zaglavlje"))[0][0].toText()), QStringLiteral("N1"));
    EXPECT_FALSE(h.cursor->hasPendingChanges());
}

TEST_P(WritebackTest, AChangeUndoneAfterItsWriteInsideATransactionIsWrittenByTheNextSave)
{
    // A row written inside an open transaction, then brought back to the state it was read in
    // (so that the cursor sees nothing pending) and saved again before the commit: the second
    // save writes it back, by either save road, and the commit stores what the cursor shows.
    struct Case {
        const char *name;
        bool deleteIt; ///< the change is a deletion, undone by a recall; else a text changed back
        bool unit;     ///< saved through a SaveUnit; else writeCursor
    };
    const Case cases[] = {{"text changed back, writeCursor", false, false},
                          {"text changed back, SaveUnit", false, true},
                          {"delete recalled, writeCursor", true, false},
                          {"delete recalled, SaveUnit", true, true}};
    qint64 next = 1;
    // The rows of earlier cases stay in the table, so each case adds a header of its own under the
    // next key, which keeps the ids in step with the counter checked by insertHeader().
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        const qint64 id = next++;
        insertHeader(id, QStringLiteral("Prvi"));
        Table h = open(conn, QStringLiteral("zaglavlje"));
        // The rows are read in key order, so the last one held is the header inserted a moment
        // ago. The assertion below makes sure of it before the row is changed.
        const int row = h.cursor->heldCount();
        ASSERT_EQ(h.cursor->valueAt(row, 0).toInteger(), id);
        QString error;
        // The unit lives for a single call. The second save therefore cannot learn from the unit
        // what the first one wrote; that knowledge has to be kept elsewhere.
        const auto save = [&] {
            if (!tc.unit) return engine::writeCursor(conn, *h.cursor, h.target, &error);
            SaveUnit unit;
            unit.add(*h.cursor, h.target);
            return unit.save(conn, &error);
        };
        ASSERT_TRUE(conn.begin());
        if (tc.deleteIt) ASSERT_TRUE(h.cursor->deleteAt(row));
        else ASSERT_TRUE(h.cursor->replaceAt(row, 2, Value::text(QStringLiteral("Drugi"))));
        ASSERT_TRUE(save()) << str(error);
        if (tc.deleteIt) ASSERT_TRUE(h.cursor->recallAt(row));
        else ASSERT_TRUE(h.cursor->replaceAt(row, 2, Value::text(QStringLiteral("Prvi"))));
        // To the cursor the row looks as it did when it was read, so a save that went by pending
        // changes alone would send nothing and the commit would keep "Drugi", or the deletion. The
        // row has to be compared with what was last written: the text is set back to "Prvi", and
        // the deleted row is put into the table again.
        ASSERT_TRUE(save()) << str(error);
        ASSERT_TRUE(conn.commit());

        EXPECT_EQ(storedOpis(id), QStringList{QStringLiteral("Prvi")});
        EXPECT_FALSE(h.cursor->hasPendingChanges());
    }
}

TEST_P(WritebackTest, AChangeUndoneAfterItsWriteIsPendingAgainstWhatTheCommitStored)
{
    // A row written inside an open transaction, then brought back to the state it was read in
    // and not saved again: the commit stores what was written, so the cursor shows the row as
    // pending against that, and the next save stores what the cursor shows.
    enum class Undo { ChangeBack, Recall, Revert };
    struct Case {
        const char *name;
        bool deleteIt; ///< the change written is a deletion; else a new text
        Undo undo;
    };
    const Case cases[] = {{"text changed back", false, Undo::ChangeBack},
                          {"text reverted", false, Undo::Revert},
                          {"delete recalled", true, Undo::Recall},
                          {"delete reverted", true, Undo::Revert}};
    qint64 next = 1;
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        const qint64 id = next++;
        insertHeader(id, QStringLiteral("Prvi"));
        Table h = open(conn, QStringLiteral("zaglavlje"));
        const int row = h.cursor->heldCount();
        ASSERT_EQ(h.cursor->valueAt(row, 0).toInteger(), id);
        QString error;
        ASSERT_TRUE(conn.begin());
        if (tc.deleteIt) ASSERT_TRUE(h.cursor->deleteAt(row));
        else ASSERT_TRUE(h.cursor->replaceAt(row, 2, Value::text(QStringLiteral("Drugi"))));
        ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
        // Three ways lead back to the state as read. Typing the old text and recalling the row are
        // changes like any other, while revertRow() discards the change directly; the outcome
        // after the commit has to be the same for all of them.
        switch (tc.undo) {
        case Undo::ChangeBack: ASSERT_TRUE(h.cursor->replaceAt(row, 2, Value::text(QStringLiteral("Prvi")))); break;
        case Undo::Recall: ASSERT_TRUE(h.cursor->recallAt(row)); break;
        case Undo::Revert: h.cursor->revertRow(row); break;
        }
        // Nothing is pending at this point because the row equals what was read. The commit below
        // turns that round: once "Drugi" or the deletion is really stored, the same values in the
        // cursor differ from the table.
        ASSERT_FALSE(h.cursor->hasPendingChanges());
        ASSERT_TRUE(conn.commit());

        if (tc.deleteIt) {
            EXPECT_TRUE(storedOpis(id).isEmpty());
            const auto pending = h.cursor->pendingRow(row);
            // After the committed deletion the table has no row with this key, so there is nothing
            // to update: the row the cursor shows has to be stored by an insert.
            EXPECT_TRUE(pending && pending->action == PendingAction::Insert);
        } else {
            EXPECT_EQ(storedOpis(id), QStringList{QStringLiteral("Drugi")});
            // The old value moves to what the commit stored. With "Prvi" left as the old value the
            // row would look unchanged, and the next save would either send nothing or be refused
            // as a conflict.
            EXPECT_EQ(engine::rtrim(h.cursor->oldValue(row, 2).toText()), QStringLiteral("Drugi"));
            const auto pending = h.cursor->pendingRow(row);
            EXPECT_TRUE(pending && pending->action == PendingAction::Update);
        }
        EXPECT_FALSE(h.cursor->isDeleted(row));
        EXPECT_EQ(engine::rtrim(h.cursor->valueAt(row, 2).toText()), QStringLiteral("Prvi"));

        ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
        EXPECT_EQ(storedOpis(id), QStringList{QStringLiteral("Prvi")});
        EXPECT_FALSE(h.cursor->hasPendingChanges());
    }
}

TEST_P(WritebackTest, ARowLeftAfterASaveInsideATransactionIsStoredAsLeft)
{
    // Row buffering inside an open transaction that saved the cursor before: leaving the row
    // writes it over what the save wrote, and the commit keeps that, with nothing pending.
    insertHeader(1, QStringLiteral("Prvi"));
    insertHeader(2, QStringLiteral("Drugi"));
    Table h = open(conn, QStringLiteral("zaglavlje"), BufferMode::Row);
    std::vector<QString> failures;
    // With a row writer installed, moving the pointer off a changed row writes that row. The move
    // itself only returns whether it succeeded, so the reason for a refusal arrives through this
    // callback, which the test collects in a list.
    engine::installRowWriter(conn, *h.cursor, h.target, [&](const QString &why) { failures.push_back(why); });
    QString error;
    ASSERT_TRUE(conn.begin());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Spremljen")));
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    set(*h.cursor, "opis", Value::text(QStringLiteral("Ostavljen")));
    // The move writes row 1 for the second time in this transaction. The old text it matches must
    // be "Spremljen", as the save wrote it; looking for "Prvi" would find nothing and refuse the
    // move as a conflict.
    ASSERT_TRUE(h.cursor->goTo(2));
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : str(failures[0]));
    // The row has been written by the move, so this save has nothing new to store. It must not
    // bring back the text of the first save, nor take the row for one that another user changed.
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    ASSERT_TRUE(conn.commit());
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = 1"))[0][0].toText()),
              QStringLiteral("Ostavljen"));
    EXPECT_FALSE(h.cursor->hasPendingChanges());
    EXPECT_EQ(engine::rtrim(h.cursor->valueAt(1, 2).toText()), QStringLiteral("Ostavljen"));
}

TEST_P(WritebackTest, ARowLeftAfterASaveInsideATransactionIsPendingAgainAfterTheRollback)
{
    // Row buffering inside an open transaction that saved the cursor: the move off the row
    // writes it once more, then the transaction rolls back. The table holds the row as it was
    // read, and the cursor shows the change pending against that, so that a save stores it.
    struct Case {
        const char *name;
        bool deleteIt; ///< the change is a deletion; else a new text
    };
    const Case cases[] = {{"text changed", false}, {"row deleted", true}};
    qint64 next = 1;
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        const qint64 id = next;
        // Two headers are added per case, because the pointer needs a row to move to after the one
        // under test. In the first case these are keys 1 and 2, in the second 3 and 4.
        insertHeader(next++, QStringLiteral("Prvi"));
        insertHeader(next++, QStringLiteral("Drugi"));
        Table h = open(conn, QStringLiteral("zaglavlje"), BufferMode::Row);
        // The last record but one is the first of the two headers just inserted: record 1 of 2 in
        // the first case, record 3 of 4 in the second.
        const int row = h.cursor->heldCount() - 1;
        ASSERT_EQ(h.cursor->valueAt(row, 0).toInteger(), id);
        std::vector<QString> failures;
        engine::installRowWriter(conn, *h.cursor, h.target, [&](const QString &why) { failures.push_back(why); });
        QString error;
        ASSERT_TRUE(h.cursor->goTo(row));
        ASSERT_TRUE(conn.begin());
        if (tc.deleteIt) ASSERT_TRUE(h.cursor->deleteRow());
        else set(*h.cursor, "opis", Value::text(QStringLiteral("Novi")));
        ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
        // The row was saved already, and leaving it passes through the row writer once more. The
        // rollback then has two writes of the same row to undo, and it must go back to the state
        // before the first of them, not to the state between the two.
        ASSERT_TRUE(h.cursor->goTo(row + 1));
        ASSERT_TRUE(conn.rollback());
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : str(failures[0]));

        EXPECT_EQ(storedOpis(id), QStringList{QStringLiteral("Prvi")});
        const auto pending = h.cursor->pendingRow(row);
        EXPECT_TRUE(pending && pending->action == (tc.deleteIt ? PendingAction::Delete : PendingAction::Update));
        // The old value is the text read before the transaction, which is what the table holds
        // again. The save that follows can match the row only because of that.
        EXPECT_EQ(engine::rtrim(h.cursor->oldValue(row, 2).toText()), QStringLiteral("Prvi"));

        ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
        EXPECT_EQ(storedOpis(id), tc.deleteIt ? QStringList() : QStringList{QStringLiteral("Novi")});
        EXPECT_FALSE(h.cursor->hasPendingChanges());
    }
}

TEST_P(WritebackTest, DateTimesKeepTheirTimeThroughUpdates)
{
    insertHeader(1, QStringLiteral("Vrijeme"));
    Table h = open(conn, QStringLiteral("zaglavlje"));
    QString error;
    set(*h.cursor, "opis", Value::text(QStringLiteral("Drugi opis")));
    ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    auto t = stored(QStringLiteral("SELECT vrijeme, datum FROM zaglavlje"));
    // The update changed nothing but opis. A date-time that passed through the cursor has to keep
    // its seconds, and the plain date must not gain a time.
    EXPECT_EQ(t[0][0], Value::dateTime(at(2024, 3, 1, 8, 30, 15)));
    EXPECT_EQ(t[0][1], Value::date(QDate(2024, 3, 1)));

    // The date-time itself changed twice: the second update finds the row by the first's time.
    for (const QDateTime &when : {at(2025, 12, 31, 23, 59, 59, 250), at(2026, 1, 1, 0, 0, 1)}) {
        set(*h.cursor, "vrijeme", Value::dateTime(when));
        // The first new time carries 250 milliseconds. The second update then has to find the row
        // by that time, which fails if the fraction is lost either in the table or in the old
        // value kept by the cursor.
        ASSERT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
        t = stored(QStringLiteral("SELECT vrijeme FROM zaglavlje"));
        EXPECT_EQ(t[0][0], Value::dateTime(when));
    }

    // A time another program stored more finely (microseconds, or an ISO "T") is no conflict.
    const QString finer = isSqlite() ? QStringLiteral("UPDATE zaglavlje SET vrijeme = '2026-01-01T00:00:01'")
                                     : QStringLiteral("UPDATE zaglavlje SET vrijeme = '2026-01-01 00:00:01.000400'");
    // The cursor still holds 00:00:01 as its old value. The stored value now differs from it in
    // spelling only, or by 400 microseconds, which is finer than the millisecond a QDateTime can
    // hold, so the comparison must treat both as the same time.
    ASSERT_TRUE(conn.exec(finer)) << str(conn.lastError());
    set(*h.cursor, "vrijeme", Value::dateTime(at(2026, 1, 2, 3, 4, 5)));
    EXPECT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    EXPECT_EQ(stored(QStringLiteral("SELECT vrijeme FROM zaglavlje"))[0][0], Value::dateTime(at(2026, 1, 2, 3, 4, 5)));
}

TEST_P(WritebackTest, OldValuesMatchAsTheyReadAndOnlyRealChangesConflict)
{
    // Row 1 holds NULL in every column but its key; row 2 the blanks a program may store instead.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id) VALUES (1)"))) << str(conn.lastError());
    // In this row the blanks are stored values: empty text, text of blanks, zeros. The two date
    // columns are left out and hold NULL. Read through the cursor, both rows look alike, although
    // SQL compares NULL and a stored blank quite differently.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id, broj, opis, iznos, komada, aktivan, napomena) "
                                         "VALUES (2, '', '   ', 0, 0, 0, '')")))
        << str(conn.lastError());
    struct Case {
        const char *field;
        Value value;
    };
    const std::vector<Case> cases = {
        {"broj", Value::text(QStringLiteral("B"))},
        {"opis", Value::text(QStringLiteral("Opis"))},
        {"iznos", Value::number(1.25)},
        {"komada", Value::integer(4)},
        {"datum", Value::date(QDate(2024, 1, 31))},
        {"vrijeme", Value::dateTime(at(2024, 1, 31, 12, 0, 0))},
        {"aktivan", Value::logical(true)},
        {"napomena", Value::memo(QStringLiteral("tekst"))},
    };
    QString error;
    for (int recno : {1, 2}) {
        for (const Case &c : cases) {
            // A new cursor per case reads the row as the statements before have left it. This
            // matters because the loop also changes the table by direct SQL, which no open cursor
            // learns about.
            Table h = open(conn, QStringLiteral("zaglavlje"));
            ASSERT_TRUE(h.cursor->goTo(recno));
            set(*h.cursor, c.field, c.value);
            EXPECT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << "row " << recno << " " << c.field
                                                                                << ": " << str(error);
            // Back to blank for the next case, through SQL so the column holds NULL again.
            ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET %1 = NULL WHERE uq_id = 1").arg(QString::fromLatin1(c.field))));
        }
    }
    // A delete matches every column of a row read as blanks.
    Table h = open(conn, QStringLiteral("zaglavlje"));
    // Row 1 is NULL again in all its columns but the key, while the cursor holds blanks for them.
    // Comparing with plain equality would match none of those columns in SQL and refuse the
    // delete.
    ASSERT_TRUE(h.cursor->deleteAt(1));
    EXPECT_TRUE(engine::writeCursor(conn, *h.cursor, h.target, &error)) << str(error);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);

    // Values as another program may store them: a text with trailing blanks, a number with more
    // decimals than its column (SQLite keeps them).
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET opis = 'Abc  ', iznos = 10.504")));
    // The text is read without regard to its trailing blanks, and 10.504 becomes 10.50 in a field
    // of two decimals. The stored values thus differ from the old values in the cursor, but only
    // in ways the cursor cannot show, so the write has to succeed.
    Table odd = open(conn, QStringLiteral("zaglavlje"));
    set(*odd.cursor, "opis", Value::text(QStringLiteral("Abd")));
    set(*odd.cursor, "iznos", Value::number(11));
    EXPECT_TRUE(engine::writeCursor(conn, *odd.cursor, odd.target, &error)) << str(error);

    // A blank old value does not match a value another user stored meanwhile.
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET opis = NULL, datum = NULL, iznos = NULL")));
    // These are the text, the amount and the date from the list above, picked by position, so
    // reordering that list changes what is tested.
    for (const Case &c : {cases[1], cases[2], cases[4]}) {
        Table mine = open(conn, QStringLiteral("zaglavlje"));
        const QString field = QString::fromLatin1(c.field);
        // The other user stores the very value that the cursor is about to write. It is a conflict
        // all the same: the check compares the table with what was read, a blank, and not with
        // what is to be written.
        ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET %1 = ?").arg(field), {c.value}));
        set(*mine.cursor, c.field, c.value);
        set(*mine.cursor, "broj", Value::text(QStringLiteral("Z")));
        EXPECT_FALSE(engine::writeCursor(conn, *mine.cursor, mine.target, &error)) << c.field;
        ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET %1 = NULL").arg(field)));
    }
}

TEST_P(WritebackTest, WhatAnotherUserStoredDecidesTheConflictAsTheMatchingRuleSays)
{
    // The header's texts compare case-insensitively on SQLite here, as a table another program
    // made may: the conflict check still tells case apart.
    if (isSqlite()) {
        ASSERT_TRUE(conn.exec(QStringLiteral("DROP TABLE zaglavlje")));
        // With NOCASE the column itself regards 'OPIS' and 'Opis' as equal. A condition that used
        // the column's own comparison would overlook a change of case made by another user and
        // overwrite it.
        ASSERT_TRUE(conn.exec(QStringLiteral(
            "CREATE TABLE zaglavlje (uq_id INTEGER NOT NULL, broj VARCHAR(10), opis VARCHAR(40) COLLATE NOCASE, "
            "iznos NUMERIC(12,2), komada INTEGER, datum DATE, vrijeme TIMESTAMP, aktivan SMALLINT, napomena TEXT, "
            "PRIMARY KEY (uq_id)) WITHOUT ROWID")))
            << str(conn.lastError());
    }
    // Read as opis "Opis", iznos 10,50, komada 3; another user then stores these values, and my
    // save changes all three fields.
    struct Case {
        const char *opis, *iznos, *komada;
        bool conflict;
    };
    // The amount was read as 10.50, and the limit is what rounds to it: 10.504 and 10.496 still
    // do, while 10.506 gives 10.51 and 10.494 gives 10.49, both conflicts. Blanks at the end of a
    // text do not count, but one at its beginning does, as do a change of case and a NULL in place
    // of a value.
    const Case cases[] = {
        {"'Opis'", "10.5", "3", false},     {"'Opis    '", "10.5", "3", false}, {"'Opis'", "10.504", "3", false},
        {"'Opis'", "10.496", "3", false},   {"'Opis'", "'10.50'", "3", false},  {"'Opis'", "10.506", "3", true},
        {"'Opis'", "10.494", "3", true},    {"'OPIS'", "10.5", "3", true},      {"' Opis'", "10.5", "3", true},
        {"'Opisa'", "10.5", "3", true},     {"NULL", "10.5", "3", true},        {"'Opis'", "NULL", "3", true},
        {"'Opis'", "10.5", "4", true},      {"'Opis'", "-10.5", "3", true},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.opis) + " " + c.iznos + " " + c.komada;
        ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM zaglavlje")));
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id, broj, opis, iznos, komada) VALUES (1, 'B1', 'Opis', 10.5, 3)")))
            << str(conn.lastError());
        Table mine = open(conn, QStringLiteral("zaglavlje"));
        // The values are pasted in as SQL literals instead of being bound, so that a case can
        // store a NULL, padded text or a number written as text. The quotes are therefore part of
        // the strings in the table of cases.
        ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET opis = %1, iznos = %2, komada = %3")
                                  .arg(QLatin1String(c.opis), QLatin1String(c.iznos), QLatin1String(c.komada))))
            << name << ": " << str(conn.lastError());
        set(*mine.cursor, "opis", Value::text(QStringLiteral("Novi opis")));
        set(*mine.cursor, "iznos", Value::number(20));
        set(*mine.cursor, "komada", Value::integer(4));
        QString error;
        EXPECT_EQ(engine::writeCursor(conn, *mine.cursor, mine.target, &error), !c.conflict) << name << ": " << str(error);
        if (c.conflict) {
            EXPECT_TRUE(error.contains(QStringLiteral("changed or deleted by another user"))) << name;
        }
        // Read with NULLs kept, since with the blank reading the case that stores NULL could not
        // be told from an empty text.
        const auto row = stored(QStringLiteral("SELECT opis, komada FROM zaglavlje"), NullReading::AsNull);
        ASSERT_EQ(row.size(), 1u) << name;
        // After a conflict the other user's text must still be there. The expected text is made
        // from the SQL literal by taking off its quotes and the blanks at its end: "' Opis'" gives
        // " Opis" with the leading blank kept, and the unquoted NULL matches the word used for a
        // null value.
        EXPECT_EQ(row[0][0].isNull() ? QStringLiteral("NULL") : engine::rtrim(row[0][0].toText()),
                  c.conflict ? engine::rtrim(QString::fromLatin1(c.opis).remove(QLatin1Char('\''))) : QStringLiteral("Novi opis"))
            << name;
        EXPECT_EQ(row[0][1].toInteger(), c.conflict ? QString::fromLatin1(c.komada).toInt() : 4) << name;
        EXPECT_EQ(mine.cursor->pendingRows().size(), c.conflict ? 1u : 0u) << name;
    }
}

TEST_P(WritebackTest, ANumberThatDoesNotFitItsColumnFailsTheWholeWrite)
{
    // The cursor's field is wider than the table's N(12,2).
    QString error;
    // The cursor is built from a field list and not from a query, as this is what lets its iznos
    // be wider than the column. A value can then be accepted by the cursor and turn out too long
    // only when it is written.
    auto cursor = Cursor::fromFieldList(QStringLiteral("zaglavlje"), QStringLiteral("uq_id I, opis C(40), iznos N(20,2)"), &error);
    ASSERT_TRUE(cursor) << str(error);
    ASSERT_TRUE(cursor->setBufferMode(BufferMode::Table));
    const auto target = UpdateTarget::forTable(conn, *cursor, QStringLiteral("zaglavlje"), QStringLiteral("uq_id"), &error);
    ASSERT_TRUE(target.has_value()) << str(error);
    // The target covers the three fields the cursor has, although the table has nine columns. The
    // other six take no part in the writes.
    ASSERT_EQ(target->columns.size(), 3u);
    ASSERT_TRUE(engine::installKeySource(conn, *cursor, *target));
    ASSERT_TRUE(cursor->append());
    set(*cursor, "iznos", Value::number(123456789.12));
    ASSERT_TRUE(cursor->append());
    set(*cursor, "iznos", Value::number(12345678901.5)); // 14 characters with its decimals
    // The first amount, 123456789.12, takes exactly the 12 characters of N(12,2), point included.
    // The second needs 14 as 12345678901.50. The row that fits must not be stored either, so the
    // table stays empty and both rows remain pending.
    EXPECT_FALSE(engine::writeCursor(conn, *cursor, *target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ne stane u polje"))) << str(error);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 0);
    EXPECT_EQ(cursor->pendingRows().size(), 2u);

    // A target naming an unknown column or a key outside the written fields is refused.
    UpdateTarget bad = *target;
    // In a column entry the second part is the name in the table. A target is an ordinary value
    // that a caller can alter after forTable() has built it, so the write has to check the names
    // again.
    bad.columns[1].second = QStringLiteral("nema");
    EXPECT_FALSE(engine::writeCursor(conn, *cursor, bad, &error));
    bad = *target;
    bad.table = QStringLiteral("zaglavlje; DROP TABLE stavka");
    EXPECT_FALSE(engine::writeCursor(conn, *cursor, bad, &error));
    // The table does have a column broj, but the cursor has no such field, so there would be no
    // value to find a row by. No target is returned at all.
    EXPECT_FALSE(UpdateTarget::forTable(conn, *cursor, QStringLiteral("zaglavlje"), QStringLiteral("broj"), &error));
    // A result of 0 also shows that the table still exists: had the statement hidden in the table
    // name been run, the count would be -1.
    EXPECT_EQ(count(QStringLiteral("stavka")), 0);
}

TEST_P(WritebackTest, ATextWithANulCharacterFailsTheWholeWriteAndKeepsTheChanges)
{
    insertHeader(1, QStringLiteral("Jedan"));
    Table h = open(conn, QStringLiteral("zaglavlje"));
    ASSERT_TRUE(h.cursor->goTop());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Prvi")));
    ASSERT_TRUE(h.cursor->append());
    set(*h.cursor, "opis", Value::text(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    QString error;
    // Row 1 holds a valid change and comes first. It must not be stored when the text of the
    // second row is refused, so the table keeps "Jedan" and both rows stay pending.
    EXPECT_FALSE(engine::writeCursor(conn, *h.cursor, h.target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NUL character"))) << str(error);
    EXPECT_EQ(count(QStringLiteral("zaglavlje")), 1);
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje")).at(0)[0].toText()), QStringLiteral("Jedan"));
    EXPECT_EQ(h.cursor->pendingRows().size(), 2u);
}

TEST_P(WritebackTest, RowBufferingWritesTheRowItLeaves)
{
    insertHeader(1, QStringLiteral("Jedan"));
    insertHeader(2, QStringLiteral("Dva"));
    Table h = open(conn, QStringLiteral("zaglavlje"), BufferMode::Row);
    std::vector<QString> failures;
    engine::installRowWriter(conn, *h.cursor, h.target, [&](const QString &why) { failures.push_back(why); });

    set(*h.cursor, "opis", Value::text(QStringLiteral("Jedan novi")));
    // The pointer stands on record 1 after open(), and skip() moves it to record 2, which writes
    // record 1 on the way. No transaction is open, so the row is stored and settled at once.
    ASSERT_TRUE(h.cursor->skip());
    EXPECT_FALSE(h.cursor->hasPendingChanges());
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = 1"))[0][0].toText()),
              QStringLiteral("Jedan novi"));

    // Another workstation changed row 2: leaving it fails, the pointer and the change stay.
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zaglavlje SET opis = 'Tudi' WHERE uq_id = 2")));
    set(*h.cursor, "opis", Value::text(QStringLiteral("Dva novi")));
    // A refused write also refuses the move. The pointer has to stay on record 2, because with row
    // buffering the pending change belongs to the current row and the user must be able to correct
    // or discard it there.
    EXPECT_FALSE(h.cursor->goTo(1));
    EXPECT_EQ(h.cursor->recno(), 2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("changed or deleted by another user"))) << str(failures[0]);
    EXPECT_TRUE(h.cursor->pendingRow(2).has_value());

    // Written inside a transaction that rolls back: the row is pending again.
    QString error;
    // Brings the old text up to the stored "Tudi" while the typed "Dva novi" stays. Without this
    // the next attempt to leave the row would be refused for the same reason.
    ASSERT_TRUE(engine::refreshRow(conn, *h.cursor, h.target, 2, &error)) << str(error);
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(h.cursor->goTo(1));
    // A row written by leaving it counts as settled at once, even inside a transaction, whereas
    // cursors saved by a unit stay pending until the outermost commit. The rollback must therefore
    // make the row pending again by itself, with "Tudi" as the old text.
    EXPECT_FALSE(h.cursor->hasPendingChanges());
    ASSERT_TRUE(conn.rollback());
    ASSERT_TRUE(h.cursor->pendingRow(2).has_value());
    EXPECT_EQ(engine::rtrim(h.cursor->valueAt(2, 2).toText()), QStringLiteral("Dva novi"));
    EXPECT_EQ(engine::rtrim(h.cursor->oldValue(2, 2).toText()), QStringLiteral("Tudi"));
    // The pointer stayed on record 1 through the rollback. It has to enter record 2 and leave it
    // again for the row writer to store the pending row, this time outside a transaction.
    ASSERT_TRUE(h.cursor->goTo(2));
    ASSERT_TRUE(h.cursor->goTo(1));
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = 2"))[0][0].toText()),
              QStringLiteral("Dva novi"));
    EXPECT_EQ(failures.size(), 1u);
}

TEST_P(WritebackTest, RowBufferingOutlivingItsConnectionRefusesToLeaveTheChangedRow)
{
    insertHeader(1, QStringLiteral("Jedan"));
    insertHeader(2, QStringLiteral("Dva"));
    // Held through a pointer so that the connection can end before the cursor that was read
    // through it, which a local object declared ahead of the cursor would not do.
    auto second = std::make_unique<Connection>();
    ASSERT_TRUE(db_->open(*second)) << str(db_->error());
    Table h = open(*second, QStringLiteral("zaglavlje"), BufferMode::Row);
    std::vector<QString> failures;
    engine::installRowWriter(*second, *h.cursor, h.target, [&](const QString &why) { failures.push_back(why); });

    second.reset(); // the connection the rows came from ends; the cursor stays open
    set(*h.cursor, "opis", Value::text(QStringLiteral("Jedan novi")));
    // The row writer was installed with a connection that no longer exists. It has to detect this
    // rather than use it, report the failure through the callback and keep the pointer on the
    // changed row.
    EXPECT_FALSE(h.cursor->skip());
    EXPECT_EQ(h.cursor->recno(), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(h.cursor->pendingRow(1).has_value());
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = 1"))[0][0].toText()),
              QStringLiteral("Jedan"));
}

TEST_P(WritebackTest, ARowBufferedCursorClosedInsideATransactionLetsItRollBack)
{
    insertHeader(1, QStringLiteral("Jedan"));
    insertHeader(2, QStringLiteral("Dva"));
    Table h = open(conn, QStringLiteral("zaglavlje"), BufferMode::Row);
    engine::installRowWriter(conn, *h.cursor, h.target);
    // A second cursor of the same table, written in the same transaction, stays open.
    Table k = open(conn, QStringLiteral("zaglavlje"), BufferMode::Row);
    engine::installRowWriter(conn, *k.cursor, k.target);

    ASSERT_TRUE(conn.begin());
    set(*h.cursor, "opis", Value::text(QStringLiteral("Jedan novi")));
    ASSERT_TRUE(h.cursor->skip()); // row 1 written inside the transaction
    ASSERT_TRUE(k.cursor->goTo(2));
    set(*k.cursor, "opis", Value::text(QStringLiteral("Dva novi")));
    ASSERT_TRUE(k.cursor->goTo(1)); // row 2 written inside the transaction
    // The transaction still has the undo work of both cursors at this moment. The rollback must
    // leave the destroyed one alone and yet make row 2 of the other pending again.
    h.cursor.reset(); // the window of the first cursor closes before the transaction ends
    ASSERT_TRUE(conn.rollback());

    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = 1"))[0][0].toText()),
              QStringLiteral("Jedan"));
    ASSERT_TRUE(k.cursor->pendingRow(2).has_value());
    EXPECT_EQ(engine::rtrim(k.cursor->valueAt(2, 2).toText()), QStringLiteral("Dva novi"));
}

TEST_P(WritebackTest, WorkWaitsForTheOutermostCommitAndUndoRunsOnRollback)
{
    std::vector<std::string> log;
    // Returns a callback that adds the given word to the log. The log is held by reference, so it
    // must outlive the callbacks; the order of its words shows when each of them ran.
    auto note = [&](const char *s) { return [&log, s]() { log.emplace_back(s); }; };
    conn.afterOutermostCommit(note("now")); // outside a transaction: at once
    // There is no transaction to roll back, so this callback is dropped. Its word must not appear,
    // not even when a level opened later rolls back.
    conn.onRollback(note("never"));
    ASSERT_TRUE(conn.begin());
    conn.afterOutermostCommit(note("outer commit"));
    ASSERT_TRUE(conn.begin());
    conn.afterOutermostCommit(note("released commit"));
    conn.onRollback(note("released undo"));
    // Committing an inner level decides nothing yet. Its commit work and its undo work pass to the
    // outer level and run or are dropped with that one.
    ASSERT_TRUE(conn.commit()); // released into the outer level
    ASSERT_TRUE(conn.begin());
    conn.afterOutermostCommit(note("dropped commit"));
    conn.onRollback(note("inner undo"));
    // Rolling back the inner level runs its own undo at once and drops the commit work registered
    // on it. The undo taken over from the level released before belongs to the outer level and
    // does not run here.
    ASSERT_TRUE(conn.rollback());
    EXPECT_EQ(log, (std::vector<std::string>{"now", "inner undo"}));
    // The outermost commit runs the waiting work in the order it was registered, "outer commit"
    // before "released commit". The undo taken over from the released level is dropped without
    // running.
    ASSERT_TRUE(conn.commit());
    EXPECT_EQ(log, (std::vector<std::string>{"now", "inner undo", "outer commit", "released commit"}));

    log.clear();
    ASSERT_TRUE(conn.begin());
    conn.onRollback(note("first"));
    ASSERT_TRUE(conn.begin());
    conn.onRollback(note("second"));
    ASSERT_TRUE(conn.commit());
    conn.afterOutermostCommit(note("dropped"));
    // Closing runs the undo work in reverse order, the latest first, so that each step finds the
    // state it was registered in. The "second" comes from a level already committed, and the
    // commit work still waiting is dropped.
    conn.close(); // an open transaction closed is rolled back
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

/// The headers' rows, every column, in key order (NULLs as NULLs), and on SQLite the kind of
/// value each cell holds: what two ways of writing the same changes must both leave.
std::vector<std::vector<Value>> headerRows(WritebackTest &t, Connection &c, bool sqlite);

TEST_P(WritebackTest, ManyRowsOfOneSaveAreStoredAsTheSameChangesSavedOneRowAtATime)
{
    // 140 headers: 1-120 as the program stores them (from 101 on every other one not active, a
    // blank that the conflict check tests apart), 121-130 NULL in every column but the key,
    // 131-140 as another program may store them (padded texts, an amount within half a cent of
    // the one read, a time with a "T").
    const auto fill = [&] {
        ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM zaglavlje"))) << str(conn.lastError());
        ASSERT_TRUE(conn.begin());
        for (int i = 1; i <= 140; ++i) {
            bool ok = true;
            if (i <= 120) {
                ok = conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id, broj, opis, iznos, komada, datum, vrijeme, aktivan, "
                                              "napomena) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {Value::integer(i), Value::text(QStringLiteral("B%1").arg(i)), Value::text(QStringLiteral("Opis %1").arg(i)),
                                Value::number(i * 1.25, 2), Value::integer(i), Value::date(QDate(2024, 1, 1).addDays(i)),
                                Value::dateTime(at(2024, 2, 1, 8, i % 60, 15)), Value::logical(i <= 100 || i % 2 == 0),
                                Value::memo(QStringLiteral("napomena %1").arg(i))});
            } else if (i <= 130) {
                // Only the key is given, so the other columns hold NULL and the cursor reads them
                // as blanks.
                ok = conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id) VALUES (%1)").arg(i));
            } else {
                // For i = 131 this stores 'B131  ', 'Opis 131    ' and 131.004. The cursor reads
                // them as B131, Opis 131 and 131.00, so the old values it compares with are not
                // literally what the table holds.
                ok = conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id, broj, opis, iznos, komada, datum, vrijeme, aktivan, "
                                              "napomena) VALUES (%1, 'B%1  ', 'Opis %1    ', %1.004, %1, '2024-03-01', "
                                              "'2024-03-01T08:30:15', 1, 'n')")
                                   .arg(i));
            }
            ASSERT_TRUE(ok) << i << ": " << str(conn.lastError());
        }
        ASSERT_TRUE(conn.commit());
    };
    // The changes: texts and amounts, three deletes, every field, nothing, the NULL rows filled
    // in, the odd rows changed; then two new rows. `each` runs after every row.
    const auto change = [&](Table &h, const std::function<void()> &each) {
        // The keys run from 1 to 140 without a gap, so record number and key are the same, and the
        // assertion below holds the loop to that. The last thing done for a record is to call the
        // callback, also for the records left unchanged, where a save has nothing to send.
        for (int r = 1; r <= 140; ++r) {
            ASSERT_TRUE(h.cursor->goTo(r));
            ASSERT_EQ(h.cursor->value(0).toInteger(), r);
            if (r <= 50) {
                set(*h.cursor, "opis", Value::text(QStringLiteral("Novi opis %1").arg(r)));
                set(*h.cursor, "iznos", Value::number(r * 3.5 + 0.01));
            } else if (r <= 53) {
                ASSERT_TRUE(h.cursor->deleteAt(r));
            } else if (r <= 110) {
                set(*h.cursor, "broj", Value::text(QStringLiteral("N%1").arg(r)));
                set(*h.cursor, "opis", Value::text(QStringLiteral("Sve novo %1").arg(r)));
                set(*h.cursor, "iznos", Value::number(-r * 0.75));
                set(*h.cursor, "komada", Value::integer(r * 10));
                set(*h.cursor, "datum", Value::date(QDate(2025, 6, 1).addDays(r)));
                set(*h.cursor, "vrijeme", Value::dateTime(at(2025, 6, 1, 17, r % 60, 0, r)));
                set(*h.cursor, "aktivan", Value::logical(false));
                set(*h.cursor, "napomena", Value::memo(QStringLiteral("nova napomena %1  ").arg(r)));
            } else if (r <= 120) {
            } else if (r <= 130) {
                set(*h.cursor, "opis", Value::text(QStringLiteral("Popunjen %1").arg(r)));
                set(*h.cursor, "iznos", Value::number(r));
                set(*h.cursor, "datum", Value::date(QDate(2024, 12, 31)));
            } else {
                set(*h.cursor, "opis", Value::text(QStringLiteral("Drugi program %1").arg(r)));
                set(*h.cursor, "iznos", Value::number(r + 0.5));
                set(*h.cursor, "vrijeme", Value::dateTime(at(2024, 3, 2, 9, 0, 0)));
            }
            each();
        }
        for (int k = 1; k <= 2; ++k) {
            // The drawn key is replaced by 501 and 502. The two runs would otherwise draw
            // different keys, and their results could not be compared cell by cell.
            ASSERT_TRUE(h.cursor->append());
            set(*h.cursor, "uq_id", Value::integer(500 + k));
            set(*h.cursor, "opis", Value::text(QStringLiteral("Dodan %1").arg(k)));
            each();
        }
    };
    QString error;

    // Every change in one save.
    fill();
    Table all = open(conn, QStringLiteral("zaglavlje"));
    change(all, [] {});
    // Of the 140 rows, 50 get a new text and amount, 3 are deleted, 57 are changed in full, 10 are
    // left alone, and the last two groups of 10 are changed: 130 rows pending, plus the 2
    // appended.
    ASSERT_EQ(all.cursor->pendingRows().size(), 132u);
    int updates = 0;
    conn.setStatementHook([&](const QString &sql, const std::vector<Value> &) {
        updates += sql.startsWith(QStringLiteral("UPDATE ")) ? 1 : 0;
        return true;
    });
    ASSERT_TRUE(engine::writeCursor(conn, *all.cursor, all.target, &error)) << str(error);
    conn.setStatementHook({});
    EXPECT_FALSE(all.cursor->hasPendingChanges());
    // The changed rows are 50 + 57 + 10 + 10 = 127. On SQLite one statement updates many rows, and
    // the limit leaves room for several statements, as not all the rows change the same fields. On
    // the other engine there is one statement per row.
    if (isSqlite()) {
        EXPECT_LE(updates, 25) << "the 127 changed rows went in a few statements of many rows";
    } else {
        EXPECT_EQ(updates, 127);
    }
    const auto together = headerRows(*this, conn, isSqlite());

    // The same changes, a save after each row.
    fill();
    Table one = open(conn, QStringLiteral("zaglavlje"));
    // The callback saves after each row, so no save has more than one change to write. This run is
    // the yardstick: whatever the bulk save does to be quicker must leave the same table behind.
    change(one, [&] {
        ASSERT_TRUE(engine::writeCursor(conn, *one.cursor, one.target, &error)) << str(error);
        EXPECT_FALSE(one.cursor->hasPendingChanges());
    });
    const auto apart = headerRows(*this, conn, isSqlite());

    // 140 rows less the 3 deleted plus the 2 appended.
    ASSERT_EQ(together.size(), 139u);
    ASSERT_EQ(apart.size(), together.size());
    for (std::size_t r = 0; r < together.size(); ++r) {
        ASSERT_EQ(apart[r].size(), together[r].size());
        for (std::size_t f = 0; f < together[r].size(); ++f)
            EXPECT_EQ(together[r][f], apart[r][f]) << "row " << str(valueText(together[r][0])) << " column " << f << ": "
                                                   << str(together[r][f].debugString()) << " / " << str(apart[r][f].debugString());
    }
    // And what the user typed is what the table holds.
    const auto row = stored(QStringLiteral("SELECT opis, iznos, komada, napomena FROM zaglavlje WHERE uq_id = 54"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(engine::rtrim(row[0][0].toText()), QStringLiteral("Sve novo 54"));
    // Row 54 belongs to the group changed in full: 54 times -0.75 is -40.5, and komada is 54 times
    // 10.
    EXPECT_EQ(row[0][1], Value::number(-40.5, 2));
    EXPECT_EQ(row[0][2].toInteger(), 540);
    EXPECT_EQ(row[0][3].toText(), QStringLiteral("nova napomena 54  "));
    EXPECT_EQ(stored(QStringLiteral("SELECT uq_id FROM zaglavlje WHERE uq_id BETWEEN 51 AND 53")).size(), 0u);
    EXPECT_EQ(engine::rtrim(stored(QStringLiteral("SELECT opis FROM zaglavlje WHERE uq_id = 135"))[0][0].toText()),
              QStringLiteral("Drugi program 135"));
}

std::vector<std::vector<Value>> headerRows(WritebackTest &t, Connection &c, bool sqlite)
{
    QString sql = QStringLiteral("SELECT uq_id, broj, opis, iznos, komada, datum, vrijeme, aktivan, napomena");
    // SQLite keeps a storage class with each value, so an amount could be stored as a number by
    // one way of writing and as text by the other and still read alike. Asking for typeof, and for
    // the date-time as raw text, brings such differences out.
    if (sqlite) {
        sql += QStringLiteral(", typeof(broj), typeof(opis), typeof(iznos), typeof(komada), typeof(datum), typeof(vrijeme), "
                              "typeof(aktivan), typeof(napomena), CAST(vrijeme AS TEXT)");
    }
    (void)t;
    // NULLs are kept as they are, so that a column left NULL by one way and filled with a blank by
    // the other counts as a difference.
    const auto rs = c.query(sql + QStringLiteral(" FROM zaglavlje ORDER BY uq_id"), {}, NullReading::AsNull);
    EXPECT_TRUE(rs.has_value()) << str(c.lastError());
    return rs ? rs->rows : std::vector<std::vector<Value>>{};
}

TEST_P(WritebackTest, ARowAnotherUserChangedAmongManyFailsTheSaveByItsKeyAndAllIsStoredOnceItIsBack)
{
    // 135 lines: a statement takes 100 of them at a time, then 32 and 2, then the last alone.
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= 135; ++i)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO stavka (uq_id, id_parent, naziv, kolicina) VALUES (?, 1, ?, ?)"),
                              {Value::integer(i), Value::text(QStringLiteral("Stavka %1").arg(i)), Value::number(i * 0.5, 3)}))
            << str(conn.lastError());
    ASSERT_TRUE(conn.commit());
    openOther();
    struct Case {
        int row;
        bool deleted;     ///< the other user deleted the line instead of changing it
        bool throughUnit; ///< saved by a save unit, else by writeCursor
    };
    // The rows lie at the edges of the statements: 1 and 100 are the first and last of the
    // hundred, 101 is the first of the 32 (101 to 132), 133 the first of the pair, and 135 goes
    // alone. Row 120, the one deleted by the other user, lies inside the 32.
    for (const Case c : {Case{1, false, true}, Case{100, false, false}, Case{101, false, true}, Case{133, false, false},
                         Case{135, false, true}, Case{120, true, false}}) {
        const std::string name = std::to_string(c.row) + (c.deleted ? " deleted" : " changed");
        Table mine = open(conn, QStringLiteral("stavka"));
        for (int r = 1; r <= 135; ++r) {
            ASSERT_TRUE(mine.cursor->goTo(r));
            set(*mine.cursor, "naziv", Value::text(QStringLiteral("Nova %1").arg(r)));
            set(*mine.cursor, "kolicina", Value::number(r + 0.25));
        }
        const QString key = QString::number(c.row);
        ASSERT_TRUE(other.exec(c.deleted ? QStringLiteral("DELETE FROM stavka WHERE uq_id = %1").arg(key)
                                         : QStringLiteral("UPDATE stavka SET naziv = 'Njihova' WHERE uq_id = %1").arg(key)))
            << str(other.lastError());

        // A save unit names its cursor before what failed.
        SaveUnit unit;
        // The same unit serves the failed save and the repeated one below, so a failure must leave
        // it ready for another attempt.
        unit.add(*mine.cursor, mine.target);
        const auto save = [&](QString *error) {
            return c.throughUnit ? unit.save(conn, error) : engine::writeCursor(conn, *mine.cursor, mine.target, error);
        };
        QString error;
        EXPECT_FALSE(save(&error)) << name;
        // A statement that updates many rows tells at most how many it matched. The message still
        // has to name the one row at fault by its key, whichever statement it was in.
        EXPECT_EQ(str(error), std::string(c.throughUnit ? "stavka: " : "") + "stavka uq_id = " + std::to_string(c.row)
                                  + " was changed or deleted by another user since it was read")
            << name;
        EXPECT_EQ(conn.transactionDepth(), 0);
        // The statements that had gone through before the conflict must be undone too: with row
        // 135 at fault, the 134 rows ahead of it matched, and still none of them may keep its new
        // text.
        EXPECT_EQ(stored(QStringLiteral("SELECT uq_id FROM stavka WHERE naziv LIKE 'Nova%'")).size(), 0u) << name;
        EXPECT_EQ(count(QStringLiteral("stavka")), c.deleted ? 134 : 135) << name;
        EXPECT_EQ(mine.cursor->pendingRows().size(), 135u) << name;

        // The other user's change undone, the same save stores every line.
        ASSERT_TRUE(other.exec(c.deleted ? QStringLiteral("INSERT INTO stavka (uq_id, id_parent, naziv, kolicina) VALUES (%1, 1, 'Stavka %1', %1 * 0.5)").arg(key)
                                         : QStringLiteral("UPDATE stavka SET naziv = 'Stavka %1' WHERE uq_id = %1").arg(key)))
            << str(other.lastError());
        // The other user's row is back to the text, amount and parent that were read, so the old
        // values match again. No refresh is needed, and the pending changes kept from the failed
        // attempt are written as they are.
        ASSERT_TRUE(save(&error)) << name << ": " << str(error);
        EXPECT_FALSE(mine.cursor->hasPendingChanges()) << name;
        const auto rows = stored(QStringLiteral("SELECT uq_id, naziv, kolicina FROM stavka ORDER BY uq_id"));
        ASSERT_EQ(rows.size(), 135u) << name;
        for (int r = 1; r <= 135; ++r) {
            const auto &row = rows[std::size_t(r - 1)];
            EXPECT_EQ(engine::rtrim(row[1].toText()), QStringLiteral("Nova %1").arg(r)) << name << " row " << r;
            EXPECT_EQ(row[2], Value::number(r + 0.25, 3)) << name << " row " << r;
        }
        // Back to what the next case reads.
        ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE stavka SET naziv = 'Stavka ' || uq_id, kolicina = uq_id * 0.5")));
    }
}

TEST_P(WritebackTest, ManyRowsWhoseValuesAreFittedToTheirColumnsEachStoreTheirOwn)
{
    // The cursor's amount has four decimals where the table's has two: every written amount is
    // rounded for its column on the way, row by row.
    ASSERT_TRUE(conn.begin());
    for (int i = 1; i <= 70; ++i)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO zaglavlje (uq_id, opis, iznos) VALUES (?, ?, ?)"),
                              {Value::integer(i), Value::text(QStringLiteral("Opis %1").arg(i)), Value::number(i, 2)}));
    ASSERT_TRUE(conn.commit());
    QString error;
    auto cursor = Cursor::fromFieldList(QStringLiteral("zaglavlje"), QStringLiteral("uq_id I, opis C(40), iznos N(20,4)"), &error);
    ASSERT_TRUE(cursor) << str(error);
    ASSERT_TRUE(cursor->setBufferMode(BufferMode::Table));
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 70; ++i)
        rows.push_back({Value::integer(i), Value::text(QStringLiteral("Opis %1").arg(i)), Value::number(i, 4)});
    // The rows are loaded by hand rather than queried, because the cursor's amount has another
    // number of decimals than the table's. The values equal the stored ones, so that the check of
    // the old amounts can match.
    ASSERT_TRUE(cursor->loadRows(rows, &error)) << str(error);
    const auto target = UpdateTarget::forTable(conn, *cursor, QStringLiteral("zaglavlje"), QStringLiteral("uq_id"), &error);
    ASSERT_TRUE(target.has_value()) << str(error);
    // Amounts i + 0.0049 and i + 0.005 (in tenths of a thousandth, exact), the cents they round to.
    for (int i = 1; i <= 70; ++i) {
        // For i = 1 this gives 10049 / 10000 = 1.0049, for i = 2 it gives 20050 / 10000 = 2.005.
        // Odd rows thus round down and even rows up, and since each amount differs, a rounded
        // value that landed in a neighbouring row would be noticed.
        ASSERT_TRUE(cursor->goTo(i));
        set(*cursor, "iznos", Value::number((i * 10000 + (i % 2 ? 49 : 50)) / 10000.0, 4));
    }
    ASSERT_TRUE(engine::writeCursor(conn, *cursor, *target, &error)) << str(error);
    const auto back = stored(QStringLiteral("SELECT uq_id, iznos FROM zaglavlje ORDER BY uq_id"));
    ASSERT_EQ(back.size(), 70u);
    for (int i = 1; i <= 70; ++i) {
        // The expected amount in whole cents: row 1 gives 100 (1.0049 becomes 1.00), row 2 gives
        // 201 (2.005 becomes 2.01). Comparing integers avoids any doubt about the last binary
        // digit.
        const std::int64_t cents = i * 100 + (i % 2 ? 0 : 1);
        EXPECT_EQ(engine::toUnits(back[std::size_t(i - 1)][1].toNumber(), 2), cents) << "row " << i;
    }
}

TEST_P(WritebackTest, RowsOfATableWithoutAKeyOfItsOwnAreWrittenOneByOne)
{
    // Two rows share key 1: a change of both is refused as any write of such a row is, and the
    // rows of keys held once are written.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO dvojnik (uq_id, naziv) VALUES (1, 'a'), (1, 'a'), (2, 'b'), (3, 'c')")))
        << str(conn.lastError());
    Table d = open(conn, QStringLiteral("dvojnik"));
    ASSERT_EQ(d.cursor->recordCount(), 4);
    // The records are read in key order 1, 1, 2, 3, so records 3 and 4 have the keys 2 and 3. The
    // new texts n3 and n4 are named after the record, not after the key.
    for (int r : {3, 4}) {
        ASSERT_TRUE(d.cursor->goTo(r));
        set(*d.cursor, "naziv", Value::text(QStringLiteral("n%1").arg(r)));
    }
    QString error;
    ASSERT_TRUE(engine::writeCursor(conn, *d.cursor, d.target, &error)) << str(error);
    for (int r : {1, 2}) {
        ASSERT_TRUE(d.cursor->goTo(r));
        set(*d.cursor, "naziv", Value::text(QStringLiteral("x")));
    }
    // Both records carry key 1 and the same old text, so a single update would match two rows.
    // Neither may be changed, and the message says that the key is not unique instead of blaming
    // another user.
    EXPECT_FALSE(engine::writeCursor(conn, *d.cursor, d.target, &error));
    EXPECT_EQ(str(error), "dvojnik holds more than one row with uq_id = 1");
    const auto rows = stored(QStringLiteral("SELECT uq_id, naziv FROM dvojnik ORDER BY uq_id, naziv"));
    ASSERT_EQ(rows.size(), 4u);
    QStringList names;
    for (const auto &row : rows) names << engine::rtrim(row[1].toText());
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("n3"), QStringLiteral("n4")}));
}

TEST_P(WritebackTest, ATableTellsWhetherAFieldAloneKeysItsRows)
{
    if (!isSqlite()) {
        // Asked of SQLite's catalogue only.
        EXPECT_EQ(conn.isUniqueField(QStringLiteral("zaglavlje"), QStringLiteral("uq_id")), std::optional<bool>(false));
        return;
    }
    // The tables cover the ways a field can be unique or only seem so: a key on one column, with
    // and without a rowid, a key over two columns, a unique index on one column, one over two
    // columns, one limited by a condition, a plain index, and no index at all.
    for (const char *sql : {"CREATE TABLE u1 (a INTEGER NOT NULL, b INTEGER, PRIMARY KEY (a)) WITHOUT ROWID",
                            "CREATE TABLE u2 (a INTEGER PRIMARY KEY, b INTEGER)",
                            "CREATE TABLE u3 (a INTEGER NOT NULL, b INTEGER NOT NULL, c INTEGER, PRIMARY KEY (a, b))",
                            "CREATE TABLE u4 (a INTEGER, b INTEGER, c INTEGER)", "CREATE UNIQUE INDEX u4_b ON u4 (b)",
                            "CREATE UNIQUE INDEX u4_ac ON u4 (a, c)", "CREATE UNIQUE INDEX u4_c ON u4 (c) WHERE c > 0",
                            "CREATE INDEX u4_a ON u4 (a)", "CREATE TABLE u5 (a INTEGER, b INTEGER)"})
        ASSERT_TRUE(conn.exec(QString::fromLatin1(sql))) << sql << ": " << str(conn.lastError());
    struct Case {
        const char *table, *field;
        bool unique;
    };
    // A field counts only if it identifies a row alone. Half of a two-column key does not, nor
    // does u4.c, whose unique index covers just the rows above 0. Names are matched without regard
    // to case, as "U2" and "A" show, and an unknown table gives a plain false rather than an empty
    // answer.
    for (const Case c : {Case{"u1", "a", true}, Case{"u1", "b", false}, Case{"U2", "A", true}, Case{"u2", "b", false},
                         Case{"u3", "a", false}, Case{"u3", "b", false}, Case{"u4", "b", true}, Case{"u4", "a", false},
                         Case{"u4", "c", false}, Case{"u5", "a", false}, Case{"zaglavlje", "uq_id", true},
                         Case{"dvojnik", "uq_id", false}, Case{"nema", "a", false}})
        EXPECT_EQ(conn.isUniqueField(QString::fromLatin1(c.table), QString::fromLatin1(c.field)), std::optional<bool>(c.unique))
            << c.table << "." << c.field;
    // What was learnt is kept until the catalogue is read again.
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE UNIQUE INDEX u5_a ON u5 (a)")));
    // The table without an index was asked about above and the answer was kept, so the new index
    // goes unnoticed. Whoever changes a table's indexes has to call reloadCatalogue() before the
    // answer follows.
    EXPECT_EQ(conn.isUniqueField(QStringLiteral("u5"), QStringLiteral("a")), std::optional<bool>(false));
    conn.reloadCatalogue();
    EXPECT_EQ(conn.isUniqueField(QStringLiteral("u5"), QStringLiteral("a")), std::optional<bool>(true));
}

// Tests written with TEST_P are only patterns until they are instantiated with parameters. A new
// test on this fixture needs no entry of its own here.
DBTEST_ON_BOTH_ENGINES(WritebackTest);

} // namespace
