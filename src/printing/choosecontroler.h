#pragma once

#include "component/xcmdstd2.h"
#include "component/xcntstd2.h"
#include "component/xfrmstd2.h"
#include "component/xgrdstd2.h"

#include <QPointer>

namespace printing {

/// The print chooser (`choosecontroler`, component "chooser" of the library "printman"): the
/// window "Ispis dokumenta" in which a component's user ticks the print forms the opener offers
/// for its current record. Task CHOOSE (parameter with `printdata`) lists them in the cursor
/// `ca__printman_obr` with the title from `obrasci`, the logged-in user's layout and printer
/// from `prn_path` (else "ETALON1" on the default printer) and the layout's type and file from
/// `obl_obr`; PRINT and PRINTPREVIEW send one `printjob` per ticked row, in list order, to a new
/// printer component made through the row's factory reference; EXIT closes the window. Every
/// other task does nothing. A form that cannot be sent is said once; the next one still prints.
class choosecontroler : public component::xfrmstd2 {
    Q_OBJECT
public:
    explicit choosecontroler(QWidget *parent = nullptr);
    ~choosecontroler() override;

    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;

    /// The print forms as the opener gave them; null before the first CHOOSE.
    component::ParamRef printdata() const { return printdata_; }
    /// Fills the list from the parameter's `printdata` (without one nothing happens).
    bool choose(const component::ParamRef &params);
    /// Sends the ticked rows, in list order, each as a job with `preview`.
    void printrows(bool preview);
    /// Sends one job (a row's members plus `jobId`) to a printer component made afresh, linked
    /// under the job id; false (said) when no component could be made.
    bool printdocument(const component::ParamRef &job);

    /// The framework's end; the printer components it made go with it.
    void Destroy() override;

    /// The alias of the list.
    static const QString &listAlias();

private:
    QString newjobid() const;
    void dropcomponent(const QString &jobId);

    component::ParamRef printdata_;
    bool released_ = false;
};

/// The chooser's view (`chooseview`): the buttons "Ispis" (task PRINT) and "Pregled" (task
/// PRINTPREVIEW) and the grid `grid1` over `ca__printman_obr`.
class chooseview : public component::xcntstd2 {
    Q_OBJECT
public:
    explicit chooseview(QWidget *parent = nullptr);
    component::xgrdstd2 *grid1 = nullptr;
    component::xcmdstd2 *cmdprint = nullptr;
    component::xcmdstd2 *cmdpreview = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace printing
