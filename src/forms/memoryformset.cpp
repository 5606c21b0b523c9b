/*
 * Runs a set of windows that browse, edit and save cursors of one data session and that can hand a
 * chosen record back to the object that opened them. Parameters land in run-time properties, which
 * then steer everything else: how the set starts, which link slot of the caller it fills, what it
 * returns and whether it stays open afterwards. Saving goes from a veto hook through the changed
 * controls to the cursors and tables, and success clears the change flags across the windows.
 * Ending the set is split into detaching from linked objects and caller, done once, and closing
 * and deleting the windows' owner, also done once.
 */
#include "memoryformset.h"

#include "aliaslist.h"
#include "dataentrylookup.h"
#include "memberops.h"
#include "standardform.h"
#include "standardformwidget.h"
#include "stddataform.h"

#include "base/appset.h"
#include "base/notices.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/saveunit.h"
#include "shell/tableaccess.h"

#include <QMetaMethod>

#include <functional>

namespace forms {

namespace {

// Error numbers of the notices of a failed save: the database could not be reached or did not
// commit (the runtime's connectivity error), a row could not be written (its update conflict).
constexpr int kErrConnection = 1526;
constexpr int kErrUpdate = 1585;

// The constructor creates these slots empty and releaselinkedobject() ends their holders in this
// order. A slot name that is missing here would be neither created at the start nor emptied at the
// end.
const char *const kLinkSlots[] = {"olinkedobject",    "osearchobject",     "oprintobject",
                                  "odataexportobject", "odataimportobject", "osetingsobject"};

// Pads with blanks on the left and never cuts: 1526 at width 6 gives two blanks and "1526", a
// longer number stays whole.
QString right(int n, int width) { return QString::number(n).rightJustified(width, QLatin1Char(' ')); }

/// The value of an object's named property: its run-time properties first, then its Qt ones.
std::optional<engine::Value> readProperty(QObject *object, const char *name)
{
    if (Properties *props = propertiesOf(object); props && props->has(QString::fromLatin1(name)))
        return props->value(QString::fromLatin1(name));
    // The name must match the letter case of the Qt property; an unknown name gives an invalid
    // variant, reported as nullopt rather than as an empty value.
    const QVariant v = object->property(name);
    if (!v.isValid()) return std::nullopt;
    // Logicals are tested before numbers because a bool variant also converts to double and would
    // come back as 1 or 0. Strings convert too, so the next test excludes them and "12" stays a
    // text.
    if (v.typeId() == QMetaType::Bool) return engine::Value::logical(v.toBool());
    if (v.canConvert<double>() && v.typeId() != QMetaType::QString) return engine::Value::number(v.toDouble());
    return engine::Value::text(v.toString());
}

// A name known to neither side becomes a run-time property when the object has Properties, so a
// write there is not lost; a Qt property is set only when no run-time one of that name exists.
void writeProperty(QObject *object, const char *name, const engine::Value &value)
{
    if (Properties *props = propertiesOf(object); props && (props->has(QString::fromLatin1(name)) || !object->property(name).isValid())) {
        props->setValue(QString::fromLatin1(name), value);
        return;
    }
    if (value.isLogical())
        object->setProperty(name, value.toBool());
    else if (value.isNumber())
        object->setProperty(name, value.toNumber());
    else
        object->setProperty(name, value.toText());
}

/// The object's unsaved-changes flag; nullopt when it has none.
std::optional<bool> updatedFlag(QObject *object)
{
    if (auto *window = qobject_cast<StandardFormWidget *>(object)) return window->form().lupdated();
    if (auto *form = qobject_cast<StandardForm *>(object)) return form->lupdated();
    // The plain lookup depends on letter case, so both spellings are tried; the first one found
    // decides, even when it is false.
    for (const char *name : {"lUpdated", "lupdated"})
        if (const std::optional<engine::Value> v = readProperty(object, name)) return v->toBool();
    return std::nullopt;
}

// Looks in the same order as updatedFlag(), so the flag that was read is the one cleared. An
// object without a flag gets none added.
void clearUpdatedFlag(QObject *object)
{
    if (auto *window = qobject_cast<StandardFormWidget *>(object)) return window->form().setLupdated(false);
    if (auto *form = qobject_cast<StandardForm *>(object)) return form->setLupdated(false);
    for (const char *name : {"lUpdated", "lupdated"})
        if (readProperty(object, name)) return writeProperty(object, name, engine::Value::logical(false));
}

/// Visits an object and everything inside it, depth first; stops when `visit` says false.
bool walk(QObject *object, const std::function<bool(QObject *)> &visit)
{
    // The parent is visited before its children. children() is the object's live list, so `visit`
    // must not add or remove children of an object still being walked.
    if (!visit(object)) return false;
    for (QObject *child : object->children())
        if (!walk(child, visit)) return false;
    return true;
}

/// Runs an object's invokable `procdataentry` and returns its answer (true when it has none).
bool runProcDataEntry(QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.parameterCount() != 0 || method.name().compare("procdataentry", Qt::CaseInsensitive) != 0) continue;
        if (method.returnType() == QMetaType::Bool) {
            // The answer starts as true, so a call that does not go through counts as consent;
            // only a method that really returns false stops a save.
            bool answer = true;
            method.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(bool, answer));
            return answer;
        }
        // A method with another return type, or none, is run for its effect and cannot refuse.
        method.invoke(object, Qt::DirectConnection);
        return true;
    }
    return true;
}

/// Runs the end handling of a window or service held in a link slot.
void runDestroy(QObject *object)
{
    // Only end handling is run, nothing is deleted here. For a linked formset that means destroy()
    // and not release(), so its windows are not closed by this.
    if (auto *window = qobject_cast<StandardFormWidget *>(object))
        window->form().destroy();
    else if (auto *form = qobject_cast<StandardForm *>(object))
        form->destroy();
    else if (auto *formset = qobject_cast<MemoryFormSet *>(object))
        formset->destroy();
    else
        callOperation(object, "destroy");
}

void refreshMember(QWidget *form)
{
    if (auto *window = qobject_cast<StandardFormWidget *>(form))
        window->form().refreshform();
    else if (!callOperation(form, "refreshform"))
        form->update();
}

} // namespace

// For 1585, "datasave" and 2 the second line ends in "u metodi datasave u liniji", a blank and the
// 2 right-justified in six places.
QString memoryFormsetErrorText(int nError, const QString &cMethod, int nLine)
{
    return QStringLiteral("IMAMO ERROR kod=") + right(nError, 6) + QLatin1Char('\n') + QStringLiteral("u metodi ") +
           cMethod + QStringLiteral(" u liniji ") + right(nLine, 6);
}

// The session current at construction is kept for the formset's whole life, so the opener must
// have its session current when it creates the object.
MemoryFormSet::MemoryFormSet(QObject *parent) : MemoryFormSetRoot(parent), session_(&engine::DataSession::current())
{
    Properties &p = properties();
    for (const char *name : {"startmode", "retmode", "clinkmode", "caller_id"})
        p.setValue(QString::fromLatin1(name), engine::Value::text(QString()));
    // With this default returnresult() releases the formset after delivery unless a parameter
    // changes the mode.
    p.setValue(QStringLiteral("afterretresmode"), engine::Value::text(QStringLiteral("EXIT")));
    p.setValue(QStringLiteral("buffermode"), engine::Value::integer(2)); // optimistic
    for (const char *slot : kLinkSlots) p.setObject(QString::fromLatin1(slot), nullptr);
    for (QWidget *form : members()) form->hide();

    // Load: the settings of the session it shares with its opener.
    engine::SessionSettings &s = session().settings();
    // `s` refers to the shared settings themselves, so the changes also hold for the opener and
    // are not put back by destroy().
    s.decimalPoint = QLatin1Char(',');
    s.thousandsSeparator = QLatin1Char('.');
    s.dateFormat = QStringLiteral("dd.MM.yyyy");
    s.deletedHidden = true;
    s.exclusiveUse = false;
}

// Covers deletion without release(); after a release() the destroyed_ flag makes this call do
// nothing.
MemoryFormSet::~MemoryFormSet() { destroy(); }

void MemoryFormSet::setConnection(engine::Connection *conn) { conn_ = conn; }

engine::Connection *MemoryFormSet::connection() const
{
    // A connection given to this object that has closed since is no connection, not the run's.
    if (conn_.ended()) return nullptr;
    // Without a connection of its own the formset uses the run's. The result can be null or
    // closed, which datasave() tests before opening a transaction.
    return conn_ ? conn_.get() : base::oappset().connection.get();
}

// Falls back to Form1 just as frmdata() does, so both can return the same widget; setstartmode()
// compares them for that reason.
QWidget *MemoryFormSet::frmbrowse() const
{
    QWidget *form = member(QStringLiteral("frmbrowse"));
    return form ? form : Form1();
}

QWidget *MemoryFormSet::frmdata() const
{
    QWidget *form = member(QStringLiteral("frmdata"));
    return form ? form : Form1();
}

engine::Cursor *MemoryFormSet::aliasCursor(const QString &alias) const
{
    // A blank alias means the session's selected cursor. The result may be null, and callers skip
    // or report that case.
    return alias.trimmed().isEmpty() ? session().selected() : session().cursor(alias.trimmed());
}

int MemoryFormSet::getbuffermode(const QString &alias) const
{
    const engine::Cursor *c = aliasCursor(alias);
    return c ? int(c->bufferMode()) : 0;
}

QString MemoryFormSet::getallused() const { return session().aliases().join(QLatin1Char(',')); }

// --- parameters, start and end -----------------------------------------------------------------

void MemoryFormSet::parseparam(const std::vector<ParamRow> &rows)
{
    engine::SessionGuard guard(session());
    // The qualification is needed: the member function of the same name hides the free one.
    forms::parseparam(properties(), rows, templates_);
}

void MemoryFormSet::showMember(QWidget *form)
{
    // Null is accepted because the set may have no such form and no Form1 to stand in.
    if (!form) return;
    form->setVisible(true);
    refreshMember(form);
    // Clearing the state brings back a window left minimized or maximized.
    form->setWindowState(Qt::WindowNoState);
    form->show();
}

void MemoryFormSet::hideAll()
{
    for (QWidget *form : members()) form->hide();
}

// Blanks and letter case in the mode are ignored, and a blank or unknown mode starts with the
// browse form. Where both roles fall to one widget, the comparisons keep it from being hidden
// right after, or instead of, being shown.
bool MemoryFormSet::setstartmode()
{
    const QString mode = startmode().trimmed().toUpper();
    QWidget *browse = frmbrowse();
    QWidget *data = frmdata();
    if (mode == QLatin1String("STEALTH")) {
        visible_ = false;
        hideAll();
    } else if (mode == QLatin1String("DATAENTRY")) {
        visible_ = true;
        if (browse && browse != data) browse->hide();
        showMember(data);
    } else {
        visible_ = true;
        showMember(browse);
        if (data && data != browse) data->hide();
    }
    return true;
}

// Parameters come first because they supply the start mode, the link mode and the caller read
// below. The caller's slot is filled last; destroy() empties it again. A link mode that yields no
// slot name, or a caller without Properties, leaves the set unregistered.
void MemoryFormSet::init(const std::vector<ParamRow> &ctrlArray)
{
    if (!ctrlArray.empty()) parseparam(ctrlArray);
    setstartmode();
    const QString slot = StandardForm::linkSlot(clinkmode());
    if (Properties *caller = propertiesOf(callerId()); caller && !slot.isEmpty()) caller->setObject(slot, this);
}

void MemoryFormSet::releaselinkedobject()
{
    for (QWidget *form : members()) {
        if (auto *window = qobject_cast<StandardFormWidget *>(form))
            window->form().releaselinkedobject();
        else
            callOperation(form, "releaselinkedobject");
    }
    for (const char *slot : kLinkSlots) {
        const QString name = QString::fromLatin1(slot);
        if (QObject *linked = properties().object(name)) {
            runDestroy(linked);
            // A linked formset opened from here may have emptied the slot in its own destroy();
            // this covers the other kinds of holder, so no slot keeps pointing to an ended object.
            properties().setObject(name, nullptr);
        }
    }
}

void MemoryFormSet::destroy()
{
    if (destroyed_) return;
    // Set before any work, so that a linked object or caller that calls back into destroy() finds
    // it already done.
    destroyed_ = true;
    releaselinkedobject();
    if (QObject *caller = callerId()) {
        const QString slot = StandardForm::linkSlot(clinkmode());
        // The slot is emptied only while it still holds this formset; another object put there
        // since must keep its place.
        if (Properties *props = propertiesOf(caller); props && !slot.isEmpty() && props->object(slot) == this)
            props->setObject(slot, nullptr);
        properties().setValue(QStringLiteral("caller_id"), engine::Value::text(QString()));
    }
}

// Has its own flag because destroy() may have run earlier without closing the windows. Links are
// ended before the forms close, and deleteLater() leaves the object alive until control is back in
// the event loop, so returnresult() or a member's event handler can finish after calling this.
void MemoryFormSet::release()
{
    if (released_) return;
    released_ = true;
    destroy();
    visible_ = false;
    for (QWidget *form : members()) form->close();
    deleteLater();
}

// Only shows the notice and goes on; each caller must return its own failure afterwards.
bool MemoryFormSet::Error(int nError, const QString &cMethod, int nLine)
{
    base::showMessageFor(memoryFormsetErrorText(nError, cMethod, nLine), 2000);
    return true;
}


// --- the record handed back --------------------------------------------------------------------

std::optional<int> MemoryFormSet::fetch(engine::Array &result)
{
    // Returns nullopt after a reported error, 1 for a whole record and 0 for a single field or for
    // nothing. With 0 the array tells the two apart: other modes and a cursor without fields leave
    // `result` as it came in.
    const QString mode = retmode().trimmed();
    // The prefix is matched in any letter case, but the field name after it is used as written:
    // "fld: name" looks up "name" and fills a 2 by 1 array with the name above its value.
    const bool field = mode.left(4).toUpper() == QLatin1String("FLD:");
    if (!field && mode.toUpper() != QLatin1String("RC")) return 0;
    const engine::Cursor *c = session().cursor(datasource().trimmed());
    if (!c) {
        Error(13, QStringLiteral("getdata"), 2); // alias not found
        return std::nullopt;
    }
    if (field) {
        const QString name = mode.mid(4).trimmed();
        const std::optional<engine::Value> v = c->value(name);
        if (!v) {
            Error(12, QStringLiteral("getdata"), 3); // field not found
            return std::nullopt;
        }
        result = engine::Array::twoDim(2, 1);
        result.at(0, 0) = engine::Value::text(name);
        result.at(1, 0) = *v;
        return 0;
    }
    if (c->fieldCount() == 0) return 0;
    // Row 0 holds the names in upper case and row 1 the values, one column per field, so three
    // fields give a 2 by 3 array.
    result = engine::Array::twoDim(2, c->fieldCount());
    for (int i = 0; i < c->fieldCount(); ++i) {
        result.at(0, i) = engine::Value::text(c->fields()[std::size_t(i)].name.toUpper());
        result.at(1, i) = c->value(i);
    }
    return 1;
}

// A failed fetch becomes 0 here, the same as a mode that returns nothing; returnresult() calls
// fetch() directly to keep the difference.
int MemoryFormSet::getdata(const engine::Value &, engine::Array &result) { return fetch(result).value_or(0); }

void MemoryFormSet::deliverResult(QObject *caller, const engine::Array &result)
{
    // A dynamic_cast reaches the interface whatever the caller's QObject class is. The interface
    // gets a copy, as `result` is const here; other callers need an invokable proclookup that
    // takes an engine::Array.
    if (auto *lookupCaller = dynamic_cast<LookupCaller *>(caller)) {
        engine::Array taken = result;
        lookupCaller->proclookup(taken);
        return;
    }
    QMetaObject::invokeMethod(caller, "proclookup", Qt::DirectConnection, Q_ARG(engine::Array, result));
}

void MemoryFormSet::returnresult()
{
    QObject *caller = callerId();
    if (!caller) return;
    // A lookup caller answers through its interface; other callers by their named members.
    auto *lookupCaller = dynamic_cast<LookupCaller *>(caller);
    const std::optional<engine::Value> canTake =
        lookupCaller ? engine::Value::logical(lookupCaller->lcanproclookup()) : readProperty(caller, "lcanproclookup");
    // A caller that does not have the property at all is treated like one that refuses.
    if (!canTake || !canTake->toBool()) {
        base::showMessage(QStringLiteral("Nema vraćanja rezultata"), true);
        return;
    }
    // A mode that fills nothing hands over one column of two empty texts.
    engine::Array result = emptyLookupResult();
    const std::optional<int> count = fetch(result);
    // The error was already shown by fetch(); the caller gets neither count nor array, and the
    // formset stays open.
    if (!count) return;
    // The count is stored before delivery so that the caller's proclookup can already read it.
    if (lookupCaller)
        lookupCaller->setNlookupretcnt(*count);
    else
        writeProperty(caller, "nlookupretcnt", engine::Value::integer(*count));
    deliverResult(caller, result);
    const QString after = afterretresmode().trimmed().toUpper();
    // Any mode besides EXIT and HIDE leaves the formset as it is, ready to return another record.
    if (after == QLatin1String("EXIT")) {
        release();
    } else if (after == QLatin1String("HIDE")) {
        visible_ = false;
        hideAll();
    }
}

// --- save, revert, refresh ---------------------------------------------------------------------

void MemoryFormSet::resetMembers()
{
    for (QWidget *form : members()) {
        walk(form, [](QObject *object) {
            // Tests whether a flag exists, not whether it is set.
            if (updatedFlag(object)) clearUpdatedFlag(object);
            if (auto *widget = qobject_cast<QWidget *>(object)) {
                QPalette palette = widget->palette();
                // Setting a role without naming a colour group changes the active, inactive and
                // disabled colours alike.
                palette.setColor(QPalette::Text, Qt::black);
                palette.setColor(QPalette::WindowText, Qt::black);
                widget->setPalette(palette);
            }
            return true;
        });
    }
}

// Gives changed objects their say before a save, either under `from` or in all member forms. The
// first refusal ends the walk, so objects after it are not asked.
bool MemoryFormSet::procdataentry(QObject *from)
{
    QList<QObject *> roots;
    if (from)
        roots << from;
    else
        for (QWidget *form : members()) roots << form;
    for (QObject *root : roots) {
        const bool ok = walk(root, [](QObject *object) {
            const std::optional<bool> flag = updatedFlag(object);
            // Objects with no flag or a false one pass without being called; only a true flag
            // leads to runProcDataEntry().
            return !(flag && *flag) || runProcDataEntry(object);
        });
        if (!ok) return false;
    }
    return true;
}

bool MemoryFormSet::datasave(const QString &aliases)
{
    engine::SessionGuard guard(session());
    QStringList tables;                  // opened from database tables: written to them
    std::vector<engine::Cursor *> local; // cursors of the session alone: committed in memory
    for (const QString &item : dataAliasItems(aliases)) {
        engine::Cursor *c = aliasCursor(item);
        // Unknown aliases and unbuffered cursors have no pending changes to write and do not fail
        // the save.
        if (!c || c->bufferMode() == engine::BufferMode::None) continue;
        if (shell::DBAliasOpenCount(c->alias()) > 0)
            tables << c->alias();
        else
            local.push_back(c);
    }
    // The cursors with no table behind them take their changes once the save stands: at the
    // commit of the outermost transaction (at once when none is open); a rollback of the
    // formset's own level or of an enclosing one drops that and leaves them pending.
    engine::Connection *conn = connection();
    const auto commitLocal = [&local, conn] {
        for (engine::Cursor *c : local) {
            std::function<void()> work;
            if (engine::isRowBuffering(c->bufferMode())) {
                // The record number is taken now, because the work may run at a later commit when
                // the cursor has moved. The cursor pointer is held as well, so the cursor must
                // outlive that commit. At end of file there is no row to commit.
                if (!c->eof()) work = [c, recno = c->recno()] { c->commitRow(recno); };
            } else {
                work = [c] { c->commitAll(); };
            }
            if (!work) continue;
            if (conn && conn->isOpen())
                conn->afterOutermostCommit(std::move(work));
            else
                work();
        }
    };
    // A failure is reported once, through the formset's error notice, and fails the save; the
    // transaction is rolled back and every alias keeps its pending changes.
    lastError_.clear();
    // Without database tables no connection is needed, and the save succeeds even when none is
    // open.
    if (tables.isEmpty()) {
        commitLocal();
    } else {
        if (!conn || !conn->isOpen()) {
            lastError_ = QStringLiteral("no database connection is open");
            // The last argument numbers the step inside datasave, not a source line: 1 is no
            // usable connection or transaction, 2 the table update, 3 the commit.
            Error(kErrConnection, QStringLiteral("datasave"), 1);
            return false;
        }
        engine::SaveScope scope(*conn);
        if (!scope.isOpen()) {
            lastError_ = scope.error();
            Error(kErrConnection, QStringLiteral("datasave"), 1);
            return false;
        }
        if (!shell::tableUpdate(tables, &lastError_)) {
            Error(kErrUpdate, QStringLiteral("datasave"), 2);
            return false; // leaving the scope rolls back
        }
        // Queued while the scope is still open, so the local changes share the fate of the table
        // rows: a commit that fails below does not apply them.
        commitLocal();
        if (!scope.commit(&lastError_)) {
            Error(kErrConnection, QStringLiteral("datasave"), 3);
            return false;
        }
    }
    // Reached only on success. After a failure the flags stay set, so the next saveform() asks the
    // same controls again.
    resetMembers();
    return true;
}

// Works on the buffers alone and needs no connection. Row buffering undoes the current row, other
// buffering the whole cursor, and the change flags are then cleared.
bool MemoryFormSet::datarevert(const QString &aliases)
{
    engine::SessionGuard guard(session());
    for (const QString &item : dataAliasItems(aliases)) {
        engine::Cursor *c = aliasCursor(item);
        if (!c || c->bufferMode() == engine::BufferMode::None) continue;
        if (engine::isRowBuffering(c->bufferMode())) {
            if (!c->eof()) c->revertRow(c->recno());
        } else {
            c->revertAll();
        }
    }
    resetMembers();
    return true;
}

// A missing or blank list means every alias of the session, joined by line breaks here and not by
// the commas of getallused().
QString MemoryFormSet::wrapperList(const std::optional<QString> &aliases) const
{
    if (aliases && !aliases->trimmed().isEmpty()) return *aliases;
    return session().aliases().join(QLatin1Char('\n'));
}

// With no aliases it succeeds without calling a hook. procdataentry() must run before datasave()
// so that what the controls still hold can reach the cursors first. aftersavefail() follows only a
// failed datasave(), not a refusal by beforesave() or by a control.
bool MemoryFormSet::saveform(const std::optional<QString> &aliases)
{
    const QString list = wrapperList(aliases);
    if (list.isEmpty()) return true;
    if (!beforesave(list)) return false;
    if (!procdataentry()) return false;
    if (!datasave(list)) {
        aftersavefail(list);
        return false;
    }
    aftersave(list);
    return true;
}

bool MemoryFormSet::revertform(const std::optional<QString> &aliases)
{
    const QString list = wrapperList(aliases);
    if (list.isEmpty()) return true;
    if (!beforerevert(list)) return false;
    const bool ok = datarevert(list);
    // Runs whatever datarevert() answered, unlike aftersave(), which needs a successful save.
    afterrevert(list);
    return ok;
}

// A refusal by beforerefresh() leaves the windows untouched and skips afterrefresh(). Forms that
// are not standard windows are only repainted.
bool MemoryFormSet::refreshform()
{
    if (!beforerefresh()) return false;
    for (QWidget *form : members()) {
        if (auto *window = qobject_cast<StandardFormWidget *>(form))
            window->refreshWindow();
        else
            form->update();
    }
    afterrefresh();
    return true;
}

} // namespace forms
