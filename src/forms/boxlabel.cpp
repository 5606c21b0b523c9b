/*
 * Finds the caption of a box by geometry alone, comparing the visible, non-blank labels of its
 * window in window coordinates, so the labels may sit in other containers.
 */
#include "boxlabel.h"

#include <QLabel>

namespace forms {

QString labelBeside(const QWidget *box)
{
    if (!box) return QString();
    const QWidget *window = box->window();
    const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
    const QLabel *best = nullptr;
    int bestGap = 0;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isHidden() || label->text().trimmed().isEmpty()) continue;
        const QRect l(label->mapTo(window, QPoint(0, 0)), label->size());
        // At the left, and overlapping the box's row.
        if (l.right() > at.left() + 2 || l.bottom() < at.top() || l.top() > at.bottom()) continue;
        const int gap = at.left() - l.right();
        if (!best || gap < bestGap) {
            best = label;
            bestGap = gap;
        }
    }
    if (!best) return QString();
    QString text = best->text().trimmed();
    // A doubled ampersand stands for a real one and is parked as a control character while the
    // single marks go: "&Tvrtka && sin:" ends as "Tvrtka & sin".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

} // namespace forms
