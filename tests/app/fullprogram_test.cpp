// The whole program, started as main() starts it, on a copy of the demo installation: the real
// chooser, login dialog, main window and event loop, with a user at the keyboard played by timers.

#include "startup.h"

#include "apptestsupport.h"
#include "loginwindow.h"
#include "mainwindow.h"
#include "sectorwindow.h"

#include "shell/app.h"
#include "shell/dashboard.h"
#include "shell/messagebox2.h"
#include "shell/navigatorwindow.h"
#include "shell/sectordata.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBox>

using namespace ncts;

namespace {

// run() blocks until the program ends, so the user's steps are laid down before it as callbacks.
// Each modal window's callback sets the one for the window after it, while a timer waits for the
// dashboard. What they see is kept in the variables below and checked once run() has returned.
TEST(WholeProgram, StartsOnTheDemoDatabaseAndEndsWhenTheMainWindowCloses)
{
    QTemporaryDir dir;
    ASSERT_FALSE(demoInstallation().password.isEmpty());
    // The program works on a copy in a temporary folder, so what it writes does not reach the demo
    // data other tests start from.
    ASSERT_TRUE(copyDemoInto(dir.path()));
    // Collects the messages for the comparison at the end. The two tests further down do without
    // it and answer the real message boxes.
    DialogLog dialogs;
    Startup startup(dir.path());

    QString chooserCaption, caption;
    QStringList pads, folders;
    bool pictureSaved = false;
    // The user: takes the first data source, mistypes the password once, then logs in.
    whenModalShown([&](QWidget *modal) {
        auto *chooser = qobject_cast<SectorWindow *>(modal);
        ASSERT_TRUE(chooser) << modal->metaObject()->className();
        chooserCaption = startup.mainWindow()->windowTitle();
        // The chooser's own loop ends only after this callback has returned, so the callback for
        // the login dialog, set after the click, is still in time.
        chooser->okButton()->click();
        whenModalShown([&](QWidget *modal) {
            auto *login = qobject_cast<LoginWindow *>(modal);
            ASSERT_TRUE(login) << modal->metaObject()->className();
            login->userNameBox()->setText("demo");
            login->passwordBox()->setText("nije ta");
            // The wrong password leaves the dialog open, so the same boxes serve for the second
            // try, where only the password has to be typed again.
            login->okButton()->click();
            login->passwordBox()->setText(demoInstallation().password);
            login->okButton()->click();
        });
    });
    // Once the dashboard is up: a picture of the main window, then a close request with a
    // document window open (refused), then one without (the program ends).
    const int test = endedTests();
    // Looks again every 20 ms until the dashboard exists and no modal window is open. Apart from
    // the test number, which is copied, it holds references to locals of this test. A timer that
    // fires after the test has ended must therefore leave at the first check, before it touches
    // any of them.
    std::function<void()> whenBuilt = [&, test] {
        if (test != endedTests()) return; // the test has ended without the dashboard
        if (!shell::oapp().Dashboard || QApplication::activeModalWidget()) {
            QTimer::singleShot(20, whenBuilt);
            return;
        }
        MainWindow *window = startup.mainWindow();
        QApplication::processEvents();
        caption = window->windowTitle();
        for (QAction *a : window->menuBar()->actions()) pads << a->text();
        if (auto *nav = window->findChild<shell::NavigatorWindow *>())
            for (int i = 0; i < nav->toolBox()->count(); ++i) folders << nav->toolBox()->itemText(i);
        pictureSaved = window->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/mainwindow.png"));
        QMdiSubWindow *document = window->addDocumentWindow(new QWidget);
        window->close();
        // With a document open the close request is refused, which gives the second message
        // expected at the end.
        EXPECT_TRUE(window->isVisible());
        document->close();
        // Posted and not called, so the window closes from the event loop after this callback has
        // finished.
        QTimer::singleShot(0, window, &QWidget::close);
    };
    QTimer::singleShot(20, whenBuilt);

    EXPECT_EQ(startup.run(), 0);
    EXPECT_EQ(chooserCaption, "NCTS [Demo baza]");
    EXPECT_EQ(caption, QStringLiteral("NCTS Verzija: " NCTS_EXPECTED_VERSION " Trenutni korisnik: Demo Korisnik"));
    // The ampersands mark the access keys and belong to the menu texts. The folders of the side
    // bar carry the same names without them.
    EXPECT_EQ(pads, QStringList({"&Datoteka", "&Šifarnici", "Ugovori i &kalkulacije", "&Ispis", "&Pošiljke", "&Fakturiranje", "&Razmjena podataka", "&NCTS"}));
    EXPECT_EQ(folders, QStringList({"Aplikacija", "Šifarnici", "Ugovori i kalkulacije", "Ispis", "Pošiljke", "Fakturiranje", "Razmjena podataka", "NCTS"}));
    EXPECT_TRUE(pictureSaved);
    // Exactly two messages in this order: one for the mistyped password and one for the refused
    // close. The good login and the last close add none.
    EXPECT_EQ(dialogs.messages(), QStringList({"pogresna sifra, probajte ponovo",
                                               "Prije izlaska iz aplikacije morate zatvoriti sve prozore !"}));
}

/// The text of a message box, a picture of it in the build folder, then its first button.
QString answerMessageBox(QWidget *modal, const QString &picture)
{
    auto *box = qobject_cast<shell::MessageBoxWindow *>(modal);
    if (!box) {
        ADD_FAILURE() << "not a message box: " << modal->metaObject()->className();
        return QString();
    }
    // The text is copied before the click, since the click may close the box and take its label
    // with it.
    const QString text = box->messageLabel()->text();
    EXPECT_TRUE(box->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + picture));
    box->buttons().front()->click();
    return text;
}

// Four modal windows follow one another: chooser, message, chooser again, message. Each callback
// sets the next, so a window that comes out of turn is met by the wrong callback and fails its
// class check.
TEST(WholeProgram, ARowThatCannotBeOpenedIsSaidTheChooserComesAgainAndEscEndsWithItsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(copyDemoInto(dir.path()));
    // The third value decides whether a source is listed. Both rows have 1 and the second chooser
    // counts two, while the 0 in the next test leaves the list empty.
    ASSERT_TRUE(shell::writeSectorData(QDir(dir.path()).filePath("sectordata.xml"),
                                       {{"Nema je", "nema.db", 1}, {"Demo baza", "demo.db", 1}}));
    Startup startup(dir.path());
    QString missing, noChoice;
    bool chooserAgain = false;
    // The user takes the first row, reads why it does not open, then leaves the chooser by Esc.
    whenModalShown([&](QWidget *modal) {
        auto *chooser = qobject_cast<SectorWindow *>(modal);
        ASSERT_TRUE(chooser) << modal->metaObject()->className();
        chooser->list()->setCurrentRow(0);
        chooser->okButton()->click();
        whenModalShown([&](QWidget *modal) {
            missing = answerMessageBox(modal, QStringLiteral("chooser_missing_file.png"));
            whenModalShown([&](QWidget *modal) {
                auto *again = qobject_cast<SectorWindow *>(modal);
                chooserAgain = again && again->list()->count() == 2;
                // Without the chooser there is nothing to send Esc to. The flag stays false and is
                // reported after run().
                if (!again) return;
                EXPECT_TRUE(again->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/chooser_again.png")));
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(again, &esc);
                whenModalShown([&](QWidget *modal) { noChoice = answerMessageBox(modal, QStringLiteral("chooser_cancelled.png")); });
            });
        });
    });
    // Leaving the chooser by choice is an orderly end with code 0, unlike the empty list below,
    // which gives 1.
    EXPECT_EQ(startup.run(), 0);
    // Only the start of the message is compared. What follows the colon is left open.
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Baza podataka \"Nema je\" ne postoji: "))) << missing.toStdString();
    EXPECT_TRUE(chooserAgain);
    EXPECT_EQ(noChoice, QStringLiteral("Nije odabran izvor podataka."));
}

TEST(WholeProgram, AnEmptyListOfDataSourcesEndsTheProgramWithItsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(copyDemoInto(dir.path()));
    // The file exists and has an entry, but the entry is marked 0, so the chooser comes up with
    // nothing to choose.
    ASSERT_TRUE(shell::writeSectorData(QDir(dir.path()).filePath("sectordata.xml"), {{"Skrivena", "demo.db", 0}}));
    Startup startup(dir.path());
    QString empty, caption;
    whenModalShown([&](QWidget *modal) {
        auto *chooser = qobject_cast<SectorWindow *>(modal);
        ASSERT_TRUE(chooser) << modal->metaObject()->className();
        caption = startup.mainWindow()->windowTitle();
        chooser->okButton()->click();
        whenModalShown([&](QWidget *modal) { empty = answerMessageBox(modal, QStringLiteral("chooser_empty_list.png")); });
    });
    EXPECT_EQ(startup.run(), 1);
    // No source is selected, so the brackets that otherwise hold its name, as in "NCTS [Demo
    // baza]", stay empty.
    EXPECT_EQ(caption, QStringLiteral("NCTS []"));
    EXPECT_EQ(empty, QStringLiteral("Popis izvora podataka je prazan (sectordata.xml)."));
}

} // namespace
