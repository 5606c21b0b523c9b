/*
 * Builds the demo database from the schema folder and the rows files, and writes the data-source
 * list beside it. setUpDemo() drives it: buildDatabase() parses the rows files with
 * parseDemoRows(), migrates an empty database and passes each row to insertRow(), which converts
 * the texts, fills in passwords, sealed codes, documents and keys, and runs the INSERT. The build
 * happens under a temporary name and is renamed once it is complete. insertDemoRows() uses the
 * same parser and insertRow() for a single file and a database that is already open.
 */
#include "demodata.h"

#include "demopdf.h"

#include "base/passwordhash.h"
#include "base/secrets.h"
#include "engine/connection.h"
#include "engine/schema.h"
#include "shell/sectordata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace ncts {

namespace {

using engine::Value;

// Gives false so that a caller returning bool can report and leave in one statement; those
// returning an optional call it and then return nullopt. A null error drops the message.
bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

/// A field's value from its text as the rows file writes it.
std::optional<Value> valueOf(const engine::FieldDef &field, const QString &text, QString *error)
{
    // Text that does not fit the type is refused, not turned into zero or an empty value. Empty
    // text therefore passes only for Character and Memo; a number, date or logical field without a
    // value has to be left out of the row.
    switch (field.type) {
    case engine::Type::Character:
        return Value::text(text);
    case engine::Type::Memo:
        return Value::memo(text);
    case engine::Type::Integer: {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (ok) return Value::integer(n);
        break;
    }
    case engine::Type::Numeric:
    case engine::Type::Currency: {
        bool ok = false;
        const double n = text.toDouble(&ok);
        if (ok) return field.type == engine::Type::Currency ? Value::currency(n) : Value::number(n);
        break;
    }
    case engine::Type::Date: {
        // isValid() also turns away days that do not exist, such as 31.02.2024.
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) return Value::date(d);
        break;
    }
    case engine::Type::Logical:
        if (text.compare(QLatin1String(".T."), Qt::CaseInsensitive) == 0) return Value::logical(true);
        if (text.compare(QLatin1String(".F."), Qt::CaseInsensitive) == 0) return Value::logical(false);
        break;
    default:
        break;
    }
    if (error) *error = QStringLiteral("\"%1\" is no value for %2").arg(text, field.declaration());
    return std::nullopt;
}

// The search goes on after a match, so a table created in more than one schema change gets its
// latest definition. Only creates are looked at; insertRow() takes just the table's name and key
// field from here and asks the open database for the columns.
const engine::TableDef *tableDef(const engine::Schema &schema, const QString &name)
{
    const engine::TableDef *found = nullptr;
    for (const engine::SchemaChange &change : schema.changes())
        for (const engine::TableDef &t : change.creates)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) found = &t;
    return found;
}

/// Writes one row with a key drawn from the table's key source.
bool insertRow(engine::Connection &conn, const engine::Schema &schema, const DemoRow &row,
               std::vector<DemoUser> &users, QString *error)
{
    // row.line is the line of "[table]", so an error in a field names the start of its row, not
    // the field's own line.
    const QString where = QStringLiteral("line %1, table %2").arg(row.line).arg(row.table);
    const engine::TableDef *table = tableDef(schema, row.table);
    const auto columns = conn.tableColumns(row.table);
    if (!table || !columns) return fail(error, where + QStringLiteral(": no such table"));

    QStringList names;
    std::vector<Value> values;
    for (const auto &[name, text] : row.fields) {
        // names and values are filled side by side, and the steps below rely on it: an index found
        // in names is used for values too.
        const int i = engine::fieldIndex(*columns, name);
        if (i < 0) return fail(error, where + QStringLiteral(": no field ") + name);
        QString why;
        const auto value = valueOf((*columns)[std::size_t(i)], text, &why);
        if (!value) return fail(error, where + QStringLiteral(": ") + why);
        names << name;
        values.push_back(*value);
    }
    // A user row without "sifra" gets a generated password. The plain text goes only to the caller
    // through users, the row receives the hash. The plain comparison of names works because
    // parseDemoRows() has put them in lower case.
    if (row.table.compare(QLatin1String("operateri"), Qt::CaseInsensitive) == 0 && !names.contains(QStringLiteral("sifra"))) {
        DemoUser user;
        const int login = int(names.indexOf(QStringLiteral("loginname")));
        user.loginName = login >= 0 ? values[std::size_t(login)].toText() : QString();
        user.password = generatePassword();
        QString why;
        const auto hash = base::hashPassword(user.password, &why);
        if (!hash) return fail(error, where + QStringLiteral(": ") + why);
        names << QStringLiteral("sifra");
        values.push_back(Value::text(*hash));
        users.push_back(user);
    }
    // A guarantee's access code is a secret: the database holds it sealed only, in the
    // guarantee and in the declaration that quotes it.
    const bool declaration = row.table.compare(QLatin1String("gdhead"), Qt::CaseInsensitive) == 0;
    // The field depends on the table: "guaacccode" in gdhead, "acccode" in gua. An "acccode" in
    // another table is found but stays as written, because the second condition fails.
    if (const int code = int(names.indexOf(declaration ? QStringLiteral("guaacccode") : QStringLiteral("acccode")));
        code >= 0 && (declaration || row.table.compare(QLatin1String("gua"), Qt::CaseInsensitive) == 0)) {
        QString why;
        const auto sealed = base::sealSecret(values[std::size_t(code)].toText(), &why);
        if (!sealed) return fail(error, where + QStringLiteral(": ") + why);
        values[std::size_t(code)] = Value::text(*sealed);
    }
    // The accompanying document of a released declaration is a PDF made here, inside its DM101A.
    if (row.table.compare(QLatin1String("g2bmsg"), Qt::CaseInsensitive) == 0 && !names.contains(QStringLiteral("g2bdata"))) {
        const int type = int(names.indexOf(QStringLiteral("doctype")));
        const int mrn = int(names.indexOf(QStringLiteral("movrefnum")));
        // Both the type DM101 and a reference number are needed; otherwise the row is stored
        // without "g2bdata". The same trimmed number goes into the PDF and into the message around
        // it.
        if (type >= 0 && mrn >= 0 && values[std::size_t(type)].toText().trimmed() == QLatin1String("DM101")) {
            const QString number = values[std::size_t(mrn)].toText().trimmed();
            names << QStringLiteral("g2bdata");
            values.push_back(Value::memo(demoDm101Document(number, demoAccompanyingPdf(number))));
        }
    }
    // A key written in the rows file is kept. A drawn key goes to the front of both lists and
    // shifts all positions, so this has to stay behind the steps above that look up an index.
    if (!table->keyField.isEmpty() && !names.contains(table->keyField)) {
        const auto key = conn.drawKey(table->name, table->keyField);
        if (!key) return fail(error, where + QStringLiteral(": ") + conn.lastError());
        names.prepend(table->keyField);
        values.insert(values.begin(), *key);
    }
    // Column names stand in the statement itself, values are bound to the question marks: two
    // fields a and b give "(a, b) VALUES (?, ?)".
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table->name, names.join(QStringLiteral(", ")),
                                 QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    if (!conn.exec(sql, values)) return fail(error, where + QStringLiteral(": ") + conn.lastError());
    return true;
}

/// The rows files of the demo data: demo.rows first, then the other "*.rows" of its folder in
/// the order of their names.
QStringList rowsFiles(const QString &dataFolder)
{
    const QString first = QDir(dataFolder).filePath(kDemoRowsFile);
    const QDir folder = QFileInfo(first).dir();
    // demo.rows is listed even when it does not exist, so that buildDatabase() fails on opening it
    // instead of making a database without it. The order matters, as rows are inserted and their
    // keys drawn in it.
    QStringList files{first};
    for (const QString &name : folder.entryList({QStringLiteral("*.rows")}, QDir::Files, QDir::Name))
        if (folder.filePath(name) != first) files << folder.filePath(name);
    return files;
}

/// Builds the database at `path` from the schema and rows; false leaves a file to remove.
bool buildDatabase(const QString &path, const QString &dataFolder, std::vector<DemoUser> &users, QString *error)
{
    QString why;
    std::vector<std::pair<QString, std::vector<DemoRow>>> files;
    // All files are read and parsed before the database is opened, so a mistake in their form is
    // reported before a database file is made.
    for (const QString &name : rowsFiles(dataFolder)) {
        QFile rowsFile(name);
        if (!rowsFile.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("%1 cannot be read: %2").arg(rowsFile.fileName(), rowsFile.errorString()));
        auto rows = parseDemoRows(QString::fromUtf8(rowsFile.readAll()), &why);
        if (!rows) return fail(error, rowsFile.fileName() + QStringLiteral(": ") + why);
        files.emplace_back(name, std::move(*rows));
    }

    engine::Schema schema;
    if (!schema.loadFolder(QDir(dataFolder).filePath(QStringLiteral("schema")), &why))
        return fail(error, QStringLiteral("schema: ") + why);
    engine::Connection conn;
    if (!conn.openNative(path)) return fail(error, conn.lastError());
    if (!schema.migrate(conn, &why)) return fail(error, QStringLiteral("schema: ") + why);
    // The tables exist by now; the rows of all files share one transaction, and a single refused
    // row undoes them all.
    if (!conn.begin()) return fail(error, conn.lastError());
    for (const auto &[name, rows] : files) {
        for (const DemoRow &row : rows) {
            if (!insertRow(conn, schema, row, users, &why)) {
                conn.rollback();
                return fail(error, name + QStringLiteral(", ") + why);
            }
        }
    }
    if (!conn.commit()) return fail(error, conn.lastError());
    // The connection must be closed before returning: setUpDemo() renames the file next and gives
    // up if a "-wal" file is still beside it.
    conn.close();
    return true;
}

} // namespace

// The database must already have its tables, since the schema is only loaded here, not migrated.
// No transaction is opened either: unless the caller has one, rows inserted before a refused row
// stay.
bool insertDemoRows(engine::Connection &conn, const QString &dataFolder, const QString &rowsFile, QString *error)
{
    QFile file(QDir(dataFolder).filePath(rowsFile));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString()));
    QString why;
    const auto rows = parseDemoRows(QString::fromUtf8(file.readAll()), &why);
    if (!rows) return fail(error, file.fileName() + QStringLiteral(": ") + why);
    engine::Schema schema;
    if (!schema.loadFolder(QDir(dataFolder).filePath(QStringLiteral("schema")), &why))
        return fail(error, QStringLiteral("schema: ") + why);
    std::vector<DemoUser> users;
    for (const DemoRow &row : *rows)
        if (!insertRow(conn, schema, row, users, &why)) return fail(error, file.fileName() + QStringLiteral(", ") + why);
    return true;
}

namespace {

void removeDatabaseFiles(const QString &path)
{
    // SQLite may keep a "-wal" and a "-shm" file beside the database, and a stale one must not
    // meet a new database of the same name. Removing a file that is not there simply fails, which
    // is ignored.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + suffix);
}

} // namespace

std::optional<std::vector<DemoRow>> parseDemoRows(const QString &text, QString *error)
{
    static const QRegularExpression header(QStringLiteral(R"(^\[\s*([A-Za-z_][A-Za-z0-9_]*)\s*\]$)"));
    // The name ends before the first "=", so a value may hold more of them: "note = a=b" gives
    // "a=b". The optional "+" is a group of its own and tells the two forms apart.
    static const QRegularExpression assignment(QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\s*(\+?)=(.*)$)"));
    std::vector<DemoRow> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also takes off the CR of a CR LF file. A "#" further along the line belongs to
        // the value.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        if (const auto m = header.match(line); m.hasMatch()) {
            // Each header begins a new row, also when it repeats the table of the row before.
            rows.push_back({m.captured(1).toLower(), {}, n + 1});
            continue;
        }
        const auto m = assignment.match(line);
        if (!m.hasMatch()) {
            fail(error, where + QStringLiteral("neither \"[table]\" nor \"field = value\""));
            return std::nullopt;
        }
        if (rows.empty()) {
            fail(error, where + QStringLiteral("a field before the first \"[table]\""));
            return std::nullopt;
        }
        const QString name = m.captured(1).toLower();
        const QString value = m.captured(3).trimmed();
        auto &fields = rows.back().fields;
        if (!m.captured(2).isEmpty()) {
            // "field += text" adds a line to the field given just before.
            if (fields.empty() || fields.back().first != name) {
                fail(error, where + QStringLiteral("\"%1 +=\" does not follow \"%1 =\"").arg(name));
                return std::nullopt;
            }
            // "note = a" followed by "note += b" gives "a", a line feed and "b"; an empty "note
            // +=" adds an empty line.
            fields.back().second += QLatin1Char('\n') + value;
            continue;
        }
        // Names are compared in lower case, so "Name" and "name" in one row count as the same
        // field.
        for (const auto &f : fields) {
            if (f.first == name) {
                fail(error, where + QStringLiteral("field %1 given twice").arg(name));
                return std::nullopt;
            }
        }
        fields.emplace_back(name, value);
    }
    return rows;
}

QString generatePassword(int length)
{
    // l, o, I, O, 0 and 1 are left out, which leaves 56 characters; bounded() below gives an index
    // from 0 to 55. A length of zero or less gives an empty password.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < length; ++i)
        password += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return password;
}

std::optional<DemoSetup> setUpDemo(const QString &workingFolder, const QString &dataFolder, QString *error)
{
    DemoSetup setup;
    const QDir folder(workingFolder);
    if (!QDir().mkpath(folder.absolutePath())) {
        fail(error, QStringLiteral("the folder %1 cannot be made").arg(folder.absolutePath()));
        return std::nullopt;
    }
    setup.databasePath = folder.absoluteFilePath(kDemoDatabaseName);
    // A database that is there is neither opened nor compared with the schema; created stays false
    // and users empty.
    if (!QFileInfo::exists(setup.databasePath)) {
        // Built under another name, so that an interrupted build is never taken for the database.
        const QString building = setup.databasePath + QStringLiteral(".new");
        // Clears what an interrupted earlier build may have left under this name.
        removeDatabaseFiles(building);
        if (!buildDatabase(building, dataFolder, setup.users, error)) {
            removeDatabaseFiles(building);
            return std::nullopt;
        }
        // Closed, the database holds everything: a journal left beside it would be lost with the rename.
        if (QFileInfo::exists(building + QStringLiteral("-wal")) || !QFile::rename(building, setup.databasePath)) {
            removeDatabaseFiles(building);
            fail(error, QStringLiteral("%1 cannot be written").arg(setup.databasePath));
            return std::nullopt;
        }
        setup.created = true;
    }
    // The list is checked apart from the database, so a deleted list is written again without
    // touching the data.
    const QString list = folder.absoluteFilePath(shell::sectorDataFileName());
    if (!QFileInfo::exists(list)) {
        QString why;
        if (!shell::writeSectorData(list, {{QStringLiteral("Demo baza"), kDemoDatabaseName, 1}}, &why)) {
            fail(error, why);
            return std::nullopt;
        }
        setup.listWritten = true;
    }
    return setup;
}

} // namespace ncts
