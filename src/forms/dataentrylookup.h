#pragma once

#include "parseparam.h"

#include "engine/array.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace forms {

// The lookup protocol between a data-entry text box and the code-list window that serves it.
// The box opens the window hidden with a control array; the window stores itself in the box's
// "oLookUpObject" slot while it starts and empties the slot when it ends. The box then sets the
// window's named properties "searchmode", "searchfld", "searchval" and "StartMode" and calls the
// operations below; the window hands a chosen record back through LookupCaller. A record travels
// as a lookup result array: two rows (field names in upper case, values), one column per field.

/// What a lookup window answers to the box that holds it (a code-list window implements it
/// over its own `setstartmode`, `refreshform`, `finddata`, `movefirst` and `getdata`).
class LookupWindow {
public:
    virtual ~LookupWindow() = default;
    /// `setstartmode`: shows or hides the window's forms by its "StartMode".
    virtual bool lookupSetStartMode() = 0;
    /// `refreshform`: shows the window's current record again.
    virtual bool lookupRefresh() = 0;
    /// `finddata`: searches by "searchmode" ("FLD": the first record whose "searchfld" equals
    /// "searchval"; "PART": the first one that begins with it) and makes it current; false when
    /// none is found.
    virtual bool lookupFind() = 0;
    /// `movefirst`.
    virtual void lookupMoveFirst() = 0;
    /// `getdata` with an empty scope: fills a lookup result array from the current record by
    /// the window's "RetMode" ("RC": every field; "FLD:" and a name: that field) and returns its
    /// count; any other mode leaves the array as it was.
    virtual int lookupGetData(engine::Array &result) = 0;
    /// Shows the window (its list form).
    virtual void showLookup() = 0;
    /// Closes the window: its holder lets go of it.
    virtual void releaseLookup() = 0;
};

/// What a lookup window needs of the control that opened it. A data-entry box also offers the
/// same by name: the named properties "lCanProcLookUp" and "nLookUpRetCnt" and the invokable
/// `proclookup(const engine::Array &)`.
class LookupCaller {
public:
    virtual ~LookupCaller() = default;
    /// Whether the control accepts a record now.
    virtual bool lcanproclookup() const = 0;
    /// Receives the count the window reports with the record it hands over.
    virtual void setNlookupretcnt(int count) = 0;
    /// Receives the record; true when it was taken.
    virtual bool proclookup(engine::Array &result) = 0;
};

/// The empty lookup result: one column whose name and value are empty texts.
engine::Array emptyLookupResult();

/// The value in the column whose row-1 name equals `name` (trimmed, letter case ignored);
/// nullopt when no column is named so.
std::optional<engine::Value> lookupResultValue(const engine::Array &result, const QString &name);

/// Opens a lookup window hidden with its control array and returns it; the window has stored
/// itself in its caller's slot for the link mode by the time it returns. Null when it cannot open.
using LookupWindowOpener = std::function<QObject *(const std::vector<ParamRow> &ctrlArray)>;

/// Registers the window that the `formsetname` of table `lookup` names (letter case and
/// surrounding blanks ignored); an empty opener removes it.
void registerLookupWindow(const QString &formsetName, LookupWindowOpener opener);
/// Opens the registered window of that name; null when the name is empty or no window of that
/// name is registered (a fault of the configuration, reported once per name).
QObject *openLookupWindow(const QString &formsetName, const std::vector<ParamRow> &ctrlArray);
/// Whether a window of that name is registered.
bool hasLookupWindow(const QString &formsetName);

/// Opens the lookup of a `lookup` row that names a component instead of a window, hidden, with
/// the box's control array; the lookup puts itself into its caller's slot as a window does.
/// Null when the row names no component or it cannot be made.
using ComponentLookupOpener = std::function<QObject *(const QString &lookupId, const std::vector<ParamRow> &ctrlArray)>;
/// Installs the opener of component lookups (the component framework does); empty removes it.
void setComponentLookupOpener(ComponentLookupOpener opener);
/// The lookup of a `lookup` row for a data-entry box: the window it names, else (a row naming
/// no window) the component it names through the installed opener; null when neither opens.
QObject *openBoxLookup(const QString &lookupId, const QString &formsetName, const std::vector<ParamRow> &ctrlArray);

} // namespace forms
