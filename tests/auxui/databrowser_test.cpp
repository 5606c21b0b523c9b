/*
 * Opens the data browser and the report browsers over a cursor that already has a filter, a
 * current row and an unsaved delete, and works them by mouse and keyboard as a user would. SetUp()
 * builds that caller's state, openBrowser() and click() drive the window, and the tests then
 * compare the browser's copy with the untouched original. Modal dialogs are answered by a callback
 * that must be registered before the click that opens them. Message boxes are answered at once and
 * their texts collected in `asked`.
 */
#include "../base/modalanswer.h"
#include "../shell/schematestsupport.h"
#include "screenshot.h"

#include "auxui/databrowser.h"
#include "auxui/datafile.h"
#include "auxui/jgrid.h"
#include "auxui/recordtoolbar.h"
#include "base/appset.h"
#include "base/datacursor.h"
#include "base/trazifilter.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

// Character fields come back padded to their width, so the checks trim sifra before comparing it.
const char *kTables = R"(
TABLE db_art
uq_id I NOT NULL
sifra C(6)
naziv C(20)
kolicina N(8,2)
KEY uq_id
)";

// The caller deletes one of these, so a full copy has 12 rows.
constexpr int kStoredRows = 13;

// Pads the number to two digits: 3 gives "S03" and 13 gives "S13", so the codes sort as the
// numbers do.
QString sifraOf(int i) { return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')); }

/// Thirteen stored rows S01..S13 (kolicina 1..13) read by a cursor adapter "art"; the caller
/// has deleted S10 in its buffer, filters "kolicina < 4" and stands on S02.
class DataBrowserTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A failed ASSERT in a called function leaves only that function, so the fixture has to
        // stop here itself.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTables));
        if (HasFatalFailure()) return;
        for (int i = 1; i <= kStoredRows; ++i) {
            const qint64 key = conn.nextKey(QStringLiteral("db_art"), QStringLiteral("uq_id")).value_or(0);
            run(QStringLiteral("INSERT INTO db_art (uq_id, sifra, naziv, kolicina) VALUES (?, ?, ?, ?)"),
                {Value::integer(key), Value::text(sifraOf(i)), Value::text(QStringLiteral("artikl %1").arg(i)), Value::number(i, 2)});
        }
        guard = std::make_unique<engine::SessionGuard>(session);
        previousConnection = base::oappset().connection;
        base::oappset().connection = &conn;
        // The export puts its work folder below this directory, so the files of a test go away
        // with `files`.
        previousTemp = base::oappset().cuser_temp_dir;
        base::oappset().cuser_temp_dir = files.path();
        adapter = std::make_unique<base::datacursor>(&conn, session);
        adapter->setAlias(QStringLiteral("art"));
        adapter->setCupdatetable(QStringLiteral("db_art"));
        adapter->setCkeyfield(QStringLiteral("uq_id"));
        adapter->setCsqlparserstring(QStringLiteral("select * from db_art order by uq_id"));
        ASSERT_TRUE(adapter->initca());
        previousAnswerer = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            // Each message box gets this answer without being shown, so no test waits for a user.
            return 1;
        });
        // The order matters: S10 has kolicina 10 and falls outside the filter "kolicina < 4", so
        // it is found and deleted before the filter is set. The pointer goes to S02 last, and its
        // record number is kept to show later that browsing did not move it.
        engine::Cursor &c = art();
        ASSERT_TRUE(c.locate(QStringLiteral("sifra = 'S10'")));
        ASSERT_TRUE(c.deleteRow());
        ASSERT_TRUE(c.setFilter(QStringLiteral("kolicina < 4")));
        ASSERT_TRUE(c.locate(QStringLiteral("sifra = 'S02'")));
        callerRecno = c.recno();
        session.select(QStringLiteral("art"));
    }
    void TearDown() override
    {
        // The browser goes first, while the session and the adapter its copy came from still
        // exist; the session's cursors are closed before the guard lets go of the session.
        browser.reset();
        shell::setDialogAnswerer(previousAnswerer);
        base::oappset().cuser_temp_dir = previousTemp;
        base::oappset().connection = previousConnection;
        adapter.reset();
        session.closeAll();
        guard.reset();
        AppSchemaTest::TearDown();
    }
    engine::Cursor &art() { return *session.cursor(QStringLiteral("art")); }
    // Looks the copy up by its alias on every call, so the result is null before a browser exists
    // and follows the session once the copy is closed.
    engine::Cursor *browsed() { return browser ? session.cursor(browser->ctable) : nullptr; }

    void openBrowser()
    {
        browser = std::make_unique<auxui::databrowser>();
        browser->init();
        // Keys go to the focused widget, so the window is made active and the grid focused before
        // a test sends any.
        QApplication::setActiveWindow(browser.get());
        browser->Jgrid1->grid()->setFocus();
    }
    void click(const char *button)
    {
        QToolButton *b = browser->datatoolbar->button(QString::fromLatin1(button));
        // Leaves click() only: the calling test goes on, with the failure recorded.
        ASSERT_NE(b, nullptr) << button;
        // A click on the browser's toolbar makes the browser the active window.
        QApplication::setActiveWindow(browser.get());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void key(int code, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        // Falls back to the grid when nothing has the focus, so that the key always has a target.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : browser->Jgrid1->grid();
        QTest::keyClick(target, Qt::Key(code), mods);
    }
    /// Exports through the toolbar's button, answering the save dialog with `name` in the folder.
    void exportAs(const QString &name)
    {
        bool answered = false;
        // Registered before the click, because the click comes back only after the dialog has
        // closed. The callback may refer to locals of this method for the same reason.
        whenModalShown([&](QWidget *modal) {
            auto *d = qobject_cast<QFileDialog *>(modal);
            if (!d) {
                ADD_FAILURE() << "not the save dialog: " << str(modal->windowTitle());
                // An unexpected dialog is closed too; left open, it would hold up the click for
                // good.
                if (auto *other = qobject_cast<QDialog *>(modal)) other->done(QDialog::Rejected);
                return;
            }
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Izvoz u :"));
            // The work folder of the export, made when missing, and the default name.
            EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(files.filePath(QStringLiteral("Izvoz_podataka"))).absolutePath());
            // Checked without ending the answer, so that the dialog is always closed.
            const auto *nameBox = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // A missing name box is compared as an empty text, so it fails the check without a
            // null pointer being followed.
            EXPECT_EQ(nameBox ? nameBox->text() : QString(), QStringLiteral("export_podataka"));
            chooseInFileDialog(d, files.filePath(name));
            answered = true;
        });
        click("exportdata");
        // Fails when no save dialog came up or when another dialog came up in its place.
        EXPECT_TRUE(answered) << str(name);
    }
    /// The sifra column of a file read back through the import reader.
    QStringList readBack(const QString &path)
    {
        QString why;
        // Every file is opened under the same alias, which is closed again below so that the next
        // file can use it.
        engine::Cursor *c = auxui::openDataFile(session, path, QStringLiteral("PROCITANO"), &why);
        EXPECT_NE(c, nullptr) << str(path) << ": " << str(why);
        QStringList out;
        if (!c) return out;
        for (c->goTop(); !c->eof(); c->skip(1)) out << engine::rtrim(c->value(QStringLiteral("sifra"))->toText());
        session.close(QStringLiteral("PROCITANO"));
        return out;
    }

    QTemporaryDir files;
    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    std::unique_ptr<base::datacursor> adapter;
    engine::Watch<engine::Connection> previousConnection;
    QString previousTemp;
    shell::DialogAnswerer previousAnswerer;
    QStringList asked;
    int callerRecno = 0;
    std::unique_ptr<auxui::databrowser> browser;
};

} // namespace

// The browser copies every row the caller did not delete, whatever the caller's filter, and says
// how many; its toolbar offers only what reads; the master-file form's keys do nothing; closing
// it leaves the caller's alias on its own cursor with its filter, row and pending delete.
TEST_P(DataBrowserTest, ItShowsACopyOfTheRowsAndLeavesTheCallersAliasAsItWas)
{
    // Kept as a pointer so that the tests can tell the same cursor from a new one opened under the
    // same alias.
    engine::Cursor *caller = &art();
    openBrowser();
    ASSERT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(browser->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(browser->isModal());
    // 13 stored rows less the deleted S10 make 12. Had the caller's filter been applied, only S01,
    // S02 and S03 would be left.
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Pregled podataka   Br. zapisa=12"));
    EXPECT_EQ(browser->Jgrid1->model()->heldRowCount(), 12);
    ASSERT_NE(browsed(), nullptr);
    // A copy under the caller's own alias would replace the caller's cursor in the session.
    EXPECT_NE(browser->ctable.toUpper(), QStringLiteral("ART"));
    EXPECT_EQ(session.cursor(QStringLiteral("art")), caller) << "the caller's alias keeps its cursor";
    EXPECT_EQ(art().recno(), callerRecno);
    saveScreenshot(*browser, QStringLiteral("databrowser-") + QString::fromStdString(GetParam()));

    // Each button lands in one of the two lists, in the order of the names below, so the
    // comparisons check the whole toolbar.
    QStringList shown, hidden;
    for (const char *name : {"newreport", "prvi", "nazad", "naprijed", "zadni", "novi", "izmjena", "brisi", "trazi",
                             "exportdata", "inportdata", "copy", "izlaz"}) {
        QToolButton *b = browser->datatoolbar->button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        (b->isVisible() ? shown : hidden) << QString::fromLatin1(name);
    }
    EXPECT_EQ(shown, (QStringList{"prvi", "nazad", "naprijed", "zadni", "trazi", "exportdata", "copy", "izlaz"}));
    EXPECT_EQ(hidden, (QStringList{"newreport", "novi", "izmjena", "brisi", "inportdata"}));

    // The navigation buttons move the copy's pointer; the keys of the master-file form, Esc
    // included, do nothing here.
    click("zadni");
    // From here the pointer goes S13, S12, S11 with two steps back, then S01 and S02 with the
    // first and next buttons.
    EXPECT_EQ(engine::rtrim(browsed()->value(QStringLiteral("sifra"))->toText()), QStringLiteral("S13"));
    click("nazad");
    click("nazad");
    EXPECT_EQ(engine::rtrim(browsed()->value(QStringLiteral("sifra"))->toText()), QStringLiteral("S11")) << "S10 was not copied";
    click("prvi");
    click("naprijed");
    EXPECT_EQ(engine::rtrim(browsed()->value(QStringLiteral("sifra"))->toText()), QStringLiteral("S02"));
    // Sent with Ctrl, the default of key(). The pointer stands on S02, away from both ends, so a
    // key that moved it, added a row or deleted one would show in the checks below.
    for (int code : {Qt::Key_N, Qt::Key_B, Qt::Key_I, Qt::Key_End, Qt::Key_Z}) key(code);
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(asked.isEmpty()) << str(asked.join('|'));
    EXPECT_EQ(browsed()->recordCount(), 12);
    EXPECT_EQ(engine::rtrim(browsed()->value(QStringLiteral("sifra"))->toText()), QStringLiteral("S02"));

    // "Kopiraj" puts the grid's selected row on the clipboard.
    QTableView *grid = browser->Jgrid1->grid();
    // Row 2 counts from zero and is the third row, S03, as no row before it was left out.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
    click("copy");
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("S03"))) << str(QApplication::clipboard()->text());

    // Read while the browser is open, since the alias is needed after closing to ask whether the
    // copy is gone.
    const QString copyAlias = browser->ctable;
    click("izlaz");
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(session.isOpen(copyAlias)) << "the copy ends with the browser";
    EXPECT_EQ(session.selectedAlias().toUpper(), QStringLiteral("ART"));
    EXPECT_EQ(session.cursor(QStringLiteral("art")), caller);
    EXPECT_EQ(art().filter(), QStringLiteral("kolicina < 4"));
    EXPECT_EQ(art().recno(), callerRecno);
    // Rows S01 to S03, with kolicina 1, 2 and 3; S04 already fails the filter.
    EXPECT_EQ(art().visibleCount(), 3);
    EXPECT_TRUE(art().hasPendingChanges()) << "the caller's delete stays pending";
}

// A filter set through the toolbar limits what the export writes while the grid keeps every row;
// the extension names the type in upper case letter for letter: a lower-case one is said and
// writes nothing, DBASE_DBF writes the stem with ".DBF".
TEST_P(DataBrowserTest, TheExportWritesTheFilteredRowsInTheTypeTheUpperCaseExtensionNames)
{
    openBrowser();
    bool filtered = false;
    whenModalShown([&](QWidget *modal) {
        // Every failure closes the dialog, so that the test never waits on it.
        auto *dialog = qobject_cast<base::filter *>(modal);
        if (!dialog) {
            ADD_FAILURE() << "not the filter dialog: " << str(modal->windowTitle());
            if (auto *other = qobject_cast<QDialog *>(modal)) other->done(QDialog::Rejected);
            return;
        }
        int row = -1;
        // The index in rows() serves as the row of the field list too, so the two have to be in
        // the same order.
        for (int r = 0; r < int(dialog->rows().size()); ++r)
            if (dialog->rows()[r].name.compare(QStringLiteral("kolicina"), Qt::CaseInsensitive) == 0) row = r;
        if (row < 0) {
            ADD_FAILURE() << "no field kolicina";
            dialog->reject();
            return;
        }
        // The field comes first, then the operator, the value and the add button; the action
        // button then applies the finished condition.
        QTest::mouseClick(dialog->fieldList->viewport(), Qt::LeftButton, {},
                          dialog->fieldList->visualItemRect(dialog->fieldList->item(row, 0)).center());
        // The operators are those the chosen field's type offers.
        const auto greater = dialog->operatorList->findItems(QStringLiteral(">"), Qt::MatchExactly);
        if (greater.size() != 1) {
            ADD_FAILURE() << "no operator >";
            dialog->reject();
            return;
        }
        QTest::mouseClick(dialog->operatorList->viewport(), Qt::LeftButton, {}, dialog->operatorList->visualItemRect(greater[0]).center());
        QTest::keyClicks(dialog->value, QStringLiteral("8"));
        QTest::mouseClick(dialog->addButton, Qt::LeftButton);
        QTest::mouseClick(dialog->actionButton, Qt::LeftButton);
        // The dialog hides itself once it accepts the condition. If it is still visible, it is
        // rejected so that the click on "trazi" can return, and `filtered` stays false.
        filtered = !dialog->isVisible();
        if (dialog->isVisible()) dialog->reject();
    });
    click("trazi");
    ASSERT_TRUE(filtered);
    // kolicina > 8 fits rows 9 to 13, which is five, and S10 is not in the copy, so four remain.
    EXPECT_EQ(browsed()->visibleCount(), 4);
    EXPECT_EQ(browser->Jgrid1->model()->heldRowCount(), 12) << "the grid still shows every row";

    const QStringList expected{"S09", "S11", "S12", "S13"};
    struct Case {
        const char *chosen;
        const char *written; // empty: nothing is written
        bool readable;       // read back through the import reader
    };
    // The chosen and written names differ where the type has another extension: "stari.DBASE_DBF"
    // becomes "stari.DBF" and "tablica.XLS" becomes "tablica.xlsx". "ostalo.CSV" is in upper case
    // but is refused with the same message as the lower-case names. The written names all differ,
    // so each successful export adds one file.
    const Case cases[] = {
        {"izvoz.DBF", "izvoz.DBF", true},
        {"stari.DBASE_DBF", "stari.DBF", true},
        {"izvoz.XML", "izvoz.XML", true},
        {"izvoz.TXT", "izvoz.TXT", false},
        {"tablica.XLS", "tablica.xlsx", false},
        {"malo.dbf", "", false},
        {"malo.xml", "", false},
        {"ostalo.CSV", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        asked.clear();
        // Lists files only, so the work folder that the export makes does not count as something
        // written.
        const QStringList before = QDir(files.path()).entryList(QDir::Files);
        exportAs(QString::fromLatin1(c.chosen));
        const QStringList after = QDir(files.path()).entryList(QDir::Files);
        // Tests the first character: an empty `written` begins with the terminating zero.
        if (!*c.written) {
            EXPECT_EQ(after, before) << "nothing is written";
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.front().contains(QStringLiteral("velikim slovima"))) << str(asked.front());
            continue;
        }
        EXPECT_TRUE(asked.isEmpty()) << str(asked.join('|'));
        EXPECT_EQ(after.size(), before.size() + 1) << str(after.join(','));
        const QString path = files.filePath(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFile::exists(path)) << str(after.join(','));
        if (c.readable) {
            EXPECT_EQ(readBack(path), expected);
        }
        if (QString::fromLatin1(c.written).endsWith(QStringLiteral(".TXT"))) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Dropping the carriage returns and empty parts leaves one entry per row, whatever the
            // line ends and with or without a final one.
            QStringList lines = QString::fromLatin1(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), expected.size()) << str(lines.join('|'));
            // The text file has fixed columns: "S09" is filled to the six characters of sifra, so
            // "S09" and three blanks stand directly before "artikl".
            for (int i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].contains(expected[i].leftJustified(6) + QStringLiteral("artikl"))) << str(lines[i]);
        }
    }
    // A cancelled dialog writes nothing and says nothing.
    asked.clear();
    const QStringList before = QDir(files.path()).entryList(QDir::Files);
    // The dialog is left through reject(), as Cancel does, with no name chosen.
    whenModalShown([](QWidget *modal) {
        if (auto *d = qobject_cast<QFileDialog *>(modal)) d->reject();
    });
    click("exportdata");
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(art().filter(), QStringLiteral("kolicina < 4")) << "the caller's filter is its own";
}

// The report browsers: "Upit" runs the concrete report's routine with the browser as ohostform,
// which fills the grid; without a table the browser opens with no toolbar and an empty grid.
TEST_P(DataBrowserTest, TheReportBrowsersQueryRunsTheReportsRoutine)
{
    auxui::reportbrowser report;
    int runs = 0;
    // ohostform() points to the report only while its routine runs; after the click it is expected
    // to be null again.
    report.runprgcmd = [&](auxui::reportbrowser &host) {
        ++runs;
        EXPECT_EQ(auxui::reportbrowser::ohostform(), &host);
        EXPECT_TRUE(host.Jgrid1->cursortorecordset(QStringLiteral("art")));
    };
    report.init();
    EXPECT_TRUE(report.isVisible());
    // No table was named before init(), so there is nothing to copy: no toolbar and no rows until
    // the query runs.
    EXPECT_EQ(report.datatoolbar, nullptr);
    EXPECT_EQ(report.Jgrid1->model()->heldRowCount(), 0);
    QTest::mouseClick(report.ubxcommand_upit, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(auxui::reportbrowser::ohostform(), nullptr);
    // Filling the grid straight from "art" follows the caller's filter, unlike the browser's own
    // copy, which has 12 rows.
    EXPECT_EQ(report.Jgrid1->model()->heldRowCount(), 3) << "the caller's three filtered rows";
    QTest::mouseClick(report.Ubxcommandbutton1, Qt::LeftButton);
    EXPECT_FALSE(report.isVisible());

    // A concrete report that names its table opens as the data browser does, without a toolbar.
    auxui::reportbrowser named;
    // Has to be set before init(), which decides by it how the form opens. The test opens no table
    // of this name; the 12 rows in the title are those of the selected "art".
    named.ctable = QStringLiteral("izvjestaj");
    named.init();
    EXPECT_EQ(named.datatoolbar, nullptr);
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Pregled podataka   Br. zapisa=12"));
    QTest::mouseClick(named.Ubxcommandbutton1, Qt::LeftButton);
    // Closing the named report has to bring back both the caller's cursor and its selection, as
    // closing the data browser does.
    EXPECT_EQ(session.cursor(QStringLiteral("art")), &art());
    EXPECT_EQ(session.selectedAlias().toUpper(), QStringLiteral("ART"));

    auxui::reportbrowser1 plain;
    plain.runprgcmd = [&](auxui::reportbrowser1 &form) {
        ++runs;
        EXPECT_EQ(&form, &plain);
        form.Jgrid1->cursortorecordset(QStringLiteral("art"));
    };
    // This form is opened with show() alone, and its routine gets the form as an argument.
    plain.show();
    EXPECT_TRUE(plain.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(plain.Jgrid1->model()->heldRowCount(), 0);
    QTest::mouseClick(plain.ubxcommand_upit, Qt::LeftButton);
    // The counter is shared with the first report, which ran once, so this is the second run.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(plain.Jgrid1->model()->heldRowCount(), 3);
    QTest::mouseClick(plain.Ubxcommandbutton1, Qt::LeftButton);
    EXPECT_FALSE(plain.isVisible());
}

// The new-report button shows only while the developer switch names a file that exists.
TEST_P(DataBrowserTest, TheNewReportButtonShowsOnlyWithTheDeveloperSwitchFile)
{
    // Only the existence of the file counts, so it is created empty and closed.
    QFile switchFile(files.filePath(QStringLiteral("razvoj.txt")));
    ASSERT_TRUE(switchFile.open(QIODevice::WriteOnly));
    switchFile.close();
    const struct {
        QString setting;
        bool shown;
    } cases[] = {{switchFile.fileName(), true}, {files.filePath(QStringLiteral("nema.txt")), false}};
    for (const auto &k : cases) {
        // Stored before the browser opens, so that the toolbar is built with the setting in place.
        QSettings().setValue(QStringLiteral("Developer/gridCodeSwitch"), k.setting);
        openBrowser();
        EXPECT_EQ(browser->datatoolbar->button(QStringLiteral("newreport"))->isVisible(), k.shown) << str(k.setting);
        QTest::mouseClick(browser->datatoolbar->button(QStringLiteral("izlaz")), Qt::LeftButton);
        browser.reset();
        // Checked in each round, so a copy left over from the first browser could not slip into
        // the second.
        EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("art")}) << "the copy ended with the browser";
    }
    // QSettings outlives the test, so the key is removed or later tests would see the switch.
    QSettings().remove(QStringLiteral("Developer/gridCodeSwitch"));
}

// Without a current cursor the browser says so, opens nothing and makes no copy.
TEST_P(DataBrowserTest, WithoutACurrentCursorItSaysSoAndOpensNothing)
{
    // Leaves no alias selected while "art" stays open, so the browser must go by the selection and
    // not by what is open.
    session.select(QString());
    auxui::databrowser none;
    none.init();
    EXPECT_FALSE(none.isVisible());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Nema otvorene tabele za pregled.")});
    EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("art")});
    // An empty alias shows that no copy was named, in line with the unchanged list of aliases.
    EXPECT_TRUE(none.ctable.isEmpty());
}

// Runs each TEST_P above once per engine; GetParam() goes into the screenshot's name, so the runs
// do not overwrite each other's picture.
DBTEST_ON_BOTH_ENGINES(DataBrowserTest);
