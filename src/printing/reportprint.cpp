/*
 * Takes a job from its layout to a printer or the preview window. The layout is prepared and the
 * start cursor checked before printer or selection change, so a job refused there leaves both as
 * they were. Guard objects then hold the printer and the selected cursor until the print ends.
 */
#include "reportprint.h"

#include "currentprinter.h"
#include "preparedreport.h"
#include "reportfolder.h"
#include "reportpreview.h"

#include "engine/datasession.h"
#include "shell/messagebox2.h"
#include "shell/messageboxmodel.h"

#include <QFileInfo>
#include <QPrinter>

namespace printing {

namespace {

constexpr int kExclamation = 48;
constexpr int kQuestionYesNo = 4 + 32;

// Selects the start cursor for the print and the previously selected one again afterwards.
class SelectionGuard {
public:
    // The old selection is read before the constructor body selects the new cursor. A blank alias
    // changes nothing. The session is held by reference and must outlive the guard.
    SelectionGuard(engine::DataSession &session, const QString &alias) : session_(session), previous_(session.selectedAlias())
    {
        if (!alias.trimmed().isEmpty()) session_.select(alias.trimmed());
    }
    ~SelectionGuard() { session_.select(previous_); }
    SelectionGuard(const SelectionGuard &) = delete;
    SelectionGuard &operator=(const SelectionGuard &) = delete;

private:
    engine::DataSession &session_;
    QString previous_;
};

// Tells the user about a failed render itself, so the caller just passes the result on.
bool printOn(const PreparedReport &report, engine::DataSession &session, const QPrinterInfo &info)
{
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
    printer.setCopyCount(report.copies());
    printer.setDocName(QFileInfo(report.layout().file).completeBaseName());
    QString reason;
    // A print that fails half-way is not sent: the spooler gets no partial document.
    if (!report.render(session, printer, &reason, nullptr, true)) {
        tellNotPrinted(notPrintedMessage(report.job(), reason));
        return false;
    }
    return true;
}

} // namespace

// Names the job by what it has: without a form id the layout file, with a form "F" alone "Obrazac
// F", with a layout "L" too "Obrazac F (oblik L)". The values go into one arg() call, so a "%1"
// inside a name or reason stays as it is.
QString notPrintedMessage(const ReportJob &job, const QString &reason)
{
    const QString form = job.formId.trimmed();
    const QString layout = job.layoutId.trimmed();
    if (form.isEmpty()) return QStringLiteral("Izvještaj %1 nije ispisan: %2").arg(job.rptfile.trimmed(), reason);
    if (layout.isEmpty()) return QStringLiteral("Obrazac %1 nije ispisan: %2").arg(form, reason);
    return QStringLiteral("Obrazac %1 (oblik %2) nije ispisan: %3").arg(form, layout, reason);
}

void tellNotPrinted(const QString &message) { shell::messagebox2(message, kExclamation, QStringLiteral("Ispis")); }

std::optional<QPrinterInfo> choosePrinter(const QString &printer)
{
    const QStringList installed = installedPrinters();
    if (installed.isEmpty()) {
        tellNotPrinted(QStringLiteral("Nije instaliran nijedan pisač."));
        return std::nullopt;
    }
    QString current = currentPrinter();
    // A current printer that is no longer installed gives way to the first installed one.
    if (!installedPrinter(current)) current = installed.front();
    const QString wanted = printer.trimmed();
    if (wanted.isEmpty()) return installedPrinter(current);
    if (auto info = installedPrinter(wanted)) return info;
    const int answer = shell::messagebox2(
        QStringLiteral("Pisač \"%1\" nije instaliran. Ispisati na pisaču \"%2\"?").arg(wanted, current), kQuestionYesNo,
        QStringLiteral("Ispis"));
    // Every answer but yes ends the print without a further message.
    if (answer != shell::MbYes) return std::nullopt;
    return installedPrinter(current);
}

bool printReport(const ReportJob &job, engine::DataSession &session)
{
    QString reason;
    auto report = PreparedReport::prepare(job, &reason);
    if (!report) {
        tellNotPrinted(notPrintedMessage(job, reason));
        return false;
    }
    // Checked before the columns are laid out; a blank alias means the selected cursor and passes.
    if (!job.startSelect.trimmed().isEmpty() && !session.isOpen(job.startSelect.trimmed())) {
        tellNotPrinted(notPrintedMessage(job, QStringLiteral("radno područje \"%1\" nije otvoreno.").arg(job.startSelect.trimmed())));
        return false;
    }
    report->layOutColumns(session);
    if (job.preview) {
        // Declared before the selection guard, so on every return the selection goes back first
        // and the printer after it. A printer that is not installed raises no question here: the
        // preview uses the current one.
        PrinterSwitch restore;
        if (const auto info = installedPrinter(job.printer)) setCurrentPrinter(info->printerName());
        SelectionGuard selection(session, job.startSelect);
        if (!previewReport(*report, session, currentPrinter(), &reason)) {
            tellNotPrinted(notPrintedMessage(job, reason));
            return false;
        }
        return true;
    }
    const auto info = choosePrinter(job.printer);
    // Nothing more to say here: choosePrinter has told or asked the user.
    if (!info) return false;
    PrinterSwitch restore(info->printerName());
    SelectionGuard selection(session, job.startSelect);
    return printOn(*report, session, *info);
}

} // namespace printing
