// The goods value of an invoice header per currency: the memo rows the window's grid is filled
// from and written back into, rows without a value or a currency dropped.

#include "invoicing/goodsvalue.h"

#include <gtest/gtest.h>

namespace {

TEST(GoodsValue, OnlyRowsWithAValueAndACurrencyAreWritten)
{
    engine::DataSession session;
    engine::Cursor *c = invoicing::openGoodsValues(session);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->alias(), QStringLiteral("faktura_fakvripos"));
    EXPECT_EQ(c->heldCount(), 0);

    const QString consignment = QStringLiteral("     1250,50/EUR/\r        0,00/USD/\r      300,00/   /\r       99,99/HRK/\r");
    ASSERT_TRUE(invoicing::refillGoodsValues(*c, consignment));
    EXPECT_EQ(c->heldCount(), 4);
    EXPECT_EQ(c->valueAt(1, 0).toNumber(), 1250.50);

    // A row typed with a negative value, and a deleted row, go as well.
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(0, engine::Value::number(-5)));
    ASSERT_TRUE(c->replace(1, engine::Value::text(QStringLiteral("CHF"))));
    ASSERT_TRUE(c->goTo(4));
    ASSERT_TRUE(c->deleteRow());
    EXPECT_EQ(invoicing::goodsValuesMemo(*c), QStringLiteral("     1250,50/EUR/\r"));

    // The memo refills the grid as it was written.
    ASSERT_TRUE(invoicing::refillGoodsValues(*c, invoicing::goodsValuesMemo(*c)));
    EXPECT_EQ(c->heldCount(), 1);
    EXPECT_EQ(engine::rtrim(c->valueAt(1, 1).toText()), QStringLiteral("EUR"));
    ASSERT_TRUE(invoicing::refillGoodsValues(*c, QString()));
    EXPECT_EQ(c->heldCount(), 0);
    EXPECT_EQ(invoicing::goodsValuesMemo(*c), QString());
}

} // namespace
