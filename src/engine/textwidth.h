#pragma once

#include <QString>
#include <QStringView>

namespace engine {

// The width of a C(n) field counts characters as a user counts them: Unicode code points.
// A character outside the basic plane (an emoji) is two UTF-16 units of a QString but one
// character of the field, and cutting a text to a width never splits it.

/// The number of characters (code points) of a text; a lone surrogate counts as one.
qsizetype textWidth(QStringView text);

/// The first `width` characters of a text (all of it when it is not longer); never splits a
/// surrogate pair.
QString leftChars(const QString &text, qsizetype width);

/// A text padded with blanks on the right to `width` characters; a longer text stays whole.
QString padToWidth(const QString &text, qsizetype width);

/// A text cut to `width` characters and padded with blanks to it: the form of a C(width) value.
QString fitToWidth(const QString &text, qsizetype width);

} // namespace engine
