/*
 * Completes what the user types from the rows of a session's alias and moves that alias to the row
 * found. A key press is first recorded by the box, then the resulting edit runs `handlekey`, which
 * moves the cursor, and only afterwards are the sibling controls refreshed and the completion
 * displayed. `refresh` runs the other way: it reads the row the cursor stands on and moves
 * nothing. Both paths give the search its session anew before using it.
 */
#include "incrementalsearch.h"

#include "memberops.h"
#include "auxcontrols.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QKeyEvent>

namespace forms {

namespace {

/// Puts a cursor past its last row: no current row.
void goPastEnd(engine::Cursor &c)
{
    c.goBottom();
    if (!c.eof()) c.skip(1);
}

} // namespace

engine::Cursor *IncrementalSearch::cursor() const { return session_ ? session_->cursor(calias.trimmed()) : nullptr; }

QString IncrementalSearch::fieldText(const engine::Cursor &c) const
{
    const std::optional<engine::Value> v = c.value(cfield.trimmed());
    return v ? engine::rtrim(engine::valueText(*v)) : QString();
}

SearchBoxText IncrementalSearch::handlekey(const QString &value, int caret, int lastKey)
{
    // Deleting a selected completion leaves the caret where it was, so Backspace searches for one
    // character less; otherwise the same completion would return. With "ab" typed and "cd"
    // selected, Backspace leaves the caret at 2 and "a" is sought.
    const int typed = std::clamp(lastKey == keycode::Backspace ? caret - 1 : caret, 0, int(value.size()));
    engine::Cursor *c = cursor();
    if (typed == 0) {
        if (c) goPastEnd(*c);
        return {};
    }
    SearchBoxText out{value.left(typed), typed, 0};
    if (!c) return out;
    engine::SessionGuard guard(*session_);
    const QString sought = out.value.toUpper();
    bool found = false;
    if (!ctag.trimmed().isEmpty() && c->hasTag(ctag)) {
        // Order and exactness belong to the cursor and the session, so both are put back after the
        // seek, found or not.
        const QString order = c->order();
        const engine::Exactness exact = session_->settings().exact;
        session_->settings().exact = engine::Exactness::Off;
        c->setOrder(ctag);
        found = c->seek(engine::Value::text(sought));
        c->setOrder(order);
        session_->settings().exact = exact;
    } else if (const int field = c->fieldIndex(cfield.trimmed()); field >= 0) {
        // Over a table read in chunks the table is asked for the rows that can begin so.
        const auto row = [field, sought](const engine::Cursor &l, int recno) {
            return engine::alltrim(engine::valueText(l.valueAt(recno, field))).toUpper().startsWith(sought);
        };
        found = c->findNarrowed(row, c->prefixCondition(field, {sought, engine::TextPrefix::Trim::Blanks, true}),
                                engine::Cursor::FindFrom::Top);
    }
    if (found) {
        out.value = fieldText(*c);
        // Two characters typed and "ABCDE" found give a selection of 3; a value shorter than the
        // typed text gives 0.
        out.selLength = std::max(0, int(out.value.size()) - typed);
    } else {
        goPastEnd(*c);
    }
    return out;
}

SearchBoxText IncrementalSearch::synchronize(int caret) const
{
    const engine::Cursor *c = cursor();
    SearchBoxText out;
    out.value = c ? fieldText(*c) : QString();
    out.caret = std::clamp(caret, 0, int(out.value.size()));
    out.selLength = int(out.value.size()) - out.caret;
    return out;
}

IncrementalSearchBox::IncrementalSearchBox(QWidget *parent) : DataEntryBox(parent)
{
    // The search stands in place of the data-entry box's marking of typed changes.
    disconnect(this, &MaskEdit::userEdited, this, nullptr);
    connect(this, &MaskEdit::userEdited, this, &IncrementalSearchBox::interactiveChange);
}

engine::DataSession &IncrementalSearchBox::session() { return windowSession(this); }

void IncrementalSearchBox::keyPressEvent(QKeyEvent *event)
{
    // Recorded before the base class handles the key, because the edit it causes reads `lastKey_`.
    // A modifier pressed alone leaves the earlier key in place.
    if (!isModifierKey(*event)) lastKey_ = keyCodeOf(*event);
    DataEntryBox::keyPressEvent(event);
}

void IncrementalSearchBox::interactiveChange()
{
    if (cursorPosition() == 0 || !isTypingKey(lastKey_)) return;
    search_.setSession(&session());
    const SearchBoxText text = search_.handlekey(this->text(), cursorPosition(), lastKey_);
    if (lrefreshparent) refreshparent();
    display(text);
}

void IncrementalSearchBox::display(const SearchBoxText &text, bool byCode)
{
    // A completion is a change made by code; following the table's row changes nothing.
    if (!byCode)
        showValue(engine::Value::text(text.value));
    else if (text.value != this->text())
        setValue(engine::Value::text(text.value));
    // The negative length selects backwards, so the caret ends before the completion: caret 2 and
    // length 3 select from 5 back to 2. A later `refresh` then still reads 2 as the caret.
    if (text.selLength > 0)
        setSelection(text.caret + text.selLength, -text.selLength);
    else
        setCursorPosition(text.caret);
}

void IncrementalSearchBox::refresh()
{
    search_.setSession(&session());
    display(search_.synchronize(cursorPosition()), false);
}

void IncrementalSearchBox::refreshparent()
{
    QWidget *container = parentWidget();
    if (!container) return;
    // The box skips itself, since its own refresh would replace the typed text with the row's
    // value.
    for (QWidget *sibling : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (sibling != this) callOperation(sibling, "refresh");
}

} // namespace forms
