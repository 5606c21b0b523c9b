#pragma once

#include <QString>

namespace printing {

/// Prints every page of a PDF file on the named printer (empty: the program's current printer),
/// each page fitted to the paper and centred; the spooler's job is titled `docName` (the file's
/// stem when empty). False with the reason when the file cannot be read or the printer is not
/// installed.
bool printPdfFitted(const QString &pdfFile, const QString &printerName = QString(), QString *reason = nullptr,
                    const QString &docName = QString());

} // namespace printing
