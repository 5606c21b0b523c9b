#pragma once

#include <QString>

namespace base {

/// Code 39 font string: "*" + text + "*" (start and stop character around the data).
QString _StrTo39(const QString &text);

/// Code 128 font strings of code set A, B and C: start character, data, modulo-103 check
/// character, stop character. The font mapping is the common one of the free Code 128 fonts:
/// symbol value v is the character v + 32 below 95 and v + 100 from 95 on (start A, B, C and
/// stop are U+00CB, U+00CC, U+00CD and U+00CE). Text that the code set cannot hold gives an
/// empty text: set A holds characters 0-95, set B 32-127, set C an even count of digits.
QString _StrTo128A(const QString &text);
QString _StrTo128B(const QString &text);
QString _StrTo128C(const QString &text);

/// EAN-13 of a 12-digit text (trimmed): with `checkDigitOnly` the 13-digit code, otherwise
/// the string that an EAN-13 barcode font draws. Anything but 12 digits gives an empty text.
QString _StrToEan13(const QString &text, bool checkDigitOnly = false);

/// EAN-8 of a 7-digit text (trimmed): with `checkDigitOnly` the 8-digit code, otherwise the
/// EAN-8 font string. Anything but 7 digits gives an empty text.
QString _StrToEan8(const QString &text, bool checkDigitOnly = false);

/// The text padded on the left with "0" to 11 digits followed by its modulo-11 control digit
/// (weights 12 down to 2). More than 11 characters, or a character that is not a digit,
/// gives an empty text.
QString _Model11(const QString &text);

} // namespace base
