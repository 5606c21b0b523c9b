/*
 * Adds, saves, reverts and deletes the rows of an alias and carries each action from master to
 * slave along RefIntRules. The public calls ask a before hook, run the inner method of the same
 * action and then tell an after hook the outcome, also when it failed. Saving and deleting open a
 * SaveScope at each level on one connection, so a failure further down makes the levels above roll
 * back as well. Embedded lists have no table of their own: they are written as XML into a field of
 * their master's row.
 */
#include "model.h"

#include "xcastd2.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "engine/guid.h"
#include "engine/saveunit.h"

namespace component {

namespace {

QString upperTrim(const QString &s) { return s.trimmed().toUpper(); }

/// Stores a value only when it differs, so that a clean row does not become pending.
void storeIfDifferent(engine::Cursor &c, int recno, const QString &field, const engine::Value &v)
{
    const int index = c.fieldIndex(field);
    // A field the cursor lacks is passed over, so callers may name link fields that not every
    // table has.
    if (index < 0 || c.valueAt(recno, index) == v) return;
    c.replaceAt(recno, index, v);
}

} // namespace

void xdestd2::adddataprepare(const QString &, ParamObject &record)
{
    // The new row's own identifier. _add copies back only members that the cursor has as fields,
    // so a table without this field is not disturbed.
    record.set(QStringLiteral("cguid"), engine::Value::text(engine::getGUID()));
}

bool xdestd2::dataadd(const QString &alias)
{
    const QString key = upperTrim(alias);
    if (!beforeadd(key)) return false;
    const bool ok = _add(key);
    afteradd(key, ok);
    return ok;
}

bool xdestd2::_add(const QString &alias)
{
    datasourceentry *e = entry(alias);
    engine::Cursor *c = cursorOf(alias);
    if (!e || !c) return false;
    const QString selected = session_->selectedAlias();
    if (!c->append()) return false;
    const int recno = c->recno();
    ParamObject record;
    // A snapshot of the fresh row with its initial values. The hook below may change it, and only
    // the values that differ are written back.
    for (int i = 0; i < c->fieldCount(); ++i) record.set(c->fields()[std::size_t(i)].name, c->value(i));
    adddataprepare(e->alias, record);
    for (const ParamObject::Member &m : record.members()) {
        if (m.isObject()) continue;
        if (c->fieldIndex(m.name) >= 0) storeIfDifferent(*c, recno, m.name, m.value);
    }
    if (!e->embeded) adjustfk(QStringLiteral("add"), e->alias);
    session_->select(selected);
    // Runs after the hook's values and the master's keys are in place, so the check sees the
    // finished row.
    if (!addvalid(e->alias)) {
        // A refused row is not left behind to be saved by the next save.
        discardAdded(e->alias, recno);
        return false;
    }
    // The loop runs over a copy, so a call made inside it cannot break the iteration by changing
    // RefIntRules.
    for (const refintrule &rule : std::vector<refintrule>(RefIntRules)) {
        if (rule.Master != e->alias) continue;
        // Reading comes before adding; otherwise the read would meet a cursor that already holds
        // the new slave row.
        if (rule.Read) _read(rule.Slave, Condition{}, true);
        if (rule.Add) _add(rule.Slave);
        else movefirst(rule.Slave);
    }
    return true;
}

void xdestd2::discardAdded(const QString &alias, int recno)
{
    engine::Cursor *c = cursorOf(alias);
    if (!c || recno < 1 || recno > c->heldCount()) return;
    // A row that is still a pending append is simply taken back; in any other state it has to be
    // deleted.
    if (c->rowState(recno) == engine::RowState::Appended) c->revertRow(recno);
    else c->deleteAt(recno);
    c->goTop();
}

void xdestd2::adjustfk(const QString &action, const QString &alias)
{
    // "add" links the current slave row to the current master row. "save" refreshes puq_id in the
    // slaves once the master is written, because its uq_id may have changed with that write. An
    // alias without a master, or a master without a current row, changes nothing.
    const QString master = getmaster(alias);
    if (master.isEmpty()) return;
    engine::Cursor *mc = cursorOf(master);
    engine::Cursor *sc = cursorOf(alias);
    if (!mc || !sc || mc->eof()) return;
    const engine::Value cguid = mc->value(QStringLiteral("cguid")).value_or(engine::Value());
    const engine::Value uqId = mc->value(QStringLiteral("uq_id")).value_or(engine::Value());
    if (action == QLatin1String("add")) {
        if (sc->eof()) return;
        storeIfDifferent(*sc, sc->recno(), QStringLiteral("pcguid"), cguid);
        storeIfDifferent(*sc, sc->recno(), QStringLiteral("puq_id"), uqId);
    } else if (action == QLatin1String("save")) {
        const int pcguid = sc->fieldIndex(QStringLiteral("pcguid"));
        if (pcguid < 0) return;
        const QString masterGuid = cguid.toText();
        // All held rows are examined. With master uq_id 7, a matching row holding 0 gets 7, and
        // one already holding 7 stays clean.
        for (int recno = 1; recno <= sc->heldCount(); ++recno)
            if (sc->valueAt(recno, pcguid).toText() == masterGuid) storeIfDifferent(*sc, recno, QStringLiteral("puq_id"), uqId);
    }
}

bool xdestd2::datasave(const QString &alias)
{
    const QString key = upperTrim(alias);
    // Cleared before the hook runs, so a refusal left by an earlier save is not taken for this
    // one.
    saverefusal.clear();
    bool ok = beforesave(key);
    if (ok) ok = _save(key);
    if (ok) setupdatedstatus(false, this);
    aftersave(key, ok);
    return ok;
}

bool xdestd2::_save(const QString &alias)
{
    datasourceentry *e = entry(alias);
    if (!e) return false;
    if (e->embeded) return saveEmbedded(*e);
    engine::Connection *conn = connection();
    if (!conn) return false;
    // Should this level or an enclosing one roll back, every cursor it touches returns to
    // what it held when the save began, so that a retry writes everything again.
    engine::SaveScope scope(*conn);
    if (!scope.isOpen()) return false;
    if (engine::Cursor *c = cursorOf(e->alias)) scope.protect(*c);
    const std::vector<refintrule> rules = RefIntRules;
    for (const refintrule &rule : rules)
        if (rule.Master == e->alias && rule.Update)
            if (engine::Cursor *c = cursorOf(rule.Slave)) scope.protect(*c);

    bool ok = true;
    // Embedded slaves go first: their XML lands in the master's row, which is written right after
    // this loop.
    for (const refintrule &rule : rules) {
        if (!ok) break;
        const datasourceentry *slave = entry(rule.Slave);
        if (rule.Master == e->alias && rule.Update && slave && slave->embeded) ok = _save(rule.Slave);
    }
    if (ok) ok = writeBack(e->alias, getbuffermode(e->alias));
    for (const refintrule &rule : rules) {
        if (!ok) break;
        const datasourceentry *slave = entry(rule.Slave);
        if (rule.Master != e->alias || !rule.Update || !slave || slave->embeded) continue;
        // Other slaves follow the master, so that they receive the uq_id it has after its own
        // write.
        adjustfk(QStringLiteral("save"), rule.Slave);
        ok = _save(rule.Slave);
    }
    if (!ok) {
        scope.rollback();
        return false;
    }
    return scope.commit();
}

bool xdestd2::saveEmbedded(datasourceentry &e)
{
    // A list that was never opened has nothing to write back.
    engine::Cursor *c = session_->cursor(e.alias);
    if (!c) return true;
    // The source is split at its last dot: "ITEMS.notes" means field "notes" in the cursor ITEMS.
    // Without an alias before the dot there is no master and the save fails.
    const int dot = e.source.lastIndexOf(QLatin1Char('.'));
    engine::Cursor *master = dot > 0 ? cursorOf(e.source.left(dot)) : nullptr;
    if (!master) return false;
    // A master without rows (the last item deleted, a document without items) has no memo to
    // write the list into: there is nothing of the list to keep.
    if (master->visibleCount() == 0) return true;
    // The master has rows but none is current, so it is unknown which one the list belongs to.
    if (master->eof()) return false;
    const QString previous = c->filter();
    if (!e.savefilter.trimmed().isEmpty()) {
        QString why;
        if (!c->setFilter(e.savefilter, &why)) {
            fault(QStringLiteral("The save filter of %1 cannot be read: %2").arg(e.alias, why));
            return false;
        }
    }
    // Must be taken while the save filter is in force; the earlier filter returns only afterwards.
    const QString xml = engine::cursorToAttributeXml(*c, QStringLiteral("row"));
    c->setFilter(previous);
    c->goTop();
    const QString field = e.source.mid(dot + 1);
    // An unchanged list is not stored again, which keeps the master's row from becoming pending.
    if (master->value(field).value_or(engine::Value()).toText() == xml) return true;
    return master->replace(field, engine::Value::memo(xml));
}

bool xdestd2::writeBack(const QString &alias, int mode)
{
    // Outside modes 2 to 5 there is nothing buffered to send, which counts as success.
    if (mode < 2 || mode > 5) return true;
    const datasourceentry *e = entry(alias);
    if (!e || !e->adapter) return false;
    return e->adapter->tableupdate();
}

bool xdestd2::datadelete(const QString &alias, const ParamObject &object)
{
    const QString key = upperTrim(alias);
    if (!beforedelete(key)) return false;
    const datasourceentry *e = entry(key);
    bool ok = false;
    if (e && e->adapter) ok = _delete(key, e->adapter->idtofilter(object.values(), QStringLiteral("T")));
    afterdelete(key, ok);
    return ok;
}

bool xdestd2::_delete(const QString &alias, const Condition &condition)
{
    datasourceentry *e = entry(alias);
    if (!e) return false;
    // The list lives in its master's row and disappears with it.
    if (e->embeded) return true;
    engine::Connection *conn = connection();
    if (!e->adapter || !conn) return false;
    // No condition would select every row of the table: nothing that asks for a delete means that.
    if (condition.isEmpty()) {
        fault(QStringLiteral("A delete in %1 without a condition is refused").arg(e->alias));
        return false;
    }
    engine::SaveScope scope(*conn);
    if (!scope.isOpen()) return false;
    // The rows to delete are first fetched with this condition, then deleted one at a time through
    // the cursor.
    e->adapter->setfilter(condition);
    e->adapter->Nodata = false;
    bool ok = e->adapter->requery(true);
    engine::Cursor *c = ok ? e->adapter->cursor() : nullptr;
    if (!c) ok = false;
    if (ok) scope.protect(*c);
    const int mode = ok ? getbuffermode(e->alias) : 0;
    const std::vector<refintrule> rules = RefIntRules;
    for (int recno : ok ? c->visibleRows() : std::vector<int>{}) {
        if (!ok) break;
        for (const refintrule &rule : rules) {
            const datasourceentry *slave = entry(rule.Slave);
            if (rule.Master != e->alias || !rule.Delete || !slave || slave->embeded) continue;
            // The master's row is made current again for each rule, since the nested delete of the
            // previous rule may have moved the cursor.
            c->goTo(recno);
            // A condition that cannot be merged would delete other rows than the master's.
            const std::optional<Condition> merged = mergedrule(rule);
            // Slaves are deleted before their master row, and the recursion takes their own slaves
            // first.
            ok = merged && _delete(rule.Slave, *merged);
            if (!ok) break;
        }
        if (!ok) break;
        c->goTo(recno);
        c->deleteRow();
        ok = writeBack(e->alias, mode);
    }
    if (!ok) {
        scope.rollback();
        return false;
    }
    return scope.commit();
}

bool xdestd2::datarevert(const QString &alias)
{
    const QString key = upperTrim(alias);
    if (!beforerevert(key)) return false;
    const bool reverted = _revert(key);
    // The hook is told the outcome either way, but its answer counts only if the revert succeeded.
    const bool ok = afterrevert(key, reverted);
    // Changes that could not be discarded are still there: the status stays changed.
    if (!reverted) return false;
    setupdatedstatus(false, this);
    return ok;
}

bool xdestd2::_revert(const QString &alias)
{
    const int mode = getbuffermode(alias);
    engine::Cursor *c = cursorOf(alias);
    // An alias without a cursor has nothing to discard, yet its slaves are still visited.
    const bool ok = c ? discardpending(*c, mode) : true;
    if (!ok) return false;
    for (const refintrule &rule : std::vector<refintrule>(RefIntRules))
        if (rule.Master == upperTrim(alias) && rule.Read) _revert(rule.Slave);
    return true;
}

bool xdestd2::discardpending(engine::Cursor &c, int mode)
{
    if (mode == 2 || mode == 3) {
        if (c.eof()) return true;
        const int recno = c.recno();
        // Read before the revert: an appended row is gone afterwards, and its number may then mean
        // another row or none.
        const bool appended = c.rowState(recno) == engine::RowState::Appended;
        c.revertRow(recno);
        return appended || c.rowState(recno) == engine::RowState::Clean;
    }
    // These modes cover the whole cursor, where 2 and 3 concern only the current row.
    if (mode == 4 || mode == 5) {
        c.revertAll();
        return !c.hasPendingChanges();
    }
    return true;
}

int xdestd2::getbuffermode(const QString &alias) const
{
    // A blank alias means the one selected in the session. Zero is returned when there is no alias
    // or no cursor.
    const QString key = alias.trimmed().isEmpty() ? session_->selectedAlias().toUpper() : upperTrim(alias);
    if (key.isEmpty()) return 0;
    const engine::Cursor *c = cursorOf(key);
    return c ? int(c->bufferMode()) : 0;
}

} // namespace component
