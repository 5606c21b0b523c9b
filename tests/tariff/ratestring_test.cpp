// The rate string of a tariff number on both engines: the flat rate, a number missing from the
// tariff, the worked example, the VAT text rule, the excise sources in their order, the fees and
// the order of every item; the sensitive-goods minimum by exact, leading-part and range rows;
// the splitting of a rate string.

#include "tarifftestsupport.h"

#include "tariff/gdavcalc.h"

using namespace tartest;
using tariff::gdavcalc;

namespace {

// Checks the rate calculator against small tariff tables that the fixtures fill before a test body
// runs. RateString stores tariff, excise group and sensitive-goods rows, then compares whole rate
// strings, so the order of items counts as much as their values. SensitiveGoods stores rows whose
// entries overlap and checks which one answers. The row order in both fixtures is part of the test
// data: where several entries match, some expectations rest on which was stored first. The
// splitting test at the end needs no rows.
fields excise(const char *code, double amount, const char *unit, bool used = false, bool fresh = false)
{
    return {{QStringLiteral("tros"), L(true)},          {QStringLiteral("tros_vrdav"), T(code)},
            {QStringLiteral("tros_iznos"), N(amount)},  {QStringLiteral("tros_je_mj"), T(unit)},
            {QStringLiteral("rab_auto"), L(used)},      {QStringLiteral("osob_auto"), L(fresh)}};
}

class RateString : public TariffTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the rows below go into what it prepares. A
        // fatal failure inside it returns from that function alone, so the flag is checked here
        // before any row is stored.
        TariffTest::SetUp();
        if (HasFatalFailure()) return;
        // A rate with a specific part: 12,8 becomes CAR, 176,8 becomes PRL, and "100 kg" splits
        // into PRK=100 and PRM=KG. MXC and MXP are still written, empty, because there is no MAX
        // part; a flat rate such as "5" gives CAR alone.
        tariff("0406100000", "12,8 + 176,8 €/100 kg", "23");
        // VAT texts around the edges of the rule. Text starting with 10 gives 10, an empty text or
        // one starting with 0 gives 0, and the others give 23, so "05" yields 0 while "5" and "25"
        // yield 23.
        for (const auto &[number, vat] : std::vector<std::pair<const char *, const char *>>{
                 {"0001000001", "23 i 10"}, {"0001000002", "10"}, {"0001000003", "05"}, {"0001000004", ""},
                 {"0001000005", "25"},      {"0001000006", "5"},  {"0001000007", "0"}})
            tariff(number, "5", vat);
        // Excise: the fixed table before the groups, the groups in their order, else the tariff's own.
        tariff("2402209000", "57,6", "23", excise("T24", 310.0, "12"));
        // SL is a rate text without a number that still resolves: the duty is written as CAR=0 and
        // no missing rate is signalled.
        tariff("2710113100", "SL", "23", excise("T27", 1.5, "36"));
        tariff("2403101000", "74,9", "23", excise("T24D", 450.25, "20"));
        // Both vehicle flags are set here, and the expected mark is AR, the one for a used
        // vehicle, so the used flag wins over the other. The rows after it set one flag at a time.
        tariff("8703231900", "10", "23", excise("T87", 1234.5, "11", true, true));
        tariff("8703241000", "10", "23", excise("T87", 0, "11", false, true));
        tariff("8711209800", "8", "23", excise("T87M", 0, "11", true, false));
        tariff("8711300000", "8", "23", excise("T87M", 0, "11", false, true));
        // The excise flag is off although a code is present, so no TRS item may appear even when a
        // sub-group is passed. The unit has no quantity before it, which leaves PRK empty beside
        // PRM=HL.
        tariff("2204210000", "32 + 13,1 €/hl", "23",
               {{QStringLiteral("tros"), L(false)}, {QStringLiteral("tros_vrdav"), T("T22")}});
        // The group amounts and codes differ from those in the tariff rows, so the expected string
        // shows which source answered. For 2710113100 with B1 the result is 3860,00 and B27 from
        // the group, but unit 36 from the tariff row.
        excisegroup("C1", "cigarete", "Cigarete razred 1", 999.0, "C1X");
        excisegroup("B1", "benzin", "Bezolovni motorni benzin", 3860.0, "B27");
        excisegroup("B2", "plinulje", "Dizelsko gorivo", 2500.0, "D27");
        excisegroup("D1", "duhan", "Duhan za pušenje", 700.0, "D24");
        // Every item at once, in the order they are written.
        tariff("1701991000", "10 + 50 €/100 kg MAX 20 + 30 €/100 kg", "23 10",
               {{QStringLiteral("zast_stopa"), T("5 + 10 €/100 kg MAX 7 + 12 €/100 kg")},
                {QStringLiteral("tros"), L(true)}, {QStringLiteral("tros_vrdav"), T(" T17 ")},
                {QStringLiteral("tros_iznos"), N(0.75)}, {QStringLiteral("tros_je_mj"), T("KG ")},
                {QStringLiteral("nak_ceste"), N(1.2)}, {QStringLiteral("nak_autces"), N(0.055)}});
        // This row gives 1701991000 its OKI to OGM items. The sub-group is two blanks here and
        // empty in the next row; both are found when the caller passes an empty sub-group.
        sensitive("1701", "  ", 1000, 0.35);
        // A range whose bounds are equal covers the numbers starting with 99. 9900000000 is not in
        // the tariff, yet it still gets its minimum items after CAR=0 and PDV=0.
        sensitive("99 do 99", "", 20, 4.5);
        tariff("0101100000", "PRILOG 77");
        tariff("0101200000", "abc");
        tariff("0101300000", "MFN");
    }
};

TEST_P(RateString, WritesTheItemsOfEachNumber)
{
    struct Case {
        const char *tarbr;
        const char *subgroup;
        const char *expected;
        // Set when the tariff has no row for the number. An empty or blank number is not counted
        // as missing; it yields UST=30: instead.
        bool missingNumber;
        // Set when the row exists but its rate text cannot be resolved. CAR is then written with
        // an empty value, while the VAT item follows as usual.
        bool missingRate;
    };
    const std::vector<Case> cases = {
        {"", "", "UST=30:", false, false},
        {"   ", "C1", "UST=30:", false, false},
        {"9900000000", "", "CAR=0:PDV=0:OKI=20,00:OKM=KG:OGI=4,50:OGM=KG:", true, false},
        {"5555000000", "", "CAR=0:PDV=0:", true, false},
        {"0101' OR '1'='1", "", "CAR=0:PDV=0:", true, false},
        {"0406100000", "", "CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=100:PRM=KG:PDV=23:", false, false},
        {"0406100000  ", "", "CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=100:PRM=KG:PDV=23:", false, false},
        // VAT texts.
        {"0001000001", "", "CAR=5:PDV=23:", false, false},
        {"0001000002", "", "CAR=5:PDV=10:", false, false},
        {"0001000003", "", "CAR=5:PDV=0:", false, false},
        {"0001000004", "", "CAR=5:PDV=0:", false, false},
        {"0001000005", "", "CAR=5:PDV=23:", false, false},
        {"0001000006", "", "CAR=5:PDV=23:", false, false},
        {"0001000007", "", "CAR=5:PDV=0:", false, false},
        // Excise: a fixed code beats its own group row; a group row; a tobacco group takes the
        // tariff's own excise; the vehicle codes; no excise flag, no excise.
        {"2402209000", "C1", "CAR=57,6:TRS=T24:TRI=175,00:TRM=12:TRT=C1:PDV=23:", false, false},
        {"2402209000", "Z2", "CAR=57,6:TRS=T24:TRI=70000,00:TRM=11:TRT=Z2:PDV=23:", false, false},
        {"2710113100", "B1", "CAR=0:TRS=B27:TRI=3860,00:TRM=36:TRT=B1:PDV=23:", false, false},
        {"2710113100", "B2", "CAR=0:TRS=D27:TRI=2500,00:TRM=36:TRT=B2:PDV=23:", false, false},
        {"2710113100", "", "CAR=0:TRS=T27:TRI=1,50:TRM=36:PDV=23:", false, false},
        {"2403101000", "D1", "CAR=74,9:TRS=T24D:TRI=450,25:TRM=20:PDV=23:", false, false},
        {"8703231900", "", "CAR=10:TRS=T87:TRI=1234,50:TRM=11:TRT=AR:PDV=23:", false, false},
        {"8703241000", "", "CAR=10:TRS=T87:TRI=0,00:TRM=11:TRT=AN:PDV=23:", false, false},
        {"8711209800", "", "CAR=8:TRS=T87M:TRI=0,00:TRM=11:TRT=MR:PDV=23:", false, false},
        {"8711300000", "", "CAR=8:TRS=T87M:TRI=0,00:TRM=11:TRT=MN:PDV=23:", false, false},
        {"2204210000", "C1", "CAR=32:PRL=13,1:MXC=:MXP=:PRK=:PRM=HL:PDV=23:", false, false},
        {"1701991000", "",
         "CAR=10:PRL=50:MXC=20:MXP=30:PRK=100:PRM=KG:ZCA=5:ZPL=10:ZMC=7:ZMP=12:ZPK=100:ZPM=KG:"
         "TRS=T17:TRI=0,75:TRM=KG:NCI=1,200:NCM=33:NAI=0,055:NAM=33:PDV=23:OKI=1000,00:OKM=KG:OGI=0,35:OGM=KG:",
         false, false},
        // Rates that cannot be resolved: a duty of 0 with the signal.
        {"0101100000", "", "CAR=:PDV=23:", false, true},
        {"0101200000", "", "CAR=:PDV=23:", false, true},
        {"0101300000", "", "CAR=:PDV=23:", false, true},
    };
    // One calculator serves all the cases, so anything it kept from one number would show up in
    // the string of a later one.
    gdavcalc calc;
    for (const Case &c : cases) {
        // Declared inside the loop so that a flag raised by one case cannot carry over into the
        // next.
        tariff::ratestatus status;
        EXPECT_EQ(calc.f_garstope(QString::fromUtf8(c.tarbr), QString::fromUtf8(c.subgroup), &status), QString::fromUtf8(c.expected))
            << c.tarbr << " / " << c.subgroup;
        EXPECT_EQ(status.missingNumber, c.missingNumber) << c.tarbr;
        EXPECT_EQ(status.missingRate, c.missingRate) << c.tarbr;
        // A notice is tied to the missing rate alone: numbers absent from the tariff set their
        // flag silently.
        const QStringList shown = takeNotices();
        EXPECT_EQ(!shown.isEmpty(), c.missingRate) << c.tarbr << ": " << shown.join(QLatin1Char('|')).toStdString();
    }
    // Nothing may be reported over the whole run, including for the number that contains quotes,
    // which counts as one more number the tariff lacks.
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(RateString, LeavesTheCallersCursorSelectedAndNoQueryCursorOpen)
{
    session.create(QStringLiteral("stavke"), QStringLiteral("tarbr C(10), stopa C(120)"));
    // Taken after the cursor is created, so stavke belongs to the expected list. A work cursor
    // left open by one of the three calls would make the lists differ.
    const QStringList before = session.aliases();
    gdavcalc calc;
    calc.f_garstope(QStringLiteral("1701991000"), QStringLiteral("C1"));
    calc.f_ugostopa(QStringLiteral("PRILOG 1"), QStringLiteral("1701991000"), false);
    calc.is_smoke(QStringLiteral("C1"), QStringLiteral("cigarete"));
    EXPECT_EQ(session.selectedAlias().toLower(), QStringLiteral("stavke"));
    EXPECT_EQ(session.aliases(), before);
}

TEST_P(RateString, ExciseGroupsAnswerByTrimmedCodeAndCondition)
{
    gdavcalc calc;
    EXPECT_TRUE(calc.is_smoke(QStringLiteral("B1 "), QStringLiteral(" benzin")));
    EXPECT_DOUBLE_EQ(calc.smoke_tros(QStringLiteral("B1"), QStringLiteral("benzin")), 3860.0);
    EXPECT_EQ(calc.smoke_csif(QStringLiteral("B1"), QStringLiteral("benzin")), QStringLiteral("B27"));
    EXPECT_FALSE(calc.is_smoke(QStringLiteral("B1"), QStringLiteral("kerozin")));
    // The code is compared whole, so B does not find B1 as a leading part. With no matching group
    // the amount is 0 and, in the next check, the code is an empty text.
    EXPECT_DOUBLE_EQ(calc.smoke_tros(QStringLiteral("B"), QStringLiteral("benzin")), 0.0);
    EXPECT_EQ(calc.smoke_csif(QStringLiteral("B1'--"), QStringLiteral("benzin")), QString());
}

// The rows overlap on purpose. 1701910000 starts with both 1701 and 17019, and the shorter entry
// wins because it was stored first, giving 1000 and not 900; 1701990000 matches its own row
// exactly and gets 800.
class SensitiveGoods : public TariffTest {
protected:
    void SetUp() override
    {
        TariffTest::SetUp();
        if (HasFatalFailure()) return;
        sensitive("1701", "", 1000, 0.35);
        sensitive("1701990000", "", 800, 0.40); // exact beats the leading part before it
        sensitive("17019", "", 900, 0.38);      // a longer leading part after a shorter one
        sensitive("0201 do 0206", "", 500, 1.10);
        sensitive("2203", "", 100, 0.5, true); // not in use
        sensitive("2402", "CG", 1000, 0.08);
        sensitive("24", "", 2000, 0.02);
        sensitive("", "E1", 1, 9.99);           // an empty entry of its group answers every number
        sensitive("0302", "E1", 3, 3.33);
    }
};

// Builds the expected answer: quantity, KG, amount per unit, KG, with a carriage return after each
// of the four, the last included. A number without a minimum gives an empty text instead.
QString minimum(double quantity, double per)
{
    return engine::numberText(quantity, 2) + QStringLiteral("\rKG\r") + engine::numberText(per, 2) + QStringLiteral("\rKG\r");
}

TEST_P(SensitiveGoods, FindsTheMinimumOfANumberAndSubGroup)
{
    const struct {
        const char *tarbr;
        const char *subgroup;
        QString expected;
        // An empty text here has two possible causes, the empty entry of E1 answering or no entry
        // matching, so the checks after the loop separate them.
        const char *entry; // what f_osjtarbr names (it lets an empty sub-group match every row)
    } cases[] = {
        {"1701990000", "  ", minimum(800, 0.40), "1701990000"},
        {"1701910000", "  ", minimum(1000, 0.35), "1701"},
        {"0206100000", "  ", minimum(500, 1.10), ""}, // f_osjtarbr: the empty entry of E1 answers first
        {"0201000000", "  ", minimum(500, 1.10), ""},
        {"0207000000", "  ", QString(), ""},
        {"2203000000", "  ", QString(), ""},
        {"2402100000", "CG", minimum(1000, 0.08), "2402"},
        {"2402100000", "XX", minimum(2000, 0.02), "2402"}, // no active row names XX: two blanks
        {"2402100000", "  ", minimum(2000, 0.02), "2402"},
        {"0302000000", "E1", minimum(1, 9.99), ""},
        {"5555000000", "E1", minimum(1, 9.99), ""},
        {"5555000000", "  ", QString(), ""},
        {"x' OR '1'='1", "  ", QString(), ""},
    };
    gdavcalc calc;
    for (const auto &c : cases) {
        EXPECT_EQ(calc.f_osjstope(QString::fromUtf8(c.tarbr), QString::fromUtf8(c.subgroup)), c.expected) << c.tarbr << "/" << c.subgroup;
        // The sub-group is left empty whatever the case says, so rows of all groups compete:
        // 2402100000 names 2402 even in the cases where f_osjstope answers from the row 24.
        EXPECT_EQ(calc.f_osjtarbr(QString::fromUtf8(c.tarbr), QString()), QString::fromUtf8(c.entry)) << c.tarbr;
    }
    // Without the empty entry a range answers with the number cut to its lower bound.
    run(QStringLiteral("DELETE FROM sensgoods WHERE tarbr IS NULL OR tarbr = ''"));
    // Has to follow the deletion, since the empty entry is tried before ranges. With it gone,
    // 0206100000 falls within "0201 do 0206" and is cut to four characters, the length of 0201.
    // The upper bound is inclusive, and 0207000000 finds nothing.
    EXPECT_EQ(calc.f_osjtarbr(QStringLiteral("0206100000"), QString()), QStringLiteral("0206"));
    EXPECT_EQ(calc.f_osjtarbr(QStringLiteral("0207000000"), QStringLiteral("E1")), QString());
}

// The closing colon and the blanks after it add no item. A value ends at a second equals sign, so
// "A=1=2" keeps 1, and a name without an equals sign gets an empty value.
TEST(RateItems, SplitsARateStringIntoItems)
{
    const struct {
        const char *text;
        int count;
        std::vector<tariff::rateitem> items;
    } cases[] = {
        {"UST=30:", 1, {{"UST", "30"}}},
        {"CAR=12,8:PRL=176,8:MXC=:PDV=23:                    ", 4, {{"CAR", "12,8"}, {"PRL", "176,8"}, {"MXC", ""}, {"PDV", "23"}}},
        {"A=1=2:B", 2, {{"A", "1"}, {"B", ""}}},
    };
    for (const auto &c : cases) {
        std::vector<tariff::rateitem> items;
        EXPECT_EQ(gdavcalc::ini2array(QString::fromUtf8(c.text), items), c.count) << c.text;
        EXPECT_EQ(items, c.items) << c.text;
    }
    // Blank text returns 0 and leaves the caller's items as they were, so a caller that reuses a
    // vector must go by the returned count.
    std::vector<tariff::rateitem> kept{{"CAR", "5"}};
    EXPECT_EQ(gdavcalc::ini2array(QStringLiteral("   "), kept), 0);
    EXPECT_EQ(kept, (std::vector<tariff::rateitem>{{"CAR", "5"}}));
    // Joined back, the items give the text they were split from.
    std::vector<tariff::rateitem> items;
    // The round trip holds for well-formed text. "A=1=2:B" could not come back unchanged, because
    // the items no longer hold the part after the second equals sign.
    gdavcalc::ini2array(QStringLiteral("CAR=10:PRL=50:PDV=23:"), items);
    EXPECT_EQ(gdavcalc::array2ini(items), QStringLiteral("CAR=10:PRL=50:PDV=23:"));
}

// Parameterised tests run once their suite is instantiated, so a new fixture with TEST_P bodies
// needs its own line here. RateItems is a plain TEST and needs none.
DBTEST_ON_BOTH_ENGINES(RateString);
DBTEST_ON_BOTH_ENGINES(SensitiveGoods);

} // namespace
