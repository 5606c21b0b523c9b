// Another workstation or program at the same database: a write waits for the lock it holds (on
// a native database up to the run's lock wait, then it says so and keeps the typing), and a row
// another workstation changed meanwhile refuses the save in Croatian.

#include "invoicefixture.h"

#include "forms/writeerror.h"
#include "invoicing/invoicesave.h"

#include <QElapsedTimer>
#include <QProcess>

#include <functional>

namespace {

using invoicing::saveHeaders;
using invoicing::saveLines;

const QString kBusy = QStringLiteral("baza podataka je zauzeta (u nju upravo piše drugi program) i nakon 1 s čekanja. "
                                     "Pokušajte ponovo.");

class LockWaitTest : public InvoiceDbTest {
protected:
    void TearDown() override
    {
        // A holder still running (a failed assertion) must not outlive the test's database.
        if (holder_ && holder_->state() != QProcess::NotRunning) {
            holder_->kill();
            holder_->waitForFinished(10000);
        }
        holder_.reset();
        InvoiceDbTest::TearDown();
    }

    /// Starts another process that holds the lock for `ms` (the native database's write lock, or
    /// on the server the rows `statement` selects FOR UPDATE) and returns once it holds it.
    void holdLock(int ms, const QString &statement = QString())
    {
        holder_ = std::make_unique<QProcess>();
        const QStringList args = isSqlite() ? QStringList{QStringLiteral("sqlite"), conn.nativePath(), QString::number(ms)}
                                            : QStringList{QStringLiteral("odbc"), currentSchema(), QString::number(ms), statement};
        holder_->start(QStringLiteral(NCTS_LOCK_HOLD), args);
        ASSERT_TRUE(holder_->waitForReadyRead(60000)) << holder_->readAllStandardError().toStdString();
        ASSERT_EQ(holder_->readLine().trimmed(), QByteArray("locked")) << holder_->readAllStandardError().toStdString();
    }

    /// Waits for the holder to let its lock go.
    void release()
    {
        ASSERT_TRUE(holder_);
        ASSERT_TRUE(holder_->waitForFinished(60000));
        EXPECT_EQ(holder_->exitCode(), 0) << holder_->readAllStandardError().toStdString();
    }

    QString storedCustomer(const QString &key)
    {
        const auto rows = conn.query(QStringLiteral("SELECT id_kupca FROM faktura_z WHERE uq_id = ?"), {engine::Value::text(key)});
        return rows && !rows->rows.empty() ? engine::rtrim(rows->rows.front().front().toText()) : QString();
    }

    std::unique_ptr<QProcess> holder_;
};

class NativeLockWaitTest : public LockWaitTest {};
INSTANTIATE_TEST_SUITE_P(Engines, NativeLockWaitTest, ::testing::Values(std::string("sqlite")), dbtest::engineCaseName);

TEST_P(NativeLockWaitTest, NewRowsAndSavesWaitForAnotherProgramsWriteLockThenSayItIsBusy)
{
    // Held longer than SQLite's own wait of 5 s: the new header's key and its save wait for it.
    holdLock(8000);
    QElapsedTimer waited;
    waited.start();
    const QString key = appendHeader({{"id_kupca", txt("KUPAC")}});
    ASSERT_FALSE(key.isEmpty());
    auto saved = saveHeaders(conn, QStringLiteral("faktura_z"));
    EXPECT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_GE(waited.elapsed(), 5500) << "the key waited for the lock";
    release();
    EXPECT_EQ(storedCustomer(key), QStringLiteral("KUPAC"));

    // Held past the wait the run sets: the save and a new line fail, saying why, and keep the typing.
    {
        const engine::LockWaitOverride shortWait(1000);
        holdLock(4500);
        ASSERT_TRUE(headers().replace(QStringLiteral("id_kupca"), txt("DRUGI")));
        const auto refused = saveHeaders(conn, QStringLiteral("faktura_z"));
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Spremanje nije uspjelo: ") + kBusy)) << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(QStringLiteral("Detalj: "))) << "the engine's words come second";
        EXPECT_EQ(headers().pendingCount(), 1);
        EXPECT_EQ(engine::rtrim(headers().value(QStringLiteral("id_kupca"))->toText()), QStringLiteral("DRUGI"));

        QString why;
        EXPECT_FALSE(lines().append(&why));
        const QString told = forms::userAddReport(why);
        EXPECT_TRUE(told.startsWith(QStringLiteral("Novi zapis nije dodan: ") + kBusy)) << told.toStdString();
        EXPECT_EQ(lines().heldCount(), 0) << "no half-made line stays";
        EXPECT_EQ(conn.transactionDepth(), 0);
        EXPECT_EQ(storedCustomer(key), QStringLiteral("KUPAC")) << "nothing half-stored";
    }

    // The run's wait again: a save whose BEGIN meets the lock waits it out.
    release();
    holdLock(6500);
    waited.restart();
    saved = saveHeaders(conn, QStringLiteral("faktura_z"));
    EXPECT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_GE(waited.elapsed(), 5500) << "the save waited for the lock";
    release();
    EXPECT_EQ(storedCustomer(key), QStringLiteral("DRUGI"));
    EXPECT_EQ(headers().pendingCount(), 0);
}

class ServerRowLockTest : public LockWaitTest {};
INSTANTIATE_TEST_SUITE_P(Engines, ServerRowLockTest, ::testing::Values(std::string("odbc")), dbtest::engineCaseName);

TEST_P(ServerRowLockTest, ASaveWaitsForARowAnotherWorkstationHoldsAsLongAsItTakes)
{
    const QString key = appendHeader({{"id_kupca", txt("KUPAC")}});
    ASSERT_TRUE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);
    holdLock(8000, QStringLiteral("SELECT uq_id FROM faktura_z WHERE uq_id = '%1' FOR UPDATE").arg(key));
    ASSERT_TRUE(headers().replace(QStringLiteral("id_kupca"), txt("DRUGI")));
    QElapsedTimer waited;
    waited.start();
    const auto saved = saveHeaders(conn, QStringLiteral("faktura_z"));
    EXPECT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_GE(waited.elapsed(), 6000) << "the save waited for the row";
    release();
    EXPECT_EQ(storedCustomer(key), QStringLiteral("DRUGI"));
}

DBTEST_ON_BOTH_ENGINES(LockWaitTest);

TEST_P(LockWaitTest, ARowAnotherWorkstationChangedRefusesTheSaveInCroatianWithTheTypingKept)
{
    const QString key = appendHeader({{"id_kupca", txt("KUPAC")}});
    appendLine(100, 25, 125);
    ASSERT_TRUE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);
    ASSERT_TRUE(saveLines(conn, key, QStringLiteral("faktura_s"), QStringLiteral("faktura_z")).ok);

    // The other workstation reads the same invoice, changes its header and its line and saves.
    engine::Connection other;
    ASSERT_TRUE(db_->open(other)) << db_->error().toStdString();
    {
        engine::DataSession otherSession;
        engine::SessionGuard g(otherSession);
        ASSERT_TRUE(shell::DBOpenAlias(other, QStringLiteral("data!faktura_z"), QStringLiteral("faktura_z")));
        ASSERT_TRUE(shell::DBOpenAlias(other, QStringLiteral("data!faktura_s"), QStringLiteral("faktura_s")));
        ASSERT_TRUE(otherSession.cursor(QStringLiteral("faktura_z"))->replace(QStringLiteral("id_kupca"), txt("TAMO")));
        ASSERT_TRUE(otherSession.cursor(QStringLiteral("faktura_s"))->replace(QStringLiteral("iznbp"), num(90)));
        const auto header = saveHeaders(other, QStringLiteral("faktura_z"));
        ASSERT_TRUE(header.ok) << header.message.toStdString();
        const auto line = saveLines(other, key, QStringLiteral("faktura_s"), QStringLiteral("faktura_z"));
        ASSERT_TRUE(line.ok) << line.message.toStdString();
        otherSession.closeAll();
    }

    const struct {
        const char *what;
        engine::Cursor *cursor;
        const char *field;
        engine::Value value;
        std::function<invoicing::SaveResult()> save;
        QString told;
    } cases[] = {
        {"header", &headers(), "id_kupca", txt("OVDJE"), [&] { return saveHeaders(conn, QStringLiteral("faktura_z")); },
         QStringLiteral("Zaglavlje nije spremljeno: drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis.")},
        {"line", &lines(), "iznbp", num(80),
         [&] { return saveLines(conn, key, QStringLiteral("faktura_s"), QStringLiteral("faktura_z")); },
         QStringLiteral("Stavka nije spremljena: drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis.")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.cursor->replace(QString::fromUtf8(c.field), c.value)) << c.what;
        const auto r = c.save();
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, c.told) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(c.cursor->pendingCount(), 1) << c.what << ": the typing is kept for another try";
        EXPECT_EQ(*c.cursor->value(QString::fromUtf8(c.field)), c.value) << c.what;
        ASSERT_EQ(shell::tableRevert(c.cursor->alias()), 1) << c.what;
    }
    EXPECT_EQ(storedCustomer(key), QStringLiteral("TAMO"));
    EXPECT_EQ(storedSums(key)[0], 9000);
}

} // namespace
