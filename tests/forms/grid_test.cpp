#include "gridtestsupport.h"

#include "forms/grid.h"
#include "forms/standardformwidget.h"

#include "base/cursormodel.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// A list of partners in a standard form's window, the form a member of a recording formset.
struct GridWindow {
    engine::DataSession session;
    GridFormset formset{session};
    forms::StandardForm *form = new forms::StandardForm;
    forms::StandardFormWidget widget{form};
    forms::xgrdstd *grid = new forms::xgrdstd;
    engine::Cursor *c = nullptr;

    explicit GridWindow(bool inFormset = true)
    {
        c = session.create(QStringLiteral("partner"), QStringLiteral("sifra C(6), naziv C(20), iznos N(10,2)"));
        const char *names[] = {"Dalmacija", "Adria", "Brod", "Cesta", "Elektra"};
        for (int i = 0; i < 5; ++i) {
            c->append();
            c->replace(0, Value::text(QStringLiteral("P%1").arg(i + 1)));
            c->replace(1, Value::text(QString::fromLatin1(names[i])));
            c->replace(2, Value::number(10.0 * (i + 1)));
        }
        c->goTop();
        if (inFormset) form->setFormset(&formset);
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(grid);
        widget.resize(480, 260);
        grid->setRecordSource(QStringLiteral("partner"), &session);
        grid->init();
        widget.show();
        QApplication::processEvents();
        // Taking the focus at the window's opening is the grid's first arrival on its row.
        formset.log.clear();
    }
    /// The first field of every row the grid shows, trimmed.
    QStringList shown(int column = 0) const
    {
        QStringList out;
        base::CursorModel *m = grid->cursorModel();
        for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, column)).toString().trimmed();
        return out;
    }
};

TEST(StdGrid, BuildsOneReadOnlyColumnPerFieldWithItsWidthAndName)
{
    GridWindow w;
    const QList<forms::xclmnstd *> columns = w.grid->columns();
    ASSERT_EQ(columns.size(), 3);
    const struct { const char *name, *source, *caption; int width; } expected[] = {
        {"column1", "partner.sifra", "sifra", 6 * 7 + 10},
        {"column2", "partner.naziv", "naziv", 20 * 7 + 10},
        {"column3", "partner.iznos", "iznos", 10 * 7 + 10},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(str(columns[i]->objectName()), expected[i].name);
        EXPECT_EQ(str(columns[i]->controlsource()), expected[i].source);
        EXPECT_EQ(str(columns[i]->header()->objectName()), "hdr");
        // No dictionary caption: the header shows the field name.
        EXPECT_EQ(str(w.grid->cursorModel()->headerData(i, Qt::Horizontal).toString()), expected[i].caption);
        EXPECT_EQ(w.grid->columnWidth(i), expected[i].width);
        EXPECT_FALSE(w.grid->cursorModel()->flags(w.grid->cursorModel()->index(0, i)) & Qt::ItemIsEditable);
    }
}

TEST(StdGrid, HidesDeletedAndFilteredRowsAndFollowsTheirChanges)
{
    GridWindow w;
    EXPECT_EQ(w.shown(), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
    w.c->deleteAt(2);
    EXPECT_EQ(w.shown(), (QStringList{"P1", "P3", "P4", "P5"}));
    ASSERT_TRUE(w.c->setFilter(QStringLiteral("iznos > 25")));
    EXPECT_EQ(w.shown(), (QStringList{"P3", "P4", "P5"}));
    w.c->recallAt(2);
    w.c->setFilter(QString());
    EXPECT_EQ(w.shown(), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
    // A value changed in place is shown at once.
    w.c->replaceAt(4, 1, Value::text(QStringLiteral("Četvrti")));
    EXPECT_EQ(str(w.shown(1).at(3)), "Četvrti");
}

TEST(StdGrid, CurrentRowIsTheRecordPointerBothWays)
{
    GridWindow w;
    EXPECT_EQ(w.grid->currentIndex().row(), 0);
    // The pointer moved by code: the grid follows, without row-change events.
    w.c->goTo(4);
    EXPECT_EQ(w.grid->currentIndex().row(), 3);
    EXPECT_TRUE(w.formset.log.isEmpty());
    // A click moves the pointer.
    clickCell(*w.grid, 1, 1);
    EXPECT_EQ(w.c->recno(), 2);
    // So does a key.
    w.grid->setFocus();
    pressKey(w.grid, Qt::Key_Down);
    EXPECT_EQ(w.c->recno(), 3);
    // Hidden rows are skipped both ways: with row 3 deleted the pointer's row is the next.
    w.c->deleteAt(3);
    w.c->goTo(4);
    EXPECT_EQ(w.grid->currentIndex().row(), 2);
    // At EOF the grid has no current row.
    w.c->goBottom();
    w.c->skip(1);
    EXPECT_FALSE(w.grid->currentIndex().isValid());
}

TEST(StdGrid, ARowMadeCurrentStandsInAShownColumnSoThatKeysMoveIt)
{
    // The list hides its key column, the first: the pointer moved by code puts the grid's row in
    // the first column shown, where the keys move it on.
    GridWindow w;
    w.grid->setColumnHidden(0, true);
    w.c->goTo(3);
    ASSERT_EQ(w.grid->currentIndex().row(), 2);
    EXPECT_EQ(w.grid->currentIndex().column(), 1);
    w.grid->setFocus();
    pressKey(w.grid, Qt::Key_Down);
    EXPECT_EQ(w.c->recno(), 4);
    pressKey(w.grid, Qt::Key_Up);
    pressKey(w.grid, Qt::Key_Up);
    EXPECT_EQ(w.c->recno(), 2);
}

TEST(StdGrid, RowChangeMovesTheFormsetsChildrenAndColumnChangeDoesNot)
{
    GridWindow w;
    std::vector<std::pair<int, bool>> changes;
    QObject::connect(w.grid, &forms::xgrdstd::rowColChanged,
                     [&changes](int column, bool rowMoved) { changes.emplace_back(column, rowMoved); });
    clickCell(*w.grid, 0, 2); // same row, another column
    EXPECT_TRUE(w.formset.log.isEmpty()) << str(w.formset.log.join(' '));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(2, false));

    clickCell(*w.grid, 2, 2); // another row
    EXPECT_EQ(w.formset.log, QStringList{"rowchanged:partner"});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(2, true));
}

TEST(StdGrid, RowChangeIsRefusedWhileTheAliasMayNotMove)
{
    GridWindow w;
    w.formset.canNavigate = false;
    clickCell(*w.grid, 3, 0);
    EXPECT_EQ(w.c->recno(), 1);
    EXPECT_EQ(w.grid->currentIndex().row(), 0);
    EXPECT_TRUE(w.formset.log.isEmpty());
    // A change of column alone is not a move.
    clickCell(*w.grid, 0, 1);
    EXPECT_EQ(w.grid->currentIndex().column(), 1);
    // A grid that navigates locally moves all the same.
    w.grid->llocalnavigation = true;
    clickCell(*w.grid, 3, 0);
    EXPECT_EQ(w.c->recno(), 4);
}

TEST(StdGrid, GridOutsideAFormsetMovesNoChildren)
{
    GridWindow w(false);
    clickCell(*w.grid, 2, 0);
    EXPECT_EQ(w.c->recno(), 3);
    EXPECT_TRUE(w.formset.log.isEmpty());
}

TEST(StdGrid, HeaderClickSortsByTheTagOfItsFieldInTheTagsDirection)
{
    GridWindow w;
    QString error;
    ASSERT_TRUE(w.c->addTag(QStringLiteral("sif"), QStringLiteral("UPPER(sifra)"), &error)) << str(error);
    ASSERT_TRUE(w.c->addTag(QStringLiteral("naz_d"), QStringLiteral("naziv"), true, &error)) << str(error);
    ASSERT_TRUE(w.c->addTag(QStringLiteral("naz"), QStringLiteral("NAZIV"), &error)) << str(error);
    ASSERT_TRUE(w.c->addTag(QStringLiteral("izn_d"), QStringLiteral("iznos"), true, &error)) << str(error);
    w.c->setOrder(QString());
    w.c->goTo(3);

    const struct { int column; int tag; const char *order; QStringList names; } cases[] = {
        // The first tag keyed exactly on the field wins, here the descending one.
        {1, 2, "naz_d", {"Elektra", "Dalmacija", "Cesta", "Brod", "Adria"}},
        {2, 4, "izn_d", {"Elektra", "Cesta", "Brod", "Adria", "Dalmacija"}},
        // "UPPER(sifra)" is not the field itself: record order.
        {0, 0, "", {"Dalmacija", "Adria", "Brod", "Cesta", "Elektra"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.column);
        w.c->setOrder(QStringLiteral("naz"));
        clickHeader(*w.grid, k.column);
        EXPECT_EQ(str(w.c->order()), k.order);
        EXPECT_EQ(w.shown(1), k.names);
        EXPECT_EQ(w.grid->columns()[k.column]->header()->settag(), k.tag);
        // The pointer stays on its row, and the grid shows it there.
        EXPECT_EQ(w.c->recno(), 3);
        EXPECT_EQ(w.grid->cursorModel()->recnoAt(w.grid->currentIndex().row()), 3);
    }
    // Ascending works the same way.
    w.c->removeTag(QStringLiteral("naz_d"));
    clickHeader(*w.grid, 1);
    EXPECT_EQ(w.shown(1), (QStringList{"Adria", "Brod", "Cesta", "Dalmacija", "Elektra"}));
}

TEST(StdGrid, ColumnsShowTheirBoldRuleAndTheGridAnswersIt)
{
    GridWindow w;
    for (forms::xclmnstd *c : w.grid->columns()) ASSERT_TRUE(c->setDynamicFontBold(QStringLiteral("iznos > 30")));
    base::CursorModel *m = w.grid->cursorModel();
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::FontRole).isValid());
    EXPECT_TRUE(m->data(m->index(3, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(w.grid->dynfontbold());
    w.c->goTo(5);
    EXPECT_TRUE(w.grid->dynfontbold());
}

} // namespace
