#pragma once

#include "formproperties.h"
#include "parseparam.h"

#include <QPushButton>

#include <vector>

namespace forms {

class StandardForm;

/// The standard command button (`xcmdstd`): records its layout when created, carries the
/// resize settings and named properties, and runs `onclick` when clicked.
class StdCommandButton : public QPushButton, public PropertyOwner {
    Q_OBJECT
public:
    explicit StdCommandButton(QWidget *parent = nullptr);

    Properties &properties() override { return props_; }

    /// Records `initialtop` … `initialheight` from the button's present geometry.
    void recordInitialLayout();
    /// Applies a name/value array as the button's properties ("TEMPLATE" rows expanded).
    void parseparam(const std::vector<ParamRow> &rows, const TemplateReader &templates = readLookTemplate);
    /// Takes the scale factors of a resize; does nothing.
    virtual void resizeme(double xcoef, double ycoef);
    /// The names and values the button hands to the settings store when it goes.
    std::vector<ParamRow> layoutRows() const;

    /// The action of the button; empty here (true).
    virtual bool onclick() { return true; }
    /// The standard form the button stands on; null when none.
    StandardForm *form() const;

protected:
    /// Runs `onclick`.
    virtual void runClick();

private:
    Properties props_;
};

} // namespace forms
