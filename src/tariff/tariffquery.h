#pragma once

#include "engine/cursor.h"
#include "engine/propertybag.h"

#include <QString>
#include <QStringList>

namespace tariff {

/// The query cursors of one calculator operation: each runs through `crecursor` with its values
/// bound as `?oreferenca.<name>`, in the current data session. When the scope ends the cursors it
/// opened are closed and the cursor selected before is selected again.
class queryscope {
public:
    queryscope();
    ~queryscope();
    queryscope(const queryscope &) = delete;
    queryscope &operator=(const queryscope &) = delete;

    /// Runs the SELECT into `alias` and returns its cursor on the first row; null only when the
    /// ending of a failed query was replaced.
    engine::Cursor *run(const QString &sql, const QString &alias, const engine::PropertyBag &values = {});

private:
    QString previous_;
    QStringList opened_;
};

/// A field of the current row as trimmed text (blanks at both ends removed).
QString textof(const engine::Cursor &c, const char *field);
/// A field of the current row as a number.
double numberof(const engine::Cursor &c, const char *field);
/// A field of the current row as a logical.
bool logicalof(const engine::Cursor &c, const char *field);

/// Whether a `tarbr` entry is a range "lower do upper".
bool isrange(const QString &entry);
/// Whether the range entry covers the number: both bounds and the number compared at the ten
/// characters of a tariff number, the lower bound filled with "0", the upper with "9", the
/// number with blanks.
bool rangecovers(const QString &entry, const QString &tarbr);
/// The trimmed lower bound of a range entry.
QString rangelower(const QString &entry);

} // namespace tariff
