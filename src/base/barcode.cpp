#include "barcode.h"

#include "engine/value.h"

#include <vector>

namespace base {

namespace {

constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

QChar code128Char(int value)
{
    return QChar(value < 95 ? value + 32 : value + 100);
}

QString code128(int start, const std::vector<int> &values)
{
    int sum = start;
    QString out(code128Char(start));
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += int(i + 1) * values[i];
        out += code128Char(values[i]);
    }
    out += code128Char(sum % 103);
    out += code128Char(kStop);
    return out;
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int digit(const QString &s, int i)
{
    return s.at(i).unicode() - '0';
}

} // namespace

QString _StrTo39(const QString &text)
{
    return QLatin1Char('*') + text + QLatin1Char('*');
}

QString _StrTo128A(const QString &text)
{
    std::vector<int> values;
    for (QChar c : text) {
        const int u = c.unicode();
        if (u < 32)
            values.push_back(u + 64);
        else if (u <= 95)
            values.push_back(u - 32);
        else
            return {};
    }
    return code128(kStartA, values);
}

QString _StrTo128B(const QString &text)
{
    std::vector<int> values;
    for (QChar c : text) {
        const int u = c.unicode();
        if (u < 32 || u > 127)
            return {};
        values.push_back(u - 32);
    }
    return code128(kStartB, values);
}

QString _StrTo128C(const QString &text)
{
    if (text.size() % 2 != 0 || !allDigits(text))
        return {};
    std::vector<int> values;
    for (int i = 0; i < text.size(); i += 2)
        values.push_back(digit(text, i) * 10 + digit(text, i + 1));
    return code128(kStartC, values);
}

QString _StrToEan13(const QString &text, bool checkDigitOnly)
{
    const QString d = engine::alltrim(text);
    if (d.size() != 12 || !allDigits(d))
        return {};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digit(d, i) * (i % 2 == 0 ? 1 : 3);
    const QString code = d + QChar('0' + (10 - sum % 10) % 10);
    if (checkDigitOnly)
        return code;

    static const char *const parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                           "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const int first = digit(code, 0);
    QString out(QChar(first + 35));
    out += QLatin1Char('!');
    for (int i = 1; i <= 6; ++i)
        out += QChar(digit(code, i) + (parity[first][i - 1] == 'A' ? 48 : 65));
    out += QLatin1Char('-');
    for (int i = 7; i <= 12; ++i)
        out += QChar(digit(code, i) + 97);
    out += QLatin1Char('!');
    return out;
}

QString _StrToEan8(const QString &text, bool checkDigitOnly)
{
    const QString d = engine::alltrim(text);
    if (d.size() != 7 || !allDigits(d))
        return {};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += digit(d, i) * (i % 2 == 0 ? 3 : 1);
    const QString code = d + QChar('0' + (10 - sum % 10) % 10);
    if (checkDigitOnly)
        return code;

    QString out(QLatin1Char('!'));
    for (int i = 0; i < 4; ++i)
        out += QChar(digit(code, i) + 48);
    out += QLatin1Char('-');
    for (int i = 4; i < 8; ++i)
        out += QChar(digit(code, i) + 97);
    out += QLatin1Char('!');
    return out;
}

QString _Model11(const QString &text)
{
    if (text.size() > 11)
        return {};
    const QString d = engine::alltrim(text).rightJustified(11, QLatin1Char('0'));
    if (!allDigits(d))
        return {};
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += digit(d, i) * (12 - i);
    const int r = sum % 11;
    return d + QChar('0' + (r <= 1 ? 0 : 11 - r));
}

} // namespace base
