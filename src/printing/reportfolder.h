#pragma once

#include <QString>

namespace printing {

/// The folder of the layouts: the setting "Printing/reportFolder", else the program's reports/
/// (the working folder's, then beside the program and above its build folder).
QString reportFolder();

/// The layout file a configured `rptfile` names: its folder and stem with `extension` (".rpt");
/// a relative path is taken from the report folder. Backslashes count as folder separators.
QString layoutPath(const QString &rptfile, const QString &extension = QStringLiteral(".rpt"));

/// How messages name a layout file: relative to the report folder's parent ("reports/x.rpt")
/// when it lies in the report folder, else as it stands.
QString shownPath(const QString &path);

} // namespace printing
