/*
 * Shows a cursor of folders as a tree and lets the user add, rename, delete and pick folders in
 * it. Rows are tied to tree items by their node key: filltree builds the items from the cursor,
 * and the commands go from the current item's key back to the row through rowOfKey. A click runs
 * select, which sets the public key and path, moves the cursor and then emits folderClicked. The
 * picker widget listens to that signal to show the path, and the dialog around it hands the chosen
 * key to its caller. The cursor must be open before a tree is constructed, since the constructor
 * fills it.
 */
#include "treecontainer.h"

#include "datafile.h"

#include "base/appset.h"
#include "base/datacursor.h"
#include "base/notices.h"
#include "base/rbinputbox.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/guid.h"
#include "shell/messagedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace auxui {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kRecnoRole = Qt::UserRole + 1;

/// The tree view's path separator.
const QString kSeparator = QStringLiteral("\\");

// Shared by filltree and deletef, so a node that cannot be placed and one met twice while deleting
// are reported in the same words.
QString nodeFailure(const QString &key, const QString &parent)
{
    return QStringLiteral("Greška u čvoru ") + key + QStringLiteral("\n Parent ") + parent;
}

} // namespace

// Item views draw a selected item's icon in the Selected mode, so the open folder appears and goes
// with the selection and no handler has to swap icons.
QIcon treecontainer::folderIcon() const
{
    // A folder, shown open while it is the selected one.
    QIcon icon;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon.addPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(size), QIcon::Normal);
    icon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(size), QIcon::Selected);
    return icon;
}

// The data session current at construction is kept, so the tree goes on finding its cursor there
// when another session becomes current later.
treecontainer::treecontainer(const QString &alias, QWidget *parent)
    : QWidget(parent), calias(alias), session_(&engine::DataSession::current())
{
    setObjectName(QStringLiteral("treecontainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    oleTree = new QTreeWidget(this);
    oleTree->setObjectName(QStringLiteral("oleTree"));
    oleTree->setHeaderHidden(true);
    oleTree->setExpandsOnDoubleClick(false);
    layout->addWidget(oleTree, 1);

    command = new QWidget(this);
    command->setObjectName(QStringLiteral("command"));
    auto *bar = new QHBoxLayout(command);
    bar->setContentsMargins(0, 0, 0, 0);
    // An empty tip makes a plain caption button: the icon argument is then ignored, which is why
    // those calls can pass SP_CustomBase.
    auto makeButton = [&](const QString &name, const QString &caption, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(caption, command);
        b->setObjectName(name);
        if (!tip.isEmpty()) {
            b->setToolTip(tip);
            b->setIcon(style()->standardIcon(icon));
        }
        bar->addWidget(b);
        return b;
    };
    addf = makeButton(QStringLiteral("addf"), QString(), QStringLiteral("Novi folder"), QStyle::SP_FileDialogNewFolder);
    deletefButton = makeButton(QStringLiteral("deletef"), QString(), QStringLiteral("Briši"), QStyle::SP_TrashIcon);
    editf = makeButton(QStringLiteral("editf"), QString(), QStringLiteral("Izmjena"), QStyle::SP_FileDialogDetailedView);
    permissionsf = makeButton(QStringLiteral("permissionsf"), QStringLiteral("Ovlasti"), QString(), QStyle::SP_CustomBase);
    exportButton = makeButton(QStringLiteral("export"), QStringLiteral("Export"), QString(), QStyle::SP_CustomBase);
    refreshButton = makeButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), QString(), QStyle::SP_CustomBase);
    // Hidden but connected below like the others, so an owner that wants these two only has to
    // show them.
    exportButton->hide();
    refreshButton->hide();
    bar->addStretch(1);
    layout->addWidget(command);

    connect(addf, &QPushButton::clicked, this, &treecontainer::newf);
    connect(editf, &QPushButton::clicked, this, &treecontainer::renamef);
    // The question is asked here and not in deletef, so code that calls deletef directly deletes
    // without asking.
    connect(deletefButton, &QPushButton::clicked, this, [this] {
        if (beforedeletef()) deletef();
    });
    connect(exportButton, &QPushButton::clicked, this, &treecontainer::exportRows);
    connect(refreshButton, &QPushButton::clicked, this, &treecontainer::filltree);
    connect(oleTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { select(item); });

    filltree();
    oleTree->setFocus();
}

// Looked up by alias on each call instead of being kept, so no pointer to a closed cursor stays
// behind. Callers must expect null.
engine::Cursor *treecontainer::cursor() const
{
    return session_ ? session_->cursor(calias) : nullptr;
}

// Values come back trimmed, so keys padded to their field's width compare equal to the plain keys
// held by the tree items. A field the cursor lacks reads as empty text; for the parent key that
// makes a row a root.
QString treecontainer::field(int recno, const QString &name) const
{
    engine::Cursor *c = cursor();
    const int f = c ? c->fieldIndex(name) : -1;
    return f < 0 ? QString() : c->valueAt(recno, f).toText().trimmed();
}

// Record numbers start at 1, so 0 can stand for "no such row". Rows that are not visible are
// passed over, and the first match wins.
int treecontainer::rowOfKey(const QString &key) const
{
    engine::Cursor *c = cursor();
    if (!c) return 0;
    for (int r = 1; r <= c->heldCount(); ++r)
        if (c->isVisible(r) && field(r, nodekeyfild) == key) return r;
    return 0;
}

// Builds the tree in one pass in the cursor's current order, so a parent must come before its
// children. With rows A (no parent), B (parent A) and C (parent X), A becomes a bold root, B goes
// under it, and C is reported and left out because X has not been shown. Children of a row left
// out are reported in turn. All earlier item pointers are invalid after the call.
void treecontainer::filltree()
{
    oleTree->clear();
    engine::Cursor *c = cursor();
    if (!c) return;
    const QIcon folder = folderIcon();
    const QIcon drive = style()->standardIcon(QStyle::SP_DriveHDIcon);
    QHash<QString, QTreeWidgetItem *> shown;
    const int before = c->recno();
    // The step sits in the loop header so that the continue statements below still move on to the
    // next row.
    for (bool more = c->goTop(); more && !c->eof(); more = c->skip(1) && !c->eof()) {
        const int r = c->recno();
        const QString key = field(r, nodekeyfild);
        const QString parent = field(r, parentnodekeyfild);
        QTreeWidgetItem *item = nullptr;
        if (parent.isEmpty()) {
            if (shown.contains(key)) {
                shell::dialog(nodeFailure(key, parent));
                continue;
            }
            item = new QTreeWidgetItem(oleTree);
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            item->setIcon(0, drive);
        } else {
            QTreeWidgetItem *above = shown.value(parent);
            if (!above || shown.contains(key)) {
                shell::dialog(nodeFailure(key, parent));
                continue;
            }
            item = new QTreeWidgetItem(above);
            item->setIcon(0, folder);
        }
        item->setText(0, field(r, treetextfild));
        item->setData(0, kKeyRole, key);
        item->setData(0, kRecnoRole, r);
        // Entered only once the item stands in the tree, so a lookup never yields a parent that
        // was refused.
        shown.insert(key, item);
    }
    oleTree->expandAll();
    // The walk moved the record pointer; it goes back to where the caller had it.
    if (before > 0) c->goTo(before);
}

// Sets the keys, the path and the record before the signal goes out, so a slot can read any of
// them.
void treecontainer::select(QTreeWidgetItem *item)
{
    if (!item) return;
    oleTree->setCurrentItem(item);
    nodekey = item->data(0, kKeyRole).toString();
    parentnodekey = nodekey;
    QStringList names;
    // Climbs from the item to its root and puts each name in front: for "2023" under "Kupci" under
    // "Root" the path becomes Root\Kupci\2023.
    for (QTreeWidgetItem *i = item; i; i = i->parent()) names.prepend(i->text(0));
    cfullpath = names.join(kSeparator);
    if (engine::Cursor *c = cursor()) {
        const int r = rowOfKey(nodekey);
        if (r > 0) c->goTo(r);
    }
    emit folderClicked();
}

QString treecontainer::newkey()
{
    return engine::getGUID();
}

// Adds a folder under the current item. Without a current item it adds a top folder named "Root"
// with no parent and order 0, and asks nothing.
void treecontainer::newf()
{
    engine::Cursor *c = cursor();
    if (!c) return;
    QTreeWidgetItem *current = oleTree->currentItem();
    QString name;
    QString parent;
    int order = 0;
    if (current) {
        const int f = c->fieldIndex(treetextfild);
        const int width = f < 0 ? 40 : c->fields().at(std::size_t(f)).width;
        // The box starts with as many blanks as the name field is wide. An answer that is empty
        // after trimming ends the command before the cursor is touched.
        name = base::rbInputBox(QStringLiteral("Novi"), QStringLiteral("Novi"), engine::Value::text(QString(width, QLatin1Char(' '))))
                   .toText()
                   .trimmed();
        if (name.isEmpty()) return;
        parent = current->data(0, kKeyRole).toString();
        int largest = 0;
        const int nbar = c->fieldIndex(nbarfild);
        // The new folder goes last among its siblings: orders 1, 2 and 5 give 6, and a folder
        // without children gives 1. Rows that are not visible count too, so their numbers are not
        // given out again.
        for (int r = 1; r <= c->heldCount(); ++r)
            if (field(r, parentnodekeyfild) == parent && nbar >= 0)
                largest = std::max<int>(largest, int(c->valueAt(r, nbar).toInteger()));
        order = largest + 1;
    } else {
        name = QStringLiteral("Root");
    }
    const QString key = newkey();
    QString error;
    // The chain stops at the first step that fails, so the message shown belongs to that step.
    if (!c->append(&error) || !c->replace(nodekeyfild, engine::Value::text(key), &error)
        || !c->replace(parentnodekeyfild, engine::Value::text(parent), &error)
        || !c->replace(treetextfild, engine::Value::text(name), &error)
        || !c->replace(nbarfild, engine::Value::integer(order), &error)) {
        base::messageBox(error);
        return;
    }
    // The item is added by hand instead of through filltree, which would rebuild the tree and lose
    // the current item and the folded branches.
    auto *item = current ? new QTreeWidgetItem(current) : new QTreeWidgetItem(oleTree);
    item->setText(0, name);
    item->setIcon(0, folderIcon());
    item->setData(0, kKeyRole, key);
    item->setData(0, kRecnoRole, c->recno());
    if (current) current->setExpanded(true);
    afternewf();
    oleTree->setFocus();
}

void treecontainer::renamef()
{
    QTreeWidgetItem *current = oleTree->currentItem();
    engine::Cursor *c = cursor();
    if (!current || !c) return;
    const QString key = current->data(0, kKeyRole).toString();
    // The box takes as many characters as the name field holds, not only as many as the old name.
    const int f = c->fieldIndex(treetextfild);
    const int width = f < 0 ? 40 : c->fields().at(std::size_t(f)).width;
    // The old name is padded to the field's width: "Kupci" in a field of 40 is followed by 35
    // blanks. The answer is trimmed again before it is stored.
    const QString name = base::rbInputBox(QString(), QStringLiteral("Izmjena"),
                                          engine::Value::text(current->text(0).leftJustified(width)))
                             .toText()
                             .trimmed();
    if (name.isEmpty()) return;
    const int r = rowOfKey(key);
    if (r <= 0) return;
    c->goTo(r);
    QString error;
    if (!c->replace(treetextfild, engine::Value::text(name), &error)) {
        base::messageBox(error);
        return;
    }
    // The hook runs before the rebuild, while the renamed item is still the current one; filltree
    // then deletes it, so current must not be used after that call.
    afterrenamef();
    filltree();
}

bool treecontainer::beforedeletef()
{
    const QString message = QStringLiteral("Brisanjem označene mape brišete i sve podatke u\n"
                                           "toj mapi .Isto tako biti će obrisane i mape sa\n"
                                           "podacima koje se nalaze unutar obrisane mape .\n"
                                           "Sigurni ste da želite obrisati označenu mapu ?");
    // The dialog answers with the button's position counted from 1, so 2 is " Da "; any other
    // answer keeps the folder.
    return shell::dialog(message, QStringLiteral("Pazite"), QStringLiteral(" Ne "), QStringLiteral(" Da ")) == 2;
}

// Marks one row as deleted by writing its status fields; the row itself stays in the cursor. The
// caller must have made sure that the cursor exists, and finds it standing on recno afterwards.
// rstatus is written only when rstatusfild is set.
bool treecontainer::stampDeleted(int recno, const QDateTime &now)
{
    engine::Cursor *c = cursor();
    QString error;
    c->goTo(recno);
    const bool ok = (!rstatusfild || c->replace(QStringLiteral("rstatus"), engine::Value::integer(1), &error))
                    && c->replace(QStringLiteral("KORISNIK"), engine::Value::text(base::oappset().ckorisnik), &error)
                    && c->replace(QStringLiteral("TIP_UPD"), engine::Value::text(QStringLiteral("B")), &error)
                    && c->replace(QStringLiteral("DATUM_UPD"), engine::Value::dateTime(now), &error);
    if (!ok) base::messageBox(error);
    return ok;
}

void treecontainer::deletef()
{
    QTreeWidgetItem *current = oleTree->currentItem();
    engine::Cursor *c = cursor();
    if (!current || !c) return;
    const QString key = current->data(0, kKeyRole).toString();
    const int own = rowOfKey(key);
    // Deleting the item takes its whole branch out of the tree, so its key had to be copied first.
    // The failure paths below call filltree to bring the branch back.
    delete current;
    if (own <= 0) return;

    // The folder and everything below it, each row once: a parent loop in the cursor would
    // otherwise lead back to a folder already taken, which is reported like a missing parent.
    QList<int> rows{own};
    QSet<int> taken{own};
    QSet<QString> keys{key};
    // The list grows while it is walked, hence the index and the size read anew each time. If A
    // holds B and C, and B holds D, it goes from A to A, B, C and then to A, B, C, D.
    for (int i = 0; i < rows.size(); ++i) {
        const QString parent = field(rows.at(i), nodekeyfild);
        for (int r = 1; r <= c->heldCount(); ++r) {
            if (!c->isVisible(r) || taken.contains(r) || field(r, parentnodekeyfild) != parent) continue;
            const QString child = field(r, nodekeyfild);
            // A different row that repeats a key already taken is reported and stays unstamped. A
            // row that was itself taken before is passed over by the test above without a note.
            if (keys.contains(child)) {
                shell::dialog(nodeFailure(child, parent));
                continue;
            }
            taken.insert(r);
            keys.insert(child);
            rows << r;
        }
    }
    // Read once, so all rows of one deletion carry the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (int r : rows)
        if (!stampDeleted(r, now)) {
            // Drops the stamps already written to earlier rows, so a branch is not left half
            // marked.
            c->revertAll();
            filltree();
            return;
        }
    // Written at once when an adapter owns the cursor: all of it, or nothing on a conflict.
    if (base::datacursor *adapter = base::datacursor::owning(*session_, calias)) {
        if (!adapter->commit()) {
            shell::dialog(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n") + adapter->lastError(),
                          QStringLiteral("Pazite"), QStringLiteral(" Ok "));
            c->revertAll();
            filltree();
            return;
        }
    }
    // Stamping left the cursor on the last row of the branch; the hook gets it back on the deleted
    // folder's own row.
    c->goTo(own);
    afterdeletef();
}

// Names are matched without regard to case. With no current item both known names give empty text;
// an unknown name shows a message and gives false.
QVariant treecontainer::returnprop(const QString &name) const
{
    QTreeWidgetItem *current = oleTree->currentItem();
    if (name.compare(QStringLiteral("Key"), Qt::CaseInsensitive) == 0)
        return current ? current->data(0, kKeyRole).toString() : QString();
    if (name.compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0)
        return current ? current->text(0) : QString();
    base::showMessage(QStringLiteral(" POGREŠAN PARAMETAR "), true);
    return false;
}

// Exports the cursor selected in the current data session, which need not be the tree's own. The
// file's format follows from the suffix the user typed, and an unknown one is refused before
// anything is written.
void treecontainer::exportRows()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.selected();
    if (!c) return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"));
    if (path.isEmpty()) return;
    const auto type = dataFileType(QFileInfo(path).suffix());
    if (!type) {
        base::messageBox(QStringLiteral("Pogrešan tip datoteke !"));
        return;
    }
    QString error;
    if (!writeDataFile(cursorRows(*c), dataFilePath(path, *type), *type, &error)) base::messageBox(error);
}

getwxtfolderc::getwxtfolderc(const QString &alias, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("getwxtfolderc"));
    auto *layout = new QVBoxLayout(this);
    Treecontainer1 = new treecontainer(alias, this);
    Treecontainer1->setObjectName(QStringLiteral("Treecontainer1"));
    // The picker only chooses folders, so the bar with the editing commands is hidden.
    Treecontainer1->command->hide();
    layout->addWidget(Treecontainer1, 1);
    putanja = new QLineEdit(this);
    putanja->setObjectName(QStringLiteral("putanja"));
    putanja->setReadOnly(true);
    layout->addWidget(putanja);
    auto *buttons = new QHBoxLayout;
    odabir = new QPushButton(QStringLiteral("Odabir"), this);
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addStretch(1);
    buttons->addWidget(odabir);
    buttons->addWidget(odustajem);
    layout->addLayout(buttons);
    connect(Treecontainer1, &treecontainer::folderClicked, this,
            [this] { putanja->setText(Treecontainer1->cfullpath); });
}

// The cursor "cfolder" must be open in the current session before this is constructed, or the tree
// stays empty. cwxtdir may be null; otherwise it must stay valid as long as the dialog can be
// accepted.
getwxtfolderf::getwxtfolderf(QString *cwxtdir, QWidget *parent) : QDialog(parent), cwxtdir_(cwxtdir)
{
    setObjectName(QStringLiteral("getwxtfolderf"));
    setWindowTitle(QStringLiteral("Odaberite putanju"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto *layout = new QVBoxLayout(this);
    Getwxtfolderc1 = new getwxtfolderc(QStringLiteral("cfolder"), this);
    layout->addWidget(Getwxtfolderc1);
    resize(420, 480);
    connect(Getwxtfolderc1->odabir, &QPushButton::clicked, this, [this] {
        Getwxtfolderc1->nodekey = Getwxtfolderc1->Treecontainer1->nodekey;
        // The caller receives the folder's key, not the path shown in putanja. "Odustajem" goes to
        // reject and leaves the caller's string untouched.
        if (cwxtdir_) *cwxtdir_ = Getwxtfolderc1->nodekey;
        accept();
    });
    connect(Getwxtfolderc1->odustajem, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace auxui
