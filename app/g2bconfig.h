#pragma once

#include "shell/app.h"

#include <QString>

#include <optional>

namespace ncts {

/// The identity of the customs G2B client by default (setting "G2B/TraderAppId").
inline const QString kDefaultTraderAppId = QStringLiteral("G2B klijent,v 0.0.23,APIS IT d.o.o.");
/// The key of the documents folder in the G2B client's "config.properties".
inline const QString kDocumentsDirKey = QStringLiteral("config.b2g.documents.dir");

/// Where the G2B client lives on this installation, from the settings "G2B/configFile",
/// "G2B/documentsFolder" and "G2B/TraderAppId", and the two namespace bases of the messages
/// ("G2B/namespaceBase", "G2B/b2gNamespaceBase", without default); by default the client's folder
/// "Carinski G2B Klijent" in the user's home.
struct G2bSettings {
    QString configFile;             ///< the client's "config.properties"; only read
    QString defaultDocumentsFolder; ///< the documents folder when the file names none
    QString traderAppId;
    QString namespaceBase;    ///< "G2B/namespaceBase", empty until set
    QString b2gNamespaceBase; ///< "G2B/b2gNamespaceBase", empty until set

    /// The installation's settings (their defaults where the program keeps no settings).
    static G2bSettings fromSettings();
};

/// The value of `key` in a Java properties text, read as the G2B client reads it: comment lines
/// ("#", "!") and blank lines are skipped, a line ending in a backslash goes on in the next, the
/// key must equal `key` exactly, the value is everything after the first separator ("=", ":"
/// or blanks) and its escapes are undone ("\\", "\:", "\t", "\uXXXX", ...). Of several lines
/// with the key the last counts. Nullopt when no line holds the key.
std::optional<QString> propertiesValue(const QString &text, const QString &key);

/// The G2B documents folder: the `config.b2g.documents.dir` of the client's configuration file,
/// else `defaultFolder` (also for a file that is no text); always ending in a folder separator.
QString g2bDocumentsFolder(const QString &configFile, const QString &defaultFolder);

/// `oapp.config.g2b` for these settings.
shell::G2bConfig readG2bConfig(const G2bSettings &settings);

} // namespace ncts
