#pragma once

#include "engine/array.h"
#include "engine/value.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

namespace base {

/// Looks the upper-cased key up in a two-dimensional array: a row matches when the key
/// begins with the text in its search column (inexact comparison); the value column of the
/// last matching row is the result, logical false when none matches. Columns count from 1;
/// cells that are not text never match.
engine::Value MYASCAN2(const engine::Array &array, const QString &key, int searchColumn = 1,
                       int valueColumn = 2);

/// Tax arithmetic at a rate in percent, rounded to 2 decimals: mode 0 the tax contained in a
/// gross amount, 1 the net amount of a gross amount, 2 the tax on a net amount, 3 the gross
/// amount of a net amount. An amount of 0 gives 0; another mode gives no amount (logical false).
engine::Value GETPOREZ(int mode, double amount, double rate);

/// Shows the progress "U obradi <current> od <total> ... " in the message window, without
/// waiting; both numbers as whole numbers.
void UOBRADI(double current, double total);

/// Converts the Croatian letters of a byte text between the code pages "437" (the 7-bit
/// national variant), "852" and "1250"; an empty name means "437". The text is upper-cased
/// first by the letter cases of its source code page. A page name other than these three
/// leaves the text as it is.
QByteArray concp(const QString &sourcePage, const QString &targetPage, const QByteArray &text);

/// The unsigned number whose little-endian bytes are the first `count` bytes of the text
/// (count < 0: all of them).
double StringToInteger(const QByteArray &bytes, int count = -1);
/// `count` bytes, the little-endian representation of the number (two's complement when
/// negative).
QByteArray IntegerToString(std::int64_t number, int count = 4);

/// Escapes "&", "<", ">", double and single quote for XML ("&" first, so an entity already in
/// the text is escaped again).
QString f_xmlsupst(const QString &text);

/// True when the trimmed, upper-cased select-list item begins with AVG(, COUNT(, CNT(, MIN(,
/// MAX( or SUM(.
bool isaggregate(const QString &item);

/// The items of the list (split at the delimiter, empty items left out), each written
/// prefix + alias + "." + item, joined with the delimiter.
QString ValueTOstr(const QString &items, const QString &prefix, const QString &alias,
                   const QString &delimiter = QStringLiteral(","));

/// Connection kind of the connection settings for `adtoc`.
enum class ConnectionKind { Native = 1, Odbc = 2 };

/// A date as a literal for SQL text: ODBC '2024-3-5' (an empty date as '1753-1-1'), native
/// {^2024-3-5} (an empty date as {^0-0-0}); the numbers without leading zeros.
QString adtoc(const QDate &date, ConnectionKind kind = ConnectionKind::Native);

} // namespace base
