/*
 * Keeps a header's stored totals in step with its stored lines. The caller opens the transaction,
 * takes lockHeader before it writes lines, calls storeTotals after them and commits. Nothing here
 * begins, commits or rolls back, so a false result leaves the rollback to the caller. Updates go
 * through runStep, while the queries bypass the statement hook.
 */
#include "headertotals.h"

#include "lineamounts.h"

#include "engine/value.h"

#include <cmath>

namespace invoicing {

using engine::Value;

qint64 cents(double amount) { return qint64(engine::toUnits(amount, 2)); }

bool runStep(engine::Connection &conn, const QString &sql, const std::vector<Value> &params, QString *error, int *rowsAffected)
{
    // Without a hook the statement goes straight on; a hook that returns false stops it before it
    // is sent, and rowsAffected is then left untouched.
    if (const auto &hook = conn.statementHook(); hook && !hook(sql, params)) {
        if (error) *error = QStringLiteral("naredba je odbijena prije slanja");
        return false;
    }
    if (!conn.exec(sql, params, rowsAffected)) {
        if (error) *error = conn.lastError();
        return false;
    }
    return true;
}

bool lockHeader(engine::Connection &conn, const QString &headerKey, QString *error)
{
    // Setting the column to itself changes no value but is still a write, which takes the lock.
    // The count starts at -1 so that only a reported 0 is read as a missing header.
    int affected = -1;
    if (!runStep(conn, QStringLiteral("UPDATE faktura_z SET uk_iznupl = uk_iznupl WHERE uq_id = ?"),
                 {Value::text(headerKey)}, error, &affected))
        return false;
    if (affected == 0) {
        if (error) *error = QStringLiteral("zaglavlje fakture nije spremljeno ili ga je netko obrisao");
        return false;
    }
    return true;
}

bool storeTotals(engine::Connection &conn, const QString &headerKey, QString *error)
{
    const std::vector<Value> key{Value::text(headerKey)};
    const auto lines = conn.query(QStringLiteral("SELECT iznbp, iznpor, iznos FROM faktura_s WHERE id_parent = ?"), key);
    const auto header = conn.query(QStringLiteral("SELECT uk_iznupl FROM faktura_z WHERE uq_id = ?"), key);
    if (!lines || !header) {
        if (error) *error = conn.lastError();
        return false;
    }
    if (header->rows.empty()) {
        if (error) *error = QStringLiteral("zaglavlje fakture nije spremljeno ili ga je netko obrisao");
        return false;
    }
    // Each amount is rounded to cents before it is added, so many lines build up no fraction
    // error. A header without lines gets zeros here, and a paid amount of 50.00 then leaves -50.00
    // to pay.
    qint64 net = 0, tax = 0, total = 0;
    for (const auto &row : lines->rows) {
        net += cents(row[0].toNumber());
        tax += cents(row[1].toNumber());
        total += cents(row[2].toNumber());
    }
    const qint64 toPay = total - cents(header->rows.front().front().toNumber());
    std::vector<Value> params;
    // The order of this list must match the placeholders of the UPDATE below, with the key last.
    // All four values are checked before anything is written, so one that does not fit leaves
    // every stored total as it was.
    for (qint64 c : {net, tax, total, toPay}) {
        QString why;
        const auto kept = storedAmount(double(c) / 100.0, &why);
        if (!kept) {
            if (error) *error = QStringLiteral("zbroj stavki ne stane u polje zaglavlja: ") + why;
            return false;
        }
        params.push_back(Value::number(*kept, kAmountDecimals));
    }
    params.push_back(Value::text(headerKey));
    return runStep(conn,
                   QStringLiteral("UPDATE faktura_z SET uk_iznbp = ?, uk_iznpor = ?, uk_iznfak = ?, uk_iznpla = ? WHERE uq_id = ?"),
                   params, error);
}

std::optional<Totals> storedTotals(engine::Connection &conn, const QString &headerKey)
{
    const auto rows = conn.query(
        QStringLiteral("SELECT uk_iznbp, uk_iznpor, uk_iznfak, uk_iznupl, uk_iznpla FROM faktura_z WHERE uq_id = ?"),
        {Value::text(headerKey)});
    if (!rows || rows->rows.empty()) return std::nullopt;
    const auto &r = rows->rows.front();
    // The values fill the struct by position, so the SELECT must keep the order of its members.
    return Totals{r[0].toNumber(), r[1].toNumber(), r[2].toNumber(), r[3].toNumber(), r[4].toNumber()};
}

} // namespace invoicing
