/*
 * Drives a text viewer, a rich-text editor and a plain-text editor through simulated clicks and
 * keys, then checks what they show, save and print. The viewer tests need just a temporary file
 * and a replaceable printer dialog. The editor tests share one database row, opened in the fixture
 * under the alias bilj, which the forms find through the current session. Printed output is read
 * back as PDF text and compared with the blanks removed. Settings and handlers that a test
 * replaces are shared by the program, so each is put back afterwards.
 */
#include "../printing/printtestsupport.h"
#include "../shell/schematestsupport.h"
#include "screenshot.h"

#include "auxui/txtforms.h"
#include "printing/reportformprompt.h"
#include "base/appset.h"
#include "base/datacursor.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/dialoganswerer.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

using engine::Value;


// Takes its argument by value because remove() changes the string in place. Both sides of a
// comparison go through here: "12,50 kn" becomes "12,50kn", so line breaks inserted by the PDF
// reader no longer matter.
QString letters(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Covers what a conversion could lose: leading blanks, letters outside ASCII, a decimal comma and
// line breaks.
const QString kText = QStringLiteral("Prvi red teksta\n  uvučen drugi red: 12,50 kn\nTreći red");

/// A text file beside a viewer that is to show it.
class TxtviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("izvjesce.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kText.toUtf8());
        // printerDialog() hands out a reference to one shared function, so the copy kept here is
        // what lets TearDown undo a test's replacement.
        saved = auxui::txtview::printerDialog();
    }
    void TearDown() override { auxui::txtview::printerDialog() = saved; }

    QTemporaryDir dir;
    QString file;
    std::function<bool(QPrinter &, QWidget *)> saved;
};

} // namespace

// The viewer shows the file's text, read-only; a missing file shows nothing.
TEST_F(TxtviewTest, ShowsTheFileOrNothing)
{
    auxui::txtview view;
    view.ctxtfile = file;
    view.init();
    EXPECT_EQ(view.edit->toPlainText(), kText);
    EXPECT_TRUE(view.edit->isReadOnly());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Pregled datoteke "));
    view.resize(500, 300);
    view.show();
    saveScreenshot(view, QStringLiteral("txtview"));
    auxui::txtview missing;
    // This name is never created in the temporary folder, so init() has to cope with a file that
    // cannot be opened.
    missing.ctxtfile = dir.filePath(QStringLiteral("nema.txt"));
    missing.init();
    EXPECT_TRUE(missing.edit->toPlainText().isEmpty());
}

// "Ispis" prints the text on the printer chosen, to a PDF file or to a queue; a cancelled dialog
// prints nothing.
TEST_F(TxtviewTest, PrintsTheTextOnThePrinterChosen)
{
    auxui::txtview view;
    view.ctxtfile = file;
    view.init();
    const QString pdf = dir.filePath(QStringLiteral("ispis.pdf"));
    int asked = 0;
    // Returning false stands for a cancelled dialog. The counter proves that the dialog was asked
    // at all; without it, the absent PDF could also mean that the click did nothing.
    auxui::txtview::printerDialog() = [&](QPrinter &, QWidget *) {
        ++asked;
        return false;
    };
    QTest::mouseClick(view.ispis, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(pdf));

    // The handler receives the very printer the viewer will print on, so the format and file name
    // set here direct the output. Returning true lets the printing go ahead.
    auxui::txtview::printerDialog() = [&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    QTest::mouseClick(view.ispis, Qt::LeftButton);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::vector<QString> pages = printtest::pdfPages(written.readAll());
    // Must stop the test on failure, as pages[0] is indexed below.
    ASSERT_EQ(pages.size(), 1u);
    // The page's text as the PDF reader gives it, one letter a line for a fixed-pitch font: the
    // letters in order, blanks aside.
    for (const QString &line : kText.split(QLatin1Char('\n')))
        EXPECT_TRUE(letters(pages[0]).contains(letters(line))) << line.toStdString();

    auxui::txtview::printerDialog() = [](QPrinter &printer, QWidget *) {
        printer.setPrinterName(QStringLiteral("NCTS_B"));
        return true;
    };
    QTest::mouseClick(view.ispis, Qt::LeftButton);
    // The job is looked up by queue and by the viewed file's name without its folder.
    const auto job = printtest::waitForJob(QStringLiteral("NCTS_B"), QStringLiteral("izvjesce.txt"));
    ASSERT_TRUE(job);
    const std::vector<QString> queued = printtest::pdfPages(job->document);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(letters(queued[0]).contains(letters(QStringLiteral("uvučen drugi red: 12,50 kn"))));
}

namespace {

// Table description in the schema's own text form; tekst is the memo field that both editor forms
// are opened on.
const char *kNotes = R"(
TABLE mf_biljeska
uq_id I NOT NULL
naslov C(20)
tekst M
KEY uq_id
)";

// Gives the editor forms the surroundings they expect: a current session, the program's connection
// and an updatable cursor on one note. Dialogs are answered with 1 and their messages collected,
// so a test can also prove that none appeared.
class RtfaddformTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // An ASSERT inside a called function leaves only that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kNotes));
        if (HasFatalFailure()) return;
        // The single row the forms edit. Its memo starts empty, so the text found later can only
        // come from the keys typed.
        run(QStringLiteral("INSERT INTO mf_biljeska (uq_id, naslov, tekst) VALUES (1, 'prva', '')"));
        guard = std::make_unique<engine::SessionGuard>(session);
        previousConnection = base::oappset().connection;
        base::oappset().connection = &conn;
        adapter = std::make_unique<base::datacursor>(&conn, session);
        adapter->setAlias(QStringLiteral("bilj"));
        adapter->setCupdatetable(QStringLiteral("mf_biljeska"));
        adapter->setCkeyfield(QStringLiteral("uq_id"));
        adapter->setCsqlparserstring(QStringLiteral("select * from mf_biljeska"));
        // Comes after the alias, table, key field and query are set, since opening the cursor
        // depends on them.
        ASSERT_TRUE(adapter->initca());
        previousAnswerer = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return 1;
        });
    }
    void TearDown() override
    {
        shell::setDialogAnswerer(previousAnswerer);
        base::oappset().connection = previousConnection;
        // The adapter goes first because it was built on the session and the connection; the
        // session's cursors are closed next, and the base class ends last.
        adapter.reset();
        session.closeAll();
        guard.reset();
        AppSchemaTest::TearDown();
    }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    std::unique_ptr<base::datacursor> adapter;
    engine::Watch<engine::Connection> previousConnection;
    shell::DialogAnswerer previousAnswerer;
    QStringList asked;
};

} // namespace

// Bold typed in the editor is saved in the memo and is bold again when the form opens anew, also
// after the table is read again; the width field sets the text's right margin.
TEST_P(RtfaddformTest, BoldSurvivesAReopen)
{
    {
        // The inner block destroys this form before the second one opens, so nothing can be
        // carried over in the widget itself.
        auxui::rtfaddform form(QStringLiteral("tekst"));
        form.show();
        form.tekst->setFocus();
        QTest::keyClicks(form.tekst, QStringLiteral("obicno "));
        // The button is found by its object name. Bold applies to what is typed from here on,
        // leaving "obicno " in normal weight.
        QTest::mouseClick(form.findChild<QToolButton *>(QStringLiteral("bold")), Qt::LeftButton);
        QTest::keyClicks(form.tekst, QStringLiteral("masno"));
        form.sirina->setValue(300);
        EXPECT_EQ(form.tekst->lineWrapMode(), QTextEdit::FixedPixelWidth);
        EXPECT_EQ(form.tekst->lineWrapColumnOrWidth(), 300);
        saveScreenshot(form, QStringLiteral("rtfaddform"));
        QTest::mouseClick(form.snimi, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_TRUE(adapter->requeryca(true));
    auxui::rtfaddform again(QStringLiteral("tekst"));
    EXPECT_EQ(again.tekst->toPlainText(), QStringLiteral("obicno masno"));
    // charFormat() describes the character before the cursor. In "obicno masno" position 2 reads
    // the "b" of the first word, and position 10 the "s" of the second, which starts at 7.
    QTextCursor cursor(again.tekst->document());
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.setPosition(10);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
}

// The plain-text form prints its text with the layout "tekst" through the printer-choice
// dialog, on the printer chosen there; the text typed is saved in the memo.
TEST_P(RtfaddformTest, ThePlainTextFormPrintsThroughThePrinterChoice)
{
    // The program's layouts, wherever the test runs.
    QSettings settings;
    const QVariant folder = settings.value(QStringLiteral("Printing/reportFolder"));
    settings.setValue(QStringLiteral("Printing/reportFolder"), QStringLiteral(NCTS_SOURCE_DIR "/reports"));
    // Runs however the test ends, also after a failed ASSERT. If the setting did not exist before,
    // it is removed rather than stored as an empty value.
    const auto restore = qScopeGuard([&] {
        if (folder.isValid()) QSettings().setValue(QStringLiteral("Printing/reportFolder"), folder);
        else QSettings().remove(QStringLiteral("Printing/reportFolder"));
    });
    auxui::txtaddform form(QStringLiteral("tekst"));
    form.show();
    form.TEKST->setFocus();
    QTest::keyClicks(form.TEKST, QStringLiteral("Prvi red"));
    QTest::keyClick(form.TEKST, Qt::Key_Return);
    QTest::keyClicks(form.TEKST, QStringLiteral("  drugi red 12,50"));
    saveScreenshot(form, QStringLiteral("txtaddform"));
    QString offered;
    // Has to be scheduled before the click on ispis: that click does not return while the modal
    // dialog is open, so only a timer firing inside the dialog's event loop can operate it.
    QTimer::singleShot(100, [&] {
        auto *d = qobject_cast<printing::ReportFormPrompt *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("NCTS_C")));
        offered = printers->currentText();
        d->run();
    });
    QTest::mouseClick(form.ispis, Qt::LeftButton);
    // Filled only inside the timer, so this also proves that the dialog appeared and offered the
    // queue.
    EXPECT_EQ(offered, QStringLiteral("NCTS_C"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint) << "on top again";
    // Printing must leave the note's cursor selected.
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("bilj"));
    const auto job = printtest::waitForJob(QStringLiteral("NCTS_C"), QStringLiteral("tekst"));
    ASSERT_TRUE(job);
    const std::vector<QString> pages = printtest::pdfPages(job->document);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(letters(pages[0]).contains(letters(QStringLiteral("Prvi red")))) << pages[0].toStdString();
    EXPECT_TRUE(letters(pages[0]).contains(letters(QStringLiteral("drugi red 12,50")))) << pages[0].toStdString();
    QTest::mouseClick(form.snimi, Qt::LeftButton);
    // Reads through the connection, not the cursor, so it sees what was really written. The Return
    // key must arrive as "\n" and the two leading blanks must survive.
    const auto rows = conn.query(QStringLiteral("SELECT tekst FROM mf_biljeska"));
    ASSERT_TRUE(rows && rows->rows.size() == 1);
    EXPECT_EQ(rows->rows[0][0].toText(), QStringLiteral("Prvi red\n  drugi red 12,50"));
}

// Supplies the engines for the TEST_P cases; the viewer tests use no database and run once.
DBTEST_ON_BOTH_ENGINES(RtfaddformTest);
