/*
 * Sends the cursor's pending changes to the database in one SaveScope, so they are stored together
 * or not at all. tableupdate works out the target columns, then lets the key mode decide: in mode
 * A insertReturningKeys inserts the new rows itself and takes over the keys the database returns,
 * while in mode C writeCursor inserts them and checkInsertedKeys compares the keys afterwards.
 * Updates and the remaining changes go through writeCursor in both. lastInsertKey_ carries a
 * returned key from the insert to AfterInsert, which writes it into the row. Fields the database
 * fills in are read again after the outermost commit.
 */
#include "xcastd2.h"


#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/guid.h"
#include "engine/saveunit.h"

#include <QPointer>
#include <QStringList>

// Writing the cursor adapter's buffered changes back, and the keys of inserted rows.

namespace component {

namespace {

// Always returns false, so callers can return it directly; `error` may be null.
bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

QStringList listItems(const QString &list)
{
    QStringList out;
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) out << item.trimmed();
    return out;
}

/// The record of the row whose key field holds `key`; 0 when none does.
int findByKey(const engine::Cursor &c, int keyField, const engine::Value &key)
{
    // Record numbers start at 1, which leaves 0 free to mean not found. Keys are compared as
    // numbers, and the first match wins.
    for (int r = 1; r <= c.heldCount(); ++r)
        if (c.valueAt(r, keyField).toNumber() == key.toNumber()) return r;
    return 0;
}

} // namespace

// Pairs cursor field indexes with table columns. The key column must be among them, or the whole
// target is refused. On refusal the result is nullopt and the reason is in `error`.
std::optional<engine::UpdateTarget> xcastd2::updateTarget(QString *error) const
{
    engine::Cursor *c = cursor();
    if (!c) {
        fail(error, QStringLiteral("the cursor %1 is not open").arg(Alias));
        return std::nullopt;
    }
    const QString key = keyField();
    if (key.isEmpty() || UpdateNameList.trimmed().isEmpty()) {
        fail(error, QStringLiteral("the cursor %1 is read-only").arg(Alias));
        return std::nullopt;
    }
    const QStringList updatable = listItems(UpdatableFieldList);
    engine::UpdateTarget target{Tables.trimmed(), key, {}};
    bool hasKey = false;
    for (const QString &pair : listItems(UpdateNameList)) {
        const QString field = pair.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        // A pair reads `field table.column`: "naziv kupci.naziv" gives the field naziv and the
        // column naziv. Taking the part after the last dot also copes with a longer qualifier or
        // none.
        const QString column = pair.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).section(QLatin1Char('.'), -1);
        if (!updatable.contains(field, Qt::CaseInsensitive) || column.isEmpty()) continue;
        const int index = c->fieldIndex(field);
        if (index < 0) continue; // the SELECT did not read this field
        target.columns.emplace_back(index, column);
        // The key is recognised by its column name, not by the cursor's field name, so a renamed
        // key field still counts. A key missing from UpdatableFieldList never gets this far.
        if (column.compare(key, Qt::CaseInsensitive) == 0) hasKey = true;
    }
    if (!hasKey) {
        fail(error, QStringLiteral("the key field %1 is not among the fields of %2 written back").arg(key, Alias));
        return std::nullopt;
    }
    return target;
}

bool xcastd2::tableupdate(QString *error)
{
    auto refuse = [&](const QString &why) {
        lastError_ = why;
        return fail(error, why);
    };
    // The reason of an earlier refusal is not this write's.
    lastError_.clear();
    engine::Cursor *c = cursor();
    if (!c) return refuse(QStringLiteral("the cursor %1 is not open").arg(Alias));
    // Nothing to write counts as success, even for a read-only cursor or without a connection,
    // since those are checked below.
    if (!c->hasPendingChanges()) return true;
    QString why;
    const auto target = updateTarget(&why);
    if (!target) return refuse(why);
    if (!connection_) return refuse(QStringLiteral("the adapter has no connection"));

    // The record numbers are gathered before anything is written, because a stored row is
    // committed in the cursor and no longer pending, yet the later steps still need to know which
    // rows were new or changed. Other actions, such as deletes, are in neither list.
    std::vector<int> inserted, updated;
    for (const engine::PendingRow &p : c->pendingRows()) {
        if (p.action == engine::PendingAction::Insert) inserted.push_back(p.recno);
        else if (p.action == engine::PendingAction::Update) updated.push_back(p.recno);
    }
    // One level of its own: should anything fail, the database and the cursor are as before.
    engine::SaveScope scope(*connection_);
    if (!scope.isOpen()) return refuse(scope.error());
    // Puts the cursor under the scope as well, so a rollback also undoes the keys and row states
    // changed along the way.
    scope.protect(*c);
    const QString mode = keyMode();
    bool ok = true;
    // Mode A inserts go first: insertReturningKeys commits its rows in the cursor, so writeCursor
    // finds just the other changes. The mode C check needs the rows in the table and therefore
    // comes last.
    if (mode == QLatin1String("A")) ok = insertReturningKeys(*c, *target, inserted, &why);
    if (ok) ok = engine::writeCursor(*connection_, *c, *target, &why);
    if (ok && mode == QLatin1String("C")) ok = checkInsertedKeys(*c, inserted, &why);
    if (!ok) {
        scope.rollback();
        return refuse(why);
    }
    // Registered before the commit, since this scope may be the outermost one and its commit is
    // what the callback waits for.
    refreshServerFieldsAfterCommit(*c, *target, inserted, updated);
    if (!scope.commit(&why)) return refuse(why);
    return true;
}

// Finds each new row again by the field named in InsertCmdRefreshKeyFieldList and compares its key
// with the cursor's. If the row was given 41 when appended and the table holds 42, the check fails
// and tableupdate rolls the save back. Without such a field there is nothing to search by and the
// check passes.
bool xcastd2::checkInsertedKeys(engine::Cursor &c, const std::vector<int> &rows, QString *error)
{
    const QString clientKey = InsertCmdRefreshKeyFieldList.trimmed();
    if (clientKey.isEmpty() || rows.empty()) return true;
    const QString key = keyField();
    const int keyIndex = c.fieldIndex(key);
    const int clientIndex = c.fieldIndex(clientKey);
    if (keyIndex < 0 || clientIndex < 0)
        return fail(error, QStringLiteral("%1 has no field %2 to find its new rows again by").arg(Alias, keyIndex < 0 ? key : clientKey));
    const QString sql = runText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(key, Tables.trimmed(), clientKey));
    for (int recno : rows) {
        const engine::Value guid = c.valueAt(recno, clientIndex);
        if (guid.isEmpty()) return fail(error, QStringLiteral("a new row of %1 has no %2").arg(Alias, clientKey));
        const auto found = connection_->query(sql, {guid});
        if (!found) return fail(error, connection_->lastError());
        // No row means the insert did not arrive, and more than one means the value does not
        // identify the row; neither lets the key be compared.
        if (found->rows.size() != 1)
            return fail(error, QStringLiteral("%1 holds %2 rows with %3 = %4 after the insert")
                                   .arg(Tables.trimmed())
                                   .arg(found->rows.size())
                                   .arg(clientKey, engine::rtrim(guid.toText())));
        // The key drawn when the row was appended is the key the table holds.
        const engine::Value stored = found->rows.front().front();
        if (stored.toNumber() != c.valueAt(recno, keyIndex).toNumber())
            return fail(error, QStringLiteral("the new row %1 = %2 of %3 holds the key %4, not %5")
                                   .arg(clientKey, engine::rtrim(guid.toText()), Tables.trimmed(), engine::valueText(stored),
                                        engine::valueText(c.valueAt(recno, keyIndex))));
    }
    return true;
}

void xcastd2::refreshServerFieldsAfterCommit(engine::Cursor &c, const engine::UpdateTarget &target,
                                             const std::vector<int> &inserted, const std::vector<int> &updated)
{
    // The first item of the insert list stands for the key, so a list with one item asks for no
    // reading back. The update list has no such item, and one entry is enough.
    const bool afterInsert = listItems(InsertCmdRefreshFieldList).size() > 1; // beyond the key
    const bool afterUpdate = !listItems(UpdateCmdRefreshFieldList).isEmpty();
    const int keyIndex = c.fieldIndex(keyField());
    if ((!afterInsert && !afterUpdate) || keyIndex < 0) return;
    // Keys are kept rather than record numbers, because the rows may have moved by the time the
    // outermost commit comes. They are final here: keys returned by the database are already in
    // the cursor.
    std::vector<engine::Value> keys;
    if (afterInsert)
        for (int r : inserted) keys.push_back(c.valueAt(r, keyIndex));
    if (afterUpdate)
        for (int r : updated) keys.push_back(c.valueAt(r, keyIndex));
    if (keys.empty()) return;
    // What the database filled in is read once the rows are stored for good.
    QPointer<xcastd2> self(this);
    // The commit may come after the adapter, cursor or connection is gone, so the callback holds
    // watches and tests them. It also stops when a requery has given the adapter another cursor,
    // and it passes over a key whose row is no longer there.
    engine::Watch<engine::Cursor> cur(&c);
    engine::Watch<engine::Connection> conn(connection_.get());
    connection_->afterOutermostCommit([self, cur, conn, target, keys, keyIndex]() {
        if (!self || !cur || !conn || self->cursor() != cur.get()) return;
        for (const engine::Value &k : keys)
            if (const int r = findByKey(*cur, keyIndex, k)) engine::refreshRow(*conn, *cur, target, r);
    });
}

bool xcastd2::insertReturningKeys(engine::Cursor &c, const engine::UpdateTarget &target, const std::vector<int> &rows,
                                  QString *error)
{
    if (rows.empty()) return true;
    const auto defs = connection_->tableColumns(target.table);
    if (!defs) return fail(error, connection_->lastError());
    const engine::Dialect dialect = connection_->dialect();
    // These two dialects hand back the key through RETURNING. On the others the statement is just
    // executed, lastInsertKey_ stays empty and the row keeps the key it has.
    const bool returning = dialect == engine::Dialect::SQLite || dialect == engine::Dialect::PostgreSQL;
    QStringList names, marks;
    for (const auto &[field, column] : target.columns) {
        names << column;
        marks << QStringLiteral("?");
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (returning) sql += QStringLiteral(" RETURNING ") + target.keyField;
    const int keyIndex = c.fieldIndex(target.keyField);
    for (int recno : rows) {
        // The key column is part of the INSERT, so a row needs a key even when the database may
        // answer with a different one.
        if (keyIndex < 0 || c.valueAt(recno, keyIndex).isEmpty())
            return fail(error, QStringLiteral("a new row of %1 has no key %2").arg(target.table, target.keyField));
        std::vector<engine::Value> params;
        for (const auto &[field, column] : target.columns) {
            // Values are fitted to the table's own column definition; the cursor's field serves
            // when the table does not list the column.
            const int k = engine::fieldIndex(*defs, column);
            const engine::FieldDef &def = k >= 0 ? (*defs)[std::size_t(k)] : c.fields()[std::size_t(field)];
            QString why;
            auto v = engine::fitToField(def, c.valueAt(recno, field), &why);
            if (!v) return fail(error, QStringLiteral("%1.%2: %3").arg(target.table, column, why));
            params.push_back(std::move(*v));
        }
        // The params are complete by now, so the GUID drawn here does not enter this row's
        // statement. A statement refused by the hook ends the save without a call to AfterInsert.
        BeforeInsert();
        if (const auto &hook = connection_->statementHook(); hook && !hook(sql, params))
            return fail(error, QStringLiteral("the statement was refused before it was sent: %1").arg(sql));
        bool ok = false;
        // Cleared for each row, so a key returned for the previous row cannot end up in this one.
        lastInsertKey_ = engine::Value();
        if (returning) {
            const auto result = connection_->query(sql, params);
            ok = result.has_value();
            if (ok && !result->rows.empty() && !result->rows.front().empty()) lastInsertKey_ = result->rows.front().front();
        } else {
            ok = connection_->exec(sql, params);
        }
        // Called after a failed insert too, with `ok` false. On success it must run before
        // commitRow, so that the returned key belongs to the row as stored and is not left as a
        // new pending change.
        AfterInsert(ok, recno);
        if (!ok) return fail(error, connection_->lastError());
        // Stored: the write of the other changes must not insert it again. Should the save
        // roll back, its level restores the cursor as it was.
        c.commitRow(recno);
    }
    return true;
}

void xcastd2::BeforeInsert() { SesGuid = engine::getGUID(); }

void xcastd2::AfterInsert(bool success, int recno)
{
    if (!success) return;
    ParamObject found;
    getkeyfieldvalue(found);
    engine::Cursor *c = cursor();
    if (!c) return;
    for (const auto &m : found.members()) {
        const int f = c->fieldIndex(m.name);
        // A field that already holds the value is not written again.
        if (f >= 0 && !(c->valueAt(recno, f) == m.value)) c->replaceAt(recno, f, m.value);
    }
}

// Hands out the returned key once: lastInsertKey_ is emptied as it is read, so a second call adds
// nothing.
void xcastd2::getkeyfieldvalue(ParamObject &object)
{
    const engine::Value key = lastInsertKey_;
    lastInsertKey_ = engine::Value();
    if (engineName.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) SesGuid.clear();
    // Only a number above 0 counts as a key. For null, text, 0 or a negative number the object
    // stays as it came and AfterInsert leaves the row's key alone.
    if (key.isNull() || !key.isNumber() || key.toNumber() <= 0) return;
    object.set(keyField(), key);
}

} // namespace component
