// The per-currency sum of two goods-value lists.

#include "pricing/sumfakvripos.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Sum {
    const char *list1;
    const char *list2;
    const char *format;
    const char *delimiter;
    const char *result;
};

std::ostream &operator<<(std::ostream &os, const Sum &c) { return os << c.format << " " << c.list1 << " + " << c.list2; }

class SumFakVriPosCases : public ::testing::TestWithParam<Sum> {};

TEST_P(SumFakVriPosCases, SumsPerCurrencyInAscendingOrderOfTheCode)
{
    const Sum &c = GetParam();
    EXPECT_EQ(pricing::SumFakVriPos(QString::fromUtf8(c.list1), QString::fromUtf8(c.list2), QString::fromUtf8(c.format),
                                    QString::fromUtf8(c.delimiter)),
              QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SumFakVriPosCases,
    ::testing::Values(
        // 100 EUR, 0 EUR and 50 USD, and 20 EUR: EUR 120 first, USD 50; the 0 row is left out.
        Sum{"      100,00/EUR/\r        0,00/EUR/\r       50,00/USD/\r", "       20,00/EUR/\r", "DEL:", "/",
            "      120,00/EUR/\r       50,00/USD/\r"},
        // Cents add up exactly; a negative amount counts (only 0 is left out).
        Sum{"        0,10/HRK/\r        0,20/HRK/\r", "       -0,05/HRK/\r", "DEL:", "/", "        0,25/HRK/\r"},
        // Another delimiter, and lines ended by LF or CR LF.
        Sum{"1250,50;CHF;\n", "1,25;AUD;\r\n", "DEL:", ";", "        1,25;AUD;\r     1250,50;CHF;\r"},
        // Empty lists and lists of zeros give no row.
        Sum{"", "", "DEL:", "/", ""}, Sum{"        0,00/EUR/\r", "", "DEL:", "/", ""},
        // Any other format gives an empty text.
        Sum{"      100,00/EUR/\r", "", "XML:", "/", ""}, Sum{"      100,00/EUR/\r", "", "", "/", ""}));

} // namespace
