#include "connection.h"

#include "odbcread.h"
#include "sqliteread.h"
#include "sqlitewrite.h"
#include "sqlvalues.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

std::atomic<int> connectionCounter{0};

/// Prepared statements kept for reuse at most; the cache starts afresh beyond this.
constexpr std::size_t kStatementCacheLimit = 64;

/// The value of the DRIVER= item of a connection text, braces removed, in upper case.
QString driverName(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"((?:^|;)\s*DRIVER\s*=\s*(\{[^}]*\}|[^;]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return QString();
    QString name = m.captured(1).trimmed();
    if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}'))) name = name.mid(1, name.size() - 2);
    return name.trimmed().toUpper();
}

} // namespace

Dialect dialectOfConnectionText(const QString &connectionText)
{
    const QString driver = driverName(connectionText);
    if (driver.contains(QLatin1String("POSTGRES"))) return Dialect::PostgreSQL;
    if (driver.contains(QLatin1String("SQL SERVER")) || driver.contains(QLatin1String("SQL NATIVE CLIENT"))
        || driver.contains(QLatin1String("ODBC DRIVER")))
        return Dialect::SqlServer;
    return Dialect::OtherOdbc;
}

QString redactConnectionText(const QString &connectionText)
{
    // Every item whose name ends in PWD, PASSWORD or PASSWD (SSLPASSWORD, SSLKEYPWD...). A braced
    // value may hold ";" itself; an unbraced one ends at the next ";".
    static const QRegularExpression re(
        QStringLiteral(R"(\b([A-Za-z_]*(?:PWD|PASSWORD|PASSWD))(\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = connectionText;
    out.replace(re, QStringLiteral("\\1\\2***"));
    return out;
}

Connection::Connection()
    : connectionName_(QStringLiteral("engine_connection_%1").arg(connectionCounter.fetch_add(1)))
{
}

Connection::~Connection()
{
    lifetime_.end();
    close();
}

namespace {
StatementObserver &statementObserver()
{
    static StatementObserver observer;
    return observer;
}

void observe(const QString &sql)
{
    if (const StatementObserver &observer = statementObserver()) observer(sql);
}
} // namespace

StatementObserver setStatementObserver(StatementObserver observer)
{
    return std::exchange(statementObserver(), std::move(observer));
}

bool Connection::fail(const QString &message, const QString &code)
{
    lastError_ = redactConnectionText(message);
    lastErrorCode_ = code;
    refusedValue_ = false;
    return false;
}

bool Connection::failQuery(const QSqlQuery &q, const QString &what)
{
    const QSqlError err = q.lastError();
    QString text = err.text().trimmed();
    if (text.isEmpty()) text = what;
    return fail(text, err.nativeErrorCode());
}

bool Connection::isOpen() const { return db_.isValid() && db_.isOpen(); }

bool Connection::openNative(const QString &path)
{
    close();
    // SQLite counts every block it takes and frees under a lock of the whole process unless
    // told not to before its first use; nothing here reads those counts. (Once SQLite is in use
    // the call is refused and changes nothing.)
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)uncounted;
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    if (!db_.isValid()) return fail(QStringLiteral("the SQLite driver of Qt SQL is not available"));
    db_.setDatabaseName(path);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        const QSqlError err = db_.lastError();
        fail(err.text(), err.nativeErrorCode());
        close();
        return false;
    }
    engine_ = EngineKind::Native;
    dialect_ = Dialect::SQLite;
    nativePath_ = path;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        failQuery(q, QStringLiteral("the journal mode could not be set"));
        q = QSqlQuery();
        close();
        return false;
    }
    // LIKE compares letter case as PostgreSQL's does, so a prefix search finds the same rows
    // on both engines (SQLite's own LIKE folds the ASCII letters only).
    if (!q.exec(QStringLiteral("PRAGMA case_sensitive_like = ON"))) {
        failQuery(q, QStringLiteral("the comparison of letter case could not be set"));
        q = QSqlQuery();
        close();
        return false;
    }
    // A page cache of 16 MiB (SQLite's own default is 2 MiB): a window over a table of a hundred
    // thousand rows reads its first screen from pages scattered through the file, and with the
    // small cache every new read of the same screen fetched them again. The cache holds only
    // pages that were read, so a small database costs no more.
    if (!q.exec(QStringLiteral("PRAGMA cache_size = -16384"))) {
        failQuery(q, QStringLiteral("the page cache could not be set"));
        q = QSqlQuery();
        close();
        return false;
    }
    q = QSqlQuery();
    if (!registerNativeFunctions()) {
        const QString message = lastError_;
        close();
        return fail(message);
    }
    return true;
}

bool Connection::openOdbc(const QString &connectionText)
{
    close();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
    if (!db_.isValid()) return fail(QStringLiteral("the ODBC driver of Qt SQL is not available"));
    db_.setDatabaseName(connectionText);
    if (!db_.open()) {
        const QSqlError err = db_.lastError();
        fail(err.text(), err.nativeErrorCode());
        close();
        return false;
    }
    engine_ = EngineKind::Odbc;
    dialect_ = dialectOfConnectionText(connectionText);
    connectionText_ = connectionText;
    return true;
}

void Connection::close()
{
    if (isOpen() && depth_ > 0) {
        if (engine_ == EngineKind::Odbc) db_.rollback();
        else execPlain(QStringLiteral("ROLLBACK"));
    }
    depth_ = 0;
    txRolledBack();
    clearStatements();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    nativePath_.clear();
    connectionText_.clear();
    catalogueLoaded_ = false;
    catalogue_.clear();
    // What was learnt of the tables belongs to the database just closed.
    indexes_.clear();
    uniqueFields_.clear();
    keyBlocks_.clear();
    keysPending_ = false;
}

QString Connection::redactedConnectionText() const { return redactConnectionText(connectionText_); }

void Connection::clearStatements()
{
    statements_.clear();
    if (nativeStatements_) nativeStatements_->clear();
}

bool Connection::prepareAndBind(QSqlQuery &q, const QString &sql, const std::vector<Value> &params)
{
    if (!q.prepare(sql)) return failQuery(q, QStringLiteral("the statement could not be prepared"));
    for (std::size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), sqlvalues::toBound(params[i], dialect_));
    return true;
}

bool Connection::execPlain(const QString &sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql)) return failQuery(q, QStringLiteral("the statement failed"));
    return true;
}

bool Connection::exec(const QString &sql, const std::vector<Value> &params, int *rowsAffected)
{
    if (engine_ == EngineKind::Native && !params.empty()) {
        sqlitewrite::Params bound;
        bound.values = params.data();
        bound.count = params.size();
        return execBound(sql, bound, rowsAffected);
    }
    if (rowsAffected) *rowsAffected = -1;
    if (!isOpen()) return fail(QStringLiteral("the database is not open"));
    if (const QString refused = sqlvalues::nulRefusal(sql, params); !refused.isEmpty()) {
        fail(refused);
        refusedValue_ = true;
        return false;
    }
    observe(sql);
    if (engine_ == EngineKind::Native) {
        // Outside a transaction a statement takes the write lock alone: another program's lock
        // is waited for as a save's BEGIN waits for it. Inside one, the lock is held already.
        const auto once = [&] {
            QSqlQuery q(db_);
            if (!q.exec(sql)) return failQuery(q, QStringLiteral("the statement failed"));
            if (rowsAffected) *rowsAffected = q.numRowsAffected();
            return true;
        };
        return depth_ == 0 ? waitingForLock(once) : once();
    }
    if (params.empty()) {
        QSqlQuery q(db_);
        if (!q.exec(sql)) return failQuery(q, QStringLiteral("the statement failed"));
        if (rowsAffected) *rowsAffected = q.numRowsAffected();
        return true;
    }
    // Statements with parameters are the ones repeated row by row: keep them prepared.
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        if (statements_.size() >= kStatementCacheLimit) clearStatements();
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) return failQuery(q, QStringLiteral("the statement could not be prepared"));
        it = statements_.emplace(sql, std::move(q)).first;
    }
    QSqlQuery &q = it->second;
    for (std::size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), sqlvalues::toBound(params[i], dialect_));
    const bool ok = q.exec();
    if (!ok) {
        failQuery(q, QStringLiteral("the statement failed"));
        statements_.erase(it);
        return false;
    }
    if (rowsAffected) *rowsAffected = q.numRowsAffected();
    q.finish();
    return true;
}

bool Connection::execHeld(const QString &sql, const std::vector<const Value *> &params, int *rowsAffected)
{
    if (engine_ != EngineKind::Native || params.empty()) {
        std::vector<Value> values;
        values.reserve(params.size());
        for (const Value *v : params) values.push_back(*v);
        return exec(sql, values, rowsAffected);
    }
    sqlitewrite::Params bound;
    bound.pointers = params.data();
    bound.count = params.size();
    return execBound(sql, bound, rowsAffected);
}

bool Connection::execBound(const QString &sql, const sqlitewrite::Params &params, int *rowsAffected)
{
    if (rowsAffected) *rowsAffected = -1;
    // Kept native statements hold SQLite's handle only while the connection is open (closing
    // drops them), so a save's thousands of rows do not ask Qt's driver each time.
    const bool heldOpen = engine_ == EngineKind::Native && nativeStatements_ && nativeStatements_->handle();
    if (!heldOpen && !isOpen()) return fail(QStringLiteral("the database is not open"));
    if (const QString refused = sqlvalues::statementNulRefusal(sql); !refused.isEmpty()) {
        fail(refused);
        refusedValue_ = true;
        return false;
    }
    // The values are searched for NUL characters as they are bound (a save binds thousands of
    // rows, and the binding reads every character anyway); the statement is observed once they
    // pass, as it is sent. Outside a transaction a statement takes the write lock alone:
    // another program's lock is waited for as a save's BEGIN waits for it.
    if (depth_ == 0) return waitingForLock([&] { return execNative(sql, params, rowsAffected, &observe); });
    return execNative(sql, params, rowsAffected, &observe);
}

namespace {

/// A row of a result read whole, handed out as a scanned row.
class ResultRow final : public ScannedRow {
public:
    const std::vector<Value> *values = nullptr;
    QByteArrayView utf8(int column) const override
    {
        const Value &v = (*values)[std::size_t(column)];
        if (v.isNull()) return {};
        QByteArray &text = texts_[std::size_t(column)];
        text = v.toText().toUtf8();
        return text;
    }
    qint64 integer(int column) const override { return (*values)[std::size_t(column)].toInteger(); }
    double number(int column) const override { return (*values)[std::size_t(column)].toNumber(); }
    mutable std::vector<QByteArray> texts_;
};

} // namespace

bool Connection::scanRows(const QString &sql, const std::vector<Value> &params, const std::function<void(const ScannedRow &)> &each)
{
    if (engine_ == EngineKind::Native && isOpen()) {
        if (sqlite3 *h = sqliteread::nativeHandle(db_)) {
            if (const QString refused = sqlvalues::nulRefusal(sql, params); !refused.isEmpty()) {
                fail(refused);
                refusedValue_ = true;
                return false;
            }
            observe(sql);
            const sqlvalues::ReadOutcome out = sqliteread::scan(sqlitewrite::statementsOf(nativeStatements_, h), sql, params, each);
            if (!out.error.isEmpty()) return fail(out.error, out.code);
            return true;
        }
    }
    // Elsewhere the rows are read whole first, as a query reads them.
    const auto rs = query(sql, params, NullReading::AsNull);
    if (!rs) return false;
    ResultRow row;
    row.texts_.resize(rs->fields.size());
    for (const auto &r : rs->rows) {
        row.values = &r;
        each(row);
    }
    return true;
}

std::optional<ResultSet> Connection::query(const QString &sql, const std::vector<Value> &params, NullReading nulls)
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    if (const QString refused = sqlvalues::nulRefusal(sql, params); !refused.isEmpty()) {
        fail(refused);
        refusedValue_ = true;
        return std::nullopt;
    }
    if (!ensureCatalogue()) return std::nullopt;
    observe(sql);
    if (sqlite3 *h = engine_ == EngineKind::Native ? sqliteread::nativeHandle(db_) : nullptr) {
        // Large results are read straight from SQLite, without Qt's per-cell value cache.
        sqliteread::Outcome out = sqliteread::query(sqlitewrite::statementsOf(nativeStatements_, h), sql, params, nulls, catalogue_);
        if (!out.result) {
            fail(out.error, out.code);
            return std::nullopt;
        }
        return std::move(out.result);
    }
    if (engine_ == EngineKind::Odbc && odbcread::available(db_)) {
        // Likewise over ODBC.
        sqlvalues::ReadOutcome out = odbcread::query(db_, sql, params, nulls, catalogue_, dialect_);
        if (!out.result) {
            fail(out.error, out.code);
            return std::nullopt;
        }
        return std::move(out.result);
    }
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!prepareAndBind(q, sql, params)) return std::nullopt;
    if (!q.exec()) {
        failQuery(q, QStringLiteral("the query failed"));
        return std::nullopt;
    }

    ResultSet result;
    const QSqlRecord record = q.record();
    const int n = record.count();
    sqlvalues::ResultReader reader(dialect_, nulls);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = record.field(i);
        const FieldDef *known = nullptr;
        // Qt's ODBC driver may hand the table name back with NULs and stray bytes behind it.
        QString table = f.tableName();
        if (const qsizetype nul = table.indexOf(QChar(0)); nul >= 0) table.truncate(nul);
        table = table.trimmed().toLower();
        if (!table.isEmpty()) {
            const auto t = catalogue_.find(table);
            if (t != catalogue_.end()) {
                const int k = fieldIndex(t->second, f.name(), i);
                if (k >= 0) known = &t->second[std::size_t(k)];
            }
        }
        if (known) {
            FieldDef def = *known;
            def.name = f.name();
            reader.addKnownColumn(def);
        } else {
            reader.addComputedColumn(f.name(), f.metaType(), f.length(), f.precision());
        }
    }
    std::vector<QVariant> cells(static_cast<std::size_t>(n));
    while (q.next()) {
        for (int i = 0; i < n; ++i) cells[std::size_t(i)] = q.value(i);
        reader.addRow(cells);
    }
    if (q.lastError().type() != QSqlError::NoError) {
        failQuery(q, QStringLiteral("reading the rows failed"));
        return std::nullopt;
    }
    q.finish();
    reader.finish(result.fields, result.rows);
    return result;
}

QString Connection::savepointName(int level) const { return QStringLiteral("sp_%1").arg(level); }

bool Connection::begin()
{
    if (!isOpen()) return fail(QStringLiteral("the database is not open"));
    if (depth_ == 0) {
        if (keysPending_ && !reassertKeyBlocks()) return false;
        // A save takes the native database's write lock at its start, so it never fails half-way
        // for a lock; another program's lock is waited for here.
        const bool ok = engine_ == EngineKind::Odbc
                            ? db_.transaction()
                            : waitingForLock([this] { return execPlain(QStringLiteral("BEGIN IMMEDIATE")); });
        if (!ok) {
            if (engine_ == EngineKind::Odbc) fail(db_.lastError().text(), db_.lastError().nativeErrorCode());
            return false;
        }
        depth_ = 1;
        txOpened();
        return true;
    }
    const QString sp = savepointName(depth_ + 1);
    const QString sql = dialect_ == Dialect::SqlServer ? QStringLiteral("SAVE TRANSACTION ") + sp
                                                       : QStringLiteral("SAVEPOINT ") + sp;
    if (!execPlain(sql)) return false;
    ++depth_;
    txOpened();
    return true;
}

bool Connection::commit()
{
    if (!isOpen()) return fail(QStringLiteral("the database is not open"));
    if (depth_ == 0) return fail(QStringLiteral("no transaction is open"));
    if (depth_ > 1) {
        // SQL Server has no release: the savepoint's work simply joins the enclosing level.
        if (dialect_ != Dialect::SqlServer && !execPlain(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(depth_)))
            return false;
        --depth_;
        txReleased();
        return true;
    }
    bool ok = engine_ == EngineKind::Odbc ? db_.commit() : execPlain(QStringLiteral("COMMIT"));
    if (!ok) {
        if (engine_ == EngineKind::Odbc) fail(db_.lastError().text(), db_.lastError().nativeErrorCode());
        const QString message = lastError_, code = lastErrorCode_;
        rollback();
        return fail(message, code);
    }
    depth_ = 0;
    keysPending_ = false;
    txCommitted();
    return true;
}

bool Connection::rollback()
{
    if (!isOpen()) return fail(QStringLiteral("the database is not open"));
    if (depth_ == 0) return fail(QStringLiteral("no transaction is open"));
    bool ok = true;
    if (depth_ > 1) {
        const QString sp = savepointName(depth_);
        if (dialect_ == Dialect::SqlServer) {
            ok = execPlain(QStringLiteral("ROLLBACK TRANSACTION ") + sp);
        } else {
            ok = execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp)
                 && execPlain(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        }
        if (!ok) return false;
        --depth_;
        txRolledBack();
    } else {
        ok = engine_ == EngineKind::Odbc ? db_.rollback() : execPlain(QStringLiteral("ROLLBACK"));
        depth_ = 0;
        txRolledBack();
        if (!ok) {
            if (engine_ == EngineKind::Odbc) fail(db_.lastError().text(), db_.lastError().nativeErrorCode());
            return false;
        }
    }
    // A key block reserved inside the undone work must be written to the key table again,
    // or a later run would hand out its keys once more.
    if (keysPending_) reassertKeyBlocks();
    return true;
}

} // namespace engine
