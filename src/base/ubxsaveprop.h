#pragma once

#include <QString>

class QObject;

namespace base {

/// Stores a control's property (empty: "Value") as trimmed text in table q7sett, in the row of
/// the control's module, object path and property name, whoever wrote it (with `chkvalue` also
/// holding that value), stamped with the current user `oappset().ckorisnik`. A missing row is
/// added. Nothing is stored when the control has no such property or the table cannot be used;
/// a failed write leaves no trace. The selected work area is kept.
void saveControlProperty(const QObject *control, const QString &cproptype, bool chkvalue);

} // namespace base
