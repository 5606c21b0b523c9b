#pragma once

#include "engine/value.h"

#include <QDate>
#include <QString>

namespace engine {
class Connection;
class DataSession;
} // namespace engine

namespace shipments {

/// The print cursor of the shipment VAT documents.
inline const QString kVatPrintAlias = QStringLiteral("czbirptvdok1");

/// Whether a print form's data is the VAT print data: its id begins with "ZBIRPTVDOK" or
/// "POJEDPTVDOK".
bool isVatPrintForm(const QString &formId);

/// Builds `czbirptvdok1` in `session` for the print form: "POJEDPTVDOK" the stored consignment
/// `consignmentKey`, "ZBIRPTVDOK" the stored consignments of the transport row `transportKey`
/// (by `uq_iduzbpos`, stored order). Rows are read from the table as stored (a consignment not
/// yet saved, or unsaved edits, are not seen); each takes its net amount and VAT by service code
/// from its cost lines by the line tax rule, lines of one code adding up, and the four sums.
/// False with `error` when a read fails or an amount does not fit its N(10,2) column (the message
/// names the consignment and the service); the cursor is then closed.
bool prepareVatPrintData(engine::Connection &conn, engine::DataSession &session, const QString &formId,
                         const engine::Value &consignmentKey, const engine::Value &transportKey, const QDate &datumIzrade,
                         QString *error = nullptr);

} // namespace shipments
