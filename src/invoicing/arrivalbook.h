#pragma once

#include "booktext.h"

#include "engine/value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace engine {
class Connection;
class Cursor;
class DataSession;
} // namespace engine

namespace invoicing {

/// The groups the arrival book counts consignments in: foreign-forwarder id prefixes and
/// delivery terms. The forwarder prefixes are installation settings.
struct ArrivalBookGroups {
    QStringList obbPrefixes;  ///< column `OBB`
    QStringList avioPrefixes; ///< column `avio`
    QStringList exwTerms{QStringLiteral("EXW")};
    QStringList dafTerms{QStringLiteral("DAF")};
    QStringList dduTerms{QStringLiteral("CIF"), QStringLiteral("CIP"), QStringLiteral("CPT"),
                         QStringLiteral("FCA"), QStringLiteral("DDP"), QStringLiteral("DDU")};

    /// The groups of this installation (settings "Invoicing/arrivalBookObb", "OBB", and
    /// "Invoicing/arrivalBookAvio", "A300,A301").
    static ArrivalBookGroups installed();
};

/// The columns of the cursor `knjprisp`, the same for the empty book and the query's.
QString arrivalBookFieldList();

/// Where an arrival book read in parts stopped: the last day read whole (invalid: the undated
/// headers, which come first).
struct ArrivalBookPosition {
    QDate date;
};

/// The position after a row of the book (a row in the columns of `knjprisp`).
ArrivalBookPosition arrivalBookPosition(const std::vector<engine::Value> &row);

/// The arrival book's rows in the columns of `knjprisp`: one per header "ZBPOS" or "POJPOS"
/// dated in the period, its inbound consignments counted by group, ordered by date (the empty
/// date first), shortened position and key. The headers are read by date through its index,
/// whole days at a time: with `limit` > 0 the first days that hold at least `limit` headers
/// (the undated ones as one group), and with `after` only the days after that position (the
/// book is read on in chunks this way). Nullopt with `error` when a query fails.
std::optional<std::vector<std::vector<engine::Value>>>
arrivalBookRows(engine::Connection &conn, const BookPeriod &period, const ArrivalBookGroups &groups, QString *error = nullptr,
                int limit = 0, const std::optional<ArrivalBookPosition> &after = std::nullopt);

/// Creates the empty cursor `alias` in `session` (the book before the first query).
engine::Cursor *createEmptyArrivalBook(engine::DataSession &session, const QString &alias = QStringLiteral("knjprisp"));

/// Replaces the cursor `alias` with the book of the period (empty with `error` set when the
/// query fails); null only when the cursor cannot be created.
/// With `limit` > 0 the book's first days as `arrivalBookRows` reads them; `end`, when given,
/// receives the position after the last row read (nullopt for an empty book).
engine::Cursor *createArrivalBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                                  const ArrivalBookGroups &groups, QString *error = nullptr,
                                  const QString &alias = QStringLiteral("knjprisp"), int limit = 0,
                                  std::optional<ArrivalBookPosition> *end = nullptr);

} // namespace invoicing
