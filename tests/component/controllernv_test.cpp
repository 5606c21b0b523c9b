// What the controller without a window does differently from the controller window.

#include "controllertestsupport.h"

using namespace ctltest;
using engine::Value;

namespace {

// Drives the data component, which has no window, through exectask, callback and notifyparent, and
// reads the outcome from its cursor, its data source properties, the recorded hook calls and the
// reports an Opener collects. Components come from the fixture's factory with five people read and
// the first one current, so key 1 is the starting point of the expectations. Test windows appear
// where a contrast or an editor is needed. What is built stays in the fixture's list and is
// deleted in TearDown.
class NonVisualTest : public ControllerTest {
protected:
    // The cast is unchecked and holds because TestFactory names notemodel as the model class of
    // each component it describes. Notes add up from construction on, and the returned list is a
    // copy.
    static QStringList notes(component::ControllerBase &c) { return static_cast<NoteModel *>(c.model())->notes; }
};

} // namespace

TEST_P(NonVisualTest, ReloadSendsNoNotesAndTheReportAlwaysNamesTheDefaultAlias)
{
    TestWindow *w = window();
    auto *data = build<TestData>(QStringLiteral("data"));
    ASSERT_TRUE(w && data);
    Opener opener;
    opener.link(*data, QStringLiteral("delete"));
    w->exectask(QStringLiteral("RELOAD"));
    EXPECT_EQ(notes(*w), (QStringList{QStringLiteral("RELOAD_START"), QStringLiteral("RELOAD_DONE")}));

    // The row goes behind the component's back, so a count falling from 5 to 4 proves that the
    // reload read the table although no note was sent.
    run(QStringLiteral("DELETE FROM osobe WHERE uq_id = 5"));
    data->exectask(QStringLiteral("reload"));
    EXPECT_TRUE(notes(*data).isEmpty());
    EXPECT_EQ(cursor(*data).visibleCount(), 4);

    auto params = ParamObject::create();
    // A wrong alias on purpose: both the report and the beforesave hook must still name CA__OSOBE.
    params->set(QStringLiteral("Alias"), Value::text(QStringLiteral("X")));
    data->exectask(QStringLiteral("SAVE"), params);
    // One report for the reload and one for SAVE; the window is not linked to this opener and adds
    // none.
    ASSERT_EQ(opener.reports.size(), 2);
    const ParamRef report = opener.reports.back();
    EXPECT_EQ(report->value(QStringLiteral("task")).toText(), QStringLiteral("SAVE"));
    EXPECT_EQ(report->value(QStringLiteral("key")).toText(), QStringLiteral("delete"));
    EXPECT_EQ(report->value(QStringLiteral("Alias")).toText(), OSOBE);
    EXPECT_EQ(report->object(QStringLiteral("ObjId"))->value(QStringLiteral("UQ_ID")).toInteger(), 1);
    EXPECT_TRUE(data->calls.contains(QStringLiteral("beforesave ") + OSOBE));
}

TEST_P(NonVisualTest, TasksWithoutMeaningHereDoNothingAndAreStillReported)
{
    auto *data = build<TestData>(QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    Opener opener;
    opener.link(*data, QStringLiteral("lookupdata"));
    const QStringList names{QStringLiteral("EXIT"),   QStringLiteral("SEARCH"), QStringLiteral("EXPORT"),
                            QStringLiteral("PRINT"),  QStringLiteral("FILTER"), QStringLiteral("SELECTIONDONE"),
                            QStringLiteral("FINDPREV"), QStringLiteral("FINDLAST")};
    // Moves to key 2 first, so a search task that wrongly moved the row in either direction would
    // show.
    data->exectask(QStringLiteral("MOVENEXT"));
    // Sent in lower case but expected in upper case in the reports, so task names are normalised
    // before they are reported.
    for (const QString &n : names) data->exectask(n.toLower());
    EXPECT_EQ(opener.tasks, QStringList{QStringLiteral("MOVENEXT")} + names);
    EXPECT_EQ(currentKey(*data), 2);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(notices.log.isEmpty());
    // EXIT did not end it: it still answers tasks, also through the shell's road.
    EXPECT_TRUE(static_cast<shell::DataController *>(data)->exectask(QStringLiteral("MOVELAST")));
    EXPECT_EQ(currentKey(*data), 5);

    auto search = ParamObject::create();
    search->set(QStringLiteral("searchmode"), Value::text(QStringLiteral("PART")));
    search->set(QStringLiteral("searchfld"), Value::text(QStringLiteral("prezime")));
    search->set(QStringLiteral("searchval"), Value::text(QStringLiteral("Kovač")));
    // The search starts from the top, not from the current row: it goes from key 5 back to key 3.
    data->exectask(QStringLiteral("FINDFIRST"), search);
    EXPECT_EQ(currentKey(*data), 3);
}

TEST_P(NonVisualTest, DeleteInPlaceAsksNothingAndRunsAlsoOutsideBrowseMode)
{
    auto *data = build<TestData>(QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    data->setdatasourceprop(OSOBE, QStringLiteral("DATAMANMODE"), Value::integer(1));
    // The current row is key 1; the key in the parameter decides which row goes, here 4, Novak.
    data->exectask(QStringLiteral("DELETE"), objid(4));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(namesInTable(), (QStringList{QStringLiteral("Horvat"), QStringLiteral("Babić"), QStringLiteral("Kovač"), QStringLiteral("Jurić")}));
    EXPECT_EQ(mode(*data), 0);
    EXPECT_TRUE(navigates(*data));
    // A before-hook that refuses keeps the row.
    data->vetoes << QStringLiteral("beforedelete");
    data->exectask(QStringLiteral("DELETE"), objid(1));
    EXPECT_EQ(namesInTable().size(), 4);
}

TEST_P(NonVisualTest, RevertDiscardsPendingChangesAndReturnsToBrowseMode)
{
    auto *data = build<TestData>(QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    cursor(*data).replace(QStringLiteral("prezime"), Value::text(QStringLiteral("Promijenjen")));
    // The edit above bypasses TestField, which would otherwise mark the component changed, so the
    // test sets the mark itself.
    data->setupdatedstatus(true, nullptr);
    data->setdatasourceprop(OSOBE, QStringLiteral("DATAMANMODE"), Value::integer(1));
    data->setdatasourceprop(OSOBE, QStringLiteral("CANNAVIGATE"), Value::logical(false));
    // Without this precondition the final check of lupdated() could pass with nothing to revert.
    ASSERT_TRUE(data->lupdated());
    data->exectask(QStringLiteral("REVERT"));
    EXPECT_EQ(currentName(*data), QStringLiteral("Horvat"));
    EXPECT_EQ(mode(*data), 0);
    EXPECT_TRUE(navigates(*data));
    EXPECT_FALSE(data->lupdated());
}

TEST_P(NonVisualTest, ReleaseLeavesTheOpenersEntryEmptyAndDropsItsOwnLinks)
{
    auto *data = build<TestData>(QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    Opener opener;
    opener.link(*data, QStringLiteral("export"));
    EXPECT_TRUE(data->releaselinkedobject());
    const component::LinkEntry *entry = opener.links.find(QStringLiteral("export"));
    // The entry itself stays under its key; what is emptied is the object it points to.
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->object.isNull());
    EXPECT_EQ(data->linkedobjects().size(), 0);
    // It reports to nobody after that.
    data->exectask(QStringLiteral("MOVENEXT"));
    EXPECT_TRUE(opener.tasks.isEmpty());
}

TEST_P(NonVisualTest, OnlyASaveOfANewOrChangedObjectIsFollowedByAReloadAndTheSearch)
{
    struct Case {
        const char *key;
        const char *task;
        bool follows;
    };
    // A window would follow "delete" and DELETE reports as well; the data component does not.
    const Case cases[] = {{"new", "SAVE", true}, {"EDIT", "save", true}, {"delete", "SAVE", false}, {"edit", "DELETE", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.task);
        // A fresh component for each case, so the current key starts at 1 again and a 4 can come
        // just from this report.
        auto *data = build<TestData>(QStringLiteral("data"));
        ASSERT_NE(data, nullptr);
        // Drops the hooks recorded while the factory loaded the rows, which would spoil the count
        // of beforereload.
        data->calls.clear();
        auto report = ParamObject::create();
        report->set(QStringLiteral("key"), Value::text(QString::fromLatin1(c.key)));
        report->set(QStringLiteral("task"), Value::text(QString::fromLatin1(c.task)));
        report->set(QStringLiteral("Alias"), Value::text(OSOBE));
        report->setObject(QStringLiteral("ObjId"), objid(4));
        data->callback(report);
        EXPECT_EQ(data->calls.filter(QStringLiteral("beforereload")).size(), c.follows ? 1 : 0);
        EXPECT_EQ(currentKey(*data), c.follows ? 4 : 1);
        // Five rows in every case: the search positions on key 4 without narrowing the rows, and a
        // DELETE report removes nothing here.
        EXPECT_EQ(cursor(*data).visibleCount(), 5);
    }
}

TEST_P(NonVisualTest, ARowChangeMakesItsEditorReadTheNewCurrentRow)
{
    auto *data = build<TestData>(QStringLiteral("data"));
    TestWindow *editor = window(QStringLiteral("editor"));
    ASSERT_TRUE(data && editor);
    // The link makes the window the component's editor; the notification below reaches it through
    // this entry.
    data->linkedobjects().set(QStringLiteral("edit"), component::LinkEntry{QString(), editor, QString()});
    data->exectask(QStringLiteral("MOVENEXT"));
    data->exectask(QStringLiteral("MOVENEXT"));
    auto para = ParamObject::create();
    para->set(QStringLiteral("alias"), Value::text(QStringLiteral("ca__osobe")));
    data->notifyparent(data, QStringLiteral("ROWCHANGE"), para);
    // The editor was built with five rows; it now holds just the row with key 3, where two
    // MOVENEXT from key 1 have led.
    EXPECT_EQ(cursor(*editor).visibleCount(), 1);
    EXPECT_EQ(currentKey(*editor), 3);
    EXPECT_EQ(mode(*editor), 2);
}

COMPONENT_TEST_ON_BOTH_ENGINES(NonVisualTest);
