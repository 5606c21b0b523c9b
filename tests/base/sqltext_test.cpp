/*
 * Checks the functions that carry a SELECT from portable text to the text a given database runs.
 * RemoveChr13 adapts the spelling to a dialect, sqlparser cuts a statement into SqlClauses,
 * buildSelectText joins the clauses again, and requerycaText gives the joined text in the form of
 * a dialect. The log tests read back the file written by sqlLogAppend; its path and switch are
 * process-wide, so those tests set them and put them back. The last fixture runs such texts on a
 * live connection.
 */
#include "../engine/dbtestsupport.h"

#include "base/sqltext.h"
#include "engine/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using base::SqlClauses;
using engine::Dialect;
using engine::Value;

namespace {

struct RewriteCase {
    Dialect dialect;
    QString input;
    QString expected;
};

TEST(RemoveChr13, AdaptsThePortableTextToEachDialectOutsideQuotes)
{
    // Line ends, tabs and semicolons become one blank each, so a semicolon with CR and LF leaves
    // three. For SQLite TOP n moves to the end of its own SELECT as LIMIT n, inside the bracket
    // for a subquery, and {^2024-1-5} is padded to '2024-01-05', with seconds added when a time is
    // given. Function names are matched whole, which leaves mynvl alone, and t.f stays because
    // only .f. with both dots is a logical value.
    const std::vector<RewriteCase> cases = {
        {Dialect::SQLite, QStringLiteral("select a||b from t;\r\nwhere x = 1\t"), QStringLiteral("select a||b from t   where x = 1 ")},
        {Dialect::SQLite, QStringLiteral("select nvl(a,0), NVL (b,1), mynvl(c) from t"),
         QStringLiteral("select IFNULL(a,0), IFNULL(b,1), mynvl(c) from t")},
        {Dialect::SQLite, QStringLiteral("select a from t where l = .T. and m == .f. and t.f = 1"),
         QStringLiteral("select a from t where l = 1 and m = 0 and t.f = 1")},
        {Dialect::SQLite, QStringLiteral("select a from t where d >= {^2024-1-5} and e < {^2024-02-03 7:08}"),
         QStringLiteral("select a from t where d >= '2024-01-05' and e < '2024-02-03 07:08:00'")},
        {Dialect::SQLite, QStringLiteral("select top 5 a from t order by a"), QStringLiteral("select a from t order by a LIMIT 5")},
        {Dialect::SQLite, QStringLiteral("select a from t where b in (select top 1 c from u order by c ) "),
         QStringLiteral("select a from t where b in (select c from u order by c LIMIT 1) ")},
        {Dialect::SQLite, QStringLiteral("select 'a;b', 'x||y', 'nvl(', 'top 5', '.T.', \"c\nd\", 'it''s;' from t"),
         QStringLiteral("select 'a;b', 'x||y', 'nvl(', 'top 5', '.T.', \"c\nd\", 'it''s;' from t")},
        {Dialect::PostgreSQL, QStringLiteral("select a||b, nvl(a,0), substr(a,1,2), .T. from t;"),
         QStringLiteral("select a||b, nvl(a,0), substr(a,1,2), .T. from t ")},
        {Dialect::PostgreSQL, QStringLiteral("SELECT DISTINCT TOP 3 a FROM t"), QStringLiteral("SELECT DISTINCT a FROM t LIMIT 3")},
        {Dialect::PostgreSQL, QStringLiteral("select 'top 3' as x from t"), QStringLiteral("select 'top 3' as x from t")},
        {Dialect::SqlServer, QStringLiteral("select a||b, Nvl (a,0), SubStr(a,1,2), substring(a,1,2) from t"),
         QStringLiteral("select a+b, ISNULL(a,0), SUBSTRING(a,1,2), substring(a,1,2) from t")},
        {Dialect::SqlServer, QStringLiteral("select top 5 a from t where b = 'x||nvl(y)'"),
         QStringLiteral("select top 5 a from t where b = 'x||nvl(y)'")},
        {Dialect::OtherOdbc, QStringLiteral("select a||b, SUBSTRING(a,1,2), substring(a,1,2) from t"),
         QStringLiteral("select a+b, SUBSTR(a,1,2), substring(a,1,2) from t")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(base::RemoveChr13(c.input, c.dialect), c.expected) << c.input.toStdString();
}

TEST(RemoveSuiteDatabase, StripsTheSuitePrefixesOnly)
{
    base::setNsqllog(0);
    // rivora! and pryd! leave a blank in their place, hence the two blanks after from, while kadr!
    // leaves none. A prefix counts only at the start of a name, so xkadr! stays, and data! is not
    // a suite prefix.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("select * from rivora!q7sett"), QStringLiteral("select * from  q7sett")},
        {QStringLiteral("select * from RIVORA!a join pryd!b on 1=1"), QStringLiteral("select * from  a join  b on 1=1")},
        {QStringLiteral("select * from kadr!t"), QStringLiteral("select * from t")},
        {QStringLiteral("select * from xkadr!t"), QStringLiteral("select * from xkadr!t")},
        {QStringLiteral("select * from data!valuta"), QStringLiteral("select * from data!valuta")},
        {QStringLiteral("select 'rivora!x' from t"), QStringLiteral("select 'rivora!x' from t")},
    };
    for (const auto &[input, expected] : cases) EXPECT_EQ(base::removesuitedatabase(input), expected) << input.toStdString();
    EXPECT_EQ(base::suiteDatabasePrefixes().size(), 10);
}

TEST(SqlLog, AppendsEachTextWithCarriageReturnAndSemicolonWhileOnAndHidesPasswords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sql.log"));
    base::setSqlLogPath(path);
    base::setNsqllog(0);
    // A switched-off log is no failure: the call returns true without creating the file.
    EXPECT_TRUE(base::sqlLogAppend(QStringLiteral("select 0 from t")));
    EXPECT_FALSE(QFile::exists(path)) << "off: nothing is written";

    base::setNsqllog(1);
    EXPECT_TRUE(base::sqlLogAppend(QStringLiteral("select 1 from t")));
    EXPECT_TRUE(base::sqlLogAppend(QStringLiteral("DRIVER=x;UID=u;PWD=tajna; ALTER ROLE u PASSWORD 'tajna2'")));
    base::setNsqllog(0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Entries follow each other with only CR and a semicolon between them. Just the password
    // values are replaced; the user name, the quotes and the rest of the statement remain.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("select 1 from t\r;DRIVER=x;UID=u;PWD=***; ALTER ROLE u PASSWORD '***'\r;"));

    // An empty path brings back the default in the home directory, which also keeps later tests
    // off the temporary directory that is about to be deleted.
    base::setSqlLogPath(QString());
    EXPECT_EQ(base::sqlLogPath(), QDir::home().filePath(QStringLiteral("SqlLog.txt")));
}

TEST(SqlLog, HidesEveryFormAPasswordTakesInAStatementOrAConnectionText)
{
    QTemporaryDir dir;
    base::setSqlLogPath(dir.filePath(QStringLiteral("sql.log")));
    // Each line, the secret it carries, and what must stay readable around it.
    const struct {
        // For a value with a doubled quote, a blank or a semicolon inside, secret is the part
        // after it: 'taj''na7' is searched for na7, so a mask that ended at the inner quote would
        // be caught.
        const char *line, *secret, *kept;
    } cases[] = {
        {"DRIVER=x;UID=u;PWD=tajna1;APP=a", "tajna1", ";APP=a"},
        {"DRIVER=x;PWD={ta;jna2};UID=u", "jna2", ";UID=u"},
        {"DRIVER=x;Password = tajna3", "tajna3", "Password"},
        {"DRIVER={PostgreSQL Unicode};SSLPASSWORD=tajna4;SSLMODE=require", "tajna4", "SSLMODE=require"},
        {"DRIVER=x;sslkeypwd=tajna5", "tajna5", "DRIVER=x"},
        {"host=h user=u passwd=tajna6", "tajna6", "host=h"},
        {"ALTER ROLE u PASSWORD 'taj''na7'", "na7", "ALTER ROLE u"},
        {"ALTER ROLE u WITH ENCRYPTED PASSWORD E'tajna8' VALID UNTIL 'x'", "tajna8", "VALID UNTIL"},
        {"CREATE LOGIN u WITH PASSWORD = N'tajna9', CHECK_POLICY = OFF", "tajna9", "CREATE LOGIN u"},
        {"CREATE USER u IDENTIFIED BY \"taj na10\"", "na10", "CREATE USER u"},
        {"ALTER USER u IDENTIFIED BY tajna11 ACCOUNT UNLOCK", "tajna11", "ACCOUNT UNLOCK"},
        {"CREATE USER u IDENTIFIED WITH mysql_native_password BY 'tajna12'", "tajna12", "IDENTIFIED WITH"},
        {"SET PASSWORD FOR u = PASSWORD('tajna13')", "tajna13", "SET PASSWORD FOR u"},
        {"CREATE USER MAPPING FOR u SERVER s OPTIONS (user 'u', password 'tajna14')", "tajna14", "USER MAPPING"},
        {"EXEC sp_password 'stara15', 'tajna15', 'u'", "tajna15", "EXEC sp_password"},
        {"EXEC sp_addlogin 'u', 'tajna16'", "tajna16", "sp_addlogin"},
        {"SELECT dblink_connect('postgresql://u:tajna17@h/db')", "tajna17", "@h/db"},
        {"SELECT dblink_connect('host=h password=tajna18 dbname=d')", "tajna18", "host=h"},
    };
    for (const auto &c : cases) {
        // The log appends, so the file is removed for each line; otherwise the *** of an earlier
        // line could satisfy the check.
        QFile::remove(base::sqlLogPath());
        base::setNsqllog(1);
        EXPECT_TRUE(base::sqlLogAppend(QString::fromUtf8(c.line)));
        base::setNsqllog(0);
        QFile f(base::sqlLogPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(logged.contains(QString::fromUtf8(c.secret))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("***"))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QString::fromUtf8(c.kept))) << logged.toStdString();
    }
    // Words that only look like passwords stay.
    for (const char *line : {"SELECT password_changed, pwdadmin FROM operateri WHERE uid = ?", "SELECT 'IDENTIFIED' FROM t"}) {
        QFile::remove(base::sqlLogPath());
        base::setNsqllog(1);
        EXPECT_TRUE(base::sqlLogAppend(QString::fromUtf8(line)));
        base::setNsqllog(0);
        QFile f(base::sqlLogPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The whole text is compared, so one masked word in these lines would fail the test.
        EXPECT_EQ(QString::fromUtf8(f.readAll()), QString::fromUtf8(line) + QStringLiteral("\r;"));
    }
    base::setSqlLogPath(QString());
}

TEST(QuoteFiller, ProtectsTheBlanksOfLiteralsAndWarnsOfAnOpenOne)
{
    QString warning;
    // Blanks inside either kind of quote become U+E000, a private use code point with no character
    // assigned, while the blanks outside stay and can still separate words.
    EXPECT_EQ(base::quotefiller(QStringLiteral("a 'b c' \"d e\" f"), &warning),
              QStringLiteral("a 'b\uE000c' \"d\uE000e\" f"));
    EXPECT_TRUE(warning.isEmpty());
    base::quotefiller(QStringLiteral("a = 'it''s"), &warning);
    // The text 'it''s holds three quotes, an odd number, so the literal stays open.
    EXPECT_EQ(warning, QStringLiteral(" Greška neparan broj navodnika !"));
}

// A statement and the clauses expected from it; cdefaultwhere and lq7marker are neither set nor
// compared.
struct ParseCase {
    QString input;
    SqlClauses expected;
};

TEST(SqlParser, SplitsClausesAndKeepsLiteralsAndSpelling)
{
    // Seven strings in a row are easy to swap: having comes before group by here, unlike in SQL,
    // and fields is the select list in upper case with a semicolon between items.
    auto clauses = [](QString s, QString fields, QString f, QString w, QString h, QString g, QString o, int limit) {
        SqlClauses c;
        c.cselect = s;
        c.cfieldwithdlimit = fields;
        c.cfrom = f;
        c.cwhere = w;
        c.chaving = h;
        c.cgroupby = g;
        c.corderby = o;
        c.climit = limit;
        return c;
    };
    const QString none;
    // The parser writes its words with one blank after each, brackets included, so max(b) comes
    // back as max ( b ) with a blank at the end. Only words outside brackets divide clauses: the
    // inner from, top 1 and group by stay in the select list, as does the from of extract. TOP n
    // is taken at the start or at the end, and LIMIT n fills climit too. Literals keep their case,
    // commas and line ends, even in the upper-case list.
    const std::vector<ParseCase> cases = {
        {QStringLiteral("select a, max(b) as m from t where x = 'a b' order by a"),
         clauses("a , max ( b ) as m ", "A ;MAX ( B ) AS M ", "t ", "x = 'a b' ", none, none, "a ", 0)},
        {QStringLiteral("select a, b from t order by a top 5"), clauses("a , b ", "A ;B ", "t ", none, none, none, "a ", 5)},
        {QStringLiteral("select top 5 a, 'x, Y' as q from t where b = 'abc' order by a"),
         clauses("a , 'x, Y' as q ", "A ;'x, Y' AS Q ", "t ", "b = 'abc' ", none, none, "a ", 5)},
        {QStringLiteral("select a from t where b = 'x(y), z'"), clauses("a ", "A ", "t ", "b = 'x(y), z' ", none, none, none, 0)},
        {QStringLiteral("select a, (select top 1 c from u group by c) as s from t group by a having count(*) > 1"),
         clauses("a , ( select top 1 c from u group by c ) as s ", "A ;( SELECT TOP 1 C FROM U GROUP BY C ) AS S ", "t ",
                 none, "count ( * ) > 1 ", "a ", none, 0)},
        {QStringLiteral("SeLeCt NaZiv FrOm Valuta WhErE Sifra = 'eUr' OrDeR bY NaZiv"),
         clauses("NaZiv ", "NAZIV ", "Valuta ", "Sifra = 'eUr' ", none, none, "NaZiv ", 0)},
        {QStringLiteral("select a from t order by a limit 7"), clauses("a ", "A ", "t ", none, none, none, "a ", 7)},
        {QStringLiteral("select a\r\nfrom t;\twhere b = 'p;q\nr'"), clauses("a ", "A ", "t ", "b = 'p;q\nr' ", none, none, none, 0)},
        {QStringLiteral("select extract(year from d) as y from t"),
         clauses("extract ( year from d ) as y ", "EXTRACT ( YEAR FROM D ) AS Y ", "t ", none, none, none, none, 0)},
    };
    for (const auto &c : cases) {
        QString warning;
        const SqlClauses got = base::sqlparser(c.input, &warning);
        const std::string in = c.input.toStdString();
        EXPECT_EQ(got.cselect, c.expected.cselect) << in;
        EXPECT_EQ(got.cfieldwithdlimit, c.expected.cfieldwithdlimit) << in;
        EXPECT_EQ(got.cfrom, c.expected.cfrom) << in;
        EXPECT_EQ(got.cwhere, c.expected.cwhere) << in;
        EXPECT_EQ(got.chaving, c.expected.chaving) << in;
        EXPECT_EQ(got.cgroupby, c.expected.cgroupby) << in;
        EXPECT_EQ(got.corderby, c.expected.corderby) << in;
        EXPECT_EQ(got.climit, c.expected.climit) << in;
        EXPECT_TRUE(warning.isEmpty()) << in;
    }
    QString warning;
    base::sqlparser(QStringLiteral("select a from t where b = 'x"), &warning);
    EXPECT_EQ(warning, QStringLiteral(" Greška neparan broj navodnika !"));
}

// The cases build on one another: c is changed step by step, so moving or removing a step changes
// what the later ones see.
TEST(RequeryText, BuildsTheSelectFromItsClauses)
{
    SqlClauses c;
    c.cselect = QStringLiteral("a ");
    c.cfrom = QStringLiteral("t ");
    c.cwhere = QStringLiteral("x = 1 OR y = 2 ");
    c.cdefaultwhere = QStringLiteral("z = 0");
    // The brackets keep the default condition in force for both sides of the OR. Without them AND
    // would bind first and a row with x = 1 would pass whatever its z.
    EXPECT_EQ(base::buildSelectText(c), QStringLiteral("SELECT a  FROM t  WHERE (x = 1 OR y = 2 ) AND (z = 0)"));
    // A where clause of blanks alone counts as none, so the default condition stands without
    // brackets.
    c.cwhere = QStringLiteral("   ");
    EXPECT_EQ(base::buildSelectText(c), QStringLiteral("SELECT a  FROM t  WHERE z = 0"));
    c.cdefaultwhere.clear();
    c.chaving = QStringLiteral("count(*) > 1 ");
    EXPECT_EQ(base::buildSelectText(c), QStringLiteral("SELECT a  FROM t  HAVING count(*) > 1 "));
    c.cgroupby = QStringLiteral("a ");
    EXPECT_EQ(base::buildSelectText(c), QStringLiteral("SELECT a  FROM t  GROUP BY a  HAVING count(*) > 1 "));
    c.chaving.clear();
    c.cgroupby.clear();
    c.climit = 5;
    c.lq7marker = true;
    c.corderby = QStringLiteral("a ");
    EXPECT_EQ(base::buildSelectText(c), QStringLiteral("SELECT  TOP 5 a  , 0 as q7marker  FROM t  ORDER BY a "));
    c.lq7marker = false;
    // DISTINCT has to come before TOP, so the word is taken from the head of the select list and
    // written first.
    c.cselect = QStringLiteral("distinct a ");
    EXPECT_EQ(base::buildSelectText(c), QStringLiteral("SELECT DISTINCT TOP 5 a  FROM t  ORDER BY a "));
    // The dialect step works on the built text: PostgreSQL gets LIMIT 5 at the end in place of TOP
    // 5, while SQL Server keeps TOP.
    EXPECT_EQ(base::requerycaText(c, Dialect::PostgreSQL), QStringLiteral("SELECT DISTINCT a  FROM t  ORDER BY a LIMIT 5"));
    EXPECT_EQ(base::requerycaText(c, Dialect::SqlServer), QStringLiteral("SELECT DISTINCT TOP 5 a  FROM t  ORDER BY a "));
}

TEST(SqlText, AHavingOverUngroupedRowsRunsOnSqliteAsAConditionOnTheResult)
{
    base::SqlClauses c;
    c.cselect = QStringLiteral("a, b || c AS bc ");
    c.cfrom = QStringLiteral("t ");
    c.cwhere = QStringLiteral("a > 1 ");
    c.chaving = QStringLiteral("BC LIKE ? ");
    c.corderby = QStringLiteral("BC ");
    c.climit = 3;
    // The ungrouped select becomes the subquery q7result, where bc is an ordinary column, and
    // HAVING turns into the outer WHERE. ORDER BY and LIMIT stay outside: a limit of 3 inside
    // would cut the rows before the condition had picked from them.
    EXPECT_EQ(base::requerycaText(c, Dialect::SQLite).toStdString(),
              QStringLiteral("SELECT * FROM ( SELECT a, b || c AS bc  FROM t  WHERE a > 1  ) AS q7result WHERE BC LIKE ?  "
                             "ORDER BY BC LIMIT 3").toStdString());
    EXPECT_EQ(base::requerycaText(c, Dialect::PostgreSQL).toStdString(),
              QStringLiteral("SELECT a, b || c AS bc  FROM t  WHERE a > 1  HAVING BC LIKE ?  ORDER BY BC LIMIT 3").toStdString());
    // A grouped query keeps its HAVING.
    c.cgroupby = QStringLiteral("a ");
    c.climit = 0;
    // With a GROUP BY in place no subquery is built, and a climit of 0 adds no LIMIT.
    EXPECT_EQ(base::requerycaText(c, Dialect::SQLite).toStdString(),
              QStringLiteral("SELECT a, b || c AS bc  FROM t  WHERE a > 1  GROUP BY a  HAVING BC LIKE ?  ORDER BY BC ").toStdString());
}

class SqlTextOnDatabase : public dbtest::EngineTest {};

TEST_P(SqlTextOnDatabase, ParsedAndRebuiltSelectRunsAndKeepsItsLiterals)
{
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE t\nuq_id I\na C(10)\nb C(10)\nKEY uq_id\n"), &error));
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // Row i gets the number 8 - i in a, so the rows go in from a7 down to a1 and the order of
    // insertion cannot pass for the sorted one. Row 4 holds a4 with another b, which the WHERE
    // must drop.
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO t (uq_id, a, b) VALUES (?, ?, ?)"),
                              {Value::integer(i), Value::text(QStringLiteral("a%1").arg(8 - i)),
                               Value::text(i == 4 ? QStringLiteral("other") : QStringLiteral("abc"))}))
            << conn.lastError().toStdString();

    const SqlClauses clauses =
        base::sqlparser(QStringLiteral("select top 5 a, 'x, Y' as q from t where b = 'abc' order by a"));
    const QString sql = base::requerycaText(clauses, conn.dialect());
    const auto rs = conn.query(sql);
    ASSERT_TRUE(rs.has_value()) << sql.toStdString() << ": " << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 5u) << sql.toStdString();
    QStringList as;
    for (const auto &row : rs->rows) {
        as << engine::rtrim(row[0].toText());
        EXPECT_EQ(row[1].toText(), QStringLiteral("x, Y"));
    }
    // Six rows have b = 'abc'; a4 is missing through the condition and a7 through the limit of 5.
    EXPECT_EQ(as, (QStringList{"a1", "a2", "a3", "a5", "a6"}));

    // The line end between the two items is outside quotes and turns into a blank; the one inside
    // the second literal must reach the database as it is.
    const auto literal = conn.query(base::RemoveChr13(QStringLiteral("select 'a;b' as q,\n'c\nd' as r from t where uq_id = 1"),
                                                      conn.dialect()));
    ASSERT_TRUE(literal.has_value()) << conn.lastError().toStdString();
    EXPECT_EQ(literal->rows.at(0)[0].toText(), QStringLiteral("a;b"));
    EXPECT_EQ(literal->rows.at(0)[1].toText(), QStringLiteral("c\nd"));
}

DBTEST_ON_BOTH_ENGINES(SqlTextOnDatabase);

} // namespace
