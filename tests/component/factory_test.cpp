// The component factory: which component it builds for an id, how the model, its data sources
// and the view hang on the controller, in which data session everything is made, and what a
// build that fails returns.

#include "componenttestsupport.h"

#include "component/model.h"
#include "component/multimvcfactory2.h"
#include "component/xcastd2.h"
#include "component/xcntstd2.h"
#include "component/xfrmstd2.h"
#include "component/xsesstd2.h"

#include "engine/datasession.h"
#include "engine/runtimeerror.h"
#include "shell/classregistry.h"

#include <QPointer>

#include <gtest/gtest.h>

using component::ParamObject;
using engine::Value;

namespace {

// Builds components from descriptions and checks the resulting tree, the data session used and
// what remains after a failure. DescribingFactory supplies the descriptions, and the small window,
// model and adapter classes note their construction in the static Counts, because the factory
// makes them out of the test's reach. The fixture registers these classes under this module name,
// resets the counts and makes callerSession current before each test. A test that needs another
// description must set DescribingFactory::extra before calling create(), which makes a new factory
// and reads it there.
const QString kModule = QStringLiteral("factorytest");

/// Counts the controllers made and gone; records the data session each model was made in.
struct Counts {
    // Static, so the numbers outlive the objects counted and can be read after a failed build has
    // destroyed its window. They also outlive a test, which is why SetUp resets them.
    static inline int windows = 0;
    static inline int windowsGone = 0;
    // Null means that no model was made since the reset; otherwise the session of the model made
    // last. Tests compare the address and do not use the session through it.
    static inline engine::DataSession *modelSession = nullptr;
    static inline engine::DataSession *adapterSession = nullptr;
};

class CountedWindow : public component::xfrmstd2 {
public:
    explicit CountedWindow(QWidget *parent = nullptr) : component::xfrmstd2(parent)
    {
        // Must happen in the constructor: the factory makes model and adapters after the
        // controller, and they are expected in the window's own session.
        setPrivateDataSession();
        ++Counts::windows;
    }
    // Compared with the number made, this shows that a half-built component was destroyed and not
    // just withheld from the caller.
    ~CountedWindow() override { ++Counts::windowsGone; }
};

class SessionModel : public component::xdestd2 {
public:
    // The session has to be noted during construction, because by the time create() returns the
    // caller's session is current again.
    explicit SessionModel(QObject *parent = nullptr) : component::xdestd2(parent) { Counts::modelSession = &engine::DataSession::current(); }
};

class SessionAdapter : public component::xcastd2 {
public:
    explicit SessionAdapter(QObject *parent = nullptr) : component::xcastd2(parent) { Counts::adapterSession = &engine::DataSession::current(); }
};

// Describes a list without an adapter of its own. The source, fields, record count and filter set
// here must turn up unchanged in the model's data source entry.
component::adapterdef embedded(const QString &classname)
{
    component::adapterdef a;
    a.classname = classname;
    a.source = QStringLiteral("CA__GDITEM.PREVADMREF");
    a.fields = QStringLiteral("doctype c(6), docref c(35), complinf c(26)");
    a.startnumofrec = 4;
    a.savefilter = QStringLiteral("!EMPTY(doctype)");
    a.embeded = true;
    return a;
}

/// Describes "editor" (a window over a table and an embedded list), "data" (the same without
/// a window) and whatever a test adds.
class DescribingFactory : public component::multimvcfactory2 {
public:
    // Static because create() makes its own factory, which a test cannot reach; TearDown clears it
    // so that no change leaks into the next test.
    static inline std::function<void(DescribingFactory &)> extra;
    void initsect1() override
    {
        for (const char *id : {"editor", "data"}) {
            const bool data = QLatin1String(id) == QLatin1String("data");
            component::componentdef def;
            // The window class is registered under the test's module, while xsesstd2 is named
            // without one.
            def.controler = {data ? QStringLiteral("xsesstd2") : QStringLiteral("countedwindow"), data ? QString() : kModule,
                             ParamObject::create()};
            // The blanks around the name are deliberate: the model is still found, so the factory
            // must trim class names.
            def.model.classname = QStringLiteral(" sessionmodel ");
            def.model.modulename = kModule;
            component::adapterdef table;
            table.classname = QStringLiteral("sessionadapter");
            table.modulename = kModule;
            table.parameters = ParamObject::create();
            // The order of these two calls is the order of the data sources in the model, and the
            // first one becomes the default alias.
            def.model.adapters.set(QStringLiteral("CA__DRZAVE"), table);
            // Blanks count as no class: an embedded list.
            def.model.adapters.set(QStringLiteral("CA__GDITEMPREVADMREF"), embedded(QStringLiteral("   ")));
            def.view = {QStringLiteral("xcntstd2"), QString(), nullptr};
            components.set(QString::fromLatin1(id), def);
        }
        // Runs last, so a test can look up, copy or spoil the standard descriptions, or add one of
        // its own.
        if (extra) extra(*this);
    }
};

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Classes are looked up by module and name during a build, so all registration has to come
        // before the first create().
        component::registerComponentClasses();
        using shell::ClassRegistry;
        ClassRegistry::addWidget(kModule, QStringLiteral("countedwindow"), [](QWidget *p) { return new CountedWindow(p); });
        ClassRegistry::addObject(kModule, QStringLiteral("sessionmodel"), [](QObject *p) { return new SessionModel(p); });
        ClassRegistry::addObject(kModule, QStringLiteral("sessionadapter"), [](QObject *p) { return new SessionAdapter(p); });
        Counts::windows = Counts::windowsGone = 0;
        Counts::modelSession = Counts::adapterSession = nullptr;
        previous_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        // Makes callerSession current for the whole test; a build that leaves another session
        // current then fails the isCurrent() checks.
        guard_ = std::make_unique<engine::SessionGuard>(callerSession);
    }
    void TearDown() override
    {
        // The function may refer to variables of the test that set it, as the loop over spoiled
        // parts does, so it must not survive the test.
        DescribingFactory::extra = nullptr;
        guard_.reset();
        engine::setRuntimeErrorHandler(previous_);
    }
    // The factory is gone when this returns, so the component must not depend on it. The caller
    // owns the result, which is null when nothing was built.
    std::unique_ptr<QObject> create(const QString &id)
    {
        DescribingFactory f;
        f.Init();
        return std::unique_ptr<QObject>(f.create(id));
    }

    engine::DataSession callerSession;
    QStringList reported;

private:
    engine::RuntimeErrorHandler previous_;
    std::unique_ptr<engine::SessionGuard> guard_;
};

} // namespace

TEST_F(FactoryTest, AnIdItDoesNotHoldBuildsNothing)
{
    // Ids are compared exactly: a capital letter or a trailing blank is enough to miss, unlike the
    // blanks tolerated around class names.
    for (const QString &id : {QStringLiteral("viewer"), QStringLiteral("Editor"), QStringLiteral("editor ")}) {
        EXPECT_EQ(create(id), nullptr) << id.toStdString();
        EXPECT_EQ(Counts::windows, 0);
        EXPECT_EQ(Counts::modelSession, nullptr);
        EXPECT_TRUE(callerSession.isCurrent());
    }
    // An unknown id yields null quietly, whereas a part that cannot be made is reported.
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(FactoryTest, AWindowHoldsModelAndViewAsChildrenAndTheModelItsDataSourcesInOrder)
{
    auto made = create(QStringLiteral("editor"));
    auto *window = dynamic_cast<CountedWindow *>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();

    // Looking at direct children alone, by object name, proves that the window itself is the
    // parent of the model.
    auto *model = window->findChild<component::xdestd2 *>(QStringLiteral("model"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(window->model(), model);
    auto *view = window->findChild<component::xcntstd2 *>(QStringLiteral("view"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);
    // isHidden() looks at the view's own state. isVisible() would not do, since it also depends on
    // the window, which the test does not show.
    EXPECT_FALSE(view->isHidden());

    const auto &sources = model->datasources();
    // Must stop the test on failure, because the entries are taken by index below.
    ASSERT_EQ(sources.size(), 2u);
    const component::datasourceentry &table = sources[0];
    EXPECT_EQ(table.alias, QStringLiteral("CA__DRZAVE"));
    EXPECT_FALSE(table.embeded);
    // The description says nothing about navigation or mode, so these are the starting values:
    // navigation allowed, mode 0.
    EXPECT_TRUE(table.cannavigate);
    EXPECT_EQ(table.datamanmode, 0);
    EXPECT_TRUE(table.source.isEmpty());
    EXPECT_EQ(table.startnumofrec, 0);
    ASSERT_NE(table.adapter, nullptr);
    // The adapter carries the alias as its object name and is a child of the model, so it can be
    // found either way.
    EXPECT_EQ(table.adapter, model->findChild<component::xcastd2 *>(QStringLiteral("CA__DRZAVE")));
    EXPECT_EQ(table.adapter->parent(), model);

    const component::datasourceentry &list = sources[1];
    EXPECT_EQ(list.alias, QStringLiteral("CA__GDITEMPREVADMREF"));
    EXPECT_TRUE(list.embeded);
    // The blank class name made this an embedded list: it has an entry but no adapter, and no
    // child object of that name exists.
    EXPECT_EQ(list.adapter, nullptr);
    EXPECT_EQ(list.source, QStringLiteral("CA__GDITEM.PREVADMREF"));
    EXPECT_EQ(list.fields, QStringLiteral("doctype c(6), docref c(35), complinf c(26)"));
    EXPECT_EQ(list.startnumofrec, 4);
    EXPECT_EQ(list.savefilter, QStringLiteral("!EMPTY(doctype)"));
    EXPECT_EQ(model->findChild<QObject *>(QStringLiteral("CA__GDITEMPREVADMREF")), nullptr);
    EXPECT_EQ(model->getdefaultalias(), QStringLiteral("CA__DRZAVE"));

    // Everything was made in the window's own session; the caller's is current again.
    EXPECT_EQ(Counts::modelSession, &window->datasession());
    EXPECT_EQ(Counts::adapterSession, &window->datasession());
    // Without this check the two comparisons above would also pass if everything had been made in
    // the caller's session.
    EXPECT_NE(&window->datasession(), &callerSession);
    EXPECT_TRUE(callerSession.isCurrent());
}

TEST_F(FactoryTest, AComponentWithoutWindowGetsModelAndViewAsPropertiesNotChildren)
{
    auto made = create(QStringLiteral("data"));
    auto *data = dynamic_cast<component::xsesstd2 *>(made.get());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->model(), nullptr);
    ASSERT_NE(data->view(), nullptr);
    // Model and view are reachable through the accessors alone; neither is a Qt child, so deletion
    // through the parent does not cover them.
    EXPECT_TRUE(data->children().isEmpty());
    EXPECT_EQ(data->model()->parent(), nullptr);
    EXPECT_EQ(data->model()->datasources().size(), 2u);
    // The view of a component without a window is never shown.
    EXPECT_FALSE(qobject_cast<QWidget *>(data->view())->isVisible());
    EXPECT_EQ(Counts::modelSession, &data->datasession());
    EXPECT_TRUE(callerSession.isCurrent());
}

TEST_F(FactoryTest, AModelWithoutAdaptersHasNoDataSourcesAndItsRulesComeFromItsParameters)
{
    DescribingFactory::extra = [](DescribingFactory &f) {
        // A copy, so clearing its adapters leaves the "editor" description as it was.
        component::componentdef def = *f.components.find(QStringLiteral("editor"));
        def.model.adapters.clear();
        component::modelconfigdata config;
        // Has a slave but no master and no flags set, to show that such a rule is kept as it
        // stands.
        component::refintrule top;
        top.Slave = QStringLiteral("CA__GDHEAD");
        component::refintrule items;
        items.Master = QStringLiteral("CA__GDHEAD");
        items.Slave = QStringLiteral("CA__GDITEM");
        items.Read = items.Update = items.Delete = true;
        items.SFilterExp = QStringLiteral("gditem.puq_id = <<CA__GDHEAD.UQ_ID>>");
        items.SJoin = std::make_shared<std::vector<component::JoinItem>>(
            std::vector<component::JoinItem>{{QStringLiteral("gdhead"), QStringLiteral("gdhead.uq_id = gditem.puq_id")}});
        config.RefIntRules = {top, items};
        def.model.parameters = ParamObject::create();
        // The rules travel as an object inside the parameters. With Autoconfig set as well, they
        // are in the model's RefIntRules when create() returns.
        def.model.parameters->setObject(QStringLiteral("configdata"), component::modelconfigparam(config));
        def.model.parameters->set(QStringLiteral("Autoconfig"), Value::logical(true));
        f.components.set(QStringLiteral("bare"), def);
    };
    auto made = create(QStringLiteral("bare"));
    auto *window = dynamic_cast<CountedWindow *>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->model()->datasources().empty());
    EXPECT_EQ(window->model()->getdefaultalias(), QString());
    const auto &rules = window->model()->RefIntRules;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].Slave, QStringLiteral("CA__GDHEAD"));
    EXPECT_TRUE(rules[0].Master.isEmpty());
    EXPECT_EQ(rules[1].Master, QStringLiteral("CA__GDHEAD"));
    // Add and Move were not set in the description and must stay false; a flag does not spread to
    // the others.
    EXPECT_TRUE(rules[1].Read && rules[1].Update && rules[1].Delete && !rules[1].Add && !rules[1].Move);
    EXPECT_EQ(rules[1].SFilterExp, QStringLiteral("gditem.puq_id = <<CA__GDHEAD.UQ_ID>>"));
    ASSERT_TRUE(rules[1].SJoin && rules[1].SJoin->size() == 1);
    EXPECT_EQ(rules[1].SJoin->front().Table, QStringLiteral("gdhead"));
}

TEST_F(FactoryTest, APartThatCannotBeMadeIsReportedAndNoComponentComesBack)
{
    // One way to spoil the "editor" description. controllerMade says whether the window already
    // existed when the build failed, which tells how far the factory got.
    struct Case {
        const char *name;
        std::function<void(component::componentdef &)> spoil;
        bool controllerMade;
        const char *said; // part of the report the user reads
    };
    // The first two cases fail at the controller, so no window is counted; in the second the class
    // exists but is a model. A missing model or adapter is noticed after the window was made,
    // which then has to be destroyed again.
    const Case cases[] = {
        {"controller", [](component::componentdef &d) { d.controler.classname = QStringLiteral("nosuchcontroller"); }, false,
         "Klasa \"nosuchcontroller\" modula \"factorytest\" (kontroler) ne postoji."},
        {"controller is no controller", [](component::componentdef &d) { d.controler = {QStringLiteral("sessionmodel"), kModule, nullptr}; }, false,
         "nije kontroler komponente"},
        {"model", [](component::componentdef &d) { d.model.modulename = QStringLiteral("nosuchmodule"); }, true, "(model) ne postoji"},
        {"adapter", [](component::componentdef &d) { d.model.adapters.at(0).classname = QStringLiteral("nosuchadapter"); }, true,
         "\"nosuchadapter\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        // SetUp runs once for the whole loop, so each case resets the counts and reports itself.
        Counts::windows = Counts::windowsGone = 0;
        DescribingFactory::extra = [&c](DescribingFactory &f) { c.spoil(*f.components.find(QStringLiteral("editor"))); };
        EXPECT_EQ(create(QStringLiteral("editor")), nullptr);
        // Exactly one report: a failed part must not set off further messages from the steps after
        // it.
        EXPECT_EQ(reported.size(), 1) << reported.join(QLatin1Char('\n')).toStdString();
        if (!reported.isEmpty()) {
            EXPECT_TRUE(reported[0].contains(QString::fromUtf8(c.said))) << reported[0].toStdString();
        }
        // What was made of the component is gone again; the caller's session is current.
        EXPECT_EQ(Counts::windows, c.controllerMade ? 1 : 0);
        // Reads 1 and 1 for a late failure, 0 and 0 for an early one.
        EXPECT_EQ(Counts::windowsGone, Counts::windows);
        EXPECT_TRUE(callerSession.isCurrent());
    }
}

TEST_F(FactoryTest, AViewThatCannotBeMadeIsReportedAndTheComponentStillComesBack)
{
    // Of the parts spoiled in these tests the view is the one a component can do without: the
    // build goes on, and view() is null afterwards.
    DescribingFactory::extra = [](DescribingFactory &f) { f.components.find(QStringLiteral("editor"))->view.classname = QStringLiteral("nosuchview"); };
    auto made = create(QStringLiteral("editor"));
    auto *window = dynamic_cast<CountedWindow *>(made.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("Klasa \"nosuchview\" modula \"\" (pogled) ne postoji."))) << reported[0].toStdString();
    EXPECT_NE(window->model(), nullptr);
    EXPECT_EQ(window->view(), nullptr);
    EXPECT_TRUE(callerSession.isCurrent());
}

TEST_F(FactoryTest, ParametersOfTheFactoryExpandTemplatesAndBecomeItsSettings)
{
    // Each line of the template is a name and a value: .F. arrives as false, and the quoted text
    // without its quotes.
    comptest::TemplateCache cache({{QStringLiteral("nobind"), QStringLiteral("lbindcontrols=.F.\nnaslov=\"Države\"")}});
    DescribingFactory f;
    // The name "extra" here is an ordinary setting and has nothing to do with the static member
    // DescribingFactory::extra.
    f.setParameters(comptest::bag({{"TEMPLATE", Value::text(QStringLiteral("nobind"))}, {"extra", Value::integer(3)}}));
    EXPECT_FALSE(f.lbindcontrols);
    EXPECT_EQ(f.propertyValue(QStringLiteral("naslov")).value_or(Value()).toText(), QStringLiteral("Države"));
    // Set as "extra" and read as "EXTRA": names of settings ignore case. A missing setting would
    // give an empty Value and fail the comparison.
    EXPECT_EQ(f.propertyValue(QStringLiteral("EXTRA")).value_or(Value()).toInteger(), 3);
    // TEMPLATE is used up by the expansion and does not become a setting itself.
    EXPECT_FALSE(f.hasNamedProperty(QStringLiteral("TEMPLATE")));
    // The descriptions were made before the parameters and stay.
    EXPECT_NE(f.components.find(QStringLiteral("editor")), nullptr);
}
