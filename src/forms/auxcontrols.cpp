#include "auxcontrols.h"

#include "grid.h"
#include "standardform.h"
#include "standardformwidget.h"

#include "engine/datasession.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace forms {

int keyCodeOf(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Backspace: return keycode::Backspace;
    case Qt::Key_Delete: return keycode::Delete;
    case Qt::Key_Left: return keycode::Left;
    case Qt::Key_Right: return keycode::Right;
    case Qt::Key_Up: return keycode::Up;
    case Qt::Key_Down: return keycode::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backtab: return 15;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Home: return 1;
    case Qt::Key_End: return 6;
    case Qt::Key_PageUp: return 18;
    case Qt::Key_PageDown: return 3;
    case Qt::Key_Insert: return 22;
    case Qt::Key_F1: return 28;
    default: break;
    }
    if (event.key() >= Qt::Key_F2 && event.key() <= Qt::Key_F10) return -(event.key() - Qt::Key_F2 + 1);
    if (event.key() >= Qt::Key_F11 && event.key() <= Qt::Key_F35) return 0;
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint()) return text.at(0).unicode();
    return 0;
}

bool isModifierKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

bool isTypingKey(int code) { return code == keycode::Delete || code >= 32; }

StandardForm *formOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *window = qobject_cast<const StandardFormWidget *>(w))
            return &const_cast<StandardFormWidget *>(window)->form();
    return nullptr;
}

engine::DataSession &windowSession(const QWidget *widget)
{
    StandardForm *form = formOf(widget);
    return form ? form->session() : engine::DataSession::current();
}

// --- grid cells ---------------------------------------------------------------------------------

GridTextBox::GridTextBox(QWidget *parent) : DataEntryBox(parent) {}

void GridTextBox::focusInEvent(QFocusEvent *event)
{
    MaskEdit::focusInEvent(event);
    selectAll();
}

namespace {

/// The type-ahead search of a column, kept as a child of the column.
class ColumnTypeAhead : public QObject {
public:
    explicit ColumnTypeAhead(xclmnstd *column) : QObject(column) {}
    TypeAheadSearch search;
};

} // namespace

TypeAheadSearch &columnTypeAhead(xclmnstd &column)
{
    for (QObject *child : column.children())
        if (auto *state = dynamic_cast<ColumnTypeAhead *>(child)) return state->search;
    return (new ColumnTypeAhead(&column))->search;
}

TypeAheadGridTextBox::TypeAheadGridTextBox(QWidget *parent, xclmnstd *column) : GridTextBox(parent)
{
    if (column) setColumn(column);
}

void TypeAheadGridTextBox::setColumn(xclmnstd *column)
{
    column_ = column;
    xgrdstd *grid = column ? column->grid() : nullptr;
    search_ = column ? &columnTypeAhead(*column) : &ownSearch_;
    if (!grid) return;
    search_->setRecordSource(grid->session() ? grid->session() : &windowSession(grid), grid->recordSource());
    search_->setControlSource(column->controlsource());
    search_->settag();
}

void TypeAheadGridTextBox::keyPressEvent(QKeyEvent *event)
{
    // A modifier pressed on its own (Shift before a capital) is no key of the search.
    if (isModifierKey(*event)) {
        GridTextBox::keyPressEvent(event);
        return;
    }
    // The grid stays on its row during the search, so that the cell editor is not closed
    // under the key being handled.
    xgrdstd *grid = column_ ? column_->grid() : nullptr;
    if (grid) grid->setHoldRow(true);
    const bool used = search_->handlekey(keyCodeOf(*event));
    if (grid) grid->setHoldRow(false);
    if (!used) {
        GridTextBox::keyPressEvent(event);
        return;
    }
    event->accept();
    // A bound box shows the row the search found, so that closing it writes nothing of the
    // row it stood on into that one.
    refresh();
    emit searched();
    // The grid takes up the row the search found once the key is handled; the cell editor
    // moves along with the focus.
    if (grid) QTimer::singleShot(0, grid, [grid, editor = QPointer<QWidget>(this)] { grid->takeCursorRow(editor); });
}

void TypeAheadGridTextBox::focusInEvent(QFocusEvent *event)
{
    MaskEdit::focusInEvent(event);
    search_->touch();
}

void TypeAheadGridTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    GridTextBox::mouseReleaseEvent(event);
    setSelection(0, int(text().trimmed().size()));
}

// --- numbers --------------------------------------------------------------------------------------

NumericTextBox::NumericTextBox(QWidget *parent) : DataEntryBox(parent) {}

void NumericTextBox::focusInEvent(QFocusEvent *event)
{
    // Coming back from another window finds the box still in its editing mask.
    if (!editing_) {
        oldMask_ = entryMask();
        QString mask = oldMask_;
        mask.remove(QLatin1Char(','));
        setEntryMask(mask);
        editing_ = true;
    }
    DataEntryBox::focusInEvent(event);
}

void NumericTextBox::focusOutEvent(QFocusEvent *event)
{
    DataEntryBox::focusOutEvent(event);
    if (!editing_ || !leavesControl(event->reason())) return;
    editing_ = false;
    setEntryMask(oldMask_);
}

} // namespace forms

namespace forms {

bool leavesControl(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace forms
