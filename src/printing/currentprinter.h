#pragma once

#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <optional>

namespace printing {

/// The names of the printers installed on the workstation, in the order the system lists them.
QStringList installedPrinters();
/// The installed printer whose whole name equals `name` without regard to letter case.
std::optional<QPrinterInfo> installedPrinter(const QString &name);

/// The program's current printer: the system's default printer until a print switches it; empty
/// when the workstation has none.
QString currentPrinter();
/// Makes `name` the program's current printer (an installed printer's name as the system writes it).
void setCurrentPrinter(const QString &name);

/// Switches the program's current printer for one print and switches it back when it ends,
/// however it ends.
class PrinterSwitch {
public:
    PrinterSwitch() : previous_(currentPrinter()) {}
    explicit PrinterSwitch(const QString &name) : previous_(currentPrinter()) { setCurrentPrinter(name); }
    ~PrinterSwitch() { setCurrentPrinter(previous_); }
    PrinterSwitch(const PrinterSwitch &) = delete;
    PrinterSwitch &operator=(const PrinterSwitch &) = delete;

private:
    QString previous_;
};

} // namespace printing
