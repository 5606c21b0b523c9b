// Tables opened through DBOpenAlias carry the index tags of their schema, and a cursor that
// takes its rows when asked reads them again, or only those a condition names, as the table
// holds them now.

#include "schematestsupport.h"

#include "base/appset.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/tableaccess.h"

namespace {

using engine::Cursor;
using engine::DataSession;
using engine::SessionGuard;
using engine::Value;

// The two plain indexes and the two-field unique one give a cursor three tags, while uq_id gives
// none. Since naziv, tecaj is unique, rows may share a name only if their rates differ. The put
// helper never fills napomena.
const char *kTables = R"(
TABLE trow_code
uq_id I NOT NULL
sifra C(4)
naziv C(20)
tecaj N(10,4)
napomena M
KEY uq_id
INDEX sifra
INDEX naziv
UNIQUE INDEX naziv, tecaj
)";

std::string str(const QString &s) { return s.toStdString(); }

// Two connections work on one test database: conn, inherited from the base, opens the aliases, and
// other plays a second workstation. The cursors under test live in session.
class TableRowsTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A failed ASSERT inside a called function returns only from that function, so the fatal
        // state is checked before the next step builds on it.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTables));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(db_->open(other)) << str(db_->error());
        // The shell functions are given an alias name and no session, so session has to be the
        // current one before a test opens a table.
        guard = std::make_unique<SessionGuard>(session);
    }
    void TearDown() override
    {
        // The guard goes first so that session is no longer current when its cursors close, and
        // the second connection is closed before the base class takes the database down.
        guard.reset();
        session.closeAll();
        other.close();
        AppSchemaTest::TearDown();
    }
    /// A row stored by the other workstation.
    void put(engine::Connection &c, const char *sifra, const char *naziv, double tecaj = 1)
    {
        // The key comes from the table's own counter, so keys rise in the order of the calls and
        // record order equals insertion order, whichever connection stores the row. A failed
        // ASSERT ends only this helper, not the calling test.
        const auto key = c.nextKey(QStringLiteral("trow_code"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key) << str(c.lastError());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO trow_code (uq_id, sifra, naziv, tecaj) VALUES (?, ?, ?, ?)"),
                           {Value::integer(*key), Value::text(QString::fromUtf8(sifra)), Value::text(QString::fromUtf8(naziv)),
                            Value::number(tecaj, 4)}))
            << str(c.lastError());
    }
    /// The `sifra` of the rows a cursor shows, in its order.
    static std::string codes(const Cursor &c)
    {
        // Values are read by record number, which leaves the cursor's pointer where it was; tests
        // can therefore check the pointer after calling this. Trimming drops the padding of the
        // C(4) field.
        QStringList out;
        for (int recno : c.visibleRows()) out << c.valueAt(recno, c.fieldIndex(QStringLiteral("sifra"))).toText().trimmed();
        return str(out.join(QLatin1Char(' ')));
    }
    // Valid only after DBOpenAlias has opened trow_code in this test, because the pointer is
    // dereferenced unchecked.
    Cursor &table() { return *session.cursor(QStringLiteral("trow_code")); }

    engine::Connection other;
    DataSession session;
    std::unique_ptr<SessionGuard> guard;
};

TEST_P(TableRowsTest, TheCursorCarriesTheSchemasIndexesAsTagsAndStartsInRecordOrder)
{
    // The rows are chosen so that record order (B a C), code order (B C a) and name with rate (a C
    // B) all differ; an order that was not applied would show.
    put(conn, "B", "beta", 2);
    put(conn, "a", "alfa", 1);
    put(conn, "C", "alfa", 3);

    const auto indexes = conn.tableIndexes(QStringLiteral("TROW_CODE"));
    ASSERT_TRUE(indexes) << str(conn.lastError());
    QStringList listed;
    // A unique index is marked with "!", and the list is sorted afterwards so that the test does
    // not depend on the order in which the engine reports indexes.
    for (const engine::TableIndex &ix : *indexes) listed << ix.fields.join(QLatin1Char(',')) + (ix.unique ? "!" : "");
    listed.sort();
    EXPECT_EQ(str(listed.join(QLatin1Char(' '))), "naziv naziv,tecaj! sifra") << "the primary key is no tag";

    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!trow_code"), QStringLiteral("trow_code")));
    Cursor &c = table();
    QStringList tags = c.tagNames();
    tags.sort();
    EXPECT_EQ(str(tags.join(QLatin1Char(' '))), "naziv naziv_tecaj sifra");
    EXPECT_EQ(str(c.tagExpression(QStringLiteral("sifra"))), "sifra") << "a header click finds the tag keyed on its field";
    EXPECT_EQ(str(c.order()), "");
    EXPECT_EQ(codes(c), "B a C") << "record order";

    ASSERT_TRUE(c.setOrder(QStringLiteral("sifra")));
    EXPECT_EQ(codes(c), "B C a") << "codes in code order: capitals first";
    ASSERT_TRUE(c.setOrder(QStringLiteral("naziv_tecaj")));
    // Both "alfa" rows come before "beta"; between them rate 1 (a) precedes rate 3 (C).
    EXPECT_EQ(codes(c), "a C B") << "several fields: the name, then the rate";
}

TEST_P(TableRowsTest, ACursorOpenedWithoutRowsReadsTheTableAsItIsWhenAsked)
{
    put(conn, "A", "alfa");
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!trow_code"), QStringLiteral("trow_code"), shell::TableRows::None));
    Cursor &c = table();
    EXPECT_EQ(c.recordCount(), 0);
    EXPECT_FALSE(shell::tableIsComplete(QStringLiteral("trow_code")));
    EXPECT_EQ(c.tagNames().size(), 3) << "its tags are there before its rows";

    put(other, "B", "beta");
    QString error;
    ASSERT_TRUE(shell::tableRequery(QStringLiteral("trow_code"), &error)) << str(error);
    EXPECT_TRUE(shell::tableIsComplete(QStringLiteral("trow_code")));
    EXPECT_EQ(codes(c), "A B") << "the row another workstation stored is read";

    // The pointer stays on its row; order and filter stay.
    ASSERT_TRUE(c.setOrder(QStringLiteral("naziv")));
    // The filter lets the coming requery read a row, Z, that must stay hidden, while "aaa" sorts
    // to the front and moves B from second to third place. The pointer must therefore follow the
    // row, not its position.
    ASSERT_TRUE(c.setFilter(QStringLiteral("sifra <> \"Z\"")));
    c.goBottom();
    put(other, "Z", "zeta");
    put(other, "0", "aaa");
    ASSERT_TRUE(shell::tableRequery(QStringLiteral("trow_code"), &error)) << str(error);
    EXPECT_EQ(codes(c), "0 A B");
    EXPECT_EQ(str(c.value(QStringLiteral("sifra"))->toText().trimmed()), "B");

    // Changes not saved are never read over.
    ASSERT_TRUE(c.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("typed"))));
    EXPECT_FALSE(shell::tableRequery(QStringLiteral("trow_code"), &error));
    EXPECT_EQ(str(c.value(QStringLiteral("naziv"))->toText().trimmed()), "typed");
}

TEST_P(TableRowsTest, AFetchReadsOnlyTheRowsItNamesInTheOrderOfTheCursor)
{
    for (const char *code : {"b2", "B1", "a3", "b1", "Č1", "c1"}) put(conn, code, code);
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!trow_code"), QStringLiteral("trow_code"), shell::TableRows::None));
    // A separate cursor with the alias's fields receives the fetched rows, so the alias can stay
    // empty.
    auto into = Cursor(QStringLiteral("trow_code"), table().fields());
    // The order is set on the alias, not on the receiving cursor: tableFetch sorts by the alias's
    // tag.
    ASSERT_TRUE(table().setOrder(QStringLiteral("sifra")));

    struct Case {
        const char *where;
        std::vector<Value> params;
        int limit, offset;
        const char *expected;
    };
    // A limit of 0 means no limit. The full order is B1 a3 b1 b2 c1 Č1, so limit 2 with offset 4
    // skips four rows and gives c1 Č1. Trailing blanks in a parameter do not count, but case does:
    // "b1" does not find B1.
    const Case cases[] = {
        {"sifra = ?", {Value::text(QStringLiteral("b1"))}, 0, 0, "b1"},
        {"sifra = ?", {Value::text(QStringLiteral("b1  "))}, 0, 0, "b1"},
        {"", {}, 0, 0, "B1 a3 b1 b2 c1 Č1"},
        {"", {}, 2, 0, "B1 a3"},
        {"", {}, 2, 4, "c1 Č1"},
        {"sifra = ?", {Value::text(QStringLiteral("nema"))}, 0, 0, ""},
    };
    for (const Case &k : cases) {
        QString error;
        // Each fetch replaces what the receiving cursor held, so the returned count must equal its
        // record count.
        const int n = shell::tableFetch(QStringLiteral("trow_code"), QString::fromLatin1(k.where), k.params, into, k.limit,
                                        k.offset, &error);
        EXPECT_EQ(n, into.recordCount()) << k.where << " " << str(error);
        EXPECT_EQ(codes(into), k.expected) << k.where << " limit " << k.limit << " offset " << k.offset;
    }
    EXPECT_EQ(table().recordCount(), 0) << "the alias itself reads nothing";

    // In record order without a tag.
    ASSERT_TRUE(table().setOrder(QString()));
    EXPECT_EQ(shell::tableFetch(QStringLiteral("trow_code"), QString(), {}, into, 3), 3);
    EXPECT_EQ(codes(into), "b2 B1 a3");

    // A fetched row becomes the alias's current row, once.
    ASSERT_TRUE(shell::tableTakeRow(QStringLiteral("trow_code"), into, 2));
    ASSERT_TRUE(shell::tableTakeRow(QStringLiteral("trow_code"), into, 2));
    EXPECT_EQ(codes(table()), "B1");
    EXPECT_FALSE(table().hasPendingChanges());
}

TEST_P(TableRowsTest, UnderRowBufferingARowIsWrittenWhenThePointerLeavesIt)
{
    put(conn, "A", "alfa");
    put(conn, "B", "beta");
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!trow_code"), QStringLiteral("trow_code")));
    Cursor &c = table();
    ASSERT_TRUE(shell::tableSetBuffering(QStringLiteral("trow_code"), engine::BufferMode::Row));
    EXPECT_EQ(c.bufferMode(), engine::BufferMode::Row);
    ASSERT_TRUE(c.goTop());
    ASSERT_TRUE(c.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("prvi"))));
    // Reads through the second connection, so it shows what has reached the table and not what the
    // cursor still buffers.
    auto stored = [&] {
        const auto rows = other.query(QStringLiteral("SELECT naziv FROM trow_code ORDER BY uq_id"));
        EXPECT_TRUE(rows) << str(other.lastError());
        QStringList out;
        if (rows)
            for (const auto &row : rows->rows) out << row[0].toText().trimmed();
        return str(out.join(QLatin1Char(' ')));
    };
    EXPECT_EQ(stored(), "alfa beta") << "pending while the row is current";
    ASSERT_TRUE(c.skip(1));
    EXPECT_EQ(stored(), "prvi beta") << "written as the pointer left it";
    EXPECT_FALSE(c.hasPendingChanges());

    // A changed row that cannot be written keeps the pointer and its change: another
    // workstation changed the row meanwhile.
    ASSERT_TRUE(c.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("drugi"))));
    // The cursor read this row with the name "beta", so the stored row no longer matches what the
    // change was based on.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE trow_code SET naziv = 'tuđi' WHERE sifra = 'B'")));
    // Leaving B triggers the write, which is refused; the result is left unchecked here and the
    // effect is read from the table and the cursor.
    c.goTop();
    EXPECT_EQ(stored(), "prvi tuđi");
    EXPECT_TRUE(c.hasPendingChanges());

    // Not while changes are pending; nor for an alias DBOpenAlias did not open.
    EXPECT_FALSE(shell::tableSetBuffering(QStringLiteral("trow_code"), engine::BufferMode::Table));
    EXPECT_FALSE(shell::tableSetBuffering(QStringLiteral("nema"), engine::BufferMode::Row));
}

DBTEST_ON_BOTH_ENGINES(TableRowsTest);

} // namespace
