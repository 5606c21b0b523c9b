#pragma once

#include <QMainWindow>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace ncts {

/// The main window: document windows are sub-windows of its MDI area, the navigator docks at
/// the left and the navigation toolbar at the top. Every close request asks the shut-down
/// handler, which may refuse it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Decides a request to quit: true lets the program end.
    using ShutdownHandler = std::function<bool()>;

    explicit MainWindow(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return mdi_; }
    /// Makes a document window a sub-window of the MDI area and shows it (`show` false: hidden,
    /// until the window shows itself). A window that is a sub-window of the area already keeps
    /// its sub-window; the sub-window goes when its window goes. A window whose forms are windows
    /// of their own (shell::kOwnWindowsProperty) is only kept, hidden: null.
    QMdiSubWindow *addDocumentWindow(QWidget *window, bool show = true);
    /// The windows open in the main window as the shut-down rule counts them: the sub-windows
    /// of the MDI area and the docked navigators (side bars) that are not hidden.
    int openWindowCount() const;

    void setShutdownHandler(ShutdownHandler handler) { shutdown_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Shrinks and moves a sub-window so that it lies inside the visible work area.
    void fitIntoWorkArea(QMdiSubWindow *sub) const;

    QMdiArea *mdi_ = nullptr;
    ShutdownHandler shutdown_;
};

} // namespace ncts
