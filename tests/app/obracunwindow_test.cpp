// The position calculation "Obračun pozicije" in the work area, once per engine, over the demo
// calculation (lines for PODRAVKA, PODRAVKA and KONZUM), driven by keys: a line's service, tariff
// and exemption fill it and its amounts give tax and total as they are typed; a line is stored
// with its header's pending edit in one checked transaction; deletes; the consignment's data
// copied by "Ozn. poš.:" through a fixture lookup; the print data of "SPEDOBRACUN" from the
// stored rows, printed to PDF and read back.

#include "contracttestsupport.h"

#include "forms/codelistwindow.h"
#include "printing/preparedreport.h"
#include "shell/app.h"
#include "shell/context.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

// Fixture shared by the tests below, with the engine as its parameter. The helpers address windows
// by form name, and two of those names differ by little: "frmData" is the form of the calculation
// header, "frmdata1" the form of one of its lines; "frmBrowse" and "frmBrowse1" are their lists.
class ObracunWindowTest : public ContractWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the insert below needs its connection and schema.
        ContractWindowTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone, so the failure has
        // to be asked for here before more data is written.
        if (HasFatalFailure()) return;
        // An exemption whose list has no row for the tax kind "PDV".
        run(QStringLiteral("INSERT INTO osl_dav (uq_id, sifra, tekst, osl_dav) VALUES (?, 'PP50', 'Pola poreza na potrošnju', ?)"),
            {newKey("osl_dav"), Value::memo(QStringLiteral("PP        / 50,00/            0,00/"))});
    }
    /// From the calculation list to a new line of the current calculation.
    void toNewLine()
    {
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        click("frmData", "STAVKE");
        ASSERT_TRUE(window("frmBrowse1")->isVisible());
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmdata1")->isVisible());
    }
    // Reads a field of the current row as a number, for exact comparison without the display
    // format. A missing cursor or one past its last row gives -1, an amount no test here expects,
    // so the comparison fails instead of passing on a zero.
    double number(const char *alias, const char *name)
    {
        const engine::Cursor *c = doc->session().cursor(QString::fromLatin1(alias));
        return c && !c->eof() ? c->value(QString::fromLatin1(name))->toNumber() : -1;
    }
};

// The steps work on one and the same new line, so later expectations build on the values left by
// earlier ones. The line is saved at the end and read back from the table.
TEST_P(ObracunWindowTest, ALinesServiceTariffAndExemptionFillItAndItsAmountsGiveTaxAndTotal)
{
    open("obracun_z");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Obračun pozicije - pregled"));
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "ozn_obrac"), "OBR-2023-001");
    toNewLine();
    EXPECT_EQ(window("frmdata1")->windowTitle(), QStringLiteral("* Unos / Ispravak  podataka "));
    EXPECT_EQ(window("frmBrowse1")->windowTitle(), QStringLiteral("Pregled stavki"));

    enter("frmdata1", "id_stranke", QStringLiteral("KONZUM"));
    EXPECT_TRUE(QString::fromStdString(field("obracun_s", "tx_stranke")).contains(QStringLiteral("NAZIV=Konzum plus d.o.o.")))
        << field("obracun_s", "tx_stranke");
    // The service brings its text, currency and tariff; the tariff its kind and rate.
    enter("frmdata1", "ozn_stavke", QStringLiteral("CAR-UVOZ"));
    EXPECT_EQ(text("frmdata1", "txt_stavke"), "Carinsko posredovanje - uvozna deklaracija");
    EXPECT_EQ(text("frmdata1", "cid_val"), "HRK");
    EXPECT_EQ(text("frmdata1", "por_tar"), "PDV25");
    EXPECT_EQ(field("obracun_s", "sifra_por"), "PDV");
    EXPECT_DOUBLE_EQ(number("obracun_s", "por_stopa"), 25.0);

    // Each step types the exemption, then the actual net.
    const struct {
        // "waived" is the percentage of the tax that the exemption takes off, not points of the
        // tax rate. With TUZ50: 100 at 25 % is a tax of 25, 50 % of it is waived, 12,5 remains and
        // the total is 112,50.
        const char *exemption, *net;
        double waived, tax;
        const char *total;
    } steps[] = {
        {"", "100", 0, 25, "125,00"},
        {"TUZ50", "100", 50, 12.5, "112,50"},
        {"", "100", 0, 25, "125,00"},     // cleared: nothing waived any more
        {"PP50", "100", 0, 25, "125,00"}, // no row for "PDV"
        {"", "33,33", 0, 8.33, "41,66"},  // 8,3325 kept as 8,33
    };
    // The line is not reset between steps. That is what gives the empty exemption after TUZ50 its
    // meaning: the 50 left by the step before has to return to 0.
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.exemption) + " / " + s.net);
        enter("frmdata1", "id_porosl", QString::fromLatin1(s.exemption));
        enter("frmdata1", "iznbp_s", QString::fromLatin1(s.net));
        // The rate and the tax are compared as numbers in the cursor, the total as the text its
        // box shows, with a decimal comma.
        EXPECT_DOUBLE_EQ(number("obracun_s", "osl_stopa"), s.waived);
        EXPECT_DOUBLE_EQ(number("obracun_s", "iznpor"), s.tax);
        EXPECT_EQ(text("frmdata1", "iznos"), s.total);
    }
    EXPECT_EQ(field("obracun_s", "tx_porosl"), "=") << "a cleared exemption keeps the snapshot of no record";

    // The exemption takes effect at once, without the net typed again.
    enter("frmdata1", "id_porosl", QStringLiteral("TUZ50"));
    EXPECT_TRUE(QString::fromStdString(field("obracun_s", "tx_porosl")).contains(QStringLiteral("SIFRA=TUZ50")));
    // The net is still 33,33 from the last step: its tax of 8,33 halved gives 4,17 after rounding,
    // and 33,33 + 4,17 makes the 37,50 below.
    EXPECT_EQ(text("frmdata1", "iznpor"), "4,17");
    EXPECT_EQ(text("frmdata1", "iznos"), "37,50");

    // The offered net changes nothing; a typed tax gives the total and stays until the net changes.
    enter("frmdata1", "iznbp_p", QStringLiteral("999"));
    EXPECT_EQ(text("frmdata1", "iznpor"), "4,17");
    enter("frmdata1", "iznpor", QStringLiteral("10"));
    // 33,33 + 10,00: the typed tax replaces the computed 4,17 and the total follows it.
    EXPECT_EQ(text("frmdata1", "iznos"), "43,33");
    enter("frmdata1", "iznbp_p", QStringLiteral("500"));
    // The typed 10,00 differs from the 4,17 the rule would give, so a recalculation set off by the
    // offered net would show here.
    EXPECT_EQ(text("frmdata1", "iznpor"), "10,00");
    enter("frmdata1", "iznbp_s", QStringLiteral("200"));
    // The new net discards the typed tax: 200 at 25 % is 50, half of it waived by TUZ50 leaves 25,
    // and the total becomes 225,00.
    EXPECT_DOUBLE_EQ(number("obracun_s", "iznpor"), 25);
    EXPECT_EQ(text("frmdata1", "iznos"), "225,00");
    picture(QStringLiteral("obracun-line"));

    // Ctrl+W saves. A form without pending edits afterwards is the first sign of success, the
    // stored row below the second.
    key(box("frmdata1", "iznos"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(form("frmdata1")->lupdated());
    // The amounts are whole by now, so the casts lose nothing and give the same text whichever
    // engine formats the number. The leading 1 in the result is the key of the demo calculation
    // the line belongs to.
    EXPECT_EQ(column(QStringLiteral("SELECT uq_idobrac || '/' || id_porosl || '/' || CAST(iznbp_p AS INTEGER) || '/' || CAST(iznbp_s AS INTEGER) "
                                    "|| '/' || CAST(iznpor AS INTEGER) || '/' || CAST(iznos AS INTEGER) "
                                    "FROM obracun_s WHERE id_stranke = 'KONZUM' AND ozn_stavke = 'CAR-UVOZ'")),
              "1/TUZ50/500/200/25/225");
    // The three demo lines and the new one.
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 4);
}

// Two refusals and one success on the same line. A refused save must leave the typed entries in
// the form, so that correcting the one bad value is enough to store the line.
TEST_P(ObracunWindowTest, AnAmountTooLargeForItsFieldIsRefusedAndKeptAsTyped)
{
    open("obracun_z");
    toNewLine();
    enter("frmdata1", "ozn_stavke", QStringLiteral("NCTS"));
    // The tax of this net does not fit its twelve digits: the net is refused and nothing saved.
    enter("frmdata1", "iznbp_s", QStringLiteral("999999999,99"));
    key(box("frmdata1", "iznbp_s"), Qt::Key_W, Qt::ControlModifier);
    // The refusal shows in two places: the form still has its edit pending, and the table still
    // holds just the three demo lines.
    EXPECT_TRUE(form("frmdata1")->lupdated());
    EXPECT_EQ(count("obracun_s"), "3");
    EXPECT_EQ(text("frmdata1", "ozn_stavke"), "NCTS");
    // A service that is no code of the list turns red and refuses the save.
    enter("frmdata1", "iznbp_s", QStringLiteral("10"));
    // The net has been put back to a small amount first, so the next refusal can come from the
    // service code alone.
    enter("frmdata1", "ozn_stavke", QStringLiteral("NEMA-TE"));
    EXPECT_EQ(box("frmdata1", "ozn_stavke")->textColour(), QColor(Qt::red));
    key(box("frmdata1", "iznbp_s"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(count("obracun_s"), "3");
    EXPECT_EQ(text("frmdata1", "ozn_stavke"), "NEMA-TE");
    enter("frmdata1", "ozn_stavke", QStringLiteral("NCTS"));
    key(box("frmdata1", "iznbp_s"), Qt::Key_W, Qt::ControlModifier);
    // 10 plus 25 % tax is 12.5, and the condition finds the line by that total. On failure the
    // text after it gives the messages, the stored and shown amounts and whether the net, tax or
    // total box is red, which tells the refusing field.
    EXPECT_EQ(count("obracun_s", QStringLiteral("ozn_stavke = 'NCTS' AND iznos = 12.5")), "1") << str(messages.join(QLatin1Char('|')))
        << field("obracun_s", "iznbp_s") << "/" << field("obracun_s", "iznpor") << "/" << field("obracun_s", "iznos") << " "
        << count("obracun_s") << text("frmdata1", "iznbp_s") << " red " << (box("frmdata1", "iznbp_s")->textColour() == QColor(Qt::red))
        << (box("frmdata1", "iznpor")->textColour() == QColor(Qt::red)) << (box("frmdata1", "iznos")->textColour() == QColor(Qt::red));
}

// Header and line are saved together from the line's form. The test breaks that save in two ways,
// by a failing insert of the line and by a header changed elsewhere, and expects that neither half
// is stored without the other.
TEST_P(ObracunWindowTest, ALineIsStoredWithItsHeadersPendingEditInOneCheckedTransaction)
{
    open("obracun_z");
    // A new calculation, its first line reached through the line list's task.
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    type(box("frmData", "ozn_obrac"), QStringLiteral("OBR-NOVI"));
    key(box("frmData", "ozn_obrac"), Qt::Key_Tab);
    // The task starts a line while the new header is still unsaved; that is the pending edit the
    // line's save has to take along.
    form("frmBrowse1")->exectask(Value::text(QStringLiteral("NEW")));
    ASSERT_TRUE(window("frmdata1")->isVisible());
    enter("frmdata1", "id_stranke", QStringLiteral("PODRAVKA"));
    enter("frmdata1", "ozn_stavke", QStringLiteral("NCTS"));
    enter("frmdata1", "iznbp_s", QStringLiteral("90"));

    // The line's insert fails: neither is stored, both stay typed and pending.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("INSERT INTO obracun_s")); });
    // The hook refuses statements that begin with the line's insert and lets the header's through.
    // A header count of 1 below therefore shows that a header insert does not outlast the failed
    // line.
    key(box("frmdata1", "iznbp_s"), Qt::Key_W, Qt::ControlModifier);
    // The hook is removed before the retry, which would otherwise fail in the same way.
    conn.setStatementHook({});
    EXPECT_FALSE(messages.isEmpty()) << "the failure is told";
    EXPECT_EQ(count("obracun_z"), "1");
    EXPECT_EQ(count("obracun_s"), "3");
    EXPECT_TRUE(window("frmdata1")->isVisible());
    EXPECT_TRUE(form("frmdata1")->lupdated());
    // The computed tax is kept along with the typed entries: 90 at 25 % is 22,50.
    EXPECT_EQ(text("frmdata1", "iznpor"), "22,50");
    EXPECT_EQ(text("frmData", "ozn_obrac"), "OBR-NOVI");

    // The retry stores both; the line points to the new header.
    key(box("frmdata1", "iznbp_s"), Qt::Key_W, Qt::ControlModifier);
    // The join proves that the line carries the key of the header stored with it. The total of
    // 112,5 is multiplied by 100 to compare as the whole number 11250, free of the engine's way of
    // writing decimals.
    EXPECT_EQ(column(QStringLiteral("SELECT z.ozn_obrac || '/' || CAST(s.iznos * 100 AS INTEGER) FROM obracun_s s "
                                    "JOIN obracun_z z ON z.uq_id = s.uq_idobrac WHERE s.ozn_stavke = 'NCTS'")),
              "OBR-NOVI/11250");

    // Another workstation saved the header meanwhile: the pending header edit does not
    // overwrite it, and the line waits with it.
    messages.clear();
    // Back from the new calculation to the demo one, which stands above it in the list. The ASSERT
    // below makes sure the right header is open before it is edited.
    key(grid("frmBrowse"), Qt::Key_Up);
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(text("frmData", "ozn_obrac"), "OBR-2023-001");
    enter("frmData", "ozn_pos", QStringLiteral("PP-OVDJE"));
    // The second connection writes after the form has loaded the row and while its own edit is
    // pending. Done before the row was opened, the update would simply be read and there would be
    // no conflict.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE obracun_z SET ozn_pos = 'PP-DRUGA' WHERE uq_id = 1")));
    form("frmBrowse1")->exectask(Value::text(QStringLiteral("NEW")));
    enter("frmdata1", "ozn_stavke", QStringLiteral("CARINA"));
    key(box("frmdata1", "ozn_stavke"), Qt::Key_W, Qt::ControlModifier);
    // The messages were cleared after the first half, so one found here belongs to this save.
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT ozn_obrac || '/' || ozn_pos FROM obracun_z WHERE uq_id = 1")), "OBR-2023-001/PP-DRUGA");
    // The demo calculation already has one CARINA line; a count of 2 would mean the new line went
    // in without its header.
    EXPECT_EQ(count("obracun_s", QStringLiteral("ozn_stavke = 'CARINA' AND uq_idobrac = 1")), "1") << "only the demo line";
    EXPECT_TRUE(form("frmdata1")->lupdated());
}

// Ctrl+B deletes the current row of a list. On the line list it acts at once, on the calculation
// list it asks first.
TEST_P(ObracunWindowTest, ALineGoesWithoutAQuestionACalculationAfterOneWithItsLines)
{
    open("obracun_z");
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    click("frmData", "STAVKE");
    ASSERT_EQ(grid("frmBrowse1")->model()->rowCount(), 3);
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(count("obracun_s"), "2");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);

    // The reply given to the question: with 7 the calculation stays, with 6 further down it is
    // deleted.
    answer = 7;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    // Comparing the whole list checks two things at once: the question was put exactly once, and
    // the line's deletion before it added no message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Želite obrisati podatak ?")});
    EXPECT_EQ(count("obracun_z"), "1");
    answer = 6;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count("obracun_z"), "0");
    // The two lines left after the first deletion go with their header.
    EXPECT_EQ(count("obracun_s"), "0");
}

TEST_P(ObracunWindowTest, TheConsignmentLookedUpCopiesItsDataAsIfTyped)
{
    // A consignment list standing in for the consignments' window, under its lookup id.
    forms::registerCodeList({QStringLiteral("pojpos_test"), QStringLiteral("pojpos_z"), QStringLiteral("Pošiljke"),
                             {{QStringLiteral("Pošiljka:"), QStringLiteral("id_pojpos"), 20}}});
    // Joins the lookup id to the list registered above: the form set name here must equal the name
    // that list was registered under.
    run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, 'POJPOS_ID', 'pojpos_test')"), {newKey("lookup")});
    run(QStringLiteral("INSERT INTO looktmpl (uq_id, lookup_id, templatename, templatedata) VALUES (?, 'POJPOS_ID', 'POJPOS', ?)"),
        {newKey("looktmpl"), Value::memo(QStringLiteral("RetMode=RC"))});
    // Three dictionary attributes tie the field ozn_pos to the lookup: which lookup, which
    // template, and which field of the found row comes back. They are written before the form is
    // opened.
    for (auto [attr, txt] : {std::pair{"lookup_id", "POJPOS_ID"}, std::pair{"lookup_template", "POJPOS"}, std::pair{"lookup_retfld", "id_pojpos"}})
        run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                           "VALUES (?, 'DATA!OBRACUN_Z', 'OZN_POS', 'FIELD', ?, ?, 'C')"),
            {newKey("datadictionary"), Value::text(QString::fromLatin1(attr)), Value::text(QString::fromLatin1(txt))});
    // The field names differ between the two tables: id_schobr of the consignment arrives in the
    // calculation as ozn_scheme.
    run(QStringLiteral("INSERT INTO pojpos_z (uq_id, id_pojpos, id_posilj, brutto, id_schobr, opirobe, brkoleta, opikoleta, id_uvoz) "
                       "VALUES (?, 'PP-2023-0099', 'BOSCH_DE', 1250.5, 'UVOZ-STD', ?, 12, ?, 'PODRAVKA')"),
        {newKey("pojpos_z"), Value::memo(QStringLiteral("Dijelovi za perilice")), Value::memo(QStringLiteral("12 paleta"))});

    open("obracun_z");
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    // The unknown consignment is tried first, while the sender is still empty; after a hit, the
    // copied values would hide whether a miss copies something.
    enter("frmData", "ozn_pos", QStringLiteral("PP-NEMA"));
    EXPECT_EQ(text("frmData", "id_posilj"), "") << "nothing found, nothing copied";
    enter("frmData", "ozn_pos", QStringLiteral("PP-2023-0099"));
    EXPECT_EQ(text("frmData", "id_posilj"), "BOSCH_DE");
    // The inserted consignment has no such text, so it can only come from the rule that runs when
    // a sender is entered, which is what "as if typed" means.
    EXPECT_TRUE(QString::fromStdString(field("obracun_z", "tx_posilj")).contains(QStringLiteral("NAZIV=Robert Bosch GmbH")))
        << "the sender's own rule ran: " << field("obracun_z", "tx_posilj");
    EXPECT_EQ(text("frmData", "ozn_scheme"), "UVOZ-STD");
    EXPECT_EQ(text("frmData", "brutto"), "1.250,50");
    EXPECT_EQ(text("frmData", "brkoleta"), "12");
    EXPECT_EQ(field("obracun_z", "opirobe"), "Dijelovi za perilice");
    EXPECT_EQ(field("obracun_z", "opikoleta"), "12 paleta");
    // The goods description sits in a multi-line box, fetched by its object name. The cursor was
    // checked above; this checks that the screen was refreshed as well.
    auto *goods = window("frmData")->findChild<forms::BoundEditBox *>(QStringLiteral("opirobe"));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->toPlainText(), QStringLiteral("Dijelovi za perilice"));
    key(box("frmData", "ozn_pos"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT id_posilj || '/' || ozn_scheme || '/' || brkoleta FROM obracun_z WHERE ozn_pos = 'PP-2023-0099'")),
              "BOSCH_DE/UVOZ-STD/12");
}

/// The text of a PDF's first page, without blanks.
QString firstPageText(const QByteArray &pdf, const QString &picture)
{
    // QBuffer wants a byte array it may change, hence the copy. Buffer and bytes are declared
    // before the document, so they outlive it while it reads from them. A PDF that cannot be
    // loaded has no pages and gives an empty text.
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.pageCount() < 1) return QString();
    const QSizeF size = doc.pagePointSize(0);
    // Two pixels to a point, so a page of 595 x 842 points becomes a picture of 1190 x 1684. The
    // picture is for the eye; no test compares it.
    doc.render(0, QSize(int(size.width() * 2), int(size.height() * 2))).save(picture);
    // Blanks in extracted text depend on how the words were placed on the page, so they are
    // removed and the expected texts are written without them.
    return doc.getAllText(0).text().remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST_P(ObracunWindowTest, ThePrintDataHoldTheStoredLinesByPartyAndPrintAsTheCalculationSheet)
{
    run(QStringLiteral("INSERT INTO company (uq_id, naziv, oib, sjedadr, sjedpb, sjedmje) "
                       "VALUES (?, 'Demo Špedicija d.o.o.', '69583062411', 'Slavonska avenija 52', '10000', 'Zagreb')"),
        {newKey("company")});
    auto company = std::make_shared<shell::Company>();
    ASSERT_TRUE(company->Init(conn, QString()));
    // The company belongs to the application object shared by the whole process. The guard below
    // puts the previous one back when the test ends, also when an ASSERT leaves it early.
    const auto previousCompany = std::exchange(shell::oapp().company, company);
    struct Restore {
        std::shared_ptr<shell::Company> c;
        ~Restore() { shell::oapp().company = c; }
    } restore{previousCompany};

    open("obracun_z");
    // An edit not saved, and a line another workstation saved.
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    click("frmData", "STAVKE");
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    // This edit stays unsaved until near the end. The print data come from the table, so 999 must
    // appear neither in the sums nor on the page.
    enter("frmdata1", "iznbp_s", QStringLiteral("999"));
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO obracun_s (uq_id, uq_idobrac, id_stranke, tx_stranke, ozn_stavke, iznbp_s, iznpor, iznos) "
                                          "VALUES (?, 1, 'BOSCH_DE', ?, 'SKLADISTE', 40, 10, 50)"),
                           {newKey("obracun_s"), Value::memo(QStringLiteral("SKR_NAZIV=BOSCH_DE\rNAZIV=Robert Bosch GmbH"))}));
    // The party's text of its last line in stored order.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE obracun_s SET tx_stranke = 'NAZIV=Podravka (zadnja)' WHERE ozn_stavke = 'CARINA'")));

    // The blanks around the form's name are deliberate: the name is expected to be recognised
    // without them.
    ASSERT_TRUE(doc->openprintdata(QStringLiteral(" SPEDOBRACUN ")));
    engine::Cursor *header = doc->session().cursor(QStringLiteral("zaglavlje"));
    engine::Cursor *lines = doc->session().cursor(QStringLiteral("stavke"));
    ASSERT_TRUE(header && lines);
    QStringList parties;
    // Rows are numbered from 1. The held rows are read by number, whichever of them the current
    // line makes visible.
    for (int r = 1; r <= header->heldCount(); ++r) {
        const auto at = [&](const char *f) { return header->valueAt(r, header->fieldIndex(QString::fromLatin1(f))); };
        QStringList row{at("id_stranke").toText().trimmed(), at("ozn_obrac").toText().trimmed()};
        for (const char *sum : {"uk_iznbp", "uk_iznpor", "uk_iznfak", "uk_iznupl", "uk_iznpla"}) row << QString::number(at(sum).toNumber());
        parties << row.join(QLatin1Char('/'));
    }
    // One header row for a party, however many lines it has: PODRAVKA's two lines are summed to
    // 970 net and 37.5 tax, 1007.5 in total.
    EXPECT_EQ(parties, (QStringList{QStringLiteral("BOSCH_DE/OBR-2023-001/40/10/50/0/50"), QStringLiteral("KONZUM/OBR-2023-001/280/70/350/0/350"),
                                    QStringLiteral("PODRAVKA/OBR-2023-001/970/37.5/1007.5/0/1007.5")}));
    QStringList order;
    for (int r : lines->visibleRows())
        order << engine::rtrim(lines->valueAt(r, lines->fieldIndex(QStringLiteral("id_stranke"))).toText()) + QLatin1Char(':')
                     + engine::rtrim(lines->valueAt(r, lines->fieldIndex(QStringLiteral("ozn_stavke"))).toText());
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("BOSCH_DE:SKLADISTE KONZUM:PRIJEVOZ PODRAVKA:CAR-UVOZ PODRAVKA:CARINA"))
        << "by party, then exemption; the unsaved 999 is not there";
    // The header block follows the party of the line.
    for (auto [skip, party] : {std::pair{0, "BOSCH_DE"}, std::pair{2, "PODRAVKA"}}) {
        // Skipping 0 rows stays on the BOSCH_DE line, skipping 2 reaches the first PODRAVKA line.
        // The header cursor is then narrowed to that one party.
        lines->goTop();
        lines->skip(skip);
        EXPECT_EQ(header->visibleCount(), 1);
        header->goTop();
        EXPECT_EQ(field("zaglavlje", "id_stranke"), party);
    }
    // Relies on the loop having ended on a PODRAVKA line. The text was changed on its CARINA line,
    // the later of its two lines.
    EXPECT_EQ(field("zaglavlje", "tx_stranke"), "NAZIV=Podravka (zadnja)") << "the party's last line's text";

    // Printed from the program's layout.
    lines->goTop();
    // The lines go to the top first, because the visible header row depends on the current line.
    header->goTop();
    printing::ReportJob job;
    job.rptfile = QStringLiteral(NCTS_DATA_DIR "/../reports/spedobracun");
    // The report walks through the lines; the header block follows by the relation checked above.
    job.startSelect = QStringLiteral("stavke");
    QString reason;
    auto report = printing::PreparedReport::prepare(job, &reason);
    ASSERT_TRUE(report) << str(reason);
    QByteArray pdf;
    {
        // The block closes the writer and its buffer before the bytes are read, so the PDF is
        // finished by then.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(report->pageLayout());
        ASSERT_TRUE(report->render(doc->session(), writer, &reason)) << str(reason);
    }
    // The engine's name is part of the picture's file name, so the runs do not overwrite each
    // other's.
    const QString page = firstPageText(pdf, QStringLiteral(NCTS_TEST_OUTPUT_DIR "/spedobracun-%1.png").arg(QString::fromStdString(GetParam())));
    for (const char *expected :
         {"DemoŠpedicijad.o.o.", "OIB:69583062411", "Obračunpozicije", "OBR-2023-001", "PP-2023-0042", "UVOZ-STD", "1.250,50",
          "Dijelovizakućanskeaparate-12paleta", "Procjenatroškovazakupca", "BOSCH_DE", "RobertBoschGmbH", "SKLADISTE", "KONZUM",
          "Konzumplusd.o.o.", "Prijevozrobe", "300,00", "280,00", "PDV25", "70,00", "350,00", "PODRAVKA", "Podravkad.d.",
          "AnteStarčevića3248000Koprivnica", "OIB:18928523252", "CAR-UVOZ", "Carinaipristojbe", "NEOP", "100,00", "820,00",
          "970,00", "37,50", "1.007,50", "Uplaćeno:0,00", "Zaplatiti:1.007,50", "Obračunsastavio:"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << " in " << str(page);
    EXPECT_FALSE(page.contains(QStringLiteral("999,00")));

    EXPECT_TRUE(doc->closeprintdata(QStringLiteral("SPEDOBRACUN")));
    EXPECT_EQ(doc->session().cursor(QStringLiteral("zaglavlje")), nullptr);
    EXPECT_EQ(doc->session().cursor(QStringLiteral("stavke")), nullptr);

    // A calculation without lines gives no rows; another form gets no data.
    key(box("frmdata1", "iznbp_s"), Qt::Key_Escape);
    // The pending edit was dropped with Esc just before, and the rows are now deleted through the
    // other connection. Opening the data again has to read the table anew to find nothing.
    ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM obracun_s")));
    ASSERT_TRUE(doc->openprintdata(QStringLiteral("SPEDOBRACUN")));
    // Both cursors exist here, just without rows. For a form without print data, below, opening
    // succeeds too but creates no cursor.
    EXPECT_EQ(doc->session().cursor(QStringLiteral("zaglavlje"))->heldCount(), 0);
    EXPECT_EQ(doc->session().cursor(QStringLiteral("stavke"))->heldCount(), 0);
    doc->closeprintdata(QStringLiteral("SPEDOBRACUN"));
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("DEFAULT")));
    EXPECT_EQ(doc->session().cursor(QStringLiteral("zaglavlje")), nullptr);
}

TEST_P(ObracunWindowTest, F2OnEveryFormOffersTheCalculationsPrintForm)
{
    QStringList asked;
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        // Keeps the form name handed to the print manager in the parameter "cObrasci", compared
        // without regard to case. The opener takes the manager's place, so F2 is observed without
        // that window.
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked << row.value.toText();
    });
    open("obracun_z");
    key(grid("frmBrowse"), Qt::Key_F2);
    toNewLine();
    // The line entry form takes its keys wherever the focus is.
    key(box("frmdata1", "txt_stavke"), Qt::Key_F2);
    // One entry for F2 in the calculation list and one for F2 in a box of the line form.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("SPEDOBRACUN"), QStringLiteral("SPEDOBRACUN")}));
    key(box("frmdata1", "txt_stavke"), Qt::Key_Escape);
    EXPECT_FALSE(form("frmdata1")->lupdated()) << "Esc in a box reverts the new line";
    // The reverted line leaves no row behind: the list is back to the three demo lines.
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 3);
}

} // namespace

// Creates the runs of the tests above for both engines; the engine's name is what GetParam()
// returns in them.
DBTEST_ON_BOTH_ENGINES(ObracunWindowTest);
