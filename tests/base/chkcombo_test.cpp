/*
 * Checks a combo box that holds several choices in one text value, joined by "|", with "All"
 * standing for no choice. The plain functions that turn a value into check marks and back are
 * tested first, then the widget, whose pop-up menu is built from the zValue field of a cursor
 * named by alias. The widget tests need the fixture's session to be current, because the combo
 * looks its rows up there.
 */
#include "base/chkcombo.h"

#include "engine/datasession.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace base;

TEST(ChkCombo, ValueChecksPromptsByExactTrimmedParts)
{
    const QStringList prompts{"Zagreb", "Split", "split"};
    // Parts are trimmed but compared with case, so "split" checks the third prompt and not
    // "Split".
    EXPECT_EQ(chkcomboMarks(prompts, "Zagreb | split"), QList<bool>({true, false, true}));
    EXPECT_EQ(chkcomboMarks(prompts, "All"), QList<bool>({false, false, false}));
    EXPECT_EQ(chkcomboMarks(prompts, ""), QList<bool>({false, false, false}));

    EXPECT_EQ(chkcomboValue(prompts, {true, false, true}), "Zagreb|split");
    EXPECT_EQ(chkcomboValue(prompts, {false, false, false}), "All");
    EXPECT_EQ(chkcomboTooltip("Zagreb|split"), "Zagreb AND split");
    EXPECT_EQ(chkcomboTooltip("All"), "All");
}

class ChkComboRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Cursor *rows = session.create("gradovi", "zValue C(10)");
        ASSERT_NE(rows, nullptr);
        for (const char *name : {"Zagreb", "Split", "Osijek"}) {
            ASSERT_TRUE(rows->append());
            ASSERT_TRUE(rows->replace("zValue", engine::Value::text(name)));
        }
        session.create("ostalo", "naziv C(10)");
        // Selecting another alias lets the tests see whether showing the pop-up moves the
        // selection.
        session.select("ostalo");
    }

    QStringList itemTexts(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << a->text();
        return out;
    }

    QList<bool> itemChecks(QMenu *menu)
    {
        QList<bool> out;
        for (QAction *a : menu->actions())
            out << a->isChecked();
        return out;
    }

    engine::DataSession session;
    // Declared after session because it is built from it; it is also destroyed first.
    engine::SessionGuard guard{session};
};

TEST_F(ChkComboRows, DropDownOffersTheRowsWithTheValuesItemsChecked)
{
    chkcombo combo;
    EXPECT_EQ(combo.width(), 140);
    combo.chkcomborowsource = "GRADOVI";
    combo.setValue("Split");
    combo.showPopup();
    QMenu *menu = combo.popupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->objectName().startsWith("mnu"));
    EXPECT_EQ(itemTexts(menu), QStringList({"Zagreb", "Split", "Osijek"}));
    EXPECT_EQ(itemChecks(menu), QList<bool>({false, true, false}));
    EXPECT_EQ(session.selectedAlias(), "gradovi");
}

TEST_F(ChkComboRows, ChoosingItemsJoinsThemOrGivesAll)
{
    chkcombo combo;
    combo.chkcomborowsource = "gradovi";
    combo.setValue("Split");
    combo.showPopup();
    QList<QAction *> items = combo.popupMenu()->actions();
    // Triggering a checkable item toggles it. The value is rebuilt in row order, and the same menu
    // stays in use, so the item pointers remain usable below.
    items.at(2)->trigger();
    EXPECT_EQ(combo.value(), "Split|Osijek");
    EXPECT_EQ(combo.currentText(), "Split|Osijek");
    EXPECT_EQ(combo.toolTip(), "Split AND Osijek");
    EXPECT_EQ(itemChecks(combo.popupMenu()), QList<bool>({false, true, true}));

    // Unchecking Split and then Osijek leaves nothing checked, which turns the value back into
    // "All".
    items.at(1)->trigger();
    items.at(2)->trigger();
    EXPECT_EQ(combo.value(), "All");
    EXPECT_EQ(combo.toolTip(), "All");

    combo.showPopup(); // a new pop-up starts from the value
    EXPECT_EQ(itemChecks(combo.popupMenu()), QList<bool>({false, false, false}));
}

TEST_F(ChkComboRows, NoPopUpWithoutAnOpenAliasWithZValue)
{
    // "nema" is not open at all, and "ostalo" is open but has no zValue field. Either way the
    // value must survive.
    for (const QString alias : {"nema", "ostalo"}) {
        chkcombo combo;
        combo.chkcomborowsource = alias;
        combo.setValue("Split");
        combo.showPopup();
        EXPECT_EQ(combo.popupMenu(), nullptr) << alias.toStdString();
        EXPECT_EQ(combo.value(), "Split");
    }
    EXPECT_EQ(session.selectedAlias(), "ostalo");
}
