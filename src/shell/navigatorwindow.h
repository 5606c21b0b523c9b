#pragma once

#include "sidebar.h"

namespace shell {

/// The navigator: the side bar window of the main window that the "Navigator" element of
/// "dashboard.xml" fills. Beside the side bar's fixed width and docking it keeps its own rules:
/// the folder headers are 23 pixels high, and the side bar paints the window's background over
/// the window's full height.
class NavigatorWindow : public SideBar {
    Q_OBJECT
public:
    static constexpr int FolderHeaderHeight = 23;

    explicit NavigatorWindow(const QString &name, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace shell
