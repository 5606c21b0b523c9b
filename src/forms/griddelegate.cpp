#include "griddelegate.h"

#include "dataentrybox.h"
#include "maskedit.h"
#include "standardformwidget.h"

#include "base/cursormodel.h"
#include "base/entryrefusal.h"
#include "base/widthvalidator.h"
#include "engine/cursor.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace forms {

namespace {

/// The field definition under a column of the grid; null when the column is not bound.
const engine::FieldDef *fieldOf(xclmnstd &column)
{
    engine::Cursor *c = column.grid()->cursor();
    const int field = column.grid()->cursorModel()->fieldAt(column.index());
    return c && field >= 0 ? &c->fields()[std::size_t(field)] : nullptr;
}

/// The part of the screen the grid's cell editors belong to: the grid's form, else its window.
QWidget *homeOf(const QWidget *grid)
{
    for (QWidget *w = grid->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<StandardFormWidget *>(w)) return w;
    return grid->window();
}

} // namespace

GridCellDelegate::GridCellDelegate(xgrdstd *grid) : QStyledItemDelegate(grid), grid_(grid), default_(&lineEditFor) {}

QList<QWidget *> GridCellDelegate::openEditors() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &e : editors_)
        if (e) out << e.data();
    return out;
}

QWidget *GridCellDelegate::lineEditFor(QWidget *parent, xclmnstd &column)
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (const engine::FieldDef *def = fieldOf(column)) {
        if (def->type == engine::Type::Character) base::limitToCharacters(*edit, def->width);
        if (engine::isNumericType(def->type)) edit->setAlignment(Qt::AlignRight);
    }
    return edit;
}

QWidget *GridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    xclmnstd *column = grid_->columnOf(index.column());
    if (!column || column->readonly()) return nullptr;
    // A data-entry cell control is made once per column and kept: its lookup window serves
    // every later edit, and the state a cell was left in is known to the grid.
    QWidget *editor = column->keptEditor();
    if (editor) {
        if (editor->parentWidget() != parent) editor->setParent(parent);
    } else {
        const CellEditorFactory &factory = column->cellEditorFactory() ? column->cellEditorFactory() : default_;
        editor = factory ? factory(parent, *column) : nullptr;
        if (qobject_cast<DataEntryBox *>(editor)) column->setKeptEditor(editor);
    }
    if (auto *box = qobject_cast<DataEntryBox *>(editor)) {
        // A cell left refused opens refused again (red, still to be checked).
        const auto *model = qobject_cast<const base::CursorModel *>(index.model());
        box->setRefusedMark(model && grid_->isRefusedCell(model->recnoAt(index.row()), index.column()));
    }
    if (editor) {
        editors_.removeIf([](const QPointer<QWidget> &e) { return e.isNull(); });
        editors_ << editor;
        cells_.insert(editor, QPersistentModelIndex(index));
    }
    return editor;
}

void GridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *model = qobject_cast<base::CursorModel *>(const_cast<QAbstractItemModel *>(index.model()));
    if (auto *box = qobject_cast<DataEntryBox *>(editor); box && model) {
        box->showStored(model->valueAt(index));
        return;
    }
    if (auto *masked = qobject_cast<MaskEdit *>(editor); masked && model) {
        masked->showValue(model->valueAt(index));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) edit->selectAll();
}

QString GridCellDelegate::refusalOf(QWidget *editor) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) return QString();
    const QPersistentModelIndex index = cells_.value(editor);
    xclmnstd *column = index.isValid() ? grid_->columnOf(index.column()) : nullptr;
    const engine::FieldDef *def = column ? fieldOf(*column) : nullptr;
    if (!def) return QString();
    std::optional<engine::Value> typed;
    if (auto *masked = qobject_cast<MaskEdit *>(editor)) {
        if (masked->hasValidValue()) typed = masked->value();
    } else {
        typed = base::typedValue(*def, line->text());
    }
    const QString why = base::entryRefusal(*def, line->text(), typed);
    // The cell shows its state: red while refused, as the data-entry boxes do.
    QPalette p = line->palette();
    p.setColor(QPalette::Text, why.isEmpty() ? QApplication::palette().color(QPalette::Text) : QColor(255, 0, 0));
    line->setPalette(p);
    line->setProperty(base::kValueRefusalProperty, why);
    return why;
}

bool GridCellDelegate::holdsRefusedEdit() const
{
    for (QWidget *editor : openEditors())
        if (!editor->property(base::kValueRefusalProperty).toString().isEmpty()) return true;
    return false;
}

void GridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *cursorModel = qobject_cast<base::CursorModel *>(model);
    if (!refusalOf(editor).isEmpty()) return; // the typing stays in the open cell, red
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && cursorModel && !qobject_cast<MaskEdit *>(editor)) {
        const int field = cursorModel->fieldAt(index.column());
        engine::Cursor *c = grid_->cursor();
        if (c && field >= 0) {
            if (const auto v = base::typedValue(c->fields()[std::size_t(field)], line->text())) {
                cursorModel->setValue(index, *v);
                return;
            }
        }
    }
    if (auto *masked = qobject_cast<MaskEdit *>(editor); masked && cursorModel) {
        // The value as the mask reads it: grouped numbers, dates and literals of the mask.
        cursorModel->setValue(index, masked->value());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // A closed editor is no longer open, even before its deferred deletion.
    editors_.removeIf([editor](const QPointer<QWidget> &e) { return e.isNull() || e == editor; });
    cells_.remove(editor);
    if (xclmnstd *column = grid_->columnOf(index.column()); column && column->keptEditor() == editor) {
        // The kept control stays for the column's next edit; a value it still holds as changed
        // (refused) stays with the cell, where the form's check before a save finds it.
        auto *box = qobject_cast<DataEntryBox *>(editor);
        const auto *model = qobject_cast<const base::CursorModel *>(index.model());
        if (box && model) {
            grid_->noteCellEdit(model->recnoAt(index.row()), index.column(), box->lupdated());
            box->setRefusedMark(false);
        }
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool GridCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A plain cell whose typing cannot be written neither commits nor closes: it stays open,
    // red, with the typing, and Enter or Tab there does nothing until it is mended.
    if (auto *editor = qobject_cast<QWidget *>(object); editor && cells_.contains(editor))
        if (base::endsCellEdit(*event) && !refusalOf(editor).isEmpty()) return event->type() == QEvent::KeyPress;
    // A data-entry cell that hands the focus to another window (the lookup list it opened with
    // F5, a message) stays open, so that the record chosen there comes back into the cell.
    if (event->type() == QEvent::FocusOut) {
        if (qobject_cast<DataEntryBox *>(object)) {
            QWidget *now = QApplication::focusWidget();
            QWidget *home = homeOf(grid_);
            if (!now || !(now == home || home->isAncestorOf(now))) return false;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

CellEditorFactory dataEntryCells(std::function<DataEntryBox *(QWidget *parent)> make)
{
    return [make = std::move(make)](QWidget *parent, xclmnstd &column) -> QWidget * {
        DataEntryBox *box = make ? make(parent) : new DataEntryBox(parent);
        box->setFrame(false);
        xgrdstd *grid = column.grid();
        if (const engine::FieldDef *def = fieldOf(column)) box->setValueType(def->type, def->width, def->decimals);
        // Bound to the column's field: the grid's current row is its cursor's current row.
        box->setDataSession(grid->session());
        box->setControlSource(column.controlsource());
        QString settings = column.cellSettings();
        settings.replace(QLatin1Char(';'), QLatin1Char('\n'));
        box->init(settings);
        return box;
    };
}

} // namespace forms
