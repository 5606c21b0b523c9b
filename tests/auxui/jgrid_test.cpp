/*
 * Exercises a grid that shows its own copy of a table's rows, laid out by a column string: reading
 * and writing that string, the properties dialog, totals, number formats, printing, saved layouts,
 * finding and selecting. cursortorecordset() copies rows and columns, jgridinitstring says how to
 * show them, Init() applies it and genjgridcode() writes it out again; the calls depend on that
 * order. Modal windows block the call that opens them, so their input is queued on a timer
 * beforehand, while shell questions go to a replaced answerer.
 */
#include "gridfixture.h"
#include "screenshot.h"

#include "auxui/jgrid.h"
#include "auxui/jsvojstva.h"
#include "auxui/sgrid.h"
#include "base/fileprocs.h"
#include "base/appset.h"
#include "shell/dialoganswerer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using auxui::jgrid;
using auxui::JgridColumn;

namespace {

// Answers every question of the shell with `answer`, keeping what was asked.
struct Answerer {
    // The installed handler holds this object's address, so the object must stay where it was made
    // for as long as it answers. The destructor puts the earlier answerer back, which limits the
    // answers to the enclosing scope.
    explicit Answerer(int answer = 1)
    {
        previous = shell::setDialogAnswerer([this, answer](const shell::DialogRequest &r) {
            asked << r.message;
            return answer;
        });
    }
    ~Answerer() { shell::setDialogAnswerer(previous); }
    QStringList asked;
    shell::DialogAnswerer previous;
};

// The state of one column, compared as a whole. The defaulted operator takes in each member, so
// one added here joins the comparisons, and viewOf() has to fill it.
struct ColumnView {
    bool visible;
    QString caption;
    int width;
    int aggregate;
    QString prefix;
    QString format;
    bool operator==(const ColumnView &) const = default;
};

// getkeyorindex() counts from 1 and comes back empty for an unknown key, so the key must be one
// the grid has. Visibility is read from the table view and the rest from the model, which covers
// both sides of what Init() sets.
ColumnView viewOf(const jgrid &g, const QString &key)
{
    const int i = *g.getkeyorindex(key) - 1;
    const JgridColumn &c = g.model()->columns()[i];
    return {!g.grid()->isColumnHidden(i), c.caption, c.width, c.aggregate, c.prefix, c.format};
}

} // namespace

class JgridTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        window.setObjectName(QStringLiteral("jgridtestform"));
        grid = new jgrid(&window);
        // The object names of window and grid become part of the layout file's name; using the
        // running test's name keeps the files of different tests apart.
        grid->setObjectName(QStringLiteral("jgrid_%1").arg(QString::fromLatin1(
                                ::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // The layout test is the one that clears this flag again, as it is about the saved file.
        grid->nosavesetting = true;
        window.resize(900, 400);
        grid->resize(900, 400);
        ASSERT_TRUE(grid->cursortorecordset(QStringLiteral("art")));
    }
    QWidget window;
    jgrid *grid = nullptr;
};

// Each column string is applied to the copied rows; the grid's columns are then compared with
// what the string says, the string the grid writes back applies to a second grid alike, and so
// does the string the column dialog writes.
TEST_F(JgridTest, ColumnStringsApplyAndRoundTrip)
{
    // One column string with its outcome. An entry holds .T. or .F. for visible, then key,
    // caption, width, aggregate, prefix and format, parted by "#"; ";" ends it, and a carriage
    // return may follow. Columns that no entry names are hidden.
    struct Case {
        const char *name;
        QString string;
        QList<std::pair<QString, ColumnView>> expected; // key → what the grid shows
        QStringList hidden;
    };
    // In the third case the two "#" after sifra count as one separator, so "80" becomes the
    // caption, 2 the width, "Zbroj" is read as aggregate 0 and "Fixed" as the prefix. In the
    // second a width of 120.7 is cut to 120, not rounded, and a blank aggregate counts as 0.
    // Blanks after a prefix or format are dropped.
    const QList<Case> cases = {
        {"two columns, the rest hidden",
         QStringLiteral(".T.#sifra#Šifra#60#0# # ;\r.T.#kol#Količina#90#2#Ukupno #Standard ;\r"),
         {{QStringLiteral("sifra"), {true, QStringLiteral("Šifra"), 60, 0, QString(), QString()}},
          {QStringLiteral("kol"), {true, QStringLiteral("Količina"), 90, 2, QStringLiteral("Ukupno"), QStringLiteral("Standard")}}},
         {QStringLiteral("naziv"), QStringLiteral("datum"), QStringLiteral("opis")}},
        {"hidden entry, blank aggregate kept, width with decimals",
         QStringLiteral(".F.#naziv#Naziv#120.7# # # ;.T.#kom#Komada#50#7#Broj #General Number "),
         {{QStringLiteral("naziv"), {false, QStringLiteral("Naziv"), 120, 0, QString(), QString()}},
          {QStringLiteral("kom"), {true, QStringLiteral("Komada"), 50, 7, QStringLiteral("Broj"), QStringLiteral("General Number")}}},
         {QStringLiteral("sifra")}},
        {"empty caption moves the later fields forward",
         QStringLiteral(".T.#sifra##80#2#Zbroj #Fixed ;\r"),
         {{QStringLiteral("sifra"), {true, QStringLiteral("80"), 2, 0, QStringLiteral("Fixed"), QString()}}},
         {QStringLiteral("kol")}},
        {"unknown and empty keys skipped",
         QStringLiteral(".T.#nema#Nema#40#0# # ;\r.T.# #Prazno#40#0# # ;\r.T.#datum#Datum#75#4#Od #  ;\r"),
         {{QStringLiteral("datum"), {true, QStringLiteral("Datum"), 75, 4, QStringLiteral("Od"), QString()}}},
         {QStringLiteral("sifra"), QStringLiteral("naziv")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the grids that name it as parent: they are destroyed first and leave it
        // in time, so it does not delete objects that live on the stack.
        QWidget otherWindow;
        otherWindow.setObjectName(QStringLiteral("jgridtestform"));
        jgrid first(&otherWindow);
        first.nosavesetting = true;
        ASSERT_TRUE(first.cursortorecordset(QStringLiteral("art")));
        first.jgridinitstring = c.string;
        ASSERT_TRUE(first.Init());
        for (const auto &[key, view] : c.expected) EXPECT_TRUE(viewOf(first, key) == view) << key.toStdString();
        for (const QString &key : c.hidden) EXPECT_FALSE(viewOf(first, key).visible) << key.toStdString();
        // The sort-key column is none of the table's fields; Init() adds it when there is a column
        // string.
        EXPECT_TRUE(first.getkeyorindex(QStringLiteral("JPOREDAKKEYCOL")).has_value());

        jgrid second(&otherWindow);
        second.nosavesetting = true;
        ASSERT_TRUE(second.cursortorecordset(QStringLiteral("art")));
        // The written string is applied to a fresh copy of the same rows. If Init() then added a
        // second sort-key column, the column counts would differ.
        second.jgridinitstring = first.genjgridcode();
        ASSERT_TRUE(second.Init());
        EXPECT_EQ(second.model()->columnCount(), first.model()->columnCount()) << "one sort-key column";
        for (const JgridColumn &col : first.model()->columns())
            EXPECT_TRUE(viewOf(second, col.key) == viewOf(first, col.key)) << col.key.toStdString();

        // Through the column dialog, saved as it opened: the same columns again.
        QList<std::pair<QString, ColumnView>> before;
        // Taken before the dialog opens, because the dialog writes to the very grid that is
        // compared afterwards.
        for (const JgridColumn &col : second.model()->columns()) before.append({col.key, viewOf(second, col.key)});
        {
            // The block ends the dialog's life before the columns are read again.
            auxui::jsvojstva dialog(&second);
            dialog.makeinitstring();
        }
        EXPECT_EQ(second.model()->columnCount(), first.model()->columnCount());
        for (const auto &[key, view] : before) EXPECT_TRUE(viewOf(second, key) == view) << "dialog: " << key.toStdString();
    }
}

TEST_F(JgridTest, EmptyColumnStringKeepsTheCopiedColumnsAndAddsNoSortKey)
{
    // False says that there was no column string to apply, not that the copy failed: rows and
    // columns are all there.
    EXPECT_FALSE(grid->Init());
    EXPECT_EQ(grid->model()->columnCount(), art->fieldCount());
    for (int i = 0; i < art->fieldCount(); ++i) EXPECT_FALSE(grid->grid()->isColumnHidden(i));
    EXPECT_FALSE(grid->getkeyorindex(QString::fromLatin1(auxui::kSortKeyColumn)));
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Columns follow the table's field order, so 4 is datum and 2 is kol. Dates show as day, month
    // and year, and 0.1 from an N(10,2) field shows both decimals.
    EXPECT_EQ(grid->model()->cellText(0, 4), QStringLiteral("29.02.2024"));
    EXPECT_EQ(grid->model()->cellText(0, 2), QStringLiteral("0,10"));
}

TEST_F(JgridTest, CopyOfAMissingCursorEmptiesTheGridAndSaysSo)
{
    // In place before the call, so that the message is recorded and answered instead of waiting
    // for a user.
    Answerer answers;
    EXPECT_FALSE(grid->cursortorecordset(QStringLiteral("nema")));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].contains(QStringLiteral("\"nema\""))) << answers.asked[0].toStdString();
}

// The properties dialog by mouse and keys, over its cursor of columns: "Ništa" chosen for the
// first column, a hidden one ticked visible by Space, Sum with a prefix, a format and a caption
// for a third, a key typed over in the grid (an unknown key then hides its column), a header
// text; "Spremi" writes the string (prefix at 50, format at 30 characters, "Ništa" as 0) and the
// grid shows it. A second opening left by "Odustajem" changes nothing. The table selected
// before stays selected and the dialog's cursor goes with it.
TEST_F(JgridTest, PropertiesDialogWritesTheColumnStringBack)
{
    // Only three of the nine fields are named; the others start hidden, among them naziv, which is
    // ticked visible below.
    grid->jgridinitstring = QStringLiteral(".T.#sifra#Šifra#60#3# # ;\r.T.#kol#Kol#90#0# # ;\r.T.#opis#Opis#80#0# # ;\r");
    grid->Init();
    session.select(QStringLiteral("grupa"));
    window.show();
    // Set on the callback's last line, so it tells that the callback ran to its end and not merely
    // that the dialog closed.
    bool checked = false;
    // Queued before svojstva() blocks: the timer fires in the dialog's own event loop, when the
    // dialog is the active modal window.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<auxui::jsvojstva *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->show();
        auxui::sgrid *g = dialog->columnsGrid();
        QAbstractItemModel *m = g->model();
        ASSERT_EQ(m->rowCount(), art->fieldCount() + 1) << "every column, the sort-key column too";
        engine::Cursor *rows = session.cursor(QStringLiteral("cgridsett"));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->visibleCount(), art->fieldCount() + 1);
        // In the dialog's grid column 0 is the visible tick, 2 the key, 3 the caption and 4 the
        // aggregate's number. The rows keep the order of the table's fields, so row 2 is kol and
        // row 8 is opis.
        const auto cell = [&](int row, int column) { return m->index(row, column).data().toString(); };
        ASSERT_EQ(cell(0, 2), QStringLiteral("sifra"));
        ASSERT_EQ(cell(1, 2), QStringLiteral("naziv"));
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString heading = m->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(heading)) << "heading cut: " << heading.toStdString();
        }
        ASSERT_EQ(cell(2, 2), QStringLiteral("kol"));
        ASSERT_EQ(cell(8, 2), QStringLiteral("opis"));
        // The string's 0 for no aggregate appears here as 8, the id of the "Ništa" button, and
        // goes back to 0 when the string is written. The ids of the other buttons used here equal
        // the numbers in the string.
        EXPECT_EQ(cell(0, 4), QStringLiteral("3")) << "Avg";
        EXPECT_EQ(cell(2, 4), QStringLiteral("8")) << "no aggregate";
        EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(m->index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // A click also makes the row current, and the boxes below the grid then show and edit that
        // row.
        const auto clickCell = [&](int row, int column) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(row, column)).center());
        };
        // First row: "Ništa" instead of Avg.
        clickCell(0, 3);
        EXPECT_TRUE(dialog->aggregateGroup()->button(3)->isChecked());
        // Aimed at the round mark on the left: a radio button takes no click in the blank space
        // beyond its text, where the centre of a wide button can lie.
        QTest::mouseClick(dialog->aggregateGroup()->button(8), Qt::LeftButton, {}, QPoint(6, 8));
        EXPECT_EQ(cell(0, 4), QStringLiteral("8"));
        // Second row: ticked visible with Space in its visibility cell.
        clickCell(1, 2);
        // Coming from the key cell by two steps to the left leaves the tick as it was, so the
        // change below is the work of Space alone.
        QTest::keyClick(g, Qt::Key_Left);
        QTest::keyClick(g, Qt::Key_Left);
        ASSERT_EQ(g->currentIndex().column(), 0);
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // Third row: Sum, prefix "Ukupno", format "Standard", caption typed below the grid.
        clickCell(2, 3);
        EXPECT_EQ(dialog->captionEdit()->text(), QStringLiteral("Kol"));
        QTest::mouseClick(dialog->aggregateGroup()->button(2), Qt::LeftButton, {}, QPoint(6, 8));
        QTest::keyClicks(dialog->prefixEdit(), QStringLiteral("Ukupno"));
        dialog->formatBox()->setCurrentIndex(dialog->formatBox()->findText(QStringLiteral("Standard")));
        dialog->captionEdit()->selectAll();
        QTest::keyClicks(dialog->captionEdit(), QStringLiteral("Koli"));
        // keyClicks() passes its characters through Latin-1, which has no "č". The letter is sent
        // as the text of a key event instead, between "Koli" and "ina".
        QTest::sendKeyEvent(QTest::KeyAction::Click, dialog->captionEdit(), Qt::Key_unknown, QStringLiteral("č"), Qt::NoModifier);
        QTest::keyClicks(dialog->captionEdit(), QStringLiteral("ina"));
        EXPECT_EQ(cell(2, 3), QStringLiteral("Količina"));
        // Moving away and back shows the row as it was left.
        clickCell(0, 3);
        EXPECT_EQ(dialog->prefixEdit()->text(), QString());
        clickCell(2, 3);
        EXPECT_EQ(dialog->prefixEdit()->text(), QStringLiteral("Ukupno"));
        EXPECT_EQ(dialog->formatBox()->currentText(), QStringLiteral("Standard"));
        EXPECT_TRUE(dialog->aggregateGroup()->button(2)->isChecked());
        // The key of "opis" typed over in the grid.
        clickCell(8, 2);
        QTest::keyClick(g, Qt::Key_F2);
        // An open cell editor is a child of the view's viewport. Without one the dialog is
        // rejected before leaving, since svojstva() returns only when the dialog closes.
        auto *editor = g->viewport()->findChild<QLineEdit *>();
        if (!editor) {
            ADD_FAILURE() << "F2 opened no editor in the key cell";
            dialog->reject();
            return;
        }
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("nema"));
        // Return hands the editor's text over to the model; until then the cell still holds the
        // old key.
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(cell(8, 2), QStringLiteral("nema"));
        dialog->headerEdit(1)->clear();
        QTest::keyClicks(dialog->headerEdit(1), QStringLiteral("Popis artikala"));
        saveScreenshot(*dialog, QStringLiteral("jsvojstva"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("spremi")), Qt::LeftButton);
        checked = true;
    });
    grid->svojstva();
    ASSERT_TRUE(checked);
    // The string starts with the first two columns. naziv had no entry of its own, so its caption
    // is its key.
    const QString expected = QStringLiteral(".T.#sifra#Šifra#60#0#") + QString(50, QLatin1Char(' ')) + QLatin1Char('#')
        + QString(30, QLatin1Char(' ')) + QStringLiteral(";\r.T.#naziv#naziv#");
    // "Ukupno" and 44 blanks make the 50 characters of the prefix, "Standard" and 22 blanks the 30
    // of the format.
    const QString kolEntry = QStringLiteral(".T.#kol#Količina#90#2#Ukupno") + QString(44, QLatin1Char(' '))
        + QStringLiteral("#Standard") + QString(22, QLatin1Char(' ')) + QStringLiteral(";\r");
    const QString written = grid->jgridinitstring;
    EXPECT_TRUE(written.startsWith(expected)) << written.toStdString();
    EXPECT_TRUE(written.contains(kolEntry)) << written.toStdString();
    // The entry keeps opis's caption and width under the new key. Applied to the grid it matches
    // no column, which is why opis is hidden further down.
    EXPECT_TRUE(written.contains(QStringLiteral(".T.#nema#Opis#80#0#"))) << written.toStdString();
    EXPECT_EQ(grid->chederstringc, QStringLiteral("Popis artikala"));
    EXPECT_TRUE(viewOf(*grid, QStringLiteral("kol")) == (ColumnView{true, QStringLiteral("Količina"), 90, 2, QStringLiteral("Ukupno"), QStringLiteral("Standard")}));
    EXPECT_EQ(viewOf(*grid, QStringLiteral("sifra")).aggregate, 0);
    EXPECT_TRUE(viewOf(*grid, QStringLiteral("naziv")).visible);
    EXPECT_FALSE(viewOf(*grid, QStringLiteral("opis")).visible) << "its entry names no column now";
    // totalText() counts from 0 where getkeyorindex() counts from 1. The total is the prefix, a
    // blank and the sum: 3 × 0,10 + 2,25 = 2,55.
    EXPECT_EQ(grid->totalText(*grid->getkeyorindex(QStringLiteral("kol")) - 1), QStringLiteral("Ukupno 2,55"));
    EXPECT_EQ(session.selectedAlias().toLower(), QStringLiteral("grupa"));
    EXPECT_FALSE(session.cursor(QStringLiteral("cgridsett")));
    saveScreenshot(window, QStringLiteral("jgrid"));

    // Opened again, changed and left with "Odustajem": nothing changes.
    const QString saved = grid->jgridinitstring;
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<auxui::jsvojstva *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Each of the two changes would show if it got through: aggregate 5 on sifra, and "Ne" as
        // the left header text, which is headerEdit(0).
        QTest::mouseClick(dialog->aggregateGroup()->button(5), Qt::LeftButton, {}, QPoint(6, 8));
        QTest::keyClicks(dialog->headerEdit(0), QStringLiteral("Ne"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("odustajem")), Qt::LeftButton);
        cancelled = true;
    });
    grid->svojstva();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(grid->jgridinitstring, saved);
    EXPECT_TRUE(grid->chederstringl.isEmpty());
    EXPECT_EQ(viewOf(*grid, QStringLiteral("sifra")).aggregate, 0);
}

// Totals over a grid of amounts: every aggregate against what the test computes from the
// whole cents it put in.
TEST(JgridTotals, AggregatesAgainstIntegers)
{
    // The session is declared before its guard, so the guard goes first when the test ends.
    engine::DataSession session;
    engine::SessionGuard guard(session);
    QString error;
    engine::Cursor *c = session.create(QStringLiteral("iznosi"), QStringLiteral("iznos N(12,2), opis C(5)"), &error);
    ASSERT_TRUE(c) << error.toStdString();
    std::vector<std::int64_t> cents;
    // Makes 63 amounts, all above zero because of the added 1. The smallest is 1 cent, the largest
    // 6 × 123457 + 8 × 11 + 1 = 740831 cents, which is long enough to need a thousands separator.
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 9; ++b) cents.push_back(std::int64_t(a) * 123457 + b * 11 + 1); // up to 7.407,... cents
    std::int64_t nonEmpty = 0;
    for (std::size_t i = 0; i < cents.size(); ++i) {
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(0, engine::Value::number(double(cents[i]) / 100.0, 2)));
        // Every third row, from the first on, keeps an empty opis: 42 of the 63 are filled. That
        // tells aggregate 7, which counts filled values, from aggregate 1, which counts rows.
        if (i % 3 != 0) {
            ASSERT_TRUE(c->replace(1, engine::Value::text(QStringLiteral("x"))));
            ++nonEmpty;
        }
    }
    // The sum is kept in whole cents and is exact: 23336208, shown as "233362,08" or, grouped, as
    // "233.362,08".
    std::int64_t sum = 0, lo = cents[0], hi = cents[0];
    for (auto v : cents) sum += v, lo = std::min(lo, v), hi = std::max(hi, v);
    const double n = double(cents.size());
    double squares = 0;
    for (auto v : cents) squares += (double(v) - double(sum) / n) * (double(v) - double(sum) / n);
    // Dividing by n - 1 makes this the standard deviation of a sample, not of a whole population;
    // the 100 turns cents into units.
    const double stdev = std::sqrt(squares / (n - 1)) / 100.0;
    const auto plain = [](std::int64_t units) {
        return QStringLiteral("%1,%2").arg(units / 100).arg(units % 100, 2, 10, QLatin1Char('0'));
    };
    const auto grouped = [](std::int64_t units) {
        QString whole = QString::number(units / 100);
        // Separators go in from the right, so the places still to come do not shift: "233362"
        // takes one at 3 and becomes "233.362".
        for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
        return QStringLiteral("%1,%2").arg(whole).arg(units % 100, 2, 10, QLatin1Char('0'));
    };
    const std::int64_t avgCents = std::llround(double(sum) / n);
    const std::int64_t stdevCents = std::llround(stdev * 100);
    // The codes are 1 for the count of rows, 2 sum, 3 average, 4 minimum, 5 maximum, 6 standard
    // deviation and 7 the count of filled values. With the "Yes/No" format a sum other than zero
    // reads "Da".
    struct Case { int code; QString key; QString format; QString expected; };
    const QList<Case> cases = {
        {1, QStringLiteral("iznos"), {}, QString::number(cents.size())},
        {2, QStringLiteral("iznos"), {}, plain(sum)},
        {2, QStringLiteral("iznos"), QStringLiteral("Standard"), grouped(sum)},
        {3, QStringLiteral("iznos"), QStringLiteral("Fixed"), plain(avgCents)},
        {4, QStringLiteral("iznos"), {}, plain(lo)},
        {5, QStringLiteral("iznos"), QStringLiteral("Standard"), grouped(hi)},
        {6, QStringLiteral("iznos"), QStringLiteral("Fixed"), plain(stdevCents)},
        {7, QStringLiteral("opis"), {}, QString::number(nonEmpty)},
        {2, QStringLiteral("iznos"), QStringLiteral("Yes/No"), QStringLiteral("Da")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        // A new grid for each case keeps the column settings of one from reaching the next.
        jgrid g;
        g.nosavesetting = true;
        ASSERT_TRUE(g.cursortorecordset(QStringLiteral("iznosi")));
        g.jgridinitstring = QStringLiteral(".T.#%1#Iznos#90#%2#Ukupno #%3 ;\r").arg(k.key).arg(k.code).arg(k.format);
        g.Init();
        EXPECT_EQ(g.totalText(*g.getkeyorindex(k.key) - 1), QStringLiteral("Ukupno ") + k.expected);
        // The grid itself is never shown, so isVisible() would be false in any case; this asks
        // whether the totals row would appear along with it.
        EXPECT_TRUE(g.totalsRow()->isVisibleTo(&g));
    }
}

// Amounts of three decimals shown in the two-decimal formats, over a grid of thousandths
// against the cents the test rounds itself (half away from zero), as prints and totals round.
TEST(JgridFormat, TwoDecimalFormatsRoundHalfAwayFromZero)
{
    // Builds the expected text from whole cents by integer arithmetic, so that no rounding of
    // doubles enters the expected side.
    const auto shown = [](std::int64_t cents, bool grouped) {
        QString digits = QString::number(cents / 100);
        if (grouped)
            for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
        return QStringLiteral("%1,%2").arg(digits).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    int checked = 0;
    // Three runs of 3000 thousandths start at 0, at 1.234,000 and at 987.654.321,000. They meet
    // each last digit and amounts with no, one and two separators, and add up to the 9000 checks
    // counted at the end.
    for (std::int64_t base : {std::int64_t(0), std::int64_t(1234000), std::int64_t(987654321000)})
        for (std::int64_t thousandths = base; thousandths < base + 3000; ++thousandths) {
            // Half a cent and above goes up.
            const std::int64_t cents = (thousandths + 5) / 10;
            // 1005 thousandths give (1005 + 5) / 10 = 101 cents. The double nearest to 1.005 lies
            // just below it, so rounding the binary value as it stands would show 1,00 instead of
            // 1,01.
            const engine::Value v = engine::Value::number(double(thousandths) / 1000.0, 3);
            const std::string trace = std::to_string(thousandths);
            ASSERT_EQ(auxui::formatCell(v, QStringLiteral("Fixed")), shown(cents, false)) << trace;
            ASSERT_EQ(auxui::formatCell(v, QStringLiteral("Standard")), shown(cents, true)) << trace;
            ASSERT_EQ(auxui::formatCell(v, QStringLiteral("Currency")), shown(cents, true)) << trace;
            // A negative amount shows the same digits behind its sign.
            const engine::Value negative = engine::Value::number(-double(thousandths) / 1000.0, 3);
            // Amounts that round to 0,00 are left out, so the test does not settle whether they
            // carry a sign.
            if (cents > 0) {
                ASSERT_TRUE(auxui::formatCell(negative, QStringLiteral("Fixed")).endsWith(shown(cents, false))) << trace;
            }
            ++checked;
        }
    EXPECT_EQ(checked, 9000);
    // A column's own decimals round the same way.
    EXPECT_EQ(auxui::formatCell(engine::Value::number(2.675), QString(), 2), QStringLiteral("2,68"));
    // Like 2.675 above, 1.005 is held as a double slightly below the decimal written here, and
    // still has to go up.
    EXPECT_EQ(auxui::formatCell(engine::Value::number(1.005), QString(), 2), QStringLiteral("1,01"));
}

// Page 2 of a five-page list, printed to PDF and read back: the footers and the header texts.
TEST(JgridPrint, SecondOfFivePagesCarriesItsFooters)
{
    QTemporaryDir dir;
    // Asked only how many lines fit on a page. It has the same resolution and format as the
    // printer used below, so that the count holds for the printed list.
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(dir.filePath(QStringLiteral("probe.pdf")));
    const int perPage = jgrid::linesPerPage(probe);
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create(QStringLiteral("redovi"), QStringLiteral("broj I, naziv C(20)"));
    ASSERT_TRUE(c);
    // Four full pages and three rows more make five pages whatever perPage turns out to be.
    const int rows = perPage * 4 + 3;
    for (int i = 1; i <= rows; ++i) {
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(0, engine::Value::integer(i)));
        ASSERT_TRUE(c->replace(1, engine::Value::text(QStringLiteral("Red %1 čćžšđ").arg(i))));
    }
    jgrid g;
    g.nosavesetting = true;
    ASSERT_TRUE(g.cursortorecordset(QStringLiteral("redovi")));
    g.chederstringl = QStringLiteral("Lijevo zaglavlje");
    g.chederstringc = QStringLiteral("Popis redova");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    printer.setOutputFileName(pdf);
    const QDateTime before = QDateTime::currentDateTime();
    g.jgridinitstring = QStringLiteral(".T.#broj#Broj#60#0# # ;\r.T.#naziv#Naziv#200#0# # ;\r");
    g.laddblankcol = false;
    g.Init();
    ASSERT_EQ(g.printTo(printer, false), 5);
    // The columns keep their screen size on paper: the second begins 60 screen pixels after the first.
    QProcess boxes;
    // The program pdftotext has to be installed. With -bbox it writes each word of page 1 with the
    // corners of its box in points, and the last "-" sends the result to standard output.
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so the test fails here instead of going on
    // with empty text.
    ASSERT_TRUE(boxes.waitForFinished(20000));
    const QString words = QString::fromUtf8(boxes.readAllStandardOutput());
    // Answers the left edge of a word, or -1 when it is not on the page; the assertions below stop
    // on that before two positions are subtracted.
    const auto xOf = [&](const QString &word) {
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>") + word + QStringLiteral("</word>"));
        const auto m = re.match(words);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    ASSERT_GE(xOf(QStringLiteral("Broj")), 0) << words.toStdString();
    ASSERT_GE(xOf(QStringLiteral("Naziv")), 0) << words.toStdString();
    // Turns 60 screen pixels into points at 72 to the inch: on a screen of 96 dots per inch that
    // is 60 × 72 / 96 = 45. Three points either way are allowed.
    EXPECT_NEAR(xOf(QStringLiteral("Naziv")) - xOf(QStringLiteral("Broj")), 60.0 * 72.0 / g.grid()->logicalDpiX(), 3.0);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                                          QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Str. 2 od 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Datum ") + before.toString(QStringLiteral("dd.MM.yyyy")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Popis redova")));
    // Page 2 holds the rows from perPage + 1 to perPage * 2, and the next row opens page 3.
    // Together the two checks pin down both ends of the page.
    EXPECT_TRUE(text.contains(QStringLiteral("Red %1 čćžšđ").arg(perPage + 1)));
    EXPECT_FALSE(text.contains(QStringLiteral("Red %1 čćžšđ").arg(perPage * 2 + 1)));

    // Only the selected rows.
    g.grid()->selectRow(4);
    QPrinter selected(QPrinter::HighResolution);
    selected.setOutputFormat(QPrinter::PdfFormat);
    selected.setOutputFileName(dir.filePath(QStringLiteral("sel.pdf")));
    EXPECT_EQ(g.printTo(selected, true), 1);
}

TEST_F(JgridTest, LayoutFileKeepsTheUsersColumnWidths)
{
    // The program's name is the first part of the layout file's name, so it has to be set before
    // Init() works the name out.
    base::oappset().cprogramname = QStringLiteral("NCTS");
    grid->nosavesetting = false;
    grid->Init();
    const QString expected = base::GetUserAAplicationPath() + QStringLiteral("NCTS_jgridtestform.") + grid->objectName()
        + QStringLiteral(".Gridex");
    EXPECT_EQ(grid->layoutfname, expected);
    EXPECT_EQ(grid->prlayoutfname, expected + QStringLiteral("_PR"));
    // A file left by an earlier run is removed, so that the width read back can only be the one
    // saved here.
    QFile::remove(expected);
    grid->grid()->setColumnWidth(1, 333);
    ASSERT_TRUE(grid->savesetting());
    {
        jgrid again(&window);
        // The same object name under the same window leads to the same file. nosavesetting does
        // not stop this grid from reading it.
        again.setObjectName(grid->objectName());
        again.nosavesetting = true;
        ASSERT_TRUE(again.cursortorecordset(QStringLiteral("art")));
        again.Init();
        EXPECT_EQ(again.layoutfname, expected);
        ASSERT_TRUE(again.restoresetting());
        EXPECT_EQ(again.grid()->columnWidth(1), 333);
    }
    // Reset: the question is answered "Da", the file goes and the window closes without writing it.
    Answerer yes(1);
    window.show();
    grid->resetAndClose();
    EXPECT_FALSE(QFile::exists(expected));
    ASSERT_EQ(yes.asked.size(), 1);
    EXPECT_EQ(yes.asked[0], QStringLiteral("Obrisati datoteku ") + expected);
    EXPECT_FALSE(window.isVisible());
    // After a reset savesetting() refuses to write, so the deleted file does not come back.
    EXPECT_FALSE(grid->savesetting());
}

TEST_F(JgridTest, FindSelectedKeysAndNoGroups)
{
    // Find code 8: the first row beginning with the answer, any case.
    EXPECT_TRUE(grid->findBeginning(1, QStringLiteral("eur")));
    EXPECT_EQ(grid->grid()->currentIndex().row(), 0);
    // Rows 0 and 2 begin with "Euro" in one case or the other but not with "EURI", so the search
    // goes past them to "euribor" in row 3.
    EXPECT_TRUE(grid->findBeginning(1, QStringLiteral("EURI")));
    EXPECT_EQ(grid->grid()->currentIndex().row(), 3);
    // "kabel" stands within the first name, not at its start.
    EXPECT_FALSE(grid->findBeginning(1, QStringLiteral("kabel")));

    // The find button by mouse: the answer typed into the input box.
    window.show();
    // Puts the current cell back in the first row of the name column, where "dol" is then searched
    // for; the hit in row 1 is thus a move.
    grid->grid()->setCurrentIndex(grid->model()->index(0, 1));
    // Queued before the click, which does not return until the input box has been closed.
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        auto *edit = box->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        // The typed text must replace whatever answer the box already offers.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("dol"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(grid->findChild<QToolButton *>(QStringLiteral("Ubxcommandbutton1")), Qt::LeftButton);
    EXPECT_EQ(grid->grid()->currentIndex().row(), 1);

    // The searches above left a row current and selected, so the selection is emptied before rows
    // 0, 1 and 3 are picked. The Rows flag widens each picked cell to its whole row.
    grid->grid()->selectionModel()->clearSelection();
    for (int r : {0, 1, 3}) grid->grid()->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The text keys come out in quotes, the logical values as plain Da or Ne, and ";" parts the
    // values when no separator is passed.
    EXPECT_EQ(grid->selectedkey(QStringLiteral("sifra"), QStringLiteral(",")), QStringLiteral("\"A1\",\"B2\",\"D4\""));
    EXPECT_EQ(grid->selectedkey(QStringLiteral("aktivan")), QStringLiteral("Da;Ne;Da"));

    // The two buttons deal with groups; as the grid has none, the column string must read the same
    // before and after.
    const QString before = grid->genjgridcode();
    QTest::mouseClick(grid->findChild<QToolButton *>(QStringLiteral("UbxcomExpand")), Qt::LeftButton);
    QTest::mouseClick(grid->findChild<QToolButton *>(QStringLiteral("UbxcomNoexpand")), Qt::LeftButton);
    EXPECT_EQ(grid->genjgridcode(), before);
}
