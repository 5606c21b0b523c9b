// Filter evaluation: a parsed expression over 100,000 in-memory rows against the same condition
// written directly in C++ (comparing in place, without making strings), timed in pairs
// (benchpairs.h).

#include "benchpairs.h"

#include "engine/expression.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// Counts the rows that meet one condition in two ways: through a parsed Expression that reads
// fields from RowResolver, and through countDirect. main parses the expression once and registers
// the pair only if both counts agree and are not zero, since two zeros would prove nothing.
struct Row {
    QString naziv; // C(20), padded with blanks as a cursor holds it
    double iznos = 0.0;
    QDate datum;
};

std::vector<Row> makeRows(int n)
{
    // Three of the eight names begin with ZAG in some mix of case. zadar and Zaprešić share only
    // the first two letters, so the third has to be compared.
    const char *names[] = {"Zagreb", "zadar", "ZAGORJE", "Split", "Zaprešić", "Rijeka", "Osijek", "zagrebačka"};
    std::vector<Row> rows;
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Row r;
        r.naziv = QString::fromUtf8(names[i % 8]).leftJustified(20, QLatin1Char(' '));
        // Amounts run from 0.25 to 499.25 and never equal 100 exactly; row 3 gets 111.25.
        r.iznos = double((i * 37) % 500) + 0.25;
        // Every seventh row, from row 0, keeps a null date, which gives the EMPTY test something
        // to reject.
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
        // Only unqualified names are answered. A name with an alias, like an unknown field, yields
        // no value.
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
        // The context holds a pointer to the resolver, so changing the resolver's row is enough to
        // reuse it. The row must be set before isTrue, because the pointer starts as null.
        resolver.row = &r;
        if (e.isTrue(ctx)) ++n;
    }
    return n;
}

// Must stay equivalent to the expression in main. Row 7 fails only for its missing date; row 8
// (Zagreb, 296.25, dated) is the first one counted.
int countDirect(const std::vector<Row> &rows)
{
    int n = 0;
    for (const Row &r : rows)
        if (QStringView(r.naziv).left(3).compare(u"ZAG", Qt::CaseInsensitive) == 0 && r.iznos > 100 && r.datum.isValid()) ++n;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    static const std::vector<Row> rows = makeRows(100000);
    QString error;
    static const auto e = Expression::parse(QStringLiteral("UPPER(LEFT(naziv,3))=\"ZAG\" .AND. iznos>100 .AND. !EMPTY(datum)"), &error);
    if (!e) {
        std::fprintf(stderr, "bench_expression: %s\n", qPrintable(error));
        return 1;
    }
    if (countByExpression(rows, *e) != countDirect(rows) || countDirect(rows) == 0) {
        std::fprintf(stderr, "bench_expression: the expression and the direct condition disagree\n");
        return 1;
    }
    benchpairs::registerPair(
        "BM_FilterExpressionVsDirect", "expression: filter over 100,000 rows / condition in C++", 0,
        [] { benchmark::DoNotOptimize(countDirect(rows)); }, [] { benchmark::DoNotOptimize(countByExpression(rows, *e)); });
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    return 0;
}
