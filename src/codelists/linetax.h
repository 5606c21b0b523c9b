#pragma once

#include "engine/fielddef.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Connection;
}

namespace codelists {

/// The fields of one row of an exemption's memo `osl_dav`: tax-kind code C(10), exempt part of
/// the tax in percent N(6,2), exempt amount N(16,2).
const std::vector<engine::FieldDef> &exemptionRowFields();
/// The fields of one row of a service's memo `ino_txt`: language code C(10), text C(80).
const std::vector<engine::FieldDef> &foreignTextRowFields();

/// The exempt percentage an exemption's memo gives a tax kind: the `stopa` of its first row
/// whose code equals `taxKind` (trailing blanks ignored); 0 when no row does.
double exemptionPercent(const QString &exemptionMemo, const QString &taxKind);

/// A service's text in a language: the text of the first row of its memo `ino_txt` whose code
/// contains `langId` (blanks around it ignored), trailing blanks removed; nullopt when none does.
std::optional<QString> foreignText(const QString &foreignTextMemo, const QString &langId);

/// The tax of a document line by the line tax rule: `tax` not rounded, and `keptTax` as the
/// caller's two-decimal field is to keep it.
struct LineTax {
    double rate = 0;      ///< the tariff's rate in percent; 0 without a tariff
    QString taxKind;      ///< the tariff's tax kind, trailing blanks removed
    double exemption = 0; ///< the part of the tax waived, in percent
    double tax = 0;       ///< net × rate / 100 × (1 − exemption / 100), not rounded
    double amount = 0;    ///< net + tax
    /// The tax rounded half away from zero to the cent. For an amount, rate and percentage as
    /// fields hold them it is worked out exactly in whole numbers: the product `tax` keeps about
    /// 15 significant digits, and a tax within a few of them of half a cent (a net of hundreds
    /// of millions less an exemption of 33,33 %) was rounded the wrong way from it.
    double keptTax = 0;
};

/// The rule on values a caller already holds (a line's rate and exemption percentage).
LineTax lineTax(double net, double rate, double exemption);

/// The rule over the code lists: the rate and tax kind of the `por_tarifa` row whose code is
/// `tariffCode`, the percentage the `osl_dav` row of `exemptionCode` gives that tax kind. Codes
/// are found exactly (trailing blanks ignored), the first row in stored order; a blank or unknown
/// tariff gives rate 0, a blank or unknown exemption gives 0 %. Nullopt only when a query fails
/// (the connection's error says why).
std::optional<LineTax> lineTax(engine::Connection &conn, double net, const QString &tariffCode,
                               const QString &exemptionCode);

} // namespace codelists
