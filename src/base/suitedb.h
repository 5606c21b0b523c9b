#pragma once

#include <QString>

namespace base {

// The databases of the maker's suite. The suite's directory database and sectors are known only
// through globals of the suite's host program (its folder variable and its sector cursor), which
// this system does not have; the one database always present is the application's own, "DATA",
// which the run's connection holds open.

/// The name of the database that is always present.
inline const QString kApplicationDatabase = QStringLiteral("DATA");

/// Whether a database of the suite is there: true for the application's database (any letter
/// case), false for every other, whose file only the suite's host could name. The folder (by
/// default the name) is not used.
bool CHKQ7DATABASE(const QString &name, const QString &folder = {});

/// Opens a database of the suite: false when CHKQ7DATABASE is false; the application's database
/// is already open, so nothing is opened and the result is true.
bool OPENQ7DATABASE(const QString &name, const QString &folder = {});

/// Closes a database of the suite with its tables when it is open: none of them is ever opened
/// here, and the application's database stays with the run's connection. Always true.
bool CLOSEQ7DATABASE(const QString &name);

/// The folder of the suite's directory database, a variable of the suite's host: empty here.
QString RIVORA_XPATH();

/// Adds an autoincrementing key field to a table only when the suite's host switches it on;
/// this system has no such switch, so nothing is added and the result is false.
bool addautoinc(const QString &table, const QString &field, bool lcandidate = false);

} // namespace base
