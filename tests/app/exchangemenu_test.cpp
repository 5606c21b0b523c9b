// The exchange windows on the menu "Razmjena podataka" and the side bar, opened by their commands
// into the work area of the main window, once per engine.

#include "workareatestsupport.h"

#include "exchange/exchangewindows.h"
#include "exchange/receiverwindow.h"
#include "exchange/senderwindow.h"
#include "shell/dashboardloader.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QPixmap>

namespace {

// The base set-up gives the tests a main window and a command runner. This fixture adds the
// exchange windows to what the commands can open, and open() hands a test the widget that a
// command brought into the work area.
class ExchangeMenuTest : public WorkAreaTest {
protected:
    void SetUp() override
    {
        WorkAreaTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lines below would go on with a half-built main window.
        if (HasFatalFailure()) return;
        exchange::registerExchangeWindows();
        main->resize(1280, 800);
    }
    // Goes the way a menu line goes: it runs the text doForm("sender"), lets the events pass, then
    // looks for the subwindow whose inner widget has that object name. If there is none it records
    // a failure and returns null, so callers check the pointer before they use it.
    QWidget *open(const QString &name)
    {
        EXPECT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(name)));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name) return sub->widget();
        ADD_FAILURE() << "no window " << name.toStdString() << " in the work area";
        return nullptr;
    }
};

} // namespace

TEST_P(ExchangeMenuTest, TheMenuAndTheSideBarOpenTheThreeWindows)
{
    const shell::DashboardLoad load = shell::loadDashboardFile(QStringLiteral(NCTS_DATA_DIR "/dashboard.xml"));
    ASSERT_EQ(load.status, shell::DashboardLoad::Status::Loaded) << load.error.toStdString();
    QStringList menu, side;
    for (const shell::MenuBarDef &bar : load.dashboard.menuBars)
        for (const shell::MenuPad &pad : bar.pads)
            if (pad.name == QLatin1String("razmjena"))
                for (const shell::MenuLine &line : pad.lines) menu << line.command;
    for (const shell::SideBarDef &bar : load.dashboard.sideBars)
        for (const shell::SideBarFolder &folder : bar.folders)
            if (folder.prompt == QLatin1String("Razmjena podataka"))
                for (const shell::SideBarButton &button : folder.buttons) side << button.command;
    // The lists are compared whole, so order and duplicates count, and a pad or folder that is not
    // found leaves an empty list that fails.
    const QStringList expected{R"(doForm("sender"))", R"(doForm("receiver"))", R"(doForm("sendtopryd"))"};
    EXPECT_EQ(menu, expected);
    EXPECT_EQ(side, expected);

    auto *sender = qobject_cast<exchange::SenderWindow *>(open(QStringLiteral("sender")));
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->windowTitle(), QStringLiteral("Slanje podataka"));
    auto *receiver = qobject_cast<exchange::ReceiverWindow *>(open(QStringLiteral("receiver")));
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->windowTitle(), QStringLiteral("Prijem dokumenata"));
    // This name opens the same class as "sender". Only the object name compared in open() tells
    // the two windows apart.
    ASSERT_NE(qobject_cast<exchange::SenderWindow *>(open(QStringLiteral("sendtopryd"))), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QDir(QStringLiteral(NCTS_TEST_OUTPUT_DIR))
                                      .filePath(QStringLiteral("exchange-windows-%1.png").arg(QString::fromStdString(GetParam())))));
    // The wizards close by their close box.
    const int before = int(main->mdiArea()->subWindowList().size());
    // The list comes in order of creation, so this is the oldest subwindow. A frame that was only
    // hidden would still be in the list, so the count falls by one only if closing really removes
    // it.
    QMdiSubWindow *frame = main->mdiArea()->subWindowList().constFirst();
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    EXPECT_EQ(int(main->mdiArea()->subWindowList().size()), before - 1);
}

// TEST_P bodies run only once the suite is instantiated, and the engine's name they get is what
// GetParam() puts into the picture's file name.
DBTEST_ON_BOTH_ENGINES(ExchangeMenuTest);
