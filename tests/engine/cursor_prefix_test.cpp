// Searches of a text field by its beginning, as the grids' type-ahead, the incremental search box
// and the grid's find dialog test each row, asked of a table read in chunks: the table's
// condition lets through every row the search's own test matches (only those when it says it
// is exact), and the chunked cursor finds the same rows, in the same order, as the whole table.

#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "engine/tablefeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using engine::Cursor;
using engine::DataSession;
using engine::TextPrefix;
using engine::Value;

namespace {

const char *kSchema = R"(
TABLE mjesto
uq_id I NOT NULL
naziv C(16)
opis M
KEY uq_id
)";

std::string str(const QString &s) { return s.toStdString(); }

/// Texts whose upper case is not their letters one for one, leading blanks and white space,
/// Croatian letters and digraphs in both cases, blanks and NULLs.
const char *const kNames[] = {
    "Čaj",     "čaj",       "ČAJ zeleni", " čaj",     "\tčaj",   "Straße",   "STRASSE", "strasse", "ﬁlm",      "FILM",
    "ǆep",     "Ǆ",         "džep",       "Ljubljana", "ljubljana", "Zagreb",  "zagreb",  "Zadar",   "  Zadar",  "İstanbul",
    "ıslak",   "Islak",     "µm",         "ΜM",       "Ωmega",   "ω",        "123",     "",        nullptr,    ".NULL.x",
    "ẚb",      "Aʾb",       "Šibenik",    "šibenik",  "Ž",       "žŽ",       "Zagreb ", "Za greb",  "𐐨𐐨",       "𐐀x",
};
constexpr int kCount = int(std::size(kNames));

class CursorPrefixTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        dbtest::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kSchema), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
        for (int i = 0; i < kCount; ++i) {
            const Value text = kNames[i] ? Value::text(QString::fromUtf8(kNames[i])) : Value::null(engine::Type::Character);
            const Value memo = kNames[i] ? Value::text(QString::fromUtf8(kNames[i]) + QStringLiteral("  ")) : Value::null(engine::Type::Memo);
            ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO mjesto (uq_id, naziv, opis) VALUES (?, ?, ?)"),
                                  {Value::integer(100 + 3 * i), text, memo}))
                << str(conn.lastError());
        }
    }

    Cursor *whole(DataSession &s)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM mjesto ORDER BY uq_id"));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        Cursor *c = s.create(QStringLiteral("mjesto"), rs->fields);
        EXPECT_TRUE(c->loadRows(rs->rows));
        return c;
    }

    Cursor *chunked(DataSession &s)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM mjesto WHERE 1 = 0"));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        Cursor *c = s.create(QStringLiteral("mjesto"), rs->fields);
        engine::TableFeed::Source source;
        source.table = QStringLiteral("mjesto");
        QString error;
        EXPECT_TRUE(c->attachFeed(std::make_unique<engine::TableFeed>(conn, rs->fields, source), {2, 3, {}}, &error)) << str(error);
        return c;
    }

    /// The keys of the rows a condition on the table lets through.
    std::set<qint64> passing(const engine::FeedCondition &where)
    {
        const auto rs = conn.query(QStringLiteral("SELECT uq_id FROM mjesto WHERE ") + where.sql, where.params);
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError()) << " in " << str(where.sql);
        std::set<qint64> keys;
        if (rs)
            for (const auto &row : rs->rows) keys.insert(row[0].toInteger());
        return keys;
    }
};

/// A search as one of the windows makes it: how the typed text becomes the text sought, how a
/// row's text is read, and how the table is asked.
struct Road {
    const char *name;
    TextPrefix::Trim leading;
    bool upper;
};
const Road kRoads[] = {
    {"type-ahead", TextPrefix::Trim::None, true},       // valueText(v).toUpper()
    {"incremental", TextPrefix::Trim::Blanks, true},    // alltrim(valueText(v)).toUpper()
    {"find dialog", TextPrefix::Trim::WhiteSpace, false}, // text.trimmed(), letter case counts
};

QString soughtFor(const Road &road, const QString &typed) { return road.upper ? typed.toUpper() : typed.trimmed(); }

bool rowMatches(const Road &road, const Value &v, const QString &sought)
{
    QString text = road.upper || !v.isText() ? engine::valueText(v) : v.toText();
    if (road.leading == TextPrefix::Trim::Blanks) text = engine::alltrim(text);
    if (road.leading == TextPrefix::Trim::WhiteSpace) text = text.trimmed();
    if (road.upper) text = text.toUpper();
    return text.startsWith(sought);
}

TEST_P(CursorPrefixTest, TheTableLetsThroughEveryRowTheSearchMatchesAndFindsThemInOrder)
{
    const char *typed[] = {"č",    "ČA",  "čaj ", "čaj z", "str",  "stras", "ss",  "s",     "fi",  "fil",  "Ǆ",    "dž",
                           "lj",   "zag", "ZA",   "za g",  "zagreb ", "i", "is", "ı",   "µ",   "μm",   "ω",    "1",
                           ".n",   ".NULL.", "a", "aʾ",   "ẚ",   "š",   "ž",   "ŽŽ",  "𐐀",   "𐐨",  "\tč",  " z",
                           "Zadar", "x", "Čaj", "čaj"};
    for (const char *field : {"naziv", "opis"}) {
        DataSession s1, s2;
        Cursor *all = whole(s1);
        Cursor *part = chunked(s2);
        ASSERT_TRUE(all && part);
        const int f = part->fieldIndex(QString::fromLatin1(field));
        for (const Road &road : kRoads) {
            for (const char *t : typed) {
                const QString sought = soughtFor(road, QString::fromUtf8(t));
                SCOPED_TRACE(std::string(field) + " " + road.name + " '" + t + "'");
                std::set<qint64> matching;
                std::vector<qint64> inOrder;
                for (int r = 1; r <= all->heldCount(); ++r) {
                    if (!rowMatches(road, all->valueAt(r, f), sought)) continue;
                    matching.insert(all->valueAt(r, 0).toInteger());
                    inOrder.push_back(all->valueAt(r, 0).toInteger());
                }
                const auto condition = part->prefixCondition(f, {sought, road.leading, road.upper});
                if (condition) {
                    const std::set<qint64> through = passing(condition->where);
                    for (qint64 key : matching) EXPECT_TRUE(through.count(key)) << "row " << key << " is kept from the search by " << str(condition->where.sql);
                    if (condition->exact) { EXPECT_EQ(through, matching); }
                }
                // The chunked cursor goes from match to match as the whole table does.
                const auto row = [&road, f, sought](const Cursor &c, int recno) { return rowMatches(road, c.valueAt(recno, f), sought); };
                part->goTo(1);
                const qint64 before = part->value(0).toInteger();
                std::vector<qint64> found;
                for (bool hit = part->findNarrowed(row, condition, Cursor::FindFrom::Top); hit;
                     hit = part->findNarrowed(row, condition, Cursor::FindFrom::AfterCurrent))
                    found.push_back(part->value(0).toInteger());
                EXPECT_EQ(found, inOrder);
                // Past the last match the pointer stays where the search left it.
                EXPECT_EQ(part->value(0).toInteger(), found.empty() ? before : found.back());
            }
        }
    }
}

TEST_P(CursorPrefixTest, CroatianTextsAreAskedExactlyAndOnlyTheMatchesAreRead)
{
    struct Case {
        const char *sought;
        TextPrefix::Trim leading;
        bool upper;
        bool exact;
    };
    // Letters every character of which upper-cases one for one are asked exactly; a letter some
    // character upper-cases to along with another ("ß" to "SS", "ẚ" to "Aʾ") only narrows.
    const Case cases[] = {
        {"ČAJ", TextPrefix::Trim::None, true, false},     {"ŠIB", TextPrefix::Trim::Blanks, true, true},
        {"ŽŽ", TextPrefix::Trim::None, true, true},       {"ZAGREB", TextPrefix::Trim::None, true, false},
        {"STR", TextPrefix::Trim::None, true, false},     {"Zadar", TextPrefix::Trim::WhiteSpace, false, true},
        {"čaj", TextPrefix::Trim::WhiteSpace, false, true}, {"ČAJ ", TextPrefix::Trim::None, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sought);
        DataSession s;
        Cursor *part = chunked(s);
        ASSERT_TRUE(part);
        const int f = part->fieldIndex(QStringLiteral("naziv"));
        const auto condition = part->prefixCondition(f, {QString::fromUtf8(c.sought), c.leading, c.upper});
        ASSERT_TRUE(condition.has_value());
        EXPECT_EQ(condition->exact, c.exact);
        EXPECT_FALSE(condition->where.sql.contains(QString::fromUtf8(c.sought))) << "the text goes as a parameter";
    }
    // An exact condition reads the match and nothing on the way to it.
    DataSession s;
    Cursor *part = chunked(s);
    ASSERT_TRUE(part);
    const int f = part->fieldIndex(QStringLiteral("naziv"));
    const int held = part->heldCount();
    const QString sought = QStringLiteral("ŠIB");
    const auto row = [f, sought](const Cursor &c, int recno) { return engine::valueText(c.valueAt(recno, f)).toUpper().startsWith(sought); };
    ASSERT_TRUE(part->findNarrowed(row, part->prefixCondition(f, {sought, TextPrefix::Trim::None, true}), Cursor::FindFrom::Top));
    EXPECT_EQ(part->value(1).toText().trimmed(), QStringLiteral("Šibenik"));
    EXPECT_LE(part->heldCount(), held + 1);

    // Under row buffering a search that finds nothing leaves a pending row as it is; one that
    // finds a row leaves it as any move does, writing it.
    for (bool chunkedCursor : {true, false}) {
        SCOPED_TRACE(chunkedCursor ? "chunked" : "whole");
        DataSession rs;
        Cursor *c = chunkedCursor ? chunked(rs) : whole(rs);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->setBufferMode(engine::BufferMode::Row));
        int written = 0;
        c->setRowCommitHook([&written](Cursor &, int) { return ++written > 0; });
        c->goTo(2);
        ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QStringLiteral("Novo"))));
        const auto none = [](const Cursor &, int) { return false; };
        const QString nothing = QStringLiteral("QQQ");
        EXPECT_FALSE(c->findNarrowed(none, c->prefixCondition(f, {nothing, TextPrefix::Trim::None, true}), Cursor::FindFrom::Top));
        EXPECT_EQ(c->recno(), 2);
        EXPECT_EQ(written, 0);
        EXPECT_TRUE(c->hasPendingChanges());
        ASSERT_TRUE(c->findNarrowed(row, c->prefixCondition(f, {sought, TextPrefix::Trim::None, true}), Cursor::FindFrom::Top));
        EXPECT_EQ(written, 1);
    }

    // A field that is not a text, and a cursor without a table, give no condition.
    EXPECT_FALSE(part->prefixCondition(0, {QStringLiteral("1"), TextPrefix::Trim::None, true}));
    DataSession s2;
    EXPECT_FALSE(whole(s2)->prefixCondition(f, {sought, TextPrefix::Trim::None, true}));
}

DBTEST_ON_BOTH_ENGINES(CursorPrefixTest);

} // namespace
