// The domestic invoice "Kunska faktura" in the work area, once per engine, over the demo rows of
// the code lists, contracts, consignments and invoices, driven by keys: a new header picks a
// consignment in its lookup list, "Stavke" saves it with its number and turns the customer's
// cost lines into lines, a line is priced by the header's euro contract, lines and headers are
// deleted; the header's field rules through the form; saves refused by the number, by a
// conflict and by the after-save script; the print form "SPEDFAKT" printed to PDF.

#include "invoicewindowtestsupport.h"
#include "../printing/referencepictures.h"

#include "shell/app.h"
#include "shell/context.h"
#include "shell/scripts.h"

namespace {

using engine::Value;

// Each test opens the invoice window on a connection prepared by the base fixture, drives it by
// keys, and compares three places: what the form shows (text), what the window's cursor holds
// (field, number) and what the table holds (stored, count). Checking all three is deliberate,
// because a value can be right on screen and still be missing from the table.
class SpedfaktWindowTest : public InvoiceWindowTest {
protected:
    // Values for a new header's fields, with the date typed as eight digits without dots: 30122022
    // reads back as 30.12.2022 in the test of the refused number. The customer PODRAVKA matters
    // too, since the cost lines taken over in the first test are the ones it pays.
    SpedfaktWindowTest() { headerFields = {{"datum_dok", "30122022"}, {"id_banke", "HNB"}, {"id_kupca", "PODRAVKA"}}; }
    // Adds one euro contract to the demo rows, as a tree of five inserts in which a child row
    // carries its parent's key in id_parent. A parent therefore has to be inserted before its
    // children. No test gets the contract's price unless its header names FAKT-EUR.
    void SetUp() override
    {
        InvoiceWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // A contract in euro pricing the customs declaration at 20,00.
        const Value contract = add("ugo_zagl", {{"item_id", Value::text(QStringLiteral("SPEDUGOIZL"))},
                                                {"ozn_ugo", Value::text(QStringLiteral("FAKT-EUR"))},
                                                {"cid_val", Value::text(QStringLiteral("EUR"))},
                                                {"nid_val", Value::text(QStringLiteral("978"))}});
        // The item is the parent of both the column and the value row below; the contract reaches
        // them only through it.
        const Value item = add("ugo_sta", {{"id_parent", contract}});
        // The column numbered 01 stands for the service CAR-UVOZ, and the amount for it is in the
        // field with the same number, iznos01, of the value row. Changing one number without the
        // other would part the service from its price. The rule .T. is the constant true, so it
        // excludes nothing.
        add("ugo_col", {{"id_parent", item}, {"col_index", Value::text(QStringLiteral("01"))},
                        {"sifra", Value::text(QStringLiteral("CAR-UVOZ"))}, {"sel_rules", Value::memo(QStringLiteral(".T."))}});
        const Value row = add("ugo_val", {{"id_parent", item}, {"iznos01", Value::number(20)}});
        // The formula is the bare amount, so the 20 goes on unchanged: 20 × 7,5345 gives the net
        // of 150,69 expected in the first test.
        add("ugo_row", {{"id_parent", row}, {"sel_rules", Value::memo(QStringLiteral(".T."))},
                        {"calc_formula", Value::memo(QStringLiteral("#IZNOS#"))}});
    }
    // Inserts one row and returns its new key, which the caller passes on as id_parent of the next
    // row. Table and column names become part of the statement text and so have to be plain names
    // written in this file; the values are bound to placeholders.
    Value add(const char *table, std::vector<std::pair<const char *, Value>> cols)
    {
        const Value key = newKey(table);
        QStringList names{QStringLiteral("uq_id")};
        // Names and values start with the key and grow together in the loop, so the n-th
        // placeholder belongs to the n-th name. For id_parent and iznos01 the statement reads
        // (uq_id, id_parent, iznos01) VALUES (?, ?, ?).
        std::vector<Value> values{key};
        for (auto &[name, value] : cols) {
            names << QString::fromLatin1(name);
            values.push_back(value);
        }
        run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")),
                     QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            values);
        return key;
    }
};

// One invoice from its first key to its deletion. The steps build on each other: the contract
// entered in the header prices the typed line, the picked consignment supplies the cost lines, and
// the totals at the end are those of the lines before plus the typed one. A changed amount early
// on shifts the expected figures after it.
TEST_P(SpedfaktWindowTest, ANewInvoicePicksAConsignmentTakesItsCostLinesAndIsPricedByContract)
{
    open("spedfakt");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Kunska faktura - pregled"));
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 3) << "the demo invoices";

    newHeader(QStringLiteral("4/2023"));
    EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("* Kunska faktura - unos/izmjena"));
    EXPECT_EQ(field("faktura_z", "item_id"), "SPEDFAKT");
    EXPECT_EQ(field("faktura_z", "uq_id").substr(0, 2), "01") << "the branch's key";
    // The contract has to be in the header before the line is typed further down, because the
    // line's price comes from the header's contract.
    enter("frmData", "ozn_ugo", QStringLiteral("FAKT-EUR"));
    enter("frmData", "pozicija", QStringLiteral("OBB-2022-1201"));
    pick("OBB-2022-1201");
    // One choice in the list fills the parties, the weights, the goods description and the customs
    // number at once. For each partner checked, the header gets both the code and a text with the
    // partner's data, so both are compared.
    EXPECT_EQ(text("frmData", "id_pojpos"), "OBB-2022-1201");
    EXPECT_EQ(text("frmData", "id_uvoz"), "PODRAVKA");
    EXPECT_EQ(text("frmData", "id_koris"), "PODRAVKA");
    EXPECT_EQ(text("frmData", "id_posilj"), "BOSCH_DE");
    EXPECT_NE(field("faktura_z", "tx_uvoz").find("NAZIV=Podravka d.d."), std::string::npos) << "the importer's snapshot";
    EXPECT_NE(field("faktura_z", "tx_posilj").find("NAZIV=Robert Bosch GmbH"), std::string::npos);
    EXPECT_EQ(text("frmData", "brutto"), "1.840,50");
    EXPECT_EQ(text("frmData", "brkoleta"), "12");
    EXPECT_EQ(field("faktura_z", "opirobe"), "Rezervni dijelovi za strojeve");
    EXPECT_EQ(field("faktura_z", "ci_pr_kontbr"), "01007/UVZ/   137/2022");
    EXPECT_EQ(field("faktura_z", "ci_pr_datum"), "29.12.2022");
    EXPECT_EQ(doc->session().cursor(QStringLiteral("faktura_fakvripos"))->heldCount(), 1) << "the goods value";
    EXPECT_EQ(text("frmData", "id_kupca"), "PODRAVKA") << "the first cost line's payer";
    EXPECT_NE(field("faktura_z", "tx_kupca").find("NAZIV=Podravka d.d."), std::string::npos);

    // "Stavke" stores the header with its number and the customer's cost lines.
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << messages.join("\n").toStdString();
    // The count of one shows that the header is already in the table when the line list opens; the
    // lines need its key as their parent.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM faktura_z WHERE ozn_dok = '4/2023'")), "1");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 5) << "every cost line is PODRAVKA's";
    EXPECT_EQ(columnTexts(grid("frmBrowse1"), "sifra"), "5 13 6 12 19-2");
    EXPECT_DOUBLE_EQ(number("faktura_z", "uk_iznbp"), 790.00);
    // 147,50 is 25 % of 590,00, which leaves 200,00 of the 790,00 net without VAT. Net and VAT
    // together give the 937,50 checked next.
    EXPECT_DOUBLE_EQ(number("faktura_z", "uk_iznpor"), 147.50) << "19-2 is exempt";
    EXPECT_DOUBLE_EQ(number("faktura_z", "uk_iznfak"), 937.50);
    EXPECT_EQ(text("frmData", "uk_iznfak"), "937,50");

    // A line typed: the service brings tariff, unit and the contract's 20 EUR at 7,5345.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    // The new line is tied to the header as soon as it is opened, before anything is typed or
    // saved.
    EXPECT_EQ(field("faktura_s", "id_parent"), field("faktura_z", "uq_id"));
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    EXPECT_EQ(field("faktura_s", "tekst"), "Carinsko posredovanje - uvozna deklaracija");
    EXPECT_EQ(field("faktura_s", "por_tar"), "PDV25");
    EXPECT_EQ(field("faktura_s", "sif_mje_t"), "KOM");
    EXPECT_DOUBLE_EQ(number("faktura_s", "por_stopa"), 25);
    // The VAT is rounded to the cent before it is added: 25 % of 150,69 is 37,6725, which becomes
    // 37,67, and 150,69 + 37,67 is 188,36.
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznbp"), 150.69);
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznpor"), 37.67);
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznos"), 188.36);
    EXPECT_EQ(text("frmdata1", "iznos"), "188,36");
    EXPECT_TRUE(box("frmdata1", "cijena")->isEnabled());
    // Price and quantity can be typed only while the line has a unit. Emptying the unit disables
    // both boxes, and the unit has to come back before the quantity below can be entered.
    enter("frmdata1", "sif_mje_t", QString());
    EXPECT_FALSE(box("frmdata1", "cijena")->isEnabled()) << "no unit, no price";
    EXPECT_FALSE(box("frmdata1", "kolicina")->isEnabled());
    enter("frmdata1", "sif_mje_t", QStringLiteral("KOM"));
    EXPECT_TRUE(box("frmdata1", "kolicina")->isEnabled());
    // A quantity on a line without a price: the contract's price again.
    enter("frmdata1", "kolicina", QStringLiteral("2"));
    // The contract's amount is for the line as a whole and is not multiplied: quantity 2 still
    // gives 150,69 and not 301,38.
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznbp"), 150.69);
    // A typed price takes over from the contract, and now the quantity counts: 10 × 2 is 20,00,
    // with 5,00 VAT 25,00.
    enter("frmdata1", "cijena", QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznbp"), 20.00) << "price × quantity";
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznos"), 25.00);
    // A price of zero hands the line back to the contract, so the total returns to 188,36. The
    // later header total relies on the line being saved in this state.
    enter("frmdata1", "cijena", QStringLiteral("0"));
    enter("frmdata1", "kolicina", QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznos"), 188.36);
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window("frmdata1")->isVisible()) << messages.join("\n").toStdString();
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 6);
    // 937,50 from the cost lines plus 188,36 from the typed line. The stored value is read first
    // and the header's cursor after it, so a total updated in only one of the two places is
    // noticed.
    EXPECT_EQ(stored(QStringLiteral("SELECT uk_iznfak FROM faktura_z WHERE ozn_dok = '4/2023'")), "1125,86");
    EXPECT_DOUBLE_EQ(number("faktura_z", "uk_iznfak"), 1125.86) << "the header shows the stored totals";

    // A line goes at once; Esc shows the header again.
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    // Deleting a line asks nothing, unlike deleting the header below, so no answer has to be
    // prepared for it.
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 5);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM faktura_s WHERE id_parent = (SELECT uq_id FROM faktura_z WHERE ozn_dok = '4/2023')")),
              "5");
    // Only a change of the total is checked here, because the row counts above do not say which
    // line went. The exact sum after each deletion is compared in the test that deletes several
    // lines in turn.
    EXPECT_NE(stored(QStringLiteral("SELECT uk_iznfak FROM faktura_z WHERE ozn_dok = '4/2023'")), "1125,86");
    key(grid("frmBrowse1"), Qt::Key_Escape);
    EXPECT_FALSE(window("frmBrowse1")->isVisible());
    EXPECT_TRUE(window("frmData")->isVisible());
    picture(QStringLiteral("spedfakt-stavke"));

    // The header goes after the question, with its lines.
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM faktura_s WHERE id_parent NOT IN ('0100000001', '0100000002', '0100000003')");
    // The answer is set before the key, since the question is answered while the key is being
    // handled. With 7, No in the usual message box numbering, the fourth invoice and its five
    // lines stay; with 6, Yes, both go. The line query leaves out the three demo invoices, so it
    // counts just the lines of this one.
    answer = 7;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(messages.contains(QStringLiteral("Želite obrisati podatak ?")));
    EXPECT_EQ(count("faktura_z"), "4");
    EXPECT_EQ(stored(lines), "5");
    answer = 6;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count("faktura_z"), "3");
    EXPECT_EQ(stored(lines), "0");
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 3);
}

// Two lines on one invoice: the first checks rounding at the half cent in the form and in the
// table, the second a total that contradicts its own net and VAT. The first save has to be silent
// and the second has to give the notice, so the two together show when it appears.
TEST_P(SpedfaktWindowTest, ALineTypedByKeysIsExactToTheCentAndATotalTypedApartIsNamedAtItsSave)
{
    open("spedfakt");
    newHeader(QStringLiteral("5/2023"));
    enter("frmData", "id_kupca", QStringLiteral("PODRAVKA"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << messages.join("\n").toStdString();
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM faktura_s WHERE id_parent = (SELECT uq_id FROM faktura_z WHERE ozn_dok = '5/2023')");
    // The number of lines taken over from the demo data is not assumed; it is kept to be compared
    // at the end.
    const std::string before = stored(lines);

    // 1,13 × 1,50 is 1,695 exactly (1.6949999999999998 in binary): the line shows and stores 1,70.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    enter("frmdata1", "cijena", QStringLiteral("1,13"));
    enter("frmdata1", "kolicina", QStringLiteral("1,50"));
    // The cursor already holds the rounded net, while the box is compared only after the focus has
    // moved on.
    EXPECT_DOUBLE_EQ(number("faktura_s", "iznbp"), 1.70);
    // The events have to be processed before the texts are read, so that the boxes show what
    // leaving the field brought.
    box("frmdata1", "tekst")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(text("frmdata1", "iznbp"), "1,70") << "the net as shown once the focus has left it";
    EXPECT_EQ(text("frmdata1", "iznpor"), "0,43") << "25 % of 1,70 is 0,425";
    // The total adds the two rounded amounts, 1,70 + 0,43. Adding the unrounded 1,695 and 0,42375
    // would give 2,12.
    EXPECT_EQ(text("frmdata1", "iznos"), "2,13");
    // Clears what earlier steps may have reported, so that the empty list below speaks for this
    // save alone.
    messages.clear();
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(window("frmdata1")->isVisible()) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(stored(lines + QStringLiteral(" AND iznbp = 1.70 AND iznpor = 0.43 AND iznos = 2.13")), "1");

    // A total typed apart from net and VAT is kept, and its save says that the accounting file
    // will not take the invoice.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    enter("frmdata1", "cijena", QStringLiteral("10"));
    enter("frmdata1", "kolicina", QStringLiteral("1"));
    // The total goes in last, because price and quantity compute it: 10 × 1 with 2,50 VAT makes
    // 12,50, and the typed 13,00 then replaces it. Typed earlier, it would be overwritten.
    enter("frmdata1", "iznos", QStringLiteral("13,00"));
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(window("frmdata1")->isVisible()) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Ukupno stavke nije osnovica + PDV; datoteka za knjigovodstvo neće primiti taj račun.")))
        << messages.join("\n").toStdString();
    // All three amounts are stored as they stood in the form; neither the net nor the VAT is
    // adjusted to fit the typed total.
    EXPECT_EQ(stored(lines + QStringLiteral(" AND iznbp = 10 AND iznpor = 2.50 AND iznos = 13")), "1");
    EXPECT_NE(stored(lines), before);
}

// After a deletion the highlighted row of the list and the row the cursor is on must be the same
// line, otherwise the next key would delete or edit a line the user does not see as current. Each
// step therefore compares the list, the table, the current line and the header's total.
TEST_P(SpedfaktWindowTest, ADeletedLinesPlaceGoesToTheNextLineWhichTheNextKeysDeleteAndEdit)
{
    open("spedfakt");
    key(grid("frmBrowse"), Qt::Key_Home, Qt::ControlModifier);
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join("\n"));
    // The key is taken once, so the queries below stay with this invoice whatever the window moves
    // to.
    const QString key1 = QString::fromStdString(field("faktura_z", "uq_id"));
    // The fragment begins at FROM so that it can follow different SELECT lists: the codes, a
    // count, and the sum inside the totals query.
    const QString mine = QStringLiteral(" FROM faktura_s WHERE id_parent = '%1'").arg(key1);
    // Reads the codes in key order and joins them with blanks, the form in which the list's own
    // codes are compared, for example "5 6 12 19-2". The trailing blanks of the column are cut
    // first, or the texts would not match.
    const auto storedLines = [&] {
        const auto rows = conn.query(QStringLiteral("SELECT sifra") + mine + QStringLiteral(" ORDER BY uq_id"));
        EXPECT_TRUE(rows) << str(conn.lastError());
        QStringList codes;
        if (rows)
            for (const auto &row : rows->rows) codes << engine::rtrim(row[0].toText());
        return str(codes.join(QLatin1Char(' ')));
    };
    // Gives "1" when the header's total equals the sum of its lines and "0" when it does not.
    // COALESCE turns the sum of no lines into 0; without it the comparison with NULL would fail
    // for an invoice that has none.
    const auto totalsAreTheLines = [&] {
        return stored(QStringLiteral("SELECT COUNT(*) FROM faktura_z WHERE uq_id = '%1' AND "
                                     "uk_iznfak = (SELECT COALESCE(SUM(iznos), 0)%2)")
                          .arg(key1, mine));
    };
    // The steps below name the lines they expect by position, so nothing after this holds if the
    // starting order differs.
    ASSERT_EQ(columnTexts(grid("frmBrowse1"), "sifra"), "5 13 6 12 19-2");
    /// The line the list shows as current: its highlighted row and the line the window is on.
    const auto current = [&] {
        // Returns both views side by side, such as "6 / 6". If the highlight stayed behind while
        // the cursor moved on, the text would read something like "12 / 6", and a list without a
        // current row gives "<no row>".
        const QModelIndex at = grid("frmBrowse1")->currentIndex();
        const std::string shown = at.isValid() ? grid("frmBrowse1")->model()->index(at.row(), columnOf(grid("frmBrowse1"), "sifra"))
                                                     .data()
                                                     .toString()
                                                     .trimmed()
                                                     .toStdString()
                                               : "<no row>";
        return shown + " / " + field("faktura_s", "sifra");
    };

    // Each Ctrl+B deletes the line it is on; the next line takes its place, the last line when
    // the deleted one was the last.
    struct Step {
        // Key_unknown means that no key is pressed before the deletion, so that step deletes the
        // very line the previous one left current.
        Qt::Key move;
        const char *deleted, *left, *then;
    } const steps[] = {
        {Qt::Key_Down, "13", "5 6 12 19-2", "6 / 6"},
        {Qt::Key_unknown, "6", "5 12 19-2", "12 / 12"},
        {Qt::Key_End, "19-2", "5 12", "12 / 12"},
    };
    // From 5 the first step moves down to 13 and deletes it, which leaves 6 current. The second
    // deletes 6 without a move and leaves 12. The third goes to the end, deletes 19-2 and, with no
    // line after it, falls back to 12.
    for (const Step &s : steps) {
        // The end of the list is reached with Ctrl+End, so this key needs the modifier the plain
        // moves do not have.
        if (s.move == Qt::Key_End) key(grid("frmBrowse1"), Qt::Key_End, Qt::ControlModifier);
        else if (s.move != Qt::Key_unknown) key(grid("frmBrowse1"), s.move);
        // Checked before the deletion and fatal, because deleting the wrong line would make the
        // remaining steps meaningless.
        ASSERT_EQ(field("faktura_s", "sifra"), s.deleted);
        key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(columnTexts(grid("frmBrowse1"), "sifra"), s.left) << "after deleting " << s.deleted;
        EXPECT_EQ(storedLines(), s.left) << "after deleting " << s.deleted;
        EXPECT_EQ(current(), s.then) << "after deleting " << s.deleted;
        EXPECT_EQ(totalsAreTheLines(), "1") << "after deleting " << s.deleted;
    }

    // Ctrl+I edits the line the list shows, and its save stores what was typed.
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    EXPECT_EQ(text("frmdata1", "sifra"), "12");
    enter("frmdata1", "iznbp", QStringLiteral("10"));
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(window("frmdata1")->isVisible()) << str(messages.join("\n"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*)") + mine + QStringLiteral(" AND sifra = '12' AND iznbp = 10")), "1");
    EXPECT_EQ(totalsAreTheLines(), "1");

    // A line deleted with the line entry open beside the list: the entry shows the line that
    // took its place.
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(text("frmdata1", "sifra"), "12");
    // The entry stays open; the focus goes back to the list so that the Ctrl+B below is a key of
    // the list.
    focus(grid("frmBrowse1"));
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(storedLines(), "5");
    EXPECT_EQ(current(), "5 / 5");
    EXPECT_EQ(text("frmdata1", "sifra"), "5");
    EXPECT_EQ(text("frmdata1", "iznbp"), "150,00");
}

// Forms open beside a list must follow its current row, both in what they show and in where their
// typing goes. The test moves first the header list, then the line list, then the header list
// again with the line entry open.
TEST_P(SpedfaktWindowTest, AMoveInAListShowsItsRowInTheEntryFormsAndWhatIsTypedThereGoesToTheRowShown)
{
    // The third invoice's first line reads apart from the others'.
    run(QStringLiteral("UPDATE faktura_s SET tekst = 'Posredovanje treće fakture' WHERE id_parent = '0100000003' AND sifra = '5'"));
    open("spedfakt");
    key(grid("frmBrowse"), Qt::Key_Home, Qt::ControlModifier);
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(text("frmData", "ozn_dok"), "1/2023");
    // Reads one column of one line straight from the table, past the cursors of the window.
    const auto line = [&](const char *invoice, const char *sifra, const char *what) {
        return stored(QStringLiteral("SELECT %1 FROM faktura_s WHERE id_parent = '%2' AND sifra = '%3'")
                          .arg(QString::fromLatin1(what), QString::fromLatin1(invoice), QString::fromLatin1(sifra)));
    };

    // The header list moves with the entry form open beside it: the form shows the invoice moved to.
    focus(grid("frmBrowse"));
    key(grid("frmBrowse"), Qt::Key_Down);
    ASSERT_EQ(field("faktura_z", "ozn_dok"), "2/2023");
    EXPECT_EQ(text("frmData", "ozn_dok"), "2/2023");
    // The amounts are computed ones that differ between invoices: of the 937,50 total 500,00 is
    // paid, which leaves 437,50.
    EXPECT_EQ(text("frmData", "uk_iznupl"), "500,00");
    EXPECT_EQ(text("frmData", "uk_iznpla"), "437,50");

    // The line list moves with the line entry open beside it: the line entry shows the line
    // moved to, and what is typed there goes into that line, not into the one shown before.
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join("\n"));
    key(grid("frmBrowse1"), Qt::Key_Home, Qt::ControlModifier);
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    ASSERT_EQ(text("frmdata1", "sifra"), "5");
    focus(grid("frmBrowse1"));
    key(grid("frmBrowse1"), Qt::Key_Down);
    ASSERT_EQ(field("faktura_s", "sifra"), "13");
    EXPECT_EQ(text("frmdata1", "sifra"), "13");
    EXPECT_EQ(text("frmdata1", "tekst"), "Tranzitni postupak NCTS");
    EXPECT_EQ(text("frmdata1", "iznbp"), "60,00");
    enter("frmdata1", "iznbp", QStringLiteral("70"));
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(window("frmdata1")->isVisible()) << str(messages.join("\n"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM faktura_s WHERE id_parent = '0100000002' AND sifra = '13' AND iznbp = 70")),
              "1");
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM faktura_s WHERE id_parent = '0100000002' AND sifra = '5' AND iznbp = 150")),
              "1")
        << "the line shown before keeps its amount";

    // The header list moves with the line entry open: it shows the first line of the invoice
    // moved to.
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    // The move is now one level higher: the header list goes to another invoice while the entry
    // still shows a line of the one before.
    focus(grid("frmBrowse"));
    key(grid("frmBrowse"), Qt::Key_Down);
    ASSERT_EQ(field("faktura_z", "ozn_dok"), "3/2023");
    EXPECT_EQ(text("frmData", "ozn_dok"), "3/2023");
    // Code 5 is also the first line of the invoice just left, so the code alone proves nothing;
    // the text changed at the start of the test tells the two lines apart.
    EXPECT_EQ(text("frmdata1", "sifra"), "5");
    EXPECT_EQ(text("frmdata1", "tekst"), "Posredovanje treće fakture");
    EXPECT_EQ(line("0100000003", "5", "tekst"), "Posredovanje treće fakture");
}

// The number of a demo invoice is taken on purpose. The refusal must write nothing, keep the form
// in editing with its values, and let the same header be saved once its number is changed.
TEST_P(SpedfaktWindowTest, ANumberAnotherInvoiceHoldsIsRefusedAndTheTypingKept)
{
    open("spedfakt");
    newHeader(QStringLiteral("1/2023"));
    stavke();
    EXPECT_TRUE(messages.join("\n").contains(QStringLiteral("Broj dokumenta već postoji."))) << messages.join("\n").toStdString();
    EXPECT_FALSE(window("frmBrowse1")->isVisible());
    // Still the three demo invoices, so the refused header did not reach the table under another
    // number or without one.
    EXPECT_EQ(count("faktura_z"), "3");
    EXPECT_TRUE(form("frmData")->lupdated()) << "still being edited";
    EXPECT_EQ(text("frmData", "ozn_dok"), "1/2023");
    EXPECT_EQ(field("faktura_z", "datum_dok"), "30.12.2022");
    enter("frmData", "ozn_dok", QStringLiteral("7/2023"));
    // Saved this time with Ctrl+W, which is to succeed on the typing kept from the refused
    // attempt; nothing but the number is entered again.
    key(box("frmData", "ozn_dok"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(count("faktura_z", QStringLiteral("ozn_dok = '7/2023'")), "1");
    EXPECT_FALSE(form("frmData")->lupdated());
}

// Each rule is set off by typing in a field and leaving it, and is read back from the fields it
// fills. The header stays unsaved until the partner rule, so the counts there separate the refused
// save from the one that goes through.
TEST_P(SpedfaktWindowTest, TheHeaderRulesThroughTheForm)
{
    open("spedfakt");
    newHeader(QStringLiteral("5/2023"));
    // DVO and term give the due date; a due date gives the term.
    enter("frmData", "rok_plac", QStringLiteral("30"));
    // 1 March plus 30 days is 31 March.
    enter("frmData", "datum_dvo", QStringLiteral("01032010"));
    EXPECT_EQ(field("faktura_z", "datum_val"), "31.03.2010");
    // The same rule the other way round: from 1 March to 15 April is 45 days, and the typed date
    // itself stays as it is.
    enter("frmData", "datum_val", QStringLiteral("15042010"));
    EXPECT_EQ(field("faktura_z", "rok_plac"), "45");
    EXPECT_EQ(field("faktura_z", "datum_val"), "15.04.2010");
    // The currency's numeric and commercial codes.
    enter("frmData", "cid_val", QStringLiteral("EUR"));
    EXPECT_EQ(field("faktura_z", "nid_val"), "978");
    EXPECT_EQ(field("faktura_z", "kid_val"), "EUR");
    // The customs control number: office, year, running number, an emptied date.
    page(1);
    // The rows run in order on one header, each building on the number the previous one left. The
    // parts are 5, 3, 6 and 4 characters wide. Typed without slashes, 01234567001234 splits into
    // 01234, 567 and 001234, and the leading zeros of the running number turn into blanks: "
    // 1234". A row with nullptr only enters its value and checks nothing.
    struct Step {
        const char *field, *typed, *number;
    } const steps[] = {
        {"ci_prijave_id", "01234", "01234/   /      /"},
        {"ci_pr_datum", "05052010", nullptr},
        {"ci_pr_kontbr", "01234567001234    ", "01234/567/  1234/"},
        {"ci_pr_datum", "06062010", "01234/567/  1234/2010"},
        {"ci_pr_datum", "", "01234/567/  1234/"}, // blanks (trimmed here), no "   0"
    };
    for (const Step &s : steps) {
        enter("frmData", s.field, QString::fromLatin1(s.typed));
        if (s.number) {
            EXPECT_EQ(field("faktura_z", "ci_pr_kontbr"), s.number) << s.field << " " << s.typed;
        }
    }
    // The importer fills an empty consignee.
    enter("frmData", "id_uvoz", QStringLiteral("KONZUM"));
    EXPECT_EQ(text("frmData", "id_koris"), "KONZUM");
    EXPECT_NE(field("faktura_z", "tx_koris").find("NAZIV=Konzum plus d.o.o."), std::string::npos);
    enter("frmData", "id_uvoz", QStringLiteral("PODRAVKA"));
    EXPECT_EQ(text("frmData", "id_koris"), "KONZUM") << "a consignee entered stays";
    // A partner the list lacks turns red and stops the save; nothing typed is lost.
    enter("frmData", "id_posilj", QStringLiteral("NEPOZNAT"));
    // The save is tried with the unknown partner still in the field. The count of three and the
    // kept text show that it neither wrote the header nor emptied the entry.
    key(box("frmData", "id_posilj"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(count("faktura_z"), "3");
    EXPECT_EQ(text("frmData", "id_posilj"), "NEPOZNAT");
    enter("frmData", "id_posilj", QStringLiteral("BOSCH_DE"));
    key(box("frmData", "id_posilj"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(count("faktura_z"), "4") << messages.join("\n").toStdString();
    // Paid on a stored total: to pay and the payments' text.
    key(grid("frmBrowse"), Qt::Key_Home, Qt::ControlModifier);
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    // The control number steps left the form on its other page, so the page with the amounts is
    // brought back first.
    page(0);
    EXPECT_EQ(text("frmData", "uk_iznfak"), "937,50");
    enter("frmData", "uk_iznupl", QStringLiteral("100"));
    // 937,50 less the 100 just typed.
    EXPECT_EQ(text("frmData", "uk_iznpla"), "837,50");
    EXPECT_EQ(field("faktura_z", "uplate"), "Uplaćeno avansom od");
}

// The notice only informs; each case is saved whatever it shows. It comes when the position does
// not begin with the consignment: 1234 does not begin with 1234/12, while 1234/12 does begin with
// 1234. An empty consignment has nothing to compare and gives no notice.
TEST_P(SpedfaktWindowTest, APositionThatDoesNotBeginWithTheConsignmentIsNoticedAndTheSaveGoesOn)
{
    struct Case {
        const char *position, *consignment;
        bool notice;
    } const cases[] = {
        {"1234/12", "1234/12", false}, {"1234", "1234/12", true}, {"1234/12", "1234", false}, {"9999", "", false},
    };
    open("spedfakt");
    for (const Case &c : cases) {
        // Made anew in each pass, so that a notice of one case is not counted for the next.
        ShownNotices notices;
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        page(0);
        enter("frmData", "pozicija", QString::fromLatin1(c.position));
        enter("frmData", "id_pojpos", QString::fromLatin1(c.consignment));
        key(box("frmData", "pozicija"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(notices.shown.contains(QStringLiteral("Pozicija i oznaka pošiljke se razlikuju (2000 ms)")), c.notice)
            << c.position << " / " << c.consignment << ": " << notices.shown.join("|").toStdString();
        // All cases edit the same demo invoice, and each has its own position stored before the
        // next one starts from it.
        EXPECT_EQ(stored(QStringLiteral("SELECT pozicija FROM faktura_z WHERE uq_id = '0100000001'")), c.position) << "saved";
    }
}

TEST_P(SpedfaktWindowTest, TheListHoldsOnlyItsOwnKind)
{
    // This row has the number of a demo invoice and a key after theirs, so neither the number nor
    // the key order would keep it out of the list; only its kind does.
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('0100000009', 'SDEVFAKT', '1/2023')"));
    // Invoices of another kind ahead of the window's own in key order: the window asks the table
    // for its kind and holds only those rows, it does not read its way past the others.
    for (int i = 1; i <= 150; ++i)
        run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('00%1', 'SDEVFAKT', '%2/2022')")
                .arg(i, 8, 10, QLatin1Char('0'))
                .arg(i));
    open("spedfakt");
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 3);
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "item_id"), "SPEDFAKT SPEDFAKT SPEDFAKT");
    // The row count of the list could also come from hiding rows already read. The number held by
    // the cursor shows that the 151 invoices of the other kind were not fetched.
    EXPECT_EQ(doc->session().cursor(QStringLiteral("faktura_z"))->heldCount(), 3) << "only they are read from the table";
}

// The criterion fits two rows, the demo invoice 1/2023 and the one of another kind inserted here.
// The list is still expected to have all three invoices of its own kind, so the criterion neither
// narrows it nor lets the foreign row in.
TEST_P(SpedfaktWindowTest, OpenedAsALookupWithCriteriaItStillListsExactlyItsOwnKind)
{
    run(QStringLiteral("INSERT INTO faktura_z (uq_id, item_id, ozn_dok) VALUES ('0100000009', 'SDEVFAKT', '1/2023')"));
    // Declared before the lookup, so it is destroyed after it; the lookup leaves a pointer to
    // itself in the caller's properties.
    forms::StandardForm caller;
    invoicewindows::InvoiceFormset lookup(invoicewindows::domesticInvoiceProfile());
    ASSERT_TRUE(lookup.Load());
    // Load comes before Init, and the cursor is asked for only after both.
    lookup.Init(lookupCall(caller, QStringLiteral("ozn_dok = '1/2023'")));
    const engine::Cursor *headers = lookup.session().cursor(QStringLiteral("faktura_z"));
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->visibleCount(), 3) << "every kuna invoice, and only those";
    for (int recno : headers->visibleRows())
        EXPECT_EQ(engine::rtrim(headers->valueAt(recno, headers->fieldIndex(QStringLiteral("item_id"))).toText()), QStringLiteral("SPEDFAKT"));
    // The caller finds the opened lookup through this property, so it has to point to this very
    // formset.
    EXPECT_EQ(caller.properties().object(QStringLiteral("oLookUpObject")), &lookup);
    lookup.release();
}

// Picking a consignment puts its cost lines in a work list that waits for the save. If Esc dropped
// the header but kept that list, the next save of some other invoice would receive the lines.
TEST_P(SpedfaktWindowTest, EscAfterNewLeavesNoRowAndARevertDropsThePickedCostLines)
{
    open("spedfakt");
    newHeader(QStringLiteral("6/2023"));
    escDiscarding(box("frmData", "ozn_dok"));
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 3);
    EXPECT_EQ(count("faktura_z"), "3");

    newHeader(QStringLiteral("6/2023"));
    pick("OBB-2022-1201");
    auto *formset = qobject_cast<invoicewindows::InvoiceFormset *>(doc.data());
    ASSERT_NE(formset, nullptr);
    // Confirms that the pick did fill the work list; otherwise the check after Esc would pass
    // without showing anything.
    EXPECT_TRUE(formset->hasWorkList());
    escDiscarding(box("frmData", "ozn_dok"));
    EXPECT_FALSE(formset->hasWorkList()) << "the cost lines went with the reverted header";
    // A stored invoice saved again gets no lines of that consignment.
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "pozicija", QStringLiteral("X"));
    key(box("frmData", "pozicija"), Qt::Key_W, Qt::ControlModifier);
    // The demo rows alone make 15 lines. Cost lines left over from the discarded header would have
    // been added to the stored invoice and raised the number.
    EXPECT_EQ(count("faktura_s"), "15");
}

// The script runs after the header is written, so its failure cannot take the header back; it only
// stops the transfer of lines and the opening of the line list. The cost lines must stay waiting
// until a later save succeeds.
TEST_P(SpedfaktWindowTest, AFailingAfterSaveStepWritesTheHeaderAndTheNextSaveTransfers)
{
    // The script source is a local object that the shell points to until the previous one is put
    // back at the end. A fatal assertion in between would return early and leave the shell with a
    // pointer to a destroyed object, so the checks here are non-fatal ones.
    shell::ConnectionScriptSource scripts(conn);
    shell::ScriptSource *previous = shell::setScriptSource(&scripts);
    // The script's name joins the invoice kind and the moment it runs at; its only statement
    // returns false, which makes the step fail.
    add("scripts", {{"script_id", Value::text(QStringLiteral("SPEDFAKT;;AFTERSAVE"))}, {"scr_code", Value::memo(QStringLiteral("return false;"))}});
    open("spedfakt");
    newHeader(QStringLiteral("8/2023"));
    pick("OBB-2022-1201");
    stavke();
    EXPECT_EQ(count("faktura_z", QStringLiteral("ozn_dok = '8/2023'")), "1") << "the header is written";
    EXPECT_FALSE(window("frmBrowse1")->isVisible()) << "the save counts as failed";
    EXPECT_EQ(count("faktura_s"), "15") << "no line transferred";
    // With the script gone the same header is saved once more, without picking the consignment
    // again.
    run(QStringLiteral("DELETE FROM scripts"), {});
    stavke();
    EXPECT_TRUE(window("frmBrowse1")->isVisible());
    // 15 demo lines plus the five cost lines of the consignment.
    EXPECT_EQ(count("faktura_s"), "20") << "the waiting cost lines come now";
    shell::setScriptSource(previous);
}

// Two saves that fail at different points. In the first a script forbids the header's save before
// anything is written; in the second the database refuses the insert of a line. Both must give a
// message and keep the form in editing.
TEST_P(SpedfaktWindowTest, ASaveTheBeforeSaveScriptStopsSaysSoAndALineSaveThatFailsStaysInItsForm)
{
    shell::ConnectionScriptSource scripts(conn);
    shell::ScriptSource *previous = shell::setScriptSource(&scripts);
    add("scripts", {{"script_id", Value::text(QStringLiteral("SPEDFAKT;;BEFORESAVE"))}, {"scr_code", Value::memo(QStringLiteral("return false;"))}});
    open("spedfakt");
    newHeader(QStringLiteral("9/2023"));
    messages.clear();
    key(box("frmData", "ozn_dok"), Qt::Key_W, Qt::ControlModifier);
    // The whole list is compared, so the refusal has to be the one message shown and has to name
    // the script.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Podaci nisu spremljeni: skripta SPEDFAKT;;BEFORESAVE nije dopustila spremanje.")});
    EXPECT_EQ(count("faktura_z"), "3");
    EXPECT_EQ(text("frmData", "ozn_dok"), "9/2023");
    // The script is removed and the header discarded while the test's script source is still in
    // place; only then is the previous source restored, before the object goes out of scope.
    run(QStringLiteral("DELETE FROM scripts"));
    escDiscarding(box("frmData", "ozn_dok"));
    shell::setScriptSource(previous);

    // A line whose write fails: the form keeps it being edited and says why; the totals stand.
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible());
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
    messages.clear();
    // The hook returns false for the insert into the line table and true for other statements, so
    // exactly the line's own write fails and the queries around it go on working.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("INSERT INTO faktura_s")); });
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    // Removed right after the failed save, because the second Ctrl+W below has to reach the table.
    conn.setStatementHook({});
    EXPECT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_TRUE(window("frmdata1")->isVisible());
    EXPECT_TRUE(form("frmdata1")->lupdated());
    EXPECT_EQ(field("faktura_s", "sifra"), "CAR-UVOZ");
    // The line did not get into the table, so the header's stored total must not include it
    // either.
    EXPECT_EQ(stored(QStringLiteral("SELECT uk_iznfak FROM faktura_z WHERE uq_id = '0100000001'")), "937,50");
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window("frmdata1")->isVisible()) << "the next save goes";
    // This invoice's price is 150,00 with 37,50 VAT, and 937,50 + 187,50 is 1125,00.
    EXPECT_EQ(stored(QStringLiteral("SELECT uk_iznfak FROM faktura_z WHERE uq_id = '0100000001'")), "1125,00")
        << "without a contract the service's own 150,00";
}

TEST_P(SpedfaktWindowTest, AnotherWorkstationsChangeOfTheHeaderFailsTheSaveWithItsReason)
{
    open("spedfakt");
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    page(0);
    enter("frmData", "pozicija", QStringLiteral("NOVA"));
    // The second connection changes the row after the form has read it and before the form saves,
    // in the same field that was typed in. Run before the form opened, the change would simply be
    // read and no conflict would arise.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE faktura_z SET pozicija = 'DRUGA' WHERE uq_id = '0100000001'")));
    messages.clear();
    key(box("frmData", "pozicija"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(messages.isEmpty()) << "the user is told why";
    EXPECT_EQ(text("frmData", "pozicija"), "NOVA");
    EXPECT_TRUE(form("frmData")->lupdated());
    // The other workstation's value stands and the typed one stays only in the form, so neither
    // user's text is lost without notice.
    EXPECT_EQ(stored(QStringLiteral("SELECT pozicija FROM faktura_z WHERE uq_id = '0100000001'")), "DRUGA");
}

// The print manager is caught instead of opened, and each F2 leaves the name it was asked for. Two
// entries are expected, in the order of the keys: the invoice's form from the header list, then an
// empty name or DEFAULT from the line list.
TEST_P(SpedfaktWindowTest, F2OffersTheInvoiceInTheListAndDefaultElsewhere)
{
    catchPrintManager();
    open("spedfakt");
    key(grid("frmBrowse"), Qt::Key_F2);
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible());
    key(grid("frmBrowse1"), Qt::Key_F2);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("SPEDFAKT"));
    EXPECT_TRUE(asked[1].isEmpty() || asked[1] == QLatin1String("DEFAULT")) << str(asked[1]);
}

// The printed text is compared with the stored amounts and the page itself with a reference
// picture, so both a wrong figure and a moved one are noticed.
TEST_P(SpedfaktWindowTest, ThePrintedInvoiceHoldsTheStoredAmountsRecapAndWords)
{
    useInvoicingCompany();
    open("spedfakt");
    key(grid("frmBrowse"), Qt::Key_Down); // the invoice paid in advance
    ASSERT_EQ(field("faktura_z", "ozn_dok"), "2/2023");
    // The form's name is passed padded with blanks here and without them in the recap test; both
    // have to find the same form.
    const PrintedPage page = print("SPEDFAKT            ", "spedfakt", QStringLiteral("spedfakt"));
    ASSERT_TRUE(page.error.isEmpty()) << str(page.error);
    ASSERT_EQ(page.pages, 1);
    // The cursor opened for the print must not stay in the window's session afterwards.
    EXPECT_FALSE(doc->session().isOpen(QStringLiteral("zaglavlje")));
    const QString &text = page.text;
    for (const char *expected :
         {"Račun broj 2/2023", "Podravka d.d.", "Ante Starčevića 32", "18928523252", "03.01.2023", "02.02.2023", "(30 dana)",
          "DHL_-2022-1203", "Uzorci ambalaže", "Carinsko posredovanje", "Tranzitni postupak NCTS", "Oslobođeno PDV-a - izvoz usluga",
          "150,00", "37,50", "187,50", "790,00", "147,50", "937,50", "500,00", "437,50", "Rekapitulacija PDV 25,00 %",
          "devetstotridesetsedam Kn i 50 Lp", "Poziv na broj", "00 2-2023", "2402006-1100123456", "Uplaćeno avansom od 500,00",
          "Potpis i pečat", "Demo Špedicija d.o.o.", "12345678903", "Zagreb, 03.01.2023"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << str(text);
    printtest::compareWithReference(page.pdf, QStringLiteral("spedfakt"), 1);
}

// The two rates alternate so that lines of one rate do not stand next to each other. A recap that
// started a new row at each change of rate would print four rows; one row per rate is expected, in
// the order in which the rates first occur.
TEST_P(SpedfaktWindowTest, LinesOfOneExemptionWithTwoRatesInTurnPrintOneRecapRowPerRate)
{
    useInvoicingCompany();
    open("spedfakt");
    newHeader(QStringLiteral("8/2023"));
    enter("frmData", "id_kupca", QStringLiteral("PODRAVKA"));
    stavke();
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
    // Typed in this order, the lines of the partial exemption print in it: 25 %, 13 %, 25 %, 13 %.
    const struct {
        const char *tariff;
        const char *net;
    } typed[] = {{"PDV25", "100"}, {"PDV13", "20"}, {"PDV25", "61"}, {"PDV13", "40"}};
    for (const auto &line : typed) {
        ASSERT_TRUE(addLine("CAR-UVOZ", {{"por_tar", QString::fromLatin1(line.tariff)}, {"id_porosl", QStringLiteral("TUZ50")},
                                         {"iznbp", QString::fromLatin1(line.net)}}))
            << line.tariff;
    }
    key(grid("frmBrowse1"), Qt::Key_Escape);
    const QString header = QString::fromStdString(field("faktura_z", "uq_id"));
    // Shows that the exemption's 50 % was stored in all four lines, since the recap amounts below
    // are computed with it.
    ASSERT_EQ(count("faktura_s", QStringLiteral("id_parent = '%1' AND id_porosl = 'TUZ50' AND osl_stopa = 50").arg(header)), "4");

    const PrintedPage page = print("SPEDFAKT", "spedfakt", QStringLiteral("spedfakt-rekap"));
    ASSERT_TRUE(page.error.isEmpty()) << str(page.error);
    ASSERT_EQ(page.pages, 1);
    const QStringList printed = pdfTextLines(page.pdf);
    ASSERT_FALSE(printed.isEmpty()) << "pdftotext read nothing back";
    // Each line's text on its one line above its exemption; the dates the invoice lacks left blank.
    printtest::compareWithReference(page.pdf, QStringLiteral("spedfakt-rekap"), 1);
    EXPECT_FALSE(printed.join(QLatin1Char(' ')).contains(QStringLiteral(". ."))) << "no empty date printed as its dots";

    const std::vector<RecapRow> recap = recapRows(printed, QStringLiteral("Rekapitulacija PDV"));
    QStringList labels;
    for (const RecapRow &row : recap) labels << row.label;
    // Fatal, because the lines below read the first and second recap row by index.
    ASSERT_EQ(labels, (QStringList{QStringLiteral("Rekapitulacija PDV 25,00 %, oslobođenje TUZ50 50,00 %"),
                                   QStringLiteral("Rekapitulacija PDV 13,00 %, oslobođenje TUZ50 50,00 %")}))
        << str(printed.join(QLatin1Char('\n')));
    EXPECT_EQ(recap[0].amounts, (QStringList{"161,00", "20,13", "181,13"})) << "12,50 and 7,63: a quarter, half of it exempt";
    // Half of 13 % on 20 and on 40 is 1,30 and 2,60, together 3,90.
    EXPECT_EQ(recap[1].amounts, (QStringList{"60,00", "3,90", "63,90"}));
    // The rates are listed in the order of the recap rows, so that each printed row is matched
    // with the stored lines of its own rate.
    expectRecapOfStoredLines(recap, {QStringLiteral("25"), QStringLiteral("13")}, header, [this](const QString &sql) { return stored(sql); });
}

} // namespace

// Tests written with TEST_P run only when they are instantiated with parameters; this is where
// they get the engines.
DBTEST_ON_BOTH_ENGINES(SpedfaktWindowTest);
