// Cursor operations on 100,000 rows, each beside a plain C++ baseline doing the same work
// (a vector of structs, a std::multimap index), timed in pairs (benchpairs.h).

#include "benchpairs.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Times engine::Cursor against plain C++ containers for append, load, seek, filtered skip and
// revert. inputRows and plainRows build their data from one shuffled order, so row i holds the
// same values on both sides. registerPairs hands each pair a baseline callback, a cursor callback
// and, where needed, one preparing callback for each. The callbacks capture no locals of
// registerPairs, so what they share is kept in function statics, built while the pairs are
// registered and before main starts the run.
constexpr int kRows = 100000;
constexpr int kSeeks = 10000;
constexpr int kChanges = 10000;
constexpr int kParents = 100;

const char *const kFields = "uq_id I, id_liste I, sifra C(10), iznos N(12,2), datum D";

struct PlainRow {
    int uqId;
    int idListe;
    QString sifra;
    double iznos;
    QDate datum;
};

// The number is zero-padded to seven digits, so 42 becomes K0000042. That is eight characters, two
// short of sifra's C(10), which is why the plain side pads its copies to ten.
QString code(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }

// The same input for both sides: codes in a shuffled order, parent ids spread over the rows.
const std::vector<int> &shuffled()
{
    // Built on first use and then shared. The fixed seed gives every call and every repeated run
    // of the same build the same permutation of 0 to 99,999.
    static const std::vector<int> v = [] {
        std::vector<int> out(kRows);
        for (int i = 0; i < kRows; ++i) out[std::size_t(i)] = i;
        std::shuffle(out.begin(), out.end(), std::mt19937(7));
        return out;
    }();
    return v;
}

std::vector<std::vector<Value>> inputRows()
{
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRows);
    const QDate d(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int k = shuffled()[std::size_t(i)];
        // With k = 42 in the first row this gives uq_id 1, id_liste 43, sifra K0000042 and iznos
        // 10.50. As k takes each value once, every parent id from 1 to 100 gets exactly 1,000
        // rows. plainRows must use the same formulas.
        rows.push_back({Value::integer(i + 1), Value::integer(k % kParents + 1), Value::text(code(k)),
                        Value::number(k * 0.25, 2), Value::date(d)});
    }
    return rows;
}

std::vector<PlainRow> plainRows()
{
    std::vector<PlainRow> rows;
    rows.reserve(kRows);
    const QDate d(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int k = shuffled()[std::size_t(i)];
        rows.push_back({i + 1, k % kParents + 1, code(k).leftJustified(10), k * 0.25, d});
    }
    return rows;
}

// --- the pairs ---------------------------------------------------------------------------------

void registerPairs()
{
    using benchpairs::registerPair;

    // Each side keeps what it made until its next prepare frees it.
    static std::unique_ptr<Cursor> madeCursor;
    static std::vector<PlainRow> madeRows;
    static std::vector<char> madePending;
    static const auto freeCursor = [] { madeCursor.reset(); };
    static const auto freeRows = [] {
        madeRows = {};
        madePending = {};
    };

    // The baseline keeps a pending flag for each row as its counterpart to the cursor's table
    // buffering.
    registerPair("BM_Append", "cursor: append 100,000 rows / vector of structs", 0,
        [] {
            for (int i = 0; i < kRows; ++i) {
                madeRows.push_back({i + 1, 0, code(i).leftJustified(10), i * 0.25, QDate()});
                madePending.push_back(1);
            }
        },
        [] {
            madeCursor = std::make_unique<Cursor>("t", *parseFieldList(kFields));
            Cursor &c = *madeCursor;
            c.setBufferMode(BufferMode::Table);
            int key = 0;
            // The lambda refers to the local key, while madeCursor is static and outlives this
            // callback. The source is therefore cleared after the loop; left set, it would refer
            // to a variable that is gone.
            c.setKeySource("uq_id", [&key] { return std::optional<Value>(Value::integer(++key)); });
            for (int i = 0; i < kRows; ++i) {
                c.append();
                // Field indexes count from zero in the order of kFields, so 2 is sifra and 3 is
                // iznos.
                c.replace(2, Value::text(code(i)));
                c.replace(3, Value::number(i * 0.25));
            }
            c.setKeySource("uq_id", Cursor::KeySource());
        },
        freeRows, freeCursor);

    // The rows arrive as the database layer builds them: the cursor takes them over, the
    // baseline converts them into its structs.
    static const auto input = inputRows();
    // loadRows takes its rows by move, so each run needs a fresh copy of input. The preparing
    // callback makes that copy, which keeps the copying out of the timed load.
    static std::vector<std::vector<Value>> moved;
    registerPair("BM_Load", "cursor: load 100,000 rows / vector of structs", 0,
        [] {
            madeRows.reserve(input.size());
            for (const auto &r : input)
                madeRows.push_back({int(r[0].toInteger()), int(r[1].toInteger()), r[2].toText().leftJustified(10),
                                    r[3].toNumber(), r[4].toDate()});
        },
        [] {
            madeCursor = std::make_unique<Cursor>("t", *parseFieldList(kFields));
            madeCursor->loadRows(std::move(moved));
        },
        freeRows,
        [] {
            freeCursor();
            moved = input;
        });

    static DataSession session;
    static Cursor *seekCursor = [] {
        Cursor *c = session.create("t", kFields);
        c->loadRows(inputRows());
        c->addTag("sifra", "sifra");
        return c;
    }();
    static const auto plain = plainRows();
    static const std::multimap<QString, int> index = [] {
        std::multimap<QString, int> m;
        for (int i = 0; i < kRows; ++i) m.emplace(plain[std::size_t(i)].sifra, i);
        return m;
    }();
    // Row numbers are drawn from 0 to 99,999 with a fixed seed. The codes cover that whole range,
    // so each key exists; a repeated key does no harm because both sides look up the same list.
    static const std::vector<int> sought = [] {
        std::mt19937 rng(3);
        std::vector<int> v;
        for (int i = 0; i < kSeeks; ++i) v.push_back(int(rng() % kRows));
        return v;
    }();
    static std::vector<Value> seekKeys;
    static std::vector<QString> plainKeys;
    for (int k : sought) {
        seekKeys.push_back(Value::text(code(k)));
        // std::multimap compares whole strings, so its keys need the same two trailing blanks as
        // the stored codes. The cursor is given the unpadded text.
        plainKeys.push_back(code(k).leftJustified(10));
    }
    registerPair("BM_Seek", "cursor: 10,000 seeks in an index / std::multimap", 0,
        [] {
            int found = 0;
            for (const QString &k : plainKeys) found += index.find(k) != index.end();
            benchmark::DoNotOptimize(found);
        },
        [] {
            int found = 0;
            for (const Value &k : seekKeys) found += seekCursor->seek(k);
            benchmark::DoNotOptimize(found);
        });

    // The filter names TECLIST, so that cursor is created in the same session and placed on the
    // row with id 50 first. The test id_liste = 50 holds where k % 100 is 49, which is 1,000 rows.
    // The baseline uses kParents / 2 too; moving the parent would make the two sides count
    // different rows.
    static Cursor *filtered = [] {
        Cursor *parent = session.create("TECLIST", "uq_id I");
        std::vector<std::vector<Value>> ids;
        for (int i = 1; i <= kParents; ++i) ids.push_back({Value::integer(i)});
        parent->loadRows(std::move(ids));
        parent->goTo(kParents / 2);
        Cursor *c = session.create("tecaji", kFields);
        c->loadRows(inputRows());
        c->setFilter("ID_LISTE=TECLIST.UQ_ID");
        return c;
    }();
    registerPair("BM_FilterSkip", "cursor: skip through a filter on 100,000 rows / loop", 0,
        [] {
            const int parentId = kParents / 2;
            int n = 0;
            for (const PlainRow &r : plain)
                if (r.idListe == parentId) ++n;
            benchmark::DoNotOptimize(n);
        },
        [] {
            int n = 0;
            for (filtered->goTop(); !filtered->eof(); filtered->skip()) ++n;
            benchmark::DoNotOptimize(n);
        });

    static Cursor *buffered = [] {
        Cursor *c = session.create("buffered", kFields);
        c->loadRows(inputRows());
        c->setBufferMode(BufferMode::Table);
        return c;
    }();
    // The preparing callback saves and overwrites rows here, and the timed callback moves the
    // saved ones back. Each restore empties the saved rows of their contents, so the two must
    // alternate.
    static std::vector<PlainRow> changing = plainRows();
    static std::vector<std::pair<int, PlainRow>> old;
    registerPair("BM_Revert", "cursor: revert 10,000 changed rows / restore of structs", 0,
        [] {
            for (auto &[r, row] : old) changing[std::size_t(r)] = std::move(row);
            benchmark::DoNotOptimize(changing.data());
        },
        [] { benchmark::DoNotOptimize(buffered->revertAll()); },
        [] {
            old.clear();
            for (int i = 0; i < kChanges; ++i) {
                // The step is 100,000 / 10,000 = 10, so rows 0, 10, 20 up to 99,990 change. The
                // row is saved before iznos is overwritten. Every generated iznos is zero or more,
                // so -1.0 is a real change in each row.
                const int r = i * (kRows / kChanges);
                old.emplace_back(r, changing[std::size_t(r)]);
                changing[std::size_t(r)].iznos = -1.0;
            }
        },
        [] {
            // Cursor rows are numbered from 1 and vector rows from 0, hence the + 1: for i = 3
            // this changes record 31, the same row as index 30.
            for (int i = 0; i < kChanges; ++i) buffered->replaceAt(i * (kRows / kChanges) + 1, 3, Value::number(-1.0));
        });
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the options it knows, so anything left is a mistake.
    // Checking here ends the program before registerPairs builds its large data sets.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerPairs();
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    return 0;
}
