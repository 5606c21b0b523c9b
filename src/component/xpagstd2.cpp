/*
 * Keeps a page's caption and text colour in step with its tab: the setters store the value and,
 * when pageFrame finds a tab widget that holds the page, pass it on to the tab.
 */
#include "xpagstd2.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace component {

xpagstd2::xpagstd2(QWidget *parent) : QWidget(parent) {}

QTabWidget *xpagstd2::pageFrame() const
{
    // A page of a tab widget stands in the tab widget's stack.
    QWidget *stack = parentWidget();
    auto *tabs = stack && qobject_cast<QStackedWidget *>(stack) ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<xpagstd2 *>(this)) >= 0 ? tabs : nullptr;
}

QString xpagstd2::caption() const
{
    // Inside a frame the tab's own text wins, so a title set directly on the tab widget is
    // returned instead of caption_.
    if (QTabWidget *tabs = pageFrame()) return tabs->tabText(tabs->indexOf(const_cast<xpagstd2 *>(this)));
    return caption_;
}

void xpagstd2::setCaption(const QString &caption)
{
    caption_ = caption;
    if (QTabWidget *tabs = pageFrame()) tabs->setTabText(tabs->indexOf(this), caption);
}

bool xpagstd2::setTextColor(const QColor &color)
{
    textColor_ = color;
    if (QTabWidget *tabs = pageFrame()) tabs->tabBar()->setTabTextColor(tabs->indexOf(this), color);
    return true;
}

} // namespace component
