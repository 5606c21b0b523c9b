#pragma once

#include "engine/propertybag.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace base {
class datacursor;
class ubxtextbox;
}

namespace auxui {

class lookup_combo;

/// Twelve check boxes showing a folder's permission string: new, read, edit and delete for the
/// owner ("o"), the owner's group ("g") and all others ("t"), "1" allowed and "0" not.
class permissions : public QWidget {
    Q_OBJECT
public:
    explicit permissions(QWidget *parent = nullptr);

    /// The field that holds the string, "alias.field" of the current data session.
    QString cpermissions;
    QGroupBox *permissions_group = nullptr;
    /// The boxes in string order: oNew, oRead, oEdit, oDelete, gNew ... tDelete.
    QList<QCheckBox *> boxes;

    /// Shows the string of `cpermissions` (nothing when its cursor is not open); positions
    /// missing from a shorter string are cleared.
    void start();
    /// The string the boxes show, twelve digits.
    QString permissionString() const;
};

/// The modal form "Promjena ovlasti" over the folder row the opener's cursor `vfolder` stands
/// on: its owner (changed only by an administrator), primary user group and permission string.
/// "Snimi" checks the owner in `wxtuser`, writes the row with its audit stamp and closes;
/// "Odustajem" closes without writing.
class ed_permissions : public QDialog {
    Q_OBJECT
public:
    explicit ed_permissions(QWidget *parent = nullptr);

    permissions *Permissions1 = nullptr;
    base::ubxtextbox *owner_id = nullptr;
    QLineEdit *sifkornivo = nullptr;
    lookup_combo *Lookup_kornivo = nullptr;
    QPushButton *snimi = nullptr;
    QPushButton *odustajem = nullptr;

    /// The save of "Snimi".
    void save();

private:
    engine::PropertyBag groupQuery_;
};

/// The logged-in user's code, name, photo and groups from the cursor `CKORISNIK`.
class user_prop : public QWidget {
    Q_OBJECT
public:
    explicit user_prop(QWidget *parent = nullptr);
    QLabel *korisnik_slika = nullptr;
    QLineEdit *korisnik = nullptr;
    QLineEdit *korisnik_ime = nullptr;
    QLineEdit *korisnik_prezime = nullptr;
    QLineEdit *kornivo = nullptr;
};

/// The modal form "Prijava korisnika": "Prijavi" checks the typed name and password against the
/// users' hashes at once; the connection settings get the name and, in place of the password,
/// the key of the one user row they identify (empty otherwise). The password is never kept.
class login : public QDialog {
    Q_OBJECT
public:
    explicit login(QWidget *parent = nullptr);
    QLineEdit *usrname = nullptr;
    QLineEdit *pwd = nullptr;
    QPushButton *prijavi = nullptr;
    QPushButton *odustajem = nullptr;
};

/// The modal form "Promjena šifre" of the logged-in user: the user row the login identified is
/// opened as `ckorsif`; "Prihvati" stores the new password's hash when both entries are equal
/// (exactly, trailing blanks aside). A change made meanwhile by another user is refused. Without
/// exactly one user row the form does not open.
class change_pwd : public QDialog {
    Q_OBJECT
public:
    explicit change_pwd(QWidget *parent = nullptr);
    ~change_pwd() override;

    QLineEdit *korisnik = nullptr;
    QLineEdit *pwd = nullptr;
    QLineEdit *pwdcon = nullptr;
    QPushButton *prihvati = nullptr;
    QPushButton *odustajem = nullptr;

    /// Whether the user's row was found, so the form can be shown.
    bool isUsable() const { return ckorsif_ != nullptr; }
    /// Returns at once (rejected) when the user's row was not found.
    int exec() override;

private:
    void accept_();
    engine::PropertyBag keys_;
    std::unique_ptr<base::datacursor> ckorsif_;
};

} // namespace auxui
