#pragma once

#include "shell/sectordata.h"

#include <QDialog>

#include <optional>
#include <vector>

class QBoxLayout;
class QLineEdit;
class QPushButton;

namespace ncts {

/// The data-source chooser's dialog "Pristupni podaci za bazu podataka": the installation's ODBC
/// user name and password, stored through the sealing store into the user's settings (the
/// password sealed, the file owner-only). The password box starts empty; nothing shows a stored
/// password.
class OdbcAccessDialog : public QDialog {
    Q_OBJECT
public:
    explicit OdbcAccessDialog(QWidget *parent = nullptr);

    QLineEdit *userBox() const { return user_; }
    QLineEdit *passwordBox() const { return password_; }
    QPushButton *saveButton() const { return save_; }

    /// Stores what was typed and closes; says why and stays open when it cannot.
    void save();

private:
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    QPushButton *save_ = nullptr;
};

/// Adds the chooser's button "Pristupni podaci..." to its row of buttons; it opens the dialog.
QPushButton *addOdbcAccessButton(QWidget *chooser, QBoxLayout *buttons);

/// The chooser as the start-up runs it: the chosen row, and for an ODBC row that takes the
/// installation's user name and password while the settings hold no password yet, the access
/// dialog once before the row is handed on.
std::optional<shell::DataSourceRow> chooseWithOdbcAccess(const std::vector<shell::DataSourceRow> &rows, QWidget *mainWindow);

} // namespace ncts
