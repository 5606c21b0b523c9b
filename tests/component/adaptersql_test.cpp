/*
 * Checks the adapter's work on text and values without a database. A SELECT goes through sqlparser
 * into the clauses of sqlobject, and requery joins them with the current joins and filter into
 * SelectCmd. With no connection the fill that follows fails, but the rebuilt text and its
 * parameters remain to be compared. The other tests cover literals, bound conditions, the cursor
 * schema and the parameters given to Init; those that depend on a data session make one current
 * with a SessionGuard.
 */
#include "componenttestsupport.h"

#include "engine/cursor.h"

#include <gtest/gtest.h>

using component::Condition;
using component::xcastd2;
using engine::Value;

namespace {

/// The clauses of a parsed text, each without its trailing blanks, for comparing.
struct Clauses {
    // The cases fill this struct by position, so the order of the members matters: having comes
    // before group, unlike in a SELECT.
    QString fields, from, where, having, group, order;
    // Zero stands for a SELECT without TOP.
    int top = 0;
};

// Each text gets a fresh adapter, so no clause of an earlier text can remain in the result.
Clauses parsed(const QString &text)
{
    xcastd2 a;
    a.Init();
    a.sqlparser(text);
    const auto &s = a.sqlobject;
    auto t = [](const QString &x) { return x.trimmed(); };
    return {t(s.fields), t(s.from), t(s.where.sql), t(s.having), t(s.group), t(s.order), s.top};
}

/// An adapter of table `t` without a connection, as for the text tests.
std::unique_ptr<xcastd2> adapterOf(const QString &table, const QString &engineName = QStringLiteral("NATIVE"))
{
    auto a = std::make_unique<xcastd2>();
    a->Init();
    // This name, in capitals, is the one shown in the message of a failed fill, as in CA__GDITEM;
    // the alias below is in small letters.
    a->setObjectName(QStringLiteral("CA__") + table.toUpper());
    a->Tables = table;
    a->Alias = QStringLiteral("ca__") + table;
    a->engineName = engineName;
    return a;
}

} // namespace

TEST(AdapterParserTest, ClausesOfTheConfiguredSelect)
{
    // The parser puts its tokens together again with single blanks, so count(*) comes back as
    // count ( * ). Keywords inside quotes or inside a bracketed subselect start no clause: the
    // inner WHERE of the IN case stays part of the outer one. An INTO CURSOR part is dropped and a
    // closing semicolon is ignored.
    struct Case {
        const char *text;
        Clauses want;
    } cases[] = {
        {"select * from drzave ORDER BY naziv", {"*", "drzave", "", "", "", "naziv", 0}},
        {"SeLeCt TOP 5 a, b FrOm t", {"a , b", "t", "", "", "", "", 5}},
        {"select a from t into cursor x where b = 1", {"a", "t", "b = 1", "", "", "", 0}},
        {"SELECT x FROM t WHERE x IN (SELECT y FROM z WHERE w = 1) ORDER BY x",
         {"x", "t", "x IN ( SELECT y FROM z WHERE w = 1 )", "", "", "x", 0}},
        {"select naziv from t where naziv = 'Order by From, where' and Kod = \"A b\"",
         {"naziv", "t", "naziv = 'Order by From, where' and Kod = \"A b\"", "", "", "", 0}},
        {"select sifra, count(*) from t group by sifra having count(*) > 1 order by 2 desc",
         {"sifra , count ( * )", "t", "", "count ( * ) > 1", "sifra", "2 desc", 0}},
        {"select a\r\nfrom\tt;", {"a", "t", "", "", "", "", 0}},
        {"select * from gditem join gdhead on gditem.puq_id = gdhead.uq_id",
         {"*", "gditem join gdhead on gditem.puq_id = gdhead.uq_id", "", "", "", "", 0}},
    };
    for (const Case &c : cases) {
        const Clauses got = parsed(QString::fromUtf8(c.text));
        EXPECT_EQ(got.fields, c.want.fields) << c.text;
        EXPECT_EQ(got.from, c.want.from) << c.text;
        EXPECT_EQ(got.where, c.want.where) << c.text;
        EXPECT_EQ(got.having, c.want.having) << c.text;
        EXPECT_EQ(got.group, c.want.group) << c.text;
        EXPECT_EQ(got.order, c.want.order) << c.text;
        EXPECT_EQ(got.top, c.want.top) << c.text;
    }
}

TEST(AdapterSelectTest, TheRebuiltSelectJoinsItsClausesWithJoinsAndFilter)
{
    // The recorder has to exist before the first requery, because the message of the failed fill
    // is read from it.
    NoticeRecorder notices;
    auto a = adapterOf(QStringLiteral("gditem"));
    // The WHERE configured here does not appear in the rebuilt text: the filter takes its place,
    // and an empty filter leaves no condition at all. ORDER BY is kept.
    a->sqlparser(QStringLiteral("select * from gditem where stari = 1 order by rbr"));
    auto joins = std::make_shared<std::vector<component::JoinItem>>();
    joins->push_back({QStringLiteral("GDHEAD"), QStringLiteral("gditem.puq_id = gdhead.uq_id")});
    joins->push_back({QStringLiteral("GDTEXT"), QStringLiteral("gdtext.cguid = gditem.cguid")});
    a->setjoin(joins);
    a->setfilter({QStringLiteral("gditem.pcguid = ?"), {Value::text(QStringLiteral("AB"))}});
    a->setfilter({QStringLiteral("gditem.pcguid = ? AND gditem.puq_id = ?"), {Value::text(QStringLiteral("CD")), Value::integer(7)}});

    // No connection: the text is rebuilt, the fill fails and shows its message.
    EXPECT_FALSE(a->requery(true));
    // The star becomes gditem.* so that the joined tables add no columns. Joins follow in the
    // order they were added, and simplified() evens out the blanks between the parts.
    EXPECT_EQ(a->SelectCmd.simplified(),
              QStringLiteral("SELECT gditem.* FROM gditem JOIN GDHEAD ON gditem.puq_id = gdhead.uq_id "
                             "JOIN GDTEXT ON gdtext.cguid = gditem.cguid "
                             "WHERE gditem.pcguid = ? AND gditem.puq_id = ? ORDER BY rbr"));
    ASSERT_EQ(a->selectParams().size(), 2u) << "only the second filter counts";
    EXPECT_EQ(a->selectParams()[0].toText(), QStringLiteral("CD"));
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("box:Greška u CA [CA__GDITEM] [") + a->SelectCmd.trimmed() + QLatin1Char(']')});

    // The collection is changed after setjoin and without calling it again; the adapter shares it,
    // so the next requery picks up the third join.
    joins->push_back({QStringLiteral("GDX"), QStringLiteral("1 = 1")});
    a->setfilter({});
    a->requery(true);
    EXPECT_TRUE(a->SelectCmd.contains(QStringLiteral("JOIN GDX ON"))) << "the adapter reads the rule's own collection";
    EXPECT_FALSE(a->SelectCmd.contains(QStringLiteral("WHERE"))) << "an empty filter leaves no WHERE";
    EXPECT_TRUE(a->selectParams().empty());

    auto top = adapterOf(QStringLiteral("t"));
    top->sqlparser(QStringLiteral("SELECT TOP 5 a, b FROM t"));
    top->requery();
    // Each listed field gets the table's name in front, and the row limit is carried over.
    EXPECT_EQ(top->SelectCmd.simplified(), QStringLiteral("SELECT TOP 5 t.a, t.b FROM t"));

    auto empty = adapterOf(QStringLiteral("t"));
    empty->sqlparser(QString());
    empty->requery();
    EXPECT_TRUE(empty->SelectCmd.trimmed().isEmpty()) << "no field list, no SELECT part";
}

TEST(AdapterLiteralTest, LiteralsOfEachEngine)
{
    const QDate d(2024, 3, 7);
    const QDateTime t = engine::makeDateTime(d, QTime(9, 5, 30));
    // Numbers drop decimals that are not needed, so -3 with two decimals gives -3. Text doubles
    // its quotes and keeps its trailing blanks. The engines differ in logicals and dates only. An
    // empty date becomes NULL, but a null value gives an empty string, so a caller has to handle
    // null before pasting the result.
    struct Case {
        const char *name;
        Value value;
        QString native;
        QString odbc;
    } cases[] = {
        {"whole number", Value::number(12), QStringLiteral("12"), QStringLiteral("12")},
        {"negative whole", Value::number(-3, 2), QStringLiteral("-3"), QStringLiteral("-3")},
        {"integer", Value::integer(40), QStringLiteral("40"), QStringLiteral("40")},
        {"decimals", Value::number(12.5), QStringLiteral("12.5"), QStringLiteral("12.5")},
        {"currency", Value::currency(7.25), QStringLiteral("7.25"), QStringLiteral("7.25")},
        {"text with quote", Value::text(QStringLiteral("O'Hara  ")), QStringLiteral("'O''Hara  '"), QStringLiteral("'O''Hara  '")},
        {"true", Value::logical(true), QStringLiteral(".T."), QStringLiteral("1")},
        {"false", Value::logical(false), QStringLiteral(".F."), QStringLiteral("0")},
        {"date", Value::date(d), QStringLiteral("{^2024-03-07}"), QStringLiteral("{d '2024-03-07'}")},
        {"date-time", Value::dateTime(t), QStringLiteral("{^2024-03-07 09:05:30}"), QStringLiteral("{ts '2024-03-07 09:05:30'}")},
        {"empty date", Value::date(QDate()), QStringLiteral("NULL"), QStringLiteral("NULL")},
        {"null", Value::null(engine::Type::Character), QString(), QString()},
    };
    auto native = adapterOf(QStringLiteral("t"), QStringLiteral("NATIVE"));
    auto odbc = adapterOf(QStringLiteral("t"), QStringLiteral("ODBC"));
    for (const Case &c : cases) {
        EXPECT_EQ(native->sqlencode(c.value), c.native) << c.name;
        EXPECT_EQ(odbc->sqlencode(c.value), c.odbc) << c.name;
    }
    // The decimal point is a point whatever the data session shows.
    engine::DataSession comma;
    comma.settings().decimalPoint = QLatin1Char(',');
    // The guard makes the session with the decimal comma the current one. An encoder that followed
    // its settings would give 0,5, which SQL reads as two values.
    engine::SessionGuard guard(comma);
    EXPECT_EQ(native->sqlencode(Value::number(0.5)), QStringLiteral("0.5"));
}

TEST(AdapterConditionTest, KeyAndValueConditionsBindTheirValues)
{
    auto native = adapterOf(QStringLiteral("drzave"), QStringLiteral("NATIVE"));
    auto odbc = adapterOf(QStringLiteral("drzave"), QStringLiteral("ODBC"));
    const auto key = comptest::bag({{"UQ_ID", Value::integer(5)}});

    Condition c = native->idtofilter(key);
    // The native engine compares keys with ==, ODBC with a single =. The key itself goes into
    // params and leaves only a question mark in the text.
    EXPECT_EQ(c.sql, QStringLiteral("drzave.UQ_ID == ?"));
    ASSERT_EQ(c.params.size(), 1u);
    EXPECT_EQ(c.params[0].toInteger(), 5);
    EXPECT_EQ(odbc->idtofilter(key).sql, QStringLiteral("drzave.UQ_ID = ?"));
    // With A as second argument the field is qualified by the cursor's alias and not by the table.
    EXPECT_EQ(native->idtofilter(key, QStringLiteral("A")).sql, QStringLiteral("ca__drzave.UQ_ID == ?"));
    EXPECT_TRUE(native->idtofilter(engine::PropertyBag()).isEmpty());

    const Condition v = odbc->objtofilter(comptest::bag({{"sifra", Value::text(QStringLiteral("HR"))}, {"naziv", Value::text(QStringLiteral("O'Hara"))}}));
    // The fields come out ordered by name and not as they were given: sifra was put in first but
    // naziv leads. The parameters have to follow the same order, or each value would be bound to
    // the wrong field.
    EXPECT_EQ(v.sql, QStringLiteral("naziv = ? AND sifra = ?"));
    ASSERT_EQ(v.params.size(), 2u);
    EXPECT_EQ(v.params[0].toText(), QStringLiteral("O'Hara"));

    // The uniqueness test leaves the current row out.
    const Condition both = v.joined(QStringLiteral(" AND NOT "), odbc->idtofilter(key));
    // Each side is put in brackets, so that NOT covers the whole second condition. The parameters
    // are appended in the same order, two and then one.
    EXPECT_EQ(both.sql, QStringLiteral("(naziv = ? AND sifra = ?) AND NOT (drzave.UQ_ID = ?)"));
    EXPECT_EQ(both.params.size(), 3u);
    // An empty left side adds neither the connecting word nor brackets, so conditions can be built
    // up from nothing.
    EXPECT_EQ(Condition{}.joined(QStringLiteral(" AND "), v).sql, v.sql);
}

TEST(AdapterSchemaTest, TheSchemaListsTheCursorsFieldsDateTimesIncluded)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    auto a = adapterOf(QStringLiteral("t"));
    ASSERT_NE(session.create(QStringLiteral("ca__t"), QStringLiteral("uq_id I, naziv C(40), iznos N(12,2), promjena T, aktivan L")), nullptr);
    const QString want = QStringLiteral("uq_id I(4,0),naziv C(40,0),iznos N(12,2),promjena T(8,0),aktivan L(1,0)");
    EXPECT_EQ(a->buildcursorschema(QStringLiteral("ca__t"), QStringLiteral("NATIVE")), want);
    // Neither the alias nor the engine name depends on letter case. An unknown engine or a cursor
    // that is not open gives an empty schema.
    EXPECT_EQ(a->buildcursorschema(QStringLiteral("CA__T"), QStringLiteral("odbc")), want) << "a date-time stays a date-time";
    EXPECT_TRUE(a->buildcursorschema(QStringLiteral("ca__t"), QStringLiteral("FOX")).isEmpty());
    EXPECT_TRUE(a->buildcursorschema(QStringLiteral("nema"), QStringLiteral("NATIVE")).isEmpty());
}

TEST(AdapterParamTest, ConfigdataIsKeptWholeAndUnknownMembersAreIgnored)
{
    auto config = component::ParamObject::create();
    config->set(QStringLiteral("Alias"), Value::text(QStringLiteral("ca__t")));
    component::ParamObject given;
    given.setObject(QStringLiteral("CONFIGDATA"), config);
    given.set(QStringLiteral("nepoznato"), Value::integer(1));
    given.set(QStringLiteral("KeyFieldValueRetreiveMode"), Value::text(QStringLiteral("C")));
    xcastd2 a;
    a.Init(&given);
    // The configuration object is only stored at this point. Its Alias would reach the adapter
    // with Autoconfig, which is not given here, while the mode handed over directly takes effect
    // at once.
    EXPECT_EQ(a.configdata, config);
    EXPECT_FALSE(a.hasNamedProperty(QStringLiteral("nepoznato")));
    EXPECT_EQ(a.keyfieldvalueretreivemode, QStringLiteral("C"));
    EXPECT_TRUE(a.Alias.isEmpty()) << "without Autoconfig the configuration is not applied";

    xcastd2 plain;
    plain.Init();
    // Init without parameters still provides a configuration object, so code that reads it needs
    // no null check, and the key mode falls back to M.
    ASSERT_TRUE(plain.configdata);
    EXPECT_EQ(plain.configdata->size(), 1);
    EXPECT_EQ(plain.keyfieldvalueretreivemode, QStringLiteral("M"));
}
