// Reading a large result into typed rows: Connection::query against the plain Qt SQL read of the
// same 100,000 rows into QVariants (the baseline). Reports the ratio of the two.
#include "engine/connection.h"
#include "engine/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("SELECT * FROM valuta");

/// A SQLite database of kRows rows of every column type, built once.
const QString &databasePath()
{
    static QTemporaryDir dir;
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
        for (int i = 1; i <= kRows; ++i) {
            using engine::Value;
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

void BM_QtSqlRead(benchmark::State &state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_baseline"));
    db.setDatabaseName(databasePath());
    db.open();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSelect);
        const int n = 9;
        std::vector<std::vector<QVariant>> rows;
        while (q.next()) {
            std::vector<QVariant> row(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) row[std::size_t(i)] = q.value(i);
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_baseline"));
}
BENCHMARK(BM_QtSqlRead)->Unit(benchmark::kMillisecond);

void BM_ConnectionQuery(benchmark::State &state)
{
    engine::Connection conn;
    conn.openNative(databasePath());
    for (auto _ : state) {
        auto rs = conn.query(kSelect);
        if (!rs || rs->rows.size() != std::size_t(kRows)) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(rs);
    }
}
BENCHMARK(BM_ConnectionQuery)->Unit(benchmark::kMillisecond);

/// Console output plus the ratio of the typed read to the baseline.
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
        const auto base = times_.find("BM_QtSqlRead"), typed = times_.find("BM_ConnectionQuery");
        if (base != times_.end() && typed != times_.end() && base->second > 0)
            std::printf("ratio Connection::query / Qt SQL read: %.2f\n", typed->second / base->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
