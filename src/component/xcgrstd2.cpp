/*
 * Hands notes for the parent and for the children to treeops, naming the group itself as the
 * object they pass through.
 */
#include "xcgrstd2.h"

#include "treeops.h"

namespace component {

xcgrstd2::xcgrstd2(QWidget *parent) : QFrame(parent) {}

void xcgrstd2::notifyparent(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifyparent(*this, this, sender, note, std::move(para));
}

void xcgrstd2::notifychildren(QObject *sender, const QString &note, ParamRef para)
{
    treeops::notifychildren(*this, this, sender, note, std::move(para));
}

} // namespace component
