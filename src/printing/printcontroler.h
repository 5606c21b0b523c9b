#pragma once

#include "component/xfrmstd2.h"

namespace printing {

struct ReportJob;

/// The controller of a document's "printer" component (`printcontroler`): one print form of one
/// document per task "PRINT", whose parameter is a `printjob`. It reads the document the job
/// names into its model, lets the table library's subclass prepare its data in the hooks, and
/// prints the layout ("GREPORT") through the report engine on the job's printer with its copies,
/// or shows or prints the finished PDF document ("PDFPRINT") the subclass put into the job. Its
/// window is never shown; it runs in a data session of its own. A job that prints nothing says
/// why once, naming form, layout and file.
///
/// `printjob` members (names without regard to case): `objid`, `id_obr`, `id_obl`, `id_prn`,
/// `br_prim`, `preview`, `dataenv`, `rptfile`, `tip` from the sender; `forwhile`, `scope`,
/// `startpage`, `endpage`, `StartSelect` set here before `beforeprint`; `pdfdata` from a subclass.
class printcontroler : public component::xfrmstd2 {
    Q_OBJECT
public:
    explicit printcontroler(QWidget *parent = nullptr);
    ~printcontroler() override;

    /// PRINT prints the job; EXIT releases the controller; RETRESULT and the moves, finds and the
    /// filter as the framework's; every other task (SAVE, NEW, DELETE, RELOAD …) does nothing.
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;

    /// Prints one job: sets `forwhile`, `scope` (empty), `startpage` 1, `endpage` 9999 and
    /// `StartSelect` (the alias), asks `beforeprint`, prints by `tip` (exactly "GREPORT" or
    /// "PDFPRINT", trimmed), then `afterprint`. False only when `beforeprint` refused.
    virtual bool printdocument(const QString &alias, component::ParamRef printjob);
    /// Prints or previews a "GREPORT" job through the report engine in this session.
    virtual bool printreport(component::ParamRef printjob);
    /// Shows (preview, modal until closed) or prints the job's `pdfdata` through a temporary
    /// ".pdf" file in the system's temporary folder, erased afterwards however the print ends.
    virtual bool printpdf(component::ParamRef printjob);

    /// The standard settings of the controller's data session.
    void Load();
    /// The framework's end, then the view's and the model's links are released.
    void Destroy() override;

    /// The report engine's job a printjob gives (exposed for the tests of the roads).
    static ReportJob reportjob(const component::ParamObject &printjob);

protected:
    using component::xfrmstd2::afterprint;
    using component::xfrmstd2::beforeprint;
    /// Reads the job's document (`dataread` of the model with the job's `objid`); its result.
    /// Subclasses build further cursors, set `StartSelect` or add `pdfdata` here.
    virtual bool beforeprint(const QString &alias, component::ParamRef printjob);
    /// Called after a print `beforeprint` allowed; does nothing here.
    virtual void afterprint(const QString &alias, component::ParamRef printjob);

private:
    bool released_ = false;
};

/// Registers `printcontroler` as a class that component descriptions name ("printcontroler",
/// module empty and "appclass"); runs once.
void registerPrintControler();

} // namespace printing
