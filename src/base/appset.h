#pragma once

#include "engine/lifetime.h"

#include <QString>

namespace engine {
class Connection;
}

namespace base {

/// The connection settings of the run (`oappset`): which database the query cursors and
/// cursor adapters use. The database session fills it when it connects; `connection` is the
/// run's one connection, shared by every road of the program.
struct AppSettings {
    QString intoubxdatabase;   ///< not read
    /// Connection kind: 1 native database, 2 ODBC; 0 until the database session connects
    /// (the settings are then not made and the native SQL treatment applies).
    int nconectiontype = 0;
    QString cdatasource;       ///< native: the database path; ODBC: the data source's name
    QString cconnectionstring; ///< ODBC: the connection text; never logged or shown
    QString cprogramname;      ///< the program name, set by the database session
    QString cusername;
    QString cpassword;
    QString cgodinaobr;        ///< business year; not read
    QString ckorisnik;         ///< user id stamped on settings and archive rows
    QString nprigrupa;         ///< primary group
    QString nsecgrupa;         ///< secondary groups, ";"-separated
    QString nadmin;            ///< administrator flag
    QString cuser_temp_dir;    ///< the user's work folder
    engine::Watch<engine::Connection> connection; ///< the run's connection (not owned)
};

/// The user's work folder by default: the setting "Paths/userTempDir", else "Zunt_tmp" in
/// the user's home folder.
QString defaultUserTempDir();

/// The run's connection settings; made with their initial values on first use.
AppSettings &oappset();
/// Gives the connection settings their initial values again (called on every connect) and
/// returns them; the object stays the same, so references to it remain valid.
AppSettings &appset();

} // namespace base
