#pragma once

#include <QString>

namespace invoicing {

/// The home currency of the office: numeric code (setting "Invoicing/homeCurrencyNid", "191")
/// and letter code ("Invoicing/homeCurrencyCid", "HRK"). Consignment costs are priced in it.
struct Currency {
    QString nid;
    QString cid;
};
Currency homeCurrency();

/// The bank whose lists give a foreign-currency invoice's print its national rate (setting
/// "Invoicing/nationalBank", "HNB").
QString nationalBank();

/// What a new foreign-currency invoice starts with: language (setting "Invoicing/foreignLanguage",
/// "826"), bank ("Invoicing/foreignBank", "HNB") and currency ("Invoicing/foreignCurrency", "EUR").
struct ForeignDefaults {
    QString language;
    QString bank;
    QString currency;
};
ForeignDefaults foreignInvoiceDefaults();

} // namespace invoicing
