// The builders of the template factory are hooks a table library replaces: its model's own
// OpenTables runs for the editor and the data component, and its grid builder shapes the
// viewer's grid.

#include "apptestsupport.h"

#include "component/xgrdstd2.h"

#include "shell/classregistry.h"

using namespace apptest;

namespace {

const QString kHookModule = QStringLiteral("test_osobe_hooks");

/// A table library's model that counts its own OpenTables before the template's runs.
class countingmodel : public component::model {
public:
    using component::model::model;
    void OpenTables(bool load) override
    {
        ++opened;
        component::model::OpenTables(load);
    }
    static inline int opened = 0;
};

/// The library's factory: its own model for every component, and a grid builder of its own
/// that gives every header the field name in capitals.
class hookfactory : public osobefactory {
public:
    void initsect1() override
    {
        osobefactory::initsect1();
        for (const char *id : {"viewer", "editor", "data"}) components.find(QString::fromLatin1(id))->model.modulename = kHookModule;
    }
    component::GridConfigRef creategridconfigurationfortable(const QString &table, QObject *controller,
                                                             const component::ParamObject *fieldobject) override
    {
        component::GridConfigRef config = osobefactory::creategridconfigurationfortable(table, controller, fieldobject);
        for (int i = 0; i < config->Columns.size(); ++i) {
            component::columnconfig &c = config->Columns.at(i);
            c.hdr.Caption = c.ControlSource.value_or(QString()).section(QLatin1Char('.'), 1).toUpper();
        }
        return config;
    }
};

} // namespace

class AppFactoryHooksDb : public AppComponentTest {
protected:
    void SetUp() override
    {
        AppComponentTest::SetUp();
        if (HasFatalFailure()) return;
        shell::ClassRegistry::addObject(kHookModule, QStringLiteral("model"), [](QObject *p) { return new countingmodel(p); });
        countingmodel::opened = 0;
    }
    std::unique_ptr<QObject> make(const char *id)
    {
        hookfactory f;
        return std::unique_ptr<QObject>(f.create(QString::fromLatin1(id)));
    }
};

TEST_P(AppFactoryHooksDb, TheLibrarysModelOpensTheTablesOfEditorAndData)
{
    const struct {
        const char *id;
        int opened;
    } cases[] = {{"viewer", 0}, {"editor", 1}, {"data", 1}};
    for (const auto &c : cases) {
        countingmodel::opened = 0;
        auto built = make(c.id);
        ASSERT_TRUE(built) << c.id << ": " << reported.join(QLatin1Char('\n')).toStdString();
        auto *controller = dynamic_cast<component::ControllerBase *>(built.get());
        ASSERT_TRUE(controller);
        EXPECT_TRUE(dynamic_cast<countingmodel *>(controller->model())) << c.id;
        EXPECT_EQ(countingmodel::opened, c.opened) << c.id;
        ASSERT_TRUE(cursorOf(*controller)) << c.id;
        EXPECT_EQ(cursorOf(*controller)->visibleCount(), 6) << c.id;
    }
}

TEST_P(AppFactoryHooksDb, TheLibrarysGridBuilderShapesTheViewersGrid)
{
    auto built = make("viewer");
    auto *viewer = dynamic_cast<browser *>(built.get());
    ASSERT_TRUE(viewer) << reported.join(QLatin1Char('\n')).toStdString();
    const component::GridConfigRef config = viewer->grid1()->configdata();
    ASSERT_TRUE(config);
    ASSERT_GE(config->Columns.size(), 4);
    EXPECT_EQ(config->Columns.at(3).hdr.Caption.value_or(QString()), QStringLiteral("PREZIME"))
        << "the override, not the dictionary caption";
}

COMPONENT_TEST_ON_BOTH_ENGINES(AppFactoryHooksDb);
