#pragma once

#include "forms/parseparam.h"
#include "forms/standardformwidget.h"

#include <vector>

class QCheckBox;
class QPushButton;
class QTableView;

namespace printing {

class PrintListModel;
class xfrmstdprint;

/// The window of the print manager "Ispis obrazaca": the list of print forms (tick, "Naziv",
/// "Br. prim."), the check box "Pregled prije ispisa" and the buttons "Ispis" (disabled while
/// it prints) and "Izlaz". It has no close box and no minimise or maximise button.
class PrintManagerWindow : public forms::StandardFormWidget {
    Q_OBJECT
public:
    /// Takes ownership of the manager's logic.
    explicit PrintManagerWindow(xfrmstdprint *logic, QWidget *parent = nullptr);

    xfrmstdprint &manager() const { return *manager_; }
    QTableView *grid() const { return grid_; }
    PrintListModel *listModel() const { return model_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *exitButton() const { return exit_; }
    QCheckBox *previewBox() const { return preview_; }

    void refreshWindow() override;
    void showWindow(bool visible) override;

private:
    void takeFrameFlags();

    xfrmstdprint *manager_;
    PrintListModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    QCheckBox *preview_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *exit_ = nullptr;
    bool placed_ = false;
};

/// Opens the print manager with a control array (the forms framework's print-manager opener):
/// the window in the main window's work area, started with the array, registered with its
/// caller as `oPrintObject` before this returns. Returns the window.
PrintManagerWindow *openPrintManager(const std::vector<forms::ParamRow> &ctrlArray);

} // namespace printing
