#include "viewlayout.h"

namespace codelists {

component::xlblstd2 *placeLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new component::xlblstd2(parent);
    label->setText(text);
    label->move(left, top + 4);
    label->adjustSize();
    return label;
}

int boxWidth(const QWidget &box, int chars)
{
    // Codes are mostly capitals and digits; long names and addresses mostly small letters.
    const QFontMetrics metrics(box.font());
    const QChar typical = chars <= 12 ? QLatin1Char('W') : QLatin1Char('n');
    return metrics.horizontalAdvance(QString(chars, typical)) + metrics.horizontalAdvance(QStringLiteral("WW")) + 8;
}

} // namespace codelists
