/*
 * Adds, saves, deletes and reverts through the header and checks how each operation spreads to the
 * items and the embedded lists. Edits wait in the cursors until datasave sends them to the
 * database, so the tests compare the buffers with the tables read by plain SQL. A statement hook
 * records the order of the writes and can make a chosen one fail, which shows whether the whole
 * operation is undone. Tests of new rows skip seed() and start from empty tables.
 */
#include "modeltestsupport.h"

#include <QRegularExpression>

using namespace comptest;
using engine::Value;

namespace {

class ModelWrite : public ModelDbTest {
protected:
    /// A new header "N1" with one item "novi" holding one document, and one country.
    void addHeaderWithItem()
    {
        ASSERT_TRUE(model->dataadd(HEAD));
        ASSERT_TRUE(cur(HEAD).replace(QStringLiteral("broj"), Value::text(QStringLiteral("N1"))));
        ASSERT_TRUE(cur(ITEM).replace(QStringLiteral("opis"), Value::text(QStringLiteral("novi"))));
        // The add put one more row behind the blank ones; the document goes into the first row of
        // the list.
        cur(DOCS).goTop();
        ASSERT_TRUE(cur(DOCS).replace(QStringLiteral("doctype"), Value::text(QStringLiteral("T1"))));
        cur(RUTE).goTop();
        ASSERT_TRUE(cur(RUTE).replace(QStringLiteral("zemlja"), Value::text(QStringLiteral("AT"))));
    }

    /// The statements the write-back sends, in order, reduced to "INSERT mhead" and the like.
    void recordStatements(const QString &failOn = QString())
    {
        // The hook answers true to let a statement run and false to make it fail. Calling this
        // again replaces the hook but keeps what was recorded.
        conn().setStatementHook([this, failOn](const QString &sql, const std::vector<Value> &) {
            static const QRegularExpression re(QStringLiteral("^\\s*(INSERT INTO|UPDATE|DELETE FROM)\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(sql);
            // Queries and other statements pass unrecorded.
            if (!m.hasMatch()) return true;
            // "INSERT INTO mitem (...)" is captured as "INSERT INTO" and "mitem" and becomes
            // "INSERT mitem".
            const QString what = m.captured(1).split(QLatin1Char(' ')).front().toUpper() + QLatin1Char(' ') + m.captured(2).toLower();
            statements << what;
            // The failing statement is already in the list at this point. With no failOn nothing
            // matches, since the text built above is never empty.
            return what != failOn;
        });
    }

    QStringList statements;
};

TEST_P(ModelWrite, AddingAHeaderAddsLinkedItemsAndBlankListRows)
{
    build();
    ASSERT_TRUE(model->dataadd(HEAD));
    const QString guid = text(HEAD, "cguid");
    // 32 characters, the full width of cguid, so no padding gets in the way of the links.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(guid).hasMatch()) << guid.toStdString();
    EXPECT_GT(num(HEAD, "uq_id"), 0); // the key is drawn at append
    ASSERT_EQ(cur(ITEM).visibleCount(), 1);
    EXPECT_EQ(text(ITEM, "pcguid"), guid);
    // Both links to the header are filled at the add, before anything is saved.
    EXPECT_EQ(num(ITEM, "puq_id"), num(HEAD, "uq_id"));
    // The item draws a guid of its own.
    EXPECT_NE(text(ITEM, "cguid"), guid);
    EXPECT_EQ(cur(DOCS).recordCount(), 11); // 10 blank rows offered, one added
    // 3 + 1 blank rows offered and one added.
    EXPECT_EQ(cur(RUTE).recordCount(), 5);
    // Each master is asked before its slaves, in the order of the rules.
    EXPECT_EQ(model->calls.filter(QStringLiteral("addvalid")),
              QStringList({QStringLiteral("addvalid CA__MHEAD"), QStringLiteral("addvalid CA__MHEADRUTE"),
                           QStringLiteral("addvalid CA__MITEM"), QStringLiteral("addvalid CA__MITEMDOCS")}));
}

TEST_P(ModelWrite, SavesTheTreeInOrderWithTheHeadersKey)
{
    build();
    addHeaderWithItem();
    // The edits above went straight into the cursors, so the changed status is set by hand.
    model->setupdatedstatus(true, model.get());
    recordStatements();
    ASSERT_TRUE(model->datasave(HEAD));
    EXPECT_FALSE(model->lupdated());
    // Two inserts for four data sources: the lists travel inside the memos of mhead and mitem. The
    // header goes first.
    EXPECT_EQ(statements, QStringList({QStringLiteral("INSERT mhead"), QStringLiteral("INSERT mitem")}));
    const Value headKey = cur(HEAD).value(QStringLiteral("uq_id")).value();
    const auto items = rows(QStringLiteral("SELECT puq_id, opis, dokumenti FROM mitem"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][0].toNumber(), headKey.toNumber());
    EXPECT_EQ(engine::rtrim(items[0][1].toText()), QStringLiteral("novi"));
    // Once stored, the rows no longer count as changed, so another save would not insert them
    // again.
    EXPECT_FALSE(cur(HEAD).hasPendingChanges());
    EXPECT_FALSE(cur(ITEM).hasPendingChanges());

    // Read back: the lists hold the rows that passed the save filter, then the blank ones.
    ASSERT_TRUE(read(int(headKey.toNumber())));
    EXPECT_EQ(text(HEAD, "broj"), QStringLiteral("N1"));
    EXPECT_EQ(text(DOCS, "doctype"), QStringLiteral("T1"));
    // Of the 11 rows before the save only "T1" was stored; the read adds nine blank ones. Stored
    // blanks would have made it 11 again.
    EXPECT_EQ(cur(DOCS).recordCount(), 10);
    EXPECT_EQ(text(RUTE, "zemlja"), QStringLiteral("AT"));
    EXPECT_EQ(cur(RUTE).recordCount(), 4);
    EXPECT_EQ(model->calls.filter(QStringLiteral("aftersave")), QStringList({QStringLiteral("aftersave CA__MHEAD 1")}));
}

TEST_P(ModelWrite, AFailedItemWriteLeavesTheDatabaseAndTheBuffersAsBeforeAndARetryStoresAll)
{
    build();
    addHeaderWithItem();
    model->setupdatedstatus(true, model.get());
    // Keys, guid and pending counts are noted before the save to compare with after it fails.
    const Value headKey = cur(HEAD).value(QStringLiteral("uq_id")).value();
    const QString headGuid = text(HEAD, "cguid");
    const Value itemKey = cur(ITEM).value(QStringLiteral("uq_id")).value();
    const int headPending = cur(HEAD).pendingCount();
    const int itemPending = cur(ITEM).pendingCount();

    // Failing the second insert means that the header's insert has already gone through and has to
    // be undone.
    recordStatements(QStringLiteral("INSERT mitem"));
    EXPECT_FALSE(model->datasave(HEAD));
    EXPECT_TRUE(model->lupdated());
    EXPECT_EQ(statements, QStringList({QStringLiteral("INSERT mhead"), QStringLiteral("INSERT mitem")}));
    // INSERT mhead was sent and accepted, yet no header remains.
    EXPECT_TRUE(rows(QStringLiteral("SELECT uq_id FROM mhead")).empty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT uq_id FROM mitem")).empty());
    EXPECT_EQ(cur(HEAD).pendingCount(), headPending);
    EXPECT_EQ(cur(ITEM).pendingCount(), itemPending);
    // The row must still count as new, or the retry would try to update a header that is not in
    // the table.
    EXPECT_EQ(cur(HEAD).rowState(1), engine::RowState::Appended);
    // The key drawn at the add is kept, so the item's puq_id still fits on the retry.
    EXPECT_EQ(cur(HEAD).value(QStringLiteral("uq_id")).value(), headKey);
    EXPECT_EQ(cur(ITEM).value(QStringLiteral("uq_id")).value(), itemKey);
    EXPECT_EQ(text(ITEM, "pcguid"), headGuid);
    EXPECT_EQ(model->calls.filter(QStringLiteral("aftersave")), QStringList({QStringLiteral("aftersave CA__MHEAD 0")}));

    // The recorder only appends, so the first attempt's entries have to go.
    statements.clear();
    recordStatements();
    ASSERT_TRUE(model->datasave(HEAD));
    EXPECT_EQ(statements, QStringList({QStringLiteral("INSERT mhead"), QStringLiteral("INSERT mitem")}));
    // Joined by guid while the numbers are compared below, so both links are checked.
    const auto stored = rows(QStringLiteral("SELECT h.uq_id, i.puq_id FROM mhead h, mitem i WHERE i.pcguid = h.cguid"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].toNumber(), headKey.toNumber());
    EXPECT_EQ(stored[0][1].toNumber(), headKey.toNumber());
}

TEST_P(ModelWrite, ACascadedDeleteIsAllOrNothing)
{
    seed();
    build();
    const auto id = objid({{"UQ_ID", Value::integer(1001)}});
    // Fails the last statement of the cascade, when both items are already deleted.
    recordStatements(QStringLiteral("DELETE mhead"));
    EXPECT_FALSE(model->datadelete(HEAD, *id));
    // Items 2001 and 2002 are deleted one by one, and the header only after them.
    EXPECT_EQ(statements, QStringList({QStringLiteral("DELETE mitem"), QStringLiteral("DELETE mitem"), QStringLiteral("DELETE mhead")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mitem")).size(), 3u);
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mhead")).size(), 2u);

    recordStatements();
    EXPECT_TRUE(model->datadelete(HEAD, *id));
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mhead")).size(), 1u);
    const auto left = rows(QStringLiteral("SELECT uq_id FROM mitem"));
    ASSERT_EQ(left.size(), 1u);
    // Item 2003 belongs to header 1002 and is not touched.
    EXPECT_EQ(left[0][0].toNumber(), 2003);
    // The after hook runs for the failed delete as well as for the good one.
    EXPECT_EQ(model->calls.filter(QStringLiteral("afterdelete")),
              QStringList({QStringLiteral("afterdelete CA__MHEAD 0"), QStringLiteral("afterdelete CA__MHEAD 1")}));

    // An object without members selects no row: nothing at all is deleted.
    EXPECT_FALSE(model->datadelete(HEAD, component::ParamObject()));
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mhead")).size(), 1u);
}

TEST_P(ModelWrite, ARevertRevertsTheReadSlaves)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    cur(HEAD).replace(QStringLiteral("broj"), Value::text(QStringLiteral("X")));
    cur(ITEM).replace(QStringLiteral("opis"), Value::text(QStringLiteral("Y")));
    model->setupdatedstatus(true, model.get());

    // Discarding that fails answers false and keeps the changed status.
    model->failDiscard = true;
    EXPECT_FALSE(model->datarevert(HEAD));
    EXPECT_TRUE(model->lupdated());
    // The item's edit is still in its buffer, so the revert can be tried again.
    EXPECT_EQ(text(ITEM, "opis"), QStringLiteral("Y"));

    model->failDiscard = false;
    EXPECT_TRUE(model->datarevert(HEAD));
    EXPECT_FALSE(model->lupdated());
    EXPECT_EQ(text(HEAD, "broj"), QStringLiteral("HR1"));
    // Reverting the header also brings back the item, whose rule has the read flag set.
    EXPECT_EQ(text(ITEM, "opis"), QStringLiteral("a"));
    EXPECT_FALSE(cur(ITEM).hasPendingChanges());
    EXPECT_EQ(model->getbuffermode(HEAD), 5);
    // An unknown alias answers 0 and is no error.
    EXPECT_EQ(model->getbuffermode(QStringLiteral("nosuch")), 0);
}

TEST_P(ModelWrite, HooksVetoTheirOperations)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    model->veto << QStringLiteral("beforeadd") << QStringLiteral("beforesave") << QStringLiteral("beforedelete")
                << QStringLiteral("beforerevert");
    // The read above has already recorded its own hook calls.
    model->calls.clear();
    cur(HEAD).replace(QStringLiteral("broj"), Value::text(QStringLiteral("X")));
    model->setupdatedstatus(true, model.get());
    EXPECT_FALSE(model->dataadd(HEAD));
    EXPECT_EQ(cur(HEAD).recordCount(), 1);
    recordStatements();
    EXPECT_FALSE(model->datasave(HEAD));
    EXPECT_FALSE(model->datadelete(HEAD, *objid({{"UQ_ID", Value::integer(1001)}})));
    EXPECT_FALSE(model->datarevert(HEAD));
    // The refusals come before any write reaches the database.
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_TRUE(model->lupdated());
    EXPECT_EQ(text(HEAD, "broj"), QStringLiteral("X"));
    // A vetoed save still calls aftersave with 0, while a vetoed add, delete or revert calls no
    // after hook.
    EXPECT_EQ(model->calls, QStringList({QStringLiteral("beforeadd CA__MHEAD"), QStringLiteral("beforesave CA__MHEAD"),
                                         QStringLiteral("aftersave CA__MHEAD 0"), QStringLiteral("beforedelete CA__MHEAD"),
                                         QStringLiteral("beforerevert CA__MHEAD")}));
}

TEST_P(ModelWrite, ARefusedAddLeavesNoRowBehind)
{
    seed();
    build();
    ASSERT_TRUE(read(1001));
    // beforeadd lets this add through and the later check refuses it, which is why afteradd is
    // called with 0 here.
    model->veto << QStringLiteral("addvalid");
    EXPECT_FALSE(model->dataadd(HEAD));
    EXPECT_EQ(cur(HEAD).visibleCount(), 1);
    EXPECT_FALSE(cur(HEAD).hasPendingChanges());
    EXPECT_EQ(cur(ITEM).visibleCount(), 2); // no slave was read or added
    EXPECT_TRUE(model->calls.contains(QStringLiteral("afteradd CA__MHEAD 0")));
    // There is nothing left to store, and a save with nothing to do answers true.
    EXPECT_TRUE(model->datasave(HEAD));
    // Still the two seeded headers: the refused row did not slip in with the save.
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM mhead")).size(), 2u);
}

COMPONENT_TEST_ON_BOTH_ENGINES(ModelWrite);

} // namespace
