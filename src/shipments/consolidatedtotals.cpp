/*
 * Keeps a transport's stored totals and consignment count in step with its consignments by making
 * each save or delete one transaction. A consignment's change is the difference between its stored
 * and its new quantities; it is added to the header row first, which locks that row, and only then
 * are numbers checked, the consignment written or deleted and the rows counted. Deleting a whole
 * transport needs no totals, so it just removes the consignments and then the header. Failures
 * return early with the error text, and the transaction guard undoes what was done so far.
 */
#include "consolidatedtotals.h"

#include "consolidatednumber.h"
#include "engine/value.h"

#include <cmath>

namespace shipments {

namespace {

qint64 cents(double v) { return qint64(engine::toUnits(v, 2)); }

double orZero(const engine::Value &v) { return v.isNull() ? 0.0 : v.toNumber(); }

/// One transaction level that rolls back unless committed.
class Level {
public:
    // When begin fails, open_ is false and the destructor does not roll back a level that was
    // never opened.
    explicit Level(engine::Connection &conn) : conn_(conn), open_(conn.begin()) {}
    ~Level()
    {
        if (open_) conn_.rollback();
    }
    bool isOpen() const { return open_; }
    bool commit()
    {
        // Cleared before the commit, so the destructor never follows a commit with a rollback.
        open_ = false;
        return conn_.commit();
    }

private:
    engine::Connection &conn_;
    bool open_;
};

bool failed(engine::Connection &conn, QString *error)
{
    // The text is copied here, before the caller's Level goes out of scope, so the rollback cannot
    // replace it.
    if (error) *error = conn.lastError();
    return false;
}

/// Runs one write of the step; the connection's statement hook (the tests' seam for a server
/// failure) may refuse it before it is sent.
bool write(engine::Connection &conn, const QString &sql, const std::vector<engine::Value> &params, QString *error,
           int *affected = nullptr)
{
    if (const auto &hook = conn.statementHook(); hook && !hook(sql, params)) {
        if (error) *error = QStringLiteral("naredba je odbijena prije slanja");
        return false;
    }
    if (!conn.exec(sql, params, affected)) return failed(conn, error);
    return true;
}

} // namespace

HeaderTotalsChange totalsChange(const ConsignmentQuantities &previous, const ConsignmentQuantities &current)
{
    HeaderTotalsChange c;
    // Each gross becomes whole cents before the subtraction, so no binary fraction enters the
    // difference: from 10.25 to 12.50 is 1250 - 1025 = 225 cents.
    c.pristigloBruttoCents = cents(current.brutto) - cents(previous.brutto);
    // The difference is cut toward zero, not each value: from 0 to 2.5 packages adds 2, and back
    // from 2.5 to 0 takes 2 away.
    c.pristigloKoleta = qint64(std::trunc(current.brkoleta - previous.brkoleta));
    c.sklbruttoCents = cents(current.sklbrutto) - cents(previous.sklbrutto);
    c.sklbrkol = qint64(std::trunc(current.sklbrkol - previous.sklbrkol));
    return c;
}

std::optional<ConsignmentQuantities> storedQuantities(engine::Connection &conn, const ConsolidatedProfile &profile,
                                                      const engine::Value &key, QString *error)
{
    ConsignmentQuantities q;
    if (key.isNull()) return q;
    const auto rows = conn.query(
        QStringLiteral("SELECT brutto, brkoleta, sklbrutto, sklbrkol FROM %1 WHERE uq_id = ?").arg(profile.consignmentTable),
        {key});
    // A failed read must not pass for zeros: the consignment's full quantities would then be added
    // to totals that already contain them.
    if (!rows) {
        failed(conn, error);
        return std::nullopt;
    }
    // A new consignment has a key but no row yet. Zeros as its previous values make the change its
    // full quantities, so a gross of 120 adds 12000 cents.
    if (rows->rows.empty()) return q;
    const auto &r = rows->rows.front();
    q.brutto = orZero(r.at(0));
    q.brkoleta = orZero(r.at(1));
    q.sklbrutto = orZero(r.at(2));
    q.sklbrkol = orZero(r.at(3));
    return q;
}

bool addHeaderTotals(engine::Connection &conn, const ConsolidatedProfile &profile, const engine::Value &headerKey,
                     const HeaderTotalsChange &change, QString *error)
{
    // Written even when nothing changes: the update takes the header row's lock, which orders
    // this save after any other save of the same transport.
    const QString sql = QStringLiteral(
                            "UPDATE %1 SET pristiglo_brutto = COALESCE(pristiglo_brutto, 0) + ?, "
                            "pristiglo_koleta = COALESCE(pristiglo_koleta, 0) + ?, "
                            "sklbrutto = COALESCE(sklbrutto, 0) + ?, sklbrkol = COALESCE(sklbrkol, 0) + ? "
                            "WHERE uq_id = ?")
                            .arg(profile.headerTable);
    int affected = 0;
    if (!write(conn, sql,
                   {engine::Value::number(double(change.pristigloBruttoCents) / 100.0, 2),
                    engine::Value::integer(change.pristigloKoleta),
                    engine::Value::number(double(change.sklbruttoCents) / 100.0, 2), engine::Value::integer(change.sklbrkol),
                    headerKey},
               error, &affected))
        return false;
    // No row matched means the transport is not stored, for example because it was deleted
    // meanwhile. Refusing here keeps a consignment from being written for a missing transport.
    if (affected != 1) {
        if (error) *error = QStringLiteral("Prijevoz pošiljke više nije spremljen.");
        return false;
    }
    return true;
}

bool recountConsignments(engine::Connection &conn, const ConsolidatedProfile &profile, const engine::Value &headerKey,
                         QString *error)
{
    // A statement of its own, after the header row is held: it counts what the saves ordered
    // before this one committed.
    const auto rows = conn.query(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(profile.consignmentTable, profile.linkField), {headerKey});
    if (!rows || rows->rows.empty()) return failed(conn, error);
    const qint64 count = qint64(rows->rows.front().at(0).toNumber());
    // The count is set outright rather than raised or lowered by one, so saving an existing
    // consignment again leaves it as it was. It must run after the consignment's own write or
    // delete to include it.
    if (!write(conn, QStringLiteral("UPDATE %1 SET pristiglo_posiljki = ? WHERE uq_id = ?").arg(profile.headerTable),
               {engine::Value::integer(count), headerKey}, error))
        return false;
    return true;
}

ConsolidatedSaveResult saveConsolidatedConsignment(engine::Connection &conn, const ConsolidatedProfile &profile,
                                                   const ConsolidatedSave &save,
                                                   const std::function<bool(const QString &id, QString *error)> &writeConsignment)
{
    ConsolidatedSaveResult result;
    result.id = save.id;
    Level level(conn);
    if (!level.isOpen()) {
        result.error = conn.lastError();
        return result;
    }
    // Must come before writeConsignment: with 100 stored and 130 entered the change is 30, but
    // read after the write it would be 0.
    const auto previous = storedQuantities(conn, profile, save.consignmentKey, &result.error);
    if (!previous) return result;
    if (!addHeaderTotals(conn, profile, save.headerKey, totalsChange(*previous, save.quantities), &result.error))
        return result;
    // A typed number is left as the user entered it; only a proposed one may be replaced.
    if (save.idProposed) {
        // The header row is held now: a number another save stored for this transport is
        // visible, and no other save of it can store one until this one ends.
        const auto taken = consolidatedNumberTaken(conn, profile, save.headerKey, save.consignmentKey, save.id, &result.error);
        if (!taken) return result;
        if (*taken) {
            // No pending ids are passed, so stored numbers alone count. The next one follows the
            // highest and fills no gap: with "517/ 3" taken and 5 the highest, the consignment
            // gets "517/ 6".
            const auto highest = highestConsolidatedSequence(conn, profile, save.headerKey, save.position, {}, &result.error);
            if (!highest) return result;
            result.id = consolidatedNumber(save.position, *highest + 1);
            // With 99 already in use the next sequence, 100, does not fit in two characters, and
            // the whole save is refused.
            if (result.id.isEmpty()) {
                result.error = QStringLiteral("Prijevoz već ima %1 pošiljki: upišite broj pošiljke.").arg(kMaxConsolidatedSequence);
                return result;
            }
            if (save.idWidth > 0 && result.id.size() > save.idWidth) {
                result.error = consolidatedNumberTooWide(result.id);
                return result;
            }
            // Set before the consignment is written, so a later failure can return it together
            // with a new id. Neither is stored unless ok is true.
            result.renumbered = true;
        }
    }
    // Gets result.id, not save.id, since the number may just have been replaced. It runs inside
    // the open transaction, and returning false also undoes the totals added above.
    if (!writeConsignment(result.id, &result.error)) return result;
    if (!recountConsignments(conn, profile, save.headerKey, &result.error)) return result;
    if (!level.commit()) {
        result.error = conn.lastError();
        return result;
    }
    result.ok = true;
    return result;
}

bool deleteConsolidatedConsignment(engine::Connection &conn, const ConsolidatedProfile &profile,
                                   const engine::Value &headerKey, const engine::Value &consignmentKey, QString *error)
{
    Level level(conn);
    if (!level.isOpen()) return failed(conn, error);
    // Read before the delete, while the row still holds what has to leave the totals. If the row
    // is already gone, the zeros returned leave the totals unchanged and nothing is subtracted
    // twice.
    const auto stored = storedQuantities(conn, profile, consignmentKey, error);
    if (!stored) return false;
    // Empty current quantities turn the change negative: a stored gross of 100 and 4 packages give
    // -10000 cents and -4.
    if (!addHeaderTotals(conn, profile, headerKey, totalsChange(*stored, {}), error)) return false;
    if (!write(conn, QStringLiteral("DELETE FROM %1 WHERE uq_id = ?").arg(profile.consignmentTable), {consignmentKey}, error))
        return false;
    if (!recountConsignments(conn, profile, headerKey, error)) return false;
    if (!level.commit()) return failed(conn, error);
    return true;
}

bool deleteConsolidatedHeader(engine::Connection &conn, const ConsolidatedProfile &profile,
                              const engine::Value &headerKey, QString *error)
{
    Level level(conn);
    if (!level.isOpen()) return failed(conn, error);
    // Consignments go first, so at no step do they link to a header that is already deleted.
    if (!write(conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(profile.consignmentTable, profile.linkField), {headerKey}, error))
        return false;
    // The number of deleted rows is not checked, so a transport that is already gone counts as
    // deleted.
    if (!write(conn, QStringLiteral("DELETE FROM %1 WHERE uq_id = ?").arg(profile.headerTable), {headerKey}, error))
        return false;
    if (!level.commit()) return failed(conn, error);
    return true;
}

} // namespace shipments
