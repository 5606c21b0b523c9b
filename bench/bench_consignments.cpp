// The received single consignments' window over 1,000,000 consignments (each with its own
// transport row, one in ten of another kind that the list leaves out) beside the same window over
// 1,000, and the reads of its first screen beside a raw query of the same first rows, in the same
// run, on SQLite and on PostgreSQL over ODBC (when NCTS_TEST_ODBC holds a connection text;
// scripts/bench sets it):
//   - first screen: the window opened as `doForm` opens it, its list shown and painted; 1M / 1K
//     (goal 1.5)
//   - first screen's queries: the window's load (both tables opened under their filters, the
//     transport row of the first consignment) beside the raw `SELECT ... WHERE item_id ... AND
//     oper_id ... ORDER BY uq_id LIMIT 50` and the raw keyed read of that transport row through
//     the C API (goal 2)
// The same two pairs for the consignments window ("posiljke"), whose list reads every consignment
// of every kind without a kind filter and finds its header by either link: the raw baseline is
// `SELECT ... ORDER BY uq_id LIMIT 50` and the keyed read of the header by both links.
// Each pair is measured five times, alternating; the minimum and median ratio are printed.

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/schema.h"
#include "forms/documenthost.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"
#include "shell/app.h"
#include "shell/db.h"
#include "shipments/singleconsignmentformset.h"

#include "offscreen.h"
#include "rawqueries.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSmall = 1000;
constexpr int kLarge = 1000000;
constexpr int kPairs = 5;
constexpr int kRounds = 20;

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_consignments: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// Fills `rows` transport rows and consignments, every tenth of the kind "ZBPOS".
void fill(engine::Connection &conn, bool odbc, int rows)
{
    const QString series = odbc ? QStringLiteral("FROM generate_series(1, %1) AS i").arg(rows) : QStringLiteral("FROM c");
    const QString with = odbc ? QString() : QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(rows);
    const QString kind = QStringLiteral("CASE WHEN i % 10 = 0 THEN 'ZBPOS' ELSE 'POJPOS' END");
    // Branch keys of the prefix "01", as the key source draws them.
    const QString key = odbc ? QStringLiteral("'01' || lpad(i::text, 8, '0')") : QStringLiteral("printf('01%08d', i)");
    const QString date = odbc ? QStringLiteral("DATE '2024-01-01' + (i % 300)") : QStringLiteral("date('2024-01-01', '+' || (i % 300) || ' days')");
    if (!conn.exec(with + QStringLiteral("INSERT INTO zbpos_z (uq_id, item_id, oper_id, oper_sign, pozicija, zbirpos_id, datum_izrade, "
                                         "prijavljeno_posiljki, pristiglo_posiljki, pristiglo_brutto) SELECT %4, %1, 'ULAZ', 1, "
                                         "'OBB-' || i, 'OBB-' || i, %2, 1, 1, (i % 977) * 1.5 %3")
                              .arg(kind, date, series, key))
        || !conn.exec(with + QStringLiteral("INSERT INTO pojpos_z (uq_id, uq_iduzbpos, item_id, oper_id, oper_sign, id_pojpos, id_uvoz, "
                                            "id_koris, brkoleta, brutto, opirobe, obracun) SELECT %3, %3, %1, 'ULAZ', 1, 'OBB-' || i, "
                                            "'PODRAVKA', 'PODRAVKA', i % 50, (i % 977) * 1.5, 'Roba ' || i, "
                                            "'5/150,00/0/0/0/0/0/#UVOZNIK#//.t./' %2")
                                 .arg(kind, series, key)))
        die("fill", conn.lastError());
    // The server's planner sees the tables as a working database's statistics show them.
    if (odbc && (!conn.exec(QStringLiteral("ANALYZE zbpos_z")) || !conn.exec(QStringLiteral("ANALYZE pojpos_z"))))
        die("analyze", conn.lastError());
}

/// One database of the run: the application's schema and `rows` consignments.
struct Database {
    std::shared_ptr<shell::db> session;
    QString where; ///< SQLite file, or PostgreSQL schema
};

Database connect(const QString &source, const QString &folder, const QString &where, bool odbc, int rows)
{
    Database d{std::make_shared<shell::db>(source, QStringLiteral("Bench"), folder), where};
    d.session->setSchemaFolder(QStringLiteral(NCTS_DATA_DIR "/schema"));
    d.session->setOdbcCredentials({});
    if (!d.session->Connect()) die("connect", d.session->lastError());
    fill(d.session->connection(), odbc, rows);
    d.session->connection().reloadCatalogue();
    return d;
}

/// Makes a database the run's, as the program's data-source choice does.
void use(const Database &d)
{
    shell::oapp().db = d.session;
    base::appset().connection = &d.session->connection();
}

/// One window measured: its profile and the raw queries that read the same first screen.
struct Case {
    const char *name;
    const shipments::ConsignmentProfile &(*profile)();
    const char *rawList;
    const char *rawHeader;
};

/// The window as `doForm` opens it, its list shown and painted.
struct Window {
    QPointer<forms::DocumentHost> host;
    void open(const shipments::ConsignmentProfile &profile)
    {
        host = forms::openDocument([&profile] { return new shipments::SingleConsignmentFormset(profile); },
                                   shipments::buildSingleConsignmentWindows);
        if (!host) die("open", QStringLiteral("the window did not open"));
        QApplication::processEvents();
        forms::StandardFormWidget *list = host->window(QStringLiteral("frmBrowse"));
        if (!list || !list->isVisible()) die("open", QStringLiteral("no list"));
        list->repaint();
        if (list->findChild<forms::xgrdstd *>()->model()->rowCount() == 0) die("open", QStringLiteral("an empty list"));
    }
    ~Window()
    {
        if (host) host->formset().release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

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

void report(const char *engineName, const char *window, const char *figure, const Pairs &pairs, double goal)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pairs.measured.size(); ++i) ratios.push_back(pairs.measured[i] / pairs.baseline[i]);
    const double m = median(ratios), lo = *std::min_element(ratios.begin(), ratios.end());
    std::printf("%-21s %-10s %-44s %9.2f / %9.2f ms  ratio min %5.2f median %5.2f  goal %3.1f  %s\n", engineName, window,
                figure, median(pairs.measured) * 1000, median(pairs.baseline) * 1000, lo, m, goal, m <= goal ? "met" : "NOT MET");
    std::printf("FIGURE|%s window, %s: %s|%.2f|%.2f|<= %g|%s\n", window, engineName, figure, m, lo, goal,
                m <= goal ? "met" : "not met");
    std::fflush(stdout);
}

void measure(const char *engineName, const Case &c, const Database &small, const Database &large, bool odbc)
{
    sqlite3 *db = nullptr;
    std::unique_ptr<rawqueries::RawOdbc> raw;
    if (odbc) raw = std::make_unique<rawqueries::RawOdbc>(large.where);
    else if (sqlite3_open_v2(large.where.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("sqlite3_open", large.where);
    const auto rawQuery = [&](const QString &sql) { return raw ? raw->run(sql.toUtf8()) : rawqueries::rawSqlite(db, sql.toUtf8()); };

    Pairs screen, queries;
    for (int pair = 0; pair < kPairs; ++pair) {
        double t[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            use(k == 0 ? small : large);
            const auto start = Clock::now();
            Window w;
            w.open(c.profile());
            t[k] = since(start);
        }
        screen.add(t[1], t[0]);

        use(large);
        double load = 0, load0 = 0;
        for (int round = 0; round < kRounds; ++round) {
            shipments::SingleConsignmentFormset formset(c.profile());
            auto start = Clock::now();
            if (!formset.Load()) die("load", QStringLiteral("the tables did not open"));
            if (formset.session().cursor(QStringLiteral("zbpos_z"))->eof()) die("load", QStringLiteral("no transport row"));
            load += since(start);
            formset.unload();
            start = Clock::now();
            if (rawQuery(QString::fromLatin1(c.rawList)) != 50 || rawQuery(QString::fromLatin1(c.rawHeader)) != 1)
                die("raw", QStringLiteral("not the rows"));
            load0 += since(start);
        }
        queries.add(load / kRounds, load0 / kRounds);
    }
    if (db) sqlite3_close(db);
    report(engineName, c.name, "first screen, 1,000,000 / 1,000 consignments", screen, 1.5);
    report(engineName, c.name, "first screen's queries / raw LIMIT 50", queries, 2.0);
}

const Case kCases[] = {
    {"pojpos_ul", shipments::receivedSingleProfile,
     "SELECT * FROM pojpos_z WHERE item_id = 'POJPOS' AND oper_id = 'ULAZ' ORDER BY uq_id LIMIT 50",
     "SELECT * FROM zbpos_z WHERE uq_id = '0100000001'"},
    // Every consignment, no kind filter; the header by either link, the first by key.
    {"posiljke", shipments::consignmentsProfile, "SELECT * FROM pojpos_z ORDER BY uq_id LIMIT 50",
     "SELECT * FROM zbpos_z WHERE uq_id = '0100000001' OR uq_id = '' ORDER BY uq_id LIMIT 1"},
};

Database sqliteDatabase(const QTemporaryDir &dir, const char *name, int rows)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) die("create", path);
    file.close();
    return connect(path, dir.path(), path, false, rows);
}

Database odbcDatabase(const QTemporaryDir &dir, engine::Connection &maker, int rows)
{
    const QString schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!maker.exec(QStringLiteral("CREATE SCHEMA ") + schema)) die("ODBC schema", maker.lastError());
    const QString text = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")) + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(schema);
    return connect(text, dir.path(), schema, true, rows);
}

void release(Database &d, engine::Connection *maker)
{
    shell::oapp().db.reset();
    base::appset().connection = nullptr;
    d.session->DisConnect();
    if (maker) maker->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(d.where));
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        Database small = sqliteDatabase(dir, "small.sqlite", kSmall), large = sqliteDatabase(dir, "large.sqlite", kLarge);
        for (const Case &c : kCases) measure("SQLite", c, small, large, false);
        release(small, nullptr);
        release(large, nullptr);
    }
    if (qgetenv("NCTS_TEST_ODBC").isEmpty()) {
        std::printf("NCTS_TEST_ODBC is not set (scripts/test sets it): PostgreSQL is skipped\n");
        return 0;
    }
    engine::Connection maker;
    if (!maker.openOdbc(QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")))) die("ODBC", maker.lastError());
    Database small = odbcDatabase(dir, maker, kSmall), large = odbcDatabase(dir, maker, kLarge);
    for (const Case &c : kCases) measure("PostgreSQL over ODBC", c, small, large, true);
    release(small, &maker);
    release(large, &maker);
    return 0;
}
