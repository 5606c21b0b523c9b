/*
 * Tests the functions that look up and make up keys in database tables: gentreekey gives the next
 * child key in a tree of codes, SQLSEEK tells whether a key exists and can copy its row to an
 * array, and getmaxval gives a field's largest value plus a step. The fixture creates three
 * tables, and the tests fill them with the rows they need. Several tests keep the cursor moj open
 * and selected, to see that the calls leave the session as they found it.
 */
#include "base/tablekeys.h"

#include "base/querycursor.h"

#include "appdbtestsupport.h"

#include "engine/propertybag.h"

#include <functional>
#include <vector>

namespace {

using engine::Value;

class TableKeysTest : public AppDbTest {
protected:
    void SetUp() override
    {
        AppDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the tables would be added to a database that is not ready.
        if (HasFatalFailure()) return;
        // In stablo sifra holds 91 characters: the letter A and 30 levels of three digits, the
        // deepest key gentreekey gives.
        addTestTables(QStringLiteral("TABLE stablo\nuq_id I NOT NULL\nsifra C(91)\nKEY uq_id\n"
                                     "TABLE partner\nuq_id I NOT NULL\nsifra C(10)\nnaziv C(40)\nosnovan D\nKEY uq_id\n"
                                     "TABLE brojevi\nuq_id I NOT NULL\niznos N(10,2)\nbroj C(6)\nKEY uq_id\n"));
    }
    void node(const QString &key)
    {
        insert(QStringLiteral("stablo"), QStringLiteral("uq_id"), {QStringLiteral("sifra")}, {Value::text(key)});
    }
    void partner(const QString &sifra, const QString &naziv, const QDate &osnovan = {})
    {
        insert(QStringLiteral("partner"), QStringLiteral("uq_id"),
               {QStringLiteral("sifra"), QStringLiteral("naziv"), QStringLiteral("osnovan")},
               {Value::text(sifra), Value::text(naziv), Value::date(osnovan)});
    }
    QString next(const QString &parent) { return base::gentreekey(QStringLiteral("stablo"), QStringLiteral("sifra"), parent); }
};

TEST_P(TableKeysTest, TreeKeysNumberTheChildrenOfAParent)
{
    session.create(QStringLiteral("moj"), QStringLiteral("a C(1)"));
    // Without a parent the keys are "A" and three digits, each one new.
    EXPECT_EQ(next(QString()), QStringLiteral("A001"));
    node(QStringLiteral("A001"));
    EXPECT_EQ(next(QStringLiteral("   ")), QStringLiteral("A002"));
    node(QStringLiteral("A002"));

    EXPECT_EQ(next(QStringLiteral("A001")), QStringLiteral("A001001"));
    // Besides the children A001001 and A001007 these are keys that must not count: a grandchild, a
    // key of another length and one that fits A_01 only if _ is a wildcard.
    for (const char *k : {"A001001", "A001007", "A001007001", "A0020", "AX01005"}) node(QString::fromLatin1(k));
    // The largest child is A001007, so the answer ends in 008; the gap from 002 to 006 is not
    // filled, and the blank after the parent is dropped.
    EXPECT_EQ(next(QStringLiteral("A001 ")), QStringLiteral("A001008")) << "a grandchild does not count";
    EXPECT_EQ(next(QStringLiteral("A001007")), QStringLiteral("A001007002"));
    EXPECT_EQ(next(QString()), QStringLiteral("A003"));
    EXPECT_EQ(next(QStringLiteral("A_01")), QStringLiteral("A_01001")) << "the parent is matched as it is";
    EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("moj")});
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moj"));
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();

    node(QStringLiteral("A002999"));
    // A002999 is the last child that three digits allow, so the call gives an empty key and one
    // notice, not A0021000.
    EXPECT_EQ(next(QStringLiteral("A002")), QString()) << "no fourth digit";
    EXPECT_EQ(notices.log.size(), 1);
}

TEST_P(TableKeysTest, TreeKeysStopAtThirtyLevels)
{
    const QString level29 = QStringLiteral("A") + QStringLiteral("001").repeated(29); // 88 characters
    EXPECT_EQ(next(level29), level29 + QStringLiteral("001"));
    EXPECT_TRUE(notices.log.isEmpty());
    // The parent has 90 characters and three more make 93, over the 91 of the deepest key.
    EXPECT_EQ(next(level29 + QStringLiteral("00")), QString());
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("wait:Node level je več od 30 .... ")});
    EXPECT_EQ(base::gentreekey(QStringLiteral("stablo; drop table stablo"), QStringLiteral("sifra"), {}), QString());
    // COUNT gives one row whatever the number, so this shows that the table still exists.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM stablo")).size(), 1u) << "a name that is no name runs nothing";
}

TEST_P(TableKeysTest, AValueWithANulIsRefusedWithTheReasonAndTheProgramGoesOn)
{
    partner(QStringLiteral("ab"), QStringLiteral("Firma"));
    session.create(QStringLiteral("moj"), QStringLiteral("a C(1)"));
    const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    engine::PropertyBag ref;
    ref.set(QStringLiteral("trazi"), Value::text(nul));
    // A key lookup and a list's own filter: the value never reaches the database, the user reads
    // which value and why (the NUL shown), and nothing ends.
    const std::vector<std::function<bool()>> roads = {
        [&] { return base::SQLSEEK(Value::text(nul), QStringLiteral("sifra"), QStringLiteral("partner")); },
        [&] {
            // A negative result of crecursor means failure; the comparison turns it into the same
            // false that SQLSEEK gives.
            return base::crecursor(QStringLiteral("select naziv from partner where sifra = ?oreferenca.trazi"),
                                   QStringLiteral("izbor"), &ref)
                   >= 0;
        },
    };
    for (const auto &road : roads) {
        notices.log.clear();
        EXPECT_FALSE(road());
        EXPECT_EQ(fatalEnds, 0) << "bad input is not a failed query";
        ASSERT_EQ(notices.log.size(), 1) << notices.log.join(QLatin1Char('\n')).toStdString();
        const QString &box = notices.log.front();
        EXPECT_TRUE(box.contains(QStringLiteral("Upit nije izveden: parametar"))) << box.toStdString();
        // The NUL is shown as the visible sign U+2400, so the user can see where in the value it
        // stands.
        EXPECT_TRUE(box.contains(QStringLiteral("\"ab␀cd\""))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("nedopušteni znak NUL"))) << box.toStdString();
        EXPECT_FALSE(box.contains(QChar(0)));
    }
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moj"));
    EXPECT_TRUE(base::SQLSEEK(Value::text(QStringLiteral("ab")), QStringLiteral("sifra"), QStringLiteral("partner")))
        << "the connection serves on";
}

TEST_P(TableKeysTest, KeyLookupBindsItsValue)
{
    partner(QStringLiteral("O'BRIEN"), QStringLiteral("Pub"), QDate(1999, 4, 1));
    partner(QStringLiteral("ABC"), QStringLiteral("Firma"));
    session.create(QStringLiteral("moj"), QStringLiteral("a C(1)"));
    const QString tbl = QStringLiteral("partner");

    EXPECT_TRUE(base::SQLSEEK(Value::text(QStringLiteral("O'BRIEN")), QStringLiteral("sifra"), tbl));
    EXPECT_TRUE(base::SQLSEEK(Value::text(QStringLiteral("ABC       ")), QStringLiteral("sifra"), tbl));
    EXPECT_FALSE(base::SQLSEEK(Value::text(QStringLiteral("O'")), QStringLiteral("sifra"), tbl)) << "whole keys only";
    // The value is bound, so its quotes and its OR are compared as plain text and match no key.
    EXPECT_FALSE(base::SQLSEEK(Value::text(QStringLiteral("' OR '1'='1")), QStringLiteral("sifra"), tbl));
    EXPECT_TRUE(base::SQLSEEK(Value::date(QDate(1999, 4, 1)), QStringLiteral("osnovan"), tbl));

    engine::Array row;
    ASSERT_TRUE(base::SQLSEEK(Value::text(QStringLiteral("O'BRIEN")), QStringLiteral("sifra"), tbl, &row));
    // The array has one row for each field of partner, in table order from 0: column 0 holds the
    // name in upper case, column 1 the value.
    ASSERT_EQ(row.rows(), 4);
    EXPECT_EQ(row.at(1, 0), Value::text(QStringLiteral("SIFRA")));
    EXPECT_EQ(row.at(1, 1).toText(), QStringLiteral("O'BRIEN   "));
    EXPECT_EQ(row.at(2, 1), Value::text(QStringLiteral("Pub")));
    EXPECT_EQ(row.at(3, 1), Value::date(QDate(1999, 4, 1)));

    // A key of two fields: the value is the first field in its width followed by the second.
    EXPECT_TRUE(base::SQLSEEK(Value::text(QStringLiteral("ABC       Firma")), QStringLiteral("sifra+naziv"), tbl, &row));
    EXPECT_EQ(row.at(2, 1), Value::text(QStringLiteral("Firma")));
    // ABC and Pub both exist, but in different rows, so the joined key finds nothing.
    EXPECT_FALSE(base::SQLSEEK(Value::text(QStringLiteral("ABC       Pub")), QStringLiteral("sifra + naziv"), tbl, &row));
    // The array is filled anew on a miss too, so the values of the row found before do not linger.
    ASSERT_EQ(row.rows(), 4);
    EXPECT_TRUE(row.at(1, 1).toText().trimmed().isEmpty()) << "no row: blank values";
    EXPECT_TRUE(row.at(3, 1).isEmpty());

    EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("moj")});
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("moj"));
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();

    EXPECT_FALSE(base::SQLSEEK(Value::text(QStringLiteral("ABC")), QString(), tbl));
    EXPECT_FALSE(base::SQLSEEK(Value::text(QStringLiteral("ABC")), QStringLiteral("sifra"), QStringLiteral("partner p, stablo")));
    // An empty field name and a table text that is more than one name are refused with this
    // notice, and neither counts as a failed query.
    EXPECT_EQ(notices.log, QStringList(2, QStringLiteral("box[Greška|16]:Pogrešan poziv funkcije !")));
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(TableKeysTest, LargestValueOfAField)
{
    const QString tbl = QStringLiteral("brojevi");
    EXPECT_TRUE(base::getmaxval(QStringLiteral("iznos"), tbl).isNull()) << "no row: no number";
    // A text field gives its number right-aligned in the field width, six here, and with no rows
    // the step is added to 0.
    EXPECT_EQ(base::getmaxval(QStringLiteral("broj"), tbl, {}, 1), Value::text(QStringLiteral("     1")));
    // Right alignment makes text order agree with number order: 101 behind three blanks sorts
    // after 12 behind four, while without the blanks 12 would sort last.
    for (const auto &[iznos, broj] : {std::pair{12.5, "    12"}, {7.25, "     7"}, {99.0, "   101"}})
        insert(tbl, QStringLiteral("uq_id"), {QStringLiteral("iznos"), QStringLiteral("broj")},
               {Value::number(iznos, 2), Value::text(QString::fromLatin1(broj))});
    EXPECT_EQ(base::getmaxval(QStringLiteral("iznos"), tbl), Value::number(99, 2));
    EXPECT_EQ(base::getmaxval(QStringLiteral("iznos"), tbl, {}, 0.5), Value::number(99.5, 2));
    EXPECT_EQ(base::getmaxval(QStringLiteral("broj"), tbl, {}, 1), Value::text(QStringLiteral("   102")));

    engine::PropertyBag bag;
    bag.set(QStringLiteral("granica"), Value::number(50));
    EXPECT_EQ(base::getmaxval(QStringLiteral("iznos"), tbl, {}, 0, QStringLiteral("iznos < ?oreferenca.granica"), &bag),
              Value::number(12.5, 2));
    // The condition leaves the rows of 12.5 and 7.25, so the largest broj is 12 and the step gives
    // 13.
    EXPECT_EQ(base::getmaxval(QStringLiteral("broj"), tbl, {}, 1, QStringLiteral("iznos < ?oreferenca.granica"), &bag),
              Value::text(QStringLiteral("    13")));
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(TableKeysTest);

} // namespace
