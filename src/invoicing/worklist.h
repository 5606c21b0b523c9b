#pragma once

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/propertybag.h"

#include <QString>

#include <memory>
#include <optional>

namespace invoicing {

/// The cost lines of a picked consignment waiting to become lines of one invoice header
/// (`cStavkeZaImport`): the ten fields of a cost-calculation row and the payer `id_kupca`. It
/// belongs to the header whose key it was built for and is transferred only into that header.
class WorkList {
public:
    /// The work list's cursor, `cStavkeZaImport`, outside any data session.
    const engine::Cursor &rows() const { return *rows_; }
    /// Key of the header the list was built for.
    const QString &headerKey() const { return headerKey_; }
    /// Whether the list was built for this header.
    bool belongsTo(const QString &headerKey) const;
    /// The payer of the first row: the customer the header takes; empty without rows.
    QString firstPayer() const;

    /// Builds the list of a consignment for a header: nullopt when the header already has
    /// stored lines (a consignment never adds lines to such an invoice), or when counting them
    /// failed (`error` says why). `consignment` is the looked-up `pojpos_z` row by field name.
    static std::optional<WorkList> build(engine::Connection &conn, const QString &headerKey,
                                         const engine::PropertyBag &consignment, QString *error = nullptr);
    /// How a cost line's party token names its payer.
    using PayerRule = QString (*)(const QString &token, const engine::PropertyBag &consignment);
    /// The same with the payers that `payer` names.
    static std::optional<WorkList> build(engine::Connection &conn, const QString &headerKey,
                                         const engine::PropertyBag &consignment, PayerRule payer, QString *error = nullptr);

    /// The payer a party token gives (compared by prefix: a token field that begins with the
    /// token): importer, consignee (also "#PRIMATELJ#"), forwarder, foreign forwarder, sender;
    /// empty for any other token.
    static QString payerOf(const QString &token, const engine::PropertyBag &consignment);
    /// The payer by the consignment's own party fields, as the foreign-currency invoice reads a
    /// consignment whatever its direction: importer, consignee ("#KORISNIK#", also
    /// "#PRIMATELJ#"), sender, forwarder, foreign forwarder; empty for any other token.
    static QString partyFieldPayerOf(const QString &token, const engine::PropertyBag &consignment);

private:
    WorkList(QString headerKey, std::shared_ptr<engine::Cursor> rows);
    QString headerKey_;
    std::shared_ptr<engine::Cursor> rows_;
};

} // namespace invoicing
