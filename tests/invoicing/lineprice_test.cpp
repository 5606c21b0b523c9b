// A line's price in the invoice currency: under the header's contract converted by the header's
// bank's latest list on or before the invoice date, the service's own amount without a contract,
// and 0 with a notice naming bank, currency and date when a price cannot be converted.

#include "invoicefixture.h"

#include "invoicing/lineprice.h"
#include "invoicing/lineterms.h"

namespace {

using invoicing::linePrice;

// Adds nothing of its own: the prices expected below come from the code lists, rate lists and
// contracts that InvoiceDbTest::SetUp inserts, so changing an amount there changes the results
// here.
class LinePriceTest : public InvoiceDbTest {};

DBTEST_ON_BOTH_ENGINES(LinePriceTest);

TEST_P(LinePriceTest, ContractPriceAndTheServicesOwnAmountInTheInvoiceCurrency)
{
    // A price of 0 has two meanings, told apart by notice: true when a price exists but cannot be
    // converted, false when the contract has no price for the service.
    struct Case {
        const char *what;
        const char *contract;
        const char *service;
        const char *cid;
        const char *nid;
        const char *bank;
        QDate date;
        double price;
        bool notice;
    };
    // On 15.01.2024 the HNB list of 10.01. applies, so 50 EUR give 50 × 7,50 = 375,00; on 20.01.
    // the list of that same day already counts and gives 50 × 7,60 = 380,00. Forint are quoted per
    // 100 units: 1000 / 100 × 6,20 = 62,00 kuna.
    const Case cases[] = {
        {"50 EUR at 7,50 on a kuna invoice", "U-EUR", "PRIJEVOZ", "HRK", "191", "HNB", {2024, 1, 15}, 375.00, false},
        {"the latest list on or before the date", "U-EUR", "PRIJEVOZ", "HRK", "191", "HNB", {2024, 1, 20}, 380.00, false},
        {"another bank's list", "U-EUR", "PRIJEVOZ", "HRK", "191", "PBZ", {2024, 1, 16}, 450.00, false},
        {"a euro price on a euro invoice stays", "U-EUR", "PRIJEVOZ", "EUR", "978", "HNB", {2024, 1, 15}, 50.00, false},
        {"1000 HUF at 6,20 per 100 units", "U-HUF", "PRIJEVOZ", "HRK", "191", "HNB", {2024, 1, 15}, 62.00, false},
        {"through the base: 1000 HUF on a euro invoice", "U-HUF", "PRIJEVOZ", "EUR", "978", "HNB", {2024, 1, 15}, 62.0 / 7.5, false},
        {"no list on or before the date", "U-EUR", "PRIJEVOZ", "HRK", "191", "HNB", {2024, 1, 9}, 0, true},
        {"the list lacks the currency", "U-HUF", "PRIJEVOZ", "HRK", "191", "PBZ", {2024, 1, 16}, 0, true},
        {"a service the contract does not price", "U-EUR", "CARINJENJE", "HRK", "191", "HNB", {2024, 1, 15}, 0, false},
        {"no contract: the service's own amount", "", "PRIJEVOZ", "HRK", "191", "HNB", {2024, 1, 15}, 35.00, false},
        {"a number no contract has: the service's amount", "U-NEMA", "PRIJEVOZ", "HRK", "191", "HNB", {2024, 1, 15}, 35.00, false},
        {"the service's amount in euro, converted", "", "OSNOVNA", "HRK", "191", "HNB", {2024, 1, 15}, 150.00, false},
        {"the service's euro amount without a list", "", "OSNOVNA", "HRK", "191", "HNB", {2023, 12, 1}, 0, true},
    };
    for (const Case &k : cases) {
        invoicing::PriceHeader header;
        header.ozn_ugo = QString::fromLatin1(k.contract);
        header.cid_val = QString::fromLatin1(k.cid);
        header.nid_val = QString::fromLatin1(k.nid);
        header.id_banke = QString::fromLatin1(k.bank);
        header.datum_dok = k.date;
        // The same value in each case; the expected prices carry no factor from it, since the
        // fixture's contract formula is the bare amount.
        header.brutto = 100;
        invoicing::PriceLine line;
        line.sifra = QString::fromLatin1(k.service);
        const auto price = linePrice(header, line);
        // The price is compared unrounded: 62,00 / 7,50 is 8,2666…, and a result already rounded
        // to 8,27 would fail.
        EXPECT_NEAR(price.price, k.price, 1e-9) << k.what;
        EXPECT_EQ(!price.notice.isEmpty(), k.notice) << k.what << ": " << price.notice.toStdString();
        if (k.notice) {
            EXPECT_TRUE(price.notice.contains(QString::fromLatin1(k.bank))) << price.notice.toStdString();
            EXPECT_TRUE(price.notice.contains(engine::dateText(k.date))) << price.notice.toStdString();
            // Fixed text, not k.cid: it holds because the cases that expect a notice are all kuna
            // invoices.
            EXPECT_TRUE(price.notice.contains(QStringLiteral("HRK"))) << price.notice.toStdString();
        }
    }
    // Checked once after the loop, so a failure shows the error texts but not the case; a missing
    // rate must end in a notice, not in a run-time error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(LinePriceTest, TermsOfAServiceFromItsTariffAndExemption)
{
    // PRIJEVOZ leads through its tariff PDV25 to the kind PDV and 25 %; it names no exemption,
    // hence 0.
    const auto full = invoicing::serviceTerms(QStringLiteral("PRIJEVOZ"));
    EXPECT_TRUE(full.serviceFound);
    EXPECT_EQ(full.tekst, QStringLiteral("Prijevoz robe"));
    EXPECT_EQ(full.sifra_por, QStringLiteral("PDV"));
    EXPECT_EQ(full.por_stopa, 25);
    EXPECT_EQ(full.osl_stopa, 0);
    // The exemption's row names the tax kind in small letters: it still counts.
    const auto half = invoicing::serviceTerms(QStringLiteral("CARINJENJE"));
    EXPECT_EQ(half.osl_stopa, 50);
    EXPECT_EQ(half.exemptionText, QStringLiteral("Pola poreza"));
    const auto none = invoicing::serviceTerms(QStringLiteral("NEPOZNATA"));
    // The flag separates an unknown code from a known service whose rate is 0.
    EXPECT_FALSE(none.serviceFound);
    EXPECT_EQ(none.por_stopa, 0);
    // IZVOZ holds a row for PP (10) and one for PDV (100), so 10 shows that the row is picked by
    // kind.
    EXPECT_EQ(invoicing::exemptionTerms(QStringLiteral("IZVOZ"), QStringLiteral("PP")).osl_stopa, 10);
    EXPECT_EQ(invoicing::exemptionTerms(QString(), QStringLiteral("PDV")).osl_stopa, 0);
}

} // namespace
