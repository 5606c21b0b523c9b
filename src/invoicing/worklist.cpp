/*
 * Holds a consignment's cost lines until they can become lines of one invoice header. Building
 * counts the header's stored lines first, then unpacks the cost rows from the consignment's
 * `obracun` text, adds a payer to each row and loads them into a cursor. The header's key is kept
 * beside the rows, so that a later step can check that the two belong together. The payer rule is
 * passed in as a function, so another rule needs no second build.
 */
#include "worklist.h"

#include "engine/fielddef.h"
#include "engine/memorows.h"
#include "engine/value.h"

#include <utility>

namespace invoicing {

namespace {

const QString kFields = QStringLiteral(
    "sifra C(40), iznbp N(16,2), iznpor N(16,2), iznos N(16,2), por_stopa N(6,2), cijena N(16,4), kolicina N(16,4), "
    "tip_stranke C(20), ozn_ugo C(20), iznfix L, id_kupca C(40)");
// Both indexes count from 0 in `kFields`: `id_kupca` is the eleventh field and `tip_stranke` the
// eighth. A change of the field order has to change them too.
constexpr int kPayerField = 10;
constexpr int kTokenField = 7;

QString textOf(const engine::PropertyBag &bag, const char *name)
{
    return engine::rtrim(bag.value(QString::fromLatin1(name)).toText());
}

} // namespace

WorkList::WorkList(QString headerKey, std::shared_ptr<engine::Cursor> rows)
    : headerKey_(std::move(headerKey)), rows_(std::move(rows))
{
}

// Only the argument is trimmed, because `build` already trimmed the stored key. A list built for a
// blank key belongs to no header, not even a blank one.
bool WorkList::belongsTo(const QString &headerKey) const
{
    return !headerKey_.isEmpty() && engine::rtrim(headerKey) == headerKey_;
}

QString WorkList::firstPayer() const
{
    if (rows_->heldCount() == 0) return QString();
    return engine::rtrim(rows_->valueAt(1, kPayerField).toText());
}

QString WorkList::payerOf(const QString &token, const engine::PropertyBag &consignment)
{
    static const std::pair<const char *, const char *> payers[] = {
        {"#UVOZNIK#", "id_uvoz"},      {"#KORISNIK#", "id_koris"},     {"#PRIMATELJ#", "id_koris"},
        {"#OTPREMNIK#", "id_otpr"},    {"#INOOTPREMNIK#", "id_inootpr"}, {"#POSILJALAC#", "id_posilj"},
    };
    // The closing # keeps one token from being the start of another, so the order of the table
    // does not matter; "#KORISNIK#5" still gives `id_koris`.
    const QString t = token.trimmed();
    for (const auto &[name, field] : payers)
        if (t.startsWith(QString::fromLatin1(name))) return textOf(consignment, field);
    return QString();
}

QString WorkList::partyFieldPayerOf(const QString &token, const engine::PropertyBag &consignment)
{
    // Every party the scheme window offers names a payer here too, as on the domestic invoice.
    static const std::pair<const char *, const char *> payers[] = {
        {"#UVOZNIK#", "id_uvoz"},   {"#KORISNIK#", "id_koris"},          {"#PRIMATELJ#", "id_koris"},
        {"#POSILJALAC#", "id_posilj"}, {"#OTPREMNIK#", "id_otpr"}, {"#INOOTPREMNIK#", "id_inootpr"}};
    const QString t = token.trimmed();
    for (const auto &[name, field] : payers)
        if (t.startsWith(QString::fromLatin1(name))) return textOf(consignment, field);
    return QString();
}

std::optional<WorkList> WorkList::build(engine::Connection &conn, const QString &headerKey,
                                        const engine::PropertyBag &consignment, QString *error)
{
    return build(conn, headerKey, consignment, &WorkList::payerOf, error);
}

std::optional<WorkList> WorkList::build(engine::Connection &conn, const QString &headerKey,
                                        const engine::PropertyBag &consignment, PayerRule payer, QString *error)
{
    const QString key = engine::rtrim(headerKey);
    if (!key.isEmpty()) {
        const auto stored = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM faktura_s WHERE id_parent = ?"),
                                       {engine::Value::text(key)});
        if (!stored) {
            if (error) *error = conn.lastError();
            return std::nullopt;
        }
        // This refusal leaves `error` untouched, so a caller can tell it from a failed count only
        // if `error` was empty before the call.
        if (!stored->rows.empty() && stored->rows.front().front().toNumber() > 0) return std::nullopt;
    }
    auto fields = engine::parseFieldList(kFields);
    auto cursor = std::make_shared<engine::Cursor>(QStringLiteral("cStavkeZaImport"), *fields);
    // The memo rows are read with just the ten fields before the payer, so the payer pushed onto
    // the end of a row lands at index 10, where `firstPayer` reads it.
    std::vector<engine::FieldDef> costFields(fields->begin(), fields->begin() + kPayerField);
    auto rows = engine::memoRowsReadDel(consignment.value(QStringLiteral("obracun")).toText(), costFields);
    for (auto &row : rows) {
        row.push_back(engine::Value::text(payer(row[kTokenField].toText(), consignment)));
    }
    QString why;
    if (!cursor->loadRows(std::move(rows), &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return WorkList(key, std::move(cursor));
}

} // namespace invoicing
