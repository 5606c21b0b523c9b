#include "gridfixture.h"
#include "screenshot.h"

#include "auxui/ingrid.h"
#include "auxui/sgrid.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QHeaderView>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

namespace {

using auxui::ColumnControl;

class SgridTest : public GridFixture {
protected:
    QString cell(const auxui::sgrid &g, int row, int column, int role = Qt::DisplayRole)
    {
        return g.model()->data(g.model()->index(row, column), role).toString();
    }
    QString header(const auxui::sgrid &g, int column)
    {
        return g.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    /// Opens the editor of a cell as the user does and gives its box, a child of the grid's
    /// viewport (under a window manager or none, the focus may not have followed it yet); null
    /// when no box opened.
    QLineEdit *editCell(auxui::sgrid &g, int row, int column)
    {
        const QModelIndex index = g.model()->index(row, column);
        g.setCurrentIndex(index);
        g.setFocus();
        g.edit(index);
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : g.viewport()->findChildren<QLineEdit *>())
            if (open->isVisible()) editor = open;
        return editor;
    }
    /// A grid of the table art with the given columns in a shown dialog of 600 × 220, the
    /// `editable` columns open to typing.
    auxui::sgrid &showEditableGrid(QDialog &form, const QString &columns, std::initializer_list<int> editable)
    {
        auto *layout = new QVBoxLayout(&form);
        auto *grid = new auxui::sgrid(&form);
        layout->addWidget(grid);
        form.resize(600, 220);
        grid->gridini(QStringLiteral("art"), columns);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const int c : editable) grid->setColumnEditable(c);
        return *grid;
    }
};

TEST_F(SgridTest, EveryFieldKindGetsItsControlWidthAndCell)
{
    QDialog form;
    form.setProperty("LOOKUPOBJ", QStringLiteral("caller"));
    auto *layout = new QVBoxLayout(&form);
    auto *gridp = new auxui::sgrid(&form);
    layout->addWidget(gridp);
    form.resize(1100, 220);
    auxui::sgrid &grid = *gridp;
    grid.cRecordSource = QStringLiteral("art");
    grid.cInitGridString = QStringLiteral("art.sifra#Šifra#60;\r\n  art.naziv#Naziv;art.kol#Količina#80;"
                                          "art.kom#Kom#50#checkbox;art.datum;art.vrijeme#Vrijeme#90;"
                                          "art.iznos#Iznos#70;art.aktivan#Akt;art.opis#Opis#120;"
                                          "grupa.naziv#Grupa;art.sifra+art.naziv#Spoj;;");
    EXPECT_FALSE(grid.isVisible());
    grid.gridini();
    form.show();
    saveScreenshot(form, QStringLiteral("sgrid-every-kind"));
    struct Expected {
        const char *header;
        int width;
        ColumnControl control;
        bool right;
        const char *firstRow;  // text of row 1 ("" for a check box)
        const char *checked;   // check state of rows 1..4, "" where none is drawn
    } const expected[] = {
        {"Šifra", 60, ColumnControl::Ingrid, false, "A1", ""},
        {"Naziv", 140, ColumnControl::Ingrid, false, "Euro kabel", ""}, // 20 × 7; the caption is shorter
        {"Količina", 80, ColumnControl::TextBox, true, "0,10", ""},
        {"Kom", 50, ColumnControl::CheckBox, true, "", "YNYY"},
        {"art.datum", 63, ColumnControl::TextBox, false, "29.02.2024", ""}, // caption 9 × 7 beats 8 × 7
        {"Vrijeme", 90, ColumnControl::Default, false, "01.03.2024 13:45:00", ""},
        {"Iznos", 70, ColumnControl::Default, false, "1,0000", ""},
        {"Akt", 21, ColumnControl::CheckBox, false, "", "YNNY"},
        {"Opis", 120, ColumnControl::Memo, false, "prvi\nred", ""},
        {"Grupa", 105, ColumnControl::TextBox, false, "Roba", ""}, // another alias: no search
        {"Spoj", 70, ColumnControl::Ingrid, false, "A1    Euro kabel", ""}, // names no field: 70
    };
    ASSERT_EQ(grid.model()->columnCount(), int(std::size(expected)));
    ASSERT_EQ(grid.model()->rowCount(), 4);
    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.horizontalHeader()->height(), 29);
    EXPECT_EQ(grid.font().pointSize(), 9);
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.header);
        EXPECT_EQ(header(grid, i), QString::fromUtf8(e.header));
        EXPECT_EQ(grid.columnWidth(i), e.width);
        EXPECT_EQ(grid.builtColumns()[i].control, e.control);
        EXPECT_EQ(grid.searchBox(i) != nullptr, e.control == ColumnControl::Ingrid);
        const int align = grid.model()->data(grid.model()->index(0, i), Qt::TextAlignmentRole).toInt();
        EXPECT_EQ((align & Qt::AlignRight) != 0, e.right);
        EXPECT_EQ(cell(grid, 0, i), QString::fromUtf8(e.firstRow));
        QString states;
        for (int r = 0; r < 4; ++r) {
            const QVariant s = grid.model()->data(grid.model()->index(r, i), Qt::CheckStateRole);
            if (s.isValid()) states += s.toInt() == Qt::Checked ? QLatin1Char('Y') : QLatin1Char('N');
        }
        EXPECT_EQ(states, QString::fromUtf8(e.checked));
    }
    // The base grid knows the columns by name and source, for its menu, find and sort.
    EXPECT_EQ(grid.columns[1].name, QStringLiteral("column2"));
    EXPECT_EQ(grid.columns[1].controlsource, QStringLiteral("   art.naziv")); // the line break is a blank
    // Another alias shows that alias's current row.
    ASSERT_TRUE(grupa->replace(0, engine::Value::text(QStringLiteral("Usluga"))));
    EXPECT_EQ(cell(grid, 2, 9), QStringLiteral("Usluga"));
}

TEST_F(SgridTest, PiecesCountOnlyTheirFilledParts)
{
    struct Case {
        const char *init;
        QStringList headers;
        QList<int> widths;
    } const cases[] = {
        // First with source, caption and width; the second with a five-letter caption only.
        {"art.sifra#Šifra#120;art.kom#Komad", {"Šifra", "Komad"}, {120, 35}},
        // Only a source: the source is the header, the width the field's size.
        {"art.naziv", {"art.naziv"}, {140}},
        // An empty caption moves the width forward into the caption.
        {"art.sifra##80", {"80"}, {42}},
        // Pieces over several lines, empty pieces and a trailing ";" add no column.
        {"art.sifra#A#30;\r\n;;\r\n art.kol#B#40;", {"A", "B"}, {30, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.init);
        auxui::sgrid grid;
        grid.gridini(QStringLiteral("art"), QString::fromUtf8(c.init));
        QStringList headers;
        QList<int> widths;
        for (int i = 0; i < grid.model()->columnCount(); ++i) {
            headers << header(grid, i);
            widths << grid.columnWidth(i);
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(widths, c.widths);
    }
}

TEST_F(SgridTest, WithoutAnInitStringTheFieldsShowWithoutAHeaderRow)
{
    auxui::sgrid grid;
    grid.gridini(QStringLiteral("art"));
    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.model()->columnCount(), art->fieldCount());
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.horizontalHeader()->height(), 0);
    // Rebuilt for another record source, nothing of the earlier layout stays.
    grid.gridini(QStringLiteral("grupa"), QStringLiteral("grupa.naziv#Grupa#90"));
    EXPECT_EQ(grid.model()->columnCount(), 1);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("Roba"));
    EXPECT_EQ(grid.columnWidth(0), 90);
}

// What is typed into an editable cell is written only when it reads whole as a value of the
// field: a number with thousands points and a decimal comma is that number, and a text that is no
// number or no date leaves the cell's value as it was instead of a part of it, a 0 or a blank.
TEST_F(SgridTest, AnEditedCellTakesOnlyWhatReadsWholeAsItsValue)
{
    QDialog form;
    auxui::sgrid &grid = showEditableGrid(form, QStringLiteral("art.sifra#Šifra#60;art.kol#Količina#80;art.datum#Datum#90;"), {1, 2});
    struct Case {
        int column;
        const char *typed;
        const char *shown;
    } const cases[] = {
        {1, "1.234,56", "1234,56"},   {1, "-12.345,8", "-12345,80"}, {1, "12,5", "12,50"},
        {1, "12.5", "12,50"},         {1, "12x", "0,10"},                  {1, "abc", "0,10"},
        {1, "1.23,4", "0,10"},        {2, "15.01.2024", "15.01.2024"},     {2, "31.02.2024", "29.02.2024"},
        {2, "datum", "29.02.2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(art->goTop());
        ASSERT_TRUE(art->replace(QStringLiteral("kol"), engine::Value::number(0.1, 2)));
        ASSERT_TRUE(art->replace(QStringLiteral("datum"), engine::Value::date(QDate(2024, 2, 29))));
        QLineEdit *editor = editCell(grid, 0, c.column);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(cell(grid, 0, c.column), QString::fromUtf8(c.shown));
    }
}

// A text cell takes no more characters than its field holds: what the cell's box shows is what
// is written, never a longer text the field would keep only the beginning of.
TEST_F(SgridTest, ATextCellTakesNoMoreThanItsFieldHolds)
{
    QDialog form;
    auxui::sgrid &grid = showEditableGrid(form, QStringLiteral("art.sifra#Šifra#60;art.naziv#Naziv#150;"), {0, 1});
    struct Case {
        int column;
        QString typed;
        QString kept; // what the box shows and the field holds
    } const cases[] = {
        {0, QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEF")},
        {0, QStringLiteral("ŽČĆ12"), QStringLiteral("ŽČĆ12")},
        {1, QString(20, QLatin1Char('n')) + QStringLiteral("ž"), QString(20, QLatin1Char('n'))},
        {1, QStringLiteral("Šećer d.o.o."), QStringLiteral("Šećer d.o.o.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(art->goTop());
        QLineEdit *editor = editCell(grid, 0, c.column);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Key by key, as typed; a letter beyond ASCII goes as the text of its key.
        for (const QChar ch : c.typed) {
            if (ch.unicode() < 0x80) QTest::keyClick(editor, char(ch.unicode()));
            else QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        EXPECT_EQ(editor->text(), c.kept) << "the box shows what will be written";
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(cell(grid, 0, c.column), c.kept);
    }
}

class IngridTest : public SgridTest {
protected:
    void SetUp() override
    {
        SgridTest::SetUp();
        previousBell_ = auxui::ingrid::setBell([this] { ++bells; });
        form.setProperty("LOOKUPOBJ", QStringLiteral("caller"));
        auto *layout = new QVBoxLayout(&form);
        grid = new auxui::sgrid(&form);
        layout->addWidget(grid);
        grid->gridini(QStringLiteral("art"), QStringLiteral("art.sifra#Šifra#60;art.naziv#Naziv#140;art.kol#Kol#60"));
        form.show();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 1));
    }
    void TearDown() override
    {
        auxui::ingrid::setBell(previousBell_);
        QSettings().remove(QStringLiteral("Environment/bell"));
        SgridTest::TearDown();
    }
    QString currentSifra() { return engine::rtrim(art->value(QStringLiteral("sifra"))->toText()); }

    QDialog form;
    auxui::sgrid *grid = nullptr;
    int bells = 0;

private:
    auxui::ingrid::Bell previousBell_;
};

TEST_F(IngridTest, TypedLettersShowInTheHeaderAndEnterFindsThemInAnyCase)
{
    EXPECT_EQ(currentSifra(), QStringLiteral("B2"));
    QTest::keyClicks(grid, QStringLiteral("eUr"));
    EXPECT_EQ(header(*grid, 1), QStringLiteral("EUR"));
    saveScreenshot(form, QStringLiteral("ingrid-typed"));
    EXPECT_EQ(currentSifra(), QStringLiteral("B2")) << "nothing searches while typing";
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(header(*grid, 1), QStringLiteral("EU"));
    QTest::keyClicks(grid, QStringLiteral("rop"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(currentSifra(), QStringLiteral("C3")); // "EUROPALETA", not "Euro kabel"
    EXPECT_EQ(grid->currentIndex().row(), 2);
    saveScreenshot(form, QStringLiteral("ingrid-found"));
    EXPECT_EQ(header(*grid, 1), QStringLiteral("Naziv"));
    EXPECT_TRUE(form.isVisible()) << "Enter that ends a search does not choose the row";
    EXPECT_TRUE(form.property("prekid").toBool());
    EXPECT_EQ(auxui::sgrid::lastKey(&form), auxui::sgrid::kNeutralKey);

    // No match leaves the pointer where it was, without a message.
    QTest::keyClicks(grid, QStringLiteral("zz"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(currentSifra(), QStringLiteral("C3"));

    // "%" and "_" are searched as typed; a quote cannot be typed: it drops the text.
    QTest::keyClicks(grid, QStringLiteral("eu%"));
    EXPECT_EQ(header(*grid, 1), QStringLiteral("EU%"));
    QTest::keyClick(grid, Qt::Key_Apostrophe, Qt::NoModifier);
    EXPECT_EQ(header(*grid, 1), QStringLiteral("Naziv"));
    EXPECT_TRUE(grid->searchBox(1)->csearchstring.isEmpty());
    EXPECT_EQ(bells, 0);
}

TEST_F(IngridTest, OtherKeysDropTheTextAndKeepTheirAction)
{
    QTest::keyClicks(grid, QStringLiteral("do"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(header(*grid, 1), QStringLiteral("Naziv"));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(currentSifra(), QStringLiteral("C3")) << "the pointer follows the grid";

    // Backspace on an empty text only rings, and only while the stored bell setting is on (it is
    // on when nothing is stored).
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(bells, 1);
    auxui::ingrid::setBellEnabled(false);
    EXPECT_EQ(QSettings().value(QStringLiteral("Environment/bell")).toBool(), false);
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(bells, 1);
    QSettings().setValue(QStringLiteral("Environment/bell"), true);
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // In a column without a search box letters do nothing of the search's.
    grid->setCurrentIndex(grid->model()->index(2, 2));
    QTest::keyClicks(grid, QStringLiteral("ab"));
    EXPECT_EQ(header(*grid, 2), QStringLiteral("Kol"));
    // Leaving the column after typing gives the caption back.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTest::keyClicks(grid, QStringLiteral("x"));
    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_EQ(header(*grid, 1), QStringLiteral("Naziv"));
}

TEST_F(IngridTest, EnterInTheLookupGridClosesItWithTheRow)
{
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return); // empty search text: a plain Enter
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(currentSifra(), QStringLiteral("C3"));
}

TEST_F(IngridTest, WithoutALookupEnterMovesToTheNextCell)
{
    form.setProperty("LOOKUPOBJ", QVariant());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

} // namespace
