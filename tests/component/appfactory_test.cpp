// The template factory of the table components and its three components, the browse
// controller's search box and keys, and the edit and plain controllers' keys.

#include "apptestsupport.h"

#include "component/appcmdbars.h"
#include "component/xgrdstd2.h"

#include "engine/datasession.h"
#include "engine/expression.h"

#include <QFile>
#include <QHeaderView>

using namespace apptest;
using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {

/// A factory of another table, to look at its descriptions without a database.
class drzavefactory : public component::factory {
public:
    // Only plain members are set here. The field list is left at its default, which the
    // description test below sees as "select *".
    drzavefactory()
    {
        tablename = QStringLiteral("drzave");
        modulename = QStringLiteral("drz");
        caption = QStringLiteral("Države");
        order = QStringLiteral("naziv");
    }
};

QString textOf(const ParamRef &p, const char *name) { return p ? p->value(QString::fromLatin1(name)).toText() : QStringLiteral("<none>"); }

// Only direct children are listed, in the order in which the parent holds them. Widgets nested
// inside the buttons do not appear, and a changed order makes a comparison fail.
QStringList childNames(QWidget *parent)
{
    QStringList out;
    for (QWidget *w : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) out << w->objectName();
    return out;
}

} // namespace

TEST(AppFactory, SelectTextFromFieldsAndOrder)
{
    // Blanks around both inputs are trimmed, and an empty or blank field list means "*". For "
    // sifra, naziv " the outer blanks go and the inner one stays. The two blanks after the table
    // name and after the order are part of the expected text, and an empty order leaves out the
    // whole ORDER BY clause.
    const struct {
        const char *fields;
        const char *order;
        const char *select;
    } cases[] = {
        {"*", "naziv", "select * from drzave  ORDER BY naziv  "},
        {"*", "", "select * from drzave  "},
        {"   ", "  naziv  ", "select * from drzave  ORDER BY naziv  "},
        {"", "", "select * from drzave  "},
        {" sifra, naziv ", "", "select sifra, naziv from drzave  "},
    };
    for (const auto &c : cases) {
        drzavefactory f;
        // The members are changed after construction, so selectcommand has to read them at each
        // call and not use a text prepared by the constructor.
        f.fields = QString::fromUtf8(c.fields);
        f.order = QString::fromUtf8(c.order);
        EXPECT_EQ(f.selectcommand(QStringLiteral("drzave")), QString::fromUtf8(c.select)) << c.fields << "|" << c.order;
    }
}

TEST(AppFactory, DescribesViewerEditorAndDataFromTheDeclaredTable)
{
    drzavefactory f;
    // Parameters are applied after the descriptions: they keep the declared table and library.
    engine::PropertyBag params;
    params.set(QStringLiteral("caption"), Value::text(QStringLiteral("Druge")));
    params.set(QStringLiteral("modulename"), Value::text(QStringLiteral("other")));
    f.setParameters(params);
    EXPECT_EQ(f.caption, QStringLiteral("Druge"));
    ASSERT_EQ(f.components.size(), 3);
    const struct {
        const char *id;
        const char *controller;
        const char *view;
        const char *viewModule;
    } expected[] = {
        {"viewer", "browsercontroler", "browserview", ""},
        {"editor", "editorcontroler", "editorview", "drz"},
        {"data", "appclass_datacontroler", "xcntstd2", ""},
    };
    // The three descriptions differ only in controller and view. Model, adapter and relation rule
    // are checked with the same values for each one, and the editor's view alone names the
    // declared library.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(f.components.keyAt(i), QString::fromLatin1(expected[i].id));
        const component::componentdef &d = f.components.at(i);
        EXPECT_EQ(d.controler.classname, QString::fromLatin1(expected[i].controller));
        EXPECT_TRUE(d.controler.modulename.isEmpty());
        ASSERT_TRUE(d.controler.parameters);
        EXPECT_TRUE(d.controler.parameters->isEmpty());
        EXPECT_EQ(d.view.classname, QString::fromLatin1(expected[i].view));
        EXPECT_EQ(d.view.modulename, QString::fromLatin1(expected[i].viewModule));
        EXPECT_EQ(d.model.classname, QStringLiteral("model"));
        EXPECT_TRUE(d.model.modulename.isEmpty());

        ASSERT_EQ(d.model.adapters.size(), 1);
        // The adapter's key is the prefix and the table name in upper case, "CA__DRZAVE", while
        // the Alias in its configuration is the same name in lower case, "ca__drzave".
        EXPECT_EQ(d.model.adapters.keyAt(0), QStringLiteral("CA__DRZAVE"));
        const component::adapterdef &a = d.model.adapters.at(0);
        EXPECT_EQ(a.classname, QStringLiteral("adapter"));
        EXPECT_EQ(a.modulename, QStringLiteral("drz"));
        ASSERT_TRUE(a.parameters);
        EXPECT_TRUE(a.parameters->value(QStringLiteral("Autoconfig")).toBool());
        const ParamRef c = a.parameters->object(QStringLiteral("configdata"));
        EXPECT_EQ(textOf(c, "Alias"), QStringLiteral("ca__drzave"));
        EXPECT_EQ(textOf(c, "DataSourceType"), QStringLiteral("Native"));
        EXPECT_EQ(textOf(c, "SelectCmd"), QStringLiteral("select * from drzave  ORDER BY naziv  "));
        EXPECT_EQ(textOf(c, "KeyFieldList"), QStringLiteral("UQ_ID"));
        EXPECT_EQ(textOf(c, "ClientKeyFieldList"), QStringLiteral("CGUID"));
        EXPECT_EQ(textOf(c, "KeyFieldValueRetreiveMode"), QStringLiteral("C"));
        EXPECT_EQ(textOf(c, "Tables"), QStringLiteral("drzave"));
        // The field list only has to be present, its content is not compared. Both names are
        // checked first, so the Nodata test below reads a value that was really set and not a
        // default.
        ASSERT_TRUE(c && c->has(QStringLiteral("ServerSideFieldList")) && c->has(QStringLiteral("Nodata")));
        EXPECT_FALSE(c->value(QStringLiteral("Nodata")).toBool());

        ASSERT_TRUE(d.model.parameters);
        EXPECT_TRUE(d.model.parameters->value(QStringLiteral("Autoconfig")).toBool());
        const ParamRef mc = d.model.parameters->object(QStringLiteral("configdata"));
        ASSERT_TRUE(mc);
        // The rules are read through the same parameter object that the description carries,
        // turned into a typed structure. A single rule is expected: no master, the adapter as
        // slave, and every action switched off.
        const component::modelconfigdata config = component::modelconfigfromparam(*mc);
        ASSERT_EQ(config.RefIntRules.size(), 1u);
        EXPECT_TRUE(config.RefIntRules[0].Master.isEmpty());
        EXPECT_EQ(config.RefIntRules[0].Slave, QStringLiteral("CA__DRZAVE"));
        EXPECT_FALSE(config.RefIntRules[0].Add || config.RefIntRules[0].Move || config.RefIntRules[0].Read
                     || config.RefIntRules[0].Update || config.RefIntRules[0].Delete);
    }
    // Each component has objects of its own.
    EXPECT_NE(f.components.at(0).model.adapters.at(0).parameters, f.components.at(1).model.adapters.at(0).parameters);
}

TEST(AppFactory, SearchTextStaysALiteral)
{
    engine::Cursor c(QStringLiteral("t"), {{QStringLiteral("v"), engine::Type::Character, 20}});
    // The samples cover each string delimiter of the expression language: single quote, double
    // quote and square brackets. The fifth holds all of them at once, so no single pair of
    // delimiters can enclose it, and the sixth would change the condition if it were read as code.
    const char *texts[] = {"plain", "a'(b%", "say \"hi\"", "both ' and \"", "all ' \" ] [", "\\ ) .AND. .T."};
    for (const char *t : texts) {
        const QString text = QString::fromUtf8(t);
        const auto e = engine::Expression::parse(component::expressiontextliteral(text));
        ASSERT_TRUE(e) << t;
        // The literal is evaluated without any cursor or variables, so it has to give back the
        // text from itself alone, character for character.
        EXPECT_EQ(e->evaluate({}).toText(), text) << t;
    }
}

// --- the built components -----------------------------------------------------------------------

class AppFactoryDb : public AppComponentTest {};

TEST_P(AppFactoryDb, ViewerIsABrowseWindowOverTheTable)
{
    auto viewer = build<browser>(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Osobe - pregled"));
    EXPECT_FALSE(viewer->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(viewer->bindcontrols());

    // The library's editor for NEW and EDIT, its data component for EXPORT and DELETE.
    const char *links[][2] = {{"edit", "editor"}, {"new", "editor"}, {"export", "data"}, {"delete", "data"}};
    // The links are compared by position, so their order counts as well as their names. NEW and
    // EDIT both name the "editor" component but remain two separate links.
    ASSERT_EQ(viewer->externals().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(viewer->externals().keyAt(i), QString::fromLatin1(links[i][0]));
        const ParamRef f = viewer->externals().at(i)->object(QStringLiteral("factory"));
        EXPECT_EQ(textOf(f, "class"), QStringLiteral("factory"));
        EXPECT_EQ(textOf(f, "module"), kModule);
        EXPECT_EQ(textOf(f, "component"), QString::fromLatin1(links[i][1]));
    }

    // The command bar: the buttons side by side, 6 pixels between the groups.
    const QStringList order{"cmdnew", "cmdedit", "", "cmddelete", "cmdfind", "", "cmdreload", "", "cmdexpxml", "",
                            "cmdfirst", "cmdprev", "cmdnext", "cmdlast"};
    // The expected x position of the next button. An empty name in the list adds the gap: cmdnew
    // is at 0, cmdedit at the width of cmdnew, and cmddelete at the sum of both widths plus 6.
    int left = 0;
    for (const QString &name : order) {
        if (name.isEmpty()) {
            left += 6;
            continue;
        }
        auto *b = viewer->cmdbar->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_EQ(b->x(), left) << name.toStdString();
        EXPECT_TRUE(b->isVisibleTo(viewer.get())) << name.toStdString();
        left += b->width();
    }
    // Ten is the number of names in the list without the gaps. The gaps are therefore bare space,
    // and a separator widget or an extra button would fail here.
    EXPECT_EQ(viewer->cmdbar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 10);

    // The grid: every field, system columns hidden, dictionary captions, read-only cells.
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->recordSource(), QStringLiteral("CA__osobe"));
    // The width is 7 pixels for each character of the field plus 12, so prezime with 40 characters
    // gets 292 and the memo field napomena, counted as 4, gets 40. Only prezime has a caption in
    // the dictionary, and the other headers fall back to the field name.
    const struct {
        const char *name;
        const char *field;
        bool visible;
        int width;
        const char *cell;
        const char *header;
    } columns[] = {
        {"column1", "uq_id", false, 4 * 7 + 12, "xtxtgridview2", "uq_id"},
        {"column2", "cguid", false, 32 * 7 + 12, "xtxtgridview2", "cguid"},
        {"column3", "puq_id", false, 4 * 7 + 12, "xtxtgridview2", "puq_id"},
        {"column4", "prezime", true, 40 * 7 + 12, "xtxtgridview2", "Prezime osobe"},
        {"column5", "iznos", true, 12 * 7 + 12, "xtxtgridview2", "iznos"},
        {"column6", "aktivan", true, 1 * 7 + 12, "xchkgridview2", "aktivan"},
        {"column7", "rodjen", true, 8 * 7 + 12, "xtxtgridview2", "rodjen"},
        {"column8", "promjena", true, 8 * 7 + 12, "xtxtgridview2", "promjena"},
        {"column9", "napomena", true, 4 * 7 + 12, "xedtgridview2", "napomena"},
    };
    const component::GridConfigRef config = grid->configdata();
    ASSERT_TRUE(config);
    ASSERT_EQ(config->Columns.size(), 9);
    // The configuration and the grid built from it are counted separately, because the loop below
    // reads both and relies on the ninth entry existing in each.
    ASSERT_EQ(grid->columnCountConfigured(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(columns[i].field);
        const component::columnconfig &cc = config->Columns.at(i);
        EXPECT_EQ(cc.name, QString::fromLatin1(columns[i].name));
        // The source is the cursor name and the field joined by a dot, for example
        // "CA__osobe.prezime".
        EXPECT_EQ(cc.ControlSource.value_or(QString()), QStringLiteral("CA__osobe.") + QString::fromLatin1(columns[i].field));
        EXPECT_EQ(cc.ctrl.cls, QString::fromLatin1(columns[i].cell));
        EXPECT_TRUE(cc.ReadOnly.value_or(false));
        // Grid columns are numbered from 1 here, while the configuration list and isColumnHidden
        // count from 0.
        component::xclmnstd2 *col = grid->column(i + 1);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->isColumnVisible(), columns[i].visible);
        EXPECT_EQ(cc.Width.value_or(0), columns[i].width);
        ASSERT_TRUE(col->header());
        EXPECT_EQ(col->header()->caption(), QString::fromUtf8(columns[i].header));
        EXPECT_EQ(col->header()->backColor(), 16777215);
        // Visibility is checked twice: on the column object and on the table view, since a column
        // could be marked hidden and still be drawn.
        EXPECT_EQ(grid->isColumnHidden(i), !columns[i].visible);
    }

    // The window sits around the command bar and the view.
    auto *view = qobject_cast<QWidget *>(viewer->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->y(), viewer->cmdbar->height());
    EXPECT_EQ(viewer->height(), viewer->cmdbar->height() + view->height() + 2);
    EXPECT_EQ(viewer->width(), view->width() + 2);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();

    // All rows, ordered by the declared order.
    engine::Cursor *c = cursorOf(*viewer);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->visibleCount(), 6);
    QStringList sorted = shown(*c);
    QStringList expectedOrder;
    // The expected order is asked from the same database, so the test does not depend on how each
    // engine sorts letters such as Č. Trailing blanks are cut so that padded character fields
    // compare equal.
    for (const auto &row : rows(QStringLiteral("SELECT prezime FROM osobe ORDER BY prezime"))) expectedOrder << engine::rtrim(row[0].toText());
    EXPECT_EQ(sorted, expectedOrder);
}

TEST_P(AppFactoryDb, EditorAndDataComponents)
{
    auto editor = build<component::editorcontroler>(QStringLiteral("editor"));
    ASSERT_TRUE(editor) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Osobe"));
    EXPECT_EQ(editor->BufferMode, 2);
    // Unlike the viewer, the editor opens no further components, so it has no links of its own
    // after being built.
    EXPECT_TRUE(editor->externals().isEmpty());
    EXPECT_FALSE(editor->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(editor->bindcontrols());
    EXPECT_EQ(childNames(editor->cmdbar), (QStringList{"cmdsave", "cmdrevert"}));
    auto *save = editor->cmdbar->findChild<QWidget *>(QStringLiteral("cmdsave"));
    auto *revert = editor->cmdbar->findChild<QWidget *>(QStringLiteral("cmdrevert"));
    EXPECT_EQ(save->x(), 0);
    // The two buttons touch. There is no group gap as in the viewer's bar.
    EXPECT_EQ(revert->x(), save->width());
    auto *view = qobject_cast<osobeeditorview *>(editor->view());
    ASSERT_TRUE(view) << "the library's edit view";
    EXPECT_EQ(view->size(), QSize(300, 120));
    EXPECT_EQ(view->y(), editor->cmdbar->height());
    // The window is 2 pixels larger than its content each way: a view of 300 by 120 gives a width
    // of 302 and a height of the bar plus 122.
    EXPECT_EQ(editor->size(), QSize(302, editor->cmdbar->height() + 122));
    ASSERT_TRUE(cursorOf(*editor));
    EXPECT_EQ(cursorOf(*editor)->visibleCount(), 6);
    // The binding is on: the box shows the current row's field.
    EXPECT_EQ(view->prezime->text(), engine::rtrim(cursorOf(*editor)->value(QStringLiteral("prezime"))->toText()));

    auto data = build<component::appclass_datacontroler>(QStringLiteral("data"));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->externals().isEmpty());
    EXPECT_FALSE(data->canholdchildren());
    // The data component has a view object like the others, but the view must never appear on
    // screen.
    auto *dataView = qobject_cast<QWidget *>(data->view());
    ASSERT_TRUE(dataView);
    EXPECT_FALSE(dataView->isVisible());
    ASSERT_TRUE(cursorOf(*data));
    EXPECT_EQ(cursorOf(*data)->visibleCount(), 6);
    EXPECT_EQ(data->datasession().settings().dateFormat, QStringLiteral("dd.MM.yyyy"));

    // An id the factory does not describe builds nothing.
    EXPECT_FALSE(build(QStringLiteral("printer")));
    // Ids are compared with regard to case, so "Viewer" is as unknown as "printer".
    EXPECT_FALSE(build(QStringLiteral("Viewer")));
}

TEST_P(AppFactoryDb, ParametersAndFieldListShapeTheViewer)
{
    engine::PropertyBag params;
    params.set(QStringLiteral("caption"), Value::text(QStringLiteral("Ljudi")));
    params.set(QStringLiteral("fields"), Value::text(QStringLiteral(" uq_id, cguid, prezime ")));
    auto viewer = build<browser>(QStringLiteral("viewer"), params);
    ASSERT_TRUE(viewer);
    // The caption arrives through the parameters and is used when the window is built, in contrast
    // to the field list passed with it.
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Ljudi - pregled"));
    // The field list is that of the declared class; the descriptions were built before.
    EXPECT_EQ(cursorOf(*viewer)->fieldCount(), 9);

    class fewfields : public osobefactory {
    public:
        // The list is set in the constructor, before create is called, and so it reaches the
        // select text. The descriptions cannot have been built by the base constructor, which runs
        // before this line.
        fewfields() { fields = QStringLiteral("uq_id, cguid, prezime"); }
    } few;
    // create hands over a bare pointer, and the test takes ownership at once, so the window is
    // deleted even if the cast below fails.
    std::unique_ptr<QObject> built(few.create(QStringLiteral("viewer")));
    auto *narrow = dynamic_cast<browser *>(built.get());
    ASSERT_TRUE(narrow);
    EXPECT_EQ(cursorOf(*narrow)->fieldCount(), 3);
    const component::GridConfigRef config = narrow->grid1()->configdata();
    ASSERT_EQ(config->Columns.size(), 3);
    // Columns are numbered by the position of the field in the cursor. With the full table prezime
    // is column4, and with three fields it is column3.
    EXPECT_EQ(config->Columns.at(2).name, QStringLiteral("column3"));
    EXPECT_EQ(config->Columns.at(2).hdr.Caption.value_or(QString()), QStringLiteral("Prezime osobe"));
}

TEST_P(AppFactoryDb, GridConfigurationChoosesFieldsInCursorOrder)
{
    auto viewer = build<browser>(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer);
    // The configuration functions look up the cursor by name, and the viewer's cursor lives in the
    // viewer's own data session. The guard keeps that session current until the test ends.
    engine::SessionGuard inSession(viewer->datasession());
    osobefactory f;
    // Writes each column as name:field, with (h) for a hidden one. The part after the dot is the
    // field, so "CA__osobe.iznos" gives "iznos". A column without a Visible setting counts as
    // visible.
    auto names = [](const component::GridConfigRef &g) {
        QStringList out;
        for (int i = 0; i < g->Columns.size(); ++i) {
            const component::columnconfig &c = g->Columns.at(i);
            out << c.name + QLatin1Char(':') + c.ControlSource.value_or(QString()).section(QLatin1Char('.'), 1)
                       + (c.Visible.value_or(true) ? QString() : QStringLiteral("(h)"));
        }
        return out;
    };
    // Only the names in this object matter, so the values stay empty. The result follows the
    // cursor and not the order of the names: iznos comes before napomena although it was added
    // later. "IZNOS" matches without regard to case, the unknown name is ignored, and each column
    // keeps its number from the full table.
    ParamRef wanted = ParamObject::create();
    wanted->set(QStringLiteral("napomena"), Value());
    wanted->set(QStringLiteral("IZNOS"), Value());
    wanted->set(QStringLiteral("nonexistent"), Value());
    EXPECT_EQ(names(f.creategridconfigurationfortable(QStringLiteral("osobe"), viewer.get(), wanted.get())),
              (QStringList{"column1:uq_id(h)", "column2:cguid(h)", "column3:puq_id(h)", "column5:iznos", "column9:napomena"}));
    // When no name matches, the three hidden system columns still remain, so the configuration is
    // never empty.
    ParamRef none = ParamObject::create();
    none->set(QStringLiteral("nonexistent"), Value());
    EXPECT_EQ(names(f.creategridconfigurationfortable(QStringLiteral("osobe"), viewer.get(), none.get())),
              (QStringList{"column1:uq_id(h)", "column2:cguid(h)", "column3:puq_id(h)"}));

    // A name that starts with the cursor prefix is kept as it is.
    EXPECT_EQ(f.creategridconfigurationfortable(QStringLiteral("Ca__osobe"), viewer.get(), none.get())->RecordSource,
              QStringLiteral("Ca__osobe"));
    EXPECT_EQ(f.creategridconfigurationfortable(QStringLiteral("osobe"), viewer.get(), none.get())->RecordSource,
              QStringLiteral("CA__osobe"));

    // The cursor variant: field names as captions, a text cell for memo fields.
    const component::GridConfigRef g = f.creategridconfigurationforcursor(QStringLiteral("ca__osobe"), viewer.get());
    ASSERT_EQ(g->Columns.size(), 9);
    EXPECT_EQ(g->RecordSource, QStringLiteral("ca__osobe"));
    EXPECT_EQ(g->Columns.at(3).hdr.Caption.value_or(QString()), QStringLiteral("prezime"));
    EXPECT_EQ(g->Columns.at(8).ctrl.cls, QStringLiteral("xtxtgridview2"));
    // Only the memo cell differs from the table variant. The logical field keeps its check box
    // cell.
    EXPECT_EQ(g->Columns.at(5).ctrl.cls, QStringLiteral("xchkgridview2"));
}

// --- the browse controller ----------------------------------------------------------------------

class BrowserControllerDb : public AppComponentTest {
protected:
    // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be asked
    // for here before anything is built on top of it.
    void SetUp() override
    {
        AppComponentTest::SetUp();
        if (HasFatalFailure()) return;
        viewer = build<browser>(QStringLiteral("viewer"));
        ASSERT_TRUE(viewer);
        viewer->show();
        grid = viewer->grid1();
        ASSERT_TRUE(grid);
        c = cursorOf(*viewer);
        ASSERT_TRUE(c);
        // The full list is taken before any search, and containing() works out the expected
        // results from it.
        for (const QString &n : shown(*c)) all << n;
    }
    void TearDown() override
    {
        // The viewer has to go first, while everything the base fixture set up still exists. Left
        // to the destructor, it would outlive the base TearDown.
        viewer.reset();
        AppComponentTest::TearDown();
    }
    /// Makes a column of the grid active as a click would (view column, 0-based).
    void column(int viewColumn)
    {
        // Without a current cell the row is -1, and qMax makes it the first row.
        const int row = qMax(0, grid->currentIndex().row());
        // The grid reports only a change of column: step off the target first.
        if (grid->currentIndex().column() == viewColumn) {
            // The intermediate column is 4, or 5 when 4 is itself the target, so it always differs
            // from the target and the second call is a real change.
            ASSERT_TRUE(grid->activateCell(row, viewColumn == 4 ? 5 : 4));
        }
        ASSERT_TRUE(grid->activateCell(row, viewColumn));
    }
    /// Replaces the box's text by typing.
    void search(const QString &text)
    {
        // After a change of column the box shows the column's caption. Without clearing it, the
        // typed text would be added to the caption and search for both together.
        viewer->Ctlviewsearch1->clear();
        viewer->Ctlviewsearch1->setFocus();
        type(viewer->Ctlviewsearch1, text);
    }
    QStringList containing(const QString &part) const
    {
        // The expected names are found with Qt's own comparison, independent of the filter
        // expression under test. They keep the order of the full list, so the result can be
        // compared directly with the rows shown.
        QStringList out;
        for (const QString &n : all)
            if (n.contains(part, Qt::CaseInsensitive)) out << n;
        return out;
    }

    std::unique_ptr<browser> viewer;
    // The grid and the cursor belong to the viewer, so both pointers are valid only as long as it
    // lives. The cursor is fetched again after a callback that can refresh the data.
    component::xgrdstd2 *grid = nullptr;
    engine::Cursor *c = nullptr;
    QStringList all;
};

TEST_P(BrowserControllerDb, SearchBoxFiltersTheActiveColumn)
{
    // View columns count from 0, so 3 is the grid's column4. Making it active gives the search box
    // the field, the cursor name and the caption checked below.
    column(3); // prezime
    EXPECT_EQ(viewer->Ctlviewsearch1->fldname, QStringLiteral("prezime"));
    EXPECT_EQ(viewer->Ctlviewsearch1->fldalias, QStringLiteral("CA__osobe"));
    EXPECT_EQ(viewer->Ctlviewsearch1->text(), QStringLiteral("Prezime osobe"));
    // "ov" and "OV" must find the same rows, and "č" tests case beyond plain ASCII letters. The
    // quotes, the bracket and the percent sign must be searched as ordinary characters and neither
    // break the filter expression nor act as wildcards.
    const char *texts[] = {"ov", "OV", "č", "a'(b%", "\"", "(", "hor"};
    for (const char *t : texts) {
        const QString text = QString::fromUtf8(t);
        search(text);
        EXPECT_EQ(shown(*c), containing(text)) << t;
        // The first row that passes is current.
        if (!containing(text).isEmpty()) {
            // A text that matches nothing leaves no row to stand on, so the position is checked
            // only when at least one name is expected.
            ASSERT_FALSE(c->eof()) << t;
            EXPECT_EQ(c->recno(), c->visibleRows().front()) << t;
        }
    }
    EXPECT_EQ(containing(QStringLiteral("č")).size(), 2) << "Čakovec and Kovač";
    // Emptying the box shows every row again; typing never marks the window changed.
    key(viewer->Ctlviewsearch1, Qt::Key_Backspace);
    key(viewer->Ctlviewsearch1, Qt::Key_Backspace);
    key(viewer->Ctlviewsearch1, Qt::Key_Backspace);
    EXPECT_TRUE(viewer->Ctlviewsearch1->text().isEmpty());
    EXPECT_EQ(c->visibleCount(), 6);
    EXPECT_FALSE(viewer->lupdated());
    EXPECT_FALSE(viewer->windowTitle().startsWith(QStringLiteral("* ")));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(BrowserControllerDb, ColumnChangeDropsTheFilterAndKeepsTheRow)
{
    column(3);
    search(QStringLiteral("ov"));
    // Two hits are needed so that the step below lands on a row other than the first. If the
    // column change merely went back to the first hit, the record number would then differ.
    ASSERT_GE(c->visibleCount(), 2);
    ASSERT_TRUE(c->skip(1));
    const int row = c->recno();
    column(4); // iznos
    EXPECT_EQ(c->visibleCount(), 6);
    EXPECT_EQ(c->recno(), row);
    EXPECT_EQ(viewer->Ctlviewsearch1->text(), QStringLiteral("iznos"));
    EXPECT_EQ(viewer->Ctlviewsearch1->fldname, QStringLiteral("iznos"));
    // Numbers are not searched.
    search(QStringLiteral("1"));
    EXPECT_EQ(c->visibleCount(), 6);
    // The empty filter text shows that no condition was set at all, which the row count alone
    // would not prove if every number happened to match.
    EXPECT_TRUE(c->filter().isEmpty());
}

TEST_P(BrowserControllerDb, KeysSearchPrintAndSearchNext)
{
    // F8 before any search: nothing moves.
    const int start = c->recno();
    // With no focused widget the key goes to the window itself. The task is recorded even though
    // there is nothing to continue.
    key(viewer->focusWidget() ? viewer->focusWidget() : viewer.get(), Qt::Key_F8);
    EXPECT_EQ(c->recno(), start);
    EXPECT_TRUE(viewer->tasks.contains(QStringLiteral("SEARCHNEXT")));

    grid->setFocus();
    key(grid, Qt::Key_F7);
    EXPECT_EQ(viewer->focusWidget(), viewer->Ctlviewsearch1);
    grid->setFocus();
    // The list is emptied so that the exact comparison covers only Ctrl+F and not the tasks of the
    // earlier keys.
    viewer->tasks.clear();
    key(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(viewer->tasks, QStringList{"SEARCH"});
    EXPECT_EQ(viewer->focusWidget(), viewer->Ctlviewsearch1);

    // F8 walks through the filtered rows and ends past the last one.
    column(3);
    search(QStringLiteral("ov"));
    const std::vector<int> hits = c->visibleRows();
    ASSERT_GE(hits.size(), 2u);
    grid->setFocus();
    // The search already stands on hits[0], so the first F8 must reach hits[1]. With three hits,
    // two presses visit the remaining rows and the third goes past the end.
    for (std::size_t i = 1; i < hits.size(); ++i) {
        key(grid, Qt::Key_F8);
        ASSERT_FALSE(c->eof());
        EXPECT_EQ(c->recno(), hits[i]);
    }
    key(grid, Qt::Key_F8);
    EXPECT_TRUE(c->eof());

    viewer->tasks.clear();
    key(grid, Qt::Key_P, Qt::ControlModifier);
    key(grid, Qt::Key_F2);
    // Ctrl+P and F2 must each record one PRINT, so a key that fired twice or not at all would
    // change the list.
    EXPECT_EQ(viewer->tasks, (QStringList{"PRINT", "PRINT"}));
}

TEST_P(BrowserControllerDb, SearchNextContinuesTheModelsSearchWhenItWasTheLast)
{
    // The search box's last search is every row: emptying the box searches again without a
    // condition.
    column(3);
    search(QStringLiteral("ov"));
    key(viewer->Ctlviewsearch1, Qt::Key_Backspace);
    // Two presses remove the two characters of "ov".
    key(viewer->Ctlviewsearch1, Qt::Key_Backspace);
    ASSERT_EQ(c->visibleCount(), 6);

    // A search of the model after it: F8 goes on to the next row that meets its condition.
    std::vector<int> hits;
    const int f = c->fieldIndex(QStringLiteral("prezime"));
    // The expected hits are gathered straight from the field values in the order shown, without
    // the expression that the model will use.
    for (int r : c->visibleRows())
        if (c->valueAt(r, f).toText().contains(QLatin1Char('o'), Qt::CaseInsensitive)) hits.push_back(r);
    ASSERT_GE(hits.size(), 3u);
    // At least one row must not match. Otherwise F8 could simply step through all rows, as the
    // emptied search box would have it, and the test would still pass.
    ASSERT_LT(hits.size(), 6u);
    auto sp = component::ParamObject::create();
    sp->set(QStringLiteral("searchmode"), engine::Value::text(QStringLiteral("EXP")));
    // The $ operator is true when the left text is contained in the right one. With the name in
    // upper case, it finds an "o" of either case, like the hits collected above.
    sp->set(QStringLiteral("searchexp"), engine::Value::text(QStringLiteral("'O' $ UPPER(prezime)")));
    ASSERT_TRUE(viewer->finddata(*sp));
    // finddata moves to the first match without filtering, so the other rows stay between the hits
    // and F8 has to skip them.
    ASSERT_EQ(c->recno(), hits[0]);
    grid->setFocus();
    for (std::size_t i = 1; i < hits.size(); ++i) {
        key(grid, Qt::Key_F8);
        ASSERT_FALSE(c->eof()) << i;
        EXPECT_EQ(c->recno(), hits[i]);
    }
    key(grid, Qt::Key_F8);
    EXPECT_TRUE(c->eof());

    // The repositioning after a save searches the saved row's key: no other row has it.
    c->goTo(hits[1]);
    const int saved = currentKey(*viewer);
    // The report stands in for the one an editor sends after saving a row: the link, the task, the
    // cursor and the key of the saved row.
    auto report = component::ParamObject::create();
    report->set(QStringLiteral("key"), engine::Value::text(QStringLiteral("EDIT")));
    report->set(QStringLiteral("task"), engine::Value::text(QStringLiteral("SAVE")));
    report->set(QStringLiteral("Alias"), engine::Value::text(ALIAS));
    auto id = component::ParamObject::create();
    id->set(QStringLiteral("UQ_ID"), engine::Value::integer(saved));
    report->setObject(QStringLiteral("ObjId"), id);
    // Moving to the top makes the repositioning visible. The saved row is hits[1], which has at
    // least one row before it, so staying in place would fail.
    c->goTop();
    viewer->callback(report);
    // The callback can refresh the viewer's data, so the cursor is asked for again before it is
    // used.
    c = cursorOf(*viewer);
    ASSERT_EQ(currentKey(*viewer), saved);
    key(grid, Qt::Key_F8);
    // The search for the key is now the latest one. If the "O" condition were still in force, F8
    // would move on to hits[2] instead of the end.
    EXPECT_TRUE(c->eof());
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(BrowserControllerDb, EnterEndsALookupOnlyOutsideTheSearchBox)
{
    // The mode "L" makes Enter finish the selection. In the search box Enter must not do so, since
    // the user is still typing there.
    viewer->collabmode = QStringLiteral("L");
    viewer->Ctlviewsearch1->setFocus();
    key(viewer->Ctlviewsearch1, Qt::Key_Return);
    EXPECT_FALSE(viewer->tasks.contains(QStringLiteral("SELECTIONDONE")));
    grid->setFocus();
    key(grid, Qt::Key_Return);
    EXPECT_EQ(viewer->tasks.count(QStringLiteral("SELECTIONDONE")), 1);
    viewer->collabmode.clear();
    key(grid, Qt::Key_Return);
    // The list was not cleared, so a count that stays at 1 means that Enter outside a lookup added
    // nothing.
    EXPECT_EQ(viewer->tasks.count(QStringLiteral("SELECTIONDONE")), 1);
}

TEST_P(AppFactoryDb, EditorAndPlainWindowKeys)
{
    auto editor = build<component::editorcontroler>(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
    } swallowed[] = {{Qt::Key_B, Qt::ControlModifier}, {Qt::Key_I, Qt::ControlModifier}, {Qt::Key_F2, Qt::NoModifier},
                     {Qt::Key_P, Qt::ControlModifier}};
    for (const auto &k : swallowed) {
        QKeyEvent e(QEvent::KeyPress, k.key, k.mods);
        // The handler is called directly, and true means that the key was consumed. The shortcuts
        // therefore do not travel on to other widgets, although the editor carries out none of
        // them.
        EXPECT_TRUE(editor->KeyPress(&e)) << k.key;
    }
    EXPECT_TRUE(questions.isEmpty()) << "no delete was asked for";
    EXPECT_EQ(notices.log.count(QStringLiteral("show:Ispis nije implementiran")), 2);
    EXPECT_EQ(cursorOf(*editor)->visibleCount(), 6);

    // A controller built without model or view must bear Escape and Ctrl+S: it neither closes nor
    // asks about saving.
    component::defaultcontroler plain;
    plain.show();
    plain.setWindowState(Qt::WindowNoState);
    key(&plain, Qt::Key_Escape);
    key(&plain, Qt::Key_S, Qt::ControlModifier);
    // A close that was only posted would take effect here, before the window is checked.
    QApplication::processEvents();
    EXPECT_TRUE(plain.isVisible());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_P(AppFactoryDb, NewAndEditOpenTheEditorDeleteAndExportGoThroughTheDataComponent)
{
    auto viewer = build<browser>(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer);
    viewer->show();
    engine::Cursor *c = cursorOf(*viewer);
    // The second row is chosen so that EDIT, EXPORT and DELETE cannot pass by falling back to the
    // first one.
    ASSERT_TRUE(c && c->goTop() && c->skip(1));

    viewer->exectask(QStringLiteral("NEW"));
    auto *added = dynamic_cast<component::editorcontroler *>(viewer->linkedobjects().find(QStringLiteral("new"))->object.data());
    ASSERT_TRUE(added);
    // An editor lives on independently of the viewer that opened it, so the test has to delete
    // each one it opens.
    std::unique_ptr<QWidget> addedOwner(added);
    EXPECT_TRUE(added->isVisible());
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Osobe"));
    EXPECT_EQ(added->model()->getdatasourceprop(ALIAS, QStringLiteral("DATAMANMODE")).toNumber(), 2);
    // NEW leaves the editor standing on a row that was added to its own cursor. It is not saved in
    // this test, so it never counts among the viewer's rows.
    EXPECT_EQ(cursorOf(*added)->rowState(cursorOf(*added)->recno()), engine::RowState::Appended);

    // The key is remembered before EDIT and used again after DELETE, when the row can no longer be
    // read from the viewer.
    const int current = currentKey(*viewer);
    viewer->exectask(QStringLiteral("EDIT"));
    auto *edited = dynamic_cast<component::editorcontroler *>(viewer->linkedobjects().find(QStringLiteral("edit"))->object.data());
    ASSERT_TRUE(edited);
    std::unique_ptr<QWidget> editedOwner(edited);
    // NEW and EDIT have separate links, so the second task must open another window and leave the
    // unsaved row in the first one alone.
    EXPECT_NE(edited, added);
    EXPECT_EQ(currentKey(*edited), current);

    // EXPORT: the current row as XML, read by the data component.
    QTemporaryDir dir;
    // The path is a static member shared by all viewers, so it has to be set before EXPORT runs.
    // The temporary folder is removed at the end of the test.
    browser::exportfile = dir.filePath(QStringLiteral("izvoz.xml"));
    const QString name = engine::rtrim(c->value(QStringLiteral("prezime"))->toText());
    viewer->exectask(QStringLiteral("EXPORT"));
    EXPECT_TRUE(dynamic_cast<component::appclass_datacontroler *>(viewer->linkedobjects().find(QStringLiteral("export"))->object.data()));
    QFile file(browser::exportfile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(name)) << xml.toStdString();

    // DELETE: asked once, deleted by the data component, gone from the viewer.
    viewer->exectask(QStringLiteral("DELETE"));
    // Comparing the whole list shows that DELETE asked exactly once and that NEW, EDIT and EXPORT
    // asked nothing.
    EXPECT_EQ(questions, QStringList{"Želite obrisati podatak ?"});
    EXPECT_TRUE(dynamic_cast<component::appclass_datacontroler *>(viewer->linkedobjects().find(QStringLiteral("delete"))->object.data()));
    // The row must be gone from the database as well as from the viewer's cursor, because the data
    // component deletes through a cursor of its own.
    EXPECT_TRUE(rows(QStringLiteral("SELECT uq_id FROM osobe WHERE uq_id = ?"), {Value::integer(current)}).empty());
    EXPECT_EQ(c->visibleCount(), 5);
    // Field 0 is uq_id. The count of 5 alone would also fit if the wrong row had disappeared.
    for (int r : c->visibleRows()) EXPECT_NE(int(c->valueAt(r, 0).toNumber()), current);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AppFactoryDb, ClosingReleasesTheLinksThenViewAndModel)
{
    // Closing schedules the window's deletion, so a unique_ptr would delete it a second time. The
    // guarded pointer becomes null when the window is destroyed.
    QPointer<browser> viewer = build<browser>(QStringLiteral("viewer")).release();
    ASSERT_TRUE(viewer);
    viewer->show();
    viewer->exectask(QStringLiteral("NEW"));
    QPointer<QObject> editor = viewer->linkedobjects().find(QStringLiteral("new"))->object.data();
    ASSERT_TRUE(editor);
    // The editor holds a link back to the viewer. It has to exist before the close, or its absence
    // afterwards would prove nothing.
    ASSERT_TRUE(dynamic_cast<component::ControllerBase *>(editor.data())->linkedobjects().find(QStringLiteral("caller")));
    QPointer<QObject> view = viewer->view();
    QPointer<QObject> model = viewer->model();

    viewer->close();
    EXPECT_FALSE(dynamic_cast<component::ControllerBase *>(editor.data())->linkedobjects().find(QStringLiteral("caller")));
    // The window may still exist after close() and wait for its deletion. In that case view and
    // model must already be detached and no longer be found among its children.
    if (viewer) {
        EXPECT_FALSE(viewer->view());
        EXPECT_FALSE(viewer->model());
        EXPECT_FALSE(viewer->findChild<QObject *>(QStringLiteral("view"), Qt::FindDirectChildrenOnly));
        EXPECT_FALSE(viewer->findChild<QObject *>(QStringLiteral("model"), Qt::FindDirectChildrenOnly));
    }
    // No event loop is running in the test, so the scheduled deletions are carried out by this
    // call. Only then can the three guarded pointers be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(viewer);
    EXPECT_FALSE(view);
    EXPECT_FALSE(model);
    // The editor stays on screen on its own.
    ASSERT_TRUE(editor);
    // With its caller gone nobody else owns the editor, so the test deletes it here.
    delete editor.data();
}

// A TEST_P suite does not run until it is instantiated, so each parameterised fixture needs a line
// here. The plain TEST cases above use no engine and need none.
COMPONENT_TEST_ON_BOTH_ENGINES(AppFactoryDb);
COMPONENT_TEST_ON_BOTH_ENGINES(BrowserControllerDb);
