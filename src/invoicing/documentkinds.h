#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace invoicing {

/// The documents kept in `faktura_z`, told apart by `item_id`.
struct DocumentKind {
    QString itemId;      ///< "SPEDFAKT", ... (without padding)
    int operSign = 1;    ///< 1 invoices, -1 credit notes
    bool creditNote = false;
    QStringList printForms; ///< the print-form ids the window prepares print data for
    bool nationalBankRate = false; ///< its print header carries `hnbtecaj`
};

/// The kind of an `item_id` (blank-padded or not); nullopt for a kind no invoice window writes.
std::optional<DocumentKind> documentKind(const QString &itemId);

/// The item ids of one number group: every invoice kind, or every credit-note kind. A document
/// number may stand once per group and key prefix.
QStringList numberGroup(bool creditNotes);

/// Width of `faktura_z.item_id`: lists and registers compare the kind blank-padded to it.
inline constexpr int kItemIdWidth = 10;

} // namespace invoicing
