#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include <vector>

namespace menutest {

/// A menu entry as the user reads it, with the pad it hangs under.
struct Entry {
    QString path;
    QAction *action;
};

/// Every visible entry of the menu and its submenus, as "Pad / Entry" paths.
inline void collect(QMenu *menu, const QString &path, std::vector<Entry> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString text = QString(a->text()).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0).trimmed();
        if (a->menu()) collect(a->menu(), path + QStringLiteral(" / ") + text, out);
        else out.push_back({path + QStringLiteral(" / ") + text, a});
    }
}

} // namespace menutest
