/*
 * Finds installed printers by name and keeps the one printer name that the whole program shares.
 */
#include "currentprinter.h"

namespace printing {

namespace {

std::optional<QString> &current()
{
    static std::optional<QString> name;
    return name;
}

} // namespace

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

std::optional<QPrinterInfo> installedPrinter(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    for (const QString &n : installedPrinters())
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return QPrinterInfo::printerInfo(n);
    return std::nullopt;
}

QString currentPrinter()
{
    // The system default is asked for once, at the first call with no name set; a later change of
    // that default is not noticed.
    if (!current()) current() = QPrinterInfo::defaultPrinterName();
    return *current();
}

void setCurrentPrinter(const QString &name) { current() = name; }

} // namespace printing
