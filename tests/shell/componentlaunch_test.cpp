/*
 * Exercises the launch procedures that open forms, make components through factories, place
 * dashboard panels and look up records, called directly and as command texts. The fixture
 * registers small test classes, and the factory and controller leave static traces of their calls,
 * since both may be destroyed before a test can inspect them. Lookups run the whole chain: cached
 * table row, factory, data controller, then search and result. Some deletions are only scheduled,
 * so the tests call flushDeletes before checking that a window or component is gone.
 */
#include "shell/componentlaunch.h"

#include "launchtestsupport.h"

#include "shell/classregistry.h"
#include "shell/commandregistry.h"
#include "shell/context.h"
#include "shell/dashboard.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace shell;
using engine::PropertyBag;
using engine::Value;

namespace {

const QString kModule = QStringLiteral("testmod");

/// A data controller over rows of (ison3, sif) that records the calls it gets.
class TestController : public QObject, public DataController {
    Q_OBJECT
public:
    // alive is raised here and lowered in the destructor, so 0 shows that no controller is left;
    // last turns null by itself when the object dies.
    explicit TestController(QObject *parent) : QObject(parent)
    {
        ++alive;
        last = this;
    }
    ~TestController() override { --alive; }

    void filterdata(const PropertyBag &p) override
    {
        calls << "filterdata";
        search = p;
    }
    bool exectask(const QString &task) override
    {
        calls << "exectask:" + task;
        return true;
    }
    // Matches only in "FLD" mode, against the one field named by searchfld: with ison3 and 191 the
    // first row becomes current and the answer is true. Without a match current stays as it was.
    bool finddata(const PropertyBag &p) override
    {
        calls << "finddata";
        const QString field = p.value("searchfld").toText();
        for (const auto &row : rows)
            if (p.value("searchmode").toText() == "FLD" && row.value(field) == p.value("searchval")) {
                current = row;
                return true;
            }
        return false;
    }
    int getdata(const PropertyBag &request, PropertyBag &result) override
    {
        calls << "getdata:" + request.value("retmode").toText();
        result.merge(current);
        return 1;
    }

    static inline int alive = 0;
    static inline QPointer<TestController> last;
    static inline QStringList calls;
    static inline PropertyBag search;
    std::vector<PropertyBag> rows;
    PropertyBag current;
};

/// Makes "data" (a controller, owned at first by the factory), "window" (a component with a
/// window) and nothing else.
class TestFactory : public ComponentFactory {
    Q_OBJECT
public:
    explicit TestFactory(QObject *parent) : ComponentFactory(parent)
    {
        ++created;
        last = this;
    }
    void setParameters(const PropertyBag &p) override { parameters = p; }
    QObject *create(const QString &id) override
    {
        // Copied to a static because the factory is destroyed before doCompFactory returns.
        lastParameters = parameters;
        if (id == "window") {
            auto *w = new QWidget;
            w->setObjectName("componentwindow");
            return w;
        }
        if (id != "data")
            return nullptr;
        // The factory is the parent at first, so a controller left attached would die with it;
        // doCompFactory has to detach it before handing it over.
        auto *c = new TestController(this);
        for (const auto &[iso, code] : {std::pair{"191", "HR"}, std::pair{"040", "AT"}}) {
            PropertyBag row;
            row.set("ison3", Value::text(iso));
            row.set("sif", Value::text(code));
            c->rows.push_back(row);
        }
        return c;
    }
    PropertyBag parameters;
    static inline int created = 0;
    static inline QPointer<TestFactory> last;
    static inline PropertyBag lastParameters;
};

// Sets up the test classes, a command registry and the message captures for each test, and undoes
// in the destructor what would otherwise last beyond it: registered classes and held forms do not
// belong to the fixture.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest()
    {
        ClassRegistry::addObject(kModule, "factory", [](QObject *p) { return new TestFactory(p); });
        ClassRegistry::addObject(kModule, "service", [](QObject *p) { return new QObject(p); });
        ClassRegistry::addWidget(kFormModule, "frmtest", [](QWidget *p) {
            auto *w = new QWidget(p);
            w->setObjectName("frmtest");
            return w;
        });
        ClassRegistry::addWidget(kModule, "panel", [](QWidget *p) { return new QWidget(p); });
        // Statics survive from one test to the next, so the count and the call list start over
        // here; alive is not reset, as it balances itself.
        TestFactory::created = 0;
        TestController::calls.clear();
        // The lambda reads board on each call, so a test can set the dashboard after the commands
        // are registered.
        registerLaunchCommands(commands, [this] { return board; });
        // Windows already open are remembered so that newWindows reports, and the destructor
        // deletes, only those the test added.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        existing = QSet<QWidget *>(before.begin(), before.end());
    }

    /// The windows opened since the test began.
    QList<QWidget *> newWindows() const
    {
        QList<QWidget *> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!existing.contains(w))
                opened << w;
        return opened;
    }
    ~LaunchTest() override
    {
        // Holder names go first, then the windows still open at top level, which covers forms that
        // were never linked or held.
        for (const char *name : {"oFrm", "oX", "oY"})
            releaseHeldForm(name);
        for (QWidget *w : newWindows())
            delete w;
        ClassRegistry::remove(kModule, "factory");
        ClassRegistry::remove(kModule, "service");
        ClassRegistry::remove(kFormModule, "frmtest");
        ClassRegistry::remove(kModule, "panel");
    }

    // A test has no running event loop to carry out deleteLater, so the pending deletes are
    // delivered by hand.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ErrorCapture errors;
    NoticeCapture notices;
    CommandRegistry commands;
    // Not owned: it points at a test's local dashboard or is null, which makes the panel command
    // return false.
    Dashboard *board = nullptr;
    QSet<QWidget *> existing;
};

TEST_F(LaunchTest, FactoryMakesTheComponentAndGoes)
{
    PropertyBag params;
    params.set("cnaziv", Value::text("Države"));
    // Class and module are matched after trimming and regardless of case, so " Factory " in
    // "TESTMOD" finds the entry registered as "factory" in "testmod".
    std::unique_ptr<QObject> component(doCompFactory("data", " Factory ", "TESTMOD", params));
    ASSERT_NE(component, nullptr);
    EXPECT_NE(dynamic_cast<TestController *>(component.get()), nullptr);
    EXPECT_EQ(component->parent(), nullptr) << "the component is the caller's";
    EXPECT_EQ(TestFactory::created, 1);
    EXPECT_TRUE(TestFactory::last.isNull()) << "no reference to the factory is kept";
    EXPECT_EQ(TestFactory::lastParameters.value("CNAZIV"), Value::text("Države"));

    std::unique_ptr<QObject> plain(doCompFactory("data", "factory", "testmod"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(TestFactory::lastParameters.isEmpty()) << "an empty parameter object by default";
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(LaunchTest, NoComponentIsReportedOnceAndGivesNothing)
{
    const std::pair<const char *, const char *> cases[] = {
        {"nema", "klasa \"nema\" modula \"testmod\" ne postoji"},
        {"service", "nije tvornica komponenti"},
    };
    for (const auto &[className, reported] : cases) {
        errors.messages.clear();
        EXPECT_EQ(doCompFactory("data", className, "testmod"), nullptr) << className;
        ASSERT_EQ(errors.messages.size(), 1) << className;
        EXPECT_TRUE(errors.messages[0].contains(reported)) << errors.messages[0].toStdString();
    }
    errors.messages.clear();
    // Here the factory exists but returns null for the id; that is reported once and the factory
    // is still destroyed.
    EXPECT_EQ(doCompFactory("viewer", "factory", "testmod"), nullptr);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains("ne izrađuje komponentu \"viewer\""));
    EXPECT_TRUE(TestFactory::last.isNull());
}

TEST_F(LaunchTest, CommandTextsReachTheLaunchProcedures)
{
    EXPECT_FALSE(commands.run("doCompFactory('viewer', 'factory', 'nema')"));
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(commands.run("doCompFactory('data', 'factory', 'testmod')")) << "the shell goes on";
    EXPECT_EQ(TestFactory::created, 1);
    EXPECT_EQ(TestController::alive, 1);
    // The command has let the component go but its deletion is still pending, as alive being 1
    // shows, so it is deleted at once.
    delete TestController::last;

    EXPECT_TRUE(commands.run("doForm('frmtest', 'oX', .T.)"));
    ASSERT_NE(heldForm("ox"), nullptr);
    EXPECT_TRUE(heldForm("ox")->isVisible());

    board = nullptr;
    EXPECT_FALSE(commands.run("doDashboardPanel('testmod', 'panel')"));
    Dashboard dashboard;
    board = &dashboard;
    EXPECT_TRUE(commands.run("doDashboardPanel('testmod', 'panel')"));
    ASSERT_EQ(dashboard.panelCount(), 1);
    EXPECT_TRUE(qobject_cast<QWidget *>(dashboard.panel("P_0001"))->isVisible());

    EXPECT_FALSE(commands.run("dbgetlookupfld('DRZAVE_ID', 'ison3', '191', 'sif')"));

    // Wrong counts and wrong types are both refused with a notice: 'da' is text where the third
    // argument must be logical, so no form is held under oY.
    const char *wrong[] = {"doCompFactory('data')", "doCompFactory('data', 'factory', 'testmod', 1)",
                           "doForm()", "doForm(1)", "doForm('frmtest', 'oY', 'da')",
                           "doDashboardPanel('testmod')"};
    notices.log.clear();
    for (const char *text : wrong)
        EXPECT_FALSE(commands.run(text)) << text;
    EXPECT_EQ(notices.log.size(), int(std::size(wrong)));
    EXPECT_TRUE(notices.log.filter("ima neispravne argumente").size() == notices.log.size())
        << notices.log.join('\n').toStdString();
    EXPECT_EQ(heldForm("oY"), nullptr);
    EXPECT_EQ(dashboard.panelCount(), 1);
}

TEST_F(LaunchTest, FormsAreOpenedAndHeldByName)
{
    EXPECT_EQ(doForm("  "), nullptr);
    EXPECT_EQ(doForm("frmtest"), nullptr) << "without a holder name the result is null";
    const QList<QWidget *> opened = newWindows();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0]->objectName(), "frmtest");
    EXPECT_TRUE(opened[0]->isVisible());

    // Not linked: the name merely refers to the form. Names are matched regardless of case, so
    // "OFRM" finds it.
    QPointer<QWidget> loose = doForm("frmtest", "oFrm");
    ASSERT_FALSE(loose.isNull());
    EXPECT_EQ(heldForm("OFRM"), loose);
    releaseHeldForm("oFrm");
    flushDeletes();
    EXPECT_EQ(heldForm("oFrm"), nullptr);
    ASSERT_FALSE(loose.isNull()) << "a form not linked outlives its holder";
    EXPECT_TRUE(loose->isVisible());

    // Linked: the name decides the form's life, so taking it for a second form, or releasing it,
    // destroys the form held before.
    QPointer<QWidget> linked = doForm("frmtest", "oFrm", true);
    QPointer<QWidget> next = doForm("frmtest", "oFrm", true);
    flushDeletes();
    EXPECT_TRUE(linked.isNull()) << "holding another form under the name releases the linked one";
    EXPECT_EQ(heldForm("oFrm"), next);
    releaseHeldForm("oFrm");
    flushDeletes();
    EXPECT_TRUE(next.isNull());

    loose->close();
    flushDeletes();
    EXPECT_TRUE(loose.isNull()) << "an opened form is freed when it closes";

    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(doForm("nema", "oFrm"), nullptr);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains("Prozor \"nema\" ne postoji"));
}

TEST_F(LaunchTest, PanelGoesToTheDashboardUnderTheNextFreeKey)
{
    Dashboard dashboard;
    // A null component takes no key, so the first real one still gets P_0001; a plain object is
    // accepted too and takes P_0002.
    EXPECT_EQ(doDashboardPanel(dashboard, nullptr), nullptr);
    EXPECT_EQ(dashboard.panelCount(), 0);
    auto *first = new QWidget;
    QObject other;
    EXPECT_EQ(doDashboardPanel(dashboard, first), first);
    EXPECT_EQ(doDashboardPanel(dashboard, &other), &other);
    EXPECT_EQ(dashboard.panelKeys(), QStringList({"P_0001", "P_0002"}));
    EXPECT_TRUE(first->isVisible());
}

TEST_F(LaunchTest, AnInstalledHostTakesTheFormsAndPanelsInsteadOfShowingThem)
{
    QWidget frame;
    QList<QWidget *> hosted;
    // The lambda holds references to locals of this test, so the former host is put back before
    // they go out of scope.
    const DocumentWindowHost previous = setDocumentWindowHost([&](QWidget *w) {
        hosted << w;
        w->setParent(&frame);
        w->show();
    });
    Dashboard dashboard;
    QWidget *form = doForm("frmtest", "oFrm");
    auto *panel = new QWidget;
    doDashboardPanel(dashboard, panel);
    QObject notAWindow;
    doDashboardPanel(dashboard, &notAWindow);
    EXPECT_EQ(hosted, QList<QWidget *>({form, panel}));
    // Hosted widgets are children of frame and so no longer top-level; frame itself counts because
    // it was created after the fixture took its snapshot.
    EXPECT_EQ(newWindows(), QList<QWidget *>({&frame})) << "nothing opened as a window of its own";
    EXPECT_FALSE(previous) << "no host before";
    EXPECT_TRUE(setDocumentWindowHost(previous)) << "the test's host was the one in place";
}

TEST_F(LaunchTest, TheCommandShowsAComponentWindowInTheHostAndLetsAnyOtherComponentGo)
{
    QWidget frame;
    QList<QWidget *> hosted;
    const DocumentWindowHost previous = setDocumentWindowHost([&](QWidget *w) {
        hosted << w;
        w->setParent(&frame);
        w->show();
    });
    ASSERT_TRUE(commands.run("doCompFactory('window', 'factory', 'testmod')"));
    ASSERT_EQ(hosted.size(), 1);
    QPointer<QWidget> window = hosted.front();
    EXPECT_EQ(window->objectName(), "componentwindow");
    EXPECT_FALSE(window->isHidden()) << "shown";
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose)) << "it ends when the user closes it";
    window->close();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
    // A component without a window has nothing to show: it is made and let go.
    EXPECT_TRUE(commands.run("doCompFactory('data', 'factory', 'testmod')"));
    // Letting a component go only schedules its deletion, so alive reaches 0 after the flush and
    // not before.
    flushDeletes();
    EXPECT_EQ(TestController::alive, 0);
    EXPECT_EQ(hosted.size(), 1);
    setDocumentWindowHost(previous);
    EXPECT_TRUE(errors.messages.isEmpty());
}

/// The run's lookup cache read from a database whose table `lookup` names the test factory
/// for "DRZAVE_ID".
class LookupTest : public LaunchTest {
protected:
    void SetUp() override
    {
        const QString error = openAppDatabase(dir, conn);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The class and module carry leading blanks, which the lookup has to ignore. The component
        // column says 'viewer', yet the factory here knows only "data" and "window", so a found
        // record shows that the lookup asks for the data component whatever that column says.
        ASSERT_TRUE(conn.exec("INSERT INTO lookup (uq_id, lookup_id, formsetname, component, factoryclass, module)"
                              " VALUES (1, 'DRZAVE_ID', '', 'viewer', ' factory', ' testmod')"));
        ASSERT_TRUE(cache.loadData(conn)) << cache.lastError().toStdString();
        previous = setLookupCache(&cache);
    }
    // The installed cache is a member of this fixture, so it must be replaced before the fixture
    // is destroyed.
    void TearDown() override { setLookupCache(previous); }

    // Members are destroyed in reverse order, so the connection goes before the directory it was
    // opened with.
    QTemporaryDir dir;
    engine::Connection conn;
    dbLookup cache;
    const dbLookup *previous = nullptr;
};

TEST_F(LookupTest, FindsTheRecordThroughTheDataComponent)
{
    PropertyBag result;
    // An entry set beforehand shows that the record is merged into the bag and does not replace
    // it: staro, ison3 and sif make the 3 entries counted below.
    result.set("staro", Value::logical(true));
    EXPECT_TRUE(dbgetLookupRec("DRZAVE_ID", "ison3", Value::text("191"), result));
    EXPECT_EQ(result.value("sif"), Value::text("HR"));
    EXPECT_EQ(result.value("ison3"), Value::text("191"));
    EXPECT_EQ(result.size(), 3);
    // The order matters: the filter is set before the reload, and getdata runs only after finddata
    // has chosen the current row.
    EXPECT_EQ(TestController::calls,
              QStringList({"filterdata", "exectask:RELOAD", "finddata", "getdata:RC"}));
    const PropertyBag &s = TestController::search;
    EXPECT_EQ(s.value("alias"), Value::text(""));
    EXPECT_EQ(s.value("searchmode"), Value::text("FLD"));
    EXPECT_EQ(s.value("searchfld"), Value::text("ison3"));
    EXPECT_EQ(s.value("searchval"), Value::text("191"));
    EXPECT_EQ(TestController::alive, 0) << "the component is let go";
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(LookupTest, NothingFoundLeavesTheResultAlone)
{
    PropertyBag result;
    result.set("staro", Value::logical(true));
    // No row has 999, so the factory and controller are used but getdata is not reached, and the
    // bag keeps only staro.
    EXPECT_FALSE(dbgetLookupRec("DRZAVE_ID", "ison3", Value::text("999"), result));
    EXPECT_EQ(result.names(), QStringList({"staro"}));
    EXPECT_FALSE(TestController::calls.contains("getdata:RC"));
    EXPECT_EQ(TestFactory::created, 1);

    EXPECT_FALSE(dbgetLookupRec("NEMA_ID", "ison3", Value::text("191"), result));
    EXPECT_EQ(TestFactory::created, 1) << "an unknown lookup id creates nothing";
    EXPECT_EQ(result.names(), QStringList({"staro"}));
    EXPECT_EQ(TestController::alive, 0);
    EXPECT_TRUE(errors.messages.isEmpty());
}

} // namespace

#include "componentlaunch_test.moc"
