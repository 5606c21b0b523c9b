#pragma once

#include "dialogmodel.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace shell {

/// The numbered-button message window: the message on the left, one button per caption stacked
/// on the right. Only a button ends it (no close box, Esc does nothing); the first button is
/// the default. `answer()` is 1 until a button is pressed, then that button's number.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    MessageDialog(const QString &message, const QString &title, const QStringList &captions,
                  QWidget *parent = nullptr);

    int answer() const { return answer_; }
    QList<QPushButton *> buttons() const { return buttons_; }
    const DialogGeometry &sizes() const { return sizes_; }

public slots:
    /// Esc and the window manager's close do not end this dialog.
    void reject() override {}

private:
    QList<QPushButton *> buttons_;
    QLabel *text_ = nullptr;
    DialogGeometry sizes_;
    int answer_ = 1;
};

/// Shows the message dialog and waits for a button; returns the button's number (from 1).
/// With a dialog answerer installed, the answerer gives the number and no window opens.
int mydialog(const QString &message, const QString &title, const QStringList &captions);

/// The general message dialog: message, title (default "Poruka"), up to four button captions
/// (default one button "U redu"); returns the number of the pressed button.
int dialog(const QString &message, const std::optional<QString> &title = std::nullopt,
           const DialogCaption &caption1 = std::nullopt,
           const DialogCaption &caption2 = std::nullopt,
           const DialogCaption &caption3 = std::nullopt,
           const DialogCaption &caption4 = std::nullopt);

} // namespace shell
