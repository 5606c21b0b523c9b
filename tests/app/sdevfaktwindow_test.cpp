// The foreign-currency invoice window `sdevfakt` in the work area, once per engine, over the demo
// rows of the code lists, rate lists, consignments and invoices, driven by keys: a new header
// starts in English, with the national bank and in euro; every header save stores the rate of its
// bank's list; the paid amount's text is in the invoice language; a typed line takes the service's
// English text and keeps the Croatian one beside it; F2 offers the print form for the position;
// the print form "SDEVFAKT" printed to PDF, in both languages, in euro and in kuna. A picked
// consignment is read with its transport row: parties by its direction, the customer's position
// from its own foreign position, the customer's contact person from the partners; the air and
// sea variants and the list of lines in both currencies printed to PDF, kuna amounts rounded per line.

#include "invoicewindowtestsupport.h"
#include "../printing/referencepictures.h"

#include "shell/app.h"
#include "shell/context.h"

#include <QTemporaryDir>

namespace {

using engine::Value;

class SdevfaktWindowTest : public InvoiceWindowTest {
protected:
    /// A new header is dated as the demo's second national-bank list.
    SdevfaktWindowTest() { headerFields = {{"datum_dok", "30122022"}, {"id_kupca", "PODRAVKA"}}; }
    /// The rate stored with the invoice `number`; -1 without it.
    double storedRate(const char *number)
    {
        const auto rows = conn.query(QStringLiteral("SELECT tecaj FROM faktura_z WHERE ozn_dok = ?"),
                                     {Value::text(QString::fromLatin1(number))});
        EXPECT_TRUE(rows) << str(conn.lastError());
        return rows && rows->rows.size() == 1 ? rows->rows[0][0].toNumber() : -1;
    }
    /// Ctrl+W in the header entry form; the save shows no message.
    void saveHeader()
    {
        save();
        ASSERT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));
    }
    /// Writes rows given as the demo files give them.
    void insertRows(const QString &text)
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("fixture.rows")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QString error;
        ASSERT_TRUE(ncts::insertDemoRows(conn, QStringLiteral(NCTS_DATA_DIR), file.fileName(), &error)) << str(error);
    }
    /// A consignment `id` that travelled in direction `oper` ("ULAZ", "IZLAZ") with a transport
    /// row of its own: its `id_koris` PODRAVKA, `id_posilj` BOSCH_DE, one cost line of 150,00 kn
    /// paid by "#KORISNIK#"; the transport row holds positions and a control number other than
    /// the consignment's.
    void consignment(const QString &id, const char *oper, const char *brutto = "250.00", const char *payer = "#KORISNIK#")
    {
        insertRows(QStringLiteral("[zbpos_z]\nitem_id = POJPOS\noper_id = %1\npozicija = %2\ninosped_pozicija = HDR-%2\n"
                                  "vozilo_regbr = 176\nvozilo_regbr_prik = 12345675\nci_prijave_id = 01007\n"
                                  "ci_pr_kontbr = 01007/UVZ/   555/2023\nci_pr_datum = 10.01.2023\n")
                       .arg(QString::fromLatin1(oper), id));
        if (HasFatalFailure()) return;
        const QString header =
            QString::fromStdString(column(QStringLiteral("SELECT MAX(uq_id) FROM zbpos_z WHERE pozicija = '%1'").arg(id)));
        const QString link = QString::fromLatin1(oper) == QLatin1String("ULAZ") ? QStringLiteral("uq_iduzbpos") : QStringLiteral("uq_idizbpos");
        insertRows(QStringLiteral("[pojpos_z]\n%1 = %2\nitem_id = POJPOS\noper_id = %3\nid_pojpos = %4\nid_uvoz = KONZUM\n"
                                  "id_koris = PODRAVKA\nid_posilj = BOSCH_DE\nid_otpr = KONZUM\nbrutto = %5\nobr_kg = 300.00\n"
                                  "brkoleta = 3\nopirobe = Strojni dijelovi\ninosped_pozicija = CONS-%4\n"
                                  "ci_pr_kontbr = 01007/UVZ/   999/2023\nobracun = 5%6/          150,00/            0,00/"
                                  "            0,00/  0,00/          0,0000/          0,0000/%8/%7/.t./\n")
                       .arg(link, header, QString::fromLatin1(oper), id, QString::fromLatin1(brutto), QString(39, QLatin1Char(' ')),
                            QString(20, QLatin1Char(' ')), QString::fromLatin1(payer).leftJustified(20)));
    }
};

TEST_P(SdevfaktWindowTest, ANewInvoiceStartsInEnglishInEuroAndStoresItsBanksRateOnEverySave)
{
    open("sdevfakt");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral(" - pregled")) << "no caption of its own";
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 0) << "the demo invoices are kuna invoices";

    newHeader(QStringLiteral("1/2023-D"));
    EXPECT_EQ(field("faktura_z", "item_id"), "SDEVFAKT");
    EXPECT_EQ(text("frmData", "lang_id"), "826");
    EXPECT_EQ(text("frmData", "id_banke"), "HNB");
    EXPECT_EQ(text("frmData", "cid_val"), "EUR");
    EXPECT_EQ(field("faktura_z", "nid_val"), "978") << "the currency's rule ran";
    for (const char *hidden : {"sch_knj", "lade_m", "volumen"})
        EXPECT_EQ(window("frmData")->findChild<forms::DataEntryBox *>(QString::fromLatin1(hidden)), nullptr) << hidden << " is not shown";
    page(1);
    ASSERT_NE(box("frmData", "kontejner"), nullptr);
    enter("frmData", "kontejner", QStringLiteral("MSKU1234565"));
    enter("frmData", "inosped_pozicija", QStringLiteral("HBL-778"));
    page(0);
    enter("frmData", "uk_iznupl", QStringLiteral("100"));
    EXPECT_EQ(field("faktura_z", "uplate"), "Payment in advance on") << "an English invoice";
    saveHeader();
    EXPECT_NEAR(storedRate("1/2023-D"), 7.5345, 1e-9) << "EUR of the HNB list of 30.12.2022";
    EXPECT_EQ(column(QStringLiteral("SELECT kontejner FROM faktura_z WHERE ozn_dok = '1/2023-D'")), "MSKU1234565");

    // A bank without lists leaves the rate, and says so; another currency of the bank's list
    // replaces it.
    enter("frmData", "id_banke", QStringLiteral("ZABA"));
    {
        ShownNotices notices;
        saveHeader();
        EXPECT_EQ(notices.shown, QStringList{QStringLiteral("Tečaj nije promijenjen: nema tečajne liste banke \"ZABA\" za EUR "
                                                            "na dan 30.12.2022 ili ranije.")});
    }
    EXPECT_NEAR(storedRate("1/2023-D"), 7.5345, 1e-9) << "no ZABA list: unchanged";
    enter("frmData", "id_banke", QStringLiteral("HNB"));
    enter("frmData", "cid_val", QStringLiteral("USD"));
    enter("frmData", "datum_dok", QStringLiteral("31122022"));
    saveHeader();
    EXPECT_NEAR(storedRate("1/2023-D"), 7.064035, 1e-9) << "USD of the latest earlier list, 30.12.2022";
}

TEST_P(SdevfaktWindowTest, ATypedLineTakesTheEnglishTextAndKeepsTheCroatianOne)
{
    open("sdevfakt");
    newHeader(QStringLiteral("2/2023-D"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));

    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    EXPECT_EQ(text("frmdata1", "tekst"), "Customs clearance - import declaration");
    EXPECT_EQ(field("faktura_s", "tekst_dom"), "Carinsko posredovanje - uvozna deklaracija");
    EXPECT_EQ(field("faktura_s", "por_tar"), "PDV25") << "the rest of the service as on any invoice";
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window("frmdata1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(column(QStringLiteral("SELECT tekst FROM faktura_s WHERE sifra = 'CAR-UVOZ' AND tekst_dom = "
                                    "'Carinsko posredovanje - uvozna deklaracija'")),
              "Customs clearance - import declaration");
}

TEST_P(SdevfaktWindowTest, F2OffersThePrintFormOfThePositionsKindOfShipment)
{
    catchPrintManager();
    open("sdevfakt");
    newHeader(QStringLiteral("3/2023-D"));
    struct Case {
        const char *position, *forms;
    } const cases[] = {
        {"3-2023-15", "SDEVFAKTAVIO;SPECDEVFAKT"}, {"4/1", "SDEVFAKTAVIO;SPECDEVFAKT"},
        {" 7-MORE", "SDEVFAKTBROD;SPECDEVFAKT"},   {"1-CESTA", "SDEVFAKT;SPECDEVFAKT"},
        {"A-77", "SDEVFAKT;SPECDEVFAKT"},          {"", "SDEVFAKT;SPECDEVFAKT"},
    };
    for (const Case &c : cases) {
        enter("frmData", "pozicija", QString::fromLatin1(c.position));
        saveHeader();
        asked.clear();
        key(grid("frmBrowse"), Qt::Key_F2);
        messages.clear(); // the test's opener shows no print manager, which the window says
        ASSERT_EQ(asked.size(), 1) << c.position;
        EXPECT_EQ(str(asked[0]), c.forms) << "position '" << c.position << "'";
    }
}

TEST_P(SdevfaktWindowTest, ThePrintedInvoiceIsBilingualInItsCurrencyAndInKuna)
{
    useInvoicingCompany();
    open("sdevfakt");
    newHeader(QStringLiteral("5/2023-D"));
    enter("frmData", "pozicija", QStringLiteral("1-CESTA-9"));
    enter("frmData", "id_kupca", QStringLiteral("PODRAVKA"));
    enter("frmData", "datum_dvo", QStringLiteral("30122022"));
    enter("frmData", "rok_plac", QStringLiteral("15"));
    page(1);
    enter("frmData", "kontejner", QStringLiteral("MSKU1234565"));
    enter("frmData", "inosped_pozicija", QStringLiteral("HBL-778"));
    page(0);
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    ASSERT_TRUE(addLine("CAR-UVOZ", {{"iznbp", QStringLiteral("200")}}));
    key(grid("frmBrowse1"), Qt::Key_Escape);
    const engine::Cursor *header = doc->session().cursor(QStringLiteral("faktura_z"));
    ASSERT_DOUBLE_EQ(header->value(QStringLiteral("uk_iznfak"))->toNumber(), 250.00) << "200,00 and 25 % VAT";

    const PrintedPage page = print("SDEVFAKT", "sdevfakt", QStringLiteral("sdevfakt"));
    ASSERT_TRUE(page.error.isEmpty()) << str(page.error);
    ASSERT_EQ(page.pages, 1);
    printtest::compareWithReference(page.pdf, QStringLiteral("sdevfakt"), 1);
    EXPECT_FALSE(doc->session().isOpen(QStringLiteral("zaglavlje")));
    // 200,00 / 50,00 / 250,00 EUR at the HNB rate 7,5345 of 30.12.2022 are 1.506,90 / 376,73 / 1.883,63 Kn.
    for (const char *expected :
         {"Račun broj / Invoice No. 5/2023-D", "Kupac / Customer", "Podravka d.d.", "18928523252", "Zagreb, 30.12.2022",
          "DVO / Date of supply:", "14.01.2023", "(15 dana)", "EUR", "1-CESTA-9", "HBL-778 MSKU1234565",
          "Customs clearance - import declaration", "KOM", "200,00", "50,00", "250,00", "1.506,90", "376,73",
          "1.883,63", "Osnovica / Net amount:", "PDV / VAT:", "Ukupno / Total:", "Za platiti / Amount due:",
          "Rekapitulacija PDV / VAT summary 25,00 %", "7,534500", "Potpis i pečat / Signature and stamp",
          "Demo Špedicija d.o.o.", "12345678903", "2360000-1101234567"})
        EXPECT_TRUE(page.text.contains(QString::fromUtf8(expected))) << expected << "\n" << str(page.text);
}

TEST_P(SdevfaktWindowTest, TheRecapPrintsOneRowPerRateOfAnExemptionInTheInvoiceCurrency)
{
    useInvoicingCompany();
    open("sdevfakt");
    newHeader(QStringLiteral("6/2023-D"));
    enter("frmData", "pozicija", QStringLiteral("1-CESTA-9"));
    enter("frmData", "id_kupca", QStringLiteral("PODRAVKA"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    // The rates of the partial exemption in turn: 13 %, 25 %, 13 %.
    for (const auto &[tariff, net] : {std::pair{"PDV13", "20"}, std::pair{"PDV25", "100"}, std::pair{"PDV13", "40"}}) {
        ASSERT_TRUE(addLine("CAR-UVOZ", {{"por_tar", QString::fromLatin1(tariff)}, {"id_porosl", QStringLiteral("TUZ50")},
                                         {"iznbp", QString::fromLatin1(net)}}))
            << tariff;
    }
    key(grid("frmBrowse1"), Qt::Key_Escape);
    const QString header = QString::fromStdString(field("faktura_z", "uq_id"));

    const PrintedPage page = print("SDEVFAKT", "sdevfakt", QStringLiteral("sdevfakt-rekap"));
    ASSERT_TRUE(page.error.isEmpty()) << str(page.error);
    const QStringList printed = pdfTextLines(page.pdf);
    const std::vector<RecapRow> recap = recapRows(printed, QStringLiteral("Rekapitulacija PDV / VAT summary"));
    QStringList labels;
    for (const RecapRow &row : recap) labels << row.label;
    ASSERT_EQ(labels, (QStringList{QStringLiteral("Rekapitulacija PDV / VAT summary 25,00 %, oslobođenje TUZ50 50,00 %"),
                                   QStringLiteral("Rekapitulacija PDV / VAT summary 13,00 %, oslobođenje TUZ50 50,00 %")}))
        << str(printed.join(QLatin1Char('\n')));
    EXPECT_EQ(recap[1].amounts, (QStringList{"60,00", "3,90", "63,90"}));
    expectRecapOfStoredLines(recap, {QStringLiteral("25"), QStringLiteral("13")}, header, [this](const QString &sql) { return column(sql); });
}

TEST_P(SdevfaktWindowTest, APickedConsignmentIsReadWithItsTransportRowAndKeepsItsPartiesMeaningInEitherDirection)
{
    run(QStringLiteral("UPDATE rivora SET osoba_1 = 'Ana Horvat' WHERE skr_naziv = 'PODRAVKA'"));
    consignment(QStringLiteral("UL-2023-1"), "ULAZ");
    consignment(QStringLiteral("IZ-2023-1"), "IZLAZ");
    // Priced by a scheme whose line names the consignee "#PRIMATELJ#", as the scheme window offers.
    consignment(QStringLiteral("PR-2023-1"), "ULAZ", "250.00", "#PRIMATELJ#");
    open("sdevfakt");
    struct Case {
        const char *id, *number, *consignee, *sender;
    } const cases[] = {
        {"UL-2023-1", "11/2023-D", "PODRAVKA", "BOSCH_DE"},
        // An outbound consignment keeps its sender in `id_koris`: the invoice's fields keep their meaning.
        {"IZ-2023-1", "12/2023-D", "BOSCH_DE", "PODRAVKA"},
        {"PR-2023-1", "13/2023-D", "PODRAVKA", "BOSCH_DE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        newHeader(QString::fromLatin1(c.number));
        enter("frmData", "ref_kupca", QStringLiteral("Upisano"));
        enter("frmData", "id_pojpos", QString::fromLatin1(c.id));
        page(1);
        EXPECT_EQ(text("frmData", "id_koris"), c.consignee);
        EXPECT_EQ(text("frmData", "id_posilj"), c.sender);
        EXPECT_NE(field("faktura_z", "tx_posilj").find(std::string("SKR_NAZIV=") + c.sender), std::string::npos) << "its snapshot";
        EXPECT_EQ(text("frmData", "id_uvoz"), "KONZUM");
        EXPECT_EQ(text("frmData", "brutto"), "250,00");
        EXPECT_EQ(text("frmData", "obr_kg"), "300,00");
        EXPECT_EQ(text("frmData", "brkoleta"), "3");
        EXPECT_EQ(field("faktura_z", "opirobe"), "Strojni dijelovi");
        EXPECT_EQ(field("faktura_z", "ci_pr_kontbr"), "01007/UVZ/   555/2023") << "the transport row's declaration";
        EXPECT_EQ(field("faktura_z", "ci_pr_datum"), "10.01.2023");
        EXPECT_EQ(text("frmData", "inosped_pozicija"), "HDR-" + std::string(c.id)) << "the transport row's position";
        EXPECT_EQ(text("frmData", "vozilo_regbr"), "176");
        EXPECT_EQ(text("frmData", "vozilo_regbr_prik"), "12345675");
        page(0);
        EXPECT_EQ(text("frmData", "pozicija_kupca"), "CONS-" + std::string(c.id)) << "the consignment's own position";
        EXPECT_EQ(text("frmData", "id_kupca"), "PODRAVKA") << "\"#KORISNIK#\" (and \"#PRIMATELJ#\") is the consignment's id_koris in either direction";
        EXPECT_EQ(text("frmData", "ref_kupca"), "Ana Horvat") << "the customer's first contact person, replacing the typed one";
        stavke();
        ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
        EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 1) << "the customer's cost line";
        EXPECT_EQ(column(QStringLiteral("SELECT s.iznbp FROM faktura_s s JOIN faktura_z z ON z.uq_id = s.id_parent WHERE z.ozn_dok = '%1'")
                             .arg(QString::fromLatin1(c.number))),
                  "19,91")
            << "150,00 kn at 7,5345";
        key(grid("frmBrowse1"), Qt::Key_Escape);
        saveHeader();
        focus(grid("frmBrowse"));
    }
}

TEST_P(SdevfaktWindowTest, ThePickedOfTwoConsignmentsOfOneIdIsTakenATypedIdTakesTheFirstAndAnUnknownOneNothing)
{
    consignment(QStringLiteral("DUP-1"), "ULAZ", "100.00");
    consignment(QStringLiteral("DUP-1"), "ULAZ", "200.00");
    open("sdevfakt");
    newHeader(QStringLiteral("13/2023-D"));
    enter("frmData", "id_pojpos", QStringLiteral("DUP-1"));
    EXPECT_EQ(text("frmData", "brutto"), "100,00") << "a typed id: the first consignment with it";
    // Whichever of the two the list shows first, the row picked is the one copied.
    double picked[2] = {0, 0};
    for (int nth : {2, 1}) {
        pick("DUP-1", nth, [&](forms::xgrdstd &, const engine::Cursor &row) { picked[nth - 1] = row.value(QStringLiteral("brutto"))->toNumber(); });
        EXPECT_EQ(text("frmData", "id_pojpos"), "DUP-1");
        EXPECT_DOUBLE_EQ(doc->session().cursor(QStringLiteral("faktura_z"))->value(QStringLiteral("brutto"))->toNumber(), picked[nth - 1])
            << "the row picked in the list, the " << nth << ". one";
    }
    EXPECT_NE(picked[0], picked[1]) << "two rows were picked";

    // An id no consignment has: nothing copied, the fields keep theirs.
    const auto brutto = [&] { return doc->session().cursor(QStringLiteral("faktura_z"))->value(QStringLiteral("brutto"))->toNumber(); };
    enter("frmData", "id_pojpos", QStringLiteral("NEMA-TE-POSILJKE"));
    EXPECT_EQ(box("frmData", "id_pojpos")->textColour(), QColor(Qt::black)) << "the id need not be in the list";
    EXPECT_DOUBLE_EQ(brutto(), picked[0]);
    EXPECT_EQ(text("frmData", "id_kupca"), "PODRAVKA");
    enter("frmData", "id_pojpos", QStringLiteral("DUP-1"));
    EXPECT_DOUBLE_EQ(brutto(), 100.0) << "typed again: the first consignment with it";
    enter("frmData", "id_pojpos", QStringLiteral("NEMA-TE-POSILJKE"));
    saveHeader();
    EXPECT_EQ(column(QStringLiteral("SELECT id_pojpos FROM faktura_z WHERE ozn_dok = '13/2023-D'")), "NEMA-TE-POSILJKE");
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM faktura_z WHERE ozn_dok = '13/2023-D'")), "100,00");
}

TEST_P(SdevfaktWindowTest, TheCustomersContactPersonComesFromThePartnersAndStaysWithoutAPartner)
{
    run(QStringLiteral("UPDATE rivora SET osoba_1 = 'Ana Horvat' WHERE skr_naziv = 'PODRAVKA'"));
    open("sdevfakt");
    newHeader(QStringLiteral("14/2023-D"));
    struct Case {
        const char *customer, *contact;
    } const cases[] = {
        {"PODRAVKA", "Ana Horvat"},
        {"KONZUM", ""},      // a partner without a contact person empties it
        {"", "Upisano"},     // no partner: the contact person stays
    };
    for (const Case &c : cases) {
        enter("frmData", "ref_kupca", QStringLiteral("Upisano"));
        enter("frmData", "id_kupca", QString::fromLatin1(c.customer));
        EXPECT_EQ(text("frmData", "ref_kupca"), c.contact) << "customer '" << c.customer << "'";
    }
    // A customer the partners do not hold is refused and stops the save, the typing kept.
    enter("frmData", "ref_kupca", QStringLiteral("Upisano"));
    enter("frmData", "id_kupca", QStringLiteral("NEPOZNAT"));
    EXPECT_EQ(box("frmData", "id_kupca")->textColour(), QColor(Qt::red));
    EXPECT_EQ(text("frmData", "id_kupca"), "NEPOZNAT");
    EXPECT_EQ(text("frmData", "ref_kupca"), "Upisano");
}

TEST_P(SdevfaktWindowTest, TheAirAndSeaVariantsAndTheLineListPrintTheirNumbersAndKunaRoundedPerLine)
{
    useInvoicingCompany();
    open("sdevfakt");
    newHeader(QStringLiteral("15/2023-D"));
    enter("frmData", "pozicija", QStringLiteral("3-2023-15"));
    enter("frmData", "pozicija_kupca", QStringLiteral("PO-4471"));
    enter("frmData", "id_kupca", QStringLiteral("PODRAVKA"));
    page(1);
    enter("frmData", "inosped_pozicija", QStringLiteral("HAWB-5521"));
    enter("frmData", "vozilo_regbr", QStringLiteral("176"));
    enter("frmData", "vozilo_regbr_prik", QStringLiteral("12345675"));
    enter("frmData", "kontejner", QStringLiteral("MSKU1234565"));
    page(0);
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(addLine("CAR-UVOZ", {{"iznbp", QStringLiteral("100,05")}}));
    key(grid("frmBrowse1"), Qt::Key_Escape);
    ASSERT_EQ(column(QStringLiteral("SELECT uk_iznfak FROM faktura_z WHERE ozn_dok = '15/2023-D'")), "250,12");

    // Each line at 7,5345: 100,05 is 753,83 Kn and its 25,01 VAT 188,44 Kn; the sums of the
    // lines are 1.507,66 and 376,88 Kn (the header's 200,10 and 50,02 would give 1.507,65 and 376,88).
    const std::vector<const char *> common{"Račun broj / Invoice No. 15/2023-D", "Podravka d.d.", "3-2023-15",
                                           "Customs clearance - import declaration", "100,05", "25,01", "200,10", "50,02",
                                           "250,12", "1.507,66", "376,88", "1.884,54", "7,534500"};
    struct Case {
        const char *form, *layout;
        std::vector<const char *> texts;
    } const cases[] = {
        {"SDEVFAKT", "sdevfakt", {"HAWB/HBL:", "HAWB-5521 MSKU1234565"}},
        {"SDEVFAKTAVIO", "sdevfaktavio", {"PO-4471", "MAWB:", "176 12345675", "HAWB:", "HAWB-5521"}},
        {"SDEVFAKTBROD", "sdevfaktbrod", {"PO-4471", "Teretnica / B/L:", "17612345675 / HBL HAWB-5521", "Kontejner / Cont.:", "MSKU1234565"}},
        {"SPECDEVFAKT", "devfaktstavke",
         {"Specifikacija računa / Invoice specification", "Račun broj / Invoice No. 15/2023-D od / of 30.12.2022",
          "Podravka d.d.", "1 EUR = 7,534500 Kn (HNB, 30.12.2022)", "Customs clearance - import declaration", "100,05", "25,01", "125,06",
          "753,83", "188,44", "942,27", "200,10", "50,02", "250,12", "1.507,66", "376,88", "1.884,54"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const PrintedPage printed = print(c.form, c.layout, QString::fromLatin1(c.layout));
        ASSERT_TRUE(printed.error.isEmpty()) << str(printed.error);
        EXPECT_EQ(printed.pages, 1);
        // SDEVFAKT's picture is compared on the demo invoice; here only its kuna sums are read.
        if (std::string(c.form) != "SDEVFAKT") printtest::compareWithReference(printed.pdf, QString::fromLatin1(c.layout), 1);
        std::vector<const char *> expected = c.texts;
        if (std::string(c.form) != "SPECDEVFAKT") expected.insert(expected.end(), common.begin(), common.end());
        for (const char *t : expected) EXPECT_TRUE(printed.text.contains(QString::fromUtf8(t))) << t << "\n" << str(printed.text);
        EXPECT_FALSE(printed.text.contains(QStringLiteral("1.507,65"))) << "kuna from the header's total";
        // Nothing paid: the amount due in kuna is the kuna total, not the header's 250,12 converted (1.884,53).
        if (std::string(c.form) != "SPECDEVFAKT") {
            EXPECT_EQ(printed.text.count(QStringLiteral("1.884,54")), 2) << str(printed.text);
        }
        EXPECT_FALSE(printed.text.contains(QStringLiteral("1.884,53")));
        EXPECT_FALSE(printed.text.contains(QStringLiteral(". ."))) << "the invoice has no dates of supply and payment";
    }
}

DBTEST_ON_BOTH_ENGINES(SdevfaktWindowTest);

} // namespace
