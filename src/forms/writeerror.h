#pragma once

#include <QString>

namespace forms {

/// What the user is told when the database refused a write or a delete: a short Croatian
/// sentence for the kind of refusal found in the engine's or the database's own text (a row
/// another workstation changed, a duplicate key, a missing value, a row still referred to, a
/// value out of bounds, a number too wide for its field, a native database whose write lock
/// another program held for the whole wait), and a general one for any other.
/// The full text stays with the caller for the log and the support desk.
QString userWriteError(const QString &detail);

/// The whole message of a refused write: `what` with its "%1" taken by userWriteError(detail),
/// and below it the refusal's own text (the database's, where it gave one) as the line
/// "Detalj: ...", so the user can say exactly what happened. A row another workstation changed
/// is told without it: that sentence says all there is.
QString userWriteReport(const QString &what, const QString &detail);

/// The message of a new row that could not be added: "Novi zapis nije dodan: " and the reason
/// (the formset's own words as they stand; a busy database told as every busy write is, the
/// engine's text below it).
QString userAddReport(const QString &detail);

} // namespace forms
