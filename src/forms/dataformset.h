#pragma once

#include "engine/lifetime.h"

#include "dataentrylookup.h"
#include "formproperties.h"
#include "formsetlink.h"
#include "parseparam.h"
#include "searchdialog.h"
#include "standardform.h"

#include "engine/array.h"
#include "engine/datasession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Connection;
class Cursor;
} // namespace engine

namespace forms {

class xfrmsetdatastd;

/// A member form of a data formset: a standard form whose tasks the formset serves, as a list
/// form (`frmBrowse`), an entry form (`frmData`) or with the standard form's own dispatcher.
class DataFormsetForm : public StandardForm {
    Q_OBJECT
public:
    enum class Role { List, Entry, Other };
    DataFormsetForm(xfrmsetdatastd &formset, Role role);
    Role role() const { return role_; }
    /// The formset the form is a member of.
    xfrmsetdatastd &owner() const { return owner_; }

    using StandardForm::exectask;
    bool exectask(const engine::Value &taskName) override;

private:
    xfrmsetdatastd &owner_;
    Role role_;
};

/// One cascade rule of `aRefIntRules`: parent alias, child alias, the child condition that
/// names the parent's current row, and the flag letters M, U, R, D, A.
struct RefIntRule {
    QString parent;
    QString child;
    QString expression;
    QString flags;
    /// Whether the rule's flags hold the letter (case ignored).
    bool has(QChar flag) const { return flags.contains(flag, Qt::CaseInsensitive); }
    /// Whether `alias` is the rule's parent (trimmed, case ignored; an empty parent is none).
    bool isParent(const QString &alias) const;
};

/// One row of `aDataSources`, columns in the order "ALIAS", "LCANNAVIGATE", "LUPDATED",
/// "LMULTISELECT", "NDATAMANMODE", "PARENTALIAS".
using DataSourceRow = std::array<engine::Value, 6>;

/// The data formset of the first-generation document and code-list windows, runnable without a
/// window: a list form and an entry form (and any further member forms) over the tables of its
/// own data session; the table list with navigation locks, the cascade rules between parent
/// and child tables, the scripted transactional save, revert, add, delete, print, search and
/// the task guard that lets one task run at a time. Windows come from DataFormsetWindows.
/// Opened by a data-entry box it serves as the box's lookup window: its checks read the rows
/// that answer them from the table (one keyed query, not the table), its list is read afresh
/// whenever it is shown for the box.
class xfrmsetdatastd : public QObject, public PropertyOwner, public SearchHost, public LookupWindow {
    Q_OBJECT
public:
    explicit xfrmsetdatastd(QObject *parent = nullptr);
    ~xfrmsetdatastd() override;

    Properties &properties() override { return props_; }
    /// The formset's own data session, shared by its member forms.
    engine::DataSession &session() { return session_; }
    /// The connection the saves and deletes write through; by default the run's connection.
    void setConnection(engine::Connection *conn);
    engine::Connection *connection() const;
    /// Where "TEMPLATE" rows of control arrays are read from (by default table `looktmpl`).
    void setTemplateReader(TemplateReader reader) { templates_ = std::move(reader); }

    // --- member forms ----------------------------------------------------------------------
    DataFormsetForm *frmBrowse() const;
    DataFormsetForm *frmData() const;
    /// Adds a member form (such as "frmBrowse1", "frmdata1") after those there; the formset
    /// owns it.
    DataFormsetForm *addMemberForm(const QString &name, DataFormsetForm::Role role);
    /// Adds a member form the window made itself (a subclass with its own hooks), or puts it in
    /// the place of the member of that name ("frmBrowse", "frmData"). Before the start and
    /// before the windows are made: a member already shown in a window is not replaced (null).
    DataFormsetForm *addMemberForm(const QString &name, std::unique_ptr<DataFormsetForm> form);
    /// The member form of that name (case ignored); null when there is none.
    StandardForm *member(const QString &name) const;
    QString memberName(const StandardForm *form) const;
    /// The member forms in member order.
    QList<StandardForm *> members() const;
    /// The entry form that goes with a list form: "frmBrowse" + suffix → "frmData" + suffix.
    StandardForm *entryFormOf(const StandardForm &listForm) const;
    /// The list form that goes with an entry form.
    StandardForm *listFormOf(const StandardForm &entryForm) const;
    /// What the member forms hand over to the formset.
    FormsetLink &link();

    // --- properties ------------------------------------------------------------------------
    QString cdatasource() const { return props_.text(QStringLiteral("cdatasource")); }
    void setCdatasource(const QString &alias) { props_.setValue(QStringLiteral("cdatasource"), engine::Value::text(alias)); }
    bool lmultiform() const { return props_.value(QStringLiteral("lmultiform")).toBool(); }
    void setLmultiform(bool on) { props_.setValue(QStringLiteral("lmultiform"), engine::Value::logical(on)); }
    QString caption() const { return props_.text(QStringLiteral("caption")); }
    void setCaption(const QString &caption) { props_.setValue(QStringLiteral("caption"), engine::Value::text(caption)); }
    QObject *callerId() const { return props_.object(QStringLiteral("caller_id")); }
    /// The task guard: whether a task runs, and its name.
    bool lintask() const;
    QString ccurenttaskname() const;
    /// Whether the window as a whole is visible.
    bool isVisible() const { return visible_; }

    /// The data-source table and the cascade rules (filled by `setdatasources` and
    /// `setrefintrules`).
    std::vector<DataSourceRow> aDataSources;
    std::vector<RefIntRule> aRefIntRules;

    // --- start and end -------------------------------------------------------------------
    /// The window's load, before its controls are made and before `Init`: the subclass's `load`
    /// runs in the formset's session (which has the program-wide settings from its creation)
    /// and the table it selected last stays selected, so that `setdatasources` finds the main
    /// table. False when the load failed.
    bool Load();
    /// The subclass's load: opens its tables and cursors, the main table last.
    virtual bool load() { return true; }
    /// The subclass's unload, run once when the window is released after a successful load:
    /// closes its tables.
    virtual void unload() {}
    bool isLoaded() const { return loaded_; }
    /// Starts the window: the member forms' own start, the control array, data sources,
    /// rules, show order and mode, member binding and captions, start mode, registration.
    void Init(const std::vector<ParamRow> &ctrlArray = {});
    /// Applies a name/value array as the formset's properties, "TEMPLATE" rows expanded.
    void parseparam(const std::vector<ParamRow> &rows);
    /// Fills `aDataSources`: by default one row for `cdatasource` (the selected alias when
    /// it is empty).
    virtual void setdatasources();
    virtual bool setrefintrules() { return true; }
    /// Shows or hides the member forms by `startmode`. Returns true.
    virtual bool setstartmode();
    /// Ends linked objects and unregisters from the caller. Returns true.
    bool Destroy();
    /// Ends the window with all its forms (runs once); `released` tells the owner.
    void release();
    bool isReleased() const { return released_; }
    /// The formset's active form: the member form shown last.
    StandardForm *activeform_access() const { return activeForm_; }

    // --- data sources and navigation ------------------------------------------------------
    bool adddatasource(const engine::Value &alias);
    bool adddatasource(const QString &alias) { return adddatasource(engine::Value::text(alias)); }
    /// One column of an alias's row by its name; LCANNAVIGATE also asks every table below the
    /// alias. False for an unknown name or an empty alias.
    engine::Value getdatasourceprop(const std::optional<QString> &alias, const engine::Value &name);
    engine::Value getdatasourceprop(const QString &alias, const QString &name)
    {
        return getdatasourceprop(std::optional<QString>(alias), engine::Value::text(name));
    }
    bool setdatasourceprop(const std::optional<QString> &alias, const engine::Value &name, const engine::Value &value);
    bool setdatasourceprop(const QString &alias, const QString &name, const engine::Value &value)
    {
        return setdatasourceprop(std::optional<QString>(alias), engine::Value::text(name), value);
    }
    /// Moves of an alias (default `cdatasource`) while it may move; its M children follow.
    void movefirst(const std::optional<QString> &alias = std::nullopt);
    void movenext(const std::optional<QString> &alias = std::nullopt);
    void moveprev(const std::optional<QString> &alias = std::nullopt);
    void movelast(const std::optional<QString> &alias = std::nullopt);
    void adjustdatasources(const std::optional<QString> &alias = std::nullopt) { movenext(alias); }
    /// A member grid over `alias` changed its row: the M children go to their first row.
    virtual void rowchanged(const QString &alias);
    /// Previous or next row of the selected table.
    void back();
    void next();

    // --- search and hand-over --------------------------------------------------------------
    /// The search the search dialog and the lookups leave in the formset.
    void setSearchmode(const QString &mode) override;
    void setSearchfld(const QString &field) override;
    void setSearchval(const engine::Value &value) override;
    /// The first row matching `searchmode`, `searchfld`, `searchval`, `searchexp`.
    bool finddata(const std::optional<QString> &alias = std::nullopt) override;
    /// The next matching row after the current one.
    bool findnextdata(const std::optional<QString> &alias = std::nullopt) override;
    virtual bool findfirst() { return true; }
    virtual bool findprev() { return true; }
    virtual bool findlast() { return true; }
    /// Fills the lookup result array from the current row of `cdatasource` by `retmode`.
    virtual int getdata(const engine::Value &scope, engine::Array &result);
    /// Hands the current row to the caller that waits for a lookup result.
    virtual void returnresult();

    // --- what the box that holds the window asks of it (dataformset_lookup.cpp) -------------
    /// Shows the forms by the start mode, the main table read afresh when it holds nothing
    /// unsaved; a list left past its last row by a failed search stands on its first row again,
    /// so that Enter never hands back a row that is none.
    bool lookupSetStartMode() override;
    bool lookupRefresh() override { return refreshform(); }
    /// The search of the box's check ("FLD"/"PART" on a field of the main table): the rows that
    /// can answer it are read from the table at this moment, in the list's order and under its
    /// filter, and the first that matches is the answer; a list that holds the whole table
    /// stands on it. Other searches, and a main alias that is no table, search the list.
    bool lookupFind() override;
    void lookupMoveFirst() override;
    /// The answer of the last check, else the list's current row, by "RetMode".
    int lookupGetData(engine::Array &result) override;
    void showLookup() override;
    void releaseLookup() override { release(); }
    /// Reads the main table again when it was opened by DBOpenAlias and holds nothing unsaved;
    /// false when it was not read.
    bool rereadMain();

    // --- data operations -------------------------------------------------------------------
    bool saveform(const std::optional<QString> &aliases = std::nullopt);
    /// Writes the listed aliases and their U children in one transaction: all or nothing; the
    /// aliases joined to the save follow in the same transaction. A document formset whose
    /// tables keep totals of their own may write them its own way.
    virtual bool datasave(const QString &aliases);
    /// Joins another alias of the formset (the document's header beside its lines) to the save
    /// in progress, for the formset's hooks that run inside it (`beforesave`, the validation):
    /// its pending rows are written in the save's transaction after the save's own aliases (with
    /// their U children that the save did not write already), checked as every write is (a row
    /// another user changed since it was read fails the whole save) and rolled back with it.
    /// Join before changing the alias: should the save fail, the alias returns to the state it
    /// had when it joined, so that a retried save starts from the same values. Joins end with
    /// the save. False when no save runs or the alias is not open in the formset's session.
    bool joinSave(const QString &alias);
    bool revertform(const std::optional<QString> &aliases = std::nullopt);
    /// Discards the pending changes of the listed aliases and of their R children.
    bool datarevert(const QString &aliases);
    bool add(const std::optional<QString> &aliases = std::nullopt);
    bool deleteform(const std::optional<QString> &aliases = std::nullopt,
                    const std::optional<QString> &conditions = std::nullopt);
    /// Deletes the current row of each alias (or every row meeting `condition`) with their D
    /// children in one transaction; a failure leaves every row and mark as it was.
    bool datadelete(const QString &aliases, const QString &condition = QString());
    /// Validates every changed control of `object` (default: the whole formset), deepest first.
    bool procdataentry(QObject *object = nullptr);
    bool refreshform();
    /// Opens the print manager for the print forms `printFormIds` (";"-separated); a window may
    /// rewrite the list first.
    virtual bool printform(const QString &printFormIds);
    bool releaselinkedobject();
    int getbuffermode(const QString &alias = QString()) const;
    QString getallused() const;
    /// The full text of the last failed write or delete (the user is told a short one).
    QString lastError() const { return lastError_; }
    static std::optional<QString> getitem(const QString &list, int item = 1);

    // --- tasks and keys ----------------------------------------------------------------
    /// Tasks of the formset itself ("SAVE", "NEW", "DELETE", "REVERT").
    virtual void exectask(const engine::Value &taskName);
    /// The tasks of a list form; always true.
    virtual bool frmBrowseExectask(StandardForm &form, const engine::Value &taskName);
    /// The tasks of an entry form.
    virtual void frmDataExectask(StandardForm &form, const engine::Value &taskName);
    /// The task a key starts on a member form (empty: the key goes on to the standard form):
    /// `gridFocused` tells whether the list grid `browsegrid` has the focus.
    virtual QString keytask(const StandardForm &form, int key, Qt::KeyboardModifiers modifiers, bool gridFocused) const;

    // --- hooks: true unless a window fills them ------------------------------------------
    virtual bool beforesave(const QString &) { return true; }
    virtual bool aftersave(const QString &) { return true; }
    /// Runs the save's writes of `aliases` inside the save's transaction, before it commits:
    /// a window that writes rows of its own with them wraps `write`; false rolls all of it back.
    virtual bool savewrite(const QString &aliases, const std::function<bool(QString *error)> &write, QString *error)
    {
        (void)aliases;
        return write(error);
    }
    virtual bool aftersavefail(const QString &) { return true; }
    virtual bool beforerevert(const QString &) { return true; }
    virtual bool afterrevert(const QString &) { return true; }
    virtual bool beforeadd(const QString &) { return true; }
    virtual bool AddWhen() { return true; }
    /// Called with the new row's fields (memo fields included); changes go into the row.
    virtual void adddataprepare(const QString &, engine::PropertyBag &) {}
    virtual bool AddValid(const QString &) { return true; }
    virtual bool afteraddbeforesuccess(const QString &) { return true; }
    virtual bool afteraddbeforefail(const QString &) { return true; }
    /// The question the task "DELETE" asks before it deletes the current row of `alias`.
    virtual QString deletequestion(const QString &) { return QStringLiteral("Želite obrisati podatak ?"); }
    virtual bool beforedelete(const QString &) { return true; }
    virtual bool afterdelete(const QString &) { return true; }
    virtual bool afterfaildelete(const QString &) { return true; }
    virtual bool beforerefresh() { return true; }
    virtual bool afterrefresh() { return true; }
    virtual bool BeforePrint(const QString &) { return true; }
    virtual bool openprintdata(const QString &) { return true; }
    virtual bool closeprintdata(const QString &) { return true; }
    virtual bool datavalid() { return true; }

signals:
    /// The window ended (task EXIT, a hand-over with "EXIT", the caller's end).
    void released();
    /// The window is to be shown and raised (the list shown again for its caller).
    void showRequested();

protected:
    /// The list stands on the row a lookup found or moved to: the forms show it. By default each
    /// member form is refreshed.
    virtual void lookupRowShown();
    /// Tells the user why a write failed (the program's message box).
    virtual void reportError(const QString &text);
    /// A short notice in the one-line message window; `wait` holds it until a key or click.
    virtual void notice(const QString &text, bool wait);
    /// Runs the stored script of a point of the document's save ("BEFORESAVE_Z") with the
    /// formset's named values, which it may set; true when there is none.
    bool runScript(const QString &point);

private:
    class Link;
    struct Member {
        QPointer<StandardForm> form;
        QString name;
    };
    friend class DataFormsetForm;

    bool beginTask(const QString &name);
    void endTask();
    QString aliasOrMain(const std::optional<QString> &alias) const;
    int rowOf(const QString &alias) const;
    engine::Value canNavigate(const QString &alias, int depth);
    bool mayMove(const QString &alias, engine::Cursor *&cursor);
    void move(const std::optional<QString> &alias, int how, int depth);
    void moveChildren(const QString &alias, int depth);
    bool search(const QString &alias, bool fromCurrent);
    std::optional<bool> findByKey(const QString &alias, engine::Cursor &list);
    void takeAnswer(const QString &alias, int recno);
    bool addOne(const QString &alias);
    bool writeAliases(const QString &aliases, int depth, QString *error);
    bool deleteRows(const QString &aliases, const QString &condition, int depth, QString *error);
    void revertAliases(const QString &aliases, int depth);
    void resetMembers();
    void showMember(StandardForm *form, bool visible);
    void afterEntryDone(StandardForm &entryForm);
    void reportWriteError(const QString &what, const QString &detail);
    /// After a save refused by its boxes: tells why, when a box holds typing it cannot write.
    void tellRefusedEntry();
    void exitAsking(StandardForm &listForm);

    Properties props_;
    engine::DataSession session_;
    engine::Watch<engine::Connection> conn_;
    TemplateReader templates_ = readLookTemplate;
    std::vector<Member> members_;
    std::unique_ptr<Link> link_;
    QPointer<StandardForm> activeForm_;
    std::vector<std::pair<engine::Cursor *, engine::BufferSnapshot>> *deleteSnapshots_ = nullptr;
    QString lastError_;
    QPointer<QObject> refusedBox_; ///< the first box the last save's checks refused
    /// The aliases joined to the save in progress, with their state when they joined; the
    /// cursors the running save wrote already.
    std::vector<std::pair<engine::Cursor *, engine::BufferSnapshot>> joined_;
    std::vector<const engine::Cursor *> *written_ = nullptr;
    void endJoins(bool restore);
    /// The rows read for the last check of a box, and whether its current row is the answer.
    std::unique_ptr<engine::Cursor> answer_;
    bool answered_ = false;
    engine::Value answerKey_; ///< the key of the row the last check found (null: none)
    bool loaded_ = false;
    bool printOpening_ = false; ///< the print task runs while the print manager is being opened
    bool visible_ = false;
    bool released_ = false;
    bool destroyed_ = false;
};

} // namespace forms
