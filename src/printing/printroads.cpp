/*
 * Connects the print manager, chooser and controller to the framework; the opener ignores the
 * window that openPrintManager returns.
 */
#include "printroads.h"

#include "chooserfactory.h"
#include "printcontroler.h"
#include "printmanagerwindow.h"

#include "forms/standardform.h"

namespace printing {

void registerPrintRoads()
{
    forms::StandardForm::setPrintManagerOpener([](const std::vector<forms::ParamRow> &ctrlArray) { openPrintManager(ctrlArray); });
    registerPrintChooser();
    registerPrintControler();
}

} // namespace printing
