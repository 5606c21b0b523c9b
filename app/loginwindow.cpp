/*
 * Builds the login dialog and turns each outcome of a password check into acceptance, another try
 * or the end of the dialog. OK leads through the check to `accept`, while the attempts object
 * counts the failures and writes the user into the application object. Cancel, Esc, the last
 * failure and a read error all pass through `cancel`, so the kept name is empty after them.
 */
#include "loginwindow.h"

#include "base/usermessage.h"
#include "forms/windowkeys.h"
#include "shell/messagebox2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace ncts {

namespace {

constexpr int kStopIcon = 16;
constexpr int kPictureSize = 96;
constexpr const char *kPicture = ":/graphics/login.png";

} // namespace

// The failure count lives in this window, so a new dialog starts again at zero. The connection and
// the application object are held by reference and must outlive it.
LoginWindow::LoginWindow(engine::Connection &conn, shell::app &application, QWidget *parent)
    : QDialog(parent), attempts_(conn, application)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Logirajte se u aplikaciju"));
    setModal(true);
    // Enter moves from the name to the password as Tab does; in the password it presses OK, and
    // on a button it presses that button.
    setProperty(forms::kEnterMovesOn, true);
    forms::WindowKeys::install();

    // The picture, scaled to its box with its proportions kept.
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setFixedSize(kPictureSize, kPictureSize);
    image_->setAlignment(Qt::AlignCenter);
    const QPixmap picture(QString::fromLatin1(kPicture));
    // Without the picture the label stays empty but keeps its fixed size, so the layout does not
    // change.
    if (!picture.isNull())
        image_->setPixmap(picture.scaled(image_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *userLabel = new QLabel(QStringLiteral("unesite login ime:"), this);
    userLabel->setObjectName(QStringLiteral("lblUserName"));
    auto *passwordLabel = new QLabel(QStringLiteral("unesite sifru:"), this);
    passwordLabel->setObjectName(QStringLiteral("lblPassWord"));
    userName_ = new QLineEdit(this);
    userName_->setObjectName(QStringLiteral("txtUserName"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("txtPassWord"));
    password_->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*".
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    userLabel->setBuddy(userName_);
    passwordLabel->setBuddy(password_);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Cancel would then take
    // over as default button while it has the focus.
    cancel_->setAutoDefault(false);
    ok_->setDefault(true);
    // This box is the exception to the property set on the whole dialog.
    password_->setProperty(forms::kEnterMovesOn, false);
    connect(ok_, &QPushButton::clicked, this, &LoginWindow::pressOk);
    connect(cancel_, &QPushButton::clicked, this, &LoginWindow::cancel);

    auto *grid = new QGridLayout;
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(userName_, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(password_, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 2, 0, 1, 2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(image_, 0, Qt::AlignTop);
    layout->addLayout(grid);
    userName_->setFocus();
}

bool LoginWindow::validatepassword()
{
    // Stored before the check and untrimmed, so it holds the typed name after a wrong password
    // too.
    cusername_ = userName_->text();
    switch (attempts_.validatepassword(userName_->text(), password_->text())) {
    case LoginAttempts::Outcome::LoggedIn:
        return true;
    case LoginAttempts::Outcome::Retry:
        password_->clear();
        shell::messagebox2(QStringLiteral("pogresna sifra, probajte ponovo"), kStopIcon, QStringLiteral("pogresna sifra"));
        return false;
    case LoginAttempts::Outcome::GiveUp:
        password_->clear();
        shell::messagebox2(QStringLiteral("Ocito se ne sjecate sifre. Dovidenja!"), kStopIcon,
                           QStringLiteral("previse bezuspjesnih pokusaja"));
        cancel();
        return false;
    // A read error is not counted as an attempt, but it ends the dialog at once.
    case LoginAttempts::Outcome::Failed:
        shell::messagebox2(base::withDetail(QStringLiteral("Korisnici se ne mogu pročitati."), attempts_.lastError()), kStopIcon,
                           QStringLiteral("Prijava"));
        cancel();
        return false;
    }
    return false;
}

void LoginWindow::pressOk()
{
    if (validateusername() && validatepassword()) {
        accept();
        return;
    }
    // After a goodbye or a read error `cancel` has already hidden the dialog; only a retry puts
    // the cursor back into the password box.
    if (isVisible()) password_->setFocus();
}

void LoginWindow::cancel()
{
    cusername_.clear();
    // `done` is called directly because `reject` is overridden to call `cancel`, and the two would
    // call each other without end.
    done(QDialog::Rejected);
}

// QDialog also sends its close box through `reject`, so closing the window empties the name as
// well.
void LoginWindow::reject() { cancel(); }

void LoginWindow::login(engine::Connection &conn, shell::app &application, QWidget *parent)
{
    LoginWindow window(conn, application, parent);
    // The result of `exec` is dropped. A dialog that ends without a login leaves the application's
    // user fields as they were.
    window.exec();
}

} // namespace ncts
