#pragma once

#include "documentkinds.h"

#include "engine/connection.h"
#include "engine/datasession.h"

#include <QDate>
#include <QString>

#include <optional>

namespace invoicing {

/// The rate at which the prints of a foreign-currency invoice give its kuna.
struct KunaRate {
    double rate = 0; ///< kuna for one unit of the invoice currency; 0: no real rate, no kuna printed
    QString text;    ///< "1 EUR = 7,534500 Kn (HNB, 30.12.2022)": rate, bank and date; empty without a rate
    QString missing; ///< why there is none ("Nema tečaja HNB na dan 30.12.2022"); empty with a rate
};

/// The print data of an invoice window: read-only result cursors of the stored rows, built in
/// the window's data session for one print form and closed again after it.
///   `zaglavlje`  the stored `faktura_z` row of the header (every field; `hnbtecaj` after them
///                for the foreign-currency invoice; then, on every foreign-currency kind, the
///                kuna rate of all its prints `kn_tecaj`, `kn_tekst` and `kn_nema` of `KunaRate`);
///   `stavke`     its stored lines, `osl_stopa` descending, then `id_porosl`, then key;
///   `pdvrekap`   the VAT recap of those lines, one row per exemption and tax rate (in the
///                lines' exemption order, then rate descending): `por_stopa`, `osl_stopa`,
///                `id_porosl` and the sums `iznbp`, `iznpor`, `iznos` (in cents).
class InvoicePrintData {
public:
    /// For one of the kind's own print forms (the id compared trimmed) builds the cursors of the
    /// header `headerKey` (no rows for an empty key or a header never saved) and answers true,
    /// or false when a query failed (nothing is left open). Any other form gets nothing and
    /// true.
    static bool openprintdata(engine::Connection &conn, engine::DataSession &session, const QString &itemId,
                              const QString &headerKey, const QString &formId);
    /// For one of the kind's own print forms closes the print cursors that are open; true.
    static bool closeprintdata(engine::DataSession &session, const QString &itemId, const QString &formId);

    /// The rate of one unit of a currency in the latest list of the national bank on or before
    /// `date`; 0 without a date, a list or a rate row.
    static double nationalRate(const QString &nid, const QString &cid, const QDate &date);

    /// The kuna rate of a foreign-currency invoice's prints: the national bank's rate of the
    /// invoice date for a kind whose print carries it ("SDEVFAKT" and its variants), else the
    /// rate stored with the invoice by its bank (the waybill kinds); the line print "SPECDEVFAKT" of either
    /// takes the same. Only a real rate counts: no list, no rate row or no stored rate gives 0
    /// and the reason.
    static KunaRate kunaRate(const std::optional<DocumentKind> &kind, const QString &nid, const QString &cid,
                             const QString &bank, double storedRate, const QDate &date);

    /// The print-form list of a foreign-currency invoice rewritten by its position: "SDEVFAKT"
    /// becomes "SDEVFAKTAVIO" when the position's first non-blank character is "3" or "4",
    /// "SDEVFAKTBROD" when it is "7"; any other position leaves the list as it is.
    static QString formsForPosition(const QString &forms, const QString &pozicija);
};

} // namespace invoicing
