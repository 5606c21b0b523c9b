/*
 * Serves the invoicing defaults from QSettings with a built-in value behind each key, reading the
 * store anew on every call, so nothing is cached here.
 */
#include "invoicingsettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace invoicing {

namespace {

/// A setting's value, or its default when the program keeps no settings (tests) or it is blank.
QString setting(const QString &name, const QString &fallback)
{
    // A default-constructed QSettings finds its store by the organization name, so set that before
    // expecting stored values.
    if (QCoreApplication::organizationName().isEmpty()) return fallback;
    const QString value = QSettings().value(name).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

Currency homeCurrency()
{
    // Each half falls back separately: storing only "978" as nid yields {"978", "HRK"}, so change
    // both keys together.
    return {setting(QStringLiteral("Invoicing/homeCurrencyNid"), QStringLiteral("191")),
            setting(QStringLiteral("Invoicing/homeCurrencyCid"), QStringLiteral("HRK"))};
}

QString nationalBank() { return setting(QStringLiteral("Invoicing/nationalBank"), QStringLiteral("HNB")); }

ForeignDefaults foreignInvoiceDefaults()
{
    return {setting(QStringLiteral("Invoicing/foreignLanguage"), QStringLiteral("826")),
            setting(QStringLiteral("Invoicing/foreignBank"), QStringLiteral("HNB")),
            setting(QStringLiteral("Invoicing/foreignCurrency"), QStringLiteral("EUR"))};
}

} // namespace invoicing
