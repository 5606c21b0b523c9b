/*
 * Resolves a name in a report expression by trying sources in a fixed order. Unqualified names go
 * to the page numbers and caption, then to the driving cursor; qualified ones go to the driving
 * cursor, the child cursor, the session's cursors and last the application's objects. An empty
 * optional means the name is unknown.
 */
#include "reportresolver.h"

#include "shell/app.h"
#include "shell/context.h"

namespace printing {

ReportResolver::ReportResolver(const engine::DataSession &session, const engine::Cursor *driving)
    : session_(&session), driving_(driving)
{
}

std::optional<engine::Value> ReportResolver::drivingField(const QString &name) const
{
    const engine::Cursor *driving = driving_.get();
    if (!driving) return std::nullopt;
    const int f = driving->fieldIndex(name);
    if (f < 0) return std::nullopt;
    // Row 0, or a number past the last record, gives the field's own blank, so a known name still
    // resolves when there is no record to read.
    if (row_ >= 1 && row_ <= driving->recordCount()) return driving->valueAt(row_, f);
    return driving->fields()[std::size_t(f)].blank();
}

std::optional<engine::Value> ReportResolver::field(const QString &alias, const QString &name) const
{
    if (alias.isEmpty()) {
        if (name.compare(QLatin1String("_PAGENO"), Qt::CaseInsensitive) == 0) return engine::Value::number(page_, 0);
        if (name.compare(QLatin1String("_PAGETOTAL"), Qt::CaseInsensitive) == 0) return engine::Value::number(total_, 0);
        if (name.compare(QLatin1String("_CAPTION"), Qt::CaseInsensitive) == 0) return engine::Value::text(caption_);
        return drivingField(name);
    }
    // Must come before the session lookup: there a cursor is read without a row number, while here
    // the row given to setRow counts.
    if (const engine::Cursor *driving = driving_.get(); driving && alias.compare(driving->alias(), Qt::CaseInsensitive) == 0)
        return drivingField(name);
    if (const engine::Cursor *child = child_.get(); child && alias.compare(child->alias(), Qt::CaseInsensitive) == 0) {
        const int f = child->fieldIndex(name);
        if (f < 0) return std::nullopt;
        if (childRow_ >= 1 && childRow_ <= child->heldCount()) return child->valueAt(childRow_, f);
        return child->fields()[std::size_t(f)].blank();
    }
    // An open cursor with this alias ends the search, so one named "company" hides the application
    // object below.
    if (const engine::DataSession *session = session_.get())
        if (const engine::Cursor *other = session->cursor(alias)) return other->value(name);
    const shell::RecordObject *object = nullptr;
    const shell::app &a = shell::oapp();
    if (alias.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0)
        object = a.company.get();
    else if (alias.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        object = a.user.get();
    else if (alias.compare(QLatin1String("ou"), Qt::CaseInsensitive) == 0)
        object = a.ou.get();
    if (object && object->members().has(name)) return object->value(name);
    return std::nullopt;
}

} // namespace printing
