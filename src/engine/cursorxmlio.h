#pragma once

#include "cursor.h"
#include "datasession.h"
#include "value.h"

#include <QString>

#include <vector>

namespace engine {

// Cursors to and from XML: element-centric rows (with or without an inline schema) and the
// attribute row form of embedded sub-tables. The writers take the rows navigation shows (deleted
// rows hidden, the filter applied) in the current order; the readers append new rows.

/// The visible rows of a cursor, in its current order, as element-centric XML; the record
/// pointer does not move.
QString cursorToXml(const Cursor &cursor, const QString &rowElementName, bool withSchema = true);

/// Opens a new cursor under `alias` in `session` with the columns of the XML's inline schema
/// and its rows (not pending), selects it and puts the pointer on its first row. Null with
/// `error` set, and the session untouched, for an empty alias or XML that cannot be read.
Cursor *xmlToCursor(DataSession &session, const QString &xml, const QString &alias, QString *error = nullptr);

/// Appends the rows of element-centric XML to a cursor, each field from the element of its name
/// (letter case ignored; blank when missing). False with `error` set for XML that cannot be read.
bool appendXmlToCursor(Cursor &cursor, const QString &xml, QString *error = nullptr);

/// The visible rows of a cursor, in its current order, in the attribute row form.
QString cursorToAttributeXml(const Cursor &cursor, const QString &rowElementName = QStringLiteral("row"));

/// Appends the rows of the attribute row form to a cursor (a text of blanks only holds none).
/// False with `error` set for XML that cannot be read.
bool appendAttributeXmlToCursor(Cursor &cursor, const QString &xml, QString *error = nullptr);

/// Appends rows, one value per field in field order, as new rows of the cursor (appended and
/// replaced, so buffering, defaults and key sources apply as to any appended row; the values
/// then replace what the append put in). Nothing is appended when a value does not fit its
/// field; a failing append stops with `error` set, the rows appended before it staying. The
/// pointer is left on the last row appended.
bool appendRowsToCursor(Cursor &cursor, const std::vector<std::vector<Value>> &rows, QString *error = nullptr);

/// The values of the visible rows of a cursor, in its current order.
std::vector<std::vector<Value>> visibleRowValues(const Cursor &cursor);

} // namespace engine
