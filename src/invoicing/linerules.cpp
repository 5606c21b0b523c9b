/*
 * Recomputes the dependent fields of one invoice line when one of them is entered. Code-list
 * records are looked up by the free functions or handed in by the caller, and the rule methods
 * write their values straight into the caller's LineFields, which must outlive the LineRules.
 * Control runs down through direct calls to setTax and tax, which work from whatever net and
 * percentages the fields hold at that moment. A rule must therefore store its own value before it
 * calls the next one.
 */
#include "linerules.h"

#include "codelists/linetax.h"

#include "lineamounts.h"

#include "engine/cursor.h"
#include "engine/nadtext.h"
#include "engine/textprocs.h"
#include "pricing/recordprovider.h"
#include "engine/value.h"

#include <cmath>

namespace invoicing {

namespace {

// Copies the record into a map keyed by upper-case field name, so that the result stays usable
// after the provider and its session are gone. A blank code, a code the provider cannot make
// active, or an answer of UzmiZapis other than 1 gives an empty map.
CodeRecord recordOf(pricing::RecordProvider &provider, const QString &code)
{
    CodeRecord record;
    if (engine::rtrim(code).trimmed().isEmpty()) return record;
    if (provider.PostaviAktivniZapis(engine::rtrim(code)).isEmpty()) return record;
    QString packet;
    if (provider.UzmiZapis(packet) != 1) return record;
    const engine::Cursor *c = provider.session().cursor(QStringLiteral("czapis"));
    if (!c || c->eof()) return record;
    for (int f = 0; f < c->fieldCount(); ++f) record[c->fields()[std::size_t(f)].name.toUpper()] = c->valueAt(c->recno(), f);
    return record;
}

QString textOf(const CodeRecord &r, const char *name)
{
    const auto it = r.find(QString::fromLatin1(name));
    return it == r.end() ? QString() : engine::rtrim(it->second.toText());
}

double numberOf(const CodeRecord &r, const char *name)
{
    const auto it = r.find(QString::fromLatin1(name));
    return it == r.end() ? 0 : it->second.toNumber();
}

// Halves go away from zero: 10.125 becomes 10.13 and -10.125 becomes -10.13.
double cents(double v) { return engine::roundHalfAway(v, 2); }

/// The NAD text of a whole record, one "NAME=value" line per field; "=" for none.
QString nadOf(const CodeRecord &r)
{
    if (r.empty()) return QStringLiteral("=");
    QStringList lines;
    for (const auto &[name, value] : r) lines << name + QLatin1Char('=') + engine::rtrim(value.toText());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CodeRecord serviceRecord(const QString &code)
{
    pricing::DPUsluge provider;
    return recordOf(provider, code);
}

CodeRecord tariffRecord(const QString &code)
{
    pricing::DPPoreznaTarifa provider;
    return recordOf(provider, code);
}

CodeRecord exemptionRecord(const QString &code)
{
    pricing::DPOslDav provider;
    return recordOf(provider, code);
}

LineRules::LineRules(LineFields &fields, Pricer pricer, Reader tariffs, Reader exemptions)
    : fields_(fields), pricer_(std::move(pricer)), tariffs_(std::move(tariffs)), exemptions_(std::move(exemptions))
{
}

// Call this after the field has its new value, because the width check reads the field itself. The
// name is listed once, at its first setting, but the amount is checked again on every call.
void LineRules::mark(const char *field)
{
    const QString name = QString::fromLatin1(field);
    if (!changed_.contains(name)) changed_ << name;
    // An amount too wide for its field is refused where the line stores it, and its box keeps
    // the amount it had: the user is told why.
    const double *amount = name == QLatin1String("iznbp")    ? &fields_.iznbp
                           : name == QLatin1String("iznpor") ? &fields_.iznpor
                           : name == QLatin1String("iznos")  ? &fields_.iznos
                                                             : nullptr;
    QString why;
    if (amount && !storedAmount(*amount, &why) && !notices_.contains(why)) notices_ << why;
}

// The pricer sees only the service code, the quantity and the unit, so these must be current
// before the call. Without a pricer the price is 0.
double LineRules::contractPrice()
{
    if (!pricer_) return 0;
    PriceLine line;
    line.sifra = fields_.sifra;
    line.kolicina = fields_.kolicina;
    line.sif_mje_t = fields_.sif_mje_t;
    const LinePrice p = pricer_(line);
    if (!p.notice.isEmpty() && !notices_.contains(p.notice)) notices_ << p.notice;
    return cents(p.price);
}

void LineRules::service(const CodeRecord &record)
{
    // The tariff goes in before the exemption, so that the exemption's percentage is the one of
    // the new tariff's tax kind.
    if (!record.empty()) {
        fields_.tekst = textOf(record, "TEKST");
        if (foreignTexts) {
            if (keepDomesticText) {
                fields_.tekst_dom = fields_.tekst;
                mark("tekst_dom");
            }
            // A blank language, a record without INO_TXT or no text in that language leaves the
            // home text in place.
            if (!language.trimmed().isEmpty())
                if (const auto it = record.find(QStringLiteral("INO_TXT")); it != record.end())
                    if (const std::optional<QString> own = codelists::foreignText(it->second.toText(), language))
                        fields_.tekst = *own;
        }
        mark("tekst");
        fields_.por_tar = textOf(record, "POR_TAR");
        mark("por_tar");
        // This already works out a tax on the old net; the net() at the end of the method works it
        // out again once the price is known.
        tariff(tariffs_ ? tariffs_(fields_.por_tar) : CodeRecord{});
        fields_.sif_mje_t = textOf(record, "SIF_MJE_T");
        mark("sif_mje_t");
        unit();
        fields_.cid_val = textOf(record, "CID_VAL");
        mark("cid_val");
        fields_.id_porosl = textOf(record, "ID_POROSL");
        mark("id_porosl");
        exemption(exemptions_ ? exemptions_(fields_.id_porosl) : CodeRecord{});
        fields_.sch_knj = textOf(record, "SCH_KNJ");
        mark("sch_knj");
    }
    // The contract's price replaces the service's own amount.
    fields_.iznbp = contractPrice();
    mark("iznbp");
    net();
}

void LineRules::tariff(const CodeRecord &record)
{
    fields_.por_stopa = numberOf(record, "STOPA");
    fields_.sifra_por = textOf(record, "SIFRA_POR");
    mark("por_stopa");
    mark("sifra_por");
    rate();
}

void LineRules::rate() { setTax(); }

void LineRules::exemption(const CodeRecord &record)
{
    fields_.tx_porosl = nadOf(record);
    mark("tx_porosl");
    const auto memo = record.find(QStringLiteral("OSL_DAV"));
    fields_.osl_stopa = memo == record.end() ? 0 : exemptionPercentFor(memo->second.toText(), fields_.sifra_por);
    mark("osl_stopa");
    exemptionPercent();
}

void LineRules::exemptionPercent() { setTax(); }

void LineRules::unit() {}

void LineRules::price()
{
    // A pending net stops the chain here, so the tax and the total stay as they are too. Otherwise
    // a price of 12.50 and a quantity of 3 give a net of 37.50.
    if (!free("iznbp")) return;
    fields_.iznbp = cents(fields_.cijena * fields_.kolicina);
    mark("iznbp");
    net();
}

void LineRules::quantity()
{
    // Without a unit price the contract gives the net, and it is asked again because the quantity
    // is part of what the pricer receives.
    if (fields_.cijena == 0) {
        fields_.iznbp = contractPrice();
    } else {
        if (!free("iznbp")) return;
        fields_.iznbp = cents(fields_.kolicina * fields_.cijena);
    }
    mark("iznbp");
    net();
}

void LineRules::net() { setTax(); }

// The net, the rate and the exemption percentage all lead here. When the tax itself is pending,
// the total is left alone as well.
void LineRules::setTax()
{
    if (!free("iznpor")) return;
    // The tax of the net as the field keeps it, also when the net plus the tax is too wide for
    // the total's field: the store refuses that total, and the line never shows a tax of 0.
    fields_.iznpor = cents(codelists::lineTax(cents(fields_.iznbp), fields_.por_stopa, fields_.osl_stopa).keptTax);
    mark("iznpor");
    tax();
}

// Also the entry for a typed tax, so the total follows the tax in the field and not a computed
// one: 100.00 net and 20.00 tax give 120.00.
void LineRules::tax()
{
    if (!free("iznos")) return;
    fields_.iznos = cents(fields_.iznpor + fields_.iznbp);
    mark("iznos");
}

} // namespace invoicing
