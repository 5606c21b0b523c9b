#pragma once

#include "component/appcontrollers.h"
#include "component/appfactory.h"
#include "component/appviews.h"
#include "printing/printcontroler.h"

namespace component {
class xedtstd2;
}

namespace customs {

/// The error list of the answer viewer: one row per functional error of the shown answer.
inline const QString kErrorListAlias = QStringLiteral("ca__906desc");

/// The factory of library g2bmsg over the stored customs documents (`g2bmsg`, caption
/// "G2B poruke"): the template's "viewer" (every document, newest first) and "editor", the
/// intake's "data", the accompanying document's "printer" and the error viewer "g2bmsgview".
/// No component gets command-bar buttons.
class g2bmsgfactory : public component::factory {
    Q_OBJECT
public:
    explicit g2bmsgfactory(QObject *parent = nullptr);

    void initsect1() override;
    QObject *create(const QString &componentId) override;
    void createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table) override;
    void createmodelconfigurationdata(const QString &componentId, component::modelref &model, const QString &table) override;
    void createviewcommandbar(const QString &, QObject *) override {}
    /// The error list's grid: "Vrsta" and "Mjesto pogreške"; any other cursor the template's.
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
};

/// The view of the error viewer: the read-only grid `grid1` over the error list above the
/// reason box `flderrorreason`, which shows the reason of the current error row.
class g2bmsgview : public component::editorview {
    Q_OBJECT
public:
    explicit g2bmsgview(QWidget *parent = nullptr);
    component::xgrdstd2 *grid1 = nullptr;
    component::xedtstd2 *flderrorreason = nullptr;
};

/// The controller of the error viewer "Pogreške na dokumentu" (private data session): task
/// SHOWG2BMSG with an answer's ObjId lists that answer's functional errors, EXIT and Esc close
/// it; every other task does nothing. A row change in the grid refreshes the reason box.
class g2bmsgviewcontroler : public component::appcontrollerwindow {
    Q_OBJECT
public:
    explicit g2bmsgviewcontroler(QWidget *parent = nullptr);

    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
    bool KeyPress(QKeyEvent *event) override;
    void notifyparent(QObject *sender, const QString &note, component::ParamRef para) override;

    /// Reads the answer the ObjId names into `ca__g2bmsg` and fills the error list anew from its
    /// stored document: the error type, the pointer in words (cut to its column) and the
    /// description of the reason code from `ca__ntarules` (empty when the code is not there).
    /// An answer that is not a `CC906A`, or whose document does not read, leaves the list empty.
    bool showg2bmsg(const component::ParamObject &objId);

    g2bmsgview *errorview() const;

private:
    void refreshreason();
};

/// The printer component of the accompanying document: before the print it reads the job's
/// `g2bmsg` row and puts the PDF that the `DM101A` carries into the job's `pdfdata`.
class g2bprintcontroler : public printing::printcontroler {
    Q_OBJECT
public:
    using printing::printcontroler::printcontroler;

protected:
    bool beforeprint(const QString &alias, component::ParamRef printjob) override;
};

/// The description of a reason code among the rules and conditions of a cursor (`crule`,
/// `domdesc`): the first row whose `crule` equals the code's key; empty without one.
QString reasonDescription(const engine::Cursor *rules, const QString &code);

/// Registers the classes of library g2bmsg (factory, model, views, controllers); runs once.
void registerG2bViewerClasses();

} // namespace customs
