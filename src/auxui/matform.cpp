/*
 * Runs the list, entry and save-button parts of master-table editing over cursors of the current
 * data session. The list form selects its alias, appends, stamps or deletes rows, and opens an
 * entry form by class name; the entry form and the button pair then act on whatever alias is
 * selected, so that selection is the link between them and has to be right before a form opens.
 * Changes are stamped with audit data, then written through the alias's cursor adapter or, without
 * one, a plain table update. A buffer snapshot taken before a risky step lets a refused write be
 * rolled back. Key handling sits in application-wide event filters that react to the keys of their
 * own window.
 */
#include "matform.h"

#include "recordtoolbar.h"
#include "sgrid.h"
#include "smallforms.h"

#include "base/cursormodel.h"
#include "base/datacursor.h"
#include "base/gporuka.h"
#include "base/ubxtextbox.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"
#include "shell/classregistry.h"
#include "shell/messagedialog.h"
#include "shell/tableaccess.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

const QString kSaveRefused = QStringLiteral(" Podatak postoji promjena nije snimljena ! ");
const QString kDeleteRefused = QStringLiteral(" Brisanje nije uspjelo ! ");

void warn(const QString &message)
{
    shell::dialog(message, QStringLiteral("Pazite"), QStringLiteral(" Ok "));
}

} // namespace

// ---- writing ---------------------------------------------------------------------------------

namespace masterwrite {

bool hasAuditFields(const engine::Cursor &c)
{
    return c.fieldIndex(QStringLiteral("KORISNIK")) >= 0 && c.fieldIndex(QStringLiteral("TIP_UPD")) >= 0
        && c.fieldIndex(QStringLiteral("DATUM_UPD")) >= 0;
}

// The kind is settled before KORISNIK is overwritten, because an empty `tip` is decided by the old
// user: a row holding "ANA" gets "I", a blank one "U". With the order reversed the old user would
// be lost to that choice. A given `tip` such as "B" is taken as it is.
void stamp(engine::Cursor &c, const QString &tip)
{
    // At end of file there is no current row to stamp, so nothing is replaced.
    if (!hasAuditFields(c) || c.eof()) return;
    QString kind = tip;
    if (kind.isEmpty()) {
        const auto user = c.value(QStringLiteral("KORISNIK"));
        kind = user && !user->toText().trimmed().isEmpty() ? QStringLiteral("I") : QStringLiteral("U");
    }
    c.replace(QStringLiteral("TIP_UPD"), engine::Value::text(kind));
    c.replace(QStringLiteral("DATUM_UPD"), engine::Value::dateTime(engine::nowDateTime()));
    c.replace(QStringLiteral("KORISNIK"), engine::Value::text(base::auditUser()));
}

// An alias owned by a cursor adapter is committed through it and the reason comes from the
// adapter's last error; otherwise the table update fills `error` itself. `error` may be null, so
// it is tested before the adapter's text goes in.
bool write(const QString &alias, QString *error)
{
    engine::DataSession &session = engine::DataSession::current();
    if (base::datacursor *adapter = base::datacursor::owning(session, alias)) {
        if (adapter->commit()) return true;
        if (error) *error = adapter->lastError();
        return false;
    }
    return shell::tableUpdate(alias, error);
}

// Takes the same adapter-or-table split as write(), so that pending changes are dropped on the
// path they would have been written by. An adapter's cursor may be absent, in which case there is
// nothing to revert.
void discard(const QString &alias)
{
    engine::DataSession &session = engine::DataSession::current();
    if (base::datacursor::owning(session, alias)) {
        if (engine::Cursor *c = session.cursor(alias)) c->revertAll();
        return;
    }
    shell::tableRevert(alias);
}

QString updateTable(const QString &alias)
{
    // An adapter with an empty update table counts as none here, and the alias itself is the
    // answer.
    if (base::datacursor *adapter = base::datacursor::owning(engine::DataSession::current(), alias);
        adapter && !adapter->cupdatetable().isEmpty())
        return adapter->cupdatetable();
    return alias;
}

// Works in two passes: compute the values, then store them. Expressions therefore see the row as
// it was before the list: with KOL holding 5, "KOL=1;IZNOS=KOL" stores 1 in KOL and 5 in IZNOS. An
// empty list succeeds and changes nothing.
bool applyDefaults(engine::Cursor &c, const QString &defaults, QString *error)
{
    // Every item is read and computed before any field changes, so a bad one changes nothing.
    std::vector<std::pair<int, engine::Value>> values;
    for (const QString &item : defaults.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty()) continue;
        const QStringList parts = item.split(QLatin1Char('='));
        // Gives the failure message one form and returns false, so that each check can leave with
        // a single return.
        const auto refuse = [&](const QString &why) {
            if (error) *error = QStringLiteral("Zadana vrijednost \"%1\" nije ispravna: %2").arg(item.trimmed(), why);
            return false;
        };
        const int field = c.fieldIndex(parts.value(0).trimmed());
        if (field < 0) return refuse(QStringLiteral("polje \"%1\" ne postoji.").arg(parts.value(0).trimmed()));
        QString why;
        const auto expr = engine::Expression::parse(parts.value(1), &why);
        if (!expr) return refuse(why);
        // The evaluation reports failure through `why`, not through its value, hence the test on
        // the text that follows.
        const engine::Value v = c.evaluate(*expr, c.recno(), &why);
        if (!why.isEmpty()) return refuse(why);
        values.emplace_back(field, v);
    }
    // A value can still be refused by its field after earlier ones have been stored; the snapshot
    // takes those back too, so the row gets the whole list or none of it.
    const engine::BufferSnapshot before = c.snapshot();
    for (const auto &[field, v] : values) {
        QString why;
        if (!c.replace(field, v, &why)) {
            c.restore(before);
            if (error) *error = QStringLiteral("Zadana vrijednost polja \"%1\" nije ispravna: %2").arg(c.fields()[std::size_t(field)].name, why);
            return false;
        }
    }
    return true;
}

} // namespace masterwrite

// ---- master-file form --------------------------------------------------------------------------

matform::matform(QWidget *parent) : shell::UbxForm(parent)
{
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    // Subclass controls go into this inner layout, which keeps them between the toolbar that
    // init() puts on top and the bottom row.
    body_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
    Grid1 = new sgrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    body_->addWidget(Grid1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Opcije_con1 = new opcije_con(this);
    Opcije_con1->setObjectName(QStringLiteral("Opcije_con1"));
    Opcije_con1->hide();
    bottom->addWidget(Opcije_con1);
    outer->addLayout(bottom);
    // Installed on the application, the filter sees keys before the focused child control does; a
    // filter on the form alone would miss keys delivered to its children.
    qApp->installEventFilter(this);
}

// Removed first, so that events sent while the form is being torn down no longer come through this
// filter.
matform::~matform() { qApp->removeEventFilter(this); }

// Order matters here: the alias is selected, then narrowed by the lookup filter, then the grid is
// set up, and the last step moves the grid to the cursor's record. A null `lookupobj` means an
// ordinary opening, and PREKID stays false.
void matform::init(base::ubxtextbox *lookupobj, const QString &lookuptable, const QString &lookuporder,
                   const QString &lookupfilter, const std::optional<engine::Value> &refparam)
{
    Q_UNUSED(lookuporder);
    // The null test keeps a second call of init() from adding another toolbar.
    if (addtoolbar && !datatoolbar) {
        datatoolbar = new tbar(this);
        datatoolbar->setParent(this);
        // The cast relies on the box layout set in the constructor still being the form's layout;
        // index 0 puts the toolbar above the body.
        static_cast<QBoxLayout *>(layout())->insertWidget(0, datatoolbar);
        datatoolbar->show();
    }
    engine::DataSession &session = engine::DataSession::current();
    if (!ctable.isEmpty()) session.select(ctable);
    if (!lookupfilter.trimmed().isEmpty() && dataenvironmentca) {
        // The condition goes into the where clause of the lookup table's adapter, read again.
        const QString name = vratica(lookuptable);
        // The lookup table is matched to an adapter by its update table. When no adapter is found,
        // the condition is not applied and the rows stay as they are.
        if (base::datacursor *a = name.isEmpty() ? nullptr : base::datacursor::owning(session, name)) {
            a->setCwhere(lookupfilter.trimmed());
            a->requeryca(true);
            // Selected again so that `ctable` is the current alias whatever the requery left
            // selected.
            if (!ctable.isEmpty()) session.select(ctable);
        }
    } else if (!lookupfilter.trimmed().isEmpty()) {
        if (engine::Cursor *c = tableCursor()) {
            QString why;
            if (!c->setFilter(lookupfilter, &why)) shell::dialog(why);
            // The record that was current may not meet the new filter, so the pointer goes to the
            // first row.
            c->goTop();
        }
    }
    lookupobj_ = lookupobj;
    PREKID = lookupobj != nullptr;
    // Also published as a dynamic property, so code that knows the form merely as a QObject can
    // find the box by name.
    if (lookupobj) setProperty("LOOKUPOBJ", QVariant::fromValue<QObject *>(lookupobj));
    lookuprefparam = refparam;
    if (Grid1 && !ctable.isEmpty()) Grid1->gridini(ctable);
    refreshForm();
}

engine::Cursor *matform::tableCursor() const
{
    return ctable.isEmpty() ? nullptr : engine::DataSession::current().cursor(ctable);
}

// Moves the grid to the cursor's record, not the other way round, so callers position the cursor
// first. It does nothing without a grid model, at end of file, or when the record has no row in
// the model.
void matform::refreshForm()
{
    engine::Cursor *c = tableCursor();
    if (!Grid1 || !c || !Grid1->cursorModel()) return;
    if (c->eof()) return;
    const int row = Grid1->cursorModel()->rowOfRecno(c->recno());
    if (row < 0) return;
    // The column the user was in is kept; with no current cell Qt gives -1, which becomes column
    // 0.
    const int column = qMax(0, Grid1->currentIndex().column());
    if (Grid1->currentIndex().row() != row) Grid1->setCurrentIndex(Grid1->model()->index(row, column));
    // The repaint runs even when the row is unchanged, because the field values in it may have
    // changed.
    Grid1->viewport()->update();
}

// Switches the tool buttons one by one and leaves the toolbar widget itself enabled.
void matform::setToolbarEnabled(bool on)
{
    if (!addtoolbar || !datatoolbar) return;
    for (QToolButton *b : datatoolbar->findChildren<QToolButton *>()) b->setEnabled(on);
}

// TABLEPROP lists the tables the user may not change, separated by ";". With "ROBA;KUPCI", a form
// whose changes go to "kupci" is refused. A missing user cursor, row, field or table name means
// there is no bar to check, and the answer is true.
bool matform::chkpristup()
{
    engine::Cursor *user = engine::DataSession::current().cursor(QStringLiteral("KORISNIK"));
    if (!user || user->eof()) return true;
    const auto prop = user->value(QStringLiteral("TABLEPROP"));
    if (!prop) return true;
    QString list = prop->toText();
    // Line breaks are dropped before the split, so a list written over several lines still matches
    // name by name.
    list.remove(QLatin1Char('\r'));
    list.remove(QLatin1Char('\n'));
    const QString table = masterwrite::updateTable(ctable).trimmed().toUpper();
    if (table.isEmpty()) return true;
    for (const QString &entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (entry.trimmed().toUpper() == table) {
            shell::dialog(QStringLiteral("Korisnik nema dozvole mjenjati podatke u tabeli  ") + masterwrite::updateTable(ctable).trimmed());
            return false;
        }
    }
    return true;
}

bool matform::openEditForm()
{
    QWidget *form = shell::ClassRegistry::createWidget(QStringLiteral("auxui"), ceditform, this);
    if (!form) return false;
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        // The dialog may be destroyed while its modal loop runs. The guarded pointer turns null
        // then, and deleting null does nothing, so it is not deleted twice.
        QPointer<QDialog> guard(dialog);
        dialog->exec();
        delete guard.data();
    } else {
        // A form that is not a dialog is shown without waiting, so the caller goes on at once; the
        // form has to delete itself when closed.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
    return true;
}

// Returns 0 when the rights check refuses or the entry form is not registered, otherwise 1, even
// if the row could not be added. The new row is only pending when the entry form opens; that form
// then writes or discards it.
int matform::novizap()
{
    if (!chkpristup()) return 0;
    Opcije_con1->hide();
    engine::DataSession &session = engine::DataSession::current();
    session.select(ctable);
    engine::Cursor *c = tableCursor();
    if (!ceditform.isEmpty() && c) {
        // Checked before appending, so that no blank row is left behind without a form to fill it.
        if (!shell::ClassRegistry::hasWidget(QStringLiteral("auxui"), ceditform)) {
            shell::dialog(QStringLiteral("Obrazac %1 ne postoji.").arg(ceditform));
            Opcije_con1->show();
            return 0;
        }
        setToolbarEnabled(false);
        beforeappendblank();
        // Taken after beforeappendblank(), so a rollback removes the new row but keeps what that
        // hook did to the cursor.
        const engine::BufferSnapshot before = c->snapshot();
        QString why;
        bool ok = c->append(&why);
        if (ok) afterappendblank();
        // Defaults come after afterappendblank() and so override what the hook put into the same
        // fields.
        if (ok && !cdefaultvalue.isEmpty()) ok = masterwrite::applyDefaults(*c, cdefaultvalue, &why);
        if (!ok) {
            // A row that cannot take its defaults is taken back: nothing was appended.
            c->restore(before);
            shell::dialog(QStringLiteral("Zapis nije dodan.\n") + why, QStringLiteral("Pazite"));
        } else {
            // The grid is moved to the new row before the entry form covers it.
            refreshForm();
            Grid1->setFocus();
            openEditForm();
        }
        setToolbarEnabled(true);
    }
    Opcije_con1->show();
    refreshForm();
    return 1;
}

// Selecting `ctable` comes first because the entry form saves and discards the selected alias, not
// one passed to it. The result is 0 only when the rights check refuses.
int matform::izmjena()
{
    engine::DataSession::current().select(ctable);
    if (!chkpristup()) return 0;
    Opcije_con1->hide();
    if (!ceditform.isEmpty()) {
        if (!shell::ClassRegistry::hasWidget(QStringLiteral("auxui"), ceditform)) {
            shell::dialog(QStringLiteral("Obrazac %1 ne postoji.").arg(ceditform));
        } else {
            setToolbarEnabled(false);
            openEditForm();
            setToolbarEnabled(true);
        }
    }
    Opcije_con1->show();
    refreshForm();
    return 1;
}

// Returns 0 only when the rights check refuses; an empty table, a "no" to the question and a
// failed delete give 1. `lforceda` skips the question.
int matform::brisi(bool lforceda)
{
    engine::DataSession::current().select(ctable);
    if (!chkpristup()) return 0;
    engine::Cursor *c = tableCursor();
    if (!c || c->eof()) return 1;
    // The dialog's answer is the number of the button: 1 is " Ne ", 2 is " Da ". Anything but 2
    // leaves the row alone.
    if (!lforceda
        && shell::dialog(QStringLiteral(" Sigurni ste da želite obrisati zapis ? "), QStringLiteral("Poruka"),
                         QStringLiteral(" Ne "), QStringLiteral(" Da "))
               != 2)
        return 1;
    const int recno = c->recno();
    engine::BufferSnapshot before = c->snapshot();
    QString why;
    bool ok = true;
    // The deletion log: the row is written once more with the delete stamp, then deleted.
    if (loginx.trimmed().toUpper().startsWith(QLatin1Char('T')) && masterwrite::hasAuditFields(*c)) {
        masterwrite::stamp(*c, QStringLiteral("B"));
        ok = masterwrite::write(ctable, &why);
        // Once the stamp is written, the restore point moves past it: a failed delete then falls
        // back to the row as last written, while a failed stamp write falls back to the unstamped
        // row.
        if (ok) before = c->snapshot();
    }
    if (ok) ok = c->deleteRow();
    if (ok) ok = masterwrite::write(ctable, &why);
    if (!ok) {
        // The row comes back as it was before the delete, the stamp undone.
        c->restore(before);
        c->goTo(recno);
        warn(kDeleteRefused);
    } else {
        // Steps off the deleted row to the next one. If it was the last, this reaches end of file
        // and the code below goes back to the last remaining row.
        c->skip(1);
    }
    if (c->eof()) c->goBottom();
    refreshForm();
    return 1;
}

void matform::izlaz() { done(QDialog::Rejected); }

void matform::prvi()
{
    if (engine::Cursor *c = tableCursor()) c->goTop();
    refreshForm();
}

void matform::zadnji()
{
    if (engine::Cursor *c = tableCursor()) c->goBottom();
    refreshForm();
}

// Stepping past the last row is turned back to it, so the pointer does not rest at end of file,
// where the grid would not follow.
void matform::sljedeci()
{
    if (engine::Cursor *c = tableCursor(); c && !c->eof()) {
        c->skip(1);
        if (c->eof()) c->goBottom();
    }
    refreshForm();
}

// Stepping back from the first row sets the beginning-of-file state; going to the top clears it
// and stays on that row.
void matform::predhodni()
{
    if (engine::Cursor *c = tableCursor(); c && !c->eof()) {
        c->skip(-1);
        if (c->bof()) c->goTop();
    }
    refreshForm();
}

void matform::trazi()
{
    engine::DataSession::current().select(ctable);
    if (Grid1) Grid1->find(qMax(0, Grid1->currentIndex().column()));
}

void matform::filter()
{
    engine::DataSession::current().select(ctable);
    if (Grid1) Grid1->filter();
    // The filter can change which rows are shown, so the grid is matched to the record pointer
    // again.
    refreshForm();
}

bool matform::replacedefaultvalue()
{
    engine::Cursor *c = tableCursor();
    if (!c) return false;
    QString why;
    if (!masterwrite::applyDefaults(*c, cdefaultvalue, &why)) {
        shell::dialog(why, QStringLiteral("Pazite"));
        return false;
    }
    return true;
}

// Produces tab-separated text with a header line and a closing line feed. Fields SIFRA and NAZIV
// with one row 7, "Vijak" give two lines: the two names, then the two values. An empty `cpalias`
// means the selected alias.
bool matform::copytoclipboard(const QString &cpalias)
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = cpalias.isEmpty() ? session.selectedAlias() : cpalias;
    engine::Cursor *c = alias.isEmpty() ? nullptr : session.cursor(alias);
    if (!c) {
        shell::dialog(QStringLiteral(" Za ovu opciju koristite desnu tipku miša na tabeli koju želite kopirati "));
        return false;
    }
    if (c->visibleCount() == 0) {
        shell::dialog(QStringLiteral("U tabeli ") + alias + QStringLiteral(" nema podataka za kopiranje koristite desnu tipku miša na tabeli "));
        return false;
    }
    QStringList lines;
    QStringList names;
    for (const engine::FieldDef &f : c->fields()) names << f.name;
    lines << names.join(QLatin1Char('\t'));
    // Rows are read by record number, so the cursor's record pointer does not move during the
    // copy.
    for (int recno : c->visibleRows()) {
        QStringList cells;
        for (int f = 0; f < c->fieldCount(); ++f) cells << engine::rtrim(c->valueAt(recno, f).toText());
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return true;
}

// The array is filled before the base class ends the modal loop, so the caller finds it ready when
// the form returns. It has one row per field, name first and value second: three fields give a 3
// by 2 array. On other keys, or at end of file, the box's array is left untouched.
void matform::done(int result)
{
    // A lookup closed by Enter hands the current row back to the box that opened it.
    if (lookupobj_ && sgrid::lastKey(this) == sgrid::kEnter) {
        if (engine::Cursor *c = engine::DataSession::current().cursor(ctable); c && !c->eof()) {
            engine::Array &out = lookupobj_->returnarray;
            out = engine::Array::twoDim(c->fieldCount(), 2);
            for (int f = 0; f < c->fieldCount(); ++f) {
                out.at(f, 0) = engine::Value::text(c->fields()[std::size_t(f)].name);
                out.at(f, 1) = c->value(f);
            }
        }
    }
    shell::UbxForm::done(result);
}

// Watches the keys of this window and passes them to mapKey() once each. Except for an Escape that
// closed the form, the event goes on to the control, so Ctrl+N both runs novizap() and reaches the
// focused widget.
bool matform::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this) return false;
    // The keys of this form only: the keys typed meanwhile in an entry form it opened leave the
    // mark of the key that opened it.
    if (type != QEvent::KeyPress) {
        // The mark is just an address to compare, and a later event may reuse it. Qt sends a
        // ShortcutOverride ahead of a key press, so clearing here lets the next press count as
        // new.
        seen_ = nullptr;
        return false;
    }
    if (!isVisible()) return false;
    // A key the focused control ignores travels on to its parents: it is mapped once, where it
    // arrives first.
    if (seen_ == event) return false;
    seen_ = event;
    auto *key = static_cast<QKeyEvent *>(event);
    // Closing may destroy the form inside mapKey(), so the pointer is tested before isVisible() is
    // called on it.
    const QPointer<QWidget> self(this);
    const bool closing = key->key() == Qt::Key_Escape;
    const bool mapped = mapKey(key->key(), key->modifiers());
    return mapped && closing && (!self || !isVisible());
}

// Escape works with or without modifiers; the other keys need Ctrl. An override can return false
// for a key it does not handle, and the event then goes on as usual.
bool matform::mapKey(int keyCode, Qt::KeyboardModifiers modifiers)
{
    if (keyCode == Qt::Key_Escape) {
        // Recorded before closing, because done() looks at the last key: an Enter left over from
        // earlier would otherwise hand the row to the lookup box.
        sgrid::setLastKey(this, 27);
        izlaz();
        return true;
    }
    if (!(modifiers & Qt::ControlModifier)) return false;
    switch (keyCode) {
    case Qt::Key_N: novizap(); break;
    case Qt::Key_I: izmjena(); break;
    case Qt::Key_B: brisi(); break;
    case Qt::Key_Home: prvi(); break;
    case Qt::Key_End: zadnji(); break;
    case Qt::Key_T: trazi(); break;
    case Qt::Key_Z: exportdata(); break;
    case Qt::Key_U: inportdata(); break;
    default: return false;
    }
    return true;
}

void matform::resizeEvent(QResizeEvent *event) { shell::UbxForm::resizeEvent(event); }

void matform::changeEvent(QEvent *event)
{
    shell::UbxForm::changeEvent(event);
    // The buttons come back when the window becomes active again, except in the archive view,
    // which stays read-only.
    if (event->type() == QEvent::ActivationChange && datatoolbar) setToolbarEnabled(isActiveWindow() && !arhivamod);
}

// ---- entry form ----------------------------------------------------------------------------

addform::addform(QWidget *parent) : shell::UbxForm(parent)
{
    setWindowTitle(QStringLiteral("Unos - Izmjena"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *outer = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    snimi = new QPushButton(QStringLiteral("Snimi"), this);
    snimi->setObjectName(QStringLiteral("snimi"));
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    odustajem->setObjectName(QStringLiteral("odustajem"));
    // Without this, Enter in a text field of the dialog could press one of the buttons.
    snimi->setAutoDefault(false);
    odustajem->setAutoDefault(false);
    buttons->addWidget(snimi);
    buttons->addWidget(odustajem);
    outer->addLayout(buttons);
    connect(snimi, &QPushButton::clicked, this, [this] { save(); });
    connect(odustajem, &QPushButton::clicked, this, [this] { izlaz(); });
}

// Works on the selected alias, so whoever opens the form must have selected the right one. With no
// cursor under it the result is false and nothing is said.
bool addform::save()
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = session.selectedAlias();
    engine::Cursor *c = session.cursor(alias);
    if (!c) return false;
    const engine::BufferSnapshot before = c->snapshot();
    masterwrite::stamp(*c);
    QString why;
    if (!masterwrite::write(alias, &why)) {
        // The typing stays pending in the open form, without the stamp, for another try.
        c->restore(before);
        warn(kSaveRefused);
        return false;
    }
    // With `releaseaftersave` off, the form stays open after a successful write.
    if (releaseaftersave) done(QDialog::Accepted);
    return true;
}

// The discard comes before closing, while the alias the form worked on is still selected.
void addform::izlaz()
{
    masterwrite::discard(engine::DataSession::current().selectedAlias());
    done(QDialog::Rejected);
}

void addform::keyPressEvent(QKeyEvent *event)
{
    // Handled here because QDialog's own Escape would close the form without discarding the
    // pending changes.
    if (event->key() == Qt::Key_Escape) {
        izlaz();
        return;
    }
    shell::UbxForm::keyPressEvent(event);
}

// ---- Save/Cancel pair ----------------------------------------------------------------------

snimi_odu::snimi_odu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("snimi_odu"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    snimi = new QPushButton(QStringLiteral("Snimi"), this);
    snimi->setObjectName(QStringLiteral("snimi"));
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    odustajem->setObjectName(QStringLiteral("odustajem"));
    layout->addWidget(snimi);
    layout->addWidget(odustajem);
    connect(snimi, &QPushButton::clicked, this, [this] { save(); });
    connect(odustajem, &QPushButton::clicked, this, [this] { cancel(); });
    // The filter lets Escape work wherever the focus is in the window, not just on these two
    // buttons.
    qApp->installEventFilter(this);
}

bool snimi_odu::save()
{
    // Runs before the alias is read and the snapshot taken, so the hook may still select an alias
    // or fill fields. What it fills is part of the write and survives a refused one.
    if (beforsave) beforsave();
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = session.selectedAlias();
    engine::Cursor *c = session.cursor(alias);
    if (!c) return false;
    const engine::BufferSnapshot before = c->snapshot();
    masterwrite::stamp(*c);
    QString why;
    if (!masterwrite::write(alias, &why)) {
        // Takes back the stamp but keeps the typing, as the snapshot was made just before
        // stamping.
        c->restore(before);
        warn(kSaveRefused + QLatin1Char('\n') + why);
        return false;
    }
    if (aftersave) aftersave();
    return true;
}

void snimi_odu::cancel()
{
    QWidget *form = window();
    // The call goes by method name, so the pair needs no knowledge of the form's class. It returns
    // false when the form has no invokable `izlaz`, and the changes are then discarded here;
    // otherwise dealing with them is up to that method.
    if (!QMetaObject::invokeMethod(form, "izlaz")) masterwrite::discard(engine::DataSession::current().selectedAlias());
}

// Acts on Escape alone. As in matform's filter, `seen_` keeps one key press from counting again
// when it travels up to parent widgets.
bool snimi_odu::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != window()) return false;
    if (type != QEvent::KeyPress) {
        seen_ = nullptr;
        return false;
    }
    if (!isVisible() || seen_ == event) return false;
    seen_ = event;
    if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Clicking the button follows the same path as the mouse, and does nothing while the
        // button is disabled. No member is touched afterwards, since the cancel may close the
        // form.
        odustajem->click();
        return true;
    }
    return false;
}

// ---- first member in tab order ---------------------------------------------------------------

QWidget *stool::firstTabMember(const QWidget *container)
{
    if (!container) return nullptr;
    // Looks at direct children only, in the order Qt holds them, and the first match wins; a
    // nested container's own members are not searched.
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w) continue;
        // A widget without the property yields an invalid variant and is passed over.
        const QVariant index = w->property("tabindex");
        if (index.isValid() && index.toInt() == 1) return w;
    }
    return nullptr;
}

// For a container path "THIS.Page1" and a member named "box" the result is "THIS.Page1.box"; with
// no match it is empty, without the point.
QString stool::getfrsttabindex(const QWidget *container, const QString &containerPath)
{
    QWidget *w = firstTabMember(container);
    return w ? containerPath + QLatin1Char('.') + w->objectName() : QString();
}

} // namespace auxui
