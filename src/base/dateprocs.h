#pragma once

#include "engine/value.h"

#include <QDate>
#include <QString>

namespace base {

/// True when the date is empty, null or 1 January 1900 (a date-time counts by its date).
bool EMPTYD(const engine::Value &date);
bool EMPTYD(const QDate &date);

/// 31 December of the year.
QDate EOY(int year);
/// 1 January of the year.
QDate TOY(int year);
/// The last day of the month; an invalid date for a month outside 1-12.
QDate LDOM(int year, int month);

/// The reference date moved by (months + 12 × years) × factor calendar months (a day the
/// target month lacks becomes its last day), then `days` days earlier. Empty stays empty.
QDate CALC_DAT_DDMMGG(const QDate &reference, int days, int months, int years, int factor = 1);

/// Sum of two periods written DDMMYY, on 30-day months and 12-month years, as DDMMYY.
/// Days above 30 count as 30.
QString CALC_DDMMYY(const QString &first, const QString &second);

/// 1 January of the current year.
QDate TOPDAT();
/// 28 December of the current year (not 31 December).
QDate BOTDAT();

/// The empty date of a database engine: "UBX" (the native engine, also the default) the empty
/// date, "PGSQL" 1 January of the year 1; any other engine gives no date (logical false).
engine::Value emptydate(const QString &engineName = QStringLiteral("UBX"));

/// The Croatian weekday name ("Nedjelja", "Ponedjeljak", ...); empty text for an empty date.
QString HRDAN(const QDate &date);

} // namespace base
