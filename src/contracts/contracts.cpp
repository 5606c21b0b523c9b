/*
 * Gathers three window registrations into one call, so callers need no window's header.
 */
#include "contracts.h"

#include "obracunwindow.h"
#include "schobrwindow.h"
#include "ugoizlwindow.h"

namespace contracts {

void registerContractWindows()
{
    registerUgoIzlWindow();
    registerSchObrWindow();
    registerObracunWindow();
}

} // namespace contracts
