#include "cursormodel.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QSize>

#include <algorithm>

namespace base {

CursorModel::CursorModel(QObject *parent) : QAbstractTableModel(parent) {}

CursorModel::~CursorModel() { detach(); }

engine::Cursor *CursorModel::cursor() const
{
    // The cursor may have been closed in its session since it was bound.
    if (!session_ || !cursor_ || session_->cursor(alias_) != cursor_) return nullptr;
    return cursor_;
}

void CursorModel::detach()
{
    if (engine::Cursor *c = cursor(); c && listener_ >= 0) c->removeListener(listener_);
    listener_ = -1;
    cursor_ = nullptr;
    session_ = nullptr;
    alias_.clear();
}

void CursorModel::clear()
{
    beginResetModel();
    detach();
    fields_.clear();
    rows_.clear();
    endResetModel();
}

void CursorModel::setCursor(engine::DataSession *session, const QString &alias, const QStringList &fields)
{
    beginResetModel();
    detach();
    fields_.clear();
    rows_.clear();
    if (session) {
        if (engine::Cursor *c = session->cursor(alias)) {
            session_ = session;
            alias_ = alias;
            cursor_ = c;
            for (const QString &name : fields) {
                const int dot = name.lastIndexOf(QLatin1Char('.'));
                const int f = c->fieldIndex(dot >= 0 ? name.mid(dot + 1) : name);
                if (f >= 0) fields_.push_back(f);
            }
            if (fields.isEmpty())
                for (int f = 0; f < c->fieldCount(); ++f) fields_.push_back(f);
            listener_ = c->addListener([this](engine::CursorEvent e, int recno) {
                if (e == engine::CursorEvent::Moved) return;
                if (e == engine::CursorEvent::RowChanged) {
                    const auto it = std::find(rows_.begin(), rows_.end(), recno);
                    if (it != rows_.end() && cursor_->isVisible(recno)) {
                        const int row = int(it - rows_.begin());
                        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                        return;
                    }
                }
                beginResetModel();
                reload();
                endResetModel();
            });
            reload();
        }
    }
    endResetModel();
}

void CursorModel::reload()
{
    engine::Cursor *c = cursor();
    rows_ = c ? c->visibleRows() : std::vector<int>{};
}

int CursorModel::recnoAt(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : 0; }

int CursorModel::fieldAt(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? fields_[std::size_t(column)] : -1;
}

int CursorModel::rowCount(const QModelIndex &parent) const { return parent.isValid() || !cursor() ? 0 : int(rows_.size()); }

int CursorModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    engine::Cursor *c = cursor();
    if (!c || !index.isValid() || index.row() >= int(rows_.size())) return {};
    const int field = fieldAt(index.column());
    if (field < 0) return {};
    if (role == Qt::DisplayRole) {
        const engine::Value &v = c->valueAt(rows_[std::size_t(index.row())], field);
        return v.isText() ? v.toText() : engine::valueText(v);
    }
    return {};
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    engine::Cursor *c = cursor();
    if (orientation != Qt::Horizontal || !c) return QAbstractTableModel::headerData(section, orientation, role);
    const int field = fieldAt(section);
    if (field < 0) return {};
    const engine::FieldDef &def = c->fields()[std::size_t(field)];
    if (role == Qt::DisplayRole) return def.name;
    if (role == Qt::SizeHintRole) {
        const QFontMetrics fm(QGuiApplication::font());
        const int chars = std::max<int>(int(def.name.size()), std::clamp(def.width, 1, 60));
        return QSize(chars * fm.averageCharWidth() + 8, kRowHeight);
    }
    return {};
}

} // namespace base
