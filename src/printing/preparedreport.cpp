/*
 * Turns a report job into a checked, printable report and paints it on a paged device. prepare()
 * loads the layout, parses the record selection and settles the printer environment, from which
 * pageLayout() and copies() are later read. layOutColumns() changes the stored layout, so it has
 * to come before render(). render() is const: it selects the records, paginates for the device's
 * paper, narrows the page range and only then starts painting, so earlier failures put nothing on
 * the device.
 */
#include "preparedreport.h"

#include "papersizes.h"
#include "printerenv.h"
#include "reportcolumns.h"
#include "reportfolder.h"
#include "reportrenderer.h"
#include "reportselection.h"

#include "engine/datasession.h"
#include "shell/datadictionary.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace printing {

// Picks the Croatian word form by the page count: 1 and 21 take "stranicu", 2 to 4 and 22 to 24
// "stranice", the rest "stranica". The mod100 tests keep 11 to 14 and 111 to 114 in the last
// group.
QString pageRangeOutside(int pages, int first, int last)
{
    const int mod10 = pages % 10, mod100 = pages % 100;
    const QString word = mod10 == 1 && mod100 != 11                                ? QStringLiteral("stranicu")
                       : mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14) ? QStringLiteral("stranice")
                                                                                   : QStringLiteral("stranica");
    // An end at or beyond kLastPage means "to the end", so only the start is shown; equal ends
    // show one number.
    const QString range = last >= kLastPage ? QStringLiteral("od stranice %1").arg(first)
                        : first == last     ? QString::number(first)
                                            : QStringLiteral("%1–%2").arg(first).arg(last);
    return QStringLiteral("Dokument ima %1 %2; raspon %3 je izvan njega.").arg(pages).arg(word, range);
}

// Nothing is built until the file, the layout and the selection have all passed; the first failure
// sets the reason and returns nullopt.
std::optional<PreparedReport> PreparedReport::prepare(const ReportJob &job, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (job.rptfile.trimmed().isEmpty()) return fail(QStringLiteral("oblik ne navodi datoteku."));
    const QString path = layoutPath(job.rptfile, job.extension);
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("datoteka %1 ne postoji.").arg(shownPath(path)));
    QString error;
    auto layout = loadLayout(path, &error);
    if (!layout) return fail(QStringLiteral("oblik nije ispravan: %1").arg(error));
    auto selection = parseSelection(job.forWhile, job.scope, &error);
    if (!selection) return fail(QStringLiteral("odabir zapisa nije čitljiv: %1").arg(error));
    PreparedReport r;
    r.job_ = job;
    r.layout_ = std::move(*layout);
    // An environment given by the job replaces the layout's entirely, and then overlay, printer
    // and copies are not applied. Otherwise those three are patched into the layout's own lines.
    if (!job.environment.isEmpty())
        r.layout_.environment = job.environment;
    else
        r.layout_.environment = patchEnvironment(r.layout_.environment, job.overlay, job.printer, job.copies);
    // The stored set-up blobs would override the text lines; the device is built from the lines.
    r.layout_.setup.clear();
    r.layout_.setup2.clear();
    // Copies of a PreparedReport share this one parsed selection, which is const and so cannot
    // change under any of them.
    r.selection_ = std::make_shared<const ReportSelection>(std::move(*selection));
    return r;
}

// Starts from A4 portrait and departs from it only for values it recognises: PAPERSIZE 8 gives A3,
// while a missing, unreadable or unknown number stays A4. ORIENTATION turns the page only when it
// is 1.
QPageLayout PreparedReport::pageLayout() const
{
    QPageSize size(QPageSize::A4);
    if (const auto paper = environmentValue(layout_.environment, QStringLiteral("PAPERSIZE")))
        if (const auto id = pageSizeOfLegacyNumber(paper->toInt())) size = QPageSize(*id);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (const auto o = environmentValue(layout_.environment, QStringLiteral("ORIENTATION")); o && o->toInt() == 1)
        orientation = QPageLayout::Landscape;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Does nothing when the layout has no columns section or no driving cursor is found. Unlike
// render(), it reports no reason for a startSelect that names no open work area.
void PreparedReport::layOutColumns(engine::DataSession &session)
{
    if (!layout_.columns.present) return;
    const QString start = job_.startSelect.trimmed();
    const engine::Cursor *driving = start.isEmpty() ? session.selected() : session.cursor(start);
    if (!driving) return;
    engine::SessionGuard inSession(session);
    const QString alias = driving->alias();
    const auto caption = [&alias](const QString &field) {
        const engine::Value v = shell::DBGetFldProp(alias + QLatin1Char('.') + field, QStringLiteral("CAPTION"));
        return v.isText() ? v.toText().trimmed() : QString();
    };
    // A field the dictionary marks secret is never printed.
    const auto secret = [&alias](const QString &field) {
        const engine::Value v = shell::DBGetFldProp(alias + QLatin1Char('.') + field, QStringLiteral("SECRET"));
        return v.type() == engine::Type::Logical && v.toBool();
    };
    // The qualifier is needed: inside the class the bare name finds this method, not the free
    // function. A null list says the job shows no list, which differs from a shown list that is
    // empty.
    printing::layOutColumns(layout_, *driving, caption, job_.listShown ? &job_.listColumns : nullptr, secret);
}

// A missing, unreadable, zero or negative COPIES value counts as 1.
int PreparedReport::copies() const
{
    const auto c = environmentValue(layout_.environment, QStringLiteral("COPIES"));
    return c ? std::max(c->toInt(), 1) : 1;
}

bool PreparedReport::render(engine::DataSession &session, QPagedPaintDevice &device, QString *reason, int *pages,
                            bool discardOnFailure) const
{
    auto fail = [reason](const QString &why) {
        if (reason) *reason = why;
        return false;
    };
    engine::Cursor *driving = nullptr;
    const QString start = job_.startSelect.trimmed();
    if (!start.isEmpty()) {
        driving = session.cursor(start);
        if (!driving) return fail(QStringLiteral("radno područje \"%1\" nije otvoreno.").arg(start));
    } else {
        // This may be null. The report then goes on without a driving cursor and with no selected
        // rows.
        driving = session.selected();
    }
    ReportResolver resolver(session, driving);
    resolver.setCaption(job_.caption);
    std::vector<int> rows;
    QString error;
    if (driving) {
        auto selected = selectRecords(*driving, *selection_, resolver, &error);
        if (!selected) return fail(QStringLiteral("odabir zapisa nije čitljiv: %1").arg(error));
        rows = std::move(*selected);
    }
    ReportRenderer renderer(layout_, session, driving, std::move(rows), job_.caption);
    if (!renderer.check(&error)) return fail(error);
    // The paper size comes from the device, not from pageLayout(), so the device must have its
    // layout set before render() is called.
    const QSizeF page = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (!renderer.paginate(page, &error)) return fail(error);
    // Set before the range checks, so the caller learns the page count even when the range turns
    // out to be outside the document.
    if (pages) *pages = renderer.pageCount();
    // With 3 pages, a job asking for 0 to 99 prints 1 to 3; one asking for 5 to 9 leaves first
    // above last and fails, with the message quoting the job's own numbers.
    int first = std::max(job_.startPage, 1);
    int last = std::min(job_.endPage, renderer.pageCount());
    if (first > last) return fail(pageRangeOutside(renderer.pageCount(), job_.startPage, job_.endPage));
    // The pages a print dialog left on the printer (the preview's print button opens one): of
    // the job's pages only those.
    QPageRanges chosen = device.pageRanges();
    // A QPrinter's ranges count only in PageRange mode; in other modes they are dropped, and an
    // empty set means no further limit. Other devices' ranges are used as they are.
    if (auto *printer = dynamic_cast<QPrinter *>(&device); printer && printer->printRange() != QPrinter::PageRange)
        chosen = QPageRanges();
    if (!chosen.isEmpty()) {
        const int from = chosen.firstPage();
        const int to = chosen.lastPage();
        first = std::max(first, from);
        last = std::min(last, to);
        bool any = false;
        // The bounds alone do not prove a match, because the ranges can have gaps: with 2–3 and 7
        // chosen and job pages 4 to 6, the bounds 2 and 7 overlap the job but no page is in both.
        // This also fails when first has passed last.
        for (int p = first; p <= last && !any; ++p) any = chosen.contains(p);
        if (!any) return fail(pageRangeOutside(renderer.pageCount(), from, to));
    }
    QPainter painter;
    if (!painter.begin(&device)) return fail(QStringLiteral("pisač ne prima ispis."));
    // chosen is passed along with the bounds because first to last may still span pages that were
    // not chosen.
    const bool ok = renderer.paint(painter, device, first, last, &error, chosen);
    // Must come before painter.end(), which would otherwise finish the job and let the partial
    // output through. Devices other than QPrinter are just closed.
    if (!ok && discardOnFailure)
        if (auto *printer = dynamic_cast<QPrinter *>(&device)) printer->abort();
    painter.end();
    if (!ok) return fail(error);
    return true;
}

} // namespace printing
