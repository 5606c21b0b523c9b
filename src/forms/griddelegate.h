#pragma once

#include "grid.h"

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace forms {

class DataEntryBox;

/// The cell editing of a grid: each cell gets the editor of its column's cell control (the
/// grid's default editor when the column has none: a line edit as long as the field). A masked
/// editor (the data-entry text box) carries the typed value in and out; any other editor its
/// user property, read by the field's type.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(xgrdstd *grid);

    void setDefaultFactory(CellEditorFactory factory) { default_ = std::move(factory); }
    /// The editors open now (normally at most one).
    QList<QWidget *> openEditors() const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    /// The default cell editor: a line edit limited to the field's width for text fields.
    static QWidget *lineEditFor(QWidget *parent, xclmnstd &column);

    /// Why the text a line-edit cell holds cannot be written into its field (a number too wide,
    /// a date that does not exist); empty when it can, or for an editor of another kind. The
    /// editor turns red and keeps the text while it is refused.
    QString refusalOf(QWidget *editor) const;
    /// Whether an open cell holds typing that cannot be written.
    bool holdsRefusedEdit() const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    xgrdstd *grid_;
    CellEditorFactory default_;
    mutable QList<QPointer<QWidget>> editors_;
    mutable QHash<QWidget *, QPersistentModelIndex> cells_; ///< the cell of each open editor
};

/// Cell controls that are data-entry text boxes: each box is made by `make` (a window's own box
/// with its hooks; a plain box when empty), bound to the column's field in the grid's data
/// session, typed by that field and configured from the column's settings text, whose ";"
/// separate the settings (InputMask, StatusBarText, Lookup_id, Lookup_template, Lookup_RetFld,
/// lCanBeEmpty, lMustBeInLookUp, lAutoComplete, cConvertCodes …).
CellEditorFactory dataEntryCells(std::function<DataEntryBox *(QWidget *parent)> make = {});

} // namespace forms
