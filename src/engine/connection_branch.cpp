#include "connection.h"

#include "sqliteread.h"

#include <sqlite3.h>

// Branch keys: texts of the key field's width made of the database's branch prefix and a number
// from the table's key source, zero-padded so that their order is their age. Rows taken in from
// other databases keep their keys; keys of this prefix among them move the source past
// themselves, so the next key drawn follows the highest key of this prefix in the table. The
// prefix is asked of the database with getdbc_id() at every draw, as SQL would ask it.

namespace engine {

namespace {

/// getdbc_id() on SQLite: the one row of sys_branch, read on the connection that asks.
void getdbcId(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3 *db = sqlite3_context_db_handle(context);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT dbc_id FROM sys_branch", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        sqlite3_finalize(st);
        return;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) sqlite3_result_value(context, sqlite3_column_value(st, 0));
    else if (rc == SQLITE_DONE) sqlite3_result_null(context);
    else sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    sqlite3_finalize(st);
}

bool allDigits(QStringView text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

bool Connection::isBranchPrefix(const QString &prefix)
{
    if (prefix.size() != branchPrefixWidth) return false;
    for (QChar c : prefix)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))) return false;
    return true;
}

bool Connection::registerNativeFunctions()
{
    sqlite3 *h = sqliteread::nativeHandle(db_);
    if (!h) return fail(QStringLiteral("the SQLite handle of the connection is not available"));
    if (sqlite3_create_function_v2(h, "getdbc_id", 0, SQLITE_UTF8, nullptr, getdbcId, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("getdbc_id could not be registered: ") + QString::fromUtf8(sqlite3_errmsg(h)));
    return true;
}

bool Connection::loadBranchKeys()
{
    branchKeys_.clear();
    const auto exists = tableExists(QStringLiteral("sys_branchkeys"));
    if (!exists) return false;
    if (!*exists) return true;
    const auto rows = rawRows(QStringLiteral("SELECT tablename, keyfield FROM sys_branchkeys"));
    if (!rows) return false;
    for (const auto &row : *rows)
        branchKeys_[row[0].toString().trimmed().toLower()] = row[1].toString().trimmed().toLower();
    return true;
}

bool Connection::isBranchKey(const QString &table, const QString &keyField)
{
    if (!isOpen() || !ensureCatalogue()) return false;
    const auto it = branchKeys_.find(table.trimmed().toLower());
    return it != branchKeys_.end() && it->second == keyField.trimmed().toLower();
}

std::optional<QString> Connection::branchPrefix()
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    const auto rows = rawRows(QStringLiteral("SELECT TRIM(getdbc_id())"));
    if (!rows) return std::nullopt;
    if (rows->empty() || rows->front().front().isNull()) {
        fail(QStringLiteral("the database has no branch prefix"));
        return std::nullopt;
    }
    return rows->front().front().toString();
}

bool Connection::setBranchPrefix(const QString &prefix)
{
    if (!isBranchPrefix(prefix))
        return fail(QStringLiteral("\"%1\" is no branch prefix: two digits or capital letters A-Z").arg(prefix));
    if (dialect_ != Dialect::SQLite && dialect_ != Dialect::PostgreSQL)
        return fail(QStringLiteral("the branch prefix is kept on SQLite and PostgreSQL databases only"));
    const auto current = branchPrefix();
    if (!current) return false;
    if (*current == prefix) return true;
    if (!ensureCatalogue() || !begin()) return false;
    auto abandon = [&](const QString &message) {
        const QString why = message.isEmpty() ? lastError_ : message;
        rollback();
        return fail(why);
    };
    for (const auto &[table, key] : branchKeys_) {
        const auto rows = rawRows(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table));
        if (!rows) return abandon(QString());
        if (!rows->empty())
            return abandon(QStringLiteral("the branch prefix stays \"%1\": table %2 already holds rows keyed with it")
                               .arg(*current, table));
    }
    if (!exec(QStringLiteral("UPDATE sys_branch SET dbc_id = ?"), {Value::text(prefix)})) return abandon(QString());
    return commit();
}

std::optional<Value> Connection::drawKey(const QString &table, const QString &keyField)
{
    if (!isBranchKey(table, keyField)) {
        const auto number = nextKey(table, keyField);
        if (!number) return std::nullopt;
        return Value::integer(*number);
    }
    const auto columns = tableColumns(table);
    if (!columns) return std::nullopt;
    const int f = fieldIndex(*columns, keyField);
    if (f < 0 || (*columns)[std::size_t(f)].type != Type::Character) {
        fail(QStringLiteral("the branch key %1.%2 is not a text column").arg(table, keyField));
        return std::nullopt;
    }
    const int width = (*columns)[std::size_t(f)].width;
    const int digits = width - branchPrefixWidth;
    QString prefix;
    const auto number = nextBranchKeyNumber(table.toLower(), keyField.toLower(), digits, prefix);
    if (!number) return std::nullopt;
    const QString text = QString::number(*number);
    if (digits < 1 || text.size() > digits) {
        fail(QStringLiteral("the keys of %1.%2 are used up: the number %3 no longer fits in %4 characters after the "
                            "branch prefix \"%5\"")
                 .arg(table, keyField, text)
                 .arg(width)
                 .arg(prefix));
        return std::nullopt;
    }
    return Value::text(prefix + text.rightJustified(digits, QLatin1Char('0')));
}

std::optional<qint64> Connection::nextBranchKeyNumber(const QString &table, const QString &keyField, int digits, QString &prefix)
{
    if (dialect_ != Dialect::SQLite && dialect_ != Dialect::PostgreSQL) {
        fail(QStringLiteral("branch keys are drawn on SQLite and PostgreSQL databases only"));
        return std::nullopt;
    }
    const int span = std::max(digits, 1);
    const Value lowest = Value::text(QString(span, QLatin1Char('0')));
    const Value highest = Value::text(QString(span, QLatin1Char('9')));
    // The highest key of this prefix in the table, found in the key's index: the keys of one
    // prefix and width sort as their numbers.
    const QString highestOwn = QStringLiteral("(SELECT %1 FROM %2 WHERE %1 >= s.p || ? AND %1 <= s.p || ? ORDER BY %1 DESC LIMIT 1)")
                                   .arg(keyField, table);
    // A draw that lands at or below that key moves the source past it and draws again; more than
    // one such move means other connections keep taking keys in beside this one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<std::vector<std::vector<QVariant>>> rows;
        qint64 number = 0;
        if (dialect_ == Dialect::PostgreSQL) {
            rows = rawRows(QStringLiteral("SELECT s.p, s.n, %1 FROM (SELECT TRIM(getdbc_id()) AS p, nextval('sq_%2_%3') AS n) s")
                               .arg(highestOwn, table, keyField),
                           {lowest, highest});
            if (!rows) return std::nullopt;
            number = rows->empty() ? 0 : rows->front()[1].toLongLong();
        } else {
            const auto drawn = nextKey(table, keyField);
            if (!drawn) return std::nullopt;
            number = *drawn;
            rows = rawRows(QStringLiteral("SELECT s.p, 0, %1 FROM (SELECT TRIM(getdbc_id()) AS p) s").arg(highestOwn),
                           {lowest, highest});
            if (!rows) return std::nullopt;
        }
        if (rows->empty() || rows->front()[0].isNull()) {
            fail(QStringLiteral("the database has no branch prefix"));
            return std::nullopt;
        }
        prefix = rows->front()[0].toString();
        if (!isBranchPrefix(prefix)) {
            fail(QStringLiteral("the database's branch prefix \"%1\" is not two digits or capital letters").arg(prefix));
            return std::nullopt;
        }
        const QString top = rows->front()[2].toString();
        // A key of this prefix and width that is not all digits sorts among them; it numbers nothing.
        qint64 taken = 0;
        if (!top.isEmpty()) {
            const QStringView digitsPart = QStringView(top).mid(branchPrefixWidth);
            if (allDigits(digitsPart)) taken = digitsPart.toLongLong();
            else if (!highestNumberedKey(table, keyField, prefix, span, taken)) return std::nullopt;
        }
        if (taken < number) return number;
        if (!skipKeysTo(table, keyField, number, taken)) return std::nullopt;
    }
    fail(QStringLiteral("the key source of %1.%2 could not move past the keys taken in beside it").arg(table, keyField));
    return std::nullopt;
}

bool Connection::highestNumberedKey(const QString &table, const QString &keyField, const QString &prefix, int digits,
                                    qint64 &number)
{
    const bool sqlite = dialect_ == Dialect::SQLite;
    QString pattern = sqlite ? prefix : QStringLiteral("^") + prefix;
    pattern += sqlite ? QStringLiteral("[0-9]").repeated(digits) : QStringLiteral("[0-9]{%1}$").arg(digits);
    const auto rows = rawRows(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 %3 ?")
                                  .arg(keyField, table, sqlite ? QStringLiteral("GLOB") : QStringLiteral("~")),
                              {Value::text(pattern)});
    if (!rows) return false;
    number = rows->empty() || rows->front().front().isNull() ? 0
                                                             : rows->front().front().toString().mid(branchPrefixWidth).toLongLong();
    return true;
}

bool Connection::skipKeysTo(const QString &table, const QString &keyField, qint64 drawn, qint64 highest)
{
    if (dialect_ == Dialect::PostgreSQL) {
        // Drawing the numbers in between moves the sequence forward for every connection at once
        // and never back; setval could undo what another connection drew meanwhile.
        return rawRows(QStringLiteral("SELECT MAX(v) FROM (SELECT nextval('sq_%1_%2') AS v FROM generate_series(1, ?)) g")
                           .arg(table, keyField),
                       {Value::integer(highest - drawn)})
            .has_value();
    }
    KeyBlock &block = keyBlocks_[table + QLatin1Char('.') + keyField];
    if (highest + 1 <= block.next) return true;
    if (highest + 1 < block.end) block.next = highest + 1;
    else block.next = block.end = highest + 1;
    return true;
}

} // namespace engine
