#pragma once

#include <QDate>
#include <QString>

namespace shipments {

// The customs control numbers of a transport row (`ci_gr_kontbr`, `ci_pr_kontbr`): 21
// characters "XXXXX/XXX/XXXXXX/XXXX": the office's code in 1-5, three typed characters in 7-9,
// the running number right-aligned in 11-16 (blank when zero), the year in 18-21. The windows
// keep the office and year in step with their fields and normalise the number after each entry.

/// Width of a control number.
inline constexpr int kControlNumberWidth = 21;

/// The number with positions 1-5 holding `office` (padded or cut to five characters).
QString controlNumberWithOffice(const QString &number, const QString &office);
/// The number with positions 18-21 holding the year of `date` right-aligned in four characters;
/// four blanks for an empty date.
QString controlNumberWithYear(const QString &number, const QDate &date);
/// The number after an entry: blank but for its "/" it becomes 21 blanks; otherwise positions
/// 11-16 take the numeric value of those six characters right-aligned (blank when zero) and the
/// three "/" stand in 6, 10 and 17.
QString normalisedControlNumber(const QString &number);

/// The position number with its first `length` characters taken from the foreign forwarder's id
/// (padded with blanks when the id is shorter), as the position follows its forwarder.
QString positionWithForwarder(const QString &position, const QString &forwarderId, int length);

} // namespace shipments
