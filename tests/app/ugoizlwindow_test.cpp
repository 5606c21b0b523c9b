// The tariff contracts "Izlazni ugovori" in the work area, once per engine, over the demo
// contracts (each with one item of 60 matrix rows, their rule rows and 10 zones), driven by keys:
// a new item gets its 130 rows, stored with it in one transaction or dropped by a revert; the
// matrix headers come from the item's zones; a rule row's name fills the first column; the save
// asks about rules the calculator cannot evaluate; the stored scripts; a contract goes with its
// whole subtree; the contract numbers' lookup hands the number back.

#include "contracttestsupport.h"

#include "contracts/ugomatrix.h"
#include "printing/preparedreport.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/scripts.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

class UgoIzlWindowTest : public ContractWindowTest {
protected:
    /// From the contract list to the current contract's items: Ctrl+I, then "Stavke".
    void toItems()
    {
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        click("frmData", "STAVKE");
        ASSERT_TRUE(window("frmBrowse1")->isVisible());
        focus(grid("frmBrowse1"));
    }
    contracts::UgoMatrix *matrix() const { return window("frmdata1")->findChild<contracts::UgoMatrix *>(); }
    /// The rows of the contract tables, in the order contracts, items, matrix rows, rule rows, zones.
    std::string counts()
    {
        QStringList out;
        for (const char *t : {"ugo_zagl", "ugo_sta", "ugo_val", "ugo_row", "ugo_col"}) out << QString::fromStdString(count(t));
        return str(out.join(QLatin1Char('/')));
    }
    /// Types into a multi-line box and leaves it with Tab.
    void enterMemo(const char *member, const char *name, const QString &value)
    {
        auto *memo = window(member)->findChild<QPlainTextEdit *>(QString::fromLatin1(name));
        ASSERT_NE(memo, nullptr) << name;
        focus(memo);
        memo->selectAll();
        key(memo, Qt::Key_Delete);
        type(memo, value);
        key(memo, Qt::Key_Tab);
    }
};

TEST_P(UgoIzlWindowTest, ANewItemsMatrixIsStoredWithItWholeOrNotAtAll)
{
    open("ugoizl");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Izlazni ugovori - pregled"));
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "ozn_ugo"), "UG-2023-001 UG-2023-002");
    ASSERT_EQ(counts(), "2/2/120/120/20");
    toItems();
    EXPECT_EQ(window("frmBrowse1")->windowTitle(), QStringLiteral("Pregled stavki ugovora"));
    EXPECT_EQ(columnTexts(grid("frmBrowse1"), "tekst"), "Prijevoz robe - zbirni promet");

    // A new item: its 60 rows with empty names under the headers "ZONA01" ... "ZONA10".
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    EXPECT_EQ(window("frmdata1")->windowTitle(), QStringLiteral("* Unos / Ispravak  stavke ugovora"));
    ASSERT_NE(matrix(), nullptr);
    EXPECT_EQ(matrix()->cells()->model()->rowCount(), 60);
    QStringList zones;
    for (int i = 1; i <= 10; ++i) zones << QStringLiteral("ZONA%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(matrix()->headers(), zones);
    EXPECT_EQ(columnTexts(matrix()->names(), "row_name"), std::string(59, ' ')) << "60 empty names";
    EXPECT_EQ(matrix()->cells()->currentIndex().row(), 0);
    EXPECT_EQ(matrix()->cells()->currentIndex().column(), 0) << "the first cell of the first row";
    picture(QStringLiteral("ugoizl-new-item"));

    // Reverted: none of its rows is left, in the table or in the window.
    key(box("frmdata1", "tekst"), Qt::Key_Escape);
    EXPECT_FALSE(window("frmdata1")->isVisible());
    EXPECT_EQ(counts(), "2/2/120/120/20");
    EXPECT_EQ(doc->session().cursor(QStringLiteral("ugo_val"))->recordCount(), 120);
    EXPECT_EQ(doc->session().cursor(QStringLiteral("ugo_col"))->recordCount(), 20);
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 1);

    // Again; the 100th row's insert fails: nothing is stored and the item stays as typed.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    type(box("frmdata1", "tekst"), QStringLiteral("Skladištenje"));
    int inserts = 0;
    conn.setStatementHook([&inserts](const QString &sql, const std::vector<Value> &) {
        return !(sql.startsWith(QLatin1String("INSERT")) && ++inserts == 100);
    });
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    conn.setStatementHook({});
    EXPECT_GE(inserts, 100);
    EXPECT_EQ(counts(), "2/2/120/120/20");
    EXPECT_TRUE(window("frmdata1")->isVisible());
    EXPECT_TRUE(form("frmdata1")->lupdated());
    EXPECT_EQ(text("frmdata1", "tekst"), "Skladištenje");

    // The retry stores the item with its whole matrix, each row under its parent.
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window("frmdata1")->isVisible());
    EXPECT_EQ(counts(), "2/3/180/180/30");
    const std::string item = column(QStringLiteral("SELECT uq_id FROM ugo_sta WHERE tekst = 'Skladištenje' AND id_parent = 1"));
    ASSERT_FALSE(item.empty());
    const QString of = QString::fromStdString(item);
    EXPECT_EQ(count("ugo_val", QStringLiteral("id_parent = ") + of), "60");
    EXPECT_EQ(count("ugo_row", QStringLiteral("id_parent IN (SELECT uq_id FROM ugo_val WHERE id_parent = %1)").arg(of)), "60");
    EXPECT_EQ(column(QStringLiteral("SELECT col_index || col_name FROM ugo_col WHERE id_parent = %1 ORDER BY col_index").arg(of)),
              "01ZONA01 02ZONA02 03ZONA03 04ZONA04 05ZONA05 06ZONA06 07ZONA07 08ZONA08 09ZONA09 10ZONA10");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);
}

TEST_P(UgoIzlWindowTest, TheMatrixHeadersFollowTheZonesAndARuleRowsNameFillsTheFirstColumn)
{
    // The first item's zone "04" is gone.
    run(QStringLiteral("DELETE FROM ugo_col WHERE id_parent = 1 AND col_index = '04'"));
    open("ugoizl");
    toItems();
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    const QStringList headers = matrix()->headers();
    ASSERT_EQ(headers.size(), 10);
    EXPECT_EQ(headers.mid(0, 5), (QStringList{QStringLiteral("Zagreb"), QStringLiteral("Slavonija"), QStringLiteral("ZONA03"),
                                              QStringLiteral("04"), QStringLiteral("ZONA05")}));
    EXPECT_EQ(columnTexts(matrix()->names(), "row_name").substr(0, 32), "do 100 kg do 500 kg preko 500 kg");
    // The first row's rule and the first zone's fields.
    EXPECT_EQ(text("frmdata1", "row_name"), "do 100 kg");
    EXPECT_EQ(text("frmdata1", "col_name"), "Zagreb");

    // A renamed zone heads its column when a cell of it is next entered.
    enter("frmdata1", "col_name", QStringLiteral("Zagreb grad"));
    EXPECT_EQ(matrix()->headers().at(0), QStringLiteral("Zagreb"));
    focus(matrix()->cells());
    key(matrix()->cells(), Qt::Key_Right);
    EXPECT_EQ(text("frmdata1", "col_name"), "Slavonija");
    key(matrix()->cells(), Qt::Key_Left);
    EXPECT_EQ(matrix()->headers().at(0), QStringLiteral("Zagreb grad"));

    // The fourth row: its rule row's name goes into the first column.
    for (int i = 0; i < 3; ++i) key(matrix()->cells(), Qt::Key_Down);
    EXPECT_EQ(text("frmdata1", "row_name"), "");
    enter("frmdata1", "row_name", QStringLiteral("do 1000 kg"));
    EXPECT_EQ(str(matrix()->names()->model()->index(3, 0).data().toString().trimmed()), "do 1000 kg");
    picture(QStringLiteral("ugoizl-matrix"));

    // A cell typed in the matrix, the zone's and the row's names: all stored by the item's save.
    forms::xgrdstd *cells = matrix()->cells();
    focus(cells);
    cells->edit(cells->currentIndex()); // as a double click opens it
    QApplication::processEvents();
    QWidget *cell = focused();
    ASSERT_NE(cell, cells);
    if (auto *line = qobject_cast<QLineEdit *>(cell)) line->selectAll();
    type(cell, QStringLiteral("123,5"));
    key(cell, Qt::Key_Return);
    key(matrix()->cells(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(form("frmdata1")->lupdated()) << str(messages.join(QLatin1Char('|')));
    EXPECT_EQ(column(QStringLiteral("SELECT col_name FROM ugo_col WHERE id_parent = 1 AND col_index = '01'")), "Zagreb grad");
    EXPECT_EQ(column(QStringLiteral("SELECT v.row_name || '/' || r.row_name || '/' || CAST(v.iznos01 * 10 AS INTEGER) FROM ugo_val v "
                                    "JOIN ugo_row r ON r.id_parent = v.uq_id WHERE v.row_name = 'do 1000 kg'")),
              "do 1000 kg/do 1000 kg/1235");
}

TEST_P(UgoIzlWindowTest, TheSaveAsksAboutRulesTheCalculatorCannotEvaluate)
{
    open("ugoizl");
    toItems();
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    auto *hint = window("frmdata1")->findChild<QPlainTextEdit *>(QStringLiteral("col_sel_rules"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->toolTip(), QStringLiteral("Format naredbi:\n#PB# >= '10000' .AND. #PB# <= '10999'"));
    // The second zone, the fourth and fifth rows.
    focus(matrix()->cells());
    key(matrix()->cells(), Qt::Key_Right);
    enterMemo("frmdata1", "col_sel_rules", QStringLiteral("#DAN# > 1"));
    focus(matrix()->cells());
    for (int i = 0; i < 3; ++i) key(matrix()->cells(), Qt::Key_Down);
    enterMemo("frmdata1", "row_sel_rules", QStringLiteral("PB:10000-10999"));
    focus(matrix()->cells());
    key(matrix()->cells(), Qt::Key_Down);
    enterMemo("frmdata1", "row_sel_rules", QStringLiteral("#KG# > 100"));

    // "Ne" to the first question: nothing stored, the item stays in its form.
    answer = 7;
    key(matrix()->cells(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("zona Slavonija"))) << str(messages.at(0));
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("#DAN# > 1")));
    EXPECT_TRUE(messages.at(0).endsWith(QStringLiteral("Spremiti svejedno?")));
    EXPECT_TRUE(form("frmdata1")->lupdated());
    EXPECT_EQ(count("ugo_col", QStringLiteral("sel_rules = '#DAN# > 1'")), "0");

    // "Da" to each: stored as typed. The rule that holds or not is no question.
    messages.clear();
    answer = 6;
    key(matrix()->cells(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 2) << str(messages.join(QLatin1Char('|')));
    EXPECT_TRUE(messages.at(1).contains(QStringLiteral("red 4"))) << str(messages.at(1));
    EXPECT_TRUE(messages.at(1).contains(QStringLiteral("PB:10000-10999")));
    for (const QString &m : messages) EXPECT_FALSE(m.contains(QStringLiteral("#KG# > 100")));
    EXPECT_FALSE(form("frmdata1")->lupdated());
    EXPECT_EQ(count("ugo_row", QStringLiteral("sel_rules IN ('PB:10000-10999', '#KG# > 100')")), "2");
}

TEST_P(UgoIzlWindowTest, BeforeSaveStopsAContractsSaveBeforeSaveZDoesNot)
{
    shell::ConnectionScriptSource scripts(conn);
    shell::ScriptSource *previous = shell::setScriptSource(&scripts);
    struct Restore {
        shell::ScriptSource *p;
        ~Restore() { shell::setScriptSource(p); }
    } restore{previous};
    run(QStringLiteral("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, 'SPEDUGOIZL;;BEFORESAVE_Z', 'return false;')"), {newKey("scripts")});
    open("ugoizl");
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    type(box("frmData", "ozn_ugo"), QStringLiteral("UG-2023-003"));
    key(box("frmData", "ozn_ugo"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT item_id || '/' || oper_sign FROM ugo_zagl WHERE ozn_ugo = 'UG-2023-003'")), "SPEDUGOIZL/1")
        << "stamped and stored whatever BEFORESAVE_Z says";

    run(QStringLiteral("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, 'SPEDUGOIZL;;BEFORESAVE', 'return false;')"), {newKey("scripts")});
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    type(box("frmData", "ozn_ugo"), QStringLiteral("UG-2023-004"));
    key(box("frmData", "ozn_ugo"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(count("ugo_zagl", QStringLiteral("ozn_ugo = 'UG-2023-004'")), "0");
    EXPECT_TRUE(form("frmData")->lupdated());
}

TEST_P(UgoIzlWindowTest, AContractGoesWithItsWholeSubtreeAnItemAfterAQuestion)
{
    open("ugoizl");
    toItems();
    // A second item for the first contract.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    type(box("frmdata1", "tekst"), QStringLiteral("Druga stavka"));
    key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(counts(), "2/3/180/180/30");

    // An item asks first; "Ne" keeps it.
    focus(grid("frmBrowse1"));
    answer = 7;
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Želite obrisati podatak ?")});
    EXPECT_EQ(counts(), "2/3/180/180/30");

    // The contract goes with both items, their matrices, rule rows and zones.
    answer = 6;
    messages.clear();
    key(grid("frmBrowse"), Qt::Key_Home);
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(counts(), "1/1/60/60/10");
    EXPECT_EQ(column(QStringLiteral("SELECT ozn_ugo FROM ugo_zagl")), "UG-2023-002");
    EXPECT_EQ(count("ugo_val", QStringLiteral("id_parent NOT IN (SELECT uq_id FROM ugo_sta)")), "0");
    EXPECT_EQ(count("ugo_row", QStringLiteral("id_parent NOT IN (SELECT uq_id FROM ugo_val)")), "0");
    EXPECT_EQ(count("ugo_col", QStringLiteral("id_parent NOT IN (SELECT uq_id FROM ugo_sta)")), "0");
}

TEST_P(UgoIzlWindowTest, TheContractNumbersLookupHandsTheNumberBack)
{
    auto *window = new forms::StandardFormWidget;
    window->form().setCaption(QStringLiteral("Troškovi"));
    auto *layout = new QFormLayout(window);
    auto *box = new RecordBox(window);
    box->setValueType(engine::Type::Character, 20);
    layout->addRow(QStringLiteral("Ugovor:"), box);
    layout->addRow(QStringLiteral("Dalje:"), new forms::DataEntryBox(window));
    box->init(QStringLiteral("LOOKUP_ID=IOZN_UGO\nLOOKUP_TEMPLATE=SPEDUGOIZL\nLOOKUP_RETFLD=ozn_ugo\nLMUSTBEINLOOKUP=.T.\n"));
    main->addDocumentWindow(window);
    window->show();
    QApplication::processEvents();

    key(box, Qt::Key_F5);
    auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(box->olookupobject());
    ASSERT_NE(lookup, nullptr);
    doc = lookup;
    ASSERT_TRUE(this->window("frmBrowse")->isVisible());
    focus(grid("frmBrowse"));
    key(grid("frmBrowse"), Qt::Key_Down);
    key(grid("frmBrowse"), Qt::Key_Return);
    EXPECT_EQ(str(box->text().trimmed()), "UG-2023-002");
    EXPECT_EQ(box->field("CID_VAL"), "EUR");
    // A typed number that is no contract's is refused.
    retype(box, QStringLiteral("UG-NEMA"));
    key(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(Qt::red));
}

TEST_P(UgoIzlWindowTest, TheContractPrintsFromTheWindowsTablesAsTheyStand)
{
    run(QStringLiteral("INSERT INTO company (uq_id, naziv, oib, sjedadr, sjedpb, sjedmje) "
                       "VALUES (?, 'Demo Špedicija d.o.o.', '69583062411', 'Slavonska avenija 52', '10000', 'Zagreb')"),
        {newKey("company")});
    auto company = std::make_shared<shell::Company>();
    ASSERT_TRUE(company->Init(conn, QString()));
    struct Restore {
        std::shared_ptr<shell::Company> c;
        ~Restore() { shell::oapp().company = c; }
    } restore{std::exchange(shell::oapp().company, company)};
    // The item's last matrix row and last zone carry values, to show the walk reaches them.
    run(QStringLiteral("UPDATE ugo_val SET row_name = 'zadnji red', iznos09 = 1234.56, iznos10 = 99.5 WHERE uq_id = "
                       "(SELECT MAX(v.uq_id) FROM ugo_val v JOIN ugo_sta s ON s.uq_id = v.id_parent "
                       "WHERE s.tekst = 'Prijevoz robe - zbirni promet')"),
        {});
    QString asked;
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked = row.value.toText();
    });
    open("ugoizl");
    key(grid("frmBrowse"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "SPEDUGOIZL");

    printing::ReportJob job;
    job.rptfile = QStringLiteral(NCTS_DATA_DIR "/../reports/spedugoizl");
    job.startSelect = QStringLiteral("ugo_sta");
    QString reason;
    auto report = printing::PreparedReport::prepare(job, &reason);
    ASSERT_TRUE(report) << str(reason);
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(report->pageLayout());
        ASSERT_TRUE(report->render(doc->session(), writer, &reason)) << str(reason);
    }
    QBuffer in(&pdf);
    in.open(QIODevice::ReadOnly);
    QPdfDocument read;
    read.load(&in);
    // The item's 60 matrix rows do not fit under the contract's header: they go on over the
    // next page, under the matrix's heading again.
    ASSERT_EQ(read.pageCount(), 2);
    QStringList pages;
    for (int i = 0; i < read.pageCount(); ++i) {
        const QSizeF size = read.pagePointSize(i);
        read.render(i, QSize(int(size.width() * 2), int(size.height() * 2)))
            .save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedugoizl-%1-%2.png").arg(QString::fromStdString(GetParam())).arg(i + 1));
        pages << read.getAllText(i).text().remove(QRegularExpression(QStringLiteral("\\s")));
    }
    const QString page = pages.join(QString());
    for (const char *expected :
         {"DemoŠpedicijad.o.o.", "OIB:69583062411", "Brojugovora:UG-2023-001", "02.01.2023", "01.01.2023", "31.12.2023", "PODRAVKA",
          "Podravkad.d.", "AnteStarčevića3248000Koprivnica", "OIB:18928523252", "EUR(978,EUR)", "1Lm=1.750,00kg,1m3=333,00kg",
          "svedržave", "Zbirniprometpodravkepozonamapoštanskihbrojeva", "Prijevozrobe-zbirnipromet", "Brojstavkiugovora:1",
          "Zašpeditera", "Zakupca",
          // the item's zones with their names and rules, then its matrix row by row
          "ZonaNazivzoneUslugaPravilozone", "01ZagrebPRIJEVOZ#PB#>='10000'.AND.#PB#<='10999'", "02SlavonijaPRIJEVOZ#PB#>='31000'.AND.#PB#<='35999'",
          "03ZONA03", "10ZONA10", "Matricacijena/zona01020304050607080910", "do100kg25,0040,000,00", "do500kg60,0085,000,00",
          "preko500kg11,0015,500,00", "zadnjired0,000,000,000,000,000,000,000,001.234,5699,50"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected), Qt::CaseInsensitive)) << expected << " in " << str(page);
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("Matricacijena/zona0102"))) << str(pages[1]);
    EXPECT_FALSE(page.contains(QStringLiteral("podeklaraciji"))) << "another contract's matrix";
    EXPECT_EQ(page.count(QStringLiteral("Matricacijena/zona")), 2);
    EXPECT_EQ(page.count(QStringLiteral("ZonaNazivzone")), 1);
    // The print leaves the window's item where it was.
    EXPECT_EQ(str(doc->session().cursor(QStringLiteral("ugo_sta"))->value(QStringLiteral("tekst"))->toText().trimmed()),
              "Prijevoz robe - zbirni promet");
}

} // namespace

TEST_P(UgoIzlWindowTest, TheContractCurrencyBringsItsCodesAndAnEmptiedOneTakesThemAway)
{
    // An emptied currency makes a contract in the home currency: the price calculator reads the
    // numeric code as well, so a code left behind would go on converting from the old currency.
    open("ugoizl");
    key(grid("frmBrowse"), Qt::Key_Home, Qt::ControlModifier);
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    ASSERT_EQ(field("ugo_zagl", "ozn_ugo"), "UG-2023-001");
    ASSERT_EQ(field("ugo_zagl", "nid_val"), "978");
    struct Case {
        const char *typed, *nid, *kid;
    } const cases[] = {{"USD", "840", "USD"}, {"AUD", "036", "AUD"}, {"", "", ""}, {"USD", "840", "USD"}, {"", "", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        enter("frmData", "cid_val", QString::fromLatin1(c.typed));
        EXPECT_EQ(field("ugo_zagl", "cid_val"), c.typed);
        EXPECT_EQ(field("ugo_zagl", "nid_val"), c.nid);
        EXPECT_EQ(field("ugo_zagl", "kid_val"), c.kid);
    }
    key(box("frmData", "cid_val"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(form("frmData")->lupdated());
    EXPECT_EQ(column(QStringLiteral("SELECT '[' || COALESCE(cid_val, '') || '/' || COALESCE(nid_val, '') || '/' || "
                                    "COALESCE(kid_val, '') || ']' FROM ugo_zagl WHERE ozn_ugo = 'UG-2023-001'")),
              "[//]");
}

DBTEST_ON_BOTH_ENGINES(UgoIzlWindowTest);
