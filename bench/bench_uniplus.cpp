// The accounting import file of 10,000 invoices of three lines each, read from a SQLite database
// and written in Windows-1250, beside a plain loop writing the same lines from memory with
// QStringEncoder, in one run. The ratio file / plain loop is printed at the end (goal <= 3).
// Both write the file the same durable way (a side file synced to disk, then renamed over the
// name, as QSaveFile does): the accounting file must survive a crash whole, and a baseline
// without the sync would time the disk's flush against the program alone.

#include "benchpairs.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/schema.h"
#include "exchange/uniplusfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Measures how long the export takes to turn invoices in a database into a text file, against
// writing the finished lines alone. Setup fills a SQLite database with generated invoices and runs
// the export's build step once to get the lines. plainLoop() encodes and writes those lines from
// memory, while accountingFile() goes back to the database in each pass. Both take their data from
// the one Setup behind setup(), so they must agree on the format name, the documents and the date.
constexpr int kInvoices = 10000;

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_uniplus: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Shows the first 120 characters of the statement with the error, enough to tell which of the
// fills failed.
void exec(engine::Connection &conn, const QString &sql)
{
    if (!conn.exec(sql)) die("fill", conn.lastError() + QStringLiteral(" in ") + sql.left(120));
}

// Makes an INSERT from a SELECT over a counter i that runs from 1 to n. The number is put in first
// and the two texts together in one step, so a % inside them, as in printf('01%08d', i), is not
// searched for place markers again.
QString series(int n, const QString &insert, const QString &select)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) %2 %3 FROM n")
        .arg(n)
        .arg(insert, select);
}

// The folder is declared before the connection, so the database is closed before its folder is
// removed.
struct Setup {
    QTemporaryDir dir;
    engine::Connection conn;
    std::vector<exchange::UniplusDocument> docs;
    QStringList lines;

    Setup()
    {
        if (!conn.openNative(dir.filePath(QStringLiteral("bench.db")))) die("open", conn.lastError());
        engine::Schema schema;
        QString error;
        if (!schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error) || !schema.migrate(conn, &error)) die("schema", error);
        base::appset().nconectiontype = 1;
        // The settings keep a pointer to this member, so the Setup must not move or go away during
        // the run; the static in setup() sees to that.
        base::appset().connection = &conn;
        // One booking scheme, SK1, serves all invoice lines made below, which name it in sch_knj.
        exec(conn, QStringLiteral("INSERT INTO sch_knj (uq_id, id_scheme, izn_tip1, izn_konto1, izn_dp1, izn_tip2, izn_konto2, "
                                  "izn_dp2, izn_tip3, izn_konto3, izn_dp3) VALUES (1, 'SK1', 'IZNUK', '1200', 'D', 'IZNBP', "
                                  "'7500', 'P', 'IZNPOR', '2400', 'P')"));
        exec(conn, QStringLiteral("INSERT INTO osl_dav (uq_id, sifra, knjfaktpoz) VALUES (1, 'E2', 2)"));
        exec(conn, QStringLiteral("INSERT INTO teclist (uq_id, id_banke, brliste, datum, nid_val, cid_val) "
                                  "VALUES (1, 'HNB', '1', '2024-01-01', '191', 'HRK')"));
        // The rate for EUR, code 978, is the currency of the odd-numbered invoices.
        exec(conn, QStringLiteral("INSERT INTO tecaji (uq_id, id_liste, nid_val, cid_val, stecaj, jedinica) "
                                  "VALUES (1, 1, '978', 'EUR', 7.5345, 1)"));
        exec(conn, series(1000, QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, por_br, oib, sif_drzave, sjedpb, "
                                               "sjedadr, sjedmje)"),
                          QStringLiteral("SELECT i, 'K' || i, 'Kupac d.o.o. ' || i, '1234567890123', '12345678901', '191', "
                                         "'10000', 'Ilica ' || i, 'Zagreb'")));
        // Even numbers become SPEDFAKT invoices in HRK, odd ones SDEVFAKT invoices in EUR, so both
        // kinds make up half of the file. The key is 01 and eight digits: invoice 7 is 0100000007.
        exec(conn, series(kInvoices, QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok, datum_dok, datum_val, "
                                                    "nid_val, cid_val, id_kupca, pozicija)"),
                          QStringLiteral("SELECT printf('01%08d', i), CASE i % 2 WHEN 0 THEN 'SPEDFAKT' ELSE 'SDEVFAKT' END, "
                                         "i || '-24', '2024-03-01', '2024-03-16', CASE i % 2 WHEN 0 THEN '191' ELSE '978' END, "
                                         "CASE i % 2 WHEN 0 THEN 'HRK' ELSE 'EUR' END, 'K' || (i % 1000), 'OBB-24-' || i")));
        exec(conn, series(kInvoices * 3, QStringLiteral("INSERT INTO faktura_s (uq_id, id_parent, sifra, sch_knj, id_porosl, "
                                                        "por_stopa, iznbp, iznpor, iznos)"),
                          QStringLiteral("SELECT printf('01%08d', i), printf('01%08d', (i - 1) / 3 + 1), 'S' || (i % 3), 'SK1', "
                                         "CASE i % 3 WHEN 0 THEN 'E2' ELSE '' END, 25, 100 + i % 50, 25, 125 + i % 50")));
        // Kind and key must follow the same rules as the invoice rows above, odd numbers SDEVFAKT
        // and eight padded digits, or the documents would name invoices that do not exist.
        for (int i = 1; i <= kInvoices; ++i)
            docs.push_back({i % 2 ? QStringLiteral("SDEVFAKT") : QStringLiteral("SPEDFAKT"),
                            QStringLiteral("01%1").arg(i, 8, 10, QLatin1Char('0')), QString(), QDate()});
        exchange::UniplusFile file(conn);
        const auto built = file.build(QStringLiteral("UNIPLUS_1_0"), docs, QDate(2026, 12, 29));
        // The count is checked as well as the faults, because missing invoices would give the
        // baseline fewer lines to write than intended.
        if (!built.ok() || built.invoices != kInvoices) die("build", built.faults.join(QLatin1Char(' ')));
        for (const auto &row : built.rows) lines << row.docdata;
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

void plainLoop()
{
    QSaveFile f(setup().dir.filePath(QStringLiteral("plain.txt")));
    if (!f.open(QIODevice::WriteOnly)) die("plain", f.errorString());
    // One encoder serves the whole file, so its set-up is paid once in a pass.
    QStringEncoder encoder("windows-1250");
    for (const QString &line : setup().lines) {
        QByteArray bytes = encoder.encode(line);
        // The line end is added as two raw bytes after encoding; the length leaves out the closing
        // zero of the literal.
        bytes.append("\r\n", 2);
        f.write(bytes);
    }
    // The single writes are not checked, since QSaveFile remembers a failed write and commit()
    // then returns false. Without commit() the file would never appear under its name.
    if (!f.commit()) die("plain", f.errorString());
}

// Each pass does the whole job again, reading the invoices and building the rows before writing,
// and puts its file under the same name as the pass before.
void accountingFile()
{
    exchange::UniplusFile file(setup().conn);
    const auto result = file.exportFile(setup().dir.filePath(QStringLiteral("RYIF2600001.txt")), QStringLiteral("UNIPLUS_1_0"),
                                        setup().docs, QDate(2026, 12, 29));
    if (!result.ok()) die("file", result.faults.join(QLatin1Char(' ')));
}

} // namespace

int main(int argc, char **argv)
{
    // The baseline comes first and the program second, the order that the text of the ratio
    // follows.
    benchpairs::registerPair("uniplus_10000_invoices", "accounting file 10,000 invoices / plain write", 3.0, plainLoop,
                             accountingFile);
    benchmark::Initialize(&argc, argv);
    setup(); // the database and the lines are made before the first pair, which would time them
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    return 0;
}
