#include "invoicesave.h"

#include "documentkinds.h"
#include "documentnumber.h"
#include "headertotals.h"
#include "transfer.h"

#include "base/usermessage.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/value.h"
#include "engine/writeback.h"
#include "forms/writeerror.h"
#include "shell/counters.h"
#include "shell/tableaccess.h"

#include <set>

namespace invoicing {

namespace {

using engine::Cursor;
using engine::PendingAction;
using engine::Value;

const QString kKey = QStringLiteral("uq_id");

SaveResult failed(const QString &message)
{
    SaveResult r;
    r.message = message;
    return r;
}

QString notOpen(const QString &alias) { return QStringLiteral("Tablica %1 nije otvorena.").arg(alias); }

/// Rolls the transaction back and answers the failure.
SaveResult abandon(engine::Connection &conn, const QString &message)
{
    conn.rollback();
    return failed(message);
}

QString keyAt(const Cursor &c, int recno, int keyField) { return engine::rtrim(c.valueAt(recno, keyField).toText()); }

/// Makes the alias's row of a header show what is stored, its totals above all.
void showStored(engine::Connection &conn, const QString &alias, const QString &headerKey)
{
    Cursor *c = engine::DataSession::current().cursor(alias);
    if (!c) return;
    const int keyField = c->fieldIndex(kKey);
    if (keyField < 0) return;
    const auto target = engine::UpdateTarget::forTable(conn, *c, QStringLiteral("faktura_z"), kKey);
    if (!target) return;
    for (int recno = 1; recno <= c->heldCount(); ++recno)
        if (keyAt(*c, recno, keyField) == headerKey) {
            engine::refreshRow(conn, *c, *target, recno);
            return;
        }
}

/// Whether another header of the number group and key prefix holds the number as the user sees
/// it (blanks around it and letter case aside).
std::optional<bool> numberTaken(engine::Connection &conn, const QString &key, const QString &itemId, const QString &number)
{
    const auto kind = documentKind(itemId);
    const QStringList group = kind ? numberGroup(kind->creditNote) : QStringList{engine::alltrim(itemId)};
    const NumberCondition same = numberCondition(QStringLiteral("ozn_dok"), number);
    QStringList marks;
    std::vector<Value> params{same.value};
    for (const QString &id : group) {
        marks << QStringLiteral("?");
        params.push_back(Value::text(id));
    }
    params.push_back(Value::text(key.left(engine::Connection::branchPrefixWidth) + QLatin1Char('%')));
    params.push_back(Value::text(key));
    const auto rows = conn.query(QStringLiteral("SELECT ozn_dok FROM faktura_z WHERE %1 AND item_id IN (%2) "
                                                "AND uq_id LIKE ? AND uq_id <> ?")
                                     .arg(same.sql, marks.join(QStringLiteral(", "))),
                                 params);
    if (!rows) return std::nullopt;
    const QString seen = numberAsSeen(number);
    for (const auto &row : rows->rows)
        if (numberAsSeen(row[0].toText()) == seen) return true;
    return false;
}

/// Stamps each pending header with its kind's sign and the empty operation.
void stampKinds(Cursor &c)
{
    const int item = c.fieldIndex(QStringLiteral("item_id"));
    const int sign = c.fieldIndex(QStringLiteral("oper_sign"));
    const int oper = c.fieldIndex(QStringLiteral("oper_id"));
    if (item < 0 || sign < 0 || oper < 0) return;
    for (const auto &p : c.pendingRows()) {
        if (p.action == PendingAction::Delete) continue;
        const auto kind = documentKind(c.valueAt(p.recno, item).toText());
        if (!kind) continue;
        if (c.valueAt(p.recno, sign).toNumber() != kind->operSign) c.replaceAt(p.recno, sign, Value::number(kind->operSign));
        if (!engine::rtrim(c.valueAt(p.recno, oper).toText()).isEmpty()) c.replaceAt(p.recno, oper, Value::text(QString()));
    }
}

} // namespace

QString duplicateNumberMessage() { return QStringLiteral("Broj dokumenta već postoji."); }

QString numberLockName(bool creditNotes)
{
    return creditNotes ? QStringLiteral("FAKTURA_Z_ODOBRENJA") : QStringLiteral("FAKTURA_Z_FAKTURE");
}

SaveResult saveHeaders(engine::Connection &conn, const QString &headerAlias, std::optional<WorkList> *workList)
{
    Cursor *c = engine::DataSession::current().cursor(headerAlias);
    if (!c) return failed(notOpen(headerAlias));
    const int keyField = c->fieldIndex(kKey);
    const int item = c->fieldIndex(QStringLiteral("item_id"));
    const int number = c->fieldIndex(QStringLiteral("ozn_dok"));
    if (keyField < 0 || item < 0 || number < 0) return failed(notOpen(headerAlias));
    stampKinds(*c);

    std::vector<std::pair<int, QString>> saved; // record number and key of every header written
    std::vector<QString> deleted;               // keys of the stored headers deleted
    std::set<int> numbered;                     // record numbers whose number was typed or changed
    std::set<bool> groups;
    for (const auto &p : c->pendingRows()) {
        if (p.action == PendingAction::Delete) {
            deleted.push_back(keyAt(*c, p.recno, keyField));
            continue;
        }
        saved.push_back({p.recno, keyAt(*c, p.recno, keyField)});
        // A stored number left as it was saves as before, also beside a twin stored earlier.
        if (p.action == PendingAction::Insert
            || engine::rtrim(c->oldValue(p.recno, number).toText()) != engine::rtrim(c->valueAt(p.recno, number).toText()))
            numbered.insert(p.recno);
        const auto kind = documentKind(c->valueAt(p.recno, item).toText());
        groups.insert(kind && kind->creditNote);
    }

    if (!conn.begin()) return failed(forms::userWriteReport(QStringLiteral("Spremanje nije uspjelo: %1"), conn.lastError()));
    for (bool creditNotes : groups) {
        QString why;
        if (!shell::dbCounterGetNextValue(conn, numberLockName(creditNotes), &why))
            return abandon(conn, base::withDetail(QStringLiteral("Spremanje nije uspjelo."), why));
    }
    for (const auto &[recno, key] : saved) {
        const QString typed = engine::rtrim(c->valueAt(recno, number).toText());
        if (typed.trimmed().isEmpty() || !numbered.count(recno)) continue;
        const auto taken = numberTaken(conn, key, c->valueAt(recno, item).toText(), typed);
        if (!taken) return abandon(conn, base::withDetail(QStringLiteral("Spremanje nije uspjelo."), conn.lastError()));
        if (*taken) return abandon(conn, duplicateNumberMessage());
    }
    QString why;
    // A deleted header takes its lines with it.
    for (const QString &key : deleted)
        if (!runStep(conn, QStringLiteral("DELETE FROM faktura_s WHERE id_parent = ?"), {Value::text(key)}, &why))
            return abandon(conn, base::withDetail(QStringLiteral("Zaglavlje nije obrisano."), why));
    if (!shell::tableUpdate(headerAlias, &why))
        return abandon(conn, forms::userWriteReport(QStringLiteral("Zaglavlje nije spremljeno: %1"), why));
    for (const auto &entry : saved)
        if (!storeTotals(conn, entry.second, &why))
            return abandon(conn, base::withDetail(QStringLiteral("Zaglavlje nije spremljeno."), why));
    if (!conn.commit()) return failed(base::withDetail(QStringLiteral("Zaglavlje nije spremljeno."), conn.lastError()));

    SaveResult result;
    result.ok = true;
    // The work list goes into its header when that header was saved now or is the current one
    // (a save with nothing to write still transfers a list that is waiting).
    std::set<QString> keys;
    for (const auto &entry : saved) keys.insert(entry.second);
    if (!c->eof() && c->recno() >= 1 && c->recno() <= c->heldCount()) keys.insert(keyAt(*c, c->recno(), keyField));
    for (const QString &key : keys) {
        if (workList && *workList && (*workList)->belongsTo(key)) {
            const SaveResult transfer = transferWorkList(conn, *workList, key);
            if (!transfer.ok) result.notices << transfer.message;
        }
        showStored(conn, headerAlias, key);
    }
    return result;
}

SaveResult saveLines(engine::Connection &conn, const QString &headerKey, const QString &lineAlias, const QString &headerAlias)
{
    const QString key = engine::rtrim(headerKey);
    if (key.isEmpty()) return failed(QStringLiteral("Stavka nije spremljena: zaglavlje fakture nije spremljeno."));
    Cursor *c = engine::DataSession::current().cursor(lineAlias);
    if (!c) return failed(notOpen(lineAlias));
    const int parent = c->fieldIndex(QStringLiteral("id_parent"));
    if (parent < 0) return failed(notOpen(lineAlias));

    // A stored line stays with its header: one of another header is not saved here.
    for (const auto &p : c->pendingRows()) {
        if (p.action == PendingAction::Insert) {
            if (engine::rtrim(c->valueAt(p.recno, parent).toText()) != key) c->replaceAt(p.recno, parent, Value::text(key));
        } else if (engine::rtrim(c->oldValue(p.recno, parent).toText()) != key
                   || engine::rtrim(c->valueAt(p.recno, parent).toText()) != key) {
            return failed(QStringLiteral("Stavka nije spremljena: pripada drugoj fakturi."));
        }
    }

    // A typed total is kept as typed, but the accounting file takes only lines whose total is
    // their net plus VAT: the user learns it now, not at the month's file.
    bool totalApart = false;
    const int net = c->fieldIndex(QStringLiteral("iznbp")), vat = c->fieldIndex(QStringLiteral("iznpor")),
              total = c->fieldIndex(QStringLiteral("iznos"));
    if (net >= 0 && vat >= 0 && total >= 0)
        for (const auto &p : c->pendingRows())
            if (p.action != PendingAction::Delete
                && engine::toUnits(c->valueAt(p.recno, total).toNumber(), 2)
                       != engine::toUnits(c->valueAt(p.recno, net).toNumber(), 2) + engine::toUnits(c->valueAt(p.recno, vat).toNumber(), 2))
                totalApart = true;

    if (!conn.begin()) return failed(forms::userWriteReport(QStringLiteral("Stavka nije spremljena: %1"), conn.lastError()));
    QString why;
    if (!lockHeader(conn, key, &why)) return abandon(conn, base::withDetail(QStringLiteral("Stavka nije spremljena."), why));
    if (!shell::tableUpdate(lineAlias, &why))
        return abandon(conn, forms::userWriteReport(QStringLiteral("Stavka nije spremljena: %1"), why));
    if (!storeTotals(conn, key, &why)) return abandon(conn, base::withDetail(QStringLiteral("Stavka nije spremljena."), why));
    if (!conn.commit()) return failed(base::withDetail(QStringLiteral("Stavka nije spremljena."), conn.lastError()));
    showStored(conn, headerAlias, key);
    SaveResult result;
    result.ok = true;
    if (totalApart)
        result.notices << QStringLiteral("Ukupno stavke nije osnovica + PDV; datoteka za knjigovodstvo neće primiti taj račun.");
    return result;
}

SaveResult deleteLine(engine::Connection &conn, const QString &headerKey, const QString &lineAlias, const QString &headerAlias)
{
    Cursor *c = engine::DataSession::current().cursor(lineAlias);
    if (!c) return failed(notOpen(lineAlias));
    if (c->eof() || c->recno() < 1 || c->recno() > c->heldCount()) {
        SaveResult nothing;
        nothing.ok = true;
        return nothing;
    }
    const int recno = c->recno();
    if (!c->deleteRow()) return failed(QStringLiteral("Stavka nije obrisana."));
    SaveResult result = saveLines(conn, headerKey, lineAlias, headerAlias);
    if (!result.ok) {
        c->recallAt(recno);
        return result;
    }
    // The deleted line's place goes to the line after it, or to the last one when it was the
    // last: left on the deleted row, the next delete did nothing and an edit took the typing
    // into a row no save writes.
    if (!c->eof()) c->skip(1);
    if (c->eof()) c->goBottom();
    return result;
}

} // namespace invoicing
