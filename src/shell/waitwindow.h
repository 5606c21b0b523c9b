#pragma once

#include <QLabel>

class QEventLoop;
class QTimer;

namespace shell {

/// The one-line message window: a small frameless label in the top right corner of the main
/// window, kept there when the main window changes its size; it never takes the focus. A later
/// message replaces the shown one; a waiting message holds the caller until a key press or a
/// mouse click (which is taken by the window and goes nowhere else); a message shown without
/// waiting goes by itself after its time.
class WaitWindow : public QLabel {
    Q_OBJECT
public:
    /// How long a message shown without waiting stays when its caller names no time.
    static constexpr int kDefaultMilliseconds = 1000;

    explicit WaitWindow(QWidget *host);

    /// Shows the text; with `wait` returns only after a key press or mouse click, then hides;
    /// without, returns at once and hides after `milliseconds`.
    void showText(const QString &text, bool wait, int milliseconds = kDefaultMilliseconds);
    /// Hides the window and ends a wait in progress.
    void clearText();
    bool isWaiting() const { return loop_ != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeInCorner();

    QEventLoop *loop_ = nullptr;
    QTimer *timer_ = nullptr;
};

} // namespace shell
