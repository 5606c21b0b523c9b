#pragma once

#include "base/notices.h"

#include <QPointer>

class QWidget;

namespace shell {

class WaitWindow;

/// The shell's receiver of the library notices: one-line messages go to the wait window in the
/// corner of the main window, message boxes to `messagebox2` (one "U redu" button unless the
/// caller's type bits ask for others). Install it with base::setNoticeSink; it takes itself out
/// again when it ends.
class ShellNoticeSink : public base::NoticeSink {
public:
    explicit ShellNoticeSink(QWidget *mainWindow);
    ~ShellNoticeSink() override;

    void showMessage(const QString &text, bool wait) override;
    void showTimedMessage(const QString &text, int milliseconds) override;
    void clearMessage() override;
    void messageBox(const QString &text) override;
    /// A message box with the caller's title and type bits, through `messagebox2`.
    void titledMessageBox(const QString &text, int type, const QString &title) override;

    WaitWindow *waitWindow() const { return wait_; }

private:
    QPointer<WaitWindow> wait_;
};

} // namespace shell
