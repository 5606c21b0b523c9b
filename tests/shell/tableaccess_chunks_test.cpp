// A keyed table opened by DBOpenAlias is read a chunk at a time: the window's cursor shows the
// rows of the whole table in the same order, moves, searches and a filter following a parent
// read on as they need, pending changes show over the chunks, and saves and conflicts are as
// for a table read whole.

#include "schematestsupport.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "shell/tableaccess.h"

#include <QStringList>

namespace {

using engine::Cursor;
using engine::DataSession;
using engine::SessionGuard;
using engine::Value;

const char *kTables = R"(
TABLE tch_part
uq_id I NOT NULL
naziv C(20)
KEY uq_id

TABLE tch_row
uq_id I NOT NULL
id_parent I
naziv C(12)
iznos N(10,2)
KEY uq_id
)";

constexpr int kRows = 600;
const QString kRow = QStringLiteral("tch_row");
const QString kPart = QStringLiteral("tch_part");

std::string str(const QString &s) { return s.toStdString(); }

class TableChunksTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTables));
        if (HasFatalFailure()) return;
        static const char *names[] = {"Horvat", "Kovač", "Babić", "", "Šimić", "Čačić", "Ćosić", "Đurić",
                                      "Žagar", "Zorić", "knežević", "Kovačević", "Lj  ", "Novak"};
        ASSERT_TRUE(conn.begin());
        for (int p = 1; p <= 3; ++p) {
            ASSERT_EQ(conn.nextKey(kPart, QStringLiteral("uq_id")), p);
            run(QStringLiteral("INSERT INTO tch_part (uq_id, naziv) VALUES (?, ?)"), {Value::integer(p), Value::text(QStringLiteral("P%1").arg(p))});
        }
        for (int i = 0; i < kRows; ++i) {
            const auto key = conn.nextKey(kRow, QStringLiteral("uq_id"));
            ASSERT_TRUE(key) << str(conn.lastError());
            const Value name = i % 17 == 5 ? Value::null(engine::Type::Character) : Value::text(QString::fromUtf8(names[i % 14]));
            run(QStringLiteral("INSERT INTO tch_row (uq_id, id_parent, naziv, iznos) VALUES (?, ?, ?, ?)"),
                {Value::integer(*key), Value::integer(1 + i % 3), name,
                 i % 11 == 0 ? Value::null(engine::Type::Numeric) : Value::number(i % 40, 2)});
        }
        ASSERT_TRUE(conn.commit());
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { runtimeErrors << m; });
        guard = std::make_unique<SessionGuard>(window);
    }
    void TearDown() override
    {
        guard.reset();
        window.closeAll();
        reference.closeAll();
        engine::setRuntimeErrorHandler(previousHandler_);
        AppSchemaTest::TearDown();
    }

    Cursor &rows() { return *window.cursor(kRow); }

    /// The whole table in stored order, as the first-generation cursor held it before: the
    /// reference the chunked cursor is held to.
    Cursor &whole()
    {
        reference.close(kRow);
        const auto rs = conn.query(QStringLiteral("SELECT * FROM tch_row ORDER BY uq_id"));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        Cursor *c = reference.create(kRow, rs->fields);
        EXPECT_TRUE(c->loadRows(rs->rows));
        return *c;
    }

    /// "key name amount" of each row a cursor shows, from its top.
    static QStringList walk(Cursor &c)
    {
        QStringList out;
        c.goTop();
        while (!c.eof()) {
            out << QStringLiteral("%1 %2 %3")
                       .arg(c.value(QStringLiteral("uq_id"))->toInteger())
                       .arg(engine::rtrim(c.value(QStringLiteral("naziv"))->toText()))
                       .arg(c.value(QStringLiteral("iznos"))->toText());
            c.skip(1);
        }
        return out;
    }
    static qint64 keyOf(Cursor &c) { return c.value(QStringLiteral("uq_id"))->toInteger(); }

    QString storedName(qint64 key)
    {
        const auto r = conn.query(QStringLiteral("SELECT naziv FROM tch_row WHERE uq_id = ?"), {Value::integer(key)});
        EXPECT_TRUE(r.has_value()) << str(conn.lastError());
        return r && !r->rows.empty() ? engine::rtrim(r->rows[0][0].toText()) : QStringLiteral("<none>");
    }

    DataSession window, reference;
    std::unique_ptr<SessionGuard> guard;
    QStringList runtimeErrors;

private:
    engine::RuntimeErrorHandler previousHandler_;
};

TEST_P(TableChunksTest, TheWindowShowsTheRowsOfTheWholeTableInTheSameOrderReadingOnlyWhatItNeeds)
{
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tch_row"), kRow));
    EXPECT_EQ(rows().heldCount(), 50);
    EXPECT_TRUE(rows().isPartial());

    // The last row, then back across the first chunk's border: the end is read by the reverse
    // order, not by reading every row on the way.
    Cursor &w = whole();
    ASSERT_TRUE(rows().goBottom());
    w.goBottom();
    EXPECT_EQ(keyOf(rows()), keyOf(w));
    EXPECT_LT(rows().heldCount(), kRows);
    rows().goTop();
    w.goTop();
    rows().skip(120);
    w.skip(120);
    EXPECT_EQ(keyOf(rows()), keyOf(w));

    struct Case {
        const char *tag; // key of the order; empty: stored order
        bool descending;
        const char *filter;
    };
    const Case cases[] = {
        {"", false, ""},
        {"naziv", false, ""},
        {"naziv", true, "iznos > 20"},
        {"iznos", false, "naziv = 'Kov'"},   // the beginning of a text, as the cursor compares it
        {"", false, "naziv == 'Lj'"},         // trailing blanks do not count
        {"naziv", false, "EMPTY(naziv)"},     // blanks and NULLs alike
        {"", false, "iznos >= 10 AND id_parent = 2"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.tag) + (k.descending ? " desc | " : " | ") + k.filter);
        Cursor &ref = whole();
        for (Cursor *c : {&rows(), &ref}) {
            if (*k.tag) {
                ASSERT_TRUE(c->addTag(QStringLiteral("t"), QString::fromLatin1(k.tag), k.descending));
            } else {
                c->setOrder(QString());
            }
            ASSERT_TRUE(c->setFilter(QString::fromLatin1(k.filter)));
        }
        EXPECT_EQ(rows().visibleCount(), ref.visibleCount());
        EXPECT_EQ(walk(rows()), walk(ref));
    }
    EXPECT_TRUE(runtimeErrors.isEmpty()) << str(runtimeErrors.join(QLatin1Char('\n')));
}

TEST_P(TableChunksTest, ASearchFindsARowBeyondTheFirstChunkAndAFilterFollowsItsParent)
{
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tch_part"), kPart));
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tch_row"), kRow));
    Cursor &w = whole();
    // LOCATE and SEEK over rows not read yet.
    const char *condition = "naziv = 'Žagar' AND iznos > 30 AND uq_id > 300";
    ASSERT_TRUE(w.locate(QString::fromUtf8(condition)));
    ASSERT_TRUE(rows().locate(QString::fromUtf8(condition)));
    EXPECT_EQ(keyOf(rows()), keyOf(w));
    EXPECT_GT(keyOf(rows()), 300);
    ASSERT_TRUE(w.continueLocate());
    ASSERT_TRUE(rows().continueLocate());
    EXPECT_EQ(keyOf(rows()), keyOf(w));
    ASSERT_TRUE(rows().addTag(QStringLiteral("naziv"), QStringLiteral("naziv")));
    ASSERT_TRUE(w.addTag(QStringLiteral("naziv"), QStringLiteral("naziv")));
    for (const char *key : {"Zor", "Ćosić", "Žz"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(rows().seek(Value::text(QString::fromUtf8(key))), w.seek(Value::text(QString::fromUtf8(key))));
        EXPECT_EQ(rows().eof() ? -1 : keyOf(rows()), w.eof() ? -1 : keyOf(w));
    }
    EXPECT_LT(rows().heldCount(), kRows) << "the searches read every row";

    // The lines of the parent's current row, read again when the parent moves.
    Cursor &parent = *window.cursor(kPart);
    ASSERT_TRUE(rows().setFilter(QStringLiteral("id_parent = TCH_PART.uq_id")));
    rows().setOrder(QString());
    w.setOrder(QString());
    for (int p : {1, 3, 2}) {
        SCOPED_TRACE(p);
        parent.goTop();
        parent.skip(p - 1);
        ASSERT_TRUE(w.setFilter(QStringLiteral("id_parent = %1").arg(p)));
        EXPECT_EQ(walk(rows()), walk(w));
    }
    EXPECT_TRUE(runtimeErrors.isEmpty()) << str(runtimeErrors.join(QLatin1Char('\n')));
}

TEST_P(TableChunksTest, ChangesShowOverTheChunksAndASaveAfterScrollingIsWrittenAConflictRefused)
{
    ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!tch_row"), kRow));
    Cursor &c = rows();
    // A change far down, a delete, and a new row, before the rows between were read.
    c.goTop();
    c.skip(300);
    const qint64 changed = keyOf(c);
    ASSERT_TRUE(c.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Promijenjen"))));
    c.skip(100);
    const qint64 deleted = keyOf(c);
    ASSERT_TRUE(c.deleteRow());
    ASSERT_TRUE(c.append());
    ASSERT_TRUE(c.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Novi"))));
    const qint64 appended = keyOf(c);
    EXPECT_LT(c.heldCount(), kRows);

    // What the window shows: the whole table with the same changes.
    Cursor &w = whole();
    for (int recno : w.visibleRows()) {
        const qint64 key = w.valueAt(recno, 0).toInteger();
        if (key == changed) {
            ASSERT_TRUE(w.replaceAt(recno, w.fieldIndex(QStringLiteral("naziv")), Value::text(QStringLiteral("Promijenjen"))));
        }
        if (key == deleted) {
            ASSERT_TRUE(w.deleteAt(recno));
        }
    }
    ASSERT_TRUE(w.append());
    ASSERT_TRUE(w.replace(QStringLiteral("uq_id"), Value::integer(appended)));
    ASSERT_TRUE(w.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Novi"))));
    EXPECT_EQ(walk(c), walk(w));

    QString error;
    ASSERT_TRUE(shell::tableUpdate(kRow, &error)) << str(error);
    EXPECT_FALSE(c.hasPendingChanges());
    EXPECT_EQ(storedName(changed), QStringLiteral("Promijenjen"));
    EXPECT_EQ(storedName(deleted), QStringLiteral("<none>"));
    EXPECT_EQ(storedName(appended), QStringLiteral("Novi"));

    // Another workstation changes a row read already: the save overwrites nothing and the
    // change stays pending; a revert shows the table's row.
    c.goBottom();
    c.skip(-30);
    const qint64 k = keyOf(c);
    run(QStringLiteral("UPDATE tch_row SET naziv = 'Tude' WHERE uq_id = ?"), {Value::integer(k)});
    ASSERT_TRUE(c.replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Moje"))));
    EXPECT_FALSE(shell::tableUpdate(kRow, &error));
    EXPECT_TRUE(c.hasPendingChanges());
    EXPECT_EQ(storedName(k), QStringLiteral("Tude"));
    EXPECT_EQ(shell::tableRevert(kRow), 1);
    EXPECT_EQ(engine::rtrim(c.value(QStringLiteral("naziv"))->toText()), QStringLiteral("Tude"));
}

DBTEST_ON_BOTH_ENGINES(TableChunksTest);

} // namespace
