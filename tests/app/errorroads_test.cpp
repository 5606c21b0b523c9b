// The program's error roads on a copy of the demo installation, with the real event loop and
// the real windows: a reported run-time error leaves the user's work and the shut-down rule as
// they were, while a failed query cursor ends the program at once. The error reports are left
// as pictures in the build folder.

#include "startup.h"

#include "apptestsupport.h"
#include "logincheck.h"
#include "mainwindow.h"

#include "base/caerrormessage.h"
#include "base/querycursor.h"
#include "engine/connection.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/dashboard.h"
#include "shell/errorreportwindow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ncts;

namespace {

/// Types a text into a box after giving it the keyboard, as a click into it would.
void typeInto(QWidget *target, const QString &text)
{
    QApplication::setActiveWindow(target->window());
    target->setFocus();
    type(target, text);
}

/// The start-up on a copy of the demo installation: the first data source, the demo user, and
/// the real event loop, in which `act` runs once the dashboard is up.
class ErrorRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(demoInstallation().password.isEmpty());
        ASSERT_TRUE(copyDemoInto(dir.path()));
    }

    StartupHooks hooks()
    {
        StartupHooks h;
        h.notices = &notices;
        h.chooseDataSource = [](const std::vector<shell::DataSourceRow> &rows, QWidget *) {
            return rows.empty() ? std::nullopt : std::optional<shell::DataSourceRow>(rows.front());
        };
        h.login = [](engine::Connection &conn, shell::app &app, QWidget *) {
            LoginAttempts(conn, app).validatepassword(QStringLiteral("demo"), demoInstallation().password);
        };
        h.locateDashboard = [] { return QString(); };
        return h;
    }

    /// Runs `act` in the event loop once the dashboard is built and no dialog is up.
    void whenRunning(std::function<void()> act, int test = -1)
    {
        if (test < 0) test = endedTests();
        QTimer::singleShot(20, [this, act, test] {
            if (test != endedTests()) return; // its test has ended
            if (!shell::oapp().Dashboard || QApplication::activeModalWidget()) return whenRunning(act, test);
            act();
        });
    }

    /// Stores a script for the save of the currency list that fails on its second line.
    void storeFailingSaveScript()
    {
        engine::Connection conn;
        ASSERT_TRUE(conn.openNative(QDir(dir.path()).filePath(QStringLiteral("demo.db"))));
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, ?, ?)"),
                              {engine::Value::integer(9001), engine::Value::text(QStringLiteral(";;BEFORESAVE")),
                               engine::Value::memo(QStringLiteral("var ok = true;\nreturn caller.nema.polje;"))}))
            << conn.lastError().toStdString();
    }

    /// Takes the text and a picture of the error report once it is up, then closes it.
    void whenReportShown(const QString &picture, QString &text)
    {
        whenModalShown([picture, &text](QWidget *modal) {
            auto *report = qobject_cast<shell::ErrorReportWindow *>(modal);
            ASSERT_TRUE(report) << modal->metaObject()->className();
            text = report->textBox()->toPlainText();
            EXPECT_TRUE(report->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + picture));
            report->closeButton()->click();
        });
    }

    QTemporaryDir dir;
    NoticeLog notices;
};

TEST_F(ErrorRoadsTest, AfterAFailedSaveScriptTheTypingStaysAndTheCloseIsRefused)
{
    const FakeG2bModule module;
    storeFailingSaveScript();
    if (HasFatalFailure()) return;
    DialogLog dialogs;
    Startup startup(dir.path(), hooks());

    QString report, caption, typedName, shutDownAfterError;
    bool refusedWindowStays = false, endsOnceClosed = false;
    QStringList escAsked;
    whenRunning([&] {
        MainWindow *main = startup.mainWindow();
        ASSERT_TRUE(shell::CommandRegistry::instance().run(R"(doForm("valute"))"));
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
        auto *list = qobject_cast<forms::LookupFormsetWindow *>(main->mdiArea()->subWindowList().front()->widget());
        ASSERT_TRUE(list);
        // A new currency typed in and Ctrl+W: the stored script fails and its report comes up.
        QApplication::setActiveWindow(main);
        list->browsegrid()->setFocus();
        press(list->browsegrid(), Qt::Key_N, QString(), Qt::ControlModifier);
        typeInto(list->entryBox("sifra"), QStringLiteral("999"));
        typeInto(list->entryBox("tekst"), QStringLiteral("XTS"));
        typeInto(list->entryBox("imeval"), QStringLiteral("Probna valuta"));
        whenReportShown(QStringLiteral("errorreport_script.png"), report);
        press(list->entryBox("imeval"), Qt::Key_W, QString(), Qt::ControlModifier);
        caption = list->windowTitle();
        typedName = list->entryBox("imeval")->text();

        // The main window's close is refused as before the error.
        main->close();
        refusedWindowStays = main->isVisible() && main->mdiArea()->subWindowList().size() == 1;
        shutDownAfterError = dialogs.messages().value(0);

        // Esc asks about the typing; told to discard, it gives the new row up; with the list
        // closed the program ends.
        dialogs.answer = 2;
        dialogs.requests.clear();
        press(list->entryBox("imeval"), Qt::Key_Escape);
        escAsked = dialogs.messages();
        main->mdiArea()->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        endsOnceClosed = main->close();
    });

    EXPECT_EQ(startup.run(), 0);
    EXPECT_TRUE(report.contains(QStringLiteral("Objekt:       skripta \";;BEFORESAVE\"\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Redak:        2\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Detalj:       TypeError: "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Tijek poziva:\n  1. Prozor \"Valute\": zadatak SAVE\n  2. Skripta \";;BEFORESAVE\"")))
        << report.toStdString();
    EXPECT_EQ(caption, QStringLiteral("* Valute")) << "the unsaved row is still there";
    EXPECT_EQ(typedName, QStringLiteral("Probna valuta"));
    EXPECT_TRUE(refusedWindowStays);
    EXPECT_EQ(shutDownAfterError, QStringLiteral("Prije izlaska iz aplikacije morate zatvoriti sve prozore !"));
    EXPECT_EQ(escAsked, QStringList("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"));
    EXPECT_TRUE(endsOnceClosed);
}

TEST_F(ErrorRoadsTest, AnUnknownWindowClassIsReportedWithItsCommandAndTheProgramGoesOn)
{
    const FakeG2bModule module;
    DialogLog dialogs;
    Startup startup(dir.path(), hooks());
    QString report;
    bool answered = true;
    int windows = -1;
    whenRunning([&] {
        whenReportShown(QStringLiteral("errorreport_doform.png"), report);
        answered = shell::CommandRegistry::instance().run(R"(doForm("nepoznati"))");
        windows = startup.mainWindow()->openWindowCount();
        startup.mainWindow()->close();
    });
    EXPECT_EQ(startup.run(), 0);
    EXPECT_FALSE(answered);
    EXPECT_EQ(windows, 1) << "only the side bar";
    EXPECT_TRUE(report.contains(QStringLiteral("Operacija:    Otvaranje prozora\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Objekt:       klasa \"nepoznati\" modula \"forms\"\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Tijek poziva:\n  1. Naredba doForm(\"nepoznati\")"))) << report.toStdString();
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(ErrorRoadsTest, AFailedQueryCursorEndsTheProgramAtOnceWithWindowsOpen)
{
    const FakeG2bModule module;
    DialogLog dialogs;
    int ends = 0;
    const base::FatalEnd previous = base::setFatalEnd([&ends] { ++ends; });
    Startup startup(dir.path(), hooks());
    whenRunning([&] {
        auto *typing = new QLineEdit;
        startup.mainWindow()->addDocumentWindow(typing);
        typing->setText(QStringLiteral("nespremljeno"));
        intakeTrace() << "query";
        base::crecursor(QStringLiteral("SELECT * FROM nema_tablice"), QStringLiteral("x"));
    });
    const int code = startup.run();
    base::setFatalEnd(previous);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ends, 1) << "the ending follows the quit";
    EXPECT_TRUE(dialogs.requests.empty()) << "no shut-down question";
    EXPECT_EQ(intakeTrace().last(), "query") << "no intake after the loop";
    ASSERT_EQ(notices.shown().size(), 2) << notices.shown().join("|").toStdString();
    EXPECT_EQ(notices.shown()[0], QStringLiteral("box:SELECT * FROM nema_tablice"));
}

} // namespace
