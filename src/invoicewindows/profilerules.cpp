// The header rules that only some invoice windows have: the foreign-currency invoice's
// consignment read through the consignment provider and its customer's contact person, and the
// credit note's copy of the invoice it credits.

#include "invoicefieldrules.h"

#include "invoicing/worklist.h"
#include "pricing/recordprovider.h"

namespace invoicewindows {

using engine::Value;

namespace {

const QString &kHeader = kHeaderAlias;

bool found(const engine::Array &result)
{
    for (int c = 0; result.rows() >= 2 && c < result.cols(); ++c)
        if (!result.at(1, c).toText().trimmed().isEmpty()) return true;
    return false;
}

} // namespace

bool pickConsignmentByProvider(const Rules &r, InvoiceBox &box, engine::Array &result)
{
    InvoiceFormset *formset = r.formset();
    if (!formset) return true;
    pricing::DPPosiljka provider;
    const std::optional<Value> pickedKey = box.pickedRow() ? forms::lookupResultValue(result, QStringLiteral("UQ_ID")) : std::nullopt;
    const QString typed = engine::rtrim(box.value().toText());
    if (!pickedKey && typed.trimmed().isEmpty()) return true; // an emptied id copies nothing
    const QString active = pickedKey ? provider.PostaviAktivniKljuc(*pickedKey) : provider.PostaviAktivniZapis(typed);
    if (active.isEmpty()) return true;
    const engine::PropertyBag consignment = provider.UzmiObjekt();
    if (consignment.isEmpty()) return true;
    const auto value = [&](const char *name) { return consignment.value(QString::fromLatin1(name)); };

    // Consignee and sender first, so that the importer's rule fills an empty consignee only.
    const QString direction = engine::alltrim(value("oper_id").toText()).toUpper();
    if (direction == QLatin1String("ULAZ")) {
        r.type(QStringLiteral("id_koris"), value("id_koris"));
        r.type(QStringLiteral("id_posilj"), value("id_posilj"));
    } else if (direction == QLatin1String("IZLAZ")) {
        // An outbound consignment keeps its sender in `id_koris` and its receiver in `id_posilj`.
        r.type(QStringLiteral("id_posilj"), value("id_koris"));
        r.type(QStringLiteral("id_koris"), value("id_posilj"));
    }
    for (const char *field : {"id_uvoz", "brutto", "obr_kg", "id_parit", "opiparit", "opirobe", "brkoleta", "opikoleta",
                              "ci_prijave_id", "ci_pr_kontbr", "ci_pr_datum", "inosped_pozicija", "vozilo_regbr",
                              "vozilo_regbr_prik", "pozicija_kupca"})
        r.type(QString::fromLatin1(field), value(field));
    takeGoodsValues(r, value("fakvripos").toText());

    engine::Connection *conn = formset->connection();
    if (!conn) return true;
    QString error;
    std::optional<invoicing::WorkList> list =
        invoicing::WorkList::build(*conn, formset->headerKey(), consignment, &invoicing::WorkList::partyFieldPayerOf, &error);
    if (!list) {
        if (!error.isEmpty()) formset->setWorkList(std::nullopt);
        return true; // a header with stored lines takes no cost lines
    }
    const QString payer = list->firstPayer();
    formset->setWorkList(std::move(list));
    r.type(QStringLiteral("id_kupca"), Value::text(payer));
    return true;
}

bool customerWithContact(const Rules &r, InvoiceBox &box, engine::Array &result)
{
    r.storeHeader(QStringLiteral("tx_kupca"), Value::memo(contracts::nadOfResult(result)));
    const QString customer = engine::rtrim(box.value().toText());
    pricing::DPRivora partners;
    if (customer.trimmed().isEmpty() || partners.PostaviAktivniZapis(customer).isEmpty()) return true;
    const engine::PropertyBag partner = partners.UzmiObjekt();
    if (partner.isEmpty()) return true;
    r.type(QStringLiteral("ref_kupca"), Value::text(engine::rtrim(partner.value(QStringLiteral("osoba_1")).toText())));
    return true;
}

bool copyLinkedInvoice(const Rules &r, InvoiceBox &, engine::Array &result)
{
    if (!found(result) || !r.formset()) return true;
    static const QStringList copied{
        QStringLiteral("POZICIJA"),      QStringLiteral("ID_KUPCA"),     QStringLiteral("ID_UVOZ"),     QStringLiteral("ID_KORIS"),
        QStringLiteral("ID_POSILJ"),     QStringLiteral("BRUTTO"),       QStringLiteral("ID_PARIT"),    QStringLiteral("OPIPARIT"),
        QStringLiteral("CI_PRIJAVE_ID"), QStringLiteral("CI_PR_KONTBR"), QStringLiteral("CI_PR_DATUM"), QStringLiteral("OPIROBE"),
        QStringLiteral("BRKOLETA"),      QStringLiteral("OPIKOLETA"),    QStringLiteral("LADE_M"),      QStringLiteral("OBR_KG"),
        QStringLiteral("VOLUMEN")};
    // The row's columns in their order, each named one as if typed into its field.
    const engine::Array row = result; // the rules of the fields typed may look values up again
    for (int c = 0; c < row.cols(); ++c) {
        const QString name = row.at(0, c).toText().trimmed().toUpper();
        if (name == QLatin1String("FAKVRIPOS")) {
            takeGoodsValues(r, row.at(1, c).toText());
        } else if (copied.contains(name)) {
            Value v = row.at(1, c);
            if (v.type() == engine::Type::Memo) v = Value::text(v.toText());
            r.type(name.toLower(), v);
        }
    }
    return true;
}

} // namespace invoicewindows
