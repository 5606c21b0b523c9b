#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace engine {
class Connection;
}

namespace ncts {

/// The demo database's file name in the working folder.
inline const QString kDemoDatabaseName = QStringLiteral("demo.db");
/// The first demo rows file in the data folder; the other "*.rows" files beside it follow.
inline const QString kDemoRowsFile = QStringLiteral("demo/demo.rows");

/// One row of the demo data: its table and its fields as written.
struct DemoRow {
    QString table;
    std::vector<std::pair<QString, QString>> fields; ///< field name (lower case), value text
    int line = 0;                                    ///< where the row begins
};

/// Reads a demo rows text: "[table]" begins a row, "field = value" lines fill it and a
/// "field += value" line right after adds a line to that field; blank lines and lines beginning
/// with "#" are skipped. Nullopt with `error` (naming the line) for a field outside a row, a
/// line of neither form, a field given twice or a "+=" that follows no line of its field.
std::optional<std::vector<DemoRow>> parseDemoRows(const QString &text, QString *error = nullptr);

/// Writes the rows of one rows file of `dataFolder` (a path inside it, e.g. "demo/codelists.rows")
/// into an open database of the schema of `dataFolder`/schema, each row with a key drawn from
/// its table's key source. False with `error` naming the file and the line of a refused row.
bool insertDemoRows(engine::Connection &conn, const QString &dataFolder, const QString &rowsFile, QString *error = nullptr);

/// A new random password of letters and digits that cannot be mistaken for each other.
QString generatePassword(int length = 12);

/// A user of the demo database and the password made for it.
struct DemoUser {
    QString loginName;
    QString password;
};

/// What setUpDemo did.
struct DemoSetup {
    QString databasePath;
    bool created = false;        ///< false: the database was there already and nothing changed
    bool listWritten = false;    ///< "sectordata.xml" was written
    std::vector<DemoUser> users; ///< the users given a new password (only when created)
};

/// Makes the demo installation in `workingFolder` when its database is missing: the SQLite
/// database "demo.db" with the schema of `dataFolder`/schema and the rows of
/// `dataFolder`/demo/demo.rows and then of the other "*.rows" files there, in name order (each
/// user without a password gets a generated one, stored only as its Argon2id hash), written whole before it takes its name. "sectordata.xml" is written,
/// with one row "Demo baza" that opens the database, when it is missing.
std::optional<DemoSetup> setUpDemo(const QString &workingFolder, const QString &dataFolder, QString *error = nullptr);

} // namespace ncts
