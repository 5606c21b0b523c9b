#pragma once

#include "reportjob.h"

#include "forms/formproperties.h"
#include "forms/parseparam.h"

#include <QDialog>

#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace printing {

/// The printer-choice dialog (`reportformprompt`, "Odabir printera"): prints one report (.rpt) or
/// label (.lbl) layout after the user chose printer, paper size, bin, orientation, copies and
/// pages, preselected from the layout's own header. "Radi" replaces the header's printer
/// environment (in memory) by ORIENTATION, PAPERSIZE, COPIES and DEFAULTSOURCE and prints on the
/// chosen printer; the program's current printer and the selected cursor come back afterwards.
class ReportFormPrompt : public QDialog, public forms::PropertyOwner {
    Q_OBJECT
public:
    /// Applies the control array (`cReportName`, `cForWhile`, `cScope`, `cStartSelect`,
    /// `prnExclusions`) and prepares the lists; with no layout named it asks for one.
    explicit ReportFormPrompt(const std::vector<forms::ParamRow> &ctrlArray = {}, QWidget *parent = nullptr);

    forms::Properties &properties() override { return props_; }
    /// False when no layout was named or picked: the dialog is not to be shown.
    bool isPrepared() const { return prepared_; }

    /// Prints with the current choice and closes the dialog ("Radi").
    void run();

    /// The job "Radi" printed last (its header's environment is exactly the four lines).
    const ReportJob &lastJob() const { return lastJob_; }

    /// The paper sizes of a printer that have a legacy number: name and number.
    static std::vector<std::pair<QString, int>> paperSizesOf(const QString &printer);

private:
    void fillPrinters();
    void selectPrinter(const QString &name);
    void printerChanged();
    void fillPapers(const QString &printer, std::optional<int> keep);
    void showOrientation();
    void enableControls(bool any);

    forms::Properties props_;
    ReportJob lastJob_;
    bool prepared_ = false;
    QString reportPath_; ///< folder and stem
    QString extension_;  ///< upper case, with the dot; empty: none given
    QComboBox *printers_ = nullptr;
    QLabel *port_ = nullptr;
    QComboBox *papers_ = nullptr;
    QComboBox *bins_ = nullptr;
    QRadioButton *portrait_ = nullptr;
    QRadioButton *landscape_ = nullptr;
    QLabel *picture_ = nullptr;
    QRadioButton *allPages_ = nullptr;
    QRadioButton *pageRange_ = nullptr;
    QSpinBox *from_ = nullptr;
    QSpinBox *to_ = nullptr;
    QSpinBox *copies_ = nullptr;
    QPushButton *run_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

/// Opens the printer-choice dialog modally with a control array (empty: the user picks a layout).
void openReportFormPrompt(const std::vector<forms::ParamRow> &ctrlArray = {});

} // namespace printing
