#pragma once

#include "engine/lifetime.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace engine {
class Cursor;
class DataSession;
}

namespace auxui {

/// A folder tree over a cursor of the current data session (alias `calias`), one row per
/// folder with its key, parent key, name and order number in configurable fields. The user
/// adds, renames and deletes folders; a deleted folder and everything below it are flagged and
/// stamped, never removed, and written back in one checked write when an adapter owns the cursor.
class treecontainer : public QWidget {
    Q_OBJECT
public:
    explicit treecontainer(const QString &alias, QWidget *parent = nullptr);

    QString calias;
    QString nodekeyfild = QStringLiteral("treekey");
    QString parentnodekeyfild = QStringLiteral("treeparent");
    QString treetextfild = QStringLiteral("treetext");
    QString nbarfild = QStringLiteral("nbar");
    bool rstatusfild = true;

    QString nodekey;
    QString parentnodekey;
    QString cfullpath;

    QTreeWidget *oleTree = nullptr;
    QWidget *command = nullptr;
    QPushButton *addf = nullptr;
    QPushButton *deletefButton = nullptr;
    QPushButton *editf = nullptr;
    QPushButton *permissionsf = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *refreshButton = nullptr;

    /// Rebuilds the tree from the cursor; a row whose parent is not shown yet, or whose key is
    /// already shown, is reported and left out.
    void filltree();
    /// Adds a folder below the selected one (its name asked), or the root "Root" in an empty tree.
    void newf();
    /// Renames the selected folder (the new name asked) and rebuilds the tree.
    void renamef();
    /// Asks whether the selected folder and everything in it may be deleted.
    virtual bool beforedeletef();
    /// Removes the selected folder from the view and flags it and every folder below it.
    void deletef();
    /// The selected folder's key for "Key", its name for "Text"; anything else is said, false.
    QVariant returnprop(const QString &name) const;
    /// A new folder key: 32 upper-case hexadecimal digits.
    static QString newkey();

    /// Hooks for a subclass that writes the cursor's changes to its table; true goes on.
    virtual bool afternewf() { return true; }
    virtual bool afterdeletef() { return true; }
    virtual bool afterrenamef() { return true; }

signals:
    /// A folder was clicked: nodekey and cfullpath hold it.
    void folderClicked();

private:
    engine::Cursor *cursor() const;
    QIcon folderIcon() const;
    QString field(int recno, const QString &name) const;
    int rowOfKey(const QString &key) const;
    void select(QTreeWidgetItem *item);
    void exportRows();
    bool stampDeleted(int recno, const QDateTime &now);

    engine::Watch<engine::DataSession> session_;
};

/// The folder picker's content: the tree without its buttons, the chosen folder's path in
/// `putanja`, and "Odabir" / "Odustajem".
class getwxtfolderc : public QWidget {
    Q_OBJECT
public:
    explicit getwxtfolderc(const QString &alias, QWidget *parent = nullptr);
    treecontainer *Treecontainer1 = nullptr;
    QLineEdit *putanja = nullptr;
    QPushButton *odabir = nullptr;
    QPushButton *odustajem = nullptr;
    QString nodekey;
};

/// The modal folder picker "Odaberite putanju" over the cursor `cfolder`: "Odabir" hands the
/// clicked folder's key to `cwxtdir` and closes; "Odustajem" closes leaving `cwxtdir` as it was.
class getwxtfolderf : public QDialog {
    Q_OBJECT
public:
    explicit getwxtfolderf(QString *cwxtdir, QWidget *parent = nullptr);
    getwxtfolderc *Getwxtfolderc1 = nullptr;

private:
    QString *cwxtdir_;
};

} // namespace auxui
