/*
 * Drives the print dialog with key presses and mouse clicks, as a user would, and checks what it
 * preselects, refuses and sends to the queues NCTS_A, NCTS_B and NCTS_C. A test writes a small
 * layout into a temporary reports folder, opens the dialog on it and looks up the controls by
 * object name. The printing test goes on to wait for the job in the capture folder and reads the
 * PDF back. The current printer is shared state, so the fixture sets it before each test and
 * clears it afterwards.
 */
#include "printtestsupport.h"

#include "shell/commandregistry.h"

#include "printing/currentprinter.h"
#include "printing/printcommands.h"
#include "printing/reportformprompt.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace printing;
using engine::Value;

namespace {

// `environment` goes into the XML unescaped, one KEY=value per line. The detail band is tall
// enough for the six rows to need a second page, which the page range test prints alone.
QByteArray layoutWithHeader(const QString &environment)
{
    // The X delimiter is needed because the footer expression contains a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    return QStringLiteral(R"X(<report>
  <header><environment>%1</environment><setup>AAEC</setup></header>
  <detail height="90"><field x="0" y="0" width="100" height="8" expr="sifra"/></detail>
  <pagefooter height="10"><field x="0" y="0" width="100" height="8" expr="'Strana ' + STR(_PAGENO, 1)"/></pagefooter>
</report>)X").arg(environment).toUtf8();
}

class PromptTest : public ::testing::Test {
protected:
    PromptTest() : guard_(session)
    {
        printtest::makeCursor(session, QStringLiteral("stavke"), QStringLiteral("sifra C(4)"),
                              {{Value::text("R01")}, {Value::text("R02")}, {Value::text("R03")},
                               {Value::text("R04")}, {Value::text("R05")}, {Value::text("R06")}});
        // This is the printer a dialog falls back on when the header names none that is installed.
        setCurrentPrinter(QStringLiteral("NCTS_A"));
    }
    ~PromptTest() override { setCurrentPrinter(QString()); }

    // Shows the dialog without a nested event loop, so the test goes on driving it and can read
    // its result after it closes. The prnExclusions row is set only when there is something to
    // exclude.
    std::unique_ptr<ReportFormPrompt> open(const QString &file, const QString &exclusions = QString())
    {
        std::vector<forms::ParamRow> rows = forms::controlArray(20);
        forms::setControlRow(rows, QStringLiteral("cReportName"), Value::text(file));
        forms::setControlRow(rows, QStringLiteral("cStartSelect"), Value::text(QStringLiteral("stavke")));
        if (!exclusions.isEmpty()) forms::setControlRow(rows, QStringLiteral("prnExclusions"), Value::text(exclusions));
        auto dialog = std::make_unique<ReportFormPrompt>(rows);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << "access keys need the active window";
        return dialog;
    }
    // Gives null when no child has both this name and this type; most callers dereference the
    // result at once, so a renamed control crashes the test instead of failing an expectation.
    template <class T> static T *child(QWidget *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }

    // Moves a drop-down list's choice by keys, as the user does.
    static void chooseByKeys(QComboBox *box, int steps)
    {
        // The sign of `steps` picks the key and its size the number of presses: 2 is Down twice,
        // -1 is Up once. Each press changes the choice, so the printers in between are selected
        // too.
        box->setFocus();
        for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    static void pressSpace(QWidget *w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
    }

    static void saveShot(QWidget *w, const QString &name)
    {
        if (const QString dump = qEnvironmentVariable("NCTS_PRINTTEST_DUMP"); !dump.isEmpty())
            w->grab().save(dump + QLatin1Char('/') + name);
    }

    // Declaration order matters: the guard is destroyed before the session it refers to, and the
    // working folder goes last.
    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
};

TEST_F(PromptTest, TheHeaderPreselectsTheChoice)
{
    // The lower-case key and printer name must still find NCTS_C. The tray 15 is not one the
    // printer offers, so the single tray with code 7 is expected below.
    const QString file = work.write(QStringLiteral("izbor.rpt"),
                                    layoutWithHeader("device=ncts_c\nORIENTATION=1\nPAPERSIZE=5\nCOPIES=3\nDEFAULTSOURCE=15"));
    auto d = open(file);
    saveShot(d.get(), QStringLiteral("prompt.png"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Odabir printera"));
    auto *printers = child<QComboBox>(d.get(), "printers");
    ASSERT_EQ(printers->count(), 3);
    EXPECT_EQ(printers->itemText(0), QStringLiteral("NCTS_A")) << "sorted by name";
    EXPECT_EQ(printers->currentText(), QStringLiteral("NCTS_C"));
    EXPECT_EQ(child<QLabel>(d.get(), "port")->text(), QStringLiteral("capture NCTS_C"));
    auto *papers = child<QComboBox>(d.get(), "papers");
    EXPECT_EQ(papers->currentData().toInt(), 5) << papers->currentText().toStdString();
    auto *bins = child<QComboBox>(d.get(), "bins");
    ASSERT_EQ(bins->count(), 1);
    EXPECT_EQ(bins->itemText(0), QStringLiteral("Automatski"));
    EXPECT_EQ(bins->itemData(0).toInt(), 7);
    EXPECT_EQ(child<QSpinBox>(d.get(), "copies")->value(), 3);
    EXPECT_EQ(child<QSpinBox>(d.get(), "copies")->maximum(), 9999);
    EXPECT_TRUE(child<QRadioButton>(d.get(), "landscape")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(d.get(), "allPages")->isChecked());
    // The button must be missing both by object name and by caption.
    EXPECT_EQ(d->findChild<QPushButton *>(QStringLiteral("mreza")), nullptr);
    for (QPushButton *b : d->findChildren<QPushButton *>()) EXPECT_NE(b->text(), QStringLiteral("Mreža"));

    // The picture follows the orientation chosen.
    auto *picture = child<QLabel>(d.get(), "orientationPicture");
    // Taken before the key press, because the label gets another picture when the orientation
    // changes.
    const QImage landscape = picture->pixmap().toImage();
    pressSpace(child<QRadioButton>(d.get(), "portrait"));
    EXPECT_TRUE(child<QRadioButton>(d.get(), "portrait")->isChecked());
    EXPECT_NE(picture->pixmap().toImage(), landscape);

    // A header naming a printer that is not installed leaves the default printer chosen.
    const QString other = work.write(QStringLiteral("drugi.rpt"), layoutWithHeader("DEVICE=Ured 3 HP"));
    // Keys absent from the header fall back to portrait and one copy.
    auto d2 = open(other);
    EXPECT_EQ(child<QComboBox>(d2.get(), "printers")->currentText(), QStringLiteral("NCTS_A"));
    EXPECT_TRUE(child<QRadioButton>(d2.get(), "portrait")->isChecked());
    EXPECT_EQ(child<QSpinBox>(d2.get(), "copies")->value(), 1);
}

TEST_F(PromptTest, AnotherPrinterKeepsThePaperItHasElseTakesItsFirst)
{
    const QString file = work.write(QStringLiteral("papir.rpt"), layoutWithHeader("DEVICE=NCTS_C\nPAPERSIZE=1\nCOPIES=4"));
    auto d = open(file);
    auto *printers = child<QComboBox>(d.get(), "printers");
    auto *papers = child<QComboBox>(d.get(), "papers");
    ASSERT_EQ(papers->currentData().toInt(), 1);
    chooseByKeys(printers, -1); // NCTS_B has Letter too
    EXPECT_EQ(printers->currentText(), QStringLiteral("NCTS_B"));
    EXPECT_EQ(child<QLabel>(d.get(), "port")->text(), QStringLiteral("capture NCTS_B"));
    EXPECT_EQ(papers->currentData().toInt(), 1);
    // On NCTS_C one Down moves from code 1 to code 5. Going up to NCTS_B then cannot keep 5, so
    // the list falls to index 0, code 9.
    chooseByKeys(printers, 1);  // back on NCTS_C: choose Legal, which NCTS_B lacks
    papers->setFocus();
    QTest::keyClick(papers, Qt::Key_Down);
    ASSERT_EQ(papers->currentData().toInt(), 5);
    chooseByKeys(printers, -1);
    EXPECT_EQ(papers->currentIndex(), 0) << "its first size";
    EXPECT_EQ(papers->currentData().toInt(), 9);
    EXPECT_EQ(child<QSpinBox>(d.get(), "copies")->value(), 4) << "the copies stay";
}

TEST_F(PromptTest, RadiWritesTheFourLinesAndPrintsOnTheChosenQueue)
{
    // OUTPUT and DUPLEX are here to show that they do not reach the job's environment, which holds
    // just four lines.
    const QString file = work.write(QStringLiteral("radi_c.rpt"),
                                    layoutWithHeader("DEVICE=NCTS_A\nOUTPUT=LPT1:\nDUPLEX=2\nPAPERSIZE=9"));
    auto d = open(file);
    // The way leads over NCTS_B, which has paper 9. NCTS_C then replaces it with its own first
    // size, hence PAPERSIZE=1 in the job.
    chooseByKeys(child<QComboBox>(d.get(), "printers"), 2); // NCTS_C
    auto *copies = child<QSpinBox>(d.get(), "copies");
    copies->setFocus();
    // Without selecting the old value, the typed digit would be added to it instead of replacing
    // it.
    copies->selectAll();
    QTest::keyClicks(copies, "2");
    pressSpace(child<QRadioButton>(d.get(), "landscape"));
    auto *from = child<QSpinBox>(d.get(), "fromPage");
    from->setFocus();
    from->selectAll();
    QTest::keyClicks(from, "2");
    EXPECT_TRUE(child<QRadioButton>(d.get(), "pageRange")->isChecked()) << "typing a page chooses \"Strane\"";
    auto *to = child<QSpinBox>(d.get(), "toPage");
    to->setFocus();
    to->selectAll();
    QTest::keyClicks(to, "2");
    // Must be in place before Return, since printing runs inside that key press and any message
    // would be asked there.
    printtest::Answerer answers;
    QTest::keyClick(to, Qt::Key_Return); // "Radi" is the default button
    // The streamed front() is evaluated only when the expectation fails, so the list is not empty
    // then.
    EXPECT_TRUE(answers.asked.empty()) << answers.asked.front().toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->lastJob().environment,
              (QStringList{"ORIENTATION=1", "PAPERSIZE=1", "COPIES=2", "DEFAULTSOURCE=7"}));
    EXPECT_EQ(currentPrinter(), QStringLiteral("NCTS_A")) << "the program's printer comes back";

    // The job arrives through the print server, so it is polled for by title, which is the
    // layout's base name.
    const auto job = printtest::waitForJob(QStringLiteral("NCTS_C"), QStringLiteral("radi_c"));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->copies(), QStringLiteral("2"));
    QBuffer buffer;
    QPdfDocument doc;
    printtest::openPdf(job->document, buffer, doc);
    ASSERT_EQ(doc.pageCount(), 1);
    // Letter is 8.5 by 11 inches; at 72 points an inch that is 612 by 792, here with the long side
    // across.
    EXPECT_NEAR(doc.pagePointSize(0).width(), 792, 2) << "Letter on its side";
    EXPECT_NEAR(doc.pagePointSize(0).height(), 612, 2);
    // The only page printed keeps its number from the whole report. Blanks are removed first, so
    // "Strana 2" is sought as "Strana2".
    EXPECT_TRUE(printtest::flat(doc.getAllText(0).text()).contains(QStringLiteral("Strana2")));
}

TEST_F(PromptTest, NoPrinterLeftOrNoReportKindPrintsNothing)
{
    const QString file = work.write(QStringLiteral("skriveni.rpt"), layoutWithHeader("DEVICE=NCTS_B"));
    // Names are matched without regard to case or to the blanks after commas. With all three
    // excluded, the printer in the header does not come back either.
    auto d = open(file, QStringLiteral("ncts_a, NCTS_B, Ncts_C"));
    auto *printers = child<QComboBox>(d.get(), "printers");
    ASSERT_EQ(printers->count(), 1);
    EXPECT_EQ(printers->itemText(0), QStringLiteral("Nema instaliranih pisača"));
    EXPECT_FALSE(printers->isEnabled());
    for (const char *name : {"run", "copies", "papers", "portrait", "fromPage"})
        EXPECT_FALSE(child<QWidget>(d.get(), name)->isEnabled()) << name;

    auto partial = open(file, QStringLiteral("NCTS_A"));
    EXPECT_EQ(child<QComboBox>(partial.get(), "printers")->count(), 2);

    printtest::Answerer answers;
    auto text = open(work.write(QStringLiteral("popis.txt"), "nije izvještaj"));
    QTest::mouseClick(child<QPushButton>(text.get(), "run"), Qt::LeftButton);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], QStringLiteral("Ova se vrsta izvještaja ne može ispisati."));
}

} // namespace

namespace {

TEST_F(PromptTest, TheMenuOpensTheDialog)
{
    QFile dashboard(QStringLiteral(NCTS_SOURCE_DIR "/data/dashboard.xml"));
    ASSERT_TRUE(dashboard.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dashboard.readAll().contains("command=\"reportformprompt()\""));

    shell::CommandRegistry commands;
    registerPrintingCommands(commands);
    const QString file = work.write(QStringLiteral("izbornik.rpt"), layoutWithHeader("DEVICE=NCTS_B"));
    QString shown;
    // Set before the command runs, because the command blocks in the modal dialog. The timer fires
    // in the dialog's own event loop, notes the printer and rejects, which lets run() return. If
    // another window is modal, `shown` stays empty and the last check fails.
    QTimer::singleShot(100, [&] {
        if (auto *d = qobject_cast<ReportFormPrompt *>(QApplication::activeModalWidget())) {
            shown = d->findChild<QComboBox *>(QStringLiteral("printers"))->currentText();
            d->reject();
        }
    });
    EXPECT_TRUE(commands.run(QStringLiteral("reportformprompt(\"%1\")").arg(file)));
    EXPECT_EQ(shown, QStringLiteral("NCTS_B"));
}

} // namespace
