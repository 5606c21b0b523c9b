#pragma once

#include "paramobject.h"

#include <QString>

class QObject;

namespace component {

/// What a field control asks of the component that serves one of its lookups, beside the
/// tasks it sends (`exectask` "RELOAD" and "MOVEFIRST") and showing or hiding it: a filter for
/// the next reload, a search that makes the found record current, and the current record's
/// data. A component controller answers them through its model.
class LookupComponent {
public:
    virtual ~LookupComponent() = default;
    /// Sets the condition of the next reload from a `searchparams`.
    virtual void filterdata(const ParamObject &searchparams) = 0;
    /// Makes current the first record that matches; false when none does.
    virtual bool finddata(const ParamObject &searchparams) = 0;
    /// Puts the current record's data into `result` as the `datarequest` asks; the number of
    /// results (0 when nothing was put).
    virtual int getdata(const ParamObject &datarequest, ParamObject &result) = 0;
};

/// A lookup component that is shown and hidden in a way of its own (a first-generation window
/// serving a field control); any other window is shown and hidden as a component window.
class ShownLookup {
public:
    virtual ~ShownLookup() = default;
    virtual void showlookup() = 0;
    virtual void hidelookup() = 0;
};

// The calls a field control makes on a lookup component. A component that offers them through
// `LookupComponent` is asked directly; one that offers the shell's data-controller operations
// is asked through those; one that offers neither does nothing and finds nothing.
namespace lookupcalls {

void parseparam(QObject *component, const ParamObject &params);
void exectask(QObject *component, const QString &taskname);
void filterdata(QObject *component, const ParamObject &searchparams);
bool finddata(QObject *component, const ParamObject &searchparams);
int getdata(QObject *component, const ParamObject &datarequest, ParamObject &result);
/// The value an exact search (FLD) of the component looks for: a text without its trailing
/// blanks, padded to the width of the component's text column of that name, as the rows hold
/// it (a box's own field may be wider or narrower); any other value, or a component whose
/// column is unknown, unchanged.
engine::Value searchvalue(QObject *component, const QString &field, const engine::Value &value);
/// Shows a component that is a window, in the work area, in front and active; nothing for one
/// that is not.
void show(QObject *component);
/// Hides a component that is a window (`Visible` false), its place in the work area with it.
void hide(QObject *component);

} // namespace lookupcalls

} // namespace component
