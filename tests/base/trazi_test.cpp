/*
 * Sorts a grid from its column headers in two ways: with lsqlsort set the adapter's query runs
 * again with a new ORDER BY, and with lsort alone the cursor gets a temporary index tag. Both
 * tests open a cursor named lista, bind a ubxgrid to it with setRecordSource and then call
 * setorder with a zero-based column number. The outcome is read back through the grid's model, the
 * column pictures and the cursor itself. The sort state lives in a poredak object found under the
 * form, so repeated sorts build on one another.
 */
#include "querytestsupport.h"

#include "base/cursormodel.h"
#include "base/querycursor.h"
#include "base/trazi.h"
#include "base/trazifilter.h"
#include "base/ubxgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class TraziTest : public QueryTest {};

TEST_P(TraziTest, SqlSortRequeriesTheAdapterAndAlternatesTheHeaderPicture)
{
    // The query starts out ordered by naziv, so that a later sort on sifra has to change which row
    // comes first.
    auto adapter = base::crecursorRW(QStringLiteral("SELECT uq_id, sifra, naziv FROM valuta ORDER BY naziv"),
                                     QStringLiteral("uq_id"), QStringLiteral("valuta"), QStringLiteral("lista"));
    ASSERT_NE(adapter, nullptr);
    QWidget form;
    auto *grid = new base::ubxgrid(&form);
    grid->lsort = true;
    grid->lsqlsort = true;
    grid->columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}},
                     {QStringLiteral("column2"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 90, {}, {}}};
    grid->setRecordSource(QStringLiteral("lista"));
    // By name the rows run Dolar, Euro, Franak, which puts USD in row 0.
    EXPECT_EQ(grid->cursorModel()->data(grid->cursorModel()->index(0, 0)).toString().trimmed(), QStringLiteral("USD"));

    // The control source lista.sifra reaches the ORDER BY without its alias. By code the rows run
    // CHF, EUR, USD, so row 2 is now the one named Dolar.
    grid->setorder(0);
    EXPECT_EQ(adapter->corderby(), QStringLiteral("sifra"));
    ASSERT_EQ(grid->cursorModel()->rowCount(), 3);
    EXPECT_EQ(grid->cursorModel()->data(grid->cursorModel()->index(0, 0)).toString().trimmed(), QStringLiteral("CHF"));
    EXPECT_EQ(grid->cursorModel()->data(grid->cursorModel()->index(2, 1)).toString().trimmed(), QStringLiteral("Dolar"));
    EXPECT_EQ(grid->columns[0].picture, QStringLiteral("up.bmp"));
    ASSERT_NE(form.findChild<base::poredak *>(QStringLiteral("poredak")), nullptr);
    // Sorting the same column again turns its picture to down, while a change of column starts at
    // up and clears the old picture.
    grid->setorder(0);
    EXPECT_EQ(grid->columns[0].picture, QStringLiteral("down.bmp"));
    grid->setorder(1);
    EXPECT_EQ(grid->columns[0].picture, QString());
    EXPECT_EQ(grid->columns[1].picture, QStringLiteral("up.bmp"));
    EXPECT_EQ(form.findChildren<base::poredak *>().size(), 1);
    EXPECT_TRUE(notices.log.isEmpty());
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(TraziTest, IndexSortAlternatesAscendingAndDescendingByColumn)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta ORDER BY uq_id"), QStringLiteral("lista")), 3);
    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    QWidget form;
    auto *grid = new base::ubxgrid(&form);
    grid->lsort = true;
    grid->columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}},
                     {QStringLiteral("column2"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 90, {}, {}},
                     {QStringLiteral("column3"), QStringLiteral("lista.nosuch"), QStringLiteral("X"), 20, {}, {}}};
    grid->setRecordSource(QStringLiteral("lista"));
    // Reads the rows through the model, so the order compared is the one the grid displays.
    auto shown = [grid](int column) {
        QStringList out;
        for (int r = 0; r < grid->cursorModel()->rowCount(); ++r)
            out << grid->cursorModel()->data(grid->cursorModel()->index(r, column)).toString().trimmed();
        return out;
    };
    auto pictures = [grid] {
        QStringList out;
        for (const base::ubxgridcolumn &col : grid->columns) out << col.picture;
        return out;
    };
    const QString up = QStringLiteral("up.bmp"), down = QStringLiteral("down.bmp");
    // The steps share one grid and depend on their order: column 0 goes up, down, up, and column 1
    // then begins at up again.
    struct Step {
        int column;
        QStringList sifre;
        QString first; // sifra of the current row after the sort
        QStringList pictures;
    } steps[] = {
        {0, {"CHF", "EUR", "USD"}, "CHF", {up, "", ""}},
        {0, {"USD", "EUR", "CHF"}, "USD", {down, "", ""}},
        {0, {"CHF", "EUR", "USD"}, "CHF", {up, "", ""}},
        {1, {"USD", "EUR", "CHF"}, "USD", {"", up, ""}}, // Dolar, Euro, Franak
        {1, {"CHF", "EUR", "USD"}, "CHF", {"", down, ""}},
    };
    for (const Step &st : steps) {
        // Starts each sort on record 2, USD; in the steps that put CHF first, the check on the
        // current row shows that the pointer was moved.
        c->goTo(2);
        grid->setorder(st.column);
        EXPECT_EQ(shown(0), st.sifre);
        EXPECT_EQ(c->value(QStringLiteral("sifra"))->toText().trimmed(), st.first);
        EXPECT_EQ(pictures(), st.pictures);
    }
    EXPECT_EQ(form.findChildren<base::poredak *>().size(), 1);
    auto *member = form.findChild<base::poredak *>(QStringLiteral("poredak"));
    ASSERT_NE(member, nullptr);
    // One temporary tag on the work area, replaced by every sort.
    const QString tag = member->tagOf(c);
    EXPECT_TRUE(tag.startsWith(QStringLiteral("TMPIDX_"))) << tag.toStdString();
    EXPECT_EQ(c->order(), tag);
    EXPECT_EQ(c->tagNames(), QStringList{tag});

    // A control source the cursor cannot order by changes nothing.
    EXPECT_FALSE(member->poredakidx(grid, 2));
    // Index 3 lies past the three columns, 0 to 2. Both refusals must leave the rows and pictures
    // of the last step as they were.
    EXPECT_FALSE(member->poredakidx(grid, 3));
    EXPECT_EQ(shown(0), (QStringList{"CHF", "EUR", "USD"}));
    EXPECT_EQ(pictures(), (QStringList{"", down, ""}));
    EXPECT_TRUE(notices.log.isEmpty());
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(TraziTest);

} // namespace

