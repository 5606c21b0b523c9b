#pragma once

#include <QString>

namespace invoicing {

/// What the code lists give an invoice line of a service: the service's text, terms and amount,
/// its tariff's rate and tax kind, its exemption's percentage for that tax kind.
struct LineTerms {
    bool serviceFound = false;
    QString tekst, por_tar, id_porosl, sch_knj, sif_mje_t, cid_val;
    double osn_izn = 0;     ///< the service's amount for parties without a contract
    bool tariffFound = false;
    QString sifra_por;
    double por_stopa = 0;
    bool exemptionFound = false;
    QString exemptionText;  ///< the exemption's `tekst`
    double osl_stopa = 0;
};

/// The service of `serviceCode` (`DPUsluge`), then the tariff of its `por_tar`
/// (`DPPoreznaTarifa`), then the exemption of its `id_porosl` (`DPOslDav`) and the rate row of
/// the tariff's tax kind. Codes not found leave their part empty and 0.
LineTerms serviceTerms(const QString &serviceCode);

/// The rate and tax kind of a tariff (rule of the line's tariff field).
LineTerms tariffTerms(const QString &tariffCode);

/// The exemption's text and the percentage its rate rows give `taxKind` (rule of the line's
/// exemption field); a blank or unknown code gives 0.
LineTerms exemptionTerms(const QString &exemptionCode, const QString &taxKind);

} // namespace invoicing
