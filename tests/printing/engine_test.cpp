/*
 * Drives GrafReportEngine as the print manager does: an array of named settings goes into init,
 * printdocument runs the report, and release ends it. The fixture supplies a data session with 60
 * document lines, a table of layouts and a folder of report files, so a test picks its case by
 * form name and settings text. Results are read from captured spool jobs, from the messages an
 * Answerer collects, or from a preview window that a timer operates. The current printer, the
 * selected work area and the app's connection are shared state that must be back in place after a
 * print.
 */
#include "printtestsupport.h"

#include "printing/currentprinter.h"
#include "printing/grafreportengine.h"
#include "printing/reportjob.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/schema.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <dlfcn.h>

using namespace printing;
using engine::Value;

namespace {

// A report of 60 code lines, 25 to an A4 page: pages 1 to 3, "Strana n od 3" in each footer.
// The field divides by `djel`, which is 0 on row 40, so a print fails half-way on page 2.
const QByteArray kThreePages = R"X(<report>
  <header><environment>DEVICE=Stari
OUTPUT=LPT1:
PAPERSIZE=9
COPIES=9</environment><setup>AAEC</setup></header>
  <pageheader height="10"><text x="0" y="0" width="100" height="8">Zaglavlje</text></pageheader>
  <detail height="10">
    <field x="0" y="0" width="40" height="8" expr="sifra"/>
    <field x="50" y="0" width="40" height="8" expr="STR(10 / djel, 3)"/>
  </detail>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8"
     expr="'Strana ' + ALLTRIM(STR(_PAGENO)) + ' od ' + ALLTRIM(STR(_PAGETOTAL))"/></pagefooter>
</report>)X";

// Builds the settings array the engine takes in init. The separate arguments are the manager's own
// values; `dataenv` is the print form's text of name=value lines, which init lays over them, so
// "nBrPrim=5" beats copies = 2.
std::vector<forms::ParamRow> managerArray(const QString &form, const QString &printer, int copies, const QString &dataenv,
                                          bool preview = false)
{
    std::vector<forms::ParamRow> rows = forms::controlArray(20);
    forms::setControlRow(rows, QStringLiteral("StartMode"), Value::text(QStringLiteral("STEALTH")));
    forms::setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("Linked")));
    // Padded to 20 characters, the width of the id_obr column, so the engine has to cope with
    // trailing blanks in the form name.
    forms::setControlRow(rows, QStringLiteral("cID_Obr"), Value::text(form.leftJustified(20)));
    forms::setControlRow(rows, QStringLiteral("cID_Obl"), Value::text(QStringLiteral("ETALON1")));
    forms::setControlRow(rows, QStringLiteral("cID_Prn"), Value::text(printer));
    forms::setControlRow(rows, QStringLiteral("nBrPrim"), Value::number(copies, 0));
    forms::setControlRow(rows, QStringLiteral("lPreviewDoc"), Value::logical(preview));
    forms::setControlRow(rows, QStringLiteral("cDataEnv"), Value::text(dataenv));
    return rows;
}

// Points the workstation at a print server that does not exist while it lives, so that no
// printer is installed (libcups keeps the server it was told per process).
class NoPrintServer {
public:
    // Needs to live on the stack of a test: the changed server address lasts until the destructor
    // runs.
    NoPrintServer()
    {
        // The function is looked up at run time. When libcups is already loaded, dlopen hands back
        // that same copy, so the address set here also counts for its other users in the process.
        handle_ = dlopen("libcups.so.2", RTLD_NOW);
        if (handle_) set_ = reinterpret_cast<void (*)(const char *)>(dlsym(handle_, "cupsSetServer"));
        EXPECT_NE(set_, nullptr) << "libcups.so.2 not found";
        if (set_) set_((QDir::tempPath() + QStringLiteral("/ncts-no-such-print-server.sock")).toUtf8().constData());
    }
    // The server is reset before the handle is closed, because set_ points into the library.
    ~NoPrintServer()
    {
        if (set_) set_(nullptr); // back to CUPS_SERVER
        if (handle_) dlclose(handle_);
    }

private:
    // Both stay null when the library or the function is not found, and the constructor and
    // destructor then skip the calls.
    void *handle_ = nullptr;
    void (*set_)(const char *) = nullptr;
};

// The window's data session with the print tables' layouts (as the print manager opens them)
// and the document's lines.
class EngineTest : public ::testing::Test {
protected:
    // guard_ is built from session, so session has to be declared before it; members are
    // initialised in the order of declaration.
    EngineTest() : guard_(session)
    {
        // Row i holds the code R01 to R60, its number and a divisor of 1. Row 40 alone gets the
        // divisor 0, which makes STR(10 / djel, 3) fail there.
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= 60; ++i)
            rows.push_back({Value::text(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))), Value::number(i, 0),
                            Value::number(i == 40 ? 0 : 1, 0)});
        stavke = printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("sifra C(4), rb N(3,0), djel N(1,0)"), rows);
        // The column order matters: addLayout fills the fields by index 0 to 4.
        layouts = printtest::makeCursor(session, QStringLiteral("obl_obr"),
                                        QStringLiteral("id_obr C(20), id_obl C(20), tip C(10), rptfile C(80), obr_data M"), {});
        addLayout("TECLIST", "ETALON1", "GREPORT", "teclist.frx", "");
        // Two rows with the same form and layout: the first one is used, as the message about
        // reports/prvi.rpt shows.
        addLayout("DVOSTRUK", "ETALON1", "GREPORT", "prvi", "");
        addLayout("DVOSTRUK", "ETALON1", "GREPORT", "drugi", "");
        addLayout("PDFOBR", "ETALON1", "PDFPRINT", "x", "");
        addLayout("BEZDAT", "ETALON1", "GREPORT", "", "");
        // The one layout here whose report file exists. The blank after the type, the leading "./"
        // and the extension .frx must not keep the engine from finding stavke.rpt.
        addLayout("STAVKE", "ETALON1", "GREPORT ", "./stavke.frx", "PAPERSIZE=9\r\nDUPLEX=2");
        session.select(QStringLiteral("stavke"));
        // An unusual position on purpose: a print that moves the cursor has to bring it back to
        // record 5, which a test checks.
        stavke->goTo(5);
        work.write(QStringLiteral("stavke.rpt"), kThreePages);
        setCurrentPrinter(QStringLiteral("NCTS_A"));
    }
    // The current printer is not a member of the fixture and would otherwise carry over into the
    // next test.
    ~EngineTest() override { setCurrentPrinter(QString()); }

    // Appends one layout row. It works on the fixture's open cursor, so the rows are there only
    // while that cursor is the obl_obr in use.
    void addLayout(const char *form, const char *layout, const char *tip, const char *file, const char *data)
    {
        layouts->append();
        layouts->replace(0, Value::text(QString::fromUtf8(form)));
        layouts->replace(1, Value::text(QString::fromUtf8(layout)));
        layouts->replace(2, Value::text(QString::fromUtf8(tip)));
        layouts->replace(3, Value::text(QString::fromUtf8(file)));
        layouts->replace(4, Value::memo(QString::fromUtf8(data)));
    }

    // Creates, starts and runs an engine as the print manager does; the engine is released after.
    void print(const std::vector<forms::ParamRow> &rows)
    {
        // The engine lives for one print, so nothing of its settings reaches the next call. With a
        // preview this call returns only after the window is closed.
        GrafReportEngine engine;
        engine.init(rows);
        engine.printdocument();
        engine.release();
    }

    // Declared first and therefore destroyed last: the session and its guard are gone before the
    // report folder is.
    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
    engine::Cursor *stavke = nullptr;
    engine::Cursor *layouts = nullptr;
};

TEST_F(EngineTest, ThePrintFormsSettingsComeOverTheManagersValues)
{
    // Each row pairs a settings text with the job it must yield. Without page settings the range
    // is 1 to 9999. The texts also cover both line endings, a comment line, quoted strings, a
    // logical .T. and a name that is no setting.
    const struct {
        const char *dataenv;
        const char *printer;
        int copies;
        bool preview;
        const char *forWhile;
        int start, end;
    } cases[] = {
        {"", "NCTS_A", 2, false, "", 1, 9999},
        {"nBrPrim=5", "NCTS_A", 5, false, "", 1, 9999},
        {"cID_Prn=\"NCTS_B\"\r\nlPreviewDoc=.T.", "NCTS_B", 2, true, "", 1, 9999},
        {"; comment\ncForWhile=\"FOR rb > 3\"\nnStartPage=2\nnEndPage=3\nnovaPostavka=1", "NCTS_A", 2, false, "FOR rb > 3", 2, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataenv);
        GrafReportEngine engine;
        // The manager's values are the same for each case (NCTS_A, 2 copies, no preview), so a
        // different value in the job can come only from the settings text. Only jobFor is called,
        // so nothing is printed.
        engine.init(managerArray(QStringLiteral("STAVKE"), QStringLiteral("NCTS_A"), 2, QString::fromUtf8(c.dataenv)));
        const ReportJob job = engine.jobFor(QStringLiteral("stavke"), QString());
        EXPECT_EQ(job.printer, QString::fromUtf8(c.printer));
        EXPECT_EQ(job.copies, c.copies);
        EXPECT_EQ(job.preview, c.preview);
        EXPECT_EQ(job.forWhile, QString::fromUtf8(c.forWhile));
        EXPECT_EQ(job.startPage, c.start);
        EXPECT_EQ(job.endPage, c.end);
        EXPECT_FALSE(engine.isShown()) << "the engine is never shown";
    }
    // The print button that creates the engine holds it as its linked object while it lives.
    forms::StandardForm button;
    auto rows = managerArray(QStringLiteral("STAVKE"), QString(), 1, QStringLiteral("novaPostavka=1"));
    // Caller_ID carries a pointer to the button, which is how init knows where to enter the engine
    // as oLinkedObject. The button is declared before the engine and so outlives it.
    forms::setControlRow(rows, QStringLiteral("Caller_ID"), &button);
    auto engine = std::make_unique<GrafReportEngine>();
    engine->init(rows);
    EXPECT_TRUE(engine->properties().has(QStringLiteral("novaPostavka"))) << "a name that is no setting is added";
    EXPECT_EQ(button.properties().object(QStringLiteral("oLinkedObject")), engine.get());
    // The link is checked only after both release and destruction: the button must not keep a
    // pointer to an engine that is gone.
    engine->release();
    engine.reset();
    EXPECT_EQ(button.properties().object(QStringLiteral("oLinkedObject")), nullptr);
}

TEST_F(EngineTest, AFormThatPrintsNothingSaysSoOnce)
{
    // Each row stops at a different check: missing file, no layout row, wrong layout type, no file
    // name, a selection that cannot be read, a work area that is not open. The last shows which of
    // two equal layouts counts. The file name is turned from teclist.frx into reports/teclist.rpt.
    const struct {
        const char *form;
        const char *dataenv;
        const char *message;
    } cases[] = {
        {"TECLIST", "", "Obrazac TECLIST (oblik ETALON1) nije ispisan: datoteka reports/teclist.rpt ne postoji."},
        {"NEMA", "", "Obrazac NEMA (oblik ETALON1) nije ispisan: nema oblika u tablici obl_obr."},
        {"PDFOBR", "", "Obrazac PDFOBR (oblik ETALON1) nije ispisan: oblik je vrste \"PDFPRINT\", a ovdje se ispisuju samo oblici \"GREPORT\"."},
        {"BEZDAT", "", "Obrazac BEZDAT (oblik ETALON1) nije ispisan: oblik ne navodi datoteku."},
        {"STAVKE", "cForWhile=\"FOR UPPER(sifra) = 'R1'\"", "Obrazac STAVKE (oblik ETALON1) nije ispisan: odabir zapisa nije čitljiv: FOR UPPER(sifra) = 'R1': the function UPPER() is not allowed in a selection"},
        {"STAVKE", "cStartSelect=\"zaglavlje\"", "Obrazac STAVKE (oblik ETALON1) nije ispisan: radno područje \"zaglavlje\" nije otvoreno."},
        {"DVOSTRUK", "", "Obrazac DVOSTRUK (oblik ETALON1) nije ispisan: datoteka reports/prvi.rpt ne postoji."},
    };
    for (const auto &c : cases) {
        // A new Answerer for each case, so the count of 1 means this print alone. The ASSERT on
        // the size also protects the access to asked[0].
        printtest::Answerer answers;
        print(managerArray(QString::fromUtf8(c.form), QStringLiteral("NCTS_A"), 1, QString::fromUtf8(c.dataenv)));
        ASSERT_EQ(answers.asked.size(), 1u) << c.form;
        EXPECT_EQ(answers.asked[0], QString::fromUtf8(c.message));
    }
    // After seven failed prints the work area selected by the fixture is still the selected one.
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("stavke"));
}

TEST_F(EngineTest, APrinterThatIsNotInstalledIsAskedAbout)
{
    printtest::Answerer answers(7); // "Ne"
    print(managerArray(QStringLiteral("STAVKE"), QStringLiteral("Ured 3 HP"), 1, QString()));
    // Refusing ends the print quietly: the question is the one message, with no "nije ispisan"
    // after it.
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], QStringLiteral("Pisač \"Ured 3 HP\" nije instaliran. Ispisati na pisaču \"NCTS_A\"?"));

    // "Da" prints on the current printer.
    work.write(QStringLiteral("upit_da.rpt"), kThreePages);
    // A layout name of its own gives the job a title that no other test here uses, and waitForJob
    // finds the job by that title.
    addLayout("UPITDA", "ETALON1", "GREPORT", "upit_da", "");
    answers.setAnswer(6);
    // Page 1 holds rows 1 to 25. Ending there keeps the print away from row 40, whose division by
    // zero would fail it.
    print(managerArray(QStringLiteral("UPITDA"), QStringLiteral("Ured 3 HP"), 1, QStringLiteral("nEndPage=1")));
    const auto job = printtest::waitForJob(QStringLiteral("NCTS_A"), QStringLiteral("upit_da"));
    ASSERT_TRUE(job) << "the job reached the current printer";
    EXPECT_EQ(printtest::pdfPages(job->document).size(), 1u);
    EXPECT_EQ(currentPrinter(), QStringLiteral("NCTS_A"));
}

TEST_F(EngineTest, PrinterAndSelectionComeBackAfterAFailureHalfWay)
{
    const QFileInfo before(work.reports() + QStringLiteral("/stavke.rpt"));
    // Read before the print, to be compared with a fresh QFileInfo afterwards, since a QFileInfo
    // keeps the values it has once read.
    const QDateTime modified = before.lastModified();
    auto *other = printtest::makeCursor(session, QStringLiteral("drugi"), QStringLiteral("x C(1)"), {});
    ASSERT_NE(other, nullptr);
    // The selected area differs from the one the report runs on, so the engine has to switch to
    // stavke and back again.
    session.select(QStringLiteral("drugi"));
    printtest::Answerer answers;
    // No page limit here, so the print reaches row 40 on page 2 and fails after it has begun. The
    // queue name is in lower case and differs from the current printer, which gives the engine a
    // printer to restore.
    print(managerArray(QStringLiteral("STAVKE"), QStringLiteral("ncts_b"), 1, QStringLiteral("cStartSelect=\"stavke\"")));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0].startsWith(QStringLiteral("Obrazac STAVKE (oblik ETALON1) nije ispisan: ")));
    // The message names the failing expression, so the user can tell which field of the layout is
    // at fault.
    EXPECT_TRUE(answers.asked[0].contains(QStringLiteral("polje STR(10 / djel, 3)"))) << answers.asked[0].toStdString();
    EXPECT_EQ(currentPrinter(), QStringLiteral("NCTS_A"));
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("drugi"));
    // The cursor has run through the rows up to the failure and must still stand on record 5
    // again.
    EXPECT_EQ(stavke->recno(), 5);
    EXPECT_EQ(QFileInfo(before.filePath()).lastModified(), modified) << "the layout file is only read";
}

TEST_F(EngineTest, PreviewShowsTheReportMaximisedAndChangesNothing)
{
    QFile file(work.reports() + QStringLiteral("/stavke.rpt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    // A private temporary folder: whatever the print wrote there would show.
    QTemporaryDir privateTemp;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", privateTemp.path().toUtf8());

    QString title;
    bool maximised = false;
    // print() blocks while the preview is open, so the window is examined from a timer that fires
    // inside the dialog's own event loop. reject() then closes it and lets print() return.
    QTimer::singleShot(200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
            if (!preview || !preview->isVisible()) continue;
            title = preview->windowTitle();
            maximised = preview->windowState().testFlag(Qt::WindowMaximized);
            // With NCTS_PRINTTEST_DUMP set to a folder, a picture of the preview is saved there;
            // without it the step is skipped.
            if (const QString shot = qEnvironmentVariable("NCTS_PRINTTEST_DUMP"); !shot.isEmpty())
                preview->grab().save(shot + QStringLiteral("/preview.png"));
            preview->reject();
        }
    });
    printtest::Answerer answers;
    // The last argument asks for the preview; page 1 alone avoids the failing row 40.
    print(managerArray(QStringLiteral("STAVKE"), QStringLiteral("NCTS_B"), 1, QStringLiteral("nEndPage=1"), true));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(answers.asked.empty()) << answers.asked.front().toStdString();
    EXPECT_EQ(title, QStringLiteral("Pregled dokumenta"));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(currentPrinter(), QStringLiteral("NCTS_A"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    // Confirms that the redirection was in force during the print; otherwise the empty folder
    // below would prove nothing.
    EXPECT_EQ(QDir::tempPath(), privateTemp.path());
    EXPECT_TRUE(QDir(privateTemp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        << "no temporary layout is written";
    // The environment belongs to the whole process, and privateTemp is deleted at the end of this
    // test.
    qputenv("TMPDIR", previousTemp);
}

// The print button of the preview window: its print dialog leaves the pages the user chose on the
// printer, and only those (of the print form's own range) are printed; a range outside the
// document is named and nothing is printed.
TEST_F(EngineTest, ThePreviewPrintsThePagesChosenInItsPrintDialog)
{
    // A copy in which the dividing field is replaced by sifra, so all three pages can be printed.
    // The constant itself stays as it is for the other tests.
    QByteArray layout = kThreePages;
    layout.replace("STR(10 / djel, 3)", "sifra");
    work.write(QStringLiteral("tristr.rpt"), layout);
    addLayout("TRISTR", "ETALON1", "GREPORT", "tristr", "");
    // The printed pages are those in both ranges and in the document. Dialog 2 to 3 with
    // nEndPage=2 leaves page 2; dialog 3 to 9 leaves page 3 of 3; dialog 5 to 6 leaves none and
    // gives the message.
    const struct {
        const char *dataenv;
        int from, to; ///< the dialog's pages; 0: all
        std::vector<int> printed;
        const char *message;
    } cases[] = {
        {"", 0, 0, {1, 2, 3}, ""},
        {"", 2, 2, {2}, ""},
        {"", 2, 3, {2, 3}, ""},
        {"", 3, 9, {3}, ""},
        {"nEndPage=2", 2, 3, {2}, ""},
        {"nStartPage=2", 1, 2, {2}, ""},
        {"", 5, 6, {}, "Obrazac TRISTR (oblik ETALON1) nije ispisan: Dokument ima 3 stranice; raspon 5–6 je izvan njega."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataenv << " " << c.from << "-" << c.to);
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("ispis.pdf"));
        bool printed = false;
        // Runs inside the preview's event loop and plays the user: set the printer, print, close.
        // The captured locals are still alive then, because print() below has not returned.
        QTimer::singleShot(200, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
                if (!preview || !preview->isVisible()) continue;
                // What the print dialog leaves on the printer, then the preview's print.
                QPrinter *printer = preview->printer();
                // Sends the output to a PDF file instead of the queue, so that the pages can be
                // read back.
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(file);
                // With 0 the printer keeps its own range setting, as when the user chooses all
                // pages.
                if (c.from > 0) {
                    printer->setPrintRange(QPrinter::PageRange);
                    printer->setFromTo(c.from, c.to);
                }
                auto *widget = preview->findChild<QPrintPreviewWidget *>();
                ASSERT_NE(widget, nullptr);
                widget->print();
                printed = true;
                preview->reject();
            }
        });
        printtest::Answerer answers;
        print(managerArray(QStringLiteral("TRISTR"), QStringLiteral("NCTS_B"), 1, QString::fromUtf8(c.dataenv), true));
        // Without this check, a preview that never appeared would look like a case that rightly
        // printed nothing.
        ASSERT_TRUE(printed) << "no preview was shown";
        if (*c.message) {
            ASSERT_EQ(answers.asked.size(), 1u);
            EXPECT_EQ(answers.asked[0], QString::fromUtf8(c.message));
            EXPECT_FALSE(QFileInfo::exists(file)) << "nothing is printed";
            // A refused range leaves no file, so there are no pages to compare.
            continue;
        }
        EXPECT_TRUE(answers.asked.empty()) << answers.asked.front().toStdString();
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const auto pages = printtest::pdfPages(pdf.readAll());
        ASSERT_EQ(pages.size(), c.printed.size());
        // Each footer keeps the number in the whole document: with only page 2 printed it still
        // reads "Strana 2 od 3", not "1 od 1".
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(printtest::flat(pages[i]).contains(QStringLiteral("Strana%1od3").arg(c.printed[i])))
                << pages[i].toStdString();
    }
}

TEST_F(EngineTest, WithoutAnyPrinterNothingIsPrintedButThePreviewWorks)
{
    // Declared first, so it is destroyed last in this test; the fixture's cleanup then runs with
    // the real server back.
    NoPrintServer none;
    // The rest of the test makes sense only if Qt really sees no printer now.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    printtest::Answerer answers;
    print(managerArray(QStringLiteral("STAVKE"), QStringLiteral("NCTS_A"), 1, QString()));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], QStringLiteral("Nije instaliran nijedan pisač."));

    bool shown = false;
    QTimer::singleShot(200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(w); preview && preview->isVisible()) {
                shown = true;
                preview->reject();
            }
    });
    // The same form with the preview on: the missing printer stops a print but not the preview.
    print(managerArray(QStringLiteral("STAVKE"), QString(), 1, QStringLiteral("nEndPage=1"), true));
    EXPECT_TRUE(shown);
    // Still the one message from the first print, so the preview added none.
    EXPECT_EQ(answers.asked.size(), 1u);
}

// The print manager's road over real print tables: the engine opens `obl_obr` itself, lays the
// layout's settings over the header and prints pages 2 and 3 twice on queue B.
TEST_F(EngineTest, PagesTwoAndThreeTwiceOnQueueB)
{
    // The fixture's table has to go, or the engine would find obl_obr open and use that instead of
    // opening it from the connection.
    session.close(QStringLiteral("obl_obr"));
    engine::Connection conn;
    QTemporaryDir db;
    ASSERT_TRUE(conn.openNative(db.filePath(QStringLiteral("print.sqlite")))) << conn.lastError().toStdString();
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.loadFolder(QStringLiteral(NCTS_SOURCE_DIR "/data/schema"), &error)) << error.toStdString();
    // Creates the tables in the new database, so it has to come before the INSERT.
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO obl_obr (uq_id, id_obr, id_obl, tip, rptfile, obr_data) "
                                         "VALUES (1, 'STAVKE', 'ETALON1', 'GREPORT', 'stavke_b', 'COPIES=7')")))
        << conn.lastError().toStdString();
    engine::Connection *previous = base::oappset().connection;
    // The engine reaches the database through this shared pointer. It is set only after the
    // ASSERTs above, because a failed ASSERT leaves the test at once and would skip putting the
    // old value back.
    base::oappset().connection = &conn;
    QByteArray layout = kThreePages;
    layout.replace("STR(10 / djel, 3)", "sifra");
    work.write(QStringLiteral("stavke_b.rpt"), layout);
    printtest::Answerer answers;
    // Three sources give a number of copies: 9 in the report's header, 7 in obr_data and 2 here.
    // The manager's 2 has to win.
    print(managerArray(QStringLiteral("STAVKE"), QStringLiteral("NCTS_B"), 2,
                       QStringLiteral("nStartPage=2\nnEndPage=3\ncStartSelect=\"stavke\"")));
    // Put back before any further check can end the test, since conn is a local variable.
    base::oappset().connection = previous;
    EXPECT_TRUE(answers.asked.empty()) << answers.asked.front().toStdString();
    EXPECT_FALSE(session.isOpen(QStringLiteral("obl_obr"))) << "the engine closes what it opened";

    const auto job = printtest::waitForJob(QStringLiteral("NCTS_B"), QStringLiteral("stavke_b"));
    ASSERT_TRUE(job);
    // The queue is asked for two copies, while the document itself holds pages 2 and 3 just once.
    EXPECT_EQ(job->copies(), QStringLiteral("2"));
    EXPECT_FALSE(job->options.contains(QStringLiteral("page-ranges"))) << "the spooler selects no pages itself";
    const auto pages = printtest::pdfPages(job->document);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(printtest::flat(pages[0]).contains(QStringLiteral("Strana2od3"))) << pages[0].toStdString();
    // With 25 rows to a page, page 2 starts at R26 and page 3 runs from R51 to R60, so skipped
    // pages still count their rows.
    EXPECT_TRUE(printtest::flat(pages[0]).contains(QStringLiteral("R26")));
    EXPECT_TRUE(printtest::flat(pages[1]).contains(QStringLiteral("Strana3od3")));
    EXPECT_TRUE(printtest::flat(pages[1]).contains(QStringLiteral("R60")));
}

} // namespace
