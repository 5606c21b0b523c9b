#pragma once
// Printing a layout of reports/ as the print manager's report engine does, into a PDF, for the
// tests that read a printed page back: its text, its page count and its picture.

#include "engine/datasession.h"
#include "printing/preparedreport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

/// A page printed to PDF and read back.
struct PrintedPage {
    QString error; ///< why nothing was printed; empty when it was
    int pages = 0;
    QString text;  ///< the text of the first page
};

/// Prints the layout `stem` of reports/ over the session, starting from `startSelect` (and
/// `scope`), and leaves the first page as a picture on white paper at `picture`.
inline PrintedPage printPage(const QString &reports, const QString &stem, const QString &startSelect, const QString &scope,
                             engine::DataSession &session, const QString &picture)
{
    PrintedPage out;
    printing::ReportJob job;
    job.rptfile = reports + QLatin1Char('/') + stem;
    job.startSelect = startSelect;
    job.scope = scope;
    const auto report = printing::PreparedReport::prepare(job, &out.error);
    if (!report) return out;
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(150);
        writer.setPageLayout(report->pageLayout());
        if (!report->render(session, writer, &out.error)) return out;
    }
    QBuffer in(&pdf);
    in.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&in);
    out.pages = document.pageCount();
    if (out.pages < 1) return out;
    const QImage rendered = document.render(0, QSize(1240, 1754));
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, rendered);
    if (!paper.save(picture)) out.error = QStringLiteral("the picture %1 was not written").arg(picture);
    out.text = document.getAllText(0).text();
    return out;
}
