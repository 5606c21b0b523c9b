/*
 * Drives the shell's alias functions, which open a table as a buffered cursor, count its uses, and
 * save or revert its pending rows, against a real migrated database. Aliases are looked up in the
 * current DataSession, so a SessionGuard has to be in force before anything is opened or edited.
 * Edits stay in the cursor's buffer until tableUpdate writes them, and the tests then check the
 * tables with plain SQL, at times through a second connection that plays another workstation.
 * Messages about tables that cannot be opened go to a handler installed by the fixture, which
 * collects them in a list.
 */
#include "schematestsupport.h"

#include "base/appset.h"
#include "base/querycursor.h"
#include "base/sqltext.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "engine/saveunit.h"
#include "shell/tableaccess.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <set>

namespace {

using engine::Connection;
using engine::Cursor;
using engine::DataSession;
using engine::SessionGuard;
using engine::Type;
using engine::Value;

// The column order matters: uq_id comes first in both tables, and opis and naziv both stand at
// index 2, because the tests read cursor values by position.
const char *kTables = R"(
TABLE tacc_head
uq_id I NOT NULL
broj C(10)
opis C(40)
iznos N(12,2)
vrijeme T
KEY uq_id

TABLE tacc_line
uq_id I NOT NULL
id_parent I
naziv C(30)
kolicina N(10,3)
KEY uq_id
)";

const QString kHead = QStringLiteral("tacc_head");
const QString kLine = QStringLiteral("tacc_line");

std::string str(const QString &s) { return s.toStdString(); }

QDateTime at(int h, int mi, int s) { return engine::makeDateTime(QDate(2024, 5, 17), QTime(h, mi, s)); }

/// The application's schema and two tables of a document, a header and its lines.
class TableAccessTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a fatal failure in the base
        // SetUp must be checked here before conn is used.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << str(error);
        // The text is added one version above the newest in the application's folder, so migrate
        // applies it on top of the real schema.
        ASSERT_TRUE(schema.addChangeText(schema.latestVersion() + 1, QString::fromUtf8(kTables), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
        // The handler captures this fixture, so it must not stay installed after the test ends;
        // TearDown puts the previous one back.
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { runtimeErrors << m; });
    }
    void TearDown() override
    {
        engine::setRuntimeErrorHandler(previousHandler_);
        other.close();
        AppSchemaTest::TearDown();
    }

    /// Opens the second workstation's connection onto the same database.
    void openOther() { ASSERT_TRUE(db_->open(other)) << str(db_->error()); }

    // Writes a row with plain SQL, past any cursor. The caller must pass keys in sequence, since
    // each has to equal what nextKey gives at that moment: 1, then 2. With key 1 the row gets broj
    // "B1" and iznos 10.50; an invalid time is stored as a typed null.
    void insertHead(qint64 key, const QString &opis, const QDateTime &vrijeme = QDateTime())
    {
        ASSERT_EQ(conn.nextKey(kHead, QStringLiteral("uq_id")), key);
        run(QStringLiteral("INSERT INTO tacc_head (uq_id, broj, opis, iznos, vrijeme) VALUES (?, ?, ?, ?, ?)"),
            {Value::integer(key), Value::text(QStringLiteral("B%1").arg(key)), Value::text(opis), Value::number(10.5, 2),
             vrijeme.isValid() ? Value::dateTime(vrijeme) : Value::null(Type::DateTime)});
    }
    // Follows the same key rule as insertHead, with a sequence of its own for tacc_line. The
    // parent is not checked here.
    void insertLine(qint64 key, qint64 parent, const QString &naziv)
    {
        ASSERT_EQ(conn.nextKey(kLine, QStringLiteral("uq_id")), key);
        run(QStringLiteral("INSERT INTO tacc_line (uq_id, id_parent, naziv, kolicina) VALUES (?, ?, ?, 1)"),
            {Value::integer(key), Value::integer(parent), Value::text(naziv)});
    }

    std::vector<std::vector<Value>> stored(Connection &c, const QString &sql)
    {
        const auto rs = c.query(sql);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed
        // query therefore marks the test as failed and yields an empty list.
        EXPECT_TRUE(rs.has_value()) << str(c.lastError());
        return rs ? rs->rows : std::vector<std::vector<Value>>{};
    }
    // COUNT(*) without grouping gives exactly one row even for an empty table, so the first cell
    // exists whenever the query succeeds.
    int count(const QString &table) { return int(stored(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table)[0][0].toInteger()); }

    /// The cursor of an alias in the current data session.
    static Cursor &cursorOf(const QString &alias)
    {
        // The same alias can name different cursors in two sessions, so the result depends on
        // which SessionGuard is innermost at the time of the call.
        Cursor *c = DataSession::current().cursor(alias);
        EXPECT_NE(c, nullptr) << str(alias);
        static Cursor none(QStringLiteral("none"), {});
        return c ? *c : none;
    }
    // Changes the row the cursor stands on, which right after an append is the new one. Only the
    // buffer changes; the table follows with tableUpdate.
    static void set(const QString &alias, const char *field, const Value &v)
    {
        QString error;
        EXPECT_TRUE(cursorOf(alias).replace(QString::fromLatin1(field), v, &error)) << field << ": " << str(error);
    }
    // Trailing blanks are cut so that a comparison does not depend on whether a fixed-width C
    // field comes back padded.
    static QString text(const Value &v) { return engine::rtrim(v.toText()); }

    Connection other; ///< the second workstation
    // Grows with each reported message, so a test that expects exactly one per attempt clears it
    // first.
    QStringList runtimeErrors;

private:
    engine::RuntimeErrorHandler previousHandler_;
};

// Four rows are appended on three roads: one in the other workstation's session, two in this
// window and one in a query cursor. All four keys must differ although none of the rows has been
// saved when the keys are read.
TEST_P(TableAccessTest, KeysAreDrawnAtAppendDistinctOnEveryRoadAndLinesPointToTheStoredHeader)
{
    openOther();
    // The sessions are declared ahead of the guards, so they are destroyed after the guards that
    // refer to them.
    DataSession window, otherWindow;
    std::set<qint64> keys;
    {
        SessionGuard g(otherWindow);
        ASSERT_TRUE(shell::DBOpenAlias(other, QStringLiteral("data!tacc_head"), kHead));
        ASSERT_TRUE(cursorOf(kHead).append());
        set(kHead, "opis", Value::text(QStringLiteral("druga stanica")));
        keys.insert(cursorOf(kHead).value(0).toInteger());
    }
    SessionGuard g(window);
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    // The upper-case prefix checks that the part before the exclamation mark is matched without
    // regard to case.
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("DATA!tacc_line"), kLine));
    ASSERT_TRUE(cursorOf(kHead).append());
    set(kHead, "opis", Value::text(QStringLiteral("prvi")));
    const Value header = cursorOf(kHead).value(0);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(cursorOf(kLine).append());
        set(kLine, "id_parent", header); // taken at append, before anything is saved
        set(kLine, "naziv", Value::text(QStringLiteral("stavka %1").arg(i)));
    }
    // An updatable query cursor of the same table draws from the same key source.
    base::AppSettings &settings = base::appset();
    settings.connection = &conn;
    auto rw = base::crecursorRW(QStringLiteral("SELECT * FROM tacc_head"), QStringLiteral("uq_id"), kHead, QStringLiteral("rwhead"));
    ASSERT_NE(rw, nullptr);
    ASSERT_TRUE(rw->cursor()->append());
    keys.insert(rw->cursor()->value(0).toInteger());
    // The query cursor goes away with its appended row unsaved, so its key is used up but never
    // stored. That is why four keys are collected and only three headers are found later.
    rw.reset();
    // The tests rely on a bare appset() call to leave the settings without a connection, which
    // here drops the pointer to conn set above.
    base::appset();

    ASSERT_TRUE(cursorOf(kHead).append());
    set(kHead, "opis", Value::text(QStringLiteral("drugi")));
    // Records are numbered from 1 and fields from 0, so this takes the keys of both headers
    // appended in this window.
    for (int recno = 1; recno <= 2; ++recno) keys.insert(cursorOf(kHead).valueAt(recno, 0).toInteger());
    // The set drops duplicates, so a size of four proves that no two roads drew the same key. A
    // zero could still be one of the four, hence the separate check for it.
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.count(0), 0u);

    QString error;
    ASSERT_TRUE(shell::tableUpdate(QStringList{kHead, kLine}, &error)) << str(error);
    {
        // The other session's header is saved through its own cursor and connection. The guard
        // ends with the block, so the checks below look at this window's cursors again.
        SessionGuard back(otherWindow);
        ASSERT_TRUE(shell::tableUpdate(kHead, &error)) << str(error);
    }
    const auto heads = stored(conn, QStringLiteral("SELECT uq_id, opis FROM tacc_head ORDER BY uq_id"));
    ASSERT_EQ(heads.size(), 3u);
    for (const auto &row : heads) EXPECT_EQ(keys.count(row[0].toInteger()), 1u) << row[0].toInteger();
    // The inner join drops a line whose id_parent matches no stored header, so the count of two
    // also proves that the key taken before the save is the one that was stored.
    const auto lines = stored(conn, QStringLiteral("SELECT h.opis FROM tacc_line l JOIN tacc_head h ON h.uq_id = l.id_parent"));
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &row : lines) EXPECT_EQ(text(row[0]), QStringLiteral("prvi"));
    EXPECT_FALSE(cursorOf(kHead).hasPendingChanges());
    EXPECT_FALSE(cursorOf(kLine).hasPendingChanges());
}

TEST_P(TableAccessTest, ASaveReachesTheDatabaseWithTheTableTypesKept)
{
    insertHead(1, QStringLiteral("prvi"), at(8, 30, 15));
    insertHead(2, QStringLiteral("drugi"), at(9, 45, 59));
    DataSession window;
    SessionGuard g(window);
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    Cursor &head = cursorOf(kHead);
    EXPECT_EQ(head.bufferMode(), engine::BufferMode::Table);
    ASSERT_EQ(head.fieldCount(), 5);
    // Each entry is a field position with its expected type, width and decimals; a width of 0
    // means that the width is not compared.
    const struct {
        int field;
        Type type;
        int width, decimals;
    } types[] = {{0, Type::Integer, 0, 0}, {1, Type::Character, 10, 0}, {3, Type::Numeric, 12, 2}, {4, Type::DateTime, 0, 0}};
    for (const auto &t : types) {
        EXPECT_EQ(head.fields()[std::size_t(t.field)].type, t.type) << t.field;
        if (t.width) {
            EXPECT_EQ(head.fields()[std::size_t(t.field)].width, t.width) << t.field;
        }
        EXPECT_EQ(head.fields()[std::size_t(t.field)].decimals, t.decimals) << t.field;
    }
    // A freshly opened cursor stands on its first record, here the header with key 1.
    EXPECT_EQ(head.value(4), Value::dateTime(at(8, 30, 15)));

    // Change one row, delete the other, append a third.
    set(kHead, "opis", Value::text(QStringLiteral("promijenjen")));
    ASSERT_TRUE(head.goTo(2));
    ASSERT_TRUE(head.deleteRow());
    ASSERT_TRUE(head.append());
    set(kHead, "opis", Value::text(QStringLiteral("novi")));
    set(kHead, "iznos", Value::number(2.675));
    QString error;
    ASSERT_TRUE(shell::tableUpdate(kHead, &error)) << str(error);
    EXPECT_FALSE(head.hasPendingChanges());

    // Another workstation reads what the server stored.
    openOther();
    const auto rows = stored(other, QStringLiteral("SELECT uq_id, opis, iznos, vrijeme FROM tacc_head ORDER BY uq_id"));
    // Key 1 was changed, key 2 deleted and a third row added, so two rows remain.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toInteger(), 1);
    EXPECT_EQ(text(rows[0][1]), QStringLiteral("promijenjen"));
    EXPECT_EQ(rows[0][3], Value::dateTime(at(8, 30, 15))); // the time survives the update
    // Record numbers do not close up after the save: the deleted row keeps number 2, and the
    // appended one is still read as record 3.
    EXPECT_EQ(rows[1][0], head.valueAt(3, 0));
    EXPECT_EQ(text(rows[1][1]), QStringLiteral("novi"));
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value to two
    // decimals would give 2.67. Expecting 2.68 demands that the value be rounded as the decimal
    // number it was written as.
    EXPECT_DOUBLE_EQ(rows[1][2].toNumber(), 2.68);
}

TEST_P(TableAccessTest, AConflictingSaveOverwritesNothingAndKeepsItsBuffersPending)
{
    insertHead(1, QStringLiteral("izvorni"));
    insertLine(1, 1, QStringLiteral("stavka"));
    openOther();
    DataSession first, second;
    // Both windows must read the rows before either one saves; only then does the second hold an
    // outdated copy of the header.
    for (auto [session, c] : {std::pair{&first, &conn}, std::pair{&second, &other}}) {
        SessionGuard g(*session);
        ASSERT_TRUE(shell::DBOpenAlias(*c, QStringLiteral("data!tacc_head"), kHead));
        ASSERT_TRUE(shell::DBOpenAlias(*c, QStringLiteral("data!tacc_line"), kLine));
    }
    QString error;
    {
        SessionGuard g(first);
        set(kHead, "opis", Value::text(QStringLiteral("prva stanica")));
        ASSERT_TRUE(shell::tableUpdate(kHead, &error)) << str(error);
    }
    SessionGuard g(second);
    set(kLine, "naziv", Value::text(QStringLiteral("druga stavka")));
    set(kHead, "opis", Value::text(QStringLiteral("druga stanica")));
    // The line is written first; the header's conflict takes it back.
    EXPECT_FALSE(shell::tableUpdate(QStringList{kLine, kHead}, &error));
    // The message begins with the alias that failed, the header, and not with the first alias in
    // the list.
    EXPECT_TRUE(error.startsWith(kHead)) << str(error);
    // The refused save must also end its transaction, or later work on this connection would run
    // inside it.
    EXPECT_EQ(other.transactionDepth(), 0);
    EXPECT_EQ(text(stored(conn, QStringLiteral("SELECT opis FROM tacc_head"))[0][0]), QStringLiteral("prva stanica"));
    EXPECT_EQ(text(stored(conn, QStringLiteral("SELECT naziv FROM tacc_line"))[0][0]), QStringLiteral("stavka"));
    // The line's own UPDATE went through before it was rolled back, yet its row has to stay
    // pending as well: buffers may be cleared only when the whole unit is stored.
    for (const QString &alias : {kHead, kLine}) EXPECT_EQ(cursorOf(alias).pendingRows().size(), 1u) << str(alias);
    EXPECT_EQ(text(cursorOf(kHead).value(2)), QStringLiteral("druga stanica"));
    EXPECT_EQ(text(cursorOf(kLine).value(2)), QStringLiteral("druga stavka"));
}

TEST_P(TableAccessTest, ASaveFailingAtTheSecondLineStoresNothingAndARetryStoresEverything)
{
    // One unit over both aliases, or an enclosing transaction with a save per alias as the data
    // formset writes a header and its lines.
    for (const bool enclosed : {false, true}) {
        SCOPED_TRACE(enclosed ? "enclosing transaction" : "one unit");
        DataSession window;
        SessionGuard g(window);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_line"), kLine));
        ASSERT_TRUE(cursorOf(kHead).append());
        set(kHead, "opis", Value::text(QStringLiteral("racun")));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(cursorOf(kLine).append());
            set(kLine, "id_parent", cursorOf(kHead).value(0));
            set(kLine, "naziv", Value::text(QStringLiteral("stavka %1").arg(i)));
        }
        // Both ways must act alike to the caller: true when everything is stored, otherwise false
        // with the message in error. In the enclosed form a failing header stops the line save
        // through the short circuit, and the rollback also takes back an alias already saved in
        // the scope.
        auto save = [&](QString *error) {
            if (!enclosed) return shell::tableUpdate(QStringList{kHead, kLine}, error);
            engine::SaveScope scope(conn);
            if (shell::tableUpdate(kHead, error) && shell::tableUpdate(kLine, error)) return scope.commit(error);
            scope.rollback();
            return false;
        };
        int lineInserts = 0;
        // A hook that returns false makes the statement fail. Because of the short circuit only
        // inserts into tacc_line are counted, so the header and the first line have been written
        // when the second line is refused.
        conn.setStatementHook([&](const QString &sql, const std::vector<Value> &) {
            return !(sql.startsWith(QStringLiteral("INSERT INTO tacc_line")) && ++lineInserts == 2);
        });
        QString error;
        EXPECT_FALSE(save(&error));
        EXPECT_TRUE(error.startsWith(kLine)) << str(error);
        EXPECT_EQ(conn.transactionDepth(), 0);
        EXPECT_EQ(count(kHead), 0);
        EXPECT_EQ(count(kLine), 0);
        EXPECT_EQ(cursorOf(kHead).pendingRows().size(), 1u);
        // All three lines are pending, including the first, whose insert had succeeded before the
        // rollback.
        EXPECT_EQ(cursorOf(kLine).pendingRows().size(), 3u);

        // The hook holds a reference to lineInserts, so it is removed before that variable goes
        // out of scope, and the retry then runs undisturbed.
        conn.setStatementHook({});
        ASSERT_TRUE(save(&error)) << str(error);
        EXPECT_FALSE(cursorOf(kHead).hasPendingChanges());
        EXPECT_FALSE(cursorOf(kLine).hasPendingChanges());
        EXPECT_EQ(count(kHead), 1);
        const auto lines = stored(conn, QStringLiteral("SELECT id_parent FROM tacc_line ORDER BY uq_id"));
        ASSERT_EQ(lines.size(), 3u);
        // The header keeps the key drawn at append through the failed save and the retry, so the
        // lines still point to it.
        for (const auto &row : lines) EXPECT_EQ(row[0], cursorOf(kHead).value(0));
        // Both tables are emptied because the second round again expects counts of 0 after the
        // failure and 1 header after the retry.
        run(QStringLiteral("DELETE FROM tacc_line"));
        run(QStringLiteral("DELETE FROM tacc_head"));
    }
}

// The count in session a goes 0, 2, 1, 0 while session b holds its own count of 1. The cursor
// closes only on the step from 1 to 0.
TEST_P(TableAccessTest, UsesAreCountedPerSessionAndAliasAndTheLastCloseCloses)
{
    DataSession a, b;
    {
        SessionGuard g(a);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!scripts"), QStringLiteral("scripts")));
        // The alias is written in another case on purpose: it must raise the same count to 2
        // rather than open a second cursor.
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!scripts"), QStringLiteral("SCRIPTS")));
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("scripts")), 2);
    }
    {
        SessionGuard g(b);
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("scripts")), 0);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!scripts"), QStringLiteral("scripts")));
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("scripts")), 1);
    }
    {
        SessionGuard g(a);
        EXPECT_TRUE(shell::DBCloseAlias(QStringLiteral("scripts")));
        EXPECT_TRUE(a.isOpen(QStringLiteral("scripts")));
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("scripts")), 1);
        EXPECT_TRUE(shell::DBCloseAlias(QStringLiteral("Scripts")));
        EXPECT_FALSE(a.isOpen(QStringLiteral("scripts")));
        // With nothing open under the alias, a further close reports false and the count stays at
        // 0 instead of going negative.
        EXPECT_FALSE(shell::DBCloseAlias(QStringLiteral("scripts")));
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("scripts")), 0);
    }
    // The other session's use is its own.
    EXPECT_TRUE(b.isOpen(QStringLiteral("scripts")));
    SessionGuard g(b);
    EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("scripts")), 1);
    EXPECT_TRUE(shell::DBCloseAlias(QStringLiteral("scripts")));
    EXPECT_FALSE(b.isOpen(QStringLiteral("scripts")));
}

TEST_P(TableAccessTest, ASessionThatEndsTakesItsCursorsAndCountsWithIt)
{
    // The same storage for both sessions, so that the second one sits where the first did.
    std::optional<DataSession> window;
    window.emplace();
    {
        SessionGuard g(*window);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    }
    // The session ends with two uses still counted and no close called. The guard above has
    // already ended, so the current session is not the one being destroyed.
    window.reset();
    // The new session has the address of the old one, so counts remembered by address alone would
    // show up here as 2.
    window.emplace();
    SessionGuard g(*window);
    EXPECT_FALSE(window->isOpen(kHead));
    EXPECT_EQ(shell::DBAliasOpenCount(kHead), 0);
    EXPECT_FALSE(shell::DBCloseAlias(kHead));
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    // A count left over from the first session would make this 3.
    EXPECT_EQ(shell::DBAliasOpenCount(kHead), 1);
    EXPECT_TRUE(shell::DBCloseAlias(kHead));
    EXPECT_FALSE(window->isOpen(kHead));
}

TEST_P(TableAccessTest, AnAliasOpenAlreadyIsUsedAsItIs)
{
    insertHead(1, QStringLiteral("prvi"));
    insertHead(2, QStringLiteral("drugi"));
    DataSession window;
    SessionGuard g(window);

    // Opened through DBOpenAlias: a second open keeps the cursor with its pending rows, makes it
    // current again and clears its order.
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    // The address is kept so that the later comparison proves it is the same cursor, not a new one
    // opened under the same alias.
    Cursor *head = &cursorOf(kHead);
    ASSERT_TRUE(head->append());
    ASSERT_TRUE(head->addTag(QStringLiteral("opis"), QStringLiteral("opis")));
    // Another cursor is created to move the selection away from the header; otherwise the check of
    // selectedAlias would prove nothing.
    ASSERT_TRUE(window.create(QStringLiteral("drugi"), QStringLiteral("x C(1)")));
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_line"), kHead)); // another table, same alias
    EXPECT_EQ(window.cursor(kHead), head);
    // tacc_line has no opis field, so finding it at position 2 shows that the table named in the
    // second open was ignored.
    EXPECT_EQ(head->fieldIndex(QStringLiteral("opis")), 2);
    // Two stored rows and the appended one, which is still only in the buffer.
    EXPECT_EQ(head->recordCount(), 3);
    EXPECT_TRUE(head->hasPendingChanges());
    EXPECT_EQ(window.selectedAlias(), kHead);
    EXPECT_EQ(head->order(), QString());
    EXPECT_EQ(shell::DBAliasOpenCount(kHead), 2);
    // The result is the number of rows reverted. Undoing the append removes its record, which
    // takes the count from 3 back to 2.
    EXPECT_EQ(shell::tableRevert(kHead), 1);
    EXPECT_EQ(head->recordCount(), 2);

    // Opened by other means: a close leaves it open until DBOpenAlias counts it; its changes
    // have no table to go to.
    ASSERT_TRUE(window.create(QStringLiteral("local"), QStringLiteral("naziv C(10)")));
    // True does not mean that the cursor was closed: this alias is open but has no counted use, so
    // it is left alone.
    EXPECT_TRUE(shell::DBCloseAlias(QStringLiteral("local")));
    EXPECT_TRUE(window.isOpen(QStringLiteral("local")));
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), QStringLiteral("local")));
    // A single field shows that the alias still names the local cursor and not the five-field
    // header table.
    EXPECT_EQ(cursorOf(QStringLiteral("local")).fieldCount(), 1);
    // Table buffering is needed so that the append remains a pending change for tableUpdate to
    // refuse.
    ASSERT_TRUE(cursorOf(QStringLiteral("local")).setBufferMode(engine::BufferMode::Table));
    ASSERT_TRUE(cursorOf(QStringLiteral("local")).append());
    QString error;
    EXPECT_FALSE(shell::tableUpdate(QStringLiteral("local"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The open above counted one use, so this close takes the count to 0 and now does close the
    // cursor.
    EXPECT_TRUE(shell::DBCloseAlias(QStringLiteral("local")));
    EXPECT_FALSE(window.isOpen(QStringLiteral("local")));
    // A save that fails speaks only through its error argument; the handler has heard nothing
    // during the whole test.
    EXPECT_TRUE(runtimeErrors.isEmpty()) << str(runtimeErrors.join(QLatin1Char('\n')));
}

TEST_P(TableAccessTest, ATableThatCannotBeOpenedIsReportedAndNotCounted)
{
    DataSession window;
    SessionGuard g(window);
    // A table that does not exist, a name with a second statement behind it, and an empty
    // reference must each be refused with exactly one message.
    for (const char *reference : {"data!nema_tablice", "data!tacc_head; DROP TABLE tacc_head", ""}) {
        runtimeErrors.clear();
        EXPECT_FALSE(shell::DBOpenAlias(conn, QString::fromUtf8(reference), QStringLiteral("x"))) << reference;
        EXPECT_EQ(runtimeErrors.size(), 1) << reference;
        EXPECT_FALSE(window.isOpen(QStringLiteral("x")));
        EXPECT_EQ(shell::DBAliasOpenCount(QStringLiteral("x")), 0);
    }
    QString error;
    EXPECT_FALSE(shell::tableUpdate(QStringLiteral("x"), &error));
    // A negative result marks an alias that is not open, apart from the row counts given for open
    // ones.
    EXPECT_EQ(shell::tableRevert(QStringLiteral("x")), -1);
    // Inside an open transaction the refusal sends no failing statement, which on PostgreSQL
    // would spoil the transaction.
    ASSERT_TRUE(conn.begin());
    EXPECT_FALSE(shell::DBOpenAlias(conn, QStringLiteral("data!nema_tablice"), QStringLiteral("x")));
    // PostgreSQL rejects further statements in a transaction once one has failed, so this open and
    // the commit succeed only if the refusal sent no failing statement.
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    EXPECT_TRUE(conn.commit()) << str(conn.lastError());
}

TEST_P(TableAccessTest, WithoutAConnectionGivenTheRunsOneIsUsed)
{
    DataSession window;
    SessionGuard g(window);
    base::appset();
    EXPECT_FALSE(shell::DBOpenAlias(QStringLiteral("data!tacc_head"), kHead));
    EXPECT_EQ(runtimeErrors.size(), 1);
    base::appset().connection = &conn;
    EXPECT_TRUE(shell::DBOpenAlias(QStringLiteral("data!tacc_head"), kHead));
    // From here the settings offer no connection, so the save below has to use the one the cursor
    // was opened with.
    base::appset();
    ASSERT_TRUE(cursorOf(kHead).append());
    QString error;
    ASSERT_TRUE(shell::tableUpdate(kHead, &error)) << str(error);
    EXPECT_EQ(count(kHead), 1);
}

TEST_P(TableAccessTest, ATableTheDatabaseWillNotReadIsReportedInCroatianWithTheDatabasesOwnText)
{
    // A table the catalogue of the database lists but whose rows it refuses to give.
    if (isSqlite()) {
        const auto version = stored(conn, QStringLiteral("PRAGMA schema_version"));
        ASSERT_FALSE(version.empty());
        run(QStringLiteral("PRAGMA writable_schema = ON"));
        // A catalogue entry is written by hand for a virtual table whose module does not exist:
        // the name is listed, but reading from it fails. SQLite permits such writes only while
        // writable_schema is on.
        run(QStringLiteral("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
                           "('table', 'tacc_bad', 'tacc_bad', 0, 'CREATE VIRTUAL TABLE tacc_bad USING nomodule(a)')"));
        // Raising the schema version by one makes SQLite reread its catalogue and so notice the
        // row inserted by hand.
        run(QStringLiteral("PRAGMA schema_version = %1").arg(version[0][0].toInteger() + 1));
        run(QStringLiteral("PRAGMA writable_schema = OFF"));
    } else {
        run(QStringLiteral("CREATE TABLE tacc_bad (uq_id INTEGER)"));
        // The owner gives up its own rights, so the table stays in the catalogue while reading it
        // is denied. This needs a role that is not a superuser, since PostgreSQL skips permission
        // checks for those.
        run(QStringLiteral("REVOKE ALL ON tacc_bad FROM CURRENT_USER"));
    }
    DataSession window;
    SessionGuard g(window);
    // The sentence must open the message and the detail may stand anywhere in it, so the
    // database's own wording is matched only in part.
    const struct {
        QString reference, alias, sentence, detail;
    } cases[] = {
        {QStringLiteral("data!tacc_bad"), QStringLiteral("tacc_bad"), QStringLiteral("Tablicu \"data!tacc_bad\" nije moguće otvoriti kao \"tacc_bad\": "),
         isSqlite() ? QStringLiteral("no such module: nomodule") : QStringLiteral("permission denied")},
        {QStringLiteral("data!nema"), QStringLiteral("nema"), QStringLiteral("Tablicu \"data!nema\" nije moguće otvoriti kao \"nema\": "),
         QStringLiteral("tablica ne postoji u bazi podataka")},
        {QStringLiteral("data!x; DROP TABLE tacc_head"), QStringLiteral("x"), QStringLiteral("Tablicu \"data!x; DROP TABLE tacc_head\" nije moguće otvoriti"),
         QStringLiteral("naziv tablice nije ispravan")},
    };
    for (const auto &c : cases) {
        runtimeErrors.clear();
        EXPECT_FALSE(shell::DBOpenAlias(conn, c.reference, c.alias));
        ASSERT_EQ(runtimeErrors.size(), 1) << str(c.reference);
        EXPECT_TRUE(runtimeErrors[0].startsWith(c.sentence)) << str(runtimeErrors[0]);
        EXPECT_TRUE(runtimeErrors[0].contains(c.detail)) << str(runtimeErrors[0]);
        EXPECT_EQ(DataSession::current().cursor(c.alias), nullptr);
    }
    // If the table had been dropped, this query would itself fail, so a count of 0 also shows that
    // tacc_head still exists.
    EXPECT_EQ(count(kHead), 0) << "the text was never run as SQL";
}

TEST_P(TableAccessTest, TheSqlLogHoldsTheInsertAndTheUpdateOfASaveWithTheirValuesBound)
{
    insertHead(1, QStringLiteral("prvi"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SqlLog.txt"));
    base::setSqlLogPath(path);
    DataSession window;
    SessionGuard g(window);
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tacc_head"), kHead));
    Cursor &head = cursorOf(kHead);
    // One changed and one new row, saved with the log off and then with it on.
    for (const int on : {0, 1}) {
        base::setNsqllog(on);
        // In the second round the cursor still stands on the row appended in the first, so it is
        // moved back to record 1 before the change.
        ASSERT_TRUE(head.goTo(1));
        set(kHead, "opis", Value::text(QStringLiteral("promijenjen %1").arg(on)));
        ASSERT_TRUE(head.append());
        set(kHead, "opis", Value::text(QStringLiteral("novi %1").arg(on)));
        QString error;
        ASSERT_TRUE(shell::tableUpdate(kHead, &error)) << str(error);
        if (on == 0) {
            EXPECT_FALSE(QFile::exists(path)) << "nothing is written while the log is off";
        }
    }
    // Logging stops before the count below, so the file holds only what ran in the second round.
    base::setNsqllog(0);
    base::setSqlLogPath(QString());
    // One inserted row and one appended in each of the two rounds.
    EXPECT_EQ(count(kHead), 3);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Entries in the log are separated by a carriage return and a semicolon. Reads are filtered
    // out below, since only the two writes are of interest.
    const QStringList entries = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r;"), Qt::SkipEmptyParts);
    QStringList writes;
    for (const QString &e : entries)
        if (!e.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) writes << e;
    ASSERT_EQ(writes.size(), 2) << str(entries.join(QStringLiteral(" | ")));
    // The UPDATE names only the changed field, and both the new value and the key appear as
    // placeholders.
    EXPECT_TRUE(writes[0].startsWith(QStringLiteral("UPDATE tacc_head SET opis = ? WHERE uq_id = ?"))) << str(writes[0]);
    EXPECT_TRUE(writes[1].startsWith(QStringLiteral("INSERT INTO tacc_head ("))) << str(writes[1]);
    EXPECT_TRUE(writes[1].endsWith(QStringLiteral("VALUES (?, ?, ?, ?, ?)"))) << str(writes[1]);
    // Covers the new texts of both writes and the old text of the changed row, so neither side of
    // the update may leave a value in the log.
    for (const QString &value : {QStringLiteral("promijenjen"), QStringLiteral("novi"), QStringLiteral("prvi")})
        EXPECT_FALSE(entries.join(QLatin1Char(' ')).contains(value)) << str(value) << " was written into the log";
}

// TEST_P only defines the cases; they run once this line instantiates them.
DBTEST_ON_BOTH_ENGINES(TableAccessTest);

} // namespace
