#pragma once

#include <QString>

#include <optional>

namespace invoicing {

/// Width and decimals of every amount of the invoice tables, N(13,2).
inline constexpr int kAmountWidth = 13;
inline constexpr int kAmountDecimals = 2;

/// The three amounts of an invoice line as they are stored.
struct LineAmounts {
    double iznbp = 0;  ///< net
    double iznpor = 0; ///< tax
    double iznos = 0;  ///< net + tax
};

/// The line tax rule, each amount as an N(13,2) field keeps it: the tax is net × rate / 100 ×
/// (1 − exemption / 100) rounded at the store, the total is the stored net plus the stored tax,
/// so net + tax = total to the cent. Nullopt with `error` when an amount does not fit its field.
std::optional<LineAmounts> lineAmounts(double net, double rate, double exemptionPercent, QString *error = nullptr);

/// An amount as an N(13,2) field keeps it; nullopt with `error` when it does not fit.
std::optional<double> storedAmount(double value, QString *error = nullptr);

/// The exempt part of the tax that an exemption's rate memo (`osl_dav` rows: tax kind,
/// percentage, amount) gives a tax kind: the first row whose kind equals it, letter case and
/// trailing blanks ignored; 0 when none does or the kind is blank.
double exemptionPercentFor(const QString &rateMemo, const QString &taxKind);

} // namespace invoicing
