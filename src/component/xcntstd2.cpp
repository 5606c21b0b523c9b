/*
 * Sets up a frame without a border and recolours its text through the palette.
 */
#include "xcntstd2.h"

#include <QPalette>

namespace component {

xcntstd2::xcntstd2(QWidget *parent) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }

QColor xcntstd2::textColor() const { return palette().color(QPalette::WindowText); }

bool xcntstd2::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    // Entry widgets draw with Text, labels with WindowText; children inherit both.
    p.setColor(QPalette::Text, color);
    setPalette(p);
    return true;
}

} // namespace component
