#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace invoicing {

/// The rate a foreign-currency invoice stores in `tecaj` when its header is saved: the middle
/// rate per one unit of the invoice currency (`nid`, `cid`) in the latest list of `bank` dated on
/// or before `date`, 1 when that list has no rate for it; nullopt when there is no such list
/// (also without a date), and the stored rate stays as it is.
std::optional<double> storedRate(const QString &bank, const QDate &date, const QString &nid, const QString &cid);

/// The notice of a header save that found no list for its rate: it names the bank, the
/// currency and the date, and says the stored rate stays.
QString rateKeptNotice(const QString &bank, const QString &currency, const QDate &date);

} // namespace invoicing
