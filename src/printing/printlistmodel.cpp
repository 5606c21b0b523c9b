/*
 * Shows the visible rows of a cursor as a table and writes ticks and copies straight back to its
 * records. reload keeps only the record numbers; data and setData map a row to its number through
 * recnoAt and go to the cursor for the value. A change in which rows are visible therefore needs a
 * reload, while a changed value is read at the next repaint.
 */
#include "printlistmodel.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <algorithm>

namespace printing {

using engine::Value;

namespace {
// The values are the column numbers 0, 1 and 2; columnCount's 3 has to follow any change here.
enum Column { Tick, Title, Copies };
} // namespace

PrintListModel::PrintListModel(QObject *parent) : QAbstractTableModel(parent) {}

void PrintListModel::setList(engine::DataSession *session, const QString &alias)
{
    session_ = session;
    alias_ = alias;
    reload();
}

// Looked up by alias on each call instead of being kept, so callers must expect null once the
// session or the cursor is gone.
engine::Cursor *PrintListModel::cursor() const
{
    engine::DataSession *s = session_.get();
    return s ? s->cursor(alias_) : nullptr;
}

void PrintListModel::reload()
{
    // Views drop their indexes on a reset, so `rows_` is replaced only between the begin and end
    // calls.
    beginResetModel();
    const engine::Cursor *c = cursor();
    rows_ = c ? c->visibleRows() : std::vector<int>{};
    endResetModel();
}

// 0 means no such row; data and setData turn it away with their test for numbers below 1.
int PrintListModel::recnoAt(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : 0; }

int PrintListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int PrintListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant PrintListModel::data(const QModelIndex &index, int role) const
{
    const engine::Cursor *c = cursor();
    const int recno = recnoAt(index.row());
    // The cursor may hold fewer records than at the last reload; a number past its end gives an
    // empty cell.
    if (!c || recno < 1 || recno > c->recordCount()) return {};
    auto value = [&](const char *field) { return c->valueAt(recno, c->fieldIndex(QLatin1String(field))); };
    switch (index.column()) {
    case Tick:
        if (role == Qt::CheckStateRole) return value("recsel").toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Title:
        if (role == Qt::DisplayRole) return engine::rtrim(value("naziv").toText());
        return {};
    case Copies:
        if (role == Qt::DisplayRole || role == Qt::EditRole) return int(value("br_prim").toNumber());
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return {};
}

bool PrintListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    engine::Cursor *c = cursor();
    const int recno = recnoAt(index.row());
    if (!c || recno < 1) return false;
    bool ok = false;
    if (index.column() == Tick && role == Qt::CheckStateRole) {
        // The value is a check state, so only Qt::Checked stores true; a partial state stores
        // false.
        ok = c->replaceAt(recno, c->fieldIndex(QStringLiteral("recsel")), Value::logical(value.toInt() == Qt::Checked));
    } else if (index.column() == Copies && role == Qt::EditRole) {
        bool number = false;
        // Typed text is parsed first and limited afterwards: "250" is stored as 99 and "-3" as 0,
        // while "abc" or an empty entry is refused and the record stays as it was.
        const int copies = value.toString().trimmed().toInt(&number);
        if (!number) return false;
        ok = c->replaceAt(recno, c->fieldIndex(QStringLiteral("br_prim")), Value::number(std::clamp(copies, 0, 99), 0));
    }
    // Views are told only after the record took the value.
    if (ok) emit dataChanged(index, index);
    return ok;
}

Qt::ItemFlags PrintListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (index.column()) {
    // These flags must match what setData accepts: without ItemIsUserCheckable the view offers no
    // toggling, without ItemIsEditable it opens no editor for the copies.
    case Tick: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    case Copies: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    default: return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
}

QVariant PrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles keep Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Tick: return QStringLiteral(" ");
    case Title: return QStringLiteral("Naziv");
    case Copies: return QStringLiteral("Br. prim.");
    }
    return {};
}

} // namespace printing
