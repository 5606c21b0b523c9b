#pragma once

#include "engine/lifetime.h"

#include <QString>

class QObject;

namespace forms {

/// The window that shows a standard form; the form's logic drives it through this.
class FormView {
public:
    virtual ~FormView() = default;
    virtual void showCaption(const QString &caption) = 0;
    virtual void showWindow(bool visible) = 0;
    virtual void enableWindow(bool enabled) = 0;
    /// Repaints the window from its data.
    virtual void refreshWindow() = 0;
    /// Clears the change marks of the window's controls after a save, revert or delete.
    virtual void resetControls() = 0;
    /// Lets the window's controls release the windows hanging on them.
    virtual void releaseControlLinks() = 0;
    /// Closes the window for good, without asking (the form's release).
    virtual void closeWindow() = 0;
    /// The control that has the focus; null when none.
    virtual QObject *activeControl() const = 0;

    /// Ends with the view, so that a form never calls a view that has gone.
    const engine::Lifetime &lifetime() const { return lifetime_; }

private:
    engine::Lifetime lifetime_;
};

} // namespace forms
