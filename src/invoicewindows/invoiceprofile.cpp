/*
 * Builds the fixed descriptions that make one invoice window differ from another, and answers the
 * few questions that need more than reading a field. Each accessor fills its profile on the first
 * call, inside a function-local static, and then hands out the same constant object by reference.
 * That reference stays good until the program ends, which matters because `InvoiceFormset` keeps a
 * reference and not a copy. The waybill kinds are layered: a shared base, a foreign-currency layer
 * over it, then the settings of the single window. Whatever a profile does not set keeps the
 * default from the struct.
 */
#include "invoiceprofile.h"

#include "invoicing/invoicingsettings.h"

namespace invoicewindows {

// The domestic profile gives `item_id = 'SPEDFAKT'`, the air-waybill foreign one `item_id ==
// 'AWBDEVFAKT'`. The kind goes between the quotes as it stands, so it must not contain an
// apostrophe.
QString InvoiceProfile::listFilter() const
{
    // "=" compares as a prefix of the stored kind, which is blank-padded to its field.
    return QStringLiteral("item_id %1 '%2'").arg(exactKind ? QStringLiteral("==") : QStringLiteral("="), itemId);
}

// The pairs keep their order because the boxes are set one after another. For `sdevfakt` the
// result is `lang_id`, `id_banke`, `cid_val`; for `adevfakt` it is empty, since that profile turns
// the presets off.
std::vector<std::pair<QString, QString>> InvoiceProfile::newHeaderDefaults() const
{
    // A copy, so the shared constant profile does not grow with each new header.
    std::vector<std::pair<QString, QString>> values = newDefaults;
    if (foreignCurrency && presetsForeignDefaults) {
        // Read when the header is added, so that a changed setting counts at once.
        const invoicing::ForeignDefaults d = invoicing::foreignInvoiceDefaults();
        values.insert(values.end(), {{QStringLiteral("lang_id"), d.language}, {QStringLiteral("id_banke"), d.bank},
                                     {QStringLiteral("cid_val"), d.currency}});
    }
    return values;
}

// The field is lowered before the search, so keys in `captions` must be written in lower case or
// they are never found. `OZN_DOK` on the credit note gives "Broj odobrenja:"; a field without an
// entry gives the fallback.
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
        // No caption is set here, so `caption` stays empty. `consignmentFields` stays empty too,
        // which selects the domestic invoice's fields.
        p.name = QStringLiteral("sdevfakt");
        p.itemId = QStringLiteral("SDEVFAKT");
        p.printForms = QStringLiteral("SDEVFAKT;SPECDEVFAKT");
        p.foreignCurrency = true;
        p.captions = {{QStringLiteral("obr_kg"), QStringLiteral("Obr. tež.:")}};
        p.hiddenFields = {QStringLiteral("sch_knj"), QStringLiteral("lade_m"), QStringLiteral("volumen")};
        p.consignmentByProvider = true;
        p.contactFromPartner = true;
        return p;
    }();
    return profile;
}

const InvoiceProfile &creditNoteProfile()
{
    static const InvoiceProfile profile = [] {
        InvoiceProfile p;
        p.name = QStringLiteral("spedodo");
        p.caption = QStringLiteral("Kunsko odobrenje");
        // The lookup list of invoices leaves out credit notes by this same literal, so the two
        // must change together.
        p.itemId = QStringLiteral("SPEDODO");
        p.operSign = -1;
        p.printForms = QStringLiteral("SPEDODO");
        p.invoiceLink = true;
        // The consignment box goes because the linked invoice supplies the data instead.
        p.hiddenFields = {QStringLiteral("id_pojpos")};
        p.captions = {{QStringLiteral("ozn_dok"), QStringLiteral("Broj odobrenja:")}, {QStringLiteral("id_uvoz"), QStringLiteral("Uvoznik:")}};
        p.lineListCaption = QStringLiteral("Pregled stavki odobrenja");
        p.lineEntryCaption = QStringLiteral("Unos / Ispravak odobrenja");
        return p;
    }();
    return profile;
}

namespace {

/// What the three waybill invoices share: the consignment's waybill numbers on the first page,
/// no position notice, no posting scheme, loading metres or volume.
InvoiceProfile waybillInvoice(const char *name, const char *caption, const char *itemId, const char *printForms,
                              const char *lookup)
{
    InvoiceProfile p;
    p.name = QString::fromLatin1(name);
    // Read as UTF-8 because the captions hold letters such as "š"; the other arguments are plain
    // ASCII.
    p.caption = QString::fromUtf8(caption);
    p.itemId = QString::fromLatin1(itemId);
    p.printForms = QString::fromLatin1(printForms);
    p.consignmentLookup = QString::fromLatin1(lookup);
    p.waybillNumbers = true;
    p.positionNotice = false;
    p.captions = {{QStringLiteral("id_uvoz"), QStringLiteral("Uvoznik:")}};
    p.hiddenFields = {QStringLiteral("sch_knj"), QStringLiteral("lade_m"), QStringLiteral("volumen")};
    return p;
}

/// The waybill invoices in a foreign currency: the rate, the texts in the invoice language and
/// the chargeable weight, without the traits of the office's own foreign-currency invoice.
InvoiceProfile foreignWaybillInvoice(const char *name, const char *caption, const char *itemId, const char *printForms,
                                     const char *lookup)
{
    InvoiceProfile p = waybillInvoice(name, caption, itemId, printForms, lookup);
    p.foreignCurrency = true;
    // Needed because `foreignCurrency` alone would make `newHeaderDefaults` add language, bank and
    // currency.
    p.presetsForeignDefaults = false;
    p.keepsDomesticText = false;
    p.printVariantByPosition = false;
    p.exactKind = true;
    p.lineAmountsCaption = false;
    // Adds to the map, so the "Uvoznik:" caption from the shared base survives; assigning a new
    // map would drop it.
    p.captions[QStringLiteral("obr_kg")] = QStringLiteral("Obr. tež.:");
    p.hiddenFields << QStringLiteral("ref_kupca") << QStringLiteral("kontejner");
    p.consignmentFields = {QStringLiteral("ID_UVOZ"),      QStringLiteral("ID_KORIS"),         QStringLiteral("ID_POSILJ"),
                           QStringLiteral("BRUTTO"),       QStringLiteral("ID_PARIT"),         QStringLiteral("OPIPARIT"),
                           QStringLiteral("FAKVRIPOS"),    QStringLiteral("INOSPED_POZICIJA"), QStringLiteral("VOZILO_REGBR"),
                           QStringLiteral("VOZILO_REGBR_PRIK"), QStringLiteral("OBR_KG"),      QStringLiteral("CI_PRIJAVE_ID"),
                           QStringLiteral("CI_PR_KONTBR"), QStringLiteral("CI_PR_DATUM"),      QStringLiteral("OPIROBE"),
                           QStringLiteral("BRKOLETA"),     QStringLiteral("OPIKOLETA"),        QStringLiteral("OBRACUN")};
    return p;
}

} // namespace

const InvoiceProfile &airWaybillInvoiceProfile()
{
    static const InvoiceProfile profile = [] {
        InvoiceProfile p = waybillInvoice("awbfakt", "Kunska faktura za AWB pošiljke", "AWBFAKT", "AWBFAKT", "AWBPOS_ID");
        // Goes with the field list below, which has no `OBR_KG`: the box is hidden and the
        // consignment does not fill it.
        p.hiddenFields << QStringLiteral("obr_kg");
        p.consignmentFields = {QStringLiteral("ID_UVOZ"),      QStringLiteral("ID_KORIS"),         QStringLiteral("ID_POSILJ"),
                               QStringLiteral("BRUTTO"),       QStringLiteral("ID_PARIT"),         QStringLiteral("OPIPARIT"),
                               QStringLiteral("FAKVRIPOS"),    QStringLiteral("INOSPED_POZICIJA"), QStringLiteral("VOZILO_REGBR"),
                               QStringLiteral("VOZILO_REGBR_PRIK"), QStringLiteral("CI_PRIJAVE_ID"), QStringLiteral("CI_PR_KONTBR"),
                               QStringLiteral("CI_PR_DATUM"),  QStringLiteral("OPIROBE"),          QStringLiteral("BRKOLETA"),
                               QStringLiteral("OPIKOLETA"),    QStringLiteral("OBRACUN")};
        return p;
    }();
    return profile;
}

const InvoiceProfile &airWaybillForeignInvoiceProfile()
{
    static const InvoiceProfile profile = foreignWaybillInvoice("adevfakt", "Devizna faktura za AWB pošiljke", "AWBDEVFAKT",
                                                                "AWBDEVFAKT;SPECDEVFAKT", "AWBPOS_ID");
    return profile;
}

const InvoiceProfile &seaWaybillForeignInvoiceProfile()
{
    static const InvoiceProfile profile = [] {
        InvoiceProfile p = foreignWaybillInvoice("wdevfakt", "Devizna faktura za vodene pošiljke", "WWBDEVFAKT",
                                                 "WWBDEVFAKT;SPECDEVFAKT", "WWBPOS_ID");
        // The only trait, beyond names, print forms and lookup, in which this profile differs from
        // the air-waybill foreign one.
        p.advanceTextByLanguage = false;
        return p;
    }();
    return profile;
}

} // namespace invoicewindows
