/*
 * Draws numbers from named counters kept in dbcounters, and builds local reference numbers from
 * them. A draw adds one to the stored value and belongs to the caller's transaction, so a rollback
 * gives the number back. The tests draw over conn and read the row directly to see what was really
 * stored; other connections and processes then compete for the same row. A refused or failed draw
 * must give a reason, leave the counter where it was and keep the caller's transaction usable.
 */
#include "schematestsupport.h"

#include "shell/counters.h"
#include "shell/lrn.h"

#include <QElapsedTimer>
#include <QProcess>

#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

using engine::Value;

class CounterTest : public AppSchemaTest {
protected:
    // A failed draw is reported with its reason and then returns -1, which no counter here hands
    // out, so the caller's comparison fails too and the test goes on.
    qint64 draw(const QString &name)
    {
        QString error;
        const auto value = shell::dbCounterGetNextValue(conn, name, &error);
        EXPECT_TRUE(value.has_value()) << error.toStdString();
        return value.value_or(-1);
    }

    /// The stored value of a counter row, or -1 when it has none.
    qint64 stored(const QString &name)
    {
        // The name is compared by SQL as it stands, so it must be given without surrounding
        // blanks, the form in which a draw stores it.
        const auto rows = conn.query(QStringLiteral("SELECT value FROM dbcounters WHERE counterid = ?"), {Value::text(name)});
        return rows && !rows->rows.empty() ? rows->rows.front().front().toInteger() : -1;
    }

    // Sets the last number handed out, not the next one: after 41 the next draw gives 42. It
    // inserts a row, so the counter must not exist yet.
    void setCounter(const QString &name, qint64 value)
    {
        run(QStringLiteral("INSERT INTO dbcounters (uq_id, counterid, value) VALUES (?, ?, ?)"),
            {Value::integer(*conn.nextKey(QStringLiteral("dbcounters"), QStringLiteral("uq_id"))), Value::text(name),
             Value::integer(value)});
    }
};

TEST_P(CounterTest, NewCounterStartsAtOneAndNamesMatchExactly)
{
    const struct {
        const char *name;
        qint64 expected;
    } draws[] = {
        {"LRN", 1}, {"LRN", 2},
        {"LRNX", 1},   // only begins with an existing name: another counter
        {"lrn", 1},    // letter case counts
        {"LR", 1},     // a leading part of an existing name: another counter
        {" LRN  ", 3}, // surrounding blanks are not part of the name
        {"G2BICR", 1}, {"LRN", 4},
    };
    // The order matters, since the cases share one table: LRN is drawn four times in between the
    // others and must go on from 1 to 4 undisturbed.
    for (const auto &d : draws) EXPECT_EQ(draw(QString::fromUtf8(d.name)), d.expected) << d.name;

    const auto rows = conn.query(QStringLiteral("SELECT counterid, value FROM dbcounters ORDER BY counterid"));
    ASSERT_TRUE(rows);
    // Eight draws leave five rows: LRN, LRNX, lrn, LR and G2BICR. " LRN  " did not get one of its
    // own.
    ASSERT_EQ(rows->rows.size(), 5u);
    // Stored without blanks, so that the name alone finds the row on every road.
    const auto names = conn.query(QStringLiteral("SELECT counterid FROM dbcounters WHERE counterid = 'LRN'"));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->rows.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("LRN")), 4);
}

TEST_P(CounterTest, DrawInsideATransactionGoesWithIt)
{
    EXPECT_EQ(draw(QStringLiteral("LRN")), 1);

    ASSERT_TRUE(conn.begin());
    EXPECT_EQ(draw(QStringLiteral("LRN")), 2);
    EXPECT_EQ(draw(QStringLiteral("NEW")), 1);
    // The draw must leave the depth as it found it; otherwise the rollback below would end
    // something other than the caller's transaction.
    EXPECT_EQ(conn.transactionDepth(), 1);
    ASSERT_TRUE(conn.rollback());
    EXPECT_EQ(stored(QStringLiteral("LRN")), 1);
    EXPECT_EQ(stored(QStringLiteral("NEW")), -1) << "the row made inside the transaction went with it";
    EXPECT_EQ(draw(QStringLiteral("LRN")), 2) << "the number of the undone save is handed out again";

    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(conn.begin()); // inside a savepoint of the caller's as well
    EXPECT_EQ(draw(QStringLiteral("LRN")), 3);
    ASSERT_TRUE(conn.commit());
    ASSERT_TRUE(conn.commit());
    // Reading over a reopened connection shows that the number was committed and not just visible
    // to the session that drew it.
    EXPECT_TRUE(reopen());
    EXPECT_EQ(stored(QStringLiteral("LRN")), 3);
    EXPECT_EQ(draw(QStringLiteral("LRN")), 4);
}

TEST_P(CounterTest, FailedDrawIsAnErrorAndLeavesTheCallersTransaction)
{
    QString error;
    EXPECT_FALSE(shell::dbCounterGetNextValue(conn, QStringLiteral("   "), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // One character more than the column takes. The name has to be refused, because a cut one
    // could hit another counter.
    EXPECT_FALSE(shell::dbCounterGetNextValue(conn, QString(shell::kCounterIdWidth + 1, QLatin1Char('A')), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nije moguće uvećati"))) << error.toStdString();

    // Dropped before begin, so that the draw is the only thing that fails inside the transaction.
    run(QStringLiteral("DROP TABLE dbcounters"));
    ASSERT_TRUE(conn.begin());
    run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id) VALUES (1, 'KEPT')"));
    error.clear();
    EXPECT_FALSE(shell::dbCounterGetNextValue(conn, QStringLiteral("LRN"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("LRN"))) << error.toStdString();
    // In PostgreSQL a failed statement blocks the whole transaction until it is rolled back to a
    // savepoint. The commit and the surviving row below show that the failed draw did not leave
    // the caller in that state.
    EXPECT_EQ(conn.transactionDepth(), 1);
    // The caller's work before the failed draw is still there and commits.
    ASSERT_TRUE(conn.commit()) << conn.lastError().toStdString();
    const auto rows = conn.query(QStringLiteral("SELECT lookup_id FROM lookup"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows.size(), 1u);
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_FALSE(shell::dbCounterGetNextValue(conn, QStringLiteral("LRN")));
}

TEST_P(CounterTest, ANameWithAControlCharacterIsRefusedShowingIt)
{
    // The message shows a visible sign in place of the control character. A raw zero character
    // could cut the text short where it is displayed, hiding the rest of the name.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("Brojač \"ab␀cd\"")},
        {QStringLiteral("LRN\tX"), QStringLiteral("Brojač \"LRN␉X\"")},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(shell::dbCounterGetNextValue(conn, c.name, &error));
        EXPECT_TRUE(error.startsWith(c.shown + QStringLiteral(" nije moguće uvećati: naziv sadrži nedopušteni kontrolni znak.")))
            << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("NUL character"))) << "the reason is the user's, not the engine's";
    }
    EXPECT_EQ(draw(QStringLiteral("LRN")), 1) << "no row was made for the refused names";
}

// A server waits for its own row locks; the busy write lock is a native database's.
class NativeCounterTest : public CounterTest {};

TEST_P(NativeCounterTest, AWriteLockHeldElsewhereIsWaitedForUpToTheLimitThenTold)
{
    EXPECT_EQ(draw(QStringLiteral("LRN")), 1);
    const QString path = conn.nativePath();

    // Another process holds the write lock a little longer than SQLite's own busy wait: the draw
    // tries again and gets its number once the lock is free.
    std::promise<void> locked;
    std::thread holder([&path, &locked] {
        engine::Connection other;
        const bool ok = other.openNative(path) && other.begin();
        // Signalled even when opening or begin failed, because the main thread waits for it
        // without a time limit and would otherwise hang.
        locked.set_value();
        if (!ok) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5600));
        other.commit();
    });
    // The draw may start only once the lock is held; without this wait it could win the race and
    // return at once.
    locked.get_future().wait();
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(draw(QStringLiteral("LRN")), 2);
    // The lock is held for 5600 ms, but the clock starts a little after it was taken, so the bound
    // is lower.
    EXPECT_GE(waited.elapsed(), 5000) << "the draw waited for the lock";
    // Destroying a thread that was not joined ends the program. Only EXPECTs stand between its
    // start and this line, so it is reached even if the draw fails.
    holder.join();

    // Held beyond the limit, the draw fails with a Croatian reason first and the counter stays.
    engine::Connection other;
    ASSERT_TRUE(other.openNative(path));
    ASSERT_TRUE(other.begin());
    QString error;
    {
        // Holds for this block only: its 1000 ms are the "1 s" in the message below, and leaving
        // the block brings the 30000 back.
        const engine::LockWaitOverride shortWait(1000);
        EXPECT_EQ(shell::counterLockWaitMs(), 1000);
        EXPECT_FALSE(shell::dbCounterGetNextValue(conn, QStringLiteral("LRN"), &error));
    }
    EXPECT_EQ(shell::counterLockWaitMs(), 30000) << "the run's wait is put back";
    EXPECT_TRUE(error.startsWith(QStringLiteral("Brojač \"LRN\" nije moguće uvećati: baza podataka je zauzeta (u nju upravo "
                                                "piše drugi program) i nakon 1 s čekanja. Pokušajte ponovo.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("\nDetalji: "))) << "the driver's words come second";
    EXPECT_EQ(conn.transactionDepth(), 0);
    ASSERT_TRUE(other.rollback());
    EXPECT_EQ(stored(QStringLiteral("LRN")), 2);
    // The draw that gave up used no number: 2 is followed by 3.
    EXPECT_EQ(draw(QStringLiteral("LRN")), 3);
}

TEST_P(CounterTest, EightProcessesDrawEveryNumberOnceAndNoneFails)
{
    constexpr int kProcesses = 8, kDraws = 1000;
    // The workers open the database themselves, so they need its file path or, on the server, the
    // schema in which this test's tables lie.
    const QString where = isSqlite() ? conn.nativePath() : currentSchema();
    ASSERT_FALSE(where.isEmpty());
    std::vector<std::unique_ptr<QProcess>> workers;
    // All processes are started before the first is waited for; waiting inside this loop would run
    // them one after another, with no competition.
    for (int i = 0; i < kProcesses; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(NCTS_COUNTER_DRAW),
                 {isSqlite() ? QStringLiteral("sqlite") : QStringLiteral("odbc"), where, QStringLiteral("LRN"),
                  QString::number(kDraws)});
        workers.push_back(std::move(p));
    }
    // A multiset keeps repeated numbers, so that the comparison with the plain set below can
    // reveal them.
    std::multiset<qint64> numbers;
    for (auto &p : workers) {
        // A bound against a hung process only; how long the draws take is not part of the test.
        ASSERT_TRUE(p->waitForFinished(900000)) << "a drawing process did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // The output ends with a line break, so the split leaves an empty last piece, which is
        // skipped.
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) numbers.insert(line.trimmed().toLongLong());
    }
    ASSERT_EQ(numbers.size(), std::size_t(kProcesses * kDraws));
    const std::set<qint64> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was handed out twice";
    EXPECT_EQ(*distinct.begin(), 1);
    // 8000 different numbers with 1 as the smallest and 8000 as the largest can only be 1 to 8000
    // without a gap.
    EXPECT_EQ(*distinct.rbegin(), kProcesses * kDraws) << "no number is lost either";
    EXPECT_EQ(stored(QStringLiteral("LRN")), kProcesses * kDraws);
}

// ---------------------------------------------------------------- local reference numbers

TEST_P(CounterTest, LrnLayout)
{
    setCounter(QStringLiteral("LRN"), 41);
    QString error;
    const auto lrn = shell::dbLRNGetNextValue(conn, QStringLiteral("12345678901"), QStringLiteral("00"), QDate(2025, 6, 30), &error);
    ASSERT_TRUE(lrn) << error.toStdString();
    EXPECT_EQ(*lrn, QStringLiteral("12345678901") + QStringLiteral("25") + QStringLiteral("00") + QStringLiteral("0000042"));
    // 11 digits of tax number, 2 of year, 2 of prefix and 7 of counter make 22.
    EXPECT_EQ(lrn->size(), 22);

    // Another year and another prefix still go on with the same counter, from 42 to 43: it does
    // not restart for either. The year 2009 is written "09".
    const auto next = shell::dbLRNGetNextValue(conn, QStringLiteral("12345678901"), QStringLiteral("07"), QDate(2009, 1, 1));
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, QStringLiteral("1234567890109070000043"));
}

TEST_P(CounterTest, LrnIsRefusedWhenTheFirmsDataOrTheCounterDoNotFit)
{
    setCounter(QStringLiteral("LRN"), 41);
    // Length alone is not enough: "1234567890 " has eleven characters and "0 " two, but a blank is
    // not a digit.
    const struct {
        const char *oib;
        const char *prefix;
        const char *says;
    } refused[] = {
        {"1234567890", "00", "OIB"},  {"1234567890 ", "00", "OIB"}, {"1234567890A", "00", "OIB"},
        {"", "00", "OIB"},            {"123456789012", "00", "OIB"}, {"12345678901", "0", "prefiks"},
        {"12345678901", "0 ", "prefiks"}, {"12345678901", "  ", "prefiks"}, {"12345678901", "000", "prefiks"},
    };
    for (const auto &r : refused) {
        QString error;
        const auto lrn = shell::dbLRNGetNextValue(conn, QString::fromUtf8(r.oib), QString::fromUtf8(r.prefix), QDate(2025, 1, 1), &error);
        EXPECT_FALSE(lrn) << r.oib << "/" << r.prefix;
        EXPECT_TRUE(error.startsWith(QStringLiteral("LRN nije dodijeljen: ")) && error.contains(QString::fromUtf8(r.says)))
            << error.toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("LRN")), 41) << "a refusal for the firm's data does not move the counter";

    // The next number, 9999999, is the last that fits seven digits; the one after it would need
    // eight and is refused, not cut.
    run(QStringLiteral("UPDATE dbcounters SET value = 9999998"));
    const auto last = shell::dbLRNGetNextValue(conn, QStringLiteral("12345678901"), QStringLiteral("00"), QDate(2025, 1, 1));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->endsWith(QStringLiteral("9999999")));
    QString error;
    EXPECT_FALSE(shell::dbLRNGetNextValue(conn, QStringLiteral("12345678901"), QStringLiteral("00"), QDate(2025, 1, 1), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("sedam znamenki"))) << error.toStdString();

    run(QStringLiteral("DROP TABLE dbcounters"));
    error.clear();
    EXPECT_FALSE(shell::dbLRNGetNextValue(conn, QStringLiteral("12345678901"), QStringLiteral("00"), QDate(2025, 1, 1), &error));
    // A failure of the counter itself reaches the user under the same opening words as a refusal
    // for the firm's data.
    EXPECT_TRUE(error.startsWith(QStringLiteral("LRN nije dodijeljen: "))) << error.toStdString();
}

DBTEST_ON_BOTH_ENGINES(CounterTest);
// Only tests written for NativeCounterTest run here; those of its base class belong to their own
// suite and are not repeated.
INSTANTIATE_TEST_SUITE_P(Engines, NativeCounterTest, ::testing::Values(std::string("sqlite")), dbtest::engineCaseName);

} // namespace
