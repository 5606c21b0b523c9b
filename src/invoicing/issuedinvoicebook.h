#pragma once

#include "booktext.h"

#include "engine/value.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Connection;
class Cursor;
class DataSession;
} // namespace engine

namespace invoicing {

/// What the book of issued invoices is asked for: the period, all branches or the own one, and
/// the ticked groups of invoice kinds (none ticked: every kind, credit notes included).
struct IssuedInvoiceBookRequest {
    BookPeriod period;
    bool allBranches = false;
    bool avio = false; ///< "AWBFAKT", "AWBDEVFAKT"
    bool sped = false; ///< "SPEDFAKT", "SDEVFAKT"
    bool brod = false; ///< "WWBFAKT", "WWBDEVFAKT"
};

/// Rows the window reads of the book at once.
inline constexpr int kIssuedInvoiceBookFirstRows = kBookFirstRows;

/// The columns of the result cursor `knjizdfakt`, as a field list.
QString issuedInvoiceBookFieldList();

/// Where a book read in parts stopped: the currency (blank for none), date and key of the last
/// row read.
struct IssuedInvoiceBookPosition {
    QString currency;
    QDate date;
    QString key;
};

/// The position of a row of the book (a row in the columns of `knjizdfakt`).
IssuedInvoiceBookPosition issuedInvoiceBookPosition(const std::vector<engine::Value> &row);

/// The book's rows in the columns of `knjizdfakt`: one per invoice header of the period that
/// meets the branch and kind conditions, amounts summed over its lines in whole cents and
/// signed by the document (a credit note reduces every column), ordered by currency (none
/// first), then the empty date before the dates, then key. The headers are read in that order
/// through the index on currency, date and key, one currency at a time, then their lines summed
/// a chunk of headers at a time; with `limit` > 0 only `limit` rows, and with `after` only the
/// rows that come after that position (the book is read on in chunks this way). Nullopt with
/// `error` when a query fails.
std::optional<std::vector<std::vector<engine::Value>>>
issuedInvoiceBookRows(engine::Connection &conn, const IssuedInvoiceBookRequest &request, QString *error = nullptr,
                      int limit = 0, const std::optional<IssuedInvoiceBookPosition> &after = std::nullopt);

/// The empty cursor `alias` of the book in `session` (the book before the first query).
engine::Cursor *createEmptyIssuedInvoiceBook(engine::DataSession &session,
                                             const QString &alias = QStringLiteral("knjizdfakt"));

/// Replaces the cursor `alias` of `session` with the book (an empty book when the query
/// fails, with `error` set); null only when the cursor cannot be created. With `limit` > 0 the
/// book's first `limit` rows; `end`, when given, receives the position of the last row read
/// (nullopt for an empty book).
engine::Cursor *createIssuedInvoiceBook(engine::DataSession &session, engine::Connection &conn,
                                        const IssuedInvoiceBookRequest &request, QString *error = nullptr,
                                        const QString &alias = QStringLiteral("knjizdfakt"), int limit = 0,
                                        std::optional<IssuedInvoiceBookPosition> *end = nullptr);

} // namespace invoicing
