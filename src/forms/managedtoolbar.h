#pragma once

#include "stdcontrols.h"

namespace forms {

class StandardForm;

/// A toolbar that can follow the active form (`xtbrstdmanaged`): without a caption and without
/// a close button. Showing it changes nothing; nothing in the program asks it to follow a form,
/// so its buttons stay enabled.
class ManagedToolbar : public StdToolbar {
    Q_OBJECT
public:
    explicit ManagedToolbar(QWidget *parent = nullptr);

    /// Follows the active form when there is one, otherwise disables every control.
    void setdatasession();
    /// Adjusts the buttons to the given form; empty here.
    virtual void synchwithform(StandardForm &activeForm);
    /// Disables every control of the toolbar.
    void setdisabled();

    /// The standard form of the main window's active MDI sub-window; null when no window is
    /// open, when the user is working outside the MDI area (the side navigator) or when the
    /// active window is no standard form.
    StandardForm *activeForm() const;
};

} // namespace forms
