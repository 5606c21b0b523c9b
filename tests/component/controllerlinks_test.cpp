// The roads between a browse window and the components it opens: the editor for new and
// changed rows, the data component for deletions and exports, the row-change note, and what
// is left of the links when one of them goes.

#include "controllertestsupport.h"

#include "engine/cursorxmlio.h"

#include <QFile>

using namespace ctltest;
using engine::Value;

namespace {

/// Stands for an earlier file ("staro") at the place a test then exports to.
void writeEarlierFile(const QString &file)
{
    QFile out(file);
    // A failed assertion here returns from this helper alone, so callers check HasFatalFailure
    // before they go on.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile closes when the helper returns, so the text is on disk by the time the test reads
    // or replaces the file.
    out.write("staro");
}

// Starts from a browser window and reaches the components it opened through its list of links,
// since the tests do not create those components themselves.
class LinksTest : public ControllerTest {
protected:
    // Gives null in three cases: no entry under the key, an entry whose object has been destroyed,
    // and an object of another type. Tests that must tell the first two apart look at the entry
    // itself.
    template <class T> T *linked(component::ControllerBase &c, const char *key)
    {
        const component::LinkEntry *e = c.linkedobjects().find(QString::fromLatin1(key));
        return e ? dynamic_cast<T *>(e->object.data()) : nullptr;
    }
    // Builds the parameters of the row-change note, which the tests send by hand after moving the
    // browser's row.
    static ParamRef rowchange()
    {
        auto p = ParamObject::create();
        p->set(QStringLiteral("alias"), Value::text(QStringLiteral("ca__osobe")));
        return p;
    }
};

} // namespace

TEST_P(LinksTest, ANewRowSavedInTheEditorBecomesTheBrowsersCurrentRow)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    pressKey(b, Qt::Key_N, Qt::ControlModifier);
    auto *editor = linked<TestWindow>(*b, "new");
    ASSERT_NE(editor, nullptr);
    built << editor;
    EXPECT_TRUE(editor->isVisible());
    // The editor is in append mode while the browser, which opened it, stays in browse mode and
    // keeps navigating.
    EXPECT_EQ(mode(*editor), 2);
    // The browser's own modes stay as they were.
    EXPECT_EQ(mode(*b), 0);
    EXPECT_TRUE(navigates(*b));

    typeText(editor->testview()->prezime, QStringLiteral("Perić"));
    pressKey(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(namesInTable().size(), 6);
    // The editor's SAVE report makes the browser reload, from 5 rows to 6, and then look for the
    // reported object.
    EXPECT_EQ(cursor(*b).visibleCount(), 6);
    EXPECT_EQ(currentName(*b), QStringLiteral("Perić"));
    const int key = currentKey(*b);
    // The key is not known in advance, so browser and editor are compared with each other and the
    // table is then asked for that key.
    EXPECT_EQ(key, currentKey(*editor));
    EXPECT_EQ(rows(QStringLiteral("SELECT prezime FROM osobe WHERE uq_id = ?"), {Value::integer(key)}).size(), 1u);

    // A second save without changes reloads again and stays on the row.
    b->calls.clear();
    pressKey(editor, Qt::Key_S, Qt::ControlModifier);
    // The report of a save causes one reload even when there was nothing to store.
    EXPECT_EQ(b->calls.filter(QStringLiteral("beforereload")).size(), 1);
    EXPECT_EQ(currentKey(*b), key);

    // Reports of REVERT and EXIT change nothing in the browser.
    b->exectask(QStringLiteral("MOVEFIRST"));
    // Emptied after the browser's own move, so that whatever is logged from here on would come
    // from the editor's reports.
    b->calls.clear();
    pressKey(editor, Qt::Key_R, Qt::ControlModifier);
    editor->exectask(QStringLiteral("MOVEFIRST"));
    EXPECT_TRUE(b->calls.isEmpty());
    // The editor is still on the new person; had its reports been followed, the browser would have
    // left key 1.
    EXPECT_EQ(currentKey(*b), 1);

    // A second NEW reuses the open editor.
    pressKey(b, Qt::Key_N, Qt::ControlModifier);
    // The same pointer: the link under "new" is looked up first, and its living editor is used
    // again.
    EXPECT_EQ(linked<TestWindow>(*b, "new"), editor);
}

TEST_P(LinksTest, AnOpenEditorFollowsTheBrowsersRowUnlessItHoldsChanges)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    // Without an editor the note does nothing.
    b->notifyparent(b, QStringLiteral("ROWCHANGE"), rowchange());
    EXPECT_EQ(b->linkedobjects().find(QStringLiteral("edit")), nullptr);

    b->exectask(QStringLiteral("MOVENEXT"));
    click(b->testview()->button("EDIT"));
    auto *editor = linked<TestWindow>(*b, "edit");
    ASSERT_NE(editor, nullptr);
    built << editor;
    // The editor reads the one object it was opened for, not the browser's five rows.
    EXPECT_EQ(cursor(*editor).visibleCount(), 1);
    EXPECT_EQ(currentKey(*editor), 2);
    EXPECT_EQ(mode(*editor), 2);
    EXPECT_EQ(mode(*b), 0);

    b->exectask(QStringLiteral("MOVENEXT"));
    b->notifyparent(b, QStringLiteral("ROWCHANGE"), rowchange());
    // After the note the editor has read the browser's new row, key 3, without being opened again.
    EXPECT_EQ(currentKey(*editor), 3);
    EXPECT_EQ(linked<TestWindow>(*b, "edit"), editor);

    typeText(editor->testview()->prezime, QStringLiteral("x"));
    b->exectask(QStringLiteral("MOVENEXT"));
    b->notifyparent(b, QStringLiteral("ROWCHANGE"), rowchange());
    // The browser is now on key 4. Following it would throw away the typed letter, so the editor
    // stays on 3.
    EXPECT_EQ(currentKey(*editor), 3);
    EXPECT_TRUE(editor->caption().startsWith(QStringLiteral("* ")));
}

TEST_P(LinksTest, ADeleteThroughTheDataComponentStepsBackOneRowAndReloads)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    b->exectask(QStringLiteral("MOVENEXT"));
    // Two moves from key 1 lead to key 3, Kovač, a row with neighbours on both sides.
    b->exectask(QStringLiteral("MOVENEXT"));

    answers = {kNo};
    pressKey(b, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(namesInTable().size(), 5);

    answers = {kYes};
    pressKey(b, Qt::Key_B, Qt::ControlModifier);
    auto *data = linked<TestData>(*b, "delete");
    ASSERT_NE(data, nullptr);
    // The deletion and its hook run in the data component, on its own copy of the alias.
    EXPECT_TRUE(data->calls.contains(QStringLiteral("beforedelete ") + OSOBE));
    EXPECT_EQ(namesInTable(), (QStringList{QStringLiteral("Horvat"), QStringLiteral("Babić"), QStringLiteral("Novak"), QStringLiteral("Jurić")}));
    EXPECT_EQ(cursor(*b).visibleCount(), 4);
    // Row 3 is gone; the browser had stepped back to 2 and finds that row again after the reload.
    EXPECT_EQ(currentKey(*b), 2);
    EXPECT_EQ(mode(*b), 0);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();

    // The first row has none before it: the search for the deleted object finds nothing.
    b->exectask(QStringLiteral("MOVEFIRST"));
    answers = {kYes};
    click(b->testview()->button("DELETE"));
    EXPECT_EQ(namesInTable().size(), 3);
    EXPECT_EQ(cursor(*b).visibleCount(), 3);
    // With no row to return to, the failed search leaves the cursor at its end, so no row is
    // current although three are loaded.
    EXPECT_TRUE(cursor(*b).eof());
}

TEST_P(LinksTest, AClosedEditorIsForgottenAndTheNextEditOpensANewOne)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    pressKey(b, Qt::Key_I, Qt::ControlModifier);
    QPointer<TestWindow> first = linked<TestWindow>(*b, "edit");
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->close());
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    const component::LinkEntry *entry = b->linkedobjects().find(QStringLiteral("edit"));
    // The entry outlives the editor and its object turns null, so finding an entry does not yet
    // mean that there is something to use.
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->object.isNull());

    pressKey(b, Qt::Key_I, Qt::ControlModifier);
    auto *second = linked<TestWindow>(*b, "edit");
    ASSERT_NE(second, nullptr);
    built << second;
    EXPECT_TRUE(second->isVisible());
    // The new editor reads the browser's current row, which is still the first.
    EXPECT_EQ(currentKey(*second), 1);
}

TEST_P(LinksTest, ClosingTheBrowserLeavesItsEditorOpenWithoutACallerAndLetsTheDataComponentGo)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    QPointer<TestWindow> browserGuard(b);
    pressKey(b, Qt::Key_I, Qt::ControlModifier);
    // Queued early for the deletion below; the move in between asks nothing.
    answers = {kYes};
    // Leaves the editor's person, key 1, and deletes the last one instead, so the editor still has
    // a stored row to save later.
    b->exectask(QStringLiteral("MOVELAST"));
    pressKey(b, Qt::Key_B, Qt::ControlModifier);
    QPointer<TestWindow> editor = linked<TestWindow>(*b, "edit");
    QPointer<TestData> data = linked<TestData>(*b, "delete");
    ASSERT_FALSE(editor.isNull());
    ASSERT_FALSE(data.isNull());
    built << editor.data();
    // The link runs both ways: the editor knows the browser as its caller until the browser goes.
    EXPECT_NE(editor->linkedobjects().find(QStringLiteral("caller")), nullptr);

    EXPECT_TRUE(b->close());
    flushDeletes();
    EXPECT_TRUE(browserGuard.isNull());
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    // Here the whole entry is gone, unlike the browser's entry for a closed editor, which stays
    // with a null object.
    EXPECT_EQ(editor->linkedobjects().find(QStringLiteral("caller")), nullptr);
    // The data component has no window for the user to go on with, so it ends with the browser,
    // while the visible editor stays.
    EXPECT_TRUE(data.isNull());

    // Its later save is reported to nobody.
    editor->testview()->prezime->setText(QStringLiteral("Horvat"));
    typeText(editor->testview()->prezime, QStringLiteral("x"));
    pressKey(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(namesInTable().front(), QStringLiteral("Horvatx"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(LinksTest, ExportWritesTheCurrentObjectAsXmlThroughTheDataComponent)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    b->exectask(QStringLiteral("MOVENEXT"));
    const QString file = dir_.filePath(QStringLiteral("C0015B.xml"));
    b->chosenfile = file;
    b->exectask(QStringLiteral("EXPORT"));
    EXPECT_EQ(b->filedialogs, 1);
    // The file does not exist yet, so there is nothing to ask about replacing.
    EXPECT_TRUE(questions.isEmpty());

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(in.readAll());
    in.close();
    EXPECT_TRUE(xml.contains(QStringLiteral("xsd:schema"))) << xml.left(300).toStdString();
    // A session of its own, so the file is read back without touching the cursors of the open
    // components.
    engine::DataSession readBack;
    QString error;
    engine::Cursor *c = engine::xmlToCursor(readBack, xml, QStringLiteral("procitano"), &error);
    ASSERT_NE(c, nullptr) << error.toStdString();
    ASSERT_EQ(c->visibleCount(), 1);
    c->goTop();
    EXPECT_EQ(c->value(QStringLiteral("uq_id"))->toInteger(), 2);
    // Character columns may come back padded with blanks, so these are cut off before comparing.
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("prezime"))->toText()), QStringLiteral("Babić"));
    auto *data = linked<TestData>(*b, "export");
    ASSERT_NE(data, nullptr);
    // The data component has read just the exported person; the browser keeps its five rows.
    EXPECT_EQ(cursor(*data).visibleCount(), 1);
    // No task ran on the data component and the browser's row stays.
    EXPECT_EQ(currentKey(*b), 2);
    EXPECT_EQ(cursor(*b).visibleCount(), 5);
}

TEST_P(LinksTest, ExportAsksBeforeReplacingAFileAndACancelledDialogReadsAndWritesNothing)
{
    struct Case {
        const char *name;
        bool chooseFile;
        int answer; // to the replace question; 0: not asked
        bool replaced;
    };
    const Case cases[] = {{"cancelled", false, 0, false}, {"keep", true, kNo, false}, {"replace", true, kYes, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir_.filePath(QStringLiteral("postoji.xml"));
        writeEarlierFile(file);
        // The helper's assertion ended the helper, not this test, so a failure there has to be
        // picked up here.
        if (HasFatalFailure()) return;
        TestWindow *b = browser();
        ASSERT_NE(b, nullptr);
        b->chosenfile = c.chooseFile ? file : QString();
        questions.clear();
        if (c.answer) answers = {c.answer};
        b->exectask(QStringLiteral("EXPORT"));
        // In the cancelled case no file was chosen, so the question about replacing does not come
        // up.
        EXPECT_EQ(questions.size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(questions[0].message.contains(file));
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // True when the content is no longer that of the earlier file, which may happen only where
        // the question was answered with Yes.
        EXPECT_EQ(in.readAll() != "staro", c.replaced);
        auto *data = linked<TestData>(*b, "export");
        // The component is opened in all three cases, the cancelled one included; what differs is
        // whether it reads the object.
        ASSERT_NE(data, nullptr);
        // Without a file to write the data component reads nothing: it keeps every row.
        EXPECT_EQ(cursor(*data).visibleCount(), c.replaced ? 1 : 5);
        delete b;
        flushDeletes();
    }
}

TEST_P(LinksTest, ASaveChosenOnLeavingTheEditorWithEscIsShownInTheBrowser)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    pressKey(b, Qt::Key_N, Qt::ControlModifier);
    // Guarded, because the editor destroys itself at the end of the Esc handling and a plain
    // pointer would dangle.
    QPointer<TestWindow> editor = linked<TestWindow>(*b, "new");
    ASSERT_FALSE(editor.isNull());
    built << editor.data();
    typeText(editor->testview()->prezime, QStringLiteral("Perić"));
    answers = {1}; // "Spremi"
    pressKey(editor, Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(editor.isNull());
    ASSERT_EQ(namesInTable().size(), 6);
    // SAVE is reported before the editor goes, so the browser reloads to 6 rows and moves to the
    // new person, as after Ctrl+S.
    EXPECT_EQ(cursor(*b).visibleCount(), 6);
    EXPECT_EQ(currentName(*b), QStringLiteral("Perić"));
}

TEST_P(LinksTest, AMinimizedEditorIsBroughtBackByTheNextNewOrEdit)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    for (const char *key : {"edit", "new"}) {
        SCOPED_TRACE(key);
        pressKey(b, QLatin1String(key) == QLatin1String("edit") ? Qt::Key_I : Qt::Key_N, Qt::ControlModifier);
        auto *editor = linked<TestWindow>(*b, key);
        ASSERT_NE(editor, nullptr);
        built << editor;
        EXPECT_FALSE(editor->isMinimized());
        editor->showMinimized();
        ASSERT_TRUE(editor->isMinimized());
        // The editor was the last window in use; the browser is made active again before it gets
        // the key.
        b->activateWindow();
        pressKey(b, QLatin1String(key) == QLatin1String("edit") ? Qt::Key_I : Qt::Key_N, Qt::ControlModifier);
        // The request must bring back the same editor, not hide the problem by opening a second
        // one.
        EXPECT_EQ(linked<TestWindow>(*b, key), editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(editor->isMinimized());
    }
}

TEST_P(LinksTest, ADeleteAnsweredNoOpensNoDataComponent)
{
    TestWindow *b = browser();
    ASSERT_NE(b, nullptr);
    answers = {kNo};
    pressKey(b, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(questions.size(), 1);
    // The question comes before the component is opened, so a No leaves not even an entry in the
    // links.
    EXPECT_EQ(b->linkedobjects().find(QStringLiteral("delete")), nullptr);
    EXPECT_EQ(namesInTable().size(), 5);
}

TEST_P(LinksTest, AnExportWithNothingToReadWritesNoFileAndSaysSo)
{
    struct Case {
        const char *name;
        std::function<void(TestWindow &)> place;
        // Dialogs expected from the second export: an unsaved row is still a current row and gets
        // as far as the file choice, while without a row the export stops earlier.
        int filedialogs;
    };
    const Case cases[] = {
        // The new row is not in the table yet: the data component finds nothing.
        {"a row not saved yet",
         [](TestWindow &b) {
             // Without a component for "new" the browser appends the row in its own cursor instead
             // of opening an editor.
             b.externals().remove(QStringLiteral("new"));
             pressKey(&b, Qt::Key_N, Qt::ControlModifier);
         },
         1},
        // No current row: no object to read.
        {"after the last row",
         [](TestWindow &b) {
             cursor(b).goBottom();
             cursor(b).skip(1);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir_.filePath(QStringLiteral("postoji.xml"));
        writeEarlierFile(file);
        if (HasFatalFailure()) return;
        TestWindow *b = browser();
        ASSERT_NE(b, nullptr);
        // An earlier export leaves its object in the data component.
        b->chosenfile = dir_.filePath(QStringLiteral("prvi.xml"));
        // If the object of this export were still held when the second one finds nothing, it would
        // be written to the file by mistake.
        b->exectask(QStringLiteral("EXPORT"));
        ASSERT_TRUE(QFile::exists(b->chosenfile));
        c.place(*b);
        b->chosenfile = file;
        // The first export has already counted one dialog; the count starts anew for the second.
        b->filedialogs = 0;
        questions.clear();
        answers = {kYes}; // replace the file
        b->exectask(QStringLiteral("EXPORT"));
        EXPECT_EQ(b->filedialogs, c.filedialogs);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The earlier content survives even with a Yes to replacing: the file is not touched
        // before there is something to write.
        EXPECT_EQ(in.readAll(), QByteArray("staro"));
        // The user is told, in a message of the export's own.
        ASSERT_FALSE(questions.isEmpty());
        // The message is the last question logged, after the one about replacing if that was
        // asked.
        EXPECT_EQ(questions.back().title, QStringLiteral("Izvoz"));
        EXPECT_TRUE(questions.back().message.startsWith(QStringLiteral("Nema podatka za izvoz"))) << questions.back().message.toStdString();
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        // Where the export stops before the question about replacing, the Yes may still be queued;
        // it must not reach the next case.
        answers.clear();
        delete b;
        flushDeletes();
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(LinksTest);
