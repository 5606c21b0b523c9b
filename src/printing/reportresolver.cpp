#include "reportresolver.h"

#include "shell/app.h"
#include "shell/context.h"

namespace printing {

ReportResolver::ReportResolver(const engine::DataSession &session, const engine::Cursor *driving)
    : session_(session), driving_(driving)
{
}

std::optional<engine::Value> ReportResolver::drivingField(const QString &name) const
{
    if (!driving_) return std::nullopt;
    const int f = driving_->fieldIndex(name);
    if (f < 0) return std::nullopt;
    if (row_ >= 1 && row_ <= driving_->recordCount()) return driving_->valueAt(row_, f);
    return driving_->fields()[std::size_t(f)].blank();
}

std::optional<engine::Value> ReportResolver::field(const QString &alias, const QString &name) const
{
    if (alias.isEmpty()) {
        if (name.compare(QLatin1String("_PAGENO"), Qt::CaseInsensitive) == 0) return engine::Value::number(page_, 0);
        if (name.compare(QLatin1String("_PAGETOTAL"), Qt::CaseInsensitive) == 0) return engine::Value::number(total_, 0);
        return drivingField(name);
    }
    if (driving_ && alias.compare(driving_->alias(), Qt::CaseInsensitive) == 0) return drivingField(name);
    if (const engine::Cursor *other = session_.cursor(alias)) return other->value(name);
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
