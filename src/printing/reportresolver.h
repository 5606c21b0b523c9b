#pragma once

#include "engine/datasession.h"
#include "engine/expression.h"

namespace printing {

/// Gives a report's expressions their values: an unqualified name reads the driving cursor's
/// row being printed ("_PAGENO" and "_PAGETOTAL" the page numbers), `alias.field` another open
/// cursor's current row, and where no cursor has that alias the firm, the user or the branch
/// ("company.oib", "user.ime", "ou.mjesto") for letterheads; "_CAPTION" is the calling window's
/// caption.
class ReportResolver : public engine::FieldResolver {
public:
    /// `driving` may be null (a report over no cursor); the session is the one the report runs in.
    ReportResolver(const engine::DataSession &session, const engine::Cursor *driving);

    /// The record number whose values unqualified names read (0: the driving cursor's blank row).
    void setRow(int recno) { row_ = recno; }
    int row() const { return row_; }
    /// The calling window's caption, which `_CAPTION` reads.
    void setCaption(const QString &caption) { caption_ = caption; }
    void setPages(int page, int total)
    {
        page_ = page;
        total_ = total;
    }

    /// While a walk over another cursor's rows prints: `alias.field` of that cursor reads
    /// record `recno` (0: its blank row); null cursor: none.
    void setChild(const engine::Cursor *cursor, int recno)
    {
        child_ = cursor;
        childRow_ = recno;
    }

    std::optional<engine::Value> field(const QString &alias, const QString &name) const override;

    /// The evaluation settings of the session with this resolver.
    engine::EvalContext context() const
    {
        return {this, session_ ? session_->settings().exact : engine::Exactness::Off};
    }

private:
    std::optional<engine::Value> drivingField(const QString &name) const;

    // Watched: a session or cursor that ends while a report is shown reads as none.
    engine::Watch<const engine::DataSession> session_;
    engine::Watch<const engine::Cursor> driving_;
    engine::Watch<const engine::Cursor> child_;
    int childRow_ = 0;
    QString caption_;
    int row_ = 0;
    int page_ = 1;
    int total_ = 1;
};

} // namespace printing
