// Filter evaluation: a parsed expression over 100,000 in-memory rows against the same condition
// written directly in C++, both timed in the same run. Reports expr_ms, cpp_ms (per pass over
// all rows) and ratio = expr_ms / cpp_ms.

#include "engine/expression.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace engine;

namespace {

struct Row {
    QString naziv; // C(20), padded with blanks as a cursor holds it
    double iznos = 0.0;
    QDate datum;
};

std::vector<Row> makeRows(int n)
{
    const char *names[] = {"Zagreb", "zadar", "ZAGORJE", "Split", "Zaprešić", "Rijeka", "Osijek", "zagrebačka"};
    std::vector<Row> rows;
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Row r;
        r.naziv = QString::fromUtf8(names[i % 8]).leftJustified(20, QLatin1Char(' '));
        r.iznos = double((i * 37) % 500) + 0.25;
        if (i % 7 != 0) r.datum = QDate(2024, 1, 1).addDays(i % 400);
        rows.push_back(std::move(r));
    }
    return rows;
}

/// Gives the fields of the current row, as a cursor's resolver would.
class RowResolver final : public FieldResolver {
public:
    const Row *row = nullptr;

    std::optional<Value> field(const QString &alias, const QString &name) const override
    {
        if (!alias.isEmpty()) return std::nullopt;
        if (name.compare(QLatin1String("naziv"), Qt::CaseInsensitive) == 0) return Value::text(row->naziv);
        if (name.compare(QLatin1String("iznos"), Qt::CaseInsensitive) == 0) return Value::number(row->iznos, 2);
        if (name.compare(QLatin1String("datum"), Qt::CaseInsensitive) == 0) return Value::date(row->datum);
        return std::nullopt;
    }
};

int countByExpression(const std::vector<Row> &rows, const Expression &e)
{
    RowResolver resolver;
    const EvalContext ctx{&resolver, Exactness::Off};
    int n = 0;
    for (const Row &r : rows) {
        resolver.row = &r;
        if (e.isTrue(ctx)) ++n;
    }
    return n;
}

int countDirect(const std::vector<Row> &rows)
{
    int n = 0;
    for (const Row &r : rows)
        if (r.naziv.left(3).toUpper() == QLatin1String("ZAG") && r.iznos > 100 && r.datum.isValid()) ++n;
    return n;
}

void BM_FilterExpressionVsDirect(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<Row> rows = makeRows(100000);
    QString error;
    const auto e = Expression::parse(QStringLiteral("UPPER(LEFT(naziv,3))=\"ZAG\" .AND. iznos>100 .AND. !EMPTY(datum)"), &error);
    if (!e) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    double exprSeconds = 0.0, cppSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int byExpression = countByExpression(rows, *e);
        const auto t1 = Clock::now();
        const int direct = countDirect(rows);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(byExpression);
        benchmark::DoNotOptimize(direct);
        if (byExpression != direct || direct == 0) {
            state.SkipWithError("the expression and the direct condition disagree");
            return;
        }
        const double exprPass = std::chrono::duration<double>(t1 - t0).count();
        exprSeconds += exprPass;
        cppSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(exprPass);
    }
    const double iterations = double(state.iterations());
    state.counters["expr_ms"] = exprSeconds * 1000.0 / iterations;
    state.counters["cpp_ms"] = cppSeconds * 1000.0 / iterations;
    state.counters["ratio"] = cppSeconds > 0.0 ? exprSeconds / cppSeconds : 0.0;
    state.SetItemsProcessed(state.iterations() * std::int64_t(rows.size()));
}

} // namespace

BENCHMARK(BM_FilterExpressionVsDirect)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
