// A data-entry box's lookup check against a code list of 100,000 rows, beside the raw keyed
// query that answers the same question (the baseline): the box's value checked through its
// hidden code-list window (the window's keyed read, the search, the record handed to the box's
// rules), and a window opened with such a box whose first check opens the code list. On SQLite,
// and on PostgreSQL through ODBC when NCTS_TEST_ODBC holds a connection text. Each run also
// counts the rows the code list holds after its checks: a lookup never reads the table to
// answer for one row (a run whose list read more than a handful stops with an error).
// The ratios check / keyed query are printed at the end.

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/schema.h"
#include "forms/codelistwindow.h"
#include "forms/dataentrybox.h"
#include "forms/dataformset.h"
#include "forms/standardformwidget.h"
#include "shell/datadictionary.h"

#include "offscreen.h"

#include <QApplication>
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

constexpr int kRows = 100000;
/// More rows than a code list that answers one check at a time ever holds.
constexpr int kHandful = 100;

/// The code a pass checks: spread over the table, every one stored.
QString code(int pass) { return QStringLiteral("P%1").arg((pass * 7919) % kRows + 1); }

/// The application's schema with a code list `bpartner` of kRows rows and its lookup row,
/// built once per engine.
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

    bool open(engine::Connection &conn, QString *error)
    {
        if (engine_ == "sqlite") {
            if (!conn.openNative(dir_.filePath(QStringLiteral("bench.sqlite")))) return fail(error, conn.lastError());
        } else {
            if (!conn.openOdbc(odbcText())) return fail(error, conn.lastError());
            if (schema_.isEmpty()) {
                const QString name = QStringLiteral("bl_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
                if (!conn.exec(QStringLiteral("CREATE SCHEMA ") + name)) return fail(error, conn.lastError());
                schema_ = name;
            }
            if (!conn.exec(QStringLiteral("SET search_path TO ") + schema_)) return fail(error, conn.lastError());
        }
        return built_ || build(conn, error);
    }

private:
    static bool fail(QString *error, const QString &why)
    {
        *error = why;
        return false;
    }
    bool build(engine::Connection &conn, QString *error)
    {
        engine::Schema schema;
        if (!schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), error)
            || !schema.addChangeText(schema.latestVersion() + 1,
                                     QStringLiteral("TABLE bpartner\nuq_id I NOT NULL\nsifra C(10)\nnaziv C(40)\n"
                                                    "mjesto C(30)\nKEY uq_id\nINDEX sifra\n"),
                                     error)
            || !schema.migrate(conn, error))
            return false;
        const QString fill = engine_ == "sqlite"
                                 ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                  "INSERT INTO bpartner SELECT i, 'P' || i, 'Partner ' || i, 'Mjesto ' || (i % 500) FROM n")
                                 : QStringLiteral("INSERT INTO bpartner SELECT i, 'P' || i, 'Partner ' || i, 'Mjesto ' || (i % 500) "
                                                  "FROM generate_series(1, %1) AS i");
        if (!conn.exec(fill.arg(kRows))
            || !conn.exec(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (1, 'BPARTNER', 'bpartneri')"))
            || !conn.exec(QStringLiteral("INSERT INTO looktmpl (uq_id, lookup_id, templatename, templatedata) "
                                         "VALUES (2, 'BPARTNER', 'CBPARTNER', 'RetMode=RC')")))
            return fail(error, conn.lastError());
        built_ = true;
        return true;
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

/// A window with one partner box, as a document window holds it.
struct BoxWindow {
    forms::StandardFormWidget window;
    forms::DataEntryBox *box = new forms::DataEntryBox(&window);
    BoxWindow()
    {
        box->setValueType(engine::Type::Character, 10);
        box->init(QStringLiteral("LOOKUP_ID=BPARTNER\nLOOKUP_TEMPLATE=CBPARTNER\nLOOKUP_RETFLD=sifra\nLMUSTBEINLOOKUP=.T."));
    }
    /// The box's check of a code, as a value set by code runs it; false when it was refused.
    bool check(const QString &value)
    {
        box->setValue(Value::text(value));
        return !box->lupdated();
    }
    /// The rows the box's code list holds.
    int listRows() const
    {
        auto *list = qobject_cast<forms::xfrmsetdatastd *>(box->olookupobject());
        const engine::Cursor *c = list ? list->session().cursor(QStringLiteral("bpartner")) : nullptr;
        return c ? c->recordCount() : -1;
    }
};


void keyedQuery(benchmark::State &state, const std::string &engine)
{
    engine::Connection conn;
    QString error;
    if (!database(engine).open(conn, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    int pass = 0;
    for (auto _ : state) {
        const auto rows = conn.query(QStringLiteral("SELECT * FROM bpartner WHERE sifra = ?"), {Value::text(code(++pass))});
        if (!rows || rows->rows.size() != 1) state.SkipWithError("the keyed query found no row");
        benchmark::DoNotOptimize(rows);
    }
}

/// The program's run over a benchmark's connection: the run's connection and its field
/// dictionary, as the boxes and code lists read them.
class ProgramRun {
public:
    explicit ProgramRun(engine::Connection &conn) : dictionary_(conn, session_)
    {
        base::appset().connection = &conn;
        previous_ = shell::setDataDictionary(&dictionary_);
    }
    ~ProgramRun()
    {
        shell::setDataDictionary(previous_);
        base::appset().connection = nullptr;
    }

private:
    engine::DataSession session_;
    shell::DataDictionary dictionary_;
    shell::DataDictionary *previous_ = nullptr;
};

void lookupCheck(benchmark::State &state, const std::string &engine)
{
    engine::Connection conn;
    QString error;
    if (!database(engine).open(conn, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const ProgramRun run(conn);
    BoxWindow w;
    if (!w.check(code(0))) state.SkipWithError("the first code was refused");
    int pass = 0;
    for (auto _ : state)
        if (!w.check(code(++pass))) state.SkipWithError("a stored code was refused");
    state.counters["list_rows"] = w.listRows();
    if (w.listRows() > kHandful || w.listRows() < 0) state.SkipWithError("the lookup read the table");
}

void firstCheck(benchmark::State &state, const std::string &engine)
{
    engine::Connection conn;
    QString error;
    if (!database(engine).open(conn, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const ProgramRun run(conn);
    int pass = 0, most = 0;
    for (auto _ : state) {
        // A window opened with the box, its first check opening the hidden code list, then closed.
        BoxWindow w;
        if (!w.check(code(++pass))) state.SkipWithError("a stored code was refused");
        most = std::max(most, w.listRows());
    }
    state.counters["list_rows"] = most;
    if (most > kHandful) state.SkipWithError("opening the code list read the table");
}

/// Console output plus, per engine, the ratios of the checks to the keyed query.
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
            const double base = find(std::string("BM_KeyedQuery/") + engine);
            const double check = find(std::string("BM_LookupCheck/") + engine);
            const double first = find(std::string("BM_WindowAndFirstCheck/") + engine);
            if (base > 0 && check > 0) std::printf("ratio lookup check / keyed query (%s): %.2f\n", engine, check / base);
            if (base > 0 && first > 0)
                std::printf("ratio window with its first check / keyed query (%s): %.2f\n", engine, first / base);
        }
    }

private:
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
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    forms::registerCodeList({QStringLiteral("bpartneri"), QStringLiteral("bpartner"), QStringLiteral("Partneri"),
                             {{QStringLiteral("Šifra:"), QStringLiteral("sifra"), 10}, {QStringLiteral("Naziv:"), QStringLiteral("naziv"), 0}}});
    std::vector<std::string> engines = {"sqlite"};
    if (!BenchDatabase::odbcText().isEmpty()) engines.push_back("odbc");
    for (const std::string &e : engines) {
        benchmark::RegisterBenchmark(("BM_KeyedQuery/" + e).c_str(), keyedQuery, e)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark(("BM_LookupCheck/" + e).c_str(), lookupCheck, e)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark(("BM_WindowAndFirstCheck/" + e).c_str(), firstCheck, e)->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    databases().clear(); // the PostgreSQL schema is dropped while the drivers are still loaded
    return 0;
}
