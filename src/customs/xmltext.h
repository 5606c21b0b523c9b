#pragma once

#include "engine/value.h"

#include <QString>

#include <utility>
#include <vector>

namespace customs {

/// An attribute collection: names and values in the order of adding.
using Attributes = std::vector<std::pair<QString, QString>>;

/// A value as message text: texts unchanged, dates yyyy-mm-dd, date-times
/// yyyy-mm-ddThh:mm:ss, logicals "1"/"0", numbers in their shortest plain decimal form with
/// "." (never an exponent), "I" forces a whole number; currency, null and empty dates give "".
QString convtoxmltype(const engine::Value &value, QChar typeLetter = QChar());

/// The five replacements of element contents, "&" first: a value that holds "&amp;" is
/// written "&amp;amp;".
QString xmlsupst(const QString &text);

/// Whether a value counts as empty for an element written only when not empty: blank text, 0,
/// false, an empty date, a null.
bool isEmptyValue(const engine::Value &value);

/// A text without its leading and trailing blanks and tabs; line breaks inside stay.
QString trimBlanks(const QString &text);

/// The first character of `text` that XML 1.0 cannot carry, as "U+XXXX"; empty when none.
QString invalidXmlChar(const QString &text);

/// The start tag of an element with its attributes ("<name a="v" b="w">").
QString opentag(const QString &name, const Attributes &attr = {});
/// The end tag of an element.
QString closetag(const QString &name);

/// The pieces of a list of container numbers separated by ";": runs count as one separator,
/// each piece trimmed, blank pieces left out.
QStringList containerNumbers(const QString &text);

} // namespace customs
