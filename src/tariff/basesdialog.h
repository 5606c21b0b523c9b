#pragma once

#include "gdavrow.h"

#include "component/model.h"
#include "component/xfrmstd2.h"

#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tariff {

/// The bases dialog "Unos osnovica za obračun": the levy, excise (with the engine volume) and
/// minimum groups of `Data`, those not needed hidden. "Snimi" copies the five values into
/// `Data` and closes; Esc closes without copying. A box takes at most 99.999.999,999; a larger
/// or unreadable value turns red and "Snimi" refuses it.
class inpdavosn : public component::xfrmstddlg2 {
    Q_OBJECT
public:
    explicit inpdavosn(const basesdata &data, QWidget *parent = nullptr);

    basesdata Data;
    bool saved = false;

    QLabel *lblPRL = nullptr, *lblPRLOsn = nullptr, *lblTRI = nullptr, *lblTRIOsn = nullptr, *lblTRTOsn = nullptr,
           *lblOKI = nullptr, *lblOKIKol = nullptr, *lblOKIOsn = nullptr;
    QLineEdit *fldPRLOsn = nullptr, *fldTRIOsn = nullptr, *fldTRTOsn = nullptr, *fldOKIKol = nullptr, *fldOKIOsn = nullptr;
    QPushButton *cmdsave = nullptr;

    /// Fills the labels and boxes from `Data` and hides the groups not needed.
    void initsect2();
    /// Copies the five values into `Data`; false, with the bad boxes red, when one does not fit.
    bool saveform();

    bool KeyPress(QKeyEvent *event) override;
};

/// The asker of the running program: the dialog, modal, until it is closed.
class inpdavosnasker : public basesasker {
public:
    bool ask(basesdata &data) override;
};

/// The reading of a base box: a number with a decimal comma (dots group thousands), at most
/// 99.999.999,999; nullopt when it is not one.
std::optional<double> basevalue(const QString &text);

} // namespace tariff
