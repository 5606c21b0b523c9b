#pragma once
// What the tests of the menu windows on the demo database share: the program started on the
// demo installation and ended cleanly, a menu line by its pad and text, the document windows
// shown in the work area, and closing them all.

#include "startuptestsupport.h"

#include "mainwindow.h"

#include "forms/standardformwidget.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

/// The menu line `line` of the pad `pad` (hot-letter marks ignored); null when there is none.
inline QAction *menuLine(ncts::MainWindow &window, const QString &pad, const QString &line)
{
    for (QAction *p : window.menuBar()->actions())
        if (p->menu() && QString(p->text()).remove(QLatin1Char('&')) == pad)
            for (QAction *a : p->menu()->actions())
                if (QString(a->text()).remove(QLatin1Char('&')) == line) return a;
    return nullptr;
}

/// Chooses the menu line `line` of the pad `pad`, as the user does; a failure when there is none.
inline testing::AssertionResult chooseMenuLine(ncts::MainWindow &window, const QString &pad, const QString &line)
{
    QAction *action = menuLine(window, pad, line);
    if (!action) return testing::AssertionFailure() << "no menu line \"" << line.toStdString() << "\" under \"" << pad.toStdString() << "\"";
    action->trigger();
    QApplication::processEvents();
    return testing::AssertionSuccess();
}

/// Clicks the side bar's button `text`, as the user does; a failure when there is none.
inline testing::AssertionResult clickSideBar(ncts::MainWindow &window, const QString &text)
{
    QToolButton *button = sideBarButton(window, text);
    if (!button) return testing::AssertionFailure() << "no side-bar button \"" << text.toStdString() << "\"";
    button->click();
    QApplication::processEvents();
    return testing::AssertionSuccess();
}

/// The shown document windows of the work area (forms of a data formset), by title.
inline QStringList shownForms(ncts::MainWindow &window)
{
    QStringList out;
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (qobject_cast<forms::StandardFormWidget *>(sub->widget()) && !sub->isHidden()) out << sub->windowTitle();
    return out;
}

/// The shown window of the work area titled `title`; null when none is.
inline QMdiSubWindow *shown(ncts::MainWindow &window, const QString &title)
{
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (!sub->isHidden() && sub->windowTitle() == title) return sub;
    return nullptr;
}

/// Closes every window of the work area.
inline void closeAll(ncts::MainWindow &window)
{
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList()) sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class MenuTest : public StartupTest {
protected:
    /// Starts the program on the copy of the demo installation, with the fake customs exchange
    /// and every question of the shell answered 2, and runs `steps` in its main window as its
    /// event loop; the program must get there and end with 0, having asked nothing and reported
    /// no error.
    void inProgram(const std::function<void(ncts::MainWindow &)> &steps)
    {
        const FakeG2bModule module;
        DialogLog dialogs(2);
        ncts::Startup startup(dir.path(), hooks());
        bool ran = false;
        loop = [&] {
            ran = true;
            steps(*startup.mainWindow());
        };
        EXPECT_EQ(startup.run(), 0);
        loop = {}; // it refers to this start-up
        EXPECT_TRUE(ran) << "the program reached no event loop";
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("\n").toStdString();
        EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    }
};
