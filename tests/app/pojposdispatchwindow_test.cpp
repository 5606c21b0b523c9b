// The dispatched single consignments ("pojpos_iz") in the main window's work area, once per
// engine, over the demo rows of the code lists and shipments with the consignments' lookup and
// one demo dispatch, driven by keys as the window system delivers them: a held consignment
// picked by its number or by the position copies itself whole into a new dispatch and is priced
// at once, whatever order its lookup lists the fields in; the save stamps and copies both rows
// in one transaction; the delete asks and takes the transport row; the dispatch note printed.

#include "consignmentwindowtestsupport.h"

#include "shipments/consignmentpick.h"

#include <QLabel>

namespace {

// Every test starts from one held consignment whose figures are set apart from one another, so
// that a value showing up in a new dispatch tells which field it came from. The tests open
// "pojpos_iz", pick that consignment, and then read the result at three levels: the form's boxes,
// the cursors (dispatchHolds, costAmounts, keyOf) and the stored rows (row, transport, dispatch).
// SetUp keeps the held row's text in `picked`, and after a save or a delete it is read again and
// compared, because a pick may read that row but must leave it unchanged.
class PojposDispatchWindowTest : public ConsignmentWindowTest {
protected:
    void SetUp() override
    {
        ConsignmentWindowTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function. Without this
        // check the statements below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        // The held consignment names BOSCH_DE as its sender, and the first test expects the fresh
        // snapshot to carry this name, so the partner has to exist before a pick.
        partner("BOSCH_DE", "Robert Bosch GmbH", "", "276", "70839");
        addAirWaybillRows();
        ASSERT_TRUE(demoRowsInserted({"demo/shipments_pojpos_iz.rows"}));
        // The held consignment: its warehouse figures beside its own, a consignee other than its
        // importer with a stale snapshot, no forwarder, the goods value in two currencies, the
        // demo scheme, and what the pick leaves behind (volume, ADR, goods-value total).
        run(QStringLiteral("UPDATE pojpos_z SET sklbrutto = 1250, brutto = 1300, sklbrkol = 10, brkoleta = 12, obr_kg = 1400, "
                           "lade_m = 2.5, volumen = 7, adr = ?, id_koris = 'DB', tx_koris = 'NAZIV=Stari naziv', id_otpr = '', "
                           "tx_otpr = '', id_inootpr = 'SCHENKER_AT', signo = 'PODR 1-10', opikoleta = '10 paleta', "
                           "popr_dok = 'CMR 4411', napomena = 'Lomljivo', fakvripos = ?, vrijednost = 99, cid_val = 'USD' "
                           "WHERE id_pojpos = 'OBB-2022-1201'"),
            {Value::logical(true), Value::memo(QStringLiteral("    12000,00/EUR/\r      300,00/USD/\r"))});
        // The importer's contract prices the transport (service 6) by the gross weight, in kuna.
        run(QStringLiteral("INSERT INTO ugo_zagl (uq_id, item_id, oper_sign, ozn_ugo, id_kupca, cid_val, nid_val) "
                           "VALUES (9001, 'SPEDUGOIZL', 1, 'UG-KG', 'PODRAVKA', 'HRK', '191')"));
        // The contract's five rows share the key 9001, and the four below the header point to it
        // through id_parent. Leaving one out would leave cost item 6 without this contract price,
        // and the expected third amount would no longer be 125.
        run(QStringLiteral("INSERT INTO ugo_sta (uq_id, id_parent, tekst) VALUES (9001, 9001, 'Prijevoz')"));
        run(QStringLiteral("INSERT INTO ugo_col (uq_id, id_parent, col_index, col_name, sifra, sel_rules) "
                           "VALUES (9001, 9001, '01', 'ZONA01', '6', '.T.')"));
        run(QStringLiteral("INSERT INTO ugo_val (uq_id, id_parent, iznos01) VALUES (9001, 9001, 0.1)"));
        // The formula multiplies the gross by the cell of 0.1. With the warehouse gross of 1250
        // that gives 125, while the consignment's own gross of 1300 would give 130, so the amount
        // shows which weight the pricing used.
        run(QStringLiteral("INSERT INTO ugo_row (uq_id, id_parent, sel_rules, calc_formula) VALUES (9001, 9001, '.T.', '#BTO# * #IZNOS#')"));
        // Read last, after the UPDATE above. Taken earlier, the copy would hold the demo values,
        // and the later comparisons would differ although the pick had changed nothing.
        picked = row(kPicked);
    }

    // The number alone is not enough to name the held row: a saved dispatch carries the same
    // id_pojpos with oper_id 'IZLAZ', and row() expects exactly one match.
    static constexpr const char *kPicked = "id_pojpos = 'OBB-2022-1201' AND oper_id = 'ULAZ'";

    /// Every column of the one row `where` names, as text.
    std::vector<std::string> row(const char *where)
    {
        // Reads the table and not the cursor, so what is compared is what the database holds.
        // Blanks at the end are cut from each value. If the row is missing or not unique, the
        // expectation reports it and an empty vector comes back, which cannot equal a row that was
        // read.
        const auto rows = conn.query(QStringLiteral("SELECT * FROM pojpos_z WHERE %1").arg(QString::fromLatin1(where)));
        EXPECT_TRUE(rows && rows->rows.size() == 1) << str(conn.lastError());
        std::vector<std::string> out;
        // The condition is tested again because EXPECT_TRUE records a failure and goes on; front()
        // on an empty list would be undefined.
        if (rows && rows->rows.size() == 1)
            for (const Value &v : rows->rows.front()) out.push_back(str(engine::rtrim(engine::valueText(v))));
        return out;
    }
    /// The picked consignment as its lookup hands it back: upper-case names over the values, in
    /// the column order `order` gives.
    engine::Array lookupRecord(const std::function<void(std::vector<int> &, const std::vector<engine::FieldDef> &)> &order)
    {
        // Builds the two-row array that applyPickedConsignment takes: names in row 0, values in
        // row 1. The values come straight from the stored row, so only the column order differs
        // from one call to the next.
        const auto rows = conn.query(QStringLiteral("SELECT * FROM pojpos_z WHERE %1").arg(QString::fromLatin1(kPicked)));
        EXPECT_TRUE(rows && rows->rows.size() == 1);
        if (!rows || rows->rows.size() != 1) return {};
        // `columns` holds field indexes and `order` rearranges only those. The name and the value
        // are then both fetched through the same index, so they stay paired: if columns[0] becomes
        // the index of id_schobr, column 0 holds "ID_SCHOBR" above that field's value.
        std::vector<int> columns(rows->fields.size());
        for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = int(i);
        order(columns, rows->fields);
        engine::Array result = engine::Array::twoDim(2, int(columns.size()));
        for (int c = 0; c < int(columns.size()); ++c) {
            result.at(0, c) = Value::text(rows->fields[std::size_t(columns[std::size_t(c)])].name.toUpper());
            result.at(1, c) = rows->rows.front()[std::size_t(columns[std::size_t(c)])];
        }
        return result;
    }
    /// What the new dispatch holds of everything a pick may touch: the fields of the consignment
    /// and the rows of its goods-value and cost lists.
    std::map<std::string, std::string> dispatchHolds()
    {
        // A map from field name to text, so two dispatches filled in a different order can be
        // compared with one ==. Both what a pick copies and what it must leave alone (volumen,
        // adr, vrijednost, cid_val) are in it.
        std::map<std::string, std::string> holds;
        engine::Cursor *c = cursor("pojpos_z");
        for (const char *field : {"id_uvoz", "tx_uvoz", "id_koris", "tx_koris", "id_otpr", "tx_otpr", "id_posilj", "tx_posilj",
                                  "id_inootpr", "brutto", "sklbrutto", "brkoleta", "sklbrkol", "obr_kg", "lade_m", "volumen", "adr",
                                  "fakvripos", "vrijednost", "cid_val", "opirobe", "opikoleta", "signo", "popr_dok", "napomena",
                                  "id_parit", "opiparit", "id_ci_carin", "id_schobr"})
            holds[field] = str(engine::rtrim(engine::valueText(*c->value(QString::fromLatin1(field)))));
        // Each list becomes a single string, cells joined by '/' and rows by '|', so a missing,
        // extra or reordered row changes the text. Rows are counted from 1 and fields from 0.
        for (const char *list : {"pojpos_fakvripos", "pojpos_obracun"}) {
            QStringList rows;
            engine::Cursor *l = cursor(list);
            for (int r = 1; r <= l->heldCount(); ++r) {
                QStringList cells;
                for (int f = 0; f < l->fieldCount(); ++f) cells << engine::rtrim(engine::valueText(l->valueAt(r, f)));
                rows << cells.join(QLatin1Char('/'));
            }
            holds[list] = str(rows.join(QLatin1Char('|')));
        }
        return holds;
    }
    std::string costAmounts()
    {
        // Field 1 of a cost row is its amount. The amounts are joined in row order, so "150 60 125
        // 80 200" checks the number of rows, their order and their prices together.
        QStringList amounts;
        engine::Cursor *lines = cursor("pojpos_obracun");
        for (int r = 1; r <= lines->heldCount(); ++r) amounts << QString::number(lines->valueAt(r, 1).toNumber());
        return str(amounts.join(QLatin1Char(' ')));
    }
    std::string transport(const char *field, const QString &key)
    {
        // The column name is put into the statement as text because a placeholder can stand only
        // for a value. The result is compared as text, so amounts are expected in the form
        // "1300,00".
        return column(QStringLiteral("SELECT %1 FROM zbpos_z WHERE uq_id = '%2'").arg(QString::fromLatin1(field), key));
    }
    std::string dispatch(const char *field, const QString &key)
    {
        return column(QStringLiteral("SELECT %1 FROM pojpos_z WHERE uq_id = '%2'").arg(QString::fromLatin1(field), key));
    }
    // Gives the key of the row the cursor stands on at this moment. A test that needs it after a
    // save or a delete has to take it before, while that row is still the current one.
    QString keyOf(const char *alias) { return cursor(alias)->value(QStringLiteral("uq_id"))->toText().trimmed(); }

    std::vector<std::string> picked; ///< the held consignment's row as stored before the test
};

// Follows one pick from the typed number to the stored rows: the new entry's defaults, the parties
// and their snapshots, the quantities, the texts, the goods rows, the priced costs, and then the
// save. The pick is then repeated to show that a number already dispatched can be dispatched
// again.
TEST_P(PojposDispatchWindowTest, AHeldConsignmentTypedByItsNumberIsCopiedWholeAndPricedByItsWarehouseGross)
{
    open("pojpos_iz");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Otprema pojedinačnih pošiljki - pregled"));
    EXPECT_EQ(grid()->model()->rowCount(), 1) << "only the demo dispatch, none of the received consignments";
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("* Otprema pojedinačnih pošiljki - unos/izmjena"));
    EXPECT_EQ(shown("pristiglo_posiljki"), "1");
    EXPECT_EQ(shown("prijavljeno_posiljki"), "0") << "the declared count stays as typed";
    bool headed = false;
    // The label is looked for by its text among all labels of the form, since the heading has no
    // name the test could ask for.
    for (QLabel *label : window("frmData")->findChildren<QLabel *>()) headed = headed || label->text() == QStringLiteral("Otpremljeno");
    EXPECT_TRUE(headed);

    enter("id_pojpos", QStringLiteral("OBB-2022-1201"));
    page(1);
    // The pointer is captured by both lambdas below. They read the cursor and not the boxes
    // because the snapshots are checked as stored text, and the figures as numbers independent of
    // how a box formats them.
    engine::Cursor *c = cursor("pojpos_z");
    const auto text = [c](const char *field) { return str(engine::rtrim(c->value(QString::fromLatin1(field))->toText())); };
    const auto number = [c](const char *field) { return c->value(QString::fromLatin1(field))->toNumber(); };
    // The parties: the picked consignee is kept (the importer rule ran before it), no forwarder
    // is taken from the importer, and every snapshot is made afresh from the partner list.
    const std::pair<const char *, const char *> parties[] = {
        {"id_uvoz", "PODRAVKA"}, {"id_koris", "DB"}, {"id_otpr", ""}, {"id_posilj", "BOSCH_DE"}, {"id_inootpr", "SCHENKER_AT"},
        {"id_parit", "FCA"},     {"opiparit", "Graz"}, {"id_ci_carin", "01007"}, {"id_schobr", "UVOZ-STD"}};
    // The importer PODRAVKA would bring itself as consignee and INTEREUROPA_ZG as forwarder when
    // typed by hand. The held row has DB and an empty forwarder, so seeing those two proves that
    // the picked values win over the importer rule.
    for (const auto &[field, expected] : parties) EXPECT_EQ(shown(field), expected) << field;
    EXPECT_NE(text("tx_koris").find("NAZIV=DB Schenker"), std::string::npos) << text("tx_koris");
    EXPECT_EQ(text("tx_koris").find("Stari naziv"), std::string::npos) << "the picked snapshot is not copied";
    EXPECT_NE(text("tx_uvoz").find("NAZIV=Podravka d.d."), std::string::npos);
    EXPECT_NE(text("tx_posilj").find("NAZIV=Robert Bosch GmbH"), std::string::npos);
    EXPECT_EQ(text("tx_otpr"), "=") << "an empty party";
    // The warehouse quantities as gross and warehouse figures; the texts; not volume, ADR, total.
    const std::pair<const char *, double> figures[] = {{"brutto", 1250}, {"sklbrutto", 1250}, {"brkoleta", 10}, {"sklbrkol", 10},
                                                       {"obr_kg", 1400}, {"lade_m", 2.5},     {"volumen", 0},   {"vrijednost", 0}};
    // The held row has brutto 1300 and sklbrutto 1250, brkoleta 12 and sklbrkol 10. The dispatch
    // shows 1250 and 10 in both fields of each pair. Its volumen stays 0 although the held one is
    // 7, and vrijednost stays 0 against 99.
    for (const auto &[field, expected] : figures) EXPECT_EQ(number(field), expected) << field;
    EXPECT_EQ(shown("pojpos_z.sklbrutto"), "1.250,00");
    EXPECT_FALSE(c->value(QStringLiteral("adr"))->toBool());
    EXPECT_EQ(text("cid_val"), "");
    for (auto [field, expected] : {std::pair{"opirobe", "Rezervni dijelovi za strojeve"}, std::pair{"signo", "PODR 1-10"},
                                   std::pair{"opikoleta", "10 paleta"}, std::pair{"popr_dok", "CMR 4411"}, std::pair{"napomena", "Lomljivo"}})
        EXPECT_EQ(text(field), expected) << field;
    auto *goodsGrid = window("frmData")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_fakvripos"));
    ASSERT_NE(goodsGrid, nullptr);
    // The stored memo has two entries ended by a carriage return, 12000 EUR and 300 USD, and each
    // becomes a row of the grid.
    EXPECT_EQ(goodsGrid->model()->rowCount(), 2) << "the goods-value rows, shown";
    // The scheme was priced with the copied weight: 0,10 a kilogram of the warehouse gross.
    EXPECT_EQ(costAmounts(), "150 60 125 80 200");
    main->mdiArea()->activeSubWindow()->resize(980, 640);
    // The new size reaches the layout only when the events are processed, so this has to happen
    // before the window is grabbed. The engine's name in the file name keeps the second engine's
    // run from overwriting the first one's picture.
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/pojpos_iz-roba-%1.png").arg(QString::fromStdString(GetParam()))));

    key(box("id_pojpos"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    ASSERT_TRUE(window("frmBrowse")->isVisible());
    EXPECT_EQ(row(kPicked), picked) << "the picked consignment is as it was";

    // Picked again: a second dispatch with the same number, the held one still untouched.
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    // Two stored rows now carry this number, the held one and the dispatch just saved. Typing it
    // must still resolve without a question and price the costs from the same weight as before.
    enter("id_pojpos", QStringLiteral("OBB-2022-1201"));
    EXPECT_EQ(costAmounts(), "150 60 125 80 200");
    key(box("id_pojpos"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    // Two saved dispatches, and the held consignment as the third row of that number. The grid
    // goes from the one demo dispatch to three because it lists dispatches only.
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = 'OBB-2022-1201' AND oper_id = 'IZLAZ'")), "2");
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = 'OBB-2022-1201'")), "3");
    EXPECT_EQ(row(kPicked), picked);
    EXPECT_EQ(grid()->model()->rowCount(), 3);
}

// The order of the fields matters because fields have rules. Were the rules run as the fields
// come, an importer arriving after the consignee would replace it, and a scheme arriving before
// the weights would be priced without them. The typed pick serves as the reference, and a record
// in the worst order has to end in the same map.
TEST_P(PojposDispatchWindowTest, APickListedSchemeFirstGivesWhatTheTypedNumberGives)
{
    open("pojpos_iz");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    enter("id_pojpos", QStringLiteral("OBB-2022-1201"));
    const std::map<std::string, std::string> typed = dispatchHolds();
    EXPECT_EQ(typed.at("id_koris"), "DB");
    // The first entry is given up after its contents were noted, so the second pick starts from a
    // new dispatch and not on top of the first one's values.
    key(box("id_pojpos"), Qt::Key_Escape);

    // The same record, its columns backwards with the scheme first: the consignee and the
    // scheme come before the importer and the weights.
    const engine::Array record = lookupRecord([](std::vector<int> &columns, const std::vector<engine::FieldDef> &fields) {
        // Reversing alone would not put the scheme in front. Fields a, id_schobr, b, c become c,
        // b, id_schobr, a, and the stable partition then moves id_schobr to the front and keeps
        // the others reversed: id_schobr, c, b, a.
        std::reverse(columns.begin(), columns.end());
        std::stable_partition(columns.begin(), columns.end(),
                              [&](int c) { return fields[std::size_t(c)].name.compare(QLatin1String("id_schobr"), Qt::CaseInsensitive) == 0; });
    });
    ASSERT_EQ(str(record.at(0, 0).toText()), "ID_SCHOBR");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    // The record is handed over directly, without the typing and the lookup, so nothing but the
    // order of its columns can make the outcome differ from the typed pick.
    ASSERT_TRUE(shipments::applyPickedConsignment(*window("frmData"), *doc, record));
    EXPECT_EQ(dispatchHolds(), typed);
    EXPECT_TRUE(window("frmData")->windowTitle().startsWith(QStringLiteral("* ")));

    // A lookup that found nothing copies nothing.
    const std::map<std::string, std::string> before = dispatchHolds();
    // A single row has room for names but not for values, so there is nothing to copy. The
    // function must answer false and leave the entry filled by the earlier pick exactly as it was.
    EXPECT_FALSE(shipments::applyPickedConsignment(*window("frmData"), *doc, engine::Array::twoDim(1, 1)));
    EXPECT_EQ(dispatchHolds(), before);
}

// A position also fills the consignment number, so it can trigger the same pick as typing the
// number. An unknown number is an ordinary case here: it stays in its box in black, with no
// importer and no cost rows.
TEST_P(PojposDispatchWindowTest, APositionNamingAHeldConsignmentPicksItAndOneNamingNoneCopiesNothing)
{
    open("pojpos_iz");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    page(0);
    enter("pozicija", QStringLiteral("OBB-2099-0007"));
    EXPECT_EQ(shown("id_pojpos"), "OBB-2099-0007") << "a number no consignment holds is accepted";
    EXPECT_EQ(box("id_pojpos")->textColour(), QColor(Qt::black));
    EXPECT_EQ(shown("id_uvoz"), "");
    EXPECT_EQ(costAmounts(), "");

    // The second position is typed into the same entry. The unknown number before it must not keep
    // the pick from running now.
    enter("pozicija", QStringLiteral("OBB-2022-1201"));
    EXPECT_EQ(shown("id_pojpos"), "OBB-2022-1201");
    EXPECT_EQ(shown("id_uvoz"), "PODRAVKA");
    EXPECT_EQ(shown("id_koris"), "DB");
    EXPECT_EQ(cursor("pojpos_z")->value(QStringLiteral("sklbrutto"))->toNumber(), 1250);
    EXPECT_EQ(costAmounts(), "150 60 125 80 200");
}

// Types over some of the picked values, lets the first save fail halfway, and repeats it without
// retyping anything. What is checked afterwards is how the values of the two pages were spread
// over the two rows.
TEST_P(PojposDispatchWindowTest, TheSaveStampsAndCopiesBothRowsInOneTransactionAndAFailedOneKeepsTheTyping)
{
    open("pojpos_iz");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    // The new transport row has its key as soon as the entry is opened. It is noted here because
    // after the save it is the only sure way to find both stored rows.
    const QString transportKey = keyOf("zbpos_z");
    page(0);
    enter("pozicija", QStringLiteral("OBB-2022-1201"));
    ASSERT_EQ(cursor("pojpos_fakvripos")->visibleCount(), 2) << "the picked goods values";
    enter("prev_id", QStringLiteral("INTEREUROPA_ZG"));
    enter("vozilo_regbr", QStringLiteral("KR-415-BB"));
    // Typed only to be replaced: at the save the transport row takes the consignment's package
    // count, so 11 and not 99 is expected further down.
    enter("pristiglo_koleta", QStringLiteral("99"));
    enter("ci_prijave_id", QStringLiteral("01007"));
    // Typed without slashes and without a year. The date entered next supplies 2023, and the
    // running number 15 is right-aligned in its six places, which gives "01007/IZV/    15/2023" in
    // the stored dispatch.
    enter("ci_pr_kontbr", QStringLiteral("01007IZV15"));
    enter("ci_pr_datum", QStringLiteral("09012023"));
    page(1);
    // The consignment's own figures typed over the picked ones; its warehouse figures stay.
    enter("brkoleta", QStringLiteral("11"));
    enter("brutto", QStringLiteral("1300"));
    enter("id_posilj", QString());
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("tx_posilj"))->toText()), "=") << "an emptied party";
    EXPECT_EQ(cursor("pojpos_fakvripos")->visibleCount(), 2) << "still";

    // The transport row's write fails on the server: nothing is stored, the typing stays.
    const std::string consignments = count("pojpos_z"), transports = count("zbpos_z");
    // The hook refuses a statement by returning false. Statements that do not mention zbpos_z
    // pass, and so do SELECTs, so the consignment's own write goes through and only the transport
    // row's fails. That is what makes the rollback visible.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) {
        return !sql.contains(QLatin1String("zbpos_z"), Qt::CaseInsensitive) || sql.startsWith(QLatin1String("SELECT"));
    });
    key(box("brkoleta"), Qt::Key_W, Qt::ControlModifier);
    conn.setStatementHook({});
    EXPECT_FALSE(messages.isEmpty()) << "the user is told";
    EXPECT_EQ(count("pojpos_z"), consignments) << "the consignment was rolled back with it";
    EXPECT_EQ(count("zbpos_z"), transports);
    EXPECT_TRUE(window("frmData")->isVisible());
    EXPECT_TRUE(window("frmData")->windowTitle().startsWith(QStringLiteral("* ")));
    EXPECT_EQ(shown("brkoleta"), "11");
    EXPECT_EQ(cursor("pojpos_fakvripos")->visibleCount(), 2) << "with every goods-value row";
    EXPECT_EQ(shown("id_uvoz"), "PODRAVKA");

    // The failed save left its message in the list, and the check after the second save is that
    // the list is empty.
    messages.clear();
    key(box("brkoleta"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    ASSERT_TRUE(window("frmBrowse")->isVisible());
    page(0);
    EXPECT_EQ(shown("pristiglo_koleta"), "11") << "the entry form shows what the save copied";
    // The dispatch is looked up through its outgoing link and not by its number, which the held
    // consignment shares. Finding it this way also shows that the link was stored.
    const QString dispatchKey = column(QStringLiteral("SELECT uq_id FROM pojpos_z WHERE uq_idizbpos = '%1'").arg(transportKey)).c_str();
    ASSERT_FALSE(dispatchKey.isEmpty()) << "linked to its own transport row";
    const std::pair<const char *, const char *> transportRow[] = {
        {"item_id", "POJPOS"},        {"oper_id", "IZLAZ"},          {"oper_sign", "-1"},        {"pristiglo_posiljki", "1"},
        {"prijavljeno_posiljki", "0"}, {"pristiglo_brutto", "1300,00"}, {"pristiglo_koleta", "11"}, {"sklbrutto", "1250,00"},
        {"sklbrkol", "10"},           {"zbirpos_id", ""},            {"vozilo_regbr", "KR-415-BB"}};
    // The arrived figures come from the consignment's typed 1300 and 11, the warehouse figures
    // from the picked 1250 and 10.
    for (const auto &[field, expected] : transportRow) EXPECT_EQ(transport(field, transportKey), expected) << field;
    const std::pair<const char *, const char *> dispatchRow[] = {
        {"item_id", "POJPOS"}, {"oper_id", "IZLAZ"},   {"oper_sign", "-1"},  {"ci_prijave_id", "01007"},
        {"ci_pr_kontbr", "01007/IZV/    15/2023"}, {"ci_pr_datum", "09.01.2023"}, {"vozilo_regbr", ""},
        {"brkoleta", "11"},    {"sklbrkol", "10"},    {"tx_posilj", "="},   {"tx_otpr", "="}, {"vrijednost", "12000,00"}, {"cid_val", "EUR"}};
    // The goods value totals the rows of the first row's currency, as the received ones do: the
    // 300 USD is not added to the 12000 EUR.
    for (const auto &[field, expected] : dispatchRow) EXPECT_EQ(dispatch(field, dispatchKey), expected) << field;
    // Neither the refused save nor the successful one may have written to the held consignment.
    EXPECT_EQ(row(kPicked), picked);
}

// The number is shared by the held consignment and its dispatch, so the delete has to go by the
// current row and its own transport row, not by the number. The counts and keys are taken after
// the save and before the question is asked.
TEST_P(PojposDispatchWindowTest, ADeleteAsksThenTakesTheTransportRowAndLeavesThePickedConsignment)
{
    open("pojpos_iz");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    enter("id_pojpos", QStringLiteral("OBB-2022-1201"));
    key(box("id_pojpos"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(window("frmBrowse")->isVisible()) << str(messages.join(QLatin1Char('|')));
    // The delete acts on the current row, and keyOf reads the transport row that belongs to it.
    // Both depend on the list standing on the new dispatch after the save.
    ASSERT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "OBB-2022-1201");
    const QString transportKey = keyOf("zbpos_z");
    const std::string consignments = count("pojpos_z"), transports = count("zbpos_z");

    focus(grid());
    answer = 7; // "Ne"
    // With the answer "Ne" the question is asked and nothing else happens: both counts stay as
    // they were.
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages.value(0), QStringLiteral("Želite obrisati podatak ?"));
    EXPECT_EQ(count("pojpos_z"), consignments);
    EXPECT_EQ(count("zbpos_z"), transports);

    answer = 6; // "Da"
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count("pojpos_z"), std::to_string(std::stoi(consignments) - 1));
    EXPECT_EQ(count("zbpos_z", QStringLiteral("uq_id = '%1'").arg(transportKey)), "0") << "its transport row went with it";
    EXPECT_EQ(count("zbpos_z"), std::to_string(std::stoi(transports) - 1)) << "and no other";
    EXPECT_EQ(row(kPicked), picked) << "the picked consignment is untouched";
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    // When its row is gone the list moves to the remaining demo dispatch, and the transport cursor
    // has to move along with it, otherwise a next action would pair the wrong rows.
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "OBB-2022-1202");
    EXPECT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("pozicija"))->toText().trimmed()), "OBB-2022-1202") << "with its own row";
}

TEST_P(PojposDispatchWindowTest, TheDispatchNotePrintsTheCurrentConsignmentWithItsTransport)
{
    // The recorder has to be in place before F2 is pressed, since `offered` is filled at that
    // moment.
    recordOfferedPrintForms();
    open("pojpos_iz");
    key(grid(), Qt::Key_F2);
    EXPECT_EQ(str(offered), "POJEDOTPREMNICA");
    EXPECT_EQ(column(QStringLiteral("SELECT rptfile FROM obl_obr WHERE id_obr = 'POJEDOTPREMNICA'")), "pojedotpremnica");
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("POJEDOTPREMNICA")));
    EXPECT_EQ(cursor("czbirptvdok1"), nullptr) << "no print data of its own";

    useDemoCompany();
    // "NEXT 1" limits the print to one row starting at the current one, so the note covers the
    // dispatch the list stands on.
    const QString text = printed("pojedotpremnica", QStringLiteral("pojpos_z"), QStringLiteral("NEXT 1"));
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Otpremnica pošiljke", "OBB-2022-1202", "09.01.2023",
                             "Prijevozništvo Babić j.d.o.o.", "KR-415-BB / KR-22-PP", "Gorenje d.o.o.", "Velenje", "Konzum plus d.o.o.",
                             "62226620908", "Intereuropa d.o.o.", "FCA Graz", "Kućanski aparati", "4 palete", "620,00", "6.200,00",
                             "EUR", "Ukupno otpremljeno", "01007/IZV/ 15/2023", "Predao", "Vozač", "Preuzeo", "Potpis"})
        EXPECT_NE(text.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(text);
    EXPECT_TRUE(doc->closeprintdata(QStringLiteral("POJEDOTPREMNICA")));
}

// Tests written with TEST_P run only when their suite is given its parameters; here that is the
// database engine, which GetParam() returns.
DBTEST_ON_BOTH_ENGINES(PojposDispatchWindowTest);

} // namespace
