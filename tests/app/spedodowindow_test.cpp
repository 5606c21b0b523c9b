// The domestic credit note "Kunsko odobrenje" (`spedodo`) in the work area, once per engine, over
// the demo rows of the code lists, consignments and invoices, driven by keys: "Račun broj:" copies
// the credited invoice's customer, position, parties, goods, customs data and goods value (the
// row picked in the invoices' list; a typed number the first invoice with it), and nothing when no
// invoice has the number; the credit note is stamped as one, its number checked against the
// other credit notes, listed in no invoice window; the print form "SPEDODO" printed to PDF.

#include "invoicewindowtestsupport.h"
#include "../printing/referencepictures.h"

namespace {

using engine::Value;

/// The header fields a credit note takes from the invoice it credits.
const char *const kCopied[] = {"pozicija", "id_kupca", "id_uvoz",  "id_koris", "id_posilj", "brutto", "id_parit",
                               "opiparit", "ci_prijave_id", "ci_pr_kontbr", "ci_pr_datum", "opirobe", "brkoleta",
                               "opikoleta", "lade_m", "obr_kg", "volumen"};

class SpedodoWindowTest : public InvoiceWindowTest {
protected:
    /// A new credit note gets its date, currency and bank.
    SpedodoWindowTest() { headerFields = {{"datum_dok", "15012023"}, {"cid_val", "HRK"}, {"id_banke", "HNB"}, {"id_kupca", "PODRAVKA"}}; }
    void SetUp() override
    {
        InvoiceWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The senders of the first two demo invoices, so that their parties can be looked up.
        for (auto [code, name] : {std::pair{"GORENJE_SI", "Gorenje d.o.o."}, std::pair{"DHL_DE", "DHL Express Germany GmbH"}})
            run(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv) VALUES (?, ?, ?)"),
                {newKey("rivora"), Value::text(QString::fromLatin1(code)), Value::text(QString::fromLatin1(name))});
    }
    /// A header field of the stored document `number` of kind `kind`, as text.
    std::string stored(const char *number, const char *kind, const char *name)
    {
        return column(QStringLiteral("SELECT %1 FROM faktura_z WHERE ozn_dok = '%2' AND item_id = '%3'")
                          .arg(QString::fromLatin1(name), QString::fromLatin1(number), QString::fromLatin1(kind)));
    }
};

TEST_P(SpedodoWindowTest, ACreditNoteCopiesTheCreditedInvoiceAndIsStampedAsACreditNote)
{
    open("spedodo");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Kunsko odobrenje - pregled"));
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 0) << "the demo has invoices only";
    newHeader(QStringLiteral("1/2023-O"));
    EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("* Kunsko odobrenje - unos/izmjena"));
    EXPECT_EQ(window("frmData")->findChild<forms::DataEntryBox *>(QStringLiteral("id_pojpos")), nullptr) << "no consignment";
    forms::DataEntryBox *link = box("frmData", "vez_ozn_dok");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->statusTip(), QStringLiteral("Broj računa"));
    enter("frmData", "vez_ozn_dok", QStringLiteral("1/2023"));

    EXPECT_EQ(text("frmData", "id_kupca"), "KONZUM");
    EXPECT_EQ(text("frmData", "pozicija"), "OBB-2022-1202");
    EXPECT_EQ(doc->session().cursor(QStringLiteral("faktura_fakvripos"))->heldCount(), 2) << "euro and dollar goods values";
    page(1);
    EXPECT_EQ(text("frmData", "id_posilj"), "GORENJE_SI");
    EXPECT_EQ(text("frmData", "brutto"), "620,00");
    // The credit note's own number, dates, currency and bank stay; no lines come with it.
    EXPECT_EQ(text("frmData", "ozn_dok"), "1/2023-O");
    EXPECT_EQ(field("faktura_z", "datum_dok"), "15.01.2023");
    EXPECT_EQ(field("faktura_z", "cid_val"), "HRK");
    save();
    ASSERT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));

    for (const char *name : kCopied) EXPECT_EQ(stored("1/2023-O", "SPEDODO", name), stored("1/2023", "SPEDFAKT", name)) << name;
    // The parties' snapshots come from their own lookups.
    for (const char *snapshot : {"tx_kupca", "tx_uvoz", "tx_koris"})
        EXPECT_NE(stored("1/2023-O", "SPEDODO", snapshot).find("NAZIV=Konzum plus d.o.o."), std::string::npos) << snapshot;
    EXPECT_NE(stored("1/2023-O", "SPEDODO", "tx_posilj").find("NAZIV=Gorenje d.o.o."), std::string::npos);
    for (const char *name : {"sch_knj", "zirornupl", "pozbr", "datum_val", "id_pojpos"})
        EXPECT_NE(stored("1/2023-O", "SPEDODO", name), stored("1/2023", "SPEDFAKT", name)) << name << " is the credit note's own";
    EXPECT_EQ(stored("1/2023-O", "SPEDODO", "vez_ozn_dok"), "1/2023");
    EXPECT_EQ(stored("1/2023-O", "SPEDODO", "oper_id"), "");
    EXPECT_EQ(stored("1/2023-O", "SPEDODO", "oper_sign"), "-1");
    EXPECT_EQ(stored("1/2023-O", "SPEDODO", "uk_iznfak"), "0,00");
    for (const char *goods : {"5400,00/EUR/", "800,00/USD/"})
        EXPECT_NE(stored("1/2023-O", "SPEDODO", "fakvripos").find(goods), std::string::npos) << "the goods value " << goods;
    EXPECT_EQ(count("faktura_s", QStringLiteral("id_parent = (SELECT uq_id FROM faktura_z WHERE ozn_dok = '1/2023-O')")), "0");
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 1);

    // The invoice windows' lists leave it out.
    for (const invoicewindows::InvoiceProfile *profile : {&invoicewindows::domesticInvoiceProfile(), &invoicewindows::foreignInvoiceProfile()}) {
        invoicewindows::InvoiceFormset other(*profile);
        ASSERT_TRUE(other.Load());
        other.Init(forms::controlArray(20));
        const engine::Cursor *headers = other.session().cursor(QStringLiteral("faktura_z"));
        ASSERT_NE(headers, nullptr);
        for (int recno : headers->visibleRows())
            EXPECT_NE(engine::rtrim(headers->valueAt(recno, headers->fieldIndex(QStringLiteral("ozn_dok"))).toText()), QStringLiteral("1/2023-O"))
                << str(profile->name);
        other.release();
    }
}

TEST_P(SpedodoWindowTest, ThePickedOfTwoInvoicesOfOneNumberIsCopiedATypedNumberTakesTheFirstAnUnknownOneNothing)
{
    // A foreign-currency invoice of the same number as the first kuna invoice, later in the list.
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, oper_sign, ozn_dok, id_kupca, pozicija, brutto) "
                       "VALUES ('0100000009', 'SDEVFAKT', 1, '1/2023', 'BOSCH_DE', '7-MORE-1', 999)"));
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, oper_sign, ozn_dok, id_kupca) VALUES ('0100000010', 'SPEDODO', -1, '9/2023-O', 'PODRAVKA')"));
    open("spedodo");
    newHeader(QStringLiteral("2/2023-O"));
    // F5 in "Račun broj:", the second invoice 1/2023 of the invoices' list.
    std::string kinds; // the kinds the list shows
    pickIn("vez_ozn_dok", "ozn_dok", "1/2023", 2, [&](forms::xgrdstd &list, const engine::Cursor &) { kinds = columnTexts(&list, "item_id"); });
    EXPECT_EQ(kinds.find("SPEDODO"), std::string::npos) << "the list holds every invoice kind but the credit notes: " << kinds;
    EXPECT_NE(kinds.find("SDEVFAKT"), std::string::npos) << kinds;
    EXPECT_EQ(text("frmData", "vez_ozn_dok"), "1/2023");
    EXPECT_EQ(text("frmData", "id_kupca"), "BOSCH_DE") << "the invoice picked";
    EXPECT_EQ(text("frmData", "pozicija"), "7-MORE-1");
    EXPECT_EQ(text("frmData", "brutto"), "999,00");

    enter("frmData", "vez_ozn_dok", QString());
    enter("frmData", "vez_ozn_dok", QStringLiteral("1/2023"));
    EXPECT_EQ(text("frmData", "id_kupca"), "KONZUM") << "a typed number: the first invoice with it";
    EXPECT_EQ(text("frmData", "brutto"), "620,00");

    // A number no invoice has, and a credit note's number: nothing is copied, the field is kept.
    for (const char *number : {"99/1999", "9/2023-O"}) {
        enter("frmData", "vez_ozn_dok", QString::fromLatin1(number));
        EXPECT_EQ(text("frmData", "vez_ozn_dok"), number);
        EXPECT_EQ(text("frmData", "id_kupca"), "KONZUM") << number;
        EXPECT_EQ(text("frmData", "pozicija"), "OBB-2022-1202") << number;
    }
    save();
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(stored("2/2023-O", "SPEDODO", "vez_ozn_dok"), "9/2023-O");
}

TEST_P(SpedodoWindowTest, ACreditNotesNumberIsCheckedAgainstTheOtherCreditNotesOnly)
{
    open("spedodo");
    struct Case {
        const char *number;
        bool refused;
    } const cases[] = {
        {"1/2023", false},   // an invoice's number: credit notes are numbered apart
        {"3/2023-O", false},
        {"3/2023-O", true},  // another credit note holds it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        messages.clear();
        newHeader(QString::fromLatin1(c.number));
        save();
        EXPECT_EQ(messages.join(QLatin1Char('\n')).contains(QStringLiteral("Broj dokumenta već postoji.")), c.refused)
            << str(messages.join(QLatin1Char('\n')));
        EXPECT_EQ(form("frmData")->lupdated(), c.refused) << "a refused save keeps the typing";
        if (c.refused) {
            EXPECT_EQ(text("frmData", "ozn_dok"), c.number);
        }
    }
    EXPECT_EQ(count("faktura_z", QStringLiteral("item_id = 'SPEDODO'")), "2");
}

TEST_P(SpedodoWindowTest, ThePrintedCreditNoteIsAnOdobrenjeNamingTheInvoiceWithItsAmountsInWords)
{
    useInvoicingCompany();
    open("spedodo");
    newHeader(QStringLiteral("4/2023-O"));
    enter("frmData", "vez_ozn_dok", QStringLiteral("2/2023"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(window("frmBrowse1")->windowTitle(), QStringLiteral("Pregled stavki odobrenja"));
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window("frmdata1")->windowTitle(), QStringLiteral("* Unos / Ispravak odobrenja"));
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    enter("frmdata1", "iznbp", QStringLiteral("100"));
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(window("frmdata1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    key(grid("frmBrowse1"), Qt::Key_Escape);
    picture(QStringLiteral("spedodo-zaglavlje"));
    EXPECT_EQ(stored("4/2023-O", "SPEDODO", "uk_iznfak"), "125,00");

    const PrintedPage printed = print("SPEDODO", "spedodo", QStringLiteral("spedodo"));
    ASSERT_TRUE(printed.error.isEmpty()) << str(printed.error);
    EXPECT_EQ(printed.pages, 1);
    printtest::compareWithReference(printed.pdf, QStringLiteral("spedodo"), 1);
    EXPECT_FALSE(doc->session().isOpen(QStringLiteral("stavke")));
    for (const char *expected :
         {"Odobrenje", "Broj odobrenja 4/2023-O", "Račun broj:", "2/2023", "Podravka d.d.", "Zagreb, 15.01.2023", "HRK",
          "Carinsko posredovanje - uvozna", "100,00", "25,00", "125,00", "Osnovica:", "PDV:", "Ukupno odobrenje:",
          "Slovima:", "stodvadesetpet Kn", "Ovim odobrenjem umanjuje se iznos računa broj 2/2023.", "Potpis i pečat",
          "Demo Špedicija d.o.o.", "12345678903"})
        EXPECT_TRUE(printed.text.contains(QString::fromUtf8(expected))) << expected << "\n" << str(printed.text);
    EXPECT_FALSE(printed.text.contains(QStringLiteral("Za platiti"))) << "nothing to pay on a credit note";
    EXPECT_FALSE(printed.text.contains(QStringLiteral(". ."))) << "no empty date printed as its dots";
}

DBTEST_ON_BOTH_ENGINES(SpedodoWindowTest);

} // namespace
