#pragma once

#include <QDockWidget>

class QToolBox;
class QToolButton;

namespace shell {

/// The side bar of the main window: a fixed-width dock at the left holding folders of buttons
/// (a tool box of tool buttons). Choosing a button with a command text emits `commandChosen`.
class SideBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int Width = 159;

    explicit SideBar(const QString &name, QWidget *parent = nullptr);

    /// Adds a folder under `key` with `caption`; false when the key is already there.
    bool addFolder(const QString &key, const QString &caption);
    /// Adds a button to the folder `key`; nullptr when there is no such folder.
    QToolButton *addButton(const QString &key, const QString &caption, const QString &image,
                           const QString &tooltip, const QString &command);

    QToolBox *toolBox() const { return box_; }
    /// The page of a folder, or nullptr.
    QWidget *folder(const QString &key) const;

signals:
    void commandChosen(const QString &command);

private:
    QToolBox *box_ = nullptr;
};

} // namespace shell
