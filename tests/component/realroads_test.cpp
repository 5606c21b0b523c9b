// The user's roads through real table components declared with the application factory, over
// real tables, driven by real key events, on both engines: the editor shows the row it edits
// (after NEW, EDIT and a row change in the browser) so that typing goes into that row; F5 opens
// the real viewer of a lookup on the box's value and Enter hands the row back; autocomplete and
// must-be-in-lookup search the real data component by the beginning of the value.

#include "apptestsupport.h"
#include "boundcontrolfixtures.h"

#include "component/model.h"

#include <QPointer>

using namespace apptest;
namespace colour = component::statecolour;

namespace {

const QString kGroupsModule = QStringLiteral("test_grupe");

/// The user puts the keyboard into a control: its window becomes the active one.
void focusOn(QWidget *w)
{
    QApplication::processEvents();
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
}

/// A second table component, of groups, whose name box looks its value up in the people's
/// component: completed from the names, refused when no name holds it, F5 for the list.
class grupefactory : public component::factory {
public:
    explicit grupefactory(QObject *parent = nullptr) : component::factory(parent)
    {
        tablename = QStringLiteral("grupe");
        modulename = kGroupsModule;
        caption = QStringLiteral("Grupe");
    }
};

class grupeview : public component::editorview {
public:
    explicit grupeview(QWidget *parent = nullptr) : component::editorview(parent)
    {
        naziv = new component::xtxtstd2(this);
        naziv->setObjectName(QStringLiteral("txtnaziv"));
        naziv->ControlSource = QStringLiteral("ca__grupe.naziv");
        naziv->Comment = QStringLiteral("LOOKUP_ID=OSOBE\nLOOKUP_RETFLD=prezime\nLAUTOCOMPLETE=.T.\nLMUSTBEINLOOKUP=.T.");
        naziv->Init();
        naziv->setGeometry(10, 10, 280, 24);
        resize(300, 50);
    }
    component::xtxtstd2 *naziv = nullptr;
};

} // namespace

class RealRoads : public AppComponentTest {
protected:
    void SetUp() override
    {
        AppComponentTest::SetUp();
        if (HasFatalFailure()) return;
        // Names whose beginnings hold the characters a LIKE pattern would read as wildcards.
        for (const char *n : {"N%y", "N_x"}) {
            const auto drawn = conn().nextKey(QStringLiteral("osobe"), QStringLiteral("uq_id"));
            ASSERT_TRUE(drawn);
            run(QStringLiteral("INSERT INTO osobe (uq_id, cguid, prezime) VALUES (?, ?, ?)"),
                {engine::Value::integer(int(*drawn)), engine::Value::text(QStringLiteral("G%1").arg(*drawn)),
                 engine::Value::text(QString::fromUtf8(n))});
        }
        component::registertablecomponent<grupefactory, grupeview>(kGroupsModule);
        lookups = std::make_unique<comptest::LookupSetup>(
            std::vector<comptest::LookupRow>{{QStringLiteral("OSOBE"), QString(), QStringLiteral("osobe"), QStringLiteral("factory"), kModule}},
            std::vector<std::pair<QString, QString>>{});
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lookups.reset();
        AppComponentTest::TearDown();
    }

    static component::xtxtstd2 *nameBox(component::editorcontroler *editor)
    {
        auto *view = editor ? dynamic_cast<osobeeditorview *>(editor->view()) : nullptr;
        return view ? view->prezime : nullptr;
    }
    /// The surnames of the table by key.
    std::map<int, QString> stored()
    {
        std::map<int, QString> out;
        for (const auto &r : rows(QStringLiteral("SELECT uq_id, prezime FROM osobe")))
            out[int(r[0].toNumber())] = engine::rtrim(r[1].toText());
        return out;
    }
    /// The key and surname of the viewer's rows in the order it shows them.
    static std::vector<std::pair<int, QString>> listed(browser &viewer)
    {
        std::vector<std::pair<int, QString>> out;
        engine::Cursor *c = cursorOf(viewer);
        for (int r : c->visibleRows())
            out.emplace_back(int(c->valueAt(r, c->fieldIndex(QStringLiteral("uq_id"))).toNumber()),
                             engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("prezime"))).toText()));
        return out;
    }
    /// An editor of groups, on a new row.
    std::unique_ptr<component::editorcontroler> openGroupEditor()
    {
        grupefactory f;
        auto editor = std::unique_ptr<component::editorcontroler>(dynamic_cast<component::editorcontroler *>(f.create(QStringLiteral("editor"))));
        if (!editor) return editor;
        editor->show();
        editor->exectask(QStringLiteral("NEW"));
        QApplication::processEvents();
        return editor;
    }
    static component::xtxtstd2 *groupBox(component::editorcontroler &editor)
    {
        auto *view = dynamic_cast<grupeview *>(editor.view());
        return view ? view->naziv : nullptr;
    }
    QString log() const { return (reported + questions).join(QLatin1Char('\n')); }

    std::unique_ptr<comptest::LookupSetup> lookups;
};

TEST_P(RealRoads, TheEditorShowsTheRowItEditsAndTypingGoesIntoThatRow)
{
    auto viewer = openViewerOf();
    ASSERT_TRUE(viewer) << log().toStdString();
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    const auto order = listed(*viewer);
    ASSERT_GE(order.size(), 5u);
    const auto before = stored();

    // NEW from the browser: the editor shows a new row, not the table's first one.
    keyAt(*viewer, Qt::Key_N, Qt::ControlModifier);
    std::unique_ptr<component::editorcontroler> added(editorOf(*viewer, QStringLiteral("new")));
    ASSERT_TRUE(added) << log().toStdString();
    EXPECT_EQ(nameBox(added.get())->text(), QString());
    added.reset();

    // EDIT of the third row shows the third row.
    focusOn(grid);
    key(grid, Qt::Key_Down);
    key(grid, Qt::Key_Down);
    ASSERT_EQ(currentKey(*viewer), order[2].first);
    keyAt(*viewer, Qt::Key_I, Qt::ControlModifier);
    std::unique_ptr<component::editorcontroler> editor(editorOf(*viewer, QStringLiteral("edit")));
    ASSERT_TRUE(editor) << log().toStdString();
    component::xtxtstd2 *box = nameBox(editor.get());
    EXPECT_EQ(box->text(), order[2].second);

    // A row change in the browser: the open editor shows the new row, in black.
    focusOn(grid);
    key(grid, Qt::Key_Down);
    ASSERT_EQ(currentKey(*viewer), order[3].first);
    EXPECT_EQ(box->text(), order[3].second);
    EXPECT_EQ(box->ForeColor, colour::Black);

    // "x" typed at the end and Ctrl+S: exactly that row's name with "x", no other row touched.
    focusOn(box);
    key(box, Qt::Key_End);
    type(box, QStringLiteral("x"));
    key(box, Qt::Key_S, Qt::ControlModifier);
    auto expected = before;
    expected[order[3].first] = order[3].second + QStringLiteral("x");
    EXPECT_EQ(stored(), expected) << log().toStdString();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Osobe"));

    // NEW inside the editor that showed the row: empty boxes again.
    keyAt(*editor, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(reported.isEmpty()) << log().toStdString();
}

TEST_P(RealRoads, F5OpensTheRealViewerOnTheValueEnterHandsTheRowBackEscNothing)
{
    auto editor = openGroupEditor();
    ASSERT_TRUE(editor) << log().toStdString();
    component::xtxtstd2 *box = groupBox(*editor);
    ASSERT_TRUE(box);
    typeInto(box, QStringLiteral("Kovač"));
    key(box, Qt::Key_F5);
    QPointer<browser> viewer = dynamic_cast<browser *>(box->linkObject(component::kLookupView));
    ASSERT_TRUE(viewer) << "the real viewer of the people's component; " << log().toStdString();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Osobe - pregled"));
    const auto order = listed(*viewer);
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    const int at = grid->currentIndex().row();
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, int(order.size()));
    EXPECT_EQ(order[std::size_t(at)].second, QStringLiteral("Kovač")) << "the viewer stands on the box's value";

    // Down and Enter in the list: the next name is the box's, checked and shown; the list goes.
    focusOn(grid);
    key(grid, Qt::Key_Down);
    key(grid, Qt::Key_Return);
    const QString chosen = order[std::size_t(at) + 1].second;
    EXPECT_EQ(box->text(), chosen);
    EXPECT_TRUE(box->valueisvalid);
    EXPECT_EQ(box->ForeColor, colour::Blue) << "changed, not yet saved";
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* ")));

    // F5 again: the same viewer, on the new value; a move and Esc take nothing back.
    key(box, Qt::Key_F5);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(order[std::size_t(grid->currentIndex().row())].second, chosen);
    focusOn(grid);
    key(grid, Qt::Key_Up);
    key(grid, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!viewer || !viewer->isVisible());
    EXPECT_EQ(box->text(), chosen);

    // What the box shows is what is stored.
    key(box, Qt::Key_S, Qt::ControlModifier);
    const auto saved = rows(QStringLiteral("SELECT naziv FROM grupe"));
    ASSERT_EQ(saved.size(), 1u) << log().toStdString();
    EXPECT_EQ(engine::rtrim(saved[0][0].toText()), chosen);
    EXPECT_TRUE(reported.isEmpty()) << log().toStdString();
}

TEST_P(RealRoads, AutocompleteAndMustBeInLookupSearchTheBeginningOfTheValue)
{
    struct Case {
        const char *typed;
        const char *shown;
        bool valid;
    } cases[] = {
        {"Nov", "Novosel", true},     {"N%", "N%y", true},   {"N_", "N_x", true},         {"n", "n", false},
        {"č", "č", false},            {"'", "'", false},     {"a'(", "a'(b%x", true},     {"Kovač", "Kovač", true},
        {"Ča", "Čakovec", true},      {"Kovač  ", "Kovač", true},
    };
    auto editor = openGroupEditor();
    ASSERT_TRUE(editor) << log().toStdString();
    component::xtxtstd2 *box = groupBox(*editor);
    ASSERT_TRUE(box);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(box, QString::fromUtf8(c.typed));
        // Ctrl+S validates the box as leaving it would, then saves what it holds.
        key(box, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(box->valueisvalid, c.valid);
        EXPECT_EQ(box->ForeColor, c.valid ? colour::Black : colour::Red);
        EXPECT_EQ(editor->windowTitle().startsWith(QStringLiteral("* ")), !c.valid);
        if (c.valid) {
            const auto saved = rows(QStringLiteral("SELECT naziv FROM grupe"));
            ASSERT_EQ(saved.size(), 1u);
            EXPECT_EQ(engine::rtrim(saved[0][0].toText()), QString::fromUtf8(c.shown));
        }
    }
    // The prefix searches found only what begins with the typed text, wildcards included.
    auto *data = dynamic_cast<component::ControllerBase *>(box->linkObject(component::kLookupData));
    ASSERT_TRUE(data) << "the real data component";
    component::ParamObject part;
    part.set(QStringLiteral("searchmode"), engine::Value::text(QStringLiteral("PART")));
    part.set(QStringLiteral("searchfld"), engine::Value::text(QStringLiteral("prezime")));
    part.set(QStringLiteral("searchval"), engine::Value::text(QStringLiteral("N_")));
    data->filterdata(part);
    data->exectask(QStringLiteral("RELOAD"));
    EXPECT_EQ(shown(*data->model()->cursorOf(ALIAS)), QStringList({QStringLiteral("N_x")}));
    EXPECT_TRUE(reported.isEmpty()) << log().toStdString();
}

COMPONENT_TEST_ON_BOTH_ENGINES(RealRoads);
