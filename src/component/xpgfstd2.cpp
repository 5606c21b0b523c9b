/*
 * Only hands the parent to QTabWidget; no pages are made here.
 */
#include "xpgfstd2.h"

namespace component {

xpgfstd2::xpgfstd2(QWidget *parent) : QTabWidget(parent) {}

} // namespace component
