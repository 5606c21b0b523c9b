// The guarantee print data: the report lines of each kind of calculation row, the running
// number, the group code of each row's own item, and both grouped copies.

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/value.h"
#include "tariff/gdavprint.h"
#include "tariff/guarow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Value;

// Used for every numeric column, so whole numbers and percentages are scaled as well: item 2 reads
// as 200 and a rate of 0,75 as 75.
long long cents(const engine::Cursor &c, const char *f) { return std::llround(c.value(QString::fromLatin1(f))->toNumber() * 100); }
QString text(const engine::Cursor &c, const char *f) { return engine::rtrim(c.value(QString::fromLatin1(f))->toText()); }

// One calculation row as the tests write it. The rates and bases are "KEY=value:" texts with a
// decimal comma, and euro is the kuna rate that a levy is multiplied by; rows without a levy pass
// 0.
struct inputrow {
    int item;
    const char *tarbr;
    const char *stopa;
    const char *osn;
    double value;
    double euro;
};

/// One expected line: item, running number, tariff number, group code, value, code, base,
/// rate, amount, row debt, minimum (amounts in cents).
struct expectedline {
    // The item and the running number are plain here and are scaled by 100 at the comparison. The
    // rate is scaled already, so 30 % is 3000. The row debt stands on the first line of a
    // calculation row and is 0 on its further lines.
    int item, number;
    const char *tarbr, *group;
    long long value;
    const char *code;
    long long base, rate, amount, debt, minimum;
};

// The session is declared before the guard made from it, so it is destroyed after it. The input
// and line cursors are created here and handed to the function under test by reference.
class GuaranteePrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        guard = std::make_unique<engine::SessionGuard>(session);
        input = tariff::createGuaranteeRowCursor(session, QStringLiteral("curguaamtcalc"));
        ASSERT_NE(input, nullptr);
        QString error;
        lines = session.create(QStringLiteral("c_gdavobr2"), tariff::guaranteeLineFields(), &error);
        ASSERT_NE(lines, nullptr) << error.toStdString();
        // A cursor that has no part in the calculation is left selected, so that a test can see
        // whether the selection is restored.
        ASSERT_TRUE(session.create(QStringLiteral("ca__gditem"), QStringLiteral("commodcode C(10)")));
        session.select(QStringLiteral("ca__gditem"));
    }
    // The appended row becomes current and the replaces fill it. Their results are not checked, so
    // a value that did not fit would show up later as a wrong line.
    void add(const inputrow &r)
    {
        ASSERT_TRUE(input->append());
        input->replace(QStringLiteral("rbr_im"), Value::number(r.item, 0));
        input->replace(QStringLiteral("tar_br"), Value::text(QString::fromLatin1(r.tarbr)));
        input->replace(QStringLiteral("stopa"), Value::text(QString::fromLatin1(r.stopa)));
        input->replace(QStringLiteral("osn"), Value::text(QString::fromLatin1(r.osn)));
        input->replace(QStringLiteral("fakvrido"), Value::number(r.value, 2));
        input->replace(QStringLiteral("tecajeur"), Value::number(r.euro, 8));
        // The debt stored in the row is not what the print-out shows.
        input->replace(QStringLiteral("izndav"), Value::number(1, 2));
    }
    void expectLines(const std::vector<expectedline> &expected)
    {
        // The counts must agree before the walk, because the loop indexes the expected list by
        // line number without a bounds check.
        ASSERT_EQ(lines->recordCount(), int(expected.size()));
        int i = 0;
        for (bool more = lines->goTop(); more && !lines->eof(); more = lines->skip(), ++i) {
            const expectedline &e = expected[size_t(i)];
            const std::string at = "line " + std::to_string(i + 1);
            EXPECT_EQ(cents(*lines, "rbr_im"), e.item * 100) << at;
            EXPECT_EQ(cents(*lines, "rbr_sta"), e.number * 100) << at;
            EXPECT_EQ(text(*lines, "tar_br"), QString::fromLatin1(e.tarbr)) << at;
            EXPECT_EQ(text(*lines, "osjtb"), QString::fromLatin1(e.group)) << at;
            EXPECT_EQ(cents(*lines, "fakvrido"), e.value) << at;
            EXPECT_EQ(text(*lines, "sifdav"), QString::fromLatin1(e.code)) << at;
            EXPECT_EQ(cents(*lines, "osndav"), e.base) << at;
            EXPECT_EQ(cents(*lines, "stodav"), e.rate) << at;
            EXPECT_EQ(cents(*lines, "izndav"), e.amount) << at;
            EXPECT_EQ(cents(*lines, "uk_izn_dav"), e.debt) << at;
            EXPECT_EQ(cents(*lines, "min_izn"), e.minimum) << at;
            // The four texts are joined, so a single comparison proves that each of them is empty.
            EXPECT_EQ(text(*lines, "pozicija") + text(*lines, "brojdek") + text(*lines, "rubr_a") + text(*lines, "tip"), QString()) << at;
        }
    }
    /// The grouped copy as "item/number/tariff/code/rate:value/base/amount" in its order.
    QStringList copy()
    {
        QStringList out;
        engine::Cursor *c = session.cursor(QStringLiteral("c_gdavobr"));
        // A marker entry sets a cursor that was never made apart from one that has no rows; the
        // latter gives an empty list.
        if (!c) return {QStringLiteral("no copy")};
        for (bool more = c->recordCount() > 0 && c->goTop(); more && !c->eof(); more = c->skip())
            out << QStringLiteral("%1/%2/%3/%4/%5:%6/%7/%8")
                       .arg(cents(*c, "rbr_im") / 100)
                       .arg(cents(*c, "rbr_sta") / 100)
                       .arg(text(*c, "tar_br"), text(*c, "sifdav"))
                       .arg(cents(*c, "stodav"))
                       .arg(cents(*c, "fakvrido"))
                       .arg(cents(*c, "osndav"))
                       .arg(cents(*c, "izndav"));
        return out;
    }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    engine::Cursor *input = nullptr;
    engine::Cursor *lines = nullptr;
    // The group code is looked up by item number. The blanks around 1701 are there on purpose: the
    // lines must show the code trimmed.
    const std::map<int, QString> codes{{1, QStringLiteral("0406")}, {2, QStringLiteral(" 1701 ")}, {3, QStringLiteral("9999")}};
};

// A row that gives no line still uses up a running number, so the first row of item 2 is number 3.
TEST_F(GuaranteePrint, EachKindOfRowGivesItsLines)
{
    add({1, "", "UST=30:", "", 10000, 0});
    add({1, "0001000001", "PDV=23:", "", 10000, 0}); // neither flat nor duty: no line, a number
    // 500 duty, 20 × 50 × 7,5 = 7500 levy, a four-character excise code printed whole, 1000 × 0,75 = 750 excise; VAT on 13750.
    add({2, "1701991000", "CAR=10:PRL=50:PRK=100:PRM=KG:TRS=T24D:TRI=0,75:TRM=KG:PDV=23:", "PRL=2000:TRI=1000:", 5000, 7.5});
    // An excise code sorting before the duty's carries the value.
    add({2, "1701991000", "CAR=10:TRS=05:TRI=1:PDV=0:", "TRI=100:", 1000, 0});
    // The 50 carried is below the threshold of 100, but the tariff amount is 0, so the minimum
    // counts: 10 × 2 = 20,00. It gives a single MN line in place of duty and VAT lines.
    add({3, "0406100000", "CAR=0:PDV=0:OKI=100:OGI=2:", "OKI=50:OGI=10:", 10000, 0});
    // For the first row of item 2 the VAT base is 5000 + 500 + 7500 + 750 = 13750 and the VAT
    // 3162,50, so its debt is 11912,50. The stored debt of 1,00 must not appear anywhere.
    ASSERT_TRUE(tariff::f_prepdata(*input, *lines, codes));
    expectLines({
        {1, 1, "", "", 1000000, "77", 1000000, 3000, 300000, 300000, 0},
        {2, 3, "1701991000", "1701", 500000, "10", 500000, 1000, 50000, 1191250, 0},
        {2, 3, "1701991000", "1701", 0, "16", 2000, 5000, 750000, 0, 0},
        {2, 3, "1701991000", "1701", 0, "T24D", 100000, 75, 75000, 0, 0},
        {2, 3, "1701991000", "1701", 0, "36", 1375000, 2300, 316250, 0, 0},
        {2, 4, "1701991000", "1701", 0, "10", 100000, 1000, 10000, 20000, 0},
        {2, 4, "1701991000", "1701", 100000, "05", 10000, 100, 10000, 0, 0},
        {2, 4, "1701991000", "1701", 0, "37", 120000, 0, 0, 0, 0},
        {3, 5, "0406100000", "9999", 1000000, "MN", 1000, 200, 2000, 2000, 0},
    });
    // Without summing, the copy has the same lines ordered by code as text within a row, which
    // puts 36 before T24D and 05 before 10. The value stands on the line that sorts first, so
    // adding up the column counts it once per row.
    EXPECT_EQ(copy(), (QStringList{
                          "1/1//77/3000:1000000/1000000/300000",
                          "2/3/1701991000/10/1000:500000/500000/50000",
                          "2/3/1701991000/16/5000:0/2000/750000",
                          "2/3/1701991000/36/2300:0/1375000/316250",
                          "2/3/1701991000/T24D/75:0/100000/75000",
                          "2/4/1701991000/05/100:100000/10000/10000",
                          "2/4/1701991000/10/1000:0/100000/10000",
                          "2/4/1701991000/37/0:0/120000/0",
                          "3/5/0406100000/MN/200:1000000/1000/2000",
                      }));
    EXPECT_EQ(session.selectedAlias().toLower(), QStringLiteral("ca__gditem"));
    // The intermediate cursor must be closed again, with just the finished copy left open.
    EXPECT_EQ(session.cursor(QStringLiteral("c_gdavobr1")), nullptr);
}

TEST_F(GuaranteePrint, TheGroupedCopySumsAnItemsLinesByGroupCodeAndRate)
{
    add({2, "1701991000", "CAR=10:PRL=50:PRK=100:PRM=KG:TRS=T1:TRI=0,75:TRM=KG:PDV=23:", "PRL=2000:TRI=1000:", 5000, 7.5});
    add({2, "1701991000", "CAR=10:TRS=05:TRI=1:PDV=0:", "TRI=100:", 1000, 0});
    add({2, "1701000000", "CAR=10:PDV=23:", "", 1000, 0}); // VAT 1100 × 23 %
    add({3, "0406100000", "CAR=10:PDV=23:", "", 1000, 0});
    // With the last argument true, lines of one item are merged when group code, charge code and
    // rate agree, even across different tariff numbers.
    ASSERT_TRUE(tariff::f_prepdata(*input, *lines, codes, true));
    EXPECT_EQ(copy(), (QStringList{
                          "2/2/1701/05/100:100000/10000/10000",
                          "2/3/1701/10/1000:600000/700000/70000",
                          "2/1/1701/16/5000:0/2000/750000",
                          "2/3/1701/36/2300:0/1485000/341550",
                          "2/2/1701/37/0:0/120000/0",
                          "2/1/1701/T1/75:0/100000/75000",
                          "3/4/9999/10/1000:100000/100000/10000",
                          "3/4/9999/36/2300:0/110000/25300",
                      }));
}

// The copy must exist even when there is nothing to print; a missing cursor would give the "no
// copy" marker and fail.
TEST_F(GuaranteePrint, NoRowsGiveEmptyCursors)
{
    ASSERT_TRUE(tariff::f_prepdata(*input, *lines, codes));
    EXPECT_EQ(lines->recordCount(), 0);
    EXPECT_EQ(copy(), QStringList{});
}

} // namespace
