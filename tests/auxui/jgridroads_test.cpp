/*
 * Drives a jgrid over a cursor of 1234 rows by way of its menu, its buttons and its public calls,
 * and compares what comes out: row counts, notices, files, opened URLs and printed pages. The
 * fixture builds session, cursor, window and grid anew for each test, so a test may change columns
 * or source freely. Menus and dialogs hold up the click that opens them, so the code that answers
 * them is queued on a zero timer before the click and runs inside their event loop. Small helpers
 * stand in for the message window, the desktop and the shell's questions.
 */
#include "screenshot.h"

#include "auxui/jgrid.h"
#include "base/appset.h"
#include "base/notices.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/dialoganswerer.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using auxui::jgrid;
using engine::Value;

namespace {

// Keeps the notices of the message window in order; a cleared window is written "<clear>".
struct Notices : base::NoticeSink {
    QStringList shown;
    void showMessage(const QString &text, bool) override { shown << text; }
    void clearMessage() override { shown << QStringLiteral("<clear>"); }
    void messageBox(const QString &text) override { shown << text; }
};

// QDesktopServices calls its handler by slot name, so this class needs Q_OBJECT, the slot has to
// keep the name "open", and the moc output is included at the end of the file.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Answers every question of the shell with the first button, keeping what was asked.
struct Answerer {
    Answerer()
    {
        // The lambda holds this object's address, so an Answerer has to stay where it was built
        // while it is installed; the destructor puts the former answerer back.
        previous = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return 1;
        });
    }
    ~Answerer() { shell::setDialogAnswerer(previous); }
    QStringList asked;
    shell::DialogAnswerer previous;
};

// Chooses the entry `text` of the grid's right-click menu as soon as it shows; keeps the entries.
QStringList chooseFromGridMenu(jgrid &grid, const QString &text)
{
    // Filled through a reference while the right click below is still running; the list is
    // complete when that click returns because the menu has closed by then.
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Inside a lambda an ASSERT leaves only the lambda; the helper itself goes on and returns
        // the entries it has.
        ASSERT_TRUE(menu);
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator()) entries << a->text();
            if (a->text() == text) chosen = a;
        }
        // An entry that is missing still has to end the menu, or the right click would go on
        // waiting. The caller learns of the absence from the returned list.
        if (!chosen) {
            menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    });
    QTest::mouseClick(grid.grid()->viewport(), Qt::RightButton, {}, QPoint(40, 30));
    return entries;
}

/// A grid over a cursor of many rows ("broj" 1…n, "iznos" n × 0,01 … in cents the test knows).
class JgridRowsTest : public ::testing::Test {
protected:
    // Has to exceed the number of rows the grid takes at first, or the loading tests would have
    // nothing left to load.
    static constexpr int kRows = 1234;
    void SetUp() override
    {
        guard = std::make_unique<engine::SessionGuard>(session);
        engine::Cursor *c = session.create(QStringLiteral("mnogo"), QStringLiteral("broj I, iznos N(12,2), naziv C(12)"));
        ASSERT_TRUE(c);
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE(c->append());
            c->replace(0, Value::integer(i));
            // Whole cents modulo 1000, divided last: row 1 gives 0.07, row 143 gives 1001 % 1000 =
            // 1, so 0.01.
            c->replace(1, Value::number(double(i * 7 % 1000) / 100.0, 2));
            c->replace(2, Value::text(QStringLiteral("Red %1").arg(i)));
        }
        window.setObjectName(QStringLiteral("jgridrows"));
        window.resize(700, 400);
        grid = new jgrid(&window);
        grid->nosavesetting = true;
        grid->resize(700, 400);
        ASSERT_TRUE(grid->cursortorecordset(QStringLiteral("mnogo")));
        // Each column record ends in ";\r" and its fields are parted by "#": the second is the
        // cursor field, the third the caption, and the sixth the text put before the total. Init
        // applies the string, so it is set first.
        grid->jgridinitstring = QStringLiteral(".T.#broj#Broj#60#0# # ;\r.T.#iznos#Iznos#90#2#Ukupno # ;\r.T.#naziv#Naziv#100#0# # ;\r");
        grid->Init();
    }
    void TearDown() override
    {
        // The cursors are closed while the guard still stands; the guard goes before the session
        // it refers to.
        session.closeAll();
        guard.reset();
    }
    // Adds in whole cents, so no rounding of doubles enters the expected total. Rows 1 to 1000
    // give each remainder once, 499500; rows 1001 to 1234 add 100465, together 599965 cents, shown
    // as "5999,65".
    static std::int64_t sumOfCents()
    {
        std::int64_t sum = 0;
        for (int i = 1; i <= kRows; ++i) sum += i * 7 % 1000;
        return sum;
    }
    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    QWidget window;
    // Owned by the window as its child, so it is not deleted here.
    jgrid *grid = nullptr;
};

} // namespace

// The grid is given its rows in chunks; totals and the printed list still take every row, and
// select-all from the menu loads the rest under its wait notices before it marks them.
TEST_F(JgridRowsTest, SelectAllLoadsTheRestUnderItsNoticesWhileTotalsAndPrintTakeEveryRow)
{
    ASSERT_LT(grid->model()->rowCount(), kRows);
    EXPECT_FALSE(grid->model()->fullyLoaded());
    const std::int64_t cents = sumOfCents();
    // The cents are padded to two digits: a remainder of 5 has to read "05", not "5".
    EXPECT_EQ(grid->totalText(1), QStringLiteral("Ukupno %1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')));

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("all.pdf")));
    const int perPage = jgrid::linesPerPage(printer);
    // Rounds up the 1234 rows plus one totals line: with 50 lines a page, (1235 + 49) / 50 = 25
    // pages.
    EXPECT_EQ(grid->printTo(printer, false), (kRows + 1 + perPage - 1) / perPage) << "every row and the totals line";

    Notices notices;
    base::ScopedNoticeSink sink(&notices);
    window.show();
    const QStringList entries = chooseFromGridMenu(*grid, QStringLiteral("Označi sve"));
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Označi sve"), QStringLiteral("Kopiraj u Clipboard"), QStringLiteral("Traži"),
                                    QStringLiteral("Ispis"), QStringLiteral("Ispis samo označeno ..."), QStringLiteral("Svojstva")}));
    // The loading notice comes only when rows are still outstanding, so its presence also shows
    // that the totals and the printing above did not fill the grid's model.
    EXPECT_EQ(notices.shown, (QStringList{QStringLiteral("Učitavam .... "), QStringLiteral("Markiram podatke .... "),
                                          QStringLiteral("<clear>")}));
    EXPECT_TRUE(grid->model()->fullyLoaded());
    EXPECT_EQ(grid->grid()->selectionModel()->selectedRows().size(), kRows);
    grid->grid()->clearSelection();
    notices.shown.clear();
    grid->selectall();
    EXPECT_EQ(notices.shown, (QStringList{QStringLiteral("Markiram podatke .... "), QStringLiteral("<clear>")})) << "nothing left to load";
    EXPECT_EQ(grid->grid()->selectionModel()->selectedRows().size(), kRows);
}

// First, last, next and previous: the current row after each step, the ends holding.
TEST_F(JgridRowsTest, NavigationMovesTheCurrentRowAndStopsAtTheEnds)
{
    struct Case { const char *name; std::function<void(jgrid &)> step; int row; };
    const auto sljedeci = [](jgrid &g) { g.sljedeci(); };
    const auto predhodni = [](jgrid &g) { g.predhodni(); };
    // The order matters: each step starts from the row the one before it left. Rows count from 0,
    // so the last is 1233.
    const QList<Case> steps = {
        {"sljedeci without a current row", sljedeci, 0},
        {"sljedeci", sljedeci, 1},
        {"zadnji, beyond the rows given so far", [](jgrid &g) { g.zadnji(); }, kRows - 1},
        {"sljedeci at the end", sljedeci, kRows - 1},
        {"predhodni", predhodni, kRows - 2},
        {"prvi", [](jgrid &g) { g.prvi(); }, 0},
        {"predhodni at the top", predhodni, 0},
    };
    // An invalid index takes the current row away, which the first step needs.
    grid->grid()->setCurrentIndex({});
    for (const Case &k : steps) {
        SCOPED_TRACE(k.name);
        k.step(*grid);
        ASSERT_EQ(grid->grid()->currentIndex().row(), k.row);
        EXPECT_EQ(grid->model()->cellText(k.row, 0), QString::number(k.row + 1));
    }
}

// The grid's own binding: an alias, then a SELECT on the connection, each argument left out
// keeping its value; the column string applies to the new rows; a source that cannot be read
// empties the grid and says why.
TEST_F(JgridRowsTest, RequeryReadsTheGridsOwnSourceAgain)
{
    // Declared before the connection, so the connection is destroyed first and the folder with the
    // database file is removed after it.
    QTemporaryDir dir;
    engine::Connection conn;
    ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("requery.db")))) << conn.lastError().toStdString();
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE TABLE stavke (broj INTEGER, iznos NUMERIC(12,2), naziv VARCHAR(12))")));
    // Gives 10 / 1.25, 20 / 2.50 and 30 / 3.75; the condition broj > 15 below keeps the last two,
    // whose total is 6.25.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO stavke VALUES (?, ?, ?)"),
                              {Value::integer(i * 10), Value::number(i * 1.25, 2), Value::text(QStringLiteral("Baza %1").arg(i))}));
    auto previous = base::oappset().connection;
    base::oappset().connection = &conn;
    Answerer answers;

    ASSERT_TRUE(grid->requery(QStringLiteral("baza"), QStringLiteral("mnogo")));
    EXPECT_EQ(grid->dataprovider, QStringLiteral("baza"));
    EXPECT_EQ(grid->model()->heldRowCount(), kRows);

    ASSERT_TRUE(grid->requery(std::nullopt, QStringLiteral("SELECT broj, iznos, naziv FROM stavke WHERE broj > 15")));
    EXPECT_EQ(grid->dataprovider, QStringLiteral("baza")) << "left out, kept";
    ASSERT_EQ(grid->model()->heldRowCount(), 2);
    EXPECT_EQ(grid->model()->cellText(0, 2), QStringLiteral("Baza 2"));
    // getkeyorindex counts columns from 1 and the model from 0, hence the subtraction.
    EXPECT_EQ(grid->model()->headerData(*grid->getkeyorindex(QStringLiteral("iznos")) - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Iznos"));
    EXPECT_EQ(grid->totalText(*grid->getkeyorindex(QStringLiteral("iznos")) - 1), QStringLiteral("Ukupno 6,25"));
    // The grid's columns include a sort key column besides those of the source; after a second
    // binding there must still be exactly one.
    int sortKeys = 0;
    for (const auto &c : grid->model()->columns()) sortKeys += c.key == QLatin1String(auxui::kSortKeyColumn);
    EXPECT_EQ(sortKeys, 1);

    // Run again with both left out: the stored SELECT reads the rows as they now stand.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO stavke VALUES (40, 1, 'Baza 4')")));
    ASSERT_TRUE(grid->requery());
    // Rows 20, 30 and 40: the stored condition still leaves out 10.
    EXPECT_EQ(grid->model()->heldRowCount(), 3);
    EXPECT_TRUE(answers.asked.isEmpty());

    ASSERT_FALSE(grid->requery(std::nullopt, QStringLiteral("SELECT nema FROM stavke")));
    EXPECT_EQ(grid->model()->heldRowCount(), 0);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].startsWith(QStringLiteral("Podaci se ne mogu prikazati: "))) << answers.asked[0].toStdString();
    EXPECT_TRUE(answers.asked[0].contains(QStringLiteral("nema"))) << answers.asked[0].toStdString();
    base::oappset().connection = previous;
}

// The developer switch: a setting naming a file that exists adds the code generator to the
// menu, which writes the column string into GSG.TXT beside the layout file and opens it through
// the desktop; a missing file or an empty setting adds nothing and writes nothing.
TEST_F(JgridRowsTest, DeveloperSwitchWritesTheColumnStringBesideTheLayout)
{
    QTemporaryDir dir;
    const QString switchFile = dir.filePath(QStringLiteral("razvoj.txt"));
    {
        QFile f(switchFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only the folder is made; the layout file named next is not created, its path just tells
    // where GSG.TXT belongs.
    QDir(dir.path()).mkpath(QStringLiteral("layout"));
    grid->layoutfname = dir.filePath(QStringLiteral("layout/NCTS_jgridrows.jgrid.Gridex"));
    const QString gsg = dir.filePath(QStringLiteral("layout/GSG.TXT"));
    UrlCatcher catcher;
    // Takes over the "file" scheme for the whole application, so no desktop program starts; it is
    // released below, before the local catcher is gone.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    struct Case { const char *name; QString setting; bool on; };
    const QList<Case> cases = {
        {"empty setting", QString(), false},
        {"a file that is not there", dir.filePath(QStringLiteral("nema.txt")), false},
        {"a file that is there", switchFile, true},
    };
    window.show();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Clears what an earlier case may have left, so that each case is judged by its own file
        // and URL.
        QFile::remove(gsg);
        catcher.opened.clear();
        // The grid is not initialised again between cases, so the menu has to follow the setting
        // as it stands when it opens.
        QSettings().setValue(QStringLiteral("Developer/gridCodeSwitch"), k.setting);
        const QStringList entries = chooseFromGridMenu(*grid, QStringLiteral("Genereira kod za grid"));
        EXPECT_EQ(entries.contains(QStringLiteral("Genereira kod za grid")), k.on);
        EXPECT_EQ(QFile::exists(gsg), k.on);
        if (!k.on) {
            EXPECT_TRUE(catcher.opened.isEmpty());
            continue;
        }
        QFile f(gsg);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(written.startsWith(QStringLiteral(".T.#broj#Broj#60#0# # ;\r.T.#iznos#Iznos#90#2#Ukupno # ;\r"))) << written.toStdString();
        EXPECT_EQ(written, grid->genjgridcode());
        // value(0) yields an empty URL when nothing was opened, so the comparison fails instead of
        // reading past the list.
        EXPECT_EQ(catcher.opened.value(0), QUrl::fromLocalFile(gsg));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QSettings().remove(QStringLiteral("Developer/gridCodeSwitch"));
}

// The print button opens the maximised preview; its own print button, by click, asks for the
// printer and sends the pages to it (the private print server keeps the job), and the preview
// closes.
TEST_F(JgridRowsTest, PreviewsPrintButtonSendsThePagesToThePrinter)
{
    const QString capture = qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE");
    ASSERT_FALSE(capture.isEmpty()) << "no private print server: run the tests through scripts/test";
    // The milliseconds make the title differ from run to run, so a job left in the queue by an
    // earlier run is not taken for this one.
    grid->chederstringc = QStringLiteral("Popis redova %1").arg(QDateTime::currentMSecsSinceEpoch());
    grid->jgridinitstring = QStringLiteral(".T.#broj#Broj#60#0# # ;\r.T.#naziv#Naziv#100#0# # ;\r");
    grid->Init();
    window.show();
    bool maximised = false;
    bool printed = false;
    // Two timers nest here: this one runs inside the preview's event loop, and the inner one,
    // queued just before the print button is clicked, runs inside the print dialog's.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(preview);
        maximised = preview->windowState().testFlag(Qt::WindowMaximized);
        // Without a window manager a maximised window keeps its size: the picture gets a page's room.
        if (!qEnvironmentVariable("NCTS_SCREENSHOTS").isEmpty()) {
            preview->resize(900, 700);
            QTest::qWait(200);
            saveScreenshot(*preview, QStringLiteral("jpreviewform"));
        }
        QAction *print = nullptr;
        for (QAction *a : preview->findChildren<QAction *>())
            if (a->text().remove(QLatin1Char('&')) == QLatin1String("Print")) print = a;
        ASSERT_TRUE(print);
        // The button is found through its action, so the test can click the real widget rather
        // than trigger the action.
        QWidget *button = nullptr;
        for (QToolButton *b : preview->findChildren<QToolButton *>())
            if (b->defaultAction() == print) button = b;
        ASSERT_TRUE(button);
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->accept();
            printed = true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // A preview still open would keep the outer click from returning.
        if (preview->isVisible()) preview->reject();
    });
    QTest::mouseClick(grid->findChild<QToolButton *>(QStringLiteral("ComPrintGrid")), Qt::LeftButton);
    EXPECT_TRUE(maximised);
    ASSERT_TRUE(printed);

    // The job of the default queue titled by the header text.
    const QDir queue(capture + QStringLiteral("/NCTS_A"));
    QByteArray document;
    QElapsedTimer t;
    t.start();
    while (document.isEmpty() && t.elapsed() < 30000) {
        for (const QString &name : queue.entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
            QFile f(queue.filePath(name));
            // The line end belongs to the comparison: without it a title that merely begins with
            // this one would match too.
            if (!f.open(QIODevice::ReadOnly) || !f.readAll().startsWith((QStringLiteral("title=") + grid->chederstringc + QLatin1Char('\n')).toUtf8()))
                continue;
            QFile doc(queue.filePath(QString(name).replace(QStringLiteral(".options"), QStringLiteral(".pdf"))));
            // A document not there yet, or still empty, leaves the loop condition true, and the
            // next round tries again until 30 seconds have passed.
            if (doc.open(QIODevice::ReadOnly)) document = doc.readAll();
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    ASSERT_FALSE(document.isEmpty()) << "no job titled " << grid->chederstringc.toStdString();
    QTemporaryDir dir;
    QFile pdf(dir.filePath(QStringLiteral("job.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(document);
    // Closing writes out the buffered bytes before pdftotext opens the file.
    pdf.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(grid->chederstringc)) << text.toStdString();
    // The lookahead refuses a following digit, so "Red 10" or "Red 1234" cannot stand in for the
    // first row.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Red 1(?!\\d)")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Str. 1 od "))) << text.toStdString();
}

#include "jgridroads_test.moc"
