// What a foreign-currency invoice does beyond a domestic one, on both engines: the rate stored
// with the header from its bank's list, the advance-payment text by the invoice language, and
// the line texts in the invoice language (hand-entered and transferred lines), the home text
// kept beside them.

#include "invoicefixture.h"

#include "codelists/linetax.h"
#include "engine/memorows.h"
#include "invoicing/headerrules.h"
#include "invoicing/invoicesave.h"
#include "invoicing/linerules.h"
#include "invoicing/storedrate.h"
#include "invoicing/transfer.h"
#include "invoicing/worklist.h"

namespace {

using namespace invoicing;

// Language 191 alone gives the home text; any other code here, an empty one included, gives the
// English one. Blanks around the code are ignored, and a current text of blanks counts as empty
// and is filled in.
TEST(ForeignInvoiceTextTest, AdvancePaymentTextByLanguage)
{
    struct Case {
        const char *language, *current, *expected;
    } const cases[] = {
        {"191", "", "Uplaćeno avansom od "},
        {"826", "", "Payment in advance on "},
        {"", "", "Payment in advance on "},
        {" 191 ", "  ", "Uplaćeno avansom od "},
        {"276", "", "Payment in advance on "},
        {"826", "Virman 12.03.", "Virman 12.03."}, // typed text is never replaced
        {"191", "Wire 12.03.", "Wire 12.03."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paymentsText(QString::fromUtf8(c.current), QString::fromLatin1(c.language)), QString::fromUtf8(c.expected))
            << "language '" << c.language << "', text '" << c.current << "'";
}

// Adds to the invoice fixture one service with foreign texts. Its home text, "Prijevoz robe
// (ino)", differs from both of them, so a test can tell which one a line received.
class ForeignInvoiceTest : public InvoiceDbTest {
protected:
    void SetUp() override
    {
        InvoiceDbTest::SetUp();
        // Stops when the base set-up has failed, because the insert below needs its database.
        if (HasFatalFailure()) return;
        // A service with texts in English and German; the German one is the second row.
        const QString texts = engine::memoRowsWriteDel(
            codelists::foreignTextRowFields(),
            {{engine::Value::text(QStringLiteral("826")), engine::Value::text(QStringLiteral("Transport of goods"))},
             {engine::Value::text(QStringLiteral("276")), engine::Value::text(QStringLiteral("Warentransport"))}});
        // The price of 40 differs from the 35 of the service PRIJEVOZ, which shows that the right
        // service was priced.
        add("usluge", {{"sifra", txt("TRANSPORT")}, {"tekst", txt("Prijevoz robe (ino)")}, {"por_tar", txt("PDV25")},
                       {"osn_izn", num(40)}, {"ino_txt", engine::Value::memo(texts)}});
    }

    // Prices a line from a fixed header in the home currency. The header is captured by value
    // because the returned function outlives this call; a reference to h would dangle.
    static LineRules::Pricer noContract()
    {
        PriceHeader h;
        h.cid_val = QStringLiteral("HRK");
        h.nid_val = QStringLiteral("191");
        h.id_banke = QStringLiteral("HNB");
        h.datum_dok = QDate(2024, 1, 15);
        return [h](const PriceLine &line) { return linePrice(h, line); };
    }
};

DBTEST_ON_BOTH_ENGINES(ForeignInvoiceTest);

// An empty result means that no list applies and the header keeps the rate it has. On 15.01. HNB
// has no list of its own, so the one of 10.01. gives 7.5, while PBZ's list of that same day counts
// just for a header with that bank. HUF at 6.20 per 100 becomes 0.062.
TEST_P(ForeignInvoiceTest, TheStoredRateComesFromTheHeadersBankList)
{
    // HNB lists of 10.01. (EUR 7,50; HUF 6,20 per 100) and 20.01.2024 (EUR 7,60), PBZ of 15.01. (EUR 9,00).
    struct Case {
        const char *what, *bank;
        QDate date;
        const char *nid, *cid;
        std::optional<double> rate;
    } const cases[] = {
        {"a day without a list: the latest earlier one", "HNB", QDate(2024, 1, 15), "978", "EUR", 7.5},
        {"the list's own day", "HNB", QDate(2024, 1, 20), "978", "EUR", 7.6},
        {"another bank's list on that day is not the header's", "PBZ", QDate(2024, 1, 15), "978", "EUR", 9.0},
        {"a rate per 100 units is per one", "HNB", QDate(2024, 1, 12), "348", "HUF", 0.062},
        {"the letter code alone finds the rate", "HNB", QDate(2024, 1, 12), "", "EUR", 7.5},
        {"the list's base currency has no row: 1", "HNB", QDate(2024, 1, 12), "191", "HRK", 1.0},
        {"before any list: the rate stays", "HNB", QDate(2024, 1, 5), "978", "EUR", std::nullopt},
        {"a bank without lists: the rate stays", "ZABA", QDate(2024, 1, 15), "978", "EUR", std::nullopt},
        {"no invoice date: the rate stays", "HNB", QDate(), "978", "EUR", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> rate = storedRate(QString::fromLatin1(c.bank), c.date, QString::fromLatin1(c.nid),
                                                      QString::fromLatin1(c.cid));
        // Has to stop the case on a mismatch, because the expected value is read below without a
        // further check.
        ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.what;
        if (rate) {
            EXPECT_NEAR(*rate, *c.rate, 1e-9) << c.what;
        }
    }
}

// Chooses a service as the entry form would and checks both texts. Without a text in the invoice
// language, tekst falls back to the home text, and tekst_dom gets the home text as well.
TEST_P(ForeignInvoiceTest, AHandEnteredLineTakesTheInvoiceLanguagesText)
{
    struct Case {
        const char *service, *language;
        bool foreign;
        const char *tekst, *tekstDom;
    } const cases[] = {
        {"TRANSPORT", "276", true, "Warentransport", "Prijevoz robe (ino)"}, // the second language row
        {"TRANSPORT", "826", true, "Transport of goods", "Prijevoz robe (ino)"},
        {"TRANSPORT", "191", true, "Prijevoz robe (ino)", "Prijevoz robe (ino)"}, // no text for it
        {"TRANSPORT", "", true, "Prijevoz robe (ino)", "Prijevoz robe (ino)"},    // no header language
        {"PRIJEVOZ", "826", true, "Prijevoz robe", "Prijevoz robe"},              // a service without foreign texts
        {"TRANSPORT", "826", false, "Prijevoz robe (ino)", "staro"},              // a domestic invoice's line
    };
    for (const Case &c : cases) {
        LineFields f;
        f.sifra = QString::fromLatin1(c.service);
        // A marker that no service has as its text: if it is still there afterwards, the rules
        // left the field alone, as they must on a domestic invoice.
        f.tekst_dom = QStringLiteral("staro");
        LineRules rules(f, noContract());
        // The switch and the language have to be set before service() is called, since that call
        // picks the text.
        rules.foreignTexts = c.foreign;
        rules.language = QString::fromLatin1(c.language);
        rules.service(serviceRecord(f.sifra));
        EXPECT_EQ(f.tekst, QString::fromUtf8(c.tekst)) << c.service << " " << c.language;
        EXPECT_EQ(f.tekst_dom, QString::fromUtf8(c.tekstDom)) << c.service << " " << c.language;
        // tekst_dom is reported as changed on a foreign invoice and left out on a domestic one.
        EXPECT_EQ(rules.changed().contains(QStringLiteral("tekst_dom")), c.foreign) << c.service << " " << c.language;
        // Each comparison counts as 1 or 0, so TRANSPORT expects 40 * 1 + 35 * 0 = 40 and PRIJEVOZ
        // expects 35.
        EXPECT_DOUBLE_EQ(f.iznbp, 40.0 * (f.sifra == QLatin1String("TRANSPORT")) + 35.0 * (f.sifra == QLatin1String("PRIJEVOZ")))
            << "the price is as on any invoice";
    }
}

// Runs the whole way from a stored header through the work list to the stored line. Language "100"
// has no text of its own and, like an empty language, leaves the home text. Unlike a hand-entered
// line, a transferred one has a blank tekst_dom.
TEST_P(ForeignInvoiceTest, ATransferredLineTakesTheInvoiceLanguagesText)
{
    struct Case {
        const char *language, *tekst;
    } const cases[] = {{"276", "Warentransport"}, {"826", "Transport of goods"}, {"", "Prijevoz robe (ino)"}, {"100", "Prijevoz robe (ino)"}};
    int n = 0;
    for (const Case &c : cases) {
        const QString number = QStringLiteral("F-%1").arg(++n);
        const QString key = appendHeader({{"ozn_dok", engine::Value::text(number)}, {"id_kupca", txt("X")}});
        // The header is saved first, because the work list and the transfer refer to it by its
        // key.
        ASSERT_TRUE(saveHeaders(conn, QStringLiteral("faktura_z")).ok);
        engine::PropertyBag consignment;
        consignment.set(QStringLiteral("ID_UVOZ"), txt("X"));
        // One entry for the service TRANSPORT, which the transfer turns into exactly one invoice
        // line.
        consignment.set(QStringLiteral("OBRACUN"), memo("TRANSPORT/100,00/0,00/0,00/0,00/0,0000/0,0000/#UVOZNIK#//.f./\r"));
        std::optional<WorkList> list = WorkList::build(conn, key, consignment);
        ASSERT_TRUE(list);
        const SaveResult r = transferWorkList(conn, list, key, QString::fromLatin1(c.language));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const auto rows = conn.query(QStringLiteral("SELECT tekst, tekst_dom FROM faktura_s WHERE id_parent = ?"),
                                     {engine::Value::text(key)});
        // Exactly one line has to be there before its cells are read; the headers of the earlier
        // rounds do not interfere, since the query goes by this round's key.
        ASSERT_TRUE(rows && rows->rows.size() == 1) << c.language;
        EXPECT_EQ(engine::rtrim(rows->rows[0][0].toText()), QString::fromUtf8(c.tekst)) << c.language;
        EXPECT_TRUE(rows->rows[0][1].toText().trimmed().isEmpty()) << "a transferred line keeps no home text";
    }
}

} // namespace
