#pragma once

#include "engine/propertybag.h"
#include "engine/value.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace shell {

class CommandRegistry;
class Dashboard;

/// The module under which the windows that `doForm` opens by name are registered in the
/// ClassRegistry (as widget classes named by the form name).
inline constexpr char kFormModule[] = "forms";

/// The property (true) of a document window whose forms are windows of their own, shown and
/// hidden by their formset: the work area keeps it, hidden, and shows no frame for it.
inline constexpr char kOwnWindowsProperty[] = "ownWindows";

/// A factory of a component library, registered in the ClassRegistry as an object class under
/// its module and class name: it takes its settings from a parameter object and makes the
/// components its library declares.
class ComponentFactory : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Takes the members of the parameter object as the factory's settings; called once, right
    /// after the factory is created.
    virtual void setParameters(const engine::PropertyBag &parameters) = 0;
    /// The controller of component `componentId` ("data", "viewer", ...), owned by the caller;
    /// nullptr when the library declares no such component.
    virtual QObject *create(const QString &componentId) = 0;
};

/// The operations of a component's data controller that the shell uses to find one record.
class DataController {
public:
    virtual ~DataController() = default;
    /// Sets the condition of the next reload (search mode "FLD": field equal to the value).
    virtual void filterdata(const engine::PropertyBag &searchParams) = 0;
    /// Runs a named task ("RELOAD" reads the tables again with their filters).
    virtual bool exectask(const QString &task) = 0;
    /// Makes current the first row that matches; false when none does.
    virtual bool finddata(const engine::PropertyBag &searchParams) = 0;
    /// With request `retmode` "RC": every field of the current row becomes a member of `result`;
    /// 1, or 0 when the table has no fields.
    virtual int getdata(const engine::PropertyBag &request, engine::PropertyBag &result) = 0;
};

/// Creates the factory `factoryClass` of `module`, hands it `parameters` and returns what it
/// creates for `componentId`; the factory is let go, the component is the caller's. An unknown
/// class, a class that is no factory or a component the factory does not make is reported as a
/// run-time error and gives nullptr.
QObject *doCompFactory(const QString &componentId, const QString &factoryClass,
                       const QString &module,
                       const engine::PropertyBag &parameters = engine::PropertyBag());

/// Takes each window that `doForm` and `doDashboardPanel` open and shows it in its place (the
/// main window makes it one of its document sub-windows).
using DocumentWindowHost = std::function<void(QWidget *window)>;
/// Installs the host of the document windows and returns the one it replaces; without a host
/// (an empty function) they open as windows of their own.
DocumentWindowHost setDocumentWindowHost(DocumentWindowHost host);
/// Whether a document host is installed (the main window runs).
bool hasDocumentWindowHost();
/// Shows a window through the document host, or as a window of its own when there is none.
void showDocumentWindow(QWidget *window);

/// Places a window in the work area of the main window without showing it (the main window
/// makes it one of its document sub-windows, hidden until the window shows itself) and returns
/// the frame it got there.
using WorkArea = std::function<QWidget *(QWidget *window)>;
/// Installs the work area and returns the one it replaces; without one (an empty function)
/// windows stay windows of their own.
WorkArea setWorkArea(WorkArea area);
/// Places `window` in the work area; returns its frame there, or the window itself when there
/// is no work area.
QWidget *placeInWorkArea(QWidget *window);

/// Opens (shows) the form `formName`; without a name nothing opens. With `holderName` the form
/// is held under that name (replacing the form held there) and returned; `linked` makes it
/// live only as long as it is held. Without a holder name the result is nullptr. A name that
/// is no registered form is reported as a run-time error.
QWidget *doForm(const QString &formName, const QString &holderName = QString(), bool linked = false);
/// The form held under a name, or nullptr.
QWidget *heldForm(const QString &holderName);
/// Ends the holding of a name; a form held linked under it closes with it.
void releaseHeldForm(const QString &holderName);

/// Adds a panel to the dashboard under the next free panel key, shows it (when it is a window)
/// and returns it; nullptr adds nothing.
QObject *doDashboardPanel(Dashboard &dashboard, QObject *panel);

/// Finds the record whose `searchField` equals `searchValue` through the "data" component of
/// the factory that the lookup cache names for `lookupId` (`dbGetLookupConfig`); when found
/// its fields become members of `result` and the answer is true. An id that is not configured
/// gives false without creating anything.
bool dbgetLookupRec(const QString &lookupId, const QString &searchField,
                    const engine::Value &searchValue, engine::PropertyBag &result);
/// Kept for command texts: finds nothing and always answers an empty text.
QString dbgetlookupfld(const QString &lookup, const QString &searchField,
                       const engine::Value &searchValue, const QString &returnField);

/// The caption of a window being opened whose own caption is empty: the text of the menu entry
/// or side-bar button whose command runs now, or else of the menu entry that opens by name the
/// form now being opened (a code list opened as a box's lookup); empty when neither is known.
QString openingCaption();
/// Makes `caption` the opening caption while it lives (the previous one comes back after).
class OpeningCaption {
public:
    explicit OpeningCaption(const QString &caption);
    ~OpeningCaption();
    OpeningCaption(const OpeningCaption &) = delete;
    OpeningCaption &operator=(const OpeningCaption &) = delete;

private:
    QString previous_;
};
/// Remembers the text of a menu entry or side-bar button whose command is `command`: a form
/// that the command opens by name (`doForm("name" …)`) takes that text whenever it opens with
/// an empty caption.
void rememberMenuCaption(const QString &command, const QString &text);
/// The text remembered for the form `formName`; empty when no menu entry opens it.
QString menuCaptionOfForm(const QString &formName);
/// Forgets the remembered texts (the menu they came from is gone).
void forgetMenuCaptions();

/// Registers the launch procedures for command texts: doForm(form[, holder[, linked]]),
/// doCompFactory(component, class, module) (a component with a window is shown as a document
/// window; one without is let go again), doDashboardPanel(module, class) (the panel is a new
/// window of that class, handed to the dashboard that `dashboard` gives) and
/// dbgetlookupfld(lookup, field, value, return field). A command answers whether it opened or
/// found something; wrong arguments show a message and answer false.
void registerLaunchCommands(CommandRegistry &commands,
                            std::function<Dashboard *()> dashboard = {});

} // namespace shell
