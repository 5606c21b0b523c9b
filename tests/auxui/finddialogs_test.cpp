/*
 * Works a grid's filter dialog and column search dialog with simulated mouse and key events and
 * checks which rows each one leaves or finds. Both dialogs are modal, so a callback is queued
 * before the menu entry is triggered; it does its work while the trigger is still waiting for the
 * dialog to close. The two parts share one record source: the filter set by the first is still in
 * force when the second searches.
 */
#include "gridfixture.h"
#include "screenshot.h"

#include "auxui/sgrid.h"

#include "base/trazi.h"
#include "base/trazifilter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

/// Acts on the next modal window once it is up.
void whenModalShown(std::function<void(QWidget *)> act, int triesLeft = 300)
{
    // The window comes up only after the caller has gone on to open it, so it is looked for every
    // 10 ms. Starting from 300 this makes 301 looks, about three seconds, and then stops without a
    // sign; a caller needs a flag or result of its own to notice that act never ran.
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            act(modal);
            return;
        }
        if (triesLeft > 0) whenModalShown(std::move(act), triesLeft - 1);
    });
}

// The whole text has to match, including case; the first match wins and nullptr means that the
// menu has no such entry.
QAction *menuEntry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

/// The init-string grid of a lookup form opens the base grid's find and filter dialogs from its
/// cell menu, over its own record source.
class FindFilterDialogs : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        form.setProperty("LOOKUPOBJ", QStringLiteral("caller"));
        auto *layout = new QVBoxLayout(&form);
        grid = new auxui::sgrid(&form);
        layout->addWidget(grid);
        // The second entry makes naziv model column 1, the column that shownNames() reads and the
        // search starts in.
        grid->gridini(QStringLiteral("art"), QStringLiteral("art.sifra#Šifra#60;art.naziv#Naziv#140;art.kol#Kol#60"));
        form.resize(400, 240);
        form.show();
        // With grupa as the selected alias, a dialog that worked on the current table instead of
        // the grid's own source would fail the checks.
        session.select(QStringLiteral("grupa"));
    }
    QStringList shownNames()
    {
        QStringList out;
        // The names come from a C(20) field, so padding blanks are trimmed off before they are
        // compared.
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->data(grid->model()->index(r, 1)).toString().trimmed();
        return out;
    }

    // The form owns the grid as its child. It is destroyed after TearDown has closed the tables,
    // but before the session of the base class goes.
    QDialog form;
    auxui::sgrid *grid = nullptr;
};

TEST_F(FindFilterDialogs, TheFilterAndTheColumnSearchWorkOnTheGridsRows)
{
    // An ASSERT inside the callback ends only the callback, so this flag carries the outcome out
    // to the check after trigger().
    bool filtered = false;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<base::filter *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filter art"));
        int row = -1;
        for (int r = 0; r < int(dialog->rows().size()); ++r)
            if (dialog->rows()[r].name.compare(QStringLiteral("naziv"), Qt::CaseInsensitive) == 0) row = r;
        ASSERT_GE(row, 0);
        // Item views take their mouse events on the viewport, and visualItemRect() answers in the
        // viewport's coordinates.
        QTest::mouseClick(dialog->fieldList->viewport(), Qt::LeftButton, {},
                          dialog->fieldList->visualItemRect(dialog->fieldList->item(row, 0)).center());
        const auto contains = dialog->operatorList->findItems(QStringLiteral("$"), Qt::MatchExactly);
        ASSERT_EQ(contains.size(), 1);
        QTest::mouseClick(dialog->operatorList->viewport(), Qt::LeftButton, {}, dialog->operatorList->visualItemRect(contains[0]).center());
        QTest::keyClicks(dialog->value, QStringLiteral("eu"));
        QTest::mouseClick(dialog->addButton, Qt::LeftButton);
        EXPECT_EQ(dialog->fieldList->item(row, 2)->text(), QStringLiteral("'eu'"));
        saveScreenshot(*dialog, QStringLiteral("filter-dialog"));
        QTest::mouseClick(dialog->actionButton, Qt::LeftButton);
        filtered = !dialog->isVisible();
        // A dialog still open would keep trigger() from returning; filtered has already recorded
        // the failure by then.
        if (dialog->isVisible()) dialog->reject();
    });
    QMenu *menu = grid->buildGridMenu(1);
    ASSERT_NE(menuEntry(menu, QStringLiteral("Filter")), nullptr);
    menuEntry(menu, QStringLiteral("Filter"))->trigger();
    ASSERT_TRUE(filtered);
    // The case box is off: "eu" is found within the names in any case.
    EXPECT_EQ(shownNames(), (QStringList{"Euro kabel", "EUROPALETA", "euribor"}));
    saveScreenshot(form, QStringLiteral("filter-applied"));

    // The column search starts on the cell's value and goes on in the grid's rows.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QStringList found;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<base::afind *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findvalue->text().trimmed(), QStringLiteral("Euro kabel"));
        QPushButton *search = nullptr, *cancel = nullptr;
        for (auto *b : dialog->findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("Traži")) search = b;
            if (b->text() == QStringLiteral("Odustajem")) cancel = b;
        }
        ASSERT_TRUE(search && cancel);
        // The box opens with the cell's value in it; selecting all makes the typed text replace
        // that value instead of joining it.
        QTest::keyClick(dialog->findvalue, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->findvalue, QStringLiteral("EU"));
        // The filtered rows are A1 "Euro kabel", C3 "EUROPALETA" and D4 "euribor". The first click
        // stops on C3, the second runs off the end, and the third starts again from the top and
        // finds C3 once more.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(search, Qt::LeftButton);
            found << (art->eof() ? QStringLiteral("<kraj>") : art->value(QStringLiteral("sifra"))->toText().trimmed());
        }
        saveScreenshot(*dialog, QStringLiteral("afind-dialog"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The menu belongs to the caller, so each one is deleted here after its use.
    delete menu;
    menu = grid->buildGridMenu(1);
    menuEntry(menu, QStringLiteral("Traži"))->trigger();
    delete menu;
    // "euribor" is not "EU": upper and lower case differ; the filter hides "dolar".
    EXPECT_EQ(found, (QStringList{"C3", "<kraj>", "C3"}));
}

} // namespace
