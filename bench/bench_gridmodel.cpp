// The grids' item model over a cursor of 100,000 rows beside the same QTableView over a minimal
// model that reads a plain vector of the same rows (the baseline), timed in pairs (benchpairs.h).
// Two steps a user waits for: opening the window up to its first painted screen (the rows read
// from a SQLite table into the cursor through crecursor, or through the sqlite3 C API into the
// vector; model bound, view shown and painted), and scrolling to the end (the view moved down in
// 200 even steps to the last row, painted at each). Both views are set up as the grids are:
// fixed row height, column widths from the field widths, no measuring of rows.

#include "benchpairs.h"

#include "base/appset.h"
#include "base/cursormodel.h"
#include "base/querycursor.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/schema.h"

#include "offscreen.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using engine::Value;

constexpr int kRows = 100000;
constexpr int kScrollSteps = 200;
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

[[noreturn]] void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "bench_gridmodel: %s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

const char *const kSelect = "SELECT uq_id, sifra, naziv, iznos, datum FROM partneri ORDER BY uq_id";

/// A SQLite database with the kRows rows in table partneri, built once.
const QString &databasePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("grid.sqlite"));
        engine::Connection conn;
        engine::Schema schema;
        QString error;
        if (!conn.openNative(file)
            || !schema.addChangeText(1, QStringLiteral("TABLE partneri\nuq_id I NOT NULL\nsifra C(10)\nnaziv C(40)\n"
                                                       "iznos N(12,2)\ndatum D\nKEY uq_id\n"),
                                     &error)
            || !schema.migrate(conn, &error) || !conn.begin())
            die("database", error + conn.lastError());
        for (int i = 0; i < kRows; ++i)
            if (!conn.exec(QStringLiteral("INSERT INTO partneri VALUES (?, ?, ?, ?, ?)"),
                           {Value::integer(i + 1), Value::text(code(i)), Value::text(name(i)), Value::number(i * 0.25, 2),
                            Value::date(dateOf(i))}))
                die("fill", conn.lastError());
        if (!conn.commit()) die("fill", conn.lastError());
        return file;
    }();
    return path;
}

/// The data sessions of the window opened again and again, and of the window scrolled.
engine::DataSession &openedSession()
{
    static engine::DataSession s;
    return s;
}
engine::DataSession &scrolledSession()
{
    static engine::DataSession s;
    return s;
}

engine::Connection &connection()
{
    static engine::Connection conn;
    if (!conn.isOpen() && !conn.openNative(databasePath())) die("open", conn.lastError());
    return conn;
}

/// Reads the rows into the session's cursor "partneri" as a grid window does.
void fillCursor(engine::DataSession &session)
{
    engine::SessionGuard guard(session);
    base::appset().connection = &connection();
    if (base::crecursor(QString::fromLatin1(kSelect), QStringLiteral("partneri")) != kRows)
        die("crecursor", QStringLiteral("wrong row count"));
    base::appset();
}

QString columnText(sqlite3_stmt *st, int i)
{
    const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, i)) : QString();
}

/// The baseline's read: the same rows through the sqlite3 C API into plain structs.
std::vector<PlainRow> readPlainRows()
{
    static sqlite3 *db = [] {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(databasePath().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            die("sqlite3_open", QString::fromUtf8(sqlite3_errmsg(h)));
        return h;
    }();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr) != SQLITE_OK) die("prepare", QString::fromUtf8(sqlite3_errmsg(db)));
    std::vector<PlainRow> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(st, 0), columnText(st, 1), columnText(st, 2), sqlite3_column_double(st, 3),
                        QDate::fromString(columnText(st, 4), Qt::ISODate)});
    sqlite3_finalize(st);
    if (rows.size() != std::size_t(kRows)) die("read", QStringLiteral("wrong row count"));
    return rows;
}

const std::vector<PlainRow> &plainRows()
{
    static const std::vector<PlainRow> rows = readPlainRows();
    return rows;
}

/// The baseline: display texts straight from a vector, numbers with a decimal comma.
class VectorModel : public QAbstractTableModel {
public:
    explicit VectorModel(std::vector<PlainRow> rows) : rows_(std::move(rows)) {}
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
    std::vector<PlainRow> rows_;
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

std::unique_ptr<QAbstractItemModel> cursorModel(engine::DataSession &session)
{
    auto model = std::make_unique<base::CursorModel>();
    model->setCursor(&session, QStringLiteral("partneri"));
    return model;
}

/// One window opened and its first screen painted; the window stays until the next one.
struct Window {
    std::unique_ptr<QAbstractItemModel> model;
    std::unique_ptr<QTableView> view;

    void open(std::unique_ptr<QAbstractItemModel> m)
    {
        model = std::move(m);
        view = makeView();
        showFirstScreen(*view, *model);
    }
    void close()
    {
        view.reset();
        model.reset();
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
    databasePath();

    static Window program, plain;
    benchpairs::registerPair(
        "BM_OpenToFirstScreen", "grid: open over 100,000 rows to the first painted screen / vector model", 0,
        [] { plain.open(std::make_unique<VectorModel>(readPlainRows())); },
        [] {
            fillCursor(openedSession());
            program.open(cursorModel(openedSession()));
        },
        [] { plain.close(); },
        [] {
            program.close();
            openedSession().close(QStringLiteral("partneri"));
        });

    // Scrolling a shown window: the rows are there already on both sides.
    static Window scrolledProgram, scrolledPlain;
    fillCursor(scrolledSession());
    scrolledProgram.open(cursorModel(scrolledSession()));
    scrolledPlain.open(std::make_unique<VectorModel>(plainRows()));
    benchpairs::registerPair(
        "BM_ScrollToEnd", "grid: scroll 100,000 rows to the end / vector model", 0,
        [] { scrollToEnd(*scrolledPlain.view); }, [] { scrollToEnd(*scrolledProgram.view); });

    benchmark::RunSpecifiedBenchmarks();
    for (Window *w : {&scrolledProgram, &scrolledPlain}) {
        const QModelIndex last = w->model->index(w->model->rowCount() - 1, 1);
        if (w->view->visualRect(last).isEmpty()) die("scroll", QStringLiteral("the last row is not on the screen"));
    }
    benchpairs::printFigures();
    benchmark::Shutdown();
    for (Window *w : {&program, &plain, &scrolledProgram, &scrolledPlain}) w->close();
    openedSession().closeAll();
    scrolledSession().closeAll();
    connection().close();
    return 0;
}
