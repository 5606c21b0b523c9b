/*
 * Draws, stores and re-reads text keys made of a two-character branch prefix and a zero-padded
 * number, and checks that they stay unique, growing and within their column. The fixture migrates
 * a small schema, and its helpers run one path: a table-buffered cursor is opened with a key
 * source, appending a row draws a key, a given key may replace it, and writeCursor stores the
 * rows. The update target found on opening is shared with the write that follows, so a cursor must
 * be opened before it is saved. Most expected numbers depend on the draws made earlier in the same
 * test, including draws whose key was given up. The closing test needs no database and checks only
 * how the schema text of such keys is parsed.
 */
#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/schema.h"
#include "engine/writeback.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>
#include <set>
#include <thread>

/// Readable failure output of keys.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using engine::BufferMode;
using engine::Connection;
using engine::Cursor;
using engine::Schema;
using engine::Type;
using engine::UpdateTarget;
using engine::Value;

namespace {

// After the two-character prefix K(10) leaves eight digits and K(4) only two, so kratki can number
// up to 99. The integer key of valuta shows that code lists are left out of the prefix rules.
const char *kSchema = R"(
TABLE faktura_z                 # a business document keyed by branch keys
uq_id K(10)
ozn_dok C(20)
KEY uq_id

TABLE kratki                    # branch keys with room for two digits only
uq_id K(4)
KEY uq_id

TABLE valuta                    # a code list keyed by integers, as before
uq_id I NOT NULL
sifra C(3)
KEY uq_id
)";

std::string str(const QString &s) { return s.toStdString(); }

// Every test starts with the schema above migrated on conn, which comes from the base fixture
// together with db_ and reopen().
class BranchKeyTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so it has to be asked
        // for here before conn is used.
        if (HasFatalFailure()) return;
        Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kSchema), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
    }

    /// The table's rows in a table-buffered cursor that draws its keys from the connection.
    std::unique_ptr<Cursor> open(const QString &table)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM %1 ORDER BY uq_id").arg(table));
        // The gtest ASSERT macros work only in functions returning void, so this helper reports
        // with EXPECT and returns a null pointer, which callers must check.
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        auto cursor = std::make_unique<Cursor>(table, rs->fields);
        cursor->setBufferMode(BufferMode::Table);
        EXPECT_TRUE(cursor->loadRows(rs->rows));
        QString error;
        const auto t = UpdateTarget::forTable(conn, *cursor, table, QStringLiteral("uq_id"), &error);
        EXPECT_TRUE(t.has_value()) << str(error);
        if (t) target = *t;
        // The key source is installed after the stored rows are loaded, so only rows appended
        // later draw keys.
        EXPECT_TRUE(engine::installKeySource(conn, *cursor, target));
        return cursor;
    }

    /// Appends rows to `table` through the write-back, each with the key it is given (an
    /// empty key keeps the drawn one), and answers the keys written.
    std::vector<QString> save(const QString &table, const std::vector<QString> &keys)
    {
        auto cursor = open(table);
        std::vector<QString> written;
        if (!cursor) return written;
        for (const QString &key : keys) {
            QString error;
            // The append draws a key even when one is given below; replacing it uses the drawn
            // number up. Saving an empty key and then 0200000042 into a new table thus consumes
            // the numbers 1 and 2, and the next row gets 3.
            EXPECT_TRUE(cursor->append(&error)) << str(error);
            if (!key.isEmpty()) {
                EXPECT_TRUE(cursor->replace(QStringLiteral("uq_id"), Value::text(key), &error)) << str(error);
            }
            // Taken from the cursor before the write, so a caller can compare these keys with
            // storedKeys(). Column 0 is uq_id because the schema declares it first and open()
            // selects all columns.
            written.push_back(cursor->valueAt(cursor->recno(), 0).toText());
        }
        QString error;
        // All appended rows go to the database in this one call, using the target that open() has
        // just set for the same table.
        EXPECT_TRUE(engine::writeCursor(conn, *cursor, target, &error)) << str(error);
        return written;
    }

    /// The keys stored in `table`, in stored order.
    std::vector<QString> storedKeys(const QString &table)
    {
        std::vector<QString> out;
        const auto rs = conn.query(QStringLiteral("SELECT uq_id FROM %1 ORDER BY uq_id").arg(table));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (rs)
            for (const auto &row : rs->rows) out.push_back(row[0].toText());
        return out;
    }

    /// What getdbc_id() answers in SQL, trimmed as its callers trim it.
    QString prefixInSql()
    {
        const auto rs = conn.query(QStringLiteral("SELECT getdbc_id() AS p"));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        return rs && !rs->rows.empty() ? rs->rows[0][0].toText().trimmed() : QString();
    }

    // Set by open() and read by save(); it describes the table of the cursor opened last.
    UpdateTarget target;
};

TEST_P(BranchKeyTest, AppendedRowsGetThePrefixAndZeroPaddedNumbersInAppendOrder)
{
    // No prefix has been set in this test, so 01 is what a newly migrated database answers, the
    // same through SQL and through the connection.
    EXPECT_EQ(prefixInSql(), QStringLiteral("01"));
    EXPECT_EQ(conn.branchPrefix(), QStringLiteral("01"));
    const auto columns = conn.tableColumns(QStringLiteral("faktura_z"));
    ASSERT_TRUE(columns.has_value());
    EXPECT_EQ(columns->front().declaration(), QStringLiteral("uq_id C(10)"));

    // More rows than one reserved block of the native key source.
    const int n = Connection::keyBlockSize + 5;
    // A vector of n empty strings: each row keeps the key it draws.
    const std::vector<QString> written = save(QStringLiteral("faktura_z"), std::vector<QString>(std::size_t(n)));
    ASSERT_EQ(written.size(), std::size_t(n));
    EXPECT_EQ(written.front(), QStringLiteral("0100000001"));
    EXPECT_EQ(written.back(), QStringLiteral("01%1").arg(n, 8, 10, QLatin1Char('0')));
    // Sorting by text equals sorting by number only because the digits are zero-padded to one
    // width.
    EXPECT_EQ(storedKeys(QStringLiteral("faktura_z")), written) << "stored order is append order";

    // SQL asks the prefix as the book of issued invoices does, and a later run goes on after.
    ASSERT_TRUE(reopen()) << str(db_->error());
    const auto own = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM faktura_z WHERE uq_id LIKE TRIM(getdbc_id()) || '%'"));
    ASSERT_TRUE(own.has_value()) << str(conn.lastError());
    EXPECT_EQ(own->rows[0][0].toInteger(), n);
    const auto next = conn.drawKey(QStringLiteral("faktura_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(next.has_value()) << str(conn.lastError());
    // Only a greater key is asked for, not the very next one, so numbers left over from a partly
    // used block may be skipped after reopening.
    EXPECT_GT(next->toText(), written.back());

    // Integer keys are drawn as before.
    EXPECT_EQ(conn.drawKey(QStringLiteral("valuta"), QStringLiteral("uq_id")), Value::integer(1));
    EXPECT_FALSE(conn.isBranchKey(QStringLiteral("valuta"), QStringLiteral("uq_id")));
}

TEST_P(BranchKeyTest, TwoConnectionsAppendingAtOnceGetDistinctKeys)
{
    // Three blocks for each connection make both reserve new blocks repeatedly while the other is
    // drawing.
    const int perConnection = 3 * Connection::keyBlockSize;
    std::vector<QString> drawn[2];
    QString errors[2];
    // Each thread opens a connection of its own and fills only its own slot of drawn and errors.
    // The main thread reads those slots after both joins, and the gtest checks on them run there.
    auto work = [&](int which) {
        Connection c;
        if (!db_->open(c)) {
            errors[which] = db_->error();
            return;
        }
        for (int i = 0; i < perConnection; ++i) {
            const auto key = c.drawKey(QStringLiteral("faktura_z"), QStringLiteral("uq_id"));
            if (!key) {
                errors[which] = c.lastError();
                return;
            }
            drawn[which].push_back(key->toText());
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    ASSERT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << str(errors[0]) << " / " << str(errors[1]);

    std::set<QString> all;
    static const QRegularExpression shape(QStringLiteral("^01[0-9]{8}$"));
    for (const auto &keys : drawn) {
        ASSERT_EQ(keys.size(), std::size_t(perConnection));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(shape.match(keys[i]).hasMatch()) << str(keys[i]);
            if (i > 0) {
                EXPECT_GT(keys[i], keys[i - 1]) << "each connection's keys grow";
            }
            // The set spans both connections, so a key given to each of them once is caught as
            // well as one repeated within a connection.
            EXPECT_TRUE(all.insert(keys[i]).second) << "drawn twice: " << str(keys[i]);
        }
    }
}

TEST_P(BranchKeyTest, KeysTakenInAreStoredAsTheyComeAndOwnOnesMoveTheSourcePastThem)
{
    // The second row first draws 0100000002 and then gives it up for the other branch's key, which
    // is why the next save gets 3.
    const std::vector<QString> first = save(QStringLiteral("faktura_z"), {QString(), QStringLiteral("0200000042")});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], QStringLiteral("0100000001"));

    // Another branch's key is its own; this branch's source is not moved by it.
    EXPECT_EQ(save(QStringLiteral("faktura_z"), {QString()}), std::vector<QString>{QStringLiteral("0100000003")});

    // A key of this branch taken in (say, its own document coming back) is followed.
    save(QStringLiteral("faktura_z"), {QStringLiteral("0100000900")});
    // The row saved just before drew number 4 and gave it up for 0100000900; the source then moved
    // past the stored key, so drawing goes on at 901.
    EXPECT_EQ(save(QStringLiteral("faktura_z"), {QString(), QString()}),
              (std::vector<QString>{QStringLiteral("0100000901"), QStringLiteral("0100000902")}));
    EXPECT_EQ(storedKeys(QStringLiteral("faktura_z")),
              (std::vector<QString>{QStringLiteral("0100000001"), QStringLiteral("0100000003"), QStringLiteral("0100000900"),
                                    QStringLiteral("0100000901"), QStringLiteral("0100000902"), QStringLiteral("0200000042")}));

    // A key of this prefix that numbers nothing is stored too and moves nothing (its row's
    // drawn key 0100000903 was given up for it).
    save(QStringLiteral("faktura_z"), {QStringLiteral("01000009X1")});
    EXPECT_EQ(save(QStringLiteral("faktura_z"), {QString()}), std::vector<QString>{QStringLiteral("0100000904")});

    // The next run keeps going after them.
    ASSERT_TRUE(reopen()) << str(db_->error());
    const auto next = conn.drawKey(QStringLiteral("faktura_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(next.has_value()) << str(conn.lastError());
    EXPECT_GT(next->toText(), QStringLiteral("0100000904"));
}

TEST_P(BranchKeyTest, ANumberThatNoLongerFitsFailsTheAppendWithItsReason)
{
    // Taking in 0198 moves the source to 99, the last number that two digits hold.
    save(QStringLiteral("kratki"), {QStringLiteral("0198")});
    EXPECT_EQ(save(QStringLiteral("kratki"), {QString()}), std::vector<QString>{QStringLiteral("0199")});
    auto cursor = open(QStringLiteral("kratki"));
    ASSERT_TRUE(cursor);
    QString error;
    // The next number, 100, would need three digits. The append itself must fail, before any row
    // exists, and not the later write.
    EXPECT_FALSE(cursor->append(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("no longer fits"))) << str(error);
    EXPECT_TRUE(error.contains(QStringLiteral("kratki"))) << str(error);
    // The two records are 0198 and 0199, loaded when the cursor was opened.
    EXPECT_EQ(cursor->recordCount(), 2) << "no row with a cut key";
    EXPECT_EQ(storedKeys(QStringLiteral("kratki")), (std::vector<QString>{QStringLiteral("0198"), QStringLiteral("0199")}));
}

TEST_P(BranchKeyTest, ThePrefixChangesOnlyBeforeTheFirstRowWithABranchKey)
{
    // A prefix is exactly two characters; the list covers wrong lengths, a small letter, blanks
    // and a letter beyond ASCII. Capitals are allowed, as A7 shows below.
    for (const char *wrong : {"", "1", "001", "0a", " 1", "1 ", "Č1"}) {
        EXPECT_FALSE(conn.setBranchPrefix(QString::fromUtf8(wrong))) << wrong;
        EXPECT_TRUE(conn.lastError().contains(QStringLiteral("no branch prefix"))) << str(conn.lastError());
    }
    save(QStringLiteral("valuta"), {QString()}); // code-list rows do not fix the prefix
    ASSERT_TRUE(conn.setBranchPrefix(QStringLiteral("A7"))) << str(conn.lastError());
    EXPECT_EQ(prefixInSql(), QStringLiteral("A7"));
    EXPECT_EQ(save(QStringLiteral("faktura_z"), {QString()}), std::vector<QString>{QStringLiteral("A700000001")});

    // The row just saved in faktura_z carries an A7 key, so another prefix is refused and the
    // message names that table.
    EXPECT_FALSE(conn.setBranchPrefix(QStringLiteral("02")));
    EXPECT_TRUE(conn.lastError().contains(QStringLiteral("faktura_z"))) << str(conn.lastError());
    EXPECT_TRUE(conn.setBranchPrefix(QStringLiteral("A7"))) << "the prefix it has is no change";
    ASSERT_TRUE(reopen()) << str(db_->error());
    EXPECT_EQ(prefixInSql(), QStringLiteral("A7"));
    EXPECT_EQ(conn.transactionDepth(), 0);
}

TEST_P(BranchKeyTest, AKeySourceWhoseConnectionHasEndedRefusesTheAppend)
{
    // The cursor is declared outside the block below so that it outlives the connection its key
    // source draws from.
    auto cursor = std::make_unique<Cursor>(QStringLiteral("faktura_z"), *engine::parseFieldList(QStringLiteral("uq_id C(10), ozn_dok C(20)")));
    cursor->setBufferMode(BufferMode::Table);
    {
        Connection second;
        ASSERT_TRUE(db_->open(second)) << str(db_->error());
        const auto t = UpdateTarget::forTable(second, *cursor, QStringLiteral("faktura_z"), QStringLiteral("uq_id"));
        ASSERT_TRUE(t.has_value());
        ASSERT_TRUE(engine::installKeySource(second, *cursor, *t));
        // With the connection still open the append works, which gives the one record counted at
        // the end.
        ASSERT_TRUE(cursor->append());
    }
    QString error;
    EXPECT_FALSE(cursor->append(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("has closed"))) << str(error);
    EXPECT_EQ(cursor->recordCount(), 1);
}

DBTEST_ON_BOTH_ENGINES(BranchKeyTest);

TEST(BranchKeySchema, AK10FieldIsTheTablesTextKey)
{
    QString error;
    // The type letter is written small here, so letter case must not matter. Table g shows that an
    // integer key is not marked as a branch key.
    const auto change = Schema::parseChange(1, QStringLiteral("TABLE f\nuq_id k(10)\nKEY uq_id\nTABLE g\nuq_id I\nKEY uq_id\n"), &error);
    ASSERT_TRUE(change.has_value()) << str(error);
    const engine::TableDef &f = change->creates.at(0);
    EXPECT_TRUE(f.branchKey);
    EXPECT_EQ(f.fields.at(0).type, Type::Character);
    EXPECT_EQ(f.fields.at(0).width, 10);
    // The text does not say NOT NULL; being a branch key is enough to forbid nulls.
    EXPECT_FALSE(f.fields.at(0).nullable);
    EXPECT_FALSE(change->creates.at(1).branchKey);

    // K(2) would hold the prefix and no digit at all, hence the minimum of 3. The ALTER row shows
    // that such a key cannot be added to a table later.
    const std::vector<std::pair<QString, QString>> refused = {
        {QStringLiteral("TABLE t\nuq_id K(10)\nid I\nKEY id"), QStringLiteral("must be the table's KEY")},
        {QStringLiteral("TABLE t\nuq_id K(10)\n"), QStringLiteral("must be the table's KEY")},
        {QStringLiteral("TABLE t\na K(10)\nb K(10)\nKEY a"), QStringLiteral("two branch keys")},
        {QStringLiteral("TABLE t\nuq_id K(2)\nKEY uq_id"), QStringLiteral("K(3) at least")},
        {QStringLiteral("ALTER t\nx K(10)"), QStringLiteral("where the table is created")},
    };
    for (const auto &[text, message] : refused) {
        EXPECT_FALSE(Schema::parseChange(1, text, &error).has_value()) << str(text);
        EXPECT_TRUE(error.contains(message)) << str(text) << " -> " << str(error);
    }
}

} // namespace
