/*
 * Builds a document window with the header list and detail page above and the items grid below,
 * and runs adding, editing, saving and deleting for it. The constructor cuts the toolbars' and
 * Save/Cancel pairs' own click handling and sends those clicks to the header and item methods
 * here. Header row moves and item changes meet in refresh_stavke, which requeries the items, sets
 * up their grid and recomputes the totals. Editing in place is a mode: the toolbars hide, one
 * entry area opens, and browse brings the toolbars back at the end. Table names and the subclass's
 * controls must be in place before init.
 */
#include "onetomany.h"

#include "gridfooter.h"
#include "recordtoolbar.h"
#include "sgrid.h"
#include "smallforms.h"

#include "base/cursormodel.h"
#include "base/datacursor.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"
#include "shell/tableaccess.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

// The toolbar's own handling of a button goes; the form's takes its place.
void takeOver(rtool *bar, const QString &button)
{
    // Only connections whose receiver is the bar are cut, so handlers connected with the form as
    // context stay.
    QObject::disconnect(bar->button(button), &QToolButton::clicked, bar, nullptr);
}

// An alias owned by a datacursor is requeried through that adapter; any other goes through the
// shell's table requery.
bool requery(const QString &alias)
{
    engine::DataSession &session = engine::DataSession::current();
    if (base::datacursor *adapter = base::datacursor::owning(session, alias)) return adapter->requeryca(true);
    return shell::tableRequery(alias);
}

} // namespace

// Leaves pregled and unos_stavke for a subclass to fill: both hold only their Save/Cancel pair,
// and the item container stays hidden until an item is edited in place.
onetomany::onetomany(QWidget *parent) : matform(parent)
{
    setWindowTitle(QStringLiteral("Dokument"));
    addtoolbar = false;
    zaglavlj = Grid1;
    zaglavlj->setObjectName(QStringLiteral("zaglavlj"));
    // removeWidget only takes the grid out of the form's layout; adding it to listaLayout below
    // gives it its new parent, so Grid1 and zaglavlj go on pointing to one grid.
    body()->removeWidget(zaglavlj);

    tool_zag = new rtool(this);
    tool_zag->setObjectName(QStringLiteral("tool_zag"));
    for (const char *hidden : {"delete", "print", "copy"}) tool_zag->button(QString::fromLatin1(hidden))->hide();
    body()->addWidget(tool_zag);

    Pageframe_zag = new QTabWidget(this);
    Pageframe_zag->setObjectName(QStringLiteral("Pageframe_zag"));
    auto *lista = new QWidget;
    auto *listaLayout = new QVBoxLayout(lista);
    listaLayout->setContentsMargins(0, 0, 0, 0);
    listaLayout->addWidget(zaglavlj);
    Pageframe_zag->addTab(lista, QStringLiteral("Lista"));
    pregled = new QWidget;
    pregled->setObjectName(QStringLiteral("pregled"));
    auto *pregledLayout = new QVBoxLayout(pregled);
    zagPair = new snimi_odu(pregled);
    zagPair->hide();
    pregledLayout->addStretch();
    pregledLayout->addWidget(zagPair);
    Pageframe_zag->addTab(pregled, QStringLiteral("Pregled"));
    body()->addWidget(Pageframe_zag, 1);

    tool_stav = new rtool(this);
    tool_stav->setObjectName(QStringLiteral("tool_stav"));
    for (const char *hidden : {"exit", "trazi"}) tool_stav->button(QString::fromLatin1(hidden))->hide();
    body()->addWidget(tool_stav);

    Pageframe_sta = new QTabWidget(this);
    Pageframe_sta->setObjectName(QStringLiteral("Pageframe_sta"));
    auto *stavkePage = new QWidget;
    auto *stavkeLayout = new QVBoxLayout(stavkePage);
    stavkeLayout->setContentsMargins(0, 0, 0, 0);
    stavkeLayout->setSpacing(0);
    stavke = new sgrid(stavkePage);
    stavke->setObjectName(QStringLiteral("stavke"));
    stavkeLayout->addWidget(stavke, 1);
    GRIDFOOTER1 = new gridfooter(stavkePage);
    GRIDFOOTER1->setObjectName(QStringLiteral("GRIDFOOTER1"));
    // Refers to the items grid by the object name set above, so the two texts have to change
    // together.
    GRIDFOOTER1->csourcegrid = QStringLiteral("stavke");
    GRIDFOOTER1->ccolwithlabel = QStringLiteral("column1");
    GRIDFOOTER1->ctotallabelexpression = QStringLiteral("'UKUPNO'");
    unos_stavke = new QFrame(stavkePage);
    unos_stavke->setObjectName(QStringLiteral("unos_stavke"));
    unos_stavke->setFrameShape(QFrame::Box);
    auto *unosLayout = new QVBoxLayout(unos_stavke);
    stavPair = new snimi_odu(unos_stavke);
    unosLayout->addWidget(stavPair);
    unos_stavke->hide();
    // Room for the totals footer, which stands right under the items grid.
    stavkeLayout->addSpacing(GRIDFOOTER1->verticalHeader()->defaultSectionSize() + 4);
    stavkeLayout->addWidget(unos_stavke);
    Pageframe_sta->addTab(stavkePage, QStringLiteral("Stavke"));
    Pageframe_sta->addTab(new QWidget, QStringLiteral("Pregled"));
    body()->addWidget(Pageframe_sta, 1);

    takeOver(tool_zag, QStringLiteral("add"));
    takeOver(tool_zag, QStringLiteral("edit"));
    takeOver(tool_zag, QStringLiteral("trazi"));
    takeOver(tool_stav, QStringLiteral("add"));
    takeOver(tool_stav, QStringLiteral("edit"));
    takeOver(tool_stav, QStringLiteral("delete"));
    connect(tool_zag->button(QStringLiteral("add")), &QToolButton::clicked, this, [this] { headerAddEdit(true); });
    connect(tool_zag->button(QStringLiteral("edit")), &QToolButton::clicked, this, [this] { headerAddEdit(false); });
    connect(tool_zag->button(QStringLiteral("trazi")), &QToolButton::clicked, this, [this] {
        engine::DataSession::current().select(tool_zag->ctable);
        filter();
    });
    connect(tool_stav->button(QStringLiteral("add")), &QToolButton::clicked, this, [this] { itemAddEdit(true); });
    connect(tool_stav->button(QStringLiteral("edit")), &QToolButton::clicked, this, [this] { itemAddEdit(false); });
    connect(tool_stav->button(QStringLiteral("delete")), &QToolButton::clicked, this, [this] { itemDelete(); });

    // The pairs' buttons do the form's handling instead of their own.
    for (snimi_odu *pair : {zagPair, stavPair}) {
        QObject::disconnect(pair->snimi, &QPushButton::clicked, pair, nullptr);
        QObject::disconnect(pair->odustajem, &QPushButton::clicked, pair, nullptr);
    }
    connect(zagPair->snimi, &QPushButton::clicked, this, [this] { headerSave(); });
    connect(zagPair->odustajem, &QPushButton::clicked, this, [this] { headerCancel(); });
    connect(stavPair->snimi, &QPushButton::clicked, this, [this] { itemSave(); });
    connect(stavPair->odustajem, &QPushButton::clicked, this, [this] { itemCancel(); });
    connect(zaglavlj, &sgrid::built, this, [this] { followHeaderGrid(); });
}

// The order matters: the header alias is settled before the base init, an unwanted footer is gone
// before the first refill computes totals, and readonly_page(true) sees the detail controls before
// an edit can change them.
void onetomany::init(base::ubxtextbox *lookupobj, const QString &lookuptable, const QString &lookuporder,
                     const QString &lookupfilter, const std::optional<engine::Value> &refparam)
{
    if (ctable.isEmpty()) ctable = tool_zag->ctable;
    matform::init(lookupobj, lookuptable, lookuporder, lookupfilter, refparam);
    if (!calctotal) {
        // The pointer is cleared with the delete because calculate_all_stav and the start below
        // test it.
        delete GRIDFOOTER1;
        GRIDFOOTER1 = nullptr;
    }
    readonly_page(true);
    refresh_stavke();
    if (GRIDFOOTER1) GRIDFOOTER1->start();
    // The refill above computed the totals before the footer was started, so they are computed
    // once more.
    calculate_all_stav();
}

// Runs on the header grid's built signal, since a rebuilt grid may bring a new selection model.
// followed_ prevents a second connection to the same model, which would refill the items twice per
// move; as a QPointer it turns null when that model is destroyed.
void onetomany::followHeaderGrid()
{
    QItemSelectionModel *selection = zaglavlj->selectionModel();
    if (!selection || selection == followed_) return;
    followed_ = selection;
    connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &now, const QModelIndex &before) {
        // A move between columns of one row keeps the same header, so nothing is refilled. Without
        // an earlier index the refill goes ahead.
        if (now.row() == before.row() && before.isValid()) return;
        pregled->update();
        refresh_stavke();
    });
}

// Keeps the user's place over a refill: record number, column layout and selected alias are taken
// first and put back afterwards. bindItems must run before the requery, so that the query sees the
// current header. With pending changes it returns 1 without a requery, so a caller that drops
// typing must discard it first.
int onetomany::refresh_stavke()
{
    const QString alias = stavke->cRecordSource.isEmpty() ? tool_stav->ctable : stavke->cRecordSource;
    if (alias.isEmpty()) return 0;
    setUpdatesEnabled(false);
    engine::DataSession &session = engine::DataSession::current();
    const QString selected = session.selectedAlias();
    engine::Cursor *items = session.cursor(alias);
    const int recno = items && !items->eof() ? items->recno() : 0;
    // Pending typing is never refilled away.
    if (items && items->hasPendingChanges()) {
        setUpdatesEnabled(true);
        return 1;
    }
    // The state holds section sizes and order, so columns the user resized or moved stay that way
    // after gridini.
    const QByteArray columns = stavke->horizontalHeader()->saveState();
    bindItems();
    requery(alias);
    stavke->gridini(alias);
    stavke->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stavke->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!columns.isEmpty()) stavke->horizontalHeader()->restoreState(columns);
    calculate_all_stav();
    // Looked up again, as the pointer taken before the requery may no longer be valid.
    items = session.cursor(alias);
    if (items) {
        // If record 5 was current, it is chosen again when it can be reached and is visible in the
        // new fill. Otherwise, or when recno is 0 because the cursor stood at eof, the last record
        // is taken.
        if (recno <= 0 || !items->goTo(recno) || !items->isVisible(recno)) items->goBottom();
        const int row = stavke->cursorModel() && !items->eof() ? stavke->cursorModel()->rowOfRecno(items->recno()) : -1;
        if (row >= 0) stavke->setCurrentIndex(stavke->model()->index(row, 0));
    }
    stavke->viewport()->update();
    setUpdatesEnabled(true);
    session.select(selected);
    return 1;
}

void onetomany::calculate_all_stav()
{
    if (calctotal && GRIDFOOTER1) GRIDFOOTER1->calctotal();
}

// The first call with true, made by init, records the enabled states of page 1; a later false
// restores them. A control the subclass had disabled is stored as false and stays disabled during
// an edit, while one added after init has no entry and is enabled. Direct children are enough, as
// Qt disables nested widgets with their parent.
void onetomany::readonly_page(bool ronlydn)
{
    for (int page = 1; page < Pageframe_zag->count(); ++page) {
        for (QWidget *w : Pageframe_zag->widget(page)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // The pair is shown and hidden instead, so its buttons keep their own enabled state.
            if (w == zagPair) continue;
            if (page == 1 && !remembered_) enabledStates_.insert(w, w->isEnabled());
            if (ronlydn || page > 1) w->setEnabled(false);
            else w->setEnabled(enabledStates_.value(w, true));
        }
    }
    if (ronlydn) remembered_ = true;
    // The list is enabled only while browsing, so the user cannot pick another header in the
    // middle of an edit.
    Pageframe_zag->widget(0)->setEnabled(ronlydn);
}

// mapKey takes a visible tool_stav as the sign of browsing, so showing it also turns the form's
// shortcut keys back on.
void onetomany::browse()
{
    tool_zag->show();
    tool_stav->show();
    Opcije_con1->show();
}

// The toolbar starts the record first, then ceditform decides: when it is empty, page 2 becomes
// the entry; otherwise the form stays in browse mode and only the items are refilled.
void onetomany::headerAddEdit(bool add)
{
    Opcije_con1->hide();
    if (add && !tool_zag->recordadd()) {
        Opcije_con1->show();
        return;
    }
    if (!add) tool_zag->recordedit();
    if (tool_zag->ceditform.isEmpty()) {
        editingHeader_ = true;
        tool_zag->hide();
        tool_stav->hide();
        zagPair->show();
        Pageframe_zag->setCurrentIndex(1);
        tool_zag->appendmod = add;
        readonly_page(false);
        // Has to follow readonly_page(false), which would enable this control again.
        if (!add) {
            if (auto *number = pregled->findChild<QWidget *>(QStringLiteral("brojdokset1"))) number->setEnabled(false);
        }
        const QString named = add ? tool_zag->addsetfocus : tool_zag->editsetfocus;
        QWidget *focus = named.isEmpty() ? stool::firstTabMember(pregled) : pregled->findChild<QWidget *>(named);
        if (focus) focus->setFocus();
    } else {
        Opcije_con1->show();
    }
    refresh_stavke();
}

void onetomany::headerSave()
{
    engine::DataSession::current().select(tool_zag->ctable);
    // A refused write leaves the header in edit mode with what was typed.
    if (!zagPair->save()) return;
    editingHeader_ = false;
    // Must come before the focus change: the list page was disabled during the edit, and a
    // disabled widget does not take focus.
    readonly_page(true);
    Pageframe_zag->setCurrentIndex(0);
    zaglavlj->setFocus();
    browse();
    zagPair->hide();
}

void onetomany::headerCancel()
{
    masterwrite::discard(tool_zag->ctable);
    editingHeader_ = false;
    readonly_page(true);
    // Dropping an added header can leave the cursor at eof; the last header is made current before
    // the grid and the items are set up from it.
    if (engine::Cursor *c = engine::DataSession::current().cursor(tool_zag->ctable); c && c->eof()) c->goBottom();
    zaglavlj->gridini(tool_zag->ctable);
    refresh_stavke();
    Pageframe_zag->setCurrentIndex(0);
    zaglavlj->setFocus();
    browse();
    tool_stav->appendmod = false;
    zagPair->hide();
}

// A refused add returns before a control is touched. itemSave also calls this to begin the next
// item while the entry is still open.
void onetomany::itemAddEdit(bool add)
{
    if (add) {
        if (!tool_stav->recordadd()) return;
    } else {
        tool_stav->recordedit();
    }
    Opcije_con1->hide();
    if (tool_stav->ceditform.isEmpty()) {
        editingItem_ = true;
        tool_stav->hide();
        tool_stav->appendmod = add;
        tool_zag->hide();
        // With the header pages disabled the user cannot move to another header row, which would
        // call refresh_stavke during the entry.
        Pageframe_zag->setEnabled(false);
        Pageframe_zag->setCurrentIndex(1);
        unos_stavke->show();
        stavPair->show();
        stavke->setEnabled(false);
        // Moves the grid's selection to the cursor's row, which after an add need not be the row
        // selected before.
        if (engine::Cursor *c = engine::DataSession::current().cursor(tool_stav->ctable); c && !c->eof() && stavke->cursorModel()) {
            const int row = stavke->cursorModel()->rowOfRecno(c->recno());
            if (row >= 0) stavke->setCurrentIndex(stavke->model()->index(row, 0));
        }
        if (QWidget *first = stool::firstTabMember(unos_stavke)) first->setFocus();
    } else {
        Opcije_con1->show();
        engine::DataSession &session = engine::DataSession::current();
        const QString selected = session.selectedAlias();
        // An item handled by the entry form does not pass through itemSave or itemCancel, so the
        // totals are brought up to date here.
        calculate_all_stav();
        session.select(selected);
    }
}

// calculate_sta runs first so that derived values are there when the item is written. After an
// edit the entry closes; after an add appendmod is true and the next item starts, so a run of
// additions ends through itemCancel.
void onetomany::itemSave()
{
    calculate_sta();
    engine::DataSession::current().select(tool_stav->ctable);
    // A refused write leaves the item in edit mode with what was typed.
    if (!stavPair->save()) return;
    refresh_stavke();
    if (!tool_stav->appendmod) {
        itemCancel();
        return;
    }
    // Continuous entry: the next item at once.
    itemAddEdit(true);
}

// Also the normal close after a saved edit. The discard must come before refresh_stavke, which
// skips the refill while changes are pending.
void onetomany::itemCancel()
{
    masterwrite::discard(tool_stav->ctable);
    editingItem_ = false;
    browse();
    tool_stav->appendmod = false;
    unos_stavke->hide();
    stavke->setEnabled(true);
    Pageframe_zag->setEnabled(true);
    Pageframe_zag->setCurrentIndex(0);
    refresh_stavke();
}

void onetomany::itemDelete()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(tool_stav->ctable);
    if (!c || c->eof()) return;
    // The second button, " Da ", gives 2; any other answer leaves the item alone.
    if (shell::dialog(QStringLiteral("Sigurni ste da želite obrisati zapis ?"), QStringLiteral("Pazite"), QStringLiteral(" Ne "),
                      QStringLiteral(" Da "))
        != 2)
        return;
    session.select(tool_stav->ctable);
    const engine::BufferSnapshot before = c->snapshot();
    const int recno = c->recno();
    QString why;
    // The write runs only if deleteRow succeeded. When either step fails, the snapshot taken
    // before the delete restores the buffer and the cursor returns to the same record.
    if (!c->deleteRow() || !masterwrite::write(tool_stav->ctable, &why)) {
        c->restore(before);
        c->goTo(recno);
        shell::dialog(QStringLiteral(" Brisanje nije uspjelo ! "), QStringLiteral("Pazite"), QStringLiteral(" Ok "));
    }
    refresh_stavke();
}

// Returns true for a key it has used. Both in-place edits hide tool_stav, which is how the first
// test detects them. Escape works with or without modifiers; the letters need Ctrl.
bool onetomany::mapKey(int key, Qt::KeyboardModifiers modifiers)
{
    // While a header or an item is edited in place the keys are the entry's own.
    if (!tool_stav->isVisible()) return false;
    if (key == Qt::Key_Escape) {
        izlaz();
        return true;
    }
    if (!(modifiers & Qt::ControlModifier)) return false;
    switch (key) {
    case Qt::Key_C: copytoclipboard(); return true;
    // The keys click the toolbar buttons, so they take the same route as the mouse, and a disabled
    // button ignores them.
    case Qt::Key_N: tool_stav->button(QStringLiteral("add"))->click(); return true;
    case Qt::Key_I: tool_stav->button(QStringLiteral("edit"))->click(); return true;
    case Qt::Key_B: tool_stav->button(QStringLiteral("delete"))->click(); return true;
    case Qt::Key_P: tool_stav->button(QStringLiteral("print"))->click(); return true;
    default: return false;
    }
}

} // namespace auxui
