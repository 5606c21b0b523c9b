#pragma once

#include "array.h"

#include <QString>

namespace engine {

// NAD texts: the snapshot of a looked-up record (a party's name, address and codes) kept with
// a document. One "NAME=value" line per field, line breaks inside a value written as "&CR" and
// "&LF", lines joined by CR.

/// The NAD text of every row of a two-column name/value array: the name trimmed and
/// upper-cased, "=", the value in the value text form, trailing blanks removed, CR and LF
/// encoded; lines joined by CR.
QString ArrayToNad(const Array &tasource);
/// The NAD text of only those rows whose trimmed name begins an entry of `tcdata`, a list of
/// names separated by ";" (letter case counts), in the order of the array.
QString ArrayToNad(const Array &tasource, const QString &tcdata);

/// Renders a NAD text by a layout: output lines separated by ";" (or line breaks), each a list
/// of field names joined by "+". Each name takes the value (text after the first "=", or the
/// whole line when it has none) of the first NAD line that begins with it, followed by a blank;
/// names no line begins with add nothing. Each output line loses its trailing blanks and gets
/// its "&CR"/"&LF" decoded; lines are joined by CR. The legacy third argument had no effect.
QString NadToText(const QString &tcsource, const QString &tcdata);

} // namespace engine
