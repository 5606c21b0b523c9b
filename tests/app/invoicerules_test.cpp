// What the invoice windows refuse before it reaches the books and the accounting file, driven by
// keys once per engine over the demo rows: a number beside its twin as the user sees it, a header
// without number, customer or date, a credit note's amount typed with a minus; and the foreign
// invoice's prints, which give kuna only from a real rate and the same kuna on the invoice and
// its specification.

#include "invoicewindowtestsupport.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

class InvoiceRulesTest : public InvoiceWindowTest {
protected:
    InvoiceRulesTest() { headerFields = {{"datum_dok", "30122022"}, {"id_kupca", "PODRAVKA"}, {"id_banke", "HNB"}}; }

    /// A new header of the open window with its number and the boxes of `headerFields`, saved;
    /// the messages the save showed.
    QString saveNew(const QString &number)
    {
        messages.clear();
        newHeader(number);
        save();
        const QString shown = messages.join(QLatin1Char('\n'));
        if (form("frmData")->lupdated()) escDiscarding(box("frmData", "ozn_dok"));
        return shown;
    }
};

} // namespace

TEST_P(InvoiceRulesTest, ANumberBesideItsTwinAsTheUserSeesItIsRefused)
{
    open("spedfakt");
    struct Case {
        const char *number;
        bool refused;
    } const cases[] = {
        {" 2/2023", true}, // the demo invoice 2/2023
        {"R-10/2024", false},
        {"r-10/2024", true},
        {"Č-1/2024", false},
        {"č-1/2024 ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const QString shown = saveNew(QString::fromUtf8(c.number));
        EXPECT_EQ(shown.contains(QStringLiteral("Broj dokumenta već postoji.")), c.refused) << str(shown);
    }
    EXPECT_EQ(count("faktura_z", QStringLiteral("UPPER(TRIM(ozn_dok)) = 'R-10/2024'")), "1");
    EXPECT_EQ(count("faktura_z", QStringLiteral("TRIM(ozn_dok) IN ('2/2023', ' 2/2023')")), "1");

}

TEST_P(InvoiceRulesTest, AHeaderWithoutNumberCustomerOrDateIsRefusedNamingTheBox)
{
    open("spedfakt");
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> fields;
        const char *number;
        const char *shown;
    } const cases[] = {
        {"no number", {{"datum_dok", "30122022"}, {"id_kupca", "PODRAVKA"}}, "", "Upišite broj dokumenta."},
        {"only blanks", {{"datum_dok", "30122022"}, {"id_kupca", "PODRAVKA"}}, "   ", "Upišite broj dokumenta."},
        {"no customer", {{"datum_dok", "30122022"}}, "9/2023", "Upišite kupca."},
        {"no date", {{"id_kupca", "PODRAVKA"}, {"datum_dok", ""}}, "9/2023", "Upišite datum dokumenta."},
    };
    const std::string before = count("faktura_z");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        headerFields = c.fields;
        const QString shown = saveNew(QString::fromUtf8(c.number));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << str(shown);
    }
    EXPECT_EQ(count("faktura_z"), before) << "nothing saved";
    headerFields = {{"datum_dok", "30122022"}, {"id_kupca", "PODRAVKA"}};
    EXPECT_EQ(saveNew(QStringLiteral("9/2023")), QString());
    EXPECT_EQ(count("faktura_z", QStringLiteral("ozn_dok = '9/2023'")), "1");
}

TEST_P(InvoiceRulesTest, ACreditNotesAmountsAreTypedWithoutASign)
{
    open("spedodo");
    headerFields = {{"datum_dok", "15012023"}, {"id_kupca", "PODRAVKA"}, {"cid_val", "HRK"}, {"id_banke", "HNB"}};
    newHeader(QStringLiteral("5/2023-O"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    for (const char *field : {"iznbp", "cijena", "kolicina"}) {
        SCOPED_TRACE(field);
        ShownNotices notices;
        EXPECT_FALSE(addLine("CAR-UVOZ", {{field, QStringLiteral("-50")}}));
        EXPECT_TRUE(notices.shown.contains(QStringLiteral("Odobrenje se upisuje bez predznaka: predznak daje vrsta dokumenta.")))
            << str(notices.shown.join(QLatin1Char('\n')));
        escDiscarding(box("frmdata1", "tekst"));
        QApplication::processEvents();
    }
    EXPECT_EQ(count("faktura_s", QStringLiteral("iznbp < 0")), "0");
}

TEST_P(InvoiceRulesTest, ANetWhoseTotalOutgrowsItsFieldKeepsItsTaxAndTheUserIsTold)
{
    // 9.000.000.000,00 at the service's 25 %: the tax fits its field, the total of
    // 11.250.000.000,00 does not. The line never takes a tax of 0 beside a total equal to the net.
    open("spedfakt");
    newHeader(QStringLiteral("11/2024"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    ShownNotices notices;
    addLine("CAR-UVOZ", {{"iznbp", QStringLiteral("9000000000")}});
    const QString shown = notices.shown.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("ne stane u polje od 13 znamenki s 2 decimale"))) << str(shown);
    if (window("frmdata1")->isVisible()) {
        EXPECT_EQ(str(box("frmdata1", "iznpor")->text()), "2.250.000.000,00");
        escDiscarding(box("frmdata1", "tekst"));
        QApplication::processEvents();
    }
    EXPECT_EQ(count("faktura_s", QStringLiteral("iznbp > 1000000000 AND iznpor = 0")), "0");
}

TEST_P(InvoiceRulesTest, ATermOrAmountToPayThatOutgrowsItsFieldIsToldAndTheTypingKept)
{
    // The term N(4) holds -999 to 9999 days, the amount to pay N(13,2) no eleven-digit debt: a
    // due date or a paid amount typed beyond them is kept, and the user is told that the field
    // derived from it could not follow.
    open("spedfakt");
    newHeader(QStringLiteral("12/2024"));
    struct Case {
        const char *field, *typed, *kept, *derived, *told;
    } const cases[] = {
        {"datum_val", "15042010", "15.04.2010", "rok_plac", nullptr},
        {"datum_val", "01032050", "01.03.2050", "rok_plac", "broj 14610 ne stane u polje ROK_PLAC"},
        {"datum_val", "01032005", "01.03.2005", "rok_plac", "broj -1826 ne stane u polje ROK_PLAC"},
        {"datum_val", "01031999", "01.03.1999", "rok_plac", "broj -4018 ne stane u polje ROK_PLAC"},
        {"uk_iznupl", "100", "100,00", "uk_iznpla", nullptr},
        {"uk_iznupl", "9999999999", "9999999999,00", "uk_iznpla", "broj -9999999999,00 ne stane u polje UK_IZNPLA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        page(0);
        enter("frmData", "rok_plac", QStringLiteral("30"));
        enter("frmData", "datum_dvo", QStringLiteral("01032010"));
        enter("frmData", "uk_iznupl", QStringLiteral("0"));
        const std::string before = field("faktura_z", c.derived);
        ShownNotices notices;
        enter("frmData", c.field, QString::fromLatin1(c.typed));
        const QString shown = notices.shown.join(QLatin1Char('\n'));
        EXPECT_EQ(field("faktura_z", c.field), c.kept) << "the typing is kept";
        if (c.told) {
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.told))) << str(shown);
            EXPECT_EQ(field("faktura_z", c.derived), before) << "nothing cut to fit";
        } else {
            EXPECT_EQ(shown, QString());
            EXPECT_NE(field("faktura_z", c.derived), before);
        }
    }
}

DBTEST_ON_BOTH_ENGINES(InvoiceRulesTest);

/// The demo's foreign-currency invoices, each the only one of its window.
class KunaPrintTest : public InvoiceWindowTest {
protected:
    KunaPrintTest()
    {
        demoRows = {"demo/shipments.rows", "demo/shipments_awb.rows", "demo/shipments_awb_export.rows", "demo/invoices.rows",
                    "demo/invoices_foreign.rows", "demo/invoices_awb.rows"};
    }
    /// Closes the window, so that the next case opens its own.
    void SetUp() override
    {
        InvoiceWindowTest::SetUp();
        if (HasFatalFailure()) return;
        useInvoicingCompany();
    }
    void closeWindow()
    {
        if (doc) doc->release();
        doc = nullptr;
        for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    /// The first page of the current invoice printed by a form, its text on one line.
    QString printed(const char *form, const char *layout)
    {
        const PrintedPage page = print(form, layout, QStringLiteral("kuna-%1").arg(QString::fromLatin1(layout)));
        EXPECT_TRUE(page.error.isEmpty()) << str(page.error);
        return page.text.simplified();
    }
};

TEST_P(KunaPrintTest, WithoutARealRateTheKunaStayEmptyAndThePrintSaysWhy)
{
    struct Case {
        const char *window, *number, *form, *layout, *change, *undo, *said;
    } const cases[] = {
        {"sdevfakt", "1/2023-D", "SDEVFAKT", "sdevfakt", "datum_dok = '2022-12-01'", "datum_dok = '2023-01-09'",
         "Nema tečaja HNB na dan 01.12.2022"},
        {"sdevfakt", "1/2023-D", "SPECDEVFAKT", "devfaktstavke", "datum_dok = '2022-12-01'", "datum_dok = '2023-01-09'",
         "Nema tečaja HNB na dan 01.12.2022"},
        {"adevfakt", "2023-AD-0001", "AWBDEVFAKT", "awbdevfakt", "tecaj = 0", "tecaj = 7.5345", "Račun nema spremljen tečaj"},
        {"wdevfakt", "2023-W-0001", "WWBDEVFAKT", "wwbdevfakt", "tecaj = 0", "tecaj = 7.5345", "Račun nema spremljen tečaj"},
        {"wdevfakt", "2023-W-0001", "SPECDEVFAKT", "devfaktstavke", "tecaj = 0", "tecaj = 7.5345", "Račun nema spremljen tečaj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.number);
        open(c.window);
        const QString before = printed(c.form, c.layout);
        ASSERT_TRUE(before.contains(QStringLiteral("1 EUR = 7,534500 Kn"))) << str(before);
        run(QStringLiteral("UPDATE faktura_z SET %1 WHERE ozn_dok = '%2'").arg(QString::fromLatin1(c.change), QString::fromLatin1(c.number)));
        const QString after = printed(c.form, c.layout);
        EXPECT_TRUE(after.contains(QString::fromUtf8(c.said))) << str(after);
        EXPECT_FALSE(after.contains(QStringLiteral("1 EUR ="))) << str(after);
        // Every amount printed is one of the invoice currency: none of the kuna is left, and no
        // kuna figure equal to the euro one stands in its place.
        QStringList kuna, euro;
        static const QRegularExpression amount(QStringLiteral("\\d{1,3}(?:\\.\\d{3})*,\\d{2}\\b"));
        for (auto m = amount.globalMatch(before); m.hasNext();) kuna << m.next().captured();
        for (auto m = amount.globalMatch(after); m.hasNext();) euro << m.next().captured();
        EXPECT_LT(euro.size(), kuna.size()) << "the kuna amounts are gone";
        for (const QString &figure : euro) EXPECT_TRUE(kuna.contains(figure)) << str(figure) << " was not printed with a rate";
        run(QStringLiteral("UPDATE faktura_z SET %1 WHERE ozn_dok = '%2'").arg(QString::fromLatin1(c.undo), QString::fromLatin1(c.number)));
        closeWindow();
    }
}

TEST_P(KunaPrintTest, InvoiceAndSpecificationStateOneKunaTotalWhateverTheInvoicesOwnBank)
{
    // The invoice's own bank stored 9,00 for its euro; the national bank's rate of the day is 7,5345.
    run(QStringLiteral("UPDATE faktura_z SET tecaj = 9, id_banke = 'PBZ' WHERE ozn_dok = '1/2023-D'"));
    const auto rows = conn.query(QStringLiteral("SELECT s.iznbp, s.iznpor FROM faktura_s s, faktura_z z "
                                                "WHERE s.id_parent = z.uq_id AND z.ozn_dok = '1/2023-D'"));
    ASSERT_TRUE(rows && !rows->rows.empty());
    // Each line's net and VAT converted and rounded to the cent, then summed.
    const auto kunaTotal = [&](qint64 rateTenThousandths) {
        qint64 cents = 0;
        for (const auto &row : rows->rows)
            for (std::size_t i = 0; i < 2; ++i) {
                const qint64 amount = std::llround(row[i].toNumber() * 100);
                cents += (amount * rateTenThousandths + 5000) / 10000;
            }
        return QLocale(QLocale::Croatian).toString(double(cents) / 100.0, 'f', 2);
    };
    const QString national = kunaTotal(75345), own = kunaTotal(90000);
    open("sdevfakt");
    const QString invoice = printed("SDEVFAKT", "sdevfakt");
    const QString specification = printed("SPECDEVFAKT", "devfaktstavke");
    EXPECT_TRUE(specification.contains(QStringLiteral("1 EUR = 7,534500 Kn (HNB, 09.01.2023)"))) << str(specification);
    for (const QString *text : {&invoice, &specification}) {
        EXPECT_TRUE(text->contains(national)) << str(national) << " in " << str(*text);
        EXPECT_FALSE(text->contains(own)) << str(own) << " in " << str(*text);
    }
}

DBTEST_ON_BOTH_ENGINES(KunaPrintTest);
