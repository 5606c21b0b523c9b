/*
 * Runs crecursor and crecursorRW against the valuta rows of the fixture and checks the cursors
 * they leave in the data session. crecursor returns a row count and leaves a detached copy under
 * the alias, while crecursorRW returns an adapter that owns its cursor and writes changes back.
 * Failures end in the recorded notices and the fatalEnds counter instead of ending the process, so
 * a test can go on and inspect the state after them. The SQL log tests change process-wide
 * settings and set them back themselves.
 */
#include "querytestsupport.h"

#include "base/querycursor.h"
#include "base/querylog.h"
#include "base/sqltext.h"

#include "engine/propertybag.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using base::crecursor;
using base::crecursorRW;
using engine::Type;
using engine::Value;

namespace {

// Joins the declarations in field order, so that one string comparison covers the names, types,
// widths and sequence of the columns.
QString declarations(const engine::Cursor &c)
{
    QStringList out;
    for (const auto &f : c.fields()) out << f.declaration();
    return out.join(QStringLiteral(", "));
}

class QueryCursorTest : public QueryTest {};

TEST_P(QueryCursorTest, ResultCursorsHaveTheQueryColumnsAndRowCounts)
{
    struct Case {
        QString sql;
        int rows;
        QString columns;
    };
    // The cases cover a full table, a result without rows that must still have its columns, TOP
    // with an order, and a count that must arrive as an integer field. The expected numbers rest
    // on the three rows inserted by SetUp.
    const std::vector<Case> cases = {
        {QStringLiteral("select * from valuta order by uq_id"), 3,
         QStringLiteral("uq_id I, sifra C(3), naziv C(40), tecaj N(12,6), iznos Y, datum D, vrijeme T, aktivan L, "
                        "napomena M")},
        {QStringLiteral("select sifra, naziv from valuta where 1 = 0"), 0, QStringLiteral("sifra C(3), naziv C(40)")},
        {QStringLiteral("select top 2 sifra, iznos from valuta order by sifra"), 2, QStringLiteral("sifra C(3), iznos Y")},
        {QStringLiteral("select count(*) as broj from valuta where aktivan = 0"), 1, QStringLiteral("broj I")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Zero is a good result here; a failed query gives -1. Each case reuses the alias rez, so
        // each one also replaces the cursor of the case before.
        EXPECT_EQ(crecursor(c.sql, QStringLiteral("rez")), c.rows);
        engine::Cursor *cursor = session.cursor(QStringLiteral("rez"));
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(session.selected(), cursor);
        EXPECT_EQ(cursor->recordCount(), c.rows);
        EXPECT_EQ(declarations(*cursor), c.columns);
        // A detached copy: no adapter owns it, and nothing is buffered.
        EXPECT_EQ(base::datacursor::owning(session, QStringLiteral("rez")), nullptr);
        EXPECT_EQ(cursor->bufferMode(), engine::BufferMode::None);
    }
    EXPECT_EQ(fatalEnds, 0);
    // rez now holds the result of the last case. Records count from 1 and fields from 0, so this
    // reads its single value; USD and CHF are the inactive rows.
    EXPECT_EQ(session.cursor(QStringLiteral("rez"))->valueAt(1, 0).toInteger(), 2) << "two inactive rows";
}

TEST_P(QueryCursorTest, TakesThePlaceOfWhatIsOpenUnderTheAliasAndStaysLocal)
{
    // Both cursors are open before the query runs. valute must give way although the query names
    // it in capitals, and drugi must stay open.
    ASSERT_NE(session.create(QStringLiteral("valute"), QStringLiteral("x C(1)")), nullptr);
    ASSERT_NE(session.create(QStringLiteral("drugi"), QStringLiteral("y C(1)")), nullptr);
    ASSERT_EQ(crecursor(QStringLiteral("select sifra, naziv from valuta order by sifra"), QStringLiteral("VALUTE")), 3);
    engine::Cursor *c = session.cursor(QStringLiteral("valute"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(declarations(*c), QStringLiteral("sifra C(3), naziv C(40)"));
    EXPECT_NE(session.cursor(QStringLiteral("drugi")), nullptr);
    EXPECT_EQ(session.selected(), c);
    // CHF sorts before EUR and USD. Character values come back padded to the field width, hence
    // Franak filled up to 40 characters.
    EXPECT_EQ(c->value(0).toText(), QStringLiteral("CHF"));
    EXPECT_EQ(c->value(1).toText(), QStringLiteral("Franak").leftJustified(40));

    // Changes stay in the copy.
    ASSERT_TRUE(c->replace(0, Value::text(QStringLiteral("XXX"))));
    ASSERT_TRUE(c->append());
    // The count rules out that the appended row reached the database, and the query after it rules
    // out the same for the replaced code.
    EXPECT_EQ(valutaRows(), 3);
    EXPECT_EQ(crecursor(QStringLiteral("select sifra from valuta where sifra = 'XXX'"), QStringLiteral("provjera")), 0);
}

TEST_P(QueryCursorTest, QuotedLiteralsAndJoinsReachTheDatabaseAsWritten)
{
    // The semicolon and the comma inside quotes must not end the statement or split a column,
    // while the line break and the closing semicolon are accepted as part of the input.
    ASSERT_EQ(crecursor(QStringLiteral("select 'a;b' as q, 'x, Y' as r, sifra||'-'||naziv as s\nfrom valuta\n"
                                       "where uq_id = 1;"),
                        QStringLiteral("lit")),
              1);
    const engine::Cursor *c = session.cursor(QStringLiteral("lit"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value(0).toText(), QStringLiteral("a;b"));
    EXPECT_EQ(c->value(1).toText(), QStringLiteral("x, Y"));
    // naziv may bring trailing blanks into the joined text, so the comparison trims the right end.
    EXPECT_EQ(engine::rtrim(c->value(2).toText()), QStringLiteral("EUR-Euro"));
    EXPECT_EQ(c->fields()[2].type, Type::Character);
}

TEST_P(QueryCursorTest, DateTimesKeepTheirTimeOfDay)
{
    // max(vrijeme) is an expression, for which SQLite reports no declared column type. The result
    // must still be a DateTime with its seconds, just like the plain column beside it.
    ASSERT_EQ(crecursor(QStringLiteral("select vrijeme, max(vrijeme) as zadnje, datum from valuta where uq_id = 1 "
                                       "group by vrijeme, datum"),
                        QStringLiteral("vr")),
              1);
    const engine::Cursor *c = session.cursor(QStringLiteral("vr"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fields()[0].type, Type::DateTime);
    EXPECT_EQ(c->fields()[1].type, Type::DateTime);
    EXPECT_EQ(c->fields()[2].type, Type::Date);
    EXPECT_EQ(c->value(0), Value::dateTime(wallClock(2024, 3, 1, 13, 45, 59)));
    EXPECT_EQ(c->value(1), Value::dateTime(wallClock(2024, 3, 1, 13, 45, 59)));
    EXPECT_EQ(c->value(2), Value::date(QDate(2024, 2, 29)));
}

TEST_P(QueryCursorTest, ReferencesToTheParameterObjectAreBoundValues)
{
    engine::PropertyBag ref;
    ref.set(QStringLiteral("sifra"), Value::text(QStringLiteral("USD")));
    ref.set(QStringLiteral("najmanje"), Value::number(1));
    // The reference inside quotes stays literal text. The two outside are found despite capitals
    // and a blank after the question mark, and each becomes a bound value.
    const QString sql = QStringLiteral("select naziv, '?oreferenca.sifra' as doslovno from valuta "
                                       "where sifra = ?OREFERENCA.SIFRA and iznos >= ? oreferenca.najmanje");
    // USD has the amount 1.25, which passes the lower limit of 1, so one row remains.
    ASSERT_EQ(crecursor(sql, QStringLiteral("p"), &ref), 1);
    const engine::Cursor *c = session.cursor(QStringLiteral("p"));
    EXPECT_EQ(engine::rtrim(c->value(0).toText()), QStringLiteral("Dolar"));
    EXPECT_EQ(c->value(1).toText(), QStringLiteral("?oreferenca.sifra"));

    // A value is never SQL text.
    ref.set(QStringLiteral("sifra"), Value::text(QStringLiteral("x' or '1'='1")));
    // Bound, the whole text is compared with sifra and matches nothing. Spliced into the statement
    // it would read sifra = 'x' or '1'='1' and iznos >= 1, which would return EUR with 12.5 and
    // USD with 1.25.
    EXPECT_EQ(crecursor(sql, QStringLiteral("p"), &ref), 0);
    EXPECT_EQ(fatalEnds, 0);

    // A reference without its property is a failed query.
    EXPECT_EQ(crecursor(QStringLiteral("select naziv from valuta where sifra = ?oreferenca.nema"), QStringLiteral("p"), &ref),
              -1);
    EXPECT_EQ(fatalEnds, 1);
    ASSERT_FALSE(notices.log.isEmpty());
    EXPECT_TRUE(notices.log.back().contains(QStringLiteral("objekt oreferenca nema svojstvo nema")))
        << notices.log.back().toStdString();
}

TEST_P(QueryCursorTest, AFailedQueryRollsBackShowsItsTextAndTheErrorAndEndsTheProgram)
{
    // Two nested begins bring the depth to 2, so the check for 0 further down shows that a failed
    // query unwinds every level and not just the innermost.
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(conn.begin());
    insertValuta(QStringLiteral("GBP"), QStringLiteral("Funta"), 8.7, 2, QDate(2024, 5, 5), QDateTime(), true);
    ASSERT_EQ(conn.transactionDepth(), 2);

    EXPECT_EQ(crecursor(QStringLiteral("select nepostojeci from valuta"), QStringLiteral("los")), -1);
    EXPECT_EQ(fatalEnds, 1);
    EXPECT_EQ(conn.transactionDepth(), 0);
    // GBP would have been the fourth row. Counting again also shows that the connection still
    // answers queries after the rollback.
    EXPECT_EQ(valutaRows(), 3) << "the insert of the open transaction was rolled back";
    EXPECT_EQ(session.cursor(QStringLiteral("los")), nullptr);

    // The statement comes first in a plain box and the error second in a titled one. After the
    // fixed head the error text is a list of parts divided by carriage returns, which is why it is
    // cut at the head and split.
    ASSERT_EQ(notices.log.size(), 2);
    EXPECT_EQ(notices.log[0], QStringLiteral("box:select nepostojeci from valuta"));
    const QString title = isSqlite() ? QStringLiteral("Cursor Adapter UBX Greška ") : QStringLiteral("Cursor Adapter ODBC Greška ");
    const QString head = QStringLiteral("box[%1|16]:Objekt :datacursor Alias los\r").arg(title);
    ASSERT_TRUE(notices.log[1].startsWith(head)) << notices.log[1].toStdString();
    const QStringList lines = notices.log[1].mid(head.size()).split(QLatin1Char('\r'));
    ASSERT_GE(lines.size(), 3) << notices.log[1].toStdString();
    if (!isSqlite()) {
        EXPECT_EQ(lines[0], QStringLiteral("1526"));
        EXPECT_EQ(lines.size(), 4) << "number, message, the driver's code, the connection";
        // The connection text is shown without its password.
        const QString pwd = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")).section(QStringLiteral("PWD="), 1).section(';', 0, 0);
        // Any string contains the empty one, so the check below has a meaning only when a password
        // was really found between PWD= and the next semicolon.
        ASSERT_FALSE(pwd.isEmpty());
        EXPECT_FALSE(notices.log[1].contains(pwd));
        EXPECT_TRUE(lines.last().contains(QStringLiteral("PWD=***"))) << lines.last().toStdString();
    }
    if (isSqlite()) {
        EXPECT_EQ(lines.size(), 3) << "the engine's code, message, the database file";
        EXPECT_EQ(lines.last(), conn.nativePath());
    }
    EXPECT_TRUE(lines[1].contains(QStringLiteral("nepostojeci"))) << "the driver's message: " << lines[1].toStdString();

    notices.log.clear();
    // A failed updatable query takes the same way out: two notices and one more fatal ending, with
    // a null adapter in place of the -1.
    EXPECT_EQ(crecursorRW(QStringLiteral("select * from nepostojeca"), QStringLiteral("uq_id"),
                          QStringLiteral("nepostojeca"), QStringLiteral("los")),
              nullptr);
    EXPECT_EQ(fatalEnds, 2);
    EXPECT_EQ(notices.log.size(), 2);
}

TEST_P(QueryCursorTest, TheSqlLogHoldsEachTextAsSentEndedByCarriageReturnAndSemicolon)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SqlLog.txt"));
    base::setSqlLogPath(path);
    base::setNsqllog(1);
    engine::PropertyBag ref;
    ref.set(QStringLiteral("s"), Value::text(QStringLiteral("USD")));
    // The log shows the rewritten statement: the prefix rivora! falls away and leaves two blanks
    // after from, and top 1 turns into LIMIT 1 at the end.
    EXPECT_EQ(crecursor(QStringLiteral("select top 1 sifra from rivora!valuta order by sifra"), QStringLiteral("a")), 1);
    EXPECT_EQ(crecursor(QStringLiteral("select naziv\nfrom valuta where sifra = ?oreferenca.s"), QStringLiteral("b"), &ref), 1);
    base::setNsqllog(0);
    // Logging is off by now, so this query runs and returns a row for each row of valuta but must
    // leave no trace in the file.
    EXPECT_EQ(crecursor(QStringLiteral("select 1 as n from valuta"), QStringLiteral("c")), 3);
    // The path holds for the whole process and points into dir, which is deleted when the test
    // ends. The local variable path still finds the file for reading.
    base::setSqlLogPath(QString());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The two entries follow each other without a line break, and the line break within the second
    // statement has become a blank.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("select sifra from  valuta order by sifra LIMIT 1\r;"
                             "select naziv from valuta where sifra = ?\r;"))
        << "the value of the reference is bound, never written";
}

TEST_P(QueryCursorTest, AnUpdatableCursorIsTableBufferedDrawsKeysAndWritesBackOrThroughItsHandler)
{
    // The keys 1 and 2 pass the condition, so EUR and USD are loaded and CHF stays outside the
    // cursor.
    auto adapter = crecursorRW(QStringLiteral("select uq_id, sifra, naziv from valuta where uq_id < 3 order by uq_id"),
                               QStringLiteral("uq_id"), QStringLiteral("valuta"), QStringLiteral("val"));
    ASSERT_NE(adapter, nullptr);
    engine::Cursor *c = session.cursor(QStringLiteral("val"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(adapter->cursor(), c);
    EXPECT_EQ(base::datacursor::owning(session, QStringLiteral("VAL")), adapter.get());
    EXPECT_EQ(session.selected(), c);
    EXPECT_EQ(c->recordCount(), 2);
    EXPECT_EQ(c->bufferMode(), engine::BufferMode::Table);
    // The adapter keeps the select taken apart into clauses. Each part ends in a blank, and the
    // commas of the column list have a blank on both sides.
    EXPECT_EQ(adapter->cselect(), QStringLiteral("uq_id , sifra , naziv "));
    EXPECT_EQ(adapter->cfrom(), QStringLiteral("valuta "));
    EXPECT_EQ(adapter->cwhere(), QStringLiteral("uq_id < 3 "));
    EXPECT_EQ(adapter->corderby(), QStringLiteral("uq_id "));

    ASSERT_TRUE(c->append());
    // The key is there as soon as the row is appended, before anything is written, and the second
    // appended row gets a higher one.
    const qint64 first = c->value(0).toInteger();
    ASSERT_TRUE(c->replace(1, Value::text(QStringLiteral("GBP"))));
    ASSERT_TRUE(c->append());
    EXPECT_GT(first, 3) << "keys of the table's key source, beyond the stored rows";
    EXPECT_GT(c->value(0).toInteger(), first);

    // The adapter's own write-back stores both rows.
    EXPECT_TRUE(adapter->commit()) << adapter->lastError().toStdString();
    EXPECT_FALSE(c->hasPendingChanges());
    // Three stored rows and two appended ones make five.
    EXPECT_EQ(valutaRows(), 5);

    // A handler takes the write-back's place.
    ASSERT_TRUE(c->append());
    int calls = 0;
    // With a handler set, commit() leaves the work to it and inserts nothing itself. The
    // commitAll() call is what clears the pending row from the buffer; the database still holds
    // five rows afterwards.
    adapter->setCommitHandler([&](base::datacursor &d) {
        ++calls;
        EXPECT_EQ(&d, adapter.get());
        d.cursor()->commitAll();
        return true;
    });
    EXPECT_TRUE(adapter->commit());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(c->hasPendingChanges());
    EXPECT_EQ(valutaRows(), 5) << "the handler wrote nothing";

    // The adapter owns the cursor, so c must not be used after this line.
    adapter.reset();
    EXPECT_EQ(session.cursor(QStringLiteral("val")), nullptr) << "the cursor closes with its adapter";
}

// Needs no database, hence a plain TEST with a recorder of its own. The switch is set to 0 first
// because it is shared by the process and another test may have left it on.
TEST(SqlLogSwitch, TogglesAndSaysItsState)
{
    TitledNoticeRecorder notices;
    base::setNsqllog(0);
    base::SqlLog();
    EXPECT_EQ(base::nsqllog(), 1);
    base::SqlLog();
    EXPECT_EQ(base::nsqllog(), 0);
    // Switching on names the log file in the notice, switching off gives just the state.
    EXPECT_EQ(notices.log,
              (QStringList{QStringLiteral("wait:SQLlog ima status ON datoteka je ") + QDir::toNativeSeparators(base::sqlLogPath()),
                           QStringLiteral("wait:SQLlog ima status OFF")}));
}

DBTEST_ON_BOTH_ENGINES(QueryCursorTest);

} // namespace
