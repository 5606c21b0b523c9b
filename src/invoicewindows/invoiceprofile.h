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
    /// invoice language, the advance-payment text (see below for the rest).
    bool foreignCurrency = false;
    /// Captions of the line list and the line entry form.
    QString lineListCaption = QStringLiteral("Pregled stavki fakture");
    QString lineEntryCaption = QStringLiteral("Unos / Ispravak  stavke");

    // The foreign-currency invoice's own traits.
    /// "Id pošiljke:" reads the consignment through the consignment provider, merged with its
    /// transport row: parties by its direction, the customer's position from the consignment's
    /// own foreign position, the transport numbers; cost lines paid by the party fields.
    bool consignmentByProvider = false;
    /// The customer's first contact person `osoba_1` replaces `ref_kupca` whenever the customer
    /// is validated (kept for a customer the partners do not hold).
    bool contactFromPartner = false;

    // The credit note's own traits.
    /// "Račun broj:" (`vez_ozn_dok`) links the credited invoice (lookup "FAKTURA_ID") and copies
    /// its customer, position, parties, goods and customs data.
    bool invoiceLink = false;

    // What the foreign-currency invoice of the office ("SDEVFAKT") does beyond the traits above;
    // the waybill invoices leave these out.
    /// A new header starts with language, bank and currency from the settings.
    bool presetsForeignDefaults = true;
    /// A typed line keeps the service's home text in `tekst_dom`.
    bool keepsDomesticText = true;
    /// F2 offers the print form's air or sea variant by the position.
    bool printVariantByPosition = true;
    /// The advance-payment text follows the invoice language; else it is always Croatian.
    bool advanceTextByLanguage = true;

    // Air-waybill and sea-waybill invoices.
    /// A save whose position does not begin with the consignment shows a notice.
    bool positionNotice = true;
    /// "HAWB:" and the two "MAWB:" boxes stand on "Zaglavlje".
    bool waybillNumbers = false;
    /// The list holds headers of exactly the kind (else: whose kind begins with it).
    bool exactKind = false;
    /// The line entry's amounts are captioned "Iznos:".
    bool lineAmountsCaption = true;
    /// Fields of the picked consignment the header takes, in order (`OBRACUN` the work list);
    /// empty: those of the domestic invoice.
    QStringList consignmentFields;

    /// The list filter: headers whose kind begins with the profile's (or equals it, `exactKind`).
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
/// The domestic credit note "Kunsko odobrenje" (`spedodo`, kind "SPEDODO", sign -1, print form
/// "SPEDODO"): linked to the invoice it credits instead of a consignment.
const InvoiceProfile &creditNoteProfile();

/// The air-waybill kuna invoice "Kunska faktura za AWB pošiljke" (`awbfakt`, kind "AWBFAKT"):
/// consignments of "AWBPOS_ID", HAWB and MAWB on its first page, no weights but the gross.
const InvoiceProfile &airWaybillInvoiceProfile();
/// The air-waybill foreign-currency invoice "Devizna faktura za AWB pošiljke" (`adevfakt`, kind
/// "AWBDEVFAKT"): the air-waybill traits with the foreign-currency ones, nothing preset.
const InvoiceProfile &airWaybillForeignInvoiceProfile();
/// The sea-shipment foreign-currency invoice "Devizna faktura za vodene pošiljke" (`wdevfakt`,
/// kind "WWBDEVFAKT"): as `adevfakt` over "WWBPOS_ID", its advance text always Croatian.
const InvoiceProfile &seaWaybillForeignInvoiceProfile();

} // namespace invoicewindows
