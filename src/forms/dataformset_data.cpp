// The data operations of the data formset: the scripted save of a header and its children in
// one transaction, the revert, the append with its child rows and the delete with its child
// rows, each cascading through the rules of `aRefIntRules`.

#include "dataformset.h"

#include "addrecord.h"
#include "aliaslist.h"
#include "boxlabel.h"
#include "formview.h"
#include "writeerror.h"

#include "base/entryrefusal.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/runtimeerror.h"
#include "engine/saveunit.h"
#include "shell/scripts.h"
#include "shell/tableaccess.h"

#include <QMetaMethod>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace forms {

using engine::Value;

namespace {

constexpr int kMaxDepth = 32;

const QString kCycle = QStringLiteral("pravila povezanih tablica tvore krug");

/// Runs an object's `procdataentry` (letter case ignored) and gives its answer; nullopt when
/// the object has none.
std::optional<bool> callProcDataEntry(QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.parameterCount() != 0 || method.name().compare("procdataentry", Qt::CaseInsensitive) != 0) continue;
        bool ok = true;
        if (method.returnType() == QMetaType::Bool)
            method.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(bool, ok));
        else
            method.invoke(object, Qt::DirectConnection);
        return ok;
    }
    return std::nullopt;
}

bool isChanged(QObject *object)
{
    if (auto *form = qobject_cast<StandardForm *>(object)) return form->lupdated();
    return object->property("lUpdated").toBool();
}

/// Snapshots of cursors taken before an operation changes them, brought back should it fail.
using Snapshots = std::vector<std::pair<engine::Cursor *, engine::BufferSnapshot>>;

void keep(Snapshots &kept, engine::Cursor &c)
{
    for (const auto &entry : kept)
        if (entry.first == &c) return;
    kept.emplace_back(&c, c.snapshot());
}

} // namespace

// --- save ----------------------------------------------------------------------------------------

bool xfrmsetdatastd::runScript(const QString &point)
{
    const QString id = shell::scriptId(props_.text(QStringLiteral("citem_id")), props_.text(QStringLiteral("coper_id")), point);
    // The script sees and may set the formset's named values.
    engine::PropertyBag caller;
    const QStringList names = props_.names();
    for (const QString &name : names)
        if (!props_.object(name)) caller.set(name, props_.value(name));
    // The script's errors name the window and its task in their chain of calls.
    const engine::OperationScope task(QStringLiteral("Prozor \"%1\": zadatak %2").arg(caption(), props_.text(QStringLiteral("ccurenttaskname"))));
    const bool ok = shell::Runscript(id, caller, session_);
    for (const auto &[key, entry] : caller)
        if (!props_.object(entry.name) && !(props_.value(entry.name) == entry.value)) props_.setValue(entry.name, entry.value);
    return ok;
}

bool xfrmsetdatastd::joinSave(const QString &alias)
{
    if (ccurenttaskname() != QLatin1String("SAVE")) return false;
    engine::Cursor *c = session_.cursor(engine::alltrim(alias));
    if (!c) return false;
    for (const auto &entry : joined_)
        if (entry.first == c) return true;
    joined_.emplace_back(c, c->snapshot());
    return true;
}

void xfrmsetdatastd::endJoins(bool restore)
{
    if (restore)
        for (auto &[cursor, snapshot] : joined_) cursor->restore(snapshot);
    joined_.clear();
}

bool xfrmsetdatastd::saveform(const std::optional<QString> &aliases)
{
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    if (!beginTask(QStringLiteral("SAVE"))) return false;
    joined_.clear();
    engine::SessionGuard guard(session_);
    bool ok = runScript(QStringLiteral("BEFORESAVE"));
    for (const QString &alias : list)
        if (ok && !beforesave(alias)) ok = false;
    refusedBox_ = nullptr;
    if (ok && !procdataentry()) {
        ok = false;
        tellRefusedEntry();
    }
    if (ok) ok = datasave(aliases ? *aliases : list.join(QLatin1Char('\n')));
    if (ok) {
        resetMembers();
        // The data are written: a failing after-save step skips the later hooks, but the save
        // stands and the window goes back to browsing.
        bool after = runScript(QStringLiteral("AFTERSAVE"));
        for (const QString &alias : list)
            if (after && !aftersave(alias)) after = false;
        if (!after) notice(QStringLiteral("Podaci su spremljeni, ali korak nakon spremanja nije uspio."), false);
    } else {
        // What the hooks changed in the aliases they joined goes with the save that failed.
        endJoins(true);
        for (const QString &alias : list) aftersavefail(alias);
    }
    endJoins(false);
    endTask();
    return ok;
}

bool xfrmsetdatastd::writeAliases(const QString &aliases, int depth, QString *error)
{
    if (depth > kMaxDepth) {
        *error = kCycle;
        return false;
    }
    for (const QString &alias : dataAliasItems(aliases)) {
        engine::Cursor *c = alias.isEmpty() ? nullptr : session_.cursor(alias);
        if (!c || c->bufferMode() == engine::BufferMode::None) continue;
        // A cursor the save wrote already is not written twice (a joined header's lines).
        if (written_) {
            if (std::find(written_->begin(), written_->end(), c) != written_->end()) continue;
            written_->push_back(c);
        }
        if (shell::DBAliasOpenCount(alias) > 0) {
            if (!shell::tableUpdate(alias, error)) return false;
        } else if (c->hasPendingChanges()) {
            // A work cursor with no table behind it takes its changes once the save stands.
            if (engine::Connection *conn = connection())
                conn->afterOutermostCommit([c = engine::Watch<engine::Cursor>(c)] {
                    if (c) c->commitAll();
                });
            else
                c->commitAll();
        }
        const std::vector<RefIntRule> rules = aRefIntRules;
        for (const RefIntRule &rule : rules)
            if (rule.isParent(alias) && rule.has(QLatin1Char('U')))
                if (!writeAliases(engine::alltrim(rule.child).toUpper(), depth + 1, error)) return false;
    }
    return true;
}

bool xfrmsetdatastd::datasave(const QString &aliases)
{
    engine::SessionGuard guard(session_);
    QString error;
    bool ok = false;
    std::vector<const engine::Cursor *> written;
    std::vector<const engine::Cursor *> *outer = std::exchange(written_, &written);
    // The aliases joined to the save are written after its own, in its transaction.
    const auto writeAll = [&] {
        if (!writeAliases(aliases, 0, &error)) return false;
        for (const auto &entry : std::vector(joined_))
            if (!writeAliases(entry.first->alias(), 0, &error)) return false;
        return true;
    };
    if (engine::Connection *conn = connection()) {
        engine::SaveScope scope(*conn);
        if (!scope.isOpen())
            error = scope.error();
        else
            ok = savewrite(
                     aliases,
                     [&](QString *why) {
                         const bool done = writeAll();
                         if (!done && why && why != &error) *why = error;
                         return done;
                     },
                     &error)
                 && scope.commit(&error);
        // Leaving the scope uncommitted rolls back and restores every cursor it wrote.
    } else {
        ok = writeAll();
    }
    written_ = outer;
    if (!ok) reportWriteError(QStringLiteral("Podaci nisu spremljeni: %1"), error);
    return ok;
}

void xfrmsetdatastd::tellRefusedEntry()
{
    // The refused box says why (its typing cannot be written into its field, it may not stay
    // empty) or else holds a value its lookup does not know; the message names it by its label
    // and the box gets the focus, so that the user can mend it at once.
    auto *box = qobject_cast<QWidget *>(refusedBox_.data());
    QString why = box ? base::refusalAmong(box) : QString();
    if (why.isEmpty() && !box)
        for (StandardForm *form : members()) {
            auto *window = dynamic_cast<QObject *>(form->view());
            why = base::refusalAmong(window ? window : static_cast<QObject *>(form));
            if (!why.isEmpty()) break;
        }
    if (why.isEmpty() && box) {
        const QString typed = box->property("text").toString().trimmed();
        const QString label = labelBeside(box);
        why = label.isEmpty() ? QStringLiteral("vrijednost \"%1\" (crveno) ne postoji u popisu.").arg(typed)
                              : QStringLiteral("vrijednost \"%1\" u polju \"%2\" ne postoji u popisu.").arg(typed, label);
    }
    if (why.isEmpty()) return;
    reportError(QStringLiteral("Podaci nisu spremljeni: ") + why);
    if (box && box->isVisible() && box->isEnabled()) {
        box->window()->activateWindow();
        box->setFocus(Qt::OtherFocusReason);
    }
}

void xfrmsetdatastd::reportWriteError(const QString &what, const QString &detail)
{
    lastError_ = detail;
    // The formset's own reasons are the user's words already; the engine's are told briefly.
    reportError(detail == kCycle ? what.arg(detail) : userWriteReport(what, detail));
}

// --- revert ----------------------------------------------------------------------------------------

bool xfrmsetdatastd::revertform(const std::optional<QString> &aliases)
{
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    if (!beginTask(QStringLiteral("REVERT"))) return false;
    bool ok = true;
    for (const QString &alias : list)
        if (ok && !beforerevert(alias)) ok = false;
    for (const QString &alias : list)
        if (ok && !datarevert(alias)) ok = false;
    for (const QString &alias : list)
        if (ok && !afterrevert(alias)) ok = false;
    endTask();
    return ok;
}

void xfrmsetdatastd::revertAliases(const QString &aliases, int depth)
{
    if (depth > kMaxDepth) return;
    for (const QString &alias : dataAliasItems(aliases)) {
        engine::Cursor *c = alias.isEmpty() ? nullptr : session_.cursor(alias);
        if (c && engine::isRowBuffering(c->bufferMode())) {
            if (!c->eof()) c->revertRow(c->recno());
        } else if (c && engine::isTableBuffering(c->bufferMode())) {
            // A table's reverted rows are read again: after a save refused because another user
            // changed a row, the revert shows that user's values and the next save can go.
            if (shell::DBAliasOpenCount(alias) > 0)
                shell::tableRevert(alias);
            else
                c->revertAll();
        }
        const std::vector<RefIntRule> rules = aRefIntRules;
        for (const RefIntRule &rule : rules)
            if (rule.isParent(alias) && rule.has(QLatin1Char('R'))) revertAliases(engine::alltrim(rule.child).toUpper(), depth + 1);
    }
}

bool xfrmsetdatastd::datarevert(const QString &aliases)
{
    engine::SessionGuard guard(session_);
    revertAliases(aliases, 0);
    resetMembers();
    // The forms show the rows as they are again: the discarded text leaves the boxes, and a
    // blank row appended by NEW leaves the list.
    for (StandardForm *form : members()) form->refreshform();
    return true;
}

// --- add ---------------------------------------------------------------------------------------------

bool xfrmsetdatastd::add(const std::optional<QString> &aliases)
{
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    if (!beginTask(QStringLiteral("ADD"))) return false;
    bool ok = true;
    for (const QString &alias : list)
        if (ok && !beforeadd(alias)) ok = false;
    if (ok) {
        for (const QString &alias : list)
            if (!alias.isEmpty()) ok = addOne(alias);
    }
    endTask();
    return ok;
}

bool xfrmsetdatastd::addOne(const QString &alias)
{
    engine::SessionGuard guard(session_);
    // What the add changes goes again should it be refused, so that no row is left pending
    // behind a window that stays in browse mode.
    Snapshots kept;
    for (const QString &open : session_.aliases())
        if (engine::Cursor *c = session_.cursor(open)) keep(kept, *c);
    const auto undo = [&kept] {
        for (auto &[cursor, snapshot] : kept) cursor->restore(snapshot);
    };

    bool ok = AddWhen();
    if (ok) {
        const QString previous = session_.selectedAlias();
        engine::Cursor *c = session_.cursor(alias);
        QString error;
        if (!c) {
            error = QStringLiteral("tablica \"%1\" nije otvorena").arg(alias);
        } else {
            appendPreparedRow(*c, [&](engine::PropertyBag &record) { adddataprepare(alias, record); }, &error);
        }
        session_.select(previous);
        if (!error.isEmpty()) {
            undo();
            reportError(userAddReport(error));
            afteraddbeforefail(alias);
            return false;
        }
        ok = AddValid(alias);
    }
    if (!ok) {
        undo();
        afteraddbeforefail(alias);
        return false;
    }
    const std::vector<RefIntRule> rules = aRefIntRules;
    for (const RefIntRule &rule : rules) {
        if (!rule.isParent(alias)) continue;
        const QString child = engine::alltrim(rule.child).toUpper();
        const QString task = ccurenttaskname();
        endTask();
        if (rule.has(QLatin1Char('A')))
            add(child);
        else
            movefirst(child);
        beginTask(task);
    }
    ok = afteraddbeforesuccess(alias);
    if (!ok) undo();
    return ok;
}

// --- delete ------------------------------------------------------------------------------------------

bool xfrmsetdatastd::deleteform(const std::optional<QString> &aliases, const std::optional<QString> &conditions)
{
    const QStringList list = wrapperAliasList(aliases, cdatasource());
    QStringList conds = conditions ? conditions->split(QLatin1Char('\n')) : QStringList();
    for (QString &c : conds) c = c.trimmed();
    while (conds.size() < list.size()) conds << QString();
    if (!beginTask(QStringLiteral("DELETE"))) return false;
    bool ok = true;
    for (const QString &alias : list)
        if (ok && !beforedelete(alias)) ok = false;
    for (int i = 0; ok && i < list.size(); ++i) {
        const QString &alias = list.at(i);
        ok = datadelete(alias, conds.at(i));
        if (!ok) {
            afterfaildelete(alias);
            break;
        }
        endTask();
        movenext(alias);
        beginTask(QStringLiteral("DELETE"));
        afterdelete(alias);
        endTask();
        refreshform();
        beginTask(QStringLiteral("DELETE"));
    }
    endTask();
    return ok;
}

bool xfrmsetdatastd::deleteRows(const QString &aliases, const QString &condition, int depth, QString *error)
{
    if (depth > kMaxDepth) {
        *error = kCycle;
        return false;
    }
    std::optional<engine::Expression> test;
    if (!condition.trimmed().isEmpty()) {
        test = engine::Expression::parse(condition, error);
        if (!test) return false;
    }
    for (const QString &alias : dataAliasItems(aliases)) {
        engine::Cursor *c = alias.isEmpty() ? nullptr : session_.cursor(alias);
        if (!c) continue;
        keep(*deleteSnapshots_, *c);
        const int back = c->eof() ? 0 : c->recno();
        std::vector<int> rows;
        if (test) {
            // Over a table read in chunks, the table names the rows the condition holds for.
            const auto table = c->tableCondition(*test);
            const auto matches = [&test, error](const engine::Cursor &cursor, int recno) {
                if (!error->isEmpty()) return false;
                QString why;
                const Value v = cursor.evaluate(*test, recno, &why);
                if (!why.isEmpty()) *error = why;
                return why.isEmpty() && v.toBool();
            };
            for (bool hit = c->find(matches, table, engine::Cursor::FindFrom::Top); hit;
                 hit = c->find(matches, table, engine::Cursor::FindFrom::AfterCurrent))
                rows.push_back(c->recno());
            if (!error->isEmpty()) {
                if (back > 0) c->goTo(back);
                return false;
            }
        } else if (!c->eof()) {
            rows.push_back(c->recno());
        }
        const std::vector<RefIntRule> rules = aRefIntRules;
        for (int recno : rows) {
            // Each row that goes takes its own D children with it: the rule's condition names
            // the parent's current row.
            c->goTo(recno);
            for (const RefIntRule &rule : rules)
                if (rule.isParent(alias) && rule.has(QLatin1Char('D')))
                    if (!deleteRows(engine::alltrim(rule.child).toUpper(), engine::alltrim(rule.expression), depth + 1, error))
                        return false;
            c->deleteAt(recno);
        }
        if (back > 0) c->goTo(back);
        if (c->bufferMode() == engine::BufferMode::None) continue;
        if (shell::DBAliasOpenCount(alias) > 0) {
            if (!shell::tableUpdate(alias, error)) return false;
        } else {
            if (engine::Connection *conn = connection())
                conn->afterOutermostCommit([c = engine::Watch<engine::Cursor>(c)] {
                    if (c) c->commitAll();
                });
            else
                c->commitAll();
        }
    }
    return true;
}

bool xfrmsetdatastd::datadelete(const QString &aliases, const QString &condition)
{
    engine::SessionGuard guard(session_);
    Snapshots kept;
    Snapshots *outer = deleteSnapshots_;
    deleteSnapshots_ = &kept;
    QString error;
    bool ok = false;
    engine::Connection *conn = connection();
    {
        std::optional<engine::SaveScope> scope;
        if (conn) scope.emplace(*conn);
        if (scope && !scope->isOpen())
            error = scope->error();
        else
            ok = deleteRows(aliases, condition, 0, &error) && (!scope || scope->commit(&error));
    }
    deleteSnapshots_ = outer;
    if (!ok) {
        // Nothing was deleted: the rows show again, without deletion marks that a later save
        // would write unasked.
        for (auto &[cursor, snapshot] : kept) cursor->restore(snapshot);
        reportWriteError(QStringLiteral("Brisanje nije izvedeno: %1"), error);
        return false;
    }
    resetMembers();
    return true;
}

// --- validation and the changed marks ------------------------------------------------------------

bool xfrmsetdatastd::procdataentry(QObject *object)
{
    QList<QObject *> parts;
    if (!object) {
        for (StandardForm *form : members()) {
            auto *window = dynamic_cast<QObject *>(form->view());
            parts << (window ? window : static_cast<QObject *>(form));
        }
    } else {
        parts = object->children();
    }
    for (QObject *part : parts) {
        if (!part || part == this) continue;
        if (!procdataentry(part)) return false;
        // A box that may not stay empty is checked also when nothing was typed into it: a new
        // row saved untouched is refused as one typed empty is.
        if (isChanged(part) || part->property("lEmptyRefused").toBool())
            if (const std::optional<bool> valid = callProcDataEntry(part); valid && !*valid) {
                if (!refusedBox_) refusedBox_ = part;
                return false;
            }
    }
    return true;
}

void xfrmsetdatastd::resetMembers()
{
    for (StandardForm *form : members()) {
        form->setLupdated(false);
        if (form->view()) form->view()->resetControls();
    }
}

} // namespace forms
