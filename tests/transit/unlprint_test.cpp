// The unloading remarks' print on each engine: F2 and Ctrl+P in their browser offer exactly
// "IE044OSNPOD" in the print chooser; its print reaches the private print server through the
// remarks' own printer component, which reads the stored remarks afresh by their key in
// `gdunlhead` (never a declaration that shares the key), with their items and lists. A read
// that fails or finds nothing is refused and said, and nothing is printed.

#include "doctestsupport.h"
#include "printjobsupport.h"

#include "transit/unlprinter.h"

#include "../printing/referencepictures.h"

#include "component/xgrdstd2.h"
#include "printing/choosecontroler.h"
#include "printing/printroads.h"

#include <QDate>

using engine::Value;

namespace {

// The remarks and a declaration under the same key: the printer must take the remarks.
const QString kKey = QStringLiteral("0700000044");
const QString kMrn = QStringLiteral("26HR010007000044A4");
// The kDecl values belong only to the declaration, so finding one of them in the printed text
// means that the wrong table was read.
const QString kDeclLrn = QStringLiteral("6958306241124DS0000044");
const QString kDeclMrn = QStringLiteral("26HR010007000015X1");
const QString kDeclPrincipal = QStringLiteral("Deklarant Krivi d.o.o.");
using printjobs::kReports;
// Nine items are enough to push the print onto a second page, and the cases further down that
// spoil items 4 and 9 need both to exist.
constexpr int kItems = 9;

/// What one goods item of the fixture holds; everything it prints is made from its number.
struct Item {
    // Runs from 1 to kItems. The stored form and the expected printed form both derive from it, so
    // the fixture and the checks cannot drift apart.
    int n;
    // Padded to two digits to keep the key ten characters long: item 1 gets "0700000101".
    QString key() const { return QStringLiteral("07000001%1").arg(n, 2, 10, QLatin1Char('0')); }
    // The multiplier gives each item a code of its own, padded to four digits after the prefix:
    // item 1 has "2104100037", item 9 "2104100333".
    QString code() const { return QStringLiteral("210410%1").arg(n * 37, 4, 10, QLatin1Char('0')); }
    QString desc() const { return QStringLiteral("Roba %1 – čaj, šećer, đumbir").arg(n); }
    // Whole grams keep the sums and the expected text exact. The 7 makes the last decimal matter:
    // item 1 weighs 1000507 g and item 2 2001007 g, whose fraction has to print as "007".
    long long grossGrams() const { return 1000500LL * n + 7; }
    // Item 1 stays below a thousand kilograms (900,250) while item 9 reaches 8.102,250, so the net
    // column is checked with and without a thousands separator.
    long long nettoGrams() const { return 900250LL * n; }
    QString containersStored() const { return QStringLiteral("CONT%1A ;; CONT%1B").arg(n); }
    // The stored " ;; " between containers is expected to come out as a comma and a space.
    QString containersShown() const { return QStringLiteral("CONT%1A, CONT%1B").arg(n); }
    QString docsMemo() const
    {
        // The single arg(n) fills both %1 places. The first row has an empty complinf and the
        // second has "Žig", so both shapes of a document line get printed.
        return QStringLiteral("<VFPData><row doctype=\"N380\" docref=\"FAKT %1/2026\" complinf=\"\"/>"
                              "<row doctype=\"N740\" docref=\"AWB %1\" complinf=\"Žig\"/></VFPData>")
            .arg(n);
    }
    // Rows are joined by "; ", and an empty complinf adds nothing: item 1 gives "N380 FAKT 1/2026;
    // N740 AWB 1 Žig".
    QString docsShown() const { return QStringLiteral("N380 FAKT %1/2026; N740 AWB %1 Žig").arg(n); }
    QString resultsMemo() const
    {
        // The corrected value n + 20 differs from the stored package count n + 10, so the two
        // cannot be mistaken for each other in the print: item 1 has 11 packages and a corrected
        // value of 21.
        return QStringLiteral("<VFPData><row desc=\"Paket %1 oštećen\" ctlind=\"DI\" ptrtoattr=\"GoodsItem/PackagesNumber\" "
                              "corrval=\"%2\"/></VFPData>")
            .arg(n)
            .arg(n + 20);
    }
    QString resultsShown() const { return QStringLiteral("DI Paket %1 oštećen (GoodsItem/PackagesNumber: %2)").arg(n).arg(n + 20); }
};

/// A mass in grams as the print shows kilograms: thousands with ".", three decimals with ",".
QString kilograms(long long grams)
{
    QString whole = QString::number(grams / 1000);
    // Works from the right, so a dot put in does not shift the places still to come. "45022"
    // becomes "45.022", and a whole part of three digits or fewer gets no dot.
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    // The remainder is padded to three digits, otherwise 2001007 g would read "2.001,7" instead of
    // "2.001,007".
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(grams % 1000, 3, 10, QLatin1Char('0'));
}

// Summed from the same items that are stored, 45022563 g for nine of them, which the header has to
// show as "45.022,563".
long long totalGrossGrams()
{
    long long sum = 0;
    for (int n = 1; n <= kItems; ++n) sum += Item{n}.grossGrams();
    return sum;
}

// Fixture holding one set of unloading remarks with nine items, a declaration with the same uq_id,
// the print forms and a printer path for the test's user. Tests open the browser, press a print
// key and follow the chooser to its printer component and on to the job in the queue.
class UnloadingPrint : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it is checked here
        // before anything relies on the database.
        if (HasFatalFailure()) return;
        printing::registerPrintRoads();
        previousUser_ = shell::oapp().ccurrentuserid;
        // Has to equal the owner_id of the prn_path row inserted below, which ties the form to
        // this test's queue. TearDown puts the former user back.
        shell::oapp().ccurrentuserid = QStringLiteral("ANA");
        loadPrintForms();
        // Each engine prints to its own queue, so the jobs of the two runs do not mix.
        queue = isSqlite() ? QStringLiteral("NCTS_A") : QStringLiteral("NCTS_B");
        run(QStringLiteral("INSERT INTO prn_path (uq_id, owner_id, owner_type, id_obr, id_obl, id_prn) "
                           "VALUES (100, 'ANA', 'U', 'IE044OSNPOD', 'ETALON1', ?)"),
            {Value::text(queue)});
        remarks();
        // Shares uq_id with the remarks and differs in cguid ("D" instead of "U" before the key),
        // number, principal and date, so a header read from the wrong table shows up in the text.
        run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, principalname, decldate) VALUES (?, ?, ?, ?, ?, ?)"),
            {Value::text(kKey), Value::text(QStringLiteral("D") + kKey), Value::text(kDeclLrn), Value::text(kDeclMrn),
             Value::text(kDeclPrincipal), Value::date(QDate(2025, 1, 2))});
        // Its puq_id is also the remarks' key, so items looked up by parent key in gditem would
        // bring this description into the print.
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc) VALUES ('0700000201', 'DI1', ?, ?, '1', "
                           "'Deklarirana roba')"),
            {Value::text(kKey), Value::text(QStringLiteral("D") + kKey)});
    }
    void TearDown() override
    {
        shell::oapp().ccurrentuserid = previousUser_;
        DocTest::TearDown();
    }

    // Only inserts and clears nothing. A test that calls it again has to empty gdunlitem and
    // gdunlhead first.
    void remarks()
    {
        // The 97 packages are deliberately not the sum of the items' counts, which is 135, so the
        // print must show the stored number. Of the three logical values only conform is false,
        // which reveals a mix-up between them.
        run(QStringLiteral("INSERT INTO gdunlhead (uq_id, cguid, movrefnum, prescustoffrefnum, idtrmdep, nattrmdep, totalnumitems, "
                           "totalgrossmass, totalnumpackages, sealsok, unlrem, conform, unlcpl, unldate, sealsnum, sealsid, resofctl, "
                           "desttradername, desttraderstrandnum, desttraderpostcode, desttradercity, desttraderctycode, desttradertin) "
                           "VALUES (?, ?, ?, 'HR010007', 'ZG 4471-KA', 'HR', ?, ?, 97, ?, 'Čćđšž: jedan paket oštećen', ?, ?, ?, 2, "
                           "'HR-ZG 00412, HR-ZG 00413', ?, 'Čćđšž Primatelj d.o.o.', 'Ulica grada Vukovara 1', '10000', 'Zagreb', "
                           "'HR', 'HR69583062411')"),
            {Value::text(kKey), Value::text(QStringLiteral("U") + kKey), Value::text(kMrn), Value::number(kItems, 0),
             Value::number(double(totalGrossGrams()) / 1000, 3), Value::logical(true), Value::logical(false), Value::logical(true),
             Value::date(QDate(2026, 3, 7)),
             Value::memo(QStringLiteral("<VFPData><row desc=\"Plomba zamijenjena\" ctlind=\"B1\" ptrtoattr=\"SealsId\" "
                                        "corrval=\"HR-ZG 00414\"/></VFPData>"))});
        for (int n = 1; n <= kItems; ++n) {
            const Item it{n};
            // puq_id and pcguid repeat the header's uq_id and cguid. Masses are divided down from
            // grams and stored with three decimals, so no gram is lost.
            run(QStringLiteral("INSERT INTO gdunlitem (uq_id, cguid, puq_id, pcguid, itemnum, commodcode, goodsdesc, grossmass, nettomass, "
                               "packagesmarandnum, packageskind, packagesnum, containers, proddoccert, resofctl) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PX', ?, ?, ?, ?)"),
                {Value::text(it.key()), Value::text(QStringLiteral("I") + it.key()), Value::text(kKey),
                 Value::text(QStringLiteral("U") + kKey), Value::text(QString::number(n)), Value::text(it.code()), Value::text(it.desc()),
                 Value::number(double(it.grossGrams()) / 1000, 3), Value::number(double(it.nettoGrams()) / 1000, 3),
                 Value::text(QStringLiteral("ZNAK %1-%2").arg(n).arg(n + 10)), Value::number(n + 10, 0),
                 Value::memo(it.containersStored()), Value::memo(it.docsMemo()), Value::memo(it.resultsMemo())});
        }
    }

    /// The print forms and their layouts as the installation's rows give them.
    void loadPrintForms()
    {
        // The rows go in through run(), and thus into the engine under test. Comparing the count
        // reports an incomplete load here rather than later as a puzzling chooser list.
        EXPECT_EQ(printjobs::loadPrintForms([this](const QString &sql, const std::vector<Value> &params) { run(sql, params); }),
                  printjobs::kPrintRows);
    }

    // May return null. An ASSERT cannot be used in a function that returns a value, so the failure
    // is only recorded here and each caller has to assert on the result.
    ncts::gdunlbrwctrl *browser()
    {
        auto *b = open<ncts::gdunlbrwctrl>("gdunlfactory", QStringLiteral("viewer"));
        EXPECT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return b;
    }
    /// A key on the remarks' grid, as the user presses it; the chooser it opened.
    static printing::choosecontroler *press(ncts::gdunlbrwctrl &b, int k, Qt::KeyboardModifiers mods)
    {
        b.grid1()->setFocus(Qt::OtherFocusReason);
        keyAtFocus(&b, k, mods);
        // The chooser is found through the browser's linked objects. The result is null when
        // nothing is linked under PRINTMAN or the linked object is of another class, so callers
        // assert on it before use.
        const component::LinkEntry *link = b.linkedobjects().find(component::externalkey::PRINTMAN);
        return link ? qobject_cast<printing::choosecontroler *>(link->object.data()) : nullptr;
    }
    static QStringList listed(printing::choosecontroler &c) { return printjobs::listed(c); }
    static ncts::gdunlprintctrl *printerOf(printing::choosecontroler &c) { return printjobs::printerOf<ncts::gdunlprintctrl>(c); }

    QString queue; ///< the capture queue of the private print server this test prints to

private:
    QString previousUser_;
};

TEST_P(UnloadingPrint, F2AndCtrlPInTheBrowserOfferExactlyTheRemarksForm)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_F2, Qt::NoModifier}, {Qt::Key_P, Qt::ControlModifier}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.key);
        // Each key gets a fresh browser, so the chooser found for Ctrl+P cannot be the one F2
        // opened.
        ncts::gdunlbrwctrl *b = browser();
        ASSERT_NE(b, nullptr);
        printing::choosecontroler *chooser = press(*b, k.key, k.mods);
        ASSERT_NE(chooser, nullptr) << "no chooser: " << reported.join(QLatin1Char('\n')).toStdString();
        // The whole list is compared, so an additional form fails the test just as a missing one
        // does. An entry holds the form, its title, the queue and the report path.
        EXPECT_EQ(listed(*chooser), QStringList{QStringLiteral("IE044OSNPOD|Bilješke o istovaru|%1|%2ie044osnpod").arg(queue, kReports)});
        // One picture per engine is enough, since the list is checked for both keys; the engine's
        // parameter keeps the file names apart.
        if (k.key == Qt::Key_F2) {
            EXPECT_TRUE(transittest::savePicture(*chooser, QStringLiteral("unloading-print-chooser-%1.png").arg(QString::fromStdString(GetParam()))));
        }
        chooser->close();
        b->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(UnloadingPrint, ThePrintShowsTheStoredRemarksWithTheirItemsAndListsNotTheDeclarationOfTheirKey)
{
    ncts::gdunlbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    printing::choosecontroler *chooser = press(*b, Qt::Key_F2, Qt::NoModifier);
    ASSERT_NE(chooser, nullptr);
    // The list's row changed after the browser read it: the print takes the stored remarks.
    run(QStringLiteral("UPDATE gdunlhead SET unlrem = 'Čćđšž: dva paketa oštećena' WHERE uq_id = ?"), {Value::text(kKey)});
    // Taken before printing, so that newJob can tell this test's job from those already in the
    // queue.
    const QSet<QString> before = printjobs::jobsNow(queue);
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ncts::gdunlprintctrl *printer = printerOf(*chooser);
    ASSERT_NE(printer, nullptr);
    // After a successful print the item cursor is still open in the printer's own data session.
    // The refusal test below expects the opposite.
    engine::Cursor *lines = printer->datasession().cursor(ncts::gdunlprintctrl::itemsAlias());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->recordCount(), kItems);

    const auto job = printjobs::newJob(queue, before, QStringLiteral("ie044osnpod"));
    ASSERT_TRUE(job) << "the print did not reach " << queue.toStdString();
    // The line breaks on both sides make this match the whole option, so "copies=10" would not
    // pass.
    EXPECT_TRUE(job->options.contains(QStringLiteral("\ncopies=1\n"))) << job->options.toStdString();
    const std::vector<QString> pages = printjobs::pdfTexts(job->document);
    ASSERT_EQ(pages.size(), 2u) << "nine items go on to a second page";
    QString text;
    // flat() takes the spaces out, which is why the expected texts below are written without them:
    // the spacing of text extracted from a PDF says little about the layout.
    for (const QString &p : pages) text += printjobs::flat(p);
    QStringList wanted{QStringLiteral("DemoŠpedicijad.o.o."),
                       QStringLiteral("OIB:") + transittest::kOib,
                       QStringLiteral("Bilješkeoistovaru"),
                       QStringLiteral("MRN:") + kMrn,
                       QStringLiteral("Datumistovara:07.03.2026"),
                       QStringLiteral("Carinarnicapodnošenja:HR010007"),
                       QStringLiteral("Prijevoznosredstvo:ZG4471-KA(HR)"),
                       QStringLiteral("ČćđšžPrimateljd.o.o."),
                       QStringLiteral("UlicagradaVukovara1,10000ZagrebHR"),
                       QStringLiteral("OIB/EORI:HR69583062411"),
                       QStringLiteral("Brojstavki:9"),
                       QStringLiteral("Brojkoleta:97"),
                       QStringLiteral("Brutomasa(kg):") + kilograms(totalGrossGrams()),
                       QStringLiteral("Carinskeoznake:ispravneBroj:2Oznake:HR-ZG00412,HR-ZG00413"),
                       QStringLiteral("Istovarzavršen:DaSukladno:Ne"),
                       QStringLiteral("Čćđšž:dvapaketaoštećena"),
                       QStringLiteral("B1PlombazamijenjenaSealsIdHR-ZG00414"),
                       QStringLiteral("Str.1od2"),
                       QStringLiteral("Str.2od2")};
    for (int n = 1; n <= kItems; ++n) {
        const Item it{n};
        // Written as one run, so the columns have to follow each other in this order: number,
        // code, description, package count, kind, marks, gross and net mass. For item 1 the part
        // after the description reads "11PXZNAK1-111.000,507900,250".
        wanted << QString::number(n) + it.code() + printjobs::flat(it.desc()) +
                      QStringLiteral("%1PXZNAK%2-%3").arg(n + 10).arg(n).arg(n + 10) + kilograms(it.grossGrams()) +
                      kilograms(it.nettoGrams())
               << QStringLiteral("Kontejneri:") + printjobs::flat(it.containersShown())
               << QStringLiteral("Predočeneisprave:") + printjobs::flat(it.docsShown())
               << QStringLiteral("Rezultatikontrole:") + printjobs::flat(it.resultsShown());
    }
    for (const QString &want : wanted) EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    // Nothing of the declaration that shares the remarks' key.
    for (const QString &foreign : {kDeclLrn, kDeclMrn, printjobs::flat(kDeclPrincipal), QStringLiteral("Deklariranaroba"),
                                   QStringLiteral("02.01.2025"), QStringLiteral("jedanpaketoštećen")})
        EXPECT_FALSE(text.contains(foreign)) << foreign.toStdString() << "\n" << text.toStdString();
    // The pages are compared with the reference pictures in the SQLite run only; on the other
    // engine the text checks above have to suffice.
    if (isSqlite()) printtest::compareWithReference(job->document, QStringLiteral("ie044osnpod"), 2);
    b->close();
}

TEST_P(UnloadingPrint, APrinterThatCannotReadItsRemarksSaysSoAndPrintsNothing)
{
    // Every change is made once the chooser is open, so the browser has already read good remarks
    // and only a fresh read by the printer can notice it. The first case leaves the items in
    // place: a missing header alone must be enough to refuse.
    struct Case {
        const char *name;
        const char *change; ///< run after the chooser opened
        const char *says;
    } cases[] = {
        {"remarks deleted since the list was read", "DELETE FROM gdunlhead", "Dokument za ispis nije pronađen."},
        {"the header's results of control broken", "UPDATE gdunlhead SET resofctl = '<VFPData><row desc=\"x\"'",
         "Dokument za ispis nije pronađen."},
        {"an item's documents broken", "UPDATE gdunlitem SET proddoccert = '<VFPData><row doctype=' WHERE itemnum = '4'",
         "Dokument za ispis nije pronađen. Predočene isprave stavke 4 ne mogu se pročitati"},
        {"an item's results of control broken", "UPDATE gdunlitem SET resofctl = '<VFPData><row' WHERE itemnum = '9'",
         "Dokument za ispis nije pronađen. Rezultati kontrole stavke 9 ne mogu se pročitati"},
    };
    // A queue on which no remarks are printed otherwise: whatever lands there came from here.
    queue = QStringLiteral("NCTS_C");
    // The stored path and the queue member have to change together: the print follows the path,
    // while the jobs are counted on the member.
    run(QStringLiteral("UPDATE prn_path SET id_prn = ?"), {Value::text(queue)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its rows deleted or cut short, so both tables are emptied and
        // filled again before the browser reads them.
        run(QStringLiteral("DELETE FROM gdunlitem"));
        run(QStringLiteral("DELETE FROM gdunlhead"));
        remarks();
        ncts::gdunlbrwctrl *b = browser();
        ASSERT_NE(b, nullptr);
        printing::choosecontroler *chooser = press(*b, Qt::Key_F2, Qt::NoModifier);
        ASSERT_NE(chooser, nullptr);
        run(QString::fromUtf8(c.change));
        // Cleared just before the print, so the single message expected below can only come from
        // the refusal.
        messages.clear();
        const int before = printjobs::jobsTitled(queue, QStringLiteral("ie044osnpod"));
        chooser->exectask(QStringLiteral("PRINT"));
        // Has to be an ASSERT, because front() below must not be called on an empty list.
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.front().contains(QStringLiteral("IE044OSNPOD"))) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(QString::fromUtf8(c.says))) << messages.front().toStdString();
        // The printer component exists even though it refused, so its data session can be examined
        // for leftovers.
        ncts::gdunlprintctrl *printer = printerOf(*chooser);
        ASSERT_NE(printer, nullptr);
        // A refused read must leave neither cursor open, even when just one list of the ninth item
        // is unreadable and the rest could be read.
        EXPECT_FALSE(printer->datasession().isOpen(ncts::gdunlprintctrl::itemsAlias()));
        EXPECT_FALSE(printer->datasession().isOpen(ncts::gdunlprintctrl::controlsAlias()));
        // Give the print server a moment for a job that should not come.
        QThread::msleep(500);
        // Counted by title and compared with the number from before, so jobs left in this queue by
        // earlier cases or runs do not matter.
        EXPECT_EQ(printjobs::jobsTitled(queue, QStringLiteral("ie044osnpod")), before);
        chooser->close();
        b->close();
        QApplication::processEvents();
    }
}

} // namespace

// TEST_P only defines the cases; without being instantiated for the engines none of them would
// run.
COMPONENT_TEST_ON_BOTH_ENGINES(UnloadingPrint);
