// The currency converter over two banks' rate lists, on both engines: which list is active, how
// amounts convert through the base currency, and what happens without a list or a usable rate.

#include "pricingfixture.h"

#include "pricing/cambiovalute.h"

using pricing::cambiovalute;

namespace {

class ConverterTest : public PricingDbTest {
protected:
    void SetUp() override
    {
        PricingDbTest::SetUp();
        if (HasFatalFailure()) return;
        addRateLists();
    }

    /// A converter with its list picked for the date and bank.
    static cambiovalute converter(const QDate &date, const char *bank)
    {
        cambiovalute c;
        c.datum = date;
        c.id_banke = QString::fromUtf8(bank);
        c.setactivelist();
        return c;
    }
};

DBTEST_ON_BOTH_ENGINES(ConverterTest);

struct Pick {
    QDate date;
    const char *bank;
    const char *list; ///< brliste of the active list; "" for none
};

TEST_P(ConverterTest, SetactivelistTakesTheNewestQualifyingDateAndItsFirstList)
{
    const std::vector<Pick> cases{
        // The list of the 12th is a day too late; HNB's newest before it is the one of the 10th.
        {QDate(2024, 1, 11), "HNB", "7"},
        {QDate(2024, 1, 12), "HNB", "8"},
        {QDate(2024, 1, 11), "HNB   ", "7"},
        // Two lists of one date: the one stored first.
        {QDate(2024, 1, 5), "HNB", "5A"},
        {QDate(2024, 1, 9), "HNB", "5A"},
        // A blank bank takes the lists of every bank.
        {QDate(2024, 1, 11), "", "P1"},
        {QDate(2024, 1, 11), "   ", "P1"},
        {QDate(2024, 1, 10), "", "7"},
        // A list without a date is older than every dated list.
        {QDate(2024, 1, 10), "PBZ", "P0"},
        {QDate(2024, 1, 11), "PBZ", "P1"},
        // Nothing qualifies.
        {QDate(2024, 1, 1), "HNB", ""},
        {QDate(2024, 1, 11), "ZABA", ""},
        {QDate(2024, 1, 11), "hnb", ""},
    };
    for (const Pick &c : cases) {
        const cambiovalute conv = converter(c.date, c.bank);
        const std::string label = c.date.toString(Qt::ISODate).toStdString() + "/" + c.bank;
        EXPECT_EQ(conv.brliste, QString::fromUtf8(c.list)) << label;
        EXPECT_EQ(conv.id_liste.isEmpty(), *c.list == '\0') << label;
        EXPECT_EQ(conv.cid_val, *c.list ? QStringLiteral("HRK") : QString()) << label;
        EXPECT_EQ(conv.nid_val, *c.list ? QStringLiteral("191") : QString()) << label;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ConverterTest, TheListHoldingTheCurrenciesIsTheNewestThatCanConvertBoth)
{
    struct Case {
        QDate date;
        const char *bank, *in, *out;
        const char *list; ///< brliste of the list taken; "" for none
    } const cases[] = {
        {QDate(2024, 1, 12), "", "EUR", "HRK", "8"},
        // Neither the 12th (HNB) nor the 11th (PBZ) holds USD: the 10th does, for both sides.
        {QDate(2024, 1, 12), "", "USD", "HRK", "7"},
        {QDate(2024, 1, 12), "", "USD", "EUR", "7"},
        {QDate(2024, 1, 12), "", "HUF", "EUR", "7"},
        {QDate(2024, 1, 12), "", "HRK", "USD", "7"},
        {QDate(2024, 1, 12), "", "CHF", "HRK", "7"}, // its first row has a unit of 0, the second converts
        {QDate(2024, 1, 12), "", "HRK", "HRK", "8"}, // one currency needs no rate
        {QDate(2024, 1, 9), "HNB", "EUR", "HRK", "5A"},
        {QDate(2024, 1, 10), "PBZ", "EUR", "HRK", "P0"},
        // No list holds it: a rate of 0, a bank without it, a date before it.
        {QDate(2024, 1, 12), "", "GBP", "HRK", ""},
        {QDate(2024, 1, 12), "", "JPY", "HRK", ""},
        {QDate(2024, 1, 12), "PBZ", "USD", "HRK", ""},
        {QDate(2024, 1, 9), "HNB", "USD", "HRK", ""},
    };
    for (const Case &c : cases) {
        const std::string label = c.date.toString(Qt::ISODate).toStdString() + "/" + c.bank + "/" + c.in + "/" + c.out;
        cambiovalute conv;
        conv.datum = c.date;
        conv.id_banke = QString::fromUtf8(c.bank);
        conv.cid_ulval = QString::fromUtf8(c.in);
        conv.cid_izlval = QString::fromUtf8(c.out);
        EXPECT_EQ(conv.setlistholdingcurrencies(), *c.list != '\0') << label;
        EXPECT_EQ(conv.brliste, QString::fromUtf8(c.list)) << label;
        EXPECT_EQ(conv.id_liste.isEmpty(), *c.list == '\0') << label;
        EXPECT_EQ(conv.cid_val, *c.list ? QStringLiteral("HRK") : QString()) << label;
    }
    // Both rates of a conversion through kuna come from the one list: 100 USD at 5,8 into EUR at
    // 7,5 of the 10th, not at the 9,0 of the 12th.
    cambiovalute conv;
    conv.datum = QDate(2024, 1, 12);
    conv.cid_ulval = QStringLiteral("USD");
    conv.cid_izlval = QStringLiteral("EUR");
    ASSERT_TRUE(conv.setlistholdingcurrencies());
    EXPECT_DOUBLE_EQ(conv.calcvalue(100), 100 * 5.8 / 7.5);
    // The rule of the other callers stays: the newest list, whatever it holds.
    conv.setactivelist();
    EXPECT_EQ(conv.brliste, QStringLiteral("8"));
    EXPECT_EQ(conv.calcvalue(100), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

struct Conversion {
    const char *nidIn, *cidIn, *nidOut, *cidOut;
    double amount;
    double result;
};

TEST_P(ConverterTest, CalcvalueConvertsThroughTheBaseCurrencyWithoutRounding)
{
    const std::vector<Conversion> cases{
        {"978", "EUR", "191", "HRK", 100, 750},
        {"191", "HRK", "978", "EUR", 750, 100},
        {"348", "HUF", "191", "HRK", 1000, 25},
        {"191", "HRK", "348", "HUF", 25, 1000},
        {"840", "USD", "978", "EUR", 100, 580.0 / 7.5},
        // Letter codes only: rows are found by letter; an empty numeric code never matches one.
        {"", "USD", "", "EUR", 100, 580.0 / 7.5},
        {"", "EUR", "", "HRK", 2, 15},
        {"978", "", "191", "", 2, 15},
        // The same currency without a row of its own: the amount as it is.
        {"", "JPY", "", "JPY", 123.456, 123.456},
        {"", "", "", "", 5, 5},
        // A missing row: 0.
        {"840", "USD", "", "JPY", 100, 0},
        {"", "JPY", "", "HRK", 100, 0},
        {"", "HRK", "", "JPY", 100, 0},
        // A row whose rate or unit is 0 counts as missing; the next row of the currency serves.
        {"826", "GBP", "191", "HRK", 100, 0},
        {"191", "HRK", "826", "GBP", 100, 0},
        {"756", "CHF", "191", "HRK", 10, 70},
    };
    const cambiovalute conv0 = converter(QDate(2024, 1, 11), "HNB");
    for (const Conversion &c : cases) {
        cambiovalute conv = conv0;
        conv.nid_ulval = QString::fromUtf8(c.nidIn);
        conv.cid_ulval = QString::fromUtf8(c.cidIn);
        conv.nid_izlval = QString::fromUtf8(c.nidOut);
        conv.cid_izlval = QString::fromUtf8(c.cidOut);
        EXPECT_DOUBLE_EQ(conv.calcvalue(c.amount), c.result)
            << c.nidIn << c.cidIn << " -> " << c.nidOut << c.cidOut << " " << c.amount;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

struct RateRead {
    const char *nid, *cid;
    double rate, unit, norm;
};

TEST_P(ConverterTest, TheRateReadersGiveOneWhereThereIsNoUsableRow)
{
    const std::vector<RateRead> cases{
        {"978", "EUR", 7.5, 1, 7.5},
        {"", "HUF", 2.5, 100, 0.025},
        {"191", "HRK", 1, 1, 1}, // the base currency has no row
        {"", "GBP", 1, 1, 1},    // its only row has a rate of 0
        {"", "CHF", 7.0, 1, 7.0},
        {"", "", 1, 1, 1},
    };
    cambiovalute conv = converter(QDate(2024, 1, 11), "HNB");
    for (const RateRead &c : cases) {
        conv.nid_ulval = QString::fromUtf8(c.nid);
        conv.cid_ulval = QString::fromUtf8(c.cid);
        EXPECT_DOUBLE_EQ(conv.getexchgrate(), c.rate) << c.cid;
        EXPECT_DOUBLE_EQ(conv.getexchgunit(), c.unit) << c.cid;
        EXPECT_DOUBLE_EQ(conv.getnormexchgrate(), c.norm) << c.cid;
    }
}

TEST_P(ConverterTest, WithoutAnActiveListNothingConverts)
{
    // A converter never given its list, and one whose list was not found.
    cambiovalute fresh;
    EXPECT_TRUE(fresh.id_liste.isEmpty());
    EXPECT_EQ(fresh.datum, QDate::currentDate());
    cambiovalute none = converter(QDate(2023, 12, 31), "HNB");
    for (cambiovalute *conv : {&fresh, &none}) {
        conv->cid_ulval = QStringLiteral("EUR");
        conv->cid_izlval = QStringLiteral("HRK");
        EXPECT_DOUBLE_EQ(conv->calcvalue(100), 0);
        conv->cid_izlval = QStringLiteral("EUR");
        EXPECT_DOUBLE_EQ(conv->calcvalue(100), 0);
        EXPECT_DOUBLE_EQ(conv->getexchgrate(), 1);
        EXPECT_DOUBLE_EQ(conv->getexchgunit(), 1);
        EXPECT_DOUBLE_EQ(conv->getnormexchgrate(), 1);
    }

    // A found list stays active until the next setactivelist, whatever the date says meanwhile;
    // a later one that finds nothing leaves no list.
    cambiovalute conv = converter(QDate(2024, 1, 11), "HNB");
    conv.cid_ulval = QStringLiteral("EUR");
    conv.cid_izlval = QStringLiteral("HRK");
    conv.datum = QDate(2024, 1, 12);
    EXPECT_DOUBLE_EQ(conv.calcvalue(1), 7.5);
    conv.setactivelist();
    EXPECT_DOUBLE_EQ(conv.calcvalue(1), 9.0);
    conv.datum = QDate(2020, 1, 1);
    conv.setactivelist();
    EXPECT_TRUE(conv.brliste.isEmpty());
    EXPECT_DOUBLE_EQ(conv.calcvalue(1), 0);
}

TEST_P(ConverterTest, RatesAreReadAsStoredAtEachConversion)
{
    cambiovalute conv = converter(QDate(2024, 1, 11), "HNB");
    conv.cid_ulval = QStringLiteral("EUR");
    conv.cid_izlval = QStringLiteral("HRK");
    EXPECT_DOUBLE_EQ(conv.calcvalue(10), 75);
    run(QStringLiteral("UPDATE tecaji SET stecaj = 7.55 WHERE cid_val = 'EUR' AND stecaj = 7.5"));
    EXPECT_DOUBLE_EQ(conv.calcvalue(10), 75.5);
}

} // namespace
