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

    /// The form of the main window's active MDI sub-window that holds the focus (or held it
    /// last; else the window's visible form): a standard form, a data formset's member, or a
    /// form of a window that holds several side by side. Null when no window is open, when the
    /// user is working outside the MDI area (the side navigator) or when the active window
    /// holds no standard form.
    StandardForm *activeForm() const;
};

} // namespace forms
