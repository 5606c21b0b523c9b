#pragma once

#include <QLabel>

class QEventLoop;

namespace shell {

/// The one-line message window: a small frameless label in the top right corner of the main
/// window. A later message replaces the shown one; a waiting message holds the caller until
/// a key press or a mouse click (which is taken by the window and goes nowhere else).
class WaitWindow : public QLabel {
    Q_OBJECT
public:
    explicit WaitWindow(QWidget *host);

    /// Shows the text; with `wait` returns only after a key press or mouse click, then hides.
    void showText(const QString &text, bool wait);
    /// Hides the window and ends a wait in progress.
    void clearText();
    bool isWaiting() const { return loop_ != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeInCorner();

    QEventLoop *loop_ = nullptr;
};

} // namespace shell
