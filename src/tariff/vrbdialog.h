#pragma once

#include "gdavcalc.h"

#include "component/model.h"
#include "component/xfrmstd2.h"

class QKeyEvent;

namespace component {
class xgrdstd2;
}

namespace tariff {

/// The product sub-group dialog "Podaci o proizvodu": a dialog controller whose grid `Grid1`
/// shows the choice list `c_vrb` (code and text) of the current data session. Enter or Esc
/// closes it; the row current then is the choice.
class vrb : public component::xfrmstddlg2 {
    Q_OBJECT
public:
    explicit vrb(QWidget *parent = nullptr);
    component::xgrdstd2 *Grid1 = nullptr;

    /// Enter and Esc close the dialog (Esc as the window's own EXIT does); the rest goes to the
    /// framework.
    bool KeyPress(QKeyEvent *event) override;
};

/// The chooser of the running program: the dialog, modal, over the list until it is closed.
class vrbchooser : public subgroupchooser {
public:
    void choose(engine::Cursor &list) override;
};

} // namespace tariff
