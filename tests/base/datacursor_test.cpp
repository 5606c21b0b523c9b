/*
 * Checks a query adapter from clause strings up to the cursor it fills: first the parsing alone,
 * without a connection, then fills against a small table t. In the database tests the clauses are
 * joined into a select command, requeryca or initca runs it, and the rows land in a cursor that
 * the session knows by the adapter's alias. A plain refill reuses that cursor and a forced one
 * replaces it, so a Cursor pointer must be fetched again after a forced fill. Messages and fatal
 * ends are recorded by the fixture, which lets refusals be checked as results.
 */
#include "querytestsupport.h"

#include "base/datacursor.h"
#include "base/querylog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using base::datacursor;
using engine::Value;

namespace {

// The quoted literal holds a comma and a capital letter, so splitting the field list or changing
// its case inside quotes would show.
const QString kExample = QStringLiteral("select top 5 a, 'x, Y' as q from t where b = 'abc' order by a");

TEST(DataCursorClauses, AssignmentsKeepTheLastValuesAndTheParserFillsEveryClause)
{
    engine::DataSession session;
    datacursor dc(nullptr, session);
    // These three values are what the parser call below must move into the clast... properties.
    dc.setCwhere(QStringLiteral("x = 1"));
    dc.setChaving(QStringLiteral("count(*) > 1"));
    dc.setCorderby(QStringLiteral("x"));
    dc.setCsqlparserstring(kExample);
    EXPECT_EQ(dc.csqlparserstring(), kExample);
    EXPECT_EQ(dc.cselect(), QStringLiteral("a , 'x, Y' as q "));
    // Fields are separated by a semicolon and uppercased outside quotes only; the comma in 'x, Y'
    // does not split the field.
    EXPECT_EQ(dc.cfieldwithdlimit(), QStringLiteral("A ;'x, Y' AS Q "));
    EXPECT_EQ(dc.cfrom(), QStringLiteral("t "));
    EXPECT_EQ(dc.cwhere(), QStringLiteral("b = 'abc' "));
    EXPECT_EQ(dc.corderby(), QStringLiteral("a "));
    // The parsed text has no having clause, so the earlier one is cleared instead of staying in
    // force.
    EXPECT_EQ(dc.chaving(), QString());
    EXPECT_EQ(dc.climit(), 5);
    EXPECT_EQ(dc.clastwhere(), QStringLiteral("x = 1"));
    EXPECT_EQ(dc.clasthaving(), QStringLiteral("count(*) > 1"));
    EXPECT_EQ(dc.clastorderby(), QStringLiteral("x"));

    // A direct assignment shifts the old value as well, here the parser's text with its trailing
    // blank.
    dc.setCwhere(QStringLiteral("b = 'c'"));
    EXPECT_EQ(dc.clastwhere(), QStringLiteral("b = 'abc' "));
}

// One unmatched apostrophe gives a single message box, and parsing still leaves text in the select
// clause.
TEST(DataCursorClauses, OddQuotesAreReportedAndTheWorkGoesOn)
{
    TitledNoticeRecorder notices;
    engine::DataSession session;
    datacursor dc(nullptr, session);
    dc.sqlparser(QStringLiteral("select 'a from t"));
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("box: Greška neparan broj navodnika !")});
    EXPECT_FALSE(dc.cselect().isEmpty());
}

class DataCursorTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the schema work would go on with a broken fixture.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("TABLE t\nuq_id I\na C(10)\nb C(10)\nKEY uq_id\n"), &error));
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        // Column a runs against the key: key 1 gets a7 and key 7 gets a1. Only key 4, with a4, has
        // b = 'other'.
        for (int i = 1; i <= 7; ++i)
            ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO t (uq_id, a, b) VALUES (?, ?, ?)"),
                                  {Value::integer(i), Value::text(QStringLiteral("a%1").arg(8 - i)),
                                   Value::text(i == 4 ? QStringLiteral("other") : QStringLiteral("abc"))}))
                << conn.lastError().toStdString();
    }

    // Reads by record number from 1, thus in the order the rows were filled and regardless of the
    // pointer.
    static QStringList column(const engine::Cursor &c, int field)
    {
        QStringList out;
        for (int r = 1; r <= c.recordCount(); ++r) out << engine::rtrim(c.valueAt(r, field).toText());
        return out;
    }
};

TEST_P(DataCursorTest, TheParsedExampleIsRebuiltAndRunsAndItsClausesCanBeChanged)
{
    datacursor dc;
    dc.setAlias(QStringLiteral("q"));
    dc.setCsqlparserstring(kExample);
    ASSERT_TRUE(dc.requeryca());
    // The parsed "top 5" comes back as LIMIT, on both engines.
    EXPECT_TRUE(dc.selectCmd().contains(QStringLiteral("LIMIT 5"))) << dc.selectCmd().toStdString();
    engine::Cursor *c = dc.cursor();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(session.cursor(QStringLiteral("q")), c);
    // Six rows have b = 'abc'; a4 is not among them and the limit cuts off a7.
    EXPECT_EQ(column(*c, 0), (QStringList{"a1", "a2", "a3", "a5", "a6"}));
    EXPECT_EQ(column(*c, 1), QStringList(5, QStringLiteral("x, Y")));
    EXPECT_TRUE(dc.cursorSchema().startsWith(QStringLiteral("a C(10,0),q C(")) ) << dc.cursorSchema().toStdString();

    // A refresh keeps the cursor with its orders; a forced fill makes it afresh.
    ASSERT_TRUE(c->addTag(QStringLiteral("a"), QStringLiteral("a")));
    dc.setCwhere(QStringLiteral("b = 'other'"));
    ASSERT_TRUE(dc.requeryca());
    EXPECT_EQ(dc.cursor(), c);
    EXPECT_TRUE(c->hasTag(QStringLiteral("a")));
    EXPECT_EQ(column(*c, 0), QStringList{"a4"});

    // clastwhere still holds the clause from before 'other', so this puts b = 'abc' back.
    dc.setCwhere(dc.clastwhere());
    dc.setCdefaultwhere(QStringLiteral("uq_id > 3"));
    dc.setClimit(0);
    dc.setLq7marker(true);
    ASSERT_TRUE(dc.requeryca(true));
    c = dc.cursor();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->hasTag(QStringLiteral("a")));
    // Keys above 3 with b = 'abc' are 5, 6 and 7, which hold a3, a2 and a1.
    EXPECT_EQ(column(*c, 0), (QStringList{"a1", "a2", "a3"}));
    ASSERT_EQ(c->fieldCount(), 3);
    EXPECT_EQ(c->fields()[2].name.toLower(), QStringLiteral("q7marker"));
    // The marker column is added after the selected fields and starts at 0.
    EXPECT_EQ(c->valueAt(1, 2).toNumber(), 0);
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(DataCursorTest, TheLibraryProcedureFindsTheAdapterByAliasAndKeepsTheSelection)
{
    EXPECT_FALSE(base::requeryca(QStringLiteral("nema")));
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("box[Greška|16]:Alias nema ne postoji !")});

    datacursor dc;
    dc.setAlias(QStringLiteral("q"));
    dc.setCsqlparserstring(QStringLiteral("select a from t order by a"));
    ASSERT_TRUE(dc.requeryca());
    // A second cursor serves as the selection that refilling q must leave in place.
    ASSERT_NE(session.create(QStringLiteral("drugi"), QStringLiteral("x C(1)")), nullptr);
    dc.setCwhere(QStringLiteral("b = 'none'"));
    // The alias is found regardless of case: the adapter was named with a small q.
    EXPECT_TRUE(base::requeryca(QStringLiteral("Q")));
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("drugi"));
    EXPECT_EQ(dc.cursor()->recordCount(), 0);
    EXPECT_TRUE(dc.cursor()->eof());
}

// With an update table and a key field the edit stays pending in the buffer. Both kinds of refill
// must then refuse with a message, the forced one too, although it would otherwise replace the
// cursor and the edit with it.
TEST_P(DataCursorTest, ARefillNeverDropsPendingChanges)
{
    datacursor dc;
    dc.setAlias(QStringLiteral("q"));
    dc.setCupdatetable(QStringLiteral("t"));
    dc.setCkeyfield(QStringLiteral("uq_id"));
    dc.setCsqlparserstring(QStringLiteral("select uq_id, a from t order by uq_id"));
    ASSERT_TRUE(dc.initca());
    engine::Cursor *c = dc.cursor();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->replace(1, Value::text(QStringLiteral("izmjena"))));
    // Clearing the log leaves just the two refusals to count, one box for each.
    notices.log.clear();
    EXPECT_FALSE(dc.requeryca());
    EXPECT_FALSE(dc.requeryca(true));
    EXPECT_EQ(dc.cursor(), c);
    EXPECT_EQ(engine::rtrim(c->value(1).toText()), QStringLiteral("izmjena"));
    EXPECT_EQ(c->pendingCount(), 1);
    ASSERT_EQ(notices.log.size(), 2);
    EXPECT_TRUE(notices.log[0].startsWith(QStringLiteral("box[Greška|16]:Alias q ima nespremljene promjene")));
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(DataCursorTest, InitcaReportsMissingPropertiesAndFillsOnlyWithASelectList)
{
    datacursor empty;
    // An adapter with nothing set succeeds without a cursor, yet its connection properties are
    // filled in from the engine.
    EXPECT_TRUE(empty.initca());
    EXPECT_EQ(empty.cursor(), nullptr);
    EXPECT_EQ(empty.nconectiontype(), isSqlite() ? 1 : 2);
    EXPECT_EQ(empty.datasourcetype(), isSqlite() ? QStringLiteral("NATIVE") : QStringLiteral("ODBC"));
    EXPECT_EQ(empty.cdriver(), isSqlite() ? QString() : QStringLiteral("POSTGRESQL"));

    datacursor keyOnly;
    keyOnly.setAlias(QStringLiteral("k"));
    // A key field without an update table still fills, but the cursor gets no buffering.
    keyOnly.setCkeyfield(QStringLiteral("uq_id"));
    keyOnly.setCsqlparserstring(QStringLiteral("select uq_id from t"));
    EXPECT_TRUE(keyOnly.initca());
    EXPECT_EQ(keyOnly.cursor()->recordCount(), 7);
    EXPECT_EQ(keyOnly.cursor()->bufferMode(), engine::BufferMode::None) << "nothing to write back to";

    datacursor noFrom;
    noFrom.setAlias(QStringLiteral("f"));
    // A select list asks for a fill, and without a from clause that fill ends fatally after both
    // missing properties are reported.
    noFrom.setCselect(QStringLiteral("nepostojeci "));
    EXPECT_FALSE(noFrom.initca());
    EXPECT_EQ(fatalEnds, 1);
    ASSERT_GE(notices.log.size(), 2);
    EXPECT_EQ(notices.log[0], QStringLiteral("box[Greška|16]:Properties *CUPDATETABLE* je prazan!"));
    EXPECT_EQ(notices.log[1], QStringLiteral("box[Greška|16]:Properties *CFROM* je prazan!"));
}

TEST_P(DataCursorTest, TheTimingLogGetsOneLinePerFillWhenAsked)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The log is written to the current directory, so the test moves into a temporary one and
    // finds the file there afterwards by its full path.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    datacursor dc;
    dc.setName(QStringLiteral("mjeri"));
    dc.setAlias(QStringLiteral("q"));
    dc.setCsqlparserstring(QStringLiteral("select a from t"));
    ASSERT_TRUE(dc.requeryca());
    dc.setWritelog(true);
    ASSERT_TRUE(dc.requeryca());
    QDir::setCurrent(previous);

    QFile file(dir.filePath(QStringLiteral("query_time_log.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Dropping the final line break first keeps split from adding an empty last entry.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1) << "only the fill with writelog on";
    const QStringList f = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 7) << lines[0].toStdString();
    EXPECT_EQ(f[0], QStringLiteral("mjeri"));
    EXPECT_EQ(f[1], QStringLiteral("q"));
    EXPECT_EQ(f[2], dc.selectCmd());
    const QRegularExpression seconds(QStringLiteral(R"(^\d+,\d{3}$)"));
    for (int i = 3; i <= 5; ++i) EXPECT_TRUE(seconds.match(f[i]).hasMatch()) << f[i].toStdString();
    EXPECT_LE(QString(f[3]).replace(',', '.').toDouble(), QString(f[4]).replace(',', '.').toDouble());
    EXPECT_EQ(f[6], QStringLiteral("7"));
}

TEST_P(DataCursorTest, ReleasingTheAdapterClosesItsCursorUnlessDetached)
{
    auto owned = std::make_unique<datacursor>();
    owned->setAlias(QStringLiteral("o"));
    owned->setCsqlparserstring(QStringLiteral("select a from t"));
    ASSERT_TRUE(owned->requeryca());
    auto detached = std::make_unique<datacursor>();
    detached->setAlias(QStringLiteral("d"));
    detached->setCsqlparserstring(QStringLiteral("select a from t"));
    ASSERT_TRUE(detached->requeryca());
    // Detaching gives up the adapter's hold at once, while the cursor stays in the session under
    // its alias.
    detached->detach();
    EXPECT_EQ(detached->cursor(), nullptr);

    owned.reset();
    detached.reset();
    EXPECT_EQ(session.cursor(QStringLiteral("o")), nullptr);
    ASSERT_NE(session.cursor(QStringLiteral("d")), nullptr);
    EXPECT_EQ(session.cursor(QStringLiteral("d"))->recordCount(), 7);
}

// TEST_P bodies run only through an instantiation, which this line supplies.
DBTEST_ON_BOTH_ENGINES(DataCursorTest);

} // namespace
