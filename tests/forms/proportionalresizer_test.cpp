/*
 * Checks that controls scale by the ratio of the form's current size to the size it had when the
 * resizer was constructed. The starting layout must therefore be complete before the resizer is
 * created; after that a test resizes the form and calls adjustcontrols() itself.
 */
#include "forms/proportionalresizer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

/// A form of 400 by 300 with a label at (100, 40) 50 by 20 in 8 points.
struct ResizeFixture {
    QWidget form;
    QLabel *label = new QLabel(QStringLiteral("Oznaka"), &form);

    ResizeFixture()
    {
        form.resize(400, 300);
        label->setGeometry(100, 40, 50, 20);
        QFont font = label->font();
        // Set explicitly so that the expected sizes don't depend on the platform's default font.
        font.setPointSize(8);
        label->setFont(font);
    }
};

TEST(ProportionalResizer, ScalesGeometryAndFontByTheFormsRatios)
{
    const struct {
        int width, height;
        QRect geometry;
        int font;
    } cases[] = {
        {800, 300, {200, 40, 100, 20}, 16}, // wider: left and width double, the font follows the width
        {400, 450, {100, 60, 50, 30}, 8},   // higher: top and height grow by half, the font stays
        {40, 300, {10, 40, 5, 20}, 1},      // a tenth of the width: the font stays at least 1
    };
    for (const auto &c : cases) {
        ResizeFixture f;
        forms::ProportionalResizer resizer(&f.form);
        // With the guard of 200 by 150 in place, a width of 40 would be raised to 200, and the
        // label's left edge would land at 50 instead of 10.
        f.form.setMinimumSize(0, 0); // let the case reach sizes below the guard
        f.form.resize(c.width, c.height);
        resizer.adjustcontrols();
        EXPECT_EQ(f.label->geometry(), c.geometry) << c.width << "x" << c.height;
        EXPECT_EQ(f.label->font().pointSize(), c.font) << c.width << "x" << c.height;
    }
}

TEST(ProportionalResizer, ScalesFromTheRecordedLayoutAndGuardsHalfTheSize)
{
    ResizeFixture f;
    forms::ProportionalResizer resizer(&f.form);
    EXPECT_EQ(f.form.minimumSize(), QSize(200, 150));
    EXPECT_EQ(f.form.property("nOriginalWidth").toInt(), 400);
    // These widths give fractional results, such as 50 * 437 / 400 = 54.625. Scaling each time
    // from the last rounded layout would add up errors; the final 400 must bring back the exact
    // start.
    for (int width : {437, 611, 293, 400}) {
        f.form.resize(width, 300);
        resizer.adjustcontrols();
    }
    EXPECT_EQ(f.label->geometry(), QRect(100, 40, 50, 20)); // no rounding drift
    EXPECT_EQ(f.label->font().pointSize(), 8);
}

TEST(ProportionalResizer, GridsListsAndPagesScaleTheirParts)
{
    QWidget form;
    form.resize(400, 300);
    auto *grid = new QTableView(&form);
    QStandardItemModel model(3, 2);
    grid->setModel(&model);
    grid->setGeometry(0, 0, 200, 100);
    // Otherwise the style's minimum section size could raise the row height of 20 set next.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setFixedHeight(24);
    grid->setColumnWidth(0, 60);
    grid->setColumnWidth(1, 40);
    auto *list = new QListWidget(&form);
    // A dynamic property holding comma-separated widths, each of which is scaled: "100,50" becomes
    // "150,75".
    list->setProperty("ColumnWidths", "100,50");
    list->setProperty("ColumnCount", 2);
    auto *combo = new QComboBox(&form);
    combo->setGeometry(0, 150, 80, 20);
    combo->setProperty("ColumnWidths", "80");
    combo->setProperty("ColumnCount", 1);
    auto *pages = new QTabWidget(&form);
    auto *page = new QWidget;
    pages->addTab(page, QStringLiteral("Stranica"));
    // Sits on a tab page and not directly on the form, so it is reached only if nested controls
    // are scaled too.
    auto *onPage = new QLabel(QStringLiteral("Na stranici"), page);
    onPage->setGeometry(10, 10, 40, 10);

    forms::ProportionalResizer resizer(&form);
    // Both ratios are 1.5, so rows go from 20 to 30, the header from 24 to 36 and the columns from
    // 60 and 40 to 90 and 60.
    form.resize(600, 450);
    resizer.adjustcontrols();

    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 30);
    EXPECT_EQ(grid->horizontalHeader()->height(), 36);
    EXPECT_EQ(grid->columnWidth(0), 90);
    EXPECT_EQ(grid->columnWidth(1), 60);
    EXPECT_EQ(list->property("ColumnWidths").toString(), "150,75");
    EXPECT_EQ(combo->property("ColumnWidths").toString(), "120");
    EXPECT_EQ(onPage->geometry(), QRect(15, 15, 60, 15));
}

TEST(ProportionalResizer, AFormWithoutTheResizerKeepsItsControls)
{
    ResizeFixture f;
    f.form.resize(800, 600);
    EXPECT_EQ(f.label->geometry(), QRect(100, 40, 50, 20));
}

} // namespace
