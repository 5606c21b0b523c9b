// The grids' model over a cursor held in memory: the rows it lists and the texts it shows
// follow what the cursor holds after appends, deletions, reverts and reloads.

#include "base/cursormodel.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

using engine::Cursor;
using engine::Value;

namespace {

// Holds a cursor of four rows, r1 to r4, and a model attached to it by alias. The checks compare
// the two sides with each other instead of with written-out lists, and no refresh is called on the
// model between a change and its check, so it has to keep up by itself.
class CursorModelRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        cursor = session.create(QStringLiteral("t"), QStringLiteral("n N(5,0), s C(5)"), &error);
        ASSERT_NE(cursor, nullptr) << error.toStdString();
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= 4; ++i) rows.push_back({Value::number(i, 0), Value::text(QStringLiteral("r%1").arg(i))});
        ASSERT_TRUE(cursor->loadRows(std::move(rows), &error)) << error.toStdString();
        // Table buffering keeps appended, deleted and edited rows pending, which gives revertRow
        // and revertAll something to undo.
        ASSERT_TRUE(cursor->setBufferMode(engine::BufferMode::Table));
        model.setCursor(&session, QStringLiteral("t"));
    }

    /// The texts of the second column as the model shows them, row by row.
    QStringList shown() const
    {
        // Model rows are positions from 0 while held() walks record numbers, so the lists agree
        // only if order and filter agree too. The text is not trimmed here, so the model itself
        // must leave off any padding of C(5).
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) out << model.data(model.index(r, 1)).toString();
        return out;
    }
    /// The same column as the cursor's visible rows hold it.
    QStringList held() const
    {
        QStringList out;
        for (int recno : cursor->visibleRows()) out << engine::rtrim(cursor->valueAt(recno, 1).toText());
        return out;
    }

    engine::DataSession session;
    Cursor *cursor = nullptr;
    base::CursorModel model;
};

TEST_F(CursorModelRowsTest, TheRowsShownFollowAppendsDeletionsRevertsOrdersFiltersAndReloads)
{
    EXPECT_EQ(shown(), held());
    ASSERT_TRUE(cursor->append());
    ASSERT_TRUE(cursor->replace(1, Value::text(QStringLiteral("new"))));
    EXPECT_EQ(shown(), held());
    cursor->goTo(2);
    ASSERT_TRUE(cursor->deleteRow());
    EXPECT_EQ(shown(), held());
    // Record 5 is the row appended after the four loaded ones.
    cursor->revertRow(5);
    EXPECT_EQ(shown(), held());
    cursor->revertRow(2);
    EXPECT_EQ(shown(), held());
    ASSERT_TRUE(cursor->addTag(QStringLiteral("s"), QStringLiteral("s"), true));
    ASSERT_TRUE(cursor->setOrder(QStringLiteral("s")));
    EXPECT_EQ(shown(), held());
    ASSERT_TRUE(cursor->append());
    ASSERT_TRUE(cursor->replace(1, Value::text(QStringLiteral("a0"))));
    EXPECT_EQ(shown(), held());
    ASSERT_TRUE(cursor->setFilter(QStringLiteral("n > 1")));
    EXPECT_EQ(shown(), held());
    // Exactly one row is still pending, the one holding a0: records 5 and 2 were reverted singly
    // before it.
    EXPECT_EQ(cursor->revertAll(), 1);
    EXPECT_EQ(shown(), held());
    cursor->goTop();
    // The edit changes the key of the active order, so the row may have to move as well as show a
    // new text.
    ASSERT_TRUE(cursor->replace(1, Value::text(QStringLiteral("zz"))));
    EXPECT_EQ(shown(), held());
    cursor->commitAll();
    EXPECT_EQ(shown(), held());
    cursor->zap();
    EXPECT_EQ(shown(), held());
    std::vector<std::vector<Value>> rows{{Value::number(9, 0), Value::text(QStringLiteral("x"))}};
    ASSERT_TRUE(cursor->loadRows(std::move(rows)));
    EXPECT_EQ(shown(), held());
}

TEST(CursorModelTyping, ANumberTypedIntoAnIntegerCellIsRoundedHalfAwayFromZeroNotCut)
{
    engine::DataSession session;
    QString error;
    Cursor *c = session.create(QStringLiteral("k"), QStringLiteral("kol I"), &error);
    ASSERT_NE(c, nullptr) << error.toStdString();
    ASSERT_TRUE(c->loadRows({{Value::integer(7)}}, &error)) << error.toStdString();
    base::CursorModel model;
    model.setCursor(&session, QStringLiteral("k"));
    model.setEditable(true);
    // A text as the user types it, with a decimal comma, and the integer the cell must then hold.
    struct Case {
        const char *typed;
        std::int64_t stored;
    };
    // 12,5 giving 13 rules out rounding half to even, 1,9 giving 2 rules out cutting, and -1,5
    // giving -2 fixes the direction below zero.
    const Case cases[] = {{"1,9", 2}, {"12,5", 13}, {"2,4", 2}, {"-1,5", -2}, {"-0,4", 0}, {"999,5", 1000}, {"3", 3}};
    for (const Case &t : cases) {
        const auto typed = base::CursorModel::typedCellValue(c->fields()[0], QString::fromUtf8(t.typed));
        ASSERT_TRUE(typed.has_value()) << t.typed;
        EXPECT_EQ(typed->toInteger(), t.stored) << t.typed;
        // The same text now goes through the editing path. Model row 0 is record 1 of the cursor,
        // and -0,4 must show as 0 without a sign.
        ASSERT_TRUE(model.setData(model.index(0, 0), QString::fromUtf8(t.typed))) << t.typed;
        EXPECT_EQ(c->valueAt(1, 0).toInteger(), t.stored) << t.typed;
        EXPECT_EQ(model.data(model.index(0, 0)).toString().toStdString(), std::to_string(t.stored)) << t.typed;
    }
}

} // namespace
