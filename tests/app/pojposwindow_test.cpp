// The received single consignments in the main window's work area, once per engine, over the
// demo rows of the code lists and of the shipments (three stored consignments with their own
// transport rows, the demo scheme UVOZ-STD), driven by keys as the window system delivers them:
// a new consignment with its own transport row, the field rules, the save that copies and
// stamps both rows in one transaction, a write conflict, a revert, the delete, the scheme's cost
// lines and the VAT document printed to PDF.

#include "consignmentwindowtestsupport.h"

#include "contracts/contracts.h"

#include <cmath>

namespace {

using engine::Value;

// Drives four windows over the same two tables: the received consignments, the air-waybill ones,
// the window listing every kind, and the position calculation that looks consignments up. A
// consignment row (pojpos_z) and its transport row (zbpos_z) are linked by uq_iduzbpos for arrival
// and uq_idizbpos for dispatch, and most tests check that an action treats the two as one unit.
// The tests type through boxes or write to a cursor, save with Ctrl+W, and then query the
// database. Failures are produced through the second connection `other` or through a statement
// hook.
class PojposWindowTest : public ConsignmentWindowTest {};

// Follows a new entry through its two pages. Values typed on the transport page flow into the
// consignment and the consignment's figures flow back at the save, so several fields are
// deliberately given a value that the save has to replace.
TEST_P(PojposWindowTest, ANewConsignmentGetsItsOwnTransportRowTheRulesAndOneSave)
{
    open();
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Prijem pojedinačnih pošiljki - pregled"));
    EXPECT_EQ(grid()->model()->rowCount(), 3) << "the demo consignments";
    EXPECT_EQ(cursor("pojpos_z")->heldCount(), 3) << "only they are read from the table";

    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("* Prijem pojedinačnih pošiljki - unos/izmjena"));
    EXPECT_EQ(shown("prijavljeno_posiljki"), "1");
    EXPECT_EQ(shown("pristiglo_posiljki"), "1");
    engine::Cursor *transport = cursor("zbpos_z");
    engine::Cursor *consignment = cursor("pojpos_z");
    ASSERT_FALSE(transport->eof());
    // The link exists before anything is saved, so both rows can be written in one transaction
    // without a second update. The texts are compared as std::string so that a failure prints them
    // readably.
    EXPECT_EQ(consignment->value(QStringLiteral("uq_iduzbpos"))->toText().toStdString(),
              transport->value(QStringLiteral("uq_id"))->toText().toStdString())
        << "linked from the start";
    EXPECT_TRUE(transport->value(QStringLiteral("uq_id"))->toText().startsWith(QStringLiteral("01")))
        << "a branch key of this database";

    // The position fills the consignment number; the foreign forwarder's id its first four places.
    page(0);
    enter("pozicija", QStringLiteral("OBB-2024-0001"));
    EXPECT_EQ(shown("id_pojpos"), "OBB-2024-0001");
    // The id takes the first four places of the position, padded with blanks: "OBB-2024-0001"
    // loses "OBB-" and gets "DB  ". Without the padding the rest would slide to the left and the
    // number would lose its fixed layout.
    enter("inosped_id", QStringLiteral("DB"));
    EXPECT_EQ(shown("pozicija"), "DB  2024-0001") << "a short id brings its blanks";
    EXPECT_EQ(shown("id_pojpos"), "DB  2024-0001");
    EXPECT_NE(transport->value(QStringLiteral("inosped_tx"))->toText().indexOf(QStringLiteral("NAZIV=DB Schenker")), -1);
    // Office and date into the border control number; the running number right-aligned.
    enter("ci_granica_id", QStringLiteral("01007"));
    enter("ci_gr_datum", QStringLiteral("05012024"));
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText()), "01007/   /      /2024");
    // The control number has fixed parts of 5, 3, 6 and 4 places with slashes between them. The
    // typed text has no slashes: 01007, ABC, "12    " and 2024. The third part is then moved to
    // the right of its six places.
    enter("ci_gr_kontbr", QStringLiteral("01007ABC12    2024"));
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText()), "01007/ABC/    12/2024");
    enter("ci_gr_datum", QString());
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText()), "01007/ABC/    12/    ")
        << "a cleared date leaves four blanks";
    // Only the office and the date of the declaration are entered. The stored consignment is
    // expected to have the control number made from them, with the two middle parts blank: "01007/
    // /      /2024".
    enter("ci_prijave_id", QStringLiteral("01007"));
    enter("ci_pr_datum", QStringLiteral("06012024"));
    enter("vozilo_regbr", QStringLiteral("ZG-1234-AB"));
    // Typed on the transport page: replaced by the consignment's figures at save.
    enter("pristiglo_koleta", QStringLiteral("99"));
    // Both tables have a sklbrutto with a box of its own, so the alias in front says which one is
    // meant.
    enter("zbpos_z.sklbrutto", QStringLiteral("1"));

    // The importer brings the consignee and his own forwarder, each with a snapshot.
    page(1);
    // The importer rule fills two other parties. They are not typed in this test, so what the
    // boxes and the stored row show for them comes from the rule.
    enter("id_uvoz", QStringLiteral("PODRAVKA"));
    EXPECT_EQ(shown("id_koris"), "PODRAVKA");
    EXPECT_EQ(shown("id_otpr"), "INTEREUROPA_ZG");
    enter("brkoleta", QStringLiteral("12"));
    enter("brutto", QStringLiteral("1840,5"));
    enter("pojpos_z.sklbrutto", QStringLiteral("1800"));
    main->mdiArea()->activeSubWindow()->resize(980, 640);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/pojpos-roba-%1.png").arg(QString::fromStdString(GetParam()))));

    // Ctrl+W works from whichever box has the focus. The box being left has its typing taken over
    // as part of the save.
    key(box("brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window("frmBrowse")->isVisible());
    EXPECT_EQ(messages, QStringList());
    // The condition begins with a bare column name so that it can be used alone or behind "p." in
    // the joins below.
    const QString saved = QStringLiteral("id_pojpos = 'DB  2024-0001'");
    ASSERT_EQ(count("pojpos_z", saved), "1");
    EXPECT_EQ(column(QStringLiteral("SELECT item_id || '/' || oper_id || '/' || id_koris || '/' || id_otpr || '/' || ci_pr_kontbr || '/' || "
                                    "vozilo_regbr FROM pojpos_z WHERE ") + saved),
              "POJPOS/ULAZ/PODRAVKA/INTEREUROPA_ZG/01007/   /      /2024/ZG-1234-AB");
    EXPECT_NE(column(QStringLiteral("SELECT tx_otpr FROM pojpos_z WHERE ") + saved).find("NAZIV=Intereuropa d.o.o."), std::string::npos);
    // The transport row is reached through the stored link, which checks the link as well. It
    // carries the consignment's number as its own id and 12 packages in place of the typed 99.
    EXPECT_EQ(column(QStringLiteral("SELECT z.item_id || '/' || z.oper_id || '/' || z.zbirpos_id || '/' || z.pristiglo_koleta || '/' || "
                                    "z.pristiglo_posiljki FROM zbpos_z z, pojpos_z p WHERE p.uq_iduzbpos = z.uq_id AND p.") + saved),
              "POJPOS/ULAZ/DB  2024-0001/12/1");
    // The weights are read as numbers and not as formatted text. 1840.5 was typed on the
    // consignment page only, and 1800 has to replace the 1 typed on the transport page.
    const auto weights = conn.query(QStringLiteral("SELECT z.pristiglo_brutto, z.sklbrutto, p.oper_sign, z.oper_sign FROM zbpos_z z, pojpos_z p "
                                                   "WHERE p.uq_iduzbpos = z.uq_id AND p.") + saved);
    ASSERT_TRUE(weights && weights->rows.size() == 1);
    EXPECT_EQ(weights->rows[0][0].toNumber(), 1840.5);
    EXPECT_EQ(weights->rows[0][1].toNumber(), 1800);
    EXPECT_EQ(weights->rows[0][2].toNumber(), 1);
    EXPECT_EQ(weights->rows[0][3].toNumber(), 1);
    // Three demo transport rows and the new one. A second transport row for the same consignment
    // would show up here.
    EXPECT_EQ(count("zbpos_z"), "4");
    EXPECT_EQ(grid()->model()->rowCount(), 4);
}

// The save writes the consignment and copies its gross into the transport row. Changing that same
// field from another connection makes the second write clash, so the test shows what happens to
// the first.
TEST_P(PojposWindowTest, AWriteConflictOnTheTransportRowRollsBothBackAndKeepsTheTyping)
{
    open();
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    // The key is taken while the entry stands on the row, so the other connection changes exactly
    // the transport row that this save is going to write.
    const Value transportKey = *cursor("zbpos_z")->value(QStringLiteral("uq_id"));
    page(1);
    enter("brutto", QStringLiteral("2222"));
    // Another workstation changes the transport row's arrived weight meanwhile, which this save
    // writes too.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE zbpos_z SET pristiglo_brutto = 5 WHERE uq_id = ?"), {transportKey}));
    // The transport row no longer holds the weight that was read when the entry was opened. The
    // save must notice this and not overwrite the other workstation's 5.
    key(box("brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window("frmData")->isVisible()) << "the entry form stays";
    EXPECT_FALSE(messages.isEmpty()) << "the user is told";
    EXPECT_EQ(shown("brutto"), "2222");
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE uq_iduzbpos = '0100000001'")), "1840,50") << "the consignment rolled back";
    // The two stored values together prove the outcome: the consignment still has its old 1840,50
    // and the transport row has the other user's 5, so nothing of the 2222 reached the database.
    EXPECT_EQ(column(QStringLiteral("SELECT pristiglo_brutto FROM zbpos_z WHERE uq_id = '0100000001'")), "5,00");
    EXPECT_TRUE(cursor("pojpos_z")->hasPendingChanges()) << "the rows still pending";

    // Reverted, the user sees the stored row again.
    escDiscarding(box("brutto"));
    EXPECT_TRUE(window("frmBrowse")->isVisible());
    // After the revert no pending row may remain. One left behind would be written by the next
    // save of something else.
    EXPECT_FALSE(cursor("pojpos_z")->hasPendingChanges());
}

// Giving up a new entry has to remove two unsaved rows, and deleting a stored consignment has to
// remove two stored ones. The delete is tried three times: declined, failing on the server, and
// successful.
TEST_P(PojposWindowTest, ANewConsignmentRevertedLeavesNoRowAndADeleteTakesBothOrNeither)
{
    open();
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    enter("pozicija", QStringLiteral("NE-SPREMATI"));
    escDiscarding(box("pozicija"));
    EXPECT_TRUE(window("frmBrowse")->isVisible());
    // The counts are those of the tables, the grid's count that of the list, and the pending flags
    // cover both cursors. A half-reverted entry would differ in one of them.
    EXPECT_EQ(count("pojpos_z"), "3");
    EXPECT_EQ(count("zbpos_z"), "3");
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_FALSE(cursor("pojpos_z")->hasPendingChanges() || cursor("zbpos_z")->hasPendingChanges());

    focus(grid());
    const QString question = QStringLiteral("Želite obrisati podatak ?");
    answer = 7;
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(count("pojpos_z"), "3");

    // The consignment's own delete fails on the server: its transport row stays too.
    answer = 6;
    // Only the consignment's DELETE is refused, while one for the transport row would go through.
    // With both counts still at 3, the two deletes are shown to depend on each other.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("DELETE FROM pojpos_z")); });
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    conn.setStatementHook({});
    EXPECT_EQ(count("pojpos_z"), "3");
    EXPECT_EQ(count("zbpos_z"), "3");

    // The answer is still 6, so the same key now completes the delete that failed before. The rows
    // must not be left marked in a way that blocks the repetition.
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count("pojpos_z"), "2");
    EXPECT_EQ(count("zbpos_z"), "2");
    EXPECT_EQ(count("zbpos_z", QStringLiteral("uq_id = '0100000001'")), "0") << "the first consignment's own transport row went with it";
    EXPECT_EQ(grid()->model()->rowCount(), 2);
}

// An unknown partner is not rejected while typing. The text stays, turns red and blocks the save
// until it is corrected. The rule that fills the consignee must wait for a valid importer,
// otherwise it would spread the wrong id.
TEST_P(PojposWindowTest, APartnerTheListDoesNotHoldTurnsRedAndRefusesTheSaveKeepingTheTyping)
{
    open();
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    enter("pozicija", QStringLiteral("OBB-2024-0099"));
    page(1);
    enter("id_uvoz", QStringLiteral("NEPOSTOJI"));
    EXPECT_EQ(box("id_uvoz")->textColour(), QColor(Qt::red));
    EXPECT_EQ(shown("id_koris"), "") << "the rule runs only for a value that passed";
    // The refusal has to come before anything is written: both tables keep their three rows, and
    // what was typed on either page is still there.
    key(box("id_uvoz"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window("frmData")->isVisible()) << "the save is refused";
    EXPECT_EQ(count("pojpos_z"), "3");
    EXPECT_EQ(count("zbpos_z"), "3");
    EXPECT_EQ(shown("id_uvoz"), "NEPOSTOJI");
    EXPECT_EQ(shown("id_pojpos"), "OBB-2024-0099");

    enter("id_uvoz", QStringLiteral("PODRAVKA"));
    key(box("id_uvoz"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window("frmBrowse")->isVisible());
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = 'OBB-2024-0099' AND id_uvoz = 'PODRAVKA'")), "1");
    // The transport row of the corrected entry carries the consignment's number, which shows that
    // the refused attempt did not stop the copying at the later save.
    EXPECT_EQ(count("zbpos_z", QStringLiteral("zbirpos_id = 'OBB-2024-0099'")), "1");
}

// Without the contract, item 6 has its base amount of 300. The contract replaces that by 100 EUR,
// and with no rate there is no amount in kuna to put in its place. The expected 0 therefore
// differs from both the base amount and the unconverted price.
TEST_P(PojposWindowTest, AContractLineWithoutItsRateListIsZeroAndOneNoticeNamesTheList)
{
    // The importer's EUR contract prices service 6 at 100 EUR; without rate lists that price
    // cannot be turned into kuna.
    run(QStringLiteral("INSERT INTO ugo_zagl (uq_id, item_id, oper_sign, ozn_ugo, id_kupca, cid_val, nid_val) "
                       "VALUES (9001, 'SPEDUGOIZL', 1, 'UG-EUR', 'PODRAVKA', 'EUR', '978')"));
    run(QStringLiteral("INSERT INTO ugo_sta (uq_id, id_parent, tekst) VALUES (9001, 9001, 'Carinjenje')"));
    run(QStringLiteral("INSERT INTO ugo_col (uq_id, id_parent, col_index, col_name, sifra, sel_rules) "
                       "VALUES (9001, 9001, '01', 'ZONA01', '6', '.T.')"));
    run(QStringLiteral("INSERT INTO ugo_val (uq_id, id_parent, iznos01) VALUES (9001, 9001, 100)"));
    run(QStringLiteral("INSERT INTO ugo_row (uq_id, id_parent, sel_rules, calc_formula) VALUES (9001, 9001, '.T.', '#IZNOS#')"));
    // Removes the rate lists of the demo rows before the window opens, so that no list for EUR can
    // be found.
    run(QStringLiteral("DELETE FROM teclist"));
    open();
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(2);
    NoticeLog notices;
    {
        // Notices are collected only while the scheme is entered; at the closing brace the
        // previous sink is back. `notices` is declared outside the block because it is read
        // afterwards and has to outlive the sink that points to it.
        const base::ScopedNoticeSink sink(&notices);
        enter("id_schobr", QStringLiteral("UVOZ-STD"));
    }
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("msg:Nema tečajne liste za: EUR (29.12.2022). Te stavke nisu preračunate.")})
        << "one notice after the expansion";
    engine::Cursor *lines = cursor("pojpos_obracun");
    QStringList amounts;
    // The five amounts stay in the scheme's order. Only the third one is affected by the missing
    // rate, so the other items must be priced as usual.
    for (int r = 1; r <= lines->heldCount(); ++r) amounts << QString::number(lines->valueAt(r, 1).toNumber());
    EXPECT_EQ(str(amounts.join(QLatin1Char(' '))), "150 60 0 80 200") << "the contract's line 0, never its EUR price as kuna";
}

// The cell of 100 EUR at a rate of 7,5 gives 750. The second formula gives 0 - 100 / 4 = -25 EUR,
// which is -187.5 in kuna. The third gives 750000000000000, more than the amount field can hold,
// so that item is left out and reported, and four items remain.
TEST_P(PojposWindowTest, AContractPriceIsConvertedByTheNewestListHoldingItsCurrencyWhateverItsSignOrLeftOutWhenTooWide)
{
    // The importer's EUR contract prices service 6 by its formula over a cell of 100 EUR. The
    // HNB list of 01.12.2022 holds EUR at 7,5; another bank's newer list of 28.12.2022 does not.
    run(QStringLiteral("INSERT INTO ugo_zagl (uq_id, item_id, oper_sign, ozn_ugo, id_kupca, cid_val, nid_val) "
                       "VALUES (9001, 'SPEDUGOIZL', 1, 'UG-EUR', 'PODRAVKA', 'EUR', '978')"));
    run(QStringLiteral("INSERT INTO ugo_sta (uq_id, id_parent, tekst) VALUES (9001, 9001, 'Carinjenje')"));
    run(QStringLiteral("INSERT INTO ugo_col (uq_id, id_parent, col_index, col_name, sifra, sel_rules) "
                       "VALUES (9001, 9001, '01', 'ZONA01', '6', '.T.')"));
    run(QStringLiteral("INSERT INTO ugo_val (uq_id, id_parent, iznos01) VALUES (9001, 9001, 100)"));
    run(QStringLiteral("INSERT INTO ugo_row (uq_id, id_parent, sel_rules, calc_formula) VALUES (9001, 9001, '.T.', '#IZNOS#')"));
    // Both rate tables are emptied so that the two lists inserted below are the only ones to
    // choose from.
    run(QStringLiteral("DELETE FROM tecaji"));
    run(QStringLiteral("DELETE FROM teclist"));
    run(QStringLiteral("INSERT INTO teclist (uq_id, id_banke, brliste, datum, nid_val, cid_val) VALUES (9001, 'HNB', '1', ?, '191', 'HRK')"),
        {Value::date(QDate(2022, 12, 1))});
    run(QStringLiteral("INSERT INTO tecaji (uq_id, id_liste, nid_val, cid_val, jedinica, stecaj) VALUES (9001, 9001, '978', 'EUR', 1, 7.5)"));
    // This list is newer than the one with EUR but holds only USD. Taking simply the newest list
    // would find no EUR rate, so the choice must skip it and go back to the list of 01.12.2022.
    run(QStringLiteral("INSERT INTO teclist (uq_id, id_banke, brliste, datum, nid_val, cid_val) VALUES (9002, 'PBZ', '2', ?, '191', 'HRK')"),
        {Value::date(QDate(2022, 12, 28))});
    run(QStringLiteral("INSERT INTO tecaji (uq_id, id_liste, nid_val, cid_val, jedinica, stecaj) VALUES (9002, 9002, '840', 'USD', 1, 6.8)"));
    open();
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(2);
    // The cases run in one open entry, one after the other. Each of them replaces the cost rows
    // the previous one left.
    struct Case {
        const char *formula;
        const char *amounts; ///< the cost lines' amounts as the list holds them
        QStringList notices;
    } const cases[] = {
        {"#IZNOS#", "150 60 750 80 200", {}},
        {"0 - #IZNOS# / 4", "150 60 -187.5 80 200", {}},
        {"#IZNOS# * 1000000000000", "150 60 80 200",
         {QStringLiteral("msg:Iznos 750000000000000,00 stavke 6 ne stane u polje iznosa: stavka nije u obračunu.")}},
    };
    NoticeLog notices;
    // setNoticeSink returns the sink it replaces, and the destructor puts that one back however
    // the test ends. `sink` is declared after `notices` and so is destroyed first, which means
    // that the log is no longer in use when it goes.
    struct Sink {
        base::NoticeSink *previous;
        ~Sink() { base::setNoticeSink(previous); }
    } sink{base::setNoticeSink(&notices)};
    engine::Cursor *lines = cursor("pojpos_obracun");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        // The formula is changed in the table while the window is open. Since each case gets its
        // own result, entering the scheme has to read the contract again.
        run(QStringLiteral("UPDATE ugo_row SET calc_formula = ? WHERE uq_id = 9001"), {Value::text(QString::fromLatin1(c.formula))});
        notices.log.clear();
        // The same scheme is typed again in every case. Entering it has to expand it anew even
        // though the value in the box does not change.
        enter("id_schobr", QStringLiteral("UVOZ-STD"));
        EXPECT_EQ(notices.log, c.notices);
        QStringList amounts;
        // Goes through the rows that are visible, so an item that was left out does not appear as
        // an amount.
        for (int r : lines->visibleRows()) amounts << QString::number(lines->valueAt(r, 1).toNumber());
        EXPECT_EQ(str(amounts.join(QLatin1Char(' '))), c.amounts);
    }
    // The save stores the lines that stayed.
    key(box("id_schobr"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList());
    // The memo holds one entry per cost row, each ended by a carriage return. The text after the
    // last one is empty, and skipping empty parts keeps it from being counted as a fifth row.
    const QString stored = QString::fromStdString(column(QStringLiteral("SELECT obracun FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'")));
    EXPECT_EQ(stored.split(QLatin1Char('\r'), Qt::SkipEmptyParts).size(), 4) << str(stored);
}

// The rule against negative values applies to what is typed, not to what is stored. Five boxes are
// tried one by one and refused, and then the entry is saved with a negative lade_m that had been
// in the table from the start.
TEST_P(PojposWindowTest, ATypedNegativeQuantityTurnsItsBoxRedAndRefusesTheSaveAStoredOneIsKept)
{
    // Written before the window opens, so the entry reads -5 as a stored value and not as a typed
    // one.
    run(QStringLiteral("UPDATE pojpos_z SET lade_m = -5 WHERE id_pojpos = 'OBB-2022-1201'"));
    open();
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(1);
    EXPECT_EQ(shown("lade_m"), "-5,00") << "a stored negative value is shown as it is";
    const std::string before = column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'"));
    for (const char *field : {"brutto", "pojpos_z.sklbrutto", "brkoleta", "volumen", "obr_kg"}) {
        SCOPED_TRACE(field);
        // The refusal names the field without its table and in capitals: "pojpos_z.sklbrutto"
        // becomes "SKLBRUTTO" and "brutto" becomes "BRUTTO".
        const QString name = QString::fromLatin1(field).section(QLatin1Char('.'), -1).toUpper();
        // The shown text is kept so that the field can be put back at the end of the round.
        // Otherwise the next field's save would be refused because of this one.
        const std::string was = shown(field);
        enter(field, QStringLiteral("-200"));
        EXPECT_EQ(box(field)->textColour(), QColor(Qt::red));
        EXPECT_EQ(str(box(field)->valuerefusal()), str(name + QStringLiteral(": Vrijednost ne smije biti negativna.")));
        EXPECT_EQ(box(field)->value().toNumber(), -200) << "the typing is kept: " << shown(field);
        messages.clear();
        // The save is tried for each field, and the message must be exactly one, naming this
        // field. That also shows that the fields tried earlier are accepted again.
        key(box(field), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Podaci nisu spremljeni: %1: Vrijednost ne smije biti negativna.").arg(name)});
        EXPECT_TRUE(window("frmData")->isVisible()) << "still editing";
        // The shown text has dots between thousands, which are taken out before it is typed again:
        // "1.840,50" is entered as "1840,50".
        enter(field, QString::fromStdString(was).remove(QLatin1Char('.')));
    }
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'")), before);
    // Zero is no negative value; the stored negative one saves unchanged beside it.
    enter("volumen", QStringLiteral("0"));
    // The last refusal is still in the list, and the save that follows is expected to add nothing
    // to it.
    messages.clear();
    key(box("volumen"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(column(QStringLiteral("SELECT lade_m FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'")), "-5,00");
}

// Two windows take part: the calculation with the box that asks, and the consignments' window
// opened by F5 to answer. The row is chosen below the first one, so that handing back merely the
// first row would be noticed.
TEST_P(PojposWindowTest, TheConsignmentLookupHandsBackTheRowEnterChooses)
{
    addAirWaybillRows();
    contracts::registerContractWindows(); // the position calculation, whose box looks consignments up
    open("obracun_z");
    // The helpers work on the window in `doc`, which is set to the lookup further down. This copy
    // is what tells the two windows apart.
    forms::xfrmsetdatastd *calculation = doc;
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    forms::DataEntryBox *position = box("ozn_pos");
    ASSERT_NE(position, nullptr);
    focus(position);
    key(position, Qt::Key_F5);
    QApplication::processEvents();
    // The consignments' window in lookup mode, standing on the first row.
    forms::xfrmsetdatastd *consignments = nullptr;
    // Goes through the open subwindows and takes the form set whose owner is not the calculation.
    // A subwindow holding something else fails one of the casts and is passed over.
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
        if (auto *w = qobject_cast<forms::StandardFormWidget *>(sub->widget()))
            if (auto *form = qobject_cast<forms::DataFormsetForm *>(&w->form()); form && &form->owner() != calculation)
                consignments = &form->owner();
    ASSERT_NE(consignments, nullptr) << str(messages.join(QLatin1Char('|')));
    // From here on grid() and cursor() mean the lookup window. The calculation's box is still
    // reached through `position`, which was fetched before.
    doc = consignments;
    focus(grid());
    engine::Cursor *list = cursor("pojpos_z");
    // The number of steps is limited, so a missing row ends in the assertion below and not in an
    // endless loop.
    for (int i = 0; i < 8 && list->value(QStringLiteral("id_pojpos"))->toText().trimmed() != QLatin1String("OBB-2022-1202"); ++i)
        key(grid(), Qt::Key_Down);
    ASSERT_EQ(str(list->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "OBB-2022-1202");
    key(grid(), Qt::Key_Return);
    QApplication::processEvents();
    // The text is read from the calculation's own box, so the value has to have travelled back
    // across the two windows.
    EXPECT_EQ(str(position->text().trimmed()), "OBB-2022-1202") << "the row chosen, handed back";
}

// Of the five rows entered, 50 has no currency and the last EUR row has no amount, so both are
// dropped at the save. The first row kept is 100 USD, which makes USD the currency of the total:
// 100 + 0.5 = 100.5, with the 200 EUR stored but not added.
TEST_P(PojposWindowTest, TheGoodsValueKeepsItsFilledRowsAndTotalsTheFirstKeptRowsCurrency)
{
    open();
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(1);
    auto *goods = window("frmData")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_fakvripos"));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->model()->rowCount(), 1) << "read from the stored memo";
    // The list as typed: a first row without a currency, two currencies, a row of nothing.
    engine::Cursor *rows = cursor("pojpos_fakvripos");
    // The row read from the memo has to go first. If it stayed, it would be the first kept row and
    // decide the currency.
    rows->zap();
    for (auto [amount, cid] : {std::pair{50.0, ""}, std::pair{100.0, "USD"}, std::pair{200.0, "EUR"}, std::pair{0.5, "USD"},
                               std::pair{0.0, "EUR"}}) {
        // append() makes the new row the current one, and the two replace() calls then write into
        // it.
        ASSERT_TRUE(rows->append());
        rows->replace(QStringLiteral("fakvri"), Value::number(amount));
        rows->replace(QStringLiteral("cid_val"), Value::text(QString::fromLatin1(cid)));
    }
    enter("brkoleta", QStringLiteral("13"));
    key(box("brkoleta"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(window("frmBrowse")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    const auto stored = conn.query(QStringLiteral("SELECT fakvripos, vrijednost, cid_val FROM pojpos_z WHERE uq_id = '0100000001'"));
    ASSERT_TRUE(stored && stored->rows.size() == 1);
    // The memo keeps the order of the rows. Each amount is right-aligned in 12 places with a
    // decimal comma, followed by the currency and a carriage return. The two dropped rows leave no
    // trace.
    EXPECT_EQ(str(stored->rows[0][0].toText()), "      100,00/USD/\r      200,00/EUR/\r        0,50/USD/\r");
    EXPECT_EQ(stored->rows[0][1].toNumber(), 100.5) << "the kept rows in the first kept row's currency";
    EXPECT_EQ(str(stored->rows[0][2].toText().trimmed()), "USD");
}

// A tick set directly in the grid does not pass through a data-entry box, so the grid itself has
// to mark the entry as changed. The mark is the "* " before the caption, and refusing to close
// depends on the same knowledge. The test ends with a tick that is given up, to show the opposite
// way out.
TEST_P(PojposWindowTest, ACostLineTickedInPlaceMarksTheEntryChangedSoTheWindowDoesNotCloseOverIt)
{
    open();
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    // The caption is kept without its mark, so that the same text with "* " in front can be
    // expected after the tick and without it after the save.
    const QString caption = window("frmData")->windowTitle();
    ASSERT_FALSE(caption.startsWith(QStringLiteral("* ")));
    page(2);
    auto *costs = window("frmData")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_obracun"));
    ASSERT_NE(costs, nullptr);
    engine::Cursor *lines = cursor("pojpos_obracun");
    ASSERT_GE(lines->heldCount(), 1);
    // The demo value itself does not matter. Every later expectation is the opposite of what was
    // found here.
    const bool wasFixed = lines->valueAt(1, 9).toBool();
    QMdiSubWindow *sub = nullptr;
    // The subwindow around the form is needed because closing it is what the close box does. The
    // form's own widget would not go through the same path.
    for (QMdiSubWindow *s : main->mdiArea()->subWindowList())
        if (s->widget() == window("frmData")) sub = s;
    ASSERT_NE(sub, nullptr);

    // "Fiksno" is a plain check box cell, ticked by the space bar: no data-entry box marks it.
    costs->setFocus();
    // Row 0 of the model is row 1 of the cursor, while the columns have the same number in both.
    // The space key then acts on the current cell.
    costs->setCurrentIndex(costs->model()->index(0, 9));
    key(costs, Qt::Key_Space);
    ASSERT_EQ(lines->valueAt(1, 9).toBool(), !wasFixed);
    EXPECT_EQ(str(window("frmData")->windowTitle()), str(QStringLiteral("* ") + caption)) << "the window holds a change";
    messages.clear();
    sub->close();
    QApplication::processEvents();
    // The pointer is checked before it is used, since a window that did close might no longer be
    // there.
    EXPECT_TRUE(window("frmData") && window("frmData")->isVisible()) << "the close box does not drop the tick";
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QStringLiteral("nisu spremljeni"))) << str(messages.join(QLatin1Char('|')));
    ASSERT_EQ(lines->valueAt(1, 9).toBool(), !wasFixed);
    key(costs, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(window("frmBrowse")->isVisible()) << str(messages.join(QLatin1Char('|')));
    // The tick is the last cell of a cost entry, so the first entry of the memo must end in
    // "/.T./" or "/.F./", the opposite of the value before.
    const QString stored = QString::fromStdString(column(QStringLiteral("SELECT obracun FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'")));
    EXPECT_TRUE(stored.section(QLatin1Char('\r'), 0, 0).trimmed().endsWith(wasFixed ? QStringLiteral("/.F./") : QStringLiteral("/.T./"),
                                                                          Qt::CaseInsensitive))
        << str(stored.left(200));

    // Opening the entry again and ticking back, then giving it up with Esc, leaves the stored tick.
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    EXPECT_EQ(str(window("frmData")->windowTitle()), str(caption)) << "the save took the mark away";
    page(2);
    costs->setFocus();
    costs->setCurrentIndex(costs->model()->index(0, 9));
    key(costs, Qt::Key_Space);
    EXPECT_EQ(str(window("frmData")->windowTitle()), str(QStringLiteral("* ") + caption));
    // Esc gives up the second tick. The memo is compared whole with the text stored by the save,
    // so neither the tick nor another cost cell may have been written.
    key(costs, Qt::Key_Escape);
    ASSERT_TRUE(window("frmBrowse")->isVisible());
    EXPECT_EQ(QString::fromStdString(column(QStringLiteral("SELECT obracun FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'"))), stored);
}

// Takes the costs from the scheme through the save and into the printed document, so the amounts
// checked in the grid are the ones the VAT figures are made from. Afterwards the second form
// offered for this window is printed for another consignment.
TEST_P(PojposWindowTest, TheSchemeReplacesTheCostLinesAndTheVatDocumentPrintsThem)
{
    QString asked;
    // A recorder takes the place of the print manager. Of the parameters handed over by F2 it
    // keeps the one with the list of forms, whose names are separated by semicolons.
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked = row.value.toText();
    });
    open();
    key(grid(), Qt::Key_F2);
    EXPECT_EQ(str(asked), "POJEDOBAVPRIS;POJEDPTVDOK");

    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(2);
    auto *costs = window("frmData")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_obracun"));
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(costs->model()->rowCount(), 5) << "read from the stored memo";
    // A typed line goes when the scheme is entered, even the same scheme again.
    engine::Cursor *lines = cursor("pojpos_obracun");
    // Adds a sixth cost row by hand. After the scheme is entered again there must be five, so the
    // scheme replaces the list and does not add to it.
    ASSERT_TRUE(lines->append());
    lines->replace(QStringLiteral("sifra"), Value::text(QStringLiteral("25")));
    lines->replace(QStringLiteral("iznbp"), Value::number(999));
    enter("id_schobr", QStringLiteral("UVOZ-STD"));
    EXPECT_EQ(costs->model()->rowCount(), 5);
    QStringList amounts;
    for (int r = 1; r <= lines->heldCount(); ++r) amounts << QString::number(lines->valueAt(r, 1).toNumber());
    EXPECT_EQ(str(amounts.join(QLatin1Char(' '))), "150 60 300 80 200") << "no contract for line 6: its base amount";
    // A code shows whole ("5", not cut to "5 …" by the blanks of its field); "Fiksno" is a check
    // box, ticked by the space bar, never the text ".T.".
    EXPECT_EQ(str(costs->model()->data(costs->model()->index(0, 0)).toString()), "5");
    const QModelIndex fixed = costs->model()->index(0, 9);
    // The model gives no display value for this column and answers only for the check state. A
    // text here would be painted next to the box.
    EXPECT_FALSE(costs->model()->data(fixed).isValid()) << "no text in the check box column";
    const bool wasFixed = lines->valueAt(1, 9).toBool();
    EXPECT_EQ(costs->model()->data(fixed, Qt::CheckStateRole).toInt(), wasFixed ? Qt::Checked : Qt::Unchecked);
    costs->setFocus();
    costs->setCurrentIndex(fixed);
    key(costs, Qt::Key_Space);
    EXPECT_EQ(lines->valueAt(1, 9).toBool(), !wasFixed) << "ticked in place";
    EXPECT_EQ(costs->model()->data(fixed, Qt::CheckStateRole).toInt(), wasFixed ? Qt::Unchecked : Qt::Checked);
    key(box("id_schobr"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(window("frmBrowse")->isVisible());
    const QString storedCosts = QString::fromStdString(column(QStringLiteral("SELECT obracun FROM pojpos_z WHERE id_pojpos = 'OBB-2022-1201'")));
    EXPECT_TRUE(storedCosts.section(QLatin1Char('\r'), 0, 0).trimmed().endsWith(wasFixed ? QStringLiteral("/.F./") : QStringLiteral("/.T./"),
                                                                              Qt::CaseInsensitive))
        << str(storedCosts.left(200));

    // The VAT document of the current consignment, as the print manager asks for it.
    useDemoCompany();
    // Prepares the cursor the report prints from, so it has to come before printed(). The matching
    // closeprintdata() removes the cursor again.
    ASSERT_TRUE(doc->openprintdata(QStringLiteral("POJEDPTVDOK")));
    engine::Cursor *data = cursor("czbirptvdok1");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->visibleCount(), 1);
    // The first item of 150 is taxed at 25 percent, which gives 37.5.
    EXPECT_EQ(data->value(QStringLiteral("pdv_5"))->toNumber(), 37.5);
    EXPECT_EQ(data->value(QStringLiteral("pdv_19_2"))->toNumber(), 0) << "the exempt service";
    // The base amounts add up: 150 + 60 + 300 + 80 + 200 = 790. The last 200 is exempt, so the tax
    // is 25 percent of 590, which is 147.5, and the document's total is 937.5. The printed text is
    // searched for these figures.
    EXPECT_EQ(data->value(QStringLiteral("sumizn_2"))->toNumber(), 790);

    const QString text = printed("pojedptvdok", shipments::kVatPrintAlias);
    for (const char *want : {"Demo Špedicija d.o.o.", "69583062411", "OBB-2022-1201", "Podravka", "Intereuropa", "150,00", "37,50",
                             "187,50", "200,00", "790,00", "147,50", "937,50", "29.12.2022", "Potpis"})
        EXPECT_NE(text.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(text);
    EXPECT_TRUE(doc->closeprintdata(QStringLiteral("POJEDPTVDOK")));
    EXPECT_EQ(cursor("czbirptvdok1"), nullptr);

    // The arrival notice prints the current consignment from the open tables, and only it.
    key(grid(), Qt::Key_Down);
    // The list has moved to the second consignment. This form needs no cursor of its own, so none
    // may appear, and the printing reads pojpos_z directly from the current row on.
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("POJEDOBAVPRIS")));
    EXPECT_EQ(cursor("czbirptvdok1"), nullptr) << "no prepared data";
    const QString notice = printed("pojedobavpris", QStringLiteral("pojpos_z"), QStringLiteral("NEXT 1"));
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Obavijest o prispijeću pošiljke", "OBB-2022-1202", "Konzum",
                             "Gorenje", "Kućanski aparati", "620,00", "5.400,00", "EUR", "274/2022", "30.12.2022", "Potpis"})
        EXPECT_NE(notice.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(notice);
    EXPECT_EQ(notice.indexOf(QStringLiteral("OBB-2022-1201")), -1) << "the other consignments are not printed";
    // Printing walks the same cursor that the list shows, so it has to leave it on the row where
    // it began.
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "OBB-2022-1202") << "the list stays";
}

} // namespace

// Parameters are given to the suite as a whole, so the tests defined further down run on both
// engines too. The class is in an unnamed namespace but is still visible here, in the same
// translation unit.
DBTEST_ON_BOTH_ENGINES(PojposWindowTest);

// This window shows consignments of different kinds next to their transport header. Neither a new
// row nor a delete is allowed, and only existing rows can be edited. The inserted consignment has
// two links, with the outgoing one naming the header stored earlier, so the choice of the header
// can be told from simply following the incoming link.
TEST_P(PojposWindowTest, TheConsignmentsWindowListsEveryKindRefusesNewAndDeleteAndEditsTheHeaderStoredFirst)
{
    addAirWaybillRows();
    // A dispatched consolidated consignment linked to two transport rows: the one stored first shows.
    run(QStringLiteral("INSERT INTO pojpos_z (uq_id, item_id, oper_id, oper_sign, id_pojpos, uq_iduzbpos, uq_idizbpos, brutto) "
                       "VALUES (?, 'ZBPOS', 'IZLAZ', -1, 'ZB-IZLAZ-1', '0100000003', '0100000001', 10)"),
        {*conn.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id"))});
    open("posiljke");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Pošiljke - pregled"));
    // Three demo consignments, two air-waybill ones and the one inserted above.
    EXPECT_EQ(grid()->model()->rowCount(), 6) << "received, air-waybill and dispatched consolidated alike";
    QStringList kinds;
    // The kinds are looked for in all cells, so the check does not depend on where the grid has
    // its columns.
    for (int r = 0; r < grid()->model()->rowCount(); ++r)
        for (int c = 0; c < grid()->model()->columnCount(); ++c) {
            const QString cell = grid()->model()->index(r, c).data().toString().trimmed();
            if (cell == QLatin1String("POJPOS") || cell == QLatin1String("AWBPOS") || cell == QLatin1String("ZBPOS")
                || cell == QLatin1String("IZLAZ"))
                kinds << cell;
        }
    for (const char *kind : {"POJPOS", "AWBPOS", "ZBPOS", "IZLAZ"}) EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;

    // New and delete change nothing and ask nothing.
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    // The delete key is pressed while the list stands on a stored row. No question may appear, no
    // entry form may open, and both tables must keep their counts with nothing pending.
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    EXPECT_FALSE(window("frmData")->isVisible());
    EXPECT_EQ(count("pojpos_z"), "6");
    EXPECT_EQ(count("zbpos_z"), "5");
    EXPECT_FALSE(cursor("pojpos_z")->hasPendingChanges() || cursor("zbpos_z")->hasPendingChanges());

    // A received consignment (its outgoing link blank) shows its own header, not the first.
    key(grid(), Qt::Key_Down);
    // The header has to follow when the list moves. For a received single consignment both rows
    // carry the same number, so the two must be equal.
    EXPECT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("zbirpos_id"))->toText().trimmed()),
              str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()));
    key(grid(), Qt::Key_Up);
    // The inserted consignment is the last of six, so five steps down from the first row reach it.
    for (int i = 0; i < 5; ++i) key(grid(), Qt::Key_Down);
    ASSERT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "ZB-IZLAZ-1");
    EXPECT_EQ(cursor("zbpos_z")->value(QStringLiteral("uq_id"))->toText(), QStringLiteral("0100000001")) << "the header stored first";
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    EXPECT_FALSE(window("frmBrowse")->isVisible()) << "one form at a time";
    EXPECT_EQ(shown("zbirpos_id"), "OBB-2022-1201") << "\"Id pošiljke:\" is the header's";
    page(0);
    // In this window the position fills the header's id and not the consignment's number. After
    // the save id_pojpos is still "ZB-IZLAZ-1".
    enter("pozicija", QStringLiteral("NOVA-POZ-1"));
    EXPECT_EQ(shown("zbirpos_id"), "NOVA-POZ-1");
    page(1);
    enter("brutto", QStringLiteral("77,25"));
    key(box("brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    EXPECT_TRUE(window("frmBrowse")->isVisible());
    EXPECT_EQ(column(QStringLiteral("SELECT zbirpos_id FROM zbpos_z WHERE uq_id = '0100000001'")), "NOVA-POZ-1");
    // This header belongs to a single consignment (POJPOS), and the 77,25 typed for the dispatched
    // one must not replace its weight. For a header of a consolidated transport the totals do
    // follow, as the next test shows.
    EXPECT_EQ(column(QStringLiteral("SELECT pristiglo_brutto FROM zbpos_z WHERE uq_id = '0100000001'")), "1840,50") << "header figures stay";
    EXPECT_EQ(column(QStringLiteral("SELECT item_id FROM zbpos_z WHERE uq_id = '0100000001'")), "POJPOS");
    EXPECT_EQ(column(QStringLiteral("SELECT zbirpos_id FROM zbpos_z WHERE uq_id = '0100000003'")), "DHL_-2022-1203") << "the other header untouched";
    EXPECT_EQ(column(QStringLiteral("SELECT item_id || '/' || oper_id || '/' || id_pojpos FROM pojpos_z WHERE id_pojpos = 'ZB-IZLAZ-1'")),
              "ZBPOS/IZLAZ/ZB-IZLAZ-1");
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE id_pojpos = 'ZB-IZLAZ-1'")), "77,25");
}

// One consignment can count in two transports at once, the one it came in and the one it leaves
// in. Correcting it must change the totals of both, by the difference between the old and the new
// figures.
TEST_P(PojposWindowTest, ACorrectionInTheConsignmentsWindowKeepsEachConsolidatedTransportsTotalsTheSumsOfItsConsignments)
{
    // A received consolidated transport with two consignments, the first of them dispatched
    // again in a transport of its own; every total the sum of its consignments.
    const auto transport = [this](const char *oper, const char *position, double gross, int packages, int count) {
        // The same figures serve as arrived and as warehouse totals, and the position doubles as
        // the header's id. The new key is returned so that the consignments can be linked to it.
        const Value key = *conn.drawKey(QStringLiteral("zbpos_z"), QStringLiteral("uq_id"));
        run(QStringLiteral("INSERT INTO zbpos_z (uq_id, item_id, oper_id, pozicija, zbirpos_id, pristiglo_brutto, pristiglo_koleta, "
                           "sklbrutto, sklbrkol, pristiglo_posiljki) VALUES (?, 'ZBPOS', ?, ?, ?, ?, ?, ?, ?, ?)"),
            {key, Value::text(QString::fromLatin1(oper)), Value::text(QString::fromLatin1(position)), Value::text(QString::fromLatin1(position)),
             Value::number(gross), Value::number(packages), Value::number(gross), Value::number(packages), Value::number(count)});
        return key;
    };
    // 159.5 kg and 5 packages are the sums of the two consignments below: 100 + 59.5 and 3 + 2.
    // The dispatched transport has only the first, so its totals are 100 and 3.
    const Value received = transport("ULAZ", "ZB-9", 159.5, 5, 2);
    const Value dispatched = transport("IZLAZ", "ZB-9-I", 100, 3, 1);
    const auto consignment = [this](const char *id, const Value &in, const Value &out, double gross, int packages) {
        run(QStringLiteral("INSERT INTO pojpos_z (uq_id, item_id, oper_id, oper_sign, id_pojpos, uq_iduzbpos, uq_idizbpos, brutto, brkoleta, "
                           "sklbrutto, sklbrkol) VALUES (?, 'ZBPOS', 'ULAZ', 1, ?, ?, ?, ?, ?, ?, ?)"),
            {*conn.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id")), Value::text(QString::fromLatin1(id)), in, out,
             Value::number(gross), Value::number(packages), Value::number(gross), Value::number(packages)});
    };
    consignment("ZB-9/ 1", received, dispatched, 100, 3);
    // The second consignment has no outgoing link, so its 59.5 belongs to the received transport
    // alone.
    consignment("ZB-9/ 2", received, Value::null(engine::Type::Character), 59.5, 2);
    // Header minus the sums of its consignments, for each total, in cents: 0 everywhere.
    const auto gaps = [this](const Value &key, const char *link) {
        // The header's totals stand beside sums, so they have to be listed in GROUP BY. The link
        // column is put in as text so that one query serves both directions.
        const auto rows = conn.query(QStringLiteral("SELECT t.pristiglo_brutto - SUM(p.brutto), t.pristiglo_koleta - SUM(p.brkoleta), "
                                                    "t.sklbrutto - SUM(p.sklbrutto), t.sklbrkol - SUM(p.sklbrkol) FROM zbpos_z t, pojpos_z p "
                                                    "WHERE t.uq_id = ? AND p.%1 = t.uq_id GROUP BY t.pristiglo_brutto, t.pristiglo_koleta, "
                                                    "t.sklbrutto, t.sklbrkol")
                                         .arg(QString::fromLatin1(link)),
                                     {key});
        // If the query finds nothing, an empty vector comes back. It differs from the four zeros
        // expected, so the missing row cannot pass as a match.
        EXPECT_TRUE(rows && rows->rows.size() == 1) << str(conn.lastError());
        std::vector<long long> cents;
        if (rows && rows->rows.size() == 1)
            for (const Value &v : rows->rows.front()) cents.push_back(std::llround(v.toNumber() * 100));
        return cents;
    };
    const std::vector<long long> zero{0, 0, 0, 0};
    // Asserts the starting state. If the totals did not match before the correction, the same
    // check after it would say nothing.
    ASSERT_EQ(gaps(received, "uq_iduzbpos"), zero);
    ASSERT_EQ(gaps(dispatched, "uq_idizbpos"), zero);

    open("posiljke");
    for (int i = 0; i < 12 && str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()) != "ZB-9/ 1"; ++i)
        key(grid(), Qt::Key_Down);
    ASSERT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("zbirpos_id"))->toText().trimmed()), "ZB-9");
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    page(1);
    // The gross goes up by 20 and the packages by 1, and the warehouse gross drops from 100 to 0.
    // The zero is there on purpose: it must be taken as a new figure and lower the total, not be
    // passed over as an empty one.
    enter("brutto", QStringLiteral("120"));
    enter("brkoleta", QStringLiteral("4"));
    enter("pojpos_z.sklbrutto", QStringLiteral("0"));
    key(box("pojpos_z.sklbrutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE id_pojpos = 'ZB-9/ 1'")), "120,00");
    EXPECT_EQ(gaps(received, "uq_iduzbpos"), zero) << "the received transport's totals follow";
    EXPECT_EQ(gaps(dispatched, "uq_idizbpos"), zero) << "and the dispatched one's";
    // 159.5 + 20 = 179.5. The differences above would also be zero if neither side had been
    // written, so the total itself is checked as well.
    EXPECT_EQ(column(QStringLiteral("SELECT pristiglo_brutto FROM zbpos_z WHERE uq_id = '%1'").arg(received.toText().trimmed())), "179,50");
    // The totals are written along with the save, and the transport cursor must not be left with
    // changes waiting.
    EXPECT_FALSE(cursor("zbpos_z")->hasPendingChanges());
    // The transport's page shows the totals as stored.
    ASSERT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "ZB-9/ 1");
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    page(0);
    // Opening the entry again must show the new totals, and not the 159,50 and 5 that were read
    // when the window was opened.
    EXPECT_EQ(shown("pristiglo_brutto"), "179,50");
    EXPECT_EQ(shown("pristiglo_koleta"), "6");
}

// Covers the combinations of the two links: one of them blank, both set in either order, one
// naming a header that does not exist, and neither set. With both set, "OBB-2022-1202" is shown in
// either order, because its row is stored first.
TEST_P(PojposWindowTest, TheConsignmentsWindowShowsTheHeaderEitherLinkNamesTheOneStoredFirstAndNoneForBlankLinks)
{
    // The demo's transport rows 0100000002 ("OBB-2022-1202") and 0100000003 ("DHL_-2022-1203").
    const Value none = Value::null(engine::Type::Character);
    // Wraps a key as a character value. An empty text and a null both stand for a missing link,
    // and the cases use the two in both columns.
    const auto link = [](const char *key) { return Value::text(QString::fromLatin1(key)); };
    struct Case {
        const char *id;
        Value in, out;
        const char *header; // "Id pošiljke:" and "Pozicija:"; empty: no header
    };
    const Case cases[] = {
        {"VEZA-ULAZ", link("0100000003"), link(""), "DHL_-2022-1203"},
        {"VEZA-IZLAZ", none, link("0100000003"), "DHL_-2022-1203"},
        {"VEZA-OBJE-U", link("0100000002"), link("0100000003"), "OBB-2022-1202"},
        {"VEZA-OBJE-I", link("0100000003"), link("0100000002"), "OBB-2022-1202"},
        {"VEZA-NEPOZNATA", link("0199999999"), link("0100000003"), "DHL_-2022-1203"},
        {"VEZA-NEMA", link(""), none, ""},
    };
    for (const Case &k : cases)
        run(QStringLiteral("INSERT INTO pojpos_z (uq_id, item_id, oper_id, oper_sign, id_pojpos, uq_iduzbpos, uq_idizbpos) "
                           "VALUES (?, 'POJPOS', 'ULAZ', 1, ?, ?, ?)"),
            {*conn.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id")), link(k.id), k.in, k.out});
    // Opened after the inserts, so the new consignments are among the rows the window reads.
    open("posiljke");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        // The search starts where the previous case left the list and only moves down, so the
        // cases have to come in the order in which the list shows them.
        for (int i = 0; i < 12 && str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()) != k.id; ++i)
            key(grid(), Qt::Key_Down);
        ASSERT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), k.id);
        key(grid(), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        EXPECT_EQ(shown("zbirpos_id"), k.header);
        page(0);
        EXPECT_EQ(shown("pozicija"), k.header);
        // Nothing was typed, so Esc returns to the list without a question. A message here would
        // be found by the check at the end.
        key(box("pozicija"), Qt::Key_Escape);
        ASSERT_TRUE(window("frmBrowse")->isVisible());
        // The keys of the next round are sent to the grid, which has to have the focus again after
        // the entry form.
        focus(grid());
    }
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
}

// The declared count of an air-waybill header is copied into the consignment at the save, and the
// consignment's field holds at most five digits. 123456 fits the header but not the consignment,
// so the whole save has to be refused and the number must not be shortened.
TEST_P(PojposWindowTest, DeclaredPackagesAboveTheConsignmentsLimitRefuseTheSaveAndKeepTheTyping)
{
    addAirWaybillRows();
    open("awbpos_uv");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    page(0);
    enter("pozicija", QStringLiteral("OBB-2024-56"));
    enter("prijavljeno_koleta", QStringLiteral("123456"));
    key(box("prijavljeno_koleta"), Qt::Key_W, Qt::ControlModifier);
    // Comparing the entire list proves that there was exactly one message and that it names both
    // the typed number and the limit.
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Pošiljka nije spremljena: Prijavljeni broj koleta 123456 ne stane u broj koleta pošiljke (najviše 99999).")});
    EXPECT_EQ(shown("prijavljeno_koleta"), "123456") << "the typing is kept, never cut";
    EXPECT_TRUE(window("frmData")->isVisible()) << "still editing";
    EXPECT_EQ(count("zbpos_z", QStringLiteral("pozicija = 'OBB-2024-56'")), "0") << "nothing stored";
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = 'OBB-2024-56'")), "0");
    // The most the consignment holds goes through.
    messages.clear();
    // The largest value allowed. It is typed into the same entry, so the refusal must have left
    // that entry fit for another save.
    enter("prijavljeno_koleta", QStringLiteral("99999"));
    key(box("prijavljeno_koleta"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(column(QStringLiteral("SELECT brkoleta FROM pojpos_z WHERE id_pojpos = 'OBB-2024-56'")), "99999");
}

// Begins with the defaults of a new entry, then tests how the border fields drive the declaration
// fields, and ends with the save that copies the declared figures twice: into the header's arrived
// and warehouse figures, and into the consignment.
TEST_P(PojposWindowTest, AnAirWaybillConsignmentGetsItsDefaultsTheBorderRulesAndTheDeclaredFigures)
{
    addAirWaybillRows();
    open("awbpos_uv");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Avionske pošiljke - UVOZ - pregled"));
    EXPECT_EQ(grid()->model()->rowCount(), 2) << "only AWBPOS/ULAZ";

    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    engine::Cursor *transport = cursor("zbpos_z");
    // Counted from 0, places 12 and 13 of the position hold the mark "-I" before anything is
    // typed. The mark alone must not be taken for a position and fill the consignment number.
    EXPECT_EQ(str(transport->value(QStringLiteral("pozicija"))->toText().mid(12, 2)), "-I");
    EXPECT_EQ(shown("id_pojpos"), "") << "the mark alone does not fill the consignment number";
    EXPECT_EQ(shown("ci_granica_id"), "41017");
    EXPECT_EQ(shown("ci_prijave_id"), "41017");
    // The default office is found in both office fields and also in the first five places of both
    // control numbers, so the rule that builds the number has run for the defaults as well.
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText().left(5)), "41017");
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_pr_kontbr"))->toText().left(5)), "41017");
    EXPECT_EQ(shown("vozilo_vrsta_id"), "40");
    EXPECT_EQ(shown("prijavljeno_posiljki"), "1");
    // The header's arrived gross has no box in this window. It is filled from the declared figure
    // at the save.
    EXPECT_EQ(window("frmData")->findChildren<forms::DataEntryBox *>(QStringLiteral("pristiglo_brutto")).size(), 0);

    page(0);
    enter("pozicija", QStringLiteral("OBB-2024-55"));
    enter("ci_gr_kontbr", QStringLiteral("41017UVZ55    2024"));
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_pr_kontbr"))->toText()), "41017/UVZ/    55/2024") << "copied whole";
    // The office of the declaration changes the first five places of its own control number only.
    // The "UVZ", the running number and the year copied from the border number stay.
    enter("ci_prijave_id", QStringLiteral("01007"));
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_pr_kontbr"))->toText()), "01007/UVZ/    55/2024") << "only 1-5";
    enter("ci_gr_datum", QStringLiteral("05012024"));
    EXPECT_EQ(shown("ci_pr_datum"), "05.01.2024");
    // Clearing the border date clears the declaration date with it. The year begins at place 17,
    // after 5 + 1 + 3 + 1 + 6 + 1 characters, and both control numbers must be left with four
    // blanks there.
    enter("ci_gr_datum", QString());
    EXPECT_TRUE(transport->value(QStringLiteral("ci_pr_datum"))->toDate().isNull()) << shown("ci_pr_datum");
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText().mid(17)), "    ");
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_pr_kontbr"))->toText().mid(17)), "    ");
    // Three different figures for count, weight and packages, so that a value copied into the
    // wrong field would be noticed.
    enter("prijavljeno_posiljki", QStringLiteral("3"));
    enter("prijavljeno_brutto", QStringLiteral("120,50"));
    enter("prijavljeno_koleta", QStringLiteral("7"));
    key(box("prijavljeno_koleta"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    // Declared → arrived and warehouse figures of the header, and on into the consignment.
    const std::pair<const char *, const char *> header[] = {{"pristiglo_posiljki", "3"}, {"pristiglo_brutto", "120,50"},
                                                            {"pristiglo_koleta", "7"},   {"sklbrutto", "120,50"},
                                                            {"sklbrkol", "7"},           {"item_id", "AWBPOS"}};
    // The row is found by its position. The arrived and the warehouse figures were not typed, so
    // what they hold came from the declared ones.
    for (const auto &[field, expected] : header)
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM zbpos_z WHERE pozicija = 'OBB-2024-55'").arg(QString::fromLatin1(field))), expected)
            << field;
    const std::pair<const char *, const char *> goods[] = {{"brutto", "120,50"}, {"brkoleta", "7"},      {"sklbrutto", "120,50"},
                                                           {"sklbrkol", "7"},    {"item_id", "AWBPOS"}, {"ci_prijave_id", "01007"}};
    // The consignment has to agree with the header after the copying. Its office is the typed
    // 01007 and not the default 41017, so the copy is made from the values at the time of the
    // save.
    for (const auto &[field, expected] : goods)
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM pojpos_z WHERE id_pojpos = 'OBB-2024-55'").arg(QString::fromLatin1(field))), expected)
            << field;
}
