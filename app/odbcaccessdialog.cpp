/*
 * Takes an ODBC user name and password from the user and hands them to
 * shell::storeOdbcCredentials. Two roads lead to the dialog: the button that addOdbcAccessButton
 * puts into the chooser, and chooseWithOdbcAccess, which runs the chooser first and may ask
 * afterwards. Both ignore how the dialog ended, so its outcome travels through the settings alone.
 */
#include "odbcaccessdialog.h"

#include "sectorwindow.h"

#include "base/notices.h"
#include "base/usermessage.h"
#include "shell/db.h"
#include "shell/odbcsecret.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <memory>

namespace ncts {

namespace {

constexpr int kWarningIcon = 48;

/// The settings the database session reads the credentials from.
std::unique_ptr<QSettings> installationSettings()
{
    // Made anew for each call and owned by the caller. The application name helps decide where the
    // settings lie, so it must be set before the first call.
    return std::make_unique<QSettings>(QStringLiteral("Ryx"), QCoreApplication::applicationName());
}

} // namespace

OdbcAccessDialog::OdbcAccessDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("odbcaccess"));
    setWindowTitle(QStringLiteral("Pristupni podaci za bazu podataka"));
    setModal(true);
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("txtuser"));
    user_->setText(installationSettings()->value(QStringLiteral("ODBC/user")).toString());
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("txtpassword"));
    password_->setEchoMode(QLineEdit::Password);
    save_ = new QPushButton(QStringLiteral("&Spremi"), this);
    save_->setObjectName(QStringLiteral("cmdsave"));
    save_->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Odustani"), this);
    cancel->setObjectName(QStringLiteral("cmdcancel"));
    connect(save_, &QPushButton::clicked, this, &OdbcAccessDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Korisničko ime:"), user_);
    form->addRow(QStringLiteral("Lozinka:"), password_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
    if (!user_->text().isEmpty()) password_->setFocus();
}

void OdbcAccessDialog::save()
{
    // The name is judged and stored without outer blanks, the password exactly as typed: " ana "
    // becomes "ana", while a password of two blanks is accepted and kept.
    if (user_->text().trimmed().isEmpty() || password_->text().isEmpty()) {
        base::messageBox(QStringLiteral("Upišite korisničko ime i lozinku."), kWarningIcon, windowTitle());
        (user_->text().trimmed().isEmpty() ? user_ : password_)->setFocus();
        return;
    }
    const auto settings = installationSettings();
    QString why;
    if (!shell::storeOdbcCredentials(*settings, {user_->text().trimmed(), password_->text()}, &why)) {
        base::messageBox(base::withDetail(QStringLiteral("Pristupni podaci nisu spremljeni."), why), kWarningIcon, windowTitle());
        return;
    }
    // Emptied only once the store has succeeded, so after a failure the user can try again without
    // retyping.
    password_->clear();
    accept();
}

QPushButton *addOdbcAccessButton(QWidget *chooser, QBoxLayout *buttons)
{
    auto *button = new QPushButton(QStringLiteral("&Pristupni podaci..."), chooser);
    button->setObjectName(QStringLiteral("cmdaccess"));
    // A dialog's push buttons otherwise take over Enter when they get the focus; this keeps Enter
    // with the chooser's default button.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, chooser, [chooser] {
        OdbcAccessDialog dialog(chooser);
        dialog.exec();
    });
    // Position 0 lies before the stretch the chooser has already added, so this button stands at
    // the left and OK stays at the right.
    buttons->insertWidget(0, button);
    return button;
}

std::optional<shell::DataSourceRow> chooseWithOdbcAccess(const std::vector<shell::DataSourceRow> &rows, QWidget *mainWindow)
{
    std::optional<shell::DataSourceRow> choice = SectorWindow::choose(rows, mainWindow);
    if (!choice || !shell::isOdbcDataSource(choice->drajver) || !shell::takesInstallationCredentials(choice->drajver))
        return choice;
    // Read only after the chooser has closed, so a password just saved through its own button
    // counts and the user is not asked twice.
    if (shell::hasStoredOdbcPassword(*installationSettings())) return choice;
    // Asked once: cancelled, the connection goes ahead without them and says what it gets.
    OdbcAccessDialog dialog(mainWindow);
    dialog.exec();
    return choice;
}

} // namespace ncts
