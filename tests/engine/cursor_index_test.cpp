/*
 * Checks index tags: the order they give the rows, how seek finds a key in that order, and how
 * both follow changes to the data. Most tests start from the same five codes with a tag already
 * active, then compare visibleRows or the record seek stops on with an order worked out by hand.
 * The last test replaces the hand-made lists with a simple model, which it keeps in step with the
 * cursor through thousands of random operations.
 */
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace engine;

namespace {

// sifra C(6): 1 "ABD", 2 "ABC", 3 "B", 4 "AB", 5 "ab"; order by sifra: 4, 2, 1, 3, 5.
Cursor *codes(DataSession &s)
{
    Cursor *c = s.create("sif", "sifra C(6), naziv C(10), n N(4)");
    c->loadRows({{Value::text("ABD"), Value::text("d"), Value::number(4)},
                 {Value::text("ABC"), Value::text("c"), Value::number(3)},
                 {Value::text("B"), Value::text("b"), Value::number(2)},
                 {Value::text("AB"), Value::text("a"), Value::number(1)},
                 {Value::text("ab"), Value::text("e"), Value::number(5)}});
    // Adding the tag also makes it the current order, so callers can seek at once.
    EXPECT_TRUE(c->addTag("sifra", "sifra"));
    return c;
}

} // namespace

TEST(CursorIndex, SeekByPrefixOrWhole)
{
    // A miss leaves the pointer at EOF, which with five records is record number 6.
    struct Case { const char *key; Exactness exact; bool found; int recno; };
    // With Exactness::Off the first key in order that begins with the text wins: "A" stops at
    // record 4 ("AB"), not at record 1. With On the whole key must match, though trailing blanks
    // make no difference, so "AB" finds record 4 and "A" finds nothing.
    const Case cases[] = {
        {"AB", Exactness::Off, true, 4},   {"ABC", Exactness::Off, true, 2}, {"A", Exactness::Off, true, 4},
        {"ABE", Exactness::Off, false, 6}, {"", Exactness::Off, true, 4},    {"AB ", Exactness::Off, true, 4},
        {"ab", Exactness::Off, true, 5},   {"AB", Exactness::On, true, 4},   {"ABC", Exactness::On, true, 2},
        {"A", Exactness::On, false, 6},    {"AB    ", Exactness::On, true, 4}, {"ABCD", Exactness::Off, false, 6},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.key);
        DataSession s;
        s.settings().exact = tc.exact;
        Cursor *c = codes(s);
        // No case expects record 3, so a seek that fails to move the pointer is noticed.
        c->goTo(3);
        EXPECT_EQ(c->seek(Value::text(tc.key)), tc.found);
        EXPECT_EQ(c->found(), tc.found);
        EXPECT_EQ(c->recno(), tc.recno);
        EXPECT_EQ(c->eof(), !tc.found);
    }
}

TEST(CursorIndex, SeekSkipsHiddenRowsAndSeesPendingAppends)
{
    DataSession s;
    Cursor *c = codes(s);
    c->setBufferMode(BufferMode::Table);
    // With "AB" deleted, the next key that begins with AB is "ABC" in record 2.
    c->deleteAt(4);
    EXPECT_TRUE(c->seek(Value::text("AB")));
    EXPECT_EQ(c->recno(), 2);
    c->append();
    c->replace("sifra", Value::text("AA"));
    c->goTop();
    EXPECT_TRUE(c->seek(Value::text("AA")));
    EXPECT_EQ(c->recno(), 6);
    // The filter leaves records 1 and 5 (n is 4 and 5), so the prefix AB now leads to "ABD" in
    // record 1.
    EXPECT_TRUE(c->setFilter("n > 3"));
    EXPECT_TRUE(c->seek(Value::text("AB")));
    EXPECT_EQ(c->recno(), 1);
}

TEST(CursorIndex, SeekErrors)
{
    DataSession s;
    Cursor *c = codes(s);
    c->goTo(3);
    QString error;
    // A key of the wrong type is an error, not a miss: the pointer stays on record 3 instead of
    // going to EOF.
    EXPECT_FALSE(c->seek(Value::number(1), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(c->recno(), 3);
    c->setOrder("");
    error.clear();
    EXPECT_FALSE(c->seek(Value::text("AB"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(c->recno(), 3);
}

TEST(CursorIndex, TagsByNameAndExpression)
{
    DataSession s;
    Cursor *c = codes(s);
    // Tag names are compared without regard to case or to blanks around them.
    EXPECT_TRUE(c->hasTag(" SIFRA "));
    EXPECT_FALSE(c->hasTag("naziv"));
    QString error;
    EXPECT_FALSE(c->addTag("bad", "nosuch", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(c->hasTag("bad"));
    ASSERT_TRUE(c->addTag("Spoj", "naziv+sifra", &error)) << error.toStdString();
    EXPECT_EQ(c->order(), "Spoj"); // a new tag becomes the order
    // naziv comes first in the key, so the rows follow a, b, c, d, e: records 4, 3, 2, 1, 5.
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{4, 3, 2, 1, 5}));
    EXPECT_TRUE(c->seek(Value::text("c ")));
    EXPECT_EQ(c->recno(), 2);
    ASSERT_TRUE(c->addTag("n", "n"));
    EXPECT_TRUE(c->seek(Value::number(5)));
    EXPECT_EQ(c->recno(), 5);
    // 4.5 lies between the keys 4 and 5. A numeric key has to be equal; the nearest one is not
    // taken.
    EXPECT_FALSE(c->seek(Value::number(4.5)));
    // Names come back as they were written and in the order of creation. The refused tag "bad" is
    // not among them.
    EXPECT_EQ(c->tagNames(), (QStringList{"sifra", "Spoj", "n"}));
    EXPECT_FALSE(c->setOrder("nosuch"));
    EXPECT_EQ(c->order(), "n");
    EXPECT_TRUE(c->setOrder("SPOJ"));
    // Removing the tag that is the current order puts the rows back in record order; the other
    // tags stay usable.
    EXPECT_TRUE(c->removeTag("spoj"));
    EXPECT_EQ(c->order(), "");
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(c->setOrder("sifra"));
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{4, 2, 1, 3, 5}));
}

TEST(CursorIndex, DescendingTagOrdersAndSeeksFromTheGreatestKey)
{
    struct Case { const char *key; Exactness exact; bool found; int recno; };
    // The rows now stand as 5, 3, 1, 2, 4, so a prefix stops at its greatest key: "AB" finds "ABD"
    // in record 1. Only with Exactness::On does it reach record 4.
    const Case cases[] = {
        {"AB", Exactness::Off, true, 1}, {"A", Exactness::Off, true, 1},   {"ABC", Exactness::Off, true, 2},
        {"AB", Exactness::On, true, 4},  {"B", Exactness::Off, true, 3},   {"ab", Exactness::Off, true, 5},
        {"", Exactness::Off, true, 5},   {"ABE", Exactness::Off, false, 6}, {"AC", Exactness::Off, false, 6},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.key);
        DataSession s;
        s.settings().exact = tc.exact;
        Cursor *c = codes(s);
        ASSERT_TRUE(c->addTag("sifrad", "sifra", true));
        c->goTo(3);
        EXPECT_EQ(c->seek(Value::text(tc.key)), tc.found);
        EXPECT_EQ(c->recno(), tc.recno);
    }

    DataSession s;
    Cursor *c = codes(s);
    QString error;
    EXPECT_FALSE(c->addTag("bad", "nosuch", true, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(c->addTag("sifrad", "sifra", true, &error)) << error.toStdString();
    EXPECT_EQ(c->order(), "sifrad");
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{5, 3, 1, 2, 4}));
    c->goTop();
    EXPECT_EQ(c->recno(), 5);
    c->skip(2);
    EXPECT_EQ(c->recno(), 1);
    c->goBottom();
    EXPECT_EQ(c->recno(), 4);
    // Changed and appended keys take their place; equal keys keep their record order.
    c->replaceAt(3, 0, Value::text("AA"));
    c->replaceAt(2, 0, Value::text("ABD"));
    c->append();
    c->replace("sifra", Value::text("C"));
    // The keys are now 1 "ABD", 2 "ABD", 3 "AA", 4 "AB", 5 "ab", 6 "C". Records 1 and 2 tie and
    // stay in that order in both directions, so a descending order is not simply the ascending one
    // reversed.
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{5, 6, 1, 2, 4, 3}));
    EXPECT_TRUE(c->seek(Value::text("ABD")));
    EXPECT_EQ(c->recno(), 1);
    // The ascending tag over the same key is unaffected.
    EXPECT_TRUE(c->setOrder("sifra"));
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{3, 4, 1, 2, 6, 5}));
}

TEST(CursorIndex, TagsFollowAppendReplaceRevertAndRestore)
{
    DataSession s;
    Cursor *c = codes(s);
    c->setBufferMode(BufferMode::Table);
    // Taken before any change, so that restoring it below must also undo changes committed in
    // between.
    const BufferSnapshot snap = c->snapshot();
    c->replaceAt(1, 0, Value::text("ZZ"));
    c->append();
    c->replace("sifra", Value::text("AAA"));
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{6, 4, 2, 3, 1, 5}));
    // Only record 1 gets its old key "ABD" back and returns to its place before "B"; the appended
    // record 6 stays.
    c->revertRow(1);
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{6, 4, 2, 1, 3, 5}));
    c->commitAll();
    ASSERT_TRUE(c->restore(snap));
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{4, 2, 1, 3, 5}));
    c->append();
    c->replace("sifra", Value::text("B0"));
    // The append and the replace concern the same row, so one row is counted, and it disappears.
    EXPECT_EQ(c->revertAll(), 1);
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{4, 2, 1, 3, 5}));
}

// Random appends, key changes, deletes, commits and seeks against a plain multimap of keys,
// in both directions.
TEST(CursorIndex, StaysSortedUnderRandomChanges)
{
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        DataSession s;
        Cursor *c = s.create("r", "k N(6)");
        c->setBufferMode(BufferMode::Table);
        ASSERT_TRUE(c->addTag("k", "k", descending));
        // The fixed seed repeats the same sequence in each run, so a reported step can be
        // reproduced.
        std::mt19937 rng(12345);
        // Index r stands for record r + 1. Deleted records keep their slot, because record numbers
        // do not shift.
        std::vector<int> keys; // by record, -1 = deleted
        auto expected = [&] {
            // Equal keys keep the order of insertion, which is record order.
            std::multimap<int, int, std::function<bool(int, int)>> m(
                [descending](int a, int b) { return descending ? a > b : a < b; });
            for (int r = 0; r < int(keys.size()); ++r)
                if (keys[std::size_t(r)] >= 0) m.emplace(keys[std::size_t(r)], r + 1);
            std::vector<int> out;
            for (const auto &[k, r] : m) out.push_back(r);
            return out;
        };
        for (int step = 0; step < 3000; ++step) {
            const int op = int(rng() % 10);
            const int k = int(rng() % 200);
            // The first step must append, since the other branches take a remainder by
            // keys.size().
            if (op < 4 || keys.empty()) {
                c->append();
                c->replace(0, Value::number(k));
                keys.push_back(k);
            } else if (op < 7) {
                const int r = int(rng() % keys.size());
                if (keys[std::size_t(r)] < 0) continue;
                c->replaceAt(r + 1, 0, Value::number(k));
                keys[std::size_t(r)] = k;
            } else if (op < 8) {
                const int r = int(rng() % keys.size());
                c->deleteAt(r + 1);
                keys[std::size_t(r)] = -1;
            } else if (op < 9) {
                // The model is left alone: a commit must change neither the order nor the visible
                // rows.
                c->commitAll();
            } else {
                const bool hit = c->seek(Value::number(k));
                const auto e = expected();
                // When several records share the key, seek has to stop on the first of them in the
                // current order.
                const auto it = std::find_if(e.begin(), e.end(), [&](int r) { return keys[std::size_t(r - 1)] == k; });
                ASSERT_EQ(hit, it != e.end()) << "step " << step;
                if (hit) {
                    ASSERT_EQ(c->recno(), *it) << "step " << step;
                }
            }
            // The full order is compared only now and then, as rebuilding the model at each step
            // would be slow.
            if (step % 97 == 0) {
                ASSERT_EQ(c->visibleRows(), expected()) << "step " << step;
            }
        }
        ASSERT_EQ(c->visibleRows(), expected());
    }
}
