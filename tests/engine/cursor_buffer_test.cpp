/*
 * Checks how a cursor buffers changes in memory, with no database behind it. A test builds a
 * fixture of three loaded rows, edits, appends or deletes through the cursor, reads the row, field
 * and deletion states and the list of pending writes, then commits or reverts and reads them
 * again. Record numbers count from 1 and field positions from 0. Calls without a record number act
 * on the current row, so a goTo or an append before them decides which row they change.
 */
#include "engine/cursor.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// uq_id I, sifra C(5), iznos N(8,2); three clean rows with keys 10, 20, 30; table buffering;
// appended rows draw keys 100, 101, ...
struct Fixture {
    std::unique_ptr<Cursor> c = Cursor::fromFieldList("t", "uq_id I, sifra C(5), iznos N(8,2)");
    int nextKey = 100;
    explicit Fixture(BufferMode mode = BufferMode::Table)
    {
        // The rows are loaded before buffering and the key source are set, and they bring their
        // own keys. Keys 10, 20, 30 differ from record numbers 1, 2, 3, so a mix-up of the two
        // shows in a test.
        c->loadRows({{Value::integer(10), Value::text("A"), Value::number(1.5)},
                     {Value::integer(20), Value::text("B"), Value::number(2.5)},
                     {Value::integer(30), Value::text("C"), Value::number(3.5)}});
        c->setBufferMode(mode);
        // The lambda keeps the fixture's address, so the fixture must stay where it was built for
        // as long as its cursor can append. The first append takes 100 and leaves nextKey at 101.
        c->setKeySource("uq_id", [this] { return std::optional<Value>(Value::integer(nextKey++)); });
    }
    // Trailing blanks are trimmed because a short text is filled to the field's width: "BB" in
    // C(5) reads back as "BB" and three blanks.
    QString sifra(int recno) const { return rtrim(c->valueAt(recno, 1).toText()); }
};

// Positions in the fixture's field list; a change of the order there has to be made here too.
constexpr int kId = 0, kSifra = 1, kIznos = 2;

} // namespace

TEST(CursorBuffer, EditedRowRevertsOrCommits)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "revert");
        Fixture f;
        f.c->goTo(2);
        // The field is found by name whatever the letter case: it was declared as "sifra".
        ASSERT_TRUE(f.c->replace("SIFRA", Value::text("BB")));
        EXPECT_EQ(f.c->rowState(2), RowState::Modified);
        EXPECT_EQ(f.c->fieldState(2, kSifra), FieldState::Changed);
        EXPECT_EQ(f.c->fieldState(2, kIznos), FieldState::Unchanged);
        EXPECT_EQ(f.c->deletionState(2), FieldState::Unchanged);
        EXPECT_EQ(f.c->oldValue(2, kSifra), Value::text("B"));
        EXPECT_EQ(f.sifra(2), "BB");
        const auto pending = f.c->pendingRows();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].recno, 2);
        EXPECT_EQ(pending[0].action, PendingAction::Update);
        // Only fields whose value differs are listed; iznos was not touched, so position 1 stands
        // alone.
        EXPECT_EQ(pending[0].changedFields, std::vector<int>{kSifra});

        if (commit) f.c->commitAll();
        else f.c->revertAll();
        EXPECT_FALSE(f.c->hasPendingChanges());
        EXPECT_EQ(f.c->rowState(2), RowState::Clean);
        EXPECT_EQ(f.c->fieldState(2, kSifra), FieldState::Unchanged);
        EXPECT_EQ(f.sifra(2), commit ? "BB" : "B");
        // Both ways end with old and current value equal: a commit raises the old value to "BB", a
        // revert brings the current one back to "B".
        EXPECT_EQ(f.c->oldValue(2, kSifra), f.c->valueAt(2, kSifra));
    }
}

TEST(CursorBuffer, AppendedRowRevertsOrCommits)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "revert");
        Fixture f;
        ASSERT_TRUE(f.c->append());
        ASSERT_EQ(f.c->recno(), 4);
        EXPECT_EQ(f.c->value(kId), Value::integer(100));
        EXPECT_EQ(f.c->rowState(4), RowState::Appended);
        ASSERT_TRUE(f.c->replace(kIznos, Value::number(7)));
        // The key drawn during the append counts as the row's starting value, so it is not a
        // change; iznos, set afterwards, is.
        EXPECT_EQ(f.c->fieldState(4, kId), FieldState::AppendedUnchanged);
        EXPECT_EQ(f.c->fieldState(4, kIznos), FieldState::AppendedChanged);
        EXPECT_EQ(f.c->deletionState(4), FieldState::AppendedUnchanged);
        const auto pending = f.c->pendingRows();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].action, PendingAction::Insert);

        if (commit) {
            f.c->commitAll();
            EXPECT_EQ(f.c->recordCount(), 4);
            EXPECT_EQ(f.c->rowState(4), RowState::Clean);
            EXPECT_EQ(f.c->fieldState(4, kIznos), FieldState::Unchanged);
            EXPECT_EQ(f.c->recno(), 4);
        } else {
            // The result is the number of rows reverted, here the one appended row.
            EXPECT_EQ(f.c->revertAll(), 1);
            EXPECT_EQ(f.c->recordCount(), 3);
            EXPECT_EQ(f.c->recno(), 1); // the current row is gone: first row
        }
        EXPECT_FALSE(f.c->hasPendingChanges());
    }
}

TEST(CursorBuffer, DeletedRowRevertsOrCommits)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "revert");
        Fixture f;
        ASSERT_TRUE(f.c->deleteAt(1));
        EXPECT_EQ(f.c->deletionState(1), FieldState::Changed);
        EXPECT_EQ(f.c->fieldState(1, kSifra), FieldState::Unchanged);
        // A pending delete hides the row at once, while the record itself stays in the cursor.
        EXPECT_EQ(f.c->visibleCount(), 2);
        const auto pending = f.c->pendingRows();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].action, PendingAction::Delete);

        if (commit) f.c->commitAll();
        else f.c->revertAll();
        EXPECT_FALSE(f.c->hasPendingChanges());
        EXPECT_TRUE(f.c->pendingRows().empty());
        EXPECT_EQ(f.c->recordCount(), 3); // a committed delete stays in the cursor, hidden
        EXPECT_EQ(f.c->isDeleted(1), commit);
        EXPECT_EQ(f.c->visibleCount(), commit ? 2 : 3);
        // The state compares the deletion mark with the last committed one, so it is Unchanged
        // after a commit even though the row is deleted.
        EXPECT_EQ(f.c->deletionState(1), FieldState::Unchanged);
    }
}

TEST(CursorBuffer, PendingActionsOfUnusualRows)
{
    Fixture f;
    // Changed back to its old value: nothing is pending.
    f.c->replaceAt(1, kSifra, Value::text("X"));
    f.c->replaceAt(1, kSifra, Value::text("A"));
    EXPECT_EQ(f.c->rowState(1), RowState::Clean);
    // Appended and deleted again: nothing to write, but revert still removes it.
    f.c->append();
    f.c->deleteRow();
    // The two questions differ: hasPendingChanges also counts a row that only a revert would
    // touch, while pendingRows lists what must be written.
    EXPECT_TRUE(f.c->hasPendingChanges());
    EXPECT_TRUE(f.c->pendingRows().empty());
    EXPECT_EQ(f.c->deletionState(4), FieldState::AppendedChanged);
    // A committed delete recalled: the row has to be inserted again.
    f.c->deleteAt(2);
    f.c->commitAll();
    f.c->recallAt(2);
    // The committed state of this row is "deleted", so taking the mark off is itself a change.
    EXPECT_EQ(f.c->deletionState(2), FieldState::Changed);
    const auto p = f.c->pendingRow(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->action, PendingAction::Insert);
}

TEST(CursorBuffer, RevertAllRemovesAppendsAndRestoresTheRest)
{
    Fixture f;
    f.c->append();          // 4, key 100
    f.c->append();          // 5, key 101
    f.c->replaceAt(3, kIznos, Value::number(9));
    f.c->deleteAt(1);
    f.c->revertRow(4);      // the first append goes; the second becomes record 4
    EXPECT_EQ(f.c->recordCount(), 4);
    // The current record was 5. Removing record 4 renumbers the rows behind it, and the cursor
    // stays on the same row, now number 4, as its key 101 shows.
    EXPECT_EQ(f.c->recno(), 4);
    EXPECT_EQ(f.c->value(kId), Value::integer(101));
    // Three rows are reverted: the remaining append, the edit of record 3 and the delete of record
    // 1.
    EXPECT_EQ(f.c->revertAll(), 3);
    EXPECT_EQ(f.c->recordCount(), 3);
    EXPECT_FALSE(f.c->isDeleted(1));
    EXPECT_EQ(f.c->valueAt(3, kIznos), Value::number(3.5));
    EXPECT_EQ(f.c->visibleCount(), 3);
    EXPECT_EQ(f.nextKey, 102); // keys are never handed out again
}

TEST(CursorBuffer, ReplaceFitsValuesToTheirFields)
{
    struct Case { int field; Value in; bool ok; const char *stored; };
    // Text is cut or blank-filled to five characters. 2.675 must give 2,68 although its binary
    // double lies slightly below 2.675. 99999.995 would round to 100000.00, nine characters in a
    // field of eight, and is refused. Text in a number field and 1e12 in an integer field are
    // refused too, and the loaded value stays.
    const Case cases[] = {
        {kSifra, Value::text("ABCDEFG"), true, "ABCDE"},
        {kSifra, Value::text("AB"), true, "AB   "},
        {kIznos, Value::number(2.675), true, "2,68"},
        {kIznos, Value::number(99999.995), false, "1,50"},
        {kIznos, Value::text("1"), false, "1,50"},
        {kId, Value::number(1e12), false, "10"},
    };
    // Each case gets a fresh fixture, so a refused value can be compared with what record 1 was
    // loaded with.
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.in.debugString().toStdString());
        Fixture f;
        QString error;
        EXPECT_EQ(f.c->replaceAt(1, tc.field, tc.in, &error), tc.ok);
        EXPECT_EQ(valueText(f.c->valueAt(1, tc.field)), tc.stored);
        EXPECT_EQ(error.isEmpty(), tc.ok);
        EXPECT_EQ(f.c->rowState(1), tc.ok ? RowState::Modified : RowState::Clean);
    }
}

TEST(CursorBuffer, NoBufferingKeepsNothingPending)
{
    Fixture f(BufferMode::None);
    f.c->replaceAt(1, kSifra, Value::text("Z"));
    f.c->append();
    f.c->deleteAt(2);
    EXPECT_FALSE(f.c->hasPendingChanges());
    EXPECT_EQ(f.c->fieldState(1, kSifra), FieldState::Unchanged);
    // Each change became the committed state as it was made, so a revert finds no row to undo.
    EXPECT_EQ(f.c->revertAll(), 0);
    EXPECT_EQ(f.sifra(1), "Z");
    EXPECT_EQ(f.c->recordCount(), 4);
    EXPECT_TRUE(f.c->isDeleted(2));
}

TEST(CursorBuffer, BufferModeChangesOnlyWithoutPendingChanges)
{
    Fixture f;
    f.c->replaceAt(1, kSifra, Value::text("Z"));
    EXPECT_FALSE(f.c->setBufferMode(BufferMode::Row));
    f.c->revertAll();
    EXPECT_TRUE(f.c->setBufferMode(BufferMode::Row));
    EXPECT_EQ(f.c->bufferMode(), BufferMode::Row);
}

TEST(CursorBuffer, RowBufferingCommitsTheRowItLeaves)
{
    // "moves" is the expected result of both the skip and the later append; "after" is the state
    // of record 2 once the skip has been tried.
    struct Case { const char *name; bool hook; bool hookResult; bool moves; RowState after; int calls; };
    const Case cases[] = {
        {"no hook: committed in the cursor", false, false, true, RowState::Clean, 0},
        {"hook writes the row", true, true, true, RowState::Clean, 1},
        {"hook fails: the move is refused", true, false, false, RowState::Modified, 1},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        Fixture f(BufferMode::Row);
        int calls = 0, calledFor = 0;
        if (tc.hook)
            f.c->setRowCommitHook([&](Cursor &c, int recno) {
                ++calls;
                calledFor = recno;
                // The hook runs while the row is still pending, so it can ask the cursor what to
                // write.
                EXPECT_EQ(c.pendingRow(recno)->action, PendingAction::Update);
                return tc.hookResult;
            });
        // This leaves record 1, which is clean, so the hook is not called; the counts below hold
        // only the call made by the skip.
        f.c->goTo(2);
        f.c->replace(kSifra, Value::text("X"));
        f.c->goTo(2); // staying on the row commits nothing
        EXPECT_EQ(f.c->rowState(2), RowState::Modified);
        EXPECT_EQ(f.c->skip(), tc.moves);
        EXPECT_EQ(f.c->recno(), tc.moves ? 3 : 2);
        EXPECT_EQ(f.c->rowState(2), tc.after);
        // Counted before the append further down, which tries to leave the still modified row
        // again when the hook has failed.
        EXPECT_EQ(calls, tc.calls);
        if (tc.calls) {
            EXPECT_EQ(calledFor, 2);
        }
        EXPECT_EQ(f.sifra(2), "X");
        // Appending leaves the current row too.
        EXPECT_EQ(f.c->append(), tc.moves);
        // A refused append adds no row, so the count stays at 3.
        EXPECT_EQ(f.c->recordCount(), tc.moves ? 4 : 3);
    }
}

TEST(CursorBuffer, SnapshotRestoresPendingStateAfterACommit)
{
    Fixture f;
    f.c->replaceAt(1, kSifra, Value::text("A2"));
    f.c->append(); // record 4, key 100
    f.c->replace(kIznos, Value::number(4));
    f.c->deleteAt(3);
    f.c->goTo(2);
    // Holds three pending rows (an update, an insert and a delete) and the current record, 2.
    const BufferSnapshot snap = f.c->snapshot();

    // A save: a field assigned during it, a row appended during it, then the buffer committed.
    f.c->replaceAt(2, kSifra, Value::text("NUM1"));
    f.c->append();
    f.c->commitAll();
    EXPECT_FALSE(f.c->hasPendingChanges());

    // The transaction rolled back.
    ASSERT_TRUE(f.c->restore(snap));
    // Three loaded rows and the append made before the snapshot; record 5, appended after it, is
    // gone.
    EXPECT_EQ(f.c->recordCount(), 4);
    EXPECT_EQ(f.c->recno(), 2);
    EXPECT_EQ(f.sifra(2), "B");
    EXPECT_EQ(f.c->rowState(2), RowState::Clean);
    const auto pending = f.c->pendingRows();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].recno, 1);
    EXPECT_EQ(pending[0].action, PendingAction::Update);
    // The old values come back as well: the commit had made "A2" the old value, and without "A" a
    // later revert could not undo the edit.
    EXPECT_EQ(f.c->oldValue(1, kSifra), Value::text("A"));
    EXPECT_EQ(f.sifra(1), "A2");
    EXPECT_EQ(pending[1].recno, 3);
    EXPECT_EQ(pending[1].action, PendingAction::Delete);
    EXPECT_EQ(f.c->visibleCount(), 3);
    EXPECT_EQ(pending[2].recno, 4);
    EXPECT_EQ(pending[2].action, PendingAction::Insert);
    EXPECT_EQ(f.c->fieldState(4, kIznos), FieldState::AppendedChanged);
    // The retried save can commit; a revert now gives the state before any change.
    EXPECT_EQ(f.c->revertAll(), 3);
    EXPECT_EQ(f.sifra(1), "A");
    EXPECT_EQ(f.c->recordCount(), 3);
}

TEST(CursorBuffer, SnapshotBelongsToItsCursor)
{
    Fixture a, b;
    // Both cursors have the same fields and rows, so it is the cursor a snapshot was taken from
    // that counts, not its layout. A default-constructed snapshot belongs to none.
    EXPECT_FALSE(b.c->restore(a.c->snapshot()));
    EXPECT_FALSE(b.c->restore(BufferSnapshot()));
}

TEST(CursorBuffer, AppendFailsWithoutAKey)
{
    Fixture f;
    // Replaces the fixture's key source with one that yields no key; the append must then fail
    // with a reason and leave no half-made row.
    f.c->setKeySource("uq_id", [] { return std::optional<Value>(); });
    QString error;
    EXPECT_FALSE(f.c->append(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(f.c->recordCount(), 3);
    EXPECT_FALSE(f.c->setKeySource("nosuch", [] { return std::optional<Value>(Value::integer(1)); }));
}

TEST(CursorBuffer, AppendUsesDefaults)
{
    Fixture f;
    // A default is fitted to its field like any other value, so "DEFAULTX" arrives in the new row
    // as "DEFAU". One of the wrong type is refused when it is set, not at the append.
    ASSERT_TRUE(f.c->setDefaultValue(kSifra, Value::text("DEFAULTX")));
    EXPECT_FALSE(f.c->setDefaultValue(kIznos, Value::text("x")));
    f.c->append();
    EXPECT_EQ(f.c->value(kSifra), Value::text("DEFAU"));
    EXPECT_EQ(f.c->fieldState(4, kSifra), FieldState::AppendedUnchanged);
}

TEST(CursorBuffer, LoadRowsIsAllOrNothing)
{
    Fixture f;
    QString error;
    // The first row would fit, but 1e9 in the second is too wide for N(8,2), so neither is taken.
    EXPECT_FALSE(f.c->loadRows({{Value::integer(1), Value::text("x"), Value::number(1)},
                                {Value::integer(2), Value::text("y"), Value::number(1e9)}},
                               &error));
    EXPECT_FALSE(error.isEmpty());
    // A row with one value for three fields is refused as well.
    EXPECT_FALSE(f.c->loadRows({{Value::integer(1)}}));
    // The three rows of the fixture are still there: a failed load does not empty the cursor
    // first.
    EXPECT_EQ(f.c->recordCount(), 3);
}
