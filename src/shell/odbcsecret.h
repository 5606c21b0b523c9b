#pragma once

#include <QString>

class QSettings;

namespace shell {

// The ODBC password of an installation lives sealed in the user's settings file ("ODBC/password",
// under the installation key of base/secrets.h). A password an administrator wrote there in clear
// is sealed on first use; a clear PWD= in "sectordata.xml", which belongs to the installation and
// may be shared by workstations, is used as it stands and only noticed once.

/// Writes the settings file now as a new file put in the old one's place (never half written),
/// readable by its owner only; false with `error` when it cannot be written.
bool syncSettingsPrivately(QSettings &settings, QString *error = nullptr);

/// Seals an ODBC password the settings hold in clear and writes the file privately, so that it
/// no longer holds the password in clear; true when there was none in clear. False with `error`
/// when it cannot be sealed (the installation key refused) or written.
bool sealClearOdbcPassword(QSettings &settings, QString *error = nullptr);

/// Whether the settings hold an ODBC password, sealed or not.
bool hasStoredOdbcPassword(QSettings &settings);

/// Whether a data-source text takes the installation's user name or password (<<cUID>>, <<cPWD>>).
bool takesInstallationCredentials(const QString &dataSource);

/// Whether a data-source text carries a password of its own (a PWD= or PASSWORD= item with a
/// value other than <<cPWD>>).
bool holdsClearPassword(const QString &dataSource);

/// The notice for a data source whose text in "sectordata.xml" carries its password in clear,
/// the first time only: empty when the text carries none or the notice for this data source was
/// given before (remembered in the settings).
QString clearPasswordNotice(QSettings &settings, const QString &caption, const QString &dataSource);

} // namespace shell
