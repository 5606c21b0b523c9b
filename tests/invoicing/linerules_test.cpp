// The field rules of an invoice header (due date, term, amount to pay, the position notice) and
// the chain of an invoice line's rules over the fixture's code lists and contracts, on both
// engines: a service brings its tariff, unit, exemption and the contract price; price and
// quantity make the net, the net the tax and the total.

#include "exactcents.h"
#include "invoicefixture.h"

#include "invoicing/headerrules.h"
#include "invoicing/linerules.h"

namespace {

using namespace invoicing;

TEST(HeaderRulesTest, DueDateTermAndAmountToPay)
{
    EXPECT_EQ(dueDate(QDate(2010, 3, 1), 30), QDate(2010, 3, 31));
    EXPECT_EQ(termDays(QDate(2010, 3, 1), QDate(2010, 4, 15)), 45);
    EXPECT_EQ(dueDate(QDate(2010, 12, 20), 15), QDate(2011, 1, 4)) << "over the year's end";
    EXPECT_FALSE(dueDate(QDate(), 30).isValid()) << "no DVO date, no due date";
    EXPECT_EQ(termDays(QDate(), QDate(2010, 4, 15)), 0);
    EXPECT_EQ(termDays(QDate(2010, 4, 15), QDate(2010, 4, 1)), -14) << "a due date before the DVO date";
    EXPECT_DOUBLE_EQ(amountToPay(250.00, 100.00), 150.00);
    EXPECT_DOUBLE_EQ(amountToPay(0.3, 0.1), 0.2) << "to the cent, not 0.19999";
    EXPECT_EQ(paymentsText(QString()), QStringLiteral("Uplaćeno avansom od "));
    EXPECT_EQ(paymentsText(QStringLiteral("  ")), QStringLiteral("Uplaćeno avansom od "));
    EXPECT_EQ(paymentsText(QStringLiteral("Virman 12.03.")), QStringLiteral("Virman 12.03.")) << "typed text stays";
}

TEST(HeaderRulesTest, PositionNotice)
{
    struct Case {
        const char *position, *consignment;
        bool notice;
    } const cases[] = {
        {"1234/12", "1234/12", false}, {"1234", "1234/12", true}, {"1234/12", "1234", false},
        {"1234/12", "", false},        {"", "1234", true},        {"  1234/12 ", " 1234/12", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(positionDiffers(QString::fromLatin1(c.position), QString::fromLatin1(c.consignment)), c.notice)
            << c.position << " / " << c.consignment;
}

TEST(HeaderRulesTest, TheConsignmentsCostLinesComeLast)
{
    const QStringList &order = consignmentCopyOrder();
    EXPECT_EQ(order.last(), QStringLiteral("OBRACUN"));
    EXPECT_LT(order.indexOf(QStringLiteral("ID_UVOZ")), order.indexOf(QStringLiteral("ID_KORIS")))
        << "the record's consignee replaces the one the importer filled in";
    EXPECT_LT(order.indexOf(QStringLiteral("CI_PRIJAVE_ID")), order.indexOf(QStringLiteral("CI_PR_DATUM")));
}

class LineRulesTest : public InvoiceDbTest {
protected:
    /// A kuna invoice of 15.01.2024 under the contract `contract`, bank HNB.
    LineRules::Pricer pricer(const char *contract)
    {
        PriceHeader h;
        h.ozn_ugo = QString::fromLatin1(contract);
        h.cid_val = QStringLiteral("HRK");
        h.nid_val = QStringLiteral("191");
        h.id_banke = QStringLiteral("HNB");
        h.datum_dok = QDate(2024, 1, 15);
        return [h](const PriceLine &line) { return linePrice(h, line); };
    }
};

DBTEST_ON_BOTH_ENGINES(LineRulesTest);

TEST_P(LineRulesTest, AServiceBringsItsTermsAndTheContractPrice)
{
    struct Case {
        const char *service, *contract;
        double rate, exempt, net, tax, total;
        const char *text;
    } const cases[] = {
        {"PRIJEVOZ", "U-EUR", 25, 0, 375.00, 93.75, 468.75, "Prijevoz robe"},   // 50 EUR at 7,50
        {"CARINJENJE", "U-EUR", 25, 50, 0.00, 0.00, 0.00, "Carinjenje"},        // the contract does not price it
        {"PRIJEVOZ", "", 25, 0, 35.00, 8.75, 43.75, "Prijevoz robe"},           // no contract: its own amount
        {"SKLADISTE", "", 25, 100, 0.00, 0.00, 0.00, "Skladištenje"},
        {"NEPOSTOJI", "U-EUR", 0, 0, 0.00, 0.00, 0.00, ""},                       // unknown: priced by its code
    };
    for (const Case &c : cases) {
        LineFields f;
        f.sifra = QString::fromLatin1(c.service);
        f.tekst = QStringLiteral("staro");
        LineRules rules(f, pricer(c.contract));
        rules.service(serviceRecord(f.sifra));
        EXPECT_DOUBLE_EQ(f.por_stopa, c.rate) << c.service;
        EXPECT_DOUBLE_EQ(f.osl_stopa, c.exempt) << c.service;
        EXPECT_DOUBLE_EQ(f.iznbp, c.net) << c.service << " " << c.contract;
        EXPECT_DOUBLE_EQ(f.iznpor, c.tax) << c.service;
        EXPECT_DOUBLE_EQ(f.iznos, c.total) << c.service;
        const QString text = *c.text ? QString::fromUtf8(c.text) : QStringLiteral("staro"); // an unknown service copies nothing
        EXPECT_EQ(f.tekst, text) << c.service;
    }
}

TEST_P(LineRulesTest, TheExemptionIsFoundForTheNewTariffsTaxKind)
{
    // CARINJENJE's exemption gives 50 % for the kind "pdv" of its tariff PDV25: only when the
    // tariff went in first.
    LineFields f;
    f.sifra_por = QStringLiteral("XX"); // what the line had before
    f.sifra = QStringLiteral("CARINJENJE");
    LineRules rules(f, pricer("U-EUR"));
    rules.service(serviceRecord(f.sifra));
    EXPECT_EQ(f.sifra_por, QStringLiteral("PDV"));
    EXPECT_DOUBLE_EQ(f.osl_stopa, 50);
    EXPECT_TRUE(f.tx_porosl.contains(QStringLiteral("TEKST=Pola poreza"))) << f.tx_porosl.toStdString();
    EXPECT_LT(rules.changed().indexOf(QStringLiteral("por_stopa")), rules.changed().indexOf(QStringLiteral("osl_stopa")));
}

TEST_P(LineRulesTest, PriceQuantityNetTaxAndTheExemption)
{
    LineFields f;
    f.sifra = QStringLiteral("CARINJENJE");
    f.sif_mje_t = QStringLiteral("KOM");
    LineRules rules(f, pricer("U-EUR"));
    rules.tariff(tariffRecord(QStringLiteral("PDV25")));
    f.cijena = 10;
    rules.price();
    f.kolicina = 3;
    rules.quantity();
    EXPECT_DOUBLE_EQ(f.iznbp, 30.00);
    EXPECT_DOUBLE_EQ(f.iznpor, 7.50);
    EXPECT_DOUBLE_EQ(f.iznos, 37.50);
    rules.exemption(exemptionRecord(QStringLiteral("IZVOZ")));
    EXPECT_DOUBLE_EQ(f.osl_stopa, 100) << "IZVOZ's row of the kind PDV";
    EXPECT_DOUBLE_EQ(f.iznpor, 0.00);
    EXPECT_DOUBLE_EQ(f.iznos, 30.00);
    // The tariff changes: the percentage stays until the exemption is entered again.
    rules.tariff({});
    EXPECT_DOUBLE_EQ(f.osl_stopa, 100);
    rules.tariff(tariffRecord(QStringLiteral("PDV25")));
    rules.exemption({});
    EXPECT_DOUBLE_EQ(f.osl_stopa, 0);
    EXPECT_EQ(f.tx_porosl, QStringLiteral("=")) << "an emptied exemption";
    EXPECT_DOUBLE_EQ(f.iznpor, 7.50);
    // A typed tax stays while its own entry is pending.
    f.iznpor = 1.00;
    rules.pending.insert(QStringLiteral("iznpor"));
    f.cijena = 20;
    rules.price();
    EXPECT_DOUBLE_EQ(f.iznbp, 60.00);
    EXPECT_DOUBLE_EQ(f.iznpor, 1.00);
    // A quantity on a line without a price takes the contract's price.
    rules.pending.clear();
    f.sifra = QStringLiteral("PRIJEVOZ");
    f.cijena = 0;
    f.kolicina = 2;
    rules.quantity();
    EXPECT_DOUBLE_EQ(f.iznbp, 375.00);
    EXPECT_DOUBLE_EQ(f.iznos, 468.75);
    EXPECT_TRUE(rules.priceEnabled());
    f.sif_mje_t.clear();
    EXPECT_FALSE(rules.priceEnabled()) << "an empty unit disables price and quantity";
}

TEST_P(LineRulesTest, APriceThatCannotBeConvertedIsZeroWithANotice)
{
    PriceHeader h;
    h.ozn_ugo = QStringLiteral("U-EUR");
    h.cid_val = QStringLiteral("HRK");
    h.nid_val = QStringLiteral("191");
    h.id_banke = QStringLiteral("HNB");
    h.datum_dok = QDate(2024, 1, 5); // before the first list
    LineFields f;
    f.sifra = QStringLiteral("PRIJEVOZ");
    LineRules rules(f, [h](const PriceLine &line) { return linePrice(h, line); });
    rules.service(serviceRecord(f.sifra));
    EXPECT_DOUBLE_EQ(f.iznbp, 0);
    ASSERT_EQ(rules.notices().size(), 1);
    EXPECT_TRUE(rules.notices().first().contains(QStringLiteral("HNB")));
}

TEST_P(LineRulesTest, EveryContractPriceOfTheGridConvertsToTheExactCent)
{
    // A contract's cell (four decimals) times the line's quantity, converted by a middle rate of
    // six decimals per 1, 100 or 10 units, each way between euro and kuna: the line's net is the
    // converted price rounded once, against the cents the test computes from whole numbers.
    const auto contract = [this](const char *number, const char *cid, const char *nid) {
        const engine::Value c = add("ugo_zagl", {{"ozn_ugo", txt(number)}, {"cid_val", txt(cid)}, {"nid_val", txt(nid)}});
        const engine::Value item = add("ugo_sta", {{"id_parent", c}});
        add("ugo_col", {{"id_parent", item}, {"col_index", txt("01")}, {"sifra", txt("PRIJEVOZ")}, {"sel_rules", memo(".T.")}});
        const engine::Value row = add("ugo_val", {{"id_parent", item}, {"iznos01", num(1)}});
        add("ugo_row", {{"id_parent", row}, {"sel_rules", memo(".T.")}, {"calc_formula", memo("#IZNOS# * #KOLICINA#")}});
        return row;
    };
    const engine::Value euroCells = contract("U-GRID-EUR", "EUR", "978");
    const engine::Value kunaCells = contract("U-GRID-KN", "HRK", "191");
    const engine::Value list = add("teclist", {{"id_banke", txt("GRID")}, {"brliste", txt("G1")}, {"datum", day(2024, 1, 15)},
                                               {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
    const engine::Value euro = add("tecaji", {{"id_liste", list}, {"nid_val", txt("978")}, {"cid_val", txt("EUR")},
                                              {"stecaj", num(1)}, {"jedinica", num(1)}});
    const auto header = [](const char *number, const char *cid, const char *nid) {
        PriceHeader h;
        h.ozn_ugo = QString::fromLatin1(number);
        h.cid_val = QString::fromLatin1(cid);
        h.nid_val = QString::fromLatin1(nid);
        h.id_banke = QStringLiteral("GRID");
        h.datum_dok = QDate(2024, 1, 20);
        return h;
    };
    const PriceHeader toKuna = header("U-GRID-EUR", "HRK", "191");
    const PriceHeader toEuro = header("U-GRID-KN", "EUR", "978");

    struct Rate { qint64 stecaj; int unit; }; // stecaj in millionths
    const Rate rates[] = {{7534567, 1}, {7500000, 1}, {123457, 1}, {6200001, 100}, {2512345, 100}, {1999999, 10}};
    const qint64 cells[] = {10000, 123456, 50, 9999999, 471250}; // in ten-thousandths
    int wrong = 0, priced = 0;
    QString first;
    for (const Rate &rate : rates) {
        run(QStringLiteral("UPDATE tecaji SET stecaj = ?, jedinica = ? WHERE uq_id = ?"),
            {engine::Value::number(double(rate.stecaj) / 1e6, 6), num(rate.unit), euro});
        for (qint64 cell : cells) {
            const engine::Value value = engine::Value::number(double(cell) / 1e4, 4);
            run(QStringLiteral("UPDATE ugo_val SET iznos01 = ? WHERE uq_id IN (?, ?)"), {value, euroCells, kunaCells});
            for (qint64 q = 1; q <= 2000; q += 67) {
                for (const bool intoKuna : {true, false}) {
                    const PriceHeader h = intoKuna ? toKuna : toEuro;
                    LineFields f;
                    f.sifra = QStringLiteral("PRIJEVOZ");
                    f.kolicina = double(q) / 100;
                    LineRules rules(f, [h](const PriceLine &line) { return linePrice(h, line); }, {}, {});
                    rules.quantity(); // no price of its own: the contract prices the line
                    // cell / 10^4 × q / 10^2 in euro × stecaj / 10^6 / unit, or in kuna ÷ that rate.
                    // The products stay below 2 × 10^17, well inside 64 bits.
                    const qint64 expected = intoKuna ? grid::divided(cell * q * rate.stecaj, rate.unit * 10000000000LL)
                                                     : grid::divided(cell * q * rate.unit * 100, rate.stecaj);
                    ++priced;
                    if (qint64(std::llround(f.iznbp * 100)) != expected || !rules.notices().isEmpty())
                        if (!wrong++)
                            first = QStringLiteral("%1 × %2 at %3 per %4 %5 gave %6, expected %7 cents")
                                        .arg(double(cell) / 1e4, 0, 'f', 4)
                                        .arg(f.kolicina, 0, 'f', 2)
                                        .arg(double(rate.stecaj) / 1e6, 0, 'f', 6)
                                        .arg(rate.unit)
                                        .arg(intoKuna ? QStringLiteral("into kuna") : QStringLiteral("into euro"))
                                        .arg(f.iznbp, 0, 'f', 2)
                                        .arg(expected);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << priced << ", first: " << first.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
