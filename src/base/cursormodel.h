#pragma once

#include "engine/lifetime.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Cursor;
class DataSession;
struct FieldDef;
class Value;
} // namespace engine

namespace base {

/// A table model over the visible rows of a cursor in its current order: one column per
/// field (or per named field), display text in the value text form, widths from the field
/// definitions and a fixed row height. It follows the cursor's change events and announces
/// the moves of its record pointer; deleted and filtered rows are not shown. Cells are only
/// read when a view asks for them, so a view over a large cursor costs what it shows. Over a
/// cursor that reads its table in chunks it lists the rows read so far and reads on where a
/// view shows a row next to rows not read yet (`anchorView` keeps such a view on its rows).
class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CursorModel(QObject *parent = nullptr);
    ~CursorModel() override;

    /// Shows the cursor of `alias` in `session` (null or an unknown alias: nothing); `fields`
    /// names the columns' fields ("alias.field" or "field"), all fields when empty. The model shows
    /// nothing once the cursor is closed or its session ends.
    void setCursor(engine::DataSession *session, const QString &alias, const QStringList &fields = {});
    /// Lets go of the cursor; the model becomes empty.
    void clear();
    /// The cursor shown, or null (also when it has been closed since).
    engine::Cursor *cursor() const;
    /// Record number of a model row.
    int recnoAt(int row) const;
    /// Model row of a record number; -1 when the record is not shown.
    int rowOfRecno(int recno) const;
    /// 0-based field index of a model column.
    int fieldAt(int column) const;
    /// Reads the visible rows again: for changes the cursor does not announce (a filter that
    /// follows another cursor's current row).
    void refresh();
    /// Keeps `view` (over this model, or a proxy that keeps its rows) on the rows it shows when
    /// rows read from the table go in above them.
    void anchorView(QAbstractItemView *view);

    /// Whether the cells may be edited; an edit stores the typed text, read by the field's type,
    /// into its row. Off by default.
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }
    /// The header caption of a column; an empty caption shows the field name.
    void setColumnCaption(int column, const QString &caption);
    /// Rows of a column for which `rule` holds (asked with the record number) show in bold;
    /// a null rule shows none.
    using RowRule = std::function<bool(int recno)>;
    void setBoldRule(int column, RowRule rule);
    /// A column of a logical field shown as a check box (no ".T." text): ticked for a true
    /// value, and, when the model is editable, ticking stores the value into its row.
    void setCheckBoxColumn(int column, bool checkBox = true);

    /// The value of a cell as the cursor holds it (blank text for an invalid index).
    engine::Value valueAt(const QModelIndex &index) const;
    /// Stores a typed value into a cell's row when the model is editable; an equal value is not
    /// stored again. True when the row holds the value afterwards. A value that changes the row
    /// is told by `userEdited`, as a check box ticked or a text set through setData is.
    bool setValue(const QModelIndex &index, const engine::Value &value);

    /// The value a typed text gives for a field: numbers with "," (or "." when the text has no
    /// ","), dates dd.mm.yyyy, logicals from ".T.", "T", "Y", "D", "DA" or "1".
    static engine::Value valueFromText(const engine::FieldDef &field, const QString &text);
    /// The value of a text typed into a cell, read as valueFromText reads it (numbers written
    /// with a comma may also carry thousands points between groups of three digits), but only
    /// when the whole text reads as a value of the field: nullopt for "12x", "abc" or a date
    /// that does not exist, so that the cell keeps its value instead of taking a part of the
    /// text, a 0 or a blank.
    static std::optional<engine::Value> typedCellValue(const engine::FieldDef &field, const QString &text);

    static constexpr int kRowHeight = 19;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    /// The cursor's record pointer moved; `row` is the model row it stands on now (-1 at the
    /// ends or on a row that is not shown).
    void pointerMoved(int row);
    /// A cell's value was changed through the model (the user's typing or tick in a view); the
    /// cursor's own changes by code are not told here.
    void userEdited(const QModelIndex &index);

private:
    void reload();
    void detach();
    void onCursorEvent(int event, int recno);
    /// Takes in the rows a read added, as insertions, so that views keep their place.
    void takeReadRows();
    /// Reads on next to a model row (-1: from the start) when rows not read yet stand there; a
    /// read that follows one which brought nothing to show reads `limit` rows.
    void readNear(int row, int limit = 0) const;
    void readQueued();
    bool isCheckBox(int column, const engine::FieldDef &field) const;

    engine::Watch<engine::Cursor> cursor_;
    int listener_ = -1;
    std::vector<int> fields_;
    std::vector<int> rows_;
    std::vector<int> rowOf_; // model row by record number (index 0 unused), -1 when not shown
    std::vector<char> gapAfter_; // rows not read yet may follow the row
    bool gapBefore_ = false;     // ... or stand before the first row
    struct ReadAt {
        int recno;  ///< 0: the start or the end
        int step;   ///< direction
        int limit;  ///< rows to read, 0: a chunk
        bool operator==(const ReadAt &o) const { return recno == o.recno && step == o.step; }
    };
    mutable std::vector<ReadAt> readQueue_;
    mutable bool readScheduled_ = false;
    std::vector<QString> captions_;
    std::vector<RowRule> boldRules_;
    std::vector<char> checkBoxes_;
    bool editable_ = false;
};

} // namespace base
