// The scheme provider and the record providers on both engines: finding by code, the record XML
// packet read back into a cursor of the same fields, types and values, and the merged
// consignment object.

#include "pricingfixture.h"

#include "pricing/recordprovider.h"
#include "pricing/schemeobracuna.h"
#include "pricing/servicequery.h"

#include "engine/cursor.h"
#include "engine/cursorxmlio.h"

#include <memory>

using namespace pricing;

namespace {

class ProvidersTest : public PricingDbTest {
protected:
    void SetUp() override
    {
        PricingDbTest::SetUp();
        if (HasFatalFailure()) return;
        addCodeLists();
        addSchemes();
        addShipments();
    }

    /// The cursor a caller makes of a packet, in a data session of the test.
    engine::Cursor *readBack(const QString &packet, const QString &alias = QStringLiteral("c_back"))
    {
        QString error;
        engine::Cursor *c = engine::xmlToCursor(callerSession, packet, alias, &error);
        EXPECT_NE(c, nullptr) << error.toStdString();
        return c;
    }

    engine::DataSession callerSession;
};

DBTEST_ON_BOTH_ENGINES(ProvidersTest);

struct Lookup {
    std::function<std::unique_ptr<RecordProvider>()> make;
    const char *code;
    bool found;
    const char *field; ///< a field the packet then holds
    const char *value; ///< its value, trailing blanks removed
};

TEST_P(ProvidersTest, EachProviderFindsTheFirstRecordWhoseCodeEqualsTheGivenOne)
{
    const auto usluge = [] { return std::make_unique<DPUsluge>(); };
    const auto rivora = [] { return std::make_unique<DPRivora>(); };
    const std::vector<Lookup> cases{
        // Two services with one code: the one stored first.
        {usluge, "PRIJEVOZ", true, "tekst", "Prijevoz robe"},
        {usluge, "PRIJEVOZ      ", true, "tekst", "Prijevoz robe"},
        {usluge, "CARINJENJE", true, "por_tar", "PDV0"},
        // Codes are not prefixes, and letter case counts.
        {usluge, "PRIJEV", false, "", ""},
        {usluge, "prijevoz", false, "", ""},
        {usluge, "NEMA", false, "", ""},
        {usluge, "", false, "", ""},
        {[] { return std::make_unique<DPPoreznaTarifa>(); }, "PDV25", true, "stopa", "25,00"},
        {[] { return std::make_unique<DPPorezi>(); }, "PDV", true, "tekst", "Porez na dodanu vrijednost"},
        {[] { return std::make_unique<DPOslDav>(); }, "IZVOZ", true, "tekst", "Oslobođeno - izvoz"},
        {[] { return std::make_unique<DPSchemeKnjizenja>(); }, "SK1", true, "sch_scope", "FAK"},
        {[] { return std::make_unique<DPPosiljka>(); }, "2024-002", true, "inosped_pozicija", "KUP-78"},
        {[] { return std::make_unique<DPPosiljka>(); }, "2024", false, "", ""},
        // Partners exactly: "KUPAC" is not "KUPAC d.o.o.", trailing blanks aside.
        {rivora, "KUPAC", true, "osoba_1", "Ana Horvat"},
        {rivora, "KUPAC   ", true, "osoba_1", "Ana Horvat"},
        {rivora, "KUPAC d.o.o.", true, "osoba_1", "Ivo Ivić"},
        {rivora, "KUPA", false, "", ""},
        {rivora, "Kupac", false, "", ""},
    };
    for (const Lookup &c : cases) {
        std::unique_ptr<RecordProvider> p = c.make();
        const std::string label = p->name().toStdString() + "/" + c.code;
        const QString key = p->PostaviAktivniZapis(QString::fromUtf8(c.code));
        EXPECT_EQ(key, p->zapisid) << label;
        EXPECT_EQ(key.isEmpty(), !c.found) << label;
        EXPECT_EQ(p->zapisozn, c.found ? engine::rtrim(QString::fromUtf8(c.code)) : QString()) << label;
        QString packet = QStringLiteral("untouched");
        const int count = p->UzmiZapis(packet);
        EXPECT_EQ(count, c.found ? 1 : 0) << label;
        engine::Cursor *back = readBack(packet);
        ASSERT_NE(back, nullptr) << label;
        EXPECT_EQ(back->recordCount(), count) << label;
        if (c.found) {
            back->goTop();
            const auto v = back->value(QString::fromUtf8(c.field));
            ASSERT_TRUE(v.has_value()) << label;
            EXPECT_EQ(engine::rtrim(engine::valueText(*v)), QString::fromUtf8(c.value)) << label;
            EXPECT_EQ(pricing::keyText(*back->value(QStringLiteral("uq_id"))), key) << label;
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ProvidersTest, ThePacketCarriesEveryFieldWithItsTypeWidthAndValue)
{
    DPPosiljka p;
    ASSERT_FALSE(p.PostaviAktivniZapis(QStringLiteral("2024-001")).isEmpty());
    QString packet;
    ASSERT_EQ(p.UzmiZapis(packet), 1);
    // An empty value is a start tag and an end tag, never an empty-element tag.
    EXPECT_TRUE(packet.contains(QStringLiteral("<tx_koris></tx_koris>"))) << packet.toStdString();
    EXPECT_FALSE(packet.contains(QStringLiteral("<tx_koris/>")));
    engine::Cursor *back = readBack(packet);
    ASSERT_NE(back, nullptr);

    // The same columns as the table's definition, in its order.
    const auto columns = conn.tableColumns(QStringLiteral("pojpos_z"));
    ASSERT_TRUE(columns.has_value());
    ASSERT_EQ(back->fieldCount(), int(columns->size()));
    for (std::size_t i = 0; i < columns->size(); ++i) {
        const engine::FieldDef &want = (*columns)[i];
        const engine::FieldDef &got = back->fields()[i];
        EXPECT_EQ(got.name.toLower(), want.name.toLower());
        EXPECT_EQ(got.type, want.type) << want.name.toStdString();
        if (want.type == engine::Type::Character || want.type == engine::Type::Numeric) {
            EXPECT_EQ(got.width, want.width) << want.name.toStdString();
            EXPECT_EQ(got.decimals, want.decimals) << want.name.toStdString();
        }
    }
    // And the values, texts at their full width with the trailing blanks.
    back->goTop();
    EXPECT_EQ(back->value(QStringLiteral("id_pojpos"))->toText(), QStringLiteral("2024-001            "));
    EXPECT_EQ(back->value(QStringLiteral("id_koris"))->toText(), QString(40, QLatin1Char(' ')));
    EXPECT_DOUBLE_EQ(back->value(QStringLiteral("brutto"))->toNumber(), 1250.5);
    EXPECT_TRUE(back->value(QStringLiteral("adr"))->toBool());
    EXPECT_EQ(back->value(QStringLiteral("ci_pr_datum"))->toDate(), QDate(2024, 1, 12));
    EXPECT_TRUE(back->value(QStringLiteral("ci_gr_kontbr"))->toText().trimmed().isEmpty());
    EXPECT_EQ(back->value(QStringLiteral("uq_iduzbpos"))->toText(), incoming.toText());
    // A memo comes back whole, with its CR LF, CR and LF line ends.
    EXPECT_EQ(back->value(QStringLiteral("opirobe"))->toText(), QStringLiteral("prvi\r\ndrugi\rtreći\nčetvrti"));

    // The provider's own cursor is left in its own data session, not in the caller's.
    EXPECT_NE(p.session().cursor(QStringLiteral("czapis")), nullptr);
    EXPECT_EQ(callerSession.cursor(QStringLiteral("czapis")), nullptr);
}

TEST_P(ProvidersTest, TheActiveRecordIsReadAgainAtEachCall)
{
    DPUsluge p;
    ASSERT_FALSE(p.PostaviAktivniZapis(QStringLiteral("CARINJENJE")).isEmpty());
    run(QStringLiteral("UPDATE usluge SET tekst = 'Carinjenje robe' WHERE sifra = 'CARINJENJE'"));
    QString packet;
    ASSERT_EQ(p.UzmiZapis(packet), 1);
    engine::Cursor *back = readBack(packet);
    ASSERT_NE(back, nullptr);
    back->goTop();
    EXPECT_EQ(engine::rtrim(back->value(QStringLiteral("tekst"))->toText()), QStringLiteral("Carinjenje robe"));

    // Deleted meanwhile: nothing is handed out, and the packet has no row.
    run(QStringLiteral("DELETE FROM usluge WHERE sifra = 'CARINJENJE'"));
    EXPECT_EQ(p.UzmiZapis(packet), 0);
    back = readBack(packet);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->recordCount(), 0);
}

TEST_P(ProvidersTest, TheSchemeProviderHandsOutTheLinesOfTheFirstSchemeOfTheCode)
{
    schemeobracuna s;
    const QString id = s.setactivescheme(QStringLiteral("SH1 "));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(s.schemeid, id);
    EXPECT_EQ(s.scheme_ozn, QStringLiteral("SH1"));
    QString packet;
    ASSERT_EQ(s.getallschsta(packet), 3);
    engine::Cursor *lines = readBack(packet);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->recordCount(), 3);
    const char *services[] = {"PRIJEVOZ", "CARINJENJE", "SKLADISTE"};
    const char *parties[] = {"#UVOZNIK#", "#PRIMATELJ#", "#OTPREMNIK#"};
    const double types[] = {2, 1, 1};
    const double amounts[] = {0, 35, 12.5};
    lines->goTop();
    for (int i = 0; i < 3; ++i, lines->skip()) {
        EXPECT_EQ(engine::rtrim(lines->value(QStringLiteral("ozn_stavke"))->toText()), QString::fromUtf8(services[i]));
        EXPECT_EQ(engine::rtrim(lines->value(QStringLiteral("tip_stranke"))->toText()), QString::fromUtf8(parties[i]));
        EXPECT_DOUBLE_EQ(lines->value(QStringLiteral("obr_type"))->toNumber(), types[i]);
        EXPECT_DOUBLE_EQ(lines->value(QStringLiteral("osn_izn"))->toNumber(), amounts[i]);
    }
    EXPECT_NE(s.session().cursor(QStringLiteral("cstavke")), nullptr);

    // Two schemes of one code: the first stored; a scheme without lines; no scheme at all.
    ASSERT_FALSE(s.setactivescheme(QStringLiteral("DVIJE")).isEmpty());
    ASSERT_EQ(s.getallschsta(packet), 1);
    lines = readBack(packet);
    ASSERT_NE(lines, nullptr);
    lines->goTop();
    EXPECT_EQ(engine::rtrim(lines->value(QStringLiteral("ozn_stavke"))->toText()), QStringLiteral("PRVA"));

    ASSERT_FALSE(s.setactivescheme(QStringLiteral("PRAZNA")).isEmpty());
    EXPECT_EQ(s.getallschsta(packet), 0);
    lines = readBack(packet);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->recordCount(), 0);
    EXPECT_GT(lines->fieldCount(), 10);

    EXPECT_TRUE(s.setactivescheme(QStringLiteral("NEMA")).isEmpty());
    EXPECT_TRUE(s.schemeid.isEmpty());
    EXPECT_TRUE(s.scheme_ozn.isEmpty());
    EXPECT_EQ(s.getallschsta(packet), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ProvidersTest, TheConsignmentObjectIsItsHeaderFirstThenWhatOnlyTheConsignmentHas)
{
    DPPosiljka p;
    // Both links: the incoming header. Fields of one name carry the header's values.
    ASSERT_FALSE(p.PostaviAktivniZapis(QStringLiteral("2024-001")).isEmpty());
    const engine::PropertyBag both = p.UzmiObjekt();
    EXPECT_EQ(both.value(QStringLiteral("uq_id")).toText(), incoming.toText());
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("oper_id")).toText()), QStringLiteral("ULAZ"));
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("inosped_pozicija")).toText()), QStringLiteral("HDR-IN"));
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("vozilo_regbr")).toText()), QStringLiteral("ZG-123-AB"));
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("pozicija")).toText()), QStringLiteral("OBB-2024-001"));
    EXPECT_EQ(both.value(QStringLiteral("prev_tx")).toText(), QStringLiteral("SKR_NAZIV=PREVOZNIK\rNAZIV=Prijevoz d.o.o."));
    // ... then the consignment's own fields, and its position as the customer's.
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("id_pojpos")).toText()), QStringLiteral("2024-001"));
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("id_uvoz")).toText()), QStringLiteral("KUPAC"));
    EXPECT_EQ(both.value(QStringLiteral("opirobe")).toText(), QStringLiteral("prvi\r\ndrugi\rtreći\nčetvrti"));
    EXPECT_EQ(engine::rtrim(both.value(QStringLiteral("pozicija_kupca")).toText()), QStringLiteral("KUP-77"));
    EXPECT_TRUE(both.value(QStringLiteral("adr")).toBool());

    // Only the outgoing link: the outgoing header.
    ASSERT_FALSE(p.PostaviAktivniZapis(QStringLiteral("2024-002")).isEmpty());
    const engine::PropertyBag out = p.UzmiObjekt();
    EXPECT_EQ(out.value(QStringLiteral("uq_id")).toText(), outgoing.toText());
    EXPECT_EQ(engine::rtrim(out.value(QStringLiteral("inosped_pozicija")).toText()), QStringLiteral("HDR-OUT"));
    EXPECT_EQ(engine::rtrim(out.value(QStringLiteral("pozicija_kupca")).toText()), QStringLiteral("KUP-78"));

    // No header (no link, or a link to a row that is gone), no consignment: no members.
    for (const char *code : {"2024-003", "2024-004", "2024-999"}) {
        p.PostaviAktivniZapis(QString::fromUtf8(code));
        EXPECT_TRUE(p.UzmiObjekt().isEmpty()) << code;
    }

    // The partner object.
    DPRivora r;
    ASSERT_FALSE(r.PostaviAktivniZapis(QStringLiteral("KUPAC")).isEmpty());
    const engine::PropertyBag partner = r.UzmiObjekt();
    EXPECT_EQ(engine::rtrim(partner.value(QStringLiteral("osoba_1")).toText()), QStringLiteral("Ana Horvat"));
    EXPECT_EQ(engine::rtrim(partner.value(QStringLiteral("naziv")).toText()), QStringLiteral("Kupac d.o.o."));
    EXPECT_TRUE(partner.has(QStringLiteral("skr_naziv")));
    r.PostaviAktivniZapis(QStringLiteral("NITKO"));
    EXPECT_TRUE(r.UzmiObjekt().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
