// Writing 10,000 changed rows back: a buffered cursor saved through SaveUnit (conflict-checked
// UPDATEs built from the pending rows) beside the same rows written by the database's C API: one
// prepared UPDATE by key, bound and run row by row in one transaction (sqlite3 on SQLite, the
// ODBC API over PostgreSQL when NCTS_TEST_ODBC holds a connection text). Each side writes a table
// of its own with the same rows, so neither disturbs the other's conflict check. The values to
// write are made before the timed region on both sides: into the cursor for the program, into
// arrays for the baseline.

#include "benchpairs.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/saveunit.h"
#include "engine/schema.h"
#include "engine/writeback.h"

#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using engine::Value;

namespace {

constexpr int kRows = 10000;

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_writeback: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

QString odbcText() { return QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")); }

/// The text every pass writes into row i, a value the row does not hold yet.
QString nazivFor(int pass, int i) { return QStringLiteral("P%1 stavka %2").arg(pass).arg(i); }
double kolicinaFor(int pass, int i) { return pass % 1000 + i * 0.001; }

/// A database holding kRows rows in each of the tables stavka (the program's) and stavka_c (the
/// baseline's), built once per engine; the PostgreSQL schema is dropped at the end.
class BenchDatabase {
public:
    explicit BenchDatabase(bool odbc) : odbc_(odbc) {}
    ~BenchDatabase()
    {
        if (schema_.isEmpty()) return;
        engine::Connection conn;
        if (conn.openOdbc(odbcText())) conn.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema_));
    }

    QString sqlitePath() const { return dir_.filePath(QStringLiteral("bench.sqlite")); }
    const QString &schema() const { return schema_; }

    void open(engine::Connection &conn)
    {
        if (!odbc_) {
            if (!conn.openNative(sqlitePath())) die("open", conn.lastError());
        } else {
            if (!conn.openOdbc(odbcText())) die("ODBC open", conn.lastError());
            if (schema_.isEmpty()) {
                schema_ = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
                if (!conn.exec(QStringLiteral("CREATE SCHEMA ") + schema_)) die("schema", conn.lastError());
            }
            if (!conn.exec(QStringLiteral("SET search_path TO ") + schema_)) die("search path", conn.lastError());
        }
        if (!built_) build(conn);
    }

private:
    void build(engine::Connection &conn)
    {
        engine::Schema schema;
        QString error;
        QString text;
        for (const char *table : {"stavka", "stavka_c"})
            text += QStringLiteral("TABLE %1\nuq_id I NOT NULL\nid_parent I\nnaziv C(30)\nkolicina N(10,3)\ndatum D\nKEY uq_id\n")
                        .arg(QLatin1String(table));
        if (!schema.addChangeText(1, text, &error) || !schema.migrate(conn, &error) || !conn.begin()) die("schema", error);
        for (const char *table : {"stavka", "stavka_c"}) {
            const QString insert = QStringLiteral("INSERT INTO %1 (uq_id, id_parent, naziv, kolicina, datum) VALUES (?, ?, ?, ?, ?)")
                                       .arg(QLatin1String(table));
            for (int i = 1; i <= kRows; ++i)
                if (!conn.exec(insert, {Value::integer(i), Value::integer(i % 100), Value::text(QStringLiteral("Stavka %1").arg(i)),
                                        Value::number(i * 0.5, 3), Value::date(QDate(2024, 1, 1).addDays(i % 300))}))
                    die("fill", conn.lastError());
        }
        if (!conn.commit()) die("fill", conn.lastError());
        built_ = true;
    }

    bool odbc_;
    QTemporaryDir dir_;
    QString schema_;
    bool built_ = false;
};

/// The values of one pass as the C APIs bind them.
struct PassValues {
    std::vector<std::string> naziv;
    std::vector<double> kolicina;

    void make(int pass)
    {
        naziv.resize(kRows);
        kolicina.resize(kRows);
        for (int i = 1; i <= kRows; ++i) {
            naziv[std::size_t(i - 1)] = nazivFor(pass, i).toStdString();
            kolicina[std::size_t(i - 1)] = kolicinaFor(pass, i);
        }
    }
};

const char *const kRawUpdate = "UPDATE stavka_c SET naziv = ?, kolicina = ? WHERE uq_id = ?";

/// The program's side: the table's rows in a table-buffered cursor, saved through a SaveUnit.
struct ProgramSide {
    engine::Connection conn;
    std::unique_ptr<engine::Cursor> cursor;
    engine::SaveUnit unit;
    int nazivField = -1, kolicinaField = -1;
    int pass = 0;

    explicit ProgramSide(BenchDatabase &db)
    {
        db.open(conn);
        auto rs = conn.query(QStringLiteral("SELECT * FROM stavka ORDER BY uq_id"));
        if (!rs || rs->rows.size() != std::size_t(kRows)) die("read", conn.lastError());
        cursor = std::make_unique<engine::Cursor>(QStringLiteral("stavka"), rs->fields);
        cursor->setBufferMode(engine::BufferMode::Table);
        cursor->loadRows(std::move(rs->rows));
        QString error;
        const auto target = engine::UpdateTarget::forTable(conn, *cursor, QStringLiteral("stavka"), QStringLiteral("uq_id"), &error);
        if (!target) die("target", error);
        unit.add(*cursor, *target);
        nazivField = cursor->fieldIndex(QStringLiteral("naziv"));
        kolicinaField = cursor->fieldIndex(QStringLiteral("kolicina"));
    }
    void prepare()
    {
        ++pass;
        for (int r = 1; r <= kRows; ++r) {
            cursor->replaceAt(r, nazivField, Value::text(nazivFor(pass, r)));
            cursor->replaceAt(r, kolicinaField, Value::number(kolicinaFor(pass, r), 3));
        }
    }
    void save()
    {
        QString error;
        if (!unit.save(conn, &error)) die("save", error);
    }
};

/// The baseline on SQLite: a connection of its own on the same file, the statement prepared once.
struct SqliteSide {
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
    PassValues values;
    int pass = 500000;

    explicit SqliteSide(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_busy_timeout(db, 5000) != SQLITE_OK
            || sqlite3_prepare_v2(db, kRawUpdate, -1, &update, nullptr) != SQLITE_OK)
            die("sqlite3", QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~SqliteSide()
    {
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void exec(const char *sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) die(sql, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    void save()
    {
        exec("BEGIN IMMEDIATE");
        for (int i = 1; i <= kRows; ++i) {
            const std::string &t = values.naziv[std::size_t(i - 1)];
            sqlite3_bind_text(update, 1, t.data(), int(t.size()), SQLITE_STATIC);
            sqlite3_bind_double(update, 2, values.kolicina[std::size_t(i - 1)]);
            sqlite3_bind_int64(update, 3, i);
            if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(db) != 1) die("update", QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_reset(update);
        }
        exec("COMMIT");
    }
};

bool odbcOk(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

/// The baseline over PostgreSQL: the ODBC API with autocommit off, the statement prepared once
/// and its parameters bound to buffers that each row fills.
struct OdbcSide {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT update = SQL_NULL_HSTMT;
    char nazivBuffer[128] = {};
    SQLLEN nazivLength = 0;
    double kolicinaValue = 0;
    SQLBIGINT key = 0;
    PassValues values;
    int pass = 500000;

    explicit OdbcSide(const QString &schema)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QByteArray text = odbcText().toUtf8();
        if (!odbcOk(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)))
            die("SQLDriverConnect", QStringLiteral("failed"));
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        QByteArray path = (QStringLiteral("SET search_path TO ") + schema).toUtf8();
        if (!odbcOk(SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(path.data()), SQL_NTS))) die("search path", schema);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &update);
        QByteArray sql(kRawUpdate);
        if (!odbcOk(SQLPrepare(update, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS))) die("SQLPrepare", QString::fromLatin1(kRawUpdate));
        SQLBindParameter(update, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0, nazivBuffer, sizeof nazivBuffer, &nazivLength);
        SQLBindParameter(update, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &kolicinaValue, 0, nullptr);
        SQLBindParameter(update, 3, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &key, 0, nullptr);
    }
    ~OdbcSide()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, update);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    void save()
    {
        for (int i = 1; i <= kRows; ++i) {
            const std::string &t = values.naziv[std::size_t(i - 1)];
            std::memcpy(nazivBuffer, t.data(), t.size());
            nazivLength = SQLLEN(t.size());
            kolicinaValue = values.kolicina[std::size_t(i - 1)];
            key = i;
            SQLLEN changed = 0;
            if (!odbcOk(SQLExecute(update)) || !odbcOk(SQLRowCount(update, &changed)) || changed != 1)
                die("SQLExecute", QString::fromLatin1(kRawUpdate));
        }
        if (!odbcOk(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT))) die("SQLEndTran", QStringLiteral("commit"));
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchDatabase sqliteDb(false);
    ProgramSide sqliteProgram(sqliteDb);
    SqliteSide sqliteRaw(sqliteDb.sqlitePath());
    benchpairs::registerPair(
        "BM_SaveVsRawUpdates/sqlite", "buffered save of 10,000 rows / raw sqlite3 UPDATEs", 1.5, [&] { sqliteRaw.save(); },
        [&] { sqliteProgram.save(); }, [&] { sqliteRaw.values.make(++sqliteRaw.pass); }, [&] { sqliteProgram.prepare(); });

    std::unique_ptr<BenchDatabase> pgDb;
    std::unique_ptr<ProgramSide> pgProgram;
    std::unique_ptr<OdbcSide> pgRaw;
    if (!odbcText().isEmpty()) {
        pgDb = std::make_unique<BenchDatabase>(true);
        pgProgram = std::make_unique<ProgramSide>(*pgDb);
        pgRaw = std::make_unique<OdbcSide>(pgDb->schema());
        benchpairs::registerPair(
            "BM_SaveVsRawUpdates/odbc", "buffered save of 10,000 rows / raw ODBC UPDATEs (PostgreSQL)", 1.5,
            [&] { pgRaw->save(); }, [&] { pgProgram->save(); }, [&] { pgRaw->values.make(++pgRaw->pass); },
            [&] { pgProgram->prepare(); });
    } else {
        std::printf("NCTS_TEST_ODBC is not set (scripts/bench sets it): the PostgreSQL pair is not measured\n");
    }

    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    // The PostgreSQL schema is dropped while the drivers are still loaded.
    pgRaw.reset();
    pgProgram.reset();
    pgDb.reset();
    return 0;
}
