// The currency code list on the demo database: opened by the dashboard's command as the
// maintenance window of table `valuta`, and as the lookup of a data-entry box.

#include "apptestsupport.h"
#include "mainwindow.h"

#include "base/appset.h"
#include "codelists/codelistwindow.h"
#include "engine/array.h"
#include "engine/connection.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/dashboardloader.h"
#include "shell/dialoganswerer.h"
#include "shell/sectordata.h"
#include "shell/db.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

void press(QWidget *target, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

void type(QWidget *target, const QString &text)
{
    for (QChar ch : text) press(target, ch.toUpper().unicode(), QString(ch));
}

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
    EXPECT_EQ(str(sifra->text()), "") << "the entry form shows the new blank row";
    for (const auto &[field, text] : {std::pair{"sifra", "999"}, {"tekst", "XTS"}, {"imeval", "Probna valuta"}}) {
        forms::DataEntryBox *box = window->entryBox(QString::fromLatin1(field));
        focus(box);
        type(box, QString::fromLatin1(text));
    }
    press(window->entryBox("imeval"), Qt::Key_W, QString(), Qt::ControlModifier);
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

} // namespace

namespace {

/// The currency list as the main window hosts it: every column readable, the sub-window's keys
/// leaving the form keys alone, and Ctrl+N / Ctrl+I leading the typing into the entry form.
TEST_F(ValuteWindowTest, InTheMainWindowTheListShowsEveryColumnAndTheKeysReachTheEntryForm)
{
    ncts::MainWindow main;
    main.show();
    ASSERT_TRUE(commands.run(R"(doForm("valute"))"));
    ASSERT_EQ(openLists().size(), 1);
    forms::LookupFormsetWindow *window = openLists().front();
    QMdiSubWindow *sub = main.addDocumentWindow(window);
    QApplication::processEvents();

    forms::xgrdstd *grid = window->browsegrid();
    const auto *view = static_cast<const QAbstractItemView *>(grid);
    int columns = 0;
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        const QString caption = grid->model()->headerData(i, Qt::Horizontal).toString();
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

} // namespace
