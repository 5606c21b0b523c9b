#pragma once

#include "consolidatedprofile.h"

#include "engine/connection.h"

#include <functional>
#include <optional>

namespace shipments {

/// The quantities of one consignment that the transport's totals follow.
struct ConsignmentQuantities {
    double brutto = 0;    ///< arrived gross
    double brkoleta = 0;  ///< arrived packages
    double sklbrutto = 0; ///< gross unloaded into the warehouse
    double sklbrkol = 0;  ///< packages unloaded into the warehouse
};

/// What a consignment's change adds to the transport's four totals: gross in cents, packages
/// as whole numbers.
struct HeaderTotalsChange {
    qint64 pristigloBruttoCents = 0;
    qint64 pristigloKoleta = 0;
    qint64 sklbruttoCents = 0;
    qint64 sklbrkol = 0;
    bool isZero() const { return !pristigloBruttoCents && !pristigloKoleta && !sklbruttoCents && !sklbrkol; }
};

/// The totals' change when a consignment goes from `previous` (its stored values) to `current`:
/// the gross differences exact to the cent, the whole part of the package differences.
HeaderTotalsChange totalsChange(const ConsignmentQuantities &previous, const ConsignmentQuantities &current);

/// The consignment's stored quantities (each 0 when null); all 0 when `key` is null or no row
/// holds it. nullopt when the row cannot be read.
std::optional<ConsignmentQuantities> storedQuantities(engine::Connection &conn, const ConsolidatedProfile &profile,
                                                      const engine::Value &key, QString *error = nullptr);

/// Adds `change` to the stored totals of the transport `headerKey` as relative updates of its
/// row (`x = x + ?`): they never conflict with another workstation's, and they hold the row
/// until the transaction ends, which orders the saves of one transport.
bool addHeaderTotals(engine::Connection &conn, const ConsolidatedProfile &profile, const engine::Value &headerKey,
                     const HeaderTotalsChange &change, QString *error = nullptr);

/// Stores the count of the transport's stored consignments in `pristiglo_posiljki`.
bool recountConsignments(engine::Connection &conn, const ConsolidatedProfile &profile, const engine::Value &headerKey,
                         QString *error = nullptr);

/// The input of a consignment save's transport step.
struct ConsolidatedSave {
    engine::Value headerKey;      ///< the transport
    engine::Value consignmentKey; ///< the consignment's key (drawn already for a new one)
    QString position;             ///< the transport's position, for a renumbering
    QString id;                   ///< the consignment's number as it stands
    bool idProposed = false;      ///< the number was proposed by the window, not typed
    int idWidth = 0;              ///< the width of the number's field; 0 = not limited
    ConsignmentQuantities quantities;
};

/// What a consignment save's transport step did.
struct ConsolidatedSaveResult {
    bool ok = false;
    QString error;
    QString id;              ///< the number stored (replaced when it was proposed and taken)
    bool renumbered = false; ///< the proposed number was taken meanwhile and was replaced
};

/// Saves one consignment with its transport in one transaction: the stored quantities are read,
/// the totals are added to the header row (which holds it), a proposed number that another
/// workstation stored meanwhile is replaced by the next free one (the save is refused when that
/// one is wider than `idWidth`, never cut), `writeConsignment(id)` writes
/// the consignment's buffered changes, and the count is taken afresh. Any failure rolls all of it
/// back: no total is changed.
ConsolidatedSaveResult saveConsolidatedConsignment(engine::Connection &conn, const ConsolidatedProfile &profile,
                                                   const ConsolidatedSave &save,
                                                   const std::function<bool(const QString &id, QString *error)> &writeConsignment);

/// Deletes one consignment in one transaction: its stored gross and packages leave the four
/// totals and the count is taken afresh.
bool deleteConsolidatedConsignment(engine::Connection &conn, const ConsolidatedProfile &profile,
                                   const engine::Value &headerKey, const engine::Value &consignmentKey,
                                   QString *error = nullptr);

/// Deletes a transport and its consignments in one transaction: a failure keeps all of them.
bool deleteConsolidatedHeader(engine::Connection &conn, const ConsolidatedProfile &profile,
                              const engine::Value &headerKey, QString *error = nullptr);

} // namespace shipments
