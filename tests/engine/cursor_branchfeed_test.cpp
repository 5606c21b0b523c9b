// A table keyed by branch keys (a two-character branch prefix, then a zero-padded number) read in
// chunks shows what the same table read whole shows: keys of several branches in their text
// order, pages forward and back, finds and the "after" condition, rows appended here after
// every stored row; a stored key of another form fails the read and is reported. Both engines.

#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "engine/tablefeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using engine::Connection;
using engine::Cursor;
using engine::DataSession;
using engine::Value;

namespace {

const char *kSchema = R"(
TABLE faktura_z
uq_id K(10)
ozn_dok C(12)
iznos N(10,2)
KEY uq_id

TABLE oznaka
uq_id C(10)
naziv C(10)
KEY uq_id

TABLE veza
uq_id I NOT NULL
prva C(10)
druga C(10)
KEY uq_id
)";

std::string str(const QString &s) { return s.toStdString(); }

/// Keys of four branches, numbers of one to nine digits; inserted out of order below.
QStringList keysOfTable()
{
    QStringList keys;
    for (const char *prefix : {"01", "02", "0A", "A1"})
        for (int n : {1, 9, 10, 11, 99, 100, 12345, 99999999}) keys << QString::fromLatin1(prefix) + QString::number(n).rightJustified(8, QLatin1Char('0'));
    return keys;
}

class BranchFeedTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kSchema), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
        keys = keysOfTable();
        for (int i = 0; i < keys.size(); ++i) {
            const int k = (i * 13) % int(keys.size()); // 13 is prime to 32: every key once
            ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO faktura_z (uq_id, ozn_dok, iznos) VALUES (?, ?, ?)"),
                                  {Value::text(keys[k]), Value::text(QStringLiteral("D%1").arg(k % 5)), Value::number(k * 1.5, 2)}))
                << str(conn.lastError());
        }
        std::sort(keys.begin(), keys.end()); // code order: digits before capital letters
    }

    Cursor *whole(DataSession &s, const QString &table)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM %1 ORDER BY uq_id").arg(table));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        Cursor *c = s.create(table, rs->fields);
        c->setBufferMode(engine::BufferMode::Table);
        EXPECT_TRUE(c->loadRows(rs->rows));
        return c;
    }

    /// The table over a feed started as the windows start it; null when it cannot be read so.
    Cursor *chunked(DataSession &s, const QString &table, QString *error = nullptr)
    {
        engine::TableFeed::Source source;
        source.table = table;
        auto feed = std::make_unique<engine::TableFeed>(conn, source);
        engine::TableFeed::Start first = feed->start(3);
        if (!first.result) {
            if (error) *error = first.error;
            unsuited = first.unsuited;
            return nullptr;
        }
        Cursor *c = s.create(table, first.result->fields);
        c->setBufferMode(engine::BufferMode::Table);
        QString why;
        EXPECT_TRUE(c->attachFeed(std::move(feed), {3, 4, [this](const QString &w) { failures << w; }}, &why,
                                  std::move(first.result->rows)))
            << str(why);
        return c;
    }

    static QStringList forward(Cursor &c)
    {
        QStringList out;
        c.goTop();
        while (!c.eof()) {
            out << row(c);
            if (!c.skip(1)) break;
        }
        return out;
    }

    static QStringList backward(Cursor &c)
    {
        QStringList out;
        c.goBottom();
        while (!c.eof()) {
            out.prepend(row(c));
            c.skip(-1);
            if (c.bof()) break;
        }
        return out;
    }

    static QString row(const Cursor &c)
    {
        QStringList v;
        for (int f = 0; f < c.fieldCount(); ++f) v << engine::valueText(c.value(f));
        return v.join(QLatin1Char('|'));
    }

    static QString key(const Cursor &c) { return c.value(QStringLiteral("uq_id"))->toText(); }

    QStringList keys;
    QStringList failures;
    bool unsuited = false;
};

TEST_P(BranchFeedTest, RanksOrderAsTheKeysAndOnlyBranchKeysRank)
{
    DataSession s;
    Cursor *c = chunked(s, QStringLiteral("faktura_z"));
    ASSERT_NE(c, nullptr);
    engine::TableFeed::Source source;
    source.table = QStringLiteral("faktura_z");
    engine::TableFeed feed(conn, c->fields(), source);
    ASSERT_TRUE(feed.isValid()) << str(feed.lastError());
    QStringList sorted = keys;
    sorted << QStringLiteral("0000000000") << QStringLiteral("ZZ99999999") << QStringLiteral("0Z00000000") << QStringLiteral("1000000000");
    std::sort(sorted.begin(), sorted.end());
    std::optional<std::int64_t> last;
    for (const QString &k : sorted) {
        const auto rank = feed.keyRank(Value::text(k));
        ASSERT_TRUE(rank.has_value()) << str(k);
        if (last) {
            EXPECT_LT(*last, *rank) << str(k);
        }
        last = rank;
    }
    for (const char *bad : {"0100000001 ", "010000001", "a100000001", "01-0000001", "01000000x1", "", "Č100000001"})
        EXPECT_FALSE(feed.keyRank(Value::text(QString::fromUtf8(bad))).has_value()) << bad;
    EXPECT_FALSE(feed.keyRank(Value::null(engine::Type::Character)).has_value());
    // A text key that is not a branch key is read whole, as before.
    EXPECT_EQ(chunked(s, QStringLiteral("oznaka")), nullptr);
    EXPECT_TRUE(unsuited);
}

TEST_P(BranchFeedTest, PagesForwardAndBackInKeyOrderReadingOnlyWhatTheyNeed)
{
    DataSession a, b, e;
    Cursor *w = whole(a, QStringLiteral("faktura_z"));
    Cursor *c = chunked(b, QStringLiteral("faktura_z"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->heldCount(), 3);
    EXPECT_EQ(key(*c), keys.front());
    // Across chunk borders, and from one branch's keys into the next (01… then 02…).
    w->goTop();
    for (int step : {1, 1, 5, 2, -3, 7}) {
        w->skip(step);
        c->skip(step);
        EXPECT_EQ(row(*c), row(*w)) << "skip " << step;
    }
    EXPECT_LT(c->heldCount(), 20);
    // The bottom from the end of the table.
    Cursor *bottom = chunked(e, QStringLiteral("faktura_z"));
    ASSERT_NE(bottom, nullptr);
    ASSERT_TRUE(bottom->goBottom());
    EXPECT_EQ(key(*bottom), keys.back());
    EXPECT_LE(bottom->heldCount(), 3 + 4);
    for (int i = 0; i < 6; ++i) bottom->skip(-1);
    EXPECT_EQ(key(*bottom), keys[keys.size() - 7]);
    // Each row once, in key order, both ways.
    QStringList seen;
    c->goTop();
    while (!c->eof()) {
        seen << key(*c);
        if (!c->skip(1)) break;
    }
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(backward(*bottom), forward(*w));
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(BranchFeedTest, FindsAndTheAfterConditionAskTheTable)
{
    DataSession a, b;
    Cursor *w = whole(a, QStringLiteral("faktura_z"));
    Cursor *c = chunked(b, QStringLiteral("faktura_z"));
    ASSERT_NE(c, nullptr);
    // A key far down, found without reading every row.
    ASSERT_TRUE(c->locate(QStringLiteral("uq_id = '0A00000011'")));
    EXPECT_EQ(key(*c), QStringLiteral("0A00000011"));
    EXPECT_TRUE(c->isPartial());
    EXPECT_LT(c->heldCount(), int(keys.size()));
    // The rows after it in record order, as the find dialog asks in an index order: the next
    // row of "D1" after it in key order, also when it is another branch's.
    for (Cursor *x : {w, c}) ASSERT_TRUE(x->addTag(QStringLiteral("dok"), QStringLiteral("ozn_dok")));
    for (const QString &from : {QStringLiteral("0199999999"), QStringLiteral("0200012345"), QStringLiteral("0A00000011"), QStringLiteral("A100000001")}) {
        QStringList found;
        for (Cursor *x : {w, c}) {
            ASSERT_TRUE(x->locate(QStringLiteral("uq_id = '%1'").arg(from))) << str(from);
            const Cursor::Search after = x->recordsAfter(x->recno());
            const int field = x->fieldIndex(QStringLiteral("ozn_dok"));
            const auto d1 = [after, field](const Cursor &l, int r) { return after.row(l, r) && engine::rtrim(l.valueAt(r, field).toText()) == QLatin1String("D1"); };
            std::optional<engine::FeedCondition> table;
            if (!after.table.isEmpty())
                table = engine::bothConditions(after.table, *x->fieldCondition(field, Value::text(QStringLiteral("D1")), engine::FieldMatch::Equal));
            x->find(d1, table, Cursor::FindFrom::Top);
            found << (x->eof() ? QStringLiteral("EOF") : key(*x));
        }
        EXPECT_EQ(found[1], found[0]) << "after " << str(from);
        EXPECT_NE(found[0], QStringLiteral("EOF")) << "after " << str(from);
    }
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(BranchFeedTest, AFilterByEitherOfTwoLinksShowsTheRowsTheyNameAndABlankLinkNamesNone)
{
    // A row that follows its parent by either of two links, as a consignment's transport row
    // does: the rows whose key equals one of them, in key order; a blank or NULL link names none.
    const Value none = Value::null(engine::Type::Character);
    const auto text = [](const char *t) { return Value::text(QString::fromLatin1(t)); };
    struct Case {
        const char *name;
        Value first, second;
        QStringList shown;
    };
    const Case cases[] = {
        {"the first link only, the second blank", text("0200000010"), text(""), {QStringLiteral("0200000010")}},
        {"the second link only, the first NULL", none, text("0A00012345"), {QStringLiteral("0A00012345")}},
        {"both, the second's row stored first", text("A100000009"), text("0100000099"), {QStringLiteral("0100000099"), QStringLiteral("A100000009")}},
        {"both, the first's row stored first", text("0100000011"), text("0200000100"), {QStringLiteral("0100000011"), QStringLiteral("0200000100")}},
        {"both naming the same row", text("0100000001"), text("0100000001"), {QStringLiteral("0100000001")}},
        {"both blank", text(""), text(""), {}},
        {"both NULL", none, none, {}},
        {"a link naming no row", text("0100000002"), text("0200000011"), {QStringLiteral("0200000011")}},
    };
    int n = 0;
    for (const Case &k : cases)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO veza (uq_id, prva, druga) VALUES (?, ?, ?)"), {Value::integer(++n), k.first, k.second}))
            << str(conn.lastError());
    DataSession a, b;
    Cursor *w = whole(a, QStringLiteral("faktura_z"));
    Cursor *c = chunked(b, QStringLiteral("faktura_z"));
    ASSERT_NE(c, nullptr);
    Cursor *pa = whole(a, QStringLiteral("veza"));
    Cursor *pb = whole(b, QStringLiteral("veza"));
    for (Cursor *x : {w, c}) ASSERT_TRUE(x->setFilter(QStringLiteral("uq_id == veza.prva .OR. uq_id == veza.druga")));
    pa->goTop();
    pb->goTop();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QStringList shown;
        c->goTop();
        while (!c->eof()) {
            shown << key(*c);
            if (!c->skip(1)) break;
        }
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(forward(*c), forward(*w));
        EXPECT_EQ(backward(*c), forward(*w));
        EXPECT_EQ(c->visibleCount(), int(k.shown.size()));
        pa->skip(1);
        pb->skip(1);
    }
    // The table was asked for the rows the links name, not read whole.
    EXPECT_TRUE(c->isPartial());
    EXPECT_LT(c->heldCount(), int(keys.size()) / 2);
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(BranchFeedTest, RowsAppendedHereStandAfterEveryStoredRow)
{
    DataSession a, b;
    Cursor *w = whole(a, QStringLiteral("faktura_z"));
    Cursor *c = chunked(b, QStringLiteral("faktura_z"));
    ASSERT_NE(c, nullptr);
    for (Cursor *x : {w, c}) {
        // A key below the table's own: the row stands at the end all the same, as it does when
        // the table is read whole.
        auto next = std::make_shared<int>(5);
        x->setKeySource(QStringLiteral("uq_id"), [next] {
            return std::optional<Value>(Value::text(QStringLiteral("01") + QString::number((*next)++).rightJustified(8, QLatin1Char('0'))));
        });
        ASSERT_TRUE(x->append());
        ASSERT_TRUE(x->replace(QStringLiteral("ozn_dok"), Value::text(QStringLiteral("NOVI"))));
    }
    EXPECT_TRUE(c->isPartial());
    EXPECT_EQ(forward(*c), forward(*w));
    EXPECT_EQ(backward(*c), backward(*w));
    c->goBottom();
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("ozn_dok"))->toText()), QStringLiteral("NOVI"));
    EXPECT_EQ(c->visibleCount(), int(keys.size()) + 1);
    EXPECT_TRUE(failures.isEmpty()) << str(failures.join(QLatin1Char('\n')));
}

TEST_P(BranchFeedTest, AStoredKeyOfAnotherFormFailsTheReadAndIsReported)
{
    // Lower case sorts after every branch key: the first chunk reads well, the end does not.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO faktura_z (uq_id, ozn_dok) VALUES ('zz-0000001', 'X')")));
    DataSession b;
    Cursor *c = chunked(b, QStringLiteral("faktura_z"));
    ASSERT_NE(c, nullptr);
    c->goBottom();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(QStringLiteral("zz-0000001"))) << str(failures.front());
    EXPECT_FALSE(c->isPartial());
    for (int r = 1; r <= c->heldCount(); ++r)
        EXPECT_NE(c->valueAt(r, 0).toText(), QStringLiteral("zz-0000001")) << "no row of that key is shown";
    // Where the first rows hold it, the open fails with the reason.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO faktura_z (uq_id, ozn_dok) VALUES ('00', 'Y')")));
    DataSession d;
    QString error;
    EXPECT_EQ(chunked(d, QStringLiteral("faktura_z"), &error), nullptr);
    EXPECT_FALSE(unsuited);
    EXPECT_TRUE(error.contains(QStringLiteral("\"00"))) << str(error);
}

} // namespace

DBTEST_ON_BOTH_ENGINES(BranchFeedTest);
