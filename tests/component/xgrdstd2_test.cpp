/*
 * Tests the grid from its configuration to the notes it sends: columns and cell controls are built
 * from a configuration object, cells are edited by keys, and clicks move between rows and columns.
 * The fixture places one grid in a recording host that also answers for the edit mode of the data
 * sources. Most tests configure first, clear the host's log, act, and then compare the current
 * cell, the cursor's record number and the log. Numbering differs by interface: model rows and
 * columns count from 0, while column(), getcolumnindex() and record numbers count from 1.
 */
#include "gridtesthost.h"

#include "component/plaincontrols.h"
#include "component/xgrdstd2.h"

#include "shell/classregistry.h"

#include <QDate>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

using comptest::clickCell;
using comptest::GridHost;
using comptest::kItems;
using comptest::kPlaces;
using component::columnconfig;
using component::gridconfigdata;
using component::ParamObject;
using component::ParamRef;
using component::xclmnstd2;
using component::xgrdstd2;
using engine::Value;

namespace {

/// A cell control that notes, while it is being created, what its column already holds and
/// which parameters it was given.
class ProbeCell : public QLineEdit, public component::FrameworkObject {
public:
    using QLineEdit::QLineEdit;
    QObject *asObject() override { return this; }
    // Records the state at the moment of the call, since looking at the column after configure
    // could not tell whether source and width were set before or after the control. The column is
    // expected as the parent widget; without one the source stays empty and the width is -1. Null
    // parameters are allowed and give an empty mask.
    void Init(const ParamObject *params) override
    {
        auto *c = qobject_cast<xclmnstd2 *>(parentWidget());
        seenSource = c ? c->controlSource() : QString();
        seenWidth = c ? c->Width() : -1;
        seenMask = params ? params->value(QStringLiteral("inputmask")).toText() : QString();
    }
    QString seenSource;
    // -1 tells a control that found no column, or whose Init was not called, from one with a real
    // width.
    int seenWidth = -1;
    QString seenMask;

protected:
    const QMetaObject *frameworkBase() const override { return &QLineEdit::staticMetaObject; }
};

// Keeps one shown grid in a host, ready to be configured. The helpers use ASSERT, which on failure
// leaves the helper but not the test that called it.
class GridTest : public ::testing::Test {
protected:
    GridTest()
    {
        grid = new xgrdstd2(&host);
        grid->setObjectName(QStringLiteral("grid1"));
        // Called without parameters, so the grid starts with no columns and no record source; a
        // test configures it later.
        grid->Init();
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(grid);
        host.resize(520, 220);
        // The clicks need real cell positions, so the host gets its size and is shown before any
        // test body runs.
        host.show();
    }

    /// Configures the places grid and puts the active cell on row 0 of a column (naziv).
    void configurePlaces(component::GridConfigRef config = comptest::placesConfig(), int column = 1)
    {
        // The default column 1 is naziv because the hidden uq_id takes column 0. A configuration
        // without uq_id has to pass 0.
        grid->configure(config);
        ASSERT_EQ(grid->currentIndex().row(), 0) << "the record pointer's row is current";
        // Activates the cell only when needed. The wanted cell must be reachable in the current
        // modes, so callers set edit modes after this helper.
        if (grid->currentIndex().column() != column) {
            ASSERT_TRUE(grid->activateCell(0, column));
        }
        // Moving from column 0 to the wanted one reports a column change. It is dropped here so
        // that the log of a test starts with its own action.
        host.log.clear();
        host.noteParams.clear();
    }

    /// Configures the grid over ca__stavke with its three fields as editable columns.
    void configureEditableItems()
    {
        // The ca__stavke cursor has to be created before this is called, since configure binds to
        // it.
        auto config = std::make_shared<gridconfigdata>();
        config->RecordSource = kItems;
        for (const char *field : {"opis", "kolicina", "datum"}) {
            // The field name serves as column name, field and caption alike. The order is the
            // cursor's field order, so grid column n, counted from 0, is also field n.
            columnconfig c = comptest::column(QString::fromLatin1(field), QString::fromLatin1(field), QString::fromLatin1(field));
            // Names the items cursor explicitly, so that the cells read and write ca__stavke.
            c.ControlSource = QStringLiteral("ca__stavke.") + QString::fromLatin1(field);
            c.ReadOnly = false;
            config->Columns.set(c.name, c);
        }
        grid->configure(config);
    }

    // Takes the model's column number, which stays the same when a column is dragged elsewhere.
    QString header(int logical) const { return grid->model()->headerData(logical, Qt::Horizontal).toString(); }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // host goes before the session and takes the grid with it while the cursors still exist.
    comptest::PlacesSession data;
    GridHost host;
    // Owned by the host as its child widget; the fixture does not delete it.
    xgrdstd2 *grid = nullptr;
};

TEST_F(GridTest, ConfigureBuildsTheColumnsAndBindsTheCursorWithoutNotes)
{
    auto config = comptest::placesConfig();
    // The control and the header go by "ctrl" and "hdr" whatever the configuration calls them.
    config->Columns.at(1).ctrl.name = QStringLiteral("celija");
    // at() counts from 0 here, so at(1) is the naziv column that column(2) returns after
    // configure.
    config->Columns.at(1).hdr.name = QStringLiteral("zaglavlje");
    config->Columns.at(2).hdr.BackColor = 255; // red
    grid->configure(config);

    EXPECT_EQ(grid->recordSource(), kPlaces);
    ASSERT_EQ(grid->columnCountConfigured(), 4);
    ASSERT_EQ(grid->model()->columnCount(), 4);
    // The position and the configured name are separate: the column at position 2 keeps its
    // configured name "column3".
    EXPECT_EQ(grid->column(2)->objectName(), QStringLiteral("column3"));
    EXPECT_TRUE(grid->isColumnHidden(0)) << "uq_id is configured invisible";
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_EQ(header(1), QStringLiteral("Naziv"));
    EXPECT_EQ(header(2), QStringLiteral("Aktivan"));
    // Red sits in the lowest byte of the colour number, so 255 becomes (255, 0, 0). Column 1 below
    // has no colour configured and stays white.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0))
        << "the configured colour replaces the white of the header's creation";
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(grid->columnWidth(1), 90);

    xclmnstd2 *naziv = grid->column(2);
    ASSERT_TRUE(naziv->control());
    EXPECT_EQ(naziv->control()->objectName(), QStringLiteral("ctrl"));
    // The column finds its control by this name, so the fixed "ctrl" has to win over the
    // configured "celija".
    EXPECT_EQ(naziv->currentControlName(), QStringLiteral("ctrl"));
    ASSERT_TRUE(naziv->header());
    EXPECT_EQ(naziv->header()->objectName(), QStringLiteral("hdr"));
    EXPECT_TRUE(qobject_cast<component::xchkgridview2 *>(grid->column(3)->control()));
    EXPECT_TRUE(qobject_cast<component::xedtgridview2 *>(grid->column(4)->control()));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable) << "read-only column";

    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 1)).toString().trimmed(), QStringLiteral("Čakovec"));
    // The logical field appears as a check box: row 1 is unchecked and row 0 checked.
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(host.log.isEmpty()) << "configure activates no cell: " << host.log.join(',').toStdString();
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the record pointer's row is current";
    EXPECT_EQ(grid->currentIndex().column(), 0) << "so a first move onto a shown column reports it";
}

TEST_F(GridTest, ConfigureAgainReplacesEveryColumn)
{
    grid->configure(comptest::placesConfig());
    // Becomes null by itself when the column is destroyed, so the check below does not touch freed
    // memory.
    QPointer<xclmnstd2> old = grid->column(2);

    auto config = std::make_shared<gridconfigdata>();
    config->RecordSource = kPlaces;
    config->Columns.set(QStringLiteral("column001"),
                        comptest::column(QStringLiteral("column001"), QStringLiteral("cguid"), QStringLiteral("Ključ")));
    grid->configure(config);

    // Checked without running the event loop in between: the earlier columns must be destroyed
    // within configure itself and not at some later time.
    EXPECT_TRUE(old.isNull()) << "the earlier columns are gone";
    ASSERT_EQ(grid->columnCountConfigured(), 1);
    EXPECT_EQ(grid->model()->columnCount(), 1);
    EXPECT_EQ(header(0), QStringLiteral("Ključ"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(2, 0)).toString().trimmed(), QStringLiteral("G3"));
}

TEST_F(GridTest, EmptyColumnsSetTheRecordSourceOnly)
{
    grid->configure(comptest::placesConfig());
    auto config = std::make_shared<gridconfigdata>();
    // No cursor of this name is open in the test, so the source is stored as text while cursor()
    // stays null.
    config->RecordSource = QStringLiteral("ca__drugo");
    grid->configure(config);
    EXPECT_EQ(grid->recordSource(), QStringLiteral("ca__drugo"));
    EXPECT_EQ(grid->columnCountConfigured(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 0);
    EXPECT_EQ(grid->cursor(), nullptr);
}

TEST_F(GridTest, LocalNavigationIsCopiedOnlyWhenTheConfigurationHasIt)
{
    auto config = comptest::placesConfig();
    // This setting has three states in a configuration: true, false and not given. The test goes
    // through them as true, not given (stays true) and false.
    config->llocalnavigation = true;
    grid->configure(config);
    EXPECT_TRUE(grid->llocalnavigation);
    grid->configure(comptest::placesConfig()); // no member: the grid keeps its setting
    EXPECT_TRUE(grid->llocalnavigation);
    // The same configuration object is changed and applied again; the grid takes the new value
    // only through configure.
    config->llocalnavigation = false;
    grid->configure(config);
    EXPECT_FALSE(grid->llocalnavigation);
}

TEST_F(GridTest, MissingMembersKeepTheColumnDefaultsAndAnUnknownClassIsSkipped)
{
    auto config = std::make_shared<gridconfigdata>();
    config->RecordSource = kPlaces;
    // Only name, source and control class are given. Width, visibility, ReadOnly and sparse must
    // come from the column's own defaults, the width being 75.
    columnconfig bare;
    bare.name = QStringLiteral("column3");
    bare.ControlSource = QStringLiteral("ca__mjesta.naziv");
    bare.ctrl.cls = QStringLiteral("xtxtgridview2");
    config->Columns.set(bare.name, bare);
    columnconfig unknown = comptest::column(QStringLiteral("column9"), QStringLiteral("cguid"), QStringLiteral("x"));
    // The name is not registered, so this column cannot be created. Configure must go on with the
    // others and not fail as a whole.
    unknown.cls = QStringLiteral("nepostojeca");
    config->Columns.set(unknown.name, unknown);
    grid->configure(config);

    ASSERT_EQ(grid->columnCountConfigured(), 1) << "the grid's error hook skips the unknown class";
    xclmnstd2 *c = grid->column(1);
    EXPECT_EQ(c->Width(), 75);
    EXPECT_TRUE(c->isColumnVisible());
    EXPECT_FALSE(c->ReadOnly);
    EXPECT_TRUE(c->sparse());
    EXPECT_EQ(header(0), QString()) << "no caption configured";
}

TEST_F(GridTest, CellControlGetsItsParametersWhenTheColumnAlreadyHasSourceAndWidth)
{
    // Registers the probe under the class name used in the configuration, so the grid creates it
    // the same way as its usual cell controls.
    shell::ClassRegistry::addWidget(QStringLiteral("genclass"), QStringLiteral("probecell"),
                                    [](QWidget *p) { return new ProbeCell(p); });
    auto config = comptest::placesConfig();
    columnconfig &naziv = config->Columns.at(1);
    naziv.ctrl.cls = QStringLiteral("probecell");
    naziv.ctrl.parameters = ParamObject::create();
    naziv.ctrl.parameters->set(QStringLiteral("inputmask"), Value::text(QStringLiteral("XXXX")));
    // A width different from the default of 75, so that 222 in the probe can come only from this
    // configuration.
    naziv.Width = 222;
    grid->configure(config);
    // Taken out again at once, because the registry is shared by the whole process. The control
    // exists already, and doing it before the assertions keeps an early return from leaving the
    // class behind.
    shell::ClassRegistry::remove(QStringLiteral("genclass"), QStringLiteral("probecell"));

    // ProbeCell has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    auto *probe = dynamic_cast<ProbeCell *>(grid->column(2)->control());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->seenSource, QStringLiteral("ca__mjesta.naziv"));
    EXPECT_EQ(probe->seenWidth, 222);
    EXPECT_EQ(probe->seenMask, QStringLiteral("XXXX"));
}

TEST_F(GridTest, ParameterObjectConfiguresAtCreationAndIgnoresUnknownMembers)
{
    // Columns named against their order: the parameter form keeps the configured order.
    auto config = std::make_shared<gridconfigdata>();
    config->RecordSource = kPlaces;
    config->llocalnavigation = true;
    // The order 5, 10, 3 is neither numeric (3, 5, 10) nor alphabetical ("column10", "column3",
    // "column5"), so sorting of either kind would be noticed below.
    config->Columns.set(QStringLiteral("column5"),
                        comptest::column(QStringLiteral("column5"), QStringLiteral("napomena"), QStringLiteral("Napomena")));
    config->Columns.set(QStringLiteral("column10"),
                        comptest::column(QStringLiteral("column10"), QStringLiteral("naziv"), QStringLiteral("Naziv")));
    config->Columns.set(QStringLiteral("column3"),
                        comptest::column(QStringLiteral("column3"), QStringLiteral("uq_id"), QStringLiteral("uq_id"),
                                         QStringLiteral("xtxtgridview2"), false, 40));

    ParamRef params = ParamObject::create();
    // Turns the configuration structure into a nested parameter object, the form in which it can
    // be handed over at creation.
    params->setObject(QStringLiteral("configdata"), component::gridconfigparam(*config));
    // Asks Init to apply the configuration itself; the test makes no call to configure.
    params->set(QStringLiteral("autoconfig"), Value::logical(true));
    params->set(QStringLiteral("nepoznato"), Value::integer(7));
    // A second grid beside the fixture's, which has already been through Init without parameters.
    // The host owns this one too.
    auto *made = new xgrdstd2(&host);
    made->Init(params.get());

    ASSERT_EQ(made->columnCountConfigured(), 3);
    EXPECT_EQ(made->column(1)->objectName(), QStringLiteral("column5"));
    EXPECT_EQ(made->column(2)->objectName(), QStringLiteral("column10"));
    EXPECT_EQ(made->column(3)->objectName(), QStringLiteral("column3"));
    EXPECT_EQ(made->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Naziv"));
    EXPECT_TRUE(made->isColumnHidden(2));
    EXPECT_EQ(made->column(3)->Width(), 40);
    EXPECT_TRUE(made->llocalnavigation);
    // An unknown member is dropped and does not become a new property of the grid.
    EXPECT_FALSE(made->hasNamedProperty(QStringLiteral("nepoznato")));
}

TEST_F(GridTest, EditableCellsStoreTheTypedTextByTheFieldsType)
{
    // The field types decide how typed text is read: text of up to 20 characters, a number of
    // width 10 with two decimals, and a date.
    engine::Cursor *items = data.session.create(QStringLiteral("ca__stavke"), QStringLiteral("opis C(20), kolicina N(10,2), datum D"));
    // An editable row needs a record. The fields opis and kolicina stay blank until the cases
    // below fill them.
    items->append();
    items->replace(QStringLiteral("datum"), Value::date(QDate(2024, 3, 1)));
    configureEditableItems();

    const struct {
        int column;
        const char *typed;
        // Compared with its type, so a number that was stored as text would fail.
        Value stored;
    } cases[] = {
        {0, "Vijci M8", Value::text(QStringLiteral("Vijci M8"))},
        {1, "12,5", Value::number(12.5, 2)},
        // Points part the thousands, as the cell's check reads them.
        {1, "1.000", Value::number(1000, 2)},
        {1, "1.234,5", Value::number(1234.5, 2)},
        {1, "-12.345", Value::number(-12345, 2)},
        {2, "15.04.2024", Value::date(QDate(2024, 4, 15))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one record, and a later case overwrites the value of an earlier one in
        // the same column.
        ASSERT_TRUE(grid->activateCell(0, c.column));
        grid->edit(grid->currentIndex());
        // The grid keeps one control per column, which stands in the active cell while it is
        // edited. The 1 is added because column() counts from 1.
        auto *editor = qobject_cast<QLineEdit *>(grid->column(c.column + 1)->control());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->isVisible()) << "the column's control stands in the cell";
        editor->setText(QString::fromUtf8(c.typed));
        // Enter stores the text by the field's type. The comma parts the decimals: "1.234,5" is
        // stored as 1234.5, while "-12.345" is the whole number -12345.
        comptest::pressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits and closes the editor queued
        EXPECT_FALSE(editor->isVisible());
        // Record 1 is grid row 0; the field index counts from 0 like the grid column.
        EXPECT_EQ(items->valueAt(1, c.column), c.stored) << items->valueAt(1, c.column).debugString().toStdString();
    }

    // Typing the field cannot take keeps the cell open and red with it; the value stays.
    const struct {
        int column;
        const char *typed;
        // A part of the expected message, not the full text; it is searched for in the control's
        // "valuerefusal" property.
        const char *says;
    } refused[] = {
        {2, "nije datum", "\"nije datum\" nije postojeći datum"},
        {2, "30.02.2024", "\"30.02.2024\" nije postojeći datum"},
        {1, "123456789,5", "ne stane u polje KOLICINA"},
        {1, "12x", "\"12x\" nije broj"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        // Read anew for each case, because the mended entry of the previous one has changed the
        // field.
        const Value before = items->valueAt(1, r.column);
        ASSERT_TRUE(grid->activateCell(0, r.column));
        grid->edit(grid->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(grid->column(r.column + 1)->control());
        ASSERT_TRUE(editor);
        editor->setText(QString::fromUtf8(r.typed));
        comptest::pressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Asked after the queued events have run, so a commit that was merely delayed would have
        // closed the cell by now.
        EXPECT_TRUE(editor->isVisible()) << "the cell stays open";
        EXPECT_EQ(editor->text(), QString::fromUtf8(r.typed));
        EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_FALSE(editor->property("valueisvalid").toBool());
        // "123456789,5" is a proper number but too wide: with two decimals it takes 12 characters
        // and the field has 10. "12x" fails earlier, since it cannot be read as a number.
        EXPECT_TRUE(editor->property("valuerefusal").toString().contains(QString::fromUtf8(r.says)))
            << editor->property("valuerefusal").toString().toStdString();
        EXPECT_EQ(items->valueAt(1, r.column), before) << "the field keeps its value";
        // Mended, Enter takes it.
        editor->setText(r.column == 1 ? QStringLiteral("7,5") : QStringLiteral("16.04.2024"));
        // The same open control is used again, which proves that a refusal does not lock the cell.
        // Both the flag and the visibility must return to normal.
        comptest::pressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(editor->property("valueisvalid").toBool());
    }
    // The values left by the last mended entry in each column.
    EXPECT_EQ(items->valueAt(1, 1), Value::number(7.5, 2));
    EXPECT_EQ(items->valueAt(1, 2), Value::date(QDate(2024, 4, 16)));
}

TEST_F(GridTest, ACellWhoseTypingCannotBeWrittenKeepsItsRowAndTheTyping)
{
    // The arrow keys or a click on another row would store the cell and close it: the typing
    // the field cannot take would be gone unseen. The cell stays open on its row, red.
    engine::Cursor *items = data.session.create(QStringLiteral("ca__stavke"), QStringLiteral("opis C(20), kolicina N(10,2), datum D"));
    // Three records give the middle row a neighbour on both sides, so Up and Down each have
    // somewhere to go.
    for (int i = 0; i < 3; ++i) {
        items->append();
        items->replace(QStringLiteral("kolicina"), Value::number(1, 2));
        items->replace(QStringLiteral("datum"), Value::date(QDate(2024, 3, 1)));
    }
    // Appending leaves the pointer on the last record, and the grid is to start from the first.
    items->goTop();
    configureEditableItems();

    const struct {
        const char *what;
        int column;
        const char *typed;
        // The way of leaving the cell. It receives the open control, to which the arrow keys are
        // sent; the mouse case ignores it and clicks the grid instead.
        std::function<void(QWidget *)> leave;
    } cases[] = {
        {"a date, Down", 2, "30.02.2024", [](QWidget *e) { comptest::pressKey(e, Qt::Key_Down); }},
        {"a number, Up", 1, "123456789,5", [](QWidget *e) { comptest::pressKey(e, Qt::Key_Up); }},
        {"a number, a click on another row", 1, "12x", [this](QWidget *) { clickCell(*grid, 2, 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Row 1 is the middle record, number 2.
        ASSERT_TRUE(grid->activateCell(1, c.column));
        EXPECT_EQ(items->recno(), 2);
        // Column 1 appears in two cases, so the second of them starts from the mended 7.5 and not
        // from 1.
        const Value before = items->valueAt(2, c.column);
        grid->edit(grid->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(grid->column(c.column + 1)->control());
        ASSERT_TRUE(editor);
        editor->setFocus();
        editor->setText(QString::fromUtf8(c.typed));
        // Tries to leave the row. Storing the typing comes first and fails, so the move that
        // depends on it must not happen.
        c.leave(editor);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->currentIndex().row(), 1) << "the row is kept";
        // The highlight stays with the open cell: none on the row the move aimed at.
        for (const QModelIndex &selected : grid->selectionModel()->selectedIndexes())
            EXPECT_EQ(selected.row(), 1) << "a highlighted cell in column " << selected.column();
        // The record pointer has to stay together with the current row. If it had moved on, the
        // mended value would go to another record.
        EXPECT_EQ(items->recno(), 2);
        EXPECT_TRUE(editor->isVisible()) << "the cell stays open";
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed)) << "with the typing";
        EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_EQ(items->valueAt(2, c.column), before) << "the field keeps its value";
        // Mended, the move goes on.
        editor->setText(c.column == 1 ? QStringLiteral("7,5") : QStringLiteral("16.04.2024"));
        // Enter stores the corrected value in the same record 2, which shows that the cell still
        // belonged to its row.
        comptest::pressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(items->valueAt(2, c.column), c.column == 1 ? Value::number(7.5, 2) : Value::date(QDate(2024, 4, 16)));
    }
}

// --- the row-change rule ----------------------------------------------------------------------

struct VetoCase {
    // Shown with a failure, since the cases share one loop.
    const char *what;
    int placesMode;     ///< 0 browse, 1 edit, 2 append
    int itemsMode;      ///< the mode of the data source that names the places as its parent
    // Lifts the refusal caused by edit mode: the same move to row 2 is refused without it and
    // allowed with it.
    bool local;         ///< llocalnavigation
    // When false, it refuses moves within the row as well, and local navigation does not lift
    // that.
    bool canReconstruct;
    int toRow, toColumn; ///< from row 0, column 1 (naziv)
    // Whether the whole move is expected to happen. A refused one leaves both row and column, even
    // if the column alone could have changed.
    bool moves;
};

// Two rules apply. Edit or append mode, in the places or in the items below them, refuses a change
// of row but not a change of column; with mode 1, (0, 2) is reached and (1, 2) is not. A grid that
// cannot reconstruct refuses both kinds.
const VetoCase kVetoCases[] = {
    {"browse: row move", 0, 0, false, true, 2, 1, true},
    {"browse: row and column", 0, 0, false, true, 2, 2, true},
    {"browse: column move", 0, 0, false, true, 0, 3, true},
    {"edit: row move refused", 1, 0, false, true, 2, 1, false},
    {"append: row move refused", 2, 0, false, true, 1, 1, false},
    {"edit: column move in the row proceeds", 1, 0, false, true, 0, 2, true},
    {"edit: row and column refused", 1, 0, false, true, 1, 2, false},
    {"slave in edit: row move refused", 0, 1, false, true, 2, 1, false},
    {"edit, local navigation: row move proceeds", 1, 0, true, true, 2, 1, true},
    {"cannot reconstruct: column move refused", 0, 0, false, false, 0, 2, false},
    {"cannot reconstruct: row move refused", 0, 0, true, false, 1, 1, false},
};

TEST_F(GridTest, RowChangeRuleByClick)
{
    for (const VetoCase &c : kVetoCases) {
        SCOPED_TRACE(c.what);
        // The modes and flags of the previous case are reset first. Otherwise the helper's own
        // move to column 1 could be refused, as in the cases that cannot reconstruct.
        host.setMode(kPlaces, 0);
        host.setMode(kItems, 0);
        grid->llocalnavigation = false;
        grid->lcanreconstruct = true;
        // The helper expects row 0 to be current, and an allowed move has left the pointer further
        // down.
        data.places->goTop();
        configurePlaces();

        // The conditions under test are set only now, when the starting cell is in place.
        host.setMode(kPlaces, c.placesMode);
        host.setMode(kItems, c.itemsMode);
        grid->llocalnavigation = c.local;
        grid->lcanreconstruct = c.canReconstruct;
        clickCell(*grid, c.toRow, c.toColumn);

        // A refused move must leave the grid on the starting cell: row 0, column 1.
        const int row = c.moves ? c.toRow : 0;
        EXPECT_EQ(grid->currentIndex().row(), row);
        EXPECT_EQ(grid->currentIndex().column(), c.moves ? c.toColumn : 1);
        EXPECT_EQ(data.places->recno(), row + 1) << "the record pointer follows only an allowed move";
        // A refused move must also be silent, while an allowed one reports at least a row or a
        // column change.
        EXPECT_EQ(host.log.isEmpty(), !c.moves) << host.log.join(',').toStdString();
    }
}

TEST_F(GridTest, KeyboardRowMoveIsRefusedWhileEditing)
{
    configurePlaces();
    host.setMode(kPlaces, 1);
    // The keys go to the grid itself and not to a cell control, so this covers navigation without
    // an open cell.
    grid->setFocus();
    comptest::pressKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(data.places->recno(), 1);
    // The same key works as soon as the mode is browse again, so the refusal came from the mode
    // and not from the keyboard handling.
    host.setMode(kPlaces, 0);
    comptest::pressKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(data.places->recno(), 2);
}

// --- notes ------------------------------------------------------------------------------------

TEST_F(GridTest, RowAndColumnMoveSendsRowChangeThenMovesSlavesThenColumnChange)
{
    configurePlaces();
    int recnoAtRowChange = 0;
    // Reads the record number while the note is being delivered. Looking after the click could not
    // tell whether the pointer moved before or after the note.
    host.onNote = [&](const QString &note) {
        if (note == component::notename::ROWCHANGE) recnoAtRowChange = data.places->recno();
    };
    // From (0, 1) to (2, 2), so both row and column change.
    clickCell(*grid, 2, 2);

    ASSERT_EQ(comptest::joined(host.log), "ROWCHANGE,movefirst CA__MJESTA children,COLCHANGE");
    EXPECT_EQ(recnoAtRowChange, 3) << "the record pointer stands on the new row when the note goes";
    EXPECT_EQ(host.noteSenders[0], grid);
    // The log has three entries but the parameter list has two: the move of the slaves is logged
    // without parameters. Index 1 therefore belongs to COLCHANGE.
    EXPECT_EQ(host.noteParams[0], host.noteParams[1]) << "one parameter object for both notes";
    const ParamObject &p = *host.noteParams[1];
    EXPECT_EQ(p.value(QStringLiteral("alias")).toText(), kPlaces);
    // The model's column 2 is display position 3, counted from 1.
    EXPECT_EQ(p.value(QStringLiteral("activecolumn")).toNumber(), 3) << "display position, the hidden uq_id counted";
    EXPECT_EQ(p.value(QStringLiteral("controlsource")).toText(), QStringLiteral("ca__mjesta.aktivan"));
    EXPECT_EQ(p.value(QStringLiteral("Caption")).toText(), QStringLiteral("Aktivan"));
}

TEST_F(GridTest, MoveWithinTheRowSendsOnlyColumnChange)
{
    configurePlaces();
    // Row 0 is current already, so only the column differs.
    clickCell(*grid, 0, 3);
    EXPECT_EQ(comptest::joined(host.log), "COLCHANGE") << "no slave move either";
    EXPECT_EQ(host.noteParams[0]->value(QStringLiteral("Caption")).toText(), QStringLiteral("Napomena"));
}

TEST_F(GridTest, MoveToAnotherRowOfTheColumnSendsOnlyRowChange)
{
    configurePlaces();
    // The column stays 1, so no column note is due, and the parameters carry nothing about a
    // column.
    clickCell(*grid, 1, 1);
    EXPECT_EQ(comptest::joined(host.log), "ROWCHANGE,movefirst CA__MJESTA children");
    const ParamObject &p = *host.noteParams[0];
    EXPECT_EQ(p.size(), 1) << "alias alone";
    EXPECT_EQ(p.value(QStringLiteral("alias")).toText(), kPlaces);
}

// --- column order -----------------------------------------------------------------------------

TEST_F(GridTest, ColumnIndexFollowsAColumnDraggedToTheFront)
{
    // Three visible columns: naziv, aktivan, napomena.
    auto config = comptest::placesConfig();
    // Without the hidden uq_id, display positions and visible columns agree, and naziv becomes
    // column 0.
    config->Columns.remove(QStringLiteral("column1"));
    configurePlaces(config, 0);

    EXPECT_EQ(grid->getcolumnindex(0), 0);
    EXPECT_EQ(grid->getcolumnindex(1), 1);
    // Moves the section from display position 2 to 0. The order shown is then napomena, naziv,
    // aktivan.
    comptest::dragSection(*grid, 2, 0);
    ASSERT_EQ(grid->horizontalHeader()->logicalIndex(0), 2) << "the mouse dragged napomena to the front";

    // The argument is a display position and the result the configured column number, both from 1.
    // Position 1 now shows napomena, configured third, hence 3; positions 2 and 3 give 1 and 2.
    // Numbers outside the range give 0.
    EXPECT_EQ(grid->getcolumnindex(1), 3);
    EXPECT_EQ(grid->getcolumnindex(2), 1);
    EXPECT_EQ(grid->getcolumnindex(3), 2);
    EXPECT_EQ(grid->getcolumnindex(4), 0) << "beyond the last column";
    // The opposite direction: the third configured column reports display position 1.
    EXPECT_EQ(grid->column(3)->columnOrder(), 1);

    // clickCell takes the model's column, so 2 is still napomena although it now stands first.
    clickCell(*grid, 0, 2);
    ASSERT_EQ(comptest::joined(host.log), "COLCHANGE");
    // The note gives the place on the screen, while the control source goes with the column that
    // was dragged.
    EXPECT_EQ(host.noteParams[0]->value(QStringLiteral("activecolumn")).toNumber(), 1);
    EXPECT_EQ(host.noteParams[0]->value(QStringLiteral("controlsource")).toText(), QStringLiteral("ca__mjesta.napomena"));
}

TEST_F(GridTest, ColumnIndexOfAGridWithoutColumnsIsZero)
{
    // With no columns, position 1 is out of range as well and gives 0, the same answer as for 0.
    EXPECT_EQ(grid->getcolumnindex(1), 0);
    EXPECT_EQ(grid->getcolumnindex(0), 0);
}

// --- changed status, links, header ------------------------------------------------------------

TEST_F(GridTest, ChangedStatusClimbsBlueAndDescendsBlack)
{
    configurePlaces();
    xclmnstd2 *naziv = grid->column(2);
    QObject *field = naziv->control();
    // Reported at the column, true goes up to the grid and on to the host. The field travels along
    // unchanged as the sender and is not replaced by the column or the grid.
    naziv->setupdatedstatus(true, field);

    EXPECT_TRUE(host.updated);
    EXPECT_EQ(host.statusSender, field) << "the controller learns which bound field changed";
    EXPECT_TRUE(naziv->lupdated());
    EXPECT_TRUE(grid->lupdated());
    EXPECT_EQ(naziv->textColor(), QColor(0, 0, 255));
    EXPECT_EQ(grid->textColor(), QColor(0, 0, 255));
    // The cells take their text colour from the column, so the change can be seen in the model
    // too.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));

    // False goes the other way, from the grid down to its columns, and the host above keeps its
    // state.
    grid->setupdatedstatus(false, &host);
    EXPECT_FALSE(grid->lupdated());
    EXPECT_FALSE(naziv->lupdated()) << "false reaches every column";
    EXPECT_EQ(naziv->textColor(), QColor(0, 0, 0));
    EXPECT_EQ(grid->textColor(), QColor(0, 0, 0));
    EXPECT_TRUE(host.updated) << "false does not climb";
}

TEST_F(GridTest, ReleaseOfOneObjectClearsOnlyItsLinks)
{
    // Both live on the stack, and the links to them are released before the test ends.
    QObject a, b;
    grid->linkedobjects().set(QStringLiteral("edit"), {QStringLiteral("edit"), &a, QString()});
    grid->linkedobjects().set(QStringLiteral("new"), {QStringLiteral("new"), &b, QString()});
    grid->releaselinkedobject(&a);
    // The entry itself stays under its name with a null object, so find() still returns something
    // to read.
    EXPECT_EQ(grid->linkedobjects().find(QStringLiteral("edit"))->object, nullptr);
    EXPECT_EQ(grid->linkedobjects().find(QStringLiteral("new"))->object, &b);
    // Without an argument the release is not limited to one object, which clears the link that was
    // left.
    grid->releaselinkedobject();
    EXPECT_EQ(grid->linkedobjects().find(QStringLiteral("new"))->object, nullptr);
}

TEST_F(GridTest, HeaderClickSetsNoOrderAndSendsNothing)
{
    configurePlaces();
    // 0 here goes with the unsorted cursor checked after the click.
    EXPECT_EQ(grid->column(2)->header()->setorder(), 0);
    // Aims 10 pixels inside the section of naziv at half the header's height, clear of the
    // section's edge, where a press could start a resize.
    comptest::clickAt(grid->horizontalHeader()->viewport(),
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 10, grid->horizontalHeader()->height() / 2));
    // An empty order means that the records stay in the sequence they were added, so Zagreb is
    // still in row 0.
    EXPECT_EQ(data.places->order(), QString());
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1)).toString().trimmed(), QStringLiteral("Zagreb"));
}

} // namespace
