#pragma once
// The raw baselines of the benchmarks that time a window's reads: a SELECT through the SQLite C
// API and through the ODBC C API, every value of every row read as text.

#include <QByteArray>
#include <QString>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rawqueries {

[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "raw query: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

/// Runs a SELECT through the SQLite C API, reading every value as text; the rows read.
inline int rawSqlite(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail("sqlite3_prepare", QString::fromUtf8(sqlite3_errmsg(db)));
    int rows = 0;
    std::vector<std::string> values;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char *t = sqlite3_column_text(st, c);
            values.emplace_back(t ? reinterpret_cast<const char *>(t) : "");
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

inline bool odbcOk(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

/// An ODBC connection through the C API onto the bench's schema.
struct RawOdbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;

    explicit RawOdbc(const QString &schema)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QByteArray text = qgetenv("NCTS_TEST_ODBC");
        if (!odbcOk(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)))
            fail("SQLDriverConnect", QStringLiteral("failed"));
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        run((QStringLiteral("SET search_path TO ") + schema).toUtf8());
    }
    ~RawOdbc()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    /// Runs a statement, reading every value of every row as text; the rows read.
    int run(QByteArray sql)
    {
        if (!odbcOk(SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS))) fail("SQLExecDirect", QString::fromUtf8(sql));
        SQLSMALLINT columns = 0;
        SQLNumResultCols(st, &columns);
        int rows = 0;
        std::vector<std::string> values;
        while (columns > 0 && odbcOk(SQLFetch(st))) {
            for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                // Read whole, in pieces when long, as the window reads its memos.
                std::string value;
                for (;;) {
                    char buffer[256];
                    SQLLEN length = 0;
                    const SQLRETURN rc = SQLGetData(st, c, SQL_C_CHAR, buffer, sizeof buffer, &length);
                    if (!odbcOk(rc) || length == SQL_NULL_DATA) break;
                    const bool more = rc == SQL_SUCCESS_WITH_INFO && (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof buffer));
                    value.append(buffer, more ? sizeof buffer - 1 : std::size_t(length));
                    if (!more) break;
                }
                values.push_back(std::move(value));
            }
            ++rows;
        }
        SQLFreeStmt(st, SQL_CLOSE);
        return rows;
    }
};

} // namespace rawqueries
