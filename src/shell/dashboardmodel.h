#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace shell {

/// One line of a drop-down list: a command line, or (with `hasSubmenu`) a line that opens the
/// list of `lines`. Texts are trimmed; `name` stands as written.
struct MenuLine {
    int id = 0;
    QString name;
    QString prompt;
    QString command;  ///< empty for a line that opens a submenu or does nothing
    QString image;    ///< picture file
    QString keyName;  ///< shortcut key, e.g. "CTRL+N"
    QString keyLabel; ///< the shortcut as the line shows it
    QString message;  ///< status-bar text
    bool hasSubmenu = false;
    std::vector<MenuLine> lines;
};

/// A pad of a menu bar and its drop-down list.
struct MenuPad {
    QString name;
    QString prompt;
    std::vector<MenuLine> lines;
};

/// A menu bar of the main window.
struct MenuBarDef {
    QString name;
    std::vector<MenuPad> pads;
};

/// A button of a side-bar folder.
struct SideBarButton {
    QString prompt;
    QString image;
    QString message; ///< tooltip text
    QString command;
};

/// A folder of the side bar; `name` is its key.
struct SideBarFolder {
    QString name;
    QString prompt;
    std::vector<SideBarButton> buttons;
};

/// The side-bar window docked at the left, member `name` of the dashboard.
struct SideBarDef {
    QString name;
    std::vector<SideBarFolder> folders;
};

/// The navigation toolbar docked at the top, member `name` of the dashboard.
struct ToolbarDef {
    QString name;
};

/// Everything "dashboard.xml" describes, plus the messages of the elements that were skipped
/// because of an error in them.
struct DashboardDef {
    std::vector<MenuBarDef> menuBars;
    std::vector<SideBarDef> sideBars;
    std::vector<ToolbarDef> toolbars;
    QStringList notes;
};

} // namespace shell
