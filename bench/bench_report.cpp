// The report engine laying out 10,000 detail rows of a cursor (code, name, amount in its picture,
// a running group sum, page n of m) into a PDF, beside the baseline: a plain QPainter loop that
// writes the same texts at the same places into a PDF of the same pages, timed in pairs
// (benchpairs.h).

#include "benchpairs.h"

#include "printing/preparedreport.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include "offscreen.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using engine::Value;

// Lays out and prints the same 10,000 rows twice, once from a report description and once by hand.
// Fixture writes kLayout to a file, loads the rows into the cursor roba and prepares the report
// once; renderWithEngine() then renders it in each pass. paintDirectly() repeats the layout's
// measures as fixed numbers, so a change to kLayout has to be made there as well. Both write into
// a buffer in memory, which keeps the disk out of the times.
constexpr int kRows = 10000;
constexpr int kPerPage = 51; // 5 mm lines between a 10 mm page header and footer on A4 (277 - 20 mm)
constexpr int kDpi = 300;

// Pads to five digits, so 7 gives S00007 and 10000 gives S10000, which fills the C(6) column
// exactly.
QString code(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }
QString name(int i) { return QStringLiteral("Artikl broj %1").arg(i); }

// Positions are in millimetres from the page margin. The x values 0, 30 and 120 are the 10, 40 and
// 130 of paintDirectly(), which counts from the edge of the paper.
const char *const kLayout = R"X(<report>
  <header><environment>PAPERSIZE=9
ORIENTATION=0</environment></header>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Specifikacija</text></pageheader>
  <detail height="5">
    <field x="0" y="0" width="25" height="5" expr="sifra"/>
    <field x="30" y="0" width="90" height="5" expr="naziv"/>
    <field x="120" y="0" width="60" height="5" expr="iznos" format="999,999,999.99" align="right"/>
  </detail>
  <pagefooter height="10"><field x="0" y="0" width="180" height="8" align="right"
     expr="'Stranica ' + ALLTRIM(STR(_PAGENO)) + ' od ' + ALLTRIM(STR(_PAGETOTAL))"/></pagefooter>
  <summary height="5"><field x="120" y="0" width="60" height="5" expr="iznos" calc="sum" format="999,999,999.99" align="right"/></summary>
</report>)X";

// Holds what the passes share. The session must live as long as the report is rendered, since
// render() takes it as the source of the rows.
struct Fixture {
    QTemporaryDir dir;
    engine::DataSession session;
    std::optional<printing::PreparedReport> report;

    Fixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("reports"));
        QFile f(dir.path() + QStringLiteral("/reports/bench.rpt"));
        if (f.open(QIODevice::WriteOnly)) f.write(kLayout);
        f.close();
        engine::Cursor *c = session.create(QStringLiteral("roba"), QStringLiteral("sifra C(6), naziv C(40), iznos N(12,2)"));
        std::vector<std::vector<Value>> rows;
        rows.reserve(kRows);
        for (int i = 1; i <= kRows; ++i) rows.push_back({Value::text(code(i)), Value::text(name(i)), Value::number(i * 1.25, 2)});
        c->loadRows(std::move(rows));
        session.select(QStringLiteral("roba"));
        printing::ReportJob job;
        // The name goes in without the .rpt ending that the file was written with.
        job.rptfile = dir.path() + QStringLiteral("/reports/bench");
        job.startSelect = QStringLiteral("roba");
        QString reason;
        report = printing::PreparedReport::prepare(job, &reason);
        // A report that could not be prepared leaves the optional empty; main tests that before
        // anything is timed, so renderWithEngine() may use it unchecked.
        if (!report) std::fprintf(stderr, "bench_report: %s\n", qPrintable(reason));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void renderWithEngine()
{
    Fixture &f = fixture();
    QByteArray bytes;
    // The buffer is declared before the writer, so it is still there when the writer is destroyed.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setPageLayout(f.report->pageLayout());
    QString reason;
    int pages = 0;
    if (!f.report->render(f.session, writer, &reason, &pages)) {
        std::fprintf(stderr, "bench_report: render failed: %s\n", qPrintable(reason));
        std::exit(1);
    }
}

// The same texts at the same places with QPainter alone: no layout, no expressions.
void paintDirectly()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    // Zero margins put the painter's origin at the corner of the paper, so the 10 mm margin is
    // part of the coordinates below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter p(&writer);
    // Dots per millimetre: 300 / 25.4 is about 11.81, so a line of 5 mm is about 59 dots high.
    const double mm = kDpi / 25.4;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    p.setFont(font);
    // Rounds up: 10,050 / 51 gives 197 pages. The first 196 hold 9,996 rows and the last one holds
    // 4.
    const int pages = (kRows + kPerPage - 1) / kPerPage;
    double total = 0;
    for (int page = 1; page <= pages; ++page) {
        // The first page is there once the painter has begun; a new page here would leave a blank
        // one in front.
        if (page > 1) writer.newPage();
        p.drawText(QRectF(10 * mm, 10 * mm, 100 * mm, 8 * mm), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Specifikacija"));
        for (int r = 0; r < kPerPage; ++r) {
            // Row numbers go on across pages and start at 1: page 2 begins with 51 + 0 + 1 = 52.
            // On page 197 the loop stops after its fourth row.
            const int i = (page - 1) * kPerPage + r + 1;
            if (i > kRows) break;
            // 20 mm is the margin plus the page header. The 51st line starts at 270 mm and ends at
            // 275 mm, just above the footer at 277 mm.
            const double y = (20 + r * 5) * mm;
            total += i * 1.25;
            p.drawText(QRectF(10 * mm, y, 25 * mm, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter, code(i));
            p.drawText(QRectF(40 * mm, y, 90 * mm, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter, name(i));
            p.drawText(QRectF(130 * mm, y, 60 * mm, 5 * mm), Qt::AlignRight | Qt::AlignVCenter,
                       QLocale(QLocale::Croatian).toString(i * 1.25, 'f', 2));
        }
        p.drawText(QRectF(10 * mm, 277 * mm, 180 * mm, 8 * mm), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Stranica %1 od %2").arg(page).arg(pages));
    }
    // The sum is drawn once, on the last page, where the four rows end at 40 mm and leave this
    // place free. It comes to 1.25 * 50,005,000 = 62,506,250.
    p.drawText(QRectF(130 * mm, 270 * mm, 60 * mm, 5 * mm), Qt::AlignRight, QString::number(total, 'f', 2));
    p.end();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform has to be chosen before QApplication is made, as that is when Qt loads it.
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The first call builds the fixture, after QApplication exists and before the pair is
    // registered, so preparing the report is not timed.
    if (!fixture().report) return 1;
    benchpairs::registerPair("BM_ReportToPdf", "report engine: 10,000 rows to PDF / plain QPainter loop", 0,
                             paintDirectly, renderWithEngine);
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    benchmark::Shutdown();
    return 0;
}
