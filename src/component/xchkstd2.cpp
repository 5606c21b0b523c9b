/*
 * Turns the tick into a logical or numeric value and back, reports clicks as changes and validates
 * when the focus leaves.
 */
#include "xchkstd2.h"

#include "xtxtstd2.h"

#include <QFocusEvent>
#include <QPalette>

namespace component {

using engine::Value;

xchkstd2::xchkstd2(QWidget *parent) : QCheckBox(QStringLiteral("xchk"), parent)
{
    // `clicked` is not emitted by setChecked, so showValue starts no change.
    connect(this, &QCheckBox::clicked, this, [this] { InteractiveChange(); });
}

xchkstd2::~xchkstd2() { releaselinkedobject(); }

Value xchkstd2::value() const
{
    if (engine::isNumericType(valueField().type)) return Value::integer(isChecked() ? 1 : 0);
    return Value::logical(isChecked());
}

// Any number but zero ticks the box: 2 shows as ticked and reads back as 1.
void xchkstd2::showValue(const Value &v) { setChecked(v.isNumber() ? v.toNumber() != 0 : v.toBool()); }

bool xchkstd2::setTextColor(const QColor &color)
{
    statecolour::setTextPalette(*this, color);
    return true;
}

void xchkstd2::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    if (leavesControl(event->reason())) Valid();
}

} // namespace component
