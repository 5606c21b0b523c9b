#pragma once

#include "forms/codelistwindow.h"

namespace printing {

/// The code lists that keep the print tables: "prn_path" ("Parametri štampanja obrazaca"),
/// "obrasci" ("Obrasci") and "obl_obr" ("Oblici obrazaca"), in this order.
const std::vector<forms::CodeListDefinition> &printTableDefinitions();

/// The list of the printers installed on this workstation ("Štampači"): the cursor `printeri`
/// (`printername`, `port`: the printer's location), filled when the window opens in the
/// order the system lists the printers and gone with the window; nothing is stored.
class PrinterListFormset : public forms::xfrmsetdatalookup {
public:
    explicit PrinterListFormset(QObject *parent = nullptr);
    bool load() override;
    void unload() override;
};

/// Opens the printer list (not shown, as a code list's window); null when it cannot be made.
forms::LookupFormsetWindow *openPrinterList();

/// Registers the four windows by their names ("prn_path", "obrasci", "obl_obr", "printeri"),
/// which the menu "Ispis" and the side bar open with `doForm`. Safe to call again.
void registerPrintTableWindows();

} // namespace printing
