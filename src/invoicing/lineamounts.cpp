/*
 * Derives a line's tax and total from its net and looks up the exemption percentage that enters
 * the tax. Each amount is fitted to the stored field before the next is computed from it, so later
 * figures build on what the table will hold. The first amount that does not fit ends the
 * calculation without a partial result.
 */
#include "lineamounts.h"

#include "codelists/linetax.h"
#include "engine/fielddef.h"
#include "engine/memorows.h"
#include "engine/value.h"

namespace invoicing {

std::optional<double> storedAmount(double value, QString *error)
{
    const engine::FieldDef field{QStringLiteral("iznos"), engine::Type::Numeric, kAmountWidth, kAmountDecimals};
    QString why;
    const auto kept = engine::fitToField(field, engine::Value::number(value), &why);
    if (!kept) {
        if (error)
            *error = QStringLiteral("Iznos %1 ne stane u polje od %2 znamenki s %3 decimale.")
                         .arg(engine::numberText(value, kAmountDecimals))
                         .arg(kAmountWidth)
                         .arg(kAmountDecimals);
        return std::nullopt;
    }
    return kept->toNumber();
}

std::optional<LineAmounts> lineAmounts(double net, double rate, double exemptionPercent, QString *error)
{
    LineAmounts a;
    const auto storedNet = storedAmount(net, error);
    if (!storedNet) return std::nullopt;
    a.iznbp = *storedNet;
    const auto tax = storedAmount(codelists::lineTax(a.iznbp, rate, exemptionPercent).keptTax, error);
    if (!tax) return std::nullopt;
    a.iznpor = *tax;
    // Fitted again because two amounts that fit can have a sum that does not.
    const auto total = storedAmount(a.iznbp + a.iznpor, error);
    if (!total) return std::nullopt;
    a.iznos = *total;
    return a;
}

double exemptionPercentFor(const QString &rateMemo, const QString &taxKind)
{
    const QString kind = engine::rtrim(taxKind);
    // Returning early keeps a blank kind from matching a memo row whose kind is blank.
    if (kind.trimmed().isEmpty()) return 0;
    // The first match wins: rows "A" 50 and "a" 100 give 50 for either spelling.
    for (const auto &row : engine::memoRowsReadDel(rateMemo, codelists::exemptionRowFields()))
        if (engine::rtrim(row[0].toText()).compare(kind, Qt::CaseInsensitive) == 0) return row[1].toNumber();
    return 0;
}

} // namespace invoicing
