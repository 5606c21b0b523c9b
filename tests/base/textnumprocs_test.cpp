#include "base/textnumprocs.h"

#include "noticerecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace base;
using engine::Value;

namespace {
engine::Array rows(std::initializer_list<std::pair<Value, Value>> list)
{
    engine::Array a = engine::Array::twoDim(0, 2);
    for (const auto &r : list)
        a.appendRow({r.first, r.second});
    return a;
}
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int c : list)
        b += char(c);
    return b;
}
} // namespace

TEST(ArrayLookup, LastPrefixMatchWins)
{
    const engine::Array forward = rows({{Value::text("NAZIV"), Value::text("n1")},
                                        {Value::text("NAZIV2"), Value::text("n2")}});
    const engine::Array backward = rows({{Value::text("NAZIV2"), Value::text("n2")},
                                         {Value::text("NAZIV"), Value::text("n1")}});
    struct Case { const engine::Array *array; const char *key; Value out; };
    const Case cases[] = {
        {&forward, "naziv2", Value::text("n2")},
        {&forward, "naziv", Value::text("n1")},
        {&backward, "naziv2", Value::text("n1")},
        {&backward, "naziv", Value::text("n1")},
        {&forward, "mjesto", Value::logical(false)},
        {&forward, "nazi", Value::logical(false)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MYASCAN2(*c.array, c.key), c.out) << c.key;
}

TEST(ArrayLookup, ColumnsAndCellsThatAreNotText)
{
    engine::Array a = engine::Array::twoDim(0, 3);
    a.appendRow({Value::logical(false), Value::number(1), Value::text("X")}); // unfilled row
    a.appendRow({Value::text("SIFRA"), Value::number(2), Value::text("Y")});
    EXPECT_EQ(MYASCAN2(a, "sifra"), Value::number(2));
    EXPECT_EQ(MYASCAN2(a, "sifra", 1, 3), Value::text("Y"));
    EXPECT_EQ(MYASCAN2(a, "sifra", 1, 4), Value::logical(false));
    EXPECT_EQ(MYASCAN2(a, "y", 3, 2), Value::number(2)); // the key is upper-cased
}

TEST(Progress, WholeNumbersWithoutBlanks)
{
    NoticeRecorder rec;
    UOBRADI(3, 10);
    UOBRADI(2.5, 123456);
    EXPECT_EQ(rec.log, QStringList({"show:U obradi 3 od 10 ... ", "show:U obradi 3 od 123456 ... "}));
}

TEST(CodePages, CroatianLettersUpperCasedAndConverted)
{
    struct Case { const char *from, *to; QByteArray in, out; };
    const Case cases[] = {
        // š Č a 1 in 1250 -> Š Č A 1 in 852
        {"1250", "852", bytes({154, 200, 'a', '1'}), bytes({230, 172, 'A', '1'})},
        // č š ž in 852 -> Č Š Ž in 1250 (by 852's own letter cases)
        {"852", "1250", bytes({159, 231, 167}), bytes({200, 138, 142})},
        // "čevapi" -> "^EVAPI" in the 7-bit variant; an empty name is that variant too
        {"1250", "437", bytes({232, 'e', 'v', 'a', 'p', 'i'}), QByteArray("^EVAPI")},
        {"1250", "", bytes({240, 208}), bytes({92, 92})},
        {"437", "1250", QByteArray("~{`x"), bytes({200, 138, 142, 'X'})},
        // é is upper-cased by 1250 but is not one of the ten letters
        {"1250", "852", bytes({233}), bytes({201})},
        {"1252", "852", bytes({154, 'a'}), bytes({154, 'a'})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(concp(c.from, c.to, c.in), c.out) << c.from << "->" << c.to;
}

TEST(BytePacking, LittleEndianBothWays)
{
    EXPECT_EQ(IntegerToString(76), bytes({76, 0, 0, 0}));
    EXPECT_EQ(IntegerToString(0x01020304, 2), bytes({4, 3}));
    EXPECT_EQ(IntegerToString(-1, 2), bytes({255, 255}));
    EXPECT_EQ(IntegerToString(1024, 1), bytes({0}));
    EXPECT_DOUBLE_EQ(StringToInteger(bytes({76, 0, 0, 0})), 76);
    EXPECT_DOUBLE_EQ(StringToInteger(bytes({1, 2, 3}), 2), 513);
    EXPECT_DOUBLE_EQ(StringToInteger(bytes({255, 255, 255, 255})), 4294967295.0);
    EXPECT_DOUBLE_EQ(StringToInteger(IntegerToString(0x12345678)), double(0x12345678));
    EXPECT_DOUBLE_EQ(StringToInteger(QByteArray()), 0);
}

TEST(SmallTextProcs, XmlEscape)
{
    EXPECT_EQ(f_xmlsupst("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
    EXPECT_EQ(f_xmlsupst("&amp;"), "&amp;amp;");
}

TEST(SmallTextProcs, Aggregates)
{
    for (const char *yes : {" sum(iznos)", "COUNT(*)", "cnt(x)", "Avg(a)", "min(b) as m", "MAX(c)"})
        EXPECT_TRUE(isaggregate(yes)) << yes;
    for (const char *no : {"SUMA", "sum (iznos)", "iznos", "", "maxx(a)"})
        EXPECT_FALSE(isaggregate(no)) << no;
}

TEST(SmallTextProcs, ValueToStr)
{
    EXPECT_EQ(ValueTOstr("naziv,mjesto", "?", "partner"), "?partner.naziv,?partner.mjesto");
    EXPECT_EQ(ValueTOstr("a;b", "", "t", ";"), "t.a;t.b");
    EXPECT_EQ(ValueTOstr("", "?", "t"), "");
}

TEST(SmallTextProcs, SqlDateLiteral)
{
    EXPECT_EQ(adtoc(QDate(2024, 3, 5), ConnectionKind::Odbc), "'2024-3-5'");
    EXPECT_EQ(adtoc(QDate(), ConnectionKind::Odbc), "'1753-1-1'");
    EXPECT_EQ(adtoc(QDate(2024, 12, 25), ConnectionKind::Native), "{^2024-12-25}");
    EXPECT_EQ(adtoc(QDate()), "{^0-0-0}");
}

TEST(TaxArithmetic, ModesAtARate)
{
    struct Case { int mode; double amount, rate; Value out; };
    const Case cases[] = {
        {0, 125, 25, Value::number(25, 2)},   // tax contained in a gross amount
        {1, 125, 25, Value::number(100, 2)},  // net of a gross amount
        {2, 100, 25, Value::number(25, 2)},   // tax on a net amount
        {3, 100, 25, Value::number(125, 2)},  // gross of a net amount
        {0, 100, 13, Value::number(11.50, 2)}, // 11.504... rounded to lipa
        {2, 10.05, 5, Value::number(0.50, 2)}, // 0.5025
        {2, 0.1, 25, Value::number(0.03, 2)},  // 0.025 rounds half away from zero
        {3, -100, 25, Value::number(-125, 2)},
        {4, 100, 25, Value::logical(false)},
        {0, 0, 25, Value::number(0, 2)},
        {4, 0, 25, Value::number(0, 2)}, // an amount of 0 is 0 in any mode
        {0, 100, -100, Value::logical(false)},
    };
    for (const auto &c : cases) {
        const Value v = GETPOREZ(c.mode, c.amount, c.rate);
        EXPECT_EQ(v.type(), c.out.type()) << c.mode << " " << c.amount;
        EXPECT_EQ(v, c.out) << c.mode << " " << c.amount << " " << c.rate << ": " << v.debugString().toStdString();
    }
}

namespace {
/// num / den (den > 0) rounded half away from zero to a whole number.
std::int64_t halfAway(std::int64_t num, std::int64_t den)
{
    const std::int64_t q = (2 * (num < 0 ? -num : num) + den) / (2 * den);
    return num < 0 ? -q : q;
}
} // namespace

TEST(TaxArithmetic, EveryModeMatchesTheExactLipaOverAGridOfAmountsAndRates)
{
    // Rates in tenths of a percent, amounts in lipa: every result is a ratio of integers,
    // rounded here to the lipa without floating point.
    const int rates[] = {0, 50, 55, 100, 130, 250, 280, 1000};
    int checked = 0;
    for (const int r10 : rates) {
        for (std::int64_t c = -5000; c <= 250000; c += (c < 3000 && c > -3000) ? 1 : 997) {
            if (c == 0) continue;
            const std::int64_t expected[4] = {
                halfAway(c * r10, 1000 + r10),  // tax contained in a gross amount
                halfAway(c * 1000, 1000 + r10), // net of a gross amount
                halfAway(c * r10, 1000),        // tax on a net amount
                halfAway(c * (1000 + r10), 1000), // gross of a net amount
            };
            for (int mode = 0; mode < 4; ++mode) {
                const Value v = GETPOREZ(mode, double(c) / 100, r10 / 10.0);
                ASSERT_TRUE(v.isNumber()) << mode;
                const double lipa = v.toNumber() * 100;
                EXPECT_EQ(std::llround(lipa), expected[mode])
                    << "mode " << mode << " amount " << c << " lipa, rate " << r10 / 10.0 << " %";
                EXPECT_NEAR(lipa, double(expected[mode]), 1e-6) << "mode " << mode << " amount " << c;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100000);
}
