// A first-generation browse window (DBOpenAlias, the grids' model in a QTableView) and a
// component window (the data model's adapter over `select * ... order by uq_id`, the same grid
// model) over 1,000,000 rows beside the same window over 1,000 rows, and the first-generation
// window's reads beside the raw queries of the same rows, in the same run, on SQLite and on
// PostgreSQL over ODBC (when NCTS_TEST_ODBC holds a connection text; scripts/bench sets it):
//   - first screen: open the table, bind the model, show and paint the view; 1M / 1K (goal 1.5)
//   - open's queries: DBOpenAlias alone beside a raw `SELECT ... ORDER BY uq_id LIMIT 50`
//     through the C API, every value read (goal 2)
//   - last row: GO BOTTOM after the open beside the raw reverse query (goal 2)
//   - peak memory of a process that opens the window and scrolls one screen; 1M / 1K (goal 2)
//   - the grid's find dialog after an index sort by `naziv`: one search for a row far down the
//     1,000,000 rows beside the raw query of the same search, `SELECT ... WHERE naziv LIKE
//     'Valuta broj 99999%' AND uq_id > 1 ORDER BY naziv, uq_id LIMIT 50` (goal 2); a search that
//     walked the rows would read all 1,000,000 of them in chunks
// Each pair is measured five times, alternating; the minimum and median ratio are printed.

#include "base/cursormodel.h"
#include "base/trazi.h"
#include "component/model.h"
#include "component/paramobject.h"
#include "component/xcastd2.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "shell/app.h"
#include "shell/db.h"
#include "shell/tableaccess.h"

#include "rawqueries.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rawqueries::RawOdbc;
using rawqueries::rawSqlite;

using Clock = std::chrono::steady_clock;

constexpr int kSmall = 1000;
constexpr int kLarge = 1000000;
constexpr int kPairs = 5;
constexpr int kRounds = 50;

const char *const kSchema = "TABLE val_small\nuq_id I NOT NULL\ncguid C(32)\nsifra C(3)\nnaziv C(40)\ntecaj N(12,6)\ndatum D\nKEY uq_id\n"
                            "TABLE val_large\nuq_id I NOT NULL\ncguid C(32)\nsifra C(3)\nnaziv C(40)\ntecaj N(12,6)\ndatum D\nKEY uq_id\n";

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_chunks: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

QString tableOf(int rows) { return rows == kSmall ? QStringLiteral("val_small") : QStringLiteral("val_large"); }

/// Where the two tables are: a SQLite file, or a schema of the PostgreSQL test cluster.
struct Place {
    bool odbc = false;
    QString where; // file path, or schema name

    bool open(engine::Connection &conn) const
    {
        if (!odbc) return conn.openNative(where);
        return conn.openOdbc(QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"))) && conn.exec(QStringLiteral("SET search_path TO ") + where);
    }
};

/// The application's schema, then the bench's tables above it.
void fill(engine::Connection &conn, bool odbc)
{
    engine::Schema schema;
    QString error;
    if (!schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error)
        || !schema.addChangeText(schema.latestVersion() + 1, QString::fromLatin1(kSchema), &error) || !schema.migrate(conn, &error))
        die("schema", error + conn.lastError());
    conn.reloadCatalogue();
    for (int rows : {kSmall, kLarge}) {
        const QString select = QStringLiteral("SELECT i, 'K' || (i % 100), 'Valuta broj ' || i, (i % 977) * 0.013, %1 FROM %2")
                                   .arg(odbc ? QStringLiteral("DATE '2024-01-01' + (i % 300)") : QStringLiteral("date('2024-01-01', '+' || (i % 300) || ' days')"),
                                        odbc ? QStringLiteral("generate_series(1, %1) AS i").arg(rows)
                                             : QStringLiteral("c"));
        const QString sql = (odbc ? QString() : QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(rows))
                            + QStringLiteral("INSERT INTO %1 (uq_id, sifra, naziv, tecaj, datum) ").arg(tableOf(rows)) + select;
        if (!conn.exec(sql)) die("fill", conn.lastError());
    }
}

// --- the window ---------------------------------------------------------------------------

/// A view set up as the grids set theirs up, shown over `model` and painted.
std::unique_ptr<QTableView> makeGridView(base::CursorModel &model)
{
    auto view = std::make_unique<QTableView>();
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(base::CursorModel::kRowHeight);
    view->verticalHeader()->hide();
    view->resize(900, 600);
    view->setModel(&model);
    view->show();
    QApplication::processEvents();
    view->viewport()->repaint();
    return view;
}

/// A browse window as the first-generation framework opens one: the table under an alias, the
/// grids' model over it in a view set up as the grids set theirs up.
struct Window {
    engine::DataSession session;
    engine::SessionGuard guard{session};
    std::unique_ptr<base::CursorModel> model;
    std::unique_ptr<QTableView> view;

    void open(engine::Connection &conn, int rows)
    {
        if (!shell::DBOpenAlias(conn, QStringLiteral("data!") + tableOf(rows), QStringLiteral("valute"))) die("DBOpenAlias", tableOf(rows));
    }
    void show()
    {
        model = std::make_unique<base::CursorModel>();
        model->setCursor(&session, QStringLiteral("valute"));
        view = makeGridView(*model);
    }
    engine::Cursor &cursor() { return *session.cursor(QStringLiteral("valute")); }
    ~Window()
    {
        view.reset();
        model.reset();
        session.closeAll();
    }
};

/// A component window: the data model with the adapter the factory makes for a table, and the
/// grids' model over the adapter's cursor in a view.
struct ComponentWindow {
    engine::DataSession session;
    engine::SessionGuard guard{session};
    std::unique_ptr<component::xdestd2> data;
    std::unique_ptr<base::CursorModel> model;
    std::unique_ptr<QTableView> view;
    const QString alias = QStringLiteral("CA__VALUTE");

    void open(int rows)
    {
        auto config = component::ParamObject::create();
        config->set(QStringLiteral("Alias"), engine::Value::text(alias));
        config->set(QStringLiteral("DataSourceType"), engine::Value::text(QStringLiteral("Native")));
        config->set(QStringLiteral("SelectCmd"), engine::Value::text(QStringLiteral("select * from %1 order by uq_id").arg(tableOf(rows))));
        config->set(QStringLiteral("KeyFieldList"), engine::Value::text(QStringLiteral("UQ_ID")));
        config->set(QStringLiteral("ClientKeyFieldList"), engine::Value::text(QStringLiteral("CGUID")));
        config->set(QStringLiteral("KeyFieldValueRetreiveMode"), engine::Value::text(QStringLiteral("C")));
        config->set(QStringLiteral("ServerSideFieldList"), engine::Value::text(QString()));
        config->set(QStringLiteral("Tables"), engine::Value::text(tableOf(rows)));
        config->set(QStringLiteral("Nodata"), engine::Value::logical(false));
        auto adapter = std::make_unique<component::xcastd2>();
        adapter->setObjectName(alias);
        auto adapterParams = component::ParamObject::create();
        adapterParams->setObject(QStringLiteral("configdata"), config);
        adapterParams->set(QStringLiteral("Autoconfig"), engine::Value::logical(true));
        adapter->Init(adapterParams.get());

        data = std::make_unique<component::xdestd2>();
        component::modelconfigdata modelConfig;
        component::refintrule top;
        top.Slave = alias;
        modelConfig.RefIntRules.push_back(top);
        data->configdata = modelConfig;
        auto params = component::ParamObject::create();
        params->set(QStringLiteral("Autoconfig"), engine::Value::logical(true));
        data->Init(params.get());
        component::datasourceentry e;
        e.alias = alias;
        e.adapter = adapter.release();
        data->adddatasource(e);
        if (!data->datareload(alias)) die("datareload", tableOf(rows));
    }
    void show()
    {
        model = std::make_unique<base::CursorModel>();
        model->setCursor(&session, alias);
        view = makeGridView(*model);
    }
    ~ComponentWindow()
    {
        view.reset();
        model.reset();
        data.reset();
        session.closeAll();
    }
};

/// Measured figures and their baselines, pair by pair.
struct Pairs {
    std::vector<double> measured, baseline;
    void add(double m, double b)
    {
        measured.push_back(m);
        baseline.push_back(b);
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Prints the medians of both sides, and the minimum and median of the ratios against a goal.
void report(const char *engineName, const char *figure, const Pairs &pairs, double goal, const char *unit, double scale)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pairs.measured.size(); ++i) ratios.push_back(pairs.measured[i] / pairs.baseline[i]);
    const double m = median(ratios);
    std::printf("%-21s %-38s %9.2f / %9.2f %-3s  ratio min %5.2f median %5.2f  goal %3.1f  %s\n", engineName, figure,
                median(pairs.measured) * scale, median(pairs.baseline) * scale, unit, *std::min_element(ratios.begin(), ratios.end()),
                m, goal, m <= goal ? "met" : "NOT MET");
    // The line scripts/bench gathers into its summary table.
    std::printf("FIGURE|browse window, %s: %s|%.2f|%.2f|<= %g|%s\n", engineName, figure, m,
                *std::min_element(ratios.begin(), ratios.end()), goal, m <= goal ? "met" : "not met");
    std::fflush(stdout);
}

/// The peak resident memory (KiB) of a process of this program that opens the window over
/// `rows` rows and scrolls one screen.
long peakOfChild(const char *self, const Place &place, int rows)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string where = place.where.toStdString(), count = std::to_string(rows);
        execl(self, self, "--peak", place.odbc ? "odbc" : "sqlite", where.c_str(), count.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("peak", QStringLiteral("the measuring process failed"));
    return usage.ru_maxrss;
}

int peakChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    Place place{QString::fromLatin1(argv[2]) == QLatin1String("odbc"), QString::fromUtf8(argv[3])};
    engine::Connection conn;
    if (!place.open(conn)) die("open", conn.lastError());
    Window w;
    w.open(conn, std::atoi(argv[4]));
    w.show();
    QScrollBar *bar = w.view->verticalScrollBar();
    bar->setValue(bar->value() + bar->pageStep());
    QApplication::processEvents();
    w.view->viewport()->repaint();
    QApplication::processEvents();
    return 0;
}

/// The run's database session over `source` (as the program opens it: the application's
/// schema brought up to date), with the bench's tables filled, installed as the run's.
std::shared_ptr<shell::db> connect(const QString &source, const QString &folder, bool odbc)
{
    auto database = std::make_shared<shell::db>(source, QStringLiteral("Bench"), folder);
    database->setSchemaFolder(QStringLiteral(NCTS_DATA_DIR "/schema"));
    database->setOdbcCredentials({});
    if (!database->Connect()) die("connect", database->lastError());
    fill(database->connection(), odbc);
    shell::oapp().db = database;
    return database;
}

void measure(const char *self, const Place &place, engine::Connection &conn)
{
    const char *name = place.odbc ? "PostgreSQL over ODBC" : "SQLite";
    sqlite3 *db = nullptr;
    std::unique_ptr<RawOdbc> odbc;
    if (place.odbc) odbc = std::make_unique<RawOdbc>(place.where);
    else if (sqlite3_open_v2(place.where.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("sqlite3_open", place.where);
    auto raw = [&](const QString &sql) { return odbc ? odbc->run(sql.toUtf8()) : rawSqlite(db, sql.toUtf8()); };
    const QString columns = QStringLiteral("SELECT uq_id, sifra, naziv, tecaj, datum FROM ") + tableOf(kLarge);

    Pairs screen, componentScreen, queries, bottom, memory;
    for (int pair = 0; pair < kPairs; ++pair) {
        double t[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const auto start = Clock::now();
            Window w;
            w.open(conn, k == 0 ? kSmall : kLarge);
            w.show();
            t[k] = since(start);
        }
        screen.add(t[1], t[0]);
        for (int k = 0; k < 2; ++k) {
            const auto start = Clock::now();
            ComponentWindow w;
            w.open(k == 0 ? kSmall : kLarge);
            w.show();
            t[k] = since(start);
        }
        componentScreen.add(t[1], t[0]);

        // The open and the last row, each beside its raw query, kRounds times a pair (each takes
        // well under a millisecond).
        double open = 0, openRaw = 0, last = 0, lastRaw = 0;
        for (int round = 0; round < kRounds; ++round) {
            Window w;
            auto start = Clock::now();
            w.open(conn, kLarge);
            open += since(start);
            start = Clock::now();
            if (raw(columns + QStringLiteral(" ORDER BY uq_id LIMIT 50")) != 50) die("raw", QStringLiteral("not 50 rows"));
            openRaw += since(start);

            start = Clock::now();
            w.cursor().goBottom();
            last += since(start);
            if (w.cursor().value(0).toInteger() != kLarge) die("GO BOTTOM", QStringLiteral("not on the last row"));
            start = Clock::now();
            if (raw(columns + QStringLiteral(" ORDER BY uq_id DESC LIMIT 50")) != 50) die("raw", QStringLiteral("not 50 rows"));
            lastRaw += since(start);
        }
        queries.add(open / kRounds, openRaw / kRounds);
        bottom.add(last / kRounds, lastRaw / kRounds);
    }
    // The find dialog after the grid's index sort: one search, its row far down the order.
    Pairs found;
    for (int pair = 0; pair < kPairs; ++pair) {
        Window w;
        w.open(conn, kLarge);
        if (!w.cursor().addTag(QStringLiteral("TMPIDX_NAZIV"), QStringLiteral("naziv"), false)) die("index sort", QStringLiteral("naziv"));
        w.cursor().goTop();
        base::afind dialog;
        dialog.findfildname->setText(QStringLiteral("VALUTE.NAZIV"));
        dialog.findvalue->setText(QStringLiteral("Valuta broj 99999"));
        auto start = Clock::now();
        if (!dialog.trazi() || w.cursor().value(0).toInteger() != 99999) die("Traži", QStringLiteral("not on row 99999"));
        const double search = since(start);
        start = Clock::now();
        if (raw(columns + QStringLiteral(" WHERE naziv LIKE 'Valuta broj 99999%' AND uq_id > 1 ORDER BY naziv, uq_id LIMIT 50")) != 11)
            die("raw", QStringLiteral("not 11 rows"));
        found.add(search, since(start));
        if (w.cursor().heldCount() > 200) die("Traži", QStringLiteral("read %1 rows").arg(w.cursor().heldCount()));
    }
    for (int pair = 0; pair < kPairs; ++pair)
        memory.add(double(peakOfChild(self, place, kLarge)), double(peakOfChild(self, place, kSmall)));
    if (db) sqlite3_close(db);

    report(name, "first screen, 1,000,000 / 1,000 rows", screen, 1.5, "ms", 1000);
    report(name, "component first screen, 1M / 1K rows", componentScreen, 1.5, "ms", 1000);
    report(name, "open / raw LIMIT 50", queries, 2.0, "ms", 1000);
    report(name, "GO BOTTOM / raw reverse LIMIT 50", bottom, 2.0, "ms", 1000);
    report(name, "peak memory, 1,000,000 / 1,000 rows", memory, 2.0, "MiB", 1.0 / 1024);
    report(name, "find after index sort / raw same search", found, 2.0, "ms", 1000);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::string(argv[1]) == "--peak") return peakChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    QTemporaryDir dir;
    Place sqlite{false, dir.filePath(QStringLiteral("chunks.sqlite"))};
    {
        QFile file(sqlite.where);
        if (!file.open(QIODevice::WriteOnly)) die("create", sqlite.where);
    }
    {
        const auto database = connect(sqlite.where, dir.path(), false);
        measure(argv[0], sqlite, database->connection());
        shell::oapp().db.reset();
        database->DisConnect();
    }

    if (qgetenv("NCTS_TEST_ODBC").isEmpty()) {
        std::printf("NCTS_TEST_ODBC is not set (scripts/test sets it): PostgreSQL is skipped\n");
        return 0;
    }
    Place pg{true, QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12)};
    const QString odbcText = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"));
    engine::Connection maker;
    if (!maker.openOdbc(odbcText) || !maker.exec(QStringLiteral("CREATE SCHEMA ") + pg.where)) die("ODBC schema", maker.lastError());
    {
        const auto database = connect(odbcText + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(pg.where), dir.path(), true);
        measure(argv[0], pg, database->connection());
        shell::oapp().db.reset();
        database->DisConnect();
    }
    maker.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(pg.where));
    return 0;
}
