/*
 * Exercises printing against a live print server: first the queue lookup, then the path of a PDF
 * from file to spooled job. The second test writes a small PDF, sends it with printPdfFitted,
 * waits for the captured job and opens what the queue received. The tests expect the queues NCTS_A
 * to NCTS_C, with NCTS_A as default.
 */
#include "printtestsupport.h"

#include "printing/currentprinter.h"
#include "printing/pdfprint.h"

#include <QPainter>
#include <QPrinterInfo>

#include <dlfcn.h>

using namespace printing;

namespace {

TEST(PrintServer, ItsQueuesAreTheWorkstationsPrinters)
{
    ASSERT_FALSE(printtest::captureRoot().isEmpty());
    const QStringList names = QPrinterInfo::availablePrinterNames();
    for (const char *queue : {"NCTS_A", "NCTS_B", "NCTS_C"}) EXPECT_TRUE(names.contains(QString::fromLatin1(queue))) << queue;
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), QStringLiteral("NCTS_A"));
    ASSERT_TRUE(installedPrinter(QStringLiteral("ncts_c")));
    EXPECT_EQ(installedPrinter(QStringLiteral("ncts_c"))->printerName(), QStringLiteral("NCTS_C")) << "found in any letter case";
    EXPECT_FALSE(installedPrinter(QStringLiteral("NCTS"))) << "the beginning of a name is no printer";
}

TEST(PrintServer, APdfPrintsEveryPageFittedToThePaper)
{
    printtest::WorkFolder work;
    const QString pdf = work.reports() + QStringLiteral("/pratnja.pdf");
    {
        // This block closes the file before it is printed: the painter goes first, then the
        // writer, which completes the PDF.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A5)); // smaller than the queue's A4: scaled up to fit
        QPainter p(&writer);
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) writer.newPage();
            p.drawText(QPointF(500, 500), QStringLiteral("Stranica %1").arg(page));
        }
    }
    QString reason;
    ASSERT_TRUE(printPdfFitted(pdf, QStringLiteral("ncts_a"), &reason)) << reason.toStdString();
    const auto job = printtest::waitForJob(QStringLiteral("NCTS_A"), QStringLiteral("pratnja"));
    ASSERT_TRUE(job);
    QBuffer buffer;
    QPdfDocument doc;
    printtest::openPdf(job->document, buffer, doc);
    ASSERT_EQ(doc.pageCount(), 3);
    // A4 is 595 points wide and A5 about 420, so an unscaled page would miss the tolerance of 2.
    EXPECT_NEAR(doc.pagePointSize(0).width(), 595, 2) << "on the queue's A4 paper";

    // A missing file must give false and a reason naming it.
    EXPECT_FALSE(printPdfFitted(work.reports() + QStringLiteral("/nema.pdf"), QString(), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("nema.pdf")));
    EXPECT_FALSE(printPdfFitted(pdf, QStringLiteral("Nema pisača"), &reason));
}

} // namespace
