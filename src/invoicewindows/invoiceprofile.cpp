#include "invoiceprofile.h"

namespace invoicewindows {

QString InvoiceProfile::listFilter() const
{
    // Compared as a prefix of the stored kind, which is blank-padded to its field.
    return QStringLiteral("item_id = '%1'").arg(itemId);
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

} // namespace invoicewindows
