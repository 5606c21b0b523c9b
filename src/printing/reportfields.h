#pragma once

#include <QString>

namespace printing {

/// `getreportfilds`: every word of the expressions of a layout's fields and groups, each followed
/// by ";" (blanks, "-", "+", "/", "*", "=", ")", "(", "," and "." separate words). A path without
/// extension gets ".rpt"; a layout of the same name in the folder's sub-folder "PRIVATE" is read
/// instead. A missing file shows "datoteka PATH ne postoji !" and gives an empty text.
QString getreportfilds(const QString &reportPath);

} // namespace printing
