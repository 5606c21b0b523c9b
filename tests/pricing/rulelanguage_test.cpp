// The contract rule language through the calculator that evaluates it: token replacement,
// grammar, precedence, value kinds, text comparisons, and every failure with its reason and place.

#include "pricing/rulelanguage.h"
#include "pricing/spedugocalc.h"

#include <gtest/gtest.h>

#include <ostream>

using pricing::RuleCheck;
using pricing::RuleFault;
using pricing::spedugocalc;

namespace {

/// A calculator with the values the cases read: country "DE", postal code "10000",
/// chargeable weight 340, cell 12.5, goods value 1000 EUR.
spedugocalc calculator()
{
    // The numbers differ from one another, so a token that read a neighbouring property would
    // change results: #KG# gives 340, #BTO# 300, #KOLETA# 4 and #KOL# 3. Properties not set here
    // keep their defaults, and the cases lean on one of them: "#OBRKG# = 0" needs ninobrkg to
    // start at zero.
    spedugocalc c;
    c.cindrz = QStringLiteral("DE");
    c.cinpb = QStringLiteral("10000");
    c.ninbto = 300;
    c.nobrkg = 340;
    c.ncellvalue = 12.5;
    c.ninbrkol = 4;
    c.nfakvrirobeizn = 1000;
    c.cfakvrirobeval = QStringLiteral("EUR");
    c.ninkolicina = 3;
    return c;
}

// A rule that must evaluate without a fault against calculator(), and the truth value it must
// give. A rule that is expected to fail belongs in Fails, because false here means "evaluated and
// did not hold".
struct Holds {
    const char *rule;
    bool holds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Holds.
// Without it a failing case would be printed as the raw bytes of the struct instead of its rule.
std::ostream &operator<<(std::ostream &os, const Holds &c) { return os << c.rule; }

class RuleHolds : public ::testing::TestWithParam<Holds> {};

TEST_P(RuleHolds, AsTheLanguageSays)
{
    const spedugocalc c = calculator();
    const RuleCheck check = c.checkrule(QString::fromUtf8(GetParam().rule));
    // The check for a fault comes first and ends the case. Otherwise a rule that could not be
    // evaluated might pass as one that is expected to be false.
    ASSERT_TRUE(check.ok()) << check.message().toStdString();
    EXPECT_EQ(check.value.logical, GetParam().holds);
}

// With "DE" as the country, "#DRZ# = 'D'" compares only one character and holds, while "'D' =
// #DRZ#" compares two, "D " against "DE", and does not. Ordering goes by character code: 'ab' <
// 'B' compares "a" (97) with "B" (66). Powers group from the left, (2 ^ 3) ^ 2 = 64 where grouping
// from the right would give 512, and a sign binds tighter than a power, so -2 ^ 2 is 4.
// Comparisons also chain from the left: 1 < 2 = .T. is (1 < 2) = .T.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleHolds,
    ::testing::Values(
        // Texts: "=" reads the left text over the right one's length; "==" wants identical texts.
        Holds{"#DRZ# = 'D'", true}, Holds{"#DRZ# == 'D'", false}, Holds{"#DRZ# == 'DE'", true},
        Holds{"#DRZ# = ''", true}, Holds{"#DRZ# = 'DE '", true}, Holds{"#DRZ# = 'DEU'", false},
        Holds{"#DRZ# <> 'D'", false}, Holds{"#DRZ# != 'A'", true}, Holds{"'D' = #DRZ#", false},
        // Ordering over the right operand's length, a shorter left text padded with blanks.
        Holds{"#DRZ# < 'E'", true}, Holds{"#DRZ# > 'D'", false}, Holds{"#DRZ# >= 'D'", true},
        Holds{"'A' < 'AB'", true}, Holds{"#PB# >= '10000' AND #PB# <= '19999'", true},
        Holds{"#PB# >= '2'", false}, Holds{"'ab' < 'B'", false},
        // Three literal kinds, truth literals in any case.
        Holds{"#VAL# = \"EUR\"", true}, Holds{"#VAL# = 'EUR'", true}, Holds{"#VAL# = [EUR]", true},
        Holds{"[it's] = \"it's\"", true}, Holds{".T.", true}, Holds{".f.", false}, Holds{".t. = .T.", true},
        Holds{".T. <> .F.", true},
        // Precedence: arithmetic, then comparisons, then NOT, AND, OR.
        Holds{"2 + 3 * 4 = 14", true}, Holds{"(2 + 3) * 4 = 20", true}, Holds{"10 - 4 - 3 = 3", true},
        Holds{"12 / 4 / 3 = 1", true}, Holds{"2 ^ 3 ^ 2 = 64", true}, Holds{"-2 ^ 2 = 4", true},
        Holds{"2 * 3 ^ 2 = 18", true}, Holds{"- -3 = 3", true}, Holds{"+3 = 3", true},
        Holds{".T. OR .F. AND .F.", true}, Holds{".F. AND .F. OR .T.", true}, Holds{"NOT .T. OR .T.", true},
        Holds{"NOT 1 = 2", true}, Holds{"! #KG# > 300", false}, Holds{"NOT NOT .T.", true},
        Holds{"1 < 2 = .T.", true}, Holds{"#KG# > 300 AND #KG# <= 400", true},
        // Keywords and dotted keywords in any letter case, names of the properties in any case.
        Holds{"#KG# > 1 and #BTO# = 300", true}, Holds{".F. Or #KOL# = 3", true},
        Holds{"#kg# = 340 .and. #Koleta# = 4", true}, Holds{".F. .or. .T.", true},
        Holds{"NINBTO = 300", true}, Holds{"nobrkg * 2 = 680", true},
        // Every token of the table reads its property.
        Holds{"#OBRKG# = 0", true}, Holds{"#VR# = 1000 AND #VRIJEDNOST# = 1000", true},
        Holds{"#IZN# = 12.5 AND #IZNOS# = 12.5", true}, Holds{"#KOLICINA# = 3", true},
        Holds{"#VALUTA# = 'EUR'", true}, Holds{"#KOLETA# = 4", true}));

// The position counts in the rule as its writer typed it, not in the text after token replacement.
// In "#KG# + 'a' = 1" the plus sign is at 5, although it would be at 7 once #KG# had become
// nobrkg.
struct Fails {
    const char *text;
    RuleFault fault;
    int position; ///< 0-based place in the text as written; -1 for none
    const char *reason;
};

std::ostream &operator<<(std::ostream &os, const Fails &c) { return os << c.text; }

class RuleFails : public ::testing::TestWithParam<Fails> {};

TEST_P(RuleFails, WithItsReasonAndPlace)
{
    const spedugocalc c = calculator();
    const RuleCheck check = c.checkrule(QString::fromUtf8(GetParam().text));
    // The three parts are checked without stopping at the first mismatch, so one run shows whether
    // the kind, the place or the wording has changed. The reason is compared in full, which means
    // that rewording a message in the evaluator also requires a change in the table below.
    EXPECT_EQ(check.fault, GetParam().fault) << check.message().toStdString();
    EXPECT_EQ(check.position, GetParam().position) << check.message().toStdString();
    EXPECT_EQ(check.reason, QString::fromUtf8(GetParam().reason));
}

// Tokens are looked for before texts are recognised, so a lone "#" inside quotes is a token fault,
// as in "#DRZ# = '#'" at 9. Type and arithmetic faults point at the operator, an unclosed
// parenthesis at its opening sign. Syntax is reported ahead of unknown names: "MAX(#KG#, 1) > 0"
// fails at the parenthesis, at 3, not at MAX. The faults without a place, -1, concern the rule as
// a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleFails,
    ::testing::Values(
        Fails{"#KGX# > 0", RuleFault::Token, 0, "\"#KGX#\" nije oznaka kalkulatora"},
        Fails{"#KG > 0", RuleFault::Token, 0, "Znak \"#\" nema para koji bi zatvorio oznaku"},
        Fails{"#KG# > 1 AND #", RuleFault::Token, 13, "Znak \"#\" nema para koji bi zatvorio oznaku"},
        Fails{"# KG # = 1", RuleFault::Token, 0, "\"# KG #\" nije oznaka kalkulatora"},
        Fails{"#DRZ# = '#'", RuleFault::Token, 9, "Znak \"#\" nema para koji bi zatvorio oznaku"},
        Fails{"#KG# > 0 AND #DAN# = 1", RuleFault::DeadToken, 13, "Oznaka \"#DAN#\" ne daje nijednu vrijednost kalkulatora"},
        Fails{"#TJ# > 0", RuleFault::DeadToken, 0, "Oznaka \"#TJ#\" ne daje nijednu vrijednost kalkulatora"},
        Fails{"#mjera# = 'KG'", RuleFault::DeadToken, 0, "Oznaka \"#mjera#\" ne daje nijednu vrijednost kalkulatora"},
        Fails{"cidfirme = 'X'", RuleFault::UnknownName, 0, "\"cidfirme\" nije ime svojstva kalkulatora"},
        Fails{"#KG# > nindan", RuleFault::UnknownName, 7, "\"nindan\" nije ime svojstva kalkulatora"},
        Fails{"#KG# + 'a' = 1", RuleFault::Type, 5, "Operator \"+\" ne prima vrijednosti vrsta broj i tekst"},
        Fails{"#DRZ# = 1", RuleFault::Type, 6, "Operator \"=\" ne prima vrijednosti vrsta tekst i broj"},
        Fails{".T. < .F.", RuleFault::Type, 4, "Operator \"<\" ne prima vrijednosti vrsta logička vrijednost i logička vrijednost"},
        Fails{"'a' - 'b' = ''", RuleFault::Type, 4, "Operator \"-\" ne prima vrijednosti vrsta tekst i tekst"},
        Fails{"NOT #KG#", RuleFault::Type, 0, "Operator \"NOT\" ne prima vrijednost vrste broj"},
        Fails{"#KG# AND .T.", RuleFault::Type, 5, "Operator \"AND\" ne prima vrijednosti vrsta broj i logička vrijednost"},
        Fails{"-#DRZ# = 'x'", RuleFault::Type, 0, "Operator \"-\" ne prima vrijednost vrste tekst"},
        // No short cut: a failing operand fails the rule even where the other would decide it.
        Fails{".F. AND #KG# / 0 > 1", RuleFault::DivisionByZero, 13, "Dijeljenje nulom"},
        Fails{"1 / (#OBRKG# - 0) > 1", RuleFault::DivisionByZero, 2, "Dijeljenje nulom"},
        Fails{"0 ^ -1 > 1", RuleFault::NotFinite, 2, "Rezultat nije konačan broj"},
        Fails{"(0 - 8) ^ 0.5 > 1", RuleFault::NotFinite, 8, "Rezultat nije konačan broj"},
        Fails{"(#KG# > 1", RuleFault::Parenthesis, 0, "Otvorena zagrada nije zatvorena"},
        Fails{"#KG# > 1)", RuleFault::Parenthesis, 8, "Zatvorena zagrada nema svoju otvorenu"},
        Fails{"()", RuleFault::Syntax, 1, "Zagrade su prazne"},
        Fails{"#KG# >", RuleFault::Syntax, 6, "Izraz završava prije nego što je potpun"},
        Fails{"#KG# 340", RuleFault::Syntax, 5, "Ovdje izraz već završava, a slijedi još teksta"},
        Fails{"#KG# ** 2 > 1", RuleFault::Syntax, 6, "Ovdje se očekuje broj, tekst, logička vrijednost, ime ili zagrada"},
        Fails{"#KG# = 340.", RuleFault::Syntax, 7, "Iza decimalne točke broja moraju slijediti znamenke"},
        Fails{"#KG# = .5", RuleFault::Syntax, 7, "Točka ovdje nema značenja"},
        Fails{".NOT. .F.", RuleFault::Syntax, 0, "\".NOT.\" nije riječ jezika pravila"},
        Fails{"#DRZ# = 'DE", RuleFault::Syntax, 8, "Tekst započet znakom ' nije zatvoren"},
        Fails{"#DRZ# $ 'DE,AT'", RuleFault::Syntax, 6, "Znak \"$\" ne pripada jeziku pravila"},
        Fails{"PB:10000-20000", RuleFault::Syntax, 2, "Znak \":\" ne pripada jeziku pravila"},
        Fails{"MAX(#KG#, 1) > 0", RuleFault::Syntax, 3, "Ovdje izraz već završava, a slijedi još teksta"},
        Fails{"#KG# = 1,5", RuleFault::Syntax, 8, "Znak \",\" ne pripada jeziku pravila"},
        Fails{"čvor = 1", RuleFault::Syntax, 0, "Znak \"č\" ne pripada jeziku pravila"},
        // A blank rule never holds; a rule must give a truth value.
        Fails{"", RuleFault::Empty, -1, "Prazno pravilo nikad ne vrijedi"},
        Fails{"  \r\n ", RuleFault::Empty, -1, "Prazno pravilo nikad ne vrijedi"},
        Fails{"#KG#", RuleFault::WrongResult, -1, "Pravilo daje broj, a ne logičku vrijednost"},
        Fails{"#DRZ# + 'X'", RuleFault::WrongResult, -1, "Pravilo daje tekst, a ne logičku vrijednost"}));

TEST(RuleLanguage, AFailingRuleNeverHoldsAndAFailingFormulaGivesZero)
{
    spedugocalc c = calculator();
    const pricing::RuleNames names = c.ruleNames();
    // ruleHolds turns a fault into false, so its caller cannot tell a broken rule from one that
    // does not hold; checkrule keeps the difference.
    for (const char *rule : {"#KG#", "#KGX# > 0", "#DAN# = 0", "1 / 0 = 1", "", "(.T.", "#DRZ# = 1"})
        EXPECT_FALSE(pricing::ruleHolds(QString::fromUtf8(rule), names)) << rule;
    // A formula that fails gives the same 0 as one that really computes zero. A truth value is not
    // converted to a number: "#KG# > 1" is true here and still yields 0.
    for (const char *formula : {"'abc'", "#DRZ#", ".T.", "#KG# / 0", "#KG# * #TJEDAN#", "", "#IZNOS# *", "#KG# > 1"})
        EXPECT_EQ(pricing::formulaValue(QString::fromUtf8(formula), names), 0.0) << formula;
    EXPECT_DOUBLE_EQ(pricing::formulaValue(QStringLiteral("#IZNOS# * #KG# / 100"), names), 42.5);
    EXPECT_DOUBLE_EQ(pricing::formulaValue(QStringLiteral("#iznos# + 0.25 * (#KOL# - 1)"), names), 13.0);

    // Adding two texts is allowed and gives a text, so this is no type fault inside the
    // expression. It fails only at the end, because a formula must give a number.
    const RuleCheck text = c.checkformula(QStringLiteral("#VAL# + 'X'"));
    EXPECT_EQ(text.fault, RuleFault::WrongResult);
    EXPECT_EQ(text.reason, QStringLiteral("Formula daje tekst, a ne broj"));
    // The message counts characters from 1, while position counts from 0: the division sign stands
    // at position 5 and is reported as character 6.
    EXPECT_EQ(c.checkformula(QStringLiteral("#KG# / 0")).message(), QStringLiteral("Dijeljenje nulom (znak 6)"));
}

// Guards the limit on nesting. If it were lost, the failing cases could overflow the stack and
// bring down the whole test program instead of reporting a failed expectation.
TEST(RuleLanguage, ARuleNestedTooDeeplyFailsInsteadOfExhaustingTheStack)
{
    const spedugocalc c = calculator();
    struct Deep {
        QString text;
        bool fails;
    };
    const auto repeated = [](const char *piece, int n) { return QString::fromUtf8(piece).repeated(n); };
    // The first four texts nest in different ways: parentheses, signs, NOT, and sums inside
    // parentheses, so the limit has to count each of these. The cases place it somewhere between
    // 300 and 100,000 levels without fixing a number. The later runs are flat, and a change that
    // counted one level per operator would make them fail.
    const std::vector<Deep> cases{
        {repeated("(", 100000) + QStringLiteral("#KG# > 1") + repeated(")", 100000), true},
        {repeated("-", 100000) + QStringLiteral("1 = 1"), true},
        {repeated("NOT ", 100000) + QStringLiteral(".T."), true},
        {repeated("(1 + ", 100000) + QStringLiteral("1") + repeated(")", 100000) + QStringLiteral(" > 1"), true},
        // Depths a contract can really hold are fine, and a long run of one operator is no depth.
        {repeated("(", 300) + QStringLiteral("#KG# > 1") + repeated(")", 300), false},
        {QStringLiteral("0") + repeated(" + 1", 100000) + QStringLiteral(" = 100000"), false},
        {QStringLiteral("2") + repeated(" * 1 / 1", 50000) + repeated(" - 1", 1) + QStringLiteral(" = 1"), false},
        {repeated(".T. AND ", 12500) + QStringLiteral("#KG# > 1"), false}, // 100,000 characters
        {repeated("(#KG# > 1 OR #KG# < 1) AND ", 2000) + QStringLiteral(".T."), false},
    };
    for (const Deep &d : cases) {
        const RuleCheck check = c.checkrule(d.text);
        // Only the first 20 characters are printed, since the texts run to hundreds of thousands.
        EXPECT_EQ(check.ok(), !d.fails) << d.text.left(20).toStdString() << ": " << check.message().toStdString();
        if (d.fails) {
            EXPECT_EQ(check.fault, RuleFault::Syntax);
            EXPECT_EQ(check.reason, QStringLiteral("Izraz je preduboko složen"));
        } else {
            // The flat rules are all true, so this also shows that a long run was computed to its
            // end: the sum really reaches 100000, and 2 * 1 / 1 ... - 1 really gives 1.
            EXPECT_TRUE(check.value.logical);
        }
    }
}

TEST(RuleLanguage, LongRunsOfOneOperatorParseAndEvaluateWhole)
{
    spedugocalc c = calculator();
    const pricing::RuleNames names = c.ruleNames();
    // 5,000 postal codes as alternatives; the one that matches stands at the end, then nowhere.
    QStringList alternatives;
    // The codes run from 5001 to 10000, and the calculator's postal code "10000" equals only the
    // last of them, so the result depends on the final alternative.
    for (int code = 5001; code <= 10000; ++code) alternatives << QStringLiteral("#PB# == '%1'").arg(code);
    const QString rule = alternatives.join(QStringLiteral(" OR "));
    const RuleCheck check = c.checkrule(rule);
    EXPECT_TRUE(check.ok()) << check.message().toStdString();
    EXPECT_TRUE(pricing::ruleHolds(rule, names));
    c.cinpb = QStringLiteral("20000");
    // The names are taken again after the property has changed, so the result does not depend on
    // whether an earlier set follows later changes. False means "no match" here, not a fault,
    // because the same text passed checkrule above.
    EXPECT_FALSE(pricing::ruleHolds(rule, c.ruleNames()));

    // A sum of a million characters: 500,000 ones.
    const QString sum = QStringLiteral("1") + QStringLiteral("+1").repeated(499999);
    // One digit and 499,999 pairs of "+1" make 1 + 2 * 499999 = 999,999 characters. The sum is
    // compared exactly, which is sound because a double holds whole numbers of this size without
    // rounding.
    ASSERT_EQ(sum.size(), 999999);
    EXPECT_EQ(pricing::formulaValue(sum, names), 500000.0);
    // A failure far along a run is still told at its place.
    const QString late = QStringLiteral("1") + QStringLiteral(" + 1").repeated(9999) + QStringLiteral(" + 'x'");
    const RuleCheck bad = c.checkformula(late);
    EXPECT_EQ(bad.fault, RuleFault::Type);
    // The first digit takes one character, the 9,999 pieces " + 1" take four each, and one blank
    // precedes the failing plus sign: 1 + 39996 + 1 = 39998, counted from 0.
    EXPECT_EQ(bad.position, 1 + 4 * 9999 + 1) << bad.message().toStdString();
}

// checkrule must read the properties afresh at each call. A result remembered by rule text would
// break the first pair, where the same rule is false at 340 and true at 501.
TEST(RuleLanguage, RulesSeeThePropertiesAsTheyAreAtEachEvaluation)
{
    spedugocalc c = calculator();
    const QString rule = QStringLiteral("#KG# > 500");
    EXPECT_FALSE(c.checkrule(rule).value.logical);
    c.nobrkg = 501;
    EXPECT_TRUE(c.checkrule(rule).value.logical);
    c.cindrz = QStringLiteral("AT");
    EXPECT_FALSE(c.checkrule(QStringLiteral("#DRZ# = 'D'")).value.logical);
}

// A rule written without blanks puts a dotted keyword right after a number ("3300.AND."): the
// number ends before the point of the keyword, as it does before any other operator.
TEST(RuleLanguage, ANumberEndsWhereADottedKeywordBegins)
{
    spedugocalc c = calculator();
    const pricing::RuleNames names = c.ruleNames();
    // In "300.AND." the point is followed by a keyword, so the number is 300; taken as a decimal
    // point, it would be a syntax fault for want of digits. In "12.5.AND." the first point belongs
    // to the number and the second opens the keyword. In ".AND..T." one point closes the keyword
    // and the next opens the truth literal.
    const Holds cases[] = {
        {"#KG#>300.AND.#KG#<=400", true},
        {"#KG# > 300.and.#DRZ# = 'DE'", true},
        {"#KG#=1.OR.#KG#=340", true},
        {"#KG#>400.OR.#KOL#=4", false},
        {"#IZNOS#=12.5.AND.#KOL#=3", true},
        {"#KG#=340.AND..T.", true},
        {"#KG#=340.AND..F.", false},
        {"1=2.OR..T.", true},
    };
    for (const Holds &h : cases) {
        const RuleCheck check = c.checkrule(QString::fromUtf8(h.rule));
        ASSERT_TRUE(check.ok()) << h.rule << ": " << check.message().toStdString();
        EXPECT_EQ(check.value.logical, h.holds) << h.rule;
        // The same rule goes through both entry points, which must agree. The assertion above ends
        // the test at the first rule that does not evaluate.
        EXPECT_EQ(pricing::ruleHolds(QString::fromUtf8(h.rule), names), h.holds) << h.rule;
    }
    // A point that opens no keyword still belongs to no number.
    for (const char *rule : {"#KG# = 340.", "#KG# = 340.X. OR .T.", "#KG# = 340..AND. .T."})
        EXPECT_FALSE(c.checkrule(QString::fromUtf8(rule)).ok()) << rule;
}

// A text and what parseformula must make of it: token replacement alone, with no parsing and no
// evaluation.
struct Replaced {
    const char *text;
    const char *replaced;
};

std::ostream &operator<<(std::ostream &os, const Replaced &c) { return os << c.text; }

class TokenReplacement : public ::testing::TestWithParam<Replaced> {};

TEST_P(TokenReplacement, AsParseformulaGivesIt)
{
    // A calculator with default values is enough, because replacement puts in property names and
    // not their values.
    const spedugocalc c;
    EXPECT_EQ(c.parseformula(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().replaced));
}

// One bad token discards the whole text, so "#KG# > #" gives just "#ERROR#". Tokens such as #DAN#
// are still replaced by a name here, although checkrule rejects them as giving no value. In the
// last case, replacing #KG# everywhere leaves "nobrkg #BTOnobrkgKG#", whose next token is unknown;
// a single pass from left to right would have found #BTO# intact.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenReplacement,
    ::testing::Values(Replaced{"#IZNOS# * #KG# / 100", "ncellvalue * nobrkg / 100"},
                      Replaced{"#kg# + #Kg# + #KG#", "nobrkg + nobrkg + nobrkg"},
                      Replaced{"#VAL# = #VALUTA#", "cfakvrirobeval = cfakvrirobeval"},
                      Replaced{"#DAN# + #TJ# + #MJERA#", "nindan + nintjedan + ninmjera"},
                      Replaced{"no tokens at all", "no tokens at all"}, Replaced{"", ""},
                      Replaced{"#KGX#", "#ERROR#"}, Replaced{"#KG# > #", "#ERROR#"}, Replaced{"#", "#ERROR#"},
                      Replaced{"##", "#ERROR#"}, Replaced{"# KG #", "#ERROR#"},
                      // After a token is replaced everywhere the search starts again from the front.
                      Replaced{"#KG# #BTO#KG#KG#", "#ERROR#"}));

// convertstring takes one token with both its "#" signs. Blanks around the token are dropped, but
// a blank inside it makes it unknown, and an unknown token gives the same "#ERROR#" marker that
// parseformula returns.
TEST(TokenReplacement, ConvertstringTrimsAndIgnoresLetterCase)
{
    const spedugocalc c;
    EXPECT_EQ(c.convertstring(QStringLiteral("  #obrkg#  ")), QStringLiteral("ninobrkg"));
    EXPECT_EQ(c.convertstring(QStringLiteral("#VR#")), QStringLiteral("nfakvrirobeizn"));
    EXPECT_EQ(c.convertstring(QStringLiteral("#PB#")), QStringLiteral("cinpb"));
    EXPECT_EQ(c.convertstring(QStringLiteral("KG")), QStringLiteral("#ERROR#"));
    EXPECT_EQ(c.convertstring(QStringLiteral("#KG #")), QStringLiteral("#ERROR#"));
}

} // namespace
