#pragma once

#include "array.h"
#include "propertybag.h"
#include "value.h"

#include <QString>

namespace engine {

// INI strings: lines of "name=value", optionally grouped in sections "<name>" ... "</name>",
// comments beginning with ";". Values are literals, never evaluated. The readers return the
// number of entries read, or -1 (changing nothing) when an argument is missing or the text
// is empty. The entry-name argument `tcvarname` is accepted for the callers' sake and filters
// nothing: every entry of the range is read.

/// The value of an INI literal: the text inside "...", '...' or [...] unchanged; ".T."/".F."
/// in any case as a logical; an optional sign and a decimal number with "." as a number;
/// anything else (also an empty value) as the text itself.
Value iniLiteral(const QString &valueText);

/// Reads the entries of the section (all lines for an empty section name) into `taretarray`
/// as rows of name and value, in text order. The array is resized to exactly the entries read
/// and left as it was when there are none; -1 when the array is not given.
int ParseIniStr(const QString &tcinistr, const QString &tcsectname, const QString &tcvarname, Array *taretarray);

/// Reads the entries of the section onto an object: each entry sets (adds or overwrites) the
/// member of its name, later entries winning. Entries whose name cannot name a member (such
/// as ".SpecialEffect") are counted but not set.
int ParseIniStr2Object(const QString &tcinistr, const QString &tcsectname, const QString &tcvarname,
                       PropertyBag &toretobject);

/// ParseIniStr() over the elements of an array of lines, each without its surrounding blanks;
/// -1 when either array is not given or the line array has no element.
int ParseIniArray(const Array *tainiarray, const QString &tcsectname, const QString &tcvarname, Array *taretarray);

/// Copies every line of the range (comments, blank lines and nested markers included), each
/// without surrounding blanks and otherwise unparsed, into a one-dimensional array; returns
/// their number. The array is left as it was when the range holds no line.
int IniToArray(const QString &tcinistr, const QString &tcsectname, const QString &tcvarname, Array *taretarray);

/// The lines of the range, as IniToArray() copies them, set on the object as the texts
/// "Line1", "Line2", ...; returns their number.
int IniToObj(const QString &tcinistr, const QString &tcsectname, const QString &tcvarname, PropertyBag &toretobj);

/// Writes a two-column name/value array as an INI string: one "NAME=value" line per row, the
/// name trimmed and upper-cased, lines joined by CR. Numbers are written with "." so that they
/// read back as numbers; other values in the value text form (dates dd.mm.yyyy, ".T."/".F.").
QString arraytoini(const Array &tasource);

/// Writes the members of an object as an INI string, in the object's order, as arraytoini().
QString objtoini(const PropertyBag &tosource);

} // namespace engine
