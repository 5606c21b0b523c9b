// The air-waybill and sea-shipment invoices ("awbfakt", "adevfakt", "wdevfakt") in the work area,
// once per engine, over the demo rows of the code lists, consignments (air-waybill ones with
// their browser as lookup) and invoices, driven by keys: each window lists and stamps its own
// kind, shows its own boxes and captions, offers its own print forms and writes its advance text;
// a consignment picked in its lookup list fills the waybill, customs and goods data, and its kuna
// cost lines land converted on a euro invoice; lines are typed, saved and deleted, and the header
// goes with them; the three print forms printed to PDF and read back.

#include "invoicewindowtestsupport.h"
#include "../printing/referencepictures.h"

#include <QFormLayout>
#include <QLabel>

namespace {

using engine::Value;

/// One of the three windows and what sets it apart.
struct Window {
    // The name opens the window, the caption is UTF-8 and starts its window titles, the kind is
    // the value of item_id in its invoices, and the print forms are the semicolon-separated list
    // offered on F2.
    const char *name, *caption, *kind, *printForms;
    // True for the two euro windows. It selects the expected boxes and amounts: a kuna net of 750
    // is expected as 100 when this is true.
    bool foreign;
};
// The consignment test takes its windows from here by index, so the order has to stay: 0 is the
// kuna invoice, 1 the air-waybill euro invoice, 2 the sea one.
const Window kWindows[] = {
    {"awbfakt", "Kunska faktura za AWB pošiljke", "AWBFAKT", "AWBFAKT", false},
    {"adevfakt", "Devizna faktura za AWB pošiljke", "AWBDEVFAKT", "AWBDEVFAKT;SPECDEVFAKT", true},
    {"wdevfakt", "Devizna faktura za vodene pošiljke", "WWBDEVFAKT", "WWBDEVFAKT;SPECDEVFAKT", true},
};

// Adds to the shared invoice window fixture the waybill demo rows, one taxed service, one rate
// list and the cost lines of a consignment. The tests open the three windows one after another on
// the same database, so each leaves through closeWindow() and gives its saved invoices numbers by
// numberOf().
class WaybillInvoiceWindowTest : public InvoiceWindowTest {
protected:
    WaybillInvoiceWindowTest()
    {
        // Set in the constructor because the test framework calls SetUp() only afterwards, so the
        // row files and header fields are known by then.
        demoRows = {"demo/shipments.rows", "demo/shipments_awb.rows", "demo/shipments_awb_export.rows", "demo/invoices.rows",
                    "demo/invoices_awb.rows"};
        headerFields = {{"id_kupca", "PODRAVKA"}, {"datum_dok", "30122022"}};
    }
    void SetUp() override
    {
        // The base goes first: the statements below need the open database, and the UPDATE needs
        // the demo consignment to be there already.
        InvoiceWindowTest::SetUp();
        // A fatal failure in the base returns only from the base's own SetUp(), so it has to be
        // asked for here before more rows are written.
        if (HasFatalFailure()) return;
        // A service of 750,00 kn taxed at 25 % with half of it exempt; a list of the bank ZABA
        // quoting the euro at 7,5; the air-waybill import consignment's cost lines, one for its
        // importer and one for its sender, and weights the invoices must not all take.
        run(QStringLiteral("INSERT INTO usluge (uq_id, sifra, tekst, por_tar, id_porosl, cid_val, osn_izn, ino_txt) "
                           "VALUES (?, 'AVIO-TUZ', 'Avio manipulacija', 'PDV25', 'TUZ50', 'HRK', 750, ?)"),
            {newKey("usluge"), Value::memo(QStringLiteral("826       /Air freight handling/"))});
        // The key is kept because the rate row below refers to its list by it.
        const Value list = newKey("teclist");
        run(QStringLiteral("INSERT INTO teclist (uq_id, id_banke, brliste, datum, cid_val, nid_val) VALUES (?, 'ZABA', 1, ?, 'HRK', '191')"),
            {list, Value::date(QDate(2023, 1, 1))});
        // At 7,5 kuna for one euro the service's 750,00 kn become exactly 100,00 EUR, which keeps
        // the converted amounts free of rounding.
        run(QStringLiteral("INSERT INTO tecaji (uq_id, id_liste, nid_val, cid_val, jedinica, ktecaj, stecaj, ptecaj) "
                           "VALUES (?, ?, '978', 'EUR', 1, 7.5, 7.5, 7.5)"),
            {newKey("tecaji"), list});
        // Each cost line is one record of padded fields parted by slashes, and a line break parts
        // the two records. The mark between the hash signs names the party that bears the cost;
        // only the one marked #UVOZNIK# is expected on the invoice.
        const QString cost = QStringLiteral(
            "AVIO-TUZ                                /          750,00/            0,00/            0,00/  0,00/          0,0000/"
            "          0,0000/#UVOZNIK#           /                    /.t./\r\n"
            "CAR-UVOZ                                /          300,00/            0,00/            0,00/  0,00/          0,0000/"
            "          0,0000/#POSILJALAC#        /                    /.t./");
        // The values differ from zero on purpose, so that a field wrongly taken over shows: 140
        // must arrive in obr_kg on the euro invoices and stay out of the kuna one, while 3.5 and
        // 12 must reach none of the three.
        run(QStringLiteral("UPDATE pojpos_z SET obracun = ?, obr_kg = 140, lade_m = 3.5, volumen = 12, id_parit = 'FCA', "
                           "opiparit = 'Frankfurt', opikoleta = '7 kutija' WHERE id_pojpos = 'LH_-2023-0101-I'"),
            {Value::memo(cost)});
    }
    /// The caption the entry form shows beside a box; "<none>" without the box.
    std::string captionOf(const char *field)
    {
        auto *b = window("frmData")->findChild<forms::DataEntryBox *>(QString::fromLatin1(field));
        if (!b) return "<none>";
        // The box may lie in any of the form layouts, and labelForField() gives null for a layout
        // that does not hold it, so all are tried. A box without a label gives an empty text,
        // which keeps it apart from a missing box.
        for (QFormLayout *form : window("frmData")->findChildren<QFormLayout *>())
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(b))) return str(label->text());
        return "";
    }
    /// The page of the entry form that holds a box: 0 "Zaglavlje", 1 "Podaci o robi".
    int pageOf(const char *field)
    {
        auto *pages = window("frmData")->findChild<QTabWidget *>(QStringLiteral("pageframe1"));
        // The search goes down through all children of a page, so a box nested in group boxes or
        // inner layouts is found too. Without the box on any page the result is -1.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->findChild<forms::DataEntryBox *>(QString::fromLatin1(field))) return i;
        return -1;
    }
    /// The number of the first row's first column; -1 without a row.
    double storedNumber(const QString &sql)
    {
        // A failed query is recorded as a test failure with the database's message, and the -1
        // then lets the caller's comparison fail instead of reading a row that is not there.
        const auto rows = conn.query(sql);
        EXPECT_TRUE(rows) << str(conn.lastError());
        return rows && !rows->rows.empty() ? rows->rows.front().front().toNumber() : -1;
    }
    /// Closes the window, so that the next case opens its own.
    void closeWindow()
    {
        // The formset is released before the pointer is cleared, and a second call finds null and
        // releases nothing.
        if (doc) doc->release();
        doc = nullptr;
        // Objects given to deleteLater() are not destroyed by processEvents() alone, so their
        // deletions are delivered explicitly. This is repeated because destroying one object can
        // post the deletion of another.
        for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    /// A number of its own for each kind: numbers are unique over all invoices.
    static QString numberOf(const char *prefix, const Window &w) { return QString::fromLatin1(prefix) + QString::fromLatin1(w.kind); }
};

// Takes each window through one new invoice: the list, the untouched header, the boxes on its
// pages, the save by Ctrl+W and F2 from both the list and the entry form.
TEST_P(WaybillInvoiceWindowTest, EachWindowListsAndStampsItsKindWithItsOwnBoxesCaptionsAndPrintForms)
{
    // From here on F2 leaves the list of forms it asks for in "asked", which the checks below
    // read.
    catchPrintManager();
    for (const Window &w : kWindows) {
        SCOPED_TRACE(w.name);
        open(w.name);
        const QString caption = QString::fromUtf8(w.caption);
        EXPECT_EQ(window("frmBrowse")->windowTitle(), caption + QStringLiteral(" - pregled"));
        // The whole column is compared with a single kind, so a second row or a row of another
        // kind fails alike.
        EXPECT_EQ(columnTexts(grid("frmBrowse"), "item_id"), w.kind) << "the demo invoice of its kind, no other";

        newHeader(numberOf("T1-", w));
        EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("* ") + caption + QStringLiteral(" - unos/izmjena"));
        EXPECT_EQ(field("faktura_z", "item_id"), w.kind) << "its kind from the moment it is added";
        for (const char *none : {"lang_id", "id_banke", "cid_val"})
            EXPECT_EQ(field("faktura_z", none), "") << none << ": nothing preset";
        // The waybill numbers stand on the first page; what the window leaves out is not there.
        EXPECT_EQ(captionOf("inosped_pozicija"), "HAWB:");
        EXPECT_EQ(captionOf("vozilo_regbr"), "MAWB:");
        for (const char *first : {"inosped_pozicija", "vozilo_regbr", "vozilo_regbr_prik"}) EXPECT_EQ(pageOf(first), 0) << first;
        EXPECT_EQ(captionOf("id_uvoz"), "Uvoznik:");
        for (const char *absent : {"sch_knj", "lade_m", "volumen", "ref_kupca", "kontejner"}) EXPECT_EQ(captionOf(absent), "<none>") << absent;
        EXPECT_EQ(captionOf("obr_kg"), w.foreign ? "Obr. tež.:" : "<none>");
        EXPECT_EQ(captionOf("lang_id"), w.foreign ? "Oznaka jezika:" : "<none>");
        EXPECT_EQ(captionOf("pozicija_kupca"), w.foreign ? "Pozicija kupca:" : "<none>");

        // A position that does not begin with the consignment is saved without a notice; F2
        // offers the window's own forms whatever the position.
        enter("frmData", "pozicija", QStringLiteral("3-2023-0001"));
        enter("frmData", "id_pojpos", QStringLiteral("DRUGA-POSILJKA"));
        // Set up just before the save, so that it holds only the notices this save brings.
        ShownNotices notices;
        key(box("frmData", "ozn_dok"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(notices.shown.isEmpty()) << str(notices.shown.join(QLatin1Char('|')));
        EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('\n')));
        const QString where = QStringLiteral(" FROM faktura_z WHERE ozn_dok = '%1'").arg(numberOf("T1-", w));
        // The kind and oper_id are read as one text, with null turned into empty: "AWBFAKT/" means
        // the kind is stored and oper_id has nothing in it.
        EXPECT_EQ(stored(QStringLiteral("SELECT item_id || '/' || COALESCE(oper_id, '')") + where), std::string(w.kind) + "/");
        EXPECT_EQ(storedNumber(QStringLiteral("SELECT oper_sign") + where), 1);
        // Emptied before each F2, so that a count of 1 means this very key press asked once.
        asked.clear();
        key(grid("frmBrowse"), Qt::Key_F2);
        messages.clear(); // the test's opener shows no print manager, which the window says
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(str(asked[0]), w.printForms);
        // The entry form offers the same forms.
        asked.clear();
        key(box("frmData", "ozn_dok"), Qt::Key_F2);
        messages.clear();
        ASSERT_EQ(asked.size(), 1) << "F2 in the entry form";
        EXPECT_EQ(str(asked[0]), w.printForms);
        // The demo invoice and the one just saved; the list shows the new row without being opened
        // again.
        EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 2);
        closeWindow();
    }
}

// First checks the text put into "uplate" once an advance amount is entered, then follows the tax
// of one line from the entry form through the stored line to the header's total.
TEST_P(WaybillInvoiceWindowTest, TheAdvanceTextFollowsTheLanguageOnlyOnTheAirWaybillEuroInvoiceAndTheTaxIsNotRoundedTwice)
{
    const char *croatian = "Uplaćeno avansom od", *english = "Payment in advance on";
    struct Case {
        // A null language leaves the box alone, as the kuna window has none, while an empty one is
        // entered as empty. On "adevfakt" empty and 826 lead to the English text and 191 to the
        // Croatian; "wdevfakt" stays Croatian even with 826.
        const char *window, *language, *typed, *text;
    } const cases[] = {
        {"awbfakt", nullptr, "", croatian},     {"adevfakt", "", "", english},    {"adevfakt", "191", "", croatian},
        {"adevfakt", "826", "", english},       {"wdevfakt", "826", "", croatian}, {"wdevfakt", "", "", croatian},
        {"adevfakt", "826", "Avans 28.12.", "Avans 28.12."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " '" + (c.language ? c.language : "-") + "'");
        open(c.window);
        newHeader(QStringLiteral("T2"));
        if (c.language) enter("frmData", "lang_id", QString::fromLatin1(c.language));
        // The text is typed before the amount, because the amount brings the ready-made text. The
        // last case shows that a text already there is kept: "Avans 28.12." stays as typed.
        if (*c.typed) {
            auto *memo = window("frmData")->findChild<forms::BoundEditBox *>(QStringLiteral("uplate"));
            ASSERT_NE(memo, nullptr);
            focus(memo);
            type(memo, QString::fromLatin1(c.typed));
            key(memo, Qt::Key_Tab);
        }
        enter("frmData", "uk_iznupl", QStringLiteral("100"));
        EXPECT_EQ(field("faktura_z", "uplate"), c.text);
        // Escape leaves the header without the Ctrl+W that saves it, which is why every case can
        // use the number T2 again.
        key(box("frmData", "ozn_dok"), Qt::Key_Escape);
        closeWindow();
    }

    // 10,01 at 25 % is 2,5025: stored 2,50, and the line 12,51.
    for (const Window &w : kWindows) {
        SCOPED_TRACE(w.name);
        open(w.name);
        newHeader(numberOf("T3-", w));
        stavke();
        ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(field("faktura_s", "id_parent"), field("faktura_z", "uq_id")) << "a new line stands under its header";
        enter("frmdata1", "sifra", QStringLiteral("CAR-UVOZ"));
        enter("frmdata1", "iznbp", QStringLiteral("10,01"));
        EXPECT_EQ(field("faktura_s", "iznpor"), "2,50");
        EXPECT_EQ(text("frmdata1", "iznos"), "12,51");
        // Saving the line closes its form and also brings the header's stored total up to date, as
        // the query on uk_iznfak below shows.
        key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(window("frmdata1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
        // The line is reached through its header's number, so a line stored under another header
        // would give no row and storedNumber() would answer -1.
        const QString line = QStringLiteral(" FROM faktura_s s JOIN faktura_z z ON z.uq_id = s.id_parent WHERE z.ozn_dok = '%1'")
                                 .arg(numberOf("T3-", w));
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT s.iznpor") + line), 2.50);
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT s.iznos") + line), 12.51);
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT z.uk_iznfak") + line), 12.51);
        EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(s.tekst_dom, '')") + line), "") << "no home-language text beside the line's";
        closeWindow();
    }
}

// Follows one invoice through its whole life in each window: header, consignment, cost lines, a
// typed line, the deletion of that line and at last of the header. Every stored total is compared
// after each step that changes it.
TEST_P(WaybillInvoiceWindowTest, APickedConsignmentFillsTheHeaderAndItsKunaCostLinesAreConvertedThenLinesAndHeaderGo)
{
    struct Case {
        Window w;
        // The euro amounts are the kuna ones divided by 7,5: 750,00 becomes 100,00, 93,75 becomes
        // 12,50 and 843,75 becomes 112,50. The text is the service's English one where the
        // language 826 is entered.
        const char *net, *tax, *total, *text, *obrKg;
    } const cases[] = {
        {kWindows[0], "750,00", "93,75", "843,75", "Avio manipulacija", "0,00"},
        {kWindows[1], "100,00", "12,50", "112,50", "Air freight handling", "140,00"},
        {kWindows[2], "100,00", "12,50", "112,50", "Air freight handling", "140,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w.name);
        open(c.w.name);
        // Counted before the new header, so that the deletion at the end can be checked against
        // it.
        const int headers = grid("frmBrowse")->model()->rowCount();
        newHeader(numberOf("T4-", c.w));
        // Date, bank, currency and language are entered before the cost lines are taken over. The
        // date lies one day after that of the bank's rate list, so its 7,5 is already in force,
        // and the language decides the text of the lines.
        enter("frmData", "datum_dok", QStringLiteral("02012023"));
        enter("frmData", "id_banke", QStringLiteral("ZABA"));
        if (c.w.foreign) {
            enter("frmData", "cid_val", QStringLiteral("EUR"));
            enter("frmData", "lang_id", QStringLiteral("826"));
        }
        pick("LH_-2023-0101-I");
        EXPECT_EQ(text("frmData", "id_pojpos"), "LH_-2023-0101-I");
        // The master waybill number is held in two boxes, "220" and "4567 8901"; the print joins
        // them as "220-4567 8901". The three customer, importer and beneficiary boxes all receive
        // the same party here.
        for (auto [name, shown] : {std::pair{"inosped_pozicija", "LH-HAWB-7781"}, std::pair{"vozilo_regbr", "220"},
                                   std::pair{"vozilo_regbr_prik", "4567 8901"}, std::pair{"id_kupca", "PODRAVKA"},
                                   std::pair{"id_uvoz", "PODRAVKA"}, std::pair{"id_koris", "PODRAVKA"},
                                   std::pair{"id_posilj", "BOSCH_DE"}, std::pair{"brutto", "120,50"}, std::pair{"brkoleta", "7"},
                                   std::pair{"id_parit", "FCA"}, std::pair{"opiparit", "Frankfurt"},
                                   std::pair{"ci_prijave_id", "41017"}, std::pair{"ci_pr_kontbr", "41017/UVZ/    11/2022"},
                                   std::pair{"ci_pr_datum", "29.12.2022"}})
            EXPECT_EQ(text("frmData", name), shown) << name;
        EXPECT_EQ(field("faktura_z", "opirobe"), "Elektronički sklopovi");
        EXPECT_EQ(field("faktura_z", "opikoleta"), "7 kutija");
        EXPECT_NE(field("faktura_z", "tx_kupca").find("NAZIV=Podravka d.d."), std::string::npos) << "the customer's snapshot";
        EXPECT_EQ(doc->session().cursor(QStringLiteral("faktura_fakvripos"))->heldCount(), 1) << "the goods value";
        EXPECT_EQ(field("faktura_z", "obr_kg"), c.obrKg) << "the chargeable weight on the euro invoices only";
        EXPECT_EQ(field("faktura_z", "lade_m"), "0,00");
        EXPECT_EQ(field("faktura_z", "volumen"), "0,00");

        // "Stavke" stores the header and the importer's cost line; the sender's is dropped.
        messages.clear();
        // No line is typed before this, so whatever stands in the line list afterwards comes from
        // the consignment's cost lines.
        stavke();
        ASSERT_TRUE(window("frmBrowse1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
        // The complete column is compared, so the sender's "CAR-UVOZ" would show as a second
        // entry.
        EXPECT_EQ(columnTexts(grid("frmBrowse1"), "sifra"), "AVIO-TUZ");
        EXPECT_EQ(field("faktura_s", "tekst"), c.text);
        EXPECT_EQ(field("faktura_s", "tx_porosl"), "TEKST=Djelomično oslobođenje - tuzemstvo");
        EXPECT_EQ(text("frmData", "uk_iznbp"), c.net);
        EXPECT_EQ(text("frmData", "uk_iznpor"), c.tax);
        EXPECT_EQ(text("frmData", "uk_iznfak"), c.total);
        // Shared tail of the queries on this invoice; after the deletion the same text has to
        // count no row.
        const QString mine = QStringLiteral(" FROM faktura_z WHERE ozn_dok = '%1'").arg(numberOf("T4-", c.w));
        // A rate that was never set reads as 0 through COALESCE, so the kuna invoice may hold null
        // or zero here.
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT COALESCE(tecaj, 0)") + mine), c.w.foreign ? 7.5 : 0)
            << "the rate of the header's bank on the euro invoices";

        // A line typed: the service's kuna price, converted on the euro invoice; then deleted.
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmdata1")->isVisible());
        // The code alone has to bring text, net, tax and total. They equal those of the line taken
        // from the consignment, since both start from the same 750,00 kn service.
        enter("frmdata1", "sifra", QStringLiteral("AVIO-TUZ"));
        EXPECT_EQ(text("frmdata1", "tekst"), c.text);
        EXPECT_EQ(text("frmdata1", "iznbp"), c.net);
        EXPECT_EQ(text("frmdata1", "iznpor"), c.tax);
        EXPECT_EQ(text("frmdata1", "iznos"), c.total);
        key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(window("frmdata1")->isVisible()) << str(messages.join(QLatin1Char('\n')));
        EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);
        // Two equal lines must double every total: 2 × 112,50 = 225,00 on the euro invoices and 2
        // × 843,75 = 1.687,50 on the kuna one. All these values are exact in binary, so comparing
        // doubles is sound.
        const double net = c.w.foreign ? 100 : 750, tax = c.w.foreign ? 12.5 : 93.75;
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT uk_iznbp") + mine), 2 * net);
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT uk_iznpor") + mine), 2 * tax);
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT uk_iznfak") + mine), 2 * (net + tax));
        // After Ctrl+B the header's totals must fall back to those of the remaining line, the
        // amount to pay along with the invoice amount.
        key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 1) << "a line goes without a question";
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT uk_iznfak") + mine), net + tax);
        EXPECT_DOUBLE_EQ(storedNumber(QStringLiteral("SELECT uk_iznpla") + mine), net + tax);
        key(grid("frmBrowse1"), Qt::Key_Escape);
        EXPECT_TRUE(window("frmData")->isVisible());
        picture(QStringLiteral("%1-stavke").arg(QString::fromLatin1(c.w.name)));

        // The header goes after the question, with its line.
        messages.clear();
        // The focus was last in the line list and the entry form, so it is set on the invoice list
        // before Ctrl+B, which here means the whole invoice.
        focus(grid("frmBrowse"));
        key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
        EXPECT_TRUE(messages.contains(QStringLiteral("Želite obrisati podatak ?")));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*)") + mine), "0");
        // Counted over the whole table and not through the header, which is gone by now; a line
        // left behind without its header would still be found.
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM faktura_s WHERE sifra = 'AVIO-TUZ'")), "0");
        EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), headers);
        closeWindow();
    }
}

// Opens each formset directly from its profile as a lookup, with a filter that names another
// kind's invoice, and expects the window's own kind to win over the caller's filter.
TEST_P(WaybillInvoiceWindowTest, OpenedWithACallersFilterEachWindowStillListsExactlyItsOwnKind)
{
    for (const Window &w : kWindows) {
        SCOPED_TRACE(w.name);
        // Declared before the lookup, so it is destroyed after it and the call's reference to it
        // stays valid throughout.
        forms::StandardForm caller;
        const invoicewindows::InvoiceProfile *profile =
            w.name == std::string("awbfakt")    ? &invoicewindows::airWaybillInvoiceProfile()
            : w.name == std::string("adevfakt") ? &invoicewindows::airWaybillForeignInvoiceProfile()
                                                : &invoicewindows::seaWaybillForeignInvoiceProfile();
        invoicewindows::InvoiceFormset lookup(*profile);
        ASSERT_TRUE(lookup.Load());
        lookup.Init(lookupCall(caller, QStringLiteral("ozn_dok = '1/2023'")));
        const engine::Cursor *headers = lookup.session().cursor(QStringLiteral("faktura_z"));
        ASSERT_NE(headers, nullptr);
        // The front row is read just below, so the count has to be checked first, and by an
        // ASSERT. The one row does not bear the number the filter asks for.
        ASSERT_EQ(headers->visibleCount(), 1) << "the demo invoice of its kind, not the kuna invoice 1/2023";
        const int recno = headers->visibleRows().front();
        // Trailing blanks are cut, so that a value padded to the width of its field still equals
        // the plain kind.
        EXPECT_EQ(str(engine::rtrim(headers->valueAt(recno, headers->fieldIndex(QStringLiteral("item_id"))).toText())), w.kind);
        lookup.release();
    }
}

// Prints the demo invoice of each window to PDF and checks it twice: as a picture against the
// stored reference and as text for the parts that must be readable.
TEST_P(WaybillInvoiceWindowTest, TheThreePrintsReadAsTheirDocuments)
{
    useInvoicingCompany();
    struct Print {
        // The window to open, the form it prints and the stem under which the PDF and its
        // reference picture are kept.
        const char *window, *form, *stem;
        // Amounts are listed as printed. On "adevfakt" the kuna total is the sum of the converted
        // parts, 1.024,69 + 226,03 = 1.250,72, and not the converted 166,00. On "wdevfakt" the
        // advance is taken off first, 1.087,50 - 300,00 = 787,50, and 787,50 × 7,5345 gives
        // 5.933,42.
        std::vector<const char *> expected;
    } const prints[] = {
        {"awbfakt", "AWBFAKT", "awbfakt",
         {"Račun broj 2023-A-0001", "Podravka d.d.", "Ante Starčevića 32", "48000 Koprivnica", "18928523252",
          "Zagreb, 04.01.2023", "04.01.2023", "19.01.2023 (15 dana)", "HRK", "LH_-2023-0101-I", "Elektronički sklopovi", "7",
          "120,50", "41017/UVZ/ 11/2022", "Robert Bosch GmbH", "MAWB:", "220-4567 8901", "HAWB:", "LH-HAWB-7781",
          "Carinsko posredovanje - uvozna deklaracija", "Prijevoz robe", "150,00", "37,50", "187,50", "400,00", "100,00",
          "500,00", "Rekapitulacija PDV 25,00 %", "550,00", "137,50", "687,50", "0,00",
          "šeststoosamdesetsedam Kn i 50 Lp", "2402006-1100123456", "00 2023-A-0001", "Potpis i pečat",
          "Demo Špedicija d.o.o.", "12345678903"}},
        {"adevfakt", "AWBDEVFAKT", "awbdevfakt",
         {"Račun broj / Invoice No. 2023-AD-0001", "Kupac / Customer", "Konzum plus d.o.o.", "Marijana Čavića 1a",
          "10000 Zagreb", "62226620908", "Zagreb, 05.01.2023", "04.02.2023 (30 dana)", "EUR", "1 EUR = 7,534500 Kn",
          "TK_-2023-0102-I", "Uzorci tekstila", "15,20", "18,00", "41017/UVZ/ 12/2022", "MAWB:", "235-1234 5678", "HAWB:",
          "TK-HAWB-0042", "Customs clearance - import declaration", "Transport of goods",
          "Customs clearance - export declaration", "Oslobođeno PDV-a - izvoz usluga", "20,00", "5,00", "25,00", "100,00",
          "125,00", "16,00", "Rekapitulacija PDV / VAT summary 25,00 %, oslobođenje IZVOZ 100,00 %", "136,00", "30,00",
          "166,00", "1.024,69", "226,03", "1.250,72", "Osnovica / Net amount:", "Za platiti / Amount due:",
          "Kuna equivalent at the invoice rate 7,534500", "00 2023-AD-0001", "Potpis i pečat / Signature and stamp",
          "Demo Špedicija d.o.o."}},
        {"wdevfakt", "WWBDEVFAKT", "wwbdevfakt",
         {"Račun broj / Invoice No. 2023-W-0001", "Podravka d.d.", "Ante Starčevića 32", "Zagreb, 05.01.2023",
          "04.02.2023 (30 dana)", "EUR", "1 EUR = 7,534500 Kn", "7-2023-0003", "OBB-2022-1201", "Rezervni dijelovi za strojeve",
          "12", "1.840,50", "01007/UVZ/ 137/2022", "Teretnica / B/L:", "MSCU RJK4471203", "HBL:", "HBL-RIJ-3310",
          "Kontejner / Container:", "MSKU1234565", "Transport of goods", "Customs clearance - import declaration", "850,00",
          "212,50", "1.062,50", "870,00", "217,50", "1.087,50", "300,00", "787,50", "6.555,02", "1.638,75", "8.193,77",
          "5.933,42", "Uplaćeno avansom od 300,00 EUR 30.12.2022", "00 2023-W-0001", "Demo Špedicija d.o.o."}},
    };
    for (const Print &p : prints) {
        SCOPED_TRACE(p.form);
        open(p.window);
        // With exactly one invoice in the list there is no doubt which one the print takes.
        ASSERT_EQ(grid("frmBrowse")->model()->rowCount(), 1);
        const PrintedPage page = print(p.form, p.stem, QString::fromLatin1(p.stem));
        // The error is checked before the pages, so that a failed print reports its own message
        // and not just a wrong page count.
        ASSERT_TRUE(page.error.isEmpty()) << str(page.error);
        ASSERT_EQ(page.pages, 1);
        printtest::compareWithReference(page.pdf, QString::fromLatin1(p.stem), 1);
        // The print must leave neither its header nor its line cursor open in the session of the
        // window.
        EXPECT_FALSE(doc->session().isOpen(QStringLiteral("zaglavlje")));
        EXPECT_FALSE(doc->session().isOpen(QStringLiteral("stavke")));
        // Runs of blanks and line breaks become one blank, so the expected texts need not follow
        // the layout: "41017/UVZ/    11/2022" is found as "41017/UVZ/ 11/2022". A failure still
        // shows the text as it was read.
        const QString text = page.text.simplified();
        for (const char *expected : p.expected)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << str(page.text);
        closeWindow();
    }
}

// TEST_P bodies run only once they are instantiated with parameters; this gives every test above
// its run on each engine.
DBTEST_ON_BOTH_ENGINES(WaybillInvoiceWindowTest);

} // namespace
