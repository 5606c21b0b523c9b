// The air-waybill shipment browser ("awbposiljke") and the cost calculation of both air-waybill
// windows in the main window's work area, once per engine, over the demo rows with the
// air-waybill import and export consignments, driven by keys: both directions listed with their
// own headers, new and delete refused from keys and toolbar, the browser's forwarder and
// importer rules, the save that copies the header's references into the consignment and stamps
// nothing, the arrival notice printed, the browser as the "AWBPOS_ID" lookup, and the scheme
// priced over real contracts, rate lists and the figures as they stand in the window.

#include "consignmentwindowtestsupport.h"

#include "forms/navigationtoolbar.h"
#include "shell/scripts.h"

#include <QToolButton>

namespace {

// Drives the windows with keys and checks the outcome in three places: the controls, the cursors
// behind them and the rows in the database. SetUp() adds the export rows to what the base fixture
// prepares; the tests then call open(), move in grid(), type with enter() and save with Ctrl+W.
// Several tests rely on the list order, in which two imports come first, so two Down presses reach
// the export DHL-2023-201-E. contract() and rateList() build linked pricing rows through add(),
// and the last test inserts them before it opens a window. closeWindows() lets that test start its
// next case without the previous window.
class AwbBrowserWindowTest : public ConsignmentWindowTest {
protected:
    void SetUp() override
    {
        ConsignmentWindowTest::SetUp();
        // A fatal assertion in the base SetUp() leaves that function alone, not this one, so the
        // failure has to be asked for before rows are added to a database that may not be there.
        if (HasFatalFailure()) return;
        addAirWaybillExportRows();
    }
    // Reads a field of the row the cursor stands on, without its padding. A missing cursor and one
    // past its last row both give "<eof>", so a comparison fails with a readable text instead of a
    // crash.
    std::string current(const char *alias, const char *field) const
    {
        const engine::Cursor *c = cursor(alias);
        return c && !c->eof() ? str(c->value(QString::fromLatin1(field))->toText().trimmed()) : std::string("<eof>");
    }
    // Inserts one row under a freshly drawn uq_id and returns that key, which callers pass on as
    // the parent key of dependent rows. Parents must therefore be added before their children.
    // Column names and values arrive as pairs, so the two lists cannot get out of step.
    Value add(const char *table, const std::vector<std::pair<const char *, Value>> &cols)
    {
        // When no key can be drawn the test is marked as failed but runs on with key 0; EXPECT is
        // used because a function that returns a value cannot hold a fatal ASSERT.
        const auto drawn = conn.nextKey(QString::fromLatin1(table), QStringLiteral("uq_id"));
        EXPECT_TRUE(drawn) << str(conn.lastError());
        const Value key = Value::integer(drawn.value_or(0));
        QStringList names{QStringLiteral("uq_id")}, marks{QStringLiteral("?")};
        std::vector<Value> values{key};
        for (const auto &[name, value] : cols) {
            names << QString::fromLatin1(name);
            marks << QStringLiteral("?");
            values.push_back(value);
        }
        // Table and column names become part of the statement text, while the values are bound to
        // its question marks in the same order, uq_id first.
        run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
        return key;
    }
    static Value txt(const char *s) { return Value::text(QString::fromUtf8(s)); }
    /// A tariff contract of `customer` whose one column prices `service` by `formula` over `cell`.
    void contract(const char *number, const char *customer, const char *service, const char *cid, const char *nid,
                  const char *formula, double cell)
    {
        // The contract is a small tree. The head owns an item, the item owns both a column and a
        // value row, and the value row owns the row that carries the formula; each link is the
        // parent's key in id_parent.
        const Value c = add("ugo_zagl", {{"item_id", txt("SPEDUGOIZL")}, {"ozn_ugo", txt(number)}, {"id_kupca", txt(customer)},
                                         {"cdrzlist", txt("")}, {"cid_val", txt(cid)}, {"nid_val", txt(nid)}, {"oper_sign", Value::number(1)}});
        const Value item = add("ugo_sta", {{"id_parent", c}, {"tekst", txt("")}});
        add("ugo_col", {{"id_parent", item}, {"col_index", txt("01")}, {"col_name", txt("ZONA01")}, {"sifra", txt(service)},
                        {"sel_rules", Value::memo(QStringLiteral(".T."))}});
        // The cell goes into iznos01, the amount of the one column 01, and a formula reads it as
        // #IZNOS#. With a cell of 2 and a gross weight of 250,50, "#BTO# * #IZNOS#" gives 501.
        const Value row = add("ugo_val", {{"id_parent", item}, {"iznos01", Value::number(cell)}});
        add("ugo_row", {{"id_parent", row}, {"sel_rules", Value::memo(QStringLiteral(".T."))}, {"calc_formula", Value::memo(QString::fromLatin1(formula))}});
    }
    // Adds one dated rate list of a bank with its rates in kuna per single unit of currency.
    void rateList(const char *bank, QDate date, const std::vector<std::tuple<const char *, const char *, double>> &rates)
    {
        const Value list = add("teclist", {{"id_banke", txt(bank)}, {"brliste", txt("1")}, {"datum", Value::date(date)},
                                           {"cid_val", txt("HRK")}, {"nid_val", txt("191")}});
        // The three rate columns get the same figure, so the expected amounts do not depend on
        // which of them the calculation reads.
        for (const auto &[nid, cid, rate] : rates)
            add("tecaji", {{"id_liste", list}, {"nid_val", txt(nid)}, {"cid_val", txt(cid)}, {"jedinica", Value::number(1)},
                           {"ktecaj", Value::number(rate)}, {"stecaj", Value::number(rate)}, {"ptecaj", Value::number(rate)}});
    }
    // Closes every document window and lets the resulting events run, so that the next open()
    // starts from an empty work area.
    void closeWindows()
    {
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) sub->close();
        QApplication::processEvents();
        // The pointer is dropped because the window it named has just been closed and must not be
        // used again.
        doc = nullptr;
    }
};

TEST_P(AwbBrowserWindowTest, BothDirectionsAreListedWithTheirOwnHeadersAndNewAndDeleteDoNothing)
{
    open("awbposiljke");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Avionske pošiljke - pregled"));
    ASSERT_EQ(grid()->model()->rowCount(), 4) << "two imports, two exports, no other kind";
    // The rows stand in the order the list must show them, since the loop compares the current row
    // and then presses Down once. A different sort order would fail here even with the right four
    // rows.
    const std::pair<const char *, const char *> rows[] = {{"LH_-2023-0101-I", "ULAZ"}, {"TK_-2023-0102-I", "ULAZ"},
                                                          {"DHL-2023-201-E", "IZLAZ"}, {"TK_-2023-202-E", "IZLAZ"}};
    for (const auto &[id, direction] : rows) {
        EXPECT_EQ(current("pojpos_z", "id_pojpos"), id);
        EXPECT_EQ(current("pojpos_z", "oper_id"), direction);
        // In the demo rows a header's pozicija equals its consignment's id, so this comparison
        // shows that the header cursor moved along with the list.
        EXPECT_EQ(current("zbpos_z", "pozicija"), id) << "its own header";
        key(grid(), Qt::Key_Down);
    }

    // Taken before the refused keys, so the later comparison holds whatever number of rows the
    // demo data has.
    const std::string consignments = count("pojpos_z"), headers = count("zbpos_z");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    // A button that is absent or disabled is already a refusal and is passed over; one that can be
    // clicked is clicked, and must then have no effect.
    for (const char *button : {"cmdNew", "cmdDelete"})
        for (QAction *action : toolbar->actions())
            if (action->objectName() == QLatin1String(button))
                if (QWidget *w = toolbar->widgetForAction(action); w && w->isEnabled()) QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
    // An empty list means that delete did not even get as far as its question.
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    EXPECT_FALSE(window("frmData")->isVisible());
    EXPECT_EQ(count("pojpos_z"), consignments);
    EXPECT_EQ(count("zbpos_z"), headers);
    // The row counts see only what reached the database. This catches a row that was appended or
    // marked in the window but not yet saved.
    EXPECT_FALSE(cursor("pojpos_z")->hasPendingChanges() || cursor("zbpos_z")->hasPendingChanges());
    // The engine's name is part of the file name, so the runs on the two engines do not overwrite
    // each other's picture.
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/awbposiljke-list-%1.png").arg(QString::fromStdString(GetParam()))));
}

TEST_P(AwbBrowserWindowTest, TheBrowsersRulesAndItsSaveCopyTheReferencesAndStampNothing)
{
    open("awbposiljke");
    key(grid(), Qt::Key_Down);
    key(grid(), Qt::Key_Down);
    ASSERT_EQ(current("pojpos_z", "id_pojpos"), "DHL-2023-201-E");
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    EXPECT_TRUE(window("frmBrowse")->isVisible()) << "side by side";
    page(0);
    enter("inosped_id", QStringLiteral("SCHENKER_AT"));
    // The first four characters of DHL-2023-201-E are replaced by the first four of SCHENKER_AT:
    // "DHL-" becomes "SCHE" and "2023-201-E" stays. The export window replaces three.
    EXPECT_EQ(shown("pozicija"), "SCHE2023-201-E") << "four places follow the forwarder";
    EXPECT_EQ(shown("id_pojpos"), "SCHE2023-201-E");
    enter("vozilo_regbr", QStringLiteral("999"));
    enter("inosped_pozicija", QStringLiteral("HAWB-NOVI"));
    enter("ci_gr_kontbr", QStringLiteral("41017IZV99    2023"));
    // Typed without separators as 5, 3, 6 and 4 characters, the number is stored with slashes and
    // its middle part moved right: "99" and four blanks become four blanks and "99". It was typed
    // in ci_gr_kontbr and is read here from ci_pr_kontbr, which must follow.
    EXPECT_EQ(current("zbpos_z", "ci_pr_kontbr"), "41017/IZV/    99/2023");
    enter("prijavljeno_brutto", QStringLiteral("90"));

    // The importer brings the consignee and his own forwarder, an empty one too; cleared, he
    // clears the consignee and leaves the forwarder.
    page(1);
    struct Step {
        const char *importer, *consignee, *forwarder;
    };
    // The order matters. The first step sets a forwarder, without which the second could not show
    // that clearing the importer leaves it; the third then shows that an importer with no
    // forwarder of his own does overwrite it with an empty one.
    for (const Step &s : {Step{"PODRAVKA", "PODRAVKA", "INTEREUROPA_ZG"}, Step{"", "", "INTEREUROPA_ZG"},
                          Step{"SCHENKER_AT", "SCHENKER_AT", ""}}) {
        SCOPED_TRACE(s.importer);
        enter("id_uvoz", QString::fromLatin1(s.importer));
        EXPECT_EQ(shown("id_koris"), s.consignee);
        EXPECT_EQ(shown("id_otpr"), s.forwarder);
    }
    key(box("id_uvoz"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    EXPECT_TRUE(window("frmBrowse")->isEnabled());

    // Finds the consignment under its new id and its header through the stored key, so the checks
    // below also fail if the save broke the link between the two.
    const QString where = QStringLiteral("p.uq_idizbpos = z.uq_id AND p.id_pojpos = 'SCHE2023-201-E'");
    const auto saved = [&](const char *expr) {
        return column(QStringLiteral("SELECT %1 FROM pojpos_z p, zbpos_z z WHERE %2").arg(QString::fromLatin1(expr), where));
    };
    // The vehicle, forwarder reference and customs number typed in the header must appear in the
    // consignment. The typed gross weight of 90 must stay in prijavljeno_brutto: pristiglo_brutto
    // and the consignment's brutto keep 86,40, and zbirpos_id keeps the old id. A save in the
    // export window does carry such figures over.
    const std::pair<const char *, const char *> expected[] = {
        {"p.vozilo_regbr", "999"},        {"p.inosped_pozicija", "HAWB-NOVI"}, {"p.ci_pr_kontbr", "41017/IZV/    99/2023"},
        {"p.ci_prijave_id", "41017"},     {"z.pozicija", "SCHE2023-201-E"},    {"p.id_uvoz", "SCHENKER_AT"},
        {"p.oper_id", "IZLAZ"},           {"p.oper_sign", "-1"},               {"z.oper_id", "IZLAZ"},
        {"z.prijavljeno_brutto", "90,00"}, {"z.pristiglo_brutto", "86,40"},     {"p.brutto", "86,40"},
        {"z.zbirpos_id", "DHL-2023-201-E"}};
    for (const auto &[expr, value] : expected) EXPECT_EQ(saved(expr), value) << expr << ": the references copied, nothing stamped";
}

TEST_P(AwbBrowserWindowTest, AnExportConsignmentSavedHereRunsTheImportScriptsWhichMayStopTheSave)
{
    shell::ConnectionScriptSource source(conn);
    // The source in force before is kept, because the new one is a local object of this test and
    // must not stay registered after it.
    shell::ScriptSource *previous = shell::setScriptSource(&source);
    // The script is stored for ULAZ although the row saved below is IZLAZ. A script that simply
    // returns false can stop the save only if the window looks it up under the import direction.
    run(QStringLiteral("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, 'AWBPOS;ULAZ;BEFORESAVE', ?)"),
        {Value::integer(*conn.nextKey(QStringLiteral("scripts"), QStringLiteral("uq_id"))), Value::memo(QStringLiteral("return false;"))});
    open("awbposiljke");
    key(grid(), Qt::Key_Down);
    key(grid(), Qt::Key_Down);
    ASSERT_EQ(current("pojpos_z", "oper_id"), "IZLAZ");
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(1);
    enter("opiparit", QStringLiteral("Zračna luka Pula"));
    key(box("opiparit"), Qt::Key_W, Qt::ControlModifier);
    // The leading star marks unsaved changes. With it the list stays disabled, the typed text
    // stays in the control and the database row stays as it was.
    EXPECT_TRUE(window("frmData")->windowTitle().startsWith(QStringLiteral("* "))) << "the script stopped the save";
    EXPECT_FALSE(window("frmBrowse")->isEnabled());
    EXPECT_EQ(shown("opiparit"), "Zračna luka Pula");
    EXPECT_EQ(count("pojpos_z", QStringLiteral("opiparit = 'Zračna luka Pula'")), "0");

    // This script lets the save pass only if its caller reports AWBPOS and ULAZ, so a save that
    // succeeds also proves what the script is shown.
    run(QStringLiteral("UPDATE scripts SET scr_code = ? WHERE script_id = 'AWBPOS;ULAZ;BEFORESAVE'"),
        {Value::memo(QStringLiteral("return caller.citem_id == 'AWBPOS' && caller.coper_id == 'ULAZ';"))});
    // The same unsaved text is saved again without retyping, which shows that the stopped save
    // left the window in a usable state.
    key(box("opiparit"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window("frmBrowse")->isEnabled());
    EXPECT_EQ(count("pojpos_z", QStringLiteral("opiparit = 'Zračna luka Pula' AND oper_id = 'IZLAZ' AND item_id = 'AWBPOS'")), "1")
        << "saved, its direction as stored";
    // Restored while the local source still exists.
    shell::setScriptSource(previous);
}

TEST_P(AwbBrowserWindowTest, TheArrivalNoticePrintsFromTheBrowsersCurrentConsignment)
{
    recordOfferedPrintForms();
    open("awbposiljke");
    // F2 asks for the print forms; the recording switched on above puts the offered ids into a
    // text instead of leaving a choice to the user.
    key(grid(), Qt::Key_F2);
    EXPECT_EQ(str(offered), "AWBOBAVPRIS");
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("AWBOBAVPRIS")));
    useDemoCompany();
    // The scope "NEXT 1" covers one row from where the cursor stands. Nothing was moved after
    // opening, so that is the first import, LH_-2023-0101-I.
    const QString text = printed("awbobavpris", QStringLiteral("pojpos_z"), QStringLiteral("NEXT 1"));
    // The texts come from several sources: the company set just before, the consignment, its
    // header and the partner rows. Amounts are expected in local notation, 4.500,00 for four and a
    // half thousand.
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Obavijest o prispijeću avionske pošiljke", "LH_-2023-0101-I",
                             "29.12.2022", "Croatia Airlines d.d.", "220-4567 8901", "LH-HAWB-7781", "Podravka d.d.",
                             "Ante Starčevića 32", "Robert Bosch GmbH", "Gerlingen", "Elektronički sklopovi", "120,50", "4.500,00",
                             "EUR", "41017/UVZ/ 11/2022", "Potpis i pečat"})
        EXPECT_NE(text.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(text);
    EXPECT_EQ(text.indexOf(QStringLiteral("TK_-2023-0102-I")), -1) << "only the current consignment";
}

TEST_P(AwbBrowserWindowTest, AsTheAwbposIdLookupTheBrowserStandsOnTheFieldsIdAndHandsTheWholeRowBack)
{
    // The export window's consignment id picks through the browser here, as the air-waybill
    // invoices do.
    run(QStringLiteral("UPDATE datadictionary SET attrtxt = 'AWBPOS_ID' WHERE objpath = 'DATA!POJPOS_Z' AND objname = 'ID_POJPOS' "
                       "AND attrname IN ('lookup_id', 'lookup_template')"));
    open("awbpos_iz");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    enter("id_pojpos", QStringLiteral("TK_-2023-0102-I"));
    // The export window's own list holds no imports, so a value copied from this row can only have
    // come through the browser.
    EXPECT_EQ(shown("id_uvoz"), "KONZUM") << "an import consignment found through the browser";
    key(box("id_pojpos"), Qt::Key_F5);
    auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(box("id_pojpos")->olookupobject());
    ASSERT_NE(lookup, nullptr);
    // The lookup has its own session, so its cursor pojpos_z is a different one from the cursor of
    // the same name in the window being edited.
    engine::Cursor *listed = lookup->session().cursor(QStringLiteral("pojpos_z"));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(str(listed->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "TK_-2023-0102-I") << "the list stands on the field's id";
    auto *list = dynamic_cast<forms::StandardFormWidget *>(lookup->member(QStringLiteral("frmBrowse"))->view());
    ASSERT_NE(list, nullptr);
    auto *lookupGrid = list->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
    ASSERT_NE(lookupGrid, nullptr);
    EXPECT_EQ(lookupGrid->model()->rowCount(), 4) << "imports and exports";
    focus(lookupGrid);
    // The list stood on the second import, so one step down reaches the first export.
    key(lookupGrid, Qt::Key_Down);
    EXPECT_EQ(str(listed->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "DHL-2023-201-E");
    // Picking a row may hide the lookup or destroy it. The guarded pointer turns null in the
    // second case, so either outcome can be tested without touching a deleted window.
    const QPointer<forms::xfrmsetdatastd> shownLookup(lookup);
    key(lookupGrid, Qt::Key_Return);
    EXPECT_TRUE(!shownLookup || !shownLookup->isVisible()) << "the list went away";
    EXPECT_EQ(shown("id_pojpos"), "DHL-2023-201-E");
    // The whole row came back: the copy found the other fields of the consignment in it.
    page(1);
    EXPECT_EQ(shown("id_uvoz"), "PODRAVKA");
    EXPECT_EQ(shown("id_parit"), "FCA");
    // Read from the cursor of the edited window, which must have received this field along with
    // those shown on the page.
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("signo"))->toText()), "PODR-DE 1-4");
}

TEST_P(AwbBrowserWindowTest, TheSchemeIsPricedForEachPartyInKunaByTheFiguresAsTheyStand)
{
    // One contract for each party a token names; the goods-value contract in euro prices the
    // goods value itself.
    contract("K-KOR", "INTEREUROPA_ZG", "PRIJ", "HRK", "191", "#IZNOS#", 11);
    // This is the one contract that depends on a weight, so its amount shows whether the
    // calculation took the typed gross weight or the stored one.
    contract("K-UVZ", "PODRAVKA", "PRIJ", "HRK", "191", "#BTO# * #IZNOS#", 2);
    contract("K-POS", "SCHENKER_AT", "PRIJ", "HRK", "191", "#IZNOS#", 33);
    contract("K-GV", "DB", "VRIJ", "EUR", "978", "#VRIJEDNOST#", 1);
    rateList("PBZ", QDate(2022, 12, 1), {{"978", "EUR", 7.5}});
    // The dollar appears in the later list alone, which gives three situations: both currencies
    // known from March 2023, only the euro in December 2022, and nothing before December.
    rateList("PBZ", QDate(2023, 3, 1), {{"978", "EUR", 7.5}, {"840", "USD", 6}});
    const Value scheme = add("schobr_z", {{"ozn_scheme", txt("AWB-TEST")}});
    // A row of type 1 brings its own amount, here 25. Those of type 2 have none and take it from
    // the contract of the party their token names, so six rows exercise fixed, per-party and
    // goods-value pricing together.
    for (auto [service, token, type, base] : {std::tuple{"FIX", "#PRIMATELJ#", 1, 25.0}, std::tuple{"PRIJ", "#PRIMATELJ#", 2, 0.0},
                                              std::tuple{"PRIJ", "#KORISNIK#", 2, 0.0}, std::tuple{"PRIJ", "#UVOZNIK#", 2, 0.0},
                                              std::tuple{"PRIJ", "#POSILJALAC#", 2, 0.0}, std::tuple{"VRIJ", "#INOOTPREMNIK#", 2, 0.0}})
        add("schobr_s", {{"uq_idschobr", scheme}, {"ozn_stavke", txt(service)}, {"tip_stranke", txt(token)},
                         {"obr_type", Value::number(type)}, {"osn_izn", Value::number(base)}});

    struct Case {
        const char *window, *date;
        const char *goodsLine; ///< the euro contract's line: goods value in euro, in kuna
        const char *missing;   ///< a missing rate list the notice names
    };
    // In the first case 500 USD at 6 make 3000 kuna, or 400 EUR at 7,5; with the 1000 EUR that is
    // 1400 EUR, and 1400 at 7,5 gives 10500. Without a dollar rate the 1000 EUR alone give 7500.
    const Case cases[] = {
        {"awbpos_iz", "15032023", "10500", ""},           // (1000 EUR + 500 USD at 6 / 7,5) at 7,5
        {"awbpos_iz", "15122022", "7500", "USD (15.12.2022)"}, // no list then holds USD: 1000 EUR at 7,5, the dollars named
        {"awbpos_iz", "15112022", "0", "EUR (15.11.2022)"}, // no list at all: the line is not priced, the user is told
        {"awbposiljke", "15032023", "0", ""},             // the browser hands over no goods value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.date);
        messages.clear();
        open(c.window);
        key(grid(), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        page(0);
        enter("datum_izrade", QString::fromLatin1(c.date));
        enter("prijavljeno_brutto", QStringLiteral("250,50")); // not saved yet
        page(1);
        enter("id_uvoz", QStringLiteral("PODRAVKA"));
        // Entered after the importer, because the importer's rule puts PODRAVKA here as well. In
        // the reverse order the consignee's contract K-KOR would no longer be the one priced.
        enter("id_koris", QStringLiteral("INTEREUROPA_ZG"));
        enter("id_posilj", QStringLiteral("SCHENKER_AT"));
        enter("id_inootpr", QStringLiteral("DB"));
        engine::Cursor *goods = cursor("pojpos_fakvripos");
        // The stored goods values are removed so that the two amounts added below are the whole
        // sum.
        goods->zap();
        for (auto [amount, cid] : {std::pair{1000.0, "EUR"}, std::pair{500.0, "USD"}}) {
            ASSERT_TRUE(goods->append());
            goods->replace(QStringLiteral("fakvri"), Value::number(amount));
            goods->replace(QStringLiteral("cid_val"), Value::text(QString::fromLatin1(cid)));
        }
        page(2);
        engine::Cursor *lines = cursor("pojpos_obracun");
        // A line as a user would type it by hand; choosing the scheme must replace it.
        ASSERT_TRUE(lines->append());
        lines->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("RUCNO")));
        lines->replace(QStringLiteral("iznbp"), Value::number(999));
        NoticeLog notices;
        {
            const base::ScopedNoticeSink sink(&notices);
            // Entering the scheme starts the pricing, so dates, parties, weight and goods values
            // have to be in place before it. The sink is limited to this one step, which ties the
            // collected notices to the pricing.
            enter("id_schobr", QStringLiteral("AWB-TEST"));
        }

        // Each line is written as code, amount and contract number, from columns 0, 1 and 8.
        QStringList got;
        for (int r : lines->visibleRows())
            got << QStringLiteral("%1 %2 %3").arg(lines->valueAt(r, 0).toText().trimmed(), QString::number(lines->valueAt(r, 1).toNumber()),
                                                  lines->valueAt(r, 8).toText().trimmed());
        // The fixed line has no contract, hence the blank before the first bar. #PRIMATELJ# and
        // #KORISNIK# both lead to the consignee, so K-KOR appears twice. The goods-value line is
        // the one that differs between the cases.
        const QString want = QStringLiteral("FIX 25 |PRIJ 11 K-KOR|PRIJ 11 K-KOR|PRIJ 501 K-UVZ|PRIJ 33 K-POS|VRIJ %1 K-GV")
                                 .arg(QString::fromLatin1(c.goodsLine));
        EXPECT_EQ(str(got.join(QLatin1Char('|'))), str(want)) << "the typed line went; each party's contract; gross 250,50 as typed";
        const QString told = notices.shown().join(QLatin1Char('|'));
        // An empty text in the table means that no notice at all may appear.
        if (*c.missing)
            EXPECT_TRUE(told.startsWith(QStringLiteral("msg:Nema tečajne liste za: ")) && told.contains(QString::fromLatin1(c.missing)))
                << str(told);
        else
            EXPECT_TRUE(told.isEmpty()) << str(told);
        EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
        messages.clear();
        key(box("id_schobr"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
        const auto row = conn.query(QStringLiteral("SELECT obracun FROM pojpos_z WHERE uq_id = ?"), {*cursor("pojpos_z")->value(QStringLiteral("uq_id"))});
        ASSERT_TRUE(row && row->rows.size() == 1);
        const std::string stored = str(row->rows[0][0].toText());
        // The lines are stored as text in the consignment's obracun. K-GV must be there even where
        // its amount is 0, so an unpriced line is kept and not dropped.
        EXPECT_NE(stored.find("K-GV"), std::string::npos) << stored;
        EXPECT_EQ(stored.find("RUCNO"), std::string::npos) << stored;
        closeWindows();
    }
}

DBTEST_ON_BOTH_ENGINES(AwbBrowserWindowTest);

} // namespace
