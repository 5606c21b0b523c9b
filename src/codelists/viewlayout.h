#pragma once

#include "component/plaincontrols.h"

#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace codelists {

// Placing the labels and controls of the code lists' edit views: a label at a place, a control
// bound to a field of a component cursor and as wide as the characters it takes.

/// A caption on the view at a place (its text's middle level with a box at the same top).
component::xlblstd2 *placeLabel(QWidget *parent, const QString &text, int left, int top);

/// The width of a box that shows `chars` characters.
int boxWidth(const QWidget &box, int chars);

/// A control of class `Box` bound to `cursor.field`, named after the field, at a place and as
/// wide as `chars` characters (its own height); `init` reads its settings (field controls).
template <class Box>
Box *placeBound(QWidget *parent, const QString &cursor, const QString &field, int left, int top, int chars,
                bool init = true)
{
    auto *box = new Box(parent);
    box->setObjectName(QStringLiteral("fld") + field);
    box->ControlSource = cursor + QLatin1Char('.') + field;
    if (init) box->Init();
    box->setGeometry(left, top, boxWidth(*box, chars), box->sizeHint().height());
    return box;
}

} // namespace codelists
