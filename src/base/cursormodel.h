#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace base {

/// A table model over the visible rows of a cursor in its current order: one column per
/// field (or per named field), display text in the value text form, widths from the field
/// definitions and a fixed row height. It follows the cursor's change events.
class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CursorModel(QObject *parent = nullptr);
    ~CursorModel() override;

    /// Shows the cursor of `alias` in `session` (null or an unknown alias: nothing); `fields`
    /// names the columns' fields ("alias.field" or "field"), all fields when empty. The session
    /// must outlive the binding (clear() or the model's end).
    void setCursor(engine::DataSession *session, const QString &alias, const QStringList &fields = {});
    /// Lets go of the cursor; the model becomes empty.
    void clear();
    /// The cursor shown, or null (also when it has been closed since).
    engine::Cursor *cursor() const;
    /// Record number of a model row.
    int recnoAt(int row) const;
    /// 0-based field index of a model column.
    int fieldAt(int column) const;

    static constexpr int kRowHeight = 19;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reload();
    void detach();

    engine::DataSession *session_ = nullptr;
    QString alias_;
    engine::Cursor *cursor_ = nullptr;
    int listener_ = -1;
    std::vector<int> fields_;
    std::vector<int> rows_;
};

} // namespace base
