/*
 * Drives the record toolbar and the data toolbar with simulated mouse clicks and checks what
 * reaches the cursor, the stored table, the dialogs and the host form. The database fixture stores
 * three rows, opens them as the alias rt_art and installs a dialog answerer that logs each message
 * in `asked` and returns `answer`, so a test sets `answer` before it clicks. A second connection
 * plays another workstation: it changes a row the alias has already read, which makes the next
 * delete fail. The data toolbar needs no database, only a form that logs the calls made on it.
 */
#include "../shell/schematestsupport.h"
#include "screenshot.h"

#include "auxui/recordtoolbar.h"
#include "base/appset.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "printing/currentprinter.h"
#include "shell/classregistry.h"
#include "shell/dialoganswerer.h"
#include "shell/tableaccess.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using engine::Value;

const char *kTable = R"(
TABLE rt_art
uq_id I NOT NULL
sifra C(6)
naziv C(20)
kol N(10,2)
KEY uq_id
)";

std::string str(const QString &s) { return s.toStdString(); }

/// Three stored rows opened as a write-back alias, and a record toolbar in a window over them.
class RecordToolbarTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this check keeps the
        // rest from running on a half-built schema.
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTable));
        if (HasFatalFailure()) return;
        for (const char *sifra : {"A1", "B2", "C3"}) {
            // A failed nextKey becomes key 0 here instead of stopping the set-up.
            const qint64 key = conn.nextKey(QStringLiteral("rt_art"), QStringLiteral("uq_id")).value_or(0);
            run(QStringLiteral("INSERT INTO rt_art (uq_id, sifra, naziv, kol) VALUES (?, ?, 'artikl', 1)"),
                {Value::integer(key), Value::text(QString::fromLatin1(sifra))});
        }
        // DBOpenAlias takes no session argument, so the guard over `session` comes first; art()
        // then finds the alias in that session.
        guard = std::make_unique<engine::SessionGuard>(session);
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!rt_art"), QStringLiteral("rt_art")));
        previousConnection = base::oappset().connection;
        base::oappset().connection = &conn;
        // The lambda holds `this`, so TearDown has to put the previous answerer back before the
        // fixture goes away.
        previous = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return answer;
        });
        window.setLayout(new QVBoxLayout);
        bar = new auxui::rtool(&window);
        window.layout()->addWidget(bar);
        bar->ctable = QStringLiteral("rt_art");
        window.resize(300, 60);
        window.show();
    }
    // Undoes SetUp: the process-wide answerer, connection and class registration first, then the
    // aliases while the guard is still held, then the guard and the second connection, and the
    // base class last. It runs after every test, also after those that never registered rt_edit or
    // opened `other`.
    void TearDown() override
    {
        shell::setDialogAnswerer(previous);
        base::oappset().connection = previousConnection;
        shell::ClassRegistry::remove(QStringLiteral("auxui"), QStringLiteral("rt_edit"));
        session.closeAll();
        guard.reset();
        other.close();
        AppSchemaTest::TearDown();
    }
    // The pointer is dereferenced unchecked, so call this only while rt_art is open.
    engine::Cursor &art() { return *session.cursor(QStringLiteral("rt_art")); }
    // Counts through SQL rather than the cursor, so it tells what was really written. A failed
    // query gives -1, which cannot be mistaken for an emptied table's 0.
    int storedCount()
    {
        const auto rows = conn.query(QStringLiteral("SELECT COUNT(*) FROM rt_art"));
        return rows && !rows->rows.empty() ? int(rows->rows[0][0].toInteger()) : -1;
    }
    void rightClick(const QString &name)
    {
        QTest::mouseClick(bar->button(name), Qt::RightButton);
    }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    engine::Connection other;
    engine::Watch<engine::Connection> previousConnection;
    shell::DialogAnswerer previous;
    QStringList asked;
    // 2 stands for " Da " and 1 for " Ne "; the default therefore confirms every question.
    int answer = 2;
    QWidget window;
    auxui::rtool *bar = nullptr;
};

} // namespace

// The defaults are in the new row when the edit form opens; a default naming no field, or an
// expression that does not parse, refuses the add and says which entry.
TEST_P(RecordToolbarTest, DefaultsFillTheNewRowBeforeTheEditFormAndAWrongOneRefusesTheAdd)
{
    QStringList seen;
    // The factory reads the current row at the moment the form is created, so `seen` proves the
    // defaults were already in place. The zero timer accepts the dialog as soon as an event loop
    // runs; without it a modal form would hold up the click for good.
    shell::ClassRegistry::addWidget(QStringLiteral("auxui"), QStringLiteral("rt_edit"), [this, &seen](QWidget *parent) -> QWidget * {
        seen << engine::rtrim(art().value(QStringLiteral("sifra"))->toText()) + QLatin1Char('/')
                    + QString::number(art().value(QStringLiteral("kol"))->toNumber());
        auto *d = new QDialog(parent);
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    bar->ceditform = QStringLiteral("rt_edit");
    // The empty piece between the two semicolons is skipped, 2*3.5 is evaluated to 7, and the text
    // after the second equals sign is dropped. The row therefore reads N1/7 and no message
    // appears.
    bar->cdefaultvalue = QStringLiteral("sifra='N1';;kol=2*3.5=ignored");
    QTest::mouseClick(bar->button(QStringLiteral("add")), Qt::LeftButton);
    EXPECT_EQ(seen, QStringList{QStringLiteral("N1/7")});
    EXPECT_EQ(art().visibleCount(), 4);
    EXPECT_TRUE(asked.isEmpty()) << str(asked.join('|'));
    saveScreenshot(window, QStringLiteral("rtool"));

    struct Case { QString defaults; QString named; };
    // In the first case sifra='N2' is valid and only the second entry fails, so a partly filled
    // row must go too. The last case parses but gives text to a numeric field.
    for (const Case &k : {Case{QStringLiteral("sifra='N2';nema=1"), QStringLiteral("\"nema=1\"")},
                          Case{QStringLiteral("kol=(2"), QStringLiteral("\"kol=(2\"")},
                          Case{QStringLiteral("kol='tekst'"), QStringLiteral("\"kol='tekst'\"")}}) {
        SCOPED_TRACE(str(k.defaults));
        asked.clear();
        bar->cdefaultvalue = k.defaults;
        QTest::mouseClick(bar->button(QStringLiteral("add")), Qt::LeftButton);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(k.named)) << str(asked[0]);
        // Four is the three stored rows plus N1 from the add above.
        EXPECT_EQ(art().visibleCount(), 4) << "the refused row is taken back";
        EXPECT_EQ(seen.size(), 1) << "no edit form";
    }
    // Without an edit form the row is only appended.
    bar->ceditform.clear();
    bar->cdefaultvalue = QStringLiteral("sifra='N3'");
    QTest::mouseClick(bar->button(QStringLiteral("add")), Qt::LeftButton);
    EXPECT_EQ(art().visibleCount(), 5);
    EXPECT_EQ(engine::rtrim(art().value(QStringLiteral("sifra"))->toText()), QStringLiteral("N3"));
}

// A right click on delete empties the table only with ldeleteall set and the question confirmed.
// The rounds go from switch off, to answered no, to a conflict that undoes everything, to a delete
// that succeeds.
TEST_P(RecordToolbarTest, DeleteAllOnlyWithItsSwitchAndInOneTransaction)
{
    rightClick(QStringLiteral("delete"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(storedCount(), 3);

    bar->ldeleteall = true;
    answer = 1; // " Ne "
    rightClick(QStringLiteral("delete"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Sigurni ste da želite obrisati sve zapise ?")});
    EXPECT_EQ(storedCount(), 3);

    // Another workstation changes the last row: deleting it is a conflict, and the rows deleted
    // before it come back too.
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE rt_art SET naziv = 'tuđe' WHERE sifra = 'C3'"))) << str(other.lastError());
    answer = 2;
    asked.clear();
    rightClick(QStringLiteral("delete"));
    // The first message is the question, the second the report of the failure.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith(QStringLiteral("Zapisi nisu obrisani"))) << str(asked[1]);
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(art().visibleCount(), 3);
    // No row may stay marked as pending, or a later write of the alias could carry the failed
    // delete along.
    EXPECT_TRUE(art().pendingRows().empty());

    // Read afresh, the delete of every row goes through.
    ASSERT_TRUE(shell::tableRequery(QStringLiteral("rt_art")));
    asked.clear();
    rightClick(QStringLiteral("delete"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(art().visibleCount(), 0);
}

TEST_P(RecordToolbarTest, ARefusedDeleteIsSaidAndTheRowComesBack)
{
    // The pointer must stand on A1, the row the other connection changes, or there would be no
    // conflict.
    art().goTop();
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE rt_art SET kol = 9 WHERE sifra = 'A1'"))) << str(other.lastError());
    QTest::mouseClick(bar->button(QStringLiteral("delete")), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Sigurni ste da želite obrisati zapis ?"));
    EXPECT_TRUE(asked[1].startsWith(QStringLiteral("Zapis nije obrisan."))) << str(asked[1]);
    EXPECT_EQ(art().visibleCount(), 3);
    EXPECT_FALSE(art().isDeleted(art().recno()));
    EXPECT_TRUE(art().pendingRows().empty());
    EXPECT_EQ(storedCount(), 3);

    // A delete that is answered " Ne " deletes nothing; one answered " Da " reaches the table.
    answer = 1;
    // Moves off A1, whose copy in the alias is still out of date, so the confirmed delete below
    // meets no conflict and the count drops from 3 to 2.
    art().goBottom();
    QTest::mouseClick(bar->button(QStringLiteral("delete")), Qt::LeftButton);
    EXPECT_EQ(storedCount(), 3);
    answer = 2;
    QTest::mouseClick(bar->button(QStringLiteral("delete")), Qt::LeftButton);
    EXPECT_EQ(storedCount(), 2);
}

TEST_P(RecordToolbarTest, PrintRightClickChoosesThePrinterAndACancelKeepsIt)
{
    // This is a reference to a chooser shared by the toolbars, so assigning to it replaces the
    // chooser itself; `saved` is a copy for putting it back.
    auto &chooser = auxui::rtool::printerChooser();
    const auto saved = chooser;
    const QString before = printing::currentPrinter();
    // An empty optional stands for a cancelled choice and must leave the current printer alone.
    chooser = [](QWidget *) -> std::optional<QString> { return std::nullopt; };
    rightClick(QStringLiteral("print"));
    EXPECT_EQ(printing::currentPrinter(), before);
    chooser = [](QWidget *) -> std::optional<QString> { return QStringLiteral("Ured_laser"); };
    rightClick(QStringLiteral("print"));
    EXPECT_EQ(printing::currentPrinter(), QStringLiteral("Ured_laser"));
    // The expectations above do not end the test when they fail, so the printer and the chooser
    // are restored in either case.
    printing::setCurrentPrinter(before);
    chooser = saved;
    // Its left click runs the embedding form's hook.
    int printed = 0;
    bar->recordprint = [&] { ++printed; };
    QTest::mouseClick(bar->button(QStringLiteral("print")), Qt::LeftButton);
    EXPECT_EQ(printed, 1);
}

DBTEST_ON_BOTH_ENGINES(RecordToolbarTest);

namespace {

/// A form and a form set that record the methods the data toolbar calls on them.
class CallRecorder : public QMainWindow {
    Q_OBJECT
public:
    QStringList calls;
    // Q_INVOKABLE enters the methods in the meta-object, where they can be called by name. Each
    // one logs its own name, so `calls` shows both which ran and in what order.
    Q_INVOKABLE void prvi() { calls << QStringLiteral("prvi"); }
    Q_INVOKABLE void predhodni() { calls << QStringLiteral("predhodni"); }
    Q_INVOKABLE void sljedeci() { calls << QStringLiteral("sljedeci"); }
    Q_INVOKABLE void nazad() { calls << QStringLiteral("nazad"); }
    Q_INVOKABLE void naprijed() { calls << QStringLiteral("naprijed"); }
    Q_INVOKABLE void filter() { calls << QStringLiteral("filter"); }
    Q_INVOKABLE void trazi() { calls << QStringLiteral("trazi"); }
    Q_INVOKABLE void copytoclipboard() { calls << QStringLiteral("copytoclipboard"); }
};

} // namespace

TEST(DataToolbar, ButtonsCallTheFormOrTheFormSet)
{
    CallRecorder form;
    auto *bar = new auxui::tbar(&form);
    form.resize(600, 300);
    form.show();
    form.activateWindow();
    // The test never adds the bar to the window itself; building it with the form as parent has to
    // dock it at the top.
    EXPECT_EQ(form.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Zahvat"));
    EXPECT_FALSE(bar->button(QStringLiteral("newreport"))->isVisible());
    EXPECT_TRUE(bar->button(QStringLiteral("prvi"))->isVisible());
    EXPECT_EQ(bar->button(QStringLiteral("naprijed"))->toolTip(), QStringLiteral("Slijedeći zapis"));
    saveScreenshot(form, QStringLiteral("tbar"));
    const QStringList pressed = {QStringLiteral("nazad"), QStringLiteral("naprijed"), QStringLiteral("trazi"), QStringLiteral("copy")};
    struct Case { bool host; QStringList calls; };
    // The same four buttons are pressed in both cases. Without a form set, nazad, naprijed and
    // trazi call predhodni, sljedeci and filter; with one they call the methods of their own
    // names, and copy calls nothing, so four presses leave three entries.
    for (const Case &k : {Case{false, {QStringLiteral("predhodni"), QStringLiteral("sljedeci"), QStringLiteral("filter"), QStringLiteral("copytoclipboard")}},
                          Case{true, {QStringLiteral("nazad"), QStringLiteral("naprijed"), QStringLiteral("trazi")}}}) {
        SCOPED_TRACE(k.host);
        form.calls.clear();
        bar->lhostformset = k.host;
        for (const QString &b : pressed) QTest::mouseClick(bar->button(b), Qt::LeftButton);
        EXPECT_EQ(form.calls, k.calls);
    }
}

#include "recordtoolbar_test.moc"
