#pragma once

#include "logincheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ncts {

/// The login dialog `login`: a modal window "Logirajte se u aplikaciju" with a login name and a
/// password box. OK checks both against the users table; a failure empties the password box
/// and says so, the third failure says goodbye and closes the dialog. Cancel, Esc and the close
/// box close it without a user.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(engine::Connection &conn, shell::app &application, QWidget *parent = nullptr);

    /// The name is not checked on its own.
    bool validateusername() const { return true; }
    /// Checks name and password and gives the messages of a failure; true when logged in.
    bool validatepassword();
    /// Empties `cusername` and closes the dialog.
    void cancel();

    QString cusername() const { return cusername_; }
    const LoginAttempts &attempts() const { return attempts_; }

    QLineEdit *userNameBox() const { return userName_; }
    QLineEdit *passwordBox() const { return password_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    /// The picture beside the boxes (`Image1`).
    QLabel *picture() const { return image_; }

    /// Runs the dialog modally; the outcome is read from the application's `ccurrentuserid`.
    static void login(engine::Connection &conn, shell::app &application, QWidget *parent = nullptr);

public slots:
    /// Esc: the same as Cancel.
    void reject() override;

private:
    void pressOk();

    LoginAttempts attempts_;
    QString cusername_;
    QLabel *image_ = nullptr;
    QLineEdit *userName_ = nullptr;
    QLineEdit *password_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace ncts
