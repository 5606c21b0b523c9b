#pragma once

#include "lineprice.h"

#include "engine/value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace invoicing {

/// A looked-up code-list record: its field names in upper case with their values; empty for an
/// emptied field or a code that was not found.
using CodeRecord = std::map<QString, engine::Value>;

/// The record of a code in a code list (`usluge`, `por_tarifa`, `osl_dav`) by its providers;
/// empty when the code is blank or names none.
CodeRecord serviceRecord(const QString &code);
CodeRecord tariffRecord(const QString &code);
CodeRecord exemptionRecord(const QString &code);

/// The values of the invoice line being entered, as its fields hold them.
struct LineFields {
    QString sifra, tekst, tekst_dom, por_tar, sifra_por, id_porosl, tx_porosl, sif_mje_t, cid_val, sch_knj;
    double por_stopa = 0, osl_stopa = 0, cijena = 0, kolicina = 0, iznbp = 0, iznpor = 0, iznos = 0;
};

/// The chain of an invoice line's field rules: service → tariff, unit, exemption, contract price;
/// tariff → rate → tax; exemption → percentage → tax; price × quantity → net → tax → total. Each
/// entry takes the field's looked-up record (where it has a lookup) and sets the fields it rules,
/// which set off their own rules in turn; a field whose own entry is pending (`pending`, the
/// field's unsaved-change flag) is left alone. `changed` lists the fields set, in order.
class LineRules {
public:
    /// The line's contract price (under the header's contract, in the invoice currency).
    using Pricer = std::function<LinePrice(const PriceLine &)>;
    /// Reads the record of a code: tariffs and exemptions the service's rule enters.
    using Reader = std::function<CodeRecord(const QString &code)>;

    LineRules(LineFields &fields, Pricer pricer, Reader tariffs = tariffRecord, Reader exemptions = exemptionRecord);

    /// Field names (lower case) whose own entry is pending.
    QSet<QString> pending;
    /// A foreign-currency invoice's lines keep the service's home text in `tekst_dom` and take
    /// the text of the invoice language `language` (from the service's `ino_txt`) where it has one.
    bool foreignTexts = false;
    QString language;
    /// With foreign texts, the service's home text is also kept in `tekst_dom`.
    bool keepDomesticText = true;

    void service(const CodeRecord &record);   ///< `sifra` entered
    void tariff(const CodeRecord &record);    ///< `por_tar` entered
    void rate();                              ///< `por_stopa` entered
    void exemption(const CodeRecord &record); ///< `id_porosl` entered
    void exemptionPercent();                  ///< `osl_stopa` entered
    void unit();                              ///< `sif_mje_t` entered
    void price();                             ///< `cijena` entered
    void quantity();                          ///< `kolicina` entered
    void net();                               ///< `iznbp` entered
    void tax();                               ///< `iznpor` entered

    /// Price and quantity may be entered: the line has a unit.
    bool priceEnabled() const { return !fields_.sif_mje_t.trimmed().isEmpty(); }
    /// The fields the rules set, in order (each once).
    const QStringList &changed() const { return changed_; }
    /// Notices for the user (a price that could not be converted, an amount too wide for its field).
    const QStringList &notices() const { return notices_; }

private:
    void mark(const char *field);
    bool free(const char *field) const { return !pending.contains(QString::fromLatin1(field)); }
    void setTax();
    double contractPrice();

    LineFields &fields_;
    Pricer pricer_;
    Reader tariffs_, exemptions_;
    QStringList changed_, notices_;
};

} // namespace invoicing
