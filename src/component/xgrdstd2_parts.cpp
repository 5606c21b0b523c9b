#include "xgrdstd2_parts.h"

#include "xgrdstd2.h"

#include "boundcontrol.h"

#include "base/cursormodel.h"
#include "base/entryrefusal.h"
#include "engine/cursor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace component {

namespace {

/// The column a control belongs to as its cell control; null for any other object.
xclmnstd2 *columnOfControl(QObject *object)
{
    auto *c = object ? qobject_cast<xclmnstd2 *>(object->parent()) : nullptr;
    return c && c->control() == object ? c : nullptr;
}

/// A bound data control writes its field itself; the grid leaves its value alone.
bool isBoundControl(QWidget *ctrl)
{
    FrameworkObject *fo = ctrl ? frameworkObject(ctrl) : nullptr;
    return fo && fo->hasNamedProperty(QStringLiteral("ControlSource"));
}

/// A click on the cell of a data-bound check box is the user's click on the control: it ticks
/// the box, which writes its field, reports the change and is validated as on leaving it. The
/// control is bound to the current record, so only the cell of that row takes a click.
bool clickBoundCheckBox(QWidget *ctrl, engine::Cursor *cur, int recno, const QVariant &state)
{
    auto *box = qobject_cast<QCheckBox *>(ctrl);
    auto *bound = dynamic_cast<OlderBoundControl *>(ctrl);
    if (!box || !bound || cur->recno() != recno) return false;
    box->setChecked(state.toInt() == Qt::Checked);
    bound->InteractiveChange();
    bound->Valid();
    return true;
}

} // namespace

// ------------------------------------------------------------------------------ model

GridModel::GridModel(xgrdstd2 *grid) : QIdentityProxyModel(grid), grid_(grid) {}

bool GridModel::showsCheckBox(const QModelIndex &index) const
{
    xclmnstd2 *c = grid_->column(index.column() + 1);
    if (!c || !qobject_cast<QCheckBox *>(c->control())) return false;
    // A sparse column draws its control in the active cell only.
    return !c->sparse() || index.row() == grid_->currentIndex().row();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    xclmnstd2 *c = grid_->column(index.column() + 1);
    if (c && showsCheckBox(index)) {
        if (role == Qt::DisplayRole) return {};
        if (role == Qt::CheckStateRole) {
            engine::Cursor *cur = grid_->cursor();
            const int field = grid_->cursorModel()->fieldAt(index.column());
            if (!cur || field < 0) return {};
            const int recno = grid_->cursorModel()->recnoAt(index.row());
            return cur->valueAt(recno, field).toBool() ? Qt::Checked : Qt::Unchecked;
        }
    }
    if (role == Qt::ForegroundRole && c && c->lupdated()) return c->textColor();
    if (role == Qt::EditRole) return QIdentityProxyModel::data(index, Qt::DisplayRole);
    return QIdentityProxyModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    xclmnstd2 *c = orientation == Qt::Horizontal ? grid_->column(section + 1) : nullptr;
    xhdrstd2 *h = c ? c->header() : nullptr;
    if (h && role == Qt::DisplayRole) return h->caption();
    if (h && role == Qt::BackgroundRole) return colorFromNumber(h->backColor());
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    xclmnstd2 *c = grid_->column(index.column() + 1);
    if (!c || c->ReadOnly || !c->control()) return f & ~Qt::ItemIsEditable;
    if (qobject_cast<QCheckBox *>(c->control())) return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    xclmnstd2 *c = grid_->column(index.column() + 1);
    engine::Cursor *cur = grid_->cursor();
    const int field = grid_->cursorModel()->fieldAt(index.column());
    if (!c || c->ReadOnly || !cur || field < 0) return false;
    const int recno = grid_->cursorModel()->recnoAt(index.row());
    const engine::Type type = cur->fields()[std::size_t(field)].type;
    if (role == Qt::CheckStateRole && isBoundControl(c->control())) return clickBoundCheckBox(c->control(), cur, recno, value);
    engine::Value v;
    if (role == Qt::CheckStateRole && type == engine::Type::Logical)
        v = engine::Value::logical(value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole && type == engine::Type::Memo)
        v = engine::Value::memo(value.toString());
    else if (role == Qt::EditRole && engine::isTextType(type))
        v = engine::Value::text(value.toString());
    else if (role == Qt::EditRole) {
        // Numbers with a decimal comma and thousands points, dates dd.mm.yyyy, read as the
        // cell's check reads them ("1.000" is a thousand, not 1); a date that cannot be read
        // keeps the old value rather than blanking it.
        const engine::FieldDef &def = cur->fields()[std::size_t(field)];
        const auto typed = base::typedValue(def, value.toString());
        v = typed ? *typed : base::CursorModel::valueFromText(def, value.toString());
        const bool dateLike = type == engine::Type::Date || type == engine::Type::DateTime;
        if (dateLike && !value.toString().trimmed().isEmpty() && v.isEmpty()) {
            grid_->fault(QStringLiteral("%1 is not a date").arg(value.toString()));
            return false;
        }
    } else
        return false;
    QString error;
    if (!cur->replaceAt(recno, field, v, &error)) {
        grid_->fault(error);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------ current cell

GridSelectionModel::GridSelectionModel(xgrdstd2 *grid, QAbstractItemModel *model)
    : QItemSelectionModel(model, grid), grid_(grid)
{
}

void GridSelectionModel::setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags)
{
    if (placing_ || grid_->following_ || !index.isValid()) {
        placeCurrent(index);
        return;
    }
    grid_->moveActiveCell(index);
}

void GridSelectionModel::select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    if (placing_) QItemSelectionModel::select(index, command);
}

void GridSelectionModel::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (placing_) QItemSelectionModel::select(selection, command);
}

void GridSelectionModel::placeCurrent(const QModelIndex &index)
{
    const bool was = placing_;
    placing_ = true;
    const int oldRow = currentIndex().row();
    QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (index.isValid())
        QItemSelectionModel::select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        QItemSelectionModel::select(QItemSelection(), QItemSelectionModel::Clear);
    placing_ = was;
    // Sparse cells of the rows left and entered change how they are drawn.
    if (oldRow != index.row()) grid_->viewport()->update();
}

// ------------------------------------------------------------------------------ delegate

GridDelegate::GridDelegate(xgrdstd2 *grid) : QStyledItemDelegate(grid), grid_(grid) {}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    xclmnstd2 *c = grid_->column(index.column() + 1);
    if (!c || !c->control() || qobject_cast<QCheckBox *>(c->control())) return nullptr;
    c->setParent(parent);
    c->control()->removeEventFilter(const_cast<GridDelegate *>(this));
    c->control()->installEventFilter(const_cast<GridDelegate *>(this));
    return c;
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (auto *c = qobject_cast<xclmnstd2 *>(editor)) {
        // The column goes back to the grid, hidden, with its control.
        c->hide();
        c->setParent(grid_);
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *c = qobject_cast<xclmnstd2 *>(editor);
    QWidget *ctrl = c ? c->control() : nullptr;
    if (!ctrl) return;
    if (isBoundControl(ctrl)) {
        // A data-bound control shows its field of the current record (the row the cell is in,
        // since the cursor follows the active cell) with the colour of its state.
        if (auto *bound = dynamic_cast<BoundControl *>(ctrl)) bound->Refresh();
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *line = qobject_cast<QLineEdit *>(ctrl)) {
        QString trimmed = text;
        while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
        line->setText(trimmed);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(ctrl)) {
        edit->setPlainText(text);
    }
}

QString GridDelegate::refusalOf(QWidget *control) const
{
    auto *line = qobject_cast<QLineEdit *>(control);
    if (!line || isBoundControl(control)) return QString();
    engine::Cursor *cur = grid_->cursor();
    const int field = grid_->cursorModel()->fieldAt(grid_->currentIndex().column());
    if (!cur || field < 0) return QString();
    const engine::FieldDef &def = cur->fields()[std::size_t(field)];
    const QString why = base::entryRefusal(def, line->text(), base::typedValue(def, line->text()));
    statecolour::setTextPalette(*line, statecolour::toColor(why.isEmpty() ? statecolour::Black : statecolour::Red));
    line->setProperty(base::kValueRefusalProperty, why);
    line->setProperty("valueisvalid", why.isEmpty());
    return why;
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *c = qobject_cast<xclmnstd2 *>(editor);
    QWidget *ctrl = c ? c->control() : nullptr;
    if (!ctrl || isBoundControl(ctrl)) return;
    if (!refusalOf(ctrl).isEmpty()) return; // the typing stays in the open cell, red
    if (auto *line = qobject_cast<QLineEdit *>(ctrl)) model->setData(index, line->text(), Qt::EditRole);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(ctrl)) model->setData(index, edit->toPlainText(), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Keys and focus of the cell control count as those of the editor, its column; a plain
    // cell whose typing cannot be written neither commits nor closes until it is mended.
    if (xclmnstd2 *c = columnOfControl(object)) {
        // A key is used up; the focus leaves without the edit being written.
        if (base::endsCellEdit(*event) && !refusalOf(qobject_cast<QWidget *>(object)).isEmpty())
            return event->type() == QEvent::KeyPress;
        return QStyledItemDelegate::eventFilter(c, event);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace component
