/*
 * Builds real widgets on a QMainWindow from dashboard definitions and checks menus, side bar,
 * toolbar and messages. The definitions come mostly from XML fixtures read by the loader, so those
 * tests cover the way from file to widget. A Recorder supplies the command registry; triggering an
 * action or clicking a button then leaves a line in its call list. NoticeRecorder collects the
 * messages, which lets a test tell a silent outcome from a reported one.
 */
#include "shell/commandregistry.h"
#include "shell/dashboard.h"
#include "shell/dashboardbuilder.h"
#include "shell/dashboardloader.h"
#include "shell/sidebar.h"

#include "../base/noticerecorder.h"
#include "testsupport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

using namespace shell;
using engine::Value;

namespace {

/// Records the calls of the procedures it registers.
struct Recorder {
    // Names that were not given to the constructor stay unknown to this registry, which is how the
    // unknown command case is set up.
    CommandRegistry registry;
    QStringList calls;

    explicit Recorder(const QStringList &procedures)
    {
        for (const QString &name : procedures)
            registry.add(name, [this, name](const std::vector<Value> &args) {
                // The lambda holds the address of this Recorder, so the object must stay where it
                // was built for as long as its registry can run commands. The name is copied
                // because the loop variable ends with the loop.
                QStringList texts;
                for (const Value &v : args)
                    texts << engine::valueText(v);
                // A call is kept as name and plain argument texts, so doForm("valute") is recorded
                // as doForm(valute), without the quotes.
                calls << name + "(" + texts.join(',') + ")";
                return true;
            });
    }
};

QString caption(const QAction *action)
{
    // Qt menu texts carry the shortcut after a tab; cutting there turns "Valute\tCtrl+V" into
    // "Valute" and leaves a text without a tab whole.
    return action->text().section('\t', 0, 0);
}

QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("---") : caption(a));
    return out;
}

QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (caption(a) == text)
            return a;
    // Callers use the result directly, so a misspelt caption ends in a null dereference and not in
    // a failed expectation.
    return nullptr;
}

DashboardDef loadFixture(const QString &name)
{
    const DashboardLoad load = loadDashboardFile(fixturePath(name));
    // ASSERT_EQ returns without a value and cannot be used in a function that returns one. After a
    // failed load the test therefore goes on with whatever definition the load holds.
    EXPECT_EQ(load.status, DashboardLoad::Status::Loaded) << qPrintable(load.error);
    return load.dashboard;
}

TEST(DashboardBuilder, MenusOnTheMainWindowRunTheirCommands)
{
    // Created before the build, so that messages shown while building are in the log as well.
    NoticeRecorder notices;
    Recorder commands({"doForm", "doCompFactory", "izlaz", "about", "f"});
    QMainWindow window;
    Dashboard *dashboard = buildDashboard(&window, loadFixture("dashboard.xml"), commands.registry);
    ASSERT_NE(dashboard, nullptr);

    QMenuBar *bar = window.menuBar();
    EXPECT_EQ(bar->objectName(), "glavni");
    EXPECT_EQ(dashboard->menuBar("glavni"), bar);
    const QList<QAction *> pads = bar->actions();
    ASSERT_EQ(pads.size(), 2);
    EXPECT_EQ(pads[0]->text(), "&Datoteka");
    // A pad with an empty prompt still gets its place in the bar.
    EXPECT_EQ(pads[1]->text(), "");
    QMenu *file = pads[0]->menu();
    ASSERT_NE(file, nullptr);
    // The definition holds "Uvoz & izlaz"; the ampersand is doubled because Qt would take a single
    // one as the mark of a mnemonic.
    EXPECT_EQ(captions(file), QStringList({"Valute", "Šifarnici", "---", "Uvoz && izlaz",
                                           "Bez naredbe", "S klasom"}));

    QAction *rates = actionNamed(file, "Valute");
    EXPECT_EQ(rates->shortcut(), QKeySequence("Ctrl+V"));
    EXPECT_EQ(rates->text(), "Valute\tCtrl+V");
    EXPECT_EQ(rates->statusTip(), "Tečajna lista");
    EXPECT_EQ(rates->objectName(), "valute");

    QMenu *lists = actionNamed(file, "Šifarnici")->menu();
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(captions(lists), QStringList({"Države", "Dublje"}));
    QMenu *deeper = actionNamed(lists, "Dublje")->menu();
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(actionNamed(deeper, "Mjesta")->shortcut(), QKeySequence("Alt+F5"));

    rates->trigger();
    actionNamed(lists, "Države")->trigger();
    actionNamed(deeper, "Mjesta")->trigger();
    actionNamed(file, "Šifarnici")->trigger(); // opens its submenu, runs nothing
    actionNamed(file, "Bez naredbe")->trigger();
    actionNamed(file, "Uvoz && izlaz")->trigger();
    // Six triggers give four calls: the line with a submenu and the line without a command add
    // nothing, and the empty notice log shows that they do so silently.
    EXPECT_EQ(commands.calls,
              QStringList({"doForm(valute)", "doForm(drzave)", "doForm(mjesta)", "izlaz()"}));
    EXPECT_TRUE(notices.log.isEmpty()) << qPrintable(notices.log.join('\n'));
}

TEST(DashboardBuilder, SideBarAndToolbarAreDocked)
{
    Recorder commands({"doForm", "doCompFactory"});
    QMainWindow window;
    window.resize(800, 600);
    Dashboard *dashboard = buildDashboard(&window, loadFixture("dashboard.xml"), commands.registry);

    auto *side = window.findChild<SideBar *>("navigator");
    ASSERT_NE(side, nullptr);
    // The element is named "navigator", so member() finds it regardless of case, while findChild
    // above needs the exact object name.
    EXPECT_EQ(dashboard->member("Navigator"), side);
    EXPECT_EQ(window.dockWidgetArea(side), Qt::LeftDockWidgetArea);
    // Equal minimum and maximum pin the width, so the user cannot resize the side bar.
    EXPECT_EQ(side->minimumWidth(), 159);
    EXPECT_EQ(side->maximumWidth(), 159);
    EXPECT_EQ(side->features(), QDockWidget::NoDockWidgetFeatures);
    QToolBox *box = side->toolBox();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "Dokumenti");
    EXPECT_EQ(box->itemText(1), "Šifre");

    // The indexes below rely on findChildren returning the buttons in the order they were created,
    // which is the order of the file.
    const QList<QToolButton *> buttons = side->folder("dokumenti")->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Ulaz");
    EXPECT_EQ(buttons[0]->toolTip(), "Ulazni dokumenti");
    EXPECT_EQ(buttons[1]->text(), "Bez naredbe");
    buttons[0]->click();
    buttons[1]->click();
    // Two clicks, one call: the second button has no command.
    EXPECT_EQ(commands.calls, QStringList({"doCompFactory(ulaz,factory,pojpos)"}));

    auto *toolbar = window.findChild<QToolBar *>("navtoolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(window.toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_EQ(dashboard->member("navtoolbar"), toolbar);
}

TEST(DashboardBuilder, UnknownCommandShowsAMessageAndRunsNothing)
{
    NoticeRecorder notices;
    Recorder commands({"doForm"});
    QMainWindow window;
    buildDashboard(&window, loadFixture("tolerant.xml"), commands.registry);

    ASSERT_EQ(window.menuBar()->actions().size(), 1);
    QMenu *work = window.menuBar()->actions()[0]->menu();
    EXPECT_EQ(captions(work), QStringList({"Poznata", "Nepoznata"}));
    auto *side = window.findChild<SideBar *>("nav");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->toolBox()->count(), 1) << "a folder without class adds nothing";
    // An unknown command is no obstacle to building; its line is in the menu and the message comes
    // when it is triggered.
    EXPECT_TRUE(notices.log.isEmpty());

    actionNamed(work, "Nepoznata")->trigger();
    EXPECT_TRUE(commands.calls.isEmpty());
    // The prefix tells the kind of notice: "box:" here, "show:" for the notes of a build.
    EXPECT_EQ(notices.log, QStringList({"box:Nepoznata naredba \"doNista\"."}));
    actionNamed(work, "Poznata")->trigger();
    EXPECT_EQ(commands.calls, QStringList({"doForm(valute)"}));
}

TEST(DashboardBuilder, NotesOfSkippedElementsAreShown)
{
    NoticeRecorder notices;
    CommandRegistry registry;
    DashboardDef def;
    // The definition is filled by hand, which allows notes and two menu bars without a fixture.
    // The notes are joined by a line break into one notice.
    def.notes << "prva" << "druga";
    def.menuBars.push_back({"prvi", {}});
    def.menuBars.push_back({"drugi", {}});
    QMainWindow window;
    Dashboard *dashboard = buildDashboard(&window, def, registry);
    EXPECT_EQ(notices.log, QStringList({"show:prva\ndruga"}));
    // A window has one menu bar: the first definition takes that place, and later ones exist but
    // stay hidden.
    EXPECT_EQ(window.menuBar(), dashboard->menuBar("prvi"));
    ASSERT_NE(dashboard->menuBar("drugi"), nullptr);
    EXPECT_TRUE(dashboard->menuBar("drugi")->isHidden());
}

} // namespace
