/*
 * Runs a list window and a separate entry window as one set, working on whichever cursor is
 * selected in the current data session. init builds the windows and has to come before showSet.
 * novizap and izmjena go through startEntry, which locks the list and shows the entry window;
 * snimi and odustajem finish in endEntry, which unlocks it. The set itself is a hidden widget, so
 * keys are caught by an event filter on the application. onetomany_v1 reuses all this by putting a
 * document window with two grids in the place of the list window.
 */
#include "matformset.h"

#include "matform.h"
#include "recordtoolbar.h"
#include "sgrid.h"
#include "tableexchange.h"

#include "base/datacursor.h"
#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

void warn(const QString &message, const QString &button = QStringLiteral(" Ok "))
{
    shell::dialog(message, QStringLiteral("Pazite"), button);
}

// The set keeps no cursor pointer between calls: operations look it up through the selected alias.
// That is why those that open other dialogs note the alias first and select it again afterwards.
engine::Cursor *currentCursor()
{
    engine::DataSession &session = engine::DataSession::current();
    return session.cursor(session.selectedAlias());
}

// The buttons are handed back through the two pointers, which are written without a check and must
// not be null. The window is not modal, and the stretch placed first pushes the buttons to its
// lower edge.
shell::UbxForm *entryWindow(QWidget *parent, const QString &name, QPushButton **snimi, QPushButton **odustajem)
{
    auto *w = new shell::UbxForm(parent);
    w->setObjectName(name);
    w->setWindowTitle(QStringLiteral("Upis - Izmjena "));
    w->setModal(false);
    w->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(w);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    *snimi = new QPushButton(QStringLiteral("Snimi"), w);
    *odustajem = new QPushButton(QStringLiteral("Odustajem"), w);
    buttons->addWidget(*snimi);
    buttons->addWidget(*odustajem);
    layout->addLayout(buttons);
    return w;
}

} // namespace

matformset::matformset(QWidget *parent) : QWidget(parent)
{
    hide();
    // On the application the filter also sees events meant for widgets outside the set, so
    // eventFilter has to sort out those of its own two windows.
    qApp->installEventFilter(this);
}

// Both windows are created without a parent, so they are deleted here, and their child widgets go
// with them. The filter is removed first, so that events raised during the deletion do not reach
// eventFilter, which compares against these windows.
matformset::~matformset()
{
    qApp->removeEventFilter(this);
    delete MATFORM;
    delete ADDEDIT;
}

// Whatever builds the windows has to set MATFORM, Sgrid1, ADDEDIT, snimiButton and
// odustajemButton, because init and the operations use them without a check.
void matformset::buildListWindow()
{
    MATFORM = new shell::UbxForm;
    MATFORM->setObjectName(QStringLiteral("MATFORM"));
    MATFORM->setWindowTitle(QStringLiteral("Datoteka"));
    MATFORM->setModal(true);
    MATFORM->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(MATFORM);
    Sgrid1 = new sgrid(MATFORM);
    Sgrid1->setObjectName(QStringLiteral("Sgrid1"));
    layout->addWidget(Sgrid1);
    ADDEDIT = entryWindow(nullptr, QStringLiteral("ADDEDIT"), &snimiButton, &odustajemButton);
}

// An empty lookuptable keeps the alias that is already selected. With a lookupobj the set serves
// as a lookup, and izlaz can hand the chosen row back to it.
void matformset::init(base::ubxtextbox *lookupobj, const QString &lookuptable, const QString &lookuporder, const QString &lookupfilter)
{
    if (!MATFORM) buildListWindow();
    Tbar1 = new tbar(this);
    Tbar1->lhostformset = true;
    Tbar1->setParent(MATFORM);
    // insertWidget belongs to QBoxLayout, so the list window's layout has to be one; both builders
    // use a QVBoxLayout. Index 0 puts the toolbar above everything else.
    static_cast<QBoxLayout *>(MATFORM->layout())->insertWidget(0, Tbar1);
    // Qt hides a widget when its parent changes, so the toolbar is shown explicitly.
    Tbar1->show();
    connect(snimiButton, &QPushButton::clicked, this, [this] { snimi(); });
    connect(odustajemButton, &QPushButton::clicked, this, [this] { odustajem(); });
    engine::DataSession &session = engine::DataSession::current();
    if (!lookuptable.isEmpty()) session.select(lookuptable);
    if (engine::Cursor *c = currentCursor()) {
        // Order and filter are set before goTop, so that the list starts on the first row under
        // both. A filter that is refused is reported with its reason, and init goes on.
        if (!lookuporder.isEmpty()) c->setOrder(lookuporder);
        QString why;
        if (!lookupfilter.isEmpty() && !c->setFilter(lookupfilter, &why)) shell::dialog(why);
        c->goTop();
    }
    lookupobj_ = lookupobj;
    PREKID = lookupobj != nullptr;
    if (lookupobj) MATFORM->setProperty("LOOKUPOBJ", QVariant::fromValue<QObject *>(lookupobj));
    Sgrid1->gridini(session.selectedAlias());
}

void matformset::showSet()
{
    MATFORM->show();
    MATFORM->activateWindow();
    Sgrid1->setFocus();
}

// Switches the buttons one by one and not the toolbar itself. endEntry depends on this to enable
// the window again while the buttons stay off.
void matformset::setToolbarEnabled(bool on)
{
    if (!Tbar1) return;
    for (QToolButton *b : Tbar1->findChildren<QToolButton *>()) b->setEnabled(on);
}

// Brings the grid's current row in line with the cursor. It does nothing without a cursor, at end
// of file, or while the grid has no model.
void matformset::refreshList()
{
    engine::Cursor *c = currentCursor();
    if (!c || c->eof() || !Sgrid1->cursorModel()) return;
    const int row = Sgrid1->cursorModel()->rowOfRecno(c->recno());
    // A negative row means that the model does not show the record, and the grid's position is
    // then left alone. An invalid current index has column -1, which qMax turns into 0.
    if (row >= 0) Sgrid1->setCurrentIndex(Sgrid1->model()->index(row, qMax(0, Sgrid1->currentIndex().column())));
    Sgrid1->viewport()->update();
}

// Hands the current row to the lookup object when the last key in the list window was Enter; on
// any other way out returnarray stays as it was. The array has one row for each field, with the
// name in column 0 and the value in column 1, so a cursor of five fields gives 5 by 2.
void matformset::izlaz()
{
    if (lookupobj_ && sgrid::lastKey(MATFORM) == sgrid::kEnter) {
        if (engine::Cursor *c = currentCursor(); c && !c->eof()) {
            lookupobj_->returnarray = engine::Array::twoDim(c->fieldCount(), 2);
            for (int f = 0; f < c->fieldCount(); ++f) {
                lookupobj_->returnarray.at(f, 0) = engine::Value::text(c->fields()[std::size_t(f)].name);
                lookupobj_->returnarray.at(f, 1) = c->value(f);
            }
        }
    }
    ADDEDIT->hide();
    // The dialog result is Rejected even after a choice; what was chosen is carried by returnarray
    // alone.
    MATFORM->done(QDialog::Rejected);
}

// Locks the list window and opens the entry window, on a new row when append is true and on the
// current one otherwise. endEntry is its counterpart and has to undo each lock set here.
void matformset::startEntry(bool append)
{
    setToolbarEnabled(false);
    // Direct children are enough, since Qt disables whatever lies inside a disabled widget.
    for (QWidget *w : MATFORM->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) w->setEnabled(false);
    // A window's flags change only while it is hidden: shown again at once.
    const bool shown = MATFORM->isVisible();
    // Both windows are created with the on-top flag. The list gives its own up, so that the entry
    // window can lie above it.
    MATFORM->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown) MATFORM->show();
    if (append) {
        if (engine::Cursor *c = currentCursor()) c->append();
        // The grid is set up again after the append and before refreshList, which looks for the
        // new record in the grid's model.
        Sgrid1->gridini();
        refreshList();
    }
    // While this is set, eventFilter ignores Escape and the Ctrl shortcuts in the list window.
    editing_ = true;
    ADDEDIT->show();
}

void matformset::novizap() { startEntry(true); }
void matformset::izmjena() { startEntry(false); }

// toolbar is the state the toolbar buttons are left in: snimi passes toolbarAfterSave(), odustajem
// passes true.
void matformset::endEntry(bool toolbar)
{
    editing_ = false;
    ADDEDIT->hide();
    setToolbarEnabled(toolbar);
    const bool shown = MATFORM->isVisible();
    MATFORM->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown) {
        MATFORM->show();
        MATFORM->activateWindow();
    }
    // This enables the toolbar too, as a direct child, but not buttons that
    // setToolbarEnabled(false) switched off: Qt keeps a widget disabled when it was disabled on
    // its own.
    for (QWidget *w : MATFORM->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) w->setEnabled(true);
    if (Tbar1) Tbar1->setEnabled(true);
    refreshList();
}

bool matformset::snimi()
{
    engine::DataSession &session = engine::DataSession::current();
    QString why;
    if (!masterwrite::write(session.selectedAlias(), &why)) {
        // The entry window stays open with what was typed.
        warn(QStringLiteral(" Podatak postoji promjena nije snimljena ! "));
        return false;
    }
    endEntry(toolbarAfterSave());
    return true;
}

// The order matters: the discard can remove an appended row, the cursor then leaves end of file,
// and the grid is set up on the result before endEntry calls refreshList to find the row.
void matformset::odustajem()
{
    masterwrite::discard(engine::DataSession::current().selectedAlias());
    if (engine::Cursor *c = currentCursor(); c && c->eof()) c->goBottom();
    Sgrid1->gridini();
    endEntry(true);
}

void matformset::brisi()
{
    engine::Cursor *c = currentCursor();
    if (!c || c->eof()) return;
    // The answer is the number of the button, counted from 1: Ne gives 1 and Da gives 2. Any
    // answer but 2 leaves the row alone.
    if (shell::dialog(QStringLiteral(" Sigurni ste da želite obrisati zapis ? "), QStringLiteral("Pazite"), QStringLiteral(" Ne "),
                      QStringLiteral(" Da "))
        != 2)
        return;
    // The buffer and the record number are both needed to undo a refusal: restore brings the row
    // back, and goTo puts the cursor on it again.
    const engine::BufferSnapshot before = c->snapshot();
    const int recno = c->recno();
    QString why;
    // The write is not tried when deleteRow fails; both failures take the same way back.
    if (!c->deleteRow() || !masterwrite::write(engine::DataSession::current().selectedAlias(), &why)) {
        c->restore(before);
        c->goTo(recno);
        warn(QStringLiteral(" Brisanje nije uspjelo ! "));
    } else {
        // Moves off the deleted row to the next one, or to the last row when the deleted one was
        // at the end.
        c->skip(1);
        if (c->eof()) c->goBottom();
    }
    refreshList();
}

void matformset::prvi()
{
    if (engine::Cursor *c = currentCursor()) c->goTop();
    refreshList();
}

void matformset::zadnji()
{
    if (engine::Cursor *c = currentCursor()) c->goBottom();
    refreshList();
}

// Stepping back from the first row raises bof, and goTop then settles the cursor on that row
// again. At end of file no step is taken.
void matformset::nazad()
{
    if (engine::Cursor *c = currentCursor(); c && !c->eof()) {
        c->skip(-1);
        if (c->bof()) c->goTop();
    }
    refreshList();
}

// Stepping on from the last row reaches end of file, and goBottom returns to that row, so the list
// keeps a current record.
void matformset::naprijed()
{
    if (engine::Cursor *c = currentCursor(); c && !c->eof()) {
        c->skip(1);
        if (c->eof()) c->goBottom();
    }
    refreshList();
}

// The alias and its order are noted before the search and set again after it, so an order changed
// during the search does not stay. The cursor is looked up afresh afterwards and may be missing.
void matformset::trazi()
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = session.selectedAlias();
    engine::Cursor *c = session.cursor(alias);
    const QString order = c ? c->order() : QString();
    setToolbarEnabled(false);
    Sgrid1->find(qMax(0, Sgrid1->currentIndex().column()));
    session.select(alias);
    if (c = session.cursor(alias); c) c->setOrder(order);
    setToolbarEnabled(true);
    refreshList();
}

// Returns whether the exchange was available, not whether a file was written. The alias and order
// in force before the dialog are put back in both cases.
bool matformset::exportdata()
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = session.selectedAlias();
    engine::Cursor *c = session.cursor(alias);
    const QString order = c ? c->order() : QString();
    setToolbarEnabled(false);
    // The exchange of the set's table needs both its alias and its key.
    const bool offered = !expinpdata.trimmed().isEmpty() && !expinpkey.trimmed().isEmpty();
    // expinpdata is an alias, while the exchange works on a table name, so updateTable translates
    // it first.
    if (offered) tableexchange::exportTable(MATFORM, masterwrite::updateTable(expinpdata.trimmed()), expinpkey);
    else warn(QStringLiteral(" Ova opcija nije dostupna ! "), QStringLiteral(" Ok  "));
    session.select(alias);
    if (c = session.cursor(alias); c) c->setOrder(order);
    setToolbarEnabled(true);
    return offered;
}

// Needs the same two settings as exportdata, and likewise returns whether the exchange was
// available. Afterwards the set's own alias is selected if it is open, even when the import was
// not offered.
bool matformset::inportdata()
{
    engine::DataSession &session = engine::DataSession::current();
    setToolbarEnabled(false);
    const QString alias = expinpdata.trimmed();
    const bool offered = !alias.isEmpty() && !expinpkey.trimmed().isEmpty();
    if (offered) {
        tableexchange::importTable(MATFORM, masterwrite::updateTable(alias));
        // The rows imported are read again in place: the cursor's order and filter stay.
        if (base::datacursor *adapter = base::datacursor::owning(session, alias)) adapter->requeryca(false);
    } else {
        warn(QStringLiteral(" Ova opcija nije dostupna ! "), QStringLiteral(" Ok  "));
    }
    if (!alias.isEmpty() && session.cursor(alias)) {
        session.select(alias);
        if (offered) {
            // The requery can leave the cursor at end of file; it moves to the first row, because
            // refreshList does nothing there.
            if (engine::Cursor *c = session.cursor(alias); c && c->eof()) c->goTop();
            Sgrid1->gridini(alias);
        }
    }
    setToolbarEnabled(true);
    refreshList();
    return offered;
}

bool matformset::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Tested first because the filter runs for events of the whole application, and nearly all of
    // them are not about keys.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !MATFORM) return false;
    // Handled before the checks on the list window, as it applies during an edit. Returning true
    // swallows the key, so Escape ends the entry through odustajem and does not also reach the
    // window's own handling.
    if (widget->window() == ADDEDIT && type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        odustajemButton->click();
        return true;
    }
    if (widget->window() != MATFORM) return false;
    if (type != QEvent::KeyPress) {
        // Events are told apart by address, and a later event may be given the address of an
        // earlier one. Forgetting it here, on a release or shortcut override, keeps a new press
        // from being taken for the old one.
        seen_ = nullptr;
        return false;
    }
    // A key event that no widget accepts is passed on to the parent widget and comes through this
    // filter again. The same address then means that the press has already been acted on.
    if (seen_ == event || !MATFORM->isVisible() || editing_) return false;
    seen_ = event;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        izlaz();
        return true;
    }
    // Other modifiers held together with Ctrl make no difference.
    if (!(key->modifiers() & Qt::ControlModifier)) return false;
    switch (key->key()) {
    case Qt::Key_N: novizap(); break;
    case Qt::Key_I: izmjena(); break;
    case Qt::Key_B: brisi(); break;
    case Qt::Key_Home: prvi(); break;
    case Qt::Key_End: zadnji(); break;
    case Qt::Key_Z: exportdata(); break;
    case Qt::Key_U: inportdata(); break;
    case Qt::Key_T: trazi(); break;
    default: break;
    }
    // A shortcut that was carried out is not swallowed and travels on to the widgets. Without
    // seen_ a single Ctrl+N could then add a row more than once.
    return false;
}

// ---- document set ---------------------------------------------------------------------------

onetomany_v1::onetomany_v1(QWidget *parent) : matformset(parent) {}

// Builds the document window in the place of the plain list: the header toolbar and header grid
// above, the item toolbar and item grid below, and a read-only total under them.
void onetomany_v1::buildListWindow()
{
    docform = new shell::UbxForm;
    docform->setObjectName(QStringLiteral("docform"));
    docform->setWindowTitle(QStringLiteral("Dokument"));
    docform->setModal(true);
    docform->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(docform);
    tool_zag = new rtool(docform);
    tool_zag->setObjectName(QStringLiteral("tool_zag"));
    // The result of button() is used without a check, so these names have to be ones that rtool
    // knows.
    for (const char *hidden : {"delete", "print", "copy"}) tool_zag->button(QString::fromLatin1(hidden))->hide();
    layout->addWidget(tool_zag);
    auto *upper = new QTabWidget(docform);
    // Created without a parent, since addTab hands the page to the tab widget.
    zaglavlj = new sgrid;
    zaglavlj->setObjectName(QStringLiteral("zaglavlj"));
    upper->addTab(zaglavlj, QStringLiteral("Lista dokumenata"));
    upper->addTab(new QWidget, QStringLiteral("Pregled"));
    layout->addWidget(upper, 1);
    tool_stav = new rtool(docform);
    tool_stav->setObjectName(QStringLiteral("tool_stav"));
    tool_stav->button(QStringLiteral("trazi"))->hide();
    layout->addWidget(tool_stav);
    auto *lower = new QTabWidget(docform);
    stavke = new sgrid;
    stavke->setObjectName(QStringLiteral("stavke"));
    lower->addTab(stavke, QStringLiteral("Stavke"));
    lower->addTab(new QWidget, QStringLiteral("Opcije računa"));
    layout->addWidget(lower, 1);
    auto *total = new QGroupBox(docform);
    total->setObjectName(QStringLiteral("total"));
    auto *totalLayout = new QHBoxLayout(total);
    totalLayout->addWidget(new QLabel(QStringLiteral("UKUPNO"), total));
    ukupno = new QLineEdit(total);
    ukupno->setObjectName(QStringLiteral("ukupno"));
    ukupno->setReadOnly(true);
    totalLayout->addWidget(ukupno);
    layout->addWidget(total);
    auto *options = new QPushButton(QStringLiteral("Opcije"), docform);
    options->hide();
    layout->addWidget(options);
    // The set's operations name a list window and a grid: the document window and its header grid.
    MATFORM = docform;
    // From here the inherited navigation, refresh and entry work on the header grid; they do not
    // touch stavke.
    Sgrid1 = zaglavlj;
    addEDIT = entryWindow(nullptr, QStringLiteral("addEDIT"), &snimiButton, &odustajemButton);
    // The base class opens, hides and deletes the entry window through this pointer. docform and
    // addEDIT name the same objects as MATFORM and ADDEDIT, so they must not be deleted a second
    // time.
    ADDEDIT = addEDIT;
}

} // namespace auxui
