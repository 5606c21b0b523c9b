// The arrival notification's print on each engine: F2 in the arrivals' browser offers its one
// form in the print chooser; the chooser's print reaches the private print server through the
// arrival's printer component, which reads the stored arrival afresh and lays its en-route
// events out as lines of their own; a printer that cannot read its arrival prints nothing.

#include "doctestsupport.h"
#include "printjobsupport.h"

#include "../printing/referencepictures.h"

#include "transit/arrivalprinter.h"

#include "component/xgrdstd2.h"
#include "printing/preparedreport.h"
#include "printing/printroads.h"
#include "printing/reportjob.h"

#include <QBuffer>
#include <QDate>
#include <QPdfWriter>

using engine::Value;

namespace {

const QString kMrn = QStringLiteral("26HR010007000071C2");
const QString kForm = QStringLiteral("IE007OSNPOD");

/// The en-route events of the fixture: more than one page holds, each country and place its own.
struct Event {
    QString country;
    QString place;
};
std::vector<Event> events()
{
    const QString countries[] = {QStringLiteral("HR"), QStringLiteral("SI"), QStringLiteral("AT")};
    std::vector<Event> out;
    for (int i = 1; i <= 27; ++i) out.push_back({countries[i % 3], QStringLiteral("Čvor Đurđevac %1").arg(i)});
    return out;
}

class ArrivalPrint : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (HasFatalFailure()) return;
        printing::registerPrintRoads();
        previousUser_ = shell::oapp().ccurrentuserid;
        shell::oapp().ccurrentuserid = QStringLiteral("ANA");
        const auto runner = [this](const QString &sql, const std::vector<Value> &params) { run(sql, params); };
        EXPECT_EQ(printjobs::loadPrintForms(runner), printjobs::kPrintRows);
        // Each engine prints on a queue of its own, so that the two runs never mix their jobs.
        queue = isSqlite() ? QStringLiteral("NCTS_A") : QStringLiteral("NCTS_B");
        run(QStringLiteral("INSERT INTO prn_path (uq_id, owner_id, owner_type, id_obr, id_obl, id_prn) VALUES (100, 'ANA', 'U', ?, 'ETALON1', ?)"),
            {Value::text(kForm), Value::text(queue)});
        insertArrival();
    }
    void TearDown() override
    {
        shell::oapp().ccurrentuserid = previousUser_;
        DocTest::TearDown();
    }

    /// The stored arrival of the fixture, with every kind of field its print shows.
    void insertArrival()
    {
        QString memo;
        for (const Event &e : events())
            memo += QStringLiteral("<row arectycode=\"%1\" areplace=\"%2\"/>").arg(e.country, e.place);
        run(QStringLiteral(
                "INSERT INTO gdarr (uq_id, cguid, movrefnum, prescustoffrefnum, custsubplace, arrnotplace, arrnotdate, arragrloccode, "
                "arragrlocgoods, arrauthlocgoodscode, simprocflg, alreadyinncts, are, incflg, incinfo, incendordate, incendorplace, "
                "incendorctycode, incendorauth, trshidtrmnew, trshnattrmnew, trshendordate, trshendorplace, trshendorctycode, "
                "trshendorauth, sealsnum, sealsid, desttradername, desttraderstrandnum, desttraderpostcode, desttradercity, "
                "desttraderctycode, desttradertin) VALUES ('0700000071', 'A71', ?, 'HR030287', 'Skladište 4', 'Koprivnica', ?, "
                "'HR-KC-12', 'Terminal Danica', 'HR-KC-0042', ?, ?, ?, ?, 'Kvar hladnjaka, roba pregledana', ?, 'Gola', 'HR', "
                "'Policija Koprivnica', 'KC 123-AB', 'HR', ?, 'Goričan', 'HR', 'Carina Goričan', 2, 'HR-CU 771, HR-CU 772', "
                "'Čćđšž Prijevoz d.o.o.', 'Ulica Ivana Meštrovića 5', '48000', 'Koprivnica', 'HR', '12345678903')"),
            {Value::text(kMrn), Value::date(QDate(2026, 3, 9)), Value::logical(true), Value::logical(false),
             Value::memo(QStringLiteral("<VFPData>") + memo + QStringLiteral("</VFPData>")),
             Value::logical(true), Value::date(QDate(2026, 3, 8)), Value::date(QDate(2026, 3, 7))});
    }

    /// The arrivals' browser with its first row current.
    ncts::gdarrbrwctrl *browser()
    {
        auto *b = open<ncts::gdarrbrwctrl>("gdarrfactory", QStringLiteral("viewer"));
        EXPECT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return b;
    }
    /// F2 (or another key) by keys on the arrivals' grid; the chooser it opened.
    static printing::choosecontroler *pressF2(ncts::gdarrbrwctrl &b, int k = Qt::Key_F2, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        b.grid1()->setFocus();
        transittest::key(b.grid1(), k, mods);
        QApplication::processEvents();
        const component::LinkEntry *link = b.linkedobjects().find(component::externalkey::PRINTMAN);
        return link ? qobject_cast<printing::choosecontroler *>(link->object.data()) : nullptr;
    }

    QString queue;

private:
    QString previousUser_;
};

TEST_P(ArrivalPrint, F2OffersTheArrivalNotificationAndItsPrintHoldsTheStoredArrivalWithEveryEvent)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    // Ctrl+P and F2 each open the chooser with the arrival's one form.
    const QStringList offered{QStringLiteral("IE007OSNPOD|Obavijest o dolasku|%1|%2ie007osnpod").arg(queue, printjobs::kReports)};
    printing::choosecontroler *chooser = pressF2(*b, Qt::Key_P, Qt::ControlModifier);
    ASSERT_NE(chooser, nullptr) << "Ctrl+P opened no chooser: " << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printjobs::listed(*chooser), offered);
    chooser->close();
    QApplication::processEvents();
    chooser = pressF2(*b);
    ASSERT_NE(chooser, nullptr) << "F2 opened no chooser: " << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printjobs::listed(*chooser), offered);
    EXPECT_TRUE(transittest::savePicture(*chooser, QStringLiteral("arrival-print-chooser-%1.png").arg(QString::fromStdString(GetParam()))));

    // An editor open on the arrival with typed changes: the print is of the stored arrival.
    b->exectask(QStringLiteral("EDIT"));
    QApplication::processEvents();
    auto *editor = openedEditor<component::editorcontroler>();
    ASSERT_NE(editor, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
    transittest::typeInto(boxIn(editor, "Ctlarrarrnotplace1"), QStringLiteral("Varaždin"));
    EXPECT_TRUE(editor->lupdated());

    printjobs::only(*chooser, kForm);
    const QSet<QString> before = printjobs::jobsNow(queue);
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const auto job = printjobs::newJob(queue, before, QStringLiteral("ie007osnpod"), [](const QByteArray &pdf) {
        const std::vector<QString> pages = printjobs::pdfTexts(pdf);
        return !pages.empty() && printjobs::flat(pages[0]).contains(kMrn);
    });
    ASSERT_TRUE(job) << "the print did not reach " << queue.toStdString() << reported.join(QLatin1Char('\n')).toStdString();
    // The chooser prints one copy of each form.
    EXPECT_TRUE(job->options.contains(QStringLiteral("\ncopies=1\n"))) << job->options.toStdString();

    // The print data: one line per stored event, numbered in their order.
    auto *printer = printjobs::printerOf<ncts::gdarrprintcontroler>(*chooser);
    ASSERT_NE(printer, nullptr);
    engine::Cursor *lines = printer->datasession().cursor(ncts::gdarrprintcontroler::eventsAlias());
    ASSERT_NE(lines, nullptr);
    QStringList got, want;
    for (int r : lines->visibleRows())
        got << QStringLiteral("%1|%2|%3")
                   .arg(int(lines->valueAt(r, lines->fieldIndex(QStringLiteral("rbr"))).toNumber()))
                   .arg(engine::rtrim(lines->valueAt(r, lines->fieldIndex(QStringLiteral("arectycode"))).toText()),
                        engine::rtrim(lines->valueAt(r, lines->fieldIndex(QStringLiteral("areplace"))).toText()));
    int n = 0;
    for (const Event &e : events()) want << QStringLiteral("%1|%2|%3").arg(++n).arg(e.country, e.place);
    EXPECT_EQ(got, want);

    // As many pages as the same print laid out into a PDF here.
    printing::ReportJob same;
    same.rptfile = printjobs::kReports + QStringLiteral("ie007osnpod");
    same.startSelect = ncts::gdarrprintcontroler::eventsAlias();
    same.formId = kForm;
    QString why;
    const auto prepared = printing::PreparedReport::prepare(same, &why);
    ASSERT_TRUE(prepared) << why.toStdString();
    QByteArray pdf;
    int pages = 0;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(prepared->pageLayout());
        engine::SessionGuard inSession(printer->datasession());
        ASSERT_TRUE(prepared->render(printer->datasession(), writer, &why, &pages)) << why.toStdString();
    }
    const std::vector<QString> texts = printjobs::pdfTexts(job->document);
    EXPECT_EQ(int(texts.size()), pages);
    ASSERT_EQ(texts.size(), 2u) << "the events go on to a second page";

    // The page texts: the firm, the stored arrival's fields, every event, "Str. n od 2".
    const QString first = printjobs::flat(texts[0]);
    const QString all = first + printjobs::flat(texts[1]);
    for (const QString &wanted :
         {QStringLiteral("DemoŠpedicijad.o.o."), QStringLiteral("OIB:") + transittest::kOib, QStringLiteral("Obavijestodolasku"),
          QStringLiteral("MRN:") + kMrn, QStringLiteral("Carinarnicapodnošenja:HR030287"), QStringLiteral("Drugocarinskomjesto:Skladište4"),
          QStringLiteral("Datumobavijestiodolasku:09.03.2026"), QStringLiteral("Mjestoobavijesti:Koprivnica"),
          QStringLiteral("Dogovorenomjestodolaska:HR-KC-12-TerminalDanica"), QStringLiteral("Odobrenomjestodolaska:HR-KC-0042"),
          QStringLiteral("Pojednostavljenipostupak:Da"), QStringLiteral("PostojiuNCTS-u:Ne"), QStringLiteral("ČćđšžPrijevozd.o.o."),
          QStringLiteral("UlicaIvanaMeštrovića5,48000KoprivnicaHR"), QStringLiteral("OIB/EORI:12345678903"),
          QStringLiteral("Brojoznaka:2"), QStringLiteral("HR-CU771,HR-CU772"), QStringLiteral("IncidentDa"),
          QStringLiteral("Kvarhladnjaka,robapregledana"), QStringLiteral("Datum:08.03.2026"), QStringLiteral("Mjesto:Gola(HR)"),
          QStringLiteral("Ovjerio:PolicijaKoprivnica"), QStringLiteral("Novoprijevoznosredstvo:KC123-AB(HR)"),
          QStringLiteral("Datum:07.03.2026"), QStringLiteral("Mjesto:Goričan(HR)"), QStringLiteral("Ovjerio:CarinaGoričan"),
          QStringLiteral("Str.1od2")})
        EXPECT_TRUE(first.contains(wanted)) << wanted.toStdString() << "\n" << first.toStdString();
    EXPECT_TRUE(printjobs::flat(texts[1]).contains(QStringLiteral("Str.2od2")));
    EXPECT_TRUE(printjobs::flat(texts[1]).contains(QStringLiteral("MRN:") + kMrn)) << "the foot names the arrival on every page";
    n = 0;
    for (const Event &e : events())
        EXPECT_TRUE(all.contains(QStringLiteral("%1%2%3").arg(++n).arg(e.country, printjobs::flat(e.place)))) << e.place.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Varaždin"))) << "an editor's unsaved typing is never printed";
    if (isSqlite()) printtest::compareWithReference(job->document, QStringLiteral("ie007osnpod"), 2);
    editor->setLupdated(false);
}

TEST_P(ArrivalPrint, AnArrivalWithoutEnRouteEventsPrintsItsDataOnOnePage)
{
    // The report runs over the events: with none it still prints the arrival. Its own MRN tells
    // its job from the other tests' on the queue.
    const QString mrn = QStringLiteral("26HR010007000072D3");
    run(QStringLiteral("UPDATE gdarr SET are = '', movrefnum = ?"), {Value::text(mrn)});
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    printing::choosecontroler *chooser = pressF2(*b);
    ASSERT_NE(chooser, nullptr);
    printjobs::only(*chooser, kForm);
    const QSet<QString> before = printjobs::jobsNow(queue);
    chooser->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    auto *printer = printjobs::printerOf<ncts::gdarrprintcontroler>(*chooser);
    ASSERT_NE(printer, nullptr);
    const engine::Cursor *lines = printer->datasession().cursor(ncts::gdarrprintcontroler::eventsAlias());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->recordCount(), 0);
    const auto job = printjobs::newJob(queue, before, QStringLiteral("ie007osnpod"), [&](const QByteArray &pdf) {
        const std::vector<QString> pages = printjobs::pdfTexts(pdf);
        return !pages.empty() && printjobs::flat(pages[0]).contains(mrn);
    });
    ASSERT_TRUE(job) << "the print did not reach " << queue.toStdString();
    const std::vector<QString> texts = printjobs::pdfTexts(job->document);
    ASSERT_EQ(texts.size(), 1u);
    const QString page = printjobs::flat(texts[0]);
    for (const QString &wanted : {QStringLiteral("MRN:") + mrn, QStringLiteral("ČćđšžPrijevozd.o.o."), QStringLiteral("Događajinaputu"),
                                  QStringLiteral("Str.1od1")})
        EXPECT_TRUE(page.contains(wanted)) << wanted.toStdString() << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("ČvorĐurđevac"))) << page.toStdString();
}

TEST_P(ArrivalPrint, APrinterThatCannotReadItsArrivalSaysSoAndPrintsNothing)
{
    // What happens to the stored arrival between the list's read and the print: each leaves the
    // printer's read with no arrival.
    struct Case {
        const char *name;
        const char *breakit;
        const char *mendit;
        const char *says;
    } cases[] = {
        {"arrival deleted", "DELETE FROM gdarr", "", "Dokument za ispis nije pronađen."},
        {"table that cannot be read", "ALTER TABLE gdarr RENAME TO gdarr_away", "ALTER TABLE gdarr_away RENAME TO gdarr",
         "Dokument za ispis nije pronađen."},
        {"list of events that cannot be read", "UPDATE gdarr SET are = '<VFPData><row arectycode=\"HR\"'", "",
         "Dokument za ispis nije pronađen."},
    };
    // A queue on which no arrival is printed otherwise: whatever lands there came from here.
    queue = QStringLiteral("NCTS_C");
    run(QStringLiteral("UPDATE prn_path SET id_prn = ?"), {Value::text(queue)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM gdarr"));
        insertArrival();
        ncts::gdarrbrwctrl *b = browser();
        ASSERT_NE(b, nullptr);
        printing::choosecontroler *chooser = pressF2(*b);
        ASSERT_NE(chooser, nullptr);
        printjobs::only(*chooser, kForm);
        run(QString::fromLatin1(c.breakit));
        messages.clear();
        const int before = printjobs::jobsTitled(queue, QStringLiteral("ie007"));
        chooser->exectask(QStringLiteral("PRINT"));
        if (*c.mendit) run(QString::fromLatin1(c.mendit));
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.front().contains(kForm)) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(QString::fromUtf8(c.says))) << messages.front().toStdString();
        auto *printer = printjobs::printerOf<ncts::gdarrprintcontroler>(*chooser);
        ASSERT_NE(printer, nullptr);
        EXPECT_FALSE(printer->datasession().isOpen(ncts::gdarrprintcontroler::eventsAlias())) << "no print data is left";
        // Nothing reaches the queue: give the print server a moment for a job that should not come.
        QThread::msleep(500);
        EXPECT_EQ(printjobs::jobsTitled(queue, QStringLiteral("ie007")), before);
        b->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

COMPONENT_TEST_ON_BOTH_ENGINES(ArrivalPrint);
