#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace invoicewindows {

/// What sets one invoice window apart from the others of its family: the document kind and
/// window name, captions, the print forms of its list, the consignment field's lookup, the
/// defaults of a new header and the fields it leaves out. The invoice window is made from a
/// profile; each window is one profile.
struct InvoiceProfile {
    QString name;     ///< the window's name for `doForm` and lookups ("spedfakt")
    QString caption;  ///< "Kunska faktura"
    QString itemId;   ///< document kind stamped on the header ("SPEDFAKT")
    int operSign = 1; ///< 1 invoices, -1 credit notes
    /// Print-form ids of the header list, ";"-separated.
    QString printForms;
    /// The lookup of "Id pošiljke:" and the field it hands back.
    QString consignmentLookup = QStringLiteral("POJPOS_ID");
    QString consignmentReturnField = QStringLiteral("id_pojpos");
    /// Boxes ("field" of `faktura_z`) a new header sets, validated and with their rules, in order.
    std::vector<std::pair<QString, QString>> newDefaults;
    /// Captions of header boxes that differ from the domestic invoice's.
    std::map<QString, QString> captions;
    /// Header fields the window leaves out.
    QStringList hiddenFields;
    /// Foreign-currency invoice: the rate `tecaj` stored on every header save, line texts in the
    /// invoice language, the advance-payment text by language, the print form by position.
    bool foreignCurrency = false;

    /// The list filter: headers whose kind begins with the profile's.
    QString listFilter() const;
    /// The boxes a new header sets and their values: `newDefaults`, then for a foreign-currency
    /// invoice language, bank and currency from the settings.
    std::vector<std::pair<QString, QString>> newHeaderDefaults() const;
    QString captionOf(const QString &field, const QString &fallback) const;
    bool shows(const QString &field) const { return !hiddenFields.contains(field, Qt::CaseInsensitive); }
};

/// The domestic invoice "Kunska faktura" (`spedfakt`, kind "SPEDFAKT", print form "SPEDFAKT").
const InvoiceProfile &domesticInvoiceProfile();
/// The foreign-currency invoice (`sdevfakt`, kind "SDEVFAKT", print forms "SDEVFAKT;SPECDEVFAKT");
/// the framework's own captions, language, bank and currency of a new header from the settings.
const InvoiceProfile &foreignInvoiceProfile();

} // namespace invoicewindows
