// The declaration's prints on each engine: F2 in the declarations' browser offers the forms of
// the selected declaration in the print chooser; the chooser's print reaches the private print
// server through the declaration's printer component, which reads the stored declaration afresh
// and, for the guarantee print-out, prepares one block of lines per item with guarantee rows.
// The amounts are checked against integers computed here from the rows' values and rates.

#include "printjobsupport.h"
#include "editortestsupport.h"
#include "transittestsupport.h"

#include "transit/declbrowser.h"
#include "transit/declprinter.h"

#include "../printing/referencepictures.h"

#include "transit/declcontroller.h"

#include "component/xgrdstd2.h"
#include "component/xtxtstd2.h"
#include "customs/g2bfactory.h"
#include "printing/choosecontroler.h"
#include "printing/pdfviewprint.h"
#include "printing/printroads.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

using engine::Value;

namespace {

const QString kKey = QStringLiteral("0700000021");
const QString kLrn = QStringLiteral("6958306241124DS0000021");
const QString kMrn = QStringLiteral("24HR010007000021A1");
const QString kAccessCode = QStringLiteral("Q7ZK");
const QString &kReports = printjobs::kReports;

/// An amount in cents as the prints show it: thousands with ".", decimals with ",".
QString shown(long long cents)
{
    QString whole = QString::number(cents / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

/// One guarantee row of the fixture and what the calculator owes on it, in cents, computed here:
/// duty = value × rate %, levy = base × rate × euro rate, VAT 25 % on value plus duty and levy
/// rounded to whole kuna.
struct GuaRow {
    int item;          ///< 1-based item the row belongs to
    long long value;   ///< whole kuna
    int duty;          ///< %
    bool levy;         ///< base 3, rate 2 per unit, euro rate 7
    long long dutyCents() const { return value * duty; }
    long long levyCents() const { return levy ? 3LL * 2 * 7 * 100 : 0; }
    long long vatBase() const { return (value * 100 + dutyCents() + levyCents() + 50) / 100; }
    long long vatCents() const { return vatBase() * 25; }
    long long debtCents() const { return dutyCents() + levyCents() + vatCents(); }
    QString xml() const
    {
        return QStringLiteral("<row tar_br=\"%1\" fakvrival=\"%2\" fakvrido=\"%2\" valuta=\"HRK\" tecaj=\"1\" tecajeur=\"7\" osn=\"%3\" "
                              "stopa=\"%4\"/>")
            .arg(tarbr(), QString::number(value), levy ? QStringLiteral("PRL=3:") : QString(),
                 QStringLiteral("CAR=%1:%2PDV=25:").arg(duty).arg(levy ? QStringLiteral("PRL=2:") : QString()));
    }
    QString tarbr() const { return QStringLiteral("22042%1000").arg(duty, 2, 10, QLatin1Char('0')); }
};

/// The rows: every value against every duty rate, the levy on the middle rate, spread over the
/// first and third of three items; the second item has none.
std::vector<GuaRow> guaranteeRows()
{
    std::vector<GuaRow> out;
    int n = 0;
    for (long long value : {100LL, 2537LL, 987654LL})
        for (int duty : {0, 8, 17}) out.push_back(GuaRow{n++ % 2 == 0 ? 1 : 3, value, duty, duty == 8});
    return out;
}

/// A PDF of `pages` A5 pages, each saying which it is.
QByteArray accompanyingPdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(150);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(20);
    painter.setFont(font);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) writer.newPage();
        painter.drawText(QRectF(50, 50, 700, 200), QStringLiteral("Prateća isprava, stranica %1").arg(p));
    }
    painter.end();
    return bytes;
}

/// A stored DM101A of `mrn` as the customs send it, carrying `inside` (the PDF's element or nothing).
QString dm101(const QString &mrn, const QString &inside)
{
    return QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:Content><b2g:DocType>DM101A-MSG.NCTS"
                          "</b2g:DocType><b2g:Data><d:DM101A xmlns:d=\"http://ncts.carina.hr/DM101A\"><d:DocumentReferenceNumber>%1"
                          "</d:DocumentReferenceNumber>%2</d:DM101A></b2g:Data></b2g:Content></b2g:B2GDocument>")
        .arg(mrn, inside);
}

const QString kCodes[] = {QStringLiteral("2204210000"), QStringLiteral("0901110000"), QStringLiteral("8703231990")};
const QString kItemKeys[] = {QStringLiteral("0700000031"), QStringLiteral("0700000032"), QStringLiteral("0700000033")};

class DeclarationPrint : public transittest::TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        if (HasFatalFailure()) return;
        printing::registerPrintRoads();
        customs::registerG2bComponents();
        previousUser_ = shell::oapp().ccurrentuserid;
        shell::oapp().ccurrentuserid = QStringLiteral("ANA");
        loadPrintForms();
        // Each engine prints on a queue of its own, so that the two runs never mix their jobs.
        queue = isSqlite() ? QStringLiteral("NCTS_A") : QStringLiteral("NCTS_B");
        int key = 100;
        for (const char *form : {"IE015OSNPOD", "IE015OBRDUG", "DM101PPI"})
            run(QStringLiteral("INSERT INTO prn_path (uq_id, owner_id, owner_type, id_obr, id_obl, id_prn) VALUES (?, 'ANA', 'U', ?, 'ETALON1', ?)"),
                {Value::integer(key++), Value::text(QString::fromLatin1(form)), Value::text(queue)});

        long long total = 0, debt = 0;
        for (int i = 0; i < 3; ++i) {
            QString memo;
            long long value = 0, itemDebt = 0;
            for (const GuaRow &r : guaranteeRows())
                if (r.item == i + 1) {
                    memo += r.xml();
                    value += r.value * 100;
                    itemDebt += r.debtCents();
                }
            run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, commodcode, goodsdesc, grossmass, packagesnum, "
                               "goodsvalue, izndav, guaamtcalc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {Value::text(kItemKeys[i]), Value::text(QStringLiteral("I") + kItemKeys[i]), Value::text(kKey),
                 Value::text(QStringLiteral("H") + kKey), Value::text(QString::number(i + 1)), Value::text(kCodes[i]),
                 Value::text(QStringLiteral("Roba %1 - šećer, čaj, đumbir").arg(i + 1)), Value::number(100.5 * (i + 1), 3),
                 Value::number(10 * (i + 1), 0), Value::number(double(value) / 100, 2), Value::number(double(itemDebt) / 100, 2),
                 Value::text(memo.isEmpty() ? QString() : QStringLiteral("<VFPData>") + memo + QStringLiteral("</VFPData>"))});
            total += value;
            debt += itemDebt;
        }
        totalValue = total;
        totalDebt = debt;
        header(kKey, kLrn, kMrn);
    }
    void TearDown() override
    {
        if (browser) browser->close();
        viewer_.release(); // the window deletes itself once it has closed
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().ccurrentuserid = previousUser_;
        TransitTest::TearDown();
    }

    void header(const QString &key, const QString &lrn, const QString &mrn)
    {
        run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, typeofdecl, decldate, declplace, depcustoffrefnum, "
                           "destcustoffrefnum, principalname, principalcity, principaltin, consignorname, consigneename, guatype, "
                           "guarefnum, guaacccode, guaamtconc, totalgoodsvalue, totalnumitems) "
                           "VALUES (?, ?, ?, ?, 'T1', ?, 'Zagreb', 'HR010007', 'SI001000', 'Čćđšž Špedicija d.o.o.', 'Đakovo', "
                           "'69583062411', 'Žitar Čakovec d.d.', 'Šećerana Osijek d.o.o.', '1', '09HR00000000000A1', ?, ?, ?, 3)"),
            {Value::text(key), Value::text(QStringLiteral("H") + key), Value::text(lrn), Value::text(mrn), Value::date(QDate(2024, 3, 7)),
             Value::text(kAccessCode), Value::number(double(totalDebt) / 100, 2), Value::number(double(totalValue) / 100, 2)});
    }
    void answer_(int key, const QString &doctype, const QString &lrn, const QString &mrn)
    {
        run(QStringLiteral("INSERT INTO g2bmsg (uq_id, cguid, doctype, msgname, locrefnum, movrefnum) VALUES (?, ?, ?, ?, ?, ?)"),
            {Value::integer(key), Value::text(QStringLiteral("G%1").arg(key)), Value::text(doctype),
             Value::text(QStringLiteral("Poruka ") + doctype), Value::text(lrn), Value::text(mrn)});
    }

    /// The print forms and their layouts as the installation's rows give them.
    void loadPrintForms()
    {
        EXPECT_EQ(printjobs::loadPrintForms([this](const QString &sql, const std::vector<Value> &params) { run(sql, params); }),
                  printjobs::kPrintRows);
    }

    void open()
    {
        viewer_ = build(QStringLiteral("viewer"));
        browser = qobject_cast<ncts::browsercontroler *>(viewer_.get());
        ASSERT_NE(browser, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        browser->show();
        QApplication::processEvents();
        grid = browser->grid1();
        ASSERT_NE(grid, nullptr);
    }
    /// F2 on the declarations grid; the chooser it opened.
    printing::choosecontroler *pressF2()
    {
        grid->setFocus();
        transittest::key(grid, Qt::Key_F2);
        QApplication::processEvents();
        const component::LinkEntry *link = browser->linkedobjects().find(component::externalkey::PRINTMAN);
        return link ? qobject_cast<printing::choosecontroler *>(link->object.data()) : nullptr;
    }
    static QStringList listed(printing::choosecontroler &c) { return printjobs::listed(c); }
    static void only(printing::choosecontroler &c, const QString &form) { printjobs::only(c, form); }
    static ncts::printcontroler *printerOf(printing::choosecontroler &c) { return printjobs::printerOf<ncts::printcontroler>(c); }
    QSet<QString> jobsNow() const { return printjobs::jobsNow(queue); }
    /// The jobs of this engine's queue that print a declaration's layout.
    int declarationJobs() const { return printjobs::jobsTitled(queue, QStringLiteral("ie015")); }
    /// Waits for a job titled `title` that was not there in `before` and prints the declaration of
    /// `lrn` (tests that run at the same time print on the same queue): its PDF and its options.
    std::optional<std::pair<QByteArray, QString>> newJob(const QSet<QString> &before, const QString &title)
    {
        const auto job = printjobs::newJob(queue, before, title, [this, &title](const QByteArray &pdf) {
            // The accompanying document is the customs' own PDF, printed as pictures of its pages.
            if (title == QLatin1String("DM101PPI")) return true;
            const std::vector<QString> pages = printjobs::pdfTexts(pdf);
            return !pages.empty() && printjobs::flat(pages[0]).contains(QStringLiteral("LRN:") + lrn);
        });
        if (!job) return std::nullopt;
        return std::make_pair(job->document, job->options);
    }

    /// The lines of the guarantee print-out as "item|number|line|code|group|base|rate|amount|debt".
    static QStringList lines(engine::Cursor &c)
    {
        QStringList out;
        for (bool more = c.recordCount() > 0 && c.goTop(); more && !c.eof(); more = c.skip()) {
            auto cents = [&](const char *f) { return QString::number(engine::toUnits(c.value(QLatin1String(f)).value_or(Value()).toNumber(), 2)); };
            out << QStringList{QString::number(int(c.value(QStringLiteral("rbr_im"))->toNumber())), transittest::text(c, "pozicija"),
                               QString::number(int(c.value(QStringLiteral("rbr_sta"))->toNumber())), transittest::text(c, "sifdav"),
                               transittest::text(c, "osjtb"), cents("osndav"), cents("stodav"), cents("izndav"), cents("uk_izn_dav")}
                       .join(QLatin1Char('|'));
        }
        return out;
    }

    QString queue;
    QString lrn = kLrn; ///< the LRN of the declaration the test prints
    long long totalValue = 0, totalDebt = 0;
    std::unique_ptr<QObject> viewer_;
    ncts::browsercontroler *browser = nullptr;
    component::xgrdstd2 *grid = nullptr;

private:
    QString previousUser_;
};

TEST_P(DeclarationPrint, F2OffersTheDeclarationsFormsAndTheAccompanyingDocumentOnlyForItsStoredMrn)
{
    // One declaration per case, each the only one, so the browser stands on it.
    struct Case {
        const char *name;
        const char *mrn;
        const char *answerType;
        const char *answerMrn;
        bool accompanying;
    } cases[] = {
        {"no MRN", "", "DM101", "", false},
        {"MRN, no accompanying document", "24HR010007000021A1", "CC028", "24HR010007000021A1", false},
        {"accompanying document of another MRN", "24HR010007000021A1", "DM101", "24HR010007000099X9", false},
        {"accompanying document of its MRN", "24HR010007000021A1", "DM101", "24HR010007000021A1", true},
    };
    int answerKey = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM gdhead"));
        run(QStringLiteral("DELETE FROM g2bmsg"));
        header(kKey, kLrn, QString::fromLatin1(c.mrn));
        answer_(answerKey++, QString::fromLatin1(c.answerType), kLrn, QString::fromLatin1(c.answerMrn));
        open();
        printing::choosecontroler *chooser = pressF2();
        ASSERT_NE(chooser, nullptr) << "F2 opened no chooser: " << reported.join(QLatin1Char('\n')).toStdString();
        QStringList expected{QStringLiteral("IE015OSNPOD|Deklaracija - osnovni podaci|%1|%2ie015osnpod").arg(queue, kReports),
                             QStringLiteral("IE015OBRDUG|Obračun mogućeg duga|%1|%2ie015obrdug").arg(queue, kReports)};
        if (c.accompanying) expected << QStringLiteral("DM101PPI|Tranzitna prateća isprava|%1|").arg(queue);
        EXPECT_EQ(listed(*chooser), expected);
        EXPECT_EQ(browser->offeredforms().size(), c.accompanying ? 3 : 2);
        if (c.accompanying) {
            EXPECT_TRUE(transittest::savePicture(*chooser, QStringLiteral("transit-print-chooser-%1.png").arg(QString::fromStdString(GetParam()))));
        }
        browser->close();
        viewer_.release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        browser = nullptr;
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DeclarationPrint, TheGuaranteePrintOutHeadsEachItemByItsNumberWithItsCodeAndTotalsTheDeclaration)
{
    open();
    printing::choosecontroler *chooser = pressF2();
    ASSERT_NE(chooser, nullptr);
    only(*chooser, ncts::printcontroler::guaranteeForm());
    const QSet<QString> before = jobsNow();
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // The print lines: the items with rows are the first and the third, numbered so, each line
    // with its own item's commodity code; the amounts are those computed here.
    ncts::printcontroler *printer = printerOf(*chooser);
    ASSERT_NE(printer, nullptr);
    engine::Cursor *printed = printer->datasession().cursor(QStringLiteral("c_gdavobr2"));
    ASSERT_NE(printed, nullptr);
    QStringList expected;
    int number = 0;
    std::vector<GuaRow> ordered;
    for (int item : {1, 3})
        for (const GuaRow &r : guaranteeRows())
            if (r.item == item) ordered.push_back(r);
    for (const GuaRow &r : ordered) {
        ++number;
        const QString head = QStringLiteral("%1|%2|%3|").arg(r.item == 1 ? 1 : 2).arg(r.item).arg(number);
        const QString group = kCodes[r.item - 1];
        expected << head + QStringLiteral("10|%1|%2|%3|%4|%5").arg(group).arg(r.value * 100).arg(r.duty * 100).arg(r.dutyCents()).arg(r.debtCents());
        if (r.levy) expected << head + QStringLiteral("16|%1|300|200|%2|0").arg(group).arg(r.levyCents());
        expected << head + QStringLiteral("36|%1|%2|2500|%3|0").arg(group).arg(r.vatBase() * 100).arg(r.vatCents());
    }
    EXPECT_EQ(lines(*printed), expected);
    EXPECT_NE(printer->datasession().cursor(QStringLiteral("curGuaAmtCalc")), nullptr);

    // The page: the declaration's LRN and MRN, "Stavka 1" and "Stavka 3" with their codes, the
    // items' and the declaration's totals, which are the stored header's.
    const auto job = newJob(before, QStringLiteral("ie015obrdug"));
    ASSERT_TRUE(job) << "the print did not reach " << queue.toStdString();
    EXPECT_TRUE(job->second.contains(QStringLiteral("copies=1"))) << job->second.toStdString();
    const std::vector<QString> pages = printjobs::pdfTexts(job->first);
    ASSERT_EQ(pages.size(), 1u);
    const QString text = printjobs::flat(pages[0]);
    long long value1 = 0, debt1 = 0, value3 = 0, debt3 = 0;
    for (const GuaRow &r : guaranteeRows()) {
        (r.item == 1 ? value1 : value3) += r.value * 100;
        (r.item == 1 ? debt1 : debt3) += r.debtCents();
    }
    ASSERT_EQ(value1 + value3, totalValue);
    for (const QString &want :
         {QStringLiteral("DemoŠpedicijad.o.o."), QStringLiteral("OIB:") + transittest::kOib, QStringLiteral("Obračunmogućegduga"),
          QStringLiteral("LRN:") + kLrn, QStringLiteral("MRN:") + kMrn, QStringLiteral("07.03.2024"),
          QStringLiteral("Stavka1Tar.oznaka:") + kCodes[0], QStringLiteral("Stavka3Tar.oznaka:") + kCodes[2],
          QStringLiteral("Vrijednostrobestavke(Kn):") + shown(value1) + QStringLiteral("Mogućidugstavke(Kn):") + shown(debt1),
          QStringLiteral("Vrijednostrobestavke(Kn):") + shown(value3) + QStringLiteral("Mogućidugstavke(Kn):") + shown(debt3),
          QStringLiteral("Ukupnavrijednostrobedeklaracije(Kn):") + shown(totalValue),
          QStringLiteral("Ukupnimogućidugdeklaracije(Kn):") + shown(totalDebt), QStringLiteral("Str.1od1")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Stavka2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(kAccessCode));
    if (isSqlite()) printtest::compareWithReference(job->first, QStringLiteral("ie015obrdug"), 1);
}

TEST_P(DeclarationPrint, TheBasicDataPrintShowsTheStoredDeclarationWithItsItemsAndHidesTheAccessCode)
{
    open();
    printing::choosecontroler *chooser = pressF2();
    ASSERT_NE(chooser, nullptr);
    only(*chooser, QStringLiteral("IE015OSNPOD"));
    const QSet<QString> before = jobsNow();
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ncts::printcontroler *printer = printerOf(*chooser);
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(printer->datasession().isOpen(QStringLiteral("c_gdavobr2"))) << "no guarantee print data for the basic data";
    EXPECT_FALSE(printer->datasession().isOpen(QStringLiteral("curGuaAmtCalc")));

    const auto job = newJob(before, QStringLiteral("ie015osnpod"));
    ASSERT_TRUE(job) << "the print did not reach " << queue.toStdString();
    const std::vector<QString> pages = printjobs::pdfTexts(job->first);
    ASSERT_EQ(pages.size(), 1u);
    const QString text = printjobs::flat(pages[0]);
    for (const QString &want :
         {QStringLiteral("DemoŠpedicijad.o.o."), QStringLiteral("Tranzitnadeklaracija-osnovnipodaci"), QStringLiteral("LRN:") + kLrn,
          QStringLiteral("MRN:") + kMrn, QStringLiteral("07.03.2024"), QStringLiteral("ČćđšžŠpedicijad.o.o."),
          QStringLiteral("ŽitarČakovecd.d."), QStringLiteral("ŠećeranaOsijekd.o.o."), QStringLiteral("Pristupnikod:****"),
          QStringLiteral("Iznosjamstva:") + shown(totalDebt), QStringLiteral("Vrijednostrobe:") + shown(totalValue),
          QStringLiteral("1") + kCodes[0] + QStringLiteral("Roba1-šećer,čaj,đumbir"), QStringLiteral("2") + kCodes[1],
          QStringLiteral("3") + kCodes[2], QStringLiteral("Str.1od1")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(kAccessCode)) << "the access code is never printed";
    if (isSqlite()) printtest::compareWithReference(job->first, QStringLiteral("ie015osnpod"), 1);
}

TEST_P(DeclarationPrint, APrinterThatCannotReadItsDeclarationSaysSoAndPrintsNothing)
{
    // A declaration deleted since the list was read, and one whose stored rows cannot be read.
    struct Case {
        const char *name;
        const char *form;
        bool deleted;
        const char *says;
    } cases[] = {
        {"basic data of a deleted declaration", "IE015OSNPOD", true, "Dokument za ispis nije pronađen."},
        {"guarantee of a deleted declaration", "IE015OBRDUG", true, "Dokument za ispis nije pronađen."},
        {"guarantee rows that cannot be read", "IE015OBRDUG", false, "redovi izračuna mogućeg duga stavke 3 ne mogu se pročitati"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM gdhead"));
        header(kKey, kLrn, kMrn);
        // A queue on which no declaration is ever printed: whatever lands there came from here.
        queue = QStringLiteral("NCTS_C");
        run(QStringLiteral("UPDATE prn_path SET id_prn = ?"), {Value::text(queue)});
        open();
        printing::choosecontroler *chooser = pressF2();
        ASSERT_NE(chooser, nullptr);
        only(*chooser, QString::fromLatin1(c.form));
        if (c.deleted)
            run(QStringLiteral("DELETE FROM gdhead"));
        else
            run(QStringLiteral("UPDATE gditem SET guaamtcalc = '<VFPData><row fakvrido=\"1\"' WHERE uq_id = ?"), {Value::text(kItemKeys[2])});
        messages.clear();
        const int before = declarationJobs();
        chooser->exectask(QStringLiteral("PRINT"));
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.front().contains(QString::fromLatin1(c.form))) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(QString::fromUtf8(c.says))) << messages.front().toStdString();
        ncts::printcontroler *printer = printerOf(*chooser);
        ASSERT_NE(printer, nullptr);
        EXPECT_FALSE(printer->datasession().isOpen(QStringLiteral("c_gdavobr2")));
        // Nothing reaches the queue: give the print server a moment for a job that should not come.
        QThread::msleep(500);
        EXPECT_EQ(declarationJobs(), before);
        browser->close();
        viewer_.release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        browser = nullptr;
    }
}

/// The declaration's print tests with its accompanying document stored among its answers, and
/// the system's temporary folder one of the test's own, so that the printer's files are seen.
class AccompanyingDocumentPrint : public DeclarationPrint {
protected:
    void SetUp() override
    {
        DeclarationPrint::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(temp.isValid());
        previousTemp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        pdf = accompanyingPdf(2);
        answer_(1, QStringLiteral("DM101"), QString(), kMrn);
    }
    void TearDown() override
    {
        qputenv("TMPDIR", previousTemp_);
        DeclarationPrint::TearDown();
    }
    /// The stored DM101A carries `inside`.
    void carry(const QString &inside)
    {
        run(QStringLiteral("UPDATE g2bmsg SET g2bdata = ? WHERE uq_id = 1"), {Value::memo(dm101(kMrn, inside))});
    }
    QString base64() const { return QString::fromLatin1(pdf.toBase64()); }
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir temp;
    QByteArray pdf;

private:
    QByteArray previousTemp_;
};

TEST_P(AccompanyingDocumentPrint, ChosenItPrintsTheCarriedPdfWholeAsOneJobAndItsPreviewShowsItsPages)
{
    carry(QStringLiteral("<d:AccompanyingDocument>%1</d:AccompanyingDocument>").arg(base64()));
    open();
    printing::choosecontroler *chooser = pressF2();
    ASSERT_NE(chooser, nullptr);
    only(*chooser, QStringLiteral("DM101PPI"));
    // Other tests print on the same queue at the same time: only the accompanying documents count.
    const int printed = printjobs::jobsTitled(queue, QStringLiteral("DM101PPI\n"));
    const QSet<QString> before = jobsNow();
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const auto job = newJob(before, QStringLiteral("DM101PPI"));
    ASSERT_TRUE(job) << "the accompanying document did not reach " << queue.toStdString();
    EXPECT_TRUE(job->second.contains(QStringLiteral("\ncopies=1\n"))) << job->second.toStdString();
    // The spooler gets the pages as pictures: each page printed, each its own.
    const std::vector<QImage> pages = printjobs::pdfPictures(job->first);
    ASSERT_EQ(pages.size(), 2u) << "every page of the document";
    for (std::size_t p = 0; p < pages.size(); ++p) EXPECT_GT(printjobs::darkShare(pages[p]), 0.001) << "page " << p + 1 << " is blank";
    EXPECT_NE(pages[0], pages[1]);
    // One job of the accompanying document.
    QThread::msleep(300);
    EXPECT_EQ(printjobs::jobsTitled(queue, QStringLiteral("DM101PPI\n")), printed + 1);
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();

    // The preview: the viewer shows both pages from a file that is gone once it is closed.
    int shownPages = 0;
    QStringList whileShown;
    QPointer<printing::pdfviewprint> seen;
    std::function<void()> look = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<printing::pdfviewprint *>(w); v && v->isVisible()) seen = v;
        if (!seen) {
            QTimer::singleShot(20, look);
            return;
        }
        shownPages = seen->pagecount();
        whileShown = tempFiles();
        seen->close();
    };
    QTimer::singleShot(0, look);
    chooser->exectask(QStringLiteral("PRINTPREVIEW"));
    EXPECT_EQ(shownPages, 2);
    EXPECT_EQ(whileShown.size(), 1);
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
    QThread::msleep(300);
    EXPECT_EQ(printjobs::jobsTitled(queue, QStringLiteral("DM101PPI\n")), printed + 1) << "a preview prints nothing";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AccompanyingDocumentPrint, WithoutItsPdfTheFormIsNamedAndTheDeclarationsFormsStillPrint)
{
    carry(QString());
    // The accompanying document would go to a queue where no other test prints one of its name.
    const QString pdfQueue = QStringLiteral("NCTS_C");
    run(QStringLiteral("UPDATE prn_path SET id_prn = ? WHERE id_obr = 'DM101PPI'"), {Value::text(pdfQueue)});
    // Its own LRN tells this declaration's pages from the other tests' on the queue.
    lrn = QStringLiteral("6958306241124DS0000099");
    run(QStringLiteral("UPDATE gdhead SET locrefnum = ?"), {Value::text(lrn)});
    open();
    printing::choosecontroler *chooser = pressF2();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(listed(*chooser).size(), 3);
    const int printed = printjobs::jobsTitled(pdfQueue, QStringLiteral("DM101PPI\n"));
    const QSet<QString> before = jobsNow();
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Obrazac DM101PPI (oblik ETALON1) nije ispisan: dokument nema PDF sadržaja.")});
    EXPECT_TRUE(newJob(before, QStringLiteral("ie015osnpod"))) << "the basic data still print";
    EXPECT_TRUE(newJob(before, QStringLiteral("ie015obrdug"))) << "the guarantee print-out still prints";
    QThread::msleep(300);
    EXPECT_EQ(printjobs::jobsTitled(pdfQueue, QStringLiteral("DM101PPI\n")), printed) << "no job for the accompanying document";
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_P(DeclarationPrint, AnEditorsUnsavedTypingIsNotPrintedThePrintIsOfTheStoredDeclaration)
{
    // Its own LRN tells this print from the other tests' on the queue.
    lrn = QStringLiteral("6958306241124DS0000098");
    run(QStringLiteral("UPDATE gdhead SET locrefnum = ?"), {Value::text(lrn)});
    open();
    // The declaration open in its editor with a place and a consignor typed and not saved.
    browser->exectask(QStringLiteral("EDIT"));
    QApplication::processEvents();
    ncts::editorcontroler *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<ncts::editorcontroler *>(w); e && e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
    editor->activateWindow();
    QApplication::setActiveWindow(editor);
    struct Typed {
        const char *block;
        const char *member;
        const char *text;
    };
    for (const Typed &t : {Typed{"Ctldeclplace1", "fldvalue", "Vinkovci"}, Typed{"Ctlconsignor1", "fldname", "Tipkani posiljatelj"}}) {
        const char *block = t.block;
        QWidget *b = editor->findChild<QWidget *>(QString::fromLatin1(block));
        ASSERT_NE(b, nullptr) << block;
        auto *box = b->findChild<component::xtxtstd2 *>(QString::fromLatin1(t.member));
        ASSERT_NE(box, nullptr) << block;
        transittest::typeInto(box, QString::fromLatin1(t.text));
    }
    EXPECT_TRUE(editor->lupdated());

    printing::choosecontroler *chooser = pressF2();
    ASSERT_NE(chooser, nullptr);
    only(*chooser, QStringLiteral("IE015OSNPOD"));
    const QSet<QString> before = jobsNow();
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const auto job = newJob(before, QStringLiteral("ie015osnpod"));
    ASSERT_TRUE(job) << "the stored declaration was not printed";
    const QString text = printjobs::flat(printjobs::pdfTexts(job->first).at(0));
    EXPECT_TRUE(text.contains(QStringLiteral("Mjesto:Zagreb"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ŽitarČakovecd.d."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Vinkovci"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tipkani"))) << text.toStdString();
    EXPECT_TRUE(editor->lupdated()) << "the typing stays in the editor";
    editor->setLupdated(false);
    editor->close();
}

} // namespace

COMPONENT_TEST_ON_BOTH_ENGINES(DeclarationPrint);
COMPONENT_TEST_ON_BOTH_ENGINES(AccompanyingDocumentPrint);
