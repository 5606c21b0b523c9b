#pragma once

#include "engine/lifetime.h"

#include "formproperties.h"
#include "formview.h"
#include "parseparam.h"

#include "engine/datasession.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Connection;
}

namespace forms {

class FormsetLink;


/// The logic of the standard form of the first-generation windows, runnable without a window:
/// hook-wrapped save, revert, add and delete over the form's tables in its own data session,
/// the task dispatcher, the unsaved-changes flag with its caption marker, the start protocol
/// and the link slots between windows. A window (StandardFormWidget) shows it through FormView.
class StandardForm : public QObject, public PropertyOwner {
    Q_OBJECT
public:
    explicit StandardForm(QObject *parent = nullptr);
    ~StandardForm() override;

    Properties &properties() override { return props_; }
    /// The data session the form works in: its own, or its formset's while it is a member.
    engine::DataSession &session();
    const engine::DataSession &session() const;

    void setView(FormView *view) { view_ = view; }
    FormView *view() const { return view_; }
    /// Makes the form a member of a formset (null: a form on its own).
    void setFormset(FormsetLink *formset) { formset_ = formset; }
    FormsetLink *formset() const { return formset_; }
    bool linformset() const { return formset_ != nullptr; }
    /// The connection the data operations write through; by default the run's connection.
    void setConnection(engine::Connection *conn);
    engine::Connection *connection() const;
    /// Where "TEMPLATE" rows of parameter arrays are read from (by default table `looktmpl`).
    void setTemplateReader(TemplateReader reader) { templates_ = std::move(reader); }

    // --- properties ---------------------------------------------------------------------
    QString caption() const { return caption_; }
    void setCaption(const QString &caption);
    QString cdatasource() const { return props_.text(QStringLiteral("cdatasource")); }
    void setCdatasource(const QString &aliases) { props_.setValue(QStringLiteral("cdatasource"), engine::Value::text(aliases)); }
    QString cobrasci() const { return props_.text(QStringLiteral("cobrasci")); }
    QString startmode() const { return props_.text(QStringLiteral("startmode")); }
    QString cLinkMode() const { return props_.text(QStringLiteral("cLinkMode")); }
    QObject *callerId() const { return props_.object(QStringLiteral("Caller_ID")); }
    bool isShown() const { return shown_; }
    /// Shows or hides the form's window (a formset arranges its member forms this way).
    void setVisible(bool visible) { show(visible); }

    /// The unsaved-changes flag; assigning it runs the caption and formset rules.
    bool lupdated() const { return lupdated_; }
    /// Tells the user why the window's close box is refused: the form holds unsaved changes.
    void tellChangesKeepItOpen();
    void setLupdated(bool value);
    /// The user changed a value of the table `alias` on this form: the form holds a change, and
    /// in a formset that table goes from browsing to editing with navigation held.
    void markUserChange(const QString &alias);
    /// Whether the unsaved changes hold something the user typed or picked: a new entry is
    /// unsaved from its start, but holds no typing until the user changes something in it.
    bool holdsTyping() const { return lupdated_ && typed_; }
    /// Marks a new entry as unsaved without typing in it.
    void markNewEntry();
    /// Sets the property named `name` (trimmed, upper-cased), adding it; "LUPDATED" assigns the
    /// unsaved-changes flag. Returns true.
    bool setproperty(const QString &name, const engine::Value &value);

    /// The caller's property that a window opened in `linkMode` fills ("LINKED" → "oLinkedObject"
    /// …); empty for a mode that registers nothing.
    static QString linkSlot(const QString &linkMode);

    // --- data utilities and operations ---------------------------------------------------
    /// Buffering mode of an alias of the form's session (current work area for an empty one):
    /// 1 none … 5 optimistic table; 0 when it is not open.
    int getbuffermode(const QString &alias = QString()) const;
    /// The aliases open in the form's session, joined with ",".
    QString getallused() const;
    /// Writes the pending changes of the listed aliases in one transaction: all or none.
    bool datasave(const QString &aliases);
    /// Discards the pending changes of the listed aliases.
    bool datarevert(const QString &aliases);
    /// Marks deleted the rows of each alias that satisfy `condition` (the current row when it is
    /// empty) and writes them, all aliases in one transaction.
    bool datadelete(const QString &aliases, const QString &condition = QString());
    /// The full text of the last failed write or delete (the user is told a short one).
    QString lastError() const { return lastError_; }

    // --- wrappers ------------------------------------------------------------------------
    bool saveform(const std::optional<QString> &aliases = std::nullopt);
    bool revertform(const std::optional<QString> &aliases = std::nullopt);
    bool add(const std::optional<QString> &aliases = std::nullopt);
    bool deleteform(const std::optional<QString> &aliases = std::nullopt,
                    const std::optional<QString> &conditions = std::nullopt);
    bool refreshform();
    bool printform(const std::optional<QString> &printFormIds = std::nullopt);

    /// Runs a named task (exact upper-case names); always true. A formset gives its member
    /// forms task handlers of their own.
    virtual bool exectask(const engine::Value &taskName);
    bool exectask(const QString &taskName) { return exectask(engine::Value::text(taskName)); }

    // --- start, link slots and end -------------------------------------------------------
    /// Applies a parameter array as the form's properties ("TEMPLATE" rows expanded).
    void parseparam(const std::vector<ParamRow> &rows);
    /// Hidden for start mode "STEALTH", else shown and refreshed. Returns true.
    bool setstartmode();
    /// The start protocol: hooks initsect1…4 around the parameters, the start mode and the
    /// registration in the caller's slot for the link mode.
    void init(const std::vector<ParamRow> &ctrlArray = {});
    /// Ends the windows hanging on the form and its controls. Returns true.
    bool releaselinkedobject();
    /// Whether the window may close when the user asks (the close box): never while changes
    /// are unsaved; a member form is hidden and the formset decides.
    bool queryUnload();
    /// Ends the form: releases its linked windows, empties its slot at the caller, closes the
    /// window. Runs once.
    void release();
    bool isReleased() const { return released_; }
    /// The end handling without closing the window (the window runs it when it goes).
    void destroy();

    /// Asks what to do with unsaved changes before a window ends: 1 save, 2 discard, 3 stay.
    static int askToSaveChanges(const QString &caption);

    /// A window position kept inside the usable area's left and top edges.
    static QPoint keepInsideUsableArea(const QPoint &topLeft);

    /// Opens the search dialog of a member form over the active grid and returns it (shown).
    using SearchDialogOpener = std::function<QObject *(StandardForm &form, QObject *grid)>;
    static void setSearchDialogOpener(SearchDialogOpener opener);
    /// Opens the print manager with a control array; it registers in the caller's print slot.
    using PrintManagerOpener = std::function<void(const std::vector<ParamRow> &ctrlArray)>;
    static void setPrintManagerOpener(PrintManagerOpener opener);
    static const PrintManagerOpener &printManagerOpener();

    // --- hooks: empty, true, unless a window fills them ----------------------------------
    virtual bool beforesave(const QString &) { return true; }
    virtual bool aftersave(const QString &) { return true; }
    virtual bool afterfailsave(const QString &) { return true; }
    virtual bool beforerevert(const QString &) { return true; }
    virtual bool afterrevert(const QString &) { return true; }
    virtual bool AddBefore(const QString &) { return true; }
    /// Called with the new row's fields (memo fields included); changes go into the row.
    virtual bool adddataprepare(const QString &, engine::PropertyBag &) { return true; }
    virtual bool addafterbeforesuccess(const QString &) { return true; }
    virtual bool addafterbeforefailed(const QString &) { return true; }
    virtual bool beforedelete(const QString &) { return true; }
    virtual bool afterdelete(const QString &) { return true; }
    virtual bool afterfaildelete(const QString &) { return true; }
    virtual bool BeforeRefresh() { return true; }
    virtual bool AfterRefresh() { return true; }
    virtual bool BeforePrint(const QString &) { return true; }
    virtual bool AfterPrint(const QString &) { return true; }
    virtual bool AfterFailPrint(const QString &) { return true; }
    virtual bool openprintdata(const QString &) { return true; }
    virtual bool closeprintdata(const QString &) { return true; }
    virtual bool readTemplate() { return true; }
    virtual void initsect1() {}
    virtual void initsect2() {}
    virtual void initsect3() {}
    virtual void initsect4() {}

protected:
    /// Tells the user why an operation failed (the program's message box).
    virtual void reportError(const QString &text);
    /// Tells the user something that is not an error.
    virtual void tellUser(const QString &text);

private:
    bool exitTask();
    void show(bool visible);
    void setDataMode(int mode, bool canNavigate);
    engine::Cursor *aliasCursor(const QString &alias) const;

    Properties props_;
    engine::DataSession session_;
    engine::Watch<FormView> view_;
    FormsetLink *formset_ = nullptr;
    engine::Watch<engine::Connection> conn_;
    TemplateReader templates_ = readLookTemplate;
    QString caption_;
    QString lastError_;
    bool lupdated_ = false;
    bool typed_ = false;
    bool shown_ = false;
    bool enabled_ = true;
    bool released_ = false;
    bool destroyed_ = false;
};

} // namespace forms
