/*
 * Puts rows of icon buttons on a form in two ways: a bar that changes the rows of a named table
 * itself, and a bar that only passes each press on by method name. The first finds its cursor by
 * alias in the current data session when an operation runs, selects that alias, makes the change
 * and emits `refreshed` so that the holder can redraw. Adding and deleting secure the rows first,
 * with a snapshot or a save scope, so that a refusal can put them back and be said in a dialog.
 * The second looks the method up in a static table and calls it through Qt's meta-object system.
 */
#include "recordtoolbar.h"

#include "desktopicon.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"
#include "engine/saveunit.h"
#include "printing/currentprinter.h"
#include "shell/classregistry.h"
#include "shell/messagedialog.h"
#include "shell/tableaccess.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace auxui {

namespace {

// A button whose right click has its own action.
class RightButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // May stay empty, in which case a right click does nothing.
    std::function<void()> onRightClick;

protected:
    // QToolButton emits `clicked` for the left button only, so a right release has to be caught
    // here. It is not handed to the base class.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            if (onRightClick) onRightClick();
            return;
        }
        QToolButton::mouseReleaseEvent(event);
    }
};

// The object name is the key by which `button` finds the widget again, so it must be unique within
// its bar. With no picture the tip "Dodaj novi zapis" gives the button the text "Dodaj".
RightButton *iconButton(QWidget *parent, const QString &name, const QString &icon, const QString &tip)
{
    auto *b = new RightButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(desktopIcon(icon));
    // Without the picture the tool tip's first word stands in.
    if (b->icon().isNull()) b->setText(tip.section(QLatin1Char(' '), 0, 0));
    b->setAutoRaise(true);
    return b;
}

// Calls a method by its name at run time, so the receiver must declare it as a slot or
// Q_INVOKABLE, in the same letter case. A null `argument` selects the form without parameters,
// while an empty but non-null string is still passed as one. False means no target, no name or no
// matching method.
bool callMethod(QObject *target, const QString &method, const QString &argument = {})
{
    if (!target || method.isEmpty()) return false;
    const QByteArray name = method.toLatin1();
    if (argument.isNull()) return QMetaObject::invokeMethod(target, name.constData());
    return QMetaObject::invokeMethod(target, name.constData(), Q_ARG(QString, argument));
}

// The active window wins even when it is not the one holding the toolbar. The fallback's own
// window serves when the application has no active window, and the result is null when there is no
// fallback either.
QWidget *activeForm(QWidget *fallback)
{
    QWidget *w = QApplication::activeWindow();
    return w ? w : (fallback ? fallback->window() : nullptr);
}

// The result is false in every case, so a caller can report and fail in a single return statement.
bool saidFailure(const QString &what, const QString &why)
{
    shell::dialog(what + QStringLiteral("\n") + why, QStringLiteral("Pazite"));
    return false;
}

} // namespace

// ---- record toolbar ------------------------------------------------------------------------

std::function<std::optional<QString>(QWidget *)> &rtool::printerChooser()
{
    // The static lives as long as the program and is handed out by reference, so assigning to it
    // replaces the chooser for later calls. The default one returns only the printer's name; other
    // settings made in the dialog end with the local QPrinter.
    static std::function<std::optional<QString>(QWidget *)> chooser = [](QWidget *parent) -> std::optional<QString> {
        QPrinter printer;
        const QString current = printing::currentPrinter();
        if (!current.isEmpty()) printer.setPrinterName(current);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return printer.printerName();
    };
    return chooser;
}

rtool::rtool(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rtool"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    struct B { const char *name; const char *icon; const char *tip; };
    // Each name becomes the object name that the connections below look up, so renaming an entry
    // means changing its connection too.
    const B buttons[] = {
        {"add", "document-new", "Dodaj novi zapis"},
        {"edit", "document-edit", "Izmjena označenog zapisa"},
        {"delete", "edit-delete", "Brisanje označenog zapisa"},
        {"print", "document-print", "Ispis"},
        {"exit", "application-exit", "Izlaz"},
        {"trazi", "edit-find", "Filter po uvjetima"},
        {"copy", "edit-copy", "Kopiraj u Clipboard"},
    };
    for (const B &b : buttons)
        layout->addWidget(iconButton(this, QString::fromLatin1(b.name), QString::fromLatin1(b.icon), QString::fromUtf8(b.tip)));
    layout->addStretch();
    connect(button(QStringLiteral("add")), &QToolButton::clicked, this, [this] { recordadd(); });
    connect(button(QStringLiteral("edit")), &QToolButton::clicked, this, [this] { recordedit(); });
    connect(button(QStringLiteral("delete")), &QToolButton::clicked, this, [this] { deleteClicked(); });
    // The cast holds because `iconButton` creates a RightButton for each entry of the table.
    static_cast<RightButton *>(button(QStringLiteral("delete")))->onRightClick = [this] { deleteAllClicked(); };
    // The hook is tested at the click, so it can be filled long after the bar was built.
    connect(button(QStringLiteral("print")), &QToolButton::clicked, this, [this] {
        if (recordprint) recordprint();
    });
    static_cast<RightButton *>(button(QStringLiteral("print")))->onRightClick = [this] { chooseprinter(); };
    connect(button(QStringLiteral("exit")), &QToolButton::clicked, this, [this] { izlaz(); });
    connect(button(QStringLiteral("trazi")), &QToolButton::clicked, this,
            [this] { callMethod(activeForm(this), QStringLiteral("filter")); });
    // `ctable` is read at the click, not when the connection is made.
    connect(button(QStringLiteral("copy")), &QToolButton::clicked, this,
            [this] { callMethod(activeForm(this), QStringLiteral("CopyToClipboard"), ctable); });
}

QToolButton *rtool::button(const QString &name) const { return findChild<QToolButton *>(name); }

// Takes the entries from left to right: "a=1;b=2" stores 1 in a, then 2 in b, on the current row.
// Both ";" and "=" split the text, so an expression can contain neither. Entries already stored
// stay in the row when a later one fails; `recordadd` undoes them with its snapshot.
bool rtool::replacedefaultvalue(QString *error)
{
    engine::Cursor *c = engine::DataSession::current().cursor(ctable);
    if (!c) {
        if (error) *error = QStringLiteral("Tabela \"%1\" nije otvorena.").arg(ctable);
        return false;
    }
    for (const QString &entry : cdefaultvalue.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (entry.trimmed().isEmpty()) continue;
        const QStringList parts = entry.split(QLatin1Char('='));
        const QString field = parts.value(0).trimmed();
        QString why;
        // Names the whole entry together with the reason, and returns false so that the loop can
        // leave at once; `error` may be null.
        const auto refuse = [&](const QString &reason) {
            if (error) *error = QStringLiteral("Zadana vrijednost \"%1\" nije ispravna: %2").arg(entry.trimmed(), reason);
            return false;
        };
        if (c->fieldIndex(field) < 0) return refuse(QStringLiteral("polje \"%1\" ne postoji.").arg(field));
        const auto expr = engine::Expression::parse(parts.value(1), &why);
        if (!expr) return refuse(why);
        // A failed evaluation shows in `why`, not in the value. The string is new for each entry,
        // so no message is carried over from an earlier one.
        const engine::Value v = c->evaluate(*expr, c->recno(), &why);
        if (!why.isEmpty()) return refuse(why);
        if (!c->replace(field, v, &why)) return refuse(why);
    }
    return true;
}

// True says that the row was appended and its defaults were filled, not that the edit form was
// accepted.
bool rtool::recordadd()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(ctable);
    if (!c) return saidFailure(QStringLiteral("Zapis nije dodan."), QStringLiteral("Tabela \"%1\" nije otvorena.").arg(ctable));
    session.select(ctable);
    // Taken before the append, so restoring it removes the new row along with any defaults already
    // written.
    const engine::BufferSnapshot before = c->snapshot();
    QString why;
    if (!c->append(&why)) return saidFailure(QStringLiteral("Zapis nije dodan."), why);
    if (!cdefaultvalue.isEmpty() && !replacedefaultvalue(&why)) {
        c->restore(before);
        refresh();
        return saidFailure(QStringLiteral("Zapis nije dodan."), why);
    }
    openeditform();
    refresh();
    return true;
}

// A dialog blocks in `exec`, so the caller's `refresh` runs after the editing is finished. Any
// other window is only shown, and the caller goes on while it is still open; it deletes itself on
// closing. When the registry returns no widget, nothing opens.
void rtool::openeditform()
{
    if (ceditform.isEmpty()) return;
    QWidget *form = shell::ClassRegistry::createWidget(QStringLiteral("auxui"), ceditform, window());
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        dialog->exec();
        delete dialog;
    } else if (form) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
}

void rtool::recordedit()
{
    engine::DataSession::current().select(ctable);
    openeditform();
    refresh();
}

// Returns false without a message when the table is not open or the pointer is past the last row;
// a refused delete or write is said.
bool rtool::recorddelete()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(ctable);
    if (!c || c->eof()) return false;
    session.select(ctable);
    // The row leaves the cursor before the table is written, so this snapshot is what brings it
    // back when the write is refused.
    const engine::BufferSnapshot before = c->snapshot();
    QString why;
    bool ok = c->deleteRow();
    if (ok && !shell::tableUpdate(ctable, &why)) ok = false;
    if (!ok) {
        c->restore(before);
        refresh();
        return saidFailure(QStringLiteral("Zapis nije obrisan."), why);
    }
    refresh();
    return true;
}

// Needs both an open table and a connection, and returns false without a message if either is
// missing. The deletes, the table write and the commit succeed together or are rolled back
// together.
bool rtool::recorddeleteall()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(ctable);
    engine::Connection *conn = base::oappset().connection.get();
    if (!c || !conn) return false;
    session.select(ctable);
    engine::SaveScope scope(*conn);
    if (!scope.isOpen()) return saidFailure(QStringLiteral("Zapisi nisu obrisani."), scope.error());
    // The cursor is handed to the scope before the first delete. No snapshot is taken here, so
    // `rollback` is the one step that undoes the deletes.
    scope.protect(*c);
    QString why;
    bool ok = true;
    // Once a row is refused, the && skips the deletes of the remaining rows, and the write and the
    // commit below are skipped too.
    for (int rec : c->visibleRows()) ok = ok && c->deleteAt(rec);
    if (ok && !shell::tableUpdate(ctable, &why)) ok = false;
    if (ok && !scope.commit(&why)) ok = false;
    if (!ok) {
        scope.rollback();
        c->goTop();
        refresh();
        return saidFailure(QStringLiteral("Zapisi nisu obrisani; ništa nije obrisano."), why);
    }
    c->goTop();
    refresh();
    return true;
}

// The answer counts the buttons from 1, so 2 is " Da " and anything else keeps the row.
// `recorddelete` emits `refreshed` itself when it has tried a delete, so a listener can get the
// signal twice for one press.
void rtool::deleteClicked()
{
    const int answer = shell::dialog(QStringLiteral("Sigurni ste da želite obrisati zapis ?"), QStringLiteral("Pazite"),
                                     QStringLiteral(" Ne "), QStringLiteral(" Da "));
    engine::DataSession::current().select(ctable);
    if (answer == 2) recorddelete();
    refresh();
}

// While `ldeleteall` is off, a right click asks nothing and only refreshes.
void rtool::deleteAllClicked()
{
    if (ldeleteall) {
        const int answer = shell::dialog(QStringLiteral("Sigurni ste da želite obrisati sve zapise ?"), QStringLiteral("Pazite"),
                                         QStringLiteral(" Ne "), QStringLiteral(" Da "));
        if (answer == 2) recorddeleteall();
    }
    refresh();
}

// A cancelled choice and an empty name both leave the current printer as it was.
void rtool::chooseprinter()
{
    const auto chosen = printerChooser()(window());
    if (chosen && !chosen->isEmpty()) printing::setCurrentPrinter(*chosen);
}

void rtool::izlaz() { window()->close(); }

// ---- data toolbar --------------------------------------------------------------------------

namespace {

// One button of the data toolbar. It carries two method names because a single form and a form set
// can name the same action differently.
struct TbarButton {
    const char *name;
    const char *icon;
    const char *tip;
    bool visible;
    const char *formMethod;
    // Empty when the button has no action on a form set.
    const char *setMethod;
};

// The order here is the order on the bar. "nazad", for example, calls `predhodni` on a form but
// `nazad` on a form set, and "copy" does nothing on a form set.
const TbarButton kTbarButtons[] = {
    {"newreport", "document-new", "Novi format izvješataja  ", false, "createreport", "createreport"},
    {"prvi", "go-first", "Prvi zapis (Ctrl+Home)", true, "prvi", "prvi"},
    {"nazad", "go-previous", "Predhodni zapis", true, "predhodni", "nazad"},
    {"naprijed", "go-next", "Slijedeći zapis", true, "sljedeci", "naprijed"},
    {"zadni", "go-last", "Zadnji zapis (Ctrl+End)", true, "zadnji", "zadnji"},
    {"novi", "document-new", "Novi zapis  (Ctrl+N)", true, "novizap", "novizap"},
    {"izmjena", "document-edit", "Izmjena  (Ctrl+I)", true, "izmjena", "izmjena"},
    {"brisi", "edit-delete", "Brisanje  (Ctrl+B)", true, "brisi", "brisi"},
    {"trazi", "edit-find", "Filter po uvjetu (Ctrl+T)", true, "filter", "trazi"},
    {"exportdata", "document-save-as", "Izvoz podataka (Ctrl+Z)", true, "exportdata", "exportdata"},
    {"inportdata", "document-open", "Uvoz podataka (Ctrl+U)", true, "inportdata", "inportdata"},
    {"copy", "edit-copy", "Kopiraj u Clipboard (Ctrl+C)", true, "copytoclipboard", ""},
    {"izlaz", "application-exit", "Izlaz  (Esc)", true, "izlaz", "izlaz"},
};

} // namespace

tbar::tbar(QWidget *owner) : QToolBar(QStringLiteral("Zahvat"), owner), owner_(owner)
{
    setObjectName(QStringLiteral("tbar"));
    setMovable(false);
    setFloatable(false);
    for (const TbarButton &b : kTbarButtons) {
        auto *button = iconButton(this, QString::fromLatin1(b.name), QString::fromLatin1(b.icon), QString::fromUtf8(b.tip));
        QAction *action = addWidget(button);
        // Visibility is set on the action because QToolBar shows and hides an added widget through
        // its action, not through the widget.
        action->setVisible(b.visible);
        const QString name = QString::fromLatin1(b.name);
        // Only the name is bound; the method is looked up at each press, so `lhostformset` can be
        // set after construction.
        connect(button, &QToolButton::clicked, this, [this, name] { press(name); });
    }
    // The owner's layout must exist before the bar is made. With no box layout to insert into, the
    // bar goes to the owner's top left corner.
    if (auto *main = qobject_cast<QMainWindow *>(owner)) {
        main->addToolBar(Qt::TopToolBarArea, this);
    } else if (owner) {
        if (auto *box = qobject_cast<QBoxLayout *>(owner->layout())) box->insertWidget(0, this);
        else move(0, 0);
    }
}

QToolButton *tbar::button(const QString &name) const { return findChild<QToolButton *>(name); }

QString tbar::methodOf(const QString &name) const
{
    for (const TbarButton &b : kTbarButtons)
        if (name == QLatin1String(b.name)) return QString::fromLatin1(lhostformset ? b.setMethod : b.formMethod);
    return {};
}

// With `lhostformset` the receiver is the owner itself, whichever window is active.
bool tbar::press(const QString &name)
{
    const QString method = methodOf(name);
    if (method.isEmpty()) return false;
    return callMethod(lhostformset ? owner_ : activeForm(owner_), method);
}

} // namespace auxui
