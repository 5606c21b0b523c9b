// The task protocol of the controller window and the data operations it runs in place,
// driven by the keys and buttons of a shown window.

#include "controllertestsupport.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace ctltest;
using engine::Value;

namespace {

// Runs tasks through exectask, keys and buttons of a shown window and reads the outcome from
// several sides: the opener's list of reports, the window's log of hook calls, the cursor and the
// stored table. The tests lean on five stored people, keys 1 to 5 in the order Horvat, Babić,
// Kovač, Novak, Jurić, so a move or a deletion can be checked by key or by name. Answers to
// questions are queued in answers before the key that leads to the question, and hooks and vetoes
// are set before the task they are to disturb.
class TaskProtocolTest : public ControllerTest {};
// A type of its own gives these tests their own suite name and their own instantiation at the end
// of the file; the state comes from ControllerTest in both suites.
class InPlaceTest : public ControllerTest {};

} // namespace

TEST_P(TaskProtocolTest, NamesAreTrimmedAndUpperCasedAndEveryTaskThatRanIsReportedOnce)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    Opener opener;
    // Linked before the first task, so that the report of SAVE is caught as well.
    opener.link(*w, QStringLiteral("edit"));

    w->exectask(QStringLiteral(" save "));
    w->exectask(QStringLiteral("movenext"));
    // A name the dispatch does not know does nothing and is still reported under that name.
    w->exectask(QStringLiteral("view"));
    // Comparing the whole list checks the spelling, the order and that no task was reported twice.
    EXPECT_EQ(opener.tasks, (QStringList{QStringLiteral("SAVE"), QStringLiteral("MOVENEXT"), QStringLiteral("VIEW")}));
    EXPECT_EQ(w->calls.filter(QStringLiteral("beforesave")).size(), 1);
    // The window starts on key 1 and MOVENEXT goes one row on, to 2; SAVE and VIEW leave the row
    // alone.
    EXPECT_EQ(currentKey(*w), 2);

    // This is the report of VIEW. It did nothing itself, so its ObjId still names the row that
    // MOVENEXT reached, key 2.
    const ParamRef last = opener.reports.back();
    EXPECT_EQ(last->ref(QStringLiteral("id")), w);
    EXPECT_EQ(last->value(QStringLiteral("key")).toText(), QStringLiteral("edit"));
    EXPECT_EQ(last->value(QStringLiteral("Alias")).toText(), OSOBE);
    EXPECT_EQ(last->object(QStringLiteral("ObjId"))->value(QStringLiteral("UQ_ID")).toInteger(), 2);
    // Between tasks the running flag and the task name must both be reset; a controller that still
    // counted as busy would drop the next request.
    EXPECT_FALSE(w->lintask());
    EXPECT_TRUE(w->ccurrenttaskname().isEmpty());
}

TEST_P(TaskProtocolTest, TheReportNamesTheAliasTheTaskparamsGiveWhileTheTaskWorksOnTheDefaultAlias)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    Opener opener;
    opener.link(*w, QStringLiteral("new"));
    auto params = ParamObject::create();
    params->set(QStringLiteral("Alias"), Value::text(QStringLiteral("X")));
    w->exectask(QStringLiteral("SAVE"), params);
    // The hook receives the default alias although the parameters say X: that name reaches the
    // report but does not steer the save.
    EXPECT_TRUE(w->calls.contains(QStringLiteral("beforesave ") + OSOBE));
    // An assertion, because reports[0] below needs an element to exist.
    ASSERT_EQ(opener.reports.size(), 1);
    EXPECT_EQ(opener.reports[0]->value(QStringLiteral("Alias")).toText(), QStringLiteral("X"));
    // No cursor of that alias: its ObjId holds nothing.
    EXPECT_TRUE(opener.reports[0]->object(QStringLiteral("ObjId"))->isEmpty());
}

TEST_P(TaskProtocolTest, ATaskAskedForWhileAnotherRunsIsDroppedWithoutAReport)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    Opener opener;
    opener.link(*w, QStringLiteral("edit"));
    // DELETE asks before it calls beforedelete. Without a Yes in the queue the hook would not run
    // and the nested request would not be made.
    answers = {kYes};
    // The request for RELOAD comes from inside DELETE, at a moment when the controller is surely
    // busy.
    w->onhook = [w](const QString &hook) {
        if (hook == QLatin1String("beforedelete")) w->exectask(QStringLiteral("RELOAD"));
    };
    w->exectask(QStringLiteral("DELETE"));
    EXPECT_EQ(opener.tasks, QStringList{QStringLiteral("DELETE")});
    EXPECT_TRUE(w->calls.filter(QStringLiteral("beforereload")).isEmpty());
    // Five people less one: the outer DELETE runs to its end, undisturbed by the request that was
    // dropped.
    EXPECT_EQ(namesInTable().size(), 4);
    // Once the task has ended the controller takes tasks again.
    w->exectask(QStringLiteral("RELOAD"));
    // DELETE and the second RELOAD make two reports; the RELOAD asked for inside the hook is not
    // made up for later.
    EXPECT_EQ(opener.tasks.size(), 2);
}

TEST_P(TaskProtocolTest, AFaultInsideATaskFailsItIsReportedOnceAndLeavesTheControllerIdle)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    Opener opener;
    opener.link(*w, QStringLiteral("edit"));
    typeText(w->testview()->prezime, QStringLiteral("Horvatić"));
    w->onhook = [](const QString &hook) {
        // The text of the exception is what the user gets to see, so it is compared word for word
        // below.
        if (hook == QLatin1String("beforesave")) throw std::runtime_error("pogreška u provjeri");
    };
    pressKey(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reported, QStringList{QStringLiteral("pogreška u provjeri")});
    // A fault counts as a refused save: the after-hook still runs and gets 0 as the result.
    EXPECT_TRUE(w->calls.contains(QStringLiteral("aftersave 0")));
    EXPECT_EQ(namesInTable().front(), QStringLiteral("Horvat"));
    // The mark stays because the typed name is still unsaved; the second save below depends on
    // that change being kept.
    EXPECT_TRUE(w->caption().startsWith(QStringLiteral("* ")));
    EXPECT_FALSE(w->lintask());
    // A failed task is reported to the opener like one that succeeded, and once.
    EXPECT_EQ(opener.tasks, QStringList{QStringLiteral("SAVE")});

    // The next save, without the fault, goes through.
    w->onhook = nullptr;
    pressKey(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(namesInTable().front(), QStringLiteral("Horvatić"));
    // The one entry is the fault of the first save; the second save adds none.
    EXPECT_EQ(reported.size(), 1);
}

TEST_P(TaskProtocolTest, ACallerLinkWithoutCallbackGetsNoReports)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    Opener opener;
    opener.link(*w, QStringLiteral("edit"), false);
    w->exectask(QStringLiteral("MOVELAST"));
    EXPECT_TRUE(opener.tasks.isEmpty());
    // The move itself takes place, to the last key, 5. What falls away is the report.
    EXPECT_EQ(currentKey(*w), 5);
}

// --- the mode table in place -----------------------------------------------------------------

TEST_P(InPlaceTest, TypingMarksTheWindowAndSaveOrRevertByKeyOrButtonEndsIt)
{
    struct Case {
        const char *name;
        std::function<void(TestWindow &)> finish;
        // Held as UTF-8 bytes because of the letter ć, hence the conversion with fromUtf8 in the
        // comparisons.
        const char *stored; // the first person's surname afterwards
    };
    // Two ways to save and two ways to revert. The saves must store the typed name, the reverts
    // must leave the old one.
    const Case cases[] = {
        {"Ctrl+S", [](TestWindow &w) { pressKey(&w, Qt::Key_S, Qt::ControlModifier); }, "Horvatić"},
        {"save button", [](TestWindow &w) { click(w.testview()->button("SAVE")); }, "Horvatić"},
        {"Ctrl+R", [](TestWindow &w) { pressKey(&w, Qt::Key_R, Qt::ControlModifier); }, "Horvat"},
        {"revert button", [](TestWindow &w) { click(w.testview()->button("REVERT")); }, "Horvat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The save cases leave Horvatić in the table. The name is put back before the window is
        // built, so that the window loads Horvat in each round.
        run(QStringLiteral("UPDATE osobe SET prezime = 'Horvat' WHERE uq_id = 1"));
        TestWindow *w = window();
        ASSERT_NE(w, nullptr);
        w->setWindowTitle(QStringLiteral("Osobe"));
        TestField *field = w->testview()->prezime;
        // Gives the typing a known start: Horvat, then ić, then an exclamation mark that backspace
        // takes away again, which makes Horvatić.
        field->setText(QStringLiteral("Horvat"));
        typeText(field, QStringLiteral("ić"));
        typeText(field, QStringLiteral("!"));
        field->backspace();
        // The whole caption is compared, so a second star added by a later keystroke would show up
        // here.
        EXPECT_EQ(w->caption(), QStringLiteral("* Osobe"));
        // In these tests mode 0 is browsing, 1 is editing an existing row and 2 is appending.
        EXPECT_EQ(mode(*w), 1);
        EXPECT_FALSE(navigates(*w));
        EXPECT_TRUE(w->lupdated());

        c.finish(*w);
        // The text typed into the focused field was committed before the task ran.
        EXPECT_EQ(field->validcalls, 1);
        EXPECT_EQ(namesInTable().front(), QString::fromUtf8(c.stored));
        // The cursor is checked apart from the table, since a revert has to bring back the
        // window's own copy of the row too.
        EXPECT_EQ(currentName(*w), QString::fromUtf8(c.stored));
        EXPECT_EQ(w->caption(), QStringLiteral("Osobe"));
        EXPECT_EQ(mode(*w), 0);
        EXPECT_TRUE(navigates(*w));
        EXPECT_FALSE(w->lupdated());
        delete w;
    }
}

TEST_P(InPlaceTest, AnInvalidValueInTheFocusedFieldRefusesTheSave)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setWindowTitle(QStringLiteral("Osobe"));
    TestField *field = w->testview()->prezime;
    field->clear();
    // The field now holds nothing but the exclamation mark, a value that its validation turns
    // down.
    typeText(field, QStringLiteral("!"));
    pressKey(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(field->validcalls, 1);
    EXPECT_TRUE(w->calls.contains(QStringLiteral("aftersave 0")));
    // The refusal leaves the window as it was, still marked and in edit mode, so that the user can
    // correct the value.
    EXPECT_EQ(w->caption(), QStringLiteral("* Osobe"));
    EXPECT_EQ(mode(*w), 1);
    EXPECT_EQ(namesInTable().front(), QStringLiteral("Horvat"));

    // A before-hook that refuses: the controls and the model are not asked.
    field->setText(QStringLiteral("Horvatović"));
    // QLineEdit clears its modified flag in setText, so the flag is set by hand to make the new
    // text count as an edit.
    field->setModified(true);
    w->vetoes << QStringLiteral("beforesave");
    // The log is emptied so that the exact comparison below covers this attempt alone.
    w->calls.clear();
    pressKey(w, Qt::Key_S, Qt::ControlModifier);
    // Two entries and nothing between them: the refusal goes straight to the after-hook, with 0.
    EXPECT_EQ(w->calls, (QStringList{QStringLiteral("beforesave ") + OSOBE, QStringLiteral("aftersave 0")}));
    EXPECT_EQ(namesInTable().front(), QStringLiteral("Horvat"));
}

TEST_P(InPlaceTest, NewAndEditByKeyPutTheAliasInAppendMode)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    pressKey(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(mode(*w), 2);
    EXPECT_FALSE(navigates(*w));
    click(w->testview()->button("NEW"));
    // Five loaded rows, one from the key and one from the button. NEW may be repeated while an
    // earlier new row is still unsaved.
    EXPECT_EQ(cursor(*w).visibleCount(), 7);
    EXPECT_EQ(mode(*w), 2);
    // Ctrl+Shift+N is no NEW.
    pressKey(w, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cursor(*w).visibleCount(), 7);
    pressKey(w, Qt::Key_R, Qt::ControlModifier);
    // The revert drops both unsaved rows, from 7 back to 5, and returns the alias to browse mode.
    EXPECT_EQ(cursor(*w).visibleCount(), 5);
    EXPECT_EQ(mode(*w), 0);

    // EDIT in place reads the object it is given, or the current row's by key.
    w->exectask(QStringLiteral("EDIT"), objid(3));
    // EDIT replaces the five loaded rows by the one object it read, and the mode is 2 although
    // that person is already stored.
    EXPECT_EQ(cursor(*w).visibleCount(), 1);
    EXPECT_EQ(currentKey(*w), 3);
    EXPECT_EQ(mode(*w), 2);
    // The key passes no object, so the current row's key is used and person 3 is read again.
    pressKey(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(currentKey(*w), 3);

    // With changes pending nothing is read.
    typeText(w->testview()->prezime, QStringLiteral("x"));
    // The two EDITs above have logged beforeedit; without emptying the log the last check would
    // find those entries.
    w->calls.clear();
    w->exectask(QStringLiteral("EDIT"), objid(4));
    // Reading person 4 would replace the cursor's content and lose the typed letter, so the
    // request is turned down before its hook.
    EXPECT_EQ(currentKey(*w), 3);
    EXPECT_TRUE(w->calls.filter(QStringLiteral("beforeedit")).isEmpty());
}

TEST_P(InPlaceTest, DeleteAsksFirstAndRunsOnlyInBrowseMode)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    // Moves to key 2, so that the missing name shows that the current row was deleted and not
    // simply the first.
    w->exectask(QStringLiteral("MOVENEXT"));

    answers = {kNo};
    pressKey(w, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(questions.size(), 1);
    // A reference into the list, so it is used up before the next question is added and before the
    // list is cleared.
    const shell::DialogRequest &q = questions[0];
    EXPECT_EQ(q.message, QStringLiteral("Želite obrisati podatak ?"));
    EXPECT_EQ(q.captions, (QStringList{QStringLiteral("Da"), QStringLiteral("Ne")}));
    // The optional must hold a value before it is dereferenced below.
    ASSERT_TRUE(q.defaultIndex.has_value());
    // Counted from 0, so 1 is "Ne": the preselected button is the one that keeps the row.
    EXPECT_EQ(*q.defaultIndex, 1);
    EXPECT_EQ(namesInTable().size(), 5);
    // The question comes ahead of the before-hook, so a No leaves no trace in the log.
    EXPECT_TRUE(w->calls.filter(QStringLiteral("beforedelete")).isEmpty());

    answers = {kYes};
    click(w->testview()->button("DELETE"));
    EXPECT_EQ(namesInTable(), (QStringList{QStringLiteral("Horvat"), QStringLiteral("Kovač"), QStringLiteral("Novak"), QStringLiteral("Jurić")}));
    EXPECT_TRUE(w->calls.contains(QStringLiteral("afterdelete 1")));
    EXPECT_EQ(mode(*w), 0);
    EXPECT_TRUE(navigates(*w));

    // In edit mode nothing is asked and nothing deleted.
    questions.clear();
    w->calls.clear();
    typeText(w->testview()->prezime, QStringLiteral("x"));
    pressKey(w, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(w->calls.filter(QStringLiteral("beforedelete")).isEmpty());
    EXPECT_EQ(namesInTable().size(), 4);
    // The typed change put the alias in mode 1, and the refused DELETE leaves it there.
    EXPECT_EQ(mode(*w), 1);
}

TEST_P(InPlaceTest, TheCloseBoxIsRefusedWhileChangesArePending)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    // A QPointer turns null when its object is destroyed, which is how the test learns that the
    // window is really gone.
    QPointer<TestWindow> guard(w);
    typeText(w->testview()->prezime, QStringLiteral("x"));
    // QWidget::close returns false when the close event was ignored.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    pressKey(w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(w->close());
    // The closed window is destroyed later, not inside close, so pending deletions are carried out
    // before the guard is read.
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_P(InPlaceTest, EscOnAChangedWindowOffersSaveDiscardOrStay)
{
    struct Case {
        const char *name;
        // Counted from 1 in the order of the captions: 1 saves, 2 discards, 3 stays. The default
        // index of a question counts from 0.
        int answer;
        const char *veto; // a hook that says no
        bool closes;
        const char *stored;
        // A save that goes through is heard as SAVE ahead of EXIT. One that is refused inside EXIT
        // adds no report of its own.
        QStringList reports; // what the opener hears
    };
    const QStringList exitOnly{QStringLiteral("EXIT")};
    const Case cases[] = {
        {"stay", 3, nullptr, false, "Horvat", exitOnly},
        // The save is reported, so the opener shows the saved row.
        {"save", 1, nullptr, true, "Horvatx", {QStringLiteral("SAVE"), QStringLiteral("EXIT")}},
        {"save refused", 1, "beforesave", false, "Horvat", exitOnly},
        {"discard", 2, nullptr, true, "Horvat", exitOnly},
        // Discarding leaves the window even when the revert keeps the changed status.
        {"discard though the revert says no", 2, "afterrevert", true, "Horvat", exitOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("UPDATE osobe SET prezime = 'Horvat' WHERE uq_id = 1"));
        TestWindow *w = window(QStringLiteral("editor"));
        ASSERT_NE(w, nullptr);
        QPointer<TestWindow> guard(w);
        Opener opener;
        opener.link(*w, QStringLiteral("edit"));
        w->setWindowTitle(QStringLiteral("Osoba"));
        // Set before Esc is pressed, because the hooks run inside that one key press, after the
        // answer.
        if (c.veto) w->vetoes << QString::fromLatin1(c.veto);
        TestField *field = w->testview()->prezime;
        field->setText(QStringLiteral("Horvat"));
        typeText(field, QStringLiteral("x"));
        questions.clear();
        answers = {c.answer};
        pressKey(w, Qt::Key_Escape);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0].kind, shell::DialogRequest::Kind::Dialog);
        EXPECT_EQ(questions[0].message, QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"));
        EXPECT_EQ(questions[0].captions,
                  (QStringList{QStringLiteral("Spremi"), QStringLiteral("Odbaci promjene"), QStringLiteral("Ostani u prozoru")}));
        // The reports come while the window is still there.
        EXPECT_EQ(opener.tasks, c.reports);
        flushDeletes();
        // When the window closes itself the guard is null after the flush; in the cases that stay
        // it still points to the window.
        EXPECT_EQ(guard.isNull(), c.closes);
        EXPECT_EQ(namesInTable().front(), QString::fromUtf8(c.stored));
        if (!c.closes) {
            // Staying, by choice or after a refused save, keeps the unsaved text and the mark.
            EXPECT_EQ(field->text(), QStringLiteral("Horvatx"));
            EXPECT_EQ(w->caption(), QStringLiteral("* Osoba"));
            EXPECT_TRUE(w->isVisible());
            // Needed in these cases alone; in the others the window has already been destroyed.
            delete w;
        }
    }
    // Without changes Esc closes at once; in the search box it does nothing.
    TestWindow *w = window();
    QPointer<TestWindow> guard(w);
    // The search box is recognised by its object name, so renaming an ordinary field is enough to
    // play its part.
    w->testview()->prezime->setObjectName(QStringLiteral("searchbox"));
    w->testview()->prezime->setFocus();
    questions.clear();
    pressKey(w, Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(guard.isNull());
    // With the focus out of the search box the same key reaches the window and closes it, without
    // a question, as nothing was changed.
    w->setFocus();
    pressKey(w, Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_P(InPlaceTest, TheFunctionKeysShowTheirNoticesAndEnterEndsOnlyALookup)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    Opener opener;
    opener.link(*w, QStringLiteral("lookupview"));
    w->setFocus();
    const std::pair<int, const char *> keys[] = {{Qt::Key_F2, "Ispis nije implementiran"},
                                                 {Qt::Key_F3, "Info nije implementiran"},
                                                 {Qt::Key_F4, "Učitavanje predloška nije implementirano"},
                                                 {Qt::Key_F7, "Traženje nije implementirano"}};
    for (const auto &[key, text] : keys) {
        // Emptied for each key, so a notice left from the key before cannot satisfy the check.
        notices.log.clear();
        pressKey(w, key);
        EXPECT_TRUE(notices.log.contains(QStringLiteral("show:") + QString::fromUtf8(text))) << text;
    }
    pressKey(w, Qt::Key_Return);
    // Covers the four function keys too: showing a notice is not reported as a task.
    EXPECT_TRUE(opener.tasks.isEmpty());
    auto lookup = ParamObject::create();
    lookup->set(QStringLiteral("collabmode"), Value::text(QStringLiteral("L")));
    // The mode arrives with the parameters and takes effect in the open window: the same Enter
    // that did nothing above now ends the lookup.
    w->parseparam(*lookup);
    pressKey(w, Qt::Key_Return);
    pressKey(w, Qt::Key_F8);
    EXPECT_EQ(opener.tasks, (QStringList{QStringLiteral("SELECTIONDONE"), QStringLiteral("FINDNEXT")}));
}

TEST_P(InPlaceTest, PrintWithoutTheChooserSaysPrintingIsNotImplementedForASecond)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    // Put in before PRINT runs, so that the task finds this definition under the name printman.
    w->externals().set(QStringLiteral("printman"), component::externaldef(component::printmanfactoryref()));
    notices.log.clear();
    w->exectask(QStringLiteral("PRINT"));
    EXPECT_TRUE(questions.isEmpty()) << "a notice, no question";
    // The whole log is compared: one notice, and it has not been cleared yet when the task
    // returns.
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("show:Ispis nije implementiran")});
    EXPECT_TRUE(reported.isEmpty());
    // The notice goes after a second.
    QElapsedTimer t;
    t.start();
    while (!notices.log.contains(QStringLiteral("clear")) && t.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The clock starts a little after the notice was shown, so 900 ms leaves room below the full
    // second. A wait that ran out at 3000 ms would pass here too; the next check catches that.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_TRUE(notices.log.contains(QStringLiteral("clear")));
    // With changes pending nothing runs.
    notices.log.clear();
    typeText(w->testview()->prezime, QStringLiteral("x"));
    w->exectask(QStringLiteral("PRINT"));
    EXPECT_FALSE(notices.log.contains(QStringLiteral("show:Ispis nije implementiran")));
}

TEST_P(InPlaceTest, ARevertWhoseAfterHookSaysNoKeepsTheModesAndTheMark)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setWindowTitle(QStringLiteral("Osobe"));
    // The veto comes after the data has been reverted, which is why the row and the window's state
    // part ways below.
    w->vetoes << QStringLiteral("afterrevert");
    TestField *field = w->testview()->prezime;
    field->setText(QStringLiteral("Horvat"));
    typeText(field, QStringLiteral("ić"));
    pressKey(w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(w->calls.contains(QStringLiteral("afterrevert ") + OSOBE));
    // The data went back, the window's state did not.
    EXPECT_EQ(currentName(*w), QStringLiteral("Horvat"));
    // The window goes on as if the change were pending: edit mode, no navigation, the star and the
    // updated flag stay together.
    EXPECT_EQ(mode(*w), 1);
    EXPECT_FALSE(navigates(*w));
    EXPECT_EQ(w->caption(), QStringLiteral("* Osobe"));
    EXPECT_TRUE(w->lupdated());
}

TEST_P(InPlaceTest, AChangeOfARowBeingAppendedKeepsAppendMode)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    pressKey(w, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(mode(*w), 2);
    typeText(w->testview()->prezime, QStringLiteral("Perić"));
    EXPECT_TRUE(w->lupdated());
    // A change to a loaded row would lead to mode 1. A row that is still being appended must stay
    // in mode 2.
    EXPECT_EQ(mode(*w), 2);
    EXPECT_FALSE(navigates(*w));
}

TEST_P(InPlaceTest, DeleteWithoutACurrentRowAsksNothing)
{
    struct Case {
        const char *name;
        std::function<void(TestWindow &)> place;
        bool external; // through the "delete" data component
    };
    // Where a grid leaves the pointer after its last row went.
    auto afterTheLast = [](TestWindow &w) {
        cursor(w).goBottom();
        // One step past the last row puts the cursor at its end, where no row is current.
        cursor(w).skip(1);
    };
    const Case cases[] = {
        {"after the last row", afterTheLast, false},
        {"after the last row, through the data component", afterTheLast, true},
        {"empty table",
         [this](TestWindow &w) {
             // The deletion goes past the window, whose cursor learns of it through RELOAD. The
             // rows are not put back, so this case stands last; the others need a last row to step
             // over.
             run(QStringLiteral("DELETE FROM osobe"));
             w.exectask(QStringLiteral("RELOAD"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow *w = c.external ? browser() : window();
        ASSERT_NE(w, nullptr);
        c.place(*w);
        // Taken after place has run, so it is 0 in the empty-table case and the comparison below
        // holds there as well.
        const int before = int(namesInTable().size());
        ASSERT_TRUE(cursor(*w).eof());
        questions.clear();
        // A Yes is kept ready on purpose: if the question were asked after all, the deletion would
        // go ahead and the checks would see it.
        answers = {kYes};
        pressKey(w, Qt::Key_B, Qt::ControlModifier);
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_TRUE(w->calls.filter(QStringLiteral("beforedelete")).isEmpty());
        // Nothing was opened for it either.
        EXPECT_EQ(w->linkedobjects().find(QStringLiteral("delete")), nullptr);
        EXPECT_EQ(int(namesInTable().size()), before);
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        // The answer was not used up; it must not be left for a question in a later round.
        answers.clear();
        delete w;
        flushDeletes();
    }
}

TEST_P(TaskProtocolTest, WhatTheUserIsToldOfAFaultIsCroatian)
{
    TestWindow *w = window();
    ASSERT_NE(w, nullptr);
    // A caller whose report operation does not exist.
    Opener opener;
    auto p = ParamObject::create();
    p->setRef(QStringLiteral("caller_id"), &opener);
    p->set(QStringLiteral("caller_callback"), Value::text(QStringLiteral("nemaovoga")));
    // Key and callback name are both given, so the link is complete and the fault shows up when
    // the report is made, not before.
    p->set(QStringLiteral("caller_key"), Value::text(QStringLiteral("edit")));
    w->parseparam(*p);
    w->exectask(QStringLiteral("MOVENEXT"));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], QStringLiteral("Pozivatelj nema operaciju \"nemaovoga\" za izvještaj o zadatku."));

    // A fault that is no exception of the library's own.
    reported.clear();
    w->onhook = [](const QString &hook) {
        // An int has no message text to pass on, so the user gets a fixed sentence.
        if (hook == QLatin1String("beforereload")) throw 42;
    };
    w->exectask(QStringLiteral("RELOAD"));
    // The caller with the missing operation is still linked, so more messages may follow; the
    // first one belongs to the fault.
    EXPECT_EQ(reported.first(), QStringLiteral("Nepoznata pogreška tijekom izvođenja."));
}

// A TEST_P is a pattern without tests of its own until its suite is instantiated; a new suite in
// this file needs such a line too.
COMPONENT_TEST_ON_BOTH_ENGINES(TaskProtocolTest);
COMPONENT_TEST_ON_BOTH_ENGINES(InPlaceTest);
