// The contract price calculator over the fixture's six contracts, on both engines: which contract
// SetActiveContract finds by the four tries, and what calcprice makes of zone columns, matrix
// rows, cells and formulas.

#include "pricingfixture.h"

#include "pricing/spedugocalc.h"

using pricing::spedugocalc;

namespace {

class ContractsTest : public PricingDbTest {
protected:
    void SetUp() override
    {
        PricingDbTest::SetUp();
        if (HasFatalFailure()) return;
        addContracts();
    }
};

DBTEST_ON_BOTH_ENGINES(ContractsTest);

struct Search {
    const char *customer;
    const char *country;
    const char *service;
    const char *found; ///< the contract number found; "" for none
    bool result;
    const char *nid; ///< the currency codes afterwards
    const char *cid;
};

TEST_P(ContractsTest, SetActiveContractTakesTheFirstTryThatYieldsAContract)
{
    const std::vector<Search> cases{
        // 1: own contract for the country; the country found as a piece of the list, any letter case.
        {"KUPAC", "DE", "PRIJEVOZ", "U-KUP-DE", true, "978", "EUR"},
        {"KUPAC", "at", "PRIJEVOZ", "U-KUP-DE", true, "978", "EUR"},
        {"KUPAC", "A", "PRIJEVOZ", "U-KUP-DE", true, "978", "EUR"},
        {"KUPAC   ", "DE ", "PRIJEVOZ  ", "U-KUP-DE", true, "978", "EUR"},
        // 2: any customer's contract for the country comes before the customer's own without countries.
        {"DRUGI", "DE", "PRIJEVOZ", "U-SVI-DE", true, "978", "EUR"},
        {"kupac", "DE", "PRIJEVOZ", "U-SVI-DE", true, "978", "EUR"},
        // An empty customer matches only the contracts for any customer.
        {"", "DE", "PRIJEVOZ", "U-SVI-DE", true, "978", "EUR"},
        // 3 and 4: no contract lists the country.
        {"KUPAC", "FR", "PRIJEVOZ", "U-KUP", true, "191", "HRK"},
        {"DRUGI", "FR", "PRIJEVOZ", "U-SVI", true, "191", "HRK"},
        // No country: contracts with a country list are never found.
        {"KUPAC", "", "PRIJEVOZ", "U-KUP", true, "191", "HRK"},
        {"", "", "PRIJEVOZ", "U-SVI", true, "191", "HRK"},
        // A contract qualifies only with a zone column of the service.
        {"KUPAC", "DE", "CARINJENJE", "U-KUP-DE", true, "978", "EUR"},
        {"KUPAC", "DE", "SKLADISTE", "U-SVI", true, "191", "HRK"},
        // Validity dates play no part.
        {"STARI", "", "PRIJEVOZ", "U-STARI", true, "978", "EUR"},
        // A found contract without a number: false, though its currency is taken.
        {"BEZBROJA", "", "PRIJEVOZ", "", false, "840", "USD"},
        // Nothing qualifies: the number is emptied, the currency stays as it was.
        {"KUPAC", "DE", "NEMA", "", false, "840", "USD"},
    };
    spedugocalc calc;
    for (const Search &c : cases) {
        calc.cidfirme = QString::fromUtf8(c.customer);
        calc.cindrz = QString::fromUtf8(c.country);
        calc.sif_sta = QString::fromUtf8(c.service);
        calc.ozn_ugo = QStringLiteral("PRIJE");
        const std::string label = std::string(c.customer) + "/" + c.country + "/" + c.service;
        EXPECT_EQ(calc.SetActiveContract(), c.result) << label;
        EXPECT_EQ(calc.ozn_ugo, QString::fromUtf8(c.found)) << label;
        EXPECT_EQ(calc.nid_val, QString::fromUtf8(c.nid)) << label;
        EXPECT_EQ(calc.cid_val, QString::fromUtf8(c.cid)) << label;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

struct Price {
    const char *contract;
    const char *service;
    const char *country;
    double bto, lm, vol, obrkg;
    double price;
    double chargeable; ///< nobrkg afterwards
    double cell;       ///< ncellvalue afterwards (the calculator starts with 1234)
    const char *nid;   ///< nid_val afterwards (the calculator starts with "X")
};

TEST_P(ContractsTest, CalcpricePricesFromTheFirstHoldingColumnAndRow)
{
    const std::vector<Price> cases{
        // The first column's rule is rejected, the second holds for DE: cell 12.5 × 340 / 100.
        {"U-KUP-DE", "PRIJEVOZ", "DE", 340, 0, 0, 0, 42.5, 340, 12.5, "978"},
        // For FR the third column holds.
        {"U-KUP-DE", "PRIJEVOZ", "FR", 340, 0, 0, 0, 34, 340, 10, "978"},
        // Two rows hold: the first in stored order gives the cell.
        {"U-KUP-DE", "PRIJEVOZ", "DE", 50, 0, 0, 0, 50, 50, 50, "978"},
        // The chargeable weight is the largest of 800, 2 × 1750, 3 × 333 and 0, before any rule runs.
        {"U-KUP-DE", "PRIJEVOZ", "FR", 800, 2, 3, 0, 280, 3500, 8, "978"},
        {"U-KUP-DE", "PRIJEVOZ", "FR", 800, 0, 3, 1200, 96, 1200, 8, "978"},
        // A cell of -1: the price is 0 and the last cell stays.
        {"U-KUP-DE", "PRIJEVOZ", "DE", 2000, 0, 0, 0, 0, 2000, 1234, "978"},
        // A formula whose value is a text gives 0; the cell was found and is kept.
        {"U-KUP-DE", "CARINJENJE", "DE", 1, 0, 0, 0, 0, 1, 15, "978"},
        // The column index "11" names no cell.
        {"U-SVI-DE", "PRIJEVOZ", "DE", 10, 0, 0, 0, 0, 10, 1234, "978"},
        // A blank row rule never wins, even as the only row.
        {"U-KUP", "PRIJEVOZ", "", 10, 0, 0, 0, 0, 10, 1234, "191"},
        // No zone column of the service.
        {"U-KUP", "SKLADISTE", "", 10, 0, 0, 0, 0, 10, 1234, "191"},
        // No contract (a blank number names none): the factors count as 0.
        {"", "PRIJEVOZ", "DE", 800, 2, 3, 900, 0, 900, 1234, "X"},
        {"NEMA", "PRIJEVOZ", "DE", 100, 2, 3, 0, 0, 100, 1234, "X"},
    };
    for (const Price &c : cases) {
        spedugocalc calc;
        calc.ncellvalue = 1234;
        calc.nid_val = QStringLiteral("X");
        calc.ozn_ugo = QString::fromUtf8(c.contract);
        calc.sif_sta = QString::fromUtf8(c.service);
        calc.cindrz = QString::fromUtf8(c.country);
        calc.ninbto = c.bto;
        calc.ninlm = c.lm;
        calc.ninvol = c.vol;
        calc.ninobrkg = c.obrkg;
        const std::string label = std::string(c.contract) + "/" + c.service + "/" + c.country + "/" + std::to_string(c.bto);
        EXPECT_DOUBLE_EQ(calc.calcprice(), c.price) << label;
        EXPECT_DOUBLE_EQ(calc.nprice, c.price) << label;
        EXPECT_DOUBLE_EQ(calc.nobrkg, c.chargeable) << label;
        EXPECT_DOUBLE_EQ(calc.ncellvalue, c.cell) << label;
        // The currency codes are the contract's when it is found and stay as they were otherwise.
        EXPECT_EQ(calc.nid_val, QString::fromUtf8(c.nid)) << label;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ContractsTest, ABandEdgeAtAWeightProductIsTheBandTheHandComputationGives)
{
    // 1500 kg per loading metre and 300 kg per cubic metre; the bands end at 870 and 3300 kg.
    // 2,2 × 1500 is 3300.0000000000005 in binary and 0,58 × 1500 is 869.9999999999999: the
    // chargeable weight is rounded at the four decimals of such a product before any rule reads it.
    const engine::Value c = contract("U-GRANICA", "GRANICA", "", "EUR", "978", 1500, 300);
    const engine::Value i = item(c, "Prijevoz");
    column(i, "01", "PRIJEVOZ", ".T.");
    matrixRow(i, "#KG# < 870", "#IZNOS#", {100});
    matrixRow(i, "#KG# >= 870 AND #KG# <= 3300", "#IZNOS#", {200});
    matrixRow(i, "#KG# > 3300", "#IZNOS#", {300});
    struct Edge {
        const char *what;
        double bto, lm, vol;
        double chargeable, price;
    };
    const Edge cases[] = {
        {"2,2 lm at the upper edge", 0, 2.2, 0, 3300, 200},
        {"0,58 lm at the lower edge", 0, 0.58, 0, 870, 200},
        {"a gross of exactly 3300,00", 3300.00, 0, 0, 3300, 200},
        {"3300,01 is the next band", 3300.01, 0, 0, 3300.01, 300},
        {"1,1 m³ × 300 is exact in binary", 0, 0, 1.1, 330, 100},
    };
    for (const Edge &e : cases) {
        spedugocalc calc;
        calc.ozn_ugo = QStringLiteral("U-GRANICA");
        calc.sif_sta = QStringLiteral("PRIJEVOZ");
        calc.ninbto = e.bto;
        calc.ninlm = e.lm;
        calc.ninvol = e.vol;
        EXPECT_EQ(calc.calcprice(), e.price) << e.what;
        EXPECT_EQ(calc.nobrkg, e.chargeable) << e.what;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ContractsTest, AWeightByAFactorWithDecimalsIsPricedAtTheWeightItComesTo)
{
    // A contract's factors have two decimals, as the loading length and the volume have: their
    // products have four (2,35 m³ × 166,67 kg/m³ = 391,6745 kg), and a price per kilogram is
    // worked out on that weight. Everything in whole units: weights and factors in hundredths,
    // the chargeable weight in ten-thousandths of a kilogram, the cell in ten-thousandths.
    struct Contract {
        const char *number;
        long long lademkg, volkg, cell;
    };
    const Contract contracts[] = {{"F-166", 175050, 16667, 12000}, {"F-333", 185000, 33333, 3500}, {"F-250", 150000, 25000, 25000}};
    for (const Contract &k : contracts) {
        const engine::Value c = contract(k.number, "FAKTOR", "", "HRK", "191", double(k.lademkg) / 100, double(k.volkg) / 100);
        const engine::Value i = item(c, "Prijevoz");
        column(i, "01", "PO-KG", ".T.");
        matrixRow(i, ".T.", "#KG# * #IZNOS#", {double(k.cell) / 10000});
    }
    const auto halfAway = [](long long n, long long d) { return n < 0 ? -((-n + d / 2) / d) : (n + d / 2) / d; };
    for (const Contract &k : contracts) {
        for (long long bto : {0LL, 10000LL, 39167LL}) {
            for (long long lm : {0LL, 1LL, 40LL, 125LL, 233LL}) {
                for (long long vol : {0LL, 1LL, 199LL, 235LL, 1234LL}) {
                    SCOPED_TRACE(testing::Message() << k.number << " bto " << bto << " lm " << lm << " vol " << vol);
                    const long long kg = std::max({bto * 100, lm * k.lademkg, vol * k.volkg}); // 1/10000 kg
                    const long long cents = halfAway(kg * k.cell, 1000000);
                    spedugocalc calc;
                    calc.ozn_ugo = QString::fromLatin1(k.number);
                    calc.sif_sta = QStringLiteral("PO-KG");
                    calc.ninbto = double(bto) / 100;
                    calc.ninlm = double(lm) / 100;
                    calc.ninvol = double(vol) / 100;
                    const double price = calc.calcprice();
                    EXPECT_EQ(engine::toUnits(calc.nobrkg, 4), kg);
                    EXPECT_EQ(engine::toUnits(price, 2), cents) << "price " << price;
                }
            }
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ContractsTest, ARuleReadsTheCellOfThePreviousPriceOfTheSameCalculator)
{
    spedugocalc calc;
    calc.ozn_ugo = QStringLiteral("U-SVI");
    calc.sif_sta = QStringLiteral("PRIJEVOZ");
    // A new calculator's cell is 0, so the row "#IZNOS# = 0" holds: its cell in column "10" is 5.
    EXPECT_DOUBLE_EQ(calc.calcprice(), 5);
    EXPECT_DOUBLE_EQ(calc.ncellvalue, 5);
    // Now the cell is 5: the row "#IZNOS# > 0" holds, and its formula sees the new cell 7.
    EXPECT_DOUBLE_EQ(calc.calcprice(), 107);
    EXPECT_DOUBLE_EQ(calc.ncellvalue, 7);

    // Resetinputdata keeps the cell; the rest starts again.
    calc.ninbto = 5;
    calc.Resetinputdata();
    EXPECT_DOUBLE_EQ(calc.ncellvalue, 7);
    EXPECT_TRUE(calc.ozn_ugo.isEmpty());
    EXPECT_DOUBLE_EQ(calc.nprice, 0);
    EXPECT_DOUBLE_EQ(calc.ninbto, 0);
    EXPECT_TRUE(calc.sif_sta.isEmpty());
}

TEST_P(ContractsTest, TheShipmentRoadFindsThenPricesAndSeesContractsAsStoredAtEachCall)
{
    spedugocalc calc;
    calc.cidfirme = QStringLiteral("KUPAC");
    calc.cindrz = QStringLiteral("DE");
    calc.sif_sta = QStringLiteral("PRIJEVOZ");
    ASSERT_TRUE(calc.SetActiveContract());
    calc.ninbto = 340;
    EXPECT_DOUBLE_EQ(calc.calcprice(), 42.5);

    // Another workstation changes the cell and the customer's country list meanwhile.
    run(QStringLiteral("UPDATE ugo_val SET iznos02 = 20 WHERE iznos02 = 12.5"));
    EXPECT_DOUBLE_EQ(calc.calcprice(), 68);
    run(QStringLiteral("UPDATE ugo_zagl SET cdrzlist = 'IT' WHERE ozn_ugo = 'U-KUP-DE'"));
    ASSERT_TRUE(calc.SetActiveContract());
    EXPECT_EQ(calc.ozn_ugo, QStringLiteral("U-SVI-DE"));
}

} // namespace
