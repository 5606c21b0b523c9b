#include "sumfakvripos.h"

#include "engine/memorows.h"
#include "engine/value.h"

#include <cmath>
#include <map>

namespace pricing {

QString SumFakVriPos(const QString &list1, const QString &list2, const QString &format, const QString &delimiter)
{
    if (engine::memoRowFormat(format) != engine::MemoRowFormat::Delimited) return QString();
    // Without a delimiter of their own the lists are read with the memo rows' "/".
    const QChar delim = delimiter.isEmpty() ? QLatin1Char('/') : delimiter.at(0);
    const std::vector<engine::FieldDef> fields{
        {QStringLiteral("fakvri"), engine::Type::Numeric, 12, 2},
        {QStringLiteral("cid_val"), engine::Type::Character, 3, 0},
    };
    // Amounts are added in whole cents, so the sum carries no binary rounding error.
    std::map<QString, qint64> cents; // ascending currency code
    for (const QString *list : {&list1, &list2}) {
        for (const auto &row : engine::memoRowsReadDel(*list, fields, delim)) {
            const double amount = row[0].toNumber();
            if (amount == 0.0) continue;
            cents[row[1].toText()] += qint64(engine::toUnits(amount, 2));
        }
    }
    std::vector<std::vector<engine::Value>> rows;
    for (const auto &[code, sum] : cents)
        rows.push_back({engine::Value::number(double(sum) / 100.0, 2), engine::Value::text(code)});
    return engine::memoRowsWriteDel(fields, rows, delim);
}

} // namespace pricing
