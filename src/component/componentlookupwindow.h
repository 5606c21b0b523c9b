#pragma once

#include "controllerbase.h"
#include "paramobject.h"

#include "forms/dataentrylookup.h"
#include "forms/formproperties.h"
#include "forms/parseparam.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace component {

/// A component serving a first-generation data-entry box as its lookup window: the box's
/// `lookup` row names a component (factory class and module) instead of a window. It takes the
/// box's control array as a code-list window does, puts itself into the box's slot for its link
/// mode and answers the box's window protocol through the component's "viewer": it searches
/// the viewer's rows, gives the current record out by the box's return mode, shows the viewer
/// in the work area on F5 and, when the user picks a row there (Enter, SELECTIONDONE), hands
/// that row to the box through the box's caller interface (`lCanProcLookUp`,
/// `nLookUpRetCnt`, `proclookup`) as the component's `getdata` gives it, then hides the viewer.
///
/// It ends with the box (which releases it), and by itself when the user closes the viewer.
class componentlookupwindow : public QObject, public forms::PropertyOwner, public forms::LookupWindow, public TreeCallback {
    Q_OBJECT
public:
    /// Opens the lookup that row `lookupId` of table `lookup` names, for the caller the control
    /// array names; null when the row names no component or its viewer cannot be made.
    static QObject *open(const QString &lookupId, const std::vector<forms::ParamRow> &ctrlArray);
    ~componentlookupwindow() override;

    forms::Properties &properties() override { return props_; }
    /// The viewer the lookup shows; null once it is gone.
    QWidget *viewer() const;

    bool lookupSetStartMode() override;
    bool lookupRefresh() override;
    /// FLD finds the first row whose field equals the value (trailing blanks aside), PART the
    /// first whose field begins with it; the viewer's rows are read again first.
    bool lookupFind() override;
    void lookupMoveFirst() override;
    /// "RC": every field of the current row; "FLD:" and a name: that field; the count (0 for
    /// a single field, as the code lists give it).
    int lookupGetData(engine::Array &result) override;
    void showLookup() override;
    void releaseLookup() override;

    /// The viewer's reports: a chosen row goes to the box.
    void callback(ParamRef callbackparams) override;

private:
    componentlookupwindow() = default;
    ControllerBase *controller() const;
    /// The current row by the return mode; the count as `lookupGetData` gives it.
    int currentrecord(engine::Array &result);
    void returnresult();

    forms::Properties props_;
    QPointer<QWidget> viewer_;
    bool released_ = false;
};

/// Installs the opener through which data-entry boxes open component lookups.
void registercomponentlookups();

} // namespace component
