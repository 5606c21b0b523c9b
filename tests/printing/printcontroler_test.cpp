// The print controller of the printer components, driven as the print chooser drives it: one
// task "print" with a printjob, on the fixture document library, over the run's database.

#include "dokumentlibrary.h"
#include "printdbtestsupport.h"

#include "printing/printcontroler.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

using namespace printing;
using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// Seeds two documents, so that a test printing one of them can see whether the other slipped in,
// and gives the process a temporary folder of the test's own. The folder is a member and goes with
// the fixture object, after TearDown has pointed TMPDIR back.
class PrintControlerTest : public printdb::PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so without this return the
        // inserts below would run on a database whose tables may not be there.
        if (HasFatalFailure()) return;
        doktest::registerLibrary();
        // The log is reached through a function and outlives one test: assigning a fresh one
        // clears the calls, the refused forms and the PDF that an earlier test set.
        doktest::printerLog() = {};
        first = addDocument(QStringLiteral("0001"), QStringLiteral("Alfa d.o.o."), 100);
        second = addDocument(QStringLiteral("0002"), QStringLiteral("Beta d.d."), 250.5);
        // The system's temporary folder of this test alone, to see what a print leaves there.
        ASSERT_TRUE(temp.isValid());
        previousTemp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", previousTemp_);
        PrintDbTest::TearDown();
    }

    /// A printer component made as the chooser makes it.
    std::unique_ptr<printcontroler> printer()
    {
        doktest::dokfactory f;
        f.setParameters({});
        QObject *made = f.create(QStringLiteral("printer"));
        // A component of another type is deleted here and the caller gets null. EXPECT_NE only
        // records the failure, because ASSERT cannot be used in a function that returns a value;
        // hence the ASSERT_TRUE on the result in the tests.
        auto *typed = qobject_cast<printcontroler *>(made);
        if (!typed) delete made;
        EXPECT_NE(typed, nullptr);
        return std::unique_ptr<printcontroler>(typed);
    }
    /// A job as the chooser sends it, for document `key`.
    ParamRef job(int key, const QString &form, const QString &tip, const QString &rptfile, const QString &printer,
                 bool preview = false)
    {
        // The document's key travels in an object of its own inside the job, under "objid"; the
        // other settings are plain values beside it. Layout ETALON1 and one copy are fixed, and
        // the tests rely on both: the messages name the layout, and a captured job is expected to
        // have copies "1".
        ParamRef objid = ParamObject::create();
        objid->set(QStringLiteral("uq_id"), Value::integer(key));
        ParamRef j = ParamObject::create();
        j->setObject(QStringLiteral("objid"), objid);
        j->set(QStringLiteral("id_obr"), Value::text(form));
        j->set(QStringLiteral("id_obl"), Value::text(QStringLiteral("ETALON1")));
        j->set(QStringLiteral("id_prn"), Value::text(printer));
        j->set(QStringLiteral("br_prim"), Value::number(1, 0));
        j->set(QStringLiteral("preview"), Value::logical(preview));
        j->set(QStringLiteral("dataenv"), Value::text(QString()));
        j->set(QStringLiteral("rptfile"), Value::text(rptfile));
        j->set(QStringLiteral("tip"), Value::text(tip));
        return j;
    }
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir temp;
    int first = 0;
    int second = 0;

private:
    QByteArray previousTemp_;
};

TEST_P(PrintControlerTest, TheLayoutTypeDecidesExactlyAndEveryFormThatPrintsNothingSaysWhy)
{
    const QString dok = writeReport(unique(QStringLiteral("dok")), QStringLiteral("DOKUMENT"), QStringLiteral("broj"),
                                    QStringLiteral("partner"));
    // The first two rows differ in a trailing blank and in case: "GREPORT " prints, "greport" is
    // refused with a message that quotes it. The remaining rows lack something else: the layout,
    // the report file, the PDF content.
    const struct {
        const char *tip;
        QString rptfile;
        bool prints;
        QString said;
    } cases[] = {
        {"GREPORT ", dok, true, QString()},
        {"greport", dok, false, QStringLiteral("Obrazac DOK (oblik ETALON1) nije ispisan: oblik je vrste \"greport\", a ispisuju se samo oblici \"GREPORT\" i \"PDFPRINT\".")},
        {"", QString(), false, QStringLiteral("Obrazac DOK (oblik ETALON1) nije ispisan: nema oblika u tablici obl_obr.")},
        {"GREPORT", QStringLiteral("nema"), false, QStringLiteral("Obrazac DOK (oblik ETALON1) nije ispisan: datoteka reports/nema.rpt ne postoji.")},
        {"PDFPRINT", QString(), false, QStringLiteral("Obrazac DOK (oblik ETALON1) nije ispisan: dokument nema PDF sadržaja.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        // Messages and hook calls pile up over the loop, so both are emptied per case; otherwise
        // the message of the second case would still be counted in the third.
        answers.asked.clear();
        doktest::printerLog().calls.clear();
        auto p = printer();
        ASSERT_TRUE(p);
        p->exectask(QStringLiteral("print"), job(second, QStringLiteral("DOK"), QString::fromUtf8(c.tip), c.rptfile,
                                                 QStringLiteral("NCTS_B")));
        // The after hook is expected even where nothing printed, because the library itself agreed
        // to the print. A refusal by the before hook does skip it, as the next test checks.
        EXPECT_EQ(doktest::printerLog().calls, (QStringList{QStringLiteral("before:DOK"), QStringLiteral("after:DOK")}));
        if (c.prints) {
            EXPECT_TRUE(answers.asked.empty());
            const auto captured = printtest::waitForJob(QStringLiteral("NCTS_B"), dok);
            ASSERT_TRUE(captured) << "nothing reached queue NCTS_B";
            EXPECT_EQ(captured->copies(), QStringLiteral("1"));
            const QString page = printtest::flat(printtest::pdfPages(captured->document).at(0));
            // The document the job named, read into the component: only it.
            EXPECT_TRUE(page.contains(QStringLiteral("0002Betad.d."))) << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("Alfa"))) << page.toStdString();
        } else {
            ASSERT_EQ(answers.asked.size(), 1u);
            EXPECT_EQ(answers.asked[0], c.said);
        }
    }
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_P(PrintControlerTest, ARefusingBeforePrintPrintsNothingAndSkipsTheAfterHook)
{
    const QString dok = writeReport(unique(QStringLiteral("dok")), QStringLiteral("DOKUMENT"), QStringLiteral("broj"),
                                    QStringLiteral("partner"));
    doktest::printerLog().refuse = QStringList{QStringLiteral("DOK")};
    auto p = printer();
    ASSERT_TRUE(p);
    // The job is one that would otherwise print: its type is GREPORT, its report file exists and
    // its queue is one the other tests print on. The empty queue at the end is therefore the
    // refusal's doing.
    ParamRef j = job(first, QStringLiteral("DOK"), QStringLiteral("GREPORT"), dok, QStringLiteral("NCTS_B"));
    EXPECT_FALSE(p->printdocument(QStringLiteral("ca__dokumenti"), j));
    EXPECT_EQ(doktest::printerLog().calls, QStringList{QStringLiteral("before:DOK")});
    EXPECT_TRUE(answers.asked.empty()) << "a refusal of the library's own is not told";
    // printdocument set the job's run settings before the hook, over what the sender gave.
    EXPECT_EQ(j->value(QStringLiteral("startpage")).toNumber(), 1);
    EXPECT_EQ(j->value(QStringLiteral("endpage")).toNumber(), 9999);
    EXPECT_EQ(j->value(QStringLiteral("StartSelect")).toText(), QStringLiteral("ca__dokumenti"));
    EXPECT_FALSE(printtest::waitForJob(QStringLiteral("NCTS_B"), dok, 1500)) << "nothing is printed";
}

TEST_P(PrintControlerTest, TheCursorTheSubclassStartsOnDrivesTheReport)
{
    const QString stavke = writeReport(unique(QStringLiteral("stavke")), QStringLiteral("STAVKE"), QStringLiteral("opis"),
                                       QStringLiteral("iznos"));
    auto p = printer();
    ASSERT_TRUE(p);
    ParamRef j = job(second, QStringLiteral("STAVKE"), QStringLiteral("GREPORT"), stavke, QStringLiteral("NCTS_C"));
    // A sender's own page range is replaced before the hook: every page prints.
    j->set(QStringLiteral("startpage"), Value::number(5, 0));
    // Were the start page 5 set above kept, the report's single page would be left out and the
    // page count below would not be 1.
    p->exectask(QStringLiteral("print"), j);
    EXPECT_EQ(doktest::printerLog().startedOn, QStringList{QStringLiteral("ispis_stavke")});
    const auto captured = printtest::waitForJob(QStringLiteral("NCTS_C"), stavke);
    ASSERT_TRUE(captured);
    const auto pages = printtest::pdfPages(captured->document);
    ASSERT_EQ(pages.size(), 1u);
    const QString page = printtest::flat(pages[0]);
    // Amounts print with a decimal comma and the blanks are gone, so the description ending in
    // 0002 and the amount 10,50 run together as "000210,50". The number 0002 also shows that the
    // rows belong to the job's document.
    for (const char *line : {"Stavka1dokumenta000210,50", "Stavka2dokumenta000221,00", "Stavka3dokumenta000231,50"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(line))) << line << " in " << page.toStdString();
    EXPECT_FALSE(p->datasession().isOpen(QStringLiteral("ispis_stavke"))) << "the after hook released it";
}

TEST_P(PrintControlerTest, TasksOtherThanPrintChangeNothing)
{
    auto p = printer();
    ASSERT_TRUE(p);
    // A print is what reads the document into the component, so one comes first. Type XYZ is not
    // printable: the data is loaded and nothing is printed. The message it raises is cleared next,
    // so that the later check sees only what the tasks cause.
    p->exectask(QStringLiteral("print"), job(first, QStringLiteral("DOK"), QStringLiteral("XYZ"), QString(), QString()));
    answers.asked.clear();
    engine::Cursor *c = p->datasession().cursor(QStringLiteral("ca__dokumenti"));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->visibleCount(), 1) << "the job's document was read";
    // The change stays in the cursor, so a task that did save would show as "Promijenjeno" in the
    // table, and one that did delete would lower the visible count or the number of stored rows.
    c->replace(QStringLiteral("partner"), Value::text(QStringLiteral("Promijenjeno")));
    for (const char *task : {"SAVE", "DELETE", "NEW", "EDIT", "RELOAD", "REVERT", "EXPORT"}) p->exectask(QString::fromLatin1(task));
    EXPECT_TRUE(answers.asked.empty()) << "no question, not even before a delete";
    EXPECT_EQ(c->visibleCount(), 1);
    const auto stored = rows(QStringLiteral("SELECT partner FROM dokumenti ORDER BY uq_id"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(engine::rtrim(stored[0][0].toText()), QStringLiteral("Alfa d.o.o."));
    EXPECT_EQ(engine::rtrim(stored[1][0].toText()), QStringLiteral("Beta d.d."));
}

TEST_P(PrintControlerTest, APdfPreviewHoldsTheTaskUntilItsWindowClosesAndLeavesNoFile)
{
    doktest::printerLog().pdf = printdb::pdfOfPages(3);
    auto p = printer();
    ASSERT_TRUE(p);
    // A QPointer turns null when the widget is destroyed, which is how the check after the print
    // tells that the viewer is gone and not merely hidden.
    QPointer<pdfviewprint> seen;
    bool shown = false, taskHeld = false, maximised = false;
    int pages = 0;
    QString title;
    QStringList filesWhileShown;
    QImage picture;
    // exectask does not return while the viewer is open, so the looking is done by timers inside
    // its event loop. look runs itself again every 20 ms until a visible viewer is found, then
    // once more after 400 ms to take the readings. It captures the locals and itself by reference,
    // so they must live until the last run.
    std::function<void()> look = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<pdfviewprint *>(w); v && v->isVisible()) seen = v;
        if (!seen) {
            QTimer::singleShot(20, look);
            return;
        }
        if (!shown) {
            // The view renders its pages in the background: a look a little later.
            shown = true;
            QTimer::singleShot(400, look);
            return;
        }
        taskHeld = p->lintask() && p->ccurrenttaskname() == QLatin1String("PRINT");
        pages = seen->pagecount();
        title = seen->windowTitle();
        maximised = seen->windowState() & Qt::WindowMaximized;
        filesWhileShown = tempFiles();
        picture = seen->grab().toImage();
        // Closing the window is what lets exectask return; without it the test would hang.
        seen->close();
    };
    // Set before the call, because the call blocks. A timer of 0 fires only once an event loop
    // runs, which here happens inside exectask.
    QTimer::singleShot(0, look);
    p->exectask(QStringLiteral("print"), job(first, QStringLiteral("PDF"), QStringLiteral("PDFPRINT"), QString(), QString(), true));
    ASSERT_TRUE(shown) << "the viewer was shown";
    EXPECT_FALSE(seen) << "the viewer went with the print";
    EXPECT_TRUE(taskHeld) << "the task was still running while the viewer was open";
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(filesWhileShown.size(), 1);
    EXPECT_TRUE(filesWhileShown.value(0).endsWith(QLatin1String(".pdf")));
    EXPECT_EQ(filesWhileShown.value(0).size(), 12) << "8 characters and .pdf";
    EXPECT_EQ(title, QStringLiteral("Pregled i ispis dokumentata u PDF formatu"));
    EXPECT_TRUE(maximised);
    EXPECT_FALSE(p->lintask());
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(doktest::printerLog().calls, (QStringList{QStringLiteral("before:PDF"), QStringLiteral("after:PDF")}));
    EXPECT_TRUE(answers.asked.empty());
    if (const QString dump = qEnvironmentVariable("NCTS_PRINTTEST_DUMP"); !dump.isEmpty() && GetParam() == "sqlite")
        picture.save(dump + QStringLiteral("/pdfviewprint.png"));
}

TEST_P(PrintControlerTest, APdfPrintReachesTheJobsPrinterWithEveryPage)
{
    doktest::printerLog().pdf = printdb::pdfOfPages(3);
    // The spooler's job is titled by the form: one of this test and engine alone.
    const QString form = QStringLiteral("PDF_") + QString::fromStdString(GetParam()).toUpper();
    auto p = printer();
    ASSERT_TRUE(p);
    notices.log.clear();
    ParamRef j = job(first, form, QStringLiteral("PDFPRINT"), QString(), QStringLiteral("ncts_c"));
    p->exectask(QStringLiteral("print"), j);
    EXPECT_TRUE(answers.asked.empty()) << (answers.asked.empty() ? "" : answers.asked[0].toStdString());
    // The spooler's job carries the form's name; the printer is the job's, found whatever its case.
    const auto captured = printtest::waitForJob(QStringLiteral("NCTS_C"), form);
    ASSERT_TRUE(captured) << "the PDF did not reach the job's printer";
    // Each page arrives as its own picture, fitted to the A4 paper of the queue.
    const std::vector<QImage> pages = printtest::pdfPictures(captured->document, 20);
    // ASSERT because pages 0 to 2 are compared below. The inequalities catch a print that repeats
    // one page, since the pages of the PDF carry different numbers.
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NEAR(double(pages[i].height()) / pages[i].width(), 297.0 / 210.0, 0.02);
        EXPECT_GT(printtest::darkShare(pages[i]), 0.001) << "page " << i + 1 << " is blank";
    }
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_NE(pages[1], pages[2]);
    EXPECT_EQ(notices.log, (QStringList{QStringLiteral("show:Ispis u toku ..."), QStringLiteral("clear")}));
    EXPECT_TRUE(tempFiles().isEmpty());

    // A printer that is not installed is asked about; "Ne" prints nothing, and no file is left.
    answers.setAnswer(7);
    notices.log.clear();
    auto again = printer();
    again->exectask(QStringLiteral("print"), job(first, QStringLiteral("PDF"), QStringLiteral("PDFPRINT"), QString(), QStringLiteral("Ured 9")));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], QStringLiteral("Pisač \"Ured 9\" nije instaliran. Ispisati na pisaču \"NCTS_A\"?"));
    // An empty log means that the answer "Ne" ended the print before it began: the progress notice
    // was not even shown.
    EXPECT_TRUE(notices.log.isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

COMPONENT_TEST_ON_BOTH_ENGINES(PrintControlerTest);

} // namespace
