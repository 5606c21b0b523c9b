/*
 * Turns expression text into values and compares them with tables of expected results. Most tests
 * go through run(), which parses the text, evaluates it under a resolver and an exactness setting,
 * and hands back both the value and the error text. Field values come from TestResolver, except in
 * one test that reads them from a real cursor record. Errors are split by when they can be known:
 * a mismatch between literals has to stop the parse, while one between fields can show up only on
 * evaluation. The tables share a handful of resolver fields, so a changed value there can break
 * cases in several tests.
 */
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

/// Fields by upper-case "NAME" or "ALIAS.NAME"; remembers the names it was asked for.
class TestResolver : public FieldResolver {
public:
    // The values are picked to fit the cases below. "naziv" is blank-padded to ten characters, so
    // LEN(naziv) is 10 while naziv == 'Zagreb' still holds. "prazno" is a null with a Numeric
    // type, which lets prazno + 1 be checked as a Numeric null. "uq_id" is 3, equal to
    // pojpos_z.uq_iduzbpos and unequal to pojpos_z.uq_idizbpos (9), so only one side of the .or.
    // case is true.
    TestResolver()
    {
        set("naziv", Value::text("Zagreb    "));
        set("iznos", Value::number(150.5, 2));
        set("datum", Value::date(QDate(2025, 3, 3)));
        set("aktivan", Value::logical(true));
        set("prazno", Value::null(Type::Numeric));
        set("id_liste", Value::integer(7));
        set("uq_id", Value::integer(3));
        set("a", Value::number(1, 0));
        set("b", Value::number(2, 0));
        set("c", Value::logical(true));
        set("teclist.uq_id", Value::integer(7));
        set("pojpos_z.uq_iduzbpos", Value::integer(3));
        set("pojpos_z.uq_idizbpos", Value::integer(9));
    }

    // Keys are stored in upper case and field() upper-cases what it looks up, so case does not
    // matter. Setting a name again replaces its value.
    void set(const QString &key, const Value &v) { fields_[key.toUpper()] = v; }

    // An empty alias looks up the bare name, otherwise the key is "ALIAS.NAME". An unknown key
    // gives nullopt, which the evaluator has to turn into an error that names the field. The
    // request is recorded before the case is changed, so a test can see the spelling the evaluator
    // passed on.
    std::optional<Value> field(const QString &alias, const QString &name) const override
    {
        asked.append(alias + QLatin1Char('|') + name);
        const QString key = alias.isEmpty() ? name.toUpper() : alias.toUpper() + QLatin1Char('.') + name.toUpper();
        const auto it = fields_.find(key);
        if (it == fields_.end()) return std::nullopt;
        return it->second;
    }

    // Mutable because field() is const in the base interface yet has to record its calls. The list
    // grows over the life of the resolver, so a test that checks it clears it first.
    mutable QStringList asked;

private:
    std::map<QString, Value> fields_;
};

struct Result {
    Value value;
    QString error;
};

// Text that does not parse is recorded as a test failure and gives an empty Result, so the
// remaining cases of a table still run. Parse errors therefore never reach Result::error, which
// holds evaluation errors alone. Without a resolver the text can use literals and functions but no
// fields.
Result run(const QString &text, const FieldResolver *resolver = nullptr, Exactness exact = Exactness::Off)
{
    QString parseError;
    const auto e = Expression::parse(text, &parseError);
    if (!e) {
        ADD_FAILURE() << text.toStdString() << " did not parse: " << parseError.toStdString();
        return {};
    }
    Result r;
    r.value = e->evaluate(EvalContext{resolver, exact}, &r.error);
    return r;
}

/// Same kind, null state and payload; texts compared with their trailing blanks.
bool same(const Value &a, const Value &b)
{
    if (a.isNull() != b.isNull()) return false;
    if (a.isText() != b.isText() || a.isNumber() != b.isNumber()) return false;
    // By this point both are null and agree on being numbers, so two numeric nulls match even when
    // their exact types differ. Other nulls have to be of the same type.
    if (a.isNull()) return a.type() == b.type() || a.isNumber();
    // Comparing the plain strings makes padding count: "ab" and "ab  " differ here, which the PADR
    // and RTRIM cases depend on.
    if (a.isText()) return a.toText() == b.toText();
    return a == b;
}

std::string show(const Value &v) { return v.debugString().toStdString(); }

struct Case {
    const char *text;
    Value expected;
};

// The error text has to be empty even where null is expected. That separates a null that came from
// propagation from one that came from a failed evaluation. Exactness is left at Off.
void expectAll(std::initializer_list<Case> cases, const FieldResolver *resolver = nullptr)
{
    for (const auto &c : cases) {
        const Result r = run(QString::fromUtf8(c.text), resolver);
        EXPECT_TRUE(r.error.isEmpty()) << c.text << ": " << r.error.toStdString();
        EXPECT_TRUE(same(r.value, c.expected)) << c.text << " gave " << show(r.value) << ", expected " << show(c.expected);
    }
}

Value T(const char *s) { return Value::text(QString::fromUtf8(s)); }
Value N(double v) { return Value::number(v); }
Value L(bool b) { return Value::logical(b); }
Value D(int y, int m, int d) { return Value::date(QDate(y, m, d)); }

} // namespace

TEST(ExpressionText, EqualityFollowsExactSetting)
{
    // With exact off, "=" compares only as far as the right side reaches: "ABC"="AB" is true,
    // "AB"="ABC" is false, and an empty right side matches "AB". With exact on, the whole texts
    // count, apart from trailing blanks. "==" gives the same answer under both settings, and "<>",
    // "!=" and "#" are the negation of "=", so they follow the setting too.
    struct EqCase { const char *text; bool off, on; };
    const EqCase cases[] = {
        {"\"ABC\"=\"AB\"", true, false},   {"\"AB\"=\"ABC\"", false, false},  {"\"AB\"=\"\"", true, false},
        {"\"AB  \"=\"AB\"", true, true},   {"\"AB\"=\"AB   \"", true, true},  {"\"ab\"=\"AB\"", false, false},
        {"\"ABC\"==\"AB\"", false, false}, {"\"AB \"==\"AB\"", true, true},   {"\"AB\"==\"\"", false, false},
        {"\"ABC\"<>\"AB\"", false, true},  {"\"ABC\"!=\"AB\"", false, true},  {"\"ABC\"#\"AB\"", false, true},
        {"naziv = 'Zag'", true, false},    {"naziv == 'Zagreb'", true, true}, {"'Zag' = naziv", false, false},
    };
    TestResolver r;
    for (const auto &c : cases) {
        const Result off = run(c.text, &r, Exactness::Off);
        const Result on = run(c.text, &r, Exactness::On);
        EXPECT_TRUE(same(off.value, L(c.off))) << c.text << " (exact off) gave " << show(off.value);
        EXPECT_TRUE(same(on.value, L(c.on))) << c.text << " (exact on) gave " << show(on.value);
    }
}

TEST(ExpressionText, OrderingContainmentAndJoins)
{
    // "-" joins two texts but moves the trailing blanks of the left one to the end: "ab  " - "cd"
    // gives "abcd  ". "$" is case-sensitive and does not find an empty text in "abc". Three
    // literal delimiters exist, so a quote of one kind can stand inside another.
    expectAll({
        {"\"AB\" < \"ABC\"", L(true)},
        {"\"AB  \" >= \"AB\"", L(true)},
        {"\"B\" > \"AZZ\"", L(true)},
        {"\"b\" $ \"abc\"", L(true)},
        {"\"B\" $ \"abc\"", L(false)},
        {"\"\" $ \"abc\"", L(false)},
        {"\"ab\" + \"cd\"", T("abcd")},
        {"\"ab  \" - \"cd\"", T("abcd  ")},
        {"[say \"hi\"] + 'it' + \"'s\"", T("say \"hi\"it's")},
    });
}

TEST(ExpressionOperators, PrecedenceAndKeywords)
{
    TestResolver r;
    // Several results pin down a choice of grammar. Power binds tighter than unary minus, so -2**2
    // is -(2**2) = -4, and it groups from the left, so 2^3^2 is 8^2 = 64 and not 2^9 = 512. The
    // remainder takes the sign of the divisor: -7%3 is 2. .NOT. covers a whole comparison, and
    // .AND. binds tighter than .OR. In "a=1.or.b=1" the dot after 1 has to start the operator and
    // not be read as a decimal point.
    expectAll({
        {"2+3*4", N(14)},
        {"(2+3)*4", N(20)},
        {"-2**2", N(-4)},
        {"-2^2", N(-4)},
        {"2**-1", N(0.5)},
        {"2^3^2", N(64)},
        {"2*-3", N(-6)},
        {"10-4-3", N(3)},
        {"7%3", N(1)},
        {"-7%3", N(2)},
        {"10/4", N(2.5)},
        {".5 + 1", N(1.5)},
        {R"("ab"+"cd" = "abcd")", L(true)},
        {"1 < 2 = .T.", L(true)},
        {".NOT. a = b .AND. c", L(true)},
        {".NOT. a = b .AND. .NOT. c", L(false)},
        {"NOT .T. OR .T.", L(true)},
        {"!.T. .OR. .T.", L(true)},
        {".T. .OR. .F. .AND. .F.", L(true)},
        {"(.T. .OR. .F.) .AND. .F.", L(false)},
        {"a = 1 and b = 2", L(true)},
        {"a = 1 .And. NOT b = 1", L(true)},
        {".t..AND..f.", L(false)},
        {"c.and.a=1", L(true)},
        {"a=1.or.b=1", L(true)},
    }, &r);
}

TEST(ExpressionOperators, NumbersCarryDecimals)
{
    // The decimals a value is shown with follow from its operands: a sum takes the larger count
    // (1.5 + 2.25 shows two), a product adds them (1.5 * 2.25 shows three), and 10/4 shows two
    // although both operands are whole. The check goes through valueText() because the subject is
    // the shown form, with its decimal comma.
    struct DecCase { const char *text; const char *shown; };
    const DecCase cases[] = {
        {"12.50", "12,50"},      {"1.5 + 2.25", "3,75"}, {"1.5 * 2.25", "3,375"},
        {"10/4", "2,50"},        {"7 - 2", "5"},         {"-iznos", "-150,50"},
        {"iznos * 2", "301,00"},
    };
    TestResolver r;
    for (const auto &c : cases) {
        const Result res = run(c.text, &r);
        EXPECT_EQ(valueText(res.value), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST(ExpressionOperators, DatesAndDateTimes)
{
    // Adding a number to a date counts days, adding one to a date with time counts seconds:
    // 10:20:30 + 30 is 10:21:00. Differences use the same units, so 3 March minus 1 February is 30
    // days. A blank date stays blank when days are added and sorts before a real one. A date
    // equals the same day at midnight.
    const QDateTime t = makeDateTime(QDate(2025, 3, 3), QTime(10, 21, 0));
    expectAll({
        {"{^2025-03-03} + 1", D(2025, 3, 4)},
        {"1 + {^2025-03-03}", D(2025, 3, 4)},
        {"{^2025-03-03} - 3", D(2025, 2, 28)},
        {"{^2025-03-03} - {^2025-02-01}", N(30)},
        {"{^2025-03-03 10:20:30} + 30", Value::dateTime(t)},
        {"{^2025-03-03 10:21} - {^2025-03-03 10:20:30}", N(30)},
        {"{} + 5", Value::date(QDate())},
        {"EMPTY({})", L(true)},
        {"{^2025-03-03} > {}", L(true)},
        {"{^2025-03-03} = {^2025-03-03 00:00:00}", L(true)},
        {"{^2025/3/3} < {^2025-03-04}", L(true)},
    });
}

TEST(ExpressionOperators, TypeMismatchIsAParseErrorWhenTypesAreKnown)
{
    // Every operand here is a literal or built from literals, so the types are known without
    // evaluating and parse() itself has to refuse the text. Operators and functions word the
    // refusal differently, hence the two accepted messages.
    const char *cases[] = {
        R"("a"+1)", "1 .AND. .T.", R"("a" > 1)", R"(-"a")", R"(.NOT. "a")", R"("a" * 2)",
        "{^2025-03-03} + {^2025-03-04}", R"(1 $ "a")", "UPPER(1)", R"(LEFT("a", "b"))", "IIF(1, 2, 3)",
        R"(MAX(1, "a"))", R"(BETWEEN(1, "a", 3))",
    };
    for (const char *text : cases) {
        QString error;
        EXPECT_FALSE(Expression::parse(text, &error)) << text;
        EXPECT_TRUE(error.contains(QLatin1String("mismatch")) || error.contains(QLatin1String("invalid argument type")))
            << text << ": " << error.toStdString();
    }
}

TEST(ExpressionOperators, TypeMismatchOfFieldsIsAnEvaluationError)
{
    TestResolver r;
    // The same sort of mistake, but the field types are unknown until the resolver answers. These
    // texts must parse, since run() records a failure otherwise, and then evaluate to null with a
    // mismatch error.
    const char *cases[] = {"naziv + iznos", "iznos = naziv", "IIF(iznos, 1, 2)", "UPPER(iznos)",
                           "aktivan .AND. iznos", "-naziv", "MAX(iznos, datum)", "INLIST(iznos, 'a')"};
    for (const char *text : cases) {
        const Result res = run(text, &r);
        EXPECT_TRUE(res.value.isNull()) << text;
        EXPECT_TRUE(res.error.contains(QLatin1String("mismatch"))) << text << ": " << res.error.toStdString();
    }
}

TEST(ExpressionOperators, RunTimeErrors)
{
    struct ErrCase { const char *text; const char *message; };
    // Unknown fields are reported in upper case whatever the spelling in the text. 10 ** 400 lies
    // beyond the range of a double, about 1.8e308. The second REPLICATE case asks for 10000 *
    // 10^15 = 10^19 characters, more than a signed 64-bit integer holds (about 9.2 * 10^18), so
    // the length has to be checked without trusting that product.
    const ErrCase cases[] = {
        {"1/0", "division by zero"},          {"iznos % 0", "division by zero"},
        {"nepostoji = 1", "NEPOSTOJI"},       {"teclist.nepostoji", "TECLIST.NEPOSTOJI"},
        {"CHR(300)", "CHR"},                  {"DATE(2025, 2, 30)", "DATE"},
        {"STR(1, 0)", "STR"},                 {"SPACE(100000000)", "SPACE"},
        {"10 ** 400", "overflow"},
        // the length asked for is larger than any count of characters can say
        {"REPLICATE('ab', 10000000000)", "REPLICATE"}, {"REPLICATE(SPACE(10000), 1000000000000000)", "REPLICATE"},
    };
    TestResolver r;
    for (const auto &c : cases) {
        const Result res = run(c.text, &r);
        EXPECT_TRUE(res.value.isNull()) << c.text;
        EXPECT_TRUE(res.error.contains(QLatin1String(c.message))) << c.text << ": " << res.error.toStdString();
    }
    QString error;
    // With no resolver in the context, a field reference has to end in a null and an error naming
    // the field, just as an unknown field does.
    EXPECT_TRUE(Expression::parse("naziv")->evaluate(EvalContext{}, &error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("NAZIV"))) << error.toStdString();
}

TEST(ExpressionNames, AliasFieldThroughResolver)
{
    TestResolver r;
    expectAll({
        {"ID_LISTE=TECLIST.UQ_ID", L(true)},
        {"id_liste = teclist->uq_id", L(true)},
        {"UQ_ID=POJPOS_Z.UQ_IDUZBPOS .or. UQ_ID=POJPOS_Z.UQ_IDIZBPOS", L(true)},
        {"UQ_ID=POJPOS_Z.UQ_IDIZBPOS", L(false)},
    }, &r);

    // expectAll() has just filled the list through the same resolver, so it is emptied before the
    // one evaluation being looked at. The expected order also fixes that the left operand is
    // evaluated first and that names arrive in their original case.
    r.asked.clear();
    run("TecList.Uq_Id + Iznos", &r);
    EXPECT_EQ(r.asked, QStringList({"TecList|Uq_Id", "|Iznos"}));

    // Parsed but not evaluated, so it does not matter that the resolver has no alias X. Both lists
    // are in upper case, in order of first appearance and without duplicates: UQ_ID and uq_id
    // count once. Fields behind an alias are left out of referencedFields(), which is why A is
    // missing there, and text() returns the source unchanged.
    const auto e = Expression::parse("UQ_ID=POJPOS_Z.UQ_IDUZBPOS .or. uq_id=pojpos_z.uq_idizbpos .or. x.a = Naziv");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->referencedAliases(), QStringList({"POJPOS_Z", "X"}));
    EXPECT_EQ(e->referencedFields(), QStringList({"UQ_ID", "NAZIV"}));
    EXPECT_EQ(e->text(), "UQ_ID=POJPOS_Z.UQ_IDUZBPOS .or. uq_id=pojpos_z.uq_idizbpos .or. x.a = Naziv");
}

TEST(ExpressionNulls, PropagationAndThreeValuedLogic)
{
    TestResolver r;
    const Value nullL = Value::null(Type::Logical);
    // A false operand settles .AND. and a true one settles .OR. even beside a null; otherwise the
    // null wins. IIF takes its last argument when the condition is null. The last two cases prove
    // short-circuiting: the right side holds an unknown field or a division by zero, and
    // expectAll() would see the error if it were evaluated.
    expectAll({
        {".NULL. = 1", nullL},
        {"prazno > 1", nullL},
        {".NULL. .AND. .F.", L(false)},
        {".F. .AND. .NULL.", L(false)},
        {".NULL. .AND. .T.", nullL},
        {".NULL. .OR. .T.", L(true)},
        {".NULL. .OR. .F.", nullL},
        {".NOT. .null.", nullL},
        {"prazno + 1", Value::null(Type::Numeric)},
        {"UPPER(.NULL.)", Value::null(Type::Character)},
        {"NVL(prazno, 5)", N(5)},
        {"NVL(iznos, 5)", Value::number(150.5, 2)},
        {"ISNULL(prazno)", L(true)},
        {"ISNULL(iznos)", L(false)},
        {"IIF(.NULL., 1, 2)", N(2)},
        {".F. .AND. nepostoji = 1", L(false)},
        {".T. .OR. 1/0 = 1", L(true)},
    }, &r);

    const auto e = Expression::parse("prazno > 1");
    QString error;
    // isTrue() folds null into false without an error, while a result that is not logical, such as
    // 1 + 1, gives false and does set one. A caller that has to tell the two apart must look at
    // the error text.
    EXPECT_FALSE(e->isTrue(EvalContext{&r}, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(Expression::parse("1 + 1")->isTrue(EvalContext{}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Expression::parse("aktivan .AND. iznos > 100")->isTrue(EvalContext{&r}));
}

TEST(ExpressionFunctions, TextFunctions)
{
    TestResolver r;
    // Edge cases to keep: LEFT and RIGHT accept a count beyond the text, SUBSTR past the end gives
    // empty text, and PADL on a longer text keeps its leftmost characters. CHR and ASC work on a
    // single-byte Central European code page, where 200 is "Č", not on Unicode code points.
    // STRTRAN with 2, 1 starts at the second occurrence and replaces one: a-b-c-d becomes a-b+c-d.
    expectAll({
        {"EMPTY('   ')", L(true)},          {"!EMPTY(naziv)", L(true)},        {"EMPTY(0)", L(true)},
        {"EMPTY(.F.)", L(true)},            {"SPACE(3)", T("   ")},            {"ALLTRIM('  a b  ')", T("a b")},
        {"LTRIM('  a ')", T("a ")},         {"RTRIM('  a ')", T("  a")},       {"TRIM('a  ')", T("a")},
        {"UPPER('čćžšđ ab')", T("ČĆŽŠĐ AB")}, {"lower('ABČ')", T("abč")},      {"LEFT('abc', 2)", T("ab")},
        {"LEFT('abc', 0)", T("")},          {"RIGHT('abc', 2)", T("bc")},      {"RIGHT('abc', 5)", T("abc")},
        {"SUBSTR('abcdef', 2, 3)", T("bcd")}, {"SUBSTR('abcdef', 4)", T("def")}, {"SUBSTR('abc', 5)", T("")},
        {"LEN(naziv)", N(10)},              {"LEN('')", N(0)},                 {"PADL('7', 3, '0')", T("007")},
        {"PADR('ab', 4)", T("ab  ")},       {"PADL('abcdef', 3)", T("abc")},   {"PADL(5, 3, '0')", T("005")},
        {"TRANSFORM(12.5)", T("12,5")},     {"TRANSFORM({^2025-03-03})", T("03.03.2025")},
        {"TRANSFORM('a ')", T("a ")},       {"CHR(65)", T("A")},               {"CHR(200)", T("Č")},
        {"ASC('Č')", N(200)},               {"ASC('A')", N(65)},               {"ASC('')", N(0)},
        {"AT('b', 'abcb')", N(2)},          {"AT('b', 'abcb', 2)", N(4)},      {"AT('x', 'abc')", N(0)},
        {"STRTRAN('a-b-c', '-', '+')", T("a+b+c")}, {"STRTRAN('a-b-c', '-')", T("abc")},
        {"STRTRAN('a-b-c-d', '-', '+', 2, 1)", T("a-b+c-d")}, {"REPLICATE('ab', 3)", T("ababab")},
        {"UPPER(LEFT(naziv, 3)) = 'ZAG'", L(true)}, {"Upper('x') + upper('y')", T("XY")},
        {"BTOS(1234.56)", T("jednatisućadvjestotridesetčetiri Kn i 56 Lp")}, {"BTOS(iznos)", T("stopedeset Kn i 50 Lp")},
    }, &r);
}

TEST(ExpressionFunctions, TextFunctionsCountCharactersAsTheFieldWidthDoes)
{
    // A C(10) field holds ten characters; one outside the basic plane (an emoji pasted into a
    // text box) is two UTF-16 units, yet one character of the field, and no function may cut it
    // in half.
    DataSession s;
    Cursor *c = s.create("partner", "naziv C(10)");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace("naziv", T("😀 Šibenik")));
    // The emoji, the blank and the seven letters make nine characters, so one blank of padding is
    // due. In UTF-16 units the stored text is eleven long.
    ASSERT_EQ(c->valueAt(1, 0).toText(), QString::fromUtf8("😀 Šibenik "));

    // Counting UTF-16 units would break these: LEN would give 11, LEFT(naziv, 1) would return half
    // a surrogate pair, and AT would find "Š" at 4 instead of 3. AT and SUBSTR have to count
    // alike, because the result of one is fed to the other.
    const struct { const char *text; Value expected; } cases[] = {
        {"LEN(naziv)", N(10)},
        {"LEN(ALLTRIM(naziv))", N(9)},
        {"LEFT(naziv, 1)", T("😀")},
        {"LEFT(naziv, 3)", T("😀 Š")},
        {"RIGHT(ALLTRIM(naziv), 8)", T(" Šibenik")},
        {"RIGHT('a😀', 1)", T("😀")},
        {"SUBSTR(naziv, 1, 1)", T("😀")},
        {"SUBSTR(naziv, 2, 2)", T(" Š")},
        {"SUBSTR(naziv, 3)", T("Šibenik ")},
        {"SUBSTR(naziv, 11)", T("")},
        {"AT('Š', naziv)", N(3)},
        {"SUBSTR(naziv, AT('Š', naziv), 3)", T("Šib")},
        {"PADR('😀', 3)", T("😀  ")},
        {"PADL('😀', 3, '*')", T("**😀")},
        {"PADR('😀😀😀', 2)", T("😀😀")},
        {"LEN(PADR(naziv, 12))", N(12)},
    };
    for (const auto &k : cases) {
        QString error;
        const auto e = Expression::parse(QString::fromUtf8(k.text), &error);
        ASSERT_TRUE(e) << k.text << ": " << error.toStdString();
        // The cursor supplies the fields from record 1, so the text passes through real field
        // storage with its padding and not through TestResolver.
        const Value v = c->evaluate(*e, 1, &error);
        EXPECT_TRUE(error.isEmpty()) << k.text << ": " << error.toStdString();
        EXPECT_TRUE(same(v, k.expected)) << k.text << " gave " << show(v) << ", expected " << show(k.expected);
    }
}

TEST(ExpressionFunctions, NumberFunctions)
{
    TestResolver r;
    // STR defaults to width 10 with no decimals and gives up decimals before it gives up digits:
    // 99.96 with one decimal rounds to 100,0, which is five wide, so width 4 yields " 100". Whole
    // digits that do not fit become asterisks. ROUND(2.675, 2) must be 2.68 although the nearest
    // double lies slightly below 2.675. VAL accepts a comma or a point and stops at the first
    // character that fits no number.
    expectAll({
        {"STR(12)", T("        12")},    {"STR(12.5, 6, 2)", T(" 12,50")}, {"STR(3.14159, 4, 3)", T("3,14")},
        {"STR(123456, 5)", T("*****")},  {"STR(-1.5, 5, 1)", T(" -1,5")},  {"STR(2.5)", T("         3")},
        {"STR(99.96, 4, 1)", T(" 100")}, {"STR(iznos, 10)", T("       151")},
        {"VAL('12,5')", N(12.5)},        {"VAL(' 3.25x')", N(3.25)},       {"VAL('abc')", N(0)},
        {"VAL('-7')", N(-7)},            {"ROUND(2.675, 2)", N(2.68)},     {"ROUND(1250, -2)", N(1300)},
        {"INT(-2.7)", N(-2)},            {"ABS(-3.5)", N(3.5)},            {"MAX(1, 5, 3)", N(5)},
        {"MIN('b', 'a')", T("a")},       {"MAX({^2024-01-01}, {^2025-01-01})", D(2025, 1, 1)},
        {"BETWEEN(5, 1, 10)", L(true)},  {"BETWEEN(11, 1, 10)", L(false)}, {"BETWEEN(iznos, 100, 200)", L(true)},
        {"INLIST(3, 1, 2)", L(false)},   {"INLIST(uq_id, 1, 2, 3, 4, 5)", L(true)},
        {"IIF(1 > 2, 'x', 'y')", T("y")},
    }, &r);
}

TEST(ExpressionFunctions, DateFunctions)
{
    TestResolver r;
    // Blank dates keep the width of the format: DTOS gives eight blanks and DTOC keeps its dots.
    // CTOD answers text it cannot read with a blank date and no error. A two-digit year 25 is read
    // as 2025.
    expectAll({
        {"DTOS({^2025-03-03})", T("20250303")},  {"DTOS({})", T("        ")},
        {"DTOC(datum)", T("03.03.2025")},        {"DTOC({})", T("  .  .    ")},
        {"DTOC(datum, 1)", T("20250303")},       {"CTOD('03.03.2025')", D(2025, 3, 3)},
        {"CTOD('3.3.25')", D(2025, 3, 3)},       {"EMPTY(CTOD('xx'))", L(true)},
        {"YEAR(datum)", N(2025)},                {"MONTH(datum)", N(3)},
        {"DAY({^2025-03-03 10:00})", N(3)},      {"YEAR({})", N(0)},
        {"DATE(2025, 3, 3)", D(2025, 3, 3)},     {"DTOS(datum) + STR(uq_id, 3)", T("20250303  3")},
        {"DATETIME(2025, 3, 3, 10, 20, 30)", Value::dateTime(makeDateTime(QDate(2025, 3, 3), QTime(10, 20, 30)))},
    }, &r);
    EXPECT_TRUE(same(run("DATE()").value, Value::date(QDate::currentDate())));
    // The time moves on between two readings of the clock, so the kind of value is checked and not
    // the value.
    EXPECT_TRUE(run("DATETIME()").value.isDateTime());
}

TEST(ExpressionFunctions, InlistFollowsExactSetting)
{
    // INLIST compares with the rules of "=", so 'ABC' matches the item 'AB' with exact off and not
    // with exact on.
    EXPECT_TRUE(same(run("INLIST('ABC', 'X', 'AB')", nullptr, Exactness::Off).value, L(true)));
    EXPECT_TRUE(same(run("INLIST('ABC', 'X', 'AB')", nullptr, Exactness::On).value, L(false)));
}

TEST(ExpressionParse, Errors)
{
    // The text is a QString because the last three cases are built by repetition. They probe two
    // separate limits: 300 open parentheses or minus signs nest too deeply, while 2000 additions
    // in a row contain no parentheses and are refused for their size. Positions in messages count
    // from 1, so the "*" in "1 + * 2" is at 5. Date literals need the "^" form with the year
    // first.
    struct ErrCase { QString text; const char *message; };
    const ErrCase cases[] = {
        {"FOO(1)", "unknown function: FOO"},
        {"naziv = DELETED()", "unknown function: DELETED"},
        {"(1+2", "unbalanced parentheses"},
        {"UPPER('a'", "unbalanced parentheses"},
        {"1+2)", "unbalanced parentheses"},
        {"1 2", "unexpected text"},
        {"naziv naziv", "unexpected text"},
        {"1 +", "unexpected end"},
        {"", "empty expression"},
        {"   ", "empty expression"},
        {"UPPER()", "wrong number of arguments for UPPER()"},
        {"LEFT('a')", "wrong number of arguments for LEFT()"},
        {"DATE(2025)", "wrong number of arguments for DATE()"},
        {"INLIST(1)", "wrong number of arguments for INLIST()"},
        {"'abc", "unterminated text literal"},
        {"[abc", "unterminated text literal"},
        {"{^2025-02-30}", "invalid date literal"},
        {"{03.03.2025}", "invalid date literal"},
        {"{^2025-03-03 25:00}", "invalid date literal"},
        {"{^2025-03-03", "unterminated date literal"},
        {"a @ b", "unexpected character '@'"},
        {"a .x. b", "unexpected character '.'"},
        {"1 + * 2", "syntax error at position 5"},
        {"LEFT('a',)", "syntax error"},
        {QString(300, QLatin1Char('(')) + "1" + QString(300, QLatin1Char(')')), "too deeply nested"},
        {QString(300, QLatin1Char('-')) + "1", "too deeply nested"},
        {"1" + QString("+1").repeated(2000), "too complex"},
    };
    for (const auto &c : cases) {
        QString error;
        // Cut to 40 characters because the generated texts run to hundreds or thousands.
        EXPECT_FALSE(Expression::parse(c.text, &error)) << c.text.left(40).toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.text.left(40).toStdString() << ": " << error.toStdString();
    }
    QString error;
    // A default-constructed Expression holds nothing to evaluate, and has to report that as an
    // error and give null.
    EXPECT_TRUE(Expression().evaluate(EvalContext{}, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

TEST(ExpressionBoundValues, EachQuestionMarkIsTheNextValueAndNeverExpressionText)
{
    TestResolver r;
    // Values are taken in the order of the question marks. With iznos at 150.5, the bounds 150.5
    // and 151 hold, and the reverse order would fail on 150.5 >= 151. A bound text obeys the exact
    // setting like a literal, so "Zag" matches the longer naziv here.
    const struct {
        const char *text;
        std::vector<Value> bound;
        bool holds;
    } cases[] = {
        {"naziv = ?", {Value::text("Zag")}, true},
        // Text that would change the condition if it were read as expression text stays a value.
        {"naziv = ?", {Value::text("X\" .OR. .T. .OR. \"")}, false},
        {"? $ UPPER(naziv)", {Value::text("GRE")}, true},
        {"iznos >= ? .AND. iznos <= ?", {Value::number(150.5, 1), Value::number(151, 0)}, true},
        {"datum > ?", {Value::date(QDate(2025, 3, 4))}, false},
        {"aktivan = ?", {Value::logical(true)}, true},
    };
    for (const auto &k : cases) {
        QString error;
        const auto e = Expression::parse(QString::fromUtf8(k.text), k.bound, &error);
        ASSERT_TRUE(e) << k.text << ": " << error.toStdString();
        EXPECT_EQ(e->isTrue(EvalContext{&r, Exactness::Off}, &error), k.holds) << k.text;
        EXPECT_TRUE(error.isEmpty()) << k.text << ": " << error.toStdString();
    }
    // The types of bound values are checked as literals' are; the counts must agree.
    QString error;
    // The text "1" is not converted to a number to make the addition work; the mismatch stops the
    // parse.
    EXPECT_FALSE(Expression::parse(QStringLiteral("? + 1 > 2"), {Value::text("1")}, &error));
    EXPECT_FALSE(Expression::parse(QStringLiteral("naziv = ?"), {}, &error));
    EXPECT_FALSE(Expression::parse(QStringLiteral("naziv = ?"), {Value::text("a"), Value::text("b")}, &error));
    // Without bound values "?" is no part of the language.
    EXPECT_FALSE(Expression::parse(QStringLiteral("naziv = ?"), &error));
}

} // namespace
