// The write side of the cursor adapter: the update lists, writing committed changes back through
// the engine's write-back, the key read-back after inserts, re-reading rows, the business key and
// the archive rows of changed rows.

#include "datacursor.h"
#include "selectlist.h"

#include "appset.h"
#include "caerrormessage.h"
#include "notices.h"
#include "sqltext.h"

#include "engine/expression.h"
#include "engine/guid.h"
#include "engine/saveunit.h"
#include "engine/writeback.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>

#include <optional>
#include <utility>
#include <vector>

namespace base {

namespace {

using engine::Connection;
using engine::Cursor;
using engine::FieldState;
using engine::Value;

constexpr int kStopIcon = 16;

// Table names are pasted into SQL text, where no parameter can stand, so callers test them here
// first. Letters, digits and underscores pass, with no digit in front: "_RACUN" matches, while
// "dbo.T", "2T" and an empty name do not.
bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

QStringList listItems(const QString &list)
{
    // Blank items disappear and the rest lose their outer spaces, so "A, ,B" gives A and B, and an
    // empty list gives no items.
    QStringList out;
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString t = item.trimmed(); !t.isEmpty()) out << t;
    return out;
}

/// The record number of the row whose key field holds `key`; 0 when none does.
int rowOfKey(const Cursor &c, int keyField, const Value &key)
{
    // Record numbers start at 1, which leaves 0 free to mean no row. The scan is linear and the
    // first match wins when a key occurs twice.
    for (int r = 1; r <= c.recordCount(); ++r)
        if (c.valueAt(r, keyField) == key) return r;
    return 0;
}

/// The network name of this workstation and user, for archive rows without a user id.
QString networkUser()
{
    QString user;
    // The first variable that is set and not empty wins. When none is, the name after the "#"
    // stays empty.
    for (const char *name : {"USER", "LOGNAME", "USERNAME"}) {
        user = qEnvironmentVariable(name);
        if (!user.isEmpty()) break;
    }
    return QSysInfo::machineHostName() + QLatin1Char('#') + user;
}

/// Inserts the archive row of record `recno` into `table`: the values of `fields` and the four
/// archive fields. The changed-field list holds each of `fields` whose state is not unchanged
/// and, with `compareOld`, whose value differs from its value before the change. A row without
/// any change is not archived.
bool archiveRow(Connection &conn, const Cursor &c, int recno, const std::vector<int> &fields, bool compareOld,
                const QString &table, QString &error)
{
    if (!isIdentifier(table)) {
        error = QStringLiteral("neispravno ime arhivske tablice: %1").arg(table);
        return false;
    }
    // Every field of the cursor counts here, not just those in `fields`. A change to a field
    // outside the list therefore still archives the row, with nothing about it in the
    // changed-field list.
    bool changed = c.deletionState(recno) != FieldState::Unchanged;
    for (int f = 0; f < c.fieldCount() && !changed; ++f) changed = c.fieldState(recno, f) != FieldState::Unchanged;
    // Nothing to archive is a success, so callers can call this for a row without testing it
    // first.
    if (!changed) return true;

    const bool deleted = c.isDeleted(recno);
    QString fildchange, names, marks;
    std::vector<Value> params;
    for (int f : fields) {
        const QString &name = c.fields()[std::size_t(f)].name;
        // Without `compareOld` the state alone decides. With it, a field that was written but
        // holds its old value again is left out of the list.
        if (c.fieldState(recno, f) != FieldState::Unchanged && (!compareOld || !(c.valueAt(recno, f) == c.oldValue(recno, f))))
            fildchange += name + QLatin1Char(';');
        names += name + QStringLiteral(", ");
        marks += QStringLiteral("?, ");
        params.push_back(c.valueAt(recno, f));
    }
    const QString user = oappset().ckorisnik.trimmed();
    // The order of these four values must match the column names in the statement below. A deleted
    // row gets "B", the time and the user; any other row gets blanks in these three places and
    // only the changed-field list.
    params.push_back(Value::text(deleted ? QStringLiteral("B") : QString()));
    params.push_back(deleted ? Value::dateTime(QDateTime::currentDateTime()) : Value::blank(engine::Type::DateTime));
    params.push_back(Value::text(deleted ? (user.isEmpty() ? networkUser() : user) : QString()));
    params.push_back(Value::memo(fildchange));
    // `names` and `marks` each end in a comma, so the fixed columns can follow directly. Fields A
    // and B with table _T give "INSERT INTO _T (A, B, tip_upd, ...) VALUES (?, ?, ?, ?, ?, ?)",
    // six marks for six parameters. An empty field list still gives a valid statement.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2tip_upd, datum_upd, korisnik, fildchange) VALUES (%3?, ?, ?, ?)")
                            .arg(table, names, marks);
    if (!conn.exec(sql, params)) {
        error = conn.lastError();
        return false;
    }
    return true;
}

} // namespace

// Text to be appended to an INSERT so that both run as one batch: SCOPE_IDENTITY() reports only
// identities made in its own scope and would not see an insert sent separately. The global
// temporary table is shared between sessions, so each row carries the session text that tells its
// owner apart. The IF covers just the CREATE TABLE; the row is inserted either way.
QString sqlServerIdentityBatch(const QString &sesGuid)
{
    return QStringLiteral("\r\nDECLARE @NewIDValue int"
                          "\r\nSET @NewIDValue = SCOPE_IDENTITY()"
                          "\r\nIF object_id('tempdb..##tmprecordid') IS NULL "
                          "CREATE TABLE ##tmprecordid (SESGUID char(32), NewIDValue int)"
                          "\r\nINSERT INTO ##tmprecordid (SESGUID, NewIDValue) VALUES ('%1', @NewIDValue)")
        .arg(sesGuid);
}

bool datacursor::commit()
{
    lastError_.clear();
    lastErrorCode_.clear();
    // An installed handler takes the place of writeChanges() completely, and its result is
    // returned as it is. Both error fields are cleared beforehand, so what they hold afterwards
    // comes from this commit.
    return commitHandler_ ? commitHandler_(*this) : writeChanges();
}

// Builds the lists from the columns the database reports. For table T, a column ID of width 10
// without decimals becomes "ID T.ID" in the name list, "ID" in the field list and "ID", its type
// letter and "(10,0)" in the schema. With a closed connection or no column information the lists
// end up empty, while the table and key names are still set.
void datacursor::buildautoupdate(const QString &table)
{
    csqlnamelist_.clear();
    updateSchema_.clear();
    QStringList names, fieldNames, schema;
    const QString t = table.trimmed();
    if (connection_ && connection_->isOpen()) {
        if (const auto columns = connection_->tableColumns(t)) {
            for (const engine::FieldDef &f : *columns) {
                names << f.name + QLatin1Char(' ') + t + QLatin1Char('.') + f.name;
                fieldNames << f.name;
                schema << QStringLiteral("%1 %2(%3,%4)").arg(f.name, engine::typeLetter(f.type)).arg(f.width).arg(f.decimals);
            }
        }
    }
    csqlnamelist_ = names.join(QLatin1Char(','));
    tables_ = t;
    updateSchema_ = schema.join(QLatin1Char(','));
    keyfieldlist_ = ckeyfield_;
    // Without a key field no row could be addressed, so the updatable list stays empty, and
    // writeChanges() then refuses to write pending changes.
    if (ckeyfield_.isEmpty()) {
        updatenamelist_.clear();
        updatablefieldlist_.clear();
    } else {
        updatenamelist_ = csqlnamelist_;
        updatablefieldlist_ = fieldNames.join(QLatin1Char(','));
    }
}

// Checks the preconditions, narrows the target to the updatable fields, saves all pending rows in
// one unit and registers the insert and update events for after the commit. A refusal leaves its
// reason in lastError_ and registers no events.
bool datacursor::writeChanges()
{
    Cursor *c = cursor();
    auto refuse = [this](const QString &why) {
        lastError_ = why;
        return false;
    };
    if (!c) return refuse(QStringLiteral("kursor %1 nije otvoren").arg(alias_));
    // This test stands before the connection tests on purpose: a cursor with nothing to write
    // succeeds even when the database is closed.
    if (!c->hasPendingChanges()) return true;
    if (!connection_ || !connection_->isOpen()) return refuse(QStringLiteral("nema otvorene veze s bazom podataka"));
    if (!isUpdatable() || updatablefieldlist_.isEmpty())
        return refuse(QStringLiteral("kursor %1 nema tablicu u koju se promjene zapisuju").arg(c->alias()));

    QString why;
    auto target = engine::UpdateTarget::forTable(*connection_, *c, cupdatetable_, ckeyfield_, &why);
    if (!target) return refuse(why);
    // Only the updatable fields go back.
    const QStringList updatable = listItems(updatablefieldlist_);
    // Field names are compared without regard to case, so the spelling in the list need not match
    // that of the cursor.
    std::erase_if(target->columns, [&](const auto &column) { return !updatable.contains(column.second, Qt::CaseInsensitive); });

    const int keyField = c->fieldIndex(ckeyfield_);
    // The keys are collected before the save, while the cursor still lists its pending rows. They
    // identify the rows later, when record numbers may have moved. Deleted rows are not collected,
    // since no event follows for them.
    std::vector<Value> inserted, updated;
    for (const engine::PendingRow &p : c->pendingRows()) {
        if (p.action == engine::PendingAction::Insert) inserted.push_back(c->valueAt(p.recno, keyField));
        else if (p.action == engine::PendingAction::Update) updated.push_back(c->valueAt(p.recno, keyField));
    }

    engine::SaveUnit unit;
    unit.add(*c, *target);
    if (!unit.save(*connection_, &why)) {
        lastErrorCode_ = connection_->lastErrorCode();
        return refuse(why);
    }
    // The rows are committed in the cursor with the outermost commit; the events follow it.
    connection_->afterOutermostCommit(
        [this, alive = std::weak_ptr<char>(alive_), keyField, inserted = std::move(inserted), updated = std::move(updated)]() {
            // The outermost commit may come after this object is destroyed. The weak pointer is
            // tested before any member is touched; the cursor is then fetched again because it may
            // have been closed in the meantime.
            if (alive.expired()) return;
            Cursor *cur = cursor();
            if (!cur) return;
            // The events need their row to be current, so they move the record pointer. The
            // position is kept here and restored at the end, with 0 standing for end of file.
            const int at = cur->eof() ? 0 : cur->recno();
            // Each key is looked up again just before its event, because an earlier event may have
            // changed the cursor. A key that is no longer found is skipped without an error. All
            // insert events run before the update events.
            for (const Value &key : inserted)
                if (const int r = rowOfKey(*cur, keyField, key); r > 0 && cur->goTo(r)) {
                    // Must be set before the call: AfterInsert() leads to replaceretrivevalue(),
                    // which takes the key from this member.
                    lastInsertKey_ = key;
                    AfterInsert(true);
                }
            for (const Value &key : updated)
                if (const int r = rowOfKey(*cur, keyField, key); r > 0 && cur->goTo(r)) AfterUpdate(true);
            if (at > 0 && at <= cur->recordCount()) {
                cur->goTo(at);
            } else {
                // End of file has no record number to go to, so it is reached by stepping one past
                // the last row. The same happens when the remembered row no longer exists because
                // the cursor has become shorter.
                cur->goBottom();
                cur->skip(1);
            }
        });
    return true;
}

void datacursor::BeforeInsert(QString &cInsertCmd)
{
    // A new session text is made for every insert, before the connection type is tested, so the
    // other connection types get one too.
    sesGuid_ = engine::getGUID();
    if (nconectiontype_ != 2) return;
    // The identity batch is SQL Server's text; no other driver receives it.
    if (!ckeyfield_.isEmpty() && dialect() == engine::Dialect::SqlServer) cInsertCmd += sqlServerIdentityBatch(sesGuid_);
}

// The order matters: genautoincfildlist() names the field that replaceretrivevalue() fills, and
// refreshfildlist() finds the stored row by that key, so the key has to be in place first.
void datacursor::AfterInsert(bool lResult)
{
    if (!lResult) return;
    genautoincfildlist();
    replaceretrivevalue();
    if (lautorefresh_) refreshfildlist();
}

// The result of the re-read is not passed on. When it fails, the reason remains in lastError_,
// although the update itself succeeded.
void datacursor::AfterUpdate(bool lResult)
{
    if (lResult && lautorefresh_) refreshfildlist();
}

void datacursor::genautoincfildlist()
{
    // For this connection type the key field is taken as it stands, without asking the database
    // for its type. For the others the list stays empty unless the table reports a numeric column
    // of that name.
    if (nconectiontype_ == 2) {
        cretrivefildlist_ = ckeyfield_;
        return;
    }
    cretrivefildlist_.clear();
    if (!connection_ || !connection_->isOpen() || ckeyfield_.isEmpty()) return;
    // The numeric key drawn from the table's key source is the field the insert numbers.
    if (const auto columns = connection_->tableColumns(cupdatetable_)) {
        const int k = engine::fieldIndex(*columns, ckeyfield_);
        if (k >= 0 && engine::isNumericType((*columns)[std::size_t(k)].type)) cretrivefildlist_ = (*columns)[std::size_t(k)].name;
    }
}

void datacursor::replaceretrivevalue()
{
    if (nconectiontype_ == 2 && cdriver_.isEmpty()) return; // no read-back for an unknown driver
    // Splitting an empty text still gives one empty entry, so last() is always valid. Only the
    // last entry counts, and of it the part before "=": "A,ID=5" gives the field ID.
    const QStringList entries = cretrivefildlist_.split(QLatin1Char(','));
    const QString field = entries.last().section(QLatin1Char('='), 0, 0).trimmed();
    // Every insert writes the key drawn at append, so the key read back is that key on every
    // road; a sequence's last value, which another workstation can move, is never read.
    const Value value = lastInsertKey_;
    if (cdriver_ == QLatin1String("MSSQL")) sesGuid_.clear();
    Cursor *c = cursor();
    if (!c) return;
    // The cursor's work area remains selected after this method returns.
    session_->select(c->alias());
    const int f = field.isEmpty() ? -1 : c->fieldIndex(field);
    // A numeric key counts as found only above zero, a key of another type only when it is not
    // empty.
    const bool found = !value.isNull() && (value.isNumber() ? value.toNumber() > 0 : !value.isEmpty());
    if (f >= 0 && found && !c->eof()) {
        // An equal key is not written again, so the row is not touched without need. The message
        // below appears when the field, the key or a current row is lacking.
        if (!(c->value(f) == value)) c->replace(f, value);
        return;
    }
    messageBox(QStringLiteral(" Error nije vračena ID vrijednost za tablicu [") + alias_.toUpper() + QLatin1Char(']') +
                   engine::valueText(value),
               kStopIcon, QStringLiteral("Error"));
}

// Reads the current row again from the database, by one of three roads according to its state. An
// appended row is refused because the table does not hold it yet, a modified row keeps its edits
// and gets a new old state, and any other row takes over the stored values. The record pointer
// stays where it is.
bool datacursor::refreshfildlist()
{
    lastError_.clear();
    Cursor *c = cursor();
    if (!c || c->eof()) {
        lastError_ = QStringLiteral("kursor %1 nema tekući redak").arg(alias_);
        return false;
    }
    if (!connection_ || !connection_->isOpen() || !isUpdatable()) {
        lastError_ = QStringLiteral("kursor %1 nema tablicu iz koje se redak čita").arg(c->alias());
        return false;
    }
    const int recno = c->recno();
    const int keyField = c->fieldIndex(ckeyfield_);
    if (keyField < 0) {
        lastError_ = QStringLiteral("kursor %1 nema polje %2").arg(c->alias(), ckeyfield_);
        return false;
    }
    if (c->rowState(recno) == engine::RowState::Appended) {
        lastError_ = QStringLiteral("redak %1 kursora %2 još nije zapisan").arg(recno).arg(c->alias());
        return false;
    }
    if (c->rowState(recno) == engine::RowState::Modified) {
        // The user's changes stay; what is stored becomes the row's old state.
        auto target = engine::UpdateTarget::forTable(*connection_, *c, cupdatetable_, ckeyfield_, &lastError_);
        return target && engine::refreshRow(*connection_, *c, *target, recno, &lastError_);
    }

    // The cursor's own SELECT and FROM parts are used again, so joined and computed columns are
    // refreshed too. The original WHERE is replaced by the key condition, which means a row is
    // still found when it no longer meets the cursor's filter.
    const QString sql = removesuitedatabase(removechr13(QStringLiteral("SELECT ") + clauses_.cselect + QStringLiteral(" FROM ") +
                                                        clauses_.cfrom + QStringLiteral(" WHERE ") + cupdatetable_ +
                                                        QLatin1Char('.') + ckeyfield_ + QStringLiteral(" = ?")));
    QString boundSql;
    std::vector<Value> params;
    if (!bindParameterReferences(sql, oreferenca_, boundSql, params, &lastError_)) return failQuery();
    // The key's mark is the last one in the statement, so its value must be added after the values
    // of the bound references.
    params.push_back(c->valueAt(recno, keyField));
    const auto rs = connection_->query(boundSql, params);
    if (!rs) {
        lastError_ = connection_->lastError();
        lastErrorCode_ = connection_->lastErrorCode();
        return failQuery();
    }
    // The row was removed from the table in the meantime. It stays in the cursor as it was, and
    // the caller learns of it from the error text.
    if (rs->rows.empty()) {
        lastError_ = QStringLiteral("%1 %2 = %3 više nije u tablici")
                         .arg(cupdatetable_, ckeyfield_, engine::valueText(c->valueAt(recno, keyField)));
        return false;
    }
    bool changed = false;
    for (std::size_t i = 0; i < rs->fields.size(); ++i) {
        // Columns are matched by name, not by position. Those the cursor lacks and those with an
        // equal value are passed over, so an unchanged row is neither written nor committed.
        const int f = c->fieldIndex(rs->fields[i].name);
        const Value &stored = rs->rows.front()[i];
        if (f < 0 || c->valueAt(recno, f) == stored) continue;
        if (!c->replaceAt(recno, f, stored, &lastError_)) {
            // Fields written before the failing one are taken back, so the row never stays half
            // refreshed. Appended and modified rows have left the method earlier, so no edits of
            // those are lost here.
            c->revertRow(recno);
            return false;
        }
        changed = true;
    }
    // The values read are what the table holds: nothing of them is pending.
    if (changed) c->commitRow(recno);
    return true;
}

// Applies the "field=expression" pairs to the current row in list order. Each expression is
// evaluated on the row as it then is, so a later one sees the values set by earlier ones. The
// first error stops the loop, and fields already set keep their new values.
bool datacursor::replacedefaultvalue()
{
    lastError_.clear();
    Cursor *c = cursor();
    if (!c || c->eof()) {
        lastError_ = QStringLiteral("kursor %1 nema tekući redak").arg(alias_);
        return false;
    }
    for (const QString &pair : topLevelItems(cdefaultvalue_)) {
        if (pair.trimmed().isEmpty()) continue;
        // Only the first "=" separates: "A=B=C" sets field A from the expression "B=C". Without
        // any "=" the position is -1 and the pair is rejected just below.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString field = pair.left(eq).trimmed();
        if (eq < 0 || c->fieldIndex(field) < 0) {
            lastError_ = QStringLiteral("neispravna zadana vrijednost: %1").arg(pair.trimmed());
            return false;
        }
        const auto expression = engine::Expression::parse(pair.mid(eq + 1).trimmed(), &lastError_);
        if (!expression) return false;
        const Value value = c->evaluate(*expression, c->recno(), &lastError_);
        // evaluate() reports failure through the error text, not through its value, which is why
        // the text is tested here and had to be cleared at the start.
        if (!lastError_.isEmpty() || !c->replace(field, value, &lastError_)) return false;
    }
    return true;
}

// Builds an expression over the columns of a unique index or constraint: columns A and B give
// "TRANSFORM(A)+TRANSFORM(B)". The catalogue query depends on the database. Without an update
// table the result is the text "<NULL>"; a failed query or no suitable index gives an empty text.
QString datacursor::getimpkey()
{
    if (cupdatetable_.isEmpty()) return QStringLiteral("<NULL>");
    if (!connection_ || !connection_->isOpen()) return {};
    auto column = [](const std::vector<Value> &row) { return engine::rtrim(row.at(0).toText()); };
    QStringList columns;
    if (connection_->engine() == engine::EngineKind::Native) {
        // The unique indexes in the order they were made; the key's own index is not a candidate.
        const auto indexes = connection_->query(
            QStringLiteral("SELECT il.name FROM pragma_index_list(?) il JOIN sqlite_master m ON m.name = il.name "
                           "WHERE il.\"unique\" = 1 AND il.origin <> 'pk' ORDER BY m.rowid"),
            {Value::text(cupdatetable_)});
        if (!indexes) return {};
        // An index is passed over when its only column is the table name plus "ID" or the cursor's
        // key field. For table KUPAC an index on KUPACID is therefore no business key.
        const QString tableId = cupdatetable_.toUpper() + QStringLiteral("ID");
        for (const auto &index : indexes->rows) {
            const auto cols = connection_->query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                                 {Value::text(column(index))});
            if (!cols || cols->rows.empty()) continue;
            QStringList names;
            for (const auto &row : cols->rows) names << column(row);
            if (names.join(QLatin1Char('+')).toUpper() == tableId ||
                (names.size() == 1 && names.front().compare(ckeyfield_, Qt::CaseInsensitive) == 0))
                continue;
            columns = names;
            break;
        }
    } else if (connection_->dialect() == engine::Dialect::PostgreSQL) {
        // Unique constraints and the schema's unique indexes alike are unique indexes in the
        // catalogue: the first one made whose columns are plain columns and not the table's key.
        const auto keys = connection_->query(
            QStringLiteral("SELECT ic.relname, COALESCE(a.attname, '') FROM pg_index i "
                           "JOIN pg_class t ON t.oid = i.indrelid "
                           "JOIN pg_namespace n ON n.oid = t.relnamespace "
                           "JOIN pg_class ic ON ic.oid = i.indexrelid "
                           "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                           "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                           "WHERE i.indisunique AND NOT i.indisprimary AND k.ord <= i.indnkeyatts "
                           "AND LOWER(t.relname) = LOWER(?) AND n.nspname = current_schema() "
                           "ORDER BY i.indexrelid, k.ord"),
            {Value::text(cupdatetable_)});
        if (!keys) return {};
        const QString tableId = cupdatetable_.toUpper() + QStringLiteral("ID");
        // Must be given the complete column list of one index. An expression has no attribute to
        // join, so the query delivers it as an empty name, and one such name rules out the whole
        // index.
        auto candidate = [&](const QStringList &names) {
            if (names.isEmpty() || names.contains(QString())) return false; // an expression column
            if (names.join(QLatin1Char('+')).toUpper() == tableId) return false;
            return !(names.size() == 1 && names.front().compare(ckeyfield_, Qt::CaseInsensitive) == 0);
        };
        QString index;
        QStringList names;
        for (const auto &row : keys->rows) {
            const QString name = column(row);
            // The rows come sorted by index and then by column, so a new index name means the
            // previous list is complete. It is tested then, and on success the loop ends with
            // `names` still holding it. On the first row the list is empty and fails the test.
            if (name != index) {
                if (candidate(names)) break;
                index = name;
                names.clear();
            }
            names << engine::rtrim(row.at(1).toText());
        }
        // The last index has no following row to trigger the test inside the loop, so it is tested
        // here. A list that ended the loop early simply passes a second time.
        if (candidate(names)) columns = names;
    } else {
        QString schema;
        if (connection_->dialect() == engine::Dialect::SqlServer) schema = QStringLiteral(" AND table_schema = SCHEMA_NAME()");
        // Here the first UNIQUE constraint by name is taken, and its columns follow in their
        // ordinal order.
        const auto constraint = connection_->query(
            QStringLiteral("SELECT constraint_name FROM information_schema.table_constraints WHERE constraint_type = 'UNIQUE' "
                           "AND LOWER(table_name) = LOWER(?)") + schema + QStringLiteral(" ORDER BY constraint_name"),
            {Value::text(cupdatetable_)});
        if (!constraint || constraint->rows.empty()) return {};
        const auto cols = connection_->query(
            QStringLiteral("SELECT column_name FROM information_schema.key_column_usage WHERE constraint_name = ? "
                           "AND LOWER(table_name) = LOWER(?)") + schema + QStringLiteral(" ORDER BY ordinal_position"),
            {Value::text(column(constraint->rows.front())), Value::text(cupdatetable_)});
        if (!cols) return {};
        for (const auto &row : cols->rows) columns << column(row);
    }
    QStringList parts;
    for (const QString &name : columns) parts << QStringLiteral("TRANSFORM(%1)").arg(name);
    return parts.join(QLatin1Char('+'));
}

// Archives the current row into the given table, or into "_" plus the update table's name. It has
// to run while the changes are still pending: once they are committed, archiveRow() sees an
// unchanged row and writes nothing. Without an update table, key, current row or open connection
// there is nothing to do, and that counts as success.
bool datacursor::send_to_arh(const QString &carhdata)
{
    lastError_.clear();
    if (cupdatetable_.isEmpty() || ckeyfield_.isEmpty()) return true;
    Cursor *c = cursor();
    if (!c || c->eof() || !connection_ || !connection_->isOpen()) return true;
    std::vector<int> fields;
    for (const QString &name : listItems(updatablefieldlist_))
        if (const int f = c->fieldIndex(name); f >= 0) fields.push_back(f);
    const QString table = carhdata.trimmed().isEmpty() ? QStringLiteral("_") + cupdatetable_ : carhdata.trimmed();
    return archiveRow(*connection_, *c, c->recno(), fields, true, table, lastError_);
}

// Works on the selected cursor and the application's connection instead of a cursor adapter. All
// fields are archived, a changed state alone puts a field on the list, and the default table name
// comes from the alias. Unlike the method, it returns false when there is no row or connection,
// and it shows a failed insert to the user.
bool send_to_arh(const QString &carhdata)
{
    engine::DataSession &session = engine::DataSession::current();
    Cursor *c = session.selected();
    Connection *conn = oappset().connection;
    if (!c || c->eof() || !conn || !conn->isOpen()) return false;
    std::vector<int> fields;
    for (int f = 0; f < c->fieldCount(); ++f) fields.push_back(f);
    const QString table = carhdata.trimmed().isEmpty() ? QStringLiteral("_") + c->alias() : carhdata.trimmed();
    QString error;
    if (archiveRow(*conn, *c, c->recno(), fields, false, table, error)) return true;
    messageBox(error, kStopIcon, QStringLiteral("Greška"));
    return false;
}

} // namespace base
