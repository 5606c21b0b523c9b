// The scheme expansion over real contracts, schemes and rate lists, on both engines: which
// customer each line is priced for, the kuna conversion, the goods value in the contract's
// currency, and what a missing contract, price or rate list leaves in the line.

#include "shipmentfixture.h"

#include "shipments/schemeexpansion.h"

namespace {

using namespace shipments;
using engine::Value;

std::string s(const QString &q) { return q.toStdString(); }

class ExpansionTest : public ShipmentDbTest {
protected:
    void SetUp() override
    {
        ShipmentDbTest::SetUp();
        if (HasFatalFailure()) return;
        // One rate list, of 10.01.2024: EUR 7,5, USD 5,8 kuna a unit.
        const Value list = add("teclist", {{"id_banke", txt("HNB")}, {"brliste", txt("7")}, {"datum", day(2024, 1, 10)},
                                           {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
        add("tecaji", {{"id_liste", list}, {"nid_val", txt("978")}, {"cid_val", txt("EUR")}, {"stecaj", num(7.5)}, {"jedinica", num(1)}});
        add("tecaji", {{"id_liste", list}, {"nid_val", txt("840")}, {"cid_val", txt("USD")}, {"stecaj", num(5.8)}, {"jedinica", num(1)}});
        priced("EUR-100", "IMP", "PRIJ", "EUR", "978", "#IZNOS#", 100);
        priced("IMP-SVI", "IMP", "SVI", "HRK", "191", "#IZNOS#", 99);
        priced("SVI", "", "SVI", "HRK", "191", "#IZNOS#", 55);
        priced("NP", "NP", "NISTA", "HRK", "191", "#IZNOS#", 1, ".F."); // applies, prices nothing
        priced("GV", "GV", "VRIJ", "EUR", "978", "#VRIJEDNOST#", 1);
        priced("KG", "KGF", "KG", "HRK", "191", "#KG#", 1);
        priced("BEZVAL", "BV", "BV", "", "", "#IZNOS#", 20);

        const Value sh = add("schobr_z", {{"ozn_scheme", txt("SH-A")}});
        line(sh, "FIX", "#UVOZNIK#", 1, 150);
        line(sh, "PRIJ", "#UVOZNIK#", 2, 0);
        line(sh, "SVI", "#NEPOZNAT#", 2, 0);
        line(sh, "SVI", "#POSILJALAC#", 2, 0);
        line(sh, "NEMA", "#KORISNIK#", 2, 42);
        line(sh, "NISTA", "#OTPREMNIK#", 2, 33);
        line(sh, "VRIJ", "#PRIMATELJ#", 2, 0);
        line(sh, "KG", "#INOOTPREMNIK#", 2, 0);
        line(sh, "SVI", "", 2, 0);
        line(sh, "BV", "#KORISNIK#X", 2, 0);
        add("schobr_z", {{"ozn_scheme", txt("PRAZNA")}});

        in.importer = QStringLiteral("IMP");
        in.consignee = QStringLiteral("GV");
        in.forwarder = QStringLiteral("NP");
        in.foreignForwarder = QStringLiteral("KGF");
        in.sender = QStringLiteral("IMP");
        in.brutto = 800;
        in.goodsValues = {{num(1000), txt("EUR")}, {num(500), txt("USD")}};
        in.rateDate = QDate(2024, 1, 10);
    }
    ExpansionInput in;
};

DBTEST_ON_BOTH_ENGINES(ExpansionTest);

TEST_P(ExpansionTest, EachLineIsPricedForItsPartyAndKeptInKuna)
{
    in.consignee = QStringLiteral("BV");
    const Expansion out = expandScheme(QStringLiteral("SH-A"), in);
    in.consignee = QStringLiteral("GV");
    const Expansion gv = expandScheme(QStringLiteral("SH-A"), in);
    ASSERT_EQ(out.rows.size(), 10u);
    struct Want {
        const char *sifra;
        const char *token;
        double iznbp;
        const char *ozn;
        const char *customer;
    };
    const Want want[] = {
        {"FIX", "#UVOZNIK#", 150, "", ""},
        {"PRIJ", "#UVOZNIK#", 750, "EUR-100", "IMP"},         // 100 EUR at 7,5
        {"SVI", "#NEPOZNAT#", 55, "SVI", ""},                 // names nobody: not the importer's 99
        {"SVI", "#POSILJALAC#", 99, "IMP-SVI", "IMP"},        // the sender
        {"NEMA", "#KORISNIK#", 42, "", "BV"},                 // no contract: the base amount
        {"NISTA", "#OTPREMNIK#", 0, "NP", "NP"},              // a contract without a price: 0
        {"VRIJ", "#PRIMATELJ#", 0, "", "BV"},                 // BV has no contract for VRIJ: base 0
        {"KG", "#INOOTPREMNIK#", 800, "KG", "KGF"},           // the gross weight, not obr_kg
        {"SVI", "", 55, "SVI", ""},
        {"BV", "#KORISNIK#X", 20, "BEZVAL", "BV"},            // empty contract currency: as kuna
    };
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        const MemoRow &r = out.rows[i];
        EXPECT_EQ(s(r[0].toText().trimmed()), want[i].sifra) << i;
        EXPECT_EQ(s(r[7].toText().trimmed()), want[i].token) << i;
        EXPECT_NEAR(r[1].toNumber(), want[i].iznbp, 1e-9) << i << " " << want[i].sifra;
        EXPECT_EQ(s(r[8].toText().trimmed()), want[i].ozn) << i;
        EXPECT_TRUE(r[9].toBool()) << i << ": every expanded line is fixed";
        EXPECT_EQ(s(out.inputs[i].customer), want[i].customer) << i;
        for (int f : {2, 3, 4, 5, 6}) EXPECT_EQ(r[std::size_t(f)].toNumber(), 0) << i << " field " << f;
    }
    EXPECT_TRUE(out.missing.empty());

    // The consignee GV has an euro contract that prices the goods value: 1000 EUR + 500 USD at
    // 5,8 / 7,5, not rounded, then into kuna.
    ASSERT_EQ(gv.rows.size(), 10u);
    EXPECT_NEAR(gv.inputs[6].goodsValue, 1000 + 500 * 5.8 / 7.5, 1e-9);
    EXPECT_NE(gv.inputs[6].goodsValue, 1386.67);
    EXPECT_NEAR(gv.rows[6][1].toNumber(), (1000 + 500 * 5.8 / 7.5) * 7.5, 1e-6);
    EXPECT_EQ(s(gv.rows[6][8].toText().trimmed()), "GV");
}

TEST_P(ExpansionTest, AMissingRateListGivesZeroKeepsTheContractAndIsNamedOnce)
{
    // Before every dated list: neither the euro price nor the dollar goods row can convert.
    in.rateDate = QDate(2024, 1, 1);
    in.consignee = QStringLiteral("BV");
    const Expansion out = expandScheme(QStringLiteral("SH-A"), in);
    in.consignee = QStringLiteral("GV");
    ASSERT_EQ(out.rows.size(), 10u);
    EXPECT_EQ(out.rows[1][1].toNumber(), 0) << "not the 100 EUR as kuna";
    EXPECT_EQ(s(out.rows[1][8].toText().trimmed()), "EUR-100");
    EXPECT_EQ(out.rows[0][1].toNumber(), 150);
    EXPECT_EQ(out.rows[3][1].toNumber(), 99) << "kuna contracts need no list";
    // The dollar goods row of each priced line and the euro price: each list named once.
    ASSERT_EQ(out.missing.size(), 2u);
    EXPECT_EQ(s(out.missing[0].currency), "USD");
    EXPECT_EQ(s(out.missing[1].currency), "EUR");
    EXPECT_EQ(s(missingRateListsNotice(out.missing)),
              "Nema tečajne liste za: USD (01.01.2024), EUR (01.01.2024). Te stavke nisu preračunate.");

    const Expansion gv = expandScheme(QStringLiteral("SH-A"), in);
    EXPECT_NEAR(gv.inputs[6].goodsValue, 1000, 1e-9) << "the dollar row adds nothing";
    EXPECT_EQ(gv.rows[6][1].toNumber(), 0);
    EXPECT_EQ(gv.missing.size(), 2u);
    EXPECT_EQ(s(missingRateListsNotice({})), "");
}

TEST_P(ExpansionTest, EachConversionTakesTheNewestListThatHoldsItsCurrencies)
{
    // A newer list of another bank (11.01.2024) beside the HNB list of 10.01.2024; a list that
    // lacks a currency of a conversion is passed over for that conversion, and both rates of a
    // conversion through kuna come from one list.
    priced("EUR-POP", "IMP", "POPUST", "EUR", "978", "#IZNOS#", -25);
    const Value sh = add("schobr_z", {{"ozn_scheme", txt("SH-B")}});
    line(sh, "PRIJ", "#UVOZNIK#", 2, 0);
    line(sh, "VRIJ", "#PRIMATELJ#", 2, 0);
    line(sh, "POPUST", "#UVOZNIK#", 2, 0);
    struct Rate {
        const char *cid;
        const char *nid;
        double stecaj;
    };
    struct Case {
        const char *name;
        std::vector<Rate> newer;
        double prij, vrij, popust;
    } const cases[] = {
        {"newer list without EUR", {{"USD", "840", 6.0}}, 750, (1000 + 500 * 5.8 / 7.5) * 7.5, -187.5},
        {"newer list of the base only", {}, 750, (1000 + 500 * 5.8 / 7.5) * 7.5, -187.5},
        {"newer list without USD", {{"EUR", "978", 8.0}}, 800, (1000 + 500 * 5.8 / 7.5) * 8.0, -200},
        {"newer list with both", {{"EUR", "978", 8.0}, {"USD", "840", 6.0}}, 800, (1000 + 500 * 6.0 / 8.0) * 8.0, -200},
    };
    in.rateDate = QDate(2024, 1, 12);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM tecaji WHERE id_liste IN (SELECT uq_id FROM teclist WHERE id_banke = 'ZABA')"));
        run(QStringLiteral("DELETE FROM teclist WHERE id_banke = 'ZABA'"));
        const Value list = add("teclist", {{"id_banke", txt("ZABA")}, {"brliste", txt("3")}, {"datum", day(2024, 1, 11)},
                                           {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
        for (const Rate &r : c.newer)
            add("tecaji", {{"id_liste", list}, {"nid_val", txt(r.nid)}, {"cid_val", txt(r.cid)}, {"stecaj", num(r.stecaj)}, {"jedinica", num(1)}});
        const Expansion out = expandScheme(QStringLiteral("SH-B"), in);
        ASSERT_EQ(out.rows.size(), 3u);
        EXPECT_NEAR(out.rows[0][1].toNumber(), c.prij, 1e-9);
        EXPECT_NEAR(out.rows[1][1].toNumber(), c.vrij, 1e-6);
        EXPECT_NEAR(out.rows[2][1].toNumber(), c.popust, 1e-9) << "a negative price is converted too";
        EXPECT_TRUE(out.missing.empty()) << s(missingRateListsNotice(out.missing));
    }

    // The HNB list dated after the rate date and the newer one holding neither currency: the
    // euro lines are 0, the negative one as well, and each currency is named once, the goods
    // value's dollars (converted first for every priced line) before the euros.
    run(QStringLiteral("UPDATE teclist SET datum = ? WHERE id_banke = 'HNB'"), {day(2024, 1, 20)});
    run(QStringLiteral("DELETE FROM tecaji WHERE id_liste IN (SELECT uq_id FROM teclist WHERE id_banke = 'ZABA')"));
    const Expansion none = expandScheme(QStringLiteral("SH-B"), in);
    ASSERT_EQ(none.rows.size(), 3u);
    EXPECT_EQ(none.rows[0][1].toNumber(), 0);
    EXPECT_EQ(none.rows[2][1].toNumber(), 0);
    EXPECT_EQ(s(missingRateListsNotice(none.missing)), "Nema tečajne liste za: USD (12.01.2024), EUR (12.01.2024). Te stavke nisu preračunate.");
}

TEST_P(ExpansionTest, NoSchemeOrNoLinesGiveNoRows)
{
    for (const char *code : {"NEPOSTOJI", "PRAZNA", ""}) {
        const Expansion out = expandScheme(QString::fromLatin1(code), in);
        EXPECT_TRUE(out.rows.empty()) << code;
        EXPECT_TRUE(out.missing.empty()) << code;
    }
}

TEST_P(ExpansionTest, AnEmptiedSchemeFieldGivesNoRowsAlsoBesideASchemeStoredWithoutACode)
{
    // A scheme saved before its code was typed has a blank code (stored empty or as no value);
    // emptying a consignment's scheme field names no scheme, not that one.
    struct Case {
        const char *what;
        Value storedCode;
    };
    const Case cases[] = {{"an empty code", txt("")}, {"a code of blanks", txt("   ")}, {"no code at all", Value()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        run(QStringLiteral("DELETE FROM schobr_s WHERE uq_idschobr IN (SELECT uq_id FROM schobr_z WHERE ozn_scheme IS NULL "
                           "OR TRIM(ozn_scheme) = '')"));
        run(QStringLiteral("DELETE FROM schobr_z WHERE ozn_scheme IS NULL OR TRIM(ozn_scheme) = ''"));
        const Value uncoded = c.storedCode.isNull() ? add("schobr_z", {}) : add("schobr_z", {{"ozn_scheme", c.storedCode}});
        line(uncoded, "FIX", "#UVOZNIK#", 1, 35);
        line(uncoded, "PRIJ", "#UVOZNIK#", 2, 0);
        for (const char *typed : {"", "  "}) {
            const Expansion out = expandScheme(QString::fromLatin1(typed), in);
            EXPECT_TRUE(out.rows.empty()) << "typed '" << typed << "': " << out.rows.size() << " rows";
            EXPECT_TRUE(out.missing.empty());
        }
        EXPECT_EQ(expandScheme(QStringLiteral("SH-A"), in).rows.size(), 10u) << "a scheme with its code still expands";
    }
}

TEST(ExpansionTokens, TokensAreTestedInOrderAsPrefixes)
{
    ExpansionInput in;
    in.importer = QStringLiteral("U");
    in.consignee = QStringLiteral("K");
    in.forwarder = QStringLiteral("O");
    in.foreignForwarder = QStringLiteral("I");
    in.sender = QStringLiteral("P");
    const std::pair<const char *, const char *> cases[] = {
        {"#UVOZNIK#", "U"}, {"#PRIMATELJ#", "K"}, {"#OTPREMNIK#", "O"}, {"#KORISNIK#", "K"}, {"#INOOTPREMNIK#", "I"},
        {"#POSILJALAC#", "P"}, {"#UVOZNIK#2", "U"}, {"  #OTPREMNIK#", "O"}, {"#UVOZ", ""}, {"", ""}, {"#KUPAC#", ""},
    };
    for (auto [token, customer] : cases) EXPECT_EQ(s(customerOfToken(QString::fromLatin1(token), in)), customer) << token;
}

} // namespace
