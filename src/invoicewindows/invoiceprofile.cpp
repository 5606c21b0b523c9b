#include "invoiceprofile.h"

#include "invoicing/invoicingsettings.h"

namespace invoicewindows {

QString InvoiceProfile::listFilter() const
{
    // Compared as a prefix of the stored kind, which is blank-padded to its field.
    return QStringLiteral("item_id = '%1'").arg(itemId);
}

std::vector<std::pair<QString, QString>> InvoiceProfile::newHeaderDefaults() const
{
    std::vector<std::pair<QString, QString>> values = newDefaults;
    if (foreignCurrency) {
        // Read when the header is added, so that a changed setting counts at once.
        const invoicing::ForeignDefaults d = invoicing::foreignInvoiceDefaults();
        values.insert(values.end(), {{QStringLiteral("lang_id"), d.language}, {QStringLiteral("id_banke"), d.bank},
                                     {QStringLiteral("cid_val"), d.currency}});
    }
    return values;
}

QString InvoiceProfile::captionOf(const QString &field, const QString &fallback) const
{
    const auto it = captions.find(field.toLower());
    return it == captions.end() ? fallback : it->second;
}

const InvoiceProfile &domesticInvoiceProfile()
{
    static const InvoiceProfile profile = [] {
        InvoiceProfile p;
        p.name = QStringLiteral("spedfakt");
        p.caption = QStringLiteral("Kunska faktura");
        p.itemId = QStringLiteral("SPEDFAKT");
        p.printForms = QStringLiteral("SPEDFAKT");
        return p;
    }();
    return profile;
}

const InvoiceProfile &foreignInvoiceProfile()
{
    static const InvoiceProfile profile = [] {
        InvoiceProfile p;
        p.name = QStringLiteral("sdevfakt");
        p.itemId = QStringLiteral("SDEVFAKT");
        p.printForms = QStringLiteral("SDEVFAKT;SPECDEVFAKT");
        p.foreignCurrency = true;
        p.captions = {{QStringLiteral("obr_kg"), QStringLiteral("Obr. tež.:")}};
        p.hiddenFields = {QStringLiteral("sch_knj"), QStringLiteral("lade_m"), QStringLiteral("volumen")};
        return p;
    }();
    return profile;
}

} // namespace invoicewindows
