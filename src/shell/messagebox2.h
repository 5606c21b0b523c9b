#pragma once

#include "messageboxmodel.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace engine {
class Value;
}

namespace shell {

/// The message box window with Croatian captions: icon, message and a row of buttons chosen
/// by the type bits. `answer()` is the pressed button's code, or -1 when closed otherwise.
class MessageBoxWindow : public QDialog {
    Q_OBJECT
public:
    MessageBoxWindow(const QString &message, int type, const QString &title,
                     QWidget *parent = nullptr);

    int answer() const { return answer_; }
    const MessageBoxPlan &plan() const { return plan_; }
    QList<QPushButton *> buttons() const { return buttons_; }
    QLabel *messageLabel() const { return text_; }
    QLabel *iconLabel() const { return icon_; }

public slots:
    /// The close box: the answer is -1.
    void reject() override;

protected:
    /// Esc presses the Cancel button where there is one and does nothing otherwise.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish(int code);

    MessageBoxPlan plan_;
    QList<QPushButton *> buttons_;
    QLabel *text_ = nullptr;
    QLabel *icon_ = nullptr;
    int answer_ = MbClosed;
};

/// Asks with a message box of the platform's type bits and Croatian captions and returns the
/// code of the pressed button (-1 when closed by the close box). The whole message is shown.
/// With a dialog answerer installed, the answerer gives the code and no window opens.
int messagebox2(const QString &message = QString(), int type = 0,
                const QString &title = QString());
/// The same for a message of any value: texts as they are, other values in their text form.
int messagebox2(const engine::Value &message, int type = 0, const QString &title = QString());

} // namespace shell
