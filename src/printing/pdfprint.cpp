/*
 * Prints a PDF by rendering each page to an image and drawing it on the printer, scaled to the
 * sheet and centred. The file and the printer are checked before a painter is opened, so those
 * failures start no print job. Each failure goes through one helper that stores the reason, if the
 * caller wants it, and yields false.
 */
#include "pdfprint.h"

#include "currentprinter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

namespace printing {

namespace {

constexpr int kDpi = 300;

bool fail(QString *reason, const QString &why)
{
    if (reason) *reason = why;
    return false;
}

} // namespace

bool printPdfFitted(const QString &pdfFile, const QString &printerName, QString *reason, const QString &docName)
{
    QPdfDocument doc;
    if (doc.load(pdfFile) != QPdfDocument::Error::None || doc.pageCount() < 1)
        return fail(reason, QStringLiteral("datoteka %1 nije čitljiv PDF.").arg(pdfFile));
    // A name of spaces only counts as empty and falls back to the current printer.
    const QString name = printerName.trimmed().isEmpty() ? currentPrinter() : printerName;
    const auto info = installedPrinter(name);
    if (!info) return fail(reason, QStringLiteral("pisač \"%1\" nije instaliran.").arg(name));
    QPrinter printer(*info, QPrinter::HighResolution);
    printer.setResolution(kDpi);
    // Full page makes pageRect() below cover the whole sheet instead of the area inside the
    // margins, so it has to be set before the rectangle is read.
    printer.setFullPage(true);
    printer.setDocName(docName.isEmpty() ? QFileInfo(pdfFile).completeBaseName() : docName);
    QPainter painter;
    if (!painter.begin(&printer)) return fail(reason, QStringLiteral("pisač \"%1\" ne prima ispis.").arg(name));
    const QRectF paper = printer.pageRect(QPrinter::DevicePixel);
    for (int page = 0; page < doc.pageCount(); ++page) {
        // begin() has already opened the first sheet; a newPage() for page 0 would put a blank one
        // in front.
        if (page > 0) printer.newPage();
        const QSizeF points = doc.pagePointSize(page);
        // Scales up as well as down. On a sheet of 2480 × 3508 pixels a square 600 × 600 point
        // page becomes 2480 × 2480 and starts 514 pixels down, (3508 − 2480) / 2.
        const QSizeF fitted = QSizeF(points).scaled(paper.size(), Qt::KeepAspectRatio);
        const QImage image = doc.render(page, fitted.toSize());
        const QPointF at(paper.x() + (paper.width() - fitted.width()) / 2, paper.y() + (paper.height() - fitted.height()) / 2);
        painter.drawImage(QRectF(at, fitted), image);
    }
    painter.end();
    return true;
}

} // namespace printing
