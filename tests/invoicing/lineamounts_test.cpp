// The amounts of an invoice line as they are stored: the tax by the line tax rule rounded at the
// store, the total the stored net plus the stored tax, and the exempt part a rate memo gives a
// tax kind.

#include "exactcents.h"

#include "invoicing/lineamounts.h"
#include "invoicing/linerules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

TEST(LineAmounts, EveryPriceTimesQuantityOfTheGridIsTheExactCent)
{
    // Every price and quantity 0,01 … 4,00 through the line's own rules, against the product
    // the test computes in whole hundredths.
    invoicing::LineFields f;
    invoicing::LineRules rules(f, {}, {}, {});
    int wrong = 0;
    QString first;
    for (qint64 p = 1; p <= 400; ++p)
        for (qint64 q = 1; q <= 400; ++q) {
            f.cijena = double(p) / 100;
            f.kolicina = double(q) / 100;
            rules.quantity();
            const qint64 expected = grid::divided(p * q, 100);
            if (c(f.iznbp) != expected || c(f.iznos) != expected) {
                if (!wrong++) first = QStringLiteral("%1 × %2 gave %3").arg(f.cijena).arg(f.kolicina).arg(f.iznbp, 0, 'f', 2);
            }
        }
    EXPECT_EQ(wrong, 0) << "first: " << first.toStdString();
}

TEST(LineAmounts, EveryNetOfTheGridHasTheExactTaxAtEachRateAndExemption)
{
    // Nets −2.000,00 … 2.000,00 at the demo's VAT rates and exemptions and two partial ones,
    // against net × rate × (100 − exemption) / 10000 in whole cents.
    struct RateCase { int rate, exemption; };
    const RateCase rates[] = {{25, 0}, {13, 0}, {10, 0}, {0, 0}, {25, 100}, {25, 50}, {13, 50}, {13, 25}, {5, 10}};
    for (const RateCase &r : rates) {
        int wrong = 0;
        QString first;
        for (qint64 n = -200000; n <= 200000; ++n) {
            const auto a = lineAmounts(double(n) / 100, r.rate, r.exemption);
            ASSERT_TRUE(a) << n;
            const qint64 tax = grid::divided(n * r.rate * (100 - r.exemption), 10000);
            if (c(a->iznbp) != n || c(a->iznpor) != tax || c(a->iznos) != n + tax)
                if (!wrong++) first = QStringLiteral("net %1 gave %2").arg(a->iznbp, 0, 'f', 2).arg(a->iznpor, 0, 'f', 2);
        }
        EXPECT_EQ(wrong, 0) << r.rate << " % less " << r.exemption << " %: first " << first.toStdString();
    }
}

TEST(LineAmounts, EveryNetUpToTheWidestFieldValueKeepsItsTaxAndTotalThroughTheRules)
{
    // Nets across the whole width of the field, up to 9.999.999.999,99, through the line's own
    // rules, against the tax and total the test computes in whole cents. Where the total no
    // longer fits its field the rules must still give the tax and the total (whose store then
    // refuses it), never a tax of 0 beside a total equal to the net.
    struct RateCase { int rate, exemption; };
    const RateCase rates[] = {{25, 0}, {13, 0}, {5, 0}, {0, 0}, {25, 50}, {25, 100}};
    std::vector<qint64> nets;
    for (qint64 scale = 1; scale <= 1000000000; scale *= 10)
        for (qint64 j = 1; j <= 999; ++j) nets.push_back(j * scale + j % 100);
    for (qint64 j = 0; j < 1000; ++j) nets.push_back(999999999999 - j * 77);
    for (const RateCase &r : rates) {
        int wrong = 0;
        QString first;
        for (qint64 n : nets) {
            if (n > 999999999999) continue;
            invoicing::LineFields f;
            f.iznbp = double(n) / 100;
            f.por_stopa = r.rate;
            f.osl_stopa = r.exemption;
            invoicing::LineRules rules(f, {}, {}, {});
            rules.net();
            const qint64 tax = grid::divided(n * r.rate * (100 - r.exemption), 10000);
            // A total beyond the field is refused where it is stored: the rules say so.
            const bool tooWide = n + tax > 999999999999;
            const bool told = rules.notices().size() == 1 && rules.notices().first().startsWith(QStringLiteral("Iznos "))
                              && rules.notices().first().contains(QStringLiteral("ne stane u polje"));
            if (c(f.iznpor) != tax || c(f.iznos) != n + tax || told != tooWide)
                if (!wrong++)
                    first = QStringLiteral("net %1 gave tax %2, total %3, notices \"%4\"")
                                .arg(f.iznbp, 0, 'f', 2)
                                .arg(f.iznpor, 0, 'f', 2)
                                .arg(f.iznos, 0, 'f', 2)
                                .arg(rules.notices().join(QStringLiteral(" | ")));
        }
        EXPECT_EQ(wrong, 0) << r.rate << " % less " << r.exemption << " %: first " << first.toStdString();
    }
}

TEST(LineAmounts, EveryNetOfTheGridHasTheExactTaxAtRatesAndExemptionsWithDecimals)
{
    // Rates and exemption percentages as their N(6,2) fields hold them, with decimals that a
    // double does not hold exactly (1 − 33,33 / 100), over nets −3.000,00 … 3.000,00, against
    // net × rate × (10000 − exemption) / 10^8 in whole cents (rate and exemption in hundredths).
    struct RateCase { qint64 rate, exemption; };
    const RateCase rates[] = {{2500, 3333}, {2500, 6667}, {1300, 3333}, {500, 1250}, {2500, 125},
                              {1250, 5000}, {2250, 9999}, {875, 2525}, {2500, 1}};
    for (const RateCase &r : rates) {
        int wrong = 0;
        QString first;
        for (qint64 n = -300000; n <= 300000; ++n) {
            const auto a = lineAmounts(double(n) / 100, double(r.rate) / 100, double(r.exemption) / 100);
            ASSERT_TRUE(a) << n;
            const qint64 tax = grid::divided(n * r.rate * (10000 - r.exemption), 100000000);
            if (c(a->iznbp) != n || c(a->iznpor) != tax || c(a->iznos) != n + tax)
                if (!wrong++) first = QStringLiteral("net %1 gave %2").arg(a->iznbp, 0, 'f', 2).arg(a->iznpor, 0, 'f', 2);
        }
        EXPECT_EQ(wrong, 0) << r.rate << " / 100 % less " << r.exemption << " / 100 %: first " << first.toStdString();
    }
}

TEST(LineAmounts, EveryNetUpToTheWidestFieldValueHasTheExactTaxAtRatesAndExemptionsWithDecimals)
{
    // Nets across the whole width of the field at rates and exemption percentages with decimals
    // (1 − 33,33 / 100 has no exact double), through the line's own rules and through
    // lineAmounts, against net × rate × (10000 − exemption) / 10^8 in whole cents (rate and
    // exemption in hundredths), worked out in 128-bit integers: the product outgrows 64 bits.
    struct RateCase { qint64 rate, exemption; };
    const RateCase rates[] = {{2500, 3333}, {2500, 6667}, {1300, 3333}, {500, 1250}, {2250, 9999}, {875, 2525}, {2500, 1}};
    std::vector<qint64> nets;
    for (qint64 scale = 1; scale <= 1000000000; scale *= 10)
        for (qint64 j = 1; j <= 999; ++j) nets.push_back(j * scale + j % 100);
    for (qint64 j = 0; j < 2000; ++j) nets.push_back(999999999999 - j * 77);
    for (qint64 j = 0; j < 2000; ++j) nets.push_back(8200000000 + j * 4999);
    const auto exactTax = [](qint64 n, const RateCase &r) {
        const __int128 num = __int128(n) * r.rate * (10000 - r.exemption), den = 100000000;
        const __int128 m = num < 0 ? -num : num;
        const __int128 away = m / den + (2 * (m % den) >= den ? 1 : 0);
        return qint64(num < 0 ? -away : away);
    };
    for (const RateCase &r : rates) {
        int wrongRules = 0, wrongAmounts = 0;
        QString firstRules, firstAmounts;
        for (qint64 n : nets) {
            if (n > 999999999999) continue;
            const qint64 tax = exactTax(n, r);
            invoicing::LineFields f;
            f.iznbp = double(n) / 100;
            f.por_stopa = double(r.rate) / 100;
            f.osl_stopa = double(r.exemption) / 100;
            invoicing::LineRules rules(f, {}, {}, {});
            rules.net();
            if (c(f.iznpor) != tax || c(f.iznos) != n + tax)
                if (!wrongRules++)
                    firstRules = QStringLiteral("net %1 gave tax %2, total %3, not %4")
                                     .arg(f.iznbp, 0, 'f', 2).arg(f.iznpor, 0, 'f', 2).arg(f.iznos, 0, 'f', 2).arg(double(tax) / 100, 0, 'f', 2);
            if (n + tax > 999999999999) continue; // lineAmounts refuses a total its field cannot hold
            const auto a = lineAmounts(double(n) / 100, double(r.rate) / 100, double(r.exemption) / 100);
            if (!a || c(a->iznpor) != tax || c(a->iznos) != n + tax)
                if (!wrongAmounts++)
                    firstAmounts = QStringLiteral("net %1 gave %2, not %3")
                                       .arg(double(n) / 100, 0, 'f', 2).arg(a ? a->iznpor : -1, 0, 'f', 2).arg(double(tax) / 100, 0, 'f', 2);
        }
        EXPECT_EQ(wrongRules, 0) << r.rate << " / 100 % less " << r.exemption << " / 100 %: first " << firstRules.toStdString();
        EXPECT_EQ(wrongAmounts, 0) << r.rate << " / 100 % less " << r.exemption << " / 100 %: first " << firstAmounts.toStdString();
    }
}
