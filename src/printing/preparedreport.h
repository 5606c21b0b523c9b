#pragma once

#include "reportjob.h"
#include "reportlayout.h"

#include <QPageLayout>

#include <optional>

class QPagedPaintDevice;

namespace engine {
class DataSession;
}

namespace printing {

struct ReportSelection;

/// The message of a page range that holds no page of a document of `pages` pages:
/// "Dokument ima 3 stranice; raspon 5–6 je izvan njega."
QString pageRangeOutside(int pages, int first, int last);

/// A layout ready to print for one job: read whole from its file (which is never written), its
/// header patched in memory, its selection read. Rendering finds the start cursor again each
/// time, so a preview that repaints never reads a cursor that has gone.
class PreparedReport {
public:
    /// Finds and reads the layout, patches its header and reads the selection; nullopt with the
    /// reason (a sentence of the message the user gets) when one of them fails.
    static std::optional<PreparedReport> prepare(const ReportJob &job, QString *reason = nullptr);

    const ReportLayout &layout() const { return layout_; }
    const ReportJob &job() const { return job_; }
    /// The page size, orientation and (zero) margins the header's PAPERSIZE and ORIENTATION give.
    QPageLayout pageLayout() const;
    /// The header's COPIES, at least 1.
    int copies() const;

    /// Lays a column list (`<columns>`) out over the start cursor of `session` (the selected one
    /// when the job names none), headed by the data dictionary's captions; may turn the page to
    /// landscape. Nothing for a layout without one or a session without that cursor.
    void layOutColumns(engine::DataSession &session);

    /// Lays the report out over the start cursor of `session` and paints the job's page range
    /// onto `device` (a printer, a preview or a PDF writer). False with the reason when the
    /// start cursor is not open, a condition or a field cannot be evaluated. `pages` gets the
    /// number of pages laid out. With `discardOnFailure` a printer's job is aborted when the
    /// painting fails half-way, so the spooler gets no partial document.
    bool render(engine::DataSession &session, QPagedPaintDevice &device, QString *reason = nullptr,
                int *pages = nullptr, bool discardOnFailure = false) const;

private:
    PreparedReport() = default;

    ReportJob job_;
    ReportLayout layout_;
    std::shared_ptr<const ReportSelection> selection_;
};

} // namespace printing
