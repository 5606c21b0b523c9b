// The layouts of the two registers in reports/: "ZBIRKNJPRISP" over an arrival book and
// "KNJIZDFAKT" over a book of issued invoices of two currencies, rendered to PDF, read back and
// compared with reviewed pictures.

#include "printdbtestsupport.h"
#include "referencesupport.h"

using namespace printing;
using engine::Value;

namespace {

// Renders two register layouts from hand-made rows and checks both the text and the look of the
// page. The fixture copies the layouts into a work folder and opens a data session; each test then
// creates the cursor its layout reads, and print() prepares the report, renders it and returns the
// page's text. The cursor must exist before print() is called, because the job names it only as
// its start. The same PDF then goes to the picture comparison.
const QString kReports = QStringLiteral(NCTS_SOURCE_DIR "/reports");

class BookLayoutTest : public ::testing::Test {
protected:
    BookLayoutTest() : guard_(session) {}
    void SetUp() override
    {
        for (const char *name : {"zbirknjprisp.rpt", "knjizdfakt.rpt"}) {
            const QString to = work.reports() + QLatin1Char('/') + QString::fromLatin1(name);
            // QFile::copy refuses to overwrite an existing file, so any earlier copy has to go
            // first.
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(kReports + QLatin1Char('/') + QString::fromLatin1(name), to)) << name;
        }
        // The arrival book's rows have no period fields, so the dates after "Razdoblje" in its
        // heading come from this one-row cursor.
        printtest::makeCursor(session, QStringLiteral("razdoblje"), QStringLiteral("period_od D, period_do D"),
                              {{Value::date(QDate(2022, 12, 1)), Value::date(QDate(2022, 12, 31))}});
    }
    /// The first page's text of `stem` printed over `start`; the PDF in `pdf`.
    QString print(const QString &stem, const QString &start, QByteArray &pdf)
    {
        ReportJob job;
        job.rptfile = stem;
        job.startSelect = start;
        QString reason;
        auto report = PreparedReport::prepare(job, &reason);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // QString. A failure is therefore recorded here and an empty text returned, on which the
        // caller's own checks fail as well.
        EXPECT_TRUE(report) << reason.toStdString();
        if (!report) return QString();
        int pages = 0;
        const auto out = printtest::renderPdf(*report, session, &reason, &pages);
        EXPECT_TRUE(out) << reason.toStdString();
        EXPECT_EQ(pages, 1);
        if (!out) return QString();
        pdf = *out;
        // The text comes back without blanks ("Demo Špedicija d.o.o." reads
        // "DemoŠpedicijad.o.o."), so the expected strings run neighbouring cells together and do
        // not depend on column gaps.
        return printtest::flat(printtest::pdfPages(pdf).at(0));
    }

    // The order of these members matters: guard_ is built from session, so it must be declared
    // after it, and it is destroyed before it.
    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
};

TEST_F(BookLayoutTest, TheArrivalBookPrintsEveryHeaderWithItsFiguresCountsAndTotals)
{
    printtest::FirmScope firm(QStringLiteral("Demo Špedicija d.o.o."), QStringLiteral("69583062411"));
    // Builds one record in the order of the cursor's field list: twelve values here and then the
    // five counts make its 17 fields. The sender is the same in both rows and the note is null.
    const auto row = [](const char *key, QDate date, const char *pos, const char *forwarder, const char *reg, const char *control,
                        double gross, double warehouse, int packages, int consignments, std::array<int, 5> counts) {
        std::vector<Value> r{Value::text(key), Value::date(date), Value::text(pos), Value::text(forwarder),
                             Value::text("NAZIV=Ino"), Value::null(engine::Type::Character), Value::text(reg),
                             Value::text(control), Value::number(gross, 2), Value::number(warehouse, 2),
                             Value::number(packages, 0), Value::number(consignments, 0)};
        for (int c : counts) r.push_back(Value::number(c, 0));
        return r;
    };
    // Two headers are enough to check the totals: gross 1840.50 + 35.20 = 1875.70, packages 12 + 1
    // = 13, consignments 5 + 1 = 6. The second row has zeros in the warehouse weight and the five
    // counts, so those totals equal the first row's figures.
    printtest::makeCursor(session, QStringLiteral("knjprisp"),
                          QStringLiteral("uq_id C(10), datum_izrade D, pozicija C(10), inosped_id C(40), posiljatelj C(240), "
                                         "napomena C(240), registracija C(21), ci_pr_kontbr C(21), pristiglo_brutto N(12,2), "
                                         "sklbrutto N(12,2), pristiglo_koleta N(6), pristiglo_posiljki N(6), OBB N(6), exw N(6), "
                                         "daf N(6), ddu N(6), avio N(6)"),
                          {row("1", QDate(2022, 12, 29), "1201", "SCHENKER_AT", "ZG1234AB/ZG999", "01007/UVZ/   137/2022", 1840.5, 1200,
                               12, 5, {1, 1, 1, 2, 2}),
                           row("2", QDate(2022, 12, 30), "ABCDEFGHIJ", "DHL_DE", "/", "01007/UVZ/   411/2022", 35.2, 0, 1, 1,
                               {0, 0, 0, 0, 0})});
    QByteArray pdf;
    const QString text = print(QStringLiteral("zbirknjprisp"), QStringLiteral("knjprisp"), pdf);
    // Read the joined figures cell by cell: "1.840,501.200,0012511122" is 1.840,50, 1.200,00, 12,
    // 5 and the counts 1 1 1 2 2. In the total line the 2 before "1.875,70" is the number of
    // headers.
    for (const char *expected :
         {"DemoŠpedicijad.o.o.", "OIB:69583062411", "Knjigaprispjeća", "Razdoblje:01.12.2022-31.12.2022",
          "29.12.20221201SCHENKER_ATZG1234AB/ZG99901007/UVZ/137/20221.840,501.200,0012511122",
          "30.12.2022ABCDEFGHIJDHL_DE/01007/UVZ/411/202235,200,001100000", "Ukupno:Brojzaglavlja:21.875,701.200,0013611122",
          "Str.1od1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    printtest::compareWithReference(pdf, QStringLiteral("zbirknjprisp"), 1);
}

TEST_F(BookLayoutTest, TheBookOfIssuedInvoicesPrintsABlockPerCurrencyWithItsTotals)
{
    printtest::FirmScope firm(QStringLiteral("Demo Špedicija d.o.o."), QStringLiteral("69583062411"));
    // `amounts` holds the seven fields from iznos to iznpor in cursor order. With `lines` false
    // the first and last of them become null, as for an invoice with nothing to sum, while the
    // five between stay numbers.
    const auto row = [](const char *key, QDate date, const char *number, const char *customer, const char *name,
                        std::array<double, 7> amounts, const char *nid, const char *kid, bool lines = true) {
        std::vector<Value> r{Value::text(key), Value::date(date), Value::text(number), Value::text("P-1"), Value::text(customer)};
        for (std::size_t i = 0; i < amounts.size(); ++i)
            r.push_back(!lines && (i == 0 || i == 6) ? Value::null(engine::Type::Numeric) : Value::number(amounts[i], 2));
        r.push_back(Value::number(25, 2));
        r.push_back(Value::text(""));
        r.push_back(Value::number(0, 0));
        // The printed name is the NAZIV line. "NAZIV=" also occurs inside "SKR_NAZIV=", so the key
        // has to be matched whole to get "Podravka d.d." and not "PODRAVKA".
        r.push_back(Value::text(QStringLiteral("SKR_NAZIV=%1\rNAZIV=%2").arg(QString::fromUtf8(customer), QString::fromUtf8(name))));
        r.push_back(Value::text(nid));
        r.push_back(Value::text(kid));
        r.push_back(Value::date(QDate(2022, 12, 1)));
        r.push_back(Value::date(QDate(2022, 12, 31)));
        return r;
    };
    // Rows of one currency stand together, HRK before EUR, which is the order of the printed
    // blocks. The HRK totals are 165 - 25 = 140, 100 - 20 = 80 and 25 - 5 = 20: the negative
    // invoice lowers them and the null amounts add nothing.
    printtest::makeCursor(
        session, QStringLiteral("knjizdfakt"),
        QStringLiteral("uq_id C(10), datum_dok D, ozn_dok C(20), pozicija C(20), id_kupca C(40), iznos N(16,2), "
                       "nepodpdv N(16,2), oslpdvizv N(16,2), oslpdvost N(16,2), stopanula N(16,2), "
                       "osnovica N(16,2), iznpor N(16,2), por_stopa N(6,2), id_porosl C(10), knjfaktpoz N(1), "
                       "kupac C(240), nid_val C(3), kid_val C(10), period_od D, period_do D"),
        {row("0100000001", QDate(2022, 12, 29), "2022-0101", "PODRAVKA", "Podravka d.d.", {165, 0, 40, 0, 0, 100, 25}, "191", "HRK"),
         row("0100000002", QDate(2022, 12, 30), "2022-O-0002", "KONZUM", "Konzum plus d.o.o.", {-25, 0, 0, 0, 0, -20, -5}, "191", "HRK"),
         row("0100000003", QDate(2022, 12, 30), "2022-0103", "KONZUM", "Konzum plus d.o.o.", {0, 0, 0, 0, 0, 0, 0}, "191", "HRK", false),
         row("0100000004", QDate(2022, 12, 30), "2022-D-0031", "SCHENKER_AT", "Schenker GmbH", {1180, 0, 0, 1000, 180, 0, 0}, "978", "EUR")});
    QByteArray pdf;
    const QString text = print(QStringLiteral("knjizdfakt"), QStringLiteral("knjizdfakt"), pdf);
    // Invoice 2022-0103 shows five "0,00", one for each amount that is not null. Each currency has
    // its own total line, but "Brojračuna:4" counts the invoices of both, the one without amounts
    // included.
    for (const char *expected :
         {"DemoŠpedicijad.o.o.", "OIB:69583062411", "Knjigaizdanihračuna", "Razdoblje:01.12.2022-31.12.2022", "Valuta:HRK(191)",
          "29.12.20222022-0101PODRAVKAPodravkad.d.165,000,0040,000,000,00100,0025,00",
          "30.12.20222022-O-0002KONZUMKonzumplusd.o.o.-25,000,000,000,000,00-20,00-5,00",
          "30.12.20222022-0103KONZUMKonzumplusd.o.o.0,000,000,000,000,00", "UkupnoHRK:140,000,0040,000,000,0080,0020,00",
          "Valuta:EUR(978)", "30.12.20222022-D-0031SCHENKER_ATSchenkerGmbH1.180,000,000,001.000,00180,000,000,00",
          "UkupnoEUR:1.180,000,000,001.000,00180,000,000,00", "Brojračuna:4", "Str.1od1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    printtest::compareWithReference(pdf, QStringLiteral("knjizdfakt"), 1);
}

} // namespace
