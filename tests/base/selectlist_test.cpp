#include "base/selectlist.h"

#include "engine/datasession.h"

#include <gtest/gtest.h>

using namespace base;

namespace {

struct TextCase {
    const char *in;
    const char *out;
};

TEST(SelectList, FieldReferenceAroundTheFirstDot)
{
    const TextCase cases[] = {
        {"sum(f.iznos)", "F.IZNOS"},
        {"nvl(a.naziv, ' ') as naziv", "A.NAZIV"},
        {"p.sifra||p.naziv", "P.SIFRA||P.NAZIV"}, // the reference runs to the next stop character
        {"1.5 * x", ""},                         // a decimal number
        {"iznos", ""},
        {"'a.b' + t.c", "T.C"}, // a dot inside a quoted literal is not a reference
    };
    for (const auto &c : cases) EXPECT_EQ(sqlFildInFunc(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SelectList, ItemsSplitOutsideCallsAndLiterals)
{
    struct Case {
        const char *list, *excepted, *delimiter, *out;
    };
    const Case cases[] = {
        {"a.x, substr(a.naziv, 1, 3) as kratko, 'a, b' as q", "", ";",
         "A.X;SUBSTR(A.NAZIV, 1, 3) AS KRATKO;'A, B' AS Q"},
        {"a.x, b.y, nvl(c.z, 0) as z", "b.y", ";", "A.X;NVL(C.Z, 0) AS Z"},
        {"a.x, b.y, c.z", "a.x;c.z;", "|", "B.Y"},
        // while some name is excepted, an item without a table.field reference goes too
        {"a.x, 0 as nula, count(*) as n", "b.y", ",", "A.X"},
        {"a.x, 0 as nula", "", ",", "A.X,0 AS NULA"},
        {"", "", ";", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReturnSqlFildList(QString::fromUtf8(c.list), QString::fromUtf8(c.excepted), QString::fromUtf8(c.delimiter)),
                  QString::fromUtf8(c.out))
            << c.list << " / " << c.excepted;
}

TEST(SelectList, GroupByOfThePlainItems)
{
    struct Case {
        const char *items, *excepted, *out;
    };
    const Case cases[] = {
        {"a.sifra;a.naziv as naziv;sum(b.iznos) as iznos;count(*) as n", "", "A.SIFRA,A.NAZIV"},
        {"a.sifra;a.naziv;b.mjesto", "a.naziv", "A.SIFRA,B.MJESTO"},
        {"a.sifra;0 as nula", "", "A.SIFRA"}, // a constant adds no entry
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreateGroupBy(QString::fromUtf8(c.items), QString::fromUtf8(c.excepted)), QString::fromUtf8(c.out)) << c.items;
}

TEST(SelectList, AggregateOfASelectListForAGroupBy)
{
    struct Case {
        const char *list, *groupBy, *out;
    };
    const Case cases[] = {
        // kept: the grouped item, the item whose AS name is grouped, the aggregate; the others wrapped
        {"a.sifra, a.naziv as naziv, a.mjesto, sum(b.iznos) as iznos, b.opis as napomena", "a.sifra, naziv",
         "A.SIFRA,A.NAZIV AS NAZIV,MAX(A.MJESTO) AS MJESTO,SUM(B.IZNOS) AS IZNOS,MAX(B.OPIS) AS NAPOMENA"},
        // the AS of a function call inside the item is not the item's AS name
        {"cast(a.broj as integer) as broj, a.sifra", "a.sifra",
         "MAX(CAST(A.BROJ AS INTEGER)) AS BROJ,A.SIFRA"},
        // a grouped name is matched whole: BA.X does not group A.X
        {"a.x, ba.x as y", "ba.x", "MAX(A.X) AS X,MAX(BA.X) AS Y"},
        {"iznos, 'x' as oznaka", "", "MAX(IZNOS) AS IZNOS,MAX('X') AS OZNAKA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MakeAgregate(QString::fromUtf8(c.list), QString::fromUtf8(c.groupBy)), QString::fromUtf8(c.out)) << c.list;
}

TEST(SelectList, ItemsByTheirAsNames)
{
    struct Case {
        const char *items, *wanted, *out;
    };
    const Case cases[] = {
        {"a.sifra as sif;a.naziv as naz;a.mjesto as mj", "naz;mj;", "A.NAZIV AS NAZ,A.MJESTO AS MJ"},
        {"a.sifra as sif;a.naziv as naz", "sif;naz", "A.SIFRA AS SIF"}, // the last wanted name lacks its ";"
        {"a.sifra;b.naziv", "naziv;", "B.NAZIV"},                      // without AS: from the third character
        {"t.alias as a;t.klasa", "a;", "T.ALIAS AS A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ifinasstring(QString::fromUtf8(c.items), QString::fromUtf8(c.wanted)), QString::fromUtf8(c.out)) << c.items;
}

TEST(SelectList, AliasesRemoved)
{
    const TextCase cases[] = {
        {"a.sifra, b.naziv ,mjesto", "sifra,naziv,mjesto"},
        {"data.tbl.polje", "tbl"},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(removealias(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SelectList, FieldNamesOfAnAlias)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    ASSERT_NE(session.create(QStringLiteral("partner"), QStringLiteral("uq_id I, id C(5), sifra C(10), naziv C(40)")),
              nullptr);
    EXPECT_EQ(listapolja(QStringLiteral("partner")), QStringLiteral("UQ_ID;ID;SIFRA;NAZIV"));
    EXPECT_EQ(listapolja(QStringLiteral("partner"), QStringLiteral("naziv")), QStringLiteral("UQ_ID;ID;SIFRA"));
    // the names are found anywhere in the excepted text: excepting UQ_ID leaves out ID too
    EXPECT_EQ(listapolja(QStringLiteral("partner"), QStringLiteral("uq_id;")), QStringLiteral("SIFRA;NAZIV"));
    EXPECT_EQ(listapolja(QStringLiteral("nema")), QString());
}

} // namespace
