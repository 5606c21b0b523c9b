// The currency code list on the demo database: opened by the dashboard's command as the
// maintenance window of table `valuta`, and as the lookup of a data-entry box.

#include "apptestsupport.h"
#include "mainwindow.h"

#include "base/appset.h"
#include "engine/runtimeerror.h"
#include "codelists/codelists.h"
#include "engine/array.h"
#include "engine/connection.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "base/cursormodel.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/searchdialog.h"
#include "forms/standardformwidget.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/dashboardloader.h"
#include "shell/dialoganswerer.h"
#include "shell/sectordata.h"
#include "shell/db.h"

#include <QLabel>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

void focus(QWidget *w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    QApplication::processEvents();
}

/// The code-list windows open now.
QList<forms::LookupFormsetWindow *> openLists()
{
    QList<forms::LookupFormsetWindow *> lists;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<forms::LookupFormsetWindow *>(w)) lists << list;
    return lists;
}

/// A currency box whose rules keep the record they receive.
class CurrencyBox : public forms::DataEntryBox {
public:
    using DataEntryBox::DataEntryBox;
    engine::Array record;
    bool updateruledobjects(engine::Array &result) override
    {
        record = result;
        return true;
    }
    QString field(const QString &name) const
    {
        const auto v = forms::lookupResultValue(record, name);
        return v ? v->toText().trimmed() : QStringLiteral("<none>");
    }
};

class ValuteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyDemoInto(dir.path()));
        const auto offered = shell::offeredDataSources(dir.path());
        ASSERT_TRUE(offered && !offered->empty());
        session = std::make_shared<shell::db>(offered->front().drajver, offered->front().opis, dir.path());
        ASSERT_TRUE(session->Connect()) << str(session->lastError());
        // The run's database session: the boxes read the field dictionary of the demo database.
        previousSession = shell::oapp().db;
        shell::oapp().db = session;
        previous = base::appset().connection;
        base::appset().connection = &session->connection();
        codelists::registerCodeListWindows();
        shell::registerLaunchCommands(commands);
    }
    void TearDown() override
    {
        for (forms::LookupFormsetWindow *w : openLists()) delete w;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        base::appset().connection = previous;
        shell::oapp().db = previousSession;
    }
    /// Opens the list by its command inside the main window, as the program hosts it.
    void openInMainWindow(ncts::MainWindow &main, forms::LookupFormsetWindow *&window, QMdiSubWindow *&sub)
    {
        main.show();
        ASSERT_TRUE(commands.run(R"(doForm("valute"))"));
        ASSERT_EQ(openLists().size(), 1);
        window = openLists().front();
        sub = main.addDocumentWindow(window);
        QApplication::processEvents();
    }
    std::vector<std::vector<Value>> stored(const QString &sql)
    {
        const auto rows = session->connection().query(sql);
        EXPECT_TRUE(rows) << str(session->connection().lastError());
        return rows ? rows->rows : std::vector<std::vector<Value>>{};
    }

    QTemporaryDir dir;
    std::shared_ptr<shell::db> session;
    std::shared_ptr<shell::db> previousSession;
    engine::Connection *previous = nullptr;
    shell::CommandRegistry commands;
};

TEST_F(ValuteWindowTest, TheDashboardOpensTheCurrencyListForMaintenance)
{
    const shell::DashboardLoad load = shell::loadDashboardFile(QStringLiteral(NCTS_DATA_DIR "/dashboard.xml"));
    ASSERT_EQ(load.status, shell::DashboardLoad::Status::Loaded) << str(load.error);
    QString menuCommand, sideBarCommand;
    for (const shell::MenuBarDef &bar : load.dashboard.menuBars)
        for (const shell::MenuPad &pad : bar.pads)
            for (const shell::MenuLine &line : pad.lines)
                if (line.name == QLatin1String("valute")) menuCommand = line.command;
    for (const shell::SideBarDef &bar : load.dashboard.sideBars)
        for (const shell::SideBarFolder &folder : bar.folders)
            for (const shell::SideBarButton &button : folder.buttons)
                if (button.prompt == QLatin1String("Valute")) sideBarCommand = button.command;
    EXPECT_EQ(str(menuCommand), R"(doForm("valute"))");
    EXPECT_EQ(str(sideBarCommand), str(menuCommand));

    ASSERT_TRUE(commands.run(sideBarCommand));
    ASSERT_EQ(openLists().size(), 1);
    QPointer<forms::LookupFormsetWindow> window = openLists().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(str(window->windowTitle()), "Valute");
    forms::xgrdstd *grid = window->browsegrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 10) << "the demo currencies";
    EXPECT_EQ(str(window->entryBox("tekst")->text()), "HRK");
    EXPECT_EQ(str(window->entryBox("imeval")->text()), "Hrvatska kuna");
    focus(grid);
    press(grid, Qt::Key_Down);
    EXPECT_EQ(str(window->entryBox("tekst")->text()), "EUR");

    // A new currency: Ctrl+N on the list, the fields typed, Ctrl+W saves it into the database.
    press(grid, Qt::Key_N, QString(), Qt::ControlModifier);
    forms::DataEntryBox *sifra = window->entryBox("sifra");
    EXPECT_EQ(str(sifra->text().trimmed()), "") << "the entry form shows the new blank row";
    for (const auto &[field, text] : {std::pair{"sifra", "999"}, {"tekst", "XTS"}, {"imeval", "Probna valuta"}}) {
        forms::DataEntryBox *box = window->entryBox(QString::fromLatin1(field));
        focus(box);
        type(box, QString::fromLatin1(text));
    }
    EXPECT_EQ(str(window->windowTitle()), "* Valute") << "the unsaved new row is marked in the caption";
    press(window->entryBox("imeval"), Qt::Key_W, QString(), Qt::ControlModifier);
    EXPECT_EQ(str(window->windowTitle()), "Valute") << "the mark goes with the save";
    const auto rows = stored(QStringLiteral("SELECT sifra, imeval FROM valuta WHERE tekst = 'XTS'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(str(rows[0][0].toText().trimmed()), "999");
    EXPECT_EQ(str(rows[0][1].toText().trimmed()), "Probna valuta");
    EXPECT_EQ(grid->model()->rowCount(), 11);

    // Ctrl+B on the new row asks, and "Da" deletes it from the database, not only from the list.
    QStringList questions;
    const auto previousAnswerer = shell::setDialogAnswerer([&questions](const shell::DialogRequest &r) {
        questions << r.message;
        return 6;
    });
    focus(grid);
    press(grid, Qt::Key_B, QString(), Qt::ControlModifier);
    shell::setDialogAnswerer(previousAnswerer);
    EXPECT_EQ(str(questions.join(QStringLiteral(" | "))), "Želite obrisati podatak ?");
    EXPECT_TRUE(stored(QStringLiteral("SELECT sifra FROM valuta WHERE tekst = 'XTS'")).empty())
        << "the deleted currency is gone from the table";
    EXPECT_EQ(grid->model()->rowCount(), 10);

    // Esc on the list ends the window.
    focus(grid);
    press(grid, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ValuteWindowTest, ATextBoxCompletesRefusesAndPicksCurrenciesFromTheList)
{
    forms::StandardFormWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *box = new CurrencyBox(&form);
    auto *next = new forms::DataEntryBox(&form);
    layout->addWidget(box);
    layout->addWidget(next);
    box->setValueType(engine::Type::Character, 3);
    // The settings of the currency fields; the whole row comes back by the template's return mode.
    box->init(QStringLiteral("lookup_id=VALUTA\nlookup_template=CVALUTA\nlookup_retfld=tekst\n"
                             "lautocomplete=.T.\nlmustbeinlookup=.T.\ncconvertcodes=U"));
    ASSERT_TRUE(box->lookup_retmode.isEmpty()) << "the return mode is the template's";
    form.form().init();
    form.show();

    // "EU" and Tab: completed from the code list, accepted, the rules get the euro's record.
    focus(box);
    type(box, QStringLiteral("EU"));
    EXPECT_EQ(box->textColour(), QColor(0, 0, 255)) << "typed: blue";
    press(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(str(box->text()), "EUR");
    EXPECT_EQ(box->textColour(), QColor(0, 0, 0));
    EXPECT_EQ(str(box->field("SIFRA")), "978");
    EXPECT_EQ(str(box->field("KOZN")), "EUR");
    EXPECT_TRUE(openLists().size() == 1 && openLists().front()->isHidden()) << "the check asked a hidden list";

    // "XX" and Tab: refused, red, still marked changed.
    focus(box);
    box->selectAll();
    type(box, QStringLiteral("XX"));
    press(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(255, 0, 0));
    EXPECT_TRUE(box->lupdated());

    // F5 on "EUR": the list comes up standing on the euro; Down and Enter hand the dollar back.
    focus(box);
    box->selectAll();
    type(box, QStringLiteral("EUR"));
    press(box, Qt::Key_Tab);
    focus(box);
    press(box, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    QPointer<forms::LookupFormsetWindow> list = openLists().front();
    EXPECT_TRUE(list->isVisible());
    forms::xgrdstd *grid = list->browsegrid();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    focus(grid);
    press(grid, Qt::Key_Down);
    press(grid, Qt::Key_Return);
    EXPECT_EQ(str(box->text()), "USD");
    EXPECT_EQ(str(box->field("SIFRA")), "840");
    EXPECT_EQ(str(box->field("IMEVAL")), "Američki dolar");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()) << "the list closes after the hand-over";
    EXPECT_EQ(box->olookupobject(), nullptr);
}


/// The currency list as the main window hosts it: every column readable, the sub-window's keys
/// leaving the form keys alone, and Ctrl+N / Ctrl+I leading the typing into the entry form.
TEST_F(ValuteWindowTest, InTheMainWindowTheListShowsEveryColumnAndTheKeysReachTheEntryForm)
{
    ncts::MainWindow main;
    forms::LookupFormsetWindow *window = nullptr;
    QMdiSubWindow *sub = nullptr;
    openInMainWindow(main, window, sub);
    if (HasFatalFailure()) return;

    forms::xgrdstd *grid = window->browsegrid();
    const auto *view = static_cast<const QAbstractItemView *>(grid);
    int columns = 0;
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        const QString caption = grid->model()->headerData(i, Qt::Horizontal).toString();
        // The row's key and GUID are the program's: not shown.
        const bool key = caption == QLatin1String("uq_id") || caption == QLatin1String("cguid");
        EXPECT_EQ(grid->isColumnHidden(i), key) << str(caption);
        if (key) continue;
        EXPECT_GE(grid->columnWidth(i), view->sizeHintForColumn(i)) << "values of " << str(caption) << " cut";
        EXPECT_GE(grid->columnWidth(i), grid->horizontalHeader()->sectionSizeHint(i)) << "header " << str(caption) << " cut";
        columns += grid->columnWidth(i);
    }
    EXPECT_LE(columns, grid->viewport()->width()) << "the last columns hidden behind the scroll bar";

    for (QAction *action : sub->systemMenu()->actions())
        EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
            << str(action->text()) << " would take Ctrl+W, the entry form's save";

    focus(grid);
    press(grid, Qt::Key_I, QString(), Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->entryBox("sifra")) << "Ctrl+I";
    focus(grid);
    press(grid, Qt::Key_N, QString(), Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->entryBox("sifra")) << "Ctrl+N";
    press(window->entryBox("sifra"), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "after the revert the list takes the keys again";
}


/// Goods values per currency in an invoice's memo, edited in a memo grid whose currency cells
/// are currency boxes asking the demo database's currency list.
struct CurrencyValueGrid {
    engine::DataSession session;
    forms::StandardFormWidget form;
    forms::xgrdstdmemo *grid = new forms::xgrdstdmemo;
    engine::Cursor *values = nullptr;
    QList<CurrencyBox *> cells; ///< the cell controls made (one per column is kept)

    explicit CurrencyValueGrid(const QString &extraSettings = QString())
    {
        // The invoice's two lines, read into the grid as its form starts.
        engine::Cursor *header = session.create(QStringLiteral("faktura_z"), QStringLiteral("uq_id I, fakvripos M"));
        header->append();
        header->replace(1, Value::memo(QStringLiteral("HRK/0,00/\rEUR/0,00/\r")));
        values = session.create(QStringLiteral("fakvri"), QStringLiteral("valuta C(3), iznos N(12,2)"));
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        grid->setRecordSource(QStringLiteral("fakvri"), &session);
        grid->cdatasource = QStringLiteral("faktura_z.fakvripos");
        grid->cflddelimiter = QStringLiteral("/");
        EXPECT_TRUE(grid->init());
        // The settings of the windows' currency cells (";" between them).
        grid->columns()[0]->setCurrentControl(
            forms::dataEntryCells([this](QWidget *parent) {
                auto *box = new CurrencyBox(parent);
                cells << box;
                return box;
            }),
            QStringLiteral("Lookup_id=VALUTA;Lookup_template=CVALUTA;Lookup_RetFld=tekst;lMustBeInLookUp=.T.;"
                           "lAutoComplete=.T.;cConvertCodes=U")
                + extraSettings);
        form.form().init();
        form.resize(420, 200);
        form.show();
        focus(grid);
        EXPECT_EQ(values->recordCount(), 2) << "the lines read from the memo";
    }
    /// Opens the editor of the currency cell of a row, as the user's click into it does.
    CurrencyBox *editCurrency(int row)
    {
        grid->setCurrentIndex(grid->cursorModel()->index(row, 0));
        grid->edit(grid->currentIndex());
        QApplication::processEvents();
        const QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        return editors.size() == 1 ? dynamic_cast<CurrencyBox *>(editors.front()) : nullptr;
    }
    QString code(int recno) const { return values->valueAt(recno, 0).toText().trimmed(); }
};

TEST_F(ValuteWindowTest, F5InAMemoGridCellPicksACurrencyIntoThatCellsRow)
{
    CurrencyValueGrid w;
    CurrencyBox *cell = w.editCurrency(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(str(cell->text()), "EUR");

    // F5 in the cell: the currency lookup starts in no hidden mode, so the list comes up at once,
    // standing on the cell's currency.
    press(cell, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    QPointer<forms::LookupFormsetWindow> list = openLists().front();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(cell->olookupobject(), &list->formset());
    forms::xgrdstd *listGrid = list->browsegrid();
    EXPECT_EQ(listGrid->currentIndex().row(), 1) << "the list stands on EUR";

    // The user goes on to the dollar and takes it with Enter.
    focus(listGrid);
    press(listGrid, Qt::Key_Down);
    press(listGrid, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()) << "the list closes after the hand-over";
    EXPECT_EQ(cell->olookupobject(), nullptr);
    EXPECT_EQ(str(w.code(2)), "USD") << "the chosen code is in the cell's row";
    EXPECT_EQ(str(w.code(1)), "HRK") << "the other row is untouched";
    EXPECT_EQ(str(cell->field("SIFRA")), "840") << "the cell's rules got the dollar's record";
    EXPECT_EQ(str(cell->field("IMEVAL")), "Američki dolar");
    EXPECT_FALSE(cell->lupdated());

    // Back in the grid, Enter in the cell keeps the chosen code and the memo takes it.
    focus(cell);
    press(cell, Qt::Key_Return);
    EXPECT_TRUE(w.grid->cellDelegate()->openEditors().isEmpty());
    EXPECT_EQ(str(w.code(2)), "USD");
    ASSERT_TRUE(w.grid->writememodata());
    EXPECT_EQ(str(w.session.cursor(QStringLiteral("faktura_z"))->value(1).toText()),
              "HRK/        0,00/\rUSD/        0,00/\r");
}

TEST_F(ValuteWindowTest, F5InACellWhoseLookupStartsHiddenOpensTheListHidden)
{
    // A form's box gets F5 twice and so shows even a hidden lookup; a cell gets it once.
    CurrencyValueGrid w(QStringLiteral(";Lookup_StartMode=STEALTH"));
    CurrencyBox *cell = w.editCurrency(0);
    ASSERT_NE(cell, nullptr);
    press(cell, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    forms::LookupFormsetWindow *list = openLists().front();
    EXPECT_TRUE(list->isHidden()) << "the first F5 of a cell opens the hidden lookup only";
    EXPECT_EQ(cell->olookupobject(), &list->formset());
    EXPECT_EQ(list->browsegrid()->model()->rowCount(), 0) << "the hidden list has read no row of the table";

    // The next F5 finds the window it holds and brings up its list, read now, on HRK.
    focus(cell);
    press(cell, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1) << "no second window";
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(list->memberWindow("frmData")->isHidden()) << "browse mode: the list alone";
    EXPECT_EQ(list->browsegrid()->model()->rowCount(), 10);
    EXPECT_EQ(list->browsegrid()->currentIndex().row(), 0) << "standing on HRK";
}

/// A currency box on a form of its own.
struct CurrencyForm {
    forms::StandardFormWidget form;
    CurrencyBox *box = new CurrencyBox(&form);
    forms::DataEntryBox *next = new forms::DataEntryBox(&form);

    explicit CurrencyForm(const QString &settings)
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(box);
        layout->addWidget(next);
        box->setValueType(engine::Type::Character, 3);
        box->init(settings);
        form.form().init();
        form.show();
        focus(box);
    }
};

TEST_F(ValuteWindowTest, WithAfterRetResModeStayTheListStaysUpForTheNextPick)
{
    // A template of the demo database's currency lookup that keeps the list open.
    ASSERT_TRUE(session->connection().exec(
        QStringLiteral("INSERT INTO looktmpl (uq_id, lookup_id, templatename, templatedata) VALUES (?, ?, ?, ?)"),
        {Value::integer(9001), Value::text(QStringLiteral("VALUTA")), Value::text(QStringLiteral("CVALUTAOSTAJE")),
         Value::memo(QStringLiteral("TEMPLATE=CVALUTA\nafterretresmode=STAY"))}))
        << str(session->connection().lastError());
    CurrencyForm w(QStringLiteral("lookup_id=VALUTA\nlookup_template=CVALUTAOSTAJE\nlookup_retfld=tekst"));
    press(w.box, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    QPointer<forms::LookupFormsetWindow> list = openLists().front();
    forms::xgrdstd *grid = list->browsegrid();
    EXPECT_EQ(grid->currentIndex().row(), 0) << "an empty box opens the list on its first row";

    focus(grid);
    press(grid, Qt::Key_Down);
    press(grid, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(str(w.box->text()), "EUR");
    EXPECT_EQ(str(w.box->field("SIFRA")), "978") << "the whole row, by the template's return mode";
    ASSERT_FALSE(list.isNull()) << "the list stays";
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(w.box->olookupobject(), &list->formset());

    // A second pick from the same list.
    focus(grid);
    press(grid, Qt::Key_Down);
    press(grid, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(str(w.box->text()), "USD");
    EXPECT_EQ(str(w.box->field("SIFRA")), "840");
    EXPECT_TRUE(!list.isNull() && list->isVisible());
    EXPECT_EQ(openLists().size(), 1);
}

TEST_F(ValuteWindowTest, AfterEscOnTheListTheNextF5OpensANewOne)
{
    CurrencyForm w(QStringLiteral("lookup_id=VALUTA\nlookup_template=CVALUTA\nlookup_retfld=tekst"));
    type(w.box, QStringLiteral("USD"));
    press(w.box, Qt::Key_Tab);
    focus(w.box);
    press(w.box, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    QPointer<forms::LookupFormsetWindow> first = openLists().front();
    EXPECT_TRUE(first->isVisible());

    // Esc on the list ends the window; the box lets go of it.
    focus(first->browsegrid());
    press(first->browsegrid(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(w.box->olookupobject(), nullptr);
    EXPECT_EQ(str(w.box->text()), "USD") << "nothing handed over";

    // The next F5 opens a new window, again standing on the box's value.
    focus(w.box);
    press(w.box, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    forms::LookupFormsetWindow *second = openLists().front();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(w.box->olookupobject(), &second->formset());
    EXPECT_EQ(second->browsegrid()->currentIndex().row(), 2) << "on USD";
    // And with a value the list does not hold, on its first row.
    focus(second->browsegrid());
    press(second->browsegrid(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.box->showStored(Value::text(QStringLiteral("ZZZ")));
    focus(w.box);
    press(w.box, Qt::Key_F5);
    ASSERT_EQ(openLists().size(), 1);
    EXPECT_EQ(openLists().front()->browsegrid()->currentIndex().row(), 0);
}

TEST_F(ValuteWindowTest, TheCloseBoxOfTheMaintenanceWindowReleasesIt)
{
    // As the window stands alone, and as an MDI sub-window of the main window.
    for (const bool inMainWindow : {false, true}) {
        SCOPED_TRACE(inMainWindow ? "in the main window" : "alone");
        std::unique_ptr<ncts::MainWindow> main;
        ASSERT_TRUE(commands.run(R"(doForm("valute"))"));
        ASSERT_EQ(openLists().size(), 1);
        QPointer<forms::LookupFormsetWindow> window = openLists().front();
        QPointer<forms::xfrmsetdatalookup> formset = &window->formset();
        engine::DataSession *listSession = &formset->session();
        EXPECT_TRUE(listSession->isOpen(QStringLiteral("valuta")));
        QPointer<QMdiSubWindow> sub;
        if (inMainWindow) {
            main = std::make_unique<ncts::MainWindow>();
            main->show();
            sub = main->addDocumentWindow(window);
        }
        QApplication::processEvents();
        QWidget *frame = sub ? static_cast<QWidget *>(sub.data()) : window.data();
        frame->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(window.isNull()) << "the window object is gone";
        EXPECT_TRUE(formset.isNull()) << "and its formset with it";
        EXPECT_TRUE(sub.isNull());
        EXPECT_TRUE(openLists().isEmpty());
    }
}


/// F7 over the list, a text that no currency begins with, and then an edit: the edit must land
/// in the row the window shows, and a change that cannot be written must not look saved.
TEST_F(ValuteWindowTest, AFailedSearchKeepsTheRowShownAndTheEditGoesIntoIt)
{
    ncts::MainWindow main;
    forms::LookupFormsetWindow *window = nullptr;
    QMdiSubWindow *sub = nullptr;
    openInMainWindow(main, window, sub);
    if (HasFatalFailure()) return;
    forms::xgrdstd *grid = window->browsegrid();
    engine::Cursor *valuta = grid->cursor();
    ASSERT_NE(valuta, nullptr);

    // The dollar's name column, F7, "Po": the list goes to the Polish zloty.
    focus(grid);
    grid->setCurrentIndex(grid->model()->index(2, valuta->fieldIndex(QStringLiteral("imeval"))));
    press(grid, Qt::Key_F7);
    auto *dialog = qobject_cast<forms::xfrmsrch *>(
        window->memberWindow(QStringLiteral("frmBrowse"))->form().properties().object(QStringLiteral("oSearchObject")));
    ASSERT_NE(dialog, nullptr);
    auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    focus(text);
    type(text, QStringLiteral("Po"));
    EXPECT_EQ(str(window->entryBox("imeval")->text()), "Poljski zlot");

    // "Pox" begins no name: the list and the entry form stay on the zloty, and so does the table.
    type(text, QStringLiteral("x"));
    EXPECT_FALSE(valuta->eof()) << "a failed search left the table past its end";
    EXPECT_EQ(str(valuta->value(valuta->fieldIndex(QStringLiteral("tekst"))).toText().trimmed()), "PLN");
    EXPECT_EQ(str(window->entryBox("imeval")->text()), "Poljski zlot");
    press(text, Qt::Key_Return);

    // The edit typed into the entry form is saved into the row it shows.
    forms::DataEntryBox *imeval = window->entryBox("imeval");
    focus(imeval);
    imeval->end(false);
    type(imeval, QStringLiteral(" Z"));
    press(imeval, Qt::Key_W, QString(), Qt::ControlModifier);
    const auto rows = stored(QStringLiteral("SELECT tekst FROM valuta WHERE imeval = 'Poljski zlot Z'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(str(rows[0][0].toText().trimmed()), "PLN");
}

TEST_F(ValuteWindowTest, AnEditThatCannotBeWrittenIsNotShownAsSaved)
{
    ASSERT_TRUE(commands.run(R"(doForm("valute"))"));
    ASSERT_EQ(openLists().size(), 1);
    forms::LookupFormsetWindow *window = openLists().front();
    forms::xgrdstd *grid = window->browsegrid();
    engine::Cursor *valuta = grid->cursor();
    ASSERT_NE(valuta, nullptr);
    focus(grid);
    press(grid, Qt::Key_Down);
    ASSERT_EQ(str(window->entryBox("imeval")->text()), "Euro");

    // The table leaves the row under the entry form (as a search that finds nothing leaves it
    // past its end); the user, still seeing the euro, changes its name and presses Ctrl+W.
    valuta->goBottom();
    valuta->skip(1);
    ASSERT_TRUE(valuta->eof());
    QStringList errors;
    const engine::RuntimeErrorHandler previousHandler =
        engine::setRuntimeErrorHandler([&errors](const QString &message) { errors << message; });
    forms::DataEntryBox *imeval = window->entryBox("imeval");
    focus(imeval);
    imeval->end(false);
    type(imeval, QStringLiteral(" X"));
    // The refusal is told in a message box, which the user closes.
    QString told;
    whenModalShown([&told](QWidget *modal) {
        for (QLabel *label : modal->findChildren<QLabel *>()) told += label->text();
        modal->close();
    });
    press(imeval, Qt::Key_W, QString(), Qt::ControlModifier);
    engine::setRuntimeErrorHandler(previousHandler);

    EXPECT_TRUE(told.startsWith(QStringLiteral("Podaci nisu spremljeni"))) << "the failed write is reported: " << str(told);
    EXPECT_TRUE(stored(QStringLiteral("SELECT uq_id FROM valuta WHERE imeval LIKE '%X'")).empty());
    forms::StandardFormWidget *entry = window->memberWindow(QStringLiteral("frmData"));
    EXPECT_TRUE(entry->form().lupdated()) << "the entry form still holds the unsaved change";
    EXPECT_FALSE(window->memberWindow(QStringLiteral("frmBrowse"))->isEnabled()) << "the list stays locked";
    EXPECT_EQ(str(imeval->text()), "Euro X") << "the typed text is still there to be saved or reverted";
    EXPECT_EQ(imeval->textColour(), QColor(255, 0, 0));
}


TEST_F(ValuteWindowTest, TheCloseBoxWithUnsavedChangesLeavesTheWholeWindowAsItIs)
{
    ncts::MainWindow main;
    forms::LookupFormsetWindow *opened = nullptr;
    QMdiSubWindow *openedSub = nullptr;
    openInMainWindow(main, opened, openedSub);
    if (HasFatalFailure()) return;
    QPointer<forms::LookupFormsetWindow> window = opened;
    QPointer<QMdiSubWindow> sub = openedSub;
    forms::StandardFormWidget *list = window->memberWindow(QStringLiteral("frmBrowse"));
    forms::StandardFormWidget *entry = window->memberWindow(QStringLiteral("frmData"));
    forms::DataEntryBox *imeval = window->entryBox("imeval");
    focus(imeval);
    imeval->end(false);
    type(imeval, QStringLiteral(" X"));

    DialogLog dialogs;
    sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(dialogs.messages(),
              QStringList{"Podaci su promijenjeni i nisu spremljeni. Spremite ih (Ctrl+W) ili odustanite (Esc)."})
        << "the refusal says why";
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(list->isHidden()) << "the list stays beside the entry form";
    EXPECT_FALSE(entry->isHidden());
    EXPECT_EQ(str(imeval->text()), "Hrvatska kuna X");

    // Esc asks about the typing and, told to discard, reverts; the close box then ends the window.
    dialogs.requests.clear();
    dialogs.answer = 2;
    press(imeval, Qt::Key_Escape);
    EXPECT_EQ(dialogs.messages(), QStringList{"Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"});
    EXPECT_TRUE(stored(QStringLiteral("SELECT uq_id FROM valuta WHERE imeval LIKE '%X'")).empty());
    sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

} // namespace
