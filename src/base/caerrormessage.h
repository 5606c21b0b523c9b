#pragma once

#include <QString>

#include <functional>

namespace base {

class datacursor;

/// How the program ends after the failure report; tests replace it to see the ending.
using FatalEnd = std::function<void()>;

/// Replaces the ending of the failure report and returns the one it replaces; an empty one
/// restores the default (the event loop is told to quit and the process exits at once, so no
/// code runs on after a failed query as if its cursor were there).
FatalEnd setFatalEnd(FatalEnd end);
/// The default ending: the event loop is told to quit and the process exits with code 1.
[[noreturn]] void defaultFatalEnd();

/// The details box of a failed fill: "Objekt :" + the adapter's name + " Alias " + the alias,
/// then one line each for the error number (1526 over ODBC, else the engine's code or
/// ".NULL."), the message, and for ODBC the driver's error code, then the connection (its
/// password hidden).
QString caerrormessageText(const datacursor &adapter);
/// The title of that box: "Cursor Adapter ODBC Greška " over ODBC, else "Cursor Adapter UBX Greška ".
QString caerrormessageTitle(const datacursor &adapter);

/// The failure report of a fill that failed: rolls back every open transaction level of the
/// adapter's connection, shows the SELECT command, then the details box (stop icon, one OK
/// button), and ends the program. Returns only when the ending was replaced.
void caerrormessage(const datacursor &adapter);

} // namespace base
