#pragma once

#include "engine/lifetime.h"

#include "formsetroots.h"
#include "parseparam.h"

#include "engine/array.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Connection;
class Cursor;
class DataSession;
} // namespace engine

namespace forms {

/// The memory formset (`xfrmsetmemstd`): a formset without a data session of its own: it works
/// in the session current when it is made, on the work areas of whoever opened it (that
/// session must outlive it, as the opener's windows outlive what they open). It takes a parameter array (templates expanded), shows
/// itself by start mode, registers with its caller by link mode, hands the current record of
/// its `datasource` back to a lookup caller, and saves (in one transaction) or reverts a list
/// of buffered aliases, with hooks around both.
class MemoryFormSet : public MemoryFormSetRoot {
    Q_OBJECT
public:
    /// Creates the formset (hidden) in the current data session and applies its session
    /// settings to that session.
    explicit MemoryFormSet(QObject *parent = nullptr);
    ~MemoryFormSet() override;

    /// The data session the formset shares with its opener (current when it was made).
    engine::DataSession &session() const { return *session_; }
    /// The connection saves write through; by default the run's connection.
    void setConnection(engine::Connection *conn);
    engine::Connection *connection() const;
    /// Where "TEMPLATE" rows of parameter arrays are read from (by default table `looktmpl`).
    void setTemplateReader(TemplateReader reader) { templates_ = std::move(reader); }

    QString startmode() const { return props().text(QStringLiteral("startmode")); }
    QString retmode() const { return props().text(QStringLiteral("retmode")); }
    QString datasource() const { return props().text(QStringLiteral("datasource")); }
    QString clinkmode() const { return props().text(QStringLiteral("clinkmode")); }
    QString afterretresmode() const { return props().text(QStringLiteral("afterretresmode")); }
    QObject *callerId() const { return props().object(QStringLiteral("caller_id")); }
    /// Whether the formset is shown (its start mode is not "STEALTH" and it was not hidden).
    bool isVisible() const { return visible_; }
    bool isReleased() const { return released_; }

    /// The member form the start mode shows as the list: `frmbrowse`, or `Form1` without one.
    QWidget *frmbrowse() const;
    /// The member form the start mode shows for data entry: `frmdata`, or `Form1` without one.
    QWidget *frmdata() const;

    // --- lists of aliases ----------------------------------------------------------------
    /// Buffering of an alias of the session (the selected one for an empty name); 0 when it is
    /// not open.
    int getbuffermode(const QString &alias = QString()) const;
    /// The aliases open in the session, joined with ",".
    QString getallused() const;

    // --- operations ----------------------------------------------------------------------
    /// Fills `result` by `retmode` from the current record of `datasource`: "FLD:name" a 2 x 1
    /// array (result 0), "RC" a 2 x n array of every field (result 1; 0 without fields); any
    /// other mode leaves the array alone (result 0).
    int getdata(const engine::Value &scope, engine::Array &result);
    /// Applies a name/value array as the formset's properties ("TEMPLATE" rows expanded).
    void parseparam(const std::vector<ParamRow> &rows);
    /// Writes the pending rows of the listed aliases in one transaction: all or none.
    bool datasave(const QString &aliases);
    /// Discards the pending changes of the listed aliases.
    bool datarevert(const QString &aliases);
    bool refreshform();
    /// Saves the listed aliases (every alias in use when none is given) through the hooks.
    bool saveform(const std::optional<QString> &aliases = std::nullopt);
    /// Reverts the listed aliases (every alias in use when none is given) through the hooks.
    bool revertform(const std::optional<QString> &aliases = std::nullopt);
    /// Hands the current record to a caller that accepts lookup results, then exits, stays or
    /// hides as `afterretresmode` says.
    void returnresult();
    /// Ends the member forms' linked windows and the windows in the formset's own link slots.
    void releaselinkedobject();
    bool datavalid() { return true; }
    /// Runs `procdataentry` of every object (depth first from `from`, else from the member
    /// forms) whose `lUpdated` flag is true; false at the first that answers false.
    bool procdataentry(QObject *from = nullptr);
    bool setstartmode();
    /// Shows "IMAMO ERROR kod=…" for two seconds in the message window; returns true.
    virtual bool Error(int nError, const QString &cMethod, int nLine);
    /// The start: parameters (when given), start mode, registration with the caller.
    void init(const std::vector<ParamRow> &ctrlArray = {});
    /// The end handling: linked windows released, the caller's slot emptied. Runs once.
    void destroy();
    /// Ends the formset: its end handling, its forms closed, the object deleted later.
    void release();

    // --- hooks: true unless a subclass says otherwise; each gets the whole alias list -----
    virtual bool beforesave(const QString &) { return true; }
    virtual bool aftersave(const QString &) { return true; }
    virtual bool aftersavefail(const QString &) { return true; }
    virtual bool beforerevert(const QString &) { return true; }
    virtual bool afterrevert(const QString &) { return true; }
    virtual bool beforerefresh() { return true; }
    virtual bool afterrefresh() { return true; }

    /// Why the last save failed (the database's or the layer's text); empty after a success.
    QString lastError() const { return lastError_; }

protected:
    /// Hands a lookup result array to the caller's `proclookup(engine::Array)`.
    virtual void deliverResult(QObject *caller, const engine::Array &result);

private:
    const Properties &props() const { return const_cast<MemoryFormSet *>(this)->properties(); }
    engine::Cursor *aliasCursor(const QString &alias) const;
    /// The alias list a wrapper works on; empty when there is nothing to work on.
    QString wrapperList(const std::optional<QString> &aliases) const;
    std::optional<int> fetch(engine::Array &result);
    void resetMembers();
    void showMember(QWidget *form);
    void hideAll();

    engine::Watch<engine::DataSession> session_;
    engine::Watch<engine::Connection> conn_;
    TemplateReader templates_ = readLookTemplate;
    bool visible_ = false;
    bool destroyed_ = false;
    bool released_ = false;
    QString lastError_;
};

/// The text the memory formset's error handler shows: "IMAMO ERROR kod=" and the number
/// right-aligned in 6, a line break, "u metodi ", the method, " u liniji " and the line
/// right-aligned in 6.
QString memoryFormsetErrorText(int nError, const QString &cMethod, int nLine);

} // namespace forms
