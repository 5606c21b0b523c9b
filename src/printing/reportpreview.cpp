#include "reportpreview.h"

#include "currentprinter.h"
#include "preparedreport.h"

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
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        if (!failure.isEmpty()) return;
        QString why;
        if (!report.render(session, *target, &why)) {
            failure = why;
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
