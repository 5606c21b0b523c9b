#pragma once

#include "consolidatedprofile.h"

#include "engine/connection.h"

#include <QStringList>

#include <optional>

namespace shipments {

/// The highest sequence a consignment number of a transport can hold (two characters).
inline constexpr int kMaxConsolidatedSequence = 99;

/// A consignment's number: the trimmed position, "/" and the sequence right-aligned in two
/// characters ("517/ 1", "517/10"); empty when the sequence does not fit (below 1 or above 99).
QString consolidatedNumber(const QString &position, int sequence);

/// The notice for a composed number wider than the field it would be stored in: the number is
/// never cut to fit, the user shortens the position.
QString consolidatedNumberTooWide(const QString &number);

/// The sequence of `id` when it is a number of this position ("517/ 3" → 3), else 0.
int consolidatedSequenceOf(const QString &position, const QString &id);

/// The highest sequence in use among the transport's stored consignments and the pending ids
/// of this window; nullopt when the stored ones cannot be read.
std::optional<int> highestConsolidatedSequence(engine::Connection &conn, const ConsolidatedProfile &profile,
                                               const engine::Value &headerKey, const QString &position,
                                               const QStringList &pendingIds, QString *error = nullptr);

/// Whether another stored consignment of the transport (not `consignmentKey`) holds `id`.
std::optional<bool> consolidatedNumberTaken(engine::Connection &conn, const ConsolidatedProfile &profile,
                                            const engine::Value &headerKey, const engine::Value &consignmentKey,
                                            const QString &id, QString *error = nullptr);

} // namespace shipments
