#pragma once

#include "invoicingsettings.h"

#include "pricing/cambiovalute.h"

#include <QDate>
#include <QString>

namespace invoicing {

/// A currency as a document names it, or the home currency when both codes are blank.
Currency currencyOrHome(const QString &nid, const QString &cid);

/// Whether two currencies are one: their letter codes (letter case ignored) where both have
/// one, else their numeric codes.
bool sameCurrency(const Currency &a, const Currency &b);

/// A converter from one currency into another by the latest list of `bank` on or before `date`;
/// its `brliste` is empty when there is no such list (also without a date).
pricing::cambiovalute listConverter(const QString &bank, const QDate &date, const Currency &from, const Currency &to);

} // namespace invoicing
