#pragma once

#include "engine/connection.h"

#include <QString>

#include <optional>
#include <vector>

namespace invoicing {

// The steps every write that touches an invoice shares, inside its transaction: the header
// row is updated first (so concurrent writers of one invoice queue behind each other), and the
// header's totals are set last, from the lines as stored.

/// Runs one statement of an invoice write, asking the connection's statement hook first (the
/// seam by which tests make a step fail). False with `error` when refused or failed.
bool runStep(engine::Connection &conn, const QString &sql, const std::vector<engine::Value> &params,
             QString *error, int *rowsAffected = nullptr);

/// Takes the write lock of a stored header row; false with `error` when it is not stored.
bool lockHeader(engine::Connection &conn, const QString &headerKey, QString *error);

/// Sets `uk_iznbp`, `uk_iznpor`, `uk_iznfak` to the sums (in whole cents) of `iznbp`,
/// `iznpor`, `iznos` over the header's stored lines, and `uk_iznpla` to `uk_iznfak` −
/// `uk_iznupl`. False with `error` when a step fails or a sum does not fit its field.
bool storeTotals(engine::Connection &conn, const QString &headerKey, QString *error);

/// A header's stored totals.
struct Totals {
    double net = 0;   ///< uk_iznbp
    double tax = 0;   ///< uk_iznpor
    double total = 0; ///< uk_iznfak
    double paid = 0;  ///< uk_iznupl
    double toPay = 0; ///< uk_iznpla
};
/// The stored totals of a header; nullopt when it is not stored or the query failed.
std::optional<Totals> storedTotals(engine::Connection &conn, const QString &headerKey);

/// An amount in whole cents, as sums of stored amounts are added.
qint64 cents(double amount);

} // namespace invoicing
