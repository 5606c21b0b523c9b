/*
 * Compares amounts with their Croatian wording, in which each group of three digits has its own
 * gender and plural ending and the hundredths follow as two digits.
 */
#include "base/amountwords.h"

#include <gtest/gtest.h>

using namespace base;

TEST(AmountInWords, CroatianNumeralsAndGroupEndings)
{
    struct Case { double amount; const char *words; };
    // The last digits of a group choose its ending: 22000 gives tisuće, but 13000 gives tisuća
    // because the teens differ. Thousands and milliards are feminine (dvije), millions masculine
    // (dva). The last row is the upper limit: 1e15 gives an empty string.
    const Case cases[] = {
        {1.5, "jedna Kn i 50 Lp"},
        {2, "dvije Kn i 00 Lp"},
        {14, "četrnaest Kn i 00 Lp"},
        {21, "dvadesetjedna Kn i 00 Lp"},
        {444, "četiristočetrdesetčetiri Kn i 00 Lp"},
        {600, "šeststo Kn i 00 Lp"},
        {1234.56, "jednatisućadvjestotridesetčetiri Kn i 56 Lp"},
        {4000, "četiritisuće Kn i 00 Lp"},
        {13000, "trinaesttisuća Kn i 00 Lp"},
        {22000, "dvadesetdvijetisuće Kn i 00 Lp"},
        {100000, "stotisuća Kn i 00 Lp"},
        {1000001, "jedanmilijunjedna Kn i 00 Lp"},
        {2000000, "dvamilijuna Kn i 00 Lp"},
        {11000000, "jedanaestmilijuna Kn i 00 Lp"},
        {1e9, "jednamilijarda Kn i 00 Lp"},
        {2e9, "dvijemilijarde Kn i 00 Lp"},
        {4e9, "četirimilijarde Kn i 00 Lp"},
        {13e9, "trinaestmilijardi Kn i 00 Lp"},
        {1e12, "jedanbilijun Kn i 00 Lp"},
        {3e12, "tribilijuna Kn i 00 Lp"},
        {999999999999999.0, "devetstodevedesetdevetbilijunadevetstodevedesetdevetmilijardi"
                            "devetstodevedesetdevetmilijunadevetstodevedesetdevettisuća"
                            "devetstodevedesetdevet Kn i 00 Lp"},
        {2.675, "dvije Kn i 68 Lp"}, // rounded half away to lipa
        {-5, "minus pet Kn i 00 Lp"},
        {-125, "minus stodvadesetpet Kn i 00 Lp"},
        {-0.004, "nula Kn i 00 Lp"}, // rounds to no amount, hence no sign
        {0, "nula Kn i 00 Lp"},
        {0.5, "nula Kn i 50 Lp"},
        {0.01, "nula Kn i 01 Lp"},
        {-0.01, "minus nula Kn i 01 Lp"},
        {1e15, ""},
    };
    // The loop goes on after a mismatch, so the streamed amount is what identifies the failing
    // row.
    for (const auto &c : cases)
        EXPECT_EQ(BtoS(c.amount).toStdString(), c.words) << c.amount;
}
