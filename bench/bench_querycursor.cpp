// Filling a cursor of 100,000 rows through crecursor, beside reading the same rows with the
// database's own C API into a std::vector of structs (the baseline): SQLite through
// sqlite3_prepare/step, and PostgreSQL through the raw ODBC API (SQLExecDirect/SQLFetch/
// SQLGetData). The PostgreSQL pair runs only when NCTS_TEST_ODBC holds an ODBC connection
// text (scripts/bench starts such a cluster). Timed in pairs (benchpairs.h).

#include "benchpairs.h"

#include "base/appset.h"
#include "base/querycursor.h"

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/schema.h"

#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares two ways to get the same 100,000 rows into memory, on one or two databases.
// sqlitePath() and pgDatabase() build the table on their first call, with the same generated
// values, and main makes those calls before it registers a pair, so the building is not timed. The
// baselines readSqlite() and OdbcHandles::read() leave their rows in plainResult(), while
// fillCursor() leaves a cursor named artikl_q in the session. Both results outlive the timed call
// and are freed by freePlain and freeCursor. Each reader stops the program when the row count is
// not kRows.
constexpr int kRows = 100000;
// The column order is a contract with both baselines, which read by position: sqlite3 counts the
// columns from 0 to 6, ODBC from 1 to 7. A column added or moved here must be changed in
// readSqlite(), OdbcHandles::read() and kSchema too.
const char *const kSelect = "SELECT uq_id, sifra, naziv, iznos, datum, vrijeme, aktivan FROM artikl ORDER BY uq_id";

const char *const kSchema = "TABLE artikl\nuq_id I NOT NULL\nsifra C(10)\nnaziv C(40)\niznos N(12,2)\ndatum D\n"
                            "vrijeme T\naktivan L\nKEY uq_id\n";

/// One row as a plain program would keep it.
struct PlainRow {
    long long uq_id = 0;
    std::string sifra;
    std::string naziv;
    double iznos = 0;
    std::string datum;
    std::string vrijeme;
    int aktivan = 0;
};

// std::exit runs the destructors of finished statics, so a schema already built by pgDatabase() is
// still dropped when a later step fails.
[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_querycursor: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

void migrate(engine::Connection &conn)
{
    engine::Schema schema;
    QString error;
    if (!schema.addChangeText(1, QString::fromLatin1(kSchema), &error) || !schema.migrate(conn, &error))
        die("schema", error + conn.lastError());
}

// --- SQLite -------------------------------------------------------------------------------

/// A SQLite database file of kRows rows, built once.
const QString &sqlitePath()
{
    // The folder is a static declared before the path, so it exists when the lambda below runs,
    // and its files are removed when the program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
        engine::Connection conn;
        if (!conn.openNative(file)) die("open", conn.lastError());
        migrate(conn);
        // The counter n runs from 1 to kRows inside SQLite, so one statement makes the whole
        // table. Row 1 gets 'A1', 1.25, 2024-01-02, 08:00:01 and 1; row 300 is back at 2024-01-01,
        // as 300 % 300 is 0. The blank after the % in i % 1000 keeps arg() from taking it for a
        // place marker, so %1 is the one text replaced.
        const QString fill = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO artikl (uq_id, sifra, naziv, iznos, datum, vrijeme, aktivan) "
            "SELECT i, 'A' || i, 'Naziv artikla ' || i, (i % 1000) * 1.25, date('2024-01-01', '+' || (i % 300) || ' days'), "
            "datetime('2024-01-01 08:00:00', '+' || i || ' seconds'), i % 2 FROM n")
                                 .arg(kRows);
        if (!conn.exec(fill)) die("fill", conn.lastError());
        return file;
    }();
    return path;
}

// The text is asked for before its byte count, because the first call may convert the value and
// the count must be that of the converted text. SQLite's pointer is valid only until the next
// step, hence the copy. A NULL column becomes an empty string.
std::string columnText(sqlite3_stmt *st, int i)
{
    const unsigned char *t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char *>(t), std::size_t(sqlite3_column_bytes(st, i))) : std::string();
}

/// The baseline's rows of the last read; freed before the next read, untimed, as the program's
/// cursor is closed before the next fill.
std::vector<PlainRow> &plainResult()
{
    static std::vector<PlainRow> rows;
    return rows;
}

/// Reads every row of the select through an open SQLite handle into plain structs.
void readSqlite(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr) != SQLITE_OK) die("prepare", QString::fromUtf8(sqlite3_errmsg(db)));
    std::vector<PlainRow> rows;
    // The loop ends on an error just as on the last row; the row count checked below tells the two
    // apart.
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainRow r;
        r.uq_id = sqlite3_column_int64(st, 0);
        r.sifra = columnText(st, 1);
        r.naziv = columnText(st, 2);
        r.iznos = sqlite3_column_double(st, 3);
        r.datum = columnText(st, 4);
        r.vrijeme = columnText(st, 5);
        r.aktivan = sqlite3_column_int(st, 6);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    if (rows.size() != std::size_t(kRows)) die("read", QStringLiteral("wrong row count"));
    // Moving hands over the buffer without copying rows. The old vector was emptied by freePlain
    // before the timed call, so no time goes into freeing it here.
    plainResult() = std::move(rows);
}

/// Fills the cursor artikl_q of the current data session through crecursor on `conn`.
void fillCursor(engine::Connection &conn)
{
    // The connection is set on every call because the SQLite and PostgreSQL pairs share this one
    // setting, and each fill must run on its own database.
    base::appset().connection = &conn;
    if (base::crecursor(QString::fromLatin1(kSelect), QStringLiteral("artikl_q")) != kRows)
        die("crecursor", QStringLiteral("wrong row count"));
    base::appset();
}

// --- PostgreSQL over ODBC -----------------------------------------------------------------

QString odbcText() { return QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")); }

/// A schema of its own on the PostgreSQL test cluster with kRows rows, built once and
/// dropped at the end of the run; empty without NCTS_TEST_ODBC.
struct PgDatabase {
    QString schema;

    PgDatabase()
    {
        if (odbcText().isEmpty()) return;
        engine::Connection conn;
        if (!conn.openOdbc(odbcText())) die("ODBC open", conn.lastError());
        // The Id128 form is bare hex digits without braces or hyphens, so the name can stand
        // unquoted in SQL. A schema that stays empty also serves as the flag for no PostgreSQL:
        // main and the destructor both test it.
        schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // The search path must be set before migrate(), so that the table lands in the new schema.
        // It belongs to one connection, which is why OdbcHandles and main set it again on theirs.
        if (!conn.exec(QStringLiteral("CREATE SCHEMA ") + schema) || !conn.exec(QStringLiteral("SET search_path TO ") + schema))
            die("schema", conn.lastError());
        migrate(conn);
        // Gives the same values as the SQLite fill: a date plus an integer adds days, and i
        // seconds are added to 08:00:00. Row 100,000 lies 27 h 46 min 40 s later, at 2024-01-02
        // 11:46:40.
        const QString fill = QStringLiteral(
            "INSERT INTO artikl (uq_id, sifra, naziv, iznos, datum, vrijeme, aktivan) "
            "SELECT i, 'A' || i, 'Naziv artikla ' || i, (i % 1000) * 1.25, DATE '2024-01-01' + (i % 300), "
            "TIMESTAMP '2024-01-01 08:00:00' + i * INTERVAL '1 second', i % 2 FROM generate_series(1, %1) AS i")
                                 .arg(kRows);
        if (!conn.exec(fill)) die("fill", conn.lastError());
    }
    ~PgDatabase()
    {
        if (schema.isEmpty()) return;
        // Opens a connection of its own, since main has closed the others by the time this static
        // is destroyed. CASCADE removes the table along with the schema.
        engine::Connection conn;
        if (conn.openOdbc(odbcText())) conn.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
};

PgDatabase &pgDatabase()
{
    static PgDatabase db;
    return db;
}

constexpr const char *kNoOdbc = "NCTS_TEST_ODBC is not set (scripts/test sets it): the PostgreSQL pair is skipped";

// A success with info is still a success, while SQL_NO_DATA is not, which is what ends the fetch
// loop in read().
bool odbcOk(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string odbcColumnText(SQLHSTMT st, SQLUSMALLINT column)
{
    char buffer[256];
    SQLLEN length = 0;
    // NULL is reported as a negative length, so it has to be sorted out before the length is used
    // as a size.
    if (!odbcOk(SQLGetData(st, column, SQL_C_CHAR, buffer, sizeof buffer, &length)) || length == SQL_NULL_DATA)
        return std::string();
    // For a value that did not fit, the driver reports the full length and not the part it stored.
    // Of 300 bytes the buffer holds 255 and the closing zero, so the length is cut to 255.
    return std::string(buffer, std::size_t(std::min<SQLLEN>(length, SQLLEN(sizeof buffer - 1))));
}

// Writes the form that date() gives in the SQLite fill, such as 2024-01-02. The casts make the
// short ODBC fields match %d and %u.
std::string dateText(const SQL_DATE_STRUCT &d)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(d.year), unsigned(d.month), unsigned(d.day));
    return buffer;
}

// Writes the form of SQLite's datetime(), such as 2024-01-01 08:00:01; a fraction of a second is
// dropped.
std::string timestampText(const SQL_TIMESTAMP_STRUCT &t)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u", int(t.year), unsigned(t.month), unsigned(t.day),
                  unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return buffer;
}

/// A raw ODBC connection on the benchmark's schema.
struct OdbcHandles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;

    // Needs a built pgDatabase() with a schema name, which main checks first. The ODBC version
    // must be set on the environment before a connection is allocated from it. SQL_DRIVER_NOPROMPT
    // keeps the driver from opening a dialog.
    OdbcHandles()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QByteArray text = odbcText().toUtf8();
        if (!odbcOk(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)))
            die("SQLDriverConnect", QStringLiteral("failed"));
        QByteArray path = (QStringLiteral("SET search_path TO ") + pgDatabase().schema).toUtf8();
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(path.data()), SQL_NTS);
        // Closes any result but keeps the statement handle, which read() uses again in each pass.
        SQLFreeStmt(st, SQL_CLOSE);
    }
    // Handles go in the reverse of the order they were made: ODBC does not free a connection that
    // is still connected, nor an environment that still has connections.
    ~OdbcHandles()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    void read()
    {
        QByteArray select(kSelect);
        if (!odbcOk(SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(select.data()), SQL_NTS))) die("SQLExecDirect", "failed");
        std::vector<PlainRow> rows;
        while (odbcOk(SQLFetch(st))) {
            PlainRow r;
            // The indicator is passed for each typed column even though it is not looked at,
            // because ODBC treats a NULL value without one as an error. The columns are fetched in
            // rising order, which is the order every driver supports.
            SQLLEN ind = 0;
            SQLBIGINT id = 0;
            SQLGetData(st, 1, SQL_C_SBIGINT, &id, 0, &ind);
            r.uq_id = id;
            r.sifra = odbcColumnText(st, 2);
            r.naziv = odbcColumnText(st, 3);
            SQLGetData(st, 4, SQL_C_DOUBLE, &r.iznos, 0, &ind);
            // Cleared for each row, as SQLGetData leaves the target alone on NULL; such a date
            // would read 0000-00-00 and not repeat the row before.
            SQL_DATE_STRUCT d{};
            SQLGetData(st, 5, SQL_C_TYPE_DATE, &d, 0, &ind);
            r.datum = dateText(d);
            SQL_TIMESTAMP_STRUCT t{};
            SQLGetData(st, 6, SQL_C_TYPE_TIMESTAMP, &t, 0, &ind);
            r.vrijeme = timestampText(t);
            SQLSMALLINT a = 0;
            SQLGetData(st, 7, SQL_C_SSHORT, &a, 0, &ind);
            r.aktivan = a;
            rows.push_back(std::move(r));
        }
        // The statement cannot be executed again in the next pass while its cursor is open.
        SQLFreeStmt(st, SQL_CLOSE);
        if (rows.size() != std::size_t(kRows)) die("read", QStringLiteral("wrong row count"));
        plainResult() = std::move(rows);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Static, like the connections below, so that the lambdas can use it without capturing it.
    static engine::DataSession session;
    engine::SessionGuard guard(session);
    // Before each timed side the previous result goes: the cursor is closed, the structs freed.
    static const auto freeCursor = [] { session.close(QStringLiteral("artikl_q")); };
    static const auto freePlain = [] { plainResult() = {}; };

    static sqlite3 *raw = nullptr;
    // This first call of sqlitePath() builds the database. The baseline and the program then read
    // the same file, each through a connection of its own.
    if (sqlite3_open_v2(sqlitePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("sqlite3_open", QString::fromUtf8(sqlite3_errmsg(raw)));
    static engine::Connection sqliteConn;
    if (!sqliteConn.openNative(sqlitePath())) die("open", sqliteConn.lastError());
    benchpairs::registerPair(
        "BM_CrecursorVsCApi/sqlite", "cursor fill of 100,000 rows (crecursor) / sqlite3 C API", 1.3,
        [] { readSqlite(raw); }, [] { fillCursor(sqliteConn); }, freePlain, freeCursor);

    // Held by pointer because the constructor connects at once, which must not happen when no
    // PostgreSQL is configured.
    static std::unique_ptr<OdbcHandles> odbc;
    static engine::Connection odbcConn;
    if (!pgDatabase().schema.isEmpty()) {
        odbc = std::make_unique<OdbcHandles>();
        if (!odbcConn.openOdbc(odbcText()) || !odbcConn.exec(QStringLiteral("SET search_path TO ") + pgDatabase().schema))
            die("ODBC open", odbcConn.lastError());
        benchpairs::registerPair(
            "BM_CrecursorVsCApi/odbc", "cursor fill of 100,000 rows (crecursor) / ODBC API (PostgreSQL)", 1.5,
            [] { odbc->read(); }, [] { fillCursor(odbcConn); }, freePlain, freeCursor);
    } else {
        std::printf("%s\n", kNoOdbc);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    // Cursors, rows and connections are released here and not left to static destruction, so they
    // are gone before ~PgDatabase drops the schema at exit.
    session.closeAll();
    plainResult() = {};
    odbc.reset();
    odbcConn.close();
    sqliteConn.close();
    sqlite3_close(raw);
    return 0;
}
