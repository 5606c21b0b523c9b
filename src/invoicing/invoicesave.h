#pragma once

#include "saveresult.h"
#include "worklist.h"

#include "engine/connection.h"

#include <QString>

#include <optional>

namespace invoicing {

/// The message of a header save refused for its number.
QString duplicateNumberMessage();

/// Saves the pending rows of the header alias (opened by DBOpenAlias in the current data
/// session) in one transaction: a lock that orders every save of the document's number group
/// (invoices, or credit notes) comes first, then a number typed or changed that another header
/// of the group and key prefix holds as the user sees it (`numberAsSeen`) is refused with "Broj
/// dokumenta već postoji." (a stored number left unchanged is not checked), then the rows are written and
/// each header's totals are set from its stored lines (a deleted header's lines are deleted
/// with it); the rows show the stored totals after
/// the commit. On failure the database and the alias keep what they had, the typing included.
/// After a successful save a work list built for one of the saved headers, or for the alias's
/// current header, is transferred (`transferWorkList`); a transfer that fails leaves the save
/// done and its message among the result's notices. A window that runs its AFTERSAVE script
/// between the two passes no work list and calls `transferWorkList` after the script.
SaveResult saveHeaders(engine::Connection &conn, const QString &headerAlias, std::optional<WorkList> *workList = nullptr);

/// Saves the pending rows of the line alias as lines of `headerKey` (a new line's `id_parent` is
/// set to it; a stored line of another header is refused, never moved) in one transaction with
/// the header's totals: the header row is locked first, the lines are written, the totals are
/// set from the stored lines. The header alias, when open in the
/// current session, then shows the stored totals. On failure nothing is stored and the line
/// alias keeps its changes.
SaveResult saveLines(engine::Connection &conn, const QString &headerKey, const QString &lineAlias,
                     const QString &headerAlias = QStringLiteral("faktura_z"));

/// Deletes the current row of the line alias and saves it as `saveLines` does; a line never
/// stored just goes. The alias then stands on the next line, or on the last one when the deleted
/// line was the last. On failure the line is back as it was.
SaveResult deleteLine(engine::Connection &conn, const QString &headerKey, const QString &lineAlias,
                      const QString &headerAlias = QStringLiteral("faktura_z"));

/// Name of the counter row whose update orders the saves of one number group.
QString numberLockName(bool creditNotes);

} // namespace invoicing
