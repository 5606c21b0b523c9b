#pragma once

#include <QString>

#include <optional>

namespace ncts {

/// Where a configuration file cannot be read: the file, its line (from 1; 0 for the file as a
/// whole) and why, in Croatian.
struct ConfigProblem {
    QString file;
    int line = 0;
    QString reason;
};

/// The first place where the program's settings file (INI text) cannot be read: a line that is
/// no comment, "[section]" or "name=value", or bytes that are not UTF-8 text. Nullopt when the
/// file reads whole or does not exist.
std::optional<ConfigProblem> settingsFileProblem(const QString &path);

/// The first place where the G2B client's "config.properties" cannot be read: the file cannot be
/// opened, or a line holds a NUL or another control character (it is no text file). Nullopt when
/// it reads or does not exist.
std::optional<ConfigProblem> propertiesFileProblem(const QString &path);

/// Tells the user, once, of a settings file and a G2B configuration file that cannot be read,
/// naming each file and line and saying that the defaults are used.
void reportUnreadableConfiguration(const QString &settingsFile, const QString &g2bConfigFile,
                                   const QString &g2bFolderUsed);

} // namespace ncts
