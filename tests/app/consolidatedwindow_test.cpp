// The received consolidated shipments in the main window's work area, once per engine, over
// the demo rows of the code lists and of the shipments (a transport "517" with three
// consignments), driven by keys as the window system delivers them: a new transport, its
// consignments numbered from its position with its declaration data, the totals read back
// after each save, a delete in the middle, the limit of 99 numbers, a refused save that keeps
// the typing, and the delete of a transport with its consignments.

#include "consolidatedwindowtestsupport.h"

#include "engine/cursor.h"
#include "forms/dataformset.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/scripts.h"
#include "shipments/singleconsignmentformset.h"
#include "shipments/vatprintdata.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

using engine::Value;

// Drives the window through key presses and button clicks, then checks each step twice: in the
// boxes, grids and cursors, and in the tables through SQL. A test seeds what it needs, calls
// open(), which sets the document pointer the other helpers dereference, and takes transportKey()
// while the transport is current, because header() and ids() filter by that key. The window works
// over conn, so a change by another workstation goes through the second connection, other. Totals
// are checked mostly as differences from the demo gross of 2965,70, which is 1840,50 + 620,00 +
// 505,20.
class ConsolidatedWindowTest : public ConsolidatedWindowFixture {
protected:
    // The form name becomes the argument of the doForm command. The link field is pasted as a
    // column name into the SQL of ids(), so it has to be a real column of pojpos_z. The row files
    // are inserted in SetUp, before any window exists.
    ConsolidatedWindowTest() : ConsolidatedWindowFixture("frmsetzbpos_z", "uq_iduzbpos", {"demo/shipments.rows", "demo/shipments_zbpos.rows"}) {}
};

// Runs one transport through its whole life in a single window, so every expected total builds on
// the step before it: 100, then 125 after two more consignments, 105 after the delete, and 125
// again after the edit. Inserting or reordering a step shifts all the figures below it.
TEST_P(ConsolidatedWindowTest, ConsignmentsOfANewTransportAreNumberedFromItsPositionAndKeepItsTotals)
{
    open();
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Primljene zbirne pošiljke - pregled"));
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 1) << "the demo transport, not the single consignments' rows";
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 3) << "its three consignments";
    EXPECT_EQ(cursor("pojpos_z")->heldCount(), 3) << "only they are read from the table";
    EXPECT_EQ(cursor("zbpos_z")->heldCount(), 1);

    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    enter("frmData", "pozicija", QStringLiteral("517   "));
    EXPECT_EQ(shown("frmData", "zbirpos_id"), "517") << "the shipment id follows the position";
    enter("frmData", "ci_prijave_id", QStringLiteral("01007"));
    enter("frmData", "ci_pr_kontbr", QStringLiteral("01007UVZ000120"));
    // The number is typed without separators and the year comes from this date: the six places
    // 000120 become "   120" and 05012024 supplies 2024, giving "01007/UVZ/   120/2024". The text
    // is kept because the first consignment has to carry the same one.
    enter("frmData", "ci_pr_datum", QStringLiteral("05012024"));
    const QString declaration = cursor("zbpos_z")->value(QStringLiteral("ci_pr_kontbr"))->toText();
    EXPECT_EQ(str(declaration), "01007/UVZ/   120/2024");
    click("frmData", "POSILJKE");
    EXPECT_EQ(messages, QStringList());
    ASSERT_TRUE(window("frmBrowse1")->isVisible()) << "the transport is stored and its consignments shown";
    // The demo transport also has position "517", so from here on the stored rows are told apart
    // by this key and not by the position. It can be read only once the button has stored the new
    // transport and while the cursor still stands on it.
    const Value key_ = transportKey();
    EXPECT_EQ(header("zbirpos_id", key_), "517");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 0);

    // The first consignment: numbered, with the declaration's data; its gross goes to the
    // warehouse figure and both to the transport's totals, read back into the header form.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    EXPECT_EQ(window("frmdata1")->windowTitle(), QStringLiteral("* Unos / Ispravak  podataka o pojedinačnoj pošiljci"));
    // Numbering is per transport: the table already holds "517/ 1" to "517/ 3" of the demo
    // transport, yet this one starts at 1. The number is padded to two places with a blank, which
    // keeps 9 before 10 in a text sort.
    EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text()), "517/ 1");
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("ci_pr_kontbr"))->toText()), str(declaration));
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("ci_prijave_id"))->toText().trimmed()), "01007");
    enter("frmdata1", "brutto", QStringLiteral("100"));
    EXPECT_EQ(shown("frmdata1", "sklbrutto"), "100");
    enter("frmdata1", "brkoleta", QStringLiteral("3"));
    key(box("frmdata1", "brkoleta"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList());
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated());
    EXPECT_EQ(ids(key_), "517/ 1");
    // The consignment gets its item, operation and sign without any typing, and the declaration
    // number is checked in the table as well as in the cursor above.
    EXPECT_EQ(byKey(QStringLiteral("SELECT item_id || '/' || oper_id || '/' || oper_sign || '/' || ci_pr_kontbr FROM pojpos_z "
                                   "WHERE uq_iduzbpos = ?"),
                    key_),
              "ZBPOS/ULAZ/1/01007/UVZ/   120/2024");
    EXPECT_EQ(header("pristiglo_brutto", key_), "100,00");
    EXPECT_EQ(shown("frmData", "pristiglo_brutto"), "100,00") << "read back into the header form";
    EXPECT_EQ(shown("frmData", "sklbrutto"), "100,00");
    EXPECT_EQ(shown("frmData", "pristiglo_koleta"), "3");
    EXPECT_EQ(shown("frmData", "pristiglo_posiljki"), "1");

    // Each call is a complete add and save, so the gross total grows from 100 to 120 and then 125,
    // and the numbers 2 and 3 are used up for the delete that follows.
    addConsignment(QStringLiteral("20"));
    addConsignment(QStringLiteral("5"));
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 3");
    EXPECT_EQ(shown("frmData", "pristiglo_brutto"), "125,00");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 3);

    // Deleting the middle one asks nothing, takes its gross out and recounts; the next number
    // follows the highest in use.
    cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '517/ 2'"));
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList()) << "no question";
    EXPECT_EQ(ids(key_), "517/ 1 517/ 3");
    // 125 less the deleted 20 leaves 105, and the count drops from 3 to 2.
    EXPECT_EQ(header("pristiglo_brutto", key_) + "/" + header("pristiglo_posiljki", key_), "105,00/2");
    EXPECT_EQ(shown("frmData", "pristiglo_posiljki"), "2");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    // Two rows are left, so a number taken from the count would be 3 and would collide with "517/
    // 3". The highest number in use plus one gives 4.
    EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text()), "517/ 4");

    // Esc typed in a field of the consignment form reverts: no row is left.
    enter("frmdata1", "brutto", QStringLiteral("7"));
    // The new consignment was given number 4 and a gross of 7 but not saved. The checks below show
    // that neither the row nor its 7 reached the table, the list or the total.
    escDiscarding(box("frmdata1", "brutto"));
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated());
    EXPECT_EQ(ids(key_), "517/ 1 517/ 3");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);
    EXPECT_EQ(header("pristiglo_brutto", key_), "105,00");

    // An edit of a stored consignment adds its change only: 100 → 120 adds 20.
    cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '517/ 1'"));
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    enter("frmdata1", "brutto", QStringLiteral("120"));
    key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
    // 105 + (120 - 100) = 125. Adding the whole new gross would give 225. The warehouse total
    // moves by the same 20 because the typed gross is copied to the warehouse figure.
    EXPECT_EQ(header("pristiglo_brutto", key_) + "/" + header("sklbrutto", key_), "125,00/125,00");
    main->mdiArea()->tileSubWindows();
    QApplication::processEvents();
    // The engine's name is part of the file name, so the run on one engine does not overwrite the
    // picture of the other.
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/zbpos-window-%1.png").arg(QString::fromStdString(GetParam()))));
}

TEST_P(ConsolidatedWindowTest, TheNextNumberFollowsTheHighestInUseUpToNinetyNine)
{
    struct Case {
        int highest;
        const char *id;
        // The pairs sit at the edges of the two-place number: 9 to 10 changes from a blank-padded
        // to a full number, 98 gives the last one possible, and 99 leaves none. The case for 99
        // has to stay last, since it stores an extra row, "517/A", that is not removed.
        bool notice;
    } const cases[] = {{3, "517/ 4", false}, {9, "517/10", false}, {98, "517/99", false}, {99, "", true}};
    NoticeLog notices;
    // Puts the previous sink back on every way out, including the early return of a failed ASSERT.
    // It is declared after the log so that it is destroyed first; otherwise the global sink would
    // for a moment point at a dead object.
    struct Sink {
        base::NoticeSink *previous;
        ~Sink() { base::setNoticeSink(previous); }
    } sink{base::setNoticeSink(&notices)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.highest);
        notices.log.clear();
        // Rewrites the number of the same row in each round, so the rounds need no clean-up
        // between them. The width of 2 with a blank as filler writes 9 as "517/ 9", the form the
        // numbering itself produces. It runs before open() so that the window reads the new
        // number.
        run(QStringLiteral("UPDATE pojpos_z SET id_pojpos = ? WHERE opirobe = 'Ambalaža'"),
            {Value::text(QStringLiteral("517/%1").arg(c.highest, 2, 10, QLatin1Char(' ')))});
        open();
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmdata1")->isVisible());
        EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text().trimmed()), c.id);
        // A notice has to appear exactly when no number is proposed; a notice beside a good number
        // fails as well.
        EXPECT_EQ(!notices.log.isEmpty(), c.notice) << str(notices.log.join(QLatin1Char('|')));
        if (c.notice) {
            EXPECT_EQ(notices.log, QStringList{QStringLiteral("msg:Prijevoz već ima 99 pošiljki: upišite broj pošiljke.")});
            // The user types a number of his own: it is stored as typed.
            enter("frmdata1", "id_pojpos", QStringLiteral("517/A"));
            key(box("frmdata1", "id_pojpos"), Qt::Key_W, Qt::ControlModifier);
            EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM pojpos_z WHERE id_pojpos = '517/A'")), "1");
        }
        key(box("frmdata1", "id_pojpos"), Qt::Key_Escape);
        key(grid("frmBrowse"), Qt::Key_Escape); // the window closes
        // Qt does not deliver deferred deletes from a plain processEvents() call here, so they are
        // sent by hand, and repeated because destroying one object can post the delete of another.
        // The pointer doc clears itself once the form set is gone. If it stayed set, the next
        // open() could pass its check on the old window.
        for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_FALSE(doc) << "closed";
    }
}

TEST_P(ConsolidatedWindowTest, AConsignmentNumberTooWideForItsFieldIsRefusedNeverCut)
{
    // The number adds three characters to the position, a slash and two places. A position of 17
    // gives 20 characters and is accepted, while one of 18 gives 21 and gets a notice in place of
    // a number.
    expectConsignmentNumbersNeverCut();
}

TEST_P(ConsolidatedWindowTest, AProposedNumberStoredMeanwhileByAnotherWorkstationIsReplacedAndTheUserTold)
{
    NoticeLog notices;
    struct Sink {
        base::NoticeSink *previous;
        ~Sink() { base::setNoticeSink(previous); }
    } sink{base::setNoticeSink(&notices)};
    open();
    const Value key_ = transportKey();
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text()), "517/ 4");
    // Another workstation stores "517/ 4" for the same transport before this save.
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO pojpos_z (uq_id, uq_iduzbpos, id_pojpos, item_id, oper_id, brutto) "
                                          "VALUES (?, ?, '517/ 4', 'ZBPOS', 'ULAZ', 0)"),
                           {*other.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id")), key_}));
    enter("frmdata1", "brutto", QStringLiteral("10"));
    key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated()) << str(messages.join(QLatin1Char('|')));
    // The clash is found during the save, which goes on to the next free number, 5, without
    // returning to the form. Both rows stay: 4 belongs to the other workstation and 5 to this one.
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 3 517/ 4 517/ 5");
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("msg:Broj 517/ 4 je u međuvremenu zauzet: pošiljka je spremljena pod brojem 517/ 5.")});
    // Shows that the count is taken from the table and not raised by one: 3 demo rows, the other's
    // and this one make 5, where adding one to the stored 3 would give 4.
    EXPECT_EQ(header("pristiglo_posiljki", key_), "5") << "the other's consignment is counted";
    EXPECT_EQ(shown("frmData", "pristiglo_posiljki"), "5");

    // A number the user typed is kept, taken or not.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text()), "517/ 6");
    enter("frmdata1", "id_pojpos", QStringLiteral("517/ 2"));
    key(box("frmdata1", "id_pojpos"), Qt::Key_W, Qt::ControlModifier);
    // "517/ 2" now stands twice, so the number is no unique key of the table. Only a number the
    // window proposed itself is replaced when it is taken.
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 2 517/ 3 517/ 4 517/ 5");
}

TEST_P(ConsolidatedWindowTest, ARefusedSaveKeepsTheFormEditingAndChangesNoTotal)
{
    open();
    const Value key_ = transportKey();
    cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '517/ 2'"));
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    enter("frmdata1", "brutto", QStringLiteral("700"));
    // Another workstation changed the consignment's gross meanwhile.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE pojpos_z SET brutto = 650 WHERE id_pojpos = '517/ 2'")));
    key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(messages.isEmpty()) << "the user is told";
    EXPECT_TRUE(doc->member(QStringLiteral("frmdata1"))->lupdated()) << "still editing";
    EXPECT_EQ(shown("frmdata1", "brutto"), "700") << "the typing is kept";
    EXPECT_EQ(str(engine::rtrim(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText())), "517/ 2") << "on the same row";
    // The statement of the other connection changed the row alone, so the total still has its demo
    // value; the refused 700 has added nothing to it.
    EXPECT_EQ(header("pristiglo_brutto", key_), "2965,70") << "no total changed";
    escDiscarding(box("frmdata1", "brutto"));
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated());
    EXPECT_EQ(column(QStringLiteral("SELECT brutto FROM pojpos_z WHERE id_pojpos = '517/ 2'")), "650,00");
    // Typed again over the other's value, the save adds its change once: 650 → 700.
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(shown("frmdata1", "brutto"), "650") << "the revert shows the stored row";
    enter("frmdata1", "brutto", QStringLiteral("700"));
    key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated()) << str(messages.join(QLatin1Char('|')));
    // 2965,70 + (700 - 650) = 3015,70. The difference is taken from the value read again after the
    // revert. A fresh sum of the rows would be 3045,70, because the other's step from 620 to 650
    // never reached the total.
    EXPECT_EQ(header("pristiglo_brutto", key_), "3015,70");
}

TEST_P(ConsolidatedWindowTest, ATransportRefusedByTheConsignmentsButtonStaysEditingAndSaysWhy)
{
    open();
    const Value key_ = transportKey();
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "vozilo_regbr", QStringLiteral("W-1-A"));
    // Another workstation changed the vehicle meanwhile: the transport cannot be stored.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE zbpos_z SET vozilo_regbr = 'ZG-9-X' WHERE uq_id = ?"), {key_}));
    click("frmData", "POSILJKE");
    EXPECT_FALSE(messages.isEmpty()) << "the user is told why";
    EXPECT_TRUE(doc->frmData()->lupdated()) << "still editing";
    // The button first stores and then switches to the consignments, so a failed save must not
    // leave the form set half switched. Mode, navigation, the typed text and the pending changes
    // are each checked for that.
    EXPECT_NE(doc->getdatasourceprop(QStringLiteral("ZBPOS_Z"), QStringLiteral("NDATAMANMODE")).toNumber(), 0)
        << "the transport is not browsing";
    EXPECT_FALSE(doc->getdatasourceprop(QStringLiteral("ZBPOS_Z"), QStringLiteral("LCANNAVIGATE")).toBool()) << "nor moving";
    EXPECT_EQ(shown("frmData", "vozilo_regbr"), "W-1-A") << "the typing is kept";
    EXPECT_TRUE(cursor("zbpos_z")->hasPendingChanges());
    EXPECT_EQ(header("vozilo_regbr", key_), "ZG-9-X");

    // Reverted and typed again, the same button stores it and shows the consignments.
    escDiscarding(box("frmData", "vozilo_regbr"));
    // Messages pile up over the whole test; without this the refusal above would still be in the
    // list and fail the check for none.
    messages.clear();
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "vozilo_regbr", QStringLiteral("W-1-A"));
    click("frmData", "POSILJKE");
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(header("vozilo_regbr", key_), "W-1-A");
    EXPECT_TRUE(window("frmBrowse1")->isVisible());
    // The counterpart of the check after the refusal: once stored, the mode is back at 0.
    EXPECT_EQ(doc->getdatasourceprop(QStringLiteral("ZBPOS_Z"), QStringLiteral("NDATAMANMODE")).toNumber(), 0);
}

TEST_P(ConsolidatedWindowTest, TheFieldRulesFillThePositionTheControlNumbersAndTheParties)
{
    // Only PODRAVKA has a forwarder of its own, which lets the importer rule be tried both ways: a
    // forwarder filled in, and then emptied by an importer without one.
    for (auto [code, name, forwarder] : {std::tuple{"PODRAVKA", "Podravka d.d.", "INTEREUROPA_ZG"}, std::tuple{"INTEREUROPA_ZG", "Intereuropa d.o.o.", ""},
                                         std::tuple{"KONZUM", "Konzum plus d.o.o.", ""}, std::tuple{"DB", "DB Schenker", ""}})
        run(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, id_otpr) VALUES (?, ?, ?, ?)"),
            {Value::integer(*conn.nextKey(QStringLiteral("rivora"), QStringLiteral("uq_id"))), Value::text(QString::fromUtf8(code)),
             Value::text(QString::fromUtf8(name)), Value::text(QString::fromUtf8(forwarder))});
    // Connects the lookup name RIVORA with its form set. Like the partners above, it is inserted
    // before open(), so it is there when the window first needs it.
    run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, 'RIVORA', 'rivora')"),
        {Value::integer(*conn.nextKey(QStringLiteral("lookup"), QStringLiteral("uq_id")))});
    open();
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    engine::Cursor *transport = cursor("zbpos_z");
    // The foreign forwarder's code replaces the position's first four places; the id follows.
    enter("frmData", "inosped_id", QStringLiteral("DB"));
    // The first four places of the position are "517" and a blank. "DB" padded to four covers all
    // of them, so nothing of the old number is left.
    EXPECT_EQ(shown("frmData", "pozicija"), "DB");
    EXPECT_EQ(shown("frmData", "zbirpos_id"), "DB");
    EXPECT_NE(transport->value(QStringLiteral("inosped_tx"))->toText().indexOf(QStringLiteral("NAZIV=DB Schenker")), -1);
    // The border office and the crossing date go into the border control number.
    enter("frmData", "ci_granica_id", QStringLiteral("10006"));
    enter("frmData", "ci_gr_datum", QStringLiteral("03032011"));
    // Only the office and the date were typed. The 512 in the middle was already in the field and
    // stays, while 10006 and the year 2011 are put around it.
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText()), "10006/UVZ/   512/2011");
    enter("frmData", "ci_gr_kontbr", QStringLiteral("10006UVZ000000"));
    // With a number of 0 the year is blanked too, even though the crossing date of 2011 is still
    // in its field.
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText()), "10006/UVZ/      /    ") << "a number 0 is six blanks";
    escDiscarding(box("frmData", "ci_gr_kontbr"));

    // The importer brings the consignee and its own forwarder, each with its snapshot; one
    // without a forwarder empties it.
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    engine::Cursor *consignment = cursor("pojpos_z");
    enter("frmdata1", "id_uvoz", QStringLiteral("PODRAVKA"));
    EXPECT_EQ(shown("frmdata1", "id_koris"), "PODRAVKA");
    EXPECT_EQ(shown("frmdata1", "id_otpr"), "INTEREUROPA_ZG");
    EXPECT_NE(consignment->value(QStringLiteral("tx_otpr"))->toText().indexOf(QStringLiteral("NAZIV=Intereuropa d.o.o.")), -1);
    enter("frmdata1", "id_uvoz", QStringLiteral("KONZUM"));
    EXPECT_EQ(shown("frmdata1", "id_koris"), "KONZUM");
    EXPECT_EQ(shown("frmdata1", "id_otpr"), "");
    EXPECT_NE(consignment->value(QStringLiteral("tx_koris"))->toText().indexOf(QStringLiteral("NAZIV=Konzum plus d.o.o.")), -1);
    // A warehouse gross typed after the arrived one stays; the total moves by its change alone.
    window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
    enter("frmdata1", "brutto", QStringLiteral("1900"));
    EXPECT_EQ(shown("frmdata1", "sklbrutto"), "1900");
    enter("frmdata1", "sklbrutto", QStringLiteral("1800"));
    key(box("frmdata1", "sklbrutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated()) << str(messages.join(QLatin1Char('|')));
    const Value key_ = transportKey();
    // The arrived total moves by 1900 - 1840,50 = 59,50, from 2965,70 to 3025,20. The warehouse
    // total ends 100,00 lower, just as the typed 1800 is 100 below 1900.
    EXPECT_EQ(header("pristiglo_brutto", key_) + "/" + header("sklbrutto", key_), "3025,20/2925,20");
    // Esc on the consignment list goes back to the transport's form.
    key(grid("frmBrowse1"), Qt::Key_Escape);
    EXPECT_FALSE(window("frmBrowse1")->isVisible());
    EXPECT_TRUE(window("frmData")->isVisible());
}

TEST_P(ConsolidatedWindowTest, TheSchemeExpandsIntoTheCostGridAndTheGoodsValuesLeaveTheTotalAlone)
{
    // Sets a goods value that matches none of the amounts entered below, so a total derived from
    // them could not be mistaken for the stored 7 HRK.
    run(QStringLiteral("UPDATE pojpos_z SET vrijednost = 7, cid_val = 'HRK' WHERE id_pojpos = '517/ 1'"));
    open();
    cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '517/ 1'"));
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    auto *pages = window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"));
    auto *costs = window("frmdata1")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_obracun"));
    ASSERT_TRUE(pages && costs);
    EXPECT_EQ(costs->model()->rowCount(), 2) << "read from the stored memo";
    // The goods values as typed: two currencies and a row of nothing, which is not stored.
    engine::Cursor *values = cursor("pojpos_fakvripos");
    // The grid's cursor is filled directly, not through keys: column 0 takes the amount and column
    // 1 the currency. The save turns these rows into the text of the memo field.
    values->zap();
    for (auto [amount, cid] : {std::pair{100.0, "EUR"}, std::pair{50.0, "USD"}, std::pair{0.0, "EUR"}}) {
        ASSERT_TRUE(values->append());
        values->replace(0, Value::number(amount, 2));
        values->replace(1, Value::text(QString::fromLatin1(cid)));
    }
    pages->setCurrentIndex(1);
    QApplication::processEvents();
    enter("frmdata1", "id_schobr", QStringLiteral("UVOZ-STD"));
    QStringList services;
    engine::Cursor *lines = cursor("pojpos_obracun");
    // Rows count from 1 and columns from 0. The order of the services is part of the check, since
    // the joined text is compared as a whole.
    for (int r = 1; r <= lines->heldCount(); ++r) services << lines->valueAt(r, 0).toText().trimmed();
    EXPECT_EQ(str(services.join(QLatin1Char(' '))), "5 13 6 12 19-2") << "the scheme's lines replace the stored ones";
    EXPECT_EQ(costs->model()->rowCount(), 5);
    key(box("frmdata1", "id_schobr"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated()) << str(messages.join(QLatin1Char('|')));
    const auto stored = conn.query(QStringLiteral("SELECT obracun, fakvripos, vrijednost, cid_val FROM pojpos_z WHERE id_pojpos = '517/ 1'"));
    ASSERT_TRUE(stored && stored->rows.size() == 1);
    // Each cost line ends with a carriage return, so five of them mean five lines and no leftover
    // from the two stored before.
    EXPECT_EQ(stored->rows[0][0].toText().count(QLatin1Char('\r')), 5) << str(stored->rows[0][0].toText());
    EXPECT_TRUE(stored->rows[0][0].toText().startsWith(QStringLiteral("5 "))) << str(stored->rows[0][0].toText());
    // Each row becomes one line: the amount right-aligned in 12 places with a decimal comma, a
    // slash, the currency, a slash and a carriage return. The row of 0 EUR leaves no line at all.
    EXPECT_EQ(str(stored->rows[0][1].toText()), "      100,00/EUR/\r       50,00/USD/\r");
    EXPECT_EQ(stored->rows[0][2].toNumber(), 7) << "the goods value total is not derived here";
    EXPECT_EQ(str(stored->rows[0][3].toText().trimmed()), "HRK");
}

TEST_P(ConsolidatedWindowTest, AHeaderEditIsRefusedOnlyForAFieldAnotherWorkstationChanged)
{
    open();
    const Value key_ = transportKey();
    // Another workstation stores a consignment's share in the totals and a new vehicle.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE zbpos_z SET pristiglo_brutto = pristiglo_brutto + 10, vozilo_regbr = 'ZG-9-X' "
                                          "WHERE uq_id = ?"),
                           {key_}));
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "inosped_pozicija", QStringLiteral("SAT-22-9000"));
    key(box("frmData", "inosped_pozicija"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList()) << "the other's totals refuse nothing";
    // 2965,70 + 10 = 2975,70. The save writes back only the edited field; writing the whole row
    // would restore the old total and the old vehicle.
    EXPECT_EQ(header("inosped_pozicija", key_) + "/" + header("pristiglo_brutto", key_) + "/" + header("vozilo_regbr", key_),
              "SAT-22-9000/2975,70/ZG-9-X")
        << "the other's total and vehicle are kept";

    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "vozilo_regbr", QStringLiteral("W-1-A"));
    key(box("frmData", "vozilo_regbr"), Qt::Key_W, Qt::ControlModifier);
    // Nothing changed in the table between the two edits, so the first save did not make the
    // window accept the other's vehicle. The comparison still goes against the value read before
    // that change.
    EXPECT_FALSE(messages.isEmpty()) << "the vehicle the other changed is refused";
    EXPECT_TRUE(doc->frmData()->lupdated());
    EXPECT_EQ(shown("frmData", "vozilo_regbr"), "W-1-A") << "the typing is kept";
    EXPECT_EQ(header("vozilo_regbr", key_), "ZG-9-X");
}

TEST_P(ConsolidatedWindowTest, FalseScriptsStopNeitherTheTransportsSaveNorItsTotals)
{
    shell::ConnectionScriptSource scripts(conn);
    // Like the notice sink below, the script source is global and has to be put back before the
    // local one it points to is destroyed, hence its place after it.
    struct Restore {
        shell::ScriptSource *previous;
        ~Restore() { shell::setScriptSource(previous); }
    } restore{shell::setScriptSource(&scripts)};
    NoticeLog notices;
    struct Sink {
        base::NoticeSink *previous;
        ~Sink() { base::setNoticeSink(previous); }
    } sink{base::setNoticeSink(&notices)};
    // The script's name is made of the item, the operation and the moment of the save; ZBPOS and
    // ULAZ are the values a consignment of this window is stored with. Both scripts return false,
    // one before and one after the save.
    for (const char *id : {"ZBPOS;ULAZ;BEFORESAVE_Z", "ZBPOS;ULAZ;AFTERSAVE"})
        run(QStringLiteral("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, ?, 'return false;')"),
            {Value::integer(*conn.nextKey(QStringLiteral("scripts"), QStringLiteral("uq_id"))), Value::text(QString::fromLatin1(id))});
    open();
    const Value key_ = transportKey();
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    enter("frmData", "inosped_pozicija", QStringLiteral("SAT-22-9001"));
    key(box("frmData", "inosped_pozicija"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(header("inosped_pozicija", key_), "SAT-22-9001") << "stored whatever BEFORESAVE_Z says";

    // The consignment's share is in the totals before AFTERSAVE runs.
    cursor("pojpos_z")->locate(QStringLiteral("id_pojpos = '517/ 3'"));
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    enter("frmdata1", "brutto", QStringLiteral("600"));
    key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(doc->member(QStringLiteral("frmdata1"))->lupdated());
    EXPECT_TRUE(notices.log.contains(QStringLiteral("msg:Podaci su spremljeni, ali korak nakon spremanja nije uspio.")))
        << str(notices.log.join(QLatin1Char('|')));
    // 2965,70 - 505,20 + 600 = 3060,50. The count stays 3, since an edit adds no row.
    EXPECT_EQ(header("pristiglo_brutto", key_) + "/" + header("pristiglo_posiljki", key_), "3060,50/3");
    // The box groups thousands with a dot, while the text read from the table above has none, so
    // the same amount is written in two ways.
    EXPECT_EQ(shown("frmData", "pristiglo_brutto"), "3.060,50");
}

TEST_P(ConsolidatedWindowTest, ATransportIsDeletedWithItsConsignmentsOnlyWhenTheUserSaysYes)
{
    open();
    const Value key_ = transportKey();
    answer = 7; // "Ne"
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Želite obrisati podatak ?")});
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 3");
    // A failing delete of the header keeps header and consignments.
    answer = 6;
    // The hook refuses a statement by returning false, and only the delete of the header is
    // refused. The consignments surviving as well shows that the two deletes succeed or fail
    // together, in whichever order they run.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QStringLiteral("DELETE FROM zbpos_z")); });
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ids(key_), "517/ 1 517/ 2 517/ 3");
    EXPECT_EQ(header("pozicija", key_), "517");
    // Without removing the hook the last delete would fail too. TearDown clears it again for a
    // test that ends early.
    conn.setStatementHook({});
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ids(key_), "");
    // header() joins the values of the rows it finds, so an empty text here means that the row
    // itself is gone.
    EXPECT_EQ(header("pozicija", key_), "");
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 0);
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 0);
}

TEST_P(ConsolidatedWindowTest, TheTransportPrintsItsArrivalNoticeUnloadingListAndVatDocument)
{
    useDemoCompany();
    QString asked;
    // Takes the place of the print dialog and only notes the list of forms it is asked to offer.
    // The opener is static and this one refers to a local variable, so TearDown has to reset it.
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked = row.value.toText();
    });
    open();
    // F2 offers each list's own print forms.
    key(grid("frmBrowse"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "ZBIROBAVPRIS;ZBIRPOPISZAISTOVAR;ZBIRPTVDOK");
    doc->releaselinkedobject();
    // Emptied before each press, so that a press that opens nothing cannot pass on the answer of
    // the one before.
    asked.clear();
    key(grid("frmBrowse1"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "POJEDOBAVPRIS;POJEDPTVDOK");
    doc->releaselinkedobject();
    // Typed in a field of the consignment entry form, F2 reaches that form, which has no print
    // forms of its own and offers "DEFAULT".
    asked.clear();
    key(box("frmdata1", "brutto"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "DEFAULT") << "F2 from a box of the consignment entry form";
    doc->releaselinkedobject();

    // The arrival notice and the unloading list print the current transport and its
    // consignments from the open tables.
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("ZBIROBAVPRIS")));
    EXPECT_EQ(cursor("czbirptvdok1"), nullptr) << "no prepared data";
    const QString notice = printed("zbirobavpris", QStringLiteral("pojpos_z"));
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Obavijest o prispijeću zbirne pošiljke", "517", "28.12.2022",
                             "Schenker GmbH", "SAT-22-8841", "W-4471-K", "01007/UVZ/ 512/2022", "517/ 1", "517/ 2", "517/ 3",
                             "Podravka d.d.", "Konzum plus d.o.o.", "Rezervni dijelovi za strojeve", "Kućanski aparati", "Ambalaža",
                             "1.840,50", "620,00", "505,20", "2.965,70", "21", "Potpis"})
        EXPECT_NE(notice.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(notice);
    const QString unloading = printed("zbirpopiszaistovar", QStringLiteral("pojpos_z"));
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Popis pošiljaka za istovar", "517", "28.12.2022", "W-4471-K",
                             "Schenker GmbH", "517/ 1", "517/ 3", "Podravka d.d.", "Konzum plus d.o.o.", "12 paleta", "1.840,50",
                             "505,20", "2.965,70", "Skladištar"})
        EXPECT_NE(unloading.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(unloading);
    // The demo transport has no trailer: its registration stands alone, without a dangling "/".
    EXPECT_EQ(notice.indexOf(QStringLiteral("W-4471-K /")), -1) << str(notice);
    EXPECT_EQ(unloading.indexOf(QStringLiteral("W-4471-K /")), -1) << str(unloading);
    // The layouts run over the window's live cursors, so printing moves through the same rows the
    // user is looking at and has to leave the transport current.
    EXPECT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("pozicija"))->toText().trimmed()), "517") << "the window stays on its transport";

    // The VAT document: one row per stored consignment of the transport, with its date.
    ASSERT_TRUE(doc->openprintdata(QStringLiteral("ZBIRPTVDOK")));
    engine::Cursor *data = cursor("czbirptvdok1");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->visibleCount(), 3);
    const QString vat = printed("zbirptvdok", shipments::kVatPrintAlias);
    // The last amounts belong together: 350,00 and 37,50 of tax make 387,50.
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Obračun usluga s PDV-om zbirne pošiljke", "517", "28.12.2022",
                             "517/ 1", "517/ 2", "517/ 3", "Podravka d.d.", "Konzum plus d.o.o.", "350,00", "37,50", "387,50", "Potpis"})
        EXPECT_NE(vat.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(vat);
    EXPECT_TRUE(doc->closeprintdata(QStringLiteral("ZBIRPTVDOK")));
    EXPECT_EQ(cursor("czbirptvdok1"), nullptr);
}

// The bodies above are parameterized and run only through an instantiation, which this line
// supplies. The engine's name arrives as GetParam(), which the pictures use in their file names.
DBTEST_ON_BOTH_ENGINES(ConsolidatedWindowTest);

} // namespace
