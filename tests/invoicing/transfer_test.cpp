// A picked consignment's cost lines of the invoice's customer become the invoice's lines at the
// header's save, once, only in the header the work list was built for, converted into a foreign
// invoice currency by the header's bank; a transfer that cannot happen writes nothing and waits.

#include "exactcents.h"
#include "invoicefixture.h"

#include "invoicing/invoicesave.h"
#include "invoicing/transfer.h"
#include "invoicing/worklist.h"

namespace {

using invoicing::saveHeaders;
using invoicing::WorkList;

class TransferTest : public InvoiceDbTest {
protected:
    /// A consignment with importer X, consignee K, sender Y, forwarder O and foreign forwarder I,
    /// and the cost lines given (memo rows of the cost calculation).
    static engine::PropertyBag consignment(const char *costLines)
    {
        engine::PropertyBag c;
        c.set(QStringLiteral("ID_UVOZ"), txt("X"));
        c.set(QStringLiteral("ID_KORIS"), txt("K"));
        c.set(QStringLiteral("ID_POSILJ"), txt("Y"));
        c.set(QStringLiteral("ID_OTPR"), txt("O"));
        c.set(QStringLiteral("ID_INOOTPR"), txt("I"));
        c.set(QStringLiteral("OBRACUN"), memo(costLines));
        return c;
    }

    static constexpr const char *kXY = "PRIJEVOZ/100,00/0,00/0,00/0,00/0,0000/0,0000/#UVOZNIK#/U-EUR/.f./\r"
                                       "CARINJENJE/50,00/0,00/0,00/0,00/0,0000/0,0000/#POSILJALAC#//.t./\r";

    /// A header saved with the given fields; its key.
    QString savedHeader(std::vector<Col> cols)
    {
        const QString key = appendHeader(std::move(cols));
        const auto r = saveHeaders(conn, QStringLiteral("faktura_z"));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return key;
    }

    /// Sets a field of the current header and saves it with the work list.
    invoicing::SaveResult saveWith(std::optional<WorkList> &list, const char *field, const engine::Value &value)
    {
        EXPECT_TRUE(headers().replace(QString::fromLatin1(field), value));
        return saveHeaders(conn, QStringLiteral("faktura_z"), &list);
    }

    struct Line {
        QString sifra, tekst, porTar, txPorosl;
        double osl = 0;
        qint64 net = 0, tax = 0, total = 0;
        qint64 quantity = 0, price = 0; ///< in ten-thousandths and in cents
    };
    std::vector<Line> storedLines(const QString &key)
    {
        std::vector<Line> out;
        const auto rows = conn.query(QStringLiteral("SELECT sifra, tekst, por_tar, tx_porosl, osl_stopa, iznbp, iznpor, iznos, "
                                                    "kolicina, cijena FROM faktura_s WHERE id_parent = ? ORDER BY uq_id"),
                                     {engine::Value::text(key)});
        EXPECT_TRUE(rows.has_value()) << conn.lastError().toStdString();
        if (!rows) return out;
        for (const auto &r : rows->rows)
            out.push_back({engine::rtrim(r[0].toText()), engine::rtrim(r[1].toText()), engine::rtrim(r[2].toText()),
                           r[3].toText(), r[4].toNumber(), qint64(std::llround(r[5].toNumber() * 100)),
                           qint64(std::llround(r[6].toNumber() * 100)), qint64(std::llround(r[7].toNumber() * 100)),
                           qint64(std::llround(r[8].toNumber() * 10000)), qint64(std::llround(r[9].toNumber() * 100))});
        return out;
    }

    void expectTotalsAreSums(const QString &key, const char *what)
    {
        const auto t = storedTotalsCents(key);
        const auto s = storedSums(key);
        EXPECT_EQ(t[0], s[0]) << what;
        EXPECT_EQ(t[1], s[1]) << what;
        EXPECT_EQ(t[2], s[2]) << what;
    }
};

DBTEST_ON_BOTH_ENGINES(TransferTest);

TEST_P(TransferTest, TheCustomersCostLinesBecomeLinesOnce)
{
    struct Case {
        const char *what;
        const char *customer; ///< the customer the header has at its save; nullptr: the first payer
        const char *sifra, *tekst, *txPorosl;
        double osl;
        qint64 net, tax;
    };
    const Case cases[] = {
        {"the first line's payer X gets the importer's line", nullptr, "PRIJEVOZ", "Prijevoz robe", "", 0, 10000, 2500},
        {"the customer changed to Y gets the sender's line", "Y", "CARINJENJE", "Carinjenje", "TEKST=Pola poreza", 50, 5000, 625},
    };
    for (const Case &k : cases) {
        const QString key = savedHeader({{"ozn_dok", txt(k.customer ? "B-2" : "B-1")}, {"datum_dok", day(2024, 1, 15)}});
        std::optional<WorkList> list = WorkList::build(conn, key, consignment(kXY));
        ASSERT_TRUE(list) << k.what;
        EXPECT_EQ(list->firstPayer(), QStringLiteral("X")) << k.what;
        const auto r = saveWith(list, "id_kupca", k.customer ? txt(k.customer) : engine::Value::text(list->firstPayer()));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(list.has_value()) << k.what << ": the list is consumed";
        const auto stored = storedLines(key);
        ASSERT_EQ(stored.size(), 1u) << k.what << ": the other payer's line is dropped";
        EXPECT_EQ(stored[0].sifra, QString::fromLatin1(k.sifra)) << k.what;
        EXPECT_EQ(stored[0].tekst, QString::fromUtf8(k.tekst)) << k.what;
        EXPECT_EQ(stored[0].porTar, QStringLiteral("PDV25")) << k.what;
        EXPECT_EQ(stored[0].txPorosl, QString::fromUtf8(k.txPorosl)) << k.what;
        EXPECT_EQ(stored[0].osl, k.osl) << k.what;
        EXPECT_EQ(stored[0].net, k.net) << k.what;
        EXPECT_EQ(stored[0].tax, k.tax) << k.what;
        EXPECT_EQ(stored[0].total, k.net + k.tax) << k.what;
        // One piece at the net amount: quantity × price is the amount the line shows.
        EXPECT_EQ(stored[0].quantity, 10000) << k.what;
        EXPECT_EQ(stored[0].price, k.net) << k.what;
        expectTotalsAreSums(key, k.what);
        EXPECT_EQ(storedTotalsCents(key)[2], k.net + k.tax) << k.what << ": the header alias is saved with the totals";

        // A second save adds nothing.
        const auto again = saveWith(list, "pozicija", txt("1-1"));
        ASSERT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_EQ(storedLines(key).size(), 1u) << k.what;

        // With lines stored, picking a consignment again builds no list.
        QString error;
        EXPECT_FALSE(WorkList::build(conn, key, consignment(kXY), &error)) << k.what;
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST_P(TransferTest, EachTokensPayer)
{
    const engine::PropertyBag c = consignment("");
    // The foreign-currency invoice's payers are the consignment's own party fields, every token
    // the scheme window offers naming one as on the domestic invoice.
    struct Case {
        const char *token;
        const char *payer, *partyFieldPayer;
    };
    const Case cases[] = {
        {"#UVOZNIK#", "X", "X"},    {"#KORISNIK#", "K", "K"},     {"#PRIMATELJ#", "K", "K"},
        {"#OTPREMNIK#", "O", "O"},  {"#INOOTPREMNIK#", "I", "I"}, {"#POSILJALAC#", "Y", "Y"},
        {"#UVOZNIK#   ", "X", "X"}, {"#UVOZNIK#X", "X", "X"},    {"#UVOZ", "", ""},
        {"#DRUGI#", "", ""},        {"", "", ""},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(WorkList::payerOf(QString::fromLatin1(k.token), c), QString::fromLatin1(k.payer)) << k.token;
        EXPECT_EQ(WorkList::partyFieldPayerOf(QString::fromLatin1(k.token), c), QString::fromLatin1(k.partyFieldPayer)) << k.token;
    }

    // Lines whose token names no payer go to an invoice without a customer.
    const QString key = savedHeader({{"ozn_dok", txt("B-3")}});
    std::optional<WorkList> list = WorkList::build(conn, key, consignment("PRIJEVOZ/10,00/0/0/0/0/0/#DRUGI#//.f./\r"
                                                                          "SKLADISTE/20,00/0/0/0/0/0///.f./\r"
                                                                          "CARINJENJE/30,00/0/0/0/0/0/#UVOZNIK#//.f./\r"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->firstPayer(), QString());
    const auto r = saveWith(list, "id_kupca", txt(""));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const auto stored = storedLines(key);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].sifra, QStringLiteral("PRIJEVOZ"));
    EXPECT_EQ(stored[1].sifra, QStringLiteral("SKLADISTE"));
    EXPECT_EQ(stored[1].tax, 0) << "SKLADISTE is wholly exempt from PDV";
    EXPECT_EQ(stored[1].txPorosl, QStringLiteral("TEKST=Oslobođeno - izvoz"));
    expectTotalsAreSums(key, "lines without a payer");
}

TEST_P(TransferTest, AListReachesOnlyItsOwnHeader)
{
    const QString a = savedHeader({{"ozn_dok", txt("A-1")}, {"id_kupca", txt("X")}});
    const QString b = savedHeader({{"ozn_dok", txt("B-1")}, {"id_kupca", txt("X")}});
    std::optional<WorkList> list = WorkList::build(conn, a, consignment(kXY));
    ASSERT_TRUE(list);

    // B is current and saved with A's list at hand.
    ASSERT_TRUE(headers().goBottom());
    const auto r = saveWith(list, "pozicija", txt("1-2"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(storedLineCount(b), 0);
    ASSERT_TRUE(list.has_value()) << "A's list still waits for A";
    EXPECT_FALSE(invoicing::transferWorkList(conn, list, b).ok);
    EXPECT_EQ(storedLineCount(b), 0);
    ASSERT_TRUE(list.has_value());

    ASSERT_TRUE(invoicing::transferWorkList(conn, list, a).ok);
    EXPECT_EQ(storedLineCount(a), 1);
    EXPECT_FALSE(list.has_value());
}

TEST_P(TransferTest, KunaCostsOnAForeignCurrencyInvoice)
{
    const char *costs = "PRIJEVOZ/750,00/0/0/0/0/0/#UVOZNIK#//.f./\r";
    const QString key = savedHeader({{"ozn_dok", txt("D-1")}, {"id_kupca", txt("X")}, {"cid_val", txt("EUR")},
                                     {"nid_val", txt("978")}, {"id_banke", txt("HNB")}, {"datum_dok", day(2024, 1, 5)}});
    std::optional<WorkList> list = WorkList::build(conn, key, consignment(costs));
    ASSERT_TRUE(list);

    // No HNB list on or before 05.01.2024: nothing is transferred and the list waits.
    const auto early = saveWith(list, "pozicija", txt("3-1"));
    ASSERT_TRUE(early.ok) << early.message.toStdString();
    ASSERT_EQ(early.notices.size(), 1);
    EXPECT_EQ(early.notices.front(), QStringLiteral("Stavke pošiljke nisu prenesene: nema tečaja banke \"HNB\" za valutu EUR "
                                                    "na dan 05.01.2024 ili ranije. Ponovite spremanje."));
    EXPECT_EQ(storedLineCount(key), 0);
    ASSERT_TRUE(list.has_value());

    // Dated after the list: 750,00 kn at 7,50 become 100,00 EUR.
    const auto r = saveWith(list, "datum_dok", day(2024, 1, 15));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join(QLatin1Char('\n')).toStdString();
    const auto stored = storedLines(key);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].net, 10000);
    EXPECT_EQ(stored[0].tax, 2500);
    expectTotalsAreSums(key, "converted");
}

TEST_P(TransferTest, EveryKunaCostOfTheGridConvertsToTheExactCent)
{
    // Kuna cost lines into a euro invoice by a middle rate of six decimals per 1, 10 or 100
    // units: each line's net is the kuna amount ÷ the rate per unit rounded once, against the
    // cents the test computes from whole numbers. Among the amounts, millions whose quotient lies
    // a hair from a half cent at some of the rates.
    const engine::Value list = add("teclist", {{"id_banke", txt("GRID")}, {"brliste", txt("G1")}, {"datum", day(2024, 1, 15)},
                                               {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
    const engine::Value euro = add("tecaji", {{"id_liste", list}, {"nid_val", txt("978")}, {"cid_val", txt("EUR")},
                                              {"stecaj", num(1)}, {"jedinica", num(1)}});
    struct Rate { qint64 stecaj; int unit; }; // stecaj in millionths
    const Rate rates[] = {{7534567, 1}, {7500000, 1}, {123457, 1}, {6200001, 100}, {2512345, 100}, {1999999, 10}};
    std::vector<qint64> amounts{1, 7, 50, 99, 12345, 99999, 669678007, 917947482, 820524271, 624227641}; // kuna cents
    for (qint64 i = 1; i <= 40; ++i) amounts.push_back((i * 2654435761LL + 12345) % 100000000LL);
    QString costs;
    for (qint64 a : amounts)
        costs += QStringLiteral("PRIJEVOZ/%1,%2/0/0/0/0/0/#UVOZNIK#//.f./\r").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));

    int wrong = 0, converted = 0, n = 0;
    QString first;
    for (const Rate &rate : rates) {
        ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE tecaji SET stecaj = ?, jedinica = ? WHERE uq_id = ?"),
                              {engine::Value::number(double(rate.stecaj) / 1e6, 6), num(rate.unit), euro}))
            << conn.lastError().toStdString();
        const QString number = QStringLiteral("G-%1").arg(++n);
        const QString key = savedHeader({{"ozn_dok", engine::Value::text(number)}, {"id_kupca", txt("X")},
                                         {"cid_val", txt("EUR")}, {"nid_val", txt("978")}, {"id_banke", txt("GRID")},
                                         {"datum_dok", day(2024, 1, 20)}});
        engine::PropertyBag c = consignment("");
        c.set(QStringLiteral("OBRACUN"), engine::Value::memo(costs));
        std::optional<WorkList> work = WorkList::build(conn, key, c);
        ASSERT_TRUE(work);
        const auto r = saveWith(work, "pozicija", txt("3-1"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_TRUE(r.notices.isEmpty()) << r.notices.join(QLatin1Char('\n')).toStdString();
        const auto stored = storedLines(key);
        ASSERT_EQ(stored.size(), amounts.size());
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            // kuna cents ÷ (stecaj / 10^6 per unit) = kuna cents × unit × 10^6 / stecaj.
            const qint64 expected = grid::divided(amounts[i] * rate.unit * 1000000, rate.stecaj);
            ++converted;
            if (stored[i].net != expected && !wrong++)
                first = QStringLiteral("%1 kn at %2 per %3 EUR gave %4, expected %5 cents")
                            .arg(double(amounts[i]) / 100, 0, 'f', 2)
                            .arg(double(rate.stecaj) / 1e6, 0, 'f', 6)
                            .arg(rate.unit)
                            .arg(stored[i].net)
                            .arg(expected);
        }
        expectTotalsAreSums(key, "the grid");
    }
    EXPECT_EQ(wrong, 0) << wrong << " of " << converted << " lines; first: " << first.toStdString();
}

TEST_P(TransferTest, AFailedTransferWritesNothingAndWaits)
{
    const QString key = savedHeader({{"ozn_dok", txt("F-1")}, {"id_kupca", txt("X")}});
    std::optional<WorkList> list = WorkList::build(conn, key, consignment("PRIJEVOZ/100,00/0/0/0/0/0/#UVOZNIK#//.f./\r"
                                                                          "CARINJENJE/40,00/0/0/0/0/0/#UVOZNIK#//.f./\r"));
    ASSERT_TRUE(list);
    int inserts = 0;
    conn.setStatementHook([&](const QString &sql, const std::vector<engine::Value> &) {
        return !(sql.startsWith(QStringLiteral("INSERT INTO faktura_s")) && ++inserts == 2);
    });
    const auto r = saveWith(list, "pozicija", txt("1-3"));
    conn.setStatementHook({});
    ASSERT_TRUE(r.ok) << "the header itself is saved";
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_TRUE(r.notices.front().startsWith(QStringLiteral("Stavke pošiljke nisu prenesene: "))) << r.notices.front().toStdString();
    EXPECT_TRUE(r.notices.front().endsWith(QStringLiteral(". Ponovite spremanje.")));
    EXPECT_EQ(storedLineCount(key), 0);
    expectTotalsAreSums(key, "a failed transfer");
    ASSERT_TRUE(list.has_value());

    const auto again = saveHeaders(conn, QStringLiteral("faktura_z"), &list);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.notices.isEmpty());
    EXPECT_EQ(storedLineCount(key), 2);
    expectTotalsAreSums(key, "the transfer again");
}

} // namespace
