/*
 * Clicks and types on shown views, command bars, a toolbar and field blocks, and checks what
 * reaches the window around them. A recording host keeps note names, task names and parameter
 * objects in lists, and the tests compare those lists, so the order of entries counts as well as
 * their content. The fixture fills the class registry and opens the places data before a test body
 * runs; the widgets then live under a host on the stack. The last part builds a whole viewer, once
 * per engine, and compares the rows its grid shows after typing in the search box.
 */
#include "apptestsupport.h"
#include "gridtesthost.h"
#include "treefakes.h"

#include "component/appcmdbars.h"
#include "component/appviews.h"
#include "component/xtxtstd2.h"
#include "component/xpagstd2.h"
#include "component/xpgfstd2.h"

#include "shell/classregistry.h"

#include <QAction>
#include <QMainWindow>
#include <QToolButton>
#include <QVBoxLayout>

using comptest::clickCell;
using comptest::clickWidget;
using comptest::GridHost;
using comptest::kPlaces;
using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

// Widgets are created below by class name under "appclass", which finds them only once they are
// registered. The fixture is built anew for each test, so both calls run repeatedly in one process
// and must bear that.
void registerAll()
{
    component::registerViewClasses();
    component::registerCommandBarClasses();
}

// The data member is constructed before the constructor body registers the classes. It also
// outlives the hosts that the test bodies keep on the stack, so grids are destroyed while the
// session they are bound to is still open.
class ViewTest : public ::testing::Test {
protected:
    ViewTest() { registerAll(); }
    comptest::PlacesSession data;
};

TEST_F(ViewTest, BrowserViewPassesTheGridsNotesAndQuestionsToTheController)
{
    GridHost host;
    // The host owns the view as its Qt parent; nothing here deletes it.
    auto *view = new component::browserview(&host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(view);
    host.resize(520, 240);
    host.show();
    ASSERT_TRUE(view->grid1);
    EXPECT_EQ(view->grid1->objectName(), QStringLiteral("grid1"));
    view->grid1->setConfigdata(comptest::placesConfig());
    view->grid1->configure();

    // Row and column count from 0. The grid stands at row 0, column 0 after configure, so a click
    // on (1, 2) changes both and brings the row note as well as the column note.
    clickCell(*view->grid1, 1, 2);
    ASSERT_EQ(comptest::joined(host.log), "ROWCHANGE,movefirst CA__MJESTA children,COLCHANGE");
    EXPECT_EQ(host.noteSenders[0], view->grid1) << "the view passes the grid's note with the grid as sender";

    // The navigation question goes through the view to the controller's model too.
    host.setMode(kPlaces, 1);
    // Mode 1 is edit, so the move to row 2 is refused. The current row stays 1, which is record 2
    // because record numbers count from 1.
    clickCell(*view->grid1, 2, 2);
    EXPECT_EQ(view->grid1->currentIndex().row(), 1);
    EXPECT_EQ(data.places->recno(), 2);
}

// --- buttons ----------------------------------------------------------------------------------

enum class Params { None, Empty, Export };

// One expected outcome per button class. The texts are UTF-8, since tooltips contain Croatian
// letters; class, task and scheme are plain Latin-1.
struct ButtonCase {
    const char *cls;
    const char *task;
    const char *tooltip; ///< null: the base's
    const char *caption;
    // Whether an icon is expected. It does not exclude a caption: cmdg2bmsgview has both.
    bool picture;
    Params params;
    // Compared only for Params::Export, so the other rows leave it null. An empty string there
    // means that the member is present with an empty text.
    const char *scheme;
};

// A new button class needs a row here as well as its registration, because the test creates the
// buttons by these names and does not look for others.
const ButtonCase kButtons[] = {
    {"cmdnew", "NEW", "Unos ( Ctrl + N )", "", true, Params::None, nullptr},
    {"cmdedit", "EDIT", "Ispravak ( Ctrl + I )", "", true, Params::None, nullptr},
    {"cmddelete", "DELETE", "Brisanje", "", true, Params::None, nullptr},
    {"cmdsave", "SAVE", "Snimi (Ctrl + S )", "", true, Params::None, nullptr},
    {"cmdrevert", "REVERT", "Odbaci", "", true, Params::None, nullptr},
    {"cmdprint", "PRINT", "Ispis ( Ctrl + P )", "", true, Params::Empty, nullptr},
    {"cmdreload", "RELOAD", "Obnovi prikaz", "", true, Params::None, nullptr},
    {"cmdfind", "SEARCH", "Traži ( Ctrl + F )", "", true, Params::None, nullptr},
    {"cmdfirst", "MOVEFIRST", nullptr, "", true, Params::None, nullptr},
    {"cmdprev", "MOVEPREV", nullptr, "", true, Params::None, nullptr},
    {"cmdnext", "MOVENEXT", nullptr, "", true, Params::None, nullptr},
    {"cmdlast", "MOVELAST", nullptr, "", true, Params::None, nullptr},
    {"cmdexpxml", "EXPORT", nullptr, "-> XML", false, Params::Export, ""},
    {"cmdexpg2b", "EXPORT_G2B",
     "Pošalji Podatke o deklaraciji (IE015) ili Zahtjev za izmjenom (IE013) u G2B Carinski klijent", "-> G2B", false,
     Params::Export, ""},
    {"cmdexpg2b_ie014", "EXPORT_G2B", "Pošalji Zahtjev za poništenjem (IE014)  u G2B Carinski klijent", "X -> G2B", false,
     Params::Export, "CC014A"},
    {"cmdexpg2b_ie007", "EXPORT_G2B", "Pošalji Obavijest o dolasku (IE007) u G2B Carinski klijent", "-> G2B", false,
     Params::Export, "CC007A"},
    {"cmdexpg2b_ie044", "EXPORT_G2B", "Pošalji Napomene o istovaru (IE044) u G2B Carinski klijent", "-> G2B", false,
     Params::Export, "CC044A"},
    {"cmdg2bmsgview", "G2BMSGSHOW", "Vidi opis poruke (samo za IE906)", "G2B", true, Params::Export, ""},
};

TEST_F(ViewTest, EveryButtonSendsItsTaskThroughTheCommandBarWhenClicked)
{
    GridHost host;
    // The bar sits directly on the host, with no page between them, so a button without parameters
    // arrives with a null parameter object.
    auto *bar = new component::browsercmdbar(&host);
    host.resize(400, 60);
    host.show();
    for (const ButtonCase &c : kButtons) {
        SCOPED_TRACE(c.cls);
        // Creation goes through the registry and not through new, so a class registered under a
        // wrong name, or one that is not a cmdtaskbutton, fails here.
        auto *button = qobject_cast<component::cmdtaskbutton *>(
            shell::ClassRegistry::createWidget(QStringLiteral("appclass"), QString::fromLatin1(c.cls), bar));
        ASSERT_TRUE(button);
        button->show();
        // Starts as true so that the check below also fails if the task callback is not reached.
        bool enabledDuringTask = true;
        // The callback runs inside the click, the one moment when the disabled state can be seen.
        // It holds references to locals of this pass and is replaced in the next one.
        host.onTask = [&] { enabledDuringTask = button->isEnabled(); };
        // The host's task list keeps growing over the loop, so one click is proved by the count
        // rising by exactly one.
        const int before = int(host.tasks.size());

        clickWidget(button);

        // Stops the test on a mismatch, because the lines below read the last task and its
        // parameters.
        ASSERT_EQ(int(host.tasks.size()), before + 1);
        EXPECT_EQ(host.tasks.last(), QString::fromLatin1(c.task));
        EXPECT_FALSE(enabledDuringTask) << "the button is unavailable while its click runs";
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), c.tooltip ? QString::fromUtf8(c.tooltip) : QStringLiteral("Ovo je command button"));
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(!button->icon().isNull(), c.picture);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

        // Taken from the end of the list, so it belongs to the click just made.
        const ParamRef &p = host.taskParams.back();
        switch (c.params) {
        case Params::None:
            EXPECT_EQ(p, nullptr) << "the task name goes alone";
            break;
        case Params::Empty:
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->isEmpty());
            break;
        case Params::Export:
            ASSERT_TRUE(p);
            EXPECT_EQ(p->size(), 2);
            // The format follows the task and not the class: "EXPORT" goes with XML, while
            // "EXPORT_G2B" and "G2BMSGSHOW" go with G2B.
            EXPECT_EQ(p->value(QStringLiteral("dataformat")).toText(),
                      QString::fromLatin1(c.task) == QLatin1String("EXPORT") ? QStringLiteral("XML") : QStringLiteral("G2B"));
            EXPECT_EQ(p->value(QStringLiteral("scheme")).toText(), QString::fromLatin1(c.scheme));
            break;
        }
        // The buttons are not laid out and would lie on top of each other at the bar's corner.
        // Deleting this one leaves the next alone under the mouse.
        delete button;
    }
    // The last callback refers to variables of the finished loop, so it must not stay set.
    host.onTask = nullptr;
}

TEST_F(ViewTest, EditorCommandBarPassesTheTaskNameAlone)
{
    GridHost host;
    auto *bar = new component::editorcmdbar(&host);
    auto *save = new component::cmdsave(bar);
    auto *revert = new component::cmdrevert(bar);
    // Without a layout both buttons would start at the same place and one would cover the other.
    revert->move(save->width(), 0);
    host.resize(200, 40);
    host.show();
    // Clicked in the opposite order to their creation, so the expected "REVERT,SAVE" can come only
    // from the clicks.
    clickWidget(revert);
    clickWidget(save);
    EXPECT_EQ(comptest::joined(host.tasks), "REVERT,SAVE");
    EXPECT_EQ(host.taskParams[1], nullptr);
    EXPECT_GE(bar->sizeHint().width(), save->width() + revert->width()) << "the bar is as wide as its buttons";
}

TEST_F(ViewTest, CommandBarOnAPageLetsThePageNameTheAliasOfItsActiveControl)
{
    GridHost host;
    auto *frame = new component::xpgfstd2(&host);
    auto *page = new component::xpagstd2;
    frame->addTab(page, QStringLiteral("Popis"));
    auto *grid = new component::xgrdstd2(page);
    // Init is called by hand after new, as in the grid's own tests; the configuration follows
    // later.
    grid->Init();
    auto *bar = new component::browsercmdbar(page);
    auto *add = new component::cmdnew(bar);
    auto *xml = new component::cmdexpxml(bar);
    xml->move(add->width() + 6, 0);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(grid);
    auto *hostLayout = new QVBoxLayout(&host);
    hostLayout->addWidget(frame);
    host.resize(500, 300);
    host.show();
    // A widget has the keyboard focus only inside the active window, and this test depends on the
    // grid having it.
    QApplication::setActiveWindow(&host);
    grid->configure(comptest::placesConfig());
    grid->setFocus();
    // The alias comes from the focused control, so the clicks below prove nothing unless the grid
    // holds the focus first.
    ASSERT_TRUE(grid->hasFocus());

    // The same button sends a null object when its bar sits directly on the host. With a page in
    // between, an object arrives that holds the alias.
    clickWidget(add);
    ASSERT_EQ(comptest::joined(host.tasks), "NEW");
    ASSERT_TRUE(host.taskParams[0]);
    EXPECT_EQ(host.taskParams[0]->value(QStringLiteral("Alias")).toText(), kPlaces)
        << "the grid kept the focus and named its alias";

    // This button brings its own two parameters, so no alias is added: the size stays 2.
    clickWidget(xml);
    ASSERT_EQ(host.tasks.size(), 2);
    const ParamRef &p = host.taskParams[1];
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 2) << "given parameters go on unchanged";
    EXPECT_FALSE(p->has(QStringLiteral("Alias")));
    EXPECT_EQ(p->value(QStringLiteral("dataformat")).toText(), QStringLiteral("XML"));
}

// --- toolbar ----------------------------------------------------------------------------------

TEST_F(ViewTest, ToolbarSendsItsTaskToTheActiveWindowWithTheStepsAround)
{
    QMainWindow frame;
    auto *toolbar = new component::browsertoolbar(&frame);
    frame.addToolBar(toolbar);
    frame.resize(400, 80);
    frame.show();
    // A separate top-level window, not a child of the toolbar's frame. The toolbar can reach it
    // only as the active window.
    comptest::TaskWindow window;
    // The box writes to the window's own log, which puts validation and tasks into one sequence.
    auto *box = new comptest::ValidatingBox(&window.log, &window);
    box->setText(QStringLiteral("upisano"));
    window.resize(200, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();

    // The member names in toolbar order. The clicks below find their actions by these names.
    QStringList order;
    for (const component::browsertoolbarbutton &b : component::browsertoolbar::buttons()) order << b.member;
    EXPECT_EQ(comptest::joined(order), "cmdAdd,Xtbrbuttstd1,cmdSave,cmdUndo,cmdDelete,cmdFind,Xtbrbuttstd3,cmdNext,Xtbrbuttstd2,cmdBack");

    auto click = [&](const char *member) {
        // A missing member is reported as a failure, and the click is then skipped so that no null
        // action is used.
        QAction *action = toolbar->member(QString::fromLatin1(member));
        EXPECT_TRUE(action);
        if (action) clickWidget(toolbar->widgetForAction(action));
    };
    click("cmdSave");
    click("cmdFind");
    click("cmdNext");
    click("cmdBack");
    // Leaving the typed text is validated once, before SAVE. The two record moves are each
    // followed by a refresh: cmdNext gives "MOVENEXT,refreshform", while SEARCH stands alone.
    EXPECT_EQ(comptest::joined(window.log), "Valid upisano,SAVE,SEARCH,MOVENEXT,refreshform,MOVEPREV,refreshform");
    EXPECT_EQ(window.params[0], nullptr) << "the task name alone";
    EXPECT_TRUE(box->hasFocus()) << "the toolbar leaves the focus on the control";

    // A window that takes no tasks, and no active window at all: a click does nothing.
    window.log.clear();
    QWidget plain;
    plain.show();
    QApplication::setActiveWindow(&plain);
    click("cmdAdd");
    plain.hide();
    window.hide();
    QApplication::setActiveWindow(nullptr);
    // Called by name and not through the mouse, since no window is active at this point.
    toolbar->clickMember(QStringLiteral("cmdAdd"));
    EXPECT_TRUE(window.log.isEmpty());
}

// --- field blocks -----------------------------------------------------------------------------

TEST_F(ViewTest, FieldBlocksHaveTheirMembersAndDefaults)
{
    component::ctlsimple simple;
    EXPECT_EQ(simple.lbltitle->text(), QStringLiteral("naslov"));
    ASSERT_TRUE(simple.fldvalue);
    EXPECT_EQ(simple.fldvalue->objectName(), QStringLiteral("fldvalue"));
    EXPECT_TRUE(qobject_cast<component::xtxtstd2 *>(simple.fldvalue)) << "the framework's data-bound text box";
    // Set on the block, the source must arrive at the text box inside it, which the next line
    // reads.
    ASSERT_TRUE(simple.setControlSource(QStringLiteral("ca__mjesta.naziv")));
    EXPECT_EQ(static_cast<component::xtxtstd2 *>(simple.fldvalue)->ControlSource, QStringLiteral("ca__mjesta.naziv"));

    component::ctlgrid grid;
    EXPECT_EQ(grid.grddata->objectName(), QStringLiteral("grddata"));
    EXPECT_EQ(grid.grddata->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid.grddata->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid.shape->lineWidth(), 2);

    component::ctlcomplex complex;
    EXPECT_EQ(complex.lblTitle->text(), QStringLiteral("Title"));
    EXPECT_EQ(complex.shape->lineWidth(), 2);

    for (const char *cls : {"browserview", "editorview", "ctlsimple", "ctlgrid", "ctlcomplex"}) {
        // Created without a parent, so the unique_ptr is the owner. A name that is not registered
        // shows up as a null widget.
        std::unique_ptr<QWidget> w(shell::ClassRegistry::createWidget(QStringLiteral("appclass"), QString::fromLatin1(cls)));
        EXPECT_TRUE(w) << cls;
    }
}

// --- the viewer as the user sees it -------------------------------------------------------------

class BrowserViewDb : public apptest::AppComponentTest {};

/// The texts the grid shows in a column, row by row.
QStringList gridColumn(const component::xgrdstd2 &grid, int column)
{
    // Reads the model and not the painted cells. The column is the model's own number, which stays
    // the same when columns are moved or hidden, and the texts are trimmed so that padding does
    // not count.
    QStringList out;
    for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, column).data().toString().trimmed();
    return out;
}

TEST_P(BrowserViewDb, HeadersShowDictionaryCaptionsAndTheSearchBoxNarrowsTheRowsShown)
{
    // Built by name from the application's definitions; whatever goes wrong on the way is
    // collected in "reported", which is printed here and must still be empty at the end.
    auto viewer = build<apptest::browser>(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer) << reported.join(QLatin1Char('\n')).toStdString();
    viewer->show();
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);

    // The header row as shown: system columns hidden, dictionary captions, else field names.
    QStringList shownHeaders;
    // Walks the display positions and turns each into the model's column number, so the captions
    // come out in the order the user sees.
    QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical)) shownHeaders << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(comptest::joined(shownHeaders), "Prezime osobe,iznos,aktivan,rodjen,promjena,napomena");
    EXPECT_EQ(gridColumn(*grid, 3).size(), 6);

    // The first click on a shown column points the search box at it.
    const int prezime = 3;
    // The search box has no field until a column is clicked. Typing before that would not test the
    // search on surnames.
    EXPECT_TRUE(viewer->Ctlviewsearch1->fldname.isEmpty());
    clickCell(*grid, 1, prezime);
    ASSERT_EQ(grid->currentIndex().column(), prezime);
    EXPECT_EQ(viewer->Ctlviewsearch1->text(), QStringLiteral("Prezime osobe"));

    // The typed text matches anywhere and in either case: "č" finds both Čakovec and Kovač.
    // Special characters stand for themselves: "%" finds just the one row containing that sign and
    // does not act as a wildcard.
    const struct {
        const char *typed;
        const char *rows; ///< the surnames the grid shows, in order
    } cases[] = {
        {"č", "Čakovec,Kovač"},
        {"Č", "Čakovec,Kovač"},
        {"a'(b%", "a'(b%x"},
        {"%", "a'(b%x"},
        {"ab", "Babić"},
        {"xyz", ""},
        {"o", "Horvat,Kovač,Novosel,Čakovec"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty box, otherwise the new characters would be added to the
        // previous search.
        viewer->Ctlviewsearch1->clear();
        viewer->Ctlviewsearch1->setFocus();
        apptest::type(viewer->Ctlviewsearch1, QString::fromUtf8(c.typed));
        QStringList rows = gridColumn(*grid, prezime);
        // Empty parts are skipped so that the "xyz" case gives an empty list and not a list with
        // one empty name; the check on the first row is then left out.
        QStringList expected = QString::fromUtf8(c.rows).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Both lists are sorted, so the comparison is about which rows are shown and does not
        // depend on how an engine orders Croatian letters.
        rows.sort(Qt::CaseInsensitive);
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(comptest::joined(rows), comptest::joined(expected));
        if (!expected.isEmpty()) {
            EXPECT_EQ(grid->currentIndex().row(), 0) << "the first row shown is the current one";
        }
    }
    viewer->Ctlviewsearch1->clear();
    // Narrows the rows by "a" and empties the box again by Backspace, so the full list comes back
    // through a key as it would for a user.
    apptest::key(viewer->Ctlviewsearch1, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    apptest::key(viewer->Ctlviewsearch1, Qt::Key_Backspace);
    EXPECT_EQ(gridColumn(*grid, prezime).size(), 6) << "an empty box shows every row";
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

// A TEST_P body runs only when it is instantiated; this supplies the engines as its parameter.
COMPONENT_TEST_ON_BOTH_ENGINES(BrowserViewDb);

} // namespace
