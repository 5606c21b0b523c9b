// Cursor operations on 100,000 rows, each beside a plain C++ baseline doing the same work
// (a vector of structs, a std::multimap index); the ratios are printed at the end.

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kRows = 100000;
constexpr int kSeeks = 10000;
constexpr int kChanges = 10000;
constexpr int kParents = 100;

const char *const kFields = "uq_id I, id_liste I, sifra C(10), iznos N(12,2), datum D";

struct PlainRow {
    int uqId;
    int idListe;
    QString sifra;
    double iznos;
    QDate datum;
};

QString code(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }

// The same input for both sides: codes in a shuffled order, parent ids spread over the rows.
const std::vector<int> &shuffled()
{
    static const std::vector<int> v = [] {
        std::vector<int> out(kRows);
        for (int i = 0; i < kRows; ++i) out[std::size_t(i)] = i;
        std::shuffle(out.begin(), out.end(), std::mt19937(7));
        return out;
    }();
    return v;
}

std::vector<std::vector<Value>> inputRows()
{
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRows);
    const QDate d(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int k = shuffled()[std::size_t(i)];
        rows.push_back({Value::integer(i + 1), Value::integer(k % kParents + 1), Value::text(code(k)),
                        Value::number(k * 0.25, 2), Value::date(d)});
    }
    return rows;
}

std::vector<PlainRow> plainRows()
{
    std::vector<PlainRow> rows;
    rows.reserve(kRows);
    const QDate d(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int k = shuffled()[std::size_t(i)];
        rows.push_back({i + 1, k % kParents + 1, code(k).leftJustified(10), k * 0.25, d});
    }
    return rows;
}

// --- append -----------------------------------------------------------------------------------

void AppendCursor(benchmark::State &state)
{
    for (auto _ : state) {
        Cursor c("t", *parseFieldList(kFields));
        c.setBufferMode(BufferMode::Table);
        int key = 0;
        c.setKeySource("uq_id", [&key] { return std::optional<Value>(Value::integer(++key)); });
        for (int i = 0; i < kRows; ++i) {
            c.append();
            c.replace(2, Value::text(code(i)));
            c.replace(3, Value::number(i * 0.25));
        }
        benchmark::DoNotOptimize(c.recordCount());
    }
}

void AppendBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<PlainRow> rows;
        std::vector<char> pending;
        for (int i = 0; i < kRows; ++i) {
            rows.push_back({i + 1, 0, code(i).leftJustified(10), i * 0.25, QDate()});
            pending.push_back(1);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void LoadCursor(benchmark::State &state)
{
    const auto input = inputRows();
    for (auto _ : state) {
        state.PauseTiming(); // the rows arrive as the database layer builds them
        auto rows = input;
        state.ResumeTiming();
        Cursor c("t", *parseFieldList(kFields));
        c.loadRows(std::move(rows));
        benchmark::DoNotOptimize(c.recordCount());
    }
}

void LoadBaseline(benchmark::State &state)
{
    const auto input = inputRows();
    for (auto _ : state) {
        std::vector<PlainRow> rows;
        rows.reserve(input.size());
        for (const auto &r : input)
            rows.push_back({int(r[0].toInteger()), int(r[1].toInteger()), r[2].toText().leftJustified(10),
                            r[3].toNumber(), r[4].toDate()});
        benchmark::DoNotOptimize(rows.data());
    }
}

// --- seek -------------------------------------------------------------------------------------

void SeekCursor(benchmark::State &state)
{
    DataSession s;
    Cursor *c = s.create("t", kFields);
    c->loadRows(inputRows());
    c->addTag("sifra", "sifra");
    std::mt19937 rng(3);
    std::vector<Value> keys;
    for (int i = 0; i < kSeeks; ++i) keys.push_back(Value::text(code(int(rng() % kRows))));
    for (auto _ : state) {
        int found = 0;
        for (const Value &k : keys) found += c->seek(k);
        benchmark::DoNotOptimize(found);
    }
}

void SeekBaseline(benchmark::State &state)
{
    const auto rows = plainRows();
    std::multimap<QString, int> index;
    for (int i = 0; i < kRows; ++i) index.emplace(rows[std::size_t(i)].sifra, i);
    std::mt19937 rng(3);
    std::vector<QString> keys;
    for (int i = 0; i < kSeeks; ++i) keys.push_back(code(int(rng() % kRows)).leftJustified(10));
    for (auto _ : state) {
        int found = 0;
        for (const QString &k : keys) found += index.find(k) != index.end();
        benchmark::DoNotOptimize(found);
    }
}

// --- skip through a filter ----------------------------------------------------------------------

void FilterSkipCursor(benchmark::State &state)
{
    DataSession s;
    Cursor *parent = s.create("TECLIST", "uq_id I");
    std::vector<std::vector<Value>> ids;
    for (int i = 1; i <= kParents; ++i) ids.push_back({Value::integer(i)});
    parent->loadRows(std::move(ids));
    parent->goTo(kParents / 2);
    Cursor *c = s.create("tecaji", kFields);
    c->loadRows(inputRows());
    c->setFilter("ID_LISTE=TECLIST.UQ_ID");
    for (auto _ : state) {
        int n = 0;
        for (c->goTop(); !c->eof(); c->skip()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

void FilterSkipBaseline(benchmark::State &state)
{
    const auto rows = plainRows();
    const int parentId = kParents / 2;
    for (auto _ : state) {
        int n = 0;
        for (const PlainRow &r : rows)
            if (r.idListe == parentId) ++n;
        benchmark::DoNotOptimize(n);
    }
}

// --- revert buffered changes -------------------------------------------------------------------

void RevertCursor(benchmark::State &state)
{
    DataSession s;
    Cursor *c = s.create("t", kFields);
    c->loadRows(inputRows());
    c->setBufferMode(BufferMode::Table);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kChanges; ++i) c->replaceAt(i * (kRows / kChanges) + 1, 3, Value::number(-1.0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(c->revertAll());
    }
}

void RevertBaseline(benchmark::State &state)
{
    auto rows = plainRows();
    std::vector<std::pair<int, PlainRow>> old;
    for (auto _ : state) {
        state.PauseTiming();
        old.clear();
        for (int i = 0; i < kChanges; ++i) {
            const int r = i * (kRows / kChanges);
            old.emplace_back(r, rows[std::size_t(r)]);
            rows[std::size_t(r)].iznos = -1.0;
        }
        state.ResumeTiming();
        for (auto &[r, row] : old) rows[std::size_t(r)] = std::move(row);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(AppendCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(SeekCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(SeekBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterSkipCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterSkipBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(RevertCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(RevertBaseline)->Unit(benchmark::kMillisecond);

// Prints the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times_[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
    }
    void printRatios() const
    {
        std::printf("\nratio cursor / baseline (time per iteration):\n");
        for (const char *name : {"Append", "Load", "Seek", "FilterSkip", "Revert"}) {
            const auto c = times_.find(std::string(name) + "Cursor");
            const auto b = times_.find(std::string(name) + "Baseline");
            if (c == times_.end() || b == times_.end() || b->second <= 0) continue;
            std::printf("  %-10s %8.2f\n", name, c->second / b->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
