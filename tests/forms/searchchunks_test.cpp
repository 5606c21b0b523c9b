// The searches a user triggers by typing into a window over a table read in chunks: the grid's
// type-ahead cell, the incremental search box and the grid's find dialog. Each window is opened
// twice, over the table read in chunks and over the same table read whole; the keys typed into
// both land on the same rows, show the same texts, and the chunked table holds few of its rows.

#include "docdbtestsupport.h"
#include "gridtestsupport.h"

#include "base/cursormodel.h"
#include "base/trazi.h"
#include "base/ubxgrid.h"
#include "forms/auxcontrols.h"
#include "forms/grid.h"
#include "forms/griddelegate.h"
#include "forms/incrementalsearch.h"
#include "forms/typeaheadsearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using dfs::str;
using engine::Value;

constexpr int kRows = 2400;
const QString kHead = QStringLiteral("dfs_head");

/// The name of row i: a few names over and over, Croatian letters, blanks and NULLs; the rows
/// the tests look for lie far beyond the first chunk.
Value nameOf(int i)
{
    static const char *names[] = {"Horvat", "Kovač", "Babić", "", "Šimić", "Čačić"};
    const char *name = names[i % 6];
    if (i == 700) name = "zrno";
    if (i == 850 || i == 1080) name = "Zrinski";
    if (i == 920) name = "Zrinjevac";
    if (i == 870) name = "  Zadar";
    if (i == 990) name = "\tŽito";
    if (i == 1010) name = "žuto";
    if (i % 13 == 4) return Value::null(engine::Type::Character);
    return Value::text(QString::fromUtf8(name));
}

class SearchChunksTest : public DocDbTest {
protected:
    void SetUp() override
    {
        DocDbTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(conn.begin());
        for (int i = 0; i < kRows; ++i)
            run(QStringLiteral("INSERT INTO dfs_head (uq_id, broj, opis) VALUES (?, ?, ?)"),
                {Value::integer(i + 1), Value::text(QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'))), nameOf(i)});
        ASSERT_TRUE(conn.commit());
    }

    /// The table opened in a session as a window opens it: in chunks.
    engine::Cursor *openChunked(engine::DataSession &s)
    {
        engine::SessionGuard guard(s);
        EXPECT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!dfs_head"), kHead));
        engine::Cursor *c = s.cursor(kHead);
        EXPECT_TRUE(c && c->isPartial());
        return c;
    }
    /// The same table read whole, as windows read it before.
    engine::Cursor *openWhole(engine::DataSession &s)
    {
        const auto rs = conn.query(QStringLiteral("SELECT * FROM dfs_head ORDER BY uq_id"));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        if (!rs) return nullptr;
        engine::Cursor *c = s.create(kHead, rs->fields);
        EXPECT_TRUE(c && c->loadRows(rs->rows));
        c->goTop();
        return c;
    }
    /// The key of the row a cursor stands on; -1 past its end.
    static qint64 at(const engine::Cursor &c) { return c.eof() ? -1 : c.value(QStringLiteral("uq_id"))->toInteger(); }
};

/// A grid over the table with a type-ahead cell in its `opis` column, shown, on its first row.
struct TypeAheadWindow {
    QWidget window;
    forms::xgrdstd *grid = new forms::xgrdstd;
    forms::xclmnstd *column = nullptr;
    QDateTime clock{QDate(2024, 5, 6), QTime(10, 0, 0)};

    explicit TypeAheadWindow(engine::DataSession &session)
    {
        (new QVBoxLayout(&window))->addWidget(grid);
        window.resize(500, 260);
        grid->setRecordSource(kHead, &session);
        EXPECT_TRUE(grid->init());
        grid->cursorModel()->setEditable(true);
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed);
        column = grid->columns().at(grid->cursorModel()->cursor()->fieldIndex(QStringLiteral("opis")));
        column->setReadonly(false);
        column->setCurrentControl(forms::dataEntryCells([c = column](QWidget *parent) { return new forms::TypeAheadGridTextBox(parent, c); }));
        forms::columnTypeAhead(*column).setClock([this] { return clock; });
        window.show();
        grid->setFocus();
        grid->setCurrentIndex(grid->cursorModel()->index(0, grid->columns().indexOf(column)));
        QApplication::processEvents();
    }
    /// One key where the keyboard sends it; the grid follows before the next one.
    void type(QChar ch)
    {
        QApplication::setActiveWindow(&window);
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        pressKey(target, ch.toUpper().unicode(), QString(ch));
        QApplication::processEvents();
    }
    /// What the cell the keys went to shows.
    QString cell() const
    {
        auto *box = qobject_cast<forms::TypeAheadGridTextBox *>(QApplication::focusWidget());
        return box ? engine::alltrim(box->text()) : QStringLiteral("<no cell editor>");
    }
};

TEST_P(SearchChunksTest, TheGridsTypeAheadLandsOnTheRowsOfTheWholeTable)
{
    engine::DataSession partSession, wholeSession;
    engine::Cursor *part = openChunked(partSession);
    engine::Cursor *whole = openWhole(wholeSession);
    ASSERT_TRUE(part && whole);

    // Quick keys build one search text: "z" finds "zrno", "zri" the first Zrinski, "zrinj" the
    // Zrinjevac; "zrinjx" begins no row, and the grid stays where it stood. After a pause "ž"
    // searches alone, letter case aside: "\tŽito" begins with a tab, "žuto" with the letter.
    const struct { QChar key; int pause; qint64 row; } keys[] = {
        {u'z', 0, 701}, {u'r', 0, 701}, {u'i', 0, 851}, {u'n', 0, 851}, {u'j', 0, 921},
        {u'x', 0, 921}, {u'Ž', 3, 1011}, {u'U', 0, 1011}};
    // The keys go to one window after the other, each keeping the focus while it is typed into.
    const auto typeAll = [&keys](engine::DataSession &session, engine::Cursor &c) {
        TypeAheadWindow w(session);
        std::vector<std::pair<qint64, QString>> seen;
        for (const auto &k : keys) {
            w.clock = w.clock.addSecs(k.pause);
            w.type(k.key);
            seen.emplace_back(at(c), w.cell());
            EXPECT_EQ(str(w.cell()), str(engine::alltrim(engine::valueText(*c.value(QStringLiteral("opis"))))))
                << "the cell stands on the row found";
        }
        return seen;
    };
    const auto chunked = typeAll(partSession, *part);
    const auto read = typeAll(wholeSession, *whole);
    ASSERT_EQ(chunked.size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(str(QString(keys[i].key)));
        EXPECT_EQ(chunked[i].first, keys[i].row);
        EXPECT_EQ(chunked[i], read[i]);
    }
    EXPECT_LT(part->heldCount(), kRows / 2) << "the searches read every row";
}

TEST_P(SearchChunksTest, TheIncrementalSearchBoxCompletesFromTheRowsOfTheWholeTable)
{
    // A box on each of two windows, one over the table in chunks and one over it whole.
    struct BoxWindow {
        forms::StandardFormWidget window;
        forms::IncrementalSearchBox *box = new forms::IncrementalSearchBox(&window);
        BoxWindow()
        {
            box->setValueType(engine::Type::Character, 40);
            box->search().calias = kHead;
            box->search().cfield = QStringLiteral("opis");
            window.show();
        }
    };
    BoxWindow chunked, read;
    engine::Cursor *part = openChunked(chunked.window.form().session());
    engine::Cursor *whole = openWhole(read.window.form().session());
    ASSERT_TRUE(part && whole);

    // "z" completes to "zrno"; "a" typed over the completion searches "za", which the leading
    // blanks of "  Zadar" do not hide; "x" typed over that completion begins no row and leaves
    // the table past its end.
    const struct { const char *keys; qint64 row; } steps[] = {{"z", 701}, {"a", 871}, {"x", -1}};
    const auto typeAll = [&steps](BoxWindow &w, engine::Cursor &c) {
        QApplication::setActiveWindow(&w.window);
        w.box->setFocus();
        QApplication::processEvents();
        std::vector<std::tuple<qint64, QString, QString>> seen;
        for (const auto &step : steps) {
            typeText(w.box, QString::fromUtf8(step.keys));
            seen.emplace_back(at(c), w.box->text(), w.box->selectedText());
        }
        return seen;
    };
    const auto inChunks = typeAll(chunked, *part);
    const auto inWhole = typeAll(read, *whole);
    ASSERT_EQ(inChunks.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].keys);
        EXPECT_EQ(std::get<0>(inChunks[i]), steps[i].row);
        EXPECT_EQ(inChunks[i], inWhole[i]);
    }
    EXPECT_EQ(str(std::get<1>(inChunks[0])), "zrno");
    EXPECT_EQ(str(std::get<2>(inChunks[0])), "rno") << "the completion stays selected";
    EXPECT_LT(part->heldCount(), kRows / 2) << "the searches read every row";
}

TEST_P(SearchChunksTest, TheGridsFindDialogGoesFromMatchToMatchAsOverTheWholeTable)
{
    engine::DataSession partSession, wholeSession;
    engine::Cursor *part = openChunked(partSession);
    engine::Cursor *whole = openWhole(wholeSession);
    ASSERT_TRUE(part && whole);
    base::afind chunked, read;
    const auto press = [](base::afind &dialog, const QString &text, bool fromTop = false) {
        dialog.findfildname->setText(QStringLiteral("DFS_HEAD.OPIS"));
        dialog.findvalue->clear();
        typeText(dialog.findvalue, text);
        dialog.odpocetka->setChecked(fromTop);
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Traži")) b->click();
    };
    // From row 3 on: the blanks typed around the text and those before "  Zadar" do not count,
    // letter case does; past the last match the pointer ends past the last row (-1), and the next
    // search starts at the top.
    const struct { const char *typed; bool fromTop; qint64 row; } steps[] = {
        {" Zrin ", false, 851}, {"Zrin", false, 921}, {"Zrin", false, 1081}, {"Zrin", false, -1},
        {"Zrin", false, 851},   {"Zad", true, 871},   {"zad", false, -1},    {"Ži", true, 991},
        {"Kovač", false, 992}};
    for (engine::Cursor *c : {part, whole}) c->goTo(3);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        for (auto [dialog, session] : {std::pair{&chunked, &partSession}, std::pair{&read, &wholeSession}}) {
            engine::SessionGuard guard(*session, kHead);
            press(*dialog, QString::fromUtf8(step.typed), step.fromTop);
        }
        EXPECT_EQ(at(*part), step.row);
        EXPECT_EQ(at(*whole), step.row);
    }
    EXPECT_LT(part->heldCount(), kRows / 2) << "the searches read every row";
}

TEST_P(SearchChunksTest, TheFindDialogAfterAnIndexSortShowsTheRowsOfTheWholeTable)
{
    // After the grid's index sort the dialog takes the next row in the sorted order, over a
    // table read in chunks as over the whole table. A row appended in the window stands after
    // every stored one.
    // Without its tab: a leading tab sorts below the blanks that pad an empty text in the cursor,
    // but above the empty text the table orders by, which this test is not about.
    run(QStringLiteral("UPDATE dfs_head SET opis = 'Žito' WHERE uq_id = 991"), {});
    engine::DataSession partSession, wholeSession;
    engine::Cursor *part = openChunked(partSession);
    engine::Cursor *whole = openWhole(wholeSession);
    ASSERT_TRUE(part && whole);
    struct Window {
        QWidget form;
        base::ubxgrid *grid = new base::ubxgrid(&form);
        base::afind dialog;
    };
    Window chunkedWindow, wholeWindow;
    const std::pair<Window *, engine::DataSession *> windows[] = {{&chunkedWindow, &partSession}, {&wholeWindow, &wholeSession}};
    for (auto [w, session] : windows) {
        engine::SessionGuard guard(*session, kHead);
        engine::Cursor *c = session->cursor(kHead);
        ASSERT_TRUE(c->setBufferMode(engine::BufferMode::Table)); // the appended row stays pending
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(QStringLiteral("uq_id"), Value::integer(kRows + 1)));
        ASSERT_TRUE(c->replace(QStringLiteral("broj"), Value::text(QStringLiteral("NOVI"))));
        ASSERT_TRUE(c->replace(QStringLiteral("opis"), Value::text(QStringLiteral("Zrinu novi"))));
        w->grid->lsort = true;
        w->grid->columns = {{QStringLiteral("column1"), QStringLiteral("dfs_head.broj"), QStringLiteral("Broj"), 60, {}, {}},
                            {QStringLiteral("column2"), QStringLiteral("dfs_head.opis"), QStringLiteral("Opis"), 120, {}, {}}};
        w->grid->setRecordSource(kHead);
        w->grid->resize(300, 200);
        w->form.show();
        w->dialog.focusobj = w->grid->viewport();
    }
    // The row the pointer stands on as each grid shows it: its "Broj" and "Opis" cells.
    const auto shown = [](Window &w) {
        base::CursorModel *m = w.grid->cursorModel();
        const int row = m->rowOfRecno(m->cursor()->recno());
        if (m->cursor()->eof() || row < 0) return QStringLiteral("<none>");
        return m->data(m->index(row, 0)).toString().trimmed() + QLatin1Char('|') + engine::rtrim(m->data(m->index(row, 1)).toString());
    };
    const struct {
        int sortColumn; // -1: no new sort
        const char *typed;
        bool fromTop;
        const char *row; // "Broj|Opis" of the row the pointer ends on
    } steps[] = {
        {1, "Zrin", false, "B0920|Zrinjevac"},      // from the top row, a blank one (B0003)
        {-1, "Zrin", false, "B0850|Zrinski"},       // the next by name; equal names by number
        {-1, " Zrin", false, "B1080|Zrinski"},
        {-1, "Zrin", false, "NOVI|Zrinu novi"},     // appended: after every stored row
        {-1, "Zrin", false, "<none>"},              // nothing after it: past the last row
        {-1, "Zrin", false, "B0920|Zrinjevac"},     // and the next search starts at the top
        {-1, "Kovač", true, "B0001|Kovač"},
        {-1, "Žu", false, "<none>"},                // letter case counts: "žuto" is no match
        {1, "Horvat", false, "B0000|Horvat"},       // descending now: "žuto" (B1010) on top
        {-1, "Zad", false, "B0870|  Zadar"},
        {-1, "Ži", true, "B0990|Žito"},             // from the top row, "žuto", on
    };
    QString last;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        for (auto [w, session] : windows) {
            engine::SessionGuard guard(*session, kHead);
            if (step.sortColumn >= 0) w->grid->setorder(step.sortColumn);
            w->dialog.findfildname->setText(QStringLiteral("DFS_HEAD.OPIS"));
            w->dialog.findvalue->setText(QString::fromUtf8(step.typed));
            (step.fromTop ? w->dialog.odpocetka : w->dialog.ododabranog)->setChecked(true);
            for (QPushButton *b : w->dialog.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Traži")) b->click();
        }
        const QString expected = qstrcmp(step.row, "<same>") == 0 ? last : QString::fromUtf8(step.row);
        EXPECT_EQ(str(shown(chunkedWindow)), str(expected));
        EXPECT_EQ(str(shown(wholeWindow)), str(expected));
        last = expected;
    }
    // The grid's sort orders by the one temporary tag its form's sort object made.
    auto *sorter = chunkedWindow.form.findChild<base::poredak *>(QStringLiteral("poredak"));
    ASSERT_NE(sorter, nullptr);
    EXPECT_TRUE(part->order().startsWith(QStringLiteral("TMPIDX_"))) << str(part->order());
    EXPECT_EQ(part->order(), sorter->tagOf(part));
    EXPECT_EQ(part->rowState(part->recno()), engine::RowState::Clean);
    EXPECT_EQ(part->pendingCount(), 1) << "the appended row stays pending";
    EXPECT_LT(part->heldCount(), kRows / 2) << "the searches read every row";
}

DBTEST_ON_BOTH_ENGINES(SearchChunksTest);

} // namespace
