/*
 * Checks where a cursor stands after each move, and what it reports there. The main test is a
 * table of cases: each builds its own cursor, compares the visible rows, then runs a list of moves
 * in which every step starts from where the one before it ended. The remaining tests cover blank
 * values at EOF, appending, the session's setting for deleted rows, and the events and version
 * count that tell others about changes.
 */
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Five rows: n = 1..5, sifra C, A, E, B, D (so the order by sifra is records 2, 4, 1, 5, 3).
std::unique_ptr<Cursor> fiveRows()
{
    auto c = Cursor::fromFieldList("t", "n N(3), sifra C(4)");
    const char *codes[] = {"C", "A", "E", "B", "D"};
    std::vector<std::vector<Value>> rows;
    // n equals the record number, so a filter such as n > 2 leaves records 3, 4 and 5.
    for (int i = 0; i < 5; ++i) rows.push_back({Value::number(i + 1), Value::text(codes[i])});
    EXPECT_TRUE(c->loadRows(std::move(rows)));
    return c;
}

// One move, with the value it returns and the position and flags expected after it.
struct Step {
    const char *op; // "top", "bottom", "skip N", "goto N"
    bool ok;
    int recno;
    bool bof, eof;
};

bool run(Cursor &c, const QString &op)
{
    const QStringList p = op.split(' ');
    if (p[0] == "top") return c.goTop();
    if (p[0] == "bottom") return c.goBottom();
    if (p[0] == "skip") return c.skip(p[1].toInt());
    if (p[0] == "goto") return c.goTo(p[1].toInt());
    // A mistyped operation fails the test instead of passing for a move that returned false.
    ADD_FAILURE() << "unknown step " << op.toStdString();
    return false;
}

} // namespace

TEST(CursorNavigation, StepsAndStates)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<Cursor>()> make;
        std::vector<int> visible;
        std::vector<Step> steps;
    };
    // EOF is the position one past the last record, whatever the order. Moving back past the first
    // visible row stays on that row, sets bof and still returns true; only another step back
    // returns false. A goto outside the records returns false and leaves position and flags as
    // they were. An empty cursor is at bof and eof together, on record 1.
    const std::vector<Case> cases = {
        {"empty", [] { return Cursor::fromFieldList("t", "n N(3)"); }, {},
         {{"top", true, 1, true, true}, {"skip 1", false, 1, true, true}, {"skip -1", false, 1, true, true},
          {"bottom", true, 1, true, true}, {"goto 1", false, 1, true, true}}},
        {"one row",
         [] {
             auto c = Cursor::fromFieldList("t", "n N(3)");
             c->loadRows({{Value::number(7)}});
             return c;
         },
         {1},
         {{"top", true, 1, false, false}, {"skip 1", true, 2, false, true}, {"skip 1", false, 2, false, true},
          {"skip -1", true, 1, false, false}, {"skip -1", true, 1, true, false}, {"skip -1", false, 1, true, false},
          {"skip 1", true, 2, false, true}}},
        {"natural order", fiveRows, {1, 2, 3, 4, 5},
         {{"top", true, 1, false, false}, {"skip 3", true, 4, false, false}, {"skip 5", true, 6, false, true},
          {"skip -1", true, 5, false, false}, {"skip -10", true, 1, true, false}, {"goto 9", false, 1, true, false},
          {"goto 0", false, 1, true, false}, {"goto 3", true, 3, false, false}, {"bottom", true, 5, false, false}}},
        {"deleted rows hidden",
         [] {
             // goto may land on a hidden row. From record 2 a skip goes on to 3, and from record 4
             // a skip back also reaches 3.
             auto c = fiveRows();
             c->deleteAt(2);
             c->deleteAt(4);
             return c;
         },
         {1, 3, 5},
         {{"top", true, 1, false, false}, {"skip 1", true, 3, false, false}, {"skip 2", true, 6, false, true},
          {"skip -2", true, 3, false, false}, {"goto 2", true, 2, false, false}, {"skip 1", true, 3, false, false},
          {"goto 4", true, 4, false, false}, {"skip -1", true, 3, false, false}}},
        {"all deleted",
         [] {
             // With nothing visible, top and bottom both end at record 6 with bof and eof set, yet
             // goto 2 still reaches its deleted row.
             auto c = fiveRows();
             for (int r = 1; r <= 5; ++r) c->deleteAt(r);
             return c;
         },
         {},
         {{"top", true, 6, true, true}, {"bottom", true, 6, true, true}, {"goto 2", true, 2, false, false},
          {"skip 1", true, 6, false, true}}},
        {"ordered",
         [] {
             // The order is 2, 4, 1, 5, 3. Skipping on from record 3, the last in order, gives
             // record 6 and not 4.
             auto c = fiveRows();
             EXPECT_TRUE(c->addTag("sifra", "sifra"));
             return c;
         },
         {2, 4, 1, 5, 3},
         {{"top", true, 2, false, false}, {"skip 2", true, 1, false, false}, {"bottom", true, 3, false, false},
          {"skip -1", true, 5, false, false}, {"skip 1", true, 3, false, false}, {"skip 1", true, 6, false, true},
          {"skip -9", true, 2, true, false}}},
        {"ordered with a deleted row",
         [] {
             auto c = fiveRows();
             c->addTag("sifra", "sifra");
             // Record 4 (key "B") is hidden but keeps its place between "A" and "C", so a skip
             // back from it reaches record 2.
             c->deleteAt(4);
             return c;
         },
         {2, 1, 5, 3},
         {{"top", true, 2, false, false}, {"skip 1", true, 1, false, false}, {"goto 4", true, 4, false, false},
          {"skip -1", true, 2, false, false}}},
        {"filtered",
         [] {
             // From EOF, skip -3 counts 5, 4, 3 and lands on the first visible row without setting
             // bof; the next step back sets it.
             auto c = fiveRows();
             EXPECT_TRUE(c->setFilter("n > 2"));
             return c;
         },
         {3, 4, 5},
         {{"top", true, 3, false, false}, {"skip -1", true, 3, true, false}, {"bottom", true, 5, false, false},
          {"skip 1", true, 6, false, true}, {"skip -3", true, 3, false, false}, {"skip -1", true, 3, true, false}}},
        {"filtered and ordered",
         [] {
             // Records 4, 5 and 3 remain, with the keys B, D and E.
             auto c = fiveRows();
             c->addTag("sifra", "sifra");
             c->setFilter("n > 2");
             return c;
         },
         {4, 5, 3},
         {{"top", true, 4, false, false}, {"skip 1", true, 5, false, false}, {"skip 1", true, 3, false, false},
          {"skip 1", true, 6, false, true}}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        auto c = tc.make();
        EXPECT_EQ(c->visibleRows(), tc.visible);
        EXPECT_EQ(c->visibleCount(), int(tc.visible.size()));
        for (const Step &s : tc.steps) {
            SCOPED_TRACE(s.op);
            EXPECT_EQ(run(*c, s.op), s.ok);
            EXPECT_EQ(c->recno(), s.recno);
            EXPECT_EQ(c->bof(), s.bof);
            EXPECT_EQ(c->eof(), s.eof);
        }
    }
}

TEST(CursorNavigation, LoadedCursorStartsOnItsFirstRowAndEofGivesBlanks)
{
    auto c = fiveRows();
    EXPECT_EQ(c->recno(), 1);
    EXPECT_FALSE(c->bof());
    // The field name is matched without regard to case, and the text is padded to its four
    // characters.
    EXPECT_EQ(c->value("SIFRA")->toText(), "C   ");
    c->goBottom();
    c->skip();
    ASSERT_TRUE(c->eof());
    EXPECT_EQ(c->value(1), Value::text("    "));
    QString error;
    // There is no row to write to at EOF, so the replace is refused with a message.
    EXPECT_FALSE(c->replace("sifra", Value::text("X"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(c->value("nosuch").has_value());
}

TEST(CursorNavigation, AppendKeepsPhysicalOrderAndMovesToTheNewRow)
{
    auto c = fiveRows();
    c->goTo(2);
    ASSERT_TRUE(c->append());
    // The new row goes to the end even though the pointer stood on record 2. Number 6 was the EOF
    // position until now and is a real row from here on.
    EXPECT_EQ(c->recno(), 6);
    EXPECT_EQ(c->recordCount(), 6);
    EXPECT_FALSE(c->eof());
    EXPECT_EQ(c->value(1), Value::text("    "));
    c->skip(-1);
    EXPECT_EQ(c->recno(), 5);
}

TEST(CursorNavigation, VisibilityFollowsTheSessionsDeletedSetting)
{
    DataSession s;
    Cursor *c = s.create("t", "n N(3)");
    c->loadRows({{Value::number(1)}, {Value::number(2)}, {Value::number(3)}});
    c->deleteAt(1);
    EXPECT_EQ(c->visibleCount(), 2);
    EXPECT_EQ(c->visibleRows(), (std::vector<int>{2, 3}));
    c->goTop();
    EXPECT_EQ(c->recno(), 2);
    // The setting is read when rows are counted or visited, so the deleted record 1 shows again
    // without any other call.
    s.settings().deletedHidden = false;
    EXPECT_EQ(c->visibleCount(), 3);
    c->goTop();
    EXPECT_EQ(c->recno(), 1);
    c->recallAt(1);
    c->deleteAt(3);
    // zap removes every record, whether marked as deleted or not, and leaves the state of an empty
    // cursor.
    c->zap();
    EXPECT_EQ(c->recordCount(), 0);
    EXPECT_EQ(c->visibleCount(), 0);
    EXPECT_TRUE(c->eof() && c->bof());
    EXPECT_EQ(c->recno(), 1);
}

TEST(CursorNavigation, ListenersSeeChangesAndMoves)
{
    auto c = fiveRows();
    std::vector<std::pair<CursorEvent, int>> seen;
    const int id = c->addListener([&](CursorEvent e, int r) { seen.emplace_back(e, r); });
    const auto v0 = c->version();
    c->goTo(3);
    EXPECT_EQ(c->version(), v0); // moving is not a change of data
    c->replace(0, Value::number(9));
    c->append();
    c->setOrder("");
    // The goTop that follows must not reach the list, as its listener is gone.
    c->removeListener(id);
    c->goTop();
    // The append reports the new row first and the move to it second. Setting the order adds no
    // event here.
    const std::vector<std::pair<CursorEvent, int>> expected = {
        {CursorEvent::Moved, 3}, {CursorEvent::RowChanged, 3}, {CursorEvent::RowAppended, 6}, {CursorEvent::Moved, 6}};
    EXPECT_EQ(seen, expected);
    // Only the replace and the append count as changes of data.
    EXPECT_EQ(c->version(), v0 + 2);
}
