// The adapter reads a table larger than its first chunk a chunk at a time: the component shows
// the rows of its SELECT in the order the cursor orders them (Croatian letters in code order,
// NULL as blank, then the key), its searches and filters are answered by the table, and its
// saves after scrolling and its refused conflicts are as before.

#include "componenttestsupport.h"

#include "component/model.h"

#include "engine/cursor.h"

#include <gtest/gtest.h>

using engine::Value;

namespace {

constexpr int kPeople = 600;
const QString kAlias = QStringLiteral("CA__OSOBE");

class AdapterChunksTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        static const char *names[] = {"Horvat", "Kovač", "Babić", "Marić", "Jurić", "Novak", "Šimić", "Čačić", "Ćosić",
                                      "Đurić", "Žagar", "Zorić", "", "knežević", "Kovačević", "Lj"};
        ASSERT_TRUE(conn().begin());
        for (int i = 0; i < kPeople; ++i) {
            const int key = 100 + (i * 101) % kPeople; // stored out of key order
            const Value name = i % 19 == 7 ? Value::null(engine::Type::Character) : Value::text(QString::fromUtf8(names[i % 16]));
            run(QStringLiteral("INSERT INTO osobe (uq_id, cguid, puq_id, prezime, iznos) VALUES (?, ?, ?, ?, ?)"),
                {Value::integer(key), Value::text(QStringLiteral("P%1").arg(key)), Value::integer(1 + i % 3), name,
                 i % 13 == 0 ? Value::null(engine::Type::Numeric) : Value::number(i % 40, 2)});
        }
        ASSERT_TRUE(conn().commit());
        if (!isSqlite()) rows(QStringLiteral("SELECT setval('sq_osobe_uq_id', 5000)"));
    }

    /// A model over the people with the adapter the factory would make for `select`.
    void build(const QString &select)
    {
        model = std::make_unique<component::xdestd2>();
        component::modelconfigdata config;
        component::refintrule top;
        top.Slave = kAlias;
        config.RefIntRules.push_back(top);
        model->configdata = config;
        auto params = component::ParamObject::create();
        params->set(QStringLiteral("Autoconfig"), Value::logical(true));
        model->Init(params.get());
        component::datasourceentry e;
        e.alias = kAlias;
        e.adapter = makeAdapter(configFor(QStringLiteral("osobe"), QStringLiteral("C"), select)).release();
        model->adddatasource(e);
    }

    engine::Cursor &cursor() { return *model->cursorOf(kAlias); }

    /// The whole table in stored order, as a cursor of the same columns (the reference).
    engine::Cursor *whole()
    {
        const auto rs = conn().query(QStringLiteral("SELECT * FROM osobe ORDER BY uq_id"));
        EXPECT_TRUE(rs.has_value());
        engine::Cursor *c = reference.create(QStringLiteral("osobe"), rs->fields);
        EXPECT_TRUE(c->loadRows(rs->rows));
        return c;
    }

    static QStringList walk(engine::Cursor &c)
    {
        QStringList out;
        const int key = c.fieldIndex(QStringLiteral("uq_id"));
        const int name = c.fieldIndex(QStringLiteral("prezime"));
        c.goTop();
        while (!c.eof()) {
            out << QStringLiteral("%1 %2").arg(c.value(key).toInteger()).arg(engine::rtrim(c.value(name).toText()));
            c.skip(1);
        }
        return out;
    }

    static component::ParamRef search(const char *mode, const char *field, const Value &value)
    {
        auto p = component::ParamObject::create();
        p->set(QStringLiteral("searchmode"), Value::text(QString::fromLatin1(mode)));
        p->set(QStringLiteral("searchfld"), Value::text(QString::fromLatin1(field)));
        p->set(QStringLiteral("searchval"), value);
        return p;
    }

    std::unique_ptr<component::xdestd2> model;
    engine::DataSession reference;
};

COMPONENT_TEST_ON_BOTH_ENGINES(AdapterChunksTest);

} // namespace

TEST_P(AdapterChunksTest, TheFirstChunkIsReadAtOnceAndEveryRowShowsInTheOrderOfTheSelect)
{
    struct Case {
        const char *select;
        const char *tag;   // the same order on the whole table; empty: stored order
        bool descending;
        const char *filter;
    };
    const Case cases[] = {
        {"select * from osobe order by uq_id", "", false, ""},
        {"select * from osobe order by prezime", "prezime", false, ""},
        {"select * from osobe order by osobe.prezime desc", "prezime", true, ""},
        {"select * from osobe where puq_id = 2 order by iznos", "iznos", false, "puq_id = 2"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.select);
        build(QString::fromLatin1(k.select));
        ASSERT_TRUE(model->datareload(kAlias));
        EXPECT_EQ(cursor().heldCount(), 50);
        EXPECT_TRUE(cursor().isPartial());
        engine::Cursor *w = whole();
        if (*k.tag) {
            ASSERT_TRUE(w->addTag(QStringLiteral("t"), QString::fromLatin1(k.tag), k.descending));
        }
        if (*k.filter) {
            ASSERT_TRUE(w->setFilter(QString::fromLatin1(k.filter)));
        }
        EXPECT_EQ(walk(cursor()), walk(*w));
        EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(AdapterChunksTest, SearchesAndFiltersAreAnsweredByTheTable)
{
    build(QStringLiteral("select * from osobe order by prezime"));
    ASSERT_TRUE(model->datareload(kAlias));
    engine::Cursor *w = whole();
    ASSERT_TRUE(w->addTag(QStringLiteral("t"), QStringLiteral("prezime")));
    const int name = w->fieldIndex(QStringLiteral("prezime"));
    // PART: the first name that begins with the text, letter case counting; then each F8 the
    // next one, in the order of the window.
    auto keyOf = [](engine::Cursor &c) { return c.value(QStringLiteral("uq_id"))->toInteger(); };
    for (const char *typed : {"Žag", "Kovač", "kne", "Zz"}) {
        SCOPED_TRACE(typed);
        const QString t = QString::fromUtf8(typed);
        std::vector<qint64> expected;
        if (w->locate([name, t](const engine::Cursor &c, int r) { return c.valueAt(r, name).toText().startsWith(t); })) {
            do {
                expected.push_back(keyOf(*w));
            } while (w->continueLocate());
        }
        std::vector<qint64> got;
        if (model->finddata(*search("PART", "prezime", Value::text(t + QStringLiteral("  "))))) {
            got.push_back(keyOf(cursor()));
            while (got.size() <= expected.size() && model->findnextdata(*search("PART", "prezime", Value::text(t)))) {
                if (keyOf(cursor()) == got.back()) break; // the last match stays where it is
                got.push_back(keyOf(cursor()));
            }
        }
        EXPECT_EQ(got, expected);
    }
    // FLD: only the text as the cursor holds it, padded to the width.
    EXPECT_FALSE(model->finddata(*search("FLD", "prezime", Value::text(QString::fromUtf8("Žagar")))));
    EXPECT_TRUE(model->finddata(*search("FLD", "prezime", Value::text(QString::fromUtf8("Žagar").leftJustified(40)))));
    EXPECT_EQ(engine::rtrim(cursor().value(QStringLiteral("prezime"))->toText()), QString::fromUtf8("Žagar"));
    EXPECT_LT(cursor().heldCount(), kPeople) << "a search read every row";
    // A filter by the beginning of a value, then a reload: the table gives only those rows.
    model->filterdata(*search("PART", "prezime", Value::text(QStringLiteral("Kov"))));
    ASSERT_TRUE(model->datareload(kAlias));
    ASSERT_TRUE(w->setFilter(QStringLiteral("prezime = 'Kov'")));
    EXPECT_EQ(walk(cursor()), walk(*w));
    EXPECT_TRUE(notices.log.isEmpty()) << notices.log.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AdapterChunksTest, ASaveAfterScrollingIsWrittenAndAConflictIsRefusedAsBefore)
{
    build(QStringLiteral("select * from osobe order by uq_id"));
    ASSERT_TRUE(model->datareload(kAlias));
    engine::Cursor &c = cursor();
    ASSERT_TRUE(c.goBottom());
    const qint64 last = c.value(QStringLiteral("uq_id"))->toInteger();
    ASSERT_TRUE(c.replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Zadnji"))));
    c.skip(-60);
    const qint64 middle = c.value(QStringLiteral("uq_id"))->toInteger();
    ASSERT_TRUE(c.replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Srednji"))));
    EXPECT_LT(c.heldCount(), kPeople);
    ASSERT_TRUE(model->datasave(kAlias));
    EXPECT_FALSE(c.hasPendingChanges());
    auto nameOf = [this](qint64 key) {
        const auto r = rows(QStringLiteral("SELECT prezime FROM osobe WHERE uq_id = ?"), {Value::integer(key)});
        return r.empty() ? QString() : engine::rtrim(r[0][0].toText());
    };
    EXPECT_EQ(nameOf(last), QStringLiteral("Zadnji"));
    EXPECT_EQ(nameOf(middle), QStringLiteral("Srednji"));

    // Another workstation changes the row first: the save is refused, the change stays.
    c.skip(10);
    const qint64 k = c.value(QStringLiteral("uq_id"))->toInteger();
    ASSERT_TRUE(c.replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Moje"))));
    run(QStringLiteral("UPDATE osobe SET prezime = 'Tude' WHERE uq_id = ?"), {Value::integer(k)});
    EXPECT_FALSE(model->datasave(kAlias));
    EXPECT_TRUE(c.hasPendingChanges());
    EXPECT_EQ(nameOf(k), QStringLiteral("Tude"));
}
