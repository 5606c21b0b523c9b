#pragma once

#include <QString>

class QWidget;

namespace engine {
class DataSession;
}

namespace printing {

class PreparedReport;

/// Shows a prepared report in the maximised preview window "Pregled dokumenta" until the user
/// closes it; the window's own print button prints on `printerName` (empty: the current
/// printer). False with the reason when the report cannot be laid out.
bool previewReport(const PreparedReport &report, engine::DataSession &session, const QString &printerName,
                   QString *reason = nullptr, QWidget *parent = nullptr);

} // namespace printing
