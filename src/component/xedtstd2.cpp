/*
 * Couples a plain text editor to its bound field: typing passes the width limit before it counts
 * as a change, and leaving the control validates it. Text set by showValue takes the showing_
 * path, which only records it.
 */
#include "xedtstd2.h"

#include "xtxtstd2.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace component {

using engine::Value;

xedtstd2::xedtstd2(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    limit_ = new forms::PlainTextWidthLimit(*this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_) {
            limit_->remember();
            return;
        }
        // An edit that makes the text longer than its text field holds is not taken: written, the
        // field would cut it unseen.
        if (limit_->admit()) InteractiveChange();
    });
}

xedtstd2::~xedtstd2() { releaselinkedobject(); }

Value xedtstd2::value() const { return valueOfText(toPlainText(), valueField()); }

void xedtstd2::showValue(const Value &v)
{
    const engine::FieldDef field = valueField();
    // Only a Character field passes its width; this comes before setPlainText, whose textChanged
    // already uses limit_.
    limit_->setWidth(field.type == engine::Type::Character ? field.width : 0);
    const QString text = v.type() == engine::Type::Character ? engine::rtrim(v.toText()) : textOfValue(v, field);
    // Setting equal text again would reset the cursor and the undo history.
    if (text == toPlainText()) return;
    showing_ = true;
    setPlainText(text);
    showing_ = false;
}

bool xedtstd2::setTextColor(const QColor &color)
{
    statecolour::setTextPalette(*this, color);
    return true;
}

void xedtstd2::keyPressEvent(QKeyEvent *event)
{
    if (!lookupkey(*event)) QPlainTextEdit::keyPressEvent(event);
}

void xedtstd2::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (leavesControl(event->reason())) Valid();
}

} // namespace component
