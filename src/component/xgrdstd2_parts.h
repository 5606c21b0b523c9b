#pragma once

#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

namespace component {

class xgrdstd2;
class xclmnstd2;

// The pieces the component grid puts around the shared cursor model: the column settings on
// top of its data, a current cell that moves only through the grid's row-change rule, and the
// cell drawing and editing of the configured cell controls.

/// The cursor model as the grid's columns show it: header captions and colours, check boxes
/// of logical columns, text colours of changed columns, and writes of editable cells.
class GridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit GridModel(xgrdstd2 *grid);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /// Whether a cell shows its column's check box.
    bool showsCheckBox(const QModelIndex &index) const;

private:
    xgrdstd2 *grid_;
};

/// The grid's current cell: a move asked by the view goes through the grid, which may refuse
/// it; the selection is always the current row.
class GridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    GridSelectionModel(xgrdstd2 *grid, QAbstractItemModel *model);

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;

    /// Makes a cell current and its row the selection, asking nobody.
    void placeCurrent(const QModelIndex &index);

private:
    xgrdstd2 *grid_;
    bool placing_ = false;
};

/// Draws the lines between columns and edits a cell with its column's cell control: the
/// column holder stands in the cell while it is edited and goes back afterwards.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(xgrdstd2 *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    /// Why the text a plain line-edit cell control holds cannot be written into the current
    /// cell's field; empty when it can (and for bound and other controls). While it is refused
    /// the control is red, keeps its text and is invalid ("valueisvalid" false), so the
    /// window's save refuses and tells the reason.
    QString refusalOf(QWidget *control) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    xgrdstd2 *grid_;
};

} // namespace component
