// F2 in the currency list of the demo database, by keys, in the main window: the print manager
// lists "Popis", the first "Ispis" writes the workstation's settings and says so, the next
// prints every currency on the default printer of the private print server.

#include "apptestsupport.h"
#include "printservertestsupport.h"
#include "mainwindow.h"

#include "base/appset.h"
#include "base/passwordhash.h"
#include "codelists/codelists.h"
#include "engine/connection.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "printing/printmanager.h"
#include "printing/printmanagerwindow.h"
#include "printing/printroads.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"
#include "shell/db.h"
#include "shell/sectordata.h"

#include <QAbstractSpinBox>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <cstddef>

namespace {

// googletest messages are built on std::ostream, which has no operator for QString, so compared
// and streamed texts go through here to be readable in a failure.
std::string str(const QString &s) { return s.toStdString(); }

// Qt gives the keyboard focus only inside the active window, so the window is activated first; the
// event run then lets the focus change take effect before a key is sent.
void focus(QWidget *w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    QApplication::processEvents();
}

// Runs the real main window on a throwaway copy of the demo database. SetUp puts its own session,
// firm and workstation name into the program-wide shell::oapp() and TearDown puts the former ones
// back, so a new global set in one needs its counterpart in the other. googletest builds the
// fixture anew for each test, so the settings row written by one test is absent in the next.
class ValutePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyDemoInto(dir.path()));
        const auto offered = shell::offeredDataSources(dir.path());
        ASSERT_TRUE(offered && !offered->empty());
        session = std::make_shared<shell::db>(offered->front().drajver, offered->front().opis, dir.path());
        // The session must be connected before the firm below is read through its connection.
        ASSERT_TRUE(session->Connect()) << str(session->lastError());
        previousSession = shell::oapp().db;
        shell::oapp().db = session;
        // The firm of the demo database, whose name heads the printed list.
        previousCompany = shell::oapp().company;
        auto company = std::make_shared<shell::Company>();
        ASSERT_TRUE(company->Init(session->connection(), QString())) << str(company->lastError());
        shell::oapp().company = company;
        previousMachine = shell::oapp().clocalmachineid;
        // This name is the owner_id of the workstation's rows in prn_path: the first test expects
        // it in the row written, the second inserts its own row under it.
        shell::oapp().clocalmachineid = QStringLiteral("RADNA-1");
        codelists::registerCodeListWindows();
        shell::registerLaunchCommands(commands);
        printing::registerPrintRoads();
        // Windows opened by a command land in the work area of this main window, which is why the
        // tests find them among its children. The callback holds the fixture's address, so it must
        // be replaced before the fixture goes.
        previousHost = shell::setDocumentWindowHost([this](QWidget *w) { main.addDocumentWindow(w); });
    }
    void TearDown() override
    {
        shell::setDocumentWindowHost(previousHost);
        // The windows are deleted while the demo session is still the program's; the postponed
        // deletions are then sent by hand, as no event loop runs here to carry them out.
        for (QMdiSubWindow *sub : main.findChildren<QMdiSubWindow *>()) delete sub;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().clocalmachineid = previousMachine;
        shell::oapp().company = previousCompany;
        shell::oapp().db = previousSession;
    }
    // A closed manager waiting for its postponed deletion is still a child and would be found, so
    // a test sends the DeferredDelete events before it expects null.
    printing::PrintManagerWindow *printManager() const
    {
        const auto found = main.findChildren<printing::PrintManagerWindow *>();
        return found.isEmpty() ? nullptr : found.front();
    }
    /// Presses a button by the keyboard: the focus on it, then Space.
    static void pressButton(QAbstractButton *button)
    {
        focus(button);
        press(button, Qt::Key_Space, QStringLiteral(" "));
    }
    void picture(QWidget *w, const QString &name)
    {
        EXPECT_TRUE(w->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/") + name)) << str(name);
    }

    // Members are destroyed in reverse order: declared first, the folder outlives the main window
    // and the fixture's hold on the session that works on files in it.
    QTemporaryDir dir;
    ncts::MainWindow main;
    std::shared_ptr<shell::db> session;
    std::shared_ptr<shell::db> previousSession;
    QString previousMachine;
    std::shared_ptr<shell::Company> previousCompany;
    shell::DocumentWindowHost previousHost;
    shell::CommandRegistry commands;
    // The program's layouts, as the installation's setting names their folder.
    ScopedSetting reports{QStringLiteral("Printing/reportFolder"), QStringLiteral(NCTS_DATA_DIR "/../reports")};
};

// One manager stays open through all the steps, and each step builds on the state left by the one
// before: settings written, one copy printed, two copies printed, preview, exit.
TEST_F(ValutePrintTest, F2PrintsEveryCurrencyThroughTheListLayout)
{
    main.resize(1100, 760);
    main.show();
    ASSERT_TRUE(commands.run(R"(doForm("valute"))"));
    const auto lists = main.findChildren<forms::LookupFormsetWindow *>();
    ASSERT_EQ(lists.size(), 1);
    forms::LookupFormsetWindow *window = lists.front();
    forms::xgrdstd *grid = window->browsegrid();
    ASSERT_NE(grid, nullptr);
    DialogLog dialogs;

    focus(grid);
    press(grid, Qt::Key_F2);
    printing::PrintManagerWindow *manager = printManager();
    ASSERT_NE(manager, nullptr) << "F2 opened no print manager";
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(str(manager->windowTitle()), "Ispis obrazaca");
    EXPECT_TRUE(window->formset().lintask()) << "the list holds the task PRINT";
    QAbstractItemModel *m = manager->grid()->model();
    // The model's columns as used below: 0 the check mark, 1 the form's name, 2 the number of
    // copies.
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(str(m->data(m->index(0, 1)).toString()), "Popis");
    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    picture(&main, QStringLiteral("printman_valute.png"));

    // The first "Ispis" on this workstation writes its settings row and says so.
    pressButton(manager->printButton());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(str(dialogs.messages().front()),
              "Za obrazac \"Popis\" na ovom računalu nije bilo postavki ispisa. Upisane su (oblik ETALON1, zadani pisač); ponovite ispis.");
    const auto rows = session->connection().query(QStringLiteral("SELECT owner_id, owner_type, id_obr, id_obl, id_prn FROM prn_path"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rows.size(), 1u);
    QStringList row;
    // Trailing blanks are cut so that a blank-padded column compares as empty. The five columns
    // give four separators: "RADNA-1|M|DEFAULT||" ends with an empty id_obl and an empty id_prn,
    // the latter going with the default printer named in the message.
    for (const engine::Value &v : rows->rows.front()) row << engine::rtrim(v.toText());
    EXPECT_EQ(str(row.join(QLatin1Char('|'))), "RADNA-1|M|DEFAULT||");

    // The next prints every currency on the default printer, headed by the dictionary captions.
    // Only the jobs this test sends count: the queue keeps those of earlier runs.
    const std::size_t earlier = jobsTitled(QStringLiteral("NCTS_A"), QStringLiteral("default"), 0).size();
    // Relies on older jobs coming first in the list. With 7 earlier jobs, sent(2) asks for 9 and
    // drops the first 7, leaving this test's two; the min keeps the erase within the list when
    // fewer come back.
    const auto sent = [earlier](int count) {
        auto all = jobsTitled(QStringLiteral("NCTS_A"), QStringLiteral("default"), int(earlier) + count);
        all.erase(all.begin(), all.begin() + std::ptrdiff_t(std::min(earlier, all.size())));
        return all;
    };
    pressButton(manager->printButton());
    // The log accumulates, so a count still at 1 means that the second press raised no new
    // message.
    EXPECT_EQ(dialogs.messages().size(), 1) << str(dialogs.messages().join(QLatin1Char('\n')));
    auto jobs = sent(1);
    ASSERT_EQ(jobs.size(), 1u) << "nothing reached the default printer";
    const QString page = firstPageText(jobs[0].first);
    EXPECT_TRUE(page.startsWith(QStringLiteral("Valute"))) << str(page);
    EXPECT_TRUE(page.contains(QStringLiteral("DemoŠpedicijad.o.o."))) << str(page);
    EXPECT_TRUE(page.contains(QStringLiteral("ŠifraOznakaNazivvaluteKom.oznaka"))) << str(page);
    // The expected texts are written without blanks, as the page text is compared here. Code, mark
    // and name in one string also prove that they follow each other in the column order: 191, HRK
    // and "Hrvatska kuna" give "191HRKHrvatskakuna".
    for (const char *currency : {"191HRKHrvatskakuna", "978EUREuro", "840USDAmeričkidolar", "756CHFŠvicarskifranak",
                                 "826GBPBritanskafunta", "941RSDSrpskidinar", "977BAMKonvertibilnamarka", "203CZKČeškakruna",
                                 "348HUFMađarskaforinta", "985PLNPoljskizlot"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(currency))) << currency;
    // The line end belongs to the match: without it "copies=1" would also be found in "copies=12".
    EXPECT_TRUE(jobs[0].second.contains(QStringLiteral("copies=1\n")));

    // Copies 2 typed into the list reach the device as 2.
    QTableView *list = manager->grid();
    focus(list);
    list->setCurrentIndex(m->index(0, 2));
    // The digit itself opens the cell's editor, a spin box created as a child of the view, and
    // Return commits it to the model.
    press(list, Qt::Key_2, QStringLiteral("2"));
    QWidget *editor = list->findChild<QAbstractSpinBox *>();
    ASSERT_NE(editor, nullptr);
    press(editor, Qt::Key_Return);
    EXPECT_EQ(m->data(m->index(0, 2)).toInt(), 2);
    pressButton(manager->printButton());
    // The count runs from the start of the test, so the job with two copies is jobs[1], after the
    // single copy.
    jobs = sent(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[1].second.contains(QStringLiteral("copies=2\n"))) << str(jobs[1].second);

    // "Pregled prije ispisa" shows the list in the preview window instead.
    pressButton(manager->previewBox());
    EXPECT_TRUE(manager->previewBox()->isChecked());
    bool previewed = false;
    // Armed before the button is pressed, because a modal window holds up the press until it is
    // closed, and the closing happens in this callback. The inner timer copies the preview
    // pointer, since the outer parameter is gone when it fires; having the preview as its context,
    // it is dropped if that window is destroyed earlier.
    whenModalShown([&](QWidget *preview) {
        previewed = preview->windowTitle() == QLatin1String("Pregled dokumenta");
        // A look once the window has laid out its page.
        QTimer::singleShot(300, preview, [&, preview] {
            picture(preview, QStringLiteral("printman_valute_preview.png"));
            preview->close();
        });
    });
    pressButton(manager->printButton());
    EXPECT_TRUE(previewed);

    // "Izlaz" closes the manager and gives the list its keys back.
    pressButton(manager->exitButton());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(printManager(), nullptr);
    EXPECT_FALSE(window->formset().lintask());
}

// The password hash lies in the column sifra of the user's row, so a layout that printed all
// columns of the table would put it on paper. The prn_path row is inserted beforehand, so a single
// press of "Ispis" prints at once, without the first-time message of the other test.
TEST_F(ValutePrintTest, F2InTheUsersWindowPrintsTheListsColumnsAndNoPasswordHash)
{
    const std::optional<QString> hash = base::hashPassword(QStringLiteral("tajna"));
    ASSERT_TRUE(hash);
    // The hash is bound as a parameter, so its characters need no quoting in the SQL text.
    ASSERT_TRUE(session->connection().exec(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, sifra, ime, prezime) "
                                                          "VALUES (90001, 'MARKO', 'marko', ?, 'Marko', 'Marić')"),
                                           {engine::Value::text(*hash)}))
        << str(session->connection().lastError());
    // This workstation prints the list on the queue NCTS_C, apart from the other tests' lists.
    ASSERT_TRUE(session->connection().exec(QStringLiteral("INSERT INTO prn_path (uq_id, owner_id, owner_type, id_obr, id_obl, id_prn) "
                                                          "VALUES (?, 'RADNA-1', 'M', 'DEFAULT', '', 'NCTS_C')"),
                                           {engine::Value::integer(session->connection().nextKey(QStringLiteral("prn_path"), QStringLiteral("uq_id")).value_or(0))}))
        << str(session->connection().lastError());
    main.resize(1100, 760);
    main.show();
    ASSERT_TRUE(commands.run(R"(doForm("operateri"))"));
    forms::LookupFormsetWindow *window = nullptr;
    // The window is picked by its object name and stays null when the command opened none, which
    // the assertion below catches.
    for (auto *w : main.findChildren<forms::LookupFormsetWindow *>())
        if (w->objectName() == QLatin1String("operateri")) window = w;
    ASSERT_NE(window, nullptr);
    DialogLog dialogs;
    focus(window->browsegrid());
    press(window->browsegrid(), Qt::Key_F2);
    printing::PrintManagerWindow *manager = printManager();
    ASSERT_NE(manager, nullptr);
    pressButton(manager->printButton());
    // The page is recognised by the new user's oper_id in capitals; the login name "marko" would
    // not match. An empty result means that no such page was found, and the dialogs shown are then
    // printed as the likely reason.
    const QString page = pageContaining(QStringLiteral("NCTS_C"), QStringLiteral("default"), QStringLiteral("MARKO"));
    ASSERT_FALSE(page.isEmpty()) << str(dialogs.messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(page.startsWith(QStringLiteral("Korisniciaplikacije"))) << str(page);
    EXPECT_TRUE(page.contains(QStringLiteral("MARKO"))) << str(page);
    EXPECT_FALSE(page.contains(QStringLiteral("$argon2"))) << str(page);
    EXPECT_FALSE(page.contains(hash->mid(10, 12))) << "no piece of the hash";
    pressButton(manager->exitButton());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
