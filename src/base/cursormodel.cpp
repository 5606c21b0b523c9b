/*
 * Presents the rows of an engine cursor as an editable Qt table, keeping record numbers and taking
 * the values from the cursor when asked. setCursor binds an alias and adds a listener, and
 * onCursorEvent answers each event by a small update or a full rebuild. rows_ leads from row to
 * record, rowOf_ back again, and the gap flags mark where rows are not read yet; they have to
 * change together. Painting next to a gap queues a read that runs later from the event loop, and
 * takeReadRows merges the rows read into the list.
 */
#include "cursormodel.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSize>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace base {

using engine::CursorEvent;
using engine::Type;
using engine::Value;

CursorModel::CursorModel(QObject *parent) : QAbstractTableModel(parent) {}

CursorModel::~CursorModel() { detach(); }

engine::Cursor *CursorModel::cursor() const
{
    // Null once the cursor has been closed, or its session has ended, since it was bound.
    return cursor_.get();
}

// The listener captures this model, so it must leave the cursor before the model binds another one
// or is destroyed. -1 means that no listener is registered.
void CursorModel::detach()
{
    if (engine::Cursor *c = cursor(); c && listener_ >= 0) c->removeListener(listener_);
    listener_ = -1;
    cursor_.reset();
}

// The check box columns are not cleared, so a cursor bound later finds them again.
void CursorModel::clear()
{
    beginResetModel();
    detach();
    fields_.clear();
    rows_.clear();
    rowOf_.clear();
    gapAfter_.clear();
    gapBefore_ = false;
    captions_.clear();
    boldRules_.clear();
    endResetModel();
}

// A null session or an alias that is not open leaves the model empty. Captions and bold rules are
// dropped here, so they have to be set after each binding.
void CursorModel::setCursor(engine::DataSession *session, const QString &alias, const QStringList &fields)
{
    beginResetModel();
    detach();
    fields_.clear();
    rows_.clear();
    rowOf_.clear();
    gapAfter_.clear();
    gapBefore_ = false;
    captions_.clear();
    boldRules_.clear();
    if (session) {
        if (engine::Cursor *c = session->cursor(alias)) {
            cursor_ = c;
            for (const QString &name : fields) {
                // Only the part after the last dot counts: "a.b.name" looks up "name". A name the
                // cursor lacks is skipped, and the columns after it move one to the left.
                const int dot = name.lastIndexOf(QLatin1Char('.'));
                const int f = c->fieldIndex(dot >= 0 ? name.mid(dot + 1) : name);
                if (f >= 0) fields_.push_back(f);
            }
            // The test is on the requested list, not on fields_: when names were given but none
            // was found, the table has no columns instead of all of them.
            if (fields.isEmpty())
                for (int f = 0; f < c->fieldCount(); ++f) fields_.push_back(f);
            captions_.resize(fields_.size());
            boldRules_.resize(fields_.size());
            checkBoxes_.resize(fields_.size(), 0); // kept over a new cursor of the same fields
            // reload has to stay inside the reset begun above, since it replaces the rows without
            // telling the views.
            listener_ = c->addListener([this](CursorEvent e, int recno) { onCursorEvent(int(e), recno); });
            reload();
        }
    }
    endResetModel();
}

void CursorModel::onCursorEvent(int event, int recno)
{
    engine::Cursor *c = cursor_.get();
    if (!c) return;
    switch (CursorEvent(event)) {
    case CursorEvent::Moved:
        // A filter that names another cursor's row changes the visible rows without telling;
        // a pointer that lands on a row not listed shows that the list is stale.
        if (!c->eof() && !c->bof() && rowOfRecno(recno) < 0 && c->isVisible(recno)) refresh();
        // -1 stands both for the end of the cursor and for a record that is not listed.
        emit pointerMoved(c->eof() ? -1 : rowOfRecno(recno));
        return;
    case CursorEvent::RowChanged:
        // In record order a changed row keeps its place; under an index it may move.
        if (const int row = rowOfRecno(recno); row >= 0 && c->order().isEmpty() && c->isVisible(recno)) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            return;
        }
        // The row is not listed, no longer visible, or ordered by an index, so only a rebuild can
        // tell its place.
        break;
    case CursorEvent::RowAppended:
        // A row appended in record order goes to the end: inserted, so open editors stay.
        if (c->order().isEmpty() && c->isVisible(recno) && (rows_.empty() || rows_.back() < recno)) {
            const int row = int(rows_.size());
            beginInsertRows({}, row, row);
            rows_.push_back(recno);
            gapAfter_.push_back(0); // nothing of the table follows a row appended here
            // rowOf_ is indexed by record number, so entry 0 stays unused. Record 8 appended as
            // the sixth row needs at least 9 entries and sets entry 8 to 5.
            if (int(rowOf_.size()) <= recno) rowOf_.resize(std::size_t(recno) + 1, -1);
            rowOf_[std::size_t(recno)] = row;
            endInsertRows();
            return;
        }
        break;
    case CursorEvent::RowsRead: takeReadRows(); return;
    case CursorEvent::Reset: break;
    }
    refresh();
}

// Compares the shown list with the held one in a single pass and inserts just the new runs, so
// views keep their selection and open editors. With 3, 4, 9 shown and 1, 2, 3, 4, 5, 9 held, the
// runs are (0, 2) and (4, 1).
void CursorModel::takeReadRows()
{
    engine::Cursor *c = cursor();
    if (!c) return;
    engine::Cursor::HeldRows held = c->heldVisibleRows();
    // The rows shown keep their order; the rows read go in between them, run by run.
    std::vector<std::pair<std::size_t, std::size_t>> runs; // (first position in the new list, length)
    std::size_t i = 0;
    for (std::size_t j = 0; j < held.rows.size();) {
        if (i < rows_.size() && held.rows[j] == rows_[i]) {
            ++i;
            ++j;
            continue;
        }
        const std::size_t first = j;
        while (j < held.rows.size() && (i >= rows_.size() || held.rows[j] != rows_[i])) ++j;
        runs.emplace_back(first, j - first);
    }
    // The pass steps over a shown row only when it meets it in the held list, so a remainder means
    // that a row is missing there or stands in another order.
    if (i != rows_.size()) {
        // A row shown has gone: not a read alone.
        refresh();
        return;
    }
    // The runs count positions in the finished list, so they must go in from front to back: the
    // second run of the example fits at 4 only after the first has added its two rows.
    for (const auto &[first, length] : runs) {
        beginInsertRows({}, int(first), int(first + length) - 1);
        const auto from = held.rows.begin() + std::ptrdiff_t(first);
        rows_.insert(rows_.begin() + std::ptrdiff_t(first), from, from + std::ptrdiff_t(length));
        // Zeros keep gapAfter_ as long as rows_, because a view may call data as soon as the
        // insertion is announced, and data reads both by row.
        gapAfter_.insert(gapAfter_.begin() + std::ptrdiff_t(first), length, 0);
        // Rebuilt before endInsertRows, whose signal leads anchorView's slot to rowOfRecno.
        rowOf_.assign(std::size_t(c->heldCount()) + 1, -1);
        for (std::size_t k = 0; k < rows_.size(); ++k) rowOf_[std::size_t(rows_[k])] = int(k);
        endInsertRows();
    }
    // The true gap flags belong to the finished list, so they replace the zeros only after the
    // last run.
    gapAfter_ = std::move(held.gapAfter);
    gapBefore_ = held.gapBefore;
    // Needed even when no run was inserted: the read may have brought records that are held but
    // not visible, and the index must cover them.
    rowOf_.assign(std::size_t(c->heldCount()) + 1, -1);
    for (std::size_t k = 0; k < rows_.size(); ++k) rowOf_[std::size_t(rows_[k])] = int(k);
}

// Queues reads for the gaps that touch the row: step 1 for the one after it, -1 for the one before
// it. Row -1 or an empty list asks from the start, written as record 0. Equal requests are
// dropped, since every painted cell of a row asks again.
void CursorModel::readNear(int row, int limit) const
{
    auto queue = [this, limit](int recno, int step) {
        const ReadAt item{recno, step, limit};
        if (std::find(readQueue_.begin(), readQueue_.end(), item) == readQueue_.end()) readQueue_.push_back(item);
    };
    if (row < 0 || rows_.empty()) {
        queue(0, 1);
    } else {
        const std::size_t r = std::size_t(row);
        if (r < gapAfter_.size() && gapAfter_[r]) queue(rows_[r], 1);
        if (r == 0 ? gapBefore_ : gapAfter_[r - 1] != 0) queue(rows_[r], -1);
    }
    if (readQueue_.empty() || readScheduled_) return;
    // Not while the view paints: once the event loop is free.
    readScheduled_ = true;
    // The cast is needed because data, which is const, leads here. With the model as receiver, the
    // timer does not fire into a model already destroyed.
    QTimer::singleShot(0, const_cast<CursorModel *>(this), &CursorModel::readQueued);
}

void CursorModel::readQueued()
{
    // A read that brings nothing to show (a filter that passes few rows) reads on, once per
    // turn of the event loop, each time twice as many rows, while rows not read stand there.
    constexpr int kFirstLonger = 400;
    constexpr int kLongest = 25600;
    // Cleared before the work, so that a readNear called in the loop can schedule the next turn.
    readScheduled_ = false;
    // The queue is moved out first because readNear adds to readQueue_ during the loop; going
    // through the member itself would break the iteration.
    const auto queue = std::move(readQueue_);
    readQueue_.clear();
    for (const ReadAt &at : queue) {
        // Looked up again for each request, so a cursor closed in the meantime ends the loop.
        engine::Cursor *c = cursor();
        if (!c) return;
        if (at.recno != 0 && rowOfRecno(at.recno) < 0) continue; // no longer shown
        const std::size_t before = rows_.size();
        if (c->readNext(at.recno, at.step, at.limit) < 0) continue;
        // No row was gained although unread ones remain, so the same place is queued again: a
        // limit of 0 is followed by 400, then 800, and so on up to 25600.
        if (rows_.size() == before && c->unreadNext(at.recno, at.step))
            readNear(at.recno == 0 ? -1 : rowOfRecno(at.recno), at.limit == 0 ? kFirstLonger : std::min(at.limit * 2, kLongest));
    }
}

// Only a gap at the end counts here; gaps between shown rows are read when data paints beside
// them. With no rows, gapBefore_ alone tells whether anything is unread.
bool CursorModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || !cursor()) return false;
    return rows_.empty() ? gapBefore_ : gapAfter_.back() != 0;
}

void CursorModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) readNear(rows_.empty() ? -1 : int(rows_.size()) - 1);
}

// Keeps the view's top row in place when rows are inserted at or above it. The record number is
// remembered, not the row, because rows shift: if record 42 is at row 10 and five rows go in at 0,
// rowOfRecno finds it at 15.
void CursorModel::anchorView(QAbstractItemView *view)
{
    if (!view) return;
    QPointer<QAbstractItemView> v(view);
    auto anchor = std::make_shared<std::pair<int, int>>(0, 0); // record and column at the top
    connect(this, &QAbstractItemModel::rowsAboutToBeInserted, view, [this, v, anchor](const QModelIndex &, int first, int) {
        *anchor = {0, 0};
        if (!v) return;
        const QModelIndex top = v->indexAt(QPoint(0, 0));
        // An insertion below the top row leaves the record at 0, and the second slot then does not
        // scroll.
        if (top.isValid() && first <= top.row()) *anchor = {recnoAt(top.row()), top.column()};
    });
    connect(this, &QAbstractItemModel::rowsInserted, view, [this, v, anchor](const QModelIndex &, int, int) {
        const auto [recno, column] = *anchor;
        *anchor = {0, 0};
        if (!v || recno == 0) return;
        // The view's own model: this one, or a proxy that keeps its rows and columns. Its
        // scroll range takes the new rows first, so that the row can be scrolled to.
        if (const int row = rowOfRecno(recno); row >= 0 && v->model()) {
            v->doItemsLayout();
            v->scrollTo(v->model()->index(row, column), QAbstractItemView::PositionAtTop);
        }
    });
}

// A full reset makes views drop their selection and open editors, so the event handler uses it
// only where no smaller update fits.
void CursorModel::refresh()
{
    beginResetModel();
    reload();
    endResetModel();
}

// Sends no signals, so each caller wraps it in a model reset.
void CursorModel::reload()
{
    engine::Cursor *c = cursor();
    engine::Cursor::HeldRows held = c ? c->heldVisibleRows() : engine::Cursor::HeldRows{};
    rows_ = std::move(held.rows);
    gapAfter_ = std::move(held.gapAfter);
    gapBefore_ = held.gapBefore;
    // One entry more than the held records, as record numbers start at 1; -1 marks a record that
    // is held but not shown.
    rowOf_.assign(c ? std::size_t(c->heldCount()) + 1 : 0, -1);
    for (std::size_t i = 0; i < rows_.size(); ++i) rowOf_[std::size_t(rows_[i])] = int(i);
    // With no row to paint, data would never ask for a read, so the first one is asked for here.
    if (rows_.empty() && gapBefore_) readNear(-1);
}

// 0 means that there is no such row, since no record has that number.
int CursorModel::recnoAt(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : 0; }

int CursorModel::rowOfRecno(int recno) const
{
    return recno > 0 && recno < int(rowOf_.size()) ? rowOf_[std::size_t(recno)] : -1;
}

int CursorModel::fieldAt(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? fields_[std::size_t(column)] : -1;
}

void CursorModel::setColumnCaption(int column, const QString &caption)
{
    // captions_ gets its size in setCursor, so a caption set before a cursor is bound is ignored.
    if (column < 0 || column >= int(captions_.size())) return;
    captions_[std::size_t(column)] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// The rule is given the record number, not the row, and runs each time a cell's font is asked for,
// so it should be quick.
void CursorModel::setBoldRule(int column, RowRule rule)
{
    if (column < 0 || column >= int(boldRules_.size())) return;
    boldRules_[std::size_t(column)] = std::move(rule);
    if (!rows_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::FontRole});
}

// rows_ may outlive a closed cursor, so the cursor is checked too and the table then counts as
// empty.
int CursorModel::rowCount(const QModelIndex &parent) const { return parent.isValid() || !cursor() ? 0 : int(rows_.size()); }

int CursorModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    engine::Cursor *c = cursor();
    if (!c || !index.isValid() || index.row() >= int(rows_.size())) return {};
    const int field = fieldAt(index.column());
    if (field < 0) return {};
    const int recno = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::CheckStateRole: {
        // An empty answer, unlike Unchecked, makes the view draw no box at all.
        if (!isCheckBox(index.column(), c->fields()[std::size_t(field)])) return {};
        return c->valueAt(recno, field).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DisplayRole: {
        // A tick box cell shows no text beside its box.
        if (isCheckBox(index.column(), c->fields()[std::size_t(field)])) return {};
        // A row shown next to rows not read yet: they are read once the view has painted.
        const std::size_t r = std::size_t(index.row());
        if (gapAfter_[r] || (r == 0 ? gapBefore_ : gapAfter_[r - 1] != 0)) readNear(index.row());
        const Value &v = c->valueAt(recno, field);
        if (!v.isText()) return engine::valueText(v);
        // A text without the blanks that fill its field, so that a short code in a wide field
        // shows whole instead of cut short by the cell's ellipsis.
        QString text = v.toText();
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        return text;
    }
    case Qt::EditRole: {
        const Value &v = c->valueAt(recno, field);
        // Trimmed for the editor only; the display text of numbers and dates keeps its blanks.
        if (!v.isText()) return engine::valueText(v).trimmed();
        QString text = v.toText();
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        return text;
    }
    case Qt::TextAlignmentRole:
        if (engine::isNumericType(c->fields()[std::size_t(field)].type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole: {
        const RowRule &rule = boldRules_[std::size_t(index.column())];
        if (!rule || !rule(recno)) return {};
        QFont font = QGuiApplication::font();
        font.setBold(true);
        return font;
    }
    default: return {};
    }
}

// The lenient conversion: it always gives a value, falling back to the field's blank for a date it
// cannot read. typedCellValue is the strict one.
Value CursorModel::valueFromText(const engine::FieldDef &field, const QString &text)
{
    const QString t = text.trimmed();
    switch (field.type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        // A dot is the decimal sign only when there is no comma: "1.5" and "1,5" both give one and
        // a half.
        const QChar point = !t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char(',');
        const double n = engine::leadingNumber(t, point);
        if (field.type == Type::Integer) {
            // Rounded as the store rounds, not cut: 1,9 is 2. A number beyond any integer stays
            // a number, for the store to refuse.
            const double whole = engine::roundHalfAway(n, 0);
            // Written as a negated "less than" so that a NaN is caught as well; casting it or a
            // number out of range to a 64-bit integer would be undefined.
            if (!(std::fabs(whole) < 9.2e18)) return Value::number(whole, 0);
            return Value::integer(std::int64_t(whole));
        }
        if (field.type == Type::Currency) return Value::currency(n);
        return Value::number(n, field.decimals);
    }
    case Type::Date: {
        const QDate d = engine::parseDate(t);
        return d.isValid() ? Value::date(d) : field.blank();
    }
    case Type::DateTime: {
        const QDateTime dt = engine::parseDateTime(t);
        return dt.isValid() ? Value::dateTime(dt) : field.blank();
    }
    case Type::Logical: {
        // Compared in upper case, so "da" is true; any other text, the empty one included, is
        // false.
        static const QStringList yes{QStringLiteral(".T."), QStringLiteral("T"), QStringLiteral("Y"), QStringLiteral("D"),
                                     QStringLiteral("DA"), QStringLiteral("1")};
        return Value::logical(yes.contains(t.toUpper()));
    }
    // Memo and plain text take the text as typed, not the trimmed copy, so leading blanks survive.
    case Type::Memo: return Value::memo(text);
    default: return Value::text(text);
    }
}

// Gives no value for text that valueFromText would cut short or turn into a blank, so the caller
// can refuse the entry. Empty text is accepted and left to valueFromText.
std::optional<Value> CursorModel::typedCellValue(const engine::FieldDef &field, const QString &text)
{
    const QString t = text.trimmed();
    switch (field.type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        if (t.isEmpty()) return valueFromText(field, text);
        // Dots before a comma must part groups of three: "1.234,50" passes and becomes "1234,50",
        // while "12.34,5" is refused.
        static const QRegularExpression withComma(QStringLiteral(R"(^[-+]?((\d{1,3}(\.\d{3})+|\d+)(,\d*)?|,\d+)$)"));
        static const QRegularExpression withPoint(QStringLiteral(R"(^[-+]?(\d+(\.\d*)?|\.\d+)$)"));
        if (t.contains(QLatin1Char(','))) {
            if (!withComma.match(t).hasMatch()) return std::nullopt;
            return valueFromText(field, QString(t).remove(QLatin1Char('.')));
        }
        // Without a comma the dot is a decimal sign, never a group sign: "1.234" is a little over
        // one, not over a thousand.
        if (!withPoint.match(t).hasMatch()) return std::nullopt;
        return valueFromText(field, t);
    }
    case Type::Date:
    case Type::DateTime: {
        const Value v = valueFromText(field, text);
        // An entry of nothing but dots, colons and blanks, such as an unfilled date mask, counts
        // as left empty and not as a mistake.
        const bool blank = QString(t).remove(QLatin1Char('.')).remove(QLatin1Char(':')).trimmed().isEmpty();
        if (v.isEmpty() && !blank) return std::nullopt;
        return v;
    }
    default: return valueFromText(field, text);
    }
}

Value CursorModel::valueAt(const QModelIndex &index) const
{
    engine::Cursor *c = cursor();
    const int field = index.isValid() ? fieldAt(index.column()) : -1;
    if (!c || field < 0 || index.row() >= int(rows_.size())) return Value::text(QString());
    return c->valueAt(rows_[std::size_t(index.row())], field);
}

bool CursorModel::setValue(const QModelIndex &index, const Value &value)
{
    engine::Cursor *c = cursor();
    const int field = index.isValid() ? fieldAt(index.column()) : -1;
    if (!editable_ || !c || field < 0 || index.row() >= int(rows_.size())) return false;
    const int recno = rows_[std::size_t(index.row())];
    // An equal value succeeds without a write and without userEdited, so leaving an editor
    // unchanged does not count as an edit.
    if (c->valueAt(recno, field) == value) return true;
    if (!c->replaceAt(recno, field, value)) return false;
    emit userEdited(index);
    return true;
}

bool CursorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    engine::Cursor *c = cursor();
    if (!editable_ || !c || !index.isValid() || index.row() >= int(rows_.size())) return false;
    const int field = fieldAt(index.column());
    if (field < 0) return false;
    const engine::FieldDef &def = c->fields()[std::size_t(field)];
    if (role == Qt::CheckStateRole && isCheckBox(index.column(), def)) {
        const bool ticked = value.toInt() == Qt::Checked;
        const int recno = rows_[std::size_t(index.row())];
        // Read before the write, because afterwards the cursor holds the new value and a real
        // change could not be told from a repeated tick.
        const bool was = c->valueAt(recno, field).toBool();
        if (!c->replaceAt(recno, field, Value::logical(ticked))) return false;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (was != ticked) emit userEdited(index);
        return true;
    }
    if (role != Qt::EditRole) return false;
    return setValue(index, valueFromText(def, value.toString()));
}

Qt::ItemFlags CursorModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid()) f |= Qt::ItemIsEditable;
    // Checkable takes the place of editable, so that a click toggles the box and no text editor
    // opens over it.
    if (editable_ && index.isValid() && index.column() < int(checkBoxes_.size()) && checkBoxes_[std::size_t(index.column())])
        f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return f;
}

void CursorModel::setCheckBoxColumn(int column, bool checkBox)
{
    if (column < 0 || column >= int(checkBoxes_.size())) return;
    checkBoxes_[std::size_t(column)] = checkBox ? 1 : 0;
    if (!rows_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

// The flag alone is not enough: flags outlive a change of cursor, and one left on a column that
// now holds text must not turn it into a tick box.
bool CursorModel::isCheckBox(int column, const engine::FieldDef &field) const
{
    return column >= 0 && column < int(checkBoxes_.size()) && checkBoxes_[std::size_t(column)] && field.type == Type::Logical;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    engine::Cursor *c = cursor();
    if (orientation != Qt::Horizontal || !c) return QAbstractTableModel::headerData(section, orientation, role);
    const int field = fieldAt(section);
    if (field < 0) return {};
    const engine::FieldDef &def = c->fields()[std::size_t(field)];
    const QString &caption = captions_[std::size_t(section)];
    if (role == Qt::DisplayRole) return caption.isEmpty() ? def.name : caption;
    if (role == Qt::SizeHintRole) {
        const QFontMetrics fm(QGuiApplication::font());
        // The wider of the field name and the field width, held to 1 to 60 characters: a
        // five-letter name over a width of 3 gives 5, over a width of 200 gives 60.
        const int chars = std::max<int>(int(def.name.size()), std::clamp(def.width, 1, 60));
        return QSize(chars * fm.averageCharWidth() + 8, kRowHeight);
    }
    return {};
}

} // namespace base
