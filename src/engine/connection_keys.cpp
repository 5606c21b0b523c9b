#include "connection.h"

#include <algorithm>

// Key sources. PostgreSQL and SQL Server draw from a sequence per table, which no rollback
// returns. On SQLite the key table sys_keys holds each table's next free key; a block of keys is
// reserved there and handed out from memory. Outside a transaction the reservation commits in a
// short transaction of its own. Inside one it must join it: SQLite lets one connection write at a
// time and this connection already holds the write lock, so a second connection would wait on
// us for ever. A reservation made that way is written again after every rollback, so the key
// table never falls behind a key this run has handed out.

namespace engine {

namespace {

/// Whether `s` is a plain SQL name: a letter or "_", then letters, digits and "_" (ASCII). Asked
/// at every key drawn, so it is read character by character rather than matched.
bool isIdentifier(const QString &s)
{
    if (s.isEmpty()) return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9')) return false;
    }
    return true;
}

const QString kKeyTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sys_keys (tablename VARCHAR(128) NOT NULL, keyfield VARCHAR(128) NOT NULL, "
    "nextval INTEGER NOT NULL, PRIMARY KEY (tablename, keyfield)) WITHOUT ROWID");

const QString kStoreKeySql = QStringLiteral(
    "INSERT INTO sys_keys (tablename, keyfield, nextval) VALUES (?, ?, ?) "
    "ON CONFLICT (tablename, keyfield) DO UPDATE SET nextval = excluded.nextval");

const QString kRaiseKeySql = QStringLiteral(
    "INSERT INTO sys_keys (tablename, keyfield, nextval) VALUES (?, ?, ?) "
    "ON CONFLICT (tablename, keyfield) DO UPDATE SET nextval = MAX(nextval, excluded.nextval)");

/// Why a key cannot be drawn for table.keyField on this connection; empty when it can.
QString keyRequestError(bool open, const QString &table, const QString &keyField)
{
    if (!open) return QStringLiteral("the database is not open");
    if (!isIdentifier(table) || !isIdentifier(keyField))
        return QStringLiteral("invalid table or key field name: %1.%2").arg(table, keyField);
    return {};
}

} // namespace

std::optional<qint64> Connection::nextKey(const QString &table, const QString &keyField)
{
    if (const QString error = keyRequestError(isOpen(), table, keyField); !error.isEmpty()) {
        fail(error);
        return std::nullopt;
    }
    if (dialect_ != Dialect::SQLite) return nextSequenceValue(table, keyField);
    if (keysPending_ && depth_ == 0 && !reassertKeyBlocks()) return std::nullopt;
    KeyBlock &block = keyBlocks_[table.toLower() + QLatin1Char('.') + keyField.toLower()];
    if (block.next >= block.end && !reserveKeyBlock(table.toLower(), keyField.toLower(), block)) return std::nullopt;
    return block.next++;
}

std::optional<std::vector<qint64>> Connection::nextKeys(const QString &table, const QString &keyField, int count)
{
    std::vector<qint64> keys;
    if (count <= 0) return keys;
    if (const QString error = keyRequestError(isOpen(), table, keyField); !error.isEmpty()) {
        fail(error);
        return std::nullopt;
    }
    keys.reserve(std::size_t(count));
    if (dialect_ == Dialect::PostgreSQL) {
        // One statement for the lot: each value is the sequence's own, as nextval hands it out.
        const QString sequence = QStringLiteral("sq_%1_%2").arg(table.toLower(), keyField.toLower());
        const auto rows = rawRows(QStringLiteral("SELECT nextval('%1') FROM generate_series(1, %2)").arg(sequence).arg(count));
        if (!rows) return std::nullopt;
        for (const auto &row : *rows) keys.push_back(row.front().toLongLong());
        std::sort(keys.begin(), keys.end());
        if (int(keys.size()) != count) {
            fail(QStringLiteral("the sequence %1 gave %2 of %3 values").arg(sequence).arg(keys.size()).arg(count));
            return std::nullopt;
        }
        return keys;
    }
    if (dialect_ != Dialect::SQLite) {
        for (int i = 0; i < count; ++i) {
            const auto key = nextSequenceValue(table, keyField);
            if (!key) return std::nullopt;
            keys.push_back(*key);
        }
        return keys;
    }
    if (keysPending_ && depth_ == 0 && !reassertKeyBlocks()) return std::nullopt;
    KeyBlock &block = keyBlocks_[table.toLower() + QLatin1Char('.') + keyField.toLower()];
    // What is left of the block in memory first, then one reservation for the rest.
    while (int(keys.size()) < count && block.next < block.end) keys.push_back(block.next++);
    const int missing = count - int(keys.size());
    if (missing > 0) {
        if (!reserveKeyBlock(table.toLower(), keyField.toLower(), block, std::max(missing, int(keyBlockSize)))) return std::nullopt;
        for (int i = 0; i < missing; ++i) keys.push_back(block.next++);
    }
    return keys;
}

std::optional<qint64> Connection::nextSequenceValue(const QString &table, const QString &keyField)
{
    const QString sequence = QStringLiteral("sq_%1_%2").arg(table.toLower(), keyField.toLower());
    QString sql;
    if (dialect_ == Dialect::PostgreSQL) sql = QStringLiteral("SELECT nextval('%1')").arg(sequence);
    else if (dialect_ == Dialect::SqlServer) sql = QStringLiteral("SELECT NEXT VALUE FOR %1").arg(sequence);
    else {
        fail(QStringLiteral("the connected database has no key source"));
        return std::nullopt;
    }
    const auto rows = rawRows(sql);
    if (!rows) return std::nullopt;
    if (rows->empty() || rows->front().front().isNull()) {
        fail(QStringLiteral("the sequence %1 gave no value").arg(sequence));
        return std::nullopt;
    }
    return rows->front().front().toLongLong();
}

bool Connection::ensureKeyTable() { return execPlain(kKeyTableSql); }

bool Connection::reserveKeyBlock(const QString &table, const QString &keyField, KeyBlock &block, int size)
{
    const bool own = depth_ == 0;
    if (own && !waitingForLock([this] { return execPlain(QStringLiteral("BEGIN IMMEDIATE")); })) return false;
    auto abandon = [&]() {
        const QString message = lastError_, code = lastErrorCode_;
        if (own) execPlain(QStringLiteral("ROLLBACK"));
        return fail(message, code);
    };
    if (!ensureKeyTable()) return abandon();
    const auto stored = rawRows(QStringLiteral("SELECT nextval FROM sys_keys WHERE tablename = ? AND keyfield = ?"),
                                {Value::text(table), Value::text(keyField)});
    if (!stored) return abandon();
    qint64 start = 1;
    if (!stored->empty()) {
        start = stored->front().front().toLongLong();
    } else if (!isBranchKey(table, keyField)) {
        // A table that already holds rows (data brought in from elsewhere) continues after them.
        // (A branch key's draw moves past the keys of its prefix in the table by itself.)
        const auto highest = rawRows(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table));
        if (!highest) return abandon();
        if (!highest->empty() && !highest->front().front().isNull())
            start = highest->front().front().toLongLong() + 1;
    }
    start = std::max<qint64>({start, block.end, 1});
    const qint64 end = start + std::max(size, int(keyBlockSize));
    if (!exec(kStoreKeySql, {Value::text(table), Value::text(keyField), Value::integer(end)})) return abandon();
    if (own) {
        if (!execPlain(QStringLiteral("COMMIT"))) return abandon();
    } else {
        keysPending_ = true;
    }
    block.next = start;
    block.end = end;
    return true;
}

bool Connection::reassertKeyBlocks()
{
    const bool own = depth_ == 0;
    if (own && !waitingForLock([this] { return execPlain(QStringLiteral("BEGIN IMMEDIATE")); })) return false;
    auto abandon = [&]() {
        const QString message = lastError_, code = lastErrorCode_;
        if (own) execPlain(QStringLiteral("ROLLBACK"));
        return fail(message, code);
    };
    if (!ensureKeyTable()) return abandon();
    for (const auto &[id, block] : keyBlocks_) {
        if (block.end <= 0) continue;
        const qsizetype dot = id.indexOf(QLatin1Char('.'));
        if (!exec(kRaiseKeySql, {Value::text(id.left(dot)), Value::text(id.mid(dot + 1)), Value::integer(block.end)}))
            return abandon();
    }
    if (own) {
        if (!execPlain(QStringLiteral("COMMIT"))) return abandon();
        keysPending_ = false;
    }
    return true;
}

} // namespace engine

namespace engine {

bool Connection::raiseKeySource(const QString &table, const QString &keyField, qint64 highest)
{
    if (!isOpen()) return fail(QStringLiteral("the database is not open"));
    if (!isIdentifier(table) || !isIdentifier(keyField))
        return fail(QStringLiteral("invalid table or key field name: %1.%2").arg(table, keyField));
    const QString t = table.toLower(), k = keyField.toLower();
    if (dialect_ != Dialect::SQLite) {
        const auto drawn = nextKey(t, k);
        if (!drawn) return false;
        return *drawn > highest || skipKeysTo(t, k, *drawn, highest);
    }
    KeyBlock &block = keyBlocks_[t + QLatin1Char('.') + k];
    if (block.end > 0 && block.next > highest) return true;
    // The stored source is raised too, so that the next run does not hand the key out either.
    if (!ensureKeyTable() || !exec(kRaiseKeySql, {Value::text(t), Value::text(k), Value::integer(highest + 1)})) return false;
    if (block.end > 0) {
        if (highest + 1 < block.end) block.next = highest + 1;
        else block.next = block.end = highest + 1;
    }
    return true;
}

} // namespace engine
