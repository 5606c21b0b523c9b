#pragma once

#include "array.h"
#include "propertybag.h"
#include "value.h"

#include <QDate>
#include <QString>

namespace engine {

// General-purpose routines: conversions between texts and typed values, list items, numbers
// in words, elapsed times, dates and ages, and the keyword scrambler. Their messages are in
// English. Run-time errors go to reportRuntimeError() and the routine goes on.

/// Turns a text into a value of the type `tctype` names ("I", "N", "Y", "C", "M", "L", "D",
/// "T"). The text is trimmed, then its double quotes are removed; numbers use the decimal
/// point ","; "I"/"N" with a whole number give an integer; dates are dd.mm.yyyy and date-times
/// "dd.mm.yyyy hh:mm:ss" (an empty date or date-time when the text is none). An unknown letter
/// gives logical false; a type that is not text reports
/// "Missing Parameter: Expression type is a required parameter to Str2Exp" and gives false.
Value Str2Exp(const QString &tcexp, const Value &tctype);
/// Str2Exp() with the type letter given as text.
Value Str2Exp(const QString &tcexp, const QString &tctype);

/// The literal text of a value, readable back by Str2Exp(): whole numbers as digits, other
/// numbers in the value text form, texts trimmed between double quotes, ".T."/".F.", dates
/// "dd.mm.yyyy" and date-times "dd.mm.yyyy hh:mm:ss" between double quotes. Without a letter
/// the value's own type is used (an integer as "N", a memo as "C"). Gives logical false for
/// an unknown letter, a null, or a value of a kind the letter does not take ("L" takes any).
Value Exp2Str(const Value &tuexp, const QString &tctype = QString());

/// Item `tnitem` (from 1) of a list separated by `tcsepby`, without surrounding blanks; null
/// when the list has no such item or the item is empty. An empty separator means ",".
Value GetItem(const QString &tclist, int tnitem = 1, const QString &tcsepby = QStringLiteral(","));

/// Whether the text contains a letter A to Z in either case (other letters do not count).
bool ContainsAlpha(const QString &tcstring);

/// A number in English words ("One Hundred and Five", "[MINUS Three]"); the fraction, rounded
/// to two places, as " and ... Hundredths". Numbers of 100 000 000 and more have no words for
/// their whole part. An empty text when the value is not a number.
QString NumToStr(const Value &tnvalue);

/// English words of 0 to 99: below 20 as Con_Teens() gives them (with a trailing blank),
/// else "Twenty" ... "Ninety", with "-" and the unit's word when the unit is not 0.
/// An empty text outside 0 to 99.
QString Con_Tens(int tnvalue);
/// English words of 0 to 19 with a trailing blank ("One ", "Nineteen "); an empty text for 0
/// and outside 0 to 19.
QString Con_Teens(int tnvalue);

/// Days, hours, minutes and seconds of a non-negative number of seconds, as a one-dimensional
/// array of four elements (returned as the array itself; no holder object wraps it).
Array GetElapsedTime1(double tnelapsedseconds);
/// The same four parts as the members nDays, nHours, nMins and nSecs.
PropertyBag GetElapsedTime2(double tnelapsedseconds);
/// The same four parts as text, such as "  1 Days 02 Hrs 03 Min 04 Sec ".
QString GetElapsedTime3(double tnelapsedseconds);

/// A date in English words, such as "Monday, March 3rd, 2025"; an empty text for an empty date.
QString DateInWords(const QDate &tddate);

/// The age on `tdbasedate` (today when that is not a non-empty date) of someone born on
/// `tddob`, in completed years and months, such as "34 Years, 05 Months"; an empty text when
/// the date of birth is empty.
QString CalcAge(const QDate &tddob, const Value &tdbasedate = Value());

/// The `tnwhich`-th weekday `tndaynum` (1 Sunday to 7 Saturday) of a month; the last one in
/// the month when there are fewer. An empty (invalid) date for an invalid weekday or month.
QDate nthSomedayOfMonth(int tndaynum, int tnwhich, int tnmonth, int tnyear);

/// The keyword upper-cased, trimmed and scrambled with a random digit; ADeCode() reverses it.
/// A keyword that is not text or is empty reports
/// "9000: A Character string is the required parameter for AEnCode" and gives an empty text.
QString AEnCode(const Value &tckeyword);
/// The keyword that AEnCode() scrambled. A keyword that is not text or is empty reports
/// "9000: An Encrypted string is the required parameter for ADeCode" and gives an empty text.
QString ADeCode(const Value &tckeyword);

} // namespace engine
