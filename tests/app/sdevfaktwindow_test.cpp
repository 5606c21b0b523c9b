// The foreign-currency invoice window `sdevfakt` in the work area, once per engine, over the demo
// rows of the code lists, rate lists, consignments and invoices, driven by keys: a new header
// starts in English, with the national bank and in euro; every header save stores the rate of its
// bank's list; the paid amount's text is in the invoice language; a typed line takes the service's
// English text and keeps the Croatian one beside it; F2 offers the print form for the position;
// the print form "SDEVFAKT" printed to PDF, in both languages, in euro and in kuna.

#include "contracttestsupport.h"
#include "printtestsupport.h"

#include "invoicewindows/invoiceformset.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shipments/singleconsignmentformset.h"

#include <QTabWidget>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

class SdevfaktWindowTest : public ContractWindowTest {
protected:
    void SetUp() override
    {
        ContractWindowTest::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        for (const char *rows : {"demo/shipments.rows", "demo/shipments_awb.rows", "demo/invoices.rows"})
            ASSERT_TRUE(ncts::insertDemoRows(conn, QStringLiteral(NCTS_DATA_DIR), QString::fromLatin1(rows), &error)) << str(error);
        shipments::registerShipmentWindows();
        invoicewindows::registerInvoiceWindows();
    }
    void page(int index)
    {
        window("frmData")->findChild<QTabWidget *>(QStringLiteral("pageframe1"))->setCurrentIndex(index);
        QApplication::processEvents();
    }
    /// The rate stored with the invoice `number`; -1 without it.
    double storedRate(const char *number)
    {
        const auto rows = conn.query(QStringLiteral("SELECT tecaj FROM faktura_z WHERE ozn_dok = ?"),
                                     {Value::text(QString::fromLatin1(number))});
        EXPECT_TRUE(rows) << str(conn.lastError());
        return rows && rows->rows.size() == 1 ? rows->rows[0][0].toNumber() : -1;
    }
    /// Ctrl+W in the header entry form.
    void saveHeader()
    {
        key(box("frmData", "ozn_dok"), Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));
    }
    /// A new header with its number and the date of the demo's second national-bank list.
    void newHeader(const QString &number)
    {
        key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        page(0);
        enter("frmData", "ozn_dok", number);
        enter("frmData", "datum_dok", QStringLiteral("30122022"));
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

    // A bank without lists leaves the rate; another currency of the bank's list replaces it.
    enter("frmData", "id_banke", QStringLiteral("ZABA"));
    saveHeader();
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
    auto *button = window("frmData")->findChild<QPushButton *>(QStringLiteral("cmdstavke"));
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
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
    QStringList asked;
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked << row.value.toText();
    });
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
    window("frmData")->findChild<QPushButton *>(QStringLiteral("cmdstavke"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    enter("frmdata1", "iznbp", QStringLiteral("200"));
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(window("frmdata1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    key(grid("frmBrowse1"), Qt::Key_Escape);
    const engine::Cursor *header = doc->session().cursor(QStringLiteral("faktura_z"));
    ASSERT_DOUBLE_EQ(header->value(QStringLiteral("uk_iznfak"))->toNumber(), 250.00) << "200,00 and 25 % VAT";

    ASSERT_TRUE(doc->openprintdata(QStringLiteral("SDEVFAKT")));
    const PrintedPage page = printPage(QStringLiteral(NCTS_DATA_DIR "/../reports"), QStringLiteral("sdevfakt"), QStringLiteral("stavke"),
                                       QString(), doc->session(),
                                       QStringLiteral(NCTS_TEST_OUTPUT_DIR "/sdevfakt-%1.png").arg(QString::fromStdString(GetParam())));
    doc->closeprintdata(QStringLiteral("SDEVFAKT"));
    ASSERT_TRUE(page.error.isEmpty()) << str(page.error);
    ASSERT_EQ(page.pages, 1);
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
    window("frmData")->findChild<QPushButton *>(QStringLiteral("cmdstavke"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    // The rates of the partial exemption in turn: 13 %, 25 %, 13 %.
    for (const auto &[tariff, net] : {std::pair{"PDV13", "20"}, std::pair{"PDV25", "100"}, std::pair{"PDV13", "40"}}) {
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
        enter("frmdata1", "por_tar", QString::fromLatin1(tariff));
        enter("frmdata1", "id_porosl", QStringLiteral("TUZ50"));
        enter("frmdata1", "iznbp", QString::fromLatin1(net));
        key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
        ASSERT_FALSE(window("frmdata1")->isVisible()) << tariff << str(messages.join(QLatin1Char('\n')));
    }
    key(grid("frmBrowse1"), Qt::Key_Escape);
    const QString header = QString::fromStdString(field("faktura_z", "uq_id"));

    ASSERT_TRUE(doc->openprintdata(QStringLiteral("SDEVFAKT")));
    const PrintedPage page = printPage(QStringLiteral(NCTS_DATA_DIR "/../reports"), QStringLiteral("sdevfakt"), QStringLiteral("stavke"),
                                       QString(), doc->session(),
                                       QStringLiteral(NCTS_TEST_OUTPUT_DIR "/sdevfakt-rekap-%1.png").arg(QString::fromStdString(GetParam())));
    doc->closeprintdata(QStringLiteral("SDEVFAKT"));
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

DBTEST_ON_BOTH_ENGINES(SdevfaktWindowTest);

} // namespace
