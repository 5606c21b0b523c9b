#pragma once

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/schema.h"

#include <QDir>
#include <QString>

#include <optional>

class QSettings;

namespace shell {

/// Whether a data-source text is an ODBC connection text: it holds "DRIVER=" in any letter
/// case. Anything else is the path of a native (SQLite) database file.
bool isOdbcDataSource(const QString &dataSource);

/// The message of a start that found codes held twice or blank in code lists whose unique
/// index waits for them: table, code and the keys of the rows, one line each.
QString codeTwinsNotice(const QString &caption, const std::vector<::engine::CodeTwin> &twins);

/// The ODBC user name and password of the installation.
struct OdbcCredentials {
    QString user;
    QString password;
};

/// The credentials of the installation settings "ODBC/user" and "ODBC/password" (the password
/// stored sealed, or in clear as an administrator may have written it). Nullopt with `error`
/// set when a sealed password does not open.
std::optional<OdbcCredentials> readOdbcCredentials(QSettings &settings, QString *error = nullptr);
/// Stores the credentials, the password sealed under the installation key.
bool storeOdbcCredentials(QSettings &settings, const OdbcCredentials &credentials, QString *error = nullptr);

/// The data-source text with <<cUID>> and <<cPWD>> replaced by the user name and password and
/// nothing else changed; a value holding ";", braces or surrounding blanks goes in braces so
/// that it stays one item of the text.
QString mergeOdbcCredentials(const QString &dataSource, const OdbcCredentials &credentials);

/// The folder of the schema change files: the installation setting "Database/schemaFolder",
/// else the first of these that exists: data/schema in the working folder, beside the
/// executable, one or two folders above it (the source tree of a build folder), or
/// share/ncts/data/schema one folder above it. Empty when none does.
QString findSchemaFolder(const QString &workingFolder);

/// The database session of the run (`oapp.db`): which engine the run uses and its one
/// connection, which every road of the program shares. Made for the chosen data source; after
/// `Connect` the database is at the schema's latest version.
class db {
public:
    /// Engine words that every part of the program tests.
    static inline const QString kNative = QStringLiteral("NATIVE");
    static inline const QString kOdbc = QStringLiteral("ODBC");

    /// Takes the chosen data-source text (trimmed) and its caption, and fixes the engine. A
    /// native path without a folder, or a relative one, is taken from `workingFolder`.
    db(const QString &dataSource, const QString &caption, const QString &workingFolder = QDir::currentPath());

    QString engine;          ///< "NATIVE" or "ODBC"
    QString dbcpath;         ///< native: folder of the database file, ending in "/"
    QString dbcname;         ///< native: file name of the database
    QString name = QStringLiteral("db");
    bool connected = false;
    QString datasource;      ///< native: the database path; ODBC: the connection text, password hidden
    QString datasourcetype;  ///< "NATIVE" or "ODBC"
    QString driver;          ///< ODBC: the merged connection text with its password hidden
    QString connectionstring; ///< ODBC: the same text
    QString caption;         ///< the data source's caption in the list

    /// Uses these ODBC credentials instead of the installation settings.
    void setOdbcCredentials(const OdbcCredentials &credentials) { credentials_ = credentials; }
    /// Uses this folder of schema change files instead of findSchemaFolder().
    void setSchemaFolder(const QString &folder) { schemaFolder_ = folder; }
    /// Uses this branch prefix instead of the installation setting "Database/branchPrefix"
    /// (empty: keep the database's own).
    void setBranchPrefix(const QString &prefix) { branchPrefix_ = prefix; }

    /// Opens the database (a native file must exist) or the ODBC connection, brings the schema
    /// up to date (SQLite and PostgreSQL; another server's schema is its administrator's), gives
    /// the database the administrator's branch prefix when one is set (refused once the database
    /// holds rows keyed with another), opens
    /// the empty dictionary cursor "ca__datadictionary" in the session's own data session and
    /// makes the connection settings `oappset` name this connection (kind 1 native, 2 ODBC).
    /// False with `lastError()` naming the caption (never the password).
    bool Connect();
    /// Closes the connection and clears the connection settings; `connected` becomes false.
    void DisConnect();

    QString lastError() const { return lastError_; }
    /// The run's one connection.
    ::engine::Connection &connection() { return conn_; }
    /// The session's own data session.
    ::engine::DataSession &session() { return session_; }

private:
    bool connectNative();
    bool connectOdbc();
    bool prepareDatabase();
    bool refuse(const QString &reason);

    ::engine::Connection conn_;
    ::engine::DataSession session_;
    QString dataSource_;
    QString workingFolder_;
    QString schemaFolder_;
    std::optional<OdbcCredentials> credentials_;
    std::optional<QString> branchPrefix_;
    QString lastError_;
};

} // namespace shell
