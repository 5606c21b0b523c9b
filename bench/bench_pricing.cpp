// The pricing services beside the same keyed queries run directly through the connection, in one
// run: DPPosiljka finding one consignment among 100,000 and merging it with its transport header
// (PostaviAktivniZapis + UzmiObjekt), and spedugocalc finding a customer's contract among 1,000
// and pricing an item from its zone matrix (SetActiveContract + calcprice). SQLite always;
// PostgreSQL over ODBC when NCTS_TEST_ODBC holds a connection text (scripts/bench sets it).
// The ratios service / direct queries are printed at the end.

#include "pricing/recordprovider.h"
#include "pricing/spedugocalc.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/schema.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// The codes run from 2024-1 to 2024-100000, and consignmentCode takes its remainder by this same
// count, so every code it makes is stored. Its step of 7919 shares no factor with the count, so no
// code repeats within 100,000 turns: turn 0 gives 2024-1, turn 1 gives 2024-7920, turn 13 gives
// 2024-2948.
constexpr int kConsignments = 100000;
// customer() wraps by this count in the same way: turn 0 gives K1, turn 1 K38, turn 27 K1000 and
// turn 28 K37. The child tables are filled as multiples of it, so their parent keys stay in step
// when it changes.
constexpr int kContracts = 1000;

// Ends the whole program with exit code 1. It is for set-up failures, after which no figure would
// mean anything; a failure that concerns one benchmark goes through SkipWithError instead.
[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_pricing: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Runs one set-up statement or stops the program. The message carries only the first 120
// characters of the SQL, enough to tell the table.
void exec(engine::Connection &conn, const QString &sql)
{
    if (!conn.exec(sql)) die("fill", conn.lastError() + QStringLiteral(" in ") + sql.left(120));
}

/// The application's schema and the benchmark's rows: consignments 1..100,000 each with its own
/// header, and contracts 1..1,000 of customers K1..K1000, each with one item of ten zone columns
/// (three for PRIJEVOZ) and six matrix rows with their rules.
void fill(engine::Connection &conn, bool sqlite)
{
    // The migration creates the tables, so it has to succeed before the first insert below.
    engine::Schema schema;
    QString error;
    if (!schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error) || !schema.migrate(conn, &error))
        die("schema", error);
    // Builds one INSERT ... SELECT that makes rows i = 1..n inside the engine. The select text
    // must stop before its FROM, which is added here, and may use i as a column.
    const auto series = [sqlite](int n, const QString &insert, const QString &select) {
        // The count goes in first and the two texts together in a single arg call, which does not
        // scan inserted text again. The SQLite texts carry printf formats such as %02d, which a
        // later arg call could take for place markers.
        if (sqlite)
            return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) %2 %3 FROM n")
                .arg(n)
                .arg(insert, select);
        // Here the count goes in last, so the PostgreSQL texts must hold no percent sign directly
        // followed by a digit; the modulo expressions keep a space there.
        return QStringLiteral("%1 %2 FROM generate_series(1, %3) AS n(i)").arg(insert, select).arg(n);
    };
    // The zone's number within its item as two digits, from 01 to 10: i = 10 gives 10 and i = 11
    // starts again at 01.
    const QString two = sqlite ? QStringLiteral("printf('%02d', (i - 1) % 10 + 1)") : QStringLiteral("lpad(((i - 1) % 10 + 1)::text, 2, '0')");
    // Branch keys of the prefix "01", as the key source draws them.
    const QString key = sqlite ? QStringLiteral("printf('01%08d', i)") : QStringLiteral("'01' || lpad(i::text, 8, '0')");
    // Row 42 gets the key 0100000042.
    exec(conn, series(kConsignments, QStringLiteral("INSERT INTO zbpos_z (uq_id, item_id, oper_id, oper_sign, pozicija, inosped_pozicija)"),
                      QStringLiteral("SELECT %1, 'POJPOS', 'ULAZ', 1, 'OBB-' || i, 'H-' || i").arg(key)));
    // The same key expression fills uq_id and uq_iduzbpos, so consignment i points to header i.
    exec(conn, series(kConsignments, QStringLiteral("INSERT INTO pojpos_z (uq_id, uq_iduzbpos, item_id, oper_id, oper_sign, id_pojpos, "
                                                    "id_uvoz, brutto, inosped_pozicija, opirobe)"),
                      QStringLiteral("SELECT %1, %1, 'POJPOS', 'ULAZ', 1, '2024-' || i, 'K' || (i % 1000), i * 0.5, 'P-' || i, "
                                     "'roba broj ' || i")
                          .arg(key)));
    // All contracts share countries, currency and weights; only the key, the mark U1..U1000 and
    // the customer differ, so a customer has exactly one contract.
    exec(conn, series(kContracts, QStringLiteral("INSERT INTO ugo_zagl (uq_id, item_id, ozn_ugo, id_kupca, cdrzlist, cid_val, nid_val, "
                                                 "lademkg, volkg)"),
                      QStringLiteral("SELECT i, 'SPEDUGOIZL', 'U' || i, 'K' || i, 'DE,AT', 'EUR', '978', 1750, 333")));
    // One item per contract with the key equal to the contract's, which lets the columns and
    // matrix rows below work out their parent from i alone.
    exec(conn, series(kContracts, QStringLiteral("INSERT INTO ugo_sta (uq_id, id_parent, tekst)"), QStringLiteral("SELECT i, i, 'Prijevoz'")));
    // Integer division puts rows 1 to 10 under item 1 and rows 11 to 20 under item 2. Within an
    // item the first three columns are PRIJEVOZ and the rest S3 to S9. The quotes are doubled for
    // SQL, so the first rule is stored as #DRZ# = 'F'.
    exec(conn, series(kContracts * 10, QStringLiteral("INSERT INTO ugo_col (uq_id, id_parent, col_index, col_name, sifra, sel_rules)"),
                      QStringLiteral("SELECT i, (i - 1) / 10 + 1, %1, 'ZONA' || %1, "
                                     "CASE WHEN (i - 1) % 10 < 3 THEN 'PRIJEVOZ' ELSE 'S' || ((i - 1) % 10) END, "
                                     "CASE (i - 1) % 10 WHEN 0 THEN '#DRZ# = ''F''' WHEN 1 THEN '#DRZ# = ''D''' ELSE '.T.' END")
                          .arg(two)));
    // Six rows per item, with amounts for the three PRIJEVOZ columns only. iznos02 climbs from 1.5
    // to 6.5 within an item and iznos03 is 3 throughout, while iznos01 is i % 7 and so is zero on
    // row 7, 14 and so on.
    exec(conn, series(kContracts * 6, QStringLiteral("INSERT INTO ugo_val (uq_id, id_parent, iznos01, iznos02, iznos03)"),
                      QStringLiteral("SELECT i, (i - 1) / 6 + 1, i % 7, (i - 1) % 6 + 1.5, 3")));
    // Exactly one rule row per matrix row, under the same key. The bounds within an item are 200,
    // 400 and so on up to 1200. For a #KG# of 340 the first rule fails and the second holds; with
    // that row's iznos02 of 2.5 the formula gives 2.5 * 340 / 100 = 8.5.
    exec(conn, series(kContracts * 6, QStringLiteral("INSERT INTO ugo_row (uq_id, id_parent, sel_rules, calc_formula)"),
                      QStringLiteral("SELECT i, i, '#KG# <= ' || (((i - 1) % 6 + 1) * 200), '#IZNOS# * #KG# / 100'")));
}

// The path of the filled SQLite file. The first call creates and fills it, later calls only return
// the path, so all SQLite benchmarks of a run read the same rows.
const QString &sqlitePath()
{
    // Static, because the directory is deleted with this object and the file must last until the
    // program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
        // This connection is local to the lambda, so it is gone before a benchmark opens its own
        // on the file.
        engine::Connection conn;
        if (!conn.openNative(file)) die("open", conn.lastError());
        fill(conn, true);
        return file;
    }();
    return path;
}

QString odbcText() { return QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")); }

/// A schema of its own on the PostgreSQL test cluster, filled once and dropped at the end.
struct PgDatabase {
    // Stays empty when no connection text is set; openConnection then skips the benchmark and the
    // destructor has nothing to drop.
    QString schema;
    PgDatabase()
    {
        if (odbcText().isEmpty()) return;
        engine::Connection conn;
        if (!conn.openOdbc(odbcText())) die("ODBC open", conn.lastError());
        // Twelve hexadecimal digits of a fresh UUID keep runs on the same cluster apart, and the
        // prefix makes the name start with a letter, so it needs no quoting.
        schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        exec(conn, QStringLiteral("CREATE SCHEMA ") + schema);
        // The tables are created and filled without a schema name, so this path must be set before
        // fill. It holds for this session only, which is why openConnection sets it again.
        exec(conn, QStringLiteral("SET search_path TO ") + schema);
        fill(conn, false);
    }
    // Runs at program exit, as the object is static, and opens a connection of its own. CASCADE is
    // needed because the schema still holds its tables.
    ~PgDatabase()
    {
        if (schema.isEmpty()) return;
        engine::Connection conn;
        if (conn.openOdbc(odbcText())) conn.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
};

// Built at the first call, which only an ODBC benchmark makes; a run filtered to SQLite never
// connects to PostgreSQL.
PgDatabase &pgDatabase()
{
    static PgDatabase db;
    return db;
}

/// Opens the benchmark's connection on one engine and makes it the run's; false to skip.
bool openConnection(benchmark::State &state, engine::Connection &conn, bool sqlite)
{
    if (sqlite) {
        // The first benchmark to get here also pays for the fill, but before its timing loop
        // starts.
        if (!conn.openNative(sqlitePath())) die("open", conn.lastError());
    } else {
        if (pgDatabase().schema.isEmpty()) {
            state.SkipWithError("NCTS_TEST_ODBC is not set (scripts/bench sets it): the PostgreSQL pairs are skipped");
            return false;
        }
        if (!conn.openOdbc(odbcText()) || !conn.exec(QStringLiteral("SET search_path TO ") + pgDatabase().schema))
            die("ODBC open", conn.lastError());
    }
    base::appset().connection = &conn;
    return true;
}

/// The consignment looked for: a different one at each turn, all over the table.
QString consignmentCode(long turn) { return QStringLiteral("2024-%1").arg((turn * 7919) % kConsignments + 1); }

void consignmentByProvider(benchmark::State &state, bool sqlite)
{
    engine::Connection conn;
    if (!openConnection(state, conn, sqlite)) return;
    // Starts from 0 in each call, so the provider and the direct queries go through the same
    // sequence of codes.
    long turn = 0;
    for (auto _ : state) {
        // A new object in every pass, so its construction is part of the time and nothing found in
        // one pass can serve the next.
        pricing::DPPosiljka p;
        // The record has to be made active before UzmiObjekt is asked for the merged object.
        if (p.PostaviAktivniZapis(consignmentCode(turn++)).isEmpty()) state.SkipWithError("consignment not found");
        const engine::PropertyBag object = p.UzmiObjekt();
        if (object.isEmpty()) state.SkipWithError("no merged object");
        benchmark::DoNotOptimize(object.size());
    }
    base::appset();
}

void consignmentDirect(benchmark::State &state, bool sqlite)
{
    engine::Connection conn;
    if (!openConnection(state, conn, sqlite)) return;
    // Lists a table's columns by name for the SELECTs below. It runs before the loop, so reading
    // the column list is not timed.
    const auto columnList = [&](const QString &table) {
        const auto columns = conn.tableColumns(table);
        if (!columns) die("columns", conn.lastError());
        QStringList names;
        for (const auto &f : *columns) names << f.name;
        return names.join(QStringLiteral(", "));
    };
    const QString consignmentColumns = columnList(QStringLiteral("pojpos_z"));
    const QString headerColumns = columnList(QStringLiteral("zbpos_z"));
    long turn = 0;
    for (auto _ : state) {
        // Three dependent reads: the code gives the key, the key gives the full consignment row,
        // and that row gives its header.
        const auto key = conn.query(QStringLiteral("SELECT uq_id, id_pojpos FROM pojpos_z WHERE id_pojpos = ? ORDER BY uq_id"),
                                    {engine::Value::text(consignmentCode(turn++))});
        if (!key || key->rows.empty()) state.SkipWithError("consignment not found");
        const auto row = conn.query(QStringLiteral("SELECT %1 FROM pojpos_z WHERE uq_id = ? ORDER BY uq_id").arg(consignmentColumns),
                                    {key->rows.front()[0]});
        // The header's key is taken by position, as the second column in the order tableColumns
        // reported, so this depends on the column order of pojpos_z.
        const auto header = conn.query(QStringLiteral("SELECT %1 FROM zbpos_z WHERE uq_id = ? ORDER BY uq_id").arg(headerColumns),
                                       {row->rows.front()[1]});
        if (!header || header->rows.empty()) state.SkipWithError("no header");
        benchmark::DoNotOptimize(header->rows.size());
    }
    base::appset();
}

/// The customer priced: a different one at each turn.
QString customer(long turn) { return QStringLiteral("K%1").arg((turn * 37) % kContracts + 1); }

void contractByCalculator(benchmark::State &state, bool sqlite)
{
    engine::Connection conn;
    if (!openConnection(state, conn, sqlite)) return;
    long turn = 0;
    for (auto _ : state) {
        pricing::spedugocalc calc;
        // Customer, country and item code are set before SetActiveContract, and the weight before
        // calcprice; keep this order when adding inputs.
        calc.cidfirme = customer(turn++);
        calc.cindrz = QStringLiteral("DE");
        calc.sif_sta = QStringLiteral("PRIJEVOZ");
        if (!calc.SetActiveContract()) state.SkipWithError("no contract");
        calc.ninbto = 340;
        // A price of zero or less counts as a failure, so the filled amounts must give a positive
        // one for this weight.
        if (calc.calcprice() <= 0) state.SkipWithError("no price");
        benchmark::DoNotOptimize(calc.nprice);
    }
    base::appset();
}

void contractDirect(benchmark::State &state, bool sqlite)
{
    engine::Connection conn;
    if (!openConnection(state, conn, sqlite)) return;
    long turn = 0;
    for (auto _ : state) {
        // EXISTS keeps it to one row per contract; a plain join would return the contract three
        // times, once for each of its PRIJEVOZ columns.
        const auto contracts = conn.query(
            QStringLiteral("SELECT z.uq_id, z.ozn_ugo, z.id_kupca, z.cdrzlist, z.nid_val, z.cid_val FROM ugo_zagl z "
                           "WHERE z.id_kupca = ? AND EXISTS (SELECT 1 FROM ugo_sta s, ugo_col c "
                           "WHERE s.id_parent = z.uq_id AND c.id_parent = s.uq_id AND c.sifra = ?) ORDER BY z.uq_id"),
            {engine::Value::text(customer(turn++)), engine::Value::text(QStringLiteral("PRIJEVOZ"))});
        if (!contracts || contracts->rows.empty()) state.SkipWithError("no contract");
        // Reads the header again by the contract's mark, the second column of the query above.
        const auto header = conn.query(QStringLiteral("SELECT uq_id, ozn_ugo, nid_val, cid_val, lademkg, volkg FROM ugo_zagl "
                                                      "WHERE ozn_ugo = ? ORDER BY uq_id"),
                                       {contracts->rows.front()[1]});
        // Gives three rows for a filled contract. The third column, id_parent, is the item's key,
        // which the matrix query takes from the first row.
        const auto columns = conn.query(QStringLiteral("SELECT c.col_index, c.sel_rules, c.id_parent FROM ugo_col c, ugo_sta s "
                                                       "WHERE c.id_parent = s.uq_id AND s.id_parent = ? AND c.sifra = ? ORDER BY c.uq_id"),
                                        {header->rows.front()[0], engine::Value::text(QStringLiteral("PRIJEVOZ"))});
        // Gives the item's six matrix rows with their rules and formulas. They are only fetched:
        // the baseline evaluates no rule and computes no price, so that work shows up in the
        // ratio.
        const auto rows = conn.query(QStringLiteral("SELECT v.uq_id, r.sel_rules, r.calc_formula, v.iznos01, v.iznos02, v.iznos03, "
                                                    "v.iznos04, v.iznos05, v.iznos06, v.iznos07, v.iznos08, v.iznos09, v.iznos10 "
                                                    "FROM ugo_val v, ugo_row r WHERE r.id_parent = v.uq_id AND v.id_parent = ? "
                                                    "ORDER BY v.uq_id, r.uq_id"),
                                     {columns->rows.front()[2]});
        if (!rows || rows->rows.empty()) state.SkipWithError("no rows");
        benchmark::DoNotOptimize(rows->rows.size());
    }
    base::appset();
}

// Plain functions that fix the engine, true for SQLite and false for ODBC. Finalize looks the
// times up by these names, so a rename must be made there too.
void BM_SqliteConsignmentProvider(benchmark::State &s) { consignmentByProvider(s, true); }
void BM_SqliteConsignmentDirect(benchmark::State &s) { consignmentDirect(s, true); }
void BM_SqliteContractCalculator(benchmark::State &s) { contractByCalculator(s, true); }
void BM_SqliteContractDirect(benchmark::State &s) { contractDirect(s, true); }
void BM_OdbcConsignmentProvider(benchmark::State &s) { consignmentByProvider(s, false); }
void BM_OdbcConsignmentDirect(benchmark::State &s) { consignmentDirect(s, false); }
void BM_OdbcContractCalculator(benchmark::State &s) { contractByCalculator(s, false); }
void BM_OdbcContractDirect(benchmark::State &s) { contractDirect(s, false); }
// All are registered in the same unit, because the ratios divide the adjusted times without
// converting them.
BENCHMARK(BM_SqliteConsignmentDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteConsignmentProvider)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteContractDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteContractCalculator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OdbcConsignmentDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OdbcConsignmentProvider)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OdbcContractDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OdbcContractCalculator)->Unit(benchmark::kMicrosecond);

/// Console output plus the ratios of each service to the same queries run directly.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const std::string name = r.benchmark_name();
            // The name is cut at the first slash, so options the library appends do not spoil the
            // lookup. A skipped run is left out, and of several runs under one name the last
            // stands.
            if (!r.error_occurred) times_[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratio("DPPosiljka / direct queries, SQLite", "BM_SqliteConsignmentProvider", "BM_SqliteConsignmentDirect");
        ratio("spedugocalc / direct queries, SQLite", "BM_SqliteContractCalculator", "BM_SqliteContractDirect");
        ratio("DPPosiljka / direct queries, PostgreSQL over ODBC", "BM_OdbcConsignmentProvider", "BM_OdbcConsignmentDirect");
        ratio("spedugocalc / direct queries, PostgreSQL over ODBC", "BM_OdbcContractCalculator", "BM_OdbcContractDirect");
    }

private:
    // Prints measured / baseline, for example 1.50 for 300 against 200 microseconds. A side that
    // was filtered out or skipped gives "not measured", as does a baseline of zero.
    void ratio(const char *what, const char *measured, const char *baseline)
    {
        const auto m = times_.find(measured), b = times_.find(baseline);
        if (m == times_.end() || b == times_.end() || b->second <= 0) {
            std::printf("ratio %s: not measured\n", what);
            return;
        }
        // The goal is only printed; a higher ratio does not change the exit code.
        std::printf("ratio %s: %.2f (goal <= 1.5)\n", what, m->second / b->second);
    }

    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Passed to the run in place of the default console reporter, whose output it still produces
    // through its base class.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
