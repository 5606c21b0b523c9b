#pragma once

#include "forms/standardform.h"

namespace printing {

struct ReportJob;

/// The report engine of the first-generation windows (`grafreportengine`): a hidden standard
/// form that the print manager creates with a control array for one print form, tells to print
/// and releases. It works in the data session that is current when it prints (the document
/// window's): finds the layout in `obl_obr`, and prints or previews its report with the
/// configured printer, copies and the layout's header settings.
class GrafReportEngine : public forms::StandardForm {
    Q_OBJECT
public:
    explicit GrafReportEngine(QObject *parent = nullptr);

    /// Applies the print form's settings text `cDataEnv` (an INI string) over the settings the
    /// control array gave, adding names that are no setting yet.
    void initsect2() override;

    /// Prints or previews the print form; a form that prints nothing says why once.
    void printdocument();

    /// The job the engine's settings and a layout row give (exposed for the print roads' tests).
    ReportJob jobFor(const QString &rptfile, const QString &overlay) const;
};

} // namespace printing
