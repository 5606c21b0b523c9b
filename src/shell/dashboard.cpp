/*
 * Keeps the open panels as an ordered list of key and object pairs, and the widgets and menu bars
 * in two hash tables by name. The objects are held by QPointer and not owned: a deleted one reads
 * as null, while its entry stays and still counts in panelCount().
 */
#include "dashboard.h"

#include <QMenuBar>

#include <algorithm>

namespace shell {

Dashboard::Dashboard(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Dashboard"));
}

QString Dashboard::addPanel(QObject *panel, const QString &key)
{
    const auto inUse = [this](const QString &k) {
        return std::any_of(panels_.begin(), panels_.end(),
                           [&k](const auto &entry) { return entry.first == k; });
    };
    QString chosen = key;
    if (chosen.isEmpty()) {
        // With three panels P_0004 is tried first, then P_0003 down to P_0001. Three entries
        // cannot occupy four candidates, so one is found.
        for (int n = panelCount() + 1; n >= 1; --n) {
            const QString candidate = QStringLiteral("P_%1").arg(n, 4, 10, QLatin1Char('0'));
            if (!inUse(candidate)) {
                chosen = candidate;
                break;
            }
        }
    }
    // The old entry goes before the new one is appended, so a replaced key moves to the end.
    panels_.erase(std::remove_if(panels_.begin(), panels_.end(),
                                 [&chosen](const auto &entry) { return entry.first == chosen; }),
                  panels_.end());
    panels_.emplace_back(chosen, panel);
    return chosen;
}

void Dashboard::removePanel(QObject *panel)
{
    if (!panel) {
        panels_.clear();
        return;
    }
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        if (it->second == panel) {
            // base() of a reverse iterator points one past its element, hence the step forward
            // first.
            panels_.erase(std::next(it).base());
            return;
        }
    }
}

bool Dashboard::releaseLinkedObject(QObject *object)
{
    removePanel(object);
    return true;
}

QStringList Dashboard::panelKeys() const
{
    QStringList keys;
    for (const auto &entry : panels_)
        keys << entry.first;
    return keys;
}

QObject *Dashboard::panel(const QString &key) const
{
    for (const auto &entry : panels_)
        if (entry.first == key)
            return entry.second;
    return nullptr;
}

QWidget *Dashboard::member(const QString &name) const
{
    return members_.value(name.toLower());
}

void Dashboard::setMember(const QString &name, QWidget *widget)
{
    members_.insert(name.toLower(), widget);
}

QMenuBar *Dashboard::menuBar(const QString &name) const
{
    return menuBars_.value(name);
}

void Dashboard::setMenuBar(const QString &name, QMenuBar *bar)
{
    menuBars_.insert(name, bar);
}

} // namespace shell
