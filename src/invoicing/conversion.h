#pragma once

#include "invoicingsettings.h"

#include "pricing/cambiovalute.h"

#include <QDate>
#include <QString>

#include <optional>

namespace invoicing {

/// A currency as a document names it, or the home currency when both codes are blank.
Currency currencyOrHome(const QString &nid, const QString &cid);

/// Whether two currencies are one: their letter codes (letter case ignored) where both have
/// one, else their numeric codes.
bool sameCurrency(const Currency &a, const Currency &b);

/// A converter from one currency into another by the latest list of `bank` on or before `date`;
/// its `brliste` is empty when there is no such list (also without a date).
pricing::cambiovalute listConverter(const QString &bank, const QDate &date, const Currency &from, const Currency &to);

/// An amount of whole cents converted from the converter's input into its output currency by the
/// middle rates of its active list, as `calcvalue` converts it, but worked out in whole numbers
/// (rates of eight decimals, whole units) and rounded half away from zero to the cent once; the
/// double quotient keeps about 15 significant digits, and a converted amount of millions that
/// lies a hair from a half cent rounded the wrong way. Nullopt without an active list or without
/// a rate row the conversion needs (where `calcvalue` gives 0), unless the amount is 0.
std::optional<double> convertedAmount(const pricing::cambiovalute &conv, double amount);

} // namespace invoicing
