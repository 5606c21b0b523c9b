// The dispatch of consolidated shipments in the main window's work area, once per engine, over
// the demo rows of the code lists and the shipments (the received transport "517" and the
// dispatch "601" that took two of its consignments), driven by keys as the window system
// delivers them: only dispatches listed, the driver's carrier and registrations, the dispatched
// totals moved by every save and removal inside the consignment's transaction, a failed write
// that changes nothing, the keys of the consignment form and list, the header delete, and the
// three print forms of the transport.

#include "consolidatedwindowtestsupport.h"

#include "forms/searchdialog.h"
#include "shell/scripts.h"

#include <QLabel>
#include <QMdiSubWindow>

#include <functional>

namespace {

using engine::Value;

// Adds to the shared fixture what a dispatch needs: partners, their lookup window and readers for
// the five totals. Stored and shown totals are read separately, because a save has to move the
// header row in the database and also refresh the form that is already open.
class DispatchWindowTest : public ConsolidatedWindowFixture {
protected:
    // Dispatches use uq_idizbpos as the link from consignment to transport, while received
    // transports use uq_iduzbpos. A consignment picked for dispatch is a row of its own under the
    // first link, so tests look at the originals through the second.
    DispatchWindowTest()
        : ConsolidatedWindowFixture("frmsetzbpos_iz", "uq_idizbpos",
                                    {"demo/shipments.rows", "demo/shipments_awb.rows", "demo/shipments_zbpos.rows",
                                     "demo/shipments_zbpos_iz.rows"})
    {
    }
    void SetUp() override
    {
        ConsolidatedWindowFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is asked for
        // here; the inserts below need a working connection.
        if (HasFatalFailure()) return;
        // The codes are those the tests and demo shipments refer to. The place matters as well: it
        // returns as SJEDMJE in a partner snapshot and as text on the printed bordereau.
        for (auto [code, name, place] : {std::tuple{"PREVOZNIK_BABIC", "Prijevozništvo Babić j.d.o.o.", "Krapina"},
                                         std::tuple{"PODRAVKA", "Podravka d.d.", "Koprivnica"},
                                         std::tuple{"KONZUM", "Konzum plus d.o.o.", "Zagreb"},
                                         std::tuple{"BOSCH_DE", "Robert Bosch GmbH", "Gerlingen"},
                                         std::tuple{"INTEREUROPA_ZG", "Intereuropa d.o.o.", "Zagreb"}})
            run(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, sjedmje) VALUES (?, ?, ?, ?)"),
                {Value::integer(*conn.nextKey(QStringLiteral("rivora"), QStringLiteral("uq_id"))), Value::text(QString::fromUtf8(code)),
                 Value::text(QString::fromUtf8(name)), Value::text(QString::fromUtf8(place))});
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, 'RIVORA', 'rivora')"),
            {Value::integer(*conn.nextKey(QStringLiteral("lookup"), QStringLiteral("uq_id")))});
    }

    /// The dispatched and warehouse totals and the count stored for the transport.
    std::string totals(const Value &key)
    {
        // One joined text lets a single comparison cover gross, packages, warehouse gross,
        // warehouse packages and count. Stored amounts have a decimal comma and no grouping, as in
        // "2460,50/16/2460,50/16/2".
        return header("pristiglo_brutto", key) + "/" + header("pristiglo_koleta", key) + "/" + header("sklbrutto", key) + "/" +
               header("sklbrkol", key) + "/" + header("pristiglo_posiljki", key);
    }
    /// The same figures as the header form shows them.
    std::string shownTotals()
    {
        // The form groups thousands, so the stored 2460,50 reads 2.460,50 here; the two texts
        // cannot be compared with each other directly.
        return shown("frmData", "pristiglo_brutto") + "/" + shown("frmData", "pristiglo_koleta") + "/" + shown("frmData", "sklbrutto") +
               "/" + shown("frmData", "sklbrkol") + "/" + shown("frmData", "pristiglo_posiljki");
    }
    /// Puts the consignment list on the consignment of that number and opens it by Ctrl+I.
    void edit(const char *id)
    {
        ASSERT_TRUE(cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '%1'").arg(QString::fromLatin1(id))));
        key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmdata1")->isVisible());
        window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
    }
    /// The captions of a member form's labels.
    QStringList labels(const char *member) const
    {
        QStringList out;
        for (QLabel *label : window(member)->findChildren<QLabel *>()) out << label->text();
        return out;
    }
    // True from the first change until a save or a discard has gone through; tests use it to tell
    // a finished save from a refused one.
    bool editing() const { return doc->member(QStringLiteral("frmdata1"))->lupdated(); }
};

TEST_P(DispatchWindowTest, OnlyDispatchesAreListedUnderTheCaptionsOfADispatch)
{
    open();
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Otprema zbirnih pošiljki - pregled"));
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 1) << "the dispatch, not the received transport stored before it";
    EXPECT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("pozicija"))->toText().trimmed()), "601");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);
    // The list holds ids beginning with 517 although the transport is 601: a picked consignment
    // keeps its number, and only a newly entered one is numbered under the dispatch.
    EXPECT_EQ(ids(transportKey()), "517/ 1 517/ 2") << "the picked consignments carry the ids they were picked by";

    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("Otprema zbirnih pošiljki - unos/izmjena"));
    const QStringList header = labels("frmData");
    for (const char *caption : {"Vozač:", "Prijevoznik:", "Uputna CI.:", "CI odjave", "Odjavljeno", "Otpremljeno", "Skladište"})
        EXPECT_TRUE(header.contains(QString::fromUtf8(caption))) << caption << " in " << str(header.join(QLatin1Char('|')));
    // These captions must be absent from a dispatch, so the check is on the whole caption list and
    // would catch one that is merely added beside the right ones.
    for (const char *caption : {"Gran. šped.:", "Granična CI:", "Pristiglo", "Prijavljeno"})
        EXPECT_FALSE(header.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(window("frmData")->findChild<forms::DataEntryBox *>(QStringLiteral("grsped_id")), nullptr) << "no border forwarder";
    EXPECT_EQ(shown("frmData", "vozac_id"), "Ivan Horvat");

    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    const QStringList consignment = labels("frmdata1");
    for (const char *caption : {"Izvoznik:", "Pošiljatelj:", "Primatelj:", "Otpremnik:", "Inootpremnik:"})
        EXPECT_TRUE(consignment.contains(QString::fromUtf8(caption))) << caption << " in " << str(consignment.join(QLatin1Char('|')));
    for (const char *caption : {"Uvoznik:", "Posiljalac:", "Pozicija:"}) EXPECT_FALSE(consignment.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(window("frmdata1")->findChild<forms::DataEntryBox *>(QStringLiteral("inosped_pozicija")), nullptr);

    // The consignment list has no close box and stays when its frame is asked to close.
    auto *frame = qobject_cast<QMdiSubWindow *>(window("frmBrowse1")->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The list is brought up first, so that its being visible after the close request says
    // something about that request.
    doc->frmData()->exectask(QStringLiteral("POSILJKE"));
    ASSERT_TRUE(window("frmBrowse1")->isVisible());
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(window("frmBrowse1")->isVisible());

    // The windows are arranged and the pending events handled before the grab; otherwise the
    // picture could show the old layout.
    main->mdiArea()->tileSubWindows();
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/zbpos_iz-window-%1.png").arg(QString::fromStdString(GetParam()))));
}

TEST_P(DispatchWindowTest, AConsignmentNumberTooWideForItsFieldIsRefusedNeverCut)
{
    expectConsignmentNumbersNeverCut();
}

TEST_P(DispatchWindowTest, TheDriverBringsTheCarrierAndTheRegistrationsThatDiffer)
{
    // The blanks around " ZG1234AB " are deliberate: the demo header already holds ZG1234AB, so
    // the comparison has to trim before it decides that nothing differs.
    for (auto [name, carrier, vehicle, trailer] : {std::tuple{"Ana Cestar", "PREVOZNIK_BABIC", " ZG1234AB ", "ZG777XY"},
                                                   std::tuple{"Bez Prijevoznika", "", "RI789EF", ""}})
        run(QStringLiteral("INSERT INTO vozac (uq_id, vozac, prev_id, vozilo_regbr, vozilo_regbr_pr) VALUES (?, ?, ?, ?, ?)"),
            {Value::integer(*conn.nextKey(QStringLiteral("vozac"), QStringLiteral("uq_id"))), Value::text(QString::fromUtf8(name)),
             Value::text(QString::fromUtf8(carrier)), Value::text(QString::fromUtf8(vehicle)), Value::text(QString::fromUtf8(trailer))});
    // The demo dispatch, its carrier made another: KONZUM, ZG1234AB / ZG567CD.
    run(QStringLiteral("UPDATE zbpos_z SET prev_id = 'KONZUM', prev_tx = 'NAZIV=Konzum' WHERE pozicija = '601'"));
    open();
    const Value key_ = transportKey();
    // The cases build on one another, since each ends with a save. The unknown driver in the third
    // therefore meets the empty carrier and RI789EF left by the second, and has to leave them so.
    struct Case {
        const char *driver;
        const char *carrier, *vehicle, *trailer; ///< the header's fields after the driver was accepted
        const char *carrierName;                 ///< found in the carrier's snapshot ("" when emptied)
    } const cases[] = {
        // Carrier and trailer differ and are taken; the vehicle is equal after trimming and stays.
        {"Ana Cestar", "PREVOZNIK_BABIC", "ZG1234AB", "ZG777XY", "NAZIV=Prijevozništvo Babić j.d.o.o."},
        // A driver without a carrier empties the carrier; the empty trailer line empties the trailer.
        {"Bez Prijevoznika", "", "RI789EF", "", ""},
        // A name the driver list does not hold is accepted and changes nothing.
        {"Nepoznat Vozač", "", "RI789EF", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driver);
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        enter("frmData", "vozac_id", QString::fromUtf8(c.driver));
        EXPECT_EQ(shown("frmData", "vozac_id"), c.driver);
        EXPECT_EQ(shown("frmData", "prev_id"), c.carrier);
        EXPECT_EQ(shown("frmData", "vozilo_regbr"), c.vehicle);
        EXPECT_EQ(shown("frmData", "vozilo_regbr_prik"), c.trailer);
        // The snapshot keeps the partner's details as NAME=value lines beside the code. It has to
        // follow the carrier: a new name when the carrier changes, and no NAZIV= at all once the
        // carrier is emptied.
        const QString snapshot = cursor("zbpos_z")->value(QStringLiteral("prev_tx"))->toText();
        if (*c.carrierName)
            EXPECT_NE(snapshot.indexOf(QString::fromUtf8(c.carrierName)), -1) << str(snapshot);
        else
            EXPECT_EQ(snapshot.indexOf(QStringLiteral("NAZIV=")), -1) << str(snapshot);
        key(box("frmData", "vozac_id"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(messages, QStringList());
        EXPECT_FALSE(doc->frmData()->lupdated());
        // Read from the database after Ctrl+W, so what the driver brought in has to be stored and
        // not only displayed.
        EXPECT_EQ(header("vozac_id", key_) + "|" + header("prev_id", key_) + "|" + header("vozilo_regbr", key_) + "|" +
                      header("vozilo_regbr_prik", key_),
                  std::string(c.driver) + "|" + c.carrier + "|" + c.vehicle + "|" + c.trailer);
    }
}

TEST_P(DispatchWindowTest, EveryConsignmentSaveAndRemovalMovesTheDispatchedTotalsByItsChange)
{
    open();
    const Value key_ = transportKey();
    // The start is the sum of the two picked consignments: 1840,50 + 620,00 = 2460,50 gross and 12
    // + 4 = 16 packages, with equal warehouse figures.
    ASSERT_EQ(totals(key_), "2460,50/16/2460,50/16/2");
    // The steps run on one window and each starts from the totals the step before has left, so
    // their order is fixed and a new step in between shifts the later numbers.
    struct Step {
        const char *what;
        std::function<void()> act;
        const char *stored; ///< dispatched gross, packages, warehouse gross, packages, count
        const char *shown;  ///< the same in the header form
    } const steps[] = {
        {"a new consignment of 100 kg in 3 packages, numbered after the highest of the position",
         [&] {
             // No consignment numbered under 601 exists yet, so the first gets 601/ 1. Only gross
             // and packages are typed, yet the warehouse totals rise by the same 100 and 3,
             // because the warehouse figures follow them.
             key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
             EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text()), "601/ 1");
             window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
             enter("frmdata1", "brutto", QStringLiteral("100"));
             enter("frmdata1", "brkoleta", QStringLiteral("3"));
             key(box("frmdata1", "brkoleta"), Qt::Key_W, Qt::ControlModifier);
         },
         "2560,50/19/2560,50/19/3", "2.560,50/19/2.560,50/19/3"},
        {"its gross 100 → 120 adds 20",
         [&] {
             edit("601/ 1");
             enter("frmdata1", "brutto", QStringLiteral("120"));
             key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
         },
         "2580,50/19/2580,50/19/3", "2.580,50/19/2.580,50/19/3"},
        {"saved again unchanged, nothing",
         [&] {
             edit("601/ 1");
             key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
         },
         "2580,50/19/2580,50/19/3", "2.580,50/19/2.580,50/19/3"},
        {"a warehouse gross typed after the gross moves the warehouse total alone",
         [&] {
             // The warehouse gross goes from 120 to 110, so its total falls by 10 from 2580,50 to
             // 2570,50 while the dispatched gross stays.
             edit("601/ 1");
             enter("frmdata1", "sklbrutto", QStringLiteral("110"));
             key(box("frmdata1", "sklbrutto"), Qt::Key_W, Qt::ControlModifier);
         },
         "2580,50/19/2570,50/19/3", "2.580,50/19/2.570,50/19/3"},
        {"another workstation's share and header edit are kept beside this save's",
         [&] {
             // The write goes through a second connection while this window still holds the old
             // header. The save must add its own change to what is stored now: gross becomes
             // 2580,50 + 10, packages 19 + 1 as 517/ 2 goes from 4 to 5. Writing back the totals
             // read earlier would lose the 10.
             ASSERT_TRUE(other.exec(QStringLiteral("UPDATE zbpos_z SET pristiglo_brutto = pristiglo_brutto + 10, vozilo_regbr = 'ZG-9-X' "
                                                   "WHERE uq_id = ?"),
                                    {key_}));
             edit("517/ 2");
             enter("frmdata1", "brkoleta", QStringLiteral("5"));
             key(box("frmdata1", "brkoleta"), Qt::Key_W, Qt::ControlModifier);
             EXPECT_EQ(header("vozilo_regbr", key_), "ZG-9-X");
         },
         "2590,50/20/2570,50/20/3", "2.590,50/20/2.570,50/20/3"},
        {"removing a consignment takes out what it stored, without a question",
         [&] {
             // The row leaves with what it last stored, 120 gross, 110 warehouse gross and 3
             // packages: 2590,50 - 120 = 2470,50 and 2570,50 - 110 = 2460,50. The other
             // workstation's 10 stays in the dispatched gross.
             ASSERT_TRUE(cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '601/ 1'")));
             key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
             EXPECT_EQ(ids(key_), "517/ 1 517/ 2");
         },
         "2470,50/17/2460,50/17/2", "2.470,50/17/2.460,50/17/2"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(messages, QStringList());
        EXPECT_FALSE(editing());
        EXPECT_EQ(totals(key_), step.stored);
        EXPECT_EQ(shownTotals(), step.shown);
    }
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE uq_iduzbpos = '0100000911' ORDER BY id_pojpos")),
              "1840,50 620,00 505,20")
        << "the consignments they were picked from are untouched";
}

TEST_P(DispatchWindowTest, APickedConsignmentIsCopiedWithItsWarehouseFiguresAndLeftAsItWas)
{
    // The held consignment's warehouse figures differ from what arrived: those are dispatched.
    run(QStringLiteral("UPDATE pojpos_z SET sklbrutto = 480, sklbrkol = 4, volumen = 3, adr = 1 WHERE id_pojpos = '517/ 3'"));
    // The row is read as one text so that a change in one of these columns shows. COALESCE is
    // needed for the empty dispatch link, since joining a NULL with || makes the whole text NULL.
    const QString pickedRow = QStringLiteral(
        "SELECT id_pojpos || '|' || uq_iduzbpos || '|' || COALESCE(uq_idizbpos, '') || '|' || brutto || '|' || sklbrutto || '|' || "
        "brkoleta || '|' || sklbrkol || '|' || oper_id || '|' || tx_uvoz FROM pojpos_z WHERE uq_iduzbpos = '0100000911' AND "
        "id_pojpos = '517/ 3'");
    const std::string before = column(pickedRow);
    open();
    const Value key_ = transportKey();
    engine::Cursor *row = cursor("pojpos_z");
    // The same number is picked in two rounds, because picking must not use up the original or be
    // refused the second time.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmdata1")->isVisible());
        // Leaving the number field triggers the copy; the checks that follow read the new row
        // before anything else has been typed.
        enter("frmdata1", "id_pojpos", QStringLiteral("517/ 3"));
        EXPECT_EQ(shown("frmdata1", "id_pojpos"), "517/ 3");
        EXPECT_EQ(shown("frmdata1", "id_uvoz") + "/" + shown("frmdata1", "id_koris"), "PODRAVKA/PODRAVKA");
        EXPECT_NE(row->value(QStringLiteral("tx_uvoz"))->toText().indexOf(QStringLiteral("SJEDMJE=Koprivnica")), -1)
            << "a fresh snapshot from the partner list";
        // The original arrived with 505,20 gross, but 480 lies in the warehouse. The copy takes
        // 480 for both its gross and its warehouse gross, and likewise 4 for the packages.
        EXPECT_EQ(row->value(QStringLiteral("brutto"))->toNumber(), 480);
        EXPECT_EQ(row->value(QStringLiteral("sklbrutto"))->toNumber(), 480);
        EXPECT_EQ(row->value(QStringLiteral("brkoleta"))->toNumber(), 4);
        EXPECT_EQ(row->value(QStringLiteral("volumen"))->toNumber(), 0) << "the volume is not copied";
        EXPECT_FALSE(row->value(QStringLiteral("adr"))->toBool()) << "nor the ADR mark";
        EXPECT_EQ(str(row->value(QStringLiteral("opirobe"))->toText().trimmed()), "Ambalaža");
        key(box("frmdata1", "id_pojpos"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(messages, QStringList());
        EXPECT_FALSE(editing());
    }
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 3 517/ 3") << "picked twice: two consignments with one id";
    // Two copies of 480 in 4 packages on top of the start: 2460,50 + 960 = 3420,50 and 16 + 8 =
    // 24, with the count going from 2 to 4.
    EXPECT_EQ(totals(key_), "3420,50/24/3420,50/24/4") << "each adds the warehouse figures it was picked with";
    EXPECT_EQ(column(pickedRow), before) << "the picked consignment is as it was";

    // A number that finds no consignment copies nothing; the field takes it.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    enter("frmdata1", "id_pojpos", QStringLiteral("999/ 9"));
    EXPECT_EQ(shown("frmdata1", "id_pojpos"), "999/ 9");
    EXPECT_EQ(shown("frmdata1", "id_uvoz"), "");
    EXPECT_EQ(row->value(QStringLiteral("brutto"))->toNumber(), 0);
    // The unmatched consignment is given up, so the list read next must still be the four saved
    // ones.
    escDiscarding(box("frmdata1", "id_pojpos"));
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 3 517/ 3");
}

TEST_P(DispatchWindowTest, AConsignmentWriteThatFailsChangesNoTotalAndTheRetryAddsOnce)
{
    open();
    const Value key_ = transportKey();
    struct Case {
        const char *what;
        // The hook compares the beginning of the SQL text with this, so the consignment's own
        // write fails and other statements pass. A total moved in the same save then has to be
        // undone with it.
        const char *refused; ///< the statement of the consignment's write that the server refuses
        std::function<void()> type;
        const char *after; ///< the totals once the retry went through
    } const cases[] = {
        {"a new consignment", "INSERT INTO pojpos_z",
         [&] {
             key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
             window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
             enter("frmdata1", "brutto", QStringLiteral("50"));
         },
         "2510,50/16/2510,50/16/3"},
        {"an edited consignment", "UPDATE pojpos_z",
         [&] {
             edit("517/ 2");
             enter("frmdata1", "brutto", QStringLiteral("650"));
         },
         "2540,50/16/2540,50/16/3"},
    };
    // Carried from case to case: the second starts from the 2510,50 that the first one's retry has
    // stored, and its change from 620 to 650 adds 30 to give 2540,50.
    std::string before = totals(key_);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        const QString refused = QString::fromLatin1(c.refused);
        // The hook lets a statement run by returning true. The refused text is captured by value,
        // so the hook keeps its own copy for as long as it is set.
        conn.setStatementHook([refused](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(refused); });
        messages.clear();
        key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(messages.isEmpty()) << "the user is told";
        EXPECT_TRUE(editing()) << "still editing";
        EXPECT_EQ(str(window("frmdata1")->windowTitle().left(2)), "* ");
        EXPECT_EQ(str(box("frmdata1", "brutto")->text().trimmed()), c.refused[0] == 'I' ? "50" : "650") << "the typing is kept";
        EXPECT_EQ(totals(key_), before) << "no total changed";
        // The first eight characters are the gross as the form shows it, such as 2.460,50. The
        // form must not run ahead of the database after the failed save.
        EXPECT_EQ(shownTotals().substr(0, 8), before == "2460,50/16/2460,50/16/2" ? "2.460,50" : "2.510,50");
        // With the hook gone the same key is pressed again, with nothing retyped. A share kept
        // from the failed attempt would show as a doubled change, 2560,50 instead of 2510,50 in
        // the first case.
        conn.setStatementHook({});
        messages.clear();
        key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(messages, QStringList());
        EXPECT_FALSE(editing());
        EXPECT_EQ(totals(key_), c.after) << "the retry adds once";
        before = totals(key_);
    }
}

TEST_P(DispatchWindowTest, TheConsignmentFormTakesItsKeysInAnyFieldAndItsListOnlyItsOwnTasks)
{
    QString asked;
    // The opener stands in for the print manager and only notes the print forms asked for, so no
    // print window opens and the test can compare the names.
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked = row.value.toText();
    });
    open();
    const Value key_ = transportKey();
    key(grid("frmBrowse"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "IZBIROTPREMNICA;IZBIRPOPISZAUTOVAR;BORDERO");
    // The opener here opens no window, so the test itself ends each print request with
    // releaselinkedobject() before it sends the next key.
    doc->releaselinkedobject();
    key(grid("frmBrowse1"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "POJEDOTPREMNICA");
    doc->releaselinkedobject();

    // The list neither moves by the toolbar nor finds by F8.
    doc->frmData()->exectask(QStringLiteral("POSILJKE"));
    focus(grid("frmBrowse1"));
    const auto current = [&] { return str(engine::rtrim(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText())); };
    ASSERT_EQ(current(), "517/ 1");
    for (const char *button : {"cmdNext", "cmdLast"}) {
        // The focus is set again for each button because the toolbar works on the active form, and
        // the click before may have left another one active.
        focus(grid("frmBrowse1"));
        clickToolbar(button);
        EXPECT_EQ(current(), "517/ 1") << button;
    }
    // The same moves are asked of the form directly, without the toolbar, so the refusal has to
    // lie in the list's own task handling and not just in a disabled button.
    for (const char *task : {"MOVENEXT", "MOVELAST", "FINDNEXT"}) {
        doc->member(QStringLiteral("frmBrowse1"))->exectask(QString::fromLatin1(task));
        EXPECT_EQ(current(), "517/ 1") << task;
    }
    key(grid("frmBrowse1"), Qt::Key_F8);
    EXPECT_EQ(current(), "517/ 1");

    // Esc typed in a field reverts, Ctrl+W typed in a field saves.
    edit("517/ 1");
    enter("frmdata1", "brutto", QStringLiteral("1900"));
    // The typed 1900 must be gone from the cursor as well as from the box, which is why the row's
    // own value, 1840,5, is read afterwards.
    escDiscarding(box("frmdata1", "brutto"));
    EXPECT_FALSE(editing());
    EXPECT_EQ(cursor("pojpos_z")->value(QStringLiteral("brutto"))->toNumber(), 1840.5);
    edit("517/ 1");
    enter("frmdata1", "opiparit", QStringLiteral("FCA Zagreb"));
    key(box("frmdata1", "opiparit"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(editing());
    EXPECT_EQ(byKey(QStringLiteral("SELECT opiparit FROM pojpos_z WHERE uq_idizbpos = ? AND id_pojpos = '517/ 1'"), key_), "FCA Zagreb");

    // F2 from a field prints; F7 in the cost grid searches its column.
    asked.clear();
    // The earlier answer was cleared first; without that, an F2 that did nothing could pass on the
    // old text.
    key(box("frmdata1", "brutto"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "DEFAULT") << "the entry form names no print form of its own";
    doc->releaselinkedobject();
    auto *pages = window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"));
    pages->setCurrentIndex(1);
    QApplication::processEvents();
    auto *costs = window("frmdata1")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_obracun"));
    ASSERT_TRUE(costs);
    key(costs, Qt::Key_F7);
    forms::xfrmsrch *search = nullptr;
    // Only a visible dialog counts, as a closed one may still be among the main window's children.
    for (forms::xfrmsrch *dialog : main->findChildren<forms::xfrmsrch *>())
        if (dialog->isVisible()) search = dialog;
    ASSERT_TRUE(search) << "F7 opens the search on the cost grid";
    // The caller ties the search to the cost grid, so F7 taken by the consignment list instead
    // would not pass.
    EXPECT_EQ(search->ocallerid(), costs);
    search->close();
}

TEST_P(DispatchWindowTest, ARefusedTransportSaveKeepsTheTransportEditingWithTheReasonTold)
{
    open();
    const Value key_ = transportKey();
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    // Typed but not yet saved, so the header row on the server still has the value this window
    // read when the second connection changes it.
    enter("frmData", "inosped_pozicija", QStringLiteral("DHL-23-0999"));
    // Another workstation changed the same field since it was read.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE zbpos_z SET inosped_pozicija = 'DHL-OTHER' WHERE uq_id = ?"), {key_}));
    // The task that leads to the consignments has to save the transport first. The save is refused
    // because the field changed underneath it, and the step to the list must then not happen.
    click("frmData", "POSILJKE");
    EXPECT_FALSE(messages.isEmpty()) << "the reason is shown";
    EXPECT_TRUE(doc->frmData()->lupdated()) << "still editing";
    EXPECT_EQ(shown("frmData", "inosped_pozicija"), "DHL-23-0999");
    EXPECT_FALSE(doc->getdatasourceprop(QStringLiteral("ZBPOS_Z"), QStringLiteral("LCANNAVIGATE")).toBool()) << "no move away";
    EXPECT_FALSE(window("frmBrowse1")->isVisible());
    // The other workstation's value stands: the refused save has not overwritten it, while the
    // form still keeps the user's own typing.
    EXPECT_EQ(header("inosped_pozicija", key_), "DHL-OTHER");
}

TEST_P(DispatchWindowTest, ATransportIsDeletedWithItsConsignmentsInOneTransaction)
{
    open();
    const Value key_ = transportKey();
    // The header's own delete fails: its consignments stay with it.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QStringLiteral("DELETE FROM zbpos_z")); });
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    // The first message is the question to the user, so the delete was confirmed and stopped only
    // by the refused statement.
    EXPECT_EQ(messages.value(0), QStringLiteral("Želite obrisati podatak ?"));
    // Both consignments are still there after the header's delete failed, which holds only if
    // their removal is undone together with it.
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2");
    EXPECT_EQ(header("pozicija", key_), "601");
    conn.setStatementHook({});
    // With the hook removed, the same key now takes the header, its two consignments and the row
    // in the list.
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ids(key_), "");
    EXPECT_EQ(header("pozicija", key_), "");
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT id_pojpos FROM pojpos_z WHERE uq_iduzbpos = '0100000911' ORDER BY id_pojpos")),
              "517/ 1 517/ 2 517/ 3")
        << "the received consignments stay";
}

TEST_P(DispatchWindowTest, TheTransportPrintsItsDispatchNoteLoadingListAndBordereau)
{
    // The company is set before the window opens, since its name and OIB are expected at the head
    // of each of the three prints.
    useDemoCompany();
    open();
    // The print data is opened once for the transport and serves the three pages below; it is
    // closed again after the last of them.
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("IZBIROTPREMNICA")));
    struct Case {
        const char *stem;
        std::vector<const char *> wanted;
    } const cases[] = {
        {"izbirotpremnica",
         {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Otpremnica zbirne pošiljke", "601", "04.01.2023", "DHL Global Forwarding GmbH",
          "DHL-23-0107", "Prijevozništvo Babić j.d.o.o.", "Ivan Horvat", "ZG1234AB / ZG567CD", "01007/IZV/ 14/2023", "517/ 1",
          "517/ 2", "Podravka d.d.", "Konzum plus d.o.o.", "Robert Bosch GmbH", "Kućanski aparati", "1.840,50", "620,00", "2.460,50",
          "16", "Otpremio", "Preuzeo (vozač)"}},
        {"izbirpopiszautovar",
         {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Popis pošiljaka za utovar", "601", "ZG1234AB / ZG567CD", "Ivan Horvat",
          "Prijevozništvo Babić j.d.o.o.", "517/ 1", "517/ 2", "Podravka d.d.", "Robert Bosch GmbH", "12 paleta", "4 kartona",
          "1.840,50", "620,00", "2.460,50", "Utovario", "Skladištar", "Vozač"}},
        {"bordero",
         {"Demo Špedicija d.o.o.", "OIB: 69583062411", "BORDERO", "br. 601 od 04.01.2023", "DHL Global Forwarding GmbH", "DHL-23-0107",
          "Ivan Horvat", "T1", "517/ 1", "517/ 2", "Podravka d.d.", "Koprivnica", "Konzum plus d.o.o.", "Gerlingen",
          "Rezervni dijelovi za strojeve", "1.840,50", "620,00", "2.460,50", "Otpremnik", "Prijevoznik / vozač"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem);
        const QString page = printed(c.stem, QStringLiteral("pojpos_z"));
        for (const char *want : c.wanted) EXPECT_NE(page.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(page);
        // 517/ 3 belongs to the received transport and was not picked, so its appearance would
        // mean that the print reads consignments by the wrong link.
        EXPECT_EQ(page.indexOf(QStringLiteral("517/ 3")), -1) << "only the dispatch's consignments";
    }
    EXPECT_TRUE(doc->closeprintdata(QStringLiteral("IZBIROTPREMNICA")));
    // Printing walks through the consignments and may move cursors, so the window's own transport
    // is checked once the print data is closed.
    EXPECT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("pozicija"))->toText().trimmed()), "601") << "the window stays on its transport";
}

// Runs the tests above once for each engine; GetParam() gives the engine's name, which keeps the
// saved pictures apart.
DBTEST_ON_BOTH_ENGINES(DispatchWindowTest);

} // namespace
