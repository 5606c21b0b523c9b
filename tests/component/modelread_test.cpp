#include "modeltestsupport.h"

using namespace comptest;
using engine::Value;

namespace {

class ModelRead : public ModelDbTest {};

TEST_P(ModelRead, ReadsOneObjectWithItsSlavesAndEmbeddedLists)
{
    seed();
    build();
    EXPECT_EQ(model->getdefaultalias(), HEAD);
    ASSERT_TRUE(read(1001));
    EXPECT_EQ(cur(HEAD).visibleCount(), 1);
    EXPECT_EQ(num(HEAD, "uq_id"), 1001);
    // Only the header's own items, in key order, the first current.
    ASSERT_EQ(cur(ITEM).visibleCount(), 2);
    EXPECT_EQ(cur(ITEM).recno(), 1);
    EXPECT_EQ(text(ITEM, "opis"), QStringLiteral("a"));
    // The first item's documents: 2 rows from its memo, blank rows up to 9 + 1.
    ASSERT_EQ(cur(DOCS).recordCount(), 10);
    EXPECT_EQ(cur(DOCS).recno(), 1);
    EXPECT_EQ(text(DOCS, "doctype"), QStringLiteral("D1"));
    EXPECT_EQ(text(DOCS, "docref"), QStringLiteral("ref <1> & 'x'"));
    // The header's countries: 2 rows and blank ones up to 3 + 1.
    EXPECT_EQ(cur(RUTE).recordCount(), 4);
    EXPECT_EQ(text(RUTE, "zemlja"), QStringLiteral("HR"));

    const auto id = model->getobjid(HEAD);
    ASSERT_EQ(id->size(), 1);
    EXPECT_EQ(id->value(QStringLiteral("UQ_ID")).toNumber(), 1001);
    EXPECT_TRUE(model->getobjid(RUTE)->isEmpty());

    EXPECT_EQ(model->calls, QStringList({QStringLiteral("beforeread CA__MHEAD"), QStringLiteral("afterread CA__MHEAD 1")}));
}

TEST_P(ModelRead, EmbeddedListsOfferBlankRowsUpToTheCountPlusOne)
{
    struct Case {
        int rows, count, expected;
    };
    for (const Case &k : {Case{0, 9, 10}, Case{3, 10, 11}, Case{12, 10, 12}}) {
        SCOPED_TRACE(k.rows);
        run(QStringLiteral("DELETE FROM mitem"));
        run(QStringLiteral("DELETE FROM mhead"));
        seed(k.rows);
        build();
        model->setdatasourceprop(DOCS, QStringLiteral("startnumofrec"), Value::integer(k.count));
        ASSERT_TRUE(read(1001));
        EXPECT_EQ(cur(DOCS).recordCount(), k.expected);
        EXPECT_EQ(cur(DOCS).recno(), 1);
        EXPECT_EQ(text(DOCS, "doctype"), k.rows ? QStringLiteral("D1") : QString());
    }
}

TEST_P(ModelRead, ReloadAndMovesBringTheSlavesOfTheCurrentRow)
{
    seed();
    build();
    ASSERT_TRUE(model->datareload(HEAD));
    ASSERT_EQ(cur(HEAD).visibleCount(), 2);
    EXPECT_EQ(cur(ITEM).visibleCount(), 2);
    model->movenext(HEAD);
    EXPECT_EQ(num(HEAD, "uq_id"), 1002);
    ASSERT_EQ(cur(ITEM).visibleCount(), 1);
    EXPECT_EQ(text(ITEM, "opis"), QStringLiteral("c"));
    EXPECT_EQ(cur(RUTE).recordCount(), 4); // an empty memo: blank rows only
    EXPECT_EQ(text(RUTE, "zemlja"), QString());
    // On the last row a step forward stays there.
    model->movenext(HEAD);
    EXPECT_EQ(num(HEAD, "uq_id"), 1002);
    model->movefirst(HEAD);
    EXPECT_EQ(text(ITEM, "opis"), QStringLiteral("a"));

    // A dependent data source that may not navigate stops the moves, slaves included.
    model->setdatasourceprop(ITEM, QStringLiteral("parentalias"), Value::text(HEAD));
    model->setdatasourceprop(ITEM, QStringLiteral("lcannavigate"), Value::logical(false));
    EXPECT_FALSE(model->getdatasourceprop(HEAD, QStringLiteral("cannavigate")).toBool());
    model->movelast(HEAD);
    EXPECT_EQ(num(HEAD, "uq_id"), 1001);
    EXPECT_EQ(cur(ITEM).visibleCount(), 2);
    model->setdatasourceprop(ITEM, QStringLiteral("cannavigate"), Value::logical(true));
    model->movelast(HEAD);
    EXPECT_EQ(num(HEAD, "uq_id"), 1002);
    // Only the children follow: the header stays where it was moved by hand.
    cur(HEAD).goTop();
    model->movefirst(HEAD, true);
    EXPECT_EQ(num(HEAD, "uq_id"), 1001);
    EXPECT_EQ(cur(ITEM).visibleCount(), 2);
    EXPECT_TRUE(model->setdatasourceprop(QStringLiteral("nosuch"), QStringLiteral("updated"), Value::logical(true)));
}

TEST_P(ModelRead, AFailedQueryStopsTheReadAndItsCallers)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    // A key member that is no column of the table makes the header query fail.
    EXPECT_FALSE(model->dataread(HEAD, *objid({{"NOSUCH", Value::integer(1)}})));
    EXPECT_TRUE(model->calls.contains(QStringLiteral("afterread CA__MHEAD 0")));
    EXPECT_EQ(cur(ITEM).visibleCount(), 2); // the slaves were not read from what it left
    EXPECT_FALSE(notices.log.isEmpty());    // the adapter's message

    component::ParamObject bad;
    bad.set(QStringLiteral("searchmode"), Value::text(QStringLiteral("EXP")));
    bad.set(QStringLiteral("searchexp"), Value::text(QStringLiteral("nosuch = 1")));
    model->filterdata(bad);
    EXPECT_FALSE(model->datareload(HEAD));
    EXPECT_TRUE(model->calls.contains(QStringLiteral("afterreload CA__MHEAD 0")));
}

TEST_P(ModelRead, BeforeHooksVetoTheRead)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    model->calls.clear();
    model->veto << QStringLiteral("beforeread") << QStringLiteral("beforereload");
    EXPECT_FALSE(read(1002));
    EXPECT_FALSE(model->datareload(HEAD));
    EXPECT_EQ(cur(HEAD).visibleCount(), 1);
    EXPECT_EQ(num(HEAD, "uq_id"), 1001);
    EXPECT_EQ(model->calls, QStringList({QStringLiteral("beforeread CA__MHEAD"), QStringLiteral("beforereload CA__MHEAD")}));
}

TEST_P(ModelRead, MergedValuesAreBoundNotPasted)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    cur(HEAD).replace(QStringLiteral("naziv"), Value::text(QStringLiteral("O'Brien; DROP")));
    const auto merged = model->textmerge(QStringLiteral("mhead.naziv = '<<CA__MHEAD.NAZIV>>' AND mhead.uq_id = <<CA__MHEAD.UQ_ID>>"));
    ASSERT_TRUE(merged);
    const component::Condition &c = *merged;
    EXPECT_EQ(c.sql, QStringLiteral("mhead.naziv = ? AND mhead.uq_id = ?"));
    ASSERT_EQ(c.params.size(), 2u);
    EXPECT_EQ(c.params[0].toText(), QStringLiteral("O'Brien; DROP"));
    EXPECT_EQ(c.params[1].toNumber(), 1001);
}

TEST_P(ModelRead, AMergeRuleWithATypoIsReportedOnceAndItsSlaveReadsNothing)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    ASSERT_EQ(cur(ITEM).visibleCount(), 2);
    model->RefIntRules[2].SFilterExp = QStringLiteral(" mitem.pcguid = '<<CA__MHEAD.CGUIDD>>' ");
    reported.clear();
    // Every road that reads the slave: a read, a reload, a move; the items of the header
    // read before are gone too, and so are the documents of those items.
    EXPECT_FALSE(read(1002));
    EXPECT_EQ(cur(ITEM).visibleCount(), 0);
    EXPECT_EQ(cur(DOCS).visibleCount(), 10);
    EXPECT_EQ(text(DOCS, "doctype"), QString());
    EXPECT_FALSE(model->datareload(HEAD));
    EXPECT_EQ(cur(ITEM).visibleCount(), 0);
    model->filterdata(component::ParamObject());
    model->datareload(HEAD);
    model->movenext(HEAD);
    EXPECT_EQ(cur(ITEM).visibleCount(), 0);
    ASSERT_EQ(reported.size(), 1) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reported[0].contains(QStringLiteral("CA__MHEAD.CGUIDD"))) << reported[0].toStdString();
    // A delete whose cascade cannot find the items deletes nothing.
    EXPECT_FALSE(model->datadelete(HEAD, *objid({{"UQ_ID", Value::integer(1001)}})));
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mhead")).size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mitem")).size(), 3u);
}

TEST_P(ModelRead, DataSourcePropertiesGiveColumnsNamesAndTheAdapter)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    const component::DataSourceProp columns = model->getdatasourceprop(QStringLiteral(" ca__mhead "), QStringLiteral("columns"));
    ASSERT_NE(columns.columns(), nullptr);
    QStringList described;
    for (int i = 0; i < columns.columns()->size(); ++i) {
        const component::ParamRef c = columns.columns()->at(i);
        EXPECT_EQ(columns.columns()->keyAt(i), c->value(QStringLiteral("name")).toText());
        described << QStringLiteral("%1 %2(%3,%4)")
                         .arg(c->value(QStringLiteral("name")).toText(), c->value(QStringLiteral("type")).toText())
                         .arg(c->value(QStringLiteral("width")).toNumber())
                         .arg(c->value(QStringLiteral("decimals")).toNumber());
    }
    EXPECT_EQ(described, QStringList({QStringLiteral("UQ_ID I(4,0)"), QStringLiteral("CGUID C(32,0)"), QStringLiteral("BROJ C(10,0)"),
                                      QStringLiteral("NAZIV C(30,0)"), QStringLiteral("RUTE M(4,0)")}));
    ASSERT_NE(columns.columns()->find(QStringLiteral("naziv")), nullptr) << "keyed by the column name";
    // An embedded list is an open cursor too, and has no adapter.
    for (const char *name : {"COLNAMES", "COLUMNNAMES"}) {
        const component::DataSourceProp names = model->getdatasourceprop(RUTE, QString::fromLatin1(name));
        ASSERT_NE(names.names(), nullptr) << name;
        EXPECT_EQ(*names.names(), QStringList({QStringLiteral("ZEMLJA")}));
    }
    EXPECT_EQ(model->getdatasourceprop(HEAD, QStringLiteral("ADAPTER")).object(), model->entry(HEAD)->adapter);
    EXPECT_EQ(model->getdatasourceprop(RUTE, QStringLiteral("ADAPTER")).object(), nullptr);
    // A value answer reads as its value; a cursor that is not open has no columns.
    EXPECT_EQ(model->getdatasourceprop(HEAD, QStringLiteral("DATAMANMODE")).toNumber(), 0);
    const component::DataSourceProp none = model->getdatasourceprop(QStringLiteral("CA__NOSUCH"), QStringLiteral("COLUMNS"));
    ASSERT_NE(none.columns(), nullptr);
    EXPECT_TRUE(none.columns()->isEmpty());
}

COMPONENT_TEST_ON_BOTH_ENGINES(ModelRead);

} // namespace
