#pragma once

#include <QString>

namespace base {

/// A document number template filled from the current record of a cursor of the current data
/// session: "#GG" becomes the last digit of the year of `datdok`, then "#SIFRASKLAD" the trimmed
/// `sifrasklad` padded on the left with "0" to 3 characters, "#OZNDOK" `ozndok` to 2 and
/// "#BROJDOK" `brojdok` to 5 (longer values stay whole). A placeholder whose field the cursor
/// lacks stays as it is; without the cursor the template comes back unchanged.
QString _BROJDOKSTRING(const QString &alias, const QString &templateText);

/// Converts the character fields of every row of a cursor of the current data session from one
/// code page to another (437, 850, 852, 1250 ... 1258), showing "Konverzija kodne strane za :"
/// + field name + " ... " for each field. The values are byte texts as read from a legacy file
/// (one character per byte); a null becomes empty, a value holding other characters stays.
/// False when the cursor is not open or a code page is unknown.
bool CP_CONVERT_DATA(const QString &alias, int fromCodePage, int toCodePage);

} // namespace base
