// The VAT print data of stored consignments over the code lists' services, tariffs and
// exemptions, on both engines: columns by service code, the sums, what is not seen, and an
// amount too wide for its column.

#include "shipmentfixture.h"

#include "shipments/shipmentmemo.h"
#include "shipments/vatprintdata.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

namespace {

using namespace shipments;
using engine::Value;

std::string s(const QString &q) { return q.toStdString(); }

// Sets up one transport and the services that the VAT columns are computed from. The tests store
// consignments under that transport, let prepare() build the print cursor in the session, and read
// its columns by name.
class VatPrintDataTest : public ShipmentDbTest {
protected:
    void SetUp() override
    {
        ShipmentDbTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the inserts would run on a database that was not set up.
        if (HasFatalFailure()) return;
        add("por_tarifa", {{"sifra", txt("PDV25")}, {"sifra_por", txt("PDV")}, {"stopa", num(25)}});
        // The exemption's memo names the PDV charge in a padded field, followed by two amounts.
        // The service "19-2" below refers to it, and its VAT comes out as 0 although its tariff is
        // 25 percent.
        add("osl_dav", {{"sifra", txt("IZVOZ")}, {"osl_dav", Value::memo(QStringLiteral("PDV       /100,00/            0,00/\r"))}});
        for (const char *code : {"5", "6", "7", "12", "25"}) add("usluge", {{"sifra", txt(code)}, {"por_tar", txt("PDV25")}});
        add("usluge", {{"sifra", txt("19-2")}, {"por_tar", txt("PDV25")}, {"id_porosl", txt("IZVOZ")}});
        // The transport's key is kept because consignment() links its rows to it and prepare()
        // passes it on.
        transport = add("zbpos_z", {{"item_id", txt("POJPOS")}, {"oper_id", txt("ULAZ")}});
    }
    /// A stored consignment of the transport with its cost lines (code, net).
    Value consignment(const char *number, std::vector<std::pair<const char *, double>> lines)
    {
        std::vector<MemoRow> rows;
        for (auto [code, net] : lines) {
            MemoRow r;
            // The row starts with a blank value for each field, so the memo has its full set of
            // fields even though just the code and the net amount are filled in.
            for (const engine::FieldDef &f : costLineFields()) r.push_back(f.blank());
            r[0] = txt(code);
            r[1] = num(net);
            rows.push_back(r);
        }
        return add("pojpos_z", {{"uq_iduzbpos", transport}, {"id_pojpos", txt(number)}, {"brutto", num(10)},
                                {"tx_uvoz", Value::memo(QStringLiteral("NAZIV=Uvoznik"))},
                                {"obracun", Value::memo(writeMemoRows(rows, costLineFields()))}});
    }
    // Returns the cursor found under the print alias, or null when there is none. A failed
    // preparation is reported here without ending the test, so callers check the pointer before
    // they use it.
    engine::Cursor *prepare(const char *form, const Value &key)
    {
        QString error;
        EXPECT_TRUE(prepareVatPrintData(conn, session, QString::fromLatin1(form), key, transport, QDate(2024, 3, 1), &error))
            << s(error);
        return session.cursor(kVatPrintAlias);
    }
    double at(engine::Cursor *c, const char *field) { return c->value(QString::fromLatin1(field))->toNumber(); }

    engine::DataSession session;
    Value transport;
};

DBTEST_ON_BOTH_ENGINES(VatPrintDataTest);

TEST_P(VatPrintDataTest, EachServiceHasItsColumnsAndTheSumsChooseBetween19_1And19_2)
{
    // The cost lines cover a service given twice ("6"), an exempt one ("19-2"), one without a
    // column ("7") and an amount whose VAT must be rounded ("12").
    const Value key = consignment("P-1", {{"5", 100}, {"19-2", 200}, {"7", 1000}, {"12", 10.01}, {"6", 40}, {"6", 60}});
    // The code as the memo stores it, padded to its forty characters.
    ASSERT_TRUE(conn.query(QStringLiteral("SELECT obracun FROM pojpos_z WHERE uq_id = ?"), {key})->rows.front().front().toText().contains(
        QStringLiteral("12                                      /")));
    // A second cursor is made the selected one, so that the check below can tell whether the
    // preparation puts the selection back.
    session.create(QStringLiteral("other"), QStringLiteral("a I"));
    engine::Cursor *c = prepare("POJEDPTVDOK", key);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s(session.selectedAlias()), "other") << "the work area stays";
    ASSERT_EQ(c->visibleCount(), 1);
    EXPECT_EQ(s(c->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "P-1");
    EXPECT_EQ(c->value(QStringLiteral("datum_izrade"))->toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(s(c->value(QStringLiteral("tx_uvoz"))->toText()), "NAZIV=Uvoznik");
    struct Want {
        const char *field;
        double value;
    };
    // The first sums take the 19_1 column and the second ones 19_2: 100 + 100 + 10.01 + 0 = 210.01
    // against 100 + 100 + 10.01 + 200 = 410.01. Both VAT sums are 25 + 25 + 2.50 = 52.50, since
    // 19_2 is exempt. A quarter of 10.01 is 2.5025, stored as 2.50.
    const Want want[] = {
        {"izn_5", 100},    {"pdv_5", 25},      {"izn_19_2", 200}, {"pdv_19_2", 0}, {"izn_12", 10.01}, {"pdv_12", 2.50},
        {"izn_6", 100},    {"pdv_6", 25},      // the two lines of "6" add up
        {"izn_13", 0},     {"izn_19_1", 0},
        {"sumizn_1", 210.01}, {"sumizn_2", 410.01}, {"sumpdv_1", 52.50}, {"sumpdv_2", 52.50}, // "7" nowhere
    };
    for (const Want &w : want) EXPECT_NEAR(at(c, w.field), w.value, 1e-9) << w.field;
}

TEST_P(VatPrintDataTest, OnlyStoredRowsAreSeenAndTheTransportFormTakesAllOfItsConsignments)
{
    const Value first = consignment("P-1", {{"5", 100}});
    consignment("P-2", {{"5", 1}});
    // This consignment belongs to a second transport, so it must not be counted among the two
    // expected below.
    add("pojpos_z", {{"uq_iduzbpos", add("zbpos_z", {})}, {"id_pojpos", txt("DRUGI")}});
    // The transport form gets an empty consignment key; its rows are chosen by the transport
    // alone.
    engine::Cursor *all = prepare("ZBIRPTVDOK", Value());
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->visibleCount(), 2);
    all->goTop();
    EXPECT_EQ(s(all->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "P-1");

    // A consignment added and not saved yet has a key the table does not hold: nothing to print.
    const auto unsaved = conn.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(unsaved);
    engine::Cursor *none = prepare("POJEDPTVDOK", *unsaved);
    ASSERT_NE(none, nullptr);
    // An unknown key is no failure: the cursor exists and has no rows.
    EXPECT_EQ(none->visibleCount(), 0);
    EXPECT_FALSE(isVatPrintForm(QStringLiteral("POJEDOBAVPRIS")));
    // The form name is matched without regard to case, and a name with something after the known
    // part still counts.
    EXPECT_TRUE(isVatPrintForm(QStringLiteral("pojedptvdok2")));
}

TEST_P(VatPrintDataTest, AnAmountTooWideForItsColumnFailsNamingConsignmentAndService)
{
    // 9999999.99 still fits its column. The two lines of "6" would each fit as well, but their sum
    // of 10000000 does not, so the width has to be checked after lines of one service are added
    // up.
    const Value key = consignment("P-9", {{"5", 9999999.99}, {"6", 8000000}, {"6", 2000000}});
    QString error;
    EXPECT_FALSE(prepareVatPrintData(conn, session, QStringLiteral("POJEDPTVDOK"), key, transport, QDate(), &error));
    // After a failure there is no cursor under the alias, so nothing half-filled can be printed.
    EXPECT_EQ(session.cursor(kVatPrintAlias), nullptr);
    EXPECT_NE(error.indexOf(QStringLiteral("P-9")), -1) << s(error);
    EXPECT_NE(error.indexOf(QStringLiteral("usluga 6")), -1) << s(error);
}

} // namespace
