/*
 * Keeps a local SQLite copy of table `custtariff` and reads it back. Init makes the folder and
 * hands over to loadData, which does nothing when the file exists; otherwise it reads the whole
 * table into memory and writeCopy stores it under a temporary name, then renames it. Failures on
 * that path are kept in `lastError_`, while readTariff reports through its own `error` argument
 * and changes no member.
 */
#include "tarifflocal.h"

#include "base/notices.h"
#include "base/usermessage.h"
#include "engine/schema.h"

#include <QFile>
#include <QFileInfo>

namespace shell {

namespace {

const QString kTable = QStringLiteral("custtariff");

} // namespace

dbLocTables::dbLocTables(const QString &workingFolder) : folder_(QDir(workingFolder).filePath(QStringLiteral("locdata"))) {}

QString dbLocTables::tariffPath() const { return QDir(folder_).filePath(QStringLiteral("custtariff.db")); }

// Returns false in every case, so a caller can store the message and leave with one `return
// fail(...)`.
bool dbLocTables::fail(const QString &message)
{
    lastError_ = base::withDetail(QStringLiteral("Lokalna kopija carinske tarife nije napravljena."), message);
    return false;
}

bool dbLocTables::Init(engine::Connection &conn)
{
    // Reset here as well as in loadData, because a failed mkpath returns before loadData runs.
    copied_ = false;
    if (!QDir().mkpath(folder_)) return fail(QStringLiteral("mapa %1 ne može se napraviti").arg(folder_));
    return loadData(conn);
}

bool dbLocTables::loadData(engine::Connection &conn)
{
    copied_ = false;
    lastError_.clear();
    const QString path = tariffPath();
    // A file already there ends the call before `conn` is used, so it succeeds even when the
    // database cannot be queried.
    if (QFileInfo::exists(path)) return true;
    base::showMessage(QStringLiteral("Učitavam podatke. "));
    const auto tariff = conn.query(QStringLiteral("SELECT * FROM custtariff ORDER BY numidx, uq_id"));
    // Both outcomes end in a bool instead of a return, so the notice is cleared after a failure
    // too.
    const bool ok = tariff ? writeCopy(*tariff, path) : fail(conn.lastError());
    base::clearMessage();
    copied_ = ok;
    return ok;
}

bool dbLocTables::writeCopy(const engine::ResultSet &tariff, const QString &path)
{
    // Written beside its place and moved there whole: a copy cut short by a failure would
    // otherwise stand for ever, since an existing copy is never made again.
    const QString part = path + QStringLiteral(".part");
    // SQLite pairs "-wal" and "-shm" files with a database by name, so leftovers of an interrupted
    // run must not meet the new ".part" file.
    for (const QString &stale : {part, part + QStringLiteral("-wal"), part + QStringLiteral("-shm")}) QFile::remove(stale);

    engine::TableDef table;
    table.name = kTable;
    table.fields = tariff.fields;
    for (engine::FieldDef &f : table.fields) f.name = f.name.toLower();
    if (engine::fieldIndex(table.fields, QStringLiteral("numidx")) >= 0)
        table.indexes.push_back({QStringLiteral("ix_custtariff_numidx"), {QStringLiteral("numidx")}, false});
    engine::SchemaChange change;
    change.version = 1;
    change.creates.push_back(table);
    engine::Schema schema;
    QString why;
    schema.addChange(change);

    QStringList columns, marks;
    for (const engine::FieldDef &f : table.fields) {
        columns << f.name;
        marks << QStringLiteral("?");
    }
    // For columns a and b this gives "INSERT INTO custtariff (a, b) VALUES (?, ?)"; each row's
    // values must therefore stand in the order of `tariff.fields`.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kTable, columns.join(QStringLiteral(", ")),
                                                                                 marks.join(QStringLiteral(", ")));
    bool ok = false;
    {
        engine::Connection local;
        // The && chain stops at the first step that fails, and the steps after it are skipped.
        ok = local.openNative(part) && schema.migrate(local, &why) && local.begin();
        for (std::size_t i = 0; ok && i < tariff.rows.size(); ++i) ok = local.exec(insert, tariff.rows[i]);
        // Leaving WAL mode makes the database one self-contained file, which the rename needs
        // since it moves only that file; SQLite refuses this change inside a transaction, hence
        // after the commit.
        ok = ok && local.commit() && local.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // A reason already given by migrate is kept; the connection's own error is read before
        // close.
        if (!ok && why.isEmpty()) why = local.lastError();
        local.close();
    }
    // QFile::rename does not overwrite, so it also fails when `path` has appeared meanwhile.
    if (ok && !QFile::rename(part, path)) {
        ok = false;
        why = QStringLiteral("%1 se ne može preimenovati").arg(part);
    }
    if (!ok) {
        for (const QString &stale : {part, part + QStringLiteral("-wal"), part + QStringLiteral("-shm")}) QFile::remove(stale);
        return fail(why);
    }
    return true;
}

std::optional<engine::ResultSet> dbLocTables::readTariff(QString *error) const
{
    const QString path = tariffPath();
    auto failed = [&](const QString &message) {
        if (error) *error = message;
        return std::nullopt;
    };
    // Checked before opening, since SQLite by default creates a missing file, and loadData would
    // take that for the copy.
    if (!QFileInfo::exists(path)) return failed(QStringLiteral("%1 ne postoji").arg(path));
    engine::Connection local;
    if (!local.openNative(path)) return failed(local.lastError());
    auto rows = local.query(QStringLiteral("SELECT * FROM custtariff ORDER BY numidx, rowid"));
    if (!rows) return failed(local.lastError());
    return rows;
}

} // namespace shell
