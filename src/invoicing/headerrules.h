#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace invoicing {

// The rules between the fields of an invoice header: the due date follows the DVO date and the
// term, the term follows a typed due date, the amount to pay follows the paid amount, and the
// position is checked against the consignment it names.

/// The due date of a DVO date and a payment term in days; null without a DVO date.
QDate dueDate(const QDate &dvo, int termDays);

/// The term in days from the DVO date to the due date; 0 when either date is missing.
int termDays(const QDate &dvo, const QDate &due);

/// The amount to pay: the total less what was paid, in whole cents.
double amountToPay(double total, double paid);

/// The text "Uplate:" takes when an amount was paid: "Uplaćeno avansom od " into an empty one,
/// anything typed kept as it stands.
QString paymentsText(const QString &current);
/// The same on a foreign-currency invoice: "Uplaćeno avansom od " when the language `langId`
/// is "191" (Croatian), else "Payment in advance on " (also without a language).
QString paymentsText(const QString &current, const QString &langId);

/// Whether the position and the consignment differ (the notice "Pozicija i oznaka pošiljke se
/// razlikuju"): the trimmed position does not begin with the trimmed consignment id; never for
/// an empty consignment id.
bool positionDiffers(const QString &position, const QString &consignmentId);

/// The notice of a position that does not begin with its consignment's id.
QString positionNotice();

/// Why a header may not be saved yet, naming the first empty box of number, customer and
/// document date ("Upišite broj dokumenta.", "Upišite kupca.", "Upišite datum dokumenta.");
/// empty when all three are filled. Blanks alone fill no box.
QString missingHeaderField(const QString &number, const QString &customer, const QDate &documentDate);

/// The fields of a picked consignment that the header takes, in the order they are entered
/// (each through its field as if typed); `OBRACUN`, which builds the work list, comes last.
const QStringList &consignmentCopyOrder();

} // namespace invoicing
