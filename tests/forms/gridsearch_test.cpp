// The list grid inside a real data formset: its change of row moves the formset's M children,
// and F7 opens the search window "Traženje" over it, which searches the grid's column through
// the formset as the user types; F8 finds the next match afterwards.

#include "dataformsettestsupport.h"
#include "gridtestsupport.h"

#include "forms/dataformsetwindow.h"
#include "forms/grid.h"
#include "forms/searchdialog.h"
#include "forms/standardformwidget.h"

#include "base/cursormodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

using dfs::str;
using engine::Value;

/// The fixture document in cursors (headers with their lines and transport rows, each child
/// following its header by a filter) and its list form's window with the list grid over the
/// headers, shown.
struct ListWindow {
    std::unique_ptr<dfs::DocFormset> doc = std::make_unique<dfs::DocFormset>();
    forms::DataFormsetWindows *windows = nullptr;
    forms::xgrdstd *grid = new forms::xgrdstd;

    ListWindow()
    {
        engine::DataSession &s = doc->session();
        engine::SessionGuard guard(s);
        const auto t = [](const char *v) { return Value::text(QString::fromUtf8(v)); };
        const auto i = [](qint64 v) { return Value::integer(v); };
        const auto make = [&](const char *alias, const char *fields, std::vector<std::vector<Value>> rows,
                              const char *filter) {
            engine::Cursor *c = s.create(QString::fromLatin1(alias), QString::fromLatin1(fields));
            EXPECT_TRUE(c->loadRows(std::move(rows)));
            c->setBufferMode(engine::BufferMode::Table);
            if (*filter) {
                EXPECT_TRUE(c->setFilter(QString::fromLatin1(filter)));
            }
            c->goTop();
        };
        make("dfs_sub", "uq_id I, id_parent I, opis C(20)", {}, "id_parent = dfs_line.uq_id");
        make("dfs_line", "uq_id I, id_parent I, opis C(20)",
             {{i(21), i(1), t("L1")}, {i(22), i(1), t("L2")}, {i(23), i(3), t("L3")}}, "id_parent = dfs_head.uq_id");
        make("dfs_trans", "uq_id I, id_parent I, opis C(20)",
             {{i(41), i(1), t("T1")}, {i(42), i(3), t("T2")}, {i(43), i(3), t("T3")}}, "id_parent = dfs_head.uq_id");
        make("dfs_head", "uq_id I, broj C(10), opis C(40), iznos N(10,2)",
             {{i(1), t("B1"), t("Brod"), Value::number(5, 2)},
              {i(2), t("A2"), t("Abc"), Value::number(10, 2)},
              {i(3), t("A3"), t("Adria"), Value::number(20, 2)},
              {i(4), t("A4"), t("Adrenalin"), Value::number(20, 2)},
              {i(5), t("O5"), t("O'Brien d.o.o."), Value::number(30, 2)}},
             "");
        for (const char *alias : {"dfs_line", "dfs_sub", "dfs_trans"}) s.cursor(QString::fromLatin1(alias))->goTop();
        doc->Init();

        windows = new forms::DataFormsetWindows(*doc);
        forms::StandardFormWidget *list = windows->window(QStringLiteral("frmBrowse"));
        grid->setObjectName(QStringLiteral("browsegrid"));
        auto *layout = new QVBoxLayout(list);
        layout->addWidget(grid);
        grid->setRecordSource(QStringLiteral("dfs_head"), &s);
        grid->init();
        list->resize(520, 240);
        list->show();
        QApplication::setActiveWindow(list);
        grid->setFocus();
        QApplication::processEvents();
    }
    engine::Cursor &cur(const char *alias) const { return *doc->session().cursor(QString::fromLatin1(alias)); }
    forms::StandardForm &listForm() const { return *doc->frmBrowse(); }
    forms::xfrmsrch *dialog() const
    {
        return qobject_cast<forms::xfrmsrch *>(listForm().properties().object(QStringLiteral("oSearchObject")));
    }
    /// F7 on the grid: the search window opens over the grid's current column.
    forms::xfrmsrch *pressF7()
    {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        pressKey(grid, Qt::Key_F7);
        QApplication::processEvents();
        return dialog();
    }
    /// The header the grid's current row shows.
    int gridRecno() const { return grid->cursorModel()->recnoAt(grid->currentIndex().row()); }
};

TEST(GridInFormset, ChangeOfRowMovesEveryMChildToItsFirstRowAndChangeOfColumnMovesNone)
{
    ListWindow w;
    engine::Cursor &line = w.cur("dfs_line");
    engine::Cursor &trans = w.cur("dfs_trans");
    ASSERT_EQ(w.cur("dfs_head").recno(), 1);
    line.goTo(2);

    clickCell(*w.grid, 0, 2); // the same header, another column
    EXPECT_EQ(line.recno(), 2);

    clickCell(*w.grid, 2, 0); // header 3: its first line and its first transport row
    EXPECT_EQ(w.cur("dfs_head").recno(), 3);
    EXPECT_EQ(line.recno(), 3);
    EXPECT_EQ(trans.recno(), 2);

    trans.goTo(3);
    clickCell(*w.grid, 0, 0);
    EXPECT_EQ(line.recno(), 1);
    EXPECT_EQ(trans.recno(), 1);
    clickCell(*w.grid, 2, 1);
    EXPECT_EQ(trans.recno(), 2); // the first row again, not the one it stood on before
}

TEST(SearchDialog, TypingMovesTheGridToTheFirstRowWithThatBeginning)
{
    forms::xfrmsrch::install(); // another test may have put its own opener in
    ListWindow w;
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 2));
    forms::xfrmsrch *dialog = w.pressF7();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(str(dialog->windowTitle()), "Traženje");
    EXPECT_EQ(str(dialog->srchalias()), "dfs_head");
    EXPECT_EQ(str(dialog->srchmode()), "PART");
    EXPECT_EQ(str(dialog->srchfld()), "dfs_head.opis");
    QLineEdit *text = dialog->Text1();

    // Each key searches again; the grid shows the row found as its current row.
    const struct { const char *typed; int recno; } steps[] = {{"A", 2}, {"d", 3}, {"re", 4}};
    for (const auto &step : steps) {
        typeText(text, QString::fromUtf8(step.typed));
        SCOPED_TRACE(str(text->text()));
        EXPECT_EQ(w.cur("dfs_head").recno(), step.recno);
        EXPECT_EQ(w.gridRecno(), step.recno);
    }
    // Deleting back to no text finds the first row.
    for (int k = 0; k < 4; ++k) pressKey(text, Qt::Key_Backspace);
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_EQ(w.cur("dfs_head").recno(), 1);
    EXPECT_EQ(w.gridRecno(), 1);
    // A text no row begins with leaves the headers on the row found last, the one the grid
    // (and an entry form beside it) still shows, not past their last row.
    typeText(text, QStringLiteral("A"));
    typeText(text, QStringLiteral("Zz"));
    EXPECT_FALSE(w.cur("dfs_head").eof());
    EXPECT_EQ(w.cur("dfs_head").recno(), 2);
    EXPECT_EQ(w.gridRecno(), 2);
}

TEST(SearchDialog, AQuoteIsSearchedForAsATextAndFound)
{
    forms::xfrmsrch::install();
    ListWindow w;
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 2));
    forms::xfrmsrch *dialog = w.pressF7();
    ASSERT_NE(dialog, nullptr);
    for (const char *typed : {"O'B", "O'Brien d.o.o.", "O'Brien d.o.o.' OR '1'='1"}) {
        dialog->Text1()->setText(QString::fromUtf8(typed));
        const bool found = dialog->search();
        SCOPED_TRACE(typed);
        EXPECT_EQ(found, std::string(typed).find(" OR ") == std::string::npos);
        // The text with the quotes finds O'Brien; the one that is not found leaves it there.
        EXPECT_EQ(w.cur("dfs_head").recno(), 5);
    }
    EXPECT_EQ(w.cur("dfs_head").recordCount(), 5);
}

TEST(SearchDialog, EnterSearchesAndClosesAndF8FindsTheNextMatch)
{
    forms::xfrmsrch::install();
    ListWindow w;
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 2));
    forms::xfrmsrch *dialog = w.pressF7();
    ASSERT_NE(dialog, nullptr);
    QPointer<forms::xfrmsrch> alive = dialog;
    typeText(dialog->Text1(), QStringLiteral("Adr "));
    pressKey(dialog->Text1(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(w.cur("dfs_head").recno(), 3); // trailing blanks are not searched for

    // The settings stay in the formset: F8 on the grid finds the next row beginning so.
    w.grid->setFocus();
    pressKey(w.grid, Qt::Key_F8);
    EXPECT_EQ(w.cur("dfs_head").recno(), 4);
    EXPECT_EQ(w.gridRecno(), 4);
    // No further match: the headers end on their last row.
    pressKey(w.grid, Qt::Key_F8);
    EXPECT_EQ(w.cur("dfs_head").recno(), 5);
    EXPECT_EQ(w.gridRecno(), 5);

    // Esc closes a new dialog without searching.
    dialog = w.pressF7();
    ASSERT_NE(dialog, nullptr);
    alive = dialog;
    pressKey(dialog->Text1(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(w.cur("dfs_head").recno(), 5);
}

TEST(SearchDialog, SearchesTheColumnShownAtTheActivePositionAndNumbersByValue)
{
    forms::xfrmsrch::install();
    ListWindow w;
    // The user drags the amount column to the front; the first position is now "iznos".
    QHeaderView *header = w.grid->horizontalHeader();
    header->moveSection(header->visualIndex(3), 0);
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 3));
    ASSERT_EQ(w.grid->activeColumn(), 1);
    forms::xfrmsrch *dialog = w.pressF7();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(str(dialog->srchfld()), "dfs_head.iznos");
    typeText(dialog->Text1(), QStringLiteral("20"));
    EXPECT_EQ(w.cur("dfs_head").recno(), 3);
    // F7 again replaces the open dialog.
    QPointer<forms::xfrmsrch> first = dialog;
    forms::xfrmsrch *second = w.pressF7();
    QApplication::processEvents();
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
}

TEST(SearchDialog, OpensOnlyOverAGridOfAFormInAFormset)
{
    forms::xfrmsrch::install();
    ListWindow w;
    QLineEdit notAGrid;
    EXPECT_EQ(forms::xfrmsrch::open(w.listForm(), &notAGrid), nullptr);
    EXPECT_EQ(forms::xfrmsrch::open(w.listForm(), nullptr), nullptr);
    forms::StandardForm alone;
    EXPECT_EQ(forms::xfrmsrch::open(alone, w.grid), nullptr);
}

} // namespace
