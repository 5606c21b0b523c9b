/*
 * Runs a button's work from its click with the button disabled meanwhile, and hands tree notes to
 * treeops.
 */
#include "xcmdstd2.h"

#include "treeops.h"

namespace component {

xcmdstd2::xcmdstd2(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void xcmdstd2::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, this, sender, note, std::move(para));
}

void xcmdstd2::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, this, sender, note, std::move(para));
}

void xcmdstd2::Click()
{
    setEnabled(false);
    treeops::guarded(*this, [this] { onclick(); });
    // Enables the button whatever onclick did to it, so disabling it there does not last.
    setEnabled(true);
}

xcmdcbar::xcmdcbar(QWidget *parent) : xcmdstd2(parent)
{
    // A mouse click still takes the focus, so the control being left gets its focus-out event.
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(QStringLiteral("Ovo je command button"));
}

} // namespace component
