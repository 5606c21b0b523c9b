#include "linetax.h"

#include "engine/connection.h"
#include "engine/memorows.h"
#include "engine/value.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace codelists {

namespace {

using engine::FieldDef;
using engine::Type;
using engine::Value;

QString rtrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace()) --n;
    return s.left(n);
}

/// The first row in stored order of `table` whose `codeField` is `code`; an empty result for a
/// blank code, which names no row.
std::optional<std::vector<Value>> firstByCode(engine::Connection &conn, const QString &table, const QString &fields,
                                              const QString &codeField, const QString &code)
{
    if (code.trimmed().isEmpty()) return std::vector<Value>{};
    const auto result = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY uq_id").arg(fields, table, codeField),
                                   {Value::text(code)});
    if (!result) return std::nullopt;
    if (result->rows.empty()) return std::vector<Value>{};
    return result->rows.front();
}

/// A number as the decimal it reads as: the digits of its shortest text and how many of them are
/// decimals. Nullopt for a number without such a text of at most `maxDigits` significant digits
/// and `maxDecimals` decimals (a computed number that is no amount, a rate or a percentage).
struct Decimal {
    __int128 digits = 0;
    int decimals = 0;
};

std::optional<Decimal> decimalOf(double v, int maxDigits, int maxDecimals)
{
    if (!std::isfinite(v)) return std::nullopt;
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    if (ec != std::errc()) return std::nullopt;
    Decimal d;
    bool negative = false, fraction = false;
    int significant = 0;
    for (const char *p = text; p < end; ++p) {
        if (*p == '-') {
            negative = true;
        } else if (*p == '.') {
            fraction = true;
        } else {
            d.digits = d.digits * 10 + (*p - '0');
            if (fraction && ++d.decimals > maxDecimals) return std::nullopt;
            if (d.digits != 0 && ++significant > maxDigits) return std::nullopt;
        }
    }
    if (negative) d.digits = -d.digits;
    return d;
}

__int128 powerOfTen(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

/// The tax in cents, net × rate / 100 × (100 − exemption) / 100 rounded half away from zero,
/// worked out in whole numbers from the decimals the three are written with. Nullopt for values
/// outside amounts, rates and percentages as fields hold them.
std::optional<std::int64_t> exactTaxCents(double net, double rate, double exemption)
{
    const auto n = decimalOf(net, 15, 4), r = decimalOf(rate, 8, 6), e = decimalOf(exemption, 8, 6);
    if (!n || !r || !e) return std::nullopt;
    // (100 − exemption) in units of 10^−decimals of the exemption.
    const __int128 kept = 100 * powerOfTen(e->decimals) - e->digits;
    // In cents: net × 100 × rate × kept / (10^(net, rate, exemption decimals) × 100 × 100).
    const __int128 num = n->digits * r->digits * kept * 100;
    const __int128 den = powerOfTen(n->decimals + r->decimals + e->decimals) * 10000;
    const __int128 cents = engine::quotientHalfAway(num, den);
    if (cents > powerOfTen(17) || cents < -powerOfTen(17)) return std::nullopt;
    return std::int64_t(cents);
}

} // namespace

const std::vector<FieldDef> &exemptionRowFields()
{
    static const std::vector<FieldDef> fields{
        {QStringLiteral("sifra"), Type::Character, 10, 0},
        {QStringLiteral("stopa"), Type::Numeric, 6, 2},
        {QStringLiteral("iznos"), Type::Numeric, 16, 2},
    };
    return fields;
}

const std::vector<FieldDef> &foreignTextRowFields()
{
    static const std::vector<FieldDef> fields{
        {QStringLiteral("lang_id"), Type::Character, 10, 0},
        {QStringLiteral("text"), Type::Character, 80, 0},
    };
    return fields;
}

double exemptionPercent(const QString &exemptionMemo, const QString &taxKind)
{
    const QString kind = rtrimmed(taxKind);
    for (const auto &row : engine::memoRowsReadDel(exemptionMemo, exemptionRowFields()))
        if (rtrimmed(row[0].toText()) == kind) return row[1].toNumber();
    return 0;
}

std::optional<QString> foreignText(const QString &foreignTextMemo, const QString &langId)
{
    const QString lang = langId.trimmed();
    for (const auto &row : engine::memoRowsReadDel(foreignTextMemo, foreignTextRowFields()))
        if (row[0].toText().contains(lang)) return rtrimmed(row[1].toText());
    return std::nullopt;
}

LineTax lineTax(double net, double rate, double exemption)
{
    LineTax line;
    line.rate = rate;
    line.exemption = exemption;
    line.tax = net * rate / 100.0 * (1.0 - exemption / 100.0);
    const auto cents = exactTaxCents(net, rate, exemption);
    line.keptTax = cents ? double(*cents) / 100.0 : engine::roundHalfAway(line.tax, 2);
    line.amount = net + line.tax;
    return line;
}

std::optional<LineTax> lineTax(engine::Connection &conn, double net, const QString &tariffCode, const QString &exemptionCode)
{
    const auto tariff = firstByCode(conn, QStringLiteral("por_tarifa"), QStringLiteral("stopa, sifra_por"),
                                    QStringLiteral("sifra"), tariffCode);
    if (!tariff) return std::nullopt;
    const double rate = tariff->empty() ? 0.0 : (*tariff)[0].toNumber();
    const QString taxKind = tariff->empty() ? QString() : rtrimmed((*tariff)[1].toText());

    double exemption = 0;
    if (!tariff->empty()) {
        const auto row = firstByCode(conn, QStringLiteral("osl_dav"), QStringLiteral("osl_dav"), QStringLiteral("sifra"),
                                     exemptionCode);
        if (!row) return std::nullopt;
        if (!row->empty()) exemption = exemptionPercent((*row)[0].toText(), taxKind);
    }
    LineTax line = lineTax(net, rate, exemption);
    line.taxKind = taxKind;
    return line;
}

} // namespace codelists
