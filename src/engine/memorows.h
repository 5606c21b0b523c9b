#pragma once

#include "fielddef.h"
#include "value.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {

// A small table kept inside a memo field (cost calculation lines, goods values per currency,
// exemption rates, foreign texts), in one of two formats chosen by a tag:
//   "DEL:"  one line per row, every field followed by the delimiter ("/"), lines ended by CR;
//   "XML:"  element-centric XML, one element per row and one child per field.
// These codecs work on field definitions and row values only; binding them to a cursor is the
// caller's business.

/// The memo row formats a tag can select.
enum class MemoRowFormat { Unknown, Delimited, Xml };

/// The format a tag selects by its beginning: "DEL:" or "XML:"; Unknown otherwise.
MemoRowFormat memoRowFormat(const QString &tag);

/// Writes rows in the "DEL:" form. Texts at the field width, numbers right-aligned in the field
/// width with the field's decimals and ",", dates dd.mm.yyyy, logicals ".t."/".f.", each
/// followed by the delimiter; every line ends with CR. In text fields "/", CR and LF are written
/// as "&SL", "&CR" and "&LF" so that they survive reading. Fields of the other types are
/// written too (memo as text, integer and currency as numbers, date-times as
/// "dd.mm.yyyy hh:mm:ss"), so no field is ever skipped and the columns stay in step.
QString memoRowsWriteDel(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows,
                         QChar delimiter = QLatin1Char('/'));

/// Reads the "DEL:" form: one row per line (lines trimmed, a last empty one dropped; an empty
/// text has no row), each line cut at the delimiter into trimmed pieces that fill the fields
/// from the left; fields without a piece are blank and extra pieces are dropped. Numbers are the
/// number a piece begins with (decimal point ","; 0 for none), dates dd.mm.yyyy (else empty),
/// logicals true when the piece contains ".t." in any case. "&SL", "&CR" and "&LF" in text
/// fields turn back into "/", CR and LF. Each row has one value per field, fitted to it.
std::vector<std::vector<Value>> memoRowsReadDel(const QString &text, const std::vector<FieldDef> &fields,
                                                QChar delimiter = QLatin1Char('/'));

/// Writes rows in the "XML:" form (element-centric XML without schema, row elements "row").
QString memoRowsWriteXml(const std::vector<FieldDef> &fields, const std::vector<std::vector<Value>> &rows);

/// Reads the "XML:" form: every row element gives a row, each field from the child element of
/// its name (ignoring case; blank when missing). A text of blanks only gives one blank row.
/// Returns nullopt and sets `error` for malformed XML or a value that does not fit its field.
std::optional<std::vector<std::vector<Value>>> memoRowsReadXml(const QString &text, const std::vector<FieldDef> &fields,
                                                               QString *error = nullptr);

} // namespace engine
