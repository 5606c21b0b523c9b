/*
 * Turns a DashboardDef into widgets on the main window and enters each bar in a Dashboard under
 * its name. Menu bars come first, through buildMenuBar and addLines, which calls itself for
 * submenus; side bars and toolbars follow. A menu line with a command and a side-bar button work
 * alike: the caption is remembered for the command at build time, and choosing the entry holds an
 * OpeningCaption while the registry runs the command. The remembered captions are shared state
 * outside the dashboard, so they are cleared before building.
 */
#include "dashboardbuilder.h"

#include "base/notices.h"
#include "classregistry.h"
#include "commandregistry.h"
#include "dashboard.h"
#include "menutext.h"
#include "componentlaunch.h"
#include "navigatorwindow.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace shell {

namespace {

/// A prompt as the user reads it: without its access-key mark.
QString plainCaption(const QString &prompt)
{
    QString text = menuCaption(prompt);
    // "&&" stands for a real ampersand, so it is parked as \x01 while the single marks are
    // removed: "R&&D &list" becomes "R&D list".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

void addLines(QMenu *menu, const std::vector<MenuLine> &lines, CommandRegistry *commands)
{
    for (const MenuLine &line : lines) {
        if (isSeparatorPrompt(line.prompt)) {
            menu->addSeparator();
            continue;
        }
        QString text = menuCaption(line.prompt);
        // Qt puts the text after a tab in the menu's shortcut column. This only shows a label; the
        // key itself is bound from keyName below.
        if (!line.keyLabel.isEmpty())
            text += QLatin1Char('\t') + line.keyLabel;
        QAction *action = nullptr;
        if (line.hasSubmenu) {
            QMenu *submenu = menu->addMenu(text);
            submenu->setObjectName(line.name);
            addLines(submenu, line.lines, commands);
            action = submenu->menuAction();
        } else {
            action = menu->addAction(text);
            if (!line.command.isEmpty()) {
                const QString command = line.command;
                // A window the command opens without a caption of its own takes the entry's text.
                const QString caption = plainCaption(line.prompt);
                rememberMenuCaption(command, caption);
                // The lambda copies the command and caption, as `line` belongs to a definition
                // that need not live as long as the menu. With the action as context the
                // connection ends with it.
                QObject::connect(action, &QAction::triggered, action, [commands, command, caption] {
                    const OpeningCaption opening(caption);
                    commands->run(command);
                });
            }
        }
        action->setObjectName(line.name);
        action->setData(line.id);
        if (!line.image.isEmpty())
            action->setIcon(QIcon(line.image));
        if (!line.keyName.isEmpty())
            action->setShortcut(shortcutFromKeyName(line.keyName));
        if (!line.message.isEmpty())
            action->setStatusTip(line.message);
    }
}

QMenuBar *buildMenuBar(QWidget *parent, const MenuBarDef &def, CommandRegistry *commands)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(def.name);
    for (const MenuPad &pad : def.pads) {
        QMenu *menu = bar->addMenu(menuCaption(pad.prompt));
        menu->setObjectName(pad.name);
        addLines(menu, pad.lines, commands);
    }
    return bar;
}

} // namespace

Dashboard *buildDashboard(QMainWindow *window, const DashboardDef &def, CommandRegistry &commands)
{
    auto *dashboard = new Dashboard(window);
    CommandRegistry *registry = &commands;
    // The menu texts that name windows are this dashboard's; they go with it.
    forgetMenuCaptions();
    QObject::connect(dashboard, &QObject::destroyed, [] { forgetMenuCaptions(); });

    bool first = true;
    for (const MenuBarDef &barDef : def.menuBars) {
        QMenuBar *bar = buildMenuBar(window, barDef, registry);
        // A further bar is a child of the window as well and would appear along with it, so it is
        // hidden explicitly.
        if (first)
            window->setMenuBar(bar);
        else
            bar->hide();
        first = false;
        dashboard->setMenuBar(barDef.name, bar);
    }

    for (const SideBarDef &barDef : def.sideBars) {
        auto *bar = new NavigatorWindow(barDef.name, window);
        QHash<QString, QString> captions; // a button's command → its text
        for (const SideBarFolder &folder : barDef.folders) {
            bar->addFolder(folder.name, folder.prompt);
            for (const SideBarButton &b : folder.buttons) {
                bar->addButton(folder.name, b.prompt, b.image, b.message, b.command);
                rememberMenuCaption(b.command, plainCaption(b.prompt));
                // commandChosen brings only the command text, so two buttons with the same command
                // cannot be told apart; the first one's text then serves both.
                if (!captions.contains(b.command)) captions.insert(b.command, plainCaption(b.prompt));
            }
        }
        QObject::connect(bar, &SideBar::commandChosen, bar, [registry, captions](const QString &command) {
            const OpeningCaption opening(captions.value(command));
            registry->run(command);
        });
        window->addDockWidget(Qt::LeftDockWidgetArea, bar);
        bar->show();
        dashboard->setMember(barDef.name, bar);
    }

    for (const ToolbarDef &toolbarDef : def.toolbars) {
        // The navigation toolbar's class comes from the form library when it has registered it.
        QWidget *made = ClassRegistry::createWidget(QStringLiteral("genclass"), QStringLiteral("xtbrstdmanagednav"), window);
        // The cast gives null for a missing widget and for one that is no QToolBar. The delete
        // frees the second kind and does nothing for the first.
        auto *toolbar = qobject_cast<QToolBar *>(made);
        if (!toolbar) {
            delete made;
            toolbar = new QToolBar(window);
        }
        toolbar->setObjectName(toolbarDef.name);
        window->addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->show();
        dashboard->setMember(toolbarDef.name, toolbar);
    }

    if (!def.notes.isEmpty())
        base::showMessage(def.notes.join(QLatin1Char('\n')), false);
    return dashboard;
}

} // namespace shell
