// The book of issued invoices (the query the window `knjizdfakt` runs for "Kreiraj izvještaj"),
// in the same run, on SQLite and on PostgreSQL over ODBC (when NCTS_TEST_ODBC holds a connection
// text; scripts/bench sets it), over a table of 100,000 invoices with 300,000 lines beside one of
// 1,000 invoices with 3,000 lines:
//   - book opened: the book of the whole table made as the window makes it (its first rows, the
//     rest read as the grid scrolls); 100,000 / 1,000 (goal 1.5)
//   - whole book read (as a print reads it); 100,000 / 1,000 (no goal: it grows with the book)
//   - one month's book: the same 1,000 invoices of January in both tables; large / small (goal 1.5)
//   - first screen's queries: the book's first 50 rows (headers, then their lines summed) beside
//     raw queries of the same 50 headers and their lines, read by key through the C API (goal 2)
// Each pair is measured five times, alternating; the minimum and median ratio are printed.

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/schema.h"
#include "invoicing/issuedinvoicebook.h"

#include "rawqueries.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;
constexpr int kPairs = 5;

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_books: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// Seconds one call takes, from as many calls as fill 0.2 s.
double perCall(const std::function<void()> &work)
{
    int calls = 0;
    double total = 0;
    do {
        const auto start = Clock::now();
        work();
        total += since(start);
        ++calls;
    } while (total < 0.2);
    return total / calls;
}

/// `rows` invoices of three lines each: the first 1,000 dated in January 2024, the others in 2023.
void fill(engine::Connection &conn, bool odbc, int rows)
{
    const QString series = odbc ? QStringLiteral("FROM generate_series(1, %1) AS i").arg(rows) : QStringLiteral("FROM c");
    const QString with = odbc ? QString() : QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(rows);
    const auto key = [odbc](const QString &n) {
        return odbc ? QStringLiteral("('01' || lpad((%1)::text, 8, '0'))").arg(n) : QStringLiteral("printf('01%08d', %1)").arg(n);
    };
    const QString date = odbc ? QStringLiteral("CASE WHEN i <= 1000 THEN DATE '2024-01-01' + (i % 31) ELSE DATE '2023-01-01' + (i % 365) END")
                              : QStringLiteral("CASE WHEN i <= 1000 THEN date('2024-01-01', '+' || (i % 31) || ' days') "
                                               "ELSE date('2023-01-01', '+' || (i % 365) || ' days') END");
    if (!conn.exec(QStringLiteral("INSERT INTO osl_dav (uq_id, sifra, tekst, knjfaktpoz) VALUES (1, 'IZVOZ', 'Izvoz', 2)")))
        die("fill", conn.lastError());
    if (!conn.exec(with + QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, oper_sign, ozn_dok, datum_dok, id_kupca, tx_kupca, "
                                         "pozicija, cid_val, nid_val, kid_val) SELECT %1, 'SPEDFAKT', 1, 'R-' || i, %2, 'KUPAC', "
                                         "'NAZIV=Kupac d.o.o.', 'P-' || i, CASE WHEN i % 5 = 0 THEN 'EUR' ELSE 'HRK' END, "
                                         "CASE WHEN i % 5 = 0 THEN '978' ELSE '191' END, CASE WHEN i % 5 = 0 THEN 'EUR' ELSE 'HRK' END %3")
                              .arg(key(QStringLiteral("i")), date, series)))
        die("fill headers", conn.lastError());
    for (int line = 0; line < 3; ++line) {
        const QString exemption = line == 1 ? QStringLiteral("'IZVOZ'") : QStringLiteral("''");
        const QString rate = line == 0 ? QStringLiteral("25") : QStringLiteral("0");
        if (!conn.exec(with + QStringLiteral("INSERT INTO faktura_s (uq_id, id_parent, sifra, por_stopa, id_porosl, iznbp, iznpor, iznos) "
                                             "SELECT %1, %2, 'USLUGA', %3, %4, 100 + i % 50, %5, 100 + i % 50 + %5 %6")
                                  .arg(key(QStringLiteral("i * 3 + %1").arg(line)), key(QStringLiteral("i")), rate, exemption,
                                       line == 0 ? QStringLiteral("25") : QStringLiteral("0"), series)))
            die("fill lines", conn.lastError());
    }
    if (odbc && (!conn.exec(QStringLiteral("ANALYZE faktura_z")) || !conn.exec(QStringLiteral("ANALYZE faktura_s"))))
        die("analyze", conn.lastError());
}

struct Database {
    std::unique_ptr<engine::Connection> conn = std::make_unique<engine::Connection>();
    QString where; ///< SQLite file, or PostgreSQL schema
};

void prepare(Database &d, bool odbc, int rows)
{
    engine::Schema schema;
    QString why;
    if (!schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &why)) die("schema", why);
    if (!schema.migrate(*d.conn, &why)) die("migrate", why);
    fill(*d.conn, odbc, rows);
}

struct Pairs {
    std::vector<double> measured, baseline;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char *engineName, const char *figure, const Pairs &pairs, double goal)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pairs.measured.size(); ++i) ratios.push_back(pairs.measured[i] / pairs.baseline[i]);
    const double m = median(ratios), lo = *std::min_element(ratios.begin(), ratios.end());
    if (goal <= 0) {
        std::printf("%-21s %-48s %9.2f / %9.2f ms  ratio min %6.2f median %6.2f  (no goal)\n", engineName, figure,
                    median(pairs.measured) * 1000, median(pairs.baseline) * 1000, lo, m);
        std::fflush(stdout);
        return;
    }
    std::printf("%-21s %-48s %9.2f / %9.2f ms  ratio min %6.2f median %6.2f  goal %3.1f  %s\n", engineName, figure,
                median(pairs.measured) * 1000, median(pairs.baseline) * 1000, lo, m, goal, m <= goal ? "met" : "NOT MET");
    std::printf("FIGURE|book of issued invoices, %s: %s|%.2f|%.2f|<= %g|%s\n", engineName, figure, m, lo, goal,
                m <= goal ? "met" : "not met");
    std::fflush(stdout);
}

/// The book in a cursor of a data session of its own: whole, or its first `limit` rows as the
/// window reads them first.
std::size_t makeBook(engine::Connection &conn, const invoicing::IssuedInvoiceBookRequest &request, int limit = 0)
{
    engine::DataSession session;
    QString error;
    engine::Cursor *book = invoicing::createIssuedInvoiceBook(session, conn, request, &error, QStringLiteral("knjizdfakt"), limit);
    if (!book || !error.isEmpty()) die("book", error);
    return std::size_t(book->recordCount());
}

void measure(const char *engineName, Database &small, Database &large, bool odbc)
{
    const invoicing::IssuedInvoiceBookRequest whole{{QDate(2023, 1, 1), QDate(2024, 1, 31)}, true};
    const invoicing::IssuedInvoiceBookRequest january{{QDate(2024, 1, 1), QDate(2024, 1, 31)}, true};
    if (makeBook(*large.conn, whole) != std::size_t(kLarge) || makeBook(*small.conn, whole) != std::size_t(kSmall)
        || makeBook(*large.conn, january) != std::size_t(kSmall))
        die("book", QStringLiteral("not the invoices"));

    sqlite3 *db = nullptr;
    std::unique_ptr<rawqueries::RawOdbc> raw;
    if (odbc) raw = std::make_unique<rawqueries::RawOdbc>(large.where);
    else if (sqlite3_open_v2(large.where.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("sqlite3_open", large.where);
    const auto rawQuery = [&](const QString &sql) { return raw ? raw->run(sql.toUtf8()) : rawqueries::rawSqlite(db, sql.toUtf8()); };
    // The raw baseline reads the same 50 invoices the book shows first, and their lines, by key:
    // the least a first screen of those rows has to read.
    QStringList first50;
    {
        QString error;
        const auto rows = invoicing::issuedInvoiceBookRows(*large.conn, whole, &error, 50);
        if (!rows || rows->size() != 50) die("first rows", error);
        for (const auto &row : *rows) first50 << QLatin1Char('\'') + invoicing::issuedInvoiceBookPosition(row).key + QLatin1Char('\'');
    }
    const QString keys = first50.join(QLatin1Char(','));

    Pairs opened, wholeBook, monthBook, firstScreen;
    for (int pair = 0; pair < kPairs; ++pair) {
        const bool largeFirst = pair % 2;
        double o[2], w[2], m[2];
        for (int k = 0; k < 2; ++k) {
            Database &d = (k == 0) != largeFirst ? small : large;
            const int slot = &d == &large ? 1 : 0;
            o[slot] = perCall([&] { makeBook(*d.conn, whole, invoicing::kIssuedInvoiceBookFirstRows); });
            w[slot] = perCall([&] { makeBook(*d.conn, whole); });
            m[slot] = perCall([&] { makeBook(*d.conn, january); });
        }
        opened.measured.push_back(o[1]);
        opened.baseline.push_back(o[0]);
        wholeBook.measured.push_back(w[1]);
        wholeBook.baseline.push_back(w[0]);
        monthBook.measured.push_back(m[1]);
        monthBook.baseline.push_back(m[0]);

        firstScreen.measured.push_back(perCall([&] {
            QString error;
            const auto rows = invoicing::issuedInvoiceBookRows(*large.conn, whole, &error, 50);
            if (!rows || rows->size() != 50) die("first rows", error);
        }));
        firstScreen.baseline.push_back(perCall([&] {
            if (rawQuery(QStringLiteral("SELECT * FROM faktura_z WHERE uq_id IN (%1)").arg(keys)) != 50
                || rawQuery(QStringLiteral("SELECT * FROM faktura_s WHERE id_parent IN (%1)").arg(keys)) != 150)
                die("raw", QStringLiteral("not the rows"));
        }));
    }
    if (db) sqlite3_close(db);
    report(engineName, "book opened, 100,000 / 1,000 invoices", opened, 1.5);
    report(engineName, "whole book read, 100,000 / 1,000 invoices", wholeBook, 0);
    report(engineName, "January's 1,000 invoices, large / small table", monthBook, 1.5);
    report(engineName, "first 50 rows / raw queries of the same", firstScreen, 2.0);
}

void sqliteDatabase(Database &d, const QTemporaryDir &dir, const char *name, int rows)
{
    d.where = dir.filePath(QString::fromLatin1(name));
    if (!d.conn->openNative(d.where)) die("open", d.conn->lastError());
    prepare(d, false, rows);
}

void odbcDatabase(Database &d, engine::Connection &maker, int rows)
{
    d.where = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!maker.exec(QStringLiteral("CREATE SCHEMA ") + d.where)) die("ODBC schema", maker.lastError());
    const QString text = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")) + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(d.where);
    if (!d.conn->openOdbc(text)) die("ODBC", d.conn->lastError());
    prepare(d, true, rows);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    {
        Database small, large;
        sqliteDatabase(small, dir, "small.sqlite", kSmall);
        sqliteDatabase(large, dir, "large.sqlite", kLarge);
        measure("SQLite", small, large, false);
    }
    if (qgetenv("NCTS_TEST_ODBC").isEmpty()) {
        std::printf("NCTS_TEST_ODBC is not set (scripts/test sets it): PostgreSQL is skipped\n");
        return 0;
    }
    engine::Connection maker;
    if (!maker.openOdbc(QString::fromUtf8(qgetenv("NCTS_TEST_ODBC")))) die("ODBC", maker.lastError());
    {
        Database small, large;
        odbcDatabase(small, maker, kSmall);
        odbcDatabase(large, maker, kLarge);
        measure("PostgreSQL over ODBC", small, large, true);
        for (Database *d : {&small, &large}) {
            d->conn->close();
            maker.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(d->where));
        }
    }
    return 0;
}
