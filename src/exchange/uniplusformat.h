#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace exchange {

// The value forms of the accounting import file: amounts, dates, the reformatted document and
// position numbers, and the text a value becomes between two field terminators.

/// The field terminator of the accounting file.
inline constexpr char16_t kUniplusDelimiter = u'#';

/// A short text of the file (an amount, a date, a line number) held in place, without a block
/// of its own: the file is tens of thousands of them.
struct UniplusShortText {
    char16_t text[32];
    qsizetype size = 0;
    QStringView view() const { return QStringView(text, size); }
    operator QStringView() const { return view(); }
};

/// An amount in cents as the file writes it: two decimals, a decimal comma, a leading "-";
/// nullopt when it needs more than 12 characters.
std::optional<QString> uniplusAmount(std::int64_t cents);
/// The same into `out`; false (and `out` empty) when it needs more than 12 characters.
bool uniplusAmountInto(std::int64_t cents, UniplusShortText &out);

/// A date as yyyymmdd; an empty date as eight blanks.
QString uniplusDate(const QDate &date);
/// The same, held in place.
UniplusShortText uniplusDateText(const QDate &date);

/// A value made safe for its field: a "#" becomes a blank (it would end the field early); line
/// breaks are turned into blanks for the whole line when it is written.
QString uniplusField(const QString &value);

/// Appends a value and its terminator to a line: a "#" becomes a blank, and so do line breaks
/// (CR LF, CR and LF one blank each), as uniplusField and CRLFtoSpace over the line would give.
void appendUniplusField(QString &line, QStringView value);

/// A whole line: each value as appendUniplusField appends it, in one block.
QString uniplusLine(std::initializer_list<QStringView> fields);

/// Reformats `teData` for the file field `tcDataID`: the invoice number for "x_broj_dokumenta",
/// the position for "x_projekt"; any other field gets the value unchanged. `tcFormatId` does not
/// change the result.
QString transformtocustomformat(const QString &tcFormatId, const QString &tcDataID, const QString &teData);
/// transformtocustomformat of "x_broj_dokumenta", without looking the field name up.
QString uniplusDocumentNumber(const QString &number);
/// transformtocustomformat of "x_projekt", without looking the field name up.
QString uniplusPosition(const QString &value);

/// Rounds an amount times a rate to whole cents, halves away from zero.
std::int64_t uniplusCents(double amount, double rate);

} // namespace exchange
