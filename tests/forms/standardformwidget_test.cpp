/*
 * Checks a standard form from the outside, by sending keys to the controls of an MDI window and by
 * running tasks against a real table. FixtureWindow builds the window and delivers key presses;
 * StandardFormDbTest puts it over the table frm_head, opened in the form's own data session. The
 * database tests compare two views of a row: head() reads the form's cursor with its unsaved
 * edits, while stored() asks the database through SQL. openTable() has to run before head() is
 * used.
 */
#include "lookupedit.h"
#include "recordingform.h"

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "forms/standardformwidget.h"
#include "shell/tableaccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }
std::string str(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

/// The fixture window: a standard form with a lookup text box and a grid, in an MDI area.
struct FixtureWindow {
    // Root of the widget tree: the sub-window belongs to the area, and the widget, edit and grid
    // hang below it. Declared first, so it is destroyed last, after the model.
    QMdiArea area;
    RecordingForm *form = new RecordingForm;
    forms::StandardFormWidget *widget = new forms::StandardFormWidget(form);
    LookupEdit *edit = new LookupEdit;
    QTableView *grid = new QTableView;
    QStandardItemModel model{2, 2};
    QMdiSubWindow *sub = nullptr;

    FixtureWindow()
    {
        auto *layout = new QVBoxLayout(widget);
        layout->addWidget(edit);
        layout->addWidget(grid);
        grid->setModel(&model);
        sub = area.addSubWindow(widget);
        form->setCaption(QStringLiteral("Zaglavlja"));
        area.resize(600, 400);
        area.show();
        // setFocus() takes effect only in the active window, so press() depends on this.
        QApplication::setActiveWindow(&area);
    }
    /// Presses a key on a control, as the user would with the focus there.
    void press(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        target->setFocus();
        QApplication::processEvents();
        // sendEvent() delivers synchronously and takes no ownership, so the event can live on the
        // stack and its effect can be checked at once.
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &event);
    }
};

TEST(StandardFormWindow, KeysReachTheFormBeforeItsControls)
{
    FixtureWindow w;
    w.form->init();
    ASSERT_TRUE(w.sub->isVisible());

    w.press(w.edit, Qt::Key_F5);
    EXPECT_EQ(w.edit->lookups, 1);
    w.press(w.edit, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(w.edit->lookups, 1);

    // F7 opens the search dialog of a member form over a grid, never over a text box.
    RecordingFormset set;
    w.form->setFormset(&set);
    QObject *searchedGrid = nullptr;
    // The opener is static and this one captures a local by reference, so it must be cleared
    // before searchedGrid goes out of scope. Returning null means no dialog object comes out of
    // the call.
    forms::StandardForm::setSearchDialogOpener([&](forms::StandardForm &, QObject *grid) -> QObject * {
        searchedGrid = grid;
        return nullptr;
    });
    w.press(w.edit, Qt::Key_F7);
    EXPECT_EQ(searchedGrid, nullptr);
    w.press(w.grid, Qt::Key_F7);
    EXPECT_EQ(searchedGrid, w.grid);
    forms::StandardForm::setSearchDialogOpener({});
    w.press(w.grid, Qt::Key_F8);
    EXPECT_EQ(str(set.log), "FINDNEXT");
    // The formset was declared after the window and is destroyed before it, so the form must let
    // go of the pointer here.
    w.form->setFormset(nullptr);

    w.press(w.edit, Qt::Key_F2);
    EXPECT_EQ(str(w.form->messages), "Ispis još nije dostupan.");
}

// Column order matters: in the cursor opis has index 2 and iznos 3, counted from uq_id at 0. The
// two decimals of iznos turn the 12.345 of the first test into 12.35.
const char *kFixtureTable = R"(
TABLE frm_head
uq_id I NOT NULL
broj C(10)
opis C(40)
iznos N(12,2)
KEY uq_id
)";

/// The fixture window over a header table of its own on the application's schema.
class StandardFormDbTest : public AppSchemaTest {
protected:
    // An ASSERT in a called function leaves only that function, so fatal failures are tested for
    // after the base setup and again after the tables are added.
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kFixtureTable));
        if (HasFatalFailure()) return;
        base::appset().connection = &conn;
        window = std::make_unique<FixtureWindow>();
        window->form->setCdatasource(QStringLiteral("frm_head"));
    }
    void TearDown() override
    {
        window.reset();
        base::appset();
        AppSchemaTest::TearDown();
    }
    void openTable()
    {
        // Makes the form's session the current one, so that the table opens where head() later
        // looks for it. init() follows once the cursor exists.
        engine::SessionGuard g(window->form->session());
        ASSERT_TRUE(shell::DBOpenAlias(conn, QStringLiteral("data!frm_head"), QStringLiteral("frm_head")));
        window->form->init();
    }
    engine::Cursor &head() { return *window->form->session().cursor(QStringLiteral("frm_head")); }
    // Reads past the cursor, so an unsaved edit does not show here. Indices differ from the
    // cursor: opis is 1 and iznos 2, as broj is not selected. A failed query counts as a test
    // failure and yields an empty list.
    std::vector<std::vector<Value>> stored()
    {
        const auto rs = conn.query(QStringLiteral("SELECT uq_id, opis, iznos FROM frm_head ORDER BY uq_id"));
        EXPECT_TRUE(rs.has_value()) << str(conn.lastError());
        return rs ? rs->rows : std::vector<std::vector<Value>>{};
    }
    QString title() const { return window->sub->windowTitle(); }

    std::unique_ptr<FixtureWindow> window;
};

TEST_P(StandardFormDbTest, AddEditSaveRevertAndDeleteThroughTheWindow)
{
    openTable();
    RecordingForm &form = *window->form;
    form.prepare = [](const QString &, engine::PropertyBag &rec) {
        rec.set(QStringLiteral("opis"), Value::text(QStringLiteral("novo zaglavlje")));
        rec.set(QStringLiteral("iznos"), Value::number(12.345));
    };
    form.exectask(QStringLiteral("NEW"));
    // The new row exists in the cursor only, with its key already assigned; the table stays empty
    // until SAVE, as stored() confirms below.
    ASSERT_EQ(head().recordCount(), 1);
    const qint64 key = head().value(0).toInteger();
    EXPECT_GT(key, 0);
    EXPECT_EQ(str(engine::rtrim(head().value(2).toText())), "novo zaglavlje");
    EXPECT_DOUBLE_EQ(head().value(3).toNumber(), 12.35);

    // Edited: marked in the caption, and the close box is refused with the reason.
    form.setLupdated(true);
    EXPECT_EQ(str(title()), "* Zaglavlja");
    window->sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(window->sub->isVisible());
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(str(form.messages), "Podaci su promijenjeni i nisu spremljeni. Spremite ih (Ctrl+W) ili odustanite (Esc).");
    form.messages.clear();

    form.log.clear();
    form.exectask(QStringLiteral("SAVE"));
    EXPECT_EQ(str(form.log), "beforesave:frm_head | aftersave:frm_head");
    auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInteger(), key);
    EXPECT_EQ(str(engine::rtrim(rows[0][1].toText())), "novo zaglavlje");
    EXPECT_EQ(str(title()), "Zaglavlja");

    // A vetoing before-hook writes nothing.
    form.log.clear();
    form.vetoes = {QStringLiteral("beforesave:frm_head")};
    ASSERT_TRUE(head().replace(QStringLiteral("opis"), Value::text(QStringLiteral("izmjena"))));
    form.setLupdated(true);
    form.exectask(QStringLiteral("SAVE"));
    // Neither the after-hook nor the failure hook follows a veto, and the form keeps its changed
    // mark, so the edit is still there to be reverted.
    EXPECT_EQ(str(form.log), "beforesave:frm_head");
    EXPECT_EQ(str(engine::rtrim(stored()[0][1].toText())), "novo zaglavlje");
    EXPECT_TRUE(form.lupdated());

    form.exectask(QStringLiteral("REVERT"));
    EXPECT_EQ(str(engine::rtrim(head().value(2).toText())), "novo zaglavlje");
    EXPECT_FALSE(head().hasPendingChanges());
    EXPECT_EQ(str(title()), "Zaglavlja");

    form.exectask(QStringLiteral("DELETE"));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(form.messages.isEmpty()) << str(form.messages);

    // Without unsaved changes the close box closes the window.
    window->sub->close();
    QApplication::processEvents();
    EXPECT_FALSE(window->sub->isVisible());
}

TEST_P(StandardFormDbTest, AFailedSaveKeepsTheRowMarkedAndSaysWhy)
{
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(conn.nextKey(QStringLiteral("frm_head"), QStringLiteral("uq_id")), i);
        run(QStringLiteral("INSERT INTO frm_head (uq_id, opis, iznos) VALUES (?, ?, 1)"),
            {Value::integer(i), Value::text(QStringLiteral("red %1").arg(i))});
    }
    openTable();
    RecordingForm &form = *window->form;
    ASSERT_TRUE(head().goTo(2));
    // Another workstation changes the row after the window read it.
    run(QStringLiteral("UPDATE frm_head SET opis = 'tuđa izmjena' WHERE uq_id = 2"));
    // The cursor still works from the row as it was read, 'red 2', so the save meets a stored row
    // that has changed meanwhile.
    ASSERT_TRUE(head().replace(QStringLiteral("opis"), Value::text(QStringLiteral("moja izmjena"))));
    form.setLupdated(true);
    form.exectask(QStringLiteral("SAVE"));
    // Earlier steps may have logged too, so only the last two entries are compared: with five
    // entries, mid(3) gives the fourth and fifth.
    EXPECT_EQ(str(form.log.mid(form.log.size() - 2)), "beforesave:frm_head | afterfailsave:frm_head");
    EXPECT_TRUE(form.lupdated());
    EXPECT_EQ(str(title()), "* Zaglavlja");
    EXPECT_EQ(head().recno(), 2);
    EXPECT_EQ(str(engine::rtrim(head().value(2).toText())), "moja izmjena");
    ASSERT_EQ(form.messages.size(), 1);
    EXPECT_TRUE(form.messages.front().startsWith(QStringLiteral("Podaci nisu spremljeni: "))) << str(form.messages.front());
    // The user reads why in Croatian; the engine's full text stays with the form.
    EXPECT_EQ(str(form.messages.front()), "Podaci nisu spremljeni: drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis.");
    EXPECT_TRUE(form.lastError().contains(QLatin1String("changed or deleted by another user"))) << str(form.lastError());
    EXPECT_EQ(str(engine::rtrim(stored()[1][1].toText())), "tuđa izmjena");
}

DBTEST_ON_BOTH_ENGINES(StandardFormDbTest);

} // namespace

