#pragma once

#include "value.h"

#include <QString>

#include <functional>

namespace engine {

// Global procedures over the cursors of the current data session (DataSession::current()):
// memo rows into and out of a cursor, record moves, index tag tests and the code-page exemption.
// None of them changes which alias is selected: a procedure that works on a named table works
// on it directly and leaves the caller's current table current. Run-time errors go to
// reportRuntimeError() and the procedure goes on.

/// Shows a message box with the stop icon (title, text); the program hands in its own.
using StopMessageBox = std::function<void(const QString &title, const QString &text)>;

/// Appends the rows of a memo text in the format `tag` selects ("DEL:" with `delimiter`, trimmed,
/// "/" when empty; "XML:") to the selected cursor, then makes its first visible row current. An
/// unrecognised tag appends nothing. False, reported as a run-time error and with nothing
/// appended, when no cursor is selected or the text cannot be read into its fields.
bool memotocursor(const QString &memo, const QString &tag, const QString &delimiter = QStringLiteral("/"));

/// The memo text of the rows of the cursor `alias` (the selected cursor when `alias` is blank or
/// not open) that navigation shows, from the first to the last in the current order. "DEL:"
/// leaves the pointer after the last row, "XML:" on the first; an unrecognised tag gives an
/// empty text with the pointer on the first row. An empty text when there is no such cursor.
QString CursorToMemo(const QString &alias, const QString &tag, const QString &delimiter = QStringLiteral("/"));

/// Moves the pointer of `alias` (the selected cursor without a text alias): a position beginning
/// with "TOP" or "BOTTOM" (any case, blanks ignored) to the first or last visible row, any other
/// to the record whose number the text begins with. False when the position is not text, the
/// alias is not open, there is no cursor, or the pointer could not move there.
bool GoRecord(const Value &position, const Value &alias = Value());

/// Marks every text and memo field of `alias` (the selected cursor when blank) as exempt from
/// code-page translation; an alias that is not open is left alone.
void f_NoCPTranAll(const QString &alias = QString());

/// Whether the cursor `alias` (the selected one when the alias is not a non-blank text) has an
/// index tag of that name, case and surrounding blanks ignored. A tag name that is not text
/// reports "9000: Must Pass a Tag Name when calling ISTAG()" and gives false; an alias that is
/// not open gives false.
bool IsTag(const Value &tagName, const Value &alias = Value());

/// Moves the pointer of `alias` (the selected cursor without one) to record `recno`; true when it
/// stands there. A record number that is not a number or is 0, and a missing or closed table,
/// report their run-time errors and give false; an empty table gives false silently. When the
/// move fails the pointer stays where it was and, with `showMessage`, a "Command Failed" box
/// tells why: through `messageBox` when given, else as the run-time error
/// "Command Failed: " + the text.
bool GoSafe(const Value &recno, const Value &alias = Value(), bool showMessage = false,
            const StopMessageBox &messageBox = {});

} // namespace engine
