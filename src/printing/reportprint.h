#pragma once

#include "reportjob.h"

#include <QPrinterInfo>
#include <QString>

#include <optional>

namespace engine {
class DataSession;
}

namespace printing {

/// Prints or previews one job in the caller's data session: reads the layout (never writing
/// it), patches its header in memory, makes the installed printer the header names the current
/// printer for this print and selects the start cursor, prints the page range with the header's
/// copies or shows the preview, and restores printer and selection however it ends. A job that
/// prints nothing says so once, naming form, layout and file; a printer that is not installed is
/// asked about ("Da" prints on the current printer). True when printed or previewed.
bool printReport(const ReportJob &job, engine::DataSession &session);

/// The message of a job that printed nothing: "Obrazac F (oblik L) nije ispisan: " + reason.
QString notPrintedMessage(const ReportJob &job, const QString &reason);

/// Tells the user why a print did not happen (the program's message box).
void tellNotPrinted(const QString &message);

/// The installed printer a print goes to: the one `printer` names (letter case ignored), the
/// current printer when it names none. A printer that is not installed is asked about ("Da"
/// prints on the current printer). Nullopt when nothing is to be printed: the user said "Ne",
/// or no printer is installed at all (which is said).
std::optional<QPrinterInfo> choosePrinter(const QString &printer);

} // namespace printing
