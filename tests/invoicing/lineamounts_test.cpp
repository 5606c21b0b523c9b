// The amounts of an invoice line as they are stored: the tax by the line tax rule rounded at the
// store, the total the stored net plus the stored tax, and the exempt part a rate memo gives a
// tax kind.

#include "invoicing/lineamounts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using invoicing::exemptionPercentFor;
using invoicing::lineAmounts;

qint64 c(double v) { return qint64(std::llround(v * 100)); }

TEST(LineAmounts, TaxAndTotalAsTheFieldsKeepThem)
{
    struct Case {
        const char *what;
        double net, rate, exemption;
        double tax, total;
    };
    const Case cases[] = {
        {"full tax", 100.00, 25, 0, 25.00, 125.00},
        {"2,5025 is kept as 2,50 and the total follows the kept tax", 10.01, 25, 0, 2.50, 12.51},
        {"half the tax waived", 100.00, 25, 50, 12.50, 112.50},
        {"the whole tax waived", 100.00, 25, 100, 0.00, 100.00},
        {"half a cent of tax rounds away from zero", 0.02, 25, 0, 0.01, 0.03},
        {"a credit's negative net", -10.01, 25, 0, -2.50, -12.51},
        {"no tariff", 80.00, 0, 0, 0.00, 80.00},
    };
    for (const Case &k : cases) {
        QString error;
        const auto a = lineAmounts(k.net, k.rate, k.exemption, &error);
        ASSERT_TRUE(a) << k.what << ": " << error.toStdString();
        EXPECT_EQ(c(a->iznpor), c(k.tax)) << k.what;
        EXPECT_EQ(c(a->iznos), c(k.total)) << k.what;
        EXPECT_EQ(c(a->iznbp) + c(a->iznpor), c(a->iznos)) << k.what << ": net + tax = total";
    }
}

TEST(LineAmounts, AnAmountTooWideForItsFieldIsRefusedWithAMessage)
{
    QString error;
    EXPECT_FALSE(lineAmounts(99999999999.00, 25, 0, &error)); // the total needs 12 integer digits
    EXPECT_TRUE(error.contains(QStringLiteral("ne stane"))) << error.toStdString();
    EXPECT_TRUE(lineAmounts(9999999999.99, 0, 0)); // the widest net the field holds
}

TEST(LineAmounts, ExemptionRowOfATaxKind)
{
    const QString memo = QStringLiteral("PP        / 10,00/            0,00/\r"
                                        "pdv       / 50,00/            0,00/\r"
                                        "PDV       / 80,00/            0,00/\r");
    struct Case {
        const char *kind;
        double percent;
    };
    const Case cases[] = {
        {"PDV", 50},        // letter case ignored: the first row of the kind counts
        {"PDV       ", 50}, // trailing blanks ignored
        {"pp", 10},
        {"PD", 0},          // a part of a code is no match
        {"", 0},
        {"PNP", 0},         // no row: no exemption
    };
    for (const Case &k : cases) EXPECT_EQ(exemptionPercentFor(memo, QString::fromLatin1(k.kind)), k.percent) << k.kind;
    EXPECT_EQ(exemptionPercentFor(QString(), QStringLiteral("PDV")), 0);
}

} // namespace
