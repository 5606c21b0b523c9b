#pragma once

#include "base/notices.h"

#include <QPointer>

class QWidget;

namespace shell {

class WaitWindow;

/// The shell's receiver of the library notices: one-line messages go to the wait window in the
/// corner of the main window, message boxes to `messagebox2` with one "U redu" button.
/// Install it with base::setNoticeSink; it takes itself out again when it ends.
class ShellNoticeSink : public base::NoticeSink {
public:
    explicit ShellNoticeSink(QWidget *mainWindow);
    ~ShellNoticeSink() override;

    void showMessage(const QString &text, bool wait) override;
    void clearMessage() override;
    void messageBox(const QString &text) override;

    WaitWindow *waitWindow() const { return wait_; }

private:
    QPointer<WaitWindow> wait_;
};

} // namespace shell
