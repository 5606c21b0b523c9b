// The consignment memos at their widths (invoices and the exchange read them), and the goods
// value a save writes beside them.

#include "shipments/shipmentmemo.h"

#include <gtest/gtest.h>

namespace {

using namespace shipments;
using engine::Value;

std::string s(const QString &q) { return q.toStdString(); }

// A memo row is its fields padded to fixed widths, each closed by a slash, and the row is closed
// by a carriage return. Amounts stand right-aligned in 12 characters with a decimal comma, so 3
// becomes eight blanks and "3,00"; the currency is left-aligned in 3.
TEST(ShipmentMemo, GoodsValueRowsHaveTheirWidths)
{
    const std::vector<MemoRow> rows{{Value::number(1250.5), Value::text(QStringLiteral("EUR"))},
                                    {Value::number(3), Value::text(QStringLiteral("US"))}};
    const QString memo = writeMemoRows(rows, goodsValueFields());
    EXPECT_EQ(s(memo), "     1250,50/EUR/\r        3,00/US /\r");
    const auto back = readMemoRows(memo, goodsValueFields());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_DOUBLE_EQ(back[0][0].toNumber(), 1250.5);
    // Reading does not trim: "US" comes back as "US " with the blank that filled its field.
    EXPECT_EQ(s(back[1][1].toText()), "US ");
}

TEST(ShipmentMemo, CostRowsRoundTripAlsoWithASlashInAText)
{
    // One value for each of the ten cost line fields, in their order. The contract text at index 8
    // holds the slash that would otherwise end its field early.
    const MemoRow row{Value::text(QStringLiteral("19-2")), Value::number(1234567.89), Value::number(0), Value::number(0),
                      Value::number(25), Value::number(1.2345), Value::number(2), Value::text(QStringLiteral("#UVOZNIK#")),
                      Value::text(QStringLiteral("UG/2024")), Value::logical(true)};
    const QString memo = writeMemoRows({row}, costLineFields());
    // The closing carriage return is cut off first. The slash after the tenth field then leaves an
    // empty last part, which is why ten fields give 11 parts.
    const QStringList parts = memo.chopped(1).split(QLatin1Char('/'));
    ASSERT_EQ(parts.size(), 11) << s(memo) << ": the slash of the contract is escaped, so the row keeps ten fields";
    // A width of 0 marks a field whose length is not checked, here the contract text at index 8.
    const int widths[] = {40, 16, 16, 16, 6, 16, 16, 20, 0, 3};
    for (int i = 0; i < 10; ++i)
        if (widths[i]) {
            EXPECT_EQ(parts[i].size(), widths[i]) << "field " << i;
        }
    EXPECT_EQ(s(parts[1]), "      1234567,89");
    // This field carries four decimals, the amounts before it two, although both are 16 characters
    // wide.
    EXPECT_EQ(s(parts[5]), "          1,2345");

    const auto back = readMemoRows(memo, costLineFields());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(s(back[0][0].toText().trimmed()), "19-2");
    EXPECT_DOUBLE_EQ(back[0][1].toNumber(), 1234567.89);
    EXPECT_EQ(s(back[0][8].toText().trimmed()), "UG/2024");
    EXPECT_TRUE(back[0][9].toBool());

    // A short row from an older writer: the missing fields are blank; extra parts are dropped.
    const auto short_ = readMemoRows(QStringLiteral("5/100,00/\r6/1/2/3/4/5/6/#X#/U1/.T./extra/\r"), costLineFields());
    ASSERT_EQ(short_.size(), 2u);
    EXPECT_DOUBLE_EQ(short_[0][1].toNumber(), 100);
    // A missing logical field reads as false, and a missing text as blank. The first row has just
    // two fields, so indexes 7 and 9 show both.
    EXPECT_FALSE(short_[0][9].toBool());
    EXPECT_TRUE(short_[0][7].toText().trimmed().isEmpty());
    EXPECT_TRUE(short_[1][9].toBool());
    EXPECT_EQ(s(short_[1][8].toText().trimmed()), "U1");
}

TEST(ShipmentMemo, TheGoodsValueIsTheFirstKeptRowsCurrencyAndItsKeptRows)
{
    struct Case {
        const char *what;
        std::vector<std::pair<double, const char *>> rows;
        double vrijednost;
        const char *cid;
    };
    const Case cases[] = {
        {"one currency", {{100.10, "EUR"}, {200.20, "EUR"}}, 300.30, "EUR"},
        {"other currencies stay in the memo only", {{1000, "EUR"}, {500, "USD"}, {0.01, "EUR"}}, 1000.01, "EUR"},
        {"a first row without currency is dropped and names nothing", {{50, ""}, {70, "USD"}}, 70, "USD"},
        {"a first row of zero is dropped", {{0, "HRK"}, {-5, "EUR"}, {12.5, "EUR"}}, 12.5, "EUR"},
        {"nothing kept", {{0, "EUR"}, {10, " "}}, 0, ""},
        {"cents exact", {{0.1, "EUR"}, {0.2, "EUR"}, {0.7, "EUR"}}, 1.0, "EUR"},
    };
    for (const Case &c : cases) {
        std::vector<MemoRow> rows;
        for (auto [amount, cid] : c.rows) rows.push_back({Value::number(amount), Value::text(QString::fromLatin1(cid))});
        const GoodsValueTotal total = goodsValueTotal(rows);
        // The comparison has no tolerance, so the total has to be the very double that the literal
        // gives, not merely one close to it.
        EXPECT_EQ(total.vrijednost, c.vrijednost) << c.what;
        EXPECT_EQ(s(total.cidVal), c.cid) << c.what;
    }
}

} // namespace
