// The tariff browser "Carinska tarifa" on both engines: opened by the command of its menu line
// and side-bar button, and by F5 as the lookup "CUSTTARIFF" from a component text box whose
// dictionary row names it. It lists the workstation's local tariff copy (not a row the database
// got later), in five columns; Enter hands the tariff number back; RELOAD fills it from the copy
// again; it offers nothing that writes.

#include "tarifftestsupport.h"

#include "../codelists/codelisttestsupport.h"
#include "../component/apptestsupport.h"
#include "../component/boundcontrolfixtures.h"

#include "codelists/codelistcomponent.h"
#include "component/appcmdbars.h"
#include "component/boundcontrol.h"
#include "component/xgrdstd2.h"
#include "component/xtxtstd2.h"
#include "shell/commandtext.h"
#include "shell/componentlaunch.h"
#include "shell/tarifflocal.h"
#include "tariff/custtariffcomponent.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>

using namespace tartest;
using apptest::key;

namespace {

// The id under which the fixture registers its code list over `tarstavke`; the F5 test opens the
// viewer by it.
const QString kItems = QStringLiteral("test_tarstavke");

// Builds a database with three tariff rows, makes the local copy from it and then adds a fourth
// row to the database alone. The tests can thus tell from the row count which of the two the
// browser reads: 3 for the first copy, 4 once it is made anew.
class TariffBrowser : public cltest::CodeListTest {
protected:
    void SetUp() override
    {
        CodeListTest::SetUp();
        if (HasFatalFailure()) return;
        tariff::registerTariffComponent();
        // A table whose form looks tariff numbers up.
        engine::Schema schema;
        QString error;
        // The application's own schema is loaded first, then the shared fixture tables, then
        // `tarstavke` under the next version number, and a single migrate creates them together.
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion, QString::fromUtf8(comptest::kFixtureTables), &error));
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion + 1,
                                         QStringLiteral("TABLE tarstavke\nuq_id I NOT NULL\ncguid C(32)\ntarbr C(10)\nKEY uq_id\n"), &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn(), &error)) << error.toStdString();
        // The tables were created behind the connection's catalogue, so it is read again before
        // the code list and the inserts use them.
        conn().reloadCatalogue();
        // One text column over `tarbr` is enough: the editor opened from this list gets the box
        // `fldtarbr`, in which F5 is tried.
        codelists::registercodelist({kItems, QStringLiteral("tarstavke"), QStringLiteral("Stavke"), QString(),
                                     {{QStringLiteral("Tarifni broj"), QStringLiteral("tarbr"), 10, QString(), codelists::fieldkind::text, false}}});

        // The rows are inserted in another order than their numidx (3, 1, 2), so a browser that
        // listed them as inserted would fail the order check.
        const struct {
            const char *tarbr, *tartxt, *jedmje, *mjera, *duty;
            int order;
        } rows[] = {{"8703231900", "Osobni automobili, benzinski motor 1500-3000 cm3", "KOM", "kom", "10", 3},
                    {"0101210000", "Konji za priplod, čistokrvni", "KOM", "kom", "SL", 1},
                    {"2402209000", "Cigarete koje sadrže duhan", "1000", "kom", "57,6", 2}};
        for (const auto &r : rows)
            addTariff({{QStringLiteral("tarbr"), T(r.tarbr)}, {QStringLiteral("tartxt"), T(r.tartxt)},
                                                     {QStringLiteral("jedmje"), T(r.jedmje)}, {QStringLiteral("mjera"), T(r.mjera)},
                                                     {QStringLiteral("wto_stopa"), T(r.duty)},
                                                     {QStringLiteral("numidx"), Value::integer(r.order)}});
        // The copy is made from the database as it stands now, so this has to come after the three
        // inserts and before the fourth.
        local_ = std::make_shared<shell::dbLocTables>(dir_.path());
        ASSERT_TRUE(local_->Init(conn())) << local_->lastError().toStdString();
        // The local tables hang on the application object, which outlives a single test. The
        // former value is kept and put back in TearDown.
        previousLocal_ = shell::oapp().singletone.dbloctables;
        shell::oapp().singletone.dbloctables = local_;
        // Changed in the database after the copy was made: the browser does not see it.
        addTariff({{QStringLiteral("tarbr"), T("9999000000")}, {QStringLiteral("numidx"), Value::integer(0)}});

        // Ties the lookup name CUSTTARIFF to the tariff component through the factory, the way F5
        // reaches the browser.
        lookups_ = std::make_unique<comptest::LookupSetup>(
            std::vector<comptest::LookupRow>{
                {QStringLiteral("CUSTTARIFF"), QString(), QStringLiteral("custtariff"), QStringLiteral("factory"), QStringLiteral("custtariff")}},
            std::vector<std::pair<QString, QString>>{});
        // Two dictionary entries make the box a lookup: lookup_id says which lookup F5 opens, and
        // lookup_retfld says which column of the chosen row comes back into the box.
        lookups_->addField(QStringLiteral("tarstavke"), QStringLiteral("tarbr"), QStringLiteral("lookup_id"), QStringLiteral("CUSTTARIFF"),
                           QStringLiteral("C"));
        lookups_->addField(QStringLiteral("tarstavke"), QStringLiteral("tarbr"), QStringLiteral("lookup_retfld"), QStringLiteral("tarbr"),
                           QStringLiteral("C"));
        // Captions are given for tarbr and wto_stopa alone. The other three columns have none, so
        // the grid heads them with their field names, which the header check relies on.
        lookups_->addField(QStringLiteral("custtariff"), QStringLiteral("tarbr"), QStringLiteral("CAPTION"), QStringLiteral("Tarifni broj"),
                           QStringLiteral("C"));
        lookups_->addField(QStringLiteral("custtariff"), QStringLiteral("wto_stopa"), QStringLiteral("CAPTION"), QStringLiteral("Stopa"),
                           QStringLiteral("C"));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, and before the base fixture takes down what the lookups
        // and the local tables were built on.
        lookups_.reset();
        shell::oapp().singletone.dbloctables = previousLocal_;
        CodeListTest::TearDown();
    }

    /// A tariff row (the tariff has no client key) with its key from the key source.
    void addTariff(const fields &values)
    {
        const auto drawn = conn().nextKey(QStringLiteral("custtariff"), QStringLiteral("uq_id"));
        ASSERT_TRUE(drawn) << conn().lastError().toStdString();
        // Names, question marks and bound values grow in step, with the key first. For tarbr and
        // numidx the statement is INSERT INTO custtariff (uq_id,tarbr,numidx) VALUES (?,?,?) with
        // three bound values.
        QStringList names{QStringLiteral("uq_id")}, marks{QStringLiteral("?")};
        std::vector<Value> bound{Value::integer(int(*drawn))};
        for (const auto &[n, v] : values) {
            names << n;
            marks << QStringLiteral("?");
            bound.push_back(v);
        }
        run(QStringLiteral("INSERT INTO custtariff (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), bound);
    }

    std::shared_ptr<shell::dbLocTables> local_;
    // What the application object held before the test, to be put back afterwards.
    std::shared_ptr<shell::dbLocTables> previousLocal_;
    std::unique_ptr<comptest::LookupSetup> lookups_;
};

/// The command texts of the dashboard's lines whose prompt is `prompt`, menu and side bar.
QStringList dashboardCommands(const QString &prompt)
{
    QFile file(QStringLiteral(NCTS_SOURCE_DIR "/data/dashboard.xml"));
    // An unreadable file gives an empty list, which the caller's check for two commands turns into
    // a failure.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString xml = QString::fromUtf8(file.readAll());
    QStringList out;
    // Matches a whole opening tag of either kind up to the first ">", so it relies on attribute
    // values that do not contain that character.
    const QRegularExpression item(QStringLiteral("<(?:Item|FolderItem)\\b[^>]*>"));
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const QString tag = it.next().captured(0);
        // The quotes are part of the search text, so a longer prompt that merely contains this one
        // does not match.
        if (!tag.contains(QStringLiteral("prompt=\"") + prompt + QLatin1Char('"'))) continue;
        const auto command = QRegularExpression(QStringLiteral("command=\"([^\"]*)\"")).match(tag);
        // Command texts carry quoted arguments, written as entities in the XML. They are turned
        // back into quotes because the command parser expects them; other entities are left as
        // they are.
        if (command.hasMatch()) out << command.captured(1).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    }
    return out;
}

// Runs the command texts taken from the dashboard file itself, so a wrong component name or
// argument there fails here and not at the user's click.
TEST_P(TariffBrowser, OpensFromTheMenuOverTheLocalCopy)
{
    const QStringList commands = dashboardCommands(QStringLiteral("Carinska tarifa"));
    ASSERT_EQ(commands.size(), 2) << "a menu line and a side-bar button";
    for (const QString &text : commands) {
        const shell::CommandCall call = shell::parseCommandText(text);
        ASSERT_TRUE(call.ok() && call.name == QLatin1String("doCompFactory") && call.args.size() == 3) << text.toStdString();
        // The factory returns a general object. The cast gives null if it is not a browser, and
        // the unique_ptr takes ownership of the viewer, so it is gone before the next command
        // opens its own.
        std::unique_ptr<component::browsercontroler> viewer(dynamic_cast<component::browsercontroler *>(
            shell::doCompFactory(call.args[0].toText(), call.args[1].toText(), call.args[2].toText())));
        ASSERT_TRUE(viewer) << log().toStdString();
        viewer->show();
        QApplication::processEvents();
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Carinska tarifa - pregled"));
        component::xgrdstd2 *grid = viewer->grid1();
        ASSERT_TRUE(grid);
        EXPECT_EQ(headers(*grid), (QStringList{QStringLiteral("Tarifni broj"), QStringLiteral("tartxt"), QStringLiteral("jedmje"),
                                               QStringLiteral("mjera"), QStringLiteral("Stopa")}));
        // The copy's rows in the order of numidx; the row added to the database later is not there.
        EXPECT_EQ(column(*grid, QStringLiteral("Tarifni broj")),
                  (QStringList{QStringLiteral("0101210000"), QStringLiteral("2402209000"), QStringLiteral("8703231900")}));
        EXPECT_EQ(column(*grid, QStringLiteral("Stopa")), (QStringList{QStringLiteral("SL"), QStringLiteral("57,6"), QStringLiteral("10")}));
        // The row height is fixed at 54 pixels.
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 54);
        EXPECT_FALSE(viewer->windowTitle().startsWith(QLatin1Char('*'))) << "the rows of the copy are no changes";
        // Nothing that writes is offered.
        for (const char *name : {"cmdnew", "cmdedit", "cmddelete", "cmdexpxml"})
            EXPECT_EQ(viewer->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_NE(viewer->findChild<QWidget *>(QStringLiteral("cmdreload")), nullptr);
        cltest::savePicture(*viewer, QStringLiteral("custtariff_browser.png"));
    }
    EXPECT_TRUE(reported.isEmpty()) << log().toStdString();
}

// Works on two levels: keys that would write must leave no editor, no question and no changed row,
// and RELOAD must replace the list from the file of the local copy.
TEST_P(TariffBrowser, ReloadFillsItFromTheCopyAndWritingKeysDoNothing)
{
    auto viewer = openViewer(tariff::kCusttariffModule);
    ASSERT_TRUE(viewer) << log().toStdString();
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    // The grid gets the focus first, so the shortcuts arrive as they would from a user standing in
    // the list.
    cltest::focusOn(grid);
    for (int k : {Qt::Key_N, Qt::Key_I, Qt::Key_B}) apptest::keyAt(*viewer, k, Qt::ControlModifier);
    // A link entry may exist without an object behind it. Either no entry or an empty one means
    // that no editor was opened; the same holds for "edit" below.
    EXPECT_TRUE(viewer->linkedobjects().find(QStringLiteral("new")) == nullptr
                || !viewer->linkedobjects().find(QStringLiteral("new"))->object);
    EXPECT_TRUE(viewer->linkedobjects().find(QStringLiteral("edit")) == nullptr
                || !viewer->linkedobjects().find(QStringLiteral("edit"))->object);
    EXPECT_TRUE(messages.isEmpty()) << "no delete question: " << log().toStdString();
    EXPECT_EQ(grid->model()->rowCount(), 3);

    // A copy made anew (another workstation's, say) reaches the browser by RELOAD.
    QFile::remove(local_->tariffPath());
    // With the file gone, the copy is made from the database as it is now, which includes the
    // fourth row.
    ASSERT_TRUE(local_->loadData(conn()));
    auto *reload = viewer->findChild<QWidget *>(QStringLiteral("cmdreload"));
    ASSERT_TRUE(reload);
    apptest::click(reload);
    QApplication::processEvents();
    // The new row has numidx 0 and therefore stands before the three others.
    EXPECT_EQ(column(*grid, QStringLiteral("Tarifni broj")),
              (QStringList{QStringLiteral("9999000000"), QStringLiteral("0101210000"), QStringLiteral("2402209000"),
                           QStringLiteral("8703231900")}));
    // Twice: the list is filled, not added to.
    viewer->exectask(QStringLiteral("RELOAD"));
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // The table in the database still has its three rows and the later one: neither the keys nor
    // the reloads wrote to it.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM custtariff")).front().front().toNumber(), 4);

    // Without a copy the browser opens empty, without a message.
    QFile::remove(local_->tariffPath());
    auto empty = openViewer(tariff::kCusttariffModule);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->grid1()->model()->rowCount(), 0);
    EXPECT_TRUE(reported.isEmpty() && messages.isEmpty()) << log().toStdString();
}

// Follows the number the whole way: from the list into the editor, by F5 into the tariff browser,
// by Enter back into the box, and at last, typed by hand, into the table.
TEST_P(TariffBrowser, F5InATariffNumberBoxLooksTheNumberUpAndEnterTakesIt)
{
    insertRow(QStringLiteral("tarstavke"), {{QStringLiteral("tarbr"), T("")}});
    auto items = openViewer(kItems);
    ASSERT_TRUE(items) << log().toStdString();
    apptest::keyAt(*items, Qt::Key_I, Qt::ControlModifier);
    // The test takes ownership of the editor. It is declared after the viewer it came from, so it
    // is destroyed first.
    std::unique_ptr<component::editorcontroler> editor(editorOf(*items, QStringLiteral("edit")));
    ASSERT_TRUE(editor) << log().toStdString();
    auto *box = editor->view()->findChild<component::xtxtstd2 *>(QStringLiteral("fldtarbr"));
    ASSERT_TRUE(box);
    cltest::focusOn(box);
    key(box, Qt::Key_F5);
    // F5 leaves the browser linked to the box under the lookup name. The QPointer turns null by
    // itself if the browser is deleted, which may happen once a row has been taken.
    QPointer<component::browsercontroler> lookup = dynamic_cast<component::browsercontroler *>(box->linkObject(component::kLookupView));
    ASSERT_TRUE(lookup) << log().toStdString();
    EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Carinska tarifa - pregled"));
    component::xgrdstd2 *grid = lookup->grid1();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    cltest::focusOn(grid);
    // The list starts on 0101210000, the row with numidx 1. One step down is 2402209000, which
    // Enter then puts into the box.
    key(grid, Qt::Key_Down);
    key(grid, Qt::Key_Return);
    EXPECT_EQ(box->text().trimmed(), QStringLiteral("2402209000")) << log().toStdString();
    // A number typed without the lookup is taken whether or not the copy lists it.
    cltest::focusOn(box);
    box->selectAll();
    key(box, Qt::Key_Delete);
    // This number is in the database but not in the three-row copy, so a box that accepted just
    // the numbers of the copy would fail here.
    apptest::type(box, QStringLiteral("9999000000"));
    // Leaving the box completes the entry before Ctrl+S saves the record.
    key(box, Qt::Key_Tab);
    key(box, Qt::Key_S, Qt::ControlModifier);
    const auto saved = rows(QStringLiteral("SELECT tarbr FROM tarstavke"));
    // Still a single row: the save changed the stored one and added none.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(engine::rtrim(saved[0][0].toText()), QStringLiteral("9999000000")) << log().toStdString();
}

// Runs the three browser tests once on each of the two database engines.
DBTEST_ON_BOTH_ENGINES(TariffBrowser);

} // namespace
