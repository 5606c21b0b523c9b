#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QMenuBar;
class QWidget;

namespace shell {

/// The dashboard of the main window: the open panels under their keys, and the menu bars,
/// side bars and toolbars that the resource file named.
class Dashboard : public QObject {
    Q_OBJECT
public:
    explicit Dashboard(QObject *parent = nullptr);

    /// Adds a panel under `key`; without a key under the first free of "P_" + four digits,
    /// counted down from the number of panels + 1. A key in use is replaced. Returns the key.
    QString addPanel(QObject *panel, const QString &key = QString());
    /// Without a panel removes every panel; with one removes its last entry.
    void removePanel(QObject *panel = nullptr);
    /// Lets go of an object linked to the dashboard (without one: of all); the panel that is
    /// that object is removed. Always true.
    bool releaseLinkedObject(QObject *object = nullptr);

    QStringList panelKeys() const;
    QObject *panel(const QString &key) const;
    int panelCount() const { return int(panels_.size()); }

    /// A side bar or toolbar by the name the resource file gave it (any letter case).
    QWidget *member(const QString &name) const;
    void setMember(const QString &name, QWidget *widget);
    /// A menu bar by its name.
    QMenuBar *menuBar(const QString &name) const;
    void setMenuBar(const QString &name, QMenuBar *bar);

private:
    std::vector<std::pair<QString, QPointer<QObject>>> panels_;
    QHash<QString, QPointer<QWidget>> members_;
    QHash<QString, QPointer<QMenuBar>> menuBars_;
};

} // namespace shell
