/*
 * Runs the program's start from the data source chooser to the end of the event loop, with the
 * user's part played by hooks, and checks the order of the steps, the messages and the exit code.
 * Most tests build a Startup on the fixture's folder, put their checks into `loop`, which stands
 * in for the event loop, and call run(). The hooks write each step to trace(), while notices and
 * reports collect what the user would be told. The application object, the registries and the
 * settings are shared by the whole process, so a test puts back what it registers or sets.
 */
#include "startuptestsupport.h"

#include "buildinfo.h"
#include "hosteddocument.h"
#include "g2bintake.h"
#include "logincheck.h"
#include "mainwindow.h"

#include "base/sqltext.h"
#include "engine/connection.h"
#include "engine/runtimeerror.h"
#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/commandregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"
#include "shell/dashboard.h"
#include "shell/db.h"

#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"

#include "engine/schema.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>

using namespace ncts;

namespace {

// The whole road without a failure: choice, login, first intake, the checker's component, the
// loop, last intake. The order is read from trace() after the run, while the application object is
// looked at inside the loop, when database, user and dashboard are all in place.
TEST_F(StartupTest, StepsRunInOrderAndTheLastIntakeFollowsTheLoop)
{
    // Declared before the Startup, as are the settings below, so that they are destroyed after it
    // and still hold during the last intake.
    const FakeG2bModule module;
    // Only the part before the # is kept, without its blanks: " PC7 # ..." gives the workstation
    // "PC7". The part after it must not reach the login as a user, which idBeforeLogin checks
    // below.
    const ScopedSetting network(QStringLiteral("Workstation/networkName"), QStringLiteral(" PC7 # ivan "));
    // With no configuration file to read, the documents folder comes from the setting below;
    // "/srv/g2b" arrives as "/srv/g2b/", with the closing slash added.
    const ScopedSetting documents(QStringLiteral("G2B/configFile"), QStringLiteral("/nonexistent/config.properties"));
    const ScopedSetting folder(QStringLiteral("G2B/documentsFolder"), QStringLiteral("/srv/g2b"));
    Startup startup(dir.path(), hooks());
    // Set after hooks() was taken, so the hook has to read `loop` when the run gets there. An
    // ASSERT in here leaves only the lambda: the run goes on and the checks after run() are still
    // made.
    loop = [&] {
        const shell::app &app = shell::oapp();
        EXPECT_EQ(app.ccurentdatadriver, "demo.db");
        ASSERT_TRUE(app.db);
        EXPECT_TRUE(app.db->connected);
        EXPECT_EQ(app.db->engine, "NATIVE");
        EXPECT_TRUE(app.singletone.dblookup && app.singletone.dbloctables);
        ASSERT_TRUE(app.user && app.ou && app.company && app.ousrsettings);
        EXPECT_EQ(app.ou->text("mjesto").trimmed(), "Zagreb");
        EXPECT_EQ(app.company->text("oib"), "69583062411");
        EXPECT_EQ(app.company->ncts.LRNPref, "DS");
        EXPECT_EQ(app.ousrsettings->profile_id.trimmed(), "DEMO");
        EXPECT_EQ(app.config.g2b.TraderAppId, "G2B klijent,v 0.0.23,APIS IT d.o.o.");
        ASSERT_TRUE(app.Dashboard);
        EXPECT_TRUE(app.Dashboard->member("navigator"));
        EXPECT_EQ(startup.mainWindow()->windowTitle(),
                  QStringLiteral("NCTS Verzija: " NCTS_EXPECTED_VERSION " Trenutni korisnik: Demo Korisnik"));
        EXPECT_GT(shell::oenv().nuiwidth, 0);
        ASSERT_TRUE(startup.checker());
        EXPECT_TRUE(startup.checker()->isEnabled());
        // A tick by hand, so that the test need not wait for the timer. In the trace it adds
        // "G2BTODB" without a "create:data" before it: the checker goes on using the component it
        // made at its start.
        startup.checker()->tick();
    };
    EXPECT_EQ(startup.run(), 0);
    // Three components are created but only three intakes run: the first intake makes its own, the
    // checker makes one that works at the tick, and the last intake makes a new one because the
    // checker is gone by then.
    EXPECT_EQ(trace(), QStringList({"choose", "login",
                                    "create:data", "G2BTODB",     // the first intake
                                    "create:data",                // the checker's own component
                                    "loop", "G2BTODB",            // a tick of the checker
                                    "create:data", "G2BTODB"}));  // the last intake after the loop
    EXPECT_FALSE(startup.checker()) << "the checker ends before the last intake";
    EXPECT_EQ(workstation, "PC7");
    EXPECT_TRUE(idBeforeLogin.isEmpty()) << "the user part of the network name is emptied before the login";
    EXPECT_EQ(datapath, "/srv/g2b/");
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_TRUE(notices.shown().isEmpty()) << notices.shown().join("|").toStdString();
}

TEST_F(StartupTest, AG2bConfigurationThatIsNoTextIsToldOnceAndTheDefaultFolderServes)
{
    const FakeG2bModule module;
    const QString config = QDir(dir.path()).filePath(QStringLiteral("config.properties"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("config.b2g.documents.dir=/srv/drugo\n\x00\x00PK\x03\x04", 42));
    file.close();
    const ScopedSetting documents(QStringLiteral("G2B/configFile"), config);
    const ScopedSetting folder(QStringLiteral("G2B/documentsFolder"), QStringLiteral("/srv/g2b"));
    Startup startup(dir.path(), hooks());
    EXPECT_EQ(startup.run(), 0);
    EXPECT_EQ(datapath, "/srv/g2b/");
    EXPECT_EQ(notices.shown(), QStringList{QStringLiteral("box:Konfiguracijska datoteka G2B klijenta nije čitljiva (%1, redak 2): "
                                                          "redak sadrži kontrolni znak 00, datoteka nije tekst. Koristi se zadana "
                                                          "mapa G2B dokumenata /srv/g2b/.")
                                               .arg(config)});
    EXPECT_EQ(trace().count(QStringLiteral("loop")), 1) << "the start goes on";
}

// Two ways for the user to give up, at the chooser and at the login. Both end with 0, since giving
// up is no failure; a list without rows or a missing dashboard ends with 1 in the tests below.
// Only the first is told in a message.
TEST_F(StartupTest, NoChoiceIsSaidAndNoLoginEndsTheProgramQuietly)
{
    const FakeG2bModule module;
    {
        StartupHooks h = hooks();
        // An empty optional is the chooser closed without a row, as opposed to a row that fails to
        // open, after which the chooser comes again.
        h.chooseDataSource = [this](const std::vector<shell::DataSourceRow> &, QWidget *) {
            trace() << "choose";
            return std::optional<shell::DataSourceRow>();
        };
        Startup startup(dir.path(), h);
        EXPECT_EQ(startup.run(), 0);
        EXPECT_EQ(trace(), QStringList({"choose"}));
        EXPECT_EQ(notices.shown(), QStringList({"box:Nije odabran izvor podataka."}));
    }
    // Trace and notices belong to the fixture and add up over runs, so they are emptied before the
    // second Startup. The first one has already ended with its block.
    trace().clear();
    notices.log.clear();
    password.clear(); // the login ends without a user
    {
        Startup startup(dir.path(), hooks());
        EXPECT_EQ(startup.run(), 0);
        EXPECT_EQ(trace(), QStringList({"choose", "login"})) << "no intake, no loop";
        EXPECT_TRUE(shell::oapp().Dashboard.isNull()) << "no dashboard";
        // The main window is there before the login, but its menu comes with the dashboard, so
        // without a user the menu bar stays empty.
        EXPECT_FALSE(startup.mainWindow()->menuBar()->actions().size() > 0);
    }
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(notices.shown().isEmpty()) << notices.shown().join("|").toStdString();
}

// The only row has 0 as its last value, which keeps it from being offered. The run does not get
// past the chooser, so no G2B module is needed here.
TEST_F(StartupTest, AnEmptyListIsOfferedAndEndsTheProgramWithItsMessage)
{
    ASSERT_TRUE(shell::writeSectorData(QDir(dir.path()).filePath("sectordata.xml"), {{"Skrivena", "demo.db", 0}}));
    Startup startup(dir.path(), hooks());
    EXPECT_EQ(startup.run(), 1);
    // An empty list here could also mean that the chooser was not called at all; the "choose" in
    // the trace rules that out.
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(trace(), QStringList({"choose"}));
    EXPECT_EQ(notices.shown(), QStringList({"box:Popis izvora podataka je prazan (sectordata.xml)."}));
    EXPECT_TRUE(reports.isEmpty());
}

// A database that does not open leads back to the chooser instead of ending the program, and the
// login comes only after a row that opened.
TEST_F(StartupTest, ARowThatCannotBeOpenedIsSaidAndTheChooserComesAgain)
{
    const FakeG2bModule module;
    ASSERT_TRUE(shell::writeSectorData(QDir(dir.path()).filePath("sectordata.xml"),
                                       {{"Nema je", "nema.db", 1}, {"Demo baza", "demo.db", 1}}));
    StartupHooks h = hooks();
    // The user takes the missing one, then the demo database.
    int offers = 0;
    h.chooseDataSource = [&](const std::vector<shell::DataSourceRow> &rows, QWidget *) {
        trace() << "choose";
        // The first call gives row 0, the missing database, and a later call row 1. The counter
        // lives outside the lambda so that it survives from one offer to the next.
        return std::optional<shell::DataSourceRow>(rows.at(std::size_t(offers++ == 0 ? 0 : 1)));
    };
    Startup startup(dir.path(), h);
    EXPECT_EQ(startup.run(), 0);
    // Only the first three steps are compared, since the intakes and the loop follow them.
    EXPECT_EQ(trace().mid(0, 3), QStringList({"choose", "choose", "login"}));
    ASSERT_EQ(notices.shown().size(), 1);
    EXPECT_TRUE(notices.shown()[0].startsWith("box:Baza podataka \"Nema je\" ne postoji")) << notices.shown()[0].toStdString();
    EXPECT_EQ(shell::oapp().ccurentdatadriver, "demo.db");
}

// Without a sectordata.xml the chooser is still offered two rows. Neither opens here, each for a
// different reason, and the third offer is declined, which ends the run with 0.
TEST_F(StartupTest, AFolderWithoutAListGetsTheSampleRowsAndEachSaysWhyItDoesNotOpen)
{
    QTemporaryDir bare;
    StartupHooks h = hooks();
    int offers = 0;
    h.chooseDataSource = [&](const std::vector<shell::DataSourceRow> &rows, QWidget *) {
        trace() << "choose";
        offered = rows;
        // "Baza SQL", then "Baza UBX", then the chooser is closed.
        if (offers == 2) return std::optional<shell::DataSourceRow>();
        // Counts down through the rows: offers 0 gives row 1, offers 1 gives row 0. The check
        // above has to come first, since offers 2 would give -1, which turns into a huge
        // std::size_t and makes at() throw.
        return std::optional<shell::DataSourceRow>(rows.at(std::size_t(1 - offers++)));
    };
    Startup startup(bare.path(), h);
    EXPECT_EQ(startup.run(), 0);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].opis, "Baza UBX");
    EXPECT_EQ(offered[1].opis, "Baza SQL");
    EXPECT_EQ(trace(), QStringList({"choose", "choose", "choose"}));
    const QStringList shown = notices.shown();
    ASSERT_EQ(shown.size(), 3) << shown.join("|").toStdString();
    // The Croatian text first, the driver's own words on a line of their own.
    EXPECT_TRUE(shown[0].startsWith("box:Spajanje na bazu podataka \"Baza SQL\" nije uspjelo.\nDetalji: ")) << shown[0].toStdString();
    // The password's marker in the connection text must not show up in what the user reads.
    EXPECT_FALSE(shown[0].contains("<<cPWD>>")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("box:Baza podataka \"Baza UBX\" ne postoji: ")) << shown[1].toStdString();
    EXPECT_EQ(shown[2], "box:Nije odabran izvor podataka.");
}

// The file is gone before the start, yet the message comes only after the login, because the
// dashboard is built there. The program then ends with 1, before an intake could run.
TEST_F(StartupTest, AMissingDashboardIsSaidAndEndsTheProgram)
{
    const FakeG2bModule module;
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("dashboard.xml")));
    Startup startup(dir.path(), hooks());
    EXPECT_EQ(startup.run(), 1);
    EXPECT_EQ(trace(), QStringList({"choose", "login"})) << "no intake, no loop";
    EXPECT_EQ(notices.shown(), QStringList({"msg:Datoteka dashboard.xml nije pronađena."}));
}

// The dashboard's file is read beside the data source and the login; the main window shows the
// file as it is when the dashboard is built, whatever happened to it in the meantime.
TEST_F(StartupTest, TheDashboardShowsItsFileAsItIsAfterTheLogin)
{
    const FakeG2bModule module;
    const QString path = QDir(dir.path()).filePath("dashboard.xml");
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The untouched text is kept in memory: each case starts from it and makes its changed file
    // out of it.
    const QByteArray text = original.readAll();
    original.close();
    // In the XML the hot key's mark is written \&lt; and it comes out as & in the menu, so this
    // pad is read back below as "&Datoteka".
    const QByteArray pad = R"(prompt="\&lt;Datoteka")";
    // If the demo file no longer held this text, replace() would change nothing and the cases that
    // rename the pad would fail for a misleading reason.
    ASSERT_TRUE(text.contains(pad));
    // The file closes when the lambda returns, so the bytes are written out before the startup
    // reads them.
    const auto rewrite = [&path](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const QStringList demoPads{"&Datoteka", "&Šifarnici", "Ugovori i &kalkulacije", "&Ispis",
                               "&Pošiljke", "&Fakturiranje", "&Razmjena podataka", "&NCTS"};
    struct Case {
        const char *name;
        std::function<void()> change; // done during the login
        QString firstPad;             // empty: no dashboard, the program ends with `notice`
        QString notice;
    };
    const std::vector<Case> cases{
        {"unchanged", [] {}, "&Datoteka", {}},
        {"a pad renamed", [&] { rewrite(QByteArray(text).replace(pad, R"(prompt="\&lt;Datoteke i ispis")")); },
         "&Datoteke i ispis", {}},
        {"the same size, changed later",
         [&] {
             // Taken before the rewrite, so the new time can be set against the time of the file
             // the startup may have read already.
             const QDateTime before = QFileInfo(path).lastModified();
             // "Dokument" has 8 letters like "Datoteka", so the file's size does not change and a
             // comparison of sizes alone would miss the change.
             rewrite(QByteArray(text).replace(pad, R"(prompt="\&lt;Dokument")"));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Two rewrites in quick succession could carry the same time on a coarse file clock.
             // Setting it 2 seconds later makes the times differ for certain; setFileTime needs
             // the file open, and ReadWrite opens it without emptying it.
             ASSERT_TRUE(file.setFileTime(before.addSecs(2), QFileDevice::FileModificationTime));
         },
         "&Dokument", {}},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(path)); }, {}, "msg:Datoteka dashboard.xml nije pronađena."},
        {"cut short", [&] { rewrite(text.left(text.size() / 2)); }, {}, "msg:dashboard.xml nije ispravan XML"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before, which may have renamed the pad, cut the file short or removed
        // it.
        rewrite(text);
        notices.log.clear();
        // Filled inside the loop, because the dashboard is looked at while the program runs. If
        // the start fails before the loop, the list stays empty, which the failing cases check.
        QStringList pads;
        loop = [&] {
            for (QAction *a : shell::oapp().Dashboard ? shell::oapp().Dashboard->menuBar("glavni")->actions() : QList<QAction *>())
                pads << a->text();
        };
        ncts::StartupHooks h = hooks();
        // The login hook is copied into the lambda before it is replaced; reading it through `h`
        // would make the new hook call itself. The change runs after the login proper and before
        // the dashboard is built, the moment this test is about.
        h.login = [login = h.login, &c](engine::Connection &conn, shell::app &app, QWidget *parent) {
            login(conn, app, parent);
            c.change();
        };
        {
            Startup startup(dir.path(), h);
            EXPECT_EQ(startup.run(), c.firstPad.isEmpty() ? 1 : 0);
        }
        // A quit left over from one case would otherwise reach into the next one, which runs in
        // the same process.
        if (quitPending()) clearPendingQuit();
        if (c.firstPad.isEmpty()) {
            EXPECT_TRUE(pads.isEmpty());
            ASSERT_EQ(notices.shown().size(), 1) << notices.shown().join("|").toStdString();
            EXPECT_TRUE(notices.shown().front().startsWith(c.notice)) << notices.shown().front().toStdString();
            continue;
        }
        // Only the first pad differs between the cases; the other seven must come through
        // unchanged and in order.
        QStringList expected = demoPads;
        expected.front() = c.firstPad;
        EXPECT_EQ(pads, expected);
        EXPECT_TRUE(notices.shown().isEmpty()) << notices.shown().join("|").toStdString();
    }
}

// The main window may close only when no document window is open beside the navigator. The refusal
// is tried by close() and by the quit command, and after the document is closed the same request
// goes through.
TEST_F(StartupTest, ACloseRequestWithADocumentWindowOpenIsRefused)
{
    const FakeG2bModule module;
    DialogLog dialogs;
    Startup startup(dir.path(), hooks());
    bool refusedWindowStays = false, quitWhenClosed = false;
    loop = [&] {
        MainWindow *window = startup.mainWindow();
        QMdiSubWindow *document = window->addDocumentWindow(new QWidget);
        EXPECT_EQ(window->openWindowCount(), 2) << "the navigator and the document";
        EXPECT_FALSE(window->close());
        EXPECT_FALSE(shell::CommandRegistry::instance().run("izlaz()")) << "the quit command asks the same";
        // Kept in a variable and checked after run(), so that the test also fails if the loop did
        // not get this far.
        refusedWindowStays = window->isVisible();
        document->close();
        QApplication::processEvents();
        EXPECT_EQ(window->openWindowCount(), 1);
        quitWhenClosed = window->close();
    };
    EXPECT_EQ(startup.run(), 0);
    EXPECT_TRUE(refusedWindowStays);
    EXPECT_TRUE(quitWhenClosed);
    // The message comes twice, once for close() and once for the command; the last close() asks
    // nothing.
    EXPECT_EQ(dialogs.messages(), QStringList(2, "Prije izlaska iz aplikacije morate zatvoriti sve prozore !"));
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests[0].captions, QStringList({"U redu"}));
    EXPECT_EQ(trace().last(), "loop") << "a quit ends at once: no intake after the loop";
}

// Same rule as above, for a form that is opened by its name and tied to a holder, and that leaves
// by its holder's release instead of by its own close.
TEST_F(StartupTest, AFormOpenedByDoFormIsADocumentWindowTheShutdownRuleCounts)
{
    const FakeG2bModule module;
    DialogLog dialogs;
    // The registry outlives the test, so the class is taken out again after the run.
    shell::ClassRegistry::addWidget(shell::kFormModule, "frmdocument", [](QWidget *p) { return new QWidget(p); });
    Startup startup(dir.path(), hooks());
    bool quitRefused = false, quitAfterRelease = false;
    loop = [&] {
        MainWindow *window = startup.mainWindow();
        QWidget *form = shell::doForm("frmdocument", "held", true);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(window->mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(window->mdiArea()->subWindowList().front()->widget(), form);
        // The form has become a child of its sub-window and is no window of its own, so the count
        // sees it once.
        EXPECT_FALSE(form->isWindow());
        EXPECT_EQ(window->openWindowCount(), 2) << "the navigator and the form";
        quitRefused = !window->close();
        // A linked form closes with its holder, and its sub-window goes with it.
        shell::releaseHeldForm("held");
        // Qt's processEvents() leaves deferred deletes alone, so they are delivered by name. The
        // second round catches a delete that was posted while the first was being carried out.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(window->openWindowCount(), 1);
        quitAfterRelease = window->close();
    };
    EXPECT_EQ(startup.run(), 0);
    shell::ClassRegistry::remove(shell::kFormModule, "frmdocument");
    EXPECT_TRUE(quitRefused);
    EXPECT_TRUE(quitAfterRelease);
    EXPECT_EQ(dialogs.messages(), QStringList("Prije izlaska iz aplikacije morate zatvoriti sve prozore !"));
}

// The rule again, this time by real key presses, with a document that is registered by the test
// and has typing unsaved. The refused quit must neither close a window nor lose the typing.
TEST_F(StartupTest, CtrlQIsRefusedWhileADocumentFromTheHostHoldsChangesAndQuitsOnceItIsClosed)
{
    const FakeG2bModule module;
    DialogLog dialogs;
    hosted::HeaderControls header;
    // The builder puts the controls it makes into `header`, through which the loop reaches the
    // entry box.
    forms::registerDocument(QStringLiteral("wdokument"), [] { return new hosted::Document; }, hosted::builder(&header));
    Startup startup(dir.path(), hooks());
    QStringList afterRefusal;
    bool windowStayed = false, quit = false;
    loop = [&] {
        // The document's tables in the run's database, and one header.
        engine::Connection &conn = shell::oapp().db->connection();
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error)) << error.toStdString();
        // The test's tables go in as one more change after the newest one, so that migrate() takes
        // them as still to be done. They have to exist before the document is opened on them.
        ASSERT_TRUE(schema.addChangeText(schema.latestVersion() + 1, QString::fromUtf8(hosted::kTables), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO wdoc_head (uq_id, opis) VALUES (?, 'prvi')"),
                              {engine::Value::integer(*conn.nextKey(QStringLiteral("wdoc_head"), QStringLiteral("uq_id")))}));

        MainWindow *window = startup.mainWindow();
        ASSERT_TRUE(shell::CommandRegistry::instance().run(R"(doForm("wdokument"))"));
        QApplication::setActiveWindow(window);
        // Keys go in through the main window as the window system delivers them, so that its
        // menu's shortcut (Ctrl+Q "Izlaz") sees them.
        QWindow *screen = window->windowHandle();
        forms::xgrdstd *list = nullptr;
        // The document has more than one list, so the header's list is found by the table it
        // shows.
        for (forms::xgrdstd *grid : window->mdiArea()->findChildren<forms::xgrdstd *>())
            if (grid->recordSource() == QLatin1String("wdoc_head")) list = grid;
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(screen, Qt::Key_I, Qt::ControlModifier);
        header.opis->setFocus();
        // With the old text selected the typing replaces it; otherwise "drugi" would be put in
        // beside "prvi".
        header.opis->selectAll();
        for (char c : std::string("drugi")) QTest::keyClick(screen, c);

        // Ctrl+Q with the typing unsaved: refused, everything stays as it is.
        QTest::keyClick(screen, Qt::Key_Q, Qt::ControlModifier);
        QApplication::processEvents();
        windowStayed = window->isVisible();
        for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
            if (sub->isVisible()) afterRefusal << sub->windowTitle();
        // Sorted so that the order of the sub-windows does not matter. The box's text is added
        // after the sort and therefore stays last; the title with the star, the sign of unsaved
        // changes, sorts first.
        afterRefusal.sort();
        afterRefusal << header.opis->text().trimmed();

        // Esc asks first and, told to discard, reverts; Esc on the list closes the document;
        // then Ctrl+Q ends the program.
        dialogs.answer = 2;
        QTest::keyClick(screen, Qt::Key_Escape);
        list->setFocus();
        QTest::keyClick(screen, Qt::Key_Escape);
        for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(screen, Qt::Key_Q, Qt::ControlModifier);
        // A key press returns nothing, so whether the program quit is seen from the main window
        // being hidden.
        quit = !window->isVisible();
    };
    EXPECT_EQ(startup.run(), 0);
    // Both registrations of the document are taken back, the form class and the lookup window, as
    // they would otherwise stay for later tests.
    shell::ClassRegistry::remove(QString::fromLatin1(shell::kFormModule), QStringLiteral("wdokument"));
    forms::registerLookupWindow(QStringLiteral("wdokument"), {});
    EXPECT_TRUE(windowStayed);
    EXPECT_EQ(afterRefusal, (QStringList{"* Dokument - unos/izmjena", "Dokument - pregled", "Stavke - pregled", "drugi"}));
    // One refusal and one question about the changes: the second Ctrl+Q must pass without a
    // message.
    EXPECT_EQ(dialogs.messages(), (QStringList{"Prije izlaska iz aplikacije morate zatvoriti sve prozore !",
                                               "Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"}));
    EXPECT_TRUE(quit) << "with the document closed Ctrl+Q ends the program";
}

// Two queries, one before and one after the command that switches the log. The log is on from the
// setting, so the states read 1, then 0, and only the first query may be in the file.
TEST_F(StartupTest, TheSqlLogStartsAsTheInstallationSaysAndItsCommandSwitchesIt)
{
    const FakeG2bModule module;
    QTemporaryDir logs;
    const ScopedSetting enabled(QStringLiteral("SqlLog/enabled"), true);
    const ScopedSetting path(QStringLiteral("SqlLog/path"), logs.filePath(QStringLiteral("SqlLog.txt")));
    Startup startup(dir.path(), hooks());
    QList<int> states;
    QString logged;
    loop = [&] {
        states << base::nsqllog();
        shell::oapp().db->connection().query(QStringLiteral("SELECT sifra FROM valuta WHERE tekst = ?"),
                                             {engine::Value::text(QStringLiteral("EUR"))});
        EXPECT_TRUE(shell::CommandRegistry::instance().run(QStringLiteral("SqlLog()")));
        states << base::nsqllog();
        // Asks for another column than the first query, so that "imeval" in the log could only
        // come from here.
        shell::oapp().db->connection().query(QStringLiteral("SELECT imeval FROM valuta"));
        QFile file(logs.filePath(QStringLiteral("SqlLog.txt")));
        if (file.open(QIODevice::ReadOnly)) logged = QString::fromUtf8(file.readAll());
    };
    EXPECT_EQ(startup.run(), 0);
    EXPECT_EQ(states, QList<int>({1, 0}));
    // The statement is logged with its question mark, as it was written.
    EXPECT_TRUE(logged.contains(QStringLiteral("SELECT sifra FROM valuta WHERE tekst = ?\r;"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("imeval"))) << "nothing after the switch went off";
    EXPECT_TRUE(notices.shown().contains(QStringLiteral("msg:SQLlog ima status OFF"))) << notices.shown().join("|").toStdString();
    EXPECT_EQ(base::nsqllog(), 0) << "the switch does not outlive the run";
}

// The program's end with a code list open in the work area and typing unsaved in it (the road of
// an error that ends the program), and after the user closed it by its close box: the database
// goes before the windows, and nothing the windows hold may point at it afterwards.
TEST_F(StartupTest, TheProgramEndsCleanlyWithACodeListOpenOrClosedByItsCloseBox)
{
    // Both ways share the steps up to the typed 9. Then the first just lets the loop return with
    // the new row unsaved, while the second discards it, closes the list and quits by the main
    // window.
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed by its close box" : "left open");
        DialogLog dialogs;
        bool opened = false;
        {
            Startup startup(dir.path(), hooks());
            loop = [&] {
                MainWindow *window = startup.mainWindow();
                ASSERT_TRUE(shell::CommandRegistry::instance().run(R"(doForm("valute"))"));
                QApplication::processEvents();
                const QList<QMdiSubWindow *> subs = window->mdiArea()->subWindowList();
                ASSERT_EQ(subs.size(), 1);
                auto *list = qobject_cast<forms::LookupFormsetWindow *>(subs.front()->widget());
                ASSERT_TRUE(list);
                forms::xgrdstd *grid = list->browsegrid();
                ASSERT_TRUE(grid && grid->model()->rowCount() > 0);
                // Shows after the run that the list really was opened; without it a loop that was
                // not run would pass for a clean end.
                opened = true;
                QApplication::setActiveWindow(window);
                grid->setFocus();
                press(grid, Qt::Key_N, QString(), Qt::ControlModifier);
                forms::DataEntryBox *box = list->entryBox(QStringLiteral("sifra"));
                ASSERT_TRUE(box);
                press(box, Qt::Key_9, QStringLiteral("9"));
                if (closeFirst) {
                    // Esc asks about the typing; told to discard, it gives the new row up.
                    dialogs.answer = 2;
                    press(box, Qt::Key_Escape);
                    EXPECT_EQ(dialogs.messages(), QStringList("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"));
                    subs.front()->close();
                    QApplication::processEvents();
                    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    EXPECT_EQ(window->openWindowCount(), 1);
                    EXPECT_TRUE(window->close());
                }
            };
            EXPECT_EQ(startup.run(), 0);
        }
        // The Startup is gone by now, and the database with it. Deletes still waiting are carried
        // out here, so that a window pointing at the closed database would fail inside this test
        // and not in a later one.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened);
    }
}

// mainCaption() is static and needs neither a Startup nor the fixture. The names come with blanks
// at both ends, as from fields of fixed width, and exactly one blank may be left between them.
TEST(StartupCaption, NamesAreTrimmedAndJoinedByOneBlank)
{
    EXPECT_EQ(Startup::mainCaption("Ana   ", " Horvat  "),
              QStringLiteral("NCTS Verzija: " NCTS_EXPECTED_VERSION " Trenutni korisnik: Ana Horvat"));
}

} // namespace
