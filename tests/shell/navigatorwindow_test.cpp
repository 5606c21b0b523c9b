/*
 * Checks the navigator, a side bar docked at the left of the main window and filled from a
 * dashboard definition. The fixture builds the dashboard from navigatorDef, fetches the navigator
 * from it by name and shows the window. The tests then resize the window, add a folder or change
 * the palette, and read the resulting geometry and colours.
 */
#include "shell/navigatorwindow.h"

#include "shell/commandregistry.h"
#include "shell/dashboard.h"
#include "shell/dashboardbuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QToolBox>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// One side bar with two folders, the second without entries. Its name is the key by which the
// fixture later looks it up, so the two must agree.
DashboardDef navigatorDef()
{
    DashboardDef def;
    SideBarDef bar;
    bar.name = QStringLiteral("navigator");
    bar.folders.push_back({QStringLiteral("dokumenti"), QStringLiteral("Dokumenti"),
                           {{QStringLiteral("Ulaz"), QString(), QStringLiteral("Ulazni dokumenti"),
                             QStringLiteral("zabiljezi('ulaz')")},
                            {QStringLiteral("Prazno"), QString(), QString(), QString()}}});
    bar.folders.push_back({QStringLiteral("sifre"), QStringLiteral("Šifre"), {}});
    def.sideBars.push_back(bar);
    return def;
}

QList<QAbstractButton *> folderHeaders(QToolBox *box)
{
    // The search stays at the direct children, which are the header buttons; buttons inside the
    // folder pages lie deeper and would spoil the count.
    return box->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
}

class NavigatorTest : public ::testing::Test {
protected:
    NavigatorTest()
    {
        window.resize(800, 600);
        dashboard = buildDashboard(&window, navigatorDef(), commands);
        // The cast gives null if the member is missing or of another type, so the tests check
        // `navigator` before they use it.
        navigator = qobject_cast<NavigatorWindow *>(dashboard->member(QStringLiteral("navigator")));
        window.show();
        QApplication::processEvents();
    }

    // Declared before `window` and so destroyed after it: the widgets built with these commands go
    // first.
    CommandRegistry commands;
    QMainWindow window;
    Dashboard *dashboard = nullptr;
    NavigatorWindow *navigator = nullptr;
};

TEST_F(NavigatorTest, KeepsItsWidthAndFillsTheHeight)
{
    ASSERT_NE(navigator, nullptr) << "the dashboard's side bar is the navigator window";
    EXPECT_EQ(window.dockWidgetArea(navigator), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(navigator->isFloating());
    for (const QSize size : {QSize(800, 600), QSize(1200, 900), QSize(640, 420)}) {
        window.resize(size);
        // Layouts react to a resize through events, so the sizes are right only after these have
        // run.
        QApplication::processEvents();
        EXPECT_EQ(navigator->width(), NavigatorWindow::Width) << size.height();
        EXPECT_EQ(navigator->height(), window.height()) << size.height();
        QToolBox *box = navigator->toolBox();
        // QRect::bottom() is top + height - 1, so in a navigator 600 pixels high the box must end
        // at 599.
        EXPECT_EQ(box->geometry().bottom(), navigator->height() - 1)
            << "the side bar reaches the window's bottom at height " << size.height();
        EXPECT_LT(box->geometry().top(), 30) << "only the title bar stands above the side bar";
    }
}

TEST_F(NavigatorTest, FolderHeadersAreSmall)
{
    ASSERT_NE(navigator, nullptr);
    QToolBox *box = navigator->toolBox();
    ASSERT_EQ(folderHeaders(box).size(), 2);
    // A folder added after the window was built must get the small header too, not just those
    // present from the start.
    navigator->addFolder(QStringLiteral("kasnije"), QStringLiteral("Dodana kasnije"));
    QApplication::processEvents();
    const QList<QAbstractButton *> headers = folderHeaders(box);
    ASSERT_EQ(headers.size(), 3);
    for (QAbstractButton *header : headers)
        EXPECT_EQ(header->height(), NavigatorWindow::FolderHeaderHeight) << header->text().toStdString();
}

TEST_F(NavigatorTest, SideBarShowsTheWindowBackground)
{
    ASSERT_NE(navigator, nullptr);
    QPalette palette = navigator->palette();
    palette.setColor(QPalette::Window, Qt::darkCyan);
    // Button gets a colour of its own so that a box painted in that role, not in Window, would
    // fail the test.
    palette.setColor(QPalette::Button, Qt::yellow);
    navigator->setPalette(palette);
    QToolBox *box = navigator->toolBox();
    EXPECT_TRUE(box->autoFillBackground());
    EXPECT_EQ(box->palette().color(box->backgroundRole()), QColor(Qt::darkCyan));
}

} // namespace
