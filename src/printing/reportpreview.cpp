/*
 * Renders the report through a preview dialog that asks for the pages again whenever it repaints.
 * Each repaint reads the live data session, so the session has to last as long as the window is
 * open. The first failure is kept, closes the dialog and becomes the caller's reason.
 */
#include "reportpreview.h"

#include "currentprinter.h"
#include "preparedreport.h"

#include "engine/datasession.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

namespace printing {

bool previewReport(const PreparedReport &report, engine::DataSession &session, const QString &printerName,
                   QString *reason, QWidget *parent)
{
    const auto info = installedPrinter(printerName.isEmpty() ? currentPrinter() : printerName);
    QPrinter printer(info ? *info : QPrinterInfo(), QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
    printer.setCopyCount(report.copies());
    printer.setDocName(report.layout().file);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Pregled dokumenta"));
    QString failure;
    // The window repaints while the user looks: the session is asked for again each time.
    const engine::Watch<engine::DataSession> watched(&session);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        // After one failed render later repaints draw nothing, so the first reason is the one
        // reported.
        if (!failure.isEmpty()) return;
        QString why;
        engine::DataSession *live = watched.get();
        if (!live) why = QStringLiteral("prozor s podacima je zatvoren.");
        if (!live || !report.render(*live, *target, &why)) {
            failure = why;
            // Queued rather than called directly, so the dialog closes only after this paint
            // handler has returned.
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        }
    });
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
    if (!failure.isEmpty()) {
        if (reason) *reason = failure;
        return false;
    }
    return true;
}

} // namespace printing
