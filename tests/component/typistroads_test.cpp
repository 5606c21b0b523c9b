// The roads of a typist through a table component's browse and edit windows, driven by real key
// and mouse events: what was typed must reach the right row of the table, stay in the editor when
// the save is refused, and never be reported as saved when it was not.

#include "apptestsupport.h"

#include "component/appcmdbars.h"
#include "component/xgrdstd2.h"

#include <QAbstractButton>
#include <QPointer>

using namespace apptest;

namespace {

// Used by the factory and by the registration in SetUp, so that both speak of the same module.
const QString kTypistModule = QStringLiteral("test_osobe_unos");

/// The `osobe` library with an edit view of three fields: a name, an amount and a date.
class unosfactory : public osobefactory {
public:
    explicit unosfactory(QObject *parent = nullptr) : osobefactory(parent) { modulename = kTypistModule; }
};

// Text, number and date are read from typing in different ways, so one box of each kind is enough
// for the tests below. All three are bound to columns of the cursor ca__osobe.
class unoseditorview : public component::editorview {
public:
    explicit unoseditorview(QWidget *parent = nullptr) : component::editorview(parent)
    {
        // Boxes 24 high at 10, 40 and 70 leave 6 pixels between them, and the last ends at 94,
        // within the height of 120.
        prezime = field(QStringLiteral("txtprezime"), QStringLiteral("ca__osobe.prezime"), 10);
        iznos = field(QStringLiteral("txtiznos"), QStringLiteral("ca__osobe.iznos"), 40);
        rodjen = field(QStringLiteral("txtrodjen"), QStringLiteral("ca__osobe.rodjen"), 70);
        resize(300, 120);
    }
    component::xtxtstd2 *prezime = nullptr;
    component::xtxtstd2 *iznos = nullptr;
    component::xtxtstd2 *rodjen = nullptr;

private:
    // Makes a box as a child of the view, which therefore deletes it. The source is set before
    // Init, so Init finds the binding in place.
    component::xtxtstd2 *field(const QString &name, const QString &source, int top)
    {
        auto *box = new component::xtxtstd2(this);
        box->setObjectName(name);
        box->ControlSource = source;
        box->Init();
        box->setGeometry(10, top, 280, 24);
        return box;
    }
};

} // namespace

// SetUp registers the module but opens no window: each test opens its own viewer, so it can first
// change the table, for example empty it.
class TypistRoads : public AppComponentTest {
protected:
    void SetUp() override
    {
        AppComponentTest::SetUp();
        if (HasFatalFailure()) return;
        component::registertablecomponent<unosfactory, unoseditorview>(kTypistModule);
    }

    std::unique_ptr<browser> openViewer() { return openViewerOf<unosfactory>(); }
    // Gives null for a null editor and for a view of another class. Most tests use the result
    // directly, so they check the editor first.
    static unoseditorview *viewOf(component::editorcontroler *editor)
    {
        return editor ? dynamic_cast<unoseditorview *>(editor->view()) : nullptr;
    }
    /// Presses Ctrl+I (EDIT) or Ctrl+N (NEW) in the viewer and hands over the editor it opened;
    /// the test owns it, so that it goes before the viewer.
    std::unique_ptr<component::editorcontroler> openEditor(browser &viewer, Qt::Key key)
    {
        keyAt(viewer, key, Qt::ControlModifier);
        return std::unique_ptr<component::editorcontroler>(
            editorOf(viewer, key == Qt::Key_N ? QStringLiteral("new") : QStringLiteral("edit")));
    }
    QString storedName(int key)
    {
        const auto r = rows(QStringLiteral("SELECT prezime FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key)});
        return r.empty() ? QStringLiteral("<none>") : engine::rtrim(r[0][0].toText());
    }
    // The condition is put into the statement as it stands, so the test must write valid SQL;
    // without one all rows are counted. If the query returns nothing the result is -1, which no
    // real count can equal.
    int count(const QString &where = QStringLiteral("1=1"))
    {
        const auto r = rows(QStringLiteral("SELECT COUNT(*) FROM osobe WHERE ") + where);
        return r.empty() ? -1 : int(r[0][0].toNumber());
    }
    QString log() const { return (reported + questions).join(QLatin1Char('\n')); }
};

TEST_P(TypistRoads, EscWithChangesAsksAndEachAnswerDoesWhatItSays)
{
    // The answer 1 saves and closes, 2 closes without saving, and 3 stores nothing and goes back
    // to the open window.
    struct Case {
        int answer;
        bool stored;
        bool open;
    } cases[] = {{1, true, false}, {2, false, false}, {3, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        auto viewer = openViewer();
        ASSERT_TRUE(viewer);
        // Read anew for each case, because the first one leaves a row behind in the table.
        const int rowsBefore = count();
        keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
        // Watches the window while owner holds it: after the closing cases the QPointer shows
        // whether the window has deleted itself.
        QPointer<component::editorcontroler> editor = editorOf(*viewer, QStringLiteral("new"));
        ASSERT_TRUE(editor) << log().toStdString();
        // Takes the window over so that an assertion that leaves the test early still deletes it,
        // and does so before the viewer goes.
        std::unique_ptr<QWidget> owner(editor.data());
        unoseditorview *view = viewOf(editor);
        ASSERT_TRUE(view);
        // Gives Esc1, Esc2 and Esc3, so the count by name below finds only the row of its own
        // case.
        const QString name = QStringLiteral("Esc%1").arg(c.answer);
        typeInto(view->prezime, name);
        answer = c.answer;
        questions.clear();
        key(view->prezime, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(questions.size(), 1) << log().toStdString();
        EXPECT_EQ(count(QStringLiteral("prezime = '") + name + QStringLiteral("'")), c.stored ? 1 : 0) << log().toStdString();
        // The count by name would miss a blank or doubtful extra row; the total does not.
        EXPECT_EQ(count(), rowsBefore + (c.stored ? 1 : 0));
        if (!c.open) {
            // A window that has closed may be about to delete itself, so the owner lets go before
            // the pending deletions run. Otherwise it would be deleted twice.
            owner.release();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(!editor || !editor->isVisible());
        } else {
            ASSERT_TRUE(editor);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(view->prezime->text(), name);
            EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* ")));
        }
        if (c.stored) {
            // After a save the viewer must stand on the new row, not just have it somewhere in the
            // list.
            EXPECT_EQ(engine::rtrim(cursorOf(*viewer)->value(QStringLiteral("prezime"))->toText()), name);
        }
    }
}

TEST_P(TypistRoads, SaveButtonClickedWhileTheBoxHasTheFocusSavesWhatWasTyped)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int key0 = currentKey(*viewer);
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_I);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor) << log().toStdString();
    unoseditorview *view = viewOf(editor);
    typeInto(view->prezime, QStringLiteral("Klik"));
    auto *save = editor->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdsave"));
    ASSERT_TRUE(save);
    // The test does nothing between the typing and the click, so the save itself has to bring the
    // text from the box to the row.
    click(save);
    EXPECT_EQ(storedName(key0), QStringLiteral("Klik")) << log().toStdString();
    EXPECT_FALSE(editor->windowTitle().startsWith(QStringLiteral("* ")));
    // Saving must not move the viewer to another row.
    EXPECT_EQ(currentKey(*viewer), key0);
}

TEST_P(TypistRoads, AmountWithThousandsPointsAndDecimalCommaIsStoredAsTyped)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int key0 = currentKey(*viewer);
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_I);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor);
    unoseditorview *view = viewOf(editor);
    // Points group the thousands and the comma begins the decimals, so "1.234,56" is 1234.56 and
    // "1234,5" without points is 1234.5. Each save overwrites the one before, and "7" must stay
    // last: the refusals below expect 7.0 to be still stored.
    struct Case {
        const char *typed;
        double stored;
    } cases[] = {{"1.234,56", 1234.56}, {"1234,5", 1234.5}, {"-12.345.678,9", -12345678.9}, {"7", 7.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(view->iznos, QString::fromUtf8(c.typed));
        key(view->iznos, Qt::Key_S, Qt::ControlModifier);
        const auto r = rows(QStringLiteral("SELECT iznos FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key0)});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_DOUBLE_EQ(r[0][0].toNumber(), c.stored) << log().toStdString();
    }
    // Points out of their places are no thousands points: the save is refused, nothing is
    // guessed, what was typed stays.
    for (const char *unreadable : {"12.5", "1.23,4", "-"}) {
        SCOPED_TRACE(unreadable);
        typeInto(view->iznos, QString::fromUtf8(unreadable));
        key(view->iznos, Qt::Key_S, Qt::ControlModifier);
        const auto r = rows(QStringLiteral("SELECT iznos FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key0)});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_DOUBLE_EQ(r[0][0].toNumber(), 7.0);
        EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* ")));
        EXPECT_FALSE(view->iznos->valueisvalid);
        EXPECT_EQ(view->iznos->text(), QString::fromUtf8(unreadable));
    }
}

TEST_P(TypistRoads, SaveWhileAnotherSessionChangedTheRowIsRefusedAndKeepsWhatWasTyped)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int key0 = currentKey(*viewer);
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_I);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor);
    unoseditorview *view = viewOf(editor);
    // Has to come after the editor has opened: opened later, it would load "Drugi" and there would
    // be no conflict to refuse.
    run(QStringLiteral("UPDATE osobe SET prezime = 'Drugi' WHERE uq_id = ?"), {engine::Value::integer(key0)});
    typeInto(view->prezime, QStringLiteral("Moj"));
    reported.clear();
    key(view->prezime, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedName(key0), QStringLiteral("Drugi"));
    EXPECT_EQ(view->prezime->text(), QStringLiteral("Moj"));
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* ")));
    // The list is not cleared earlier in this test, so the count also shows that opening and
    // typing asked nothing.
    ASSERT_EQ(questions.size(), 1) << "the refusal is told";
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Podaci nisu spremljeni: drugi korisnik"))) << questions[0].toStdString();
    // Closed without saving and opened again, the editor shows the stored row, and the same
    // typing then saves.
    answer = 2;
    key(view->prezime, Qt::Key_Escape);
    // The closed window may delete itself, so the owner gives it up first and takes the next one
    // further down.
    owner.release();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
    editor = editorOf(*viewer, QStringLiteral("edit"));
    ASSERT_TRUE(editor);
    owner.reset(editor);
    // The old view belonged to the window just left, so it must be fetched from the new one.
    view = viewOf(editor);
    EXPECT_EQ(view->prezime->text(), QStringLiteral("Drugi"));
    typeInto(view->prezime, QStringLiteral("Moj"));
    // Drops the refusal and the question from Escape, so that the list being empty afterwards
    // speaks of this save alone.
    questions.clear();
    key(view->prezime, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedName(key0), QStringLiteral("Moj")) << log().toStdString();
    EXPECT_TRUE(questions.isEmpty()) << log().toStdString();
}

TEST_P(TypistRoads, DeletingARowAnotherSessionDeletedAlready)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int key0 = currentKey(*viewer);
    // Removed past the viewer, which still shows the row and stands on it when Ctrl+B comes.
    run(QStringLiteral("DELETE FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key0)});
    // Counted after the row has gone, so the number must stay the same: one less would mean that a
    // neighbouring row was deleted in its place.
    const int before = count();
    keyAt(*viewer, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count(), before) << "no other row goes";
    EXPECT_NE(currentKey(*viewer), key0) << "the viewer no longer shows the row";
    // The viewer must show as many rows as the table holds, so the row that vanished may not
    // linger in its list.
    EXPECT_EQ(shown(*cursorOf(*viewer)).size(), before);
}

TEST_P(TypistRoads, OnAnEmptyListCtrlIOpensNoEditorToTypeIntoAndCtrlNStoresTheTyping)
{
    // An editor opened on no row would take the typing and report it saved with nothing stored.
    run(QStringLiteral("DELETE FROM osobe"));
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    std::unique_ptr<component::editorcontroler> edited = openEditor(*viewer, Qt::Key_I);
    // Not expected to run. If an editor does open, the steps of a user are carried through to the
    // save, so that the failure message can tell the row count, the caption and what was reported.
    if (edited) {
        typeInto(viewOf(edited.get())->prezime, QStringLiteral("Klik"));
        click(edited->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdsave")));
        ADD_FAILURE() << "an editor opened on no row; after its save " << count() << " rows, caption \""
                      << edited->windowTitle().toStdString() << "\", told: " << log().toStdString();
        // The unwanted editor goes before the NEW part below, so that it does not disturb it.
        edited.reset();
    }
    EXPECT_TRUE(questions.isEmpty()) << log().toStdString();
    EXPECT_EQ(count(), 0);

    // NEW needs no current row, so it must work on the same empty list where EDIT opened nothing.
    std::unique_ptr<component::editorcontroler> added = openEditor(*viewer, Qt::Key_N);
    ASSERT_TRUE(added) << log().toStdString();
    typeInto(viewOf(added.get())->prezime, QStringLiteral("Klik"));
    auto *save = added->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdsave"));
    ASSERT_TRUE(save);
    click(save);
    EXPECT_EQ(count(QStringLiteral("prezime = 'Klik'")), 1) << log().toStdString();
    EXPECT_FALSE(added->windowTitle().startsWith(QStringLiteral("* ")));
}

TEST_P(TypistRoads, EditorFollowsTheViewerOnlyWhileItHoldsNoChanges)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    const int first = currentKey(*viewer);
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_I);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor);
    unoseditorview *view = viewOf(editor);
    typeInto(view->prezime, QStringLiteral("Prvi"));
    // The viewer moves to another row while the editor holds the unsaved "Prvi".
    clickRow(*grid, 2);
    const int second = currentKey(*viewer);
    ASSERT_NE(second, first);
    EXPECT_EQ(view->prezime->text(), QStringLiteral("Prvi")) << "the editor keeps its row";
    // The viewer now stands on second, so this shows that the save goes by the row the editor
    // holds and not by the viewer's current one.
    key(view->prezime, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedName(first), QStringLiteral("Prvi")) << log().toStdString();
    EXPECT_NE(storedName(second), QStringLiteral("Prvi"));
    // Without changes it follows.
    clickRow(*grid, 4);
    const int third = currentKey(*viewer);
    ASSERT_NE(third, first);
    typeInto(view->prezime, QStringLiteral("Treci"));
    key(view->prezime, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedName(third), QStringLiteral("Treci")) << log().toStdString();
    // The later typing went to third, so the name saved earlier must still be there.
    EXPECT_EQ(storedName(first), QStringLiteral("Prvi"));
}

TEST_P(TypistRoads, NewTwiceQuicklyLosesNothingAndStoresNoBlankRow)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int before = count();
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_N);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor);
    unoseditorview *view = viewOf(editor);
    typeInto(view->prezime, QStringLiteral("Jedan"));
    // The first of these meets the unsaved "Jedan" and the second a blank row. No Ctrl+S is
    // pressed for "Jedan", yet it must be in the table at the end.
    keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
    keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
    // The same view is used throughout, since NEW in an open window gives it an empty row rather
    // than a second window.
    EXPECT_EQ(view->prezime->text(), QString()) << "a new row to type into";
    typeInto(view->prezime, QStringLiteral("Dva"));
    key(view->prezime, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("prezime = 'Jedan'")), 1) << log().toStdString();
    EXPECT_EQ(count(QStringLiteral("prezime = 'Dva'")), 1);
    // One row for "Jedan" and one for "Dva"; a third would be the blank row left by the second
    // Ctrl+N.
    EXPECT_EQ(count(), before + 2) << "no blank row is stored";
    // NEW straight after a save: one blank row, which a second NEW keeps.
    keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
    keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
    typeInto(view->prezime, QStringLiteral("Tri"));
    key(view->prezime, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(count(), before + 3);
    // A blank name may be kept as NULL or as empty text, so both are looked for.
    EXPECT_EQ(count(QStringLiteral("prezime IS NULL OR prezime = ''")), 0);
}

TEST_P(TypistRoads, DateTypedDayMonthYearIsStoredAndAnImpossibleDateIsRefused)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int key0 = currentKey(*viewer);
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_I);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor);
    unoseditorview *view = viewOf(editor);
    // The day comes first: this is 7 March, which a reading with the month first would turn into 3
    // July. Both numbers are valid months, so a mix-up would show only in the stored date.
    typeInto(view->rodjen, QStringLiteral("07.03.1975"));
    key(view->rodjen, Qt::Key_S, Qt::ControlModifier);
    auto r = rows(QStringLiteral("SELECT rodjen FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key0)});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toDate(), QDate(1975, 3, 7)) << log().toStdString();

    // In turn: a day that February lacks, a day above 31, a month above 12, and a letter within
    // the day. None may be rolled over to a neighbouring date, such as 31 February to 3 March.
    for (const char *impossible : {"31.02.1975", "32.01.1980", "15.13.1990", "1a.01.1990"}) {
        SCOPED_TRACE(impossible);
        typeInto(view->rodjen, QString::fromUtf8(impossible));
        key(view->rodjen, Qt::Key_S, Qt::ControlModifier);
        r = rows(QStringLiteral("SELECT rodjen FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key0)});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0][0].toDate(), QDate(1975, 3, 7)) << "the stored date is kept";
        EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* "))) << "the save is refused";
        EXPECT_FALSE(view->rodjen->valueisvalid);
        EXPECT_EQ(view->rodjen->text(), QString::fromUtf8(impossible)) << "what was typed stays";
    }
}

TEST_P(TypistRoads, ANumberTooWideOrAnImpossibleDateIsRefusedRedAndTheSaveSaysWhy)
{
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    const int key0 = currentKey(*viewer);
    std::unique_ptr<component::editorcontroler> owner = openEditor(*viewer, Qt::Key_I);
    component::editorcontroler *editor = owner.get();
    ASSERT_TRUE(editor);
    unoseditorview *view = viewOf(editor);
    // Stores a known pair first, so each refusal below can be checked against the same row.
    typeInto(view->iznos, QStringLiteral("1,00"));
    typeInto(view->rodjen, QStringLiteral("07.03.1975"));
    key(view->rodjen, Qt::Key_S, Qt::ControlModifier);
    auto storedRow = [&] {
        const auto r = rows(QStringLiteral("SELECT iznos, rodjen FROM osobe WHERE uq_id = ?"), {engine::Value::integer(key0)});
        return r.size() == 1 ? QString::number(r[0][0].toNumber(), 'f', 2) + QLatin1Char(' ') + engine::dateText(r[0][1].toDate())
                             : QStringLiteral("<none>");
    };
    ASSERT_EQ(storedRow(), QStringLiteral("1.00 07.03.1975")) << log().toStdString();
    const struct {
        component::xtxtstd2 *box;
        const char *typed;
        const char *says;
    } refused[] = {
        {view->iznos, "1234567890123,45", "broj 1234567890123,45 ne stane u polje IZNOS"}, // N(12,2): nine digits
        {view->iznos, "1.000.000.000", "ne stane u polje IZNOS"},
        {view->rodjen, "30.02.2024", "\"30.02.2024\" nije postojeći datum"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        typeInto(r.box, QString::fromUtf8(r.typed));
        // Cleared before each save, so the single message counted below belongs to this refusal.
        questions.clear();
        key(r.box, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(storedRow(), QStringLiteral("1.00 07.03.1975")) << "the database is unchanged";
        EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* "))) << "the save is refused";
        EXPECT_FALSE(r.box->valueisvalid);
        EXPECT_EQ(r.box->ForeColor, component::statecolour::Red);
        EXPECT_EQ(r.box->text(), QString::fromUtf8(r.typed)) << "what was typed stays";
        ASSERT_EQ(questions.size(), 1) << log().toStdString();
        EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Podaci nisu spremljeni: "))) << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(QString::fromUtf8(r.says))) << questions[0].toStdString();
        // Leaving the box keeps the typing to be mended.
        view->prezime->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(r.box->text(), QString::fromUtf8(r.typed));
        // Emptied so that this entry's refused text is out of the way of the next one; the next
        // message must be about the next typing only.
        typeInto(r.box, QStringLiteral(""));
    }
    // Both boxes are filled again, as the loop has left them empty. Nine digits and two decimals
    // just fit, and 29 February exists in 2024, so these are the nearest valid neighbours of the
    // refused values.
    typeInto(view->iznos, QStringLiteral("999.999.999,99"));
    typeInto(view->rodjen, QStringLiteral("29.02.2024"));
    questions.clear();
    key(view->rodjen, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(questions.isEmpty()) << log().toStdString();
    EXPECT_EQ(storedRow(), QStringLiteral("999999999.99 29.02.2024")) << "the widest number that fits is stored";
}

// Runs each test above once for each engine, so a statement written in a test has to be understood
// by both.
COMPONENT_TEST_ON_BOTH_ENGINES(TypistRoads);

