/*
 * Gathers what the code lists say about a service, a tariff or an exemption into a plain LineTerms
 * value. Each lookup opens its own provider, reads the fields through a cursor and copies them
 * out. serviceTerms chains the other two, feeding them the codes found in the service's record.
 */
#include "lineterms.h"

#include "lineamounts.h"

#include "engine/cursor.h"
#include "engine/value.h"
#include "pricing/recordprovider.h"

namespace invoicing {

namespace {

/// The provider's record of a code as the cursor its packet was written from; null when the
/// code names no record.
engine::Cursor *recordOf(pricing::RecordProvider &provider, const QString &code)
{
    // The cursor belongs to the provider's session, so the caller must keep the provider alive
    // while it reads. goTop puts it on the first record, wherever writing the packet left it.
    if (engine::rtrim(code).trimmed().isEmpty()) return nullptr;
    if (provider.PostaviAktivniZapis(engine::rtrim(code)).isEmpty()) return nullptr;
    QString packet;
    if (provider.UzmiZapis(packet) != 1) return nullptr;
    engine::Cursor *c = provider.session().cursor(QStringLiteral("czapis"));
    if (!c || !c->goTop() || c->eof()) return nullptr;
    return c;
}

QString textOf(const engine::Cursor &c, const char *field)
{
    const auto v = c.value(QString::fromLatin1(field));
    return v ? engine::rtrim(v->toText()) : QString();
}

double numberOf(const engine::Cursor &c, const char *field)
{
    // A field the cursor does not have counts as 0, just as textOf gives an empty text for it.
    const auto v = c.value(QString::fromLatin1(field));
    return v ? v->toNumber() : 0;
}

} // namespace

LineTerms tariffTerms(const QString &tariffCode)
{
    LineTerms t;
    pricing::DPPoreznaTarifa provider;
    if (const engine::Cursor *c = recordOf(provider, tariffCode)) {
        t.tariffFound = true;
        t.sifra_por = textOf(*c, "sifra_por");
        t.por_stopa = numberOf(*c, "stopa");
    }
    return t;
}

LineTerms exemptionTerms(const QString &exemptionCode, const QString &taxKind)
{
    LineTerms t;
    pricing::DPOslDav provider;
    if (const engine::Cursor *c = recordOf(provider, exemptionCode)) {
        t.exemptionFound = true;
        t.exemptionText = textOf(*c, "tekst");
        const auto memo = c->value(QStringLiteral("osl_dav"));
        t.osl_stopa = memo ? exemptionPercentFor(memo->toText(), taxKind) : 0;
    }
    return t;
}

LineTerms serviceTerms(const QString &serviceCode)
{
    LineTerms t;
    {
        pricing::DPUsluge provider;
        const engine::Cursor *c = recordOf(provider, serviceCode);
        // An unknown service ends here: no tariff or exemption is looked up and all three found
        // flags stay false.
        if (!c) return t;
        t.serviceFound = true;
        t.tekst = textOf(*c, "tekst");
        t.por_tar = textOf(*c, "por_tar");
        t.id_porosl = textOf(*c, "id_porosl");
        t.sch_knj = textOf(*c, "sch_knj");
        t.sif_mje_t = textOf(*c, "sif_mje_t");
        t.cid_val = textOf(*c, "cid_val");
        t.osn_izn = numberOf(*c, "osn_izn");
    }
    const LineTerms tariff = tariffTerms(t.por_tar);
    t.tariffFound = tariff.tariffFound;
    t.sifra_por = tariff.sifra_por;
    t.por_stopa = tariff.por_stopa;
    // The tariff has to be read first, because its sifra_por selects which percentage of the
    // exemption applies.
    const LineTerms exemption = exemptionTerms(t.id_porosl, t.sifra_por);
    t.exemptionFound = exemption.exemptionFound;
    t.exemptionText = exemption.exemptionText;
    t.osl_stopa = exemption.osl_stopa;
    return t;
}

} // namespace invoicing
