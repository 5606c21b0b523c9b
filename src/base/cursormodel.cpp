#include "cursormodel.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSize>

#include <algorithm>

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

void CursorModel::detach()
{
    if (engine::Cursor *c = cursor(); c && listener_ >= 0) c->removeListener(listener_);
    listener_ = -1;
    cursor_.reset();
}

void CursorModel::clear()
{
    beginResetModel();
    detach();
    fields_.clear();
    rows_.clear();
    rowOf_.clear();
    captions_.clear();
    boldRules_.clear();
    endResetModel();
}

void CursorModel::setCursor(engine::DataSession *session, const QString &alias, const QStringList &fields)
{
    beginResetModel();
    detach();
    fields_.clear();
    rows_.clear();
    rowOf_.clear();
    captions_.clear();
    boldRules_.clear();
    if (session) {
        if (engine::Cursor *c = session->cursor(alias)) {
            cursor_ = c;
            for (const QString &name : fields) {
                const int dot = name.lastIndexOf(QLatin1Char('.'));
                const int f = c->fieldIndex(dot >= 0 ? name.mid(dot + 1) : name);
                if (f >= 0) fields_.push_back(f);
            }
            if (fields.isEmpty())
                for (int f = 0; f < c->fieldCount(); ++f) fields_.push_back(f);
            captions_.resize(fields_.size());
            boldRules_.resize(fields_.size());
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
        emit pointerMoved(c->eof() ? -1 : rowOfRecno(recno));
        return;
    case CursorEvent::RowChanged:
        // In record order a changed row keeps its place; under an index it may move.
        if (const int row = rowOfRecno(recno); row >= 0 && c->order().isEmpty() && c->isVisible(recno)) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            return;
        }
        break;
    case CursorEvent::RowAppended:
        // A row appended in record order goes to the end: inserted, so open editors stay.
        if (c->order().isEmpty() && c->isVisible(recno) && (rows_.empty() || rows_.back() < recno)) {
            const int row = int(rows_.size());
            beginInsertRows({}, row, row);
            rows_.push_back(recno);
            if (int(rowOf_.size()) <= recno) rowOf_.resize(std::size_t(recno) + 1, -1);
            rowOf_[std::size_t(recno)] = row;
            endInsertRows();
            return;
        }
        break;
    case CursorEvent::Reset: break;
    }
    refresh();
}

void CursorModel::refresh()
{
    beginResetModel();
    reload();
    endResetModel();
}

void CursorModel::reload()
{
    engine::Cursor *c = cursor();
    rows_ = c ? c->visibleRows() : std::vector<int>{};
    rowOf_.assign(c ? std::size_t(c->recordCount()) + 1 : 0, -1);
    for (std::size_t i = 0; i < rows_.size(); ++i) rowOf_[std::size_t(rows_[i])] = int(i);
}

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
    if (column < 0 || column >= int(captions_.size())) return;
    captions_[std::size_t(column)] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void CursorModel::setBoldRule(int column, RowRule rule)
{
    if (column < 0 || column >= int(boldRules_.size())) return;
    boldRules_[std::size_t(column)] = std::move(rule);
    if (!rows_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::FontRole});
}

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
    case Qt::DisplayRole: {
        const Value &v = c->valueAt(recno, field);
        return v.isText() ? v.toText() : engine::valueText(v);
    }
    case Qt::EditRole: {
        const Value &v = c->valueAt(recno, field);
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

Value CursorModel::valueFromText(const engine::FieldDef &field, const QString &text)
{
    const QString t = text.trimmed();
    switch (field.type) {
    case Type::Numeric:
    case Type::Integer:
    case Type::Currency: {
        const QChar point = !t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char(',');
        const double n = engine::leadingNumber(t, point);
        if (field.type == Type::Integer) return Value::integer(std::int64_t(n));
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
        static const QStringList yes{QStringLiteral(".T."), QStringLiteral("T"), QStringLiteral("Y"), QStringLiteral("D"),
                                     QStringLiteral("DA"), QStringLiteral("1")};
        return Value::logical(yes.contains(t.toUpper()));
    }
    case Type::Memo: return Value::memo(text);
    default: return Value::text(text);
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
    if (c->valueAt(recno, field) == value) return true;
    return c->replaceAt(recno, field, value);
}

bool CursorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    engine::Cursor *c = cursor();
    if (!editable_ || role != Qt::EditRole || !c || !index.isValid() || index.row() >= int(rows_.size())) return false;
    const int field = fieldAt(index.column());
    if (field < 0) return false;
    const engine::FieldDef &def = c->fields()[std::size_t(field)];
    return c->replaceAt(rows_[std::size_t(index.row())], field, valueFromText(def, value.toString()));
}

Qt::ItemFlags CursorModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid()) f |= Qt::ItemIsEditable;
    return f;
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
        const int chars = std::max<int>(int(def.name.size()), std::clamp(def.width, 1, 60));
        return QSize(chars * fm.averageCharWidth() + 8, kRowHeight);
    }
    return {};
}

} // namespace base
