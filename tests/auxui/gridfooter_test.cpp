/*
 * Checks a totals row set under a grid: the sums it shows, how it follows the grid's layout, and
 * that it stays hidden when it finds no grid. The fixture only names the source grid and the
 * columns; the footer takes effect when a test calls start(), so names and rows can still be
 * changed before that. After a later change of filter or data the tests call calctotal() before
 * they read the cells again, while widths, column order and scrolling are expected to follow at
 * once.
 */
#include "gridfixture.h"
#include "screenshot.h"

#include "auxui/gridfooter.h"
#include "auxui/sgrid.h"

#include "engine/value.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

/// A form with an init-string grid "stavke" over art, its footer and a box after them.
class FooterTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        form.resize(400, 300);
        grid = new auxui::sgrid(&form);
        // csourcegrid below refers to the grid by this object name, so the two must agree.
        grid->setObjectName(QStringLiteral("stavke"));
        grid->setGeometry(10, 10, 300, 200);
        grid->gridini(QStringLiteral("art"), QStringLiteral("art.sifra#Šifra#120;art.naziv#Naziv#150;"
                                                           "art.kol#Kol#90;art.kom#Kom#90;art.iznos#Iznos#90"));
        footer = new auxui::gridfooter(&form);
        footer->csourcegrid = QStringLiteral("stavke");
        footer->ccolwithlabel = QStringLiteral("column1");
        // The blanks around the names must not matter: columns three to five all get their sums.
        footer->csumcolumns = QStringLiteral(" column3 , column4,column5");
        // Created after the grid and the footer, the box comes after them in the form's tab order.
        after = new QLineEdit(&form);
        after->setGeometry(10, 260, 100, 20);
        form.show();
    }

    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < 5; ++i) out << footer->cellText(i);
        return out;
    }

    QWidget form;
    auxui::sgrid *grid = nullptr;
    auxui::gridfooter *footer = nullptr;
    QLineEdit *after = nullptr;
};

TEST_F(FooterTest, SumsTheRowsTheGridShowsWithTheirUnsavedValues)
{
    footer->start();
    ASSERT_TRUE(footer->isVisible());
    // 3 × 0,1 plus 2,25 added in hundredths: no binary remainder shows.
    EXPECT_EQ(shown(), (QStringList{"TOTAL", "", "2,55", "11", "25,5000"}));

    // A filter limits the totals to the rows shown; an edited, unsaved row counts as edited.
    ASSERT_TRUE(art->setBufferMode(engine::BufferMode::Table));
    // The filter hides B2. Of the rest A1 is edited to 0,35 and record 4 is deleted, which leaves
    // A1 and C3: 0,35 + 0,10 = 0,45 for kol, 3 + 7 = 10 for kom and 1 + 1 = 2 for iznos.
    ASSERT_TRUE(art->setFilter(QStringLiteral("kom > 0")));
    art->goTop();
    ASSERT_TRUE(art->replace(QStringLiteral("kol"), engine::Value::number(0.35, 2)));
    art->deleteAt(4);
    footer->ctotallabelexpression = QStringLiteral("UKUPNO");
    footer->calctotal();
    EXPECT_EQ(shown(), (QStringList{"UKUPNO", "", "0,45", "10", "2,0000"}));
    saveScreenshot(form, QStringLiteral("gridfooter-filtered"));

    // No row to count: "0" under every totals column, the label still shown.
    ASSERT_TRUE(art->setFilter(QStringLiteral("kom > 100")));
    footer->calctotal();
    EXPECT_EQ(shown(), (QStringList{"UKUPNO", "", "0", "0", "0"}));
}

TEST_F(FooterTest, EachColumnShowsItsOwnSumBesideAColumnOfNulls)
{
    // The first named column counts no value: the others still show their sums.
    for (int recno = 1; recno <= art->heldCount(); ++recno)
        ASSERT_TRUE(art->replaceAt(recno, art->fieldIndex(QStringLiteral("kom")), engine::Value::null(engine::Type::Integer)));
    // column4 holds nulls alone and totals "0", column5 is not named and stays blank, and column30
    // names no column of the grid.
    footer->csumcolumns = QStringLiteral("column4,column3,column30");
    footer->start();
    EXPECT_EQ(shown(), (QStringList{"TOTAL", "", "2,55", "0", ""}));
}

TEST_F(FooterTest, SumsAgreeWithWholeHundredthsOverAGrid)
{
    // Amounts of every hundredth step over a grid of rows, against integers summed here.
    art->zap();
    std::int64_t expected = 0;
    for (int i = 0; i < 60; ++i) {
        // The steps mix signs: i = 0 gives -300, i = 9 gives 33, i = 27 gives 699 and i = 28 falls
        // back to -264. All sixty add up to 10490 cents, shown as "104,90".
        const int cents = (i * 37) % 1000 - 300;
        expected += cents;
        ASSERT_TRUE(art->append());
        ASSERT_TRUE(art->replace(QStringLiteral("kol"), engine::Value::number(cents / 100.0, 2)));
    }
    footer->csumcolumns = QStringLiteral("column3");
    footer->start();
    // The sign is written apart from the digits because -5 / 100 is 0 in whole numbers, and a sum
    // between -1 and 0 would lose its minus.
    const QString text = (expected < 0 ? QStringLiteral("-") : QString()) +
                         QStringLiteral("%1,%2").arg(std::abs(expected) / 100).arg(std::abs(expected) % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(footer->cellText(2), text);
}

TEST_F(FooterTest, FollowsTheGridsWidthsOrderAndScrollAndTakesNoKeys)
{
    // Both heights are read before start(), which shrinks the grid.
    const int gridHeight = grid->height();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    footer->start();
    // The grid gives up a row height and 2 pixels, and its scroll bar is turned off in favour of
    // the footer's. Together the two therefore stand one scroll bar taller than the grid did
    // alone.
    EXPECT_EQ(grid->height(), gridHeight - rowHeight - 2);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(footer->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(footer->height(), rowHeight + 2 + footer->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(footer->geometry().top(), grid->geometry().bottom() + 1);
    EXPECT_EQ(footer->width(), grid->width());
    EXPECT_EQ(footer->columnNames(), (QStringList{"column1", "column2", "column3", "column4", "column5"}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(footer->columnWidth(i), grid->columnWidth(i));

    // A second attach keeps the heights of the first.
    footer->attachtogrid(grid);
    EXPECT_EQ(grid->height(), gridHeight - rowHeight - 2);

    grid->horizontalHeader()->resizeSection(2, 140);
    EXPECT_EQ(footer->columnWidth(2), 140);
    // moveSection() takes visual positions, visualIndex() a logical one: the fifth column lands at
    // place 0 and pushes the first to place 1.
    grid->horizontalHeader()->moveSection(4, 0);
    EXPECT_EQ(footer->horizontalHeader()->visualIndex(4), 0);
    EXPECT_EQ(footer->horizontalHeader()->visualIndex(0), 1);

    // Scroll ranges are settled when the layout events run, so these are let through before the
    // maximum is read.
    QApplication::processEvents();
    ASSERT_GT(footer->horizontalScrollBar()->maximum(), 0);
    footer->horizontalScrollBar()->setValue(120);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 120);
    // The argument is a pixel position, not a column number: both must show the same column at
    // their left edge.
    EXPECT_EQ(footer->columnAt(1), grid->columnAt(1));
    grid->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(footer->horizontalScrollBar()->value(), 40);

    grid->resize(280, grid->height());
    EXPECT_EQ(footer->width(), 280);

    // Tab walks the grid's cells and leaves it for the box, never for the footer.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    // Starts in the first cell of the last row, so eight Tabs go past its five cells and out of
    // the grid. Further Tabs can bring the focus round again, hence the two answers accepted at
    // the end.
    grid->setCurrentIndex(grid->model()->index(3, 0));
    for (int i = 0; i < 8; ++i) {
        // The key goes to whichever widget has the focus at that moment, since it changes on the
        // way.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab);
        EXPECT_FALSE(footer->hasFocus());
    }
    EXPECT_TRUE(after->hasFocus() || grid->hasFocus());
}

TEST_F(FooterTest, StaysHiddenWithoutASuitableGrid)
{
    footer->csourcegrid = QStringLiteral("after");
    footer->start();
    EXPECT_FALSE(footer->isVisible());
    footer->csourcegrid = QStringLiteral("nosuch");
    footer->start();
    EXPECT_FALSE(footer->isVisible());
}

} // namespace
