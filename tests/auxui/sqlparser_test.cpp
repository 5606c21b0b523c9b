#include "auxui/sqlparser.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *text;
    const char *select;
    const char *from;
    const char *where;
    const char *having;
    const char *groupby;
    const char *orderby;
    const char *into;
};

class SqlParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SqlParserTable, SplitsIntoNormalisedClauses)
{
    const ParseCase &c = GetParam();
    auxui::sqlparser p;
    p.setCselectincommand(QString::fromUtf8(c.text));
    EXPECT_EQ(p.cselect, QString::fromUtf8(c.select));
    EXPECT_EQ(p.cfrom, QString::fromUtf8(c.from));
    EXPECT_EQ(p.cwhere, QString::fromUtf8(c.where));
    EXPECT_EQ(p.chaving, QString::fromUtf8(c.having));
    EXPECT_EQ(p.cgroupby, QString::fromUtf8(c.groupby));
    EXPECT_EQ(p.corderby, QString::fromUtf8(c.orderby));
    EXPECT_EQ(p.cinto, QString::fromUtf8(c.into));
    EXPECT_EQ(p.cselectincommand(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlParserTable,
    ::testing::Values(
        ParseCase{"select a,b from t where x=1 order by a", "A , B ", "T ", "X=1 ", "", "", "A ", ""},
        ParseCase{"select a,sum(b) from t", "A , SUM ( B ) ", "T ", "", "", "", "", ""},
        // A sub-select keeps its own keywords and does not switch the outer clause.
        ParseCase{"select a from t where b in (select c from u where d=1)", "A ", "T ",
                  "B IN ( SELECT C FROM U WHERE D=1 ) ", "", "", "", ""},
        ParseCase{"select a,(select max(b) from u) as m from t", "A , ( SELECT MAX ( B ) FROM U ) AS M ", "T ", "",
                  "", "", "", ""},
        ParseCase{"select sum(x) from t group by y having sum(x)>0", "SUM ( X ) ", "T ", "", "SUM ( X ) >0 ", "Y ",
                  "", ""},
        // Continued lines with ";" parse as one line; tabs and line breaks are blanks.
        ParseCase{"select a,;\r\n\tb from t;\r\nwhere x=1", "A , B ", "T ", "X=1 ", "", "", "", ""},
        // A keyword inside parentheses that hold no SELECT still switches the clause.
        ParseCase{"select substring(a from 2) from t", "SUBSTRING ( A ", "2 ) T ", "", "", "", "", ""},
        // A second SELECT at the top goes back to the select list; UNION stays where it stood.
        ParseCase{"select a from t union select b from u", "A SELECT B ", "T UNION U ", "", "", "", "", ""},
        ParseCase{"delete from t where x=1", "", "T ", "X=1 ", "", "", "", ""},
        ParseCase{"select * from t into cursor x readwrite", "* ", "T ", "", "", "", "", "CURSOR X READWRITE "},
        // A literal is one word with its case; a keyword or parenthesis inside it counts as none.
        ParseCase{"select a from t where naziv = 'abc d' and b = \"Where (x\"", "A ", "T ",
                  "NAZIV = 'abc d' AND B = \"Where (x\" ", "", "", "", ""},
        ParseCase{"select a from t where n='it''s, from' order by a", "A ", "T ", "N='it''s, from' ", "", "", "A ", ""},
        // More "(" than ")": once a SELECT stood inside, later keywords no longer switch.
        ParseCase{"select a from t where b in (select c from u order by c", "A ", "T ",
                  "B IN ( SELECT C FROM U ORDER BY C ", "", "", "", ""}));

TEST(SqlParser, RebuildsInClauseOrderWithTheLiteralsUnchanged)
{
    auxui::sqlparser p;
    p.setCselectincommand(QStringLiteral("select a,b from t where x=1 order by a"));
    EXPECT_EQ(p.newselectcommand(), QStringLiteral("SELECT A , B  FROM T  WHERE X=1  ORDER BY A "));

    p.setCselectincommand(QStringLiteral("select sum(x) from t group by y having sum(x)>0"));
    EXPECT_EQ(p.newselectcommand(), QStringLiteral("SELECT SUM ( X )  FROM T  GROUP BY Y  HAVING SUM ( X ) >0 "));

    p.setCselectincommand(QStringLiteral("delete from t where x=1"));
    EXPECT_EQ(p.newselectcommand(), QStringLiteral(" FROM T  WHERE X=1 "));

    // A changed clause goes into the rebuilt text; the literal keeps its blanks and case.
    p.setCselectincommand(QStringLiteral("select naziv from t where naziv = 'abc d'"));
    p.corderby = QStringLiteral("NAZIV ");
    EXPECT_EQ(p.newselectcommand(), QStringLiteral("SELECT NAZIV  FROM T  WHERE NAZIV = 'abc d'  ORDER BY NAZIV "));
}

TEST(SqlParser, NoTextParsesTheKeptStatementOrLeavesTheClauses)
{
    auxui::sqlparser p;
    p.cwhere = QStringLiteral("KEPT ");
    p.selectparser();
    EXPECT_EQ(p.cwhere, QStringLiteral("KEPT "));
    EXPECT_EQ(p.cselect, QString());

    p.setCselectincommand(QStringLiteral("select a from t"));
    p.cfrom = QStringLiteral("CHANGED ");
    p.selectparser();
    EXPECT_EQ(p.cfrom, QStringLiteral("T "));
    EXPECT_EQ(p.cwhere, QString());

    // A word longer than the limit is cut.
    p.selectparser(QStringLiteral("select ") + QString(300, QLatin1Char('x')) + QStringLiteral(" from t"));
    EXPECT_EQ(p.cselect, QString(auxui::sqlparser::kMaxWord, QLatin1Char('X')) + QLatin1Char(' '));
}

} // namespace

// The word limit cuts plain words only: a quoted literal longer than it comes back whole, so the
// rebuilt statement holds the same value and its closing quote.
TEST(SqlParser, ALiteralLongerThanTheWordLimitStaysWhole)
{
    const QString longText = QString(auxui::sqlparser::kMaxWord + 75, QLatin1Char('x')) + QStringLiteral("kraj");
    struct Case { QString literal; QString where; };
    const Case cases[] = {
        {QLatin1Char('\'') + longText + QLatin1Char('\''), QStringLiteral("OPIS = '%1' AND ID = 5 ").arg(longText)},
        {QStringLiteral("\"%1\"").arg(longText), QStringLiteral("OPIS = \"%1\" AND ID = 5 ").arg(longText)},
        {QStringLiteral("'it''s %1'").arg(longText), QStringLiteral("OPIS = 'it''s %1' AND ID = 5 ").arg(longText)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.literal.left(20).toStdString());
        auxui::sqlparser p;
        p.setCselectincommand(QStringLiteral("select a from t where opis = %1 and id = 5 order by a").arg(k.literal));
        EXPECT_EQ(p.cwhere, k.where);
        EXPECT_EQ(p.corderby, QStringLiteral("A "));
        EXPECT_EQ(p.newselectcommand(), QStringLiteral("SELECT A  FROM T  WHERE %1 ORDER BY A ").arg(k.where));
    }
    // Glued to the words before it, the literal keeps the word whole as well.
    auxui::sqlparser p;
    p.setCselectincommand(QStringLiteral("select a from t where opis='%1'").arg(longText));
    EXPECT_EQ(p.cwhere, QStringLiteral("OPIS='%1' ").arg(longText));
}
