#pragma once

namespace printing {

/// Makes the two print roads available: F2 of the first-generation windows opens the print
/// manager "Ispis obrazaca" (the forms framework's print-manager opener), the library
/// "printman" with the print chooser and the class `printcontroler` are in the class registry.
/// Safe to call again.
void registerPrintRoads();

} // namespace printing
