#include "base/barcode.h"

#include <gtest/gtest.h>

using namespace base;

namespace {
// Code 128 font characters of the start codes A, B, C and of the stop code.
const QString A = QString(QChar(203)), B = QString(QChar(204)), C = QString(QChar(205)),
              STOP = QString(QChar(206));
}

TEST(Barcode, Code39WrapsInStartStop)
{
    EXPECT_EQ(_StrTo39("AB-12"), "*AB-12*");
    EXPECT_EQ(_StrTo39(""), "**");
}

TEST(Barcode, Code128ChecksumAndFontMapping)
{
    // Checks computed by hand: (start + sum of position x value) mod 103.
    struct Case { QString (*fn)(const QString &); QString in, out; };
    const Case cases[] = {
        // 104 + 33*1 + 34*2 + 35*3 = 310, mod 103 = 1 -> "!"
        {_StrTo128B, "ABC", B + "ABC!" + STOP},
        // 104 + 94 = 198, mod 103 = 95 -> value 95 is character 195
        {_StrTo128B, "~", B + "~" + QChar(195) + STOP},
        // 104 + 55 + 73*2 + 75*3 + 73*4 + 80*5 + 69*6 + 68*7 + 73*8 + 65*9 = 3281, mod 103 = 88 -> "x"
        {_StrTo128B, "Wikipedia", B + "Wikipediax" + STOP},
        // 103 + 33 + 17*2 = 170, mod 103 = 67 -> "c"
        {_StrTo128A, "A1", A + "A1c" + STOP},
        // CR is value 77 (character "m"); 103 + 33 + 77*2 = 290, mod 103 = 84 -> "t"
        {_StrTo128A, "A\r", A + "Amt" + STOP},
        // pairs 12, 34, 56 as characters 44, 66, 88; 105 + 12 + 68 + 168 = 353, mod 103 = 44
        {_StrTo128C, "123456", C + ",BXL" + STOP},
        {_StrTo128A, "a", ""},   // lower case is not in set A
        {_StrTo128B, "\t", ""},  // control characters are not in set B
        {_StrTo128C, "12345", ""},
        {_StrTo128C, "12a4", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.in.toStdString();
}

TEST(Barcode, Ean13)
{
    // Published example: 400638133393 has the check digit 1.
    EXPECT_EQ(_StrToEan13("400638133393", true), "4006381333931");
    EXPECT_EQ(_StrToEan13(" 400638133393 ", true), "4006381333931");
    // First digit 4 -> character 39, parity ABAABB over 006381, then set C of 333931.
    EXPECT_EQ(_StrToEan13("400638133393"), "'!0A63IB-dddjdb!");
    // (5+0+2+4+2+4) + 3*(9+1+3+1+3+5) = 83 -> 7
    EXPECT_EQ(_StrToEan13("590123412345", true), "5901234123457");
    EXPECT_EQ(_StrToEan13("000000000000", true), "0000000000000");
    for (const char *bad : {"40063813339", "4006381333931", "40063813339x", ""})
        EXPECT_EQ(_StrToEan13(bad, true), "") << bad;
}

TEST(Barcode, Ean8)
{
    EXPECT_EQ(_StrToEan8("5512345", true), "55123457");
    EXPECT_EQ(_StrToEan8("5512345"), "!5512-defh!");
    // 9638507: 3*(9+3+5+7) + (6+8+0) = 86 -> 4
    EXPECT_EQ(_StrToEan8("9638507", true), "96385074");
    for (const char *bad : {"551234", "55123457", "55a2345"})
        EXPECT_EQ(_StrToEan8(bad, true), "") << bad;
}

TEST(Barcode, Model11)
{
    // Weights 12 down to 2 over the 11 digits; r = sum mod 11; control 0 when r <= 1, else 11 - r.
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"123", "000000001236"},         // 1*4 + 2*3 + 3*2 = 16, r 5 -> 6
        {"12345678901", "123456789016"}, // 12+22+30+36+40+42+42+40+36+0+2 = 302, r 5 -> 6
        {"10", "000000000108"},          // 1*3 = 3, r 3 -> 8
        {"5", "000000000051"},           // 5*2 = 10, r 10 -> 1
        {"6", "000000000060"},           // 6*2 = 12, r 1 -> 0
        {" 123 ", "000000001236"},
        {"123456789012", ""},            // more than 11 characters
        {"12a", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_Model11(c.in), c.out) << c.in;
}
