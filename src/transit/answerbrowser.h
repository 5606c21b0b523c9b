#pragma once

// The browse controller of a document that the customs answer: the declarations, the arrival
// notifications and the unloading remarks show the answers of the selected document beside it,
// and "G2BMSGSHOW" opens the answer viewer on the one selected there.

#include "component/appcontrollers.h"
#include "component/model.h"

namespace ncts {

class answerbrowser : public component::browsercontroler {
    Q_OBJECT
public:
    explicit answerbrowser(QWidget *parent = nullptr) : component::browsercontroler(parent) {}

    /// "G2BMSGSHOW": the answer viewer (kept under "g2bmsgview" and reused) lists the functional
    /// errors of the answer selected in the answers grid, whatever alias is handed in, and is
    /// shown. Without a selected answer (no answers, a blank MRN) the viewer lists nothing.
    bool g2bmsgshow(const QString &alias, component::ParamRef taskparams);
};

} // namespace ncts
