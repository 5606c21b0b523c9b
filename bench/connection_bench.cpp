// Reading a large result into typed rows: Connection::query of 100,000 rows of every column type
// beside the same rows read through the sqlite3 C API into plain structs (the baseline), timed
// in pairs (benchpairs.h).
#include "benchpairs.h"

#include "engine/connection.h"
#include "engine/schema.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Both timed sides abort unless they read exactly this many rows, so neither can look fast by
// stopping early.
constexpr int kRows = 100000;
// The baseline reads columns by position 0 to 8, so it depends on the order in which the schema
// text below declares them.
const QString kSelect = QStringLiteral("SELECT * FROM valuta");

/// A SQLite database of kRows rows of every column type, built once.
const QString &databasePath()
{
    static QTemporaryDir dir;
    // The folder is declared before the path because this initializer already writes into it.
    // Being static, both are set up on the first call and later calls only return the path.
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
        engine::Connection conn;
        engine::Schema schema;
        QString error;
        if (!conn.openNative(file)
            || !schema.addChangeText(1, QStringLiteral("TABLE valuta\nuq_id I\nsifra C(3)\nnaziv C(40)\ntecaj N(12,6)\n"
                                                       "iznos Y\ndatum D\nvrijeme T\naktivan L\nnapomena M\nKEY uq_id\n"),
                                     &error)
            || !schema.migrate(conn, &error) || !conn.begin()) {
            std::fprintf(stderr, "bench database: %s %s\n", qPrintable(error), qPrintable(conn.lastError()));
            std::abort();
        }
        // All the inserts share the transaction begun above; otherwise SQLite would commit each of
        // the 100,000 rows on its own.
        for (int i = 1; i <= kRows; ++i) {
            using engine::Value;
            // The values follow from the row number: row 1 gets tecaj 0.5, iznos 1.25, 2 January
            // 2024, 01:02:01 and false. Dates repeat after 300 rows and seconds after 60.
            conn.exec(QStringLiteral("INSERT INTO valuta VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {Value::integer(i), Value::text(QStringLiteral("EUR")), Value::text(QStringLiteral("Naziv %1").arg(i)),
                       Value::number(i * 0.5, 6), Value::currency(i * 1.25), Value::date(QDate(2024, 1, 1).addDays(i % 300)),
                       Value::dateTime(engine::makeDateTime(QDate(2024, 1, 1), QTime(1, 2, i % 60))),
                       Value::logical(i % 2 == 0), Value::memo(QStringLiteral("napomena"))});
        }
        conn.commit();
        return file;
    }();
    return path;
}

/// One row as a plain program keeps it.
struct PlainRow {
    long long uqId = 0;
    std::string sifra, naziv;
    double tecaj = 0, iznos = 0;
    std::string datum, vrijeme;
    int aktivan = 0;
    std::string napomena;
};

std::string text(sqlite3_stmt *st, int i)
{
    // The text is fetched before its byte count, since the fetch may convert the value and the
    // count must be of the converted form. NULL becomes an empty string.
    const unsigned char *t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char *>(t), std::size_t(sqlite3_column_bytes(st, i))) : std::string();
}

} // namespace

int main(int argc, char **argv)
{
    // Takes the library's own flags out of the arguments, so what the next check reports is really
    // unknown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Static, like the objects below, so that the captureless lambdas can use it.
    static sqlite3 *raw = nullptr;
    // This first call of databasePath fills the database, well before any timing starts.
    if (sqlite3_open_v2(databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
    static engine::Connection conn;
    if (!conn.openNative(databasePath())) return 1;
    static const QByteArray select = kSelect.toUtf8();
    static std::vector<PlainRow> plainResult;
    static std::optional<engine::ResultSet> result;

    benchpairs::registerPair(
        "BM_QueryVsSqliteCApi", "Connection::query of 100,000 rows / sqlite3 C API", 1.3,
        [] {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(raw, select.constData(), -1, &st, nullptr);
            std::vector<PlainRow> rows;
            // The loop ends on an error as well as after the last row; the count check below tells
            // the two apart.
            while (sqlite3_step(st) == SQLITE_ROW) {
                PlainRow r;
                r.uqId = sqlite3_column_int64(st, 0);
                r.sifra = text(st, 1);
                r.naziv = text(st, 2);
                r.tecaj = sqlite3_column_double(st, 3);
                r.iznos = sqlite3_column_double(st, 4);
                r.datum = text(st, 5);
                r.vrijeme = text(st, 6);
                r.aktivan = sqlite3_column_int(st, 7);
                r.napomena = text(st, 8);
                rows.push_back(std::move(r));
            }
            sqlite3_finalize(st);
            if (rows.size() != std::size_t(kRows)) std::abort();
            // The earlier rows were already freed by the untimed prepare step, so this move
            // releases no old result inside the timed region.
            plainResult = std::move(rows);
        },
        [] {
            result = conn.query(kSelect);
            if (!result || result->rows.size() != std::size_t(kRows)) std::abort();
        },
        [] { plainResult = {}; }, [] { result.reset(); });
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    // The result is static and would otherwise outlive the connection closed next.
    result.reset();
    conn.close();
    sqlite3_close(raw);
    return 0;
}
