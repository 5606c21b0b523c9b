// The windows that keep the print tables and list the workstation's printers, once per engine:
// on the menu "Ispis" and the side bar, opened by their commands into the work area, a row
// added by keys stored in its table, the printers of the private print server listed.

#include "workareatestsupport.h"

#include "forms/lookupformsetwindow.h"
#include "printing/printtablewindows.h"
#include "shell/dashboardloader.h"
#include "shell/tableaccess.h"

#include <QDir>
#include <QPixmap>
#include <QPrinterInfo>

namespace {

// gtest prints a std::string as readable text, so the comparisons and failure messages below
// convert their QStrings through here.
std::string str(const QString &s) { return s.toStdString(); }

class PrintTablesTest : public WorkAreaTest {
protected:
    void SetUp() override
    {
        WorkAreaTest::SetUp();
        // A failed ASSERT in the base's SetUp returns only from that function, so the failure is
        // asked for here before `main` is used.
        if (HasFatalFailure()) return;
        printing::registerPrintTableWindows();
        main->resize(1280, 800);
    }
    /// Opens a window by its command; the code-list window it put in the work area.
    forms::LookupFormsetWindow *open(const QString &name)
    {
        // The command is built as the menu spells it: open("obrasci") runs doForm("obrasci"), one
        // of the lines the dashboard test expects.
        EXPECT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(name)));
        QApplication::processEvents();
        // Both the class and the object name must match: the cast gives null for other kinds of
        // window, which are passed over. Callers that close the window hold the result in a
        // QPointer, because Esc deletes it.
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<forms::LookupFormsetWindow *>(sub->widget()); w && w->objectName() == name) return w;
        // A function that returns a value cannot use ASSERT, so the failure is recorded and null
        // returned; callers must ASSERT on the result before using it.
        ADD_FAILURE() << "no window " << str(name) << " in the work area";
        return nullptr;
    }
    /// A column of the list as shown, trimmed, joined by "|".
    static std::string shownColumn(forms::xgrdstd *grid, int column)
    {
        // Rows keep the model's order, so two rows give "RADNA-1|DEMO". A list without rows and a
        // list of one blank cell both give an empty text.
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, column).data().toString().trimmed();
        return str(out.join(QLatin1Char('|')));
    }
    // Finds the column by the end of its control source, so "owner_id" matches
    // "prn_path.owner_id". The dot keeps a field from matching a longer one that merely ends the
    // same way; -1 when no column shows the field.
    static int columnOf(forms::xgrdstd *grid, const QString &field)
    {
        for (forms::xclmnstd *c : grid->columns())
            if (c->controlsource().endsWith(QLatin1Char('.') + field, Qt::CaseInsensitive)) return c->index();
        return -1;
    }
    // The engine's name, the test parameter, goes into the file name, so the run on one engine
    // does not overwrite the picture of the other. Pending events are handled first so that the
    // grab shows the current state.
    void picture(const QString &name)
    {
        QApplication::processEvents();
        EXPECT_TRUE(main->grab().save(QDir(QStringLiteral(NCTS_TEST_OUTPUT_DIR))
                                          .filePath(QStringLiteral("%1-%2.png").arg(name, QString::fromStdString(GetParam())))));
    }
};

TEST_P(PrintTablesTest, TheMenuIspisAndTheSideBarOpenTheFourWindowsAndThePrinterChoice)
{
    const shell::DashboardLoad load = shell::loadDashboardFile(QStringLiteral(NCTS_DATA_DIR "/dashboard.xml"));
    ASSERT_EQ(load.status, shell::DashboardLoad::Status::Loaded) << str(load.error);
    QStringList menu, side;
    // Commands are gathered in file order from each pad with this name, so a line that is missing,
    // moved or repeated makes the comparison fail.
    for (const shell::MenuBarDef &bar : load.dashboard.menuBars)
        for (const shell::MenuPad &pad : bar.pads)
            if (pad.name == QLatin1String("ispis"))
                for (const shell::MenuLine &line : pad.lines) menu << line.command;
    for (const shell::SideBarDef &bar : load.dashboard.sideBars)
        for (const shell::SideBarFolder &folder : bar.folders)
            if (folder.prompt == QLatin1String("Ispis"))
                for (const shell::SideBarButton &button : folder.buttons) side << button.command;
    const QStringList expected{R"(doForm("prn_path"))", R"(doForm("obrasci"))", R"(doForm("obl_obr"))",
                               R"(doForm("printeri"))", R"(reportformprompt())"};
    EXPECT_EQ(menu, expected);
    EXPECT_EQ(side, expected);
}

TEST_P(PrintTablesTest, EachTableWindowShowsItsRowsAndStoresARowTypedIntoIt)
{
    // Takes the next `uq_id` of the given table for a row inserted directly. The queries below
    // order by this key and expect the typed row after the inserted one.
    const auto newKey = [this](const char *table) { return engine::Value::integer(*conn.nextKey(QString::fromLatin1(table), QStringLiteral("uq_id"))); };
    run(QStringLiteral("INSERT INTO obrasci (uq_id, id_obr, naziv, br_prim, dataenv) VALUES (?, 'TECLIST', 'Tečajna lista', 1, ?)"),
        {newKey("obrasci"), engine::Value::memo(QStringLiteral("cStartSelect=tecaji"))});
    run(QStringLiteral("INSERT INTO obl_obr (uq_id, id_obr, id_obl, tip, rptfile) VALUES (?, 'TECLIST', 'ETALON1', 'GREPORT', 'teclist.rpt')"),
        {newKey("obl_obr")});
    run(QStringLiteral("INSERT INTO prn_path (uq_id, owner_id, owner_type, id_obr, id_obl, id_prn) VALUES (?, 'RADNA-1', 'M', 'TECLIST', '', '')"),
        {newKey("prn_path")});

    // `firstField` names both the list column that is read and the entry box that is typed into.
    // `shownFirst` is the value of the row inserted above, and `stored` is the query that reads
    // the column back after the save.
    struct Case {
        QString window, caption, firstField, shownFirst, typed, stored;
    };
    const Case cases[] = {
        {QStringLiteral("prn_path"), QStringLiteral("Parametri štampanja obrazaca"), QStringLiteral("owner_id"),
         QStringLiteral("RADNA-1"), QStringLiteral("DEMO"), QStringLiteral("SELECT owner_id FROM prn_path ORDER BY uq_id")},
        {QStringLiteral("obrasci"), QStringLiteral("Obrasci"), QStringLiteral("id_obr"), QStringLiteral("TECLIST"),
         QStringLiteral("DEFAULT"), QStringLiteral("SELECT id_obr FROM obrasci ORDER BY uq_id")},
        {QStringLiteral("obl_obr"), QStringLiteral("Oblici obrazaca"), QStringLiteral("id_obr"), QStringLiteral("TECLIST"),
         QStringLiteral("DEFAULT"), QStringLiteral("SELECT id_obr FROM obl_obr ORDER BY uq_id")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(str(c.window));
        // The QPointer turns null when the window is destroyed, which is how the end of the pass
        // sees that Esc closed it.
        QPointer<forms::LookupFormsetWindow> window = open(c.window);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(str(window->windowTitle()), str(c.caption));
        forms::xgrdstd *grid = window->browsegrid();
        ASSERT_NE(grid, nullptr);
        // Every field of the table is a column of the list.
        engine::Cursor *table = window->formset().session().cursor(c.window);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(grid->model()->columnCount(), int(table->fields().size()));
        EXPECT_EQ(shownColumn(grid, columnOf(grid, c.firstField)), str(c.shownFirst));
        picture(QStringLiteral("printtables-") + c.window);

        // Ctrl+N, a value typed into the first box, Ctrl+W: stored in the table.
        focus(grid);
        key(grid, Qt::Key_N, Qt::ControlModifier);
        // Fatal because the next lines type into whatever has the focus.
        ASSERT_EQ(focused(), window->entryControl(c.firstField)) << "Ctrl+N gives the first box the keys";
        type(focused(), c.typed);
        key(focused(), Qt::Key_W, Qt::ControlModifier);
        // The query's rows come back joined by a blank, the list's by "|": for prn_path "RADNA-1
        // DEMO" in the table and "RADNA-1|DEMO" in the list, which must show the new row without
        // being reopened.
        EXPECT_EQ(column(c.stored), str(c.shownFirst + QLatin1Char(' ') + c.typed));
        EXPECT_EQ(shownColumn(grid, columnOf(grid, c.firstField)), str(c.shownFirst + QLatin1Char('|') + c.typed));

        // Esc on the list closes the window and its table.
        focus(grid);
        key(grid, Qt::Key_Escape);
        // Deferred deletes are not run by a plain processEvents() here, so they are sent
        // explicitly. Several rounds also cover a delete that is posted while an earlier one runs.
        for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "Esc left the window open";
        EXPECT_TRUE(shownDocuments().isEmpty()) << str(shownDocuments().join(QLatin1Char('|')));
    }
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
}

TEST_P(PrintTablesTest, ThePrinterListShowsTheWorkstationsPrintersAndStoresNothing)
{
    // The expected names and their order come from Qt, so the test holds for whatever other
    // printers the system has.
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // Also guarantees that the list is not empty, which installed.front() below relies on.
    ASSERT_TRUE(installed.contains(QStringLiteral("NCTS_A"))) << "no private print server: run the tests through scripts/test";
    QPointer<forms::LookupFormsetWindow> window = open(QStringLiteral("printeri"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(str(window->windowTitle()), "Štampači");
    forms::xgrdstd *grid = window->browsegrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->columnCount(), 2);
    // Headed in words, as the entry form labels the name, never by the work cursor's fields.
    EXPECT_EQ(str(grid->model()->headerData(0, Qt::Horizontal).toString()), "ID");
    EXPECT_EQ(str(grid->model()->headerData(1, Qt::Horizontal).toString()), "Lokacija");
    EXPECT_EQ(shownColumn(grid, 0), str(installed.join(QLatin1Char('|'))));
    QStringList locations;
    // Trimmed because shownColumn trims its cells. A printer without a location still adds an
    // empty entry, so the two texts stay aligned row by row.
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) locations << info.location().trimmed();
    EXPECT_EQ(shownColumn(grid, 1), str(locations.join(QLatin1Char('|'))));
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the list stands on its first printer";
    EXPECT_EQ(str(window->entryControl(QStringLiteral("printername"))->property("text").toString().trimmed()),
              str(installed.front()));
    picture(QStringLiteral("printtables-printeri"));

    // A name typed over the first printer's is kept by no table: the window opened again lists
    // the printers as the system does.
    focus(grid);
    key(grid, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(focused(), window->entryControl(QStringLiteral("printername")));
    retype(focused(), QStringLiteral("IZMIJENJENI"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    focus(grid);
    key(grid, Qt::Key_Escape);
    for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old window must be gone before the next open(), which searches by name and could
    // otherwise return it.
    ASSERT_TRUE(window.isNull());
    window = open(QStringLiteral("printeri"));
    ASSERT_NE(window, nullptr);
    // The earlier grid was destroyed with its window, so the pointer has to be fetched again.
    grid = window->browsegrid();
    EXPECT_EQ(shownColumn(grid, 0), str(installed.join(QLatin1Char('|'))));

    focus(grid);
    key(grid, Qt::Key_Escape);
    for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "Esc left the window open";
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
}

// TEST_P bodies run only once their suite is instantiated; this does so for both engines.
DBTEST_ON_BOTH_ENGINES(PrintTablesTest);

} // namespace
