#include "linetax.h"

#include "engine/connection.h"
#include "engine/memorows.h"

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
