/*
 * Turns a text description of columns into a working grid over a cursor, with check boxes, wrapped
 * memos, search boxes and optional editing. `gridini` parses the description into `built_`, and a
 * proxy model then takes its rows from the base grid's cursor model and its columns from `built_`.
 * Cell values are read by record number, either straight from a field or by evaluating an
 * expression on that row. The current cell and the cursor's record pointer follow each other:
 * moving in the grid moves the pointer, and a search that moves the pointer moves the grid. A
 * rebuild discards the column layout and the editable marks, so columns must be made editable
 * after `gridini`.
 */
#include "sgrid.h"

#include "ingrid.h"

#include "base/cursormodel.h"
#include "base/widthvalidator.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>

namespace auxui {

namespace {

// Pixels reckoned per character when the init string gives a column no width.
constexpr int kCharWidth = 7;
constexpr int kFontPoints = 9;
constexpr int kHeaderHeight = 29;
// The width in pixels for a column that has no field size to go by, before its caption is
// considered.
constexpr int kNoFieldWidth = 70;

/// The cell text of a value: texts without their padding, the rest in the value text form.
QString cellText(const engine::Value &v)
{
    if (v.isText()) return engine::rtrim(v.toText());
    return engine::valueText(v);
}

/// The column controls: check boxes and memos are drawn in every row; the text boxes act in the
/// current cell only, which a read-only grid draws as plain text.
class ColumnDelegate : public QStyledItemDelegate {
public:
    /// `textWidth`: the width of the C(n) field the column edits, 0 for any other column.
    ColumnDelegate(ColumnControl control, int textWidth, QObject *parent)
        : QStyledItemDelegate(parent), control_(control), textWidth_(textWidth)
    {
    }

    // The box of a text cell takes no more characters than the field holds: a longer text would
    // be written cut to the field's width.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && textWidth_ > 0) base::limitToCharacters(*line, textWidth_);
        return editor;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (control_ != ColumnControl::Memo) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With the text removed, the style draws only the background and the selection; the text
        // is then drawn below, wrapped and starting at the top, which the standard cell drawing
        // would not do here.
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter);
        // The painter is shared with the other cells, so the changed pen must not outlast this
        // one.
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(opt.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    ColumnControl control_;
    int textWidth_;
};

} // namespace

/// The grid's columns over the rows of the record source as the base grid's cursor model lists
/// them: one column per built column, its source's value per row.
class SgridModel : public QIdentityProxyModel {
public:
    SgridModel(sgrid *grid) : QIdentityProxyModel(grid), grid_(grid) {}

    // Indexes are created here and not derived from the source, because this model can have more
    // or fewer columns than its source.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(grid_->built_.size());
    }
    // Rows map one to one, but columns have no true counterpart, so the column is clamped to the
    // last one of the source: with 3 source columns, column 5 maps to column 2. That keeps the
    // index valid; the cell values do not depend on it, since `data` reads them through the grid.
    QModelIndex mapToSource(const QModelIndex &proxy) const override
    {
        if (!proxy.isValid() || !sourceModel() || sourceModel()->columnCount() == 0) return {};
        return sourceModel()->index(proxy.row(), qMin(proxy.column(), sourceModel()->columnCount() - 1));
    }
    QModelIndex mapFromSource(const QModelIndex &source) const override
    {
        if (!source.isValid() || columnCount() == 0) return {};
        return createIndex(source.row(), qMin(source.column(), columnCount() - 1));
    }
    // An editable check box column is made checkable and not editable, so a click toggles it
    // without opening an editor.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->isColumnEditable(index.column()))
            f |= grid_->built_[index.column()].control == ColumnControl::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }
    // Writes one cell to the cursor's record and returns false, with nothing changed, when the
    // role does not suit the control, the typed text does not fit the field or the cursor refuses
    // the value.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || !grid_->isColumnEditable(index.column())) return false;
        const SgridColumn &col = grid_->built_[index.column()];
        engine::Cursor *c = grid_->recordCursor();
        const int recno = grid_->cursorModel()->recnoAt(index.row());
        if (!c || recno < 1) return false;
        // The index is valid here because `setColumnEditable` turns away columns without a field
        // of the grid's own cursor.
        const engine::FieldDef &def = c->fields()[std::size_t(col.fieldIndex)];
        engine::Value v;
        if (col.control == ColumnControl::CheckBox) {
            if (role != Qt::CheckStateRole) return false;
            const bool ticked = value.toInt() == Qt::Checked;
            // A box over a numeric field stores 1 or 0; a logical field gets a logical value.
            v = def.type == engine::Type::Logical ? engine::Value::logical(ticked) : engine::Value::integer(ticked ? 1 : 0);
        } else {
            if (role != Qt::EditRole) return false;
            const std::optional<engine::Value> typed = base::CursorModel::typedCellValue(def, value.toString());
            if (!typed) return false;
            v = *typed;
        }
        if (!c->replaceAt(recno, col.fieldIndex, v)) return false;
        // The whole row is announced, since expression columns may be computed from the field just
        // written.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        return true;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.column() >= int(grid_->built_.size())) return {};
        const SgridColumn &col = grid_->built_[index.column()];
        const int recno = grid_->cursorModel()->recnoAt(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // A check box cell has no text; its state is given under the check state role only.
            if (col.control == ColumnControl::CheckBox) return {};
            return cellText(grid_->columnValue(index.column(), recno));
        case Qt::CheckStateRole:
            if (col.control != ColumnControl::CheckBox) return {};
            // Any value the engine does not count as empty shows as ticked.
            return grid_->columnValue(index.column(), recno).isEmpty() ? Qt::Unchecked : Qt::Checked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((col.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(grid_->built_.size())) return {};
        if (role == Qt::DisplayRole) return grid_->headerText(section);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }
    void setSourceModel(QAbstractItemModel *source) override
    {
        // `gridini` passes the same model on each rebuild; returning early avoids connecting the
        // signal below a second time.
        if (source == sourceModel()) return;
        QIdentityProxyModel::setSourceModel(source);
        // A changed row repaints every column, whatever source columns the change named.
        connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            if (columnCount() > 0 && from.isValid() && to.isValid())
                emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
        });
    }
    void headerChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    // The column count comes from `built_`, whose changes send no signal, so a reset makes the
    // attached view read everything again.
    void rebuilt()
    {
        beginResetModel();
        endResetModel();
    }

private:
    sgrid *grid_;
};

// The grid starts hidden with a closed header; `gridini` shows it once it has columns.
sgrid::sgrid(QWidget *parent) : base::ubxgrid(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setFixedHeight(0);
    // Widths are the init string's pixels, however narrow.
    horizontalHeader()->setMinimumSectionSize(1);
    setTabKeyNavigation(true);
    hide();
}

sgrid::~sgrid() = default;

// The last key is kept as a dynamic property of the window, so it is shared by the widgets of that
// form. It reads 0 before a key was stored or when there is no form.
int sgrid::lastKey(const QWidget *form) { return form ? form->property("lastkey").toInt() : 0; }

void sgrid::setLastKey(QWidget *form, int key)
{
    if (form) form->setProperty("lastkey", key);
}

engine::Cursor *sgrid::recordCursor() const
{
    // The cursor the grid shows; while the grid has let go of it (around a query), the one of
    // its record source in the current session.
    if (engine::Cursor *shown = cursorModel()->cursor()) return shown;
    return engine::DataSession::current().cursor(recordSource());
}

// A given width counts by its leading integer: "120px" is 120, and text without one is 0.
// Otherwise the larger of field and caption decides: a field of 4 characters under "Lokacija"
// gives max(28, 56) = 56, and a column without a field size gets at least 70.
int sgrid::pieceWidth(const InitPiece &piece, const QString &caption, int fieldSize)
{
    if (!piece.width.isEmpty()) {
        static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+"));
        const auto m = number.match(piece.width);
        return m.hasMatch() ? m.captured().trimmed().toInt() : 0;
    }
    const int width = fieldSize > 0 ? fieldSize * kCharWidth : kNoFieldWidth;
    return qMax(width, int(caption.size()) * kCharWidth);
}

// An argument left out keeps the value of the previous call, so the grid can be rebuilt from what
// it already knows. A blank record source falls back to the one the base grid has.
void sgrid::gridini(const std::optional<QString> &recordsource, const std::optional<QString> &initstring)
{
    // Nothing of an earlier layout survives a rebuild.
    for (int i = 0; i < int(built_.size()); ++i) {
        // The view does not own its column delegates, so the old ones are deleted by hand. This
        // has to happen while `built_` still has its old size, which bounds the loop.
        delete itemDelegateForColumn(i);
        setItemDelegateForColumn(i, nullptr);
    }
    if (recordsource) cRecordSource = *recordsource;
    if (initstring) cInitGridString = *initstring;
    if (cRecordSource.trimmed().isEmpty()) cRecordSource = recordSource();
    QFont font = QApplication::font();
    font.setPointSize(kFontPoints);
    setFont(font);
    horizontalHeader()->setFont(font);
    built_.clear();
    editable_.clear();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (cInitGridString.trimmed().isEmpty()) {
        // Only the content decides the widths; the header row stays closed.
        columns.clear();
        // The base cursor model is shown directly here, without the proxy, because there are no
        // built columns for it to offer.
        setModel(cursorModel());
        setRecordSource(cRecordSource.trimmed());
        resizeColumnsToContents();
        show();
        emit built();
        return;
    }
    const QList<InitPiece> pieces = parseInitString(cInitGridString);
    const QString rs = cRecordSource.trimmed();
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *own = session.cursor(rs);
    QList<base::ubxgridcolumn> gridColumns;
    std::vector<int> textWidths;
    for (int i = 0; i < int(pieces.size()); ++i) {
        SgridColumn col;
        col.piece = pieces[i];
        col.alias = col.piece.alias(rs);
        col.field = col.piece.field();
        engine::Cursor *source = session.cursor(col.alias);
        // Stays -1 when the alias is not open or has no such field; the column is then treated as
        // an expression.
        const int f = source ? source->fieldIndex(col.field) : -1;
        int fieldSize = 0;
        const QString trimmedSource = col.piece.source.trimmed();
        // True only when the source text is nothing but the field, with or without its alias. A
        // field inside a longer expression, such as a function call, does not count.
        const bool plainField = f >= 0 && (trimmedSource.compare(col.alias + QLatin1Char('.') + col.field, Qt::CaseInsensitive) == 0 ||
                                           trimmedSource.compare(col.field, Qt::CaseInsensitive) == 0);
        if (plainField) {
            const engine::FieldDef &def = source->fields()[std::size_t(f)];
            col.type = def.type;
            fieldSize = def.width;
            // Only a field of the grid's own cursor gets an index, and with it direct reading and
            // the possibility of editing. A field of another alias keeps its type and size but is
            // read as an expression.
            if (source == own) col.fieldIndex = f;
        }
        if (col.fieldIndex < 0) {
            // Another alias's field or an expression: evaluated per row, its type from a value.
            QString text = trimmedSource;
            // Strips the grid's own alias: with the record source `cskripta`, "cskripta.opis"
            // becomes "opis". The word boundary leaves an alias that merely ends in the same
            // letters alone.
            if (!rs.isEmpty())
                text.replace(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(rs) + QStringLiteral("\\."),
                                                QRegularExpression::CaseInsensitiveOption),
                             QString());
            // A text that cannot be parsed leaves no expression, and `columnValue` then gives an
            // empty value for each row.
            col.expression = engine::Expression::parse(text);
            if (!plainField && col.expression && own) {
                // The type is taken once, from the current row, and holds for the whole column; a
                // null value there makes it a character column.
                const engine::Value v = own->evaluate(*col.expression, own->recno());
                col.type = v.type() == engine::Type::Null ? engine::Type::Character : v.type();
            }
        }
        using engine::Type;
        const bool numeric = col.type == Type::Numeric || col.type == Type::Integer;
        col.rightAligned = numeric;
        switch (col.type) {
        case Type::Character:
            // A character column gets a search box only if its source names the record source:
            // "cskripta.opis" does, a bare "opis" does not. An empty record source is excluded,
            // because a lone "." would match any qualified name.
            col.control = trimmedSource.toUpper().contains(rs.toUpper() + QLatin1Char('.')) && !rs.isEmpty()
                              ? ColumnControl::Ingrid
                              : ColumnControl::TextBox;
            break;
        case Type::Date:
        case Type::Numeric:
        case Type::Integer:
            col.control = col.piece.wantsCheckBox() ? ColumnControl::CheckBox : ColumnControl::TextBox;
            break;
        case Type::Logical: col.control = ColumnControl::CheckBox; break;
        case Type::Memo: col.control = ColumnControl::Memo; break;
        default: col.control = ColumnControl::Default; break;
        }
        const QString caption = col.piece.caption.isEmpty() ? col.piece.source : col.piece.caption;
        if (col.control == ColumnControl::Ingrid) {
            // The box is tied to this column number and keeps the source text with its alias,
            // unlike the stripped expression above.
            col.search = std::make_shared<ingrid>(this, i);
            col.search->clocateexpression = col.piece.source;
        }
        // One entry is added per column, 0 meaning no limit, so that the list can be indexed in
        // step with `built_` when the delegates are made.
        textWidths.push_back(col.fieldIndex >= 0 && col.type == Type::Character ? fieldSize : 0);
        built_ << col;
        gridColumns << base::ubxgridcolumn{QStringLiteral("column%1").arg(i + 1), col.piece.source, caption,
                                           pieceWidth(col.piece, caption, fieldSize), {}, {}};
    }
    columns = gridColumns;
    if (!view_) view_ = new SgridModel(this);
    view_->setSourceModel(cursorModel());
    setModel(view_);
    setRecordSource(rs);
    // Must come after `built_` is complete and before the widths are set, since the header needs
    // its sections before they can be sized.
    view_->rebuilt();
    for (int i = 0; i < int(built_.size()); ++i) {
        setItemDelegateForColumn(i, new ColumnDelegate(built_[i].control, textWidths[std::size_t(i)], this));
        setColumnWidth(i, columns[i].width);
    }
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    show();
    emit built();
}

// An editable column reports no search box, so typed keys reach the cell editor instead of the
// search.
ingrid *sgrid::searchBox(int column) const
{
    if (isColumnEditable(column)) return nullptr;
    return column >= 0 && column < int(built_.size()) ? built_[column].search.get() : nullptr;
}

// Ignores columns out of range or without a field of the grid's own cursor. The edit triggers
// apply to the whole grid, so one editable column switches them on, and the model's flags keep the
// other columns closed.
void sgrid::setColumnEditable(int column, bool editable)
{
    if (column < 0 || column >= int(built_.size()) || built_[column].fieldIndex < 0) return;
    editable_.removeAll(column);
    if (editable) editable_ << column;
    setEditTriggers(editable_.isEmpty() ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                              | QAbstractItemView::AnyKeyPressed);
}

bool sgrid::isColumnEditable(int column) const { return editable_.contains(column); }

// While a search with preview is running, its text replaces the caption; once the search string is
// empty, the caption returns.
QString sgrid::headerText(int column) const
{
    if (column < 0 || column >= int(built_.size())) return {};
    const ingrid *box = built_[column].search.get();
    if (box && box->lsearchpreview && !box->csearchstring.isEmpty()) return box->csearchstring;
    return columns.value(column).caption;
}

void sgrid::refreshHeader(int column)
{
    if (view_) view_->headerChanged(column);
}

// Record numbers run from 1 to the cursor's held count; anything outside gives an empty value, as
// does a missing cursor.
engine::Value sgrid::columnValue(int column, int recno) const
{
    if (column < 0 || column >= int(built_.size())) return {};
    const SgridColumn &col = built_[column];
    engine::Cursor *c = recordCursor();
    if (!c || recno < 1 || recno > c->heldCount()) return {};
    if (col.fieldIndex >= 0) return c->valueAt(recno, col.fieldIndex);
    if (!col.expression) return {};
    return c->evaluate(*col.expression, recno);
}

// In a window that carries the `LOOKUPOBJ` property, Enter picks the current row by accepting the
// dialog or closing the form. Other keys and other windows pass through without effect.
void sgrid::beforeRowColChange()
{
    QWidget *form = window();
    if (!form->property("LOOKUPOBJ").isValid() || lastKey(form) != kEnter) return;
    if (auto *dialog = qobject_cast<QDialog *>(form)) dialog->accept();
    else form->close();
}

void sgrid::keyPressEvent(QKeyEvent *event)
{
    QWidget *form = window();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Stored before anything else, because `beforeRowColChange` reads it to recognise Enter. Both
    // Enter keys are stored as the same value.
    setLastKey(form, enter ? kEnter : event->key());
    const QModelIndex current = currentIndex();
    // The search box gets the key first; only a key it does not take goes on to cell movement or
    // to the base grid.
    if (ingrid *box = searchBox(current.column()); box && box->keyPress(event)) {
        // The search moved the record pointer: the grid follows it.
        if (engine::Cursor *c = recordCursor(); c && !c->eof()) {
            const int row = cursorModel()->rowOfRecno(c->recno());
            if (row >= 0) setCurrentIndex(model()->index(row, current.column()));
        }
        event->accept();
        return;
    }
    if (enter) {
        // Enter moves to the next cell, as in the legacy grid.
        beforeRowColChange();
        // Accepting the lookup hides the window, and then there is no cell left to move to.
        if (!isVisible()) return;
        // Goes right, then to the first cell of the next row: with 8 columns, column 7 of row 2
        // leads to column 0 of row 3. In the last cell the position stays.
        const int next = current.column() + 1;
        if (current.isValid() && next < model()->columnCount()) setCurrentIndex(model()->index(current.row(), next));
        else if (current.isValid() && current.row() + 1 < model()->rowCount()) setCurrentIndex(model()->index(current.row() + 1, 0));
        event->accept();
        return;
    }
    base::ubxgrid::keyPressEvent(event);
}

void sgrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    base::ubxgrid::currentChanged(current, previous);
    // A move within one column leaves its search box active. An invalid previous index has column
    // -1, for which `searchBox` returns null.
    if (previous.column() != current.column()) {
        if (ingrid *old = searchBox(previous.column())) old->lostFocus();
        if (ingrid *now = searchBox(current.column())) now->gotFocus();
    }
    // The record pointer follows the current row.
    if (current.isValid()) {
        if (engine::Cursor *c = recordCursor()) {
            const int recno = cursorModel()->recnoAt(current.row());
            // The pointer is moved only when it is on another record, so a move that began with
            // the pointer, as after a search, does not set it again.
            if (recno > 0 && c->recno() != recno) c->goTo(recno);
        }
    }
}

} // namespace auxui
