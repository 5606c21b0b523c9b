// The air-waybill export consignments ("awbpos_iz") in the main window's work area, once per
// engine, over the demo rows of the code lists and shipments with the air-waybill import and
// export consignments, driven by keys as the window system delivers them: a new consignment with
// its own header and its defaults, the forwarder, exporter and date rules, the declared figures
// copied on save, a revert, a delete that takes both rows or neither, a failed save that keeps
// every typed value and grid row, the copy from another consignment picked in its lookup, and
// the delivery note printed to PDF.

#include "consignmentwindowtestsupport.h"

#include <QLabel>

namespace {

// Follows an export consignment through its life: new, edited, copied, failed, reverted, deleted
// and printed. The window edits two linked rows at once, the consignment in pojpos_z and its
// header in zbpos_z, so the tests look at both cursors and at both tables. shown() and cursor()
// give the state in the window, while header() and consignment() read what was really stored. The
// difference between the two carries most checks, since typed figures reach the consignment only
// on save, and a save or delete that fails must leave both rows as they were.
class AwbExportWindowTest : public ConsignmentWindowTest {
protected:
    void SetUp() override
    {
        ConsignmentWindowTest::SetUp();
        // Without this check the export rows would be added after a failed base set-up, and the
        // first error would be buried under later ones.
        if (HasFatalFailure()) return;
        addAirWaybillExportRows();
    }
    // Searches the labels of the whole edit form, on hidden pages too, for an exact text. Captions
    // must match to the character, as in "MAWB :" with its blank.
    bool hasLabel(const char *text) const
    {
        for (QLabel *label : window("frmData")->findChildren<QLabel *>())
            if (label->text() == QString::fromUtf8(text)) return true;
        return false;
    }
    // Reads a stored header field by its position, past the window's cursors. The position is
    // placed in the statement between quotes, so it must not contain one itself.
    std::string header(const char *field, const char *position)
    {
        return column(QStringLiteral("SELECT %1 FROM zbpos_z WHERE pozicija = '%2'").arg(QString::fromLatin1(field), QString::fromLatin1(position)));
    }
    // The counterpart of header() for the consignment's own row, found by its id.
    std::string consignment(const char *field, const char *id)
    {
        return column(QStringLiteral("SELECT %1 FROM pojpos_z WHERE id_pojpos = '%2'").arg(QString::fromLatin1(field), QString::fromLatin1(id)));
    }
};

TEST_P(AwbExportWindowTest, ANewConsignmentGetsItsHeaderDefaultsRulesAndTheDeclaredFiguresOnSave)
{
    open("awbpos_iz");
    EXPECT_EQ(window("frmBrowse")->windowTitle(), QStringLiteral("Avionske pošiljke - IZVOZ - pregled"));
    EXPECT_EQ(grid()->model()->rowCount(), 2) << "only AWBPOS/IZLAZ, not the imports";
    ASSERT_NE(cursor("pojpos_poprdok"), nullptr) << "the accompanying documents' work cursor is declared";
    // Three fields show that the cursor has its structure as well as its name.
    EXPECT_EQ(cursor("pojpos_poprdok")->fieldCount(), 3);

    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    EXPECT_EQ(window("frmData")->windowTitle(), QStringLiteral("* Avionske pošiljke - IZVOZ - unos/izmjena"));
    engine::Cursor *transport = cursor("zbpos_z");
    engine::Cursor *goods = cursor("pojpos_z");
    ASSERT_FALSE(transport->eof());
    // Compared by key: the new consignment must point at the header row made with it, before
    // either has been saved.
    EXPECT_TRUE(*goods->value(QStringLiteral("uq_idizbpos")) == *transport->value(QStringLiteral("uq_id"))) << "linked to its own header";
    EXPECT_EQ(str(goods->value(QStringLiteral("item_id"))->toText().trimmed() + QLatin1Char('/') + goods->value(QStringLiteral("oper_id"))->toText().trimmed()),
              "AWBPOS/IZLAZ");
    // Padded to 20 places so that trailing blanks, kept or cut, make no difference. The new
    // position is 12 blanks, the mark "-E" and 6 blanks, which leaves room for the number in front
    // of the mark.
    EXPECT_EQ(str(transport->value(QStringLiteral("pozicija"))->toText().leftJustified(20)), std::string(12, ' ') + "-E" + std::string(6, ' '));
    EXPECT_EQ(shown("id_pojpos"), "");
    EXPECT_EQ(shown("ci_granica_id"), "41017");
    EXPECT_EQ(shown("ci_prijave_id"), "41017");
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText().left(5)), "41017");
    // Both customs numbers start out equal; the next steps change their year together.
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_pr_kontbr"))->toText()), str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText()));
    EXPECT_EQ(shown("vozilo_vrsta_id"), "40");
    for (const char *caption : {"Avio kompanija:", "HAWB:", "MAWB :", "Odjavljeno", "Izvoznik:", "Pošiljatelj:", "Primatelj:"})
        EXPECT_TRUE(hasLabel(caption)) << caption;
    EXPECT_FALSE(hasLabel("Prijavljeno"));

    // A foreign forwarder brings its first three letters; the mark and the id follow.
    page(0);
    enter("inosped_id", QStringLiteral("SCHENKER_AT"));
    // Three letters go over the first three places and the mark stays in places 13 and 14: "SCH",
    // nine blanks, "-E", six blanks.
    EXPECT_EQ(str(transport->value(QStringLiteral("pozicija"))->toText().leftJustified(20)), "SCH         -E      ");
    EXPECT_EQ(shown("id_pojpos"), "SCH         -E");
    enter("pozicija", QStringLiteral("SCH-2011-077-E"));
    // The id follows a typed position as well as one that the forwarder's rule filled in.
    EXPECT_EQ(shown("id_pojpos"), "SCH-2011-077-E");
    // The crossing date sets the declaration date and the year of both numbers.
    enter("ci_gr_datum", QStringLiteral("14032011"));
    EXPECT_EQ(shown("ci_pr_datum"), "14.03.2011");
    // The office, kind and number parts with their slashes take 5+1+3+1+6+1 = 17 places, so the
    // year starts at index 17.
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_gr_kontbr"))->toText().mid(17)), "2011");
    EXPECT_EQ(str(transport->value(QStringLiteral("ci_pr_kontbr"))->toText().mid(17)), "2011");
    enter("vozilo_regbr", QStringLiteral("831"));
    enter("vozilo_regbr_prik", QStringLiteral("22009999"));
    enter("inosped_pozicija", QStringLiteral("SCH-HAWB-1"));
    enter("prijavljeno_posiljki", QStringLiteral("3"));
    enter("prijavljeno_koleta", QStringLiteral("10"));
    enter("prijavljeno_brutto", QStringLiteral("250,50"));

    // The exporter becomes the sender, each with the snapshot of its own row; no forwarder.
    page(1);
    enter("id_uvoz", QStringLiteral("PODRAVKA"));
    // Taken over from id_uvoz; no one typed it. The sender entered below is a separate field, so
    // this value must survive until the save.
    EXPECT_EQ(shown("id_koris"), "PODRAVKA");
    EXPECT_EQ(shown("id_otpr"), "") << "the exporter's own forwarder is not taken";
    EXPECT_NE(goods->value(QStringLiteral("tx_koris"))->toText().indexOf(QStringLiteral("NAZIV=Podravka d.d.")), -1);
    EXPECT_NE(goods->value(QStringLiteral("tx_uvoz"))->toText().indexOf(QStringLiteral("NAZIV=Podravka d.d.")), -1);
    enter("id_posilj", QStringLiteral("BOSCH_DE"));
    // The size is fixed and the events are run first, so that the picture shows the form in its
    // final layout.
    main->mdiArea()->activeSubWindow()->resize(980, 640);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/awbpos_iz-roba-%1.png").arg(QString::fromStdString(GetParam()))));

    key(box("id_posilj"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    ASSERT_TRUE(window("frmBrowse")->isVisible());
    // The list had two rows; the saved consignment must appear in it without the window being
    // opened again.
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    const char *pos = "SCH-2011-077-E";
    // Only the declared figures were typed: 3 consignments, 10 packages and 250,50 gross. The save
    // copies them to the pristiglo_ fields, the last two also to the skl fields, and writes the
    // position into zbirpos_id.
    const std::pair<const char *, const char *> head[] = {
        {"pristiglo_posiljki", "3"}, {"pristiglo_koleta", "10"}, {"pristiglo_brutto", "250,50"}, {"sklbrkol", "10"},
        {"sklbrutto", "250,50"},     {"item_id", "AWBPOS"},      {"oper_id", "IZLAZ"},           {"oper_sign", "-1"},
        {"zbirpos_id", pos}};
    for (const auto &[field, expected] : head) EXPECT_EQ(header(field, pos), expected) << field;
    // The same weight and package count must reach the consignment's own row, with the vehicle,
    // forwarder reference and customs office typed or set in the header.
    const std::pair<const char *, const char *> kept[] = {
        {"brutto", "250,50"},  {"brkoleta", "10"},      {"sklbrutto", "250,50"},           {"sklbrkol", "10"},
        {"item_id", "AWBPOS"}, {"oper_id", "IZLAZ"},    {"oper_sign", "-1"},               {"vozilo_regbr", "831"},
        {"inosped_pozicija", "SCH-HAWB-1"}, {"ci_prijave_id", "41017"}, {"id_koris", "PODRAVKA"}, {"id_posilj", "BOSCH_DE"}};
    for (const auto &[field, expected] : kept) EXPECT_EQ(consignment(field, pos), expected) << field;
    EXPECT_EQ(consignment("ci_pr_kontbr", pos), header("ci_pr_kontbr", pos));
    // Counts the pair through the stored key, so exactly one consignment belongs to exactly one
    // header of that name.
    EXPECT_EQ(count("pojpos_z p, zbpos_z z", QStringLiteral("p.uq_idizbpos = z.uq_id AND p.id_pojpos = '%1' AND z.pozicija = '%1'").arg(QString::fromLatin1(pos))),
              "1");
}

TEST_P(AwbExportWindowTest, ARevertedNewConsignmentLeavesNoRowAndADeleteTakesBothOrNeither)
{
    open("awbpos_iz");
    // Counts from before the new consignment, to be met again once it is discarded.
    const std::string consignments = count("pojpos_z"), headers = count("zbpos_z");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    enter("pozicija", QStringLiteral("NE-SPREMATI"));
    escDiscarding(box("pozicija"));
    EXPECT_TRUE(window("frmBrowse")->isVisible());
    EXPECT_EQ(count("pojpos_z"), consignments);
    EXPECT_EQ(count("zbpos_z"), headers);
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    // Neither row may remain as a pending insert, or a later save could still write it.
    EXPECT_FALSE(cursor("pojpos_z")->hasPendingChanges() || cursor("zbpos_z")->hasPendingChanges());

    // The consignment's own delete fails on the server: its header is kept as well, in the
    // database and in the window.
    focus(grid());
    // The reply given to the delete question. It stays set, so the second delete below is answered
    // in the same way.
    answer = 6;
    // Returning false makes the matching statement fail, while all others run. The match is on the
    // exact beginning of the text, so a delete worded differently would pass and the checks below
    // would fail.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("DELETE FROM pojpos_z")); });
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    // Removed at once, so that the second attempt meets no obstacle.
    conn.setStatementHook({});
    EXPECT_EQ(messages.value(0), QStringLiteral("Želite obrisati podatak ?"));
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = 'DHL-2023-201-E'")), "1");
    EXPECT_EQ(count("zbpos_z", QStringLiteral("pozicija = 'DHL-2023-201-E'")), "1") << "the header is not deleted alone";

    // The same row is still current after the failed attempt, so the key alone repeats the delete.
    key(grid(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(count("pojpos_z", QStringLiteral("id_pojpos = 'DHL-2023-201-E'")), "0");
    EXPECT_EQ(count("zbpos_z", QStringLiteral("pozicija = 'DHL-2023-201-E'")), "0");
    // The header count is compared with its starting value less one, which would reveal a delete
    // that took headers of other consignments.
    EXPECT_EQ(count("zbpos_z"), std::to_string(std::stoi(headers) - 1)) << "no other header went";
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    // After the delete the list and the header cursor must both stand on the remaining
    // consignment; a header left behind would be edited under the wrong one.
    EXPECT_EQ(str(cursor("pojpos_z")->value(QStringLiteral("id_pojpos"))->toText().trimmed()), "TK_-2023-202-E") << "the next one";
    EXPECT_EQ(str(cursor("zbpos_z")->value(QStringLiteral("pozicija"))->toText().trimmed()), "TK_-2023-202-E") << "with its header";
}

TEST_P(AwbExportWindowTest, AFailedSaveKeepsTheFormChangedWithEveryGridRowAndSaysWhy)
{
    open("awbpos_iz");
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    // Copied before the conflict is made, so that the other connection changes the very header
    // this window has open.
    const Value headerKey = *cursor("zbpos_z")->value(QStringLiteral("uq_id"));
    page(1);
    // A row the save leaves out of the memo (no amount) beside the stored one.
    engine::Cursor *rows = cursor("pojpos_fakvripos");
    ASSERT_TRUE(rows->append());
    // The currency alone is filled in. The row counts in the grid but has no amount, so the memo
    // written on save has no place for it.
    rows->replace(QStringLiteral("cid_val"), Value::text(QStringLiteral("USD")));
    auto *goodsGrid = window("frmData")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_fakvripos"));
    ASSERT_NE(goodsGrid, nullptr);
    // The row was appended to the cursor directly, so the grid has to be told to read it again.
    goodsGrid->refresh();
    EXPECT_EQ(goodsGrid->model()->rowCount(), 2);
    enter("opiparit", QStringLiteral("Zračna luka Split"));
    page(0);
    enter("prijavljeno_brutto", QStringLiteral("99"));
    // Another workstation changes the header meanwhile.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE zbpos_z SET prijavljeno_brutto = 5 WHERE uq_id = ?"), {headerKey}));
    // The header in the database no longer matches the one this window read, so the save must be
    // refused and not overwrite the 5 with 99.
    key(box("prijavljeno_brutto"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(messages.isEmpty()) << "the user is told";
    EXPECT_TRUE(window("frmData")->isVisible());
    EXPECT_TRUE(window("frmData")->windowTitle().startsWith(QStringLiteral("* "))) << str(window("frmData")->windowTitle());
    // If the failed save had rebuilt the grid from the memo, one row would be left here.
    EXPECT_EQ(goodsGrid->model()->rowCount(), 2) << "the row the memo leaves out stays in the grid";
    EXPECT_EQ(shown("prijavljeno_brutto"), "99");
    page(1);
    EXPECT_EQ(shown("opiparit"), "Zračna luka Split");
    EXPECT_TRUE(cursor("pojpos_z")->hasPendingChanges());
    EXPECT_EQ(header("prijavljeno_brutto", "DHL-2023-201-E"), "5,00") << "nothing written over the other workstation's change";
    // The consignment's row did not conflict, yet it must stay unwritten too: the old airport
    // shows that the two rows are saved together or not at all.
    EXPECT_EQ(consignment("opiparit", "DHL-2023-201-E"), "Zračna luka Zagreb");
    EXPECT_FALSE(window("frmBrowse")->isEnabled()) << "the list waits for a save or a revert";

    escDiscarding(box("opiparit"));
    EXPECT_TRUE(window("frmBrowse")->isEnabled());
    // The discard clears both cursors, which the next edit needs in order to start from the stored
    // values.
    EXPECT_FALSE(cursor("pojpos_z")->hasPendingChanges() || cursor("zbpos_z")->hasPendingChanges());

    // A consignee the partner list lacks turns red and stops the save; the typing stays.
    key(grid(), Qt::Key_I, Qt::ControlModifier);
    page(1);
    enter("id_posilj", QStringLiteral("NEPOSTOJI"));
    EXPECT_EQ(box("id_posilj")->textColour(), QColor(Qt::red));
    key(box("id_posilj"), Qt::Key_W, Qt::ControlModifier);
    // The wrong id is refused by the window itself; the star and the kept text show that the user
    // can correct it in place.
    EXPECT_TRUE(window("frmData")->windowTitle().startsWith(QStringLiteral("* ")));
    EXPECT_EQ(shown("id_posilj"), "NEPOSTOJI");
    EXPECT_EQ(consignment("id_posilj", "DHL-2023-201-E"), "BOSCH_DE");
}

TEST_P(AwbExportWindowTest, AConsignmentIdPickedInItsLookupCopiesTheOtherConsignmentsDataButNotItsWeights)
{
    open("awbpos_iz");
    key(grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmData")->isVisible());
    page(0);
    // Typed before the copy, so that it can be seen at the end whether the copy touched it.
    enter("prijavljeno_brutto", QStringLiteral("5"));
    // The id of a stored consignment, typed in "Id pošiljke:", is found by its lookup.
    enter("id_pojpos", QStringLiteral("DHL-2023-201-E"));
    page(1);
    const std::pair<const char *, const char *> copied[] = {{"id_uvoz", "PODRAVKA"}, {"id_koris", "PODRAVKA"},
                                                            {"id_posilj", "BOSCH_DE"}, {"id_parit", "FCA"},
                                                            {"opiparit", "Zračna luka Zagreb"}, {"id_ci_carin", "41017"}};
    // The values belong to the stored consignment and were not typed here, so each one found shows
    // that the copy reached that field.
    for (const auto &[field, expected] : copied) EXPECT_EQ(shown(field), expected) << field;
    engine::Cursor *goods = cursor("pojpos_z");
    EXPECT_EQ(str(goods->value(QStringLiteral("opirobe"))->toText()), "Prehrambeni proizvodi - uzorci");
    EXPECT_EQ(str(goods->value(QStringLiteral("signo"))->toText()), "PODR-DE 1-4");
    EXPECT_NE(goods->value(QStringLiteral("tx_posilj"))->toText().indexOf(QStringLiteral("NAZIV=Robert Bosch GmbH")), -1)
        << "the copied party's rule ran";
    auto *goodsGrid = window("frmData")->findChild<forms::xgrdstdmemo *>(QStringLiteral("pojpos_fakvripos"));
    ASSERT_NE(goodsGrid, nullptr);
    ASSERT_EQ(cursor("pojpos_fakvripos")->visibleCount(), 1);
    // The copied goods value is one row with 2350 in its first field, so the memo was unpacked
    // into the grid and not just carried along as text.
    EXPECT_EQ(cursor("pojpos_fakvripos")->value(0).toNumber(), 2350);
    // The header already holds the typed 5, but the consignment receives it only when saved; a
    // copied weight would show as 86,40 here.
    EXPECT_EQ(goods->value(QStringLiteral("brutto"))->toNumber(), 0) << "the weights are not copied";
    EXPECT_TRUE(goods->value(QStringLiteral("id_schobr"))->toText().trimmed().isEmpty());

    // The copy leaves the new consignment under the id of its model, so it gets its own before the
    // save. This id belongs to no stored consignment, and the copied data must stay.
    enter("id_pojpos", QStringLiteral("DHL-2023-301-E"));
    key(box("id_pojpos"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << str(messages.join(QLatin1Char('|')));
    EXPECT_EQ(consignment("id_uvoz", "DHL-2023-301-E"), "PODRAVKA");
    EXPECT_EQ(consignment("brutto", "DHL-2023-301-E"), "5,00") << "the weights come from the header";
    // The goods value is stored as text with the amount in local notation, then the currency,
    // parted by slashes.
    EXPECT_NE(consignment("fakvripos", "DHL-2023-301-E").find("2350,00/EUR/"), std::string::npos);
}

TEST_P(AwbExportWindowTest, TheDeliveryNotePrintsTheCurrentConsignmentAndItsHeader)
{
    recordOfferedPrintForms();
    open("awbpos_iz");
    key(grid(), Qt::Key_F2);
    EXPECT_EQ(str(offered), "AWBDOSTAVNICA");
    // The offered id is tied to its layout file in obl_obr; the name found there is the one
    // printed below.
    EXPECT_EQ(column(QStringLiteral("SELECT rptfile FROM obl_obr WHERE id_obr = 'AWBDOSTAVNICA'")), "awbdostavnica");
    EXPECT_TRUE(doc->openprintdata(QStringLiteral("AWBDOSTAVNICA")));

    useDemoCompany();
    // Prints one row from the cursor's place. The window has just been opened, so that is the
    // first export, DHL-2023-201-E, and the other export's id must not appear.
    const QString text = printed("awbdostavnica", QStringLiteral("pojpos_z"), QStringLiteral("NEXT 1"));
    // "831-2200 1144" joins two fields, and the delivery term stands together with its place in
    // "FCA Zračna luka Zagreb", so the list also checks how the layout puts fields together.
    for (const char *want : {"Demo Špedicija d.o.o.", "OIB: 69583062411", "Dostavnica avionske pošiljke", "DHL-2023-201-E",
                             "04.01.2023", "Croatia Airlines d.d.", "831-2200 1144", "DHL-HAWB-5521", "Podravka d.d.",
                             "Ante Starčevića 32", "Robert Bosch GmbH", "Gerlingen", "FCA Zračna luka Zagreb",
                             "Prehrambeni proizvodi - uzorci", "4 kartonske kutije", "PODR-DE 1-4", "86,40", "2.350,00", "EUR",
                             "41017/IZV/ 21/2023", "Predao", "Preuzeo", "Potpis"})
        EXPECT_NE(text.indexOf(QString::fromUtf8(want)), -1) << want << " in\n" << str(text);
    EXPECT_EQ(text.indexOf(QStringLiteral("TK_-2023-202-E")), -1) << "only the current consignment";
}

DBTEST_ON_BOTH_ENGINES(AwbExportWindowTest);

} // namespace
