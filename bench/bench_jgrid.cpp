// The grid wrapper's copy of a cursor of 100,000 rows (cursortorecordset) up to its first painted
// screen, beside the cursor model of the other grids showing the same cursor in a QTableView up to
// its first painted screen, timed in pairs (benchpairs.h). The copy takes every row into the
// wrapper's own model; the cursor model reads the cursor in place.

#include "benchpairs.h"

#include "auxui/jgrid.h"
#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include "offscreen.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using engine::Value;

constexpr int kRows = 100000;

engine::DataSession &session()
{
    static engine::DataSession s;
    return s;
}

void fill()
{
    engine::SessionGuard guard(session());
    QString error;
    engine::Cursor *c = session().create(QStringLiteral("partneri"),
                                         QStringLiteral("uq_id I, sifra C(10), naziv C(40), iznos N(12,2), datum D"), &error);
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({Value::integer(i + 1), Value::text(QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'))),
                        Value::text(QStringLiteral("Partner %1 d.o.o.").arg(i)), Value::number(i * 0.25, 2),
                        Value::date(QDate(2024, 1, 1).addDays(i % 365))});
    if (!c || !c->loadRows(std::move(rows), &error)) {
        std::fprintf(stderr, "bench_jgrid: %s\n", qPrintable(error));
        std::exit(1);
    }
}

struct CursorWindow {
    std::unique_ptr<base::CursorModel> model;
    std::unique_ptr<QTableView> view;
    void open()
    {
        model = std::make_unique<base::CursorModel>();
        model->setCursor(&session(), QStringLiteral("partneri"));
        view = std::make_unique<QTableView>();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->resize(900, 600);
        view->setModel(model.get());
        view->show();
        QApplication::processEvents();
        view->viewport()->repaint();
    }
    void close()
    {
        view.reset();
        model.reset();
        QApplication::processEvents();
    }
};

struct GridWindow {
    std::unique_ptr<auxui::jgrid> grid;
    void open()
    {
        engine::SessionGuard guard(session());
        grid = std::make_unique<auxui::jgrid>();
        grid->nosavesetting = true;
        grid->resize(900, 600);
        if (!grid->cursortorecordset(QStringLiteral("partneri"))) std::exit(1);
        grid->jgridinitstring = QStringLiteral(".T.#sifra#Šifra#80#1# # ;.T.#naziv#Naziv#280#0# # ;.T.#iznos#Iznos#90#2#Ukupno #Standard ;");
        grid->Init();
        grid->show();
        QApplication::processEvents();
        grid->grid()->viewport()->repaint();
    }
    void close()
    {
        grid.reset();
        QApplication::processEvents();
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fill();
    static CursorWindow plain;
    static GridWindow program;
    benchpairs::registerPair(
        "BM_CopyToFirstScreen", "jgrid: copy of 100,000 rows to the first painted screen / cursor model", 3,
        [] { plain.open(); }, [] { program.open(); }, [] { plain.close(); }, [] { program.close(); });
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    // The windows the last pair left open go while the application still stands.
    plain.close();
    program.close();
    session().closeAll();
    return 0;
}
