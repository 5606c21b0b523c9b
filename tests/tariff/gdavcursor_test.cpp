// The calculator's older operations on a cursor of calculation rows: the debt with its
// by-reference results, the minimum items, a new flat-rate row, rows read from an item's memo,
// their totals by group and the two total lines; and the setting of an item in a padded text.

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/memorows.h"
#include "engine/value.h"
#include "tariff/gdavcursor.h"
#include "tariff/gdavrow.h"
#include "tariff/guarow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using engine::Value;

// The value is rounded to two decimals before it is scaled, and the product is rounded again, so a
// binary remainder such as 34.999999 still becomes 35. Amounts are then compared as whole numbers,
// without a tolerance.
long long cents(double v) { return std::llround(engine::roundHalfAway(v, 2) * 100); }
// Character fields come back padded to their width, so the trailing blanks go before a comparison.
// The field name must exist in the cursor, because the result of value() is dereferenced
// unchecked.
QString text(const engine::Cursor &c, const char *f) { return engine::rtrim(c.value(QString::fromLatin1(f))->toText()); }
double num(const engine::Cursor &c, const char *f) { return c.value(QString::fromLatin1(f))->toNumber(); }

// For v = 333, car = 5 and pdv = 13 the duty is 1665 cents, the VAT base 349,65 rounds to 350 kuna
// and the VAT is 4550 cents, so the tariff amount is 6215. With 100 or less carried that is the
// debt; with 101 the minimum of 375000 takes over.
TEST(GuaranteeOlderOperations, DebtWithItsTariffAmountAndMinimumOverAGrid)
{
    // Duty and VAT: the debt, the tariff amount and a minimum that takes over above its threshold.
    for (long long v : {0LL, 1LL, 333LL, 10000LL, 1234567LL}) {
        for (int car : {0, 5, 12}) {
            for (int pdv : {0, 13, 23}) {
                for (long long carried : {99LL, 100LL, 101LL}) {
                    // The rates use a decimal comma. OGI=3,75 times the 1000 in the bases gives
                    // the minimum of 3750,00 whatever the value of the goods, which is why it is a
                    // constant below.
                    const QString stopa = QStringLiteral("CAR=%1:PDV=%2:OKI=100:OKM=KG:OGI=3,75:OGM=KG:").arg(car).arg(pdv);
                    const QString osn = QStringLiteral("OKI=%1:OGI=1000:").arg(carried);
                    // No result can be -1, so a by-reference amount that the call leaves unwritten
                    // fails the comparison.
                    double izntar = -1, iznmin = -1;
                    const double izndav = tariff::calcgardav(QStringLiteral("0001000001"), double(v), 0, osn, stopa, izntar, iznmin);
                    // Whole kuna times a whole percentage is already an exact number of cents, so
                    // the expected side needs no floating point.
                    const long long duty = v * car;
                    // Adding 50 before the integer division rounds the VAT base to whole kuna,
                    // halves upwards. The VAT on that whole base is again exact in cents.
                    const long long tariffCents = duty + ((v * 100 + duty + 50) / 100) * pdv;
                    const long long minimum = 375000;
                    // The threshold itself does not count: 100 carried keeps the tariff amount,
                    // 101 brings in the minimum. A tariff amount of 0 brings it in at any
                    // quantity, as for v = 0 with 99 carried.
                    const bool minimumCounts = carried > 100 || tariffCents == 0;
                    // A minimum that counts is still a lower bound and no replacement. For v =
                    // 10000, car = 12 and pdv = 23 the tariff amount of 377600 cents is above
                    // 375000 and stays the debt.
                    const long long debt = minimumCounts ? std::max(tariffCents, minimum) : tariffCents;
                    const std::string label = std::to_string(v) + " " + std::to_string(car) + " " + std::to_string(pdv) + " " +
                                              std::to_string(carried);
                    EXPECT_EQ(cents(izntar), tariffCents) << label;
                    EXPECT_EQ(cents(iznmin), minimum) << label;
                    EXPECT_EQ(cents(izndav), debt) << label;
                    double t2 = 0, m2 = 0;
                    // The second function is held to the same debt; what it writes into t2 and m2
                    // is not compared.
                    EXPECT_EQ(cents(tariff::calcgdav1(QStringLiteral("0001000001"), double(v), 0, osn, stopa, t2, m2)), debt) << label;
                }
            }
        }
    }
    // A flat rate has no tariff amount and no minimum; rates of neither kind give nothing.
    double izntar = -1, iznmin = -1;
    // An empty tariff number with a UST rate is the flat case: 30 % of 10000 is 3000,00. Both
    // by-reference amounts still hold -1 here, so the zeros checked next must have been written by
    // this call.
    EXPECT_EQ(cents(tariff::calcgardav(QString(), 10000, 0, QString(), QStringLiteral("UST=30:"), izntar, iznmin)), 300000);
    EXPECT_EQ(izntar, 0);
    EXPECT_EQ(iznmin, 0);
    EXPECT_EQ(tariff::calcgardav(QStringLiteral("0001000001"), 10000, 0, QString(), QStringLiteral("PDV=23:"), izntar, iznmin), 0);
}

// The results start as -1 and "x", so an item that is missing must be reset to 0 or to an empty
// text and may not keep what the caller had.
TEST(GuaranteeOlderOperations, MinimumItemsOfARateString)
{
    struct Case {
        const char *stopa;
        double oki;
        const char *okm;
        double ogi;
        const char *ogm;
    };
    // The first case has a blank after one unit and before the other, and both must be trimmed.
    // The third has OGI ahead of OKI, so items are found by key and not by position.
    const Case cases[] = {
        {"CAR=10:PDV=23:OKI=1000:OKM=KG :OGI=0,35:OGM= KG:", 1000, "KG", 0.35, "KG"},
        {"CAR=10:PDV=23:", 0, "", 0, ""},
        {"OGI=2,5:OKI=12:OKM=11:OGM=12:", 12, "11", 2.5, "12"},
        {"OKI=100:OKM=KG", 100, "", 0, ""}, // an item without its closing ":" is missing
    };
    for (const Case &c : cases) {
        double oki = -1, ogi = -1;
        QString okm = QStringLiteral("x"), ogm = QStringLiteral("x");
        tariff::mindata(QString::fromLatin1(c.stopa), oki, okm, ogi, ogm);
        EXPECT_DOUBLE_EQ(oki, c.oki) << c.stopa;
        EXPECT_EQ(okm, QString::fromLatin1(c.okm)) << c.stopa;
        EXPECT_DOUBLE_EQ(ogi, c.ogi) << c.stopa;
        EXPECT_EQ(ogm, QString::fromLatin1(c.ogm)) << c.stopa;
    }
}

TEST(GuaranteeOlderOperations, SettingAnItemKeepsAPaddedTextsWidth)
{
    struct Case {
        QString text, key, value, expected;
    };
    const QString padded = QStringLiteral("CAR=10:").leftJustified(30);
    // In the first case 7 characters plus the 6 of "PRL=5:" are padded back to 30. In the second,
    // a text of 10 grows to 24. Setting in place keeps the trailing blanks untouched, so the
    // fourth grows from 15 to 17.
    const Case cases[] = {
        // Appended after the trailing blanks are cut, then padded back to the text's length.
        {padded, QStringLiteral("PRL"), QStringLiteral("5"), QStringLiteral("CAR=10:PRL=5:").leftJustified(30)},
        // A result longer than the text is not cut: the store refuses it instead.
        {QStringLiteral("CAR=10:   "), QStringLiteral("PRL"), QStringLiteral("    2000,000"), QStringLiteral("CAR=10:PRL=    2000,000:")},
        {QString(), QStringLiteral("TRT"), QStringLiteral("1998"), QStringLiteral("TRT=1998:")},
        // A key present is set in place.
        {QStringLiteral("PRL=1:OKI=2:   "), QStringLiteral("PRL"), QStringLiteral("300"), QStringLiteral("PRL=300:OKI=2:   ")},
        // A key without a ":" after it leaves the text as it is.
        {QStringLiteral("CAR=10:PRL=1   "), QStringLiteral("PRL"), QStringLiteral("300"), QStringLiteral("CAR=10:PRL=1   ")},
    };
    for (const Case &c : cases) EXPECT_EQ(tariff::strsetitem(c.text, c.key, c.value), c.expected) << c.text.toStdString();
}

// Members are destroyed in reverse order of declaration, so the guard goes before the session it
// was made from. Keep the session declared first.
class GuaranteeCursor : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use rows without
    // checking it for null.
    void SetUp() override
    {
        guard = std::make_unique<engine::SessionGuard>(session);
        QString error;
        rows = tariff::f_gdavcur(session, QStringLiteral("c_gdav"), &error);
        ASSERT_NE(rows, nullptr) << error.toStdString();
    }
    // Appends a row and makes it the current one, with amounts in kuna. The remaining fields keep
    // what append gives them. A failing ASSERT leaves just this function, and the calling test
    // goes on.
    void add(const char *tarbr, double value, double debt, double minimum, const char *group)
    {
        ASSERT_TRUE(rows->append());
        ASSERT_TRUE(rows->replace(QStringLiteral("tar_br"), Value::text(QString::fromLatin1(tarbr))));
        ASSERT_TRUE(rows->replace(QStringLiteral("fakvrido"), Value::number(value, 2)));
        ASSERT_TRUE(rows->replace(QStringLiteral("izndav"), Value::number(debt, 2)));
        ASSERT_TRUE(rows->replace(QStringLiteral("iznmin"), Value::number(minimum, 2)));
        ASSERT_TRUE(rows->replace(QStringLiteral("osjtb"), Value::text(QString::fromLatin1(group))));
    }
    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    engine::Cursor *rows = nullptr;
};

TEST_F(GuaranteeCursor, CreatedWithTheRowLayoutAndEmptiedWhenOpen)
{
    EXPECT_EQ(rows->fieldCount(), int(tariff::guaranteeRowDefs().size()));
    EXPECT_EQ(rows->fields()[size_t(rows->fieldIndex(QStringLiteral("stopa")))].width, 254);
    add("0001000001", 1, 1, 0, "");
    // Asking again for an open alias returns the same cursor object with its rows removed. A
    // pointer held from the first call therefore stays usable, but the data under it is gone.
    EXPECT_EQ(tariff::f_gdavcur(session, QStringLiteral("c_gdav")), rows);
    EXPECT_EQ(rows->recordCount(), 0);
    QString error;
    engine::Cursor *other = tariff::f_make_cur(session, QStringLiteral("c_other"), QStringLiteral("a C(3), b N(5,2)"), &error);
    ASSERT_NE(other, nullptr) << error.toStdString();
    EXPECT_EQ(other->fieldCount(), 2);
    // An unknown type letter in the field list gives no cursor, and the reason goes into the error
    // text.
    EXPECT_EQ(tariff::f_make_cur(session, QStringLiteral("c_bad"), QStringLiteral("a Q(3)"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(GuaranteeCursor, ANewRowIsAFlatRateInTheCurrentRowsCurrency)
{
    add("0406100000", 5000, 34556.80, 0, "");
    ASSERT_TRUE(rows->replace(QStringLiteral("valuta"), Value::text(QStringLiteral("840"))));
    ASSERT_TRUE(rows->replace(QStringLiteral("tecaj"), Value::number(5.4, 8)));
    ASSERT_TRUE(rows->replace(QStringLiteral("tecajeur"), Value::number(7.5, 8)));
    ASSERT_TRUE(rows->replace(QStringLiteral("stopa"), Value::text(QStringLiteral("CAR=12,8:PDV=23:"))));
    QString error;
    // The three currency fields are taken from the row that is current at the call, so the
    // position of the cursor beforehand matters.
    ASSERT_TRUE(tariff::p_newgdav(*rows, &error)) << error.toStdString();
    EXPECT_EQ(rows->recordCount(), 2);
    // The new row has become the current one, and the reads that follow see it and not the row
    // copied from.
    EXPECT_EQ(rows->recno(), 2);
    EXPECT_EQ(text(*rows, "valuta"), QStringLiteral("840"));
    EXPECT_DOUBLE_EQ(num(*rows, "tecaj"), 5.4);
    EXPECT_DOUBLE_EQ(num(*rows, "tecajeur"), 7.5);
    EXPECT_EQ(text(*rows, "stopa"), QStringLiteral("UST=30:"));
    EXPECT_EQ(text(*rows, "tar_br"), QString());
    EXPECT_EQ(num(*rows, "fakvrido"), 0);
    EXPECT_EQ(num(*rows, "izndav"), 0);

    // On an empty cursor there is nothing to copy.
    rows->zap();
    // The error argument may be left out. The flat rate is set here too, though there is no row to
    // take a currency from.
    ASSERT_TRUE(tariff::p_newgdav(*rows));
    EXPECT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(text(*rows, "valuta"), QString());
    EXPECT_EQ(num(*rows, "tecaj"), 0);
    EXPECT_EQ(text(*rows, "stopa"), QStringLiteral("UST=30:"));
}

TEST_F(GuaranteeCursor, RowsAreReadFromAnItemsMemo)
{
    const auto &defs = tariff::guaranteeRowDefs();
    // Builds a full row in the order of the definitions, blank except for three fields. It takes
    // the indexes from the cursor, which works because the cursor was created with that same
    // layout.
    const auto rowof = [&](const char *tarbr, const QString &stopa, double value) {
        std::vector<Value> r;
        for (const auto &d : defs) r.push_back(Value::blank(d.type, d.width, d.decimals));
        r[size_t(rows->fieldIndex(QStringLiteral("tar_br")))] = Value::text(QString::fromLatin1(tarbr));
        r[size_t(rows->fieldIndex(QStringLiteral("stopa")))] = Value::text(stopa);
        r[size_t(rows->fieldIndex(QStringLiteral("fakvrido")))] = Value::number(value, 2);
        return r;
    };
    // Eight bases' worth of rates: more than the old 120 characters.
    const QString full = QStringLiteral("CAR=10:PRL=50:PRK=100:PRM=KG:ZPL=10:TRS=T17:TRI=0,75:TRM=11:TRT=AR:NCI=1,2:NAI=0,05:PDV=23:"
                                        "OKI=1000:OKM=KG:OGI=0,35:OGM=KG:MXC=20:");
    // Guards the sample itself: rates of 120 characters or fewer would pass without proving that
    // the longer field is kept whole.
    ASSERT_GT(full.size(), 120);
    const std::vector<std::vector<Value>> stored = {rowof("0406100000", full, 5000), rowof("", QStringLiteral("UST=30:"), 10000.5)};

    QString error;
    ASSERT_TRUE(tariff::readdav(*rows, engine::memoRowsWriteXml(defs, stored), QStringLiteral("XML:"), &error)) << error.toStdString();
    ASSERT_EQ(rows->recordCount(), 2);
    // The current row after reading is not taken for granted here, so the walk starts with goTop.
    rows->goTop();
    EXPECT_EQ(text(*rows, "stopa"), full);
    EXPECT_EQ(cents(num(*rows, "fakvrido")), 500000);
    rows->skip();
    EXPECT_EQ(text(*rows, "stopa"), QStringLiteral("UST=30:"));
    EXPECT_EQ(cents(num(*rows, "fakvrido")), 1000050);

    // The delimited form fills the cursor anew.
    ASSERT_TRUE(tariff::readdav(*rows, engine::memoRowsWriteDel(defs, {stored[1]}), QStringLiteral("DEL:"), &error));
    // One row and not three: the rows of the previous read are dropped before the new ones go in.
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(text(*rows, "stopa"), QStringLiteral("UST=30:"));

    // A memo that cannot be read, or a tag of no form, leaves the rows.
    error.clear();
    EXPECT_FALSE(tariff::readdav(*rows, QStringLiteral("<row><tar_br>1"), QStringLiteral("XML:"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The tag is judged before the emptiness of the memo: the same empty text is accepted under
    // "XML:" below.
    EXPECT_FALSE(tariff::readdav(*rows, QString(), QStringLiteral("CSV:"), &error));
    // Still the one row of the delimited read, so neither of the two failed reads emptied the
    // cursor first.
    EXPECT_EQ(rows->recordCount(), 1);
    // An empty memo holds no rows.
    EXPECT_TRUE(tariff::readdav(*rows, QString(), QStringLiteral("XML:"), &error));
    EXPECT_EQ(rows->recordCount(), 0);
}

TEST_F(GuaranteeCursor, TotalsByGroupAndTheTwoTotalLinesAddCentsExactly)
{
    // Amounts in cents that binary fractions cannot hold exactly, spread over three groups.
    const char *groups[] = {"", "0406", "1701"};
    // The map sorts its keys, the empty group first, and holds integer cents that cannot drift the
    // way a sum of 0.1 values does.
    std::map<QString, std::pair<long long, long long>> expected; // debt, minimum
    long long flatValue = 0, flatDebt = 0, tariffValue = 0, tariffDebt = 0;
    for (int i = 0; i < 60; ++i) {
        const long long value = 10 + 10 * (i % 7), debt = 10 + 10 * (i % 3), minimum = 30 * (i % 4);
        // Each fifth row is flat, 12 of the 60. Rows with a tariff number also fall into the empty
        // group when i % 3 is 0, so that group mixes both kinds: 28 rows, against 16 in each of
        // the other two.
        const bool flat = i % 5 == 0;
        const char *group = flat ? "" : groups[i % 3];
        add(flat ? "" : "0001000001", double(value) / 100, double(debt) / 100, double(minimum) / 100, group);
        auto &e = expected[QString::fromLatin1(group)];
        e.first += debt;
        e.second += minimum;
        (flat ? flatValue : tariffValue) += value;
        (flat ? flatDebt : tariffDebt) += debt;
    }
    // A deleted row counts nowhere.
    add("", 999, 999, 999, "9999");
    // This deletes the row just added, which is still current. Counted by mistake, it would add a
    // fourth group and 999,00 to the flat line.
    rows->deleteRow();

    const std::vector<tariff::davtotal> totals = tariff::writedav(*rows);
    ASSERT_EQ(totals.size(), 3u);
    int counted = 0;
    for (const tariff::davtotal &t : totals) {
        ASSERT_TRUE(expected.count(t.osjtb)) << t.osjtb.toStdString();
        // The totals are compared directly with integers: they are held in cents, not in kuna.
        EXPECT_EQ(t.izndav, expected[t.osjtb].first) << t.osjtb.toStdString();
        EXPECT_EQ(t.iznmin, expected[t.osjtb].second) << t.osjtb.toStdString();
        counted += t.rows;
    }
    EXPECT_EQ(counted, 60);
    // The groups come in ascending order with the empty one first, and callers may index them that
    // way.
    EXPECT_EQ(totals[0].osjtb, QString());
    EXPECT_EQ(totals[2].osjtb, QStringLiteral("1701"));

    // Whole kuna, a comma and two digits, right-aligned in 16 places. The padding of the cents
    // matters: 5 cents must read 0,05 and not 0,5.
    const auto amount = [](long long c) {
        const QString kn = QString::number(c / 100) + QLatin1Char(',') + QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
        return kn.rightJustified(16);
    };
    EXPECT_EQ(tariff::p_dav2r47(*rows), QStringLiteral("77") + amount(flatValue) + amount(flatDebt) + QStringLiteral("\r\n78") +
                                            amount(tariffValue) + amount(tariffDebt) + QStringLiteral("\r\n"));

    // No rows: two lines of zeros, no groups.
    rows->zap();
    EXPECT_TRUE(tariff::writedav(*rows).empty());
    EXPECT_EQ(tariff::p_dav2r47(*rows), QStringLiteral("77            0,00            0,00\r\n78            0,00            0,00\r\n"));
}

} // namespace
