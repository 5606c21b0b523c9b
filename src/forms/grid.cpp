/*
 * Shows a data cursor in a table and keeps the table's current row and the cursor's record in step
 * both ways. A move in the view goes through currentChanged, which asks BeforeRowColChange, moves
 * the cursor and then tells the formset; a move of the cursor comes back through onPointerMoved.
 * The flag syncing_ separates the two, and lastRecno_ keeps one move from being announced twice.
 * Columns are made by setgrid and turned into model columns by rebind, in that order. Cells whose
 * entry was refused are remembered by record and column, and procdataentry checks them again.
 */
#include "grid.h"

#include "dataentrybox.h"
#include "formsetlink.h"
#include "formview.h"
#include "griddelegate.h"
#include "standardform.h"
#include "standardformwidget.h"
#include "stdcontrols.h"

#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/expression.h"
#include "shell/datadictionary.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace forms {

using engine::Value;

// --- header --------------------------------------------------------------------------------

xhdrstd::xhdrstd(xclmnstd *column) : QObject(column) { setObjectName(QStringLiteral("hdr")); }

xclmnstd *xhdrstd::column() const { return static_cast<xclmnstd *>(parent()); }

// The caption is stored first because rebind reads it back into the model; the model gets it at
// once only if the column is already in the grid's list.
void xhdrstd::setCaption(const QString &caption)
{
    caption_ = caption;
    xclmnstd *c = column();
    if (xgrdstd *grid = c->grid(); grid && c->index() >= 0) grid->cursorModel()->setColumnCaption(c->index(), caption);
}

bool xhdrstd::Click()
{
    settag();
    return true;
}

// Orders the cursor by the tag whose key is this column's field and returns the tag's number,
// counted from 1. Without a matching tag it sets an empty order and returns 0; without a cursor it
// returns 0 and changes nothing.
int xhdrstd::settag()
{
    xgrdstd *grid = column()->grid();
    const QString source = column()->controlsource();
    // "database!alias.field" or "alias.field".
    const int bang = source.indexOf(QLatin1Char('!'));
    const int dot = source.indexOf(QLatin1Char('.'));
    // For "data!customer.name" bang is 4 and dot is 13, so alias is the 8 characters from position
    // 5, "customer", and field is "NAME". A source without a dot leaves both empty.
    const QString alias = dot < 0 ? QString()
                          : bang >= 0 && bang < dot ? source.mid(bang + 1, dot - bang - 1)
                                                    : source.left(dot);
    const QString field = dot < 0 ? QString() : source.mid(dot + 1).toUpper();
    engine::Cursor *c = grid && grid->session() ? grid->session()->cursor(engine::alltrim(alias)) : nullptr;
    if (!c) return 0;
    int number = 0;
    const QStringList tags = c->tagNames();
    // The first tag whose whole key is the bare field wins; a key such as "name+city" does not
    // match NAME.
    for (int i = 0; i < tags.size(); ++i) {
        // Field names ignore letter case, so a key written "naziv" is the field NAZIV.
        if (c->tagExpression(tags[i]).trimmed().toUpper() == field) {
            number = i + 1;
            break;
        }
    }
    c->setOrder(number > 0 ? tags[number - 1] : QString());
    grid->refresh();
    return number;
}

// --- column --------------------------------------------------------------------------------

xclmnstd::xclmnstd(xgrdstd *grid, const QString &name) : QObject(grid), header_(new xhdrstd(this))
{
    setObjectName(name);
}

xgrdstd *xclmnstd::grid() const { return static_cast<xgrdstd *>(parent()); }

// Position in the grid's column list, which is also the model column because rebind passes the
// fields in list order. Dragging a header does not change it. A column not in the list gives -1.
int xclmnstd::index() const
{
    const QList<xclmnstd *> all = grid()->columns();
    return int(all.indexOf(const_cast<xclmnstd *>(this)));
}

void xclmnstd::setControlsource(const QString &source) { controlsource_ = source; }

int xclmnstd::width() const { return width_; }

// The width is kept even while the model has no such column; rebind applies it later.
void xclmnstd::setWidth(int width)
{
    width_ = width;
    if (const int i = index(); i >= 0 && i < grid()->cursorModel()->columnCount()) grid()->setColumnWidth(i, width);
}

// Position on screen, counted from 1: the first column dragged to third place keeps index 0 and
// has order 3. A header without that section gives -1 + 1 = 0.
int xclmnstd::columnOrder() const
{
    const int i = index();
    return i < 0 ? 0 : grid()->horizontalHeader()->visualIndex(i) + 1;
}

void xclmnstd::setCurrentControl(CellEditorFactory factory, const QString &settings)
{
    factory_ = std::move(factory);
    cellSettings_ = settings;
}

// Sets the rule for this one column, but the condition text is kept once for the whole grid, so
// setBoldRows is the way to keep all columns alike. A condition that does not parse returns false
// and leaves the former rule and text in place.
bool xclmnstd::setDynamicFontBold(const QString &condition, QString *error)
{
    const int i = index();
    base::CursorModel *model = grid()->cursorModel();
    if (condition.trimmed().isEmpty()) {
        grid()->boldCriteria_.clear();
        model->setBoldRule(i, nullptr);
        return true;
    }
    auto expr = engine::Expression::parse(condition, error);
    if (!expr) return false;
    xgrdstd *g = grid();
    g->boldCriteria_ = condition;
    // The rule owns a copy of the parsed expression but looks the cursor up at each call, so it
    // holds no pointer to a cursor that may be closed.
    model->setBoldRule(i, [g, e = *expr](int recno) {
        engine::Cursor *c = g->cursor();
        return c && c->evaluate(e, recno).toBool();
    });
    return true;
}

void xclmnstd::Init()
{
    // The user settings store is switched off: nothing saved comes back, the built layout stays.
}

void xclmnstd::parseparam(const std::vector<ParamRow> &rows, const TemplateReader &templates)
{
    forms::parseparam(props_, rows, templates);
    if (props_.has(QStringLiteral("Width"))) setWidth(int(props_.value(QStringLiteral("Width")).toNumber()));
    if (props_.has(QStringLiteral("ColumnOrder"))) {
        const int order = int(props_.value(QStringLiteral("ColumnOrder")).toNumber());
        QHeaderView *h = grid()->horizontalHeader();
        // ColumnOrder counts from 1: 3 moves the section from wherever it is shown to visual index
        // 2. Orders below 1 or above the section count are ignored.
        if (const int i = index(); i >= 0 && order >= 1 && order <= h->count()) h->moveSection(h->visualIndex(i), order - 1);
    }
}

// --- standard grid -------------------------------------------------------------------------

xgrdstd::xgrdstd(QWidget *parent)
    : QTableView(parent), model_(new base::CursorModel(this)), delegate_(new GridCellDelegate(this))
{
    addResizeSetting(this);
    setProperty("resizemode", QStringLiteral("S"));
    setProperty("resizefixedpoints", QStringLiteral("LRTB"));
    setModel(model_);
    model_->anchorView(this);
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // Fixed row height: the view never measures rows, whatever the cursor's size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(base::CursorModel::kRowHeight);
    verticalHeader()->hide();
    // Dragging changes only the visual order; sectionClicked still reports the logical index,
    // which columnOf needs.
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (xclmnstd *c = columnOf(logical)) c->header()->Click();
    });
    connect(model_, &base::CursorModel::pointerMoved, this, &xgrdstd::onPointerMoved);
    // This connection must come after setModel: Qt calls slots in the order they were connected,
    // so the view resets first and the row selected here survives.
    connect(model_, &QAbstractItemModel::modelReset, this, &xgrdstd::syncToCursor);
}

xgrdstd::~xgrdstd() = default;

void xgrdstd::setForm(StandardForm *form) { form_ = form; }

// A form given by setForm wins; otherwise the nearest StandardFormWidget above is searched at each
// call, so a grid moved to another window finds its new form.
StandardForm *xgrdstd::form() const
{
    if (form_) return form_;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *formWidget = qobject_cast<StandardFormWidget *>(w)) return &formWidget->form();
    return nullptr;
}

FormsetLink *xgrdstd::formset() const
{
    StandardForm *f = form();
    return f ? f->formset() : nullptr;
}

QObject *xgrdstd::formObject() const
{
    if (StandardForm *f = form()) return f;
    return window();
}

// The session is chosen once, here: the one given, else the form's, else the current one. Without
// a given session the grid must therefore already sit in its form or know it through setForm. The
// rows change only with init or rebind.
void xgrdstd::setRecordSource(const QString &alias, engine::DataSession *session)
{
    recordSource_ = alias;
    if (!session) session = form() ? &form()->session() : &engine::DataSession::current();
    session_ = session;
}

engine::Cursor *xgrdstd::cursor() const
{
    return session_ && !recordSource_.trimmed().isEmpty() ? session_->cursor(recordSource_.trimmed()) : nullptr;
}

QList<xclmnstd *> xgrdstd::columns() const { return QList<xclmnstd *>(columns_.begin(), columns_.end()); }

xclmnstd *xgrdstd::addColumn(const QString &name)
{
    auto *c = new xclmnstd(this, name);
    columns_.push_back(c);
    return c;
}

// The model is emptied first, so no shown column is left without its object. Deleting a column
// also deletes its header, a child object.
void xgrdstd::removeColumns()
{
    model_->clear();
    for (xclmnstd *c : columns_) delete c;
    columns_.clear();
}

xclmnstd *xgrdstd::columnAtPosition(int position) const
{
    for (xclmnstd *c : columns_)
        if (c->columnOrder() == position) return c;
    return nullptr;
}

// Counts from 1 in screen order. 0 means there are no columns; 1 is also the answer when no cell
// is current.
int xgrdstd::activeColumn() const
{
    if (columns_.empty()) return 0;
    const QModelIndex current = currentIndex();
    return current.isValid() ? horizontalHeader()->visualIndex(current.column()) + 1 : 1;
}

xclmnstd *xgrdstd::columnOf(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < int(columns_.size()) ? columns_[std::size_t(modelColumn)] : nullptr;
}

void xgrdstd::setDefaultEditorFactory(CellEditorFactory factory) { delegate_->setDefaultFactory(std::move(factory)); }

// Binds the model anew from the column objects, which keep captions and widths across it. Without
// a cursor or columns the model is left empty, and a width of 0 leaves the view's own. The bold
// condition is passed as a copy because setDynamicFontBold writes boldCriteria_ while its argument
// is in use.
void xgrdstd::rebind()
{
    QStringList fields;
    for (xclmnstd *c : columns_) fields << c->controlsource();
    engine::Cursor *c = cursor();
    if (!c || columns_.empty()) {
        model_->clear();
        return;
    }
    model_->setCursor(session_, recordSource_.trimmed(), fields);
    for (int i = 0; i < int(columns_.size()) && i < model_->columnCount(); ++i) {
        xclmnstd *column = columns_[std::size_t(i)];
        model_->setColumnCaption(i, column->header()->caption());
        if (column->width() > 0) setColumnWidth(i, column->width());
    }
    // The model starts without bold rules: the rows shown in bold stay so.
    if (!boldCriteria_.trimmed().isEmpty()) setBoldRows(QString(boldCriteria_));
    syncToCursor();
}

// setgrid comes first because rebind reads the fields from the columns it creates. The result is
// that of fillwithdata alone.
bool xgrdstd::init()
{
    setgrid();
    rebind();
    setlayout();
    return fillwithdata();
}

// A dictionary caption that is not text or is blank gives way to the field name.
QString xgrdstd::fieldCaption(const QString &controlsource, const QString &fieldName) const
{
    const Value caption = shell::DBGetFldProp(controlsource, QStringLiteral("CAPTION"));
    return caption.isText() && !engine::alltrim(caption.toText()).isEmpty() ? engine::alltrim(caption.toText()) : fieldName;
}

// Replaces all columns by one read-only column per cursor field, in field order; without a cursor
// the grid ends with none.
void xgrdstd::setgrid()
{
    removeColumns();
    engine::Cursor *c = cursor();
    if (!c) return;
    const QString alias = recordSource_.trimmed();
    for (int f = 0; f < c->fieldCount(); ++f) {
        const engine::FieldDef &def = c->fields()[std::size_t(f)];
        xclmnstd *column = addColumn(QStringLiteral("column%1").arg(f + 1));
        column->setControlsource(alias + QLatin1Char('.') + def.name);
        column->Init();
        // A field 20 wide gets 20 * 7 + 10 = 150 pixels, unless the column already has a width.
        if (column->width() == 0) column->setWidth(def.width * 7 + 10);
        column->header()->setCaption(fieldCaption(column->controlsource(), def.name));
        column->setReadonly(true);
    }
}

void xgrdstd::parseparam(const std::vector<ParamRow> &rows, const TemplateReader &templates)
{
    forms::parseparam(props_, rows, templates);
}

// Releases what hangs on the cells' controls first, then the windows in the grid's own link slots.
// A kept editor that is also open is handled once.
void xgrdstd::releaselinkedobject()
{
    QList<QWidget *> controls = delegate_->openEditors();
    for (xclmnstd *column : columns_)
        if (QWidget *kept = column->keptEditor(); kept && !controls.contains(kept)) controls << kept;
    // The method is looked up by name at run time, so editors need no common base class; those
    // without it are skipped.
    for (QWidget *editor : controls)
        if (editor->metaObject()->indexOfMethod("releaselinkedobject()") >= 0)
            QMetaObject::invokeMethod(editor, "releaselinkedobject");
    for (const char *slot : {"oLinkedObject", "oSearchObject", "oPrintObject"}) {
        QObject *linked = props_.object(QString::fromLatin1(slot));
        if (!linked) continue;
        if (auto *f = qobject_cast<StandardForm *>(linked)) {
            f->release();
        } else if (auto *widget = qobject_cast<QWidget *>(linked)) {
            widget->close();
            // The deferred delete lets the window finish if this call came from its own code.
            widget->deleteLater();
        }
        props_.setObject(QString::fromLatin1(slot), nullptr);
    }
}

bool xgrdstd::dynfontbold() const
{
    engine::Cursor *c = cursor();
    if (!c || c->eof() || boldCriteria_.trimmed().isEmpty()) return false;
    const auto expr = engine::Expression::parse(boldCriteria_);
    return expr && c->evaluate(*expr, c->recno()).toBool();
}

// All columns or none: if one refuses the condition, the rule is taken off each of them, so no row
// is bold in part. The argument must not be boldCriteria_ itself, which the columns rewrite.
bool xgrdstd::setBoldRows(const QString &condition)
{
    bool ok = true;
    for (xclmnstd *column : columns_)
        if (!column->setDynamicFontBold(condition)) ok = false;
    if (!ok)
        for (xclmnstd *column : columns_) column->setDynamicFontBold(QString());
    return ok;
}

// Cells are keyed by record number and model column, so a mark stays with its record when the rows
// are reordered. A later accepted edit removes it.
void xgrdstd::noteCellEdit(int recno, int modelColumn, bool refused)
{
    if (recno <= 0) return;
    if (refused)
        refusedCells_.insert({recno, modelColumn});
    else
        refusedCells_.erase({recno, modelColumn});
}

bool xgrdstd::hasRefusedCells() const { return !refusedCells_.empty() || delegate_->holdsRefusedEdit(); }

bool xgrdstd::isRefusedCell(int recno, int modelColumn) const { return refusedCells_.count({recno, modelColumn}) > 0; }

// Only false acts, and it clears the whole set; marks are added cell by cell in noteCellEdit.
void xgrdstd::setRefusedCellsMark(bool refused)
{
    if (!refused) refusedCells_.clear();
}

void xgrdstd::storeOpenEdits()
{
    for (QWidget *editor : delegate_->openEditors()) {
        commitData(editor);
        // A cell whose typing cannot be written stays open with it, red.
        if (delegate_->refusalOf(editor).isEmpty()) closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Checks the marked cells again, lowest record number first since the set is sorted. The first
// refusal ends the loop, with that cell and those after it still marked.
bool xgrdstd::procdataentry()
{
    engine::Cursor *c = cursor();
    const QList<QWidget *> open = delegate_->openEditors();
    // An open plain cell with typing that cannot be written refuses the save; it keeps its text.
    for (QWidget *editor : open)
        if (!delegate_->refusalOf(editor).isEmpty()) return false;
    if (!c || refusedCells_.empty()) return true;
    // At the end of the cursor there is no record to return to; 0 stands for that, and the cursor
    // then stays on the record checked last.
    const int remembered = c->eof() ? 0 : c->recno();
    bool ok = true;
    // The loop runs over a copy because it erases from refusedCells_, which would invalidate its
    // iterator.
    const std::set<std::pair<int, int>> cells = refusedCells_;
    for (const auto &[recno, modelColumn] : cells) {
        xclmnstd *column = columnOf(modelColumn);
        auto *box = column ? qobject_cast<DataEntryBox *>(column->keptEditor()) : nullptr;
        const int field = model_->fieldAt(modelColumn);
        if (!box || field < 0 || !c->isVisible(recno)) {
            refusedCells_.erase({recno, modelColumn}); // the row or its control is gone
            continue;
        }
        if (open.contains(box)) continue; // the open cell is checked as the box it is
        // The cell's control checks the cell's value on the cell's row, as when it was left.
        c->goTo(recno);
        // The kept control serves the whole column and may still show another row's value, so this
        // cell's value is loaded before the check.
        box->showStored(c->value(field));
        box->setRefusedMark(true);
        const bool accepted = box->procdataentry();
        box->setRefusedMark(false); // the hidden control holds no value of its own
        if (accepted) {
            refusedCells_.erase({recno, modelColumn});
        } else {
            ok = false;
            break;
        }
    }
    if (remembered > 0 && c->recno() != remembered) c->goTo(remembered);
    return ok;
}

// Vetoes row moves only; a change of column passes, as does a move under llocalnavigation or
// outside a formset. An answer that is not logical permits the move. FormsetLink's own
// getdatasourceprop answers a logical false, so a formset must override it for its grids to change
// rows this way.
bool xgrdstd::BeforeRowColChange(int)
{
    if (!rowMoved_ || llocalnavigation) return true;
    FormsetLink *fs = formset();
    if (!fs) return true;
    const Value can = fs->getdatasourceprop(recordSource_.trimmed(), QStringLiteral("LCANNAVIGATE"));
    return !can.isLogical() || can.toBool();
}

// Tells the formset only while currentChanged or takeCursorRow holds rowMoved_ set.
void xgrdstd::AfterRowColChange(int)
{
    if (!rowMoved_) return;
    if (FormsetLink *fs = formset()) fs->rowchanged(engine::alltrim(recordSource_));
}

// Turns a new current cell into a cursor move. With the cursor on record 7, choosing the row of
// record 12 asks BeforeRowColChange, runs goTo(12), tells the formset and emits true. Another
// column of record 7 skips goTo and emits false.
void xgrdstd::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!syncing_ && current.isValid() && previous.isValid() && current != previous && keepRefusedCell(previous)) return;
    QTableView::currentChanged(current, previous);
    // Under syncing_ the highlight is only following the cursor or being put back, so there is
    // nothing to ask or move.
    if (syncing_) return;
    engine::Cursor *c = model_->cursor();
    if (!c || !current.isValid()) return;
    const int recno = model_->recnoAt(current.row());
    const int column = current.column();
    // Set before the two hooks because both read it.
    rowMoved_ = c->eof() || recno != c->recno();
    const bool allowed = BeforeRowColChange(column) && (!rowMoved_ || c->goTo(recno));
    if (!allowed) {
        rowMoved_ = false;
        // The highlight returns to the row of the cursor's record, in the column it came from; if
        // that record has no row, the selection is cleared. The flag keeps the nested
        // currentChanged from taking this for a new move.
        syncing_ = true;
        const int row = c->eof() ? -1 : model_->rowOfRecno(c->recno());
        if (row >= 0)
            selectionModel()->setCurrentIndex(model_->index(row, previous.isValid() ? previous.column() : column),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selectionModel()->clear();
        syncing_ = false;
        return;
    }
    // goTo can lead onPointerMoved to post an announcement; noting the record here makes
    // announceMovedRow find nothing new.
    lastRecno_ = c->recno();
    // The copy carries the answer to the signal, so rowMoved_ is already cleared when a slot moves
    // the grid again.
    const bool moved = rowMoved_;
    AfterRowColChange(column);
    rowMoved_ = false;
    emit rowColChanged(column, moved);
}

// More than a query: on finding a refused editor it beeps and gives it the focus. Callers test it
// last, once it is certain that the move would leave the cell.
QWidget *xgrdstd::holdRefusedCell()
{
    QWidget *refused = nullptr;
    for (QWidget *editor : delegate_->openEditors())
        if (!delegate_->refusalOf(editor).isEmpty()) refused = editor;
    if (!refused) return nullptr;
    // The view would store the cell and close it on a move: the typing it cannot write would
    // be gone unseen. The cell stays current and open, red, for the user to mend or to give up
    // with Esc, as Enter and Tab there do nothing.
    QApplication::beep();
    refused->setFocus(Qt::OtherFocusReason);
    return refused;
}

bool xgrdstd::keepRefusedCell(const QModelIndex &cell)
{
    // A move by code reaches here after the selection moved: it goes back to the cell.
    if (!holdRefusedCell()) return false;
    // Without the flag, going back to the cell would itself run through currentChanged as a move.
    syncing_ = true;
    selectionModel()->setCurrentIndex(cell, selectionBehavior() == QAbstractItemView::SelectRows
                                                ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                : QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
    return true;
}

// Keyboard moves are stopped here and mouse presses in mousePressEvent, before the view acts;
// currentChanged catches moves by code.
QModelIndex xgrdstd::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableView::moveCursor(action, modifiers);
    // Refused before the view moves anything, so the highlight stays with the open cell too.
    if (to.isValid() && to != currentIndex() && holdRefusedCell()) return currentIndex();
    return to;
}

void xgrdstd::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at != currentIndex() && holdRefusedCell()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Moves the highlight to the given model row; a negative row clears it. The call is ignored while
// syncing_ or holdRow_ is set.
void xgrdstd::onPointerMoved(int row)
{
    if (syncing_ || holdRow_) return;
    syncing_ = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        // The current column, else the first one shown: a row made current in a hidden column
        // (a key the list does not show) would take no keys to move it.
        int column = currentIndex().isValid() && !isColumnHidden(currentIndex().column()) ? currentIndex().column() : -1;
        for (int visual = 0; column < 0 && visual < horizontalHeader()->count(); ++visual)
            if (!isColumnHidden(horizontalHeader()->logicalIndex(visual))) column = horizontalHeader()->logicalIndex(visual);
        // With all columns hidden, column is still -1 and becomes 0.
        const QModelIndex target = model_->index(row, std::max(column, 0));
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
        // Code moved the cursor (a search, a toolbar move, F8): once it has settled, the grid
        // raises the change of row, so that whatever shows the current row follows the list.
        // The move itself has moved the tables tied to the alias; the grid does not again.
        if (!announcePending_) {
            announcePending_ = true;
            QTimer::singleShot(0, this, &xgrdstd::announceMovedRow);
        }
    }
    syncing_ = false;
}

// Runs later from the event loop, so the state is tested again. Moves from record 5 to 9 and on to
// 12 in one go give one signal, for 12; a move away and back to 5 gives none.
void xgrdstd::announceMovedRow()
{
    announcePending_ = false;
    if (syncing_ || holdRow_) return;
    engine::Cursor *c = model_->cursor();
    if (!c || c->eof() || c->recno() == lastRecno_ || model_->rowOfRecno(c->recno()) < 0) return;
    lastRecno_ = c->recno();
    emit rowColChanged(currentIndex().isValid() ? currentIndex().column() : 0, true);
}

// Works even from within a sync: syncing_ is lifted for the call, since onPointerMoved would
// return at once otherwise, and then restored.
void xgrdstd::syncToCursor()
{
    engine::Cursor *c = model_->cursor();
    const bool wasSyncing = syncing_;
    syncing_ = false;
    onPointerMoved(c && !c->eof() ? model_->rowOfRecno(c->recno()) : -1);
    syncing_ = wasSyncing;
}

void xgrdstd::refresh()
{
    model_->refresh();
}

// Unlike announceMovedRow, this runs at once and calls AfterRowColChange too, so the formset can
// move the tables that follow. BeforeRowColChange is not asked because the cursor has already
// moved.
void xgrdstd::takeCursorRow()
{
    syncToCursor();
    engine::Cursor *c = model_->cursor();
    if (!c || c->eof() || c->recno() == lastRecno_) return;
    // Recorded before the hook and the signal, so the announcement syncToCursor may just have
    // posted finds nothing new.
    lastRecno_ = c->recno();
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    rowMoved_ = true;
    AfterRowColChange(column);
    rowMoved_ = false;
    emit rowColChanged(column, true);
}

// For a cursor moved while a cell is open: the editor belongs to the old row, so it is closed, the
// row is taken and the same column opened on the new row. closeEditor does not store the typing;
// what must be kept has to be written before the call.
void xgrdstd::takeCursorRow(QWidget *cellEditor)
{
    engine::Cursor *c = model_->cursor();
    const QModelIndex cell = currentIndex();
    const bool open = cellEditor && delegate_->openEditors().contains(cellEditor);
    if (!open || !c || c->eof() || !cell.isValid() || model_->recnoAt(cell.row()) == c->recno()) {
        takeCursorRow();
        return;
    }
    // Read before closing, which takes the focus away; an editor without focus is not opened
    // again.
    const bool hadFocus = cellEditor->hasFocus();
    closeEditor(cellEditor, QAbstractItemDelegate::NoHint);
    takeCursorRow();
    const QModelIndex moved = currentIndex();
    if (hadFocus && moved.isValid()) edit(model_->index(moved.row(), cell.column()));
}

// Catches up when the cursor stands on a record not yet announced, for instance after moves
// ignored under holdRow_.
void xgrdstd::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    takeCursorRow();
}

// FormView is no widget, so the cast succeeds only for a view that is a QWidget as well. The
// result is also false when no grid has the name or the condition does not parse.
bool showBoldRows(StandardForm *listForm, const QString &condition)
{
    auto *window = listForm ? dynamic_cast<QWidget *>(listForm->view()) : nullptr;
    if (!window) return false;
    for (xgrdstd *grid : window->findChildren<xgrdstd *>())
        if (grid->objectName().compare(QLatin1String("browsegrid"), Qt::CaseInsensitive) == 0)
            return grid->setBoldRows(condition);
    return false;
}

// --- list grid -----------------------------------------------------------------------------

xgrdlist::xgrdlist(QWidget *parent) : QTableView(parent), model_(new base::CursorModel(this))
{
    addResizeSetting(this);
    setModel(model_);
    model_->anchorView(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    setWordWrap(false);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(base::CursorModel::kRowHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Binds the model at once, to a single field, where xgrdstd waits for rebind.
void xgrdlist::setRecordSource(const QString &alias, const QString &field, engine::DataSession *session)
{
    model_->setCursor(session ? session : &engine::DataSession::current(), alias, {field});
}

// Belongs after setRecordSource, since without a model column no width is set. A grid 200 pixels
// wide with a 16-pixel scroll bar gets a column of 184; the height is nrows rows plus the frame
// above and below.
void xgrdlist::init()
{
    const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (model_->columnCount() > 0) setColumnWidth(0, std::max(0, width() - scrollWidth));
    setFixedHeight(base::CursorModel::kRowHeight * nrows + 2 * frameWidth());
}

} // namespace forms

namespace forms {

void fitColumnsToContents(xgrdstd &grid)
{
    // Polishing applies the style sheet's fonts and margins, on which the measurements below
    // depend.
    grid.ensurePolished();
    grid.horizontalHeader()->ensurePolished();
    QHeaderView *header = grid.horizontalHeader();
    // The header's own hint can fall short of its caption under a style sheet: the caption's
    // width with the style's margins on both sides counts too.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The last section on screen, which after dragging need not be the last model column.
    const int last = header->logicalIndex(header->count() - 1);
    for (int i = 0; i < grid.model()->columnCount(); ++i) {
        // The last column takes the width the others leave; a width of its own would push it out.
        if (i == last && header->stretchLastSection()) continue;
        const int caption = header->fontMetrics().horizontalAdvance(grid.model()->headerData(i, Qt::Horizontal).toString()) + margins;
        // The cast is needed because QTableView makes sizeHintForColumn protected while
        // QAbstractItemView has it public. A header hint of 52, a caption of 58 and cells of 40
        // give 58.
        const int needed = std::max({header->sectionSizeHint(i), caption, static_cast<QAbstractItemView &>(grid).sizeHintForColumn(i)});
        // Columns only grow: with 58 needed, 45 becomes 58 and 70 stays. Going through the column
        // object lets rebind restore the width.
        if (xclmnstd *column = grid.columnOf(i); column && grid.columnWidth(i) < needed) column->setWidth(needed);
    }
}

} // namespace forms
