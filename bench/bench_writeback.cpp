// Writing 10,000 changed rows back: a buffered cursor saved through SaveUnit (conflict-checked
// UPDATEs built from the pending rows) beside the same rows written by one prepared UPDATE by key
// through Connection::exec in one transaction (the baseline). On SQLite, and on PostgreSQL through
// ODBC when NCTS_TEST_ODBC holds a connection text; the ratio per engine is printed at the end.

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/saveunit.h"
#include "engine/schema.h"
#include "engine/writeback.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using engine::Value;

namespace {

constexpr int kRows = 10000;
const QString kUpdate = QStringLiteral("UPDATE stavka SET naziv = ?, kolicina = ? WHERE uq_id = ?");

/// A database holding kRows rows in table stavka, built once per engine.
class BenchDatabase {
public:
    explicit BenchDatabase(std::string engine) : engine_(std::move(engine)) {}
    ~BenchDatabase()
    {
        if (schema_.isEmpty()) return;
        engine::Connection conn;
        if (conn.openOdbc(odbcText())) conn.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema_));
    }

    static QString odbcText() { return QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")); }

    bool open(engine::Connection &conn)
    {
        if (engine_ == "sqlite") return conn.openNative(dir_.filePath(QStringLiteral("bench.sqlite"))) && build(conn);
        if (!conn.openOdbc(odbcText())) return false;
        if (schema_.isEmpty()) {
            const QString name = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            if (!conn.exec(QStringLiteral("CREATE SCHEMA ") + name)) return false;
            schema_ = name;
        }
        return conn.exec(QStringLiteral("SET search_path TO ") + schema_) && build(conn);
    }

private:
    bool build(engine::Connection &conn)
    {
        if (built_) return true;
        engine::Schema schema;
        QString error;
        if (!schema.addChangeText(1, QStringLiteral("TABLE stavka\nuq_id I NOT NULL\nid_parent I\nnaziv C(30)\n"
                                                    "kolicina N(10,3)\ndatum D\nKEY uq_id\n"),
                                  &error)
            || !schema.migrate(conn, &error) || !conn.begin())
            return false;
        for (int i = 1; i <= kRows; ++i) {
            if (!conn.exec(QStringLiteral("INSERT INTO stavka (uq_id, id_parent, naziv, kolicina, datum) VALUES (?, ?, ?, ?, ?)"),
                           {Value::integer(i), Value::integer(i % 100), Value::text(QStringLiteral("Stavka %1").arg(i)),
                            Value::number(i * 0.5, 3), Value::date(QDate(2024, 1, 1).addDays(i % 300))}))
                return false;
        }
        built_ = conn.commit();
        return built_;
    }

    std::string engine_;
    QTemporaryDir dir_;
    QString schema_;
    bool built_ = false;
};

std::map<std::string, std::unique_ptr<BenchDatabase>> &databases()
{
    static std::map<std::string, std::unique_ptr<BenchDatabase>> dbs;
    return dbs;
}

BenchDatabase &database(const std::string &engine)
{
    auto &db = databases()[engine];
    if (!db) db = std::make_unique<BenchDatabase>(engine);
    return *db;
}

/// Every pass writes values the rows do not hold yet.
QString naziv(int pass, int i) { return QStringLiteral("P%1 stavka %2").arg(pass).arg(i); }

void rawUpdates(benchmark::State &state, const std::string &engine)
{
    engine::Connection conn;
    if (!database(engine).open(conn)) {
        state.SkipWithError(qPrintable(conn.lastError()));
        return;
    }
    static int pass = 0;
    for (auto _ : state) {
        ++pass;
        bool ok = conn.begin();
        for (int i = 1; ok && i <= kRows; ++i)
            ok = conn.exec(kUpdate, {Value::text(naziv(pass, i)), Value::number(pass + i * 0.001, 3), Value::integer(i)});
        if (!ok || !conn.commit()) state.SkipWithError(qPrintable(conn.lastError()));
    }
}

void bufferedSave(benchmark::State &state, const std::string &engine)
{
    engine::Connection conn;
    if (!database(engine).open(conn)) {
        state.SkipWithError(qPrintable(conn.lastError()));
        return;
    }
    const auto rs = conn.query(QStringLiteral("SELECT * FROM stavka ORDER BY uq_id"));
    if (!rs || rs->rows.size() != std::size_t(kRows)) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    engine::Cursor cursor(QStringLiteral("stavka"), rs->fields);
    cursor.setBufferMode(engine::BufferMode::Table);
    cursor.loadRows(rs->rows);
    QString error;
    const auto target = engine::UpdateTarget::forTable(conn, cursor, QStringLiteral("stavka"), QStringLiteral("uq_id"), &error);
    if (!target) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    engine::SaveUnit unit;
    unit.add(cursor, *target);
    const int nazivField = cursor.fieldIndex(QStringLiteral("naziv"));
    const int kolicinaField = cursor.fieldIndex(QStringLiteral("kolicina"));
    static int pass = 1000000;
    for (auto _ : state) {
        state.PauseTiming();
        ++pass;
        for (int r = 1; r <= kRows; ++r) {
            cursor.replaceAt(r, nazivField, Value::text(naziv(pass, r)));
            cursor.replaceAt(r, kolicinaField, Value::number(pass % 1000 + r * 0.001, 3));
        }
        state.ResumeTiming();
        if (!unit.save(conn, &error)) state.SkipWithError(qPrintable(error));
    }
}

/// Console output plus, per engine, the ratio of the buffered save to the raw updates.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *engine : {"sqlite", "odbc"}) {
            const auto base = find(std::string("BM_RawUpdates/") + engine);
            const auto saved = find(std::string("BM_BufferedSave/") + engine);
            if (base > 0 && saved > 0) std::printf("ratio buffered save / raw updates (%s): %.2f\n", engine, saved / base);
        }
    }

private:
    /// The run's time, or the median of repeated runs.
    double find(const std::string &prefix) const
    {
        for (const char *suffix : {"/real_time_median", "/real_time"})
            if (const auto it = times_.find(prefix + suffix); it != times_.end()) return it->second;
        return -1;
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> engines = {"sqlite"};
    if (!BenchDatabase::odbcText().isEmpty()) engines.push_back("odbc");
    for (const std::string &e : engines) {
        benchmark::RegisterBenchmark(("BM_RawUpdates/" + e).c_str(), rawUpdates, e)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("BM_BufferedSave/" + e).c_str(), bufferedSave, e)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    databases().clear(); // the PostgreSQL schema is dropped while the drivers are still loaded
    return 0;
}
