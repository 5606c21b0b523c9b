/*
 * Writes each user change to the source at once and notes it in `changed_`, which `Valid` uses to
 * call `leftafterchange` once per changed visit.
 */
#include "plainbound.h"

namespace component {

void xplaintxt2::InteractiveChange()
{
    writesource(value());
    changed_ = true;
}

bool xplaintxt2::procdataentry()
{
    valueisvalid = true;
    validationisdone = true;
    refreshstatus();
    return true;
}

bool xplaintxt2::Valid()
{
    if (!changed_) return true;
    // Cleared before the callback, so a `Valid` call made from inside it returns early.
    changed_ = false;
    if (leftafterchange) leftafterchange();
    return true;
}

void xplainedt2::InteractiveChange()
{
    writesource(value());
    changed_ = true;
}

bool xplainedt2::procdataentry()
{
    valueisvalid = true;
    return true;
}

bool xplainedt2::Valid()
{
    if (!changed_) return true;
    changed_ = false;
    if (leftafterchange) leftafterchange();
    return true;
}

} // namespace component
