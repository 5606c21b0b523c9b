// The grids' item model over a cursor of 100,000 rows beside the same QTableView over a minimal
// model that reads a plain vector of the same rows (the baseline), in the same run. Two steps a
// user waits for: the first screen (model bound, view shown and painted) and scrolling to the
// end (the view moved down in 200 even steps to the last row, painted at each). Both views are
// set up as the grids are: fixed row height, column widths from the field widths, no measuring
// of rows. The ratios model / baseline are printed at the end.

#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include "offscreen.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using engine::Value;

constexpr int kRows = 100000;
constexpr int kScrollSteps = 200;
const char *const kFields = "uq_id I, sifra C(10), naziv C(40), iznos N(12,2), datum D";
const int kWidths[] = {10, 10, 40, 12, 10};

struct PlainRow {
    qint64 uqId;
    QString sifra;
    QString naziv;
    double iznos;
    QDate datum;
};

QString code(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }
QString name(int i) { return QStringLiteral("Partner %1 d.o.o.").arg(i); }
QDate dateOf(int i) { return QDate(2024, 1, 1).addDays(i % 365); }

/// The cursor's session with the rows loaded once.
engine::DataSession &session()
{
    static engine::DataSession s;
    static const bool loaded = [] {
        engine::Cursor *c = s.create(QStringLiteral("partneri"), QString::fromLatin1(kFields));
        std::vector<std::vector<Value>> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows.push_back({Value::integer(i + 1), Value::text(code(i)), Value::text(name(i)), Value::number(i * 0.25, 2),
                            Value::date(dateOf(i))});
        return c && c->loadRows(std::move(rows)) && c->goTop();
    }();
    if (!loaded) std::fprintf(stderr, "bench_gridmodel: the cursor could not be filled\n");
    return s;
}

const std::vector<PlainRow> &plainRows()
{
    static const std::vector<PlainRow> rows = [] {
        std::vector<PlainRow> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) out.push_back({i + 1, code(i), name(i), i * 0.25, dateOf(i)});
        return out;
    }();
    return rows;
}

/// The baseline: display texts straight from a vector, numbers with a decimal comma.
class VectorModel : public QAbstractTableModel {
public:
    explicit VectorModel(const std::vector<PlainRow> &rows) : rows_(rows) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const PlainRow &r = rows_[std::size_t(index.row())];
        switch (index.column()) {
        case 0: return QString::number(r.uqId);
        case 1: return r.sifra;
        case 2: return r.naziv;
        case 3: return QString::number(r.iznos, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        default: return r.datum.toString(QStringLiteral("dd.MM.yyyy"));
        }
    }

private:
    const std::vector<PlainRow> &rows_;
};

/// A view set up as the grids set theirs up.
std::unique_ptr<QTableView> makeView()
{
    auto view = std::make_unique<QTableView>();
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(base::CursorModel::kRowHeight);
    view->verticalHeader()->hide();
    view->resize(900, 600);
    return view;
}

void showFirstScreen(QTableView &view, QAbstractItemModel &model)
{
    view.setModel(&model);
    for (int col = 0; col < 5; ++col) view.setColumnWidth(col, kWidths[col] * 7 + 10);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
}

void scrollToEnd(QTableView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    for (int step = 1; step <= kScrollSteps; ++step) {
        bar->setValue(int(qint64(bar->maximum()) * step / kScrollSteps));
        view.viewport()->repaint();
    }
    view.scrollToBottom();
    view.viewport()->repaint();
}

/// Each iteration builds its model, shows it in a new view and paints the first screen.
template <typename MakeModel>
void firstScreen(benchmark::State &state, MakeModel makeModel)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        auto model = makeModel();
        auto view = makeView();
        showFirstScreen(*view, *model);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        view.reset();
        model.reset();
    }
}

/// Each iteration scrolls a shown view from the top to the last row.
template <typename MakeModel>
void scrolling(benchmark::State &state, MakeModel makeModel)
{
    auto model = makeModel();
    auto view = makeView();
    showFirstScreen(*view, *model);
    for (auto _ : state) {
        const auto start = Clock::now();
        scrollToEnd(*view);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const QModelIndex last = model->index(model->rowCount() - 1, 1);
    if (view->visualRect(last).isEmpty()) state.SkipWithError("the last row is not on the screen");
}

std::unique_ptr<QAbstractItemModel> cursorModel()
{
    auto model = std::make_unique<base::CursorModel>();
    model->setCursor(&session(), QStringLiteral("partneri"));
    return model;
}

std::unique_ptr<QAbstractItemModel> vectorModel() { return std::make_unique<VectorModel>(plainRows()); }

void FirstScreenCursorModel(benchmark::State &state) { firstScreen(state, cursorModel); }
void FirstScreenBaseline(benchmark::State &state) { firstScreen(state, vectorModel); }
void ScrollToEndCursorModel(benchmark::State &state) { scrolling(state, cursorModel); }
void ScrollToEndBaseline(benchmark::State &state) { scrolling(state, vectorModel); }

BENCHMARK(FirstScreenCursorModel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstScreenBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollToEndCursorModel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollToEndBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Prints the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
                times_[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
    }
    void printRatios() const
    {
        std::printf("\nratio cursor model / vector model (time per iteration), %d rows:\n", kRows);
        for (const char *step : {"FirstScreen", "ScrollToEnd"}) {
            const auto m = find(std::string(step) + "CursorModel");
            const auto b = find(std::string(step) + "Baseline");
            if (m <= 0 || b <= 0) {
                std::printf("  %-12s not measured\n", step);
                continue;
            }
            std::printf("  %-12s %8.2f\n", step, m / b);
        }
    }

private:
    double find(const std::string &name) const
    {
        // Manual timing adds "/manual_time" to the names.
        for (const auto &[key, value] : times_)
            if (key.rfind(name, 0) == 0) return value;
        return 0;
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    session();
    plainRows();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
