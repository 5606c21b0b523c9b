// The import wizard's listing and writing on both engines: whole documents, twice equals once,
// invoice lines that become the packet's, refused documents that leave the tables as they were.

#include "exchangefixture.h"

#include "exchange/packetexport.h"
#include "exchange/packetformat.h"
#include "exchange/tablerows.h"
#include "exchange/packetimport.h"

using namespace exchange;
using engine::Value;

namespace {

// Fixture for the import tests. Each helper works on the inherited connection `conn`, so a packet
// from marchPacket() comes out of the same tables it is later imported into. That is why tests
// take the packet and the snapshot first, then damage the rows, then import and compare.
class PacketImport : public ExchangeDbTest {
protected:
    /// The packet of every seeded document of March.
    std::vector<PacketRow> marchPacket()
    {
        PacketExporter exporter(conn, testTables());
        const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        // EXPECT is used because googletest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(docs.has_value()) << exporter.error().toStdString();
        const auto rows = exporter.pack(*docs);
        EXPECT_TRUE(rows.has_value()) << exporter.error().toStdString();
        // If packing fails, the failure is already recorded and the caller gets an empty packet,
        // so its counts fail too.
        return rows ? *rows : std::vector<PacketRow>{};
    }

    // Text of the four tables the test documents live in, by table name. Comparing two snapshots
    // shows added, missing and changed rows at once, so a test need not know which row an import
    // might have touched.
    std::map<QString, QStringList> snapshot()
    {
        std::map<QString, QStringList> out;
        for (const char *table : {"zbpos_z", "pojpos_z", "tfakt_z", "tfakt_s"})
            out[QString::fromLatin1(table)] = tableText(conn, QString::fromLatin1(table));
        return out;
    }

    // Goes the wizard's way without a user: the period comes from the loaded packet, the kinds
    // from the initial ticks, and the listing is imported as it stands. It lists afresh on each
    // call, so it can be repeated after one setRows().
    ImportReport importAll(PacketImporter &importer)
    {
        const auto period = importer.period();
        EXPECT_TRUE(period.has_value());
        return importer.importDocuments(importer.list(initialKindTicks(), period->first, period->second));
    }

    // ASSERT_TRUE may be used here since the function returns void. A failure ends this helper and
    // marks the test as failed, but the calling test goes on with its next line.
    void run(const QString &sql, const std::vector<Value> &params = {})
    {
        ASSERT_TRUE(conn.exec(sql, params)) << sql.toStdString() << ": " << conn.lastError().toStdString();
    }
};

} // namespace

TEST_P(PacketImport, ListingTakesThePacketsPeriodAndTheTickedKinds)
{
    seedDocuments(conn);
    PacketImporter importer(conn, testTables());
    importer.setRows(marchPacket());
    const auto period = importer.period();
    // The optional has to be checked with ASSERT, because the lines below read through it.
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(period->first, QDate(2026, 3, 1));
    EXPECT_EQ(period->second, QDate(2026, 3, 31));
    EXPECT_EQ(importer.list(initialKindTicks(), period->first, period->second).size(), 7u);
    // Both ends of the period are inclusive: 1 to 31 March gives 7 documents and 2 to 30 March
    // gives 3, so four of them are dated on the two outer days.
    EXPECT_EQ(importer.list(initialKindTicks(), QDate(2026, 3, 2), QDate(2026, 3, 30)).size(), 3u)
        << "the documents of the first and the last day drop out";
    std::vector<KindTick> kinds = initialKindTicks();
    // Each tick is overwritten, not just the wanted one set, so the result does not depend on
    // which kinds start out selected.
    for (KindTick &k : kinds) k.selected = k.doctypeid == QLatin1String("ADEVFAKT");
    const auto adev = importer.list(kinds, period->first, period->second);
    ASSERT_EQ(adev.size(), 1u);
    EXPECT_EQ(adev[0].ozn_dok, QStringLiteral("F-3"));
}

// Damages the tables in each way an import has to mend, then imports one packet twice. Both
// results must equal the state the packet was exported from, apart from one local consignment that
// is meant to survive.
TEST_P(PacketImport, ImportRestoresDocumentsAndTwiceEqualsOnce)
{
    Seeded s = seedDocuments(conn);
    // Packet and snapshot are taken before the changes below; taken later, they would carry the
    // damage and the comparison would prove nothing.
    const std::vector<PacketRow> packet = marchPacket();
    const auto before = snapshot();

    // Local changes the packet overrides, and local rows it does not carry.
    run(QStringLiteral("UPDATE zbpos_z SET prev_id = 'promijenjeno', pristiglo_brutto = 1 WHERE uq_id = ?"), {s.key["ZB-1"]});
    run(QStringLiteral("UPDATE pojpos_z SET opirobe = 'x' WHERE uq_id = ?"), {s.key["P-3"]});
    // Rows that are gone have to be inserted again under their old keys, while the changed ones
    // around them have to be updated.
    run(QStringLiteral("DELETE FROM pojpos_z WHERE uq_id = ?"), {s.key["P-2"]});
    run(QStringLiteral("DELETE FROM tfakt_s WHERE uq_id = ?"), {s.key["F-1/2"]});
    run(QStringLiteral("UPDATE tfakt_z SET uk_iznfak = 5 WHERE uq_id = ?"), {s.key["F-2"]});
    // The key is kept because this row must still be found after the import. The two invoice lines
    // added next must vanish, so their keys are not needed.
    const Value localConsignment = addRow(conn, QStringLiteral("pojpos_z"), {{"uq_iduzbpos", s.key["ZB-1"]}, {"id_pojpos", t("LOK")}});
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", s.key["F-1"]}, {"sifra", t("LOKALNA")}});
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", s.key["F-3"]}, {"sifra", t("LOKALNA")}});

    PacketImporter importer(conn, testTables());
    importer.setRows(packet);
    const ImportReport first = importAll(importer);
    EXPECT_TRUE(first.refused.empty()) << first.message().toStdString();
    EXPECT_EQ(first.documents, 7);
    EXPECT_EQ(first.blocks, 18);
    EXPECT_EQ(first.records, 15);
    // The message repeats the three counts checked above, so a change to the seeded documents has
    // to be carried into both places. Only the beginning is compared.
    EXPECT_TRUE(first.message().startsWith(QStringLiteral("Učitano dokumenata: 7 (blokova: 18, zapisa: 15).")))
        << first.message().toStdString();

    auto after = snapshot();
    // The shipment keeps its local consignment; the invoices' lines are the packet's.
    const auto local = conn.query(QStringLiteral("SELECT id_pojpos FROM pojpos_z WHERE uq_id = ?"), {localConsignment});
    ASSERT_TRUE(local && local->rows.size() == 1);
    // The bar before and the blank after LOK tie the match to a whole blank-padded field, so a
    // longer value such as LOKALNA would not match.
    after["pojpos_z"].removeIf([](const QString &row) { return row.contains(QStringLiteral("|LOK ")); });
    EXPECT_EQ(after, before);

    // The importer still holds the rows from setRows(). This time they meet rows that are already
    // equal, and an import that added instead of updating would show up as extra rows.
    const ImportReport second = importAll(importer);
    EXPECT_EQ(second.documents, 7);
    auto again = snapshot();
    again["pojpos_z"].removeIf([](const QString &row) { return row.contains(QStringLiteral("|LOK ")); });
    EXPECT_EQ(again, before);
}

// Checks that each document is written whole or not at all, and that a refusal does not stop the
// documents after it. Also covers an unticked document and a cancelled run.
TEST_P(PacketImport, RefusedDocumentLeavesItsRowsAndTheOthersGoOn)
{
    Seeded s = seedDocuments(conn);
    // Must come before the deletes, as the packet is exported from these very tables.
    std::vector<PacketRow> packet = marchPacket();
    // With all four tables emptied, whatever they hold after the import was written by it.
    run(QStringLiteral("DELETE FROM pojpos_z"));
    run(QStringLiteral("DELETE FROM zbpos_z"));
    run(QStringLiteral("DELETE FROM tfakt_s"));
    run(QStringLiteral("DELETE FROM tfakt_z"));

    // The second shipment's item block carries a value too wide for its field, after its header
    // block has been written; a third document has a block that does not parse.
    for (PacketRow &r : packet) {
        // Only the item block (level S) is replaced. The header block (level Z) stays good, so the
        // refusal comes at a point where there is something to take back.
        if (r.ozn_dok == QLatin1String("ZB-2") && r.lv_id == QLatin1String("S"))
            r.docdata = escapeInner(QStringLiteral("<blok><curoutdoclv2><uq_id>900</uq_id><id_pojpos>%1</id_pojpos>"
                                                   "</curoutdoclv2></blok>")
                                        .arg(QString(21, u'X')));
        // This text is put in already escaped, unlike the block above, which goes through
        // escapeInner(). Its last tag is left open.
        if (r.ozn_dok == QLatin1String("F-2") && r.lv_id == QLatin1String("Z")) r.docdata = QStringLiteral("&ltblok&gt&ltnedovrseno");
    }
    PacketImporter importer(conn, testTables());
    importer.setRows(packet);
    std::vector<ListedDoc> docs = importer.list(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The position counts on the listing order ZB-1, ZB-2, PP-1, AW-1, followed by the invoices.
    docs[2].selected = false; // PP-1 stays out
    const ImportReport report = importer.importDocuments(docs);
    // Seven documents are listed, one is unticked and two are refused: 7 - 1 - 2 = 4.
    EXPECT_EQ(report.documents, 4);
    // ASSERT, because the entries are read by index below. They stand in the order of the listing:
    // the shipment first, then the invoice.
    ASSERT_EQ(report.refused.size(), 2u) << report.message().toStdString();
    EXPECT_TRUE(report.refused[0].first.contains(QStringLiteral("ZB-2")));
    // The reason has to name the field that did not fit, so that the user can find it in the
    // document.
    EXPECT_TRUE(report.refused[0].second.contains(QStringLiteral("id_pojpos"))) << report.refused[0].second.toStdString();
    EXPECT_TRUE(report.refused[1].first.contains(QStringLiteral("F-2")));
    EXPECT_TRUE(report.message().contains(QStringLiteral("Nisu učitani:")));

    QStringList numbers;
    // Ordering by key makes the list comparable; the values are trimmed because the column is
    // blank-padded.
    const auto rs = conn.query(QStringLiteral("SELECT zbirpos_id FROM zbpos_z ORDER BY uq_id"));
    ASSERT_TRUE(rs.has_value());
    for (const auto &row : rs->rows) numbers << row[0].toText().trimmed();
    EXPECT_EQ(numbers, (QStringList{"ZB-1", "AW-1"})) << "ZB-2 is not half written, PP-1 was not ticked";
    // Of the three March invoices F-1 and F-3 are in, and F-2 was refused for its header block.
    EXPECT_EQ(tableText(conn, QStringLiteral("tfakt_z")).size(), 2);

    // Cancelled before the first document: nothing is written.
    run(QStringLiteral("DELETE FROM pojpos_z"));
    run(QStringLiteral("DELETE FROM zbpos_z"));
    // The callback answers false at its first call, which stops the run. `docs` still has its
    // ticks, so without the cancel the shipments would be written again.
    const ImportReport cancelled = importer.importDocuments(docs, [](int, int) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    // zbpos_z was emptied just above, so a row found here could only come from the cancelled run.
    // The invoice tables still hold the earlier import's rows and would tell nothing.
    EXPECT_TRUE(tableText(conn, QStringLiteral("zbpos_z")).isEmpty());
}

// Uses small hand-written packets to check two rules: an update touches only the fields its block
// names, and keys taken in under the local prefix push the key source beyond them.
TEST_P(PacketImport, FieldsThePacketLacksKeepTheirValuesAndKeysMoveTheSourcePast)
{
    Seeded s = seedDocuments(conn);
    const QString zb1 = keyText(s.key["ZB-1"]);
    // The document comes back under its own key, its number retyped in small letters.
    const QString block = QStringLiteral("<blok><curoutdoclv1><uq_id>%1</uq_id><zbirpos_id>zb-1</zbirpos_id>"
                                         "<nepoznato>x</nepoznato></curoutdoclv1></blok>")
                              .arg(zb1);
    // A transport row of this database's own prefix, coming back from an earlier packet.
    const QString taken = QStringLiteral("<blok><curoutdoclv1><uq_id>0100005000</uq_id><zbirpos_id>TUĐI</zbirpos_id></curoutdoclv1></blok>");
    const QString invoice = QStringLiteral("<blok><curoutdoclv1><uq_id>0100000400</uq_id><ozn_dok>F-400</ozn_dok></curoutdoclv1></blok>");
    PacketImporter importer(conn, testTables());
    // The values go by position: flag, kind, key, document number, date, escaped block, level. The
    // last row reuses a good block under the kind UNKNOWN, so only its kind can keep it out.
    importer.setRows({{true, QStringLiteral("ZBPOS"), zb1, QStringLiteral("ZB-1"), QDate(2026, 3, 1), escapeInner(block), QStringLiteral("Z")},
                      {true, QStringLiteral("ZBPOS"), QStringLiteral("0100005000"), QStringLiteral("T"), QDate(2026, 3, 1), escapeInner(taken), QStringLiteral("Z")},
                      {true, QStringLiteral("SPEDFAKT"), QStringLiteral("0100000400"), QStringLiteral("F-400"), QDate(2026, 3, 1),
                       escapeInner(invoice), QStringLiteral("Z")},
                      {true, QStringLiteral("UNKNOWN"), QStringLiteral("1"), QString(), QDate(2026, 3, 1), escapeInner(taken), QStringLiteral("Z")}});
    const ImportReport report = importAll(importer);
    // Four rows give three documents, as the UNKNOWN one does not count.
    EXPECT_EQ(report.documents, 3) << report.message().toStdString();
    const auto rs = conn.query(QStringLiteral("SELECT zbirpos_id, prev_id, pristiglo_brutto FROM zbpos_z WHERE uq_id = ?"), {s.key["ZB-1"]});
    ASSERT_TRUE(rs && rs->rows.size() == 1);
    // Found under its old key with the new spelling: the row was updated in place and not matched
    // by its number.
    EXPECT_EQ(rs->rows[0][0].toText().trimmed(), QStringLiteral("zb-1"));
    // The expected text is padded to 40 because the field comes back at its full width.
    EXPECT_EQ(rs->rows[0][1].toText(), trickyText().leftJustified(40)) << "a field the block lacks keeps its value";
    EXPECT_DOUBLE_EQ(rs->rows[0][2].toNumber(), 1234.56);

    const auto next = conn.drawKey(QStringLiteral("zbpos_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(next.has_value());
    // Keys have a fixed width with leading zeros, so comparing them as text orders them as
    // numbers: 0100005001 comes after 0100005000. A source left where the seeding ended would one
    // day reach 5000 and collide.
    EXPECT_GT(next->toText(), QStringLiteral("0100005000")) << "a key taken in is never handed out again";
    const auto nextInvoice = conn.drawKey(QStringLiteral("tfakt_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(nextInvoice.has_value());
    EXPECT_GT(nextInvoice->toText(), QStringLiteral("0100000400"));
    // Reopening shows that the raised source is kept in the database and not just in the open
    // connection.
    ASSERT_TRUE(reopen());
    const auto afterRestart = conn.drawKey(QStringLiteral("zbpos_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(afterRestart.has_value());
    EXPECT_GT(afterRestart->toText(), QStringLiteral("0100005000")) << "also in the next run";
}

// Calls raiseKeySource() directly, as the documents imported in these tests have text keys and
// would not reach the integer case.
TEST_P(PacketImport, AnIntegerKeySourceRaisedPastATakenKeyStaysPastIt)
{
    // The road the import takes for tables keyed by numbers (contracts here).
    ASSERT_TRUE(conn.raiseKeySource(QStringLiteral("ugo_zagl"), QStringLiteral("uq_id"), 5000)) << conn.lastError().toStdString();
    const auto next = conn.drawKey(QStringLiteral("ugo_zagl"), QStringLiteral("uq_id"));
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(next->toInteger(), 5000);
    // Asking for 10 when the source is beyond 5000 must succeed and change nothing. Setting it
    // back would hand out keys already in use.
    ASSERT_TRUE(conn.raiseKeySource(QStringLiteral("ugo_zagl"), QStringLiteral("uq_id"), 10)) << "a source already past stays";
    ASSERT_TRUE(reopen());
    const auto afterRestart = conn.drawKey(QStringLiteral("ugo_zagl"), QStringLiteral("uq_id"));
    ASSERT_TRUE(afterRestart.has_value());
    // Compared with the key drawn before, not with 5000, so it also shows that neither the draw
    // nor the request for 10 was undone by reopening.
    EXPECT_GT(afterRestart->toInteger(), next->toInteger()) << "also in the next run";
}

// Googletest applies an instantiation to every TEST_P of the suite, whether defined above or below
// it, so the tests that follow also run on both engines.
DBTEST_ON_BOTH_ENGINES(PacketImport);

// Two databases are seeded alike and differ only in prefix. Importing one into the other must add
// rows beside the local ones, update only the sender's rows next time, and leave the local
// numbering alone.
TEST_P(PacketImport, AnotherOfficesShipmentsStandBesideTheLocalOnesOfTheSameNumber)
{
    // Another office's database: the same documents, numbered from 1 as here, under its own prefix.
    dbtest::TestDatabase officeDb("sqlite");
    engine::Connection office;
    ASSERT_TRUE(officeDb.open(office)) << officeDb.error().toStdString();
    QString error;
    ASSERT_TRUE(prepareExchangeSchema(office, &error)) << error.toStdString();
    // Has to come before the seeding, because the prefix goes into each key as it is drawn.
    ASSERT_TRUE(office.setBranchPrefix(QStringLiteral("02"))) << office.lastError().toStdString();
    Seeded theirs = seedDocuments(office);
    // Both seeds have the same contents, so these marks are what tells the office's rows from the
    // local ones after the import.
    ASSERT_TRUE(office.exec(QStringLiteral("UPDATE zbpos_z SET prev_id = 'DRUGI URED'")));
    ASSERT_TRUE(office.exec(QStringLiteral("UPDATE pojpos_z SET id_uvoz = 'DRUGI UVOZNIK'")));
    // Exports anew on each call, so a change made at the office in between is in the next packet.
    const auto officePacket = [&] {
        PacketExporter exporter(office, testTables());
        const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        EXPECT_TRUE(docs.has_value()) << exporter.error().toStdString();
        return docs ? exporter.pack(*docs).value_or(std::vector<PacketRow>{}) : std::vector<PacketRow>{};
    };

    Seeded ours = seedDocuments(conn);
    const QString local = ours.key["ZB-1"].toText(), foreign = theirs.key["ZB-1"].toText();
    ASSERT_EQ(local, QStringLiteral("0100000001"));
    ASSERT_EQ(foreign, QStringLiteral("0200000001")) << "one number in both offices, told apart by the prefix";
    const QStringList ourHeaders = tableText(conn, QStringLiteral("zbpos_z"));
    const QStringList ourConsignments = tableText(conn, QStringLiteral("pojpos_z"));

    PacketImporter importer(conn, testTables());
    importer.setRows(officePacket());
    const ImportReport report = importAll(importer);
    EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();

    // The local rows are as they were; the office's rows stand beside them with their own keys and links.
    const auto ownRows = [&](const char *table, const char *prefix) {
        QStringList rows;
        // Works because a row's text begins with its key, and the key with the prefix.
        for (const QString &row : tableText(conn, QString::fromLatin1(table)))
            if (row.startsWith(QString::fromLatin1(prefix))) rows << row;
        return rows;
    };
    // The 01 rows are compared with the whole table as it was before the import, so this also
    // fails if a foreign row came in under a local key.
    EXPECT_EQ(ownRows("zbpos_z", "01"), ourHeaders);
    EXPECT_EQ(ownRows("pojpos_z", "01"), ourConsignments);
    // Six transport rows are seeded at the office, and two of them lie outside March.
    EXPECT_EQ(ownRows("zbpos_z", "02").size(), 4) << "the four March transport rows";
    // The join follows the stored link. A consignment tied to the local header of the same number
    // would show that header's prev_id, not DRUGI URED.
    const auto theirConsignments = conn.query(
        QStringLiteral("SELECT p.id_pojpos, z.prev_id FROM pojpos_z p, zbpos_z z WHERE p.uq_iduzbpos = z.uq_id "
                       "AND RTRIM(p.id_uvoz) = 'DRUGI UVOZNIK' ORDER BY p.uq_id"));
    ASSERT_TRUE(theirConsignments.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(theirConsignments->rows.size(), 4u) << "P-1, P-2, P-4, P-5 arrived with the office's transport rows";
    for (const auto &row : theirConsignments->rows) EXPECT_EQ(row[1].toText().trimmed(), QStringLiteral("DRUGI URED"));

    // The same office's next packet updates its own rows, and only those.
    ASSERT_TRUE(office.exec(QStringLiteral("UPDATE zbpos_z SET prev_id = 'ISPRAVLJENO' WHERE uq_id = ?"), {theirs.key["ZB-1"]}));
    importer.setRows(officePacket());
    EXPECT_TRUE(importAll(importer).refused.empty());
    const auto updated = conn.query(QStringLiteral("SELECT uq_id, prev_id FROM zbpos_z WHERE RTRIM(zbirpos_id) = 'ZB-1' ORDER BY uq_id"));
    ASSERT_TRUE(updated && updated->rows.size() == 2u);
    // Ordered by key, the 01 row comes first and the 02 row second.
    EXPECT_EQ(updated->rows[0][0].toText(), local);
    EXPECT_EQ(engine::rtrim(updated->rows[0][1].toText()), engine::rtrim(trickyText())) << "the local ZB-1 untouched";
    EXPECT_EQ(updated->rows[1][0].toText(), foreign);
    EXPECT_EQ(updated->rows[1][1].toText().trimmed(), QStringLiteral("ISPRAVLJENO"));
    EXPECT_EQ(ownRows("zbpos_z", "02").size(), 4) << "updated, not added again";

    // Local keys go on from the local rows, whatever the office's numbers.
    const auto next = conn.drawKey(QStringLiteral("zbpos_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(next.has_value());
    // Key 0200000001 and its like do not move the local source. Taken-in keys count for it only
    // when they bear the local prefix.
    EXPECT_EQ(next->toText(), QStringLiteral("0100000007")) << "after the six local transport rows";
}

// A consignment has two links, uq_iduzbpos to the receiving and uq_idizbpos to the dispatching
// transport, so it can arrive in two packets. The second must update the first's row, unless the
// equal key belongs to another item.
TEST_P(PacketImport, AConsignmentReceivedEarlierArrivesAgainWithTheShipmentThatDispatchesIt)
{
    // The other office received a consignment with one transport in March and sent March's packet
    // here; in April it dispatched the consignment with another transport and sends April's. The
    // consignment here is the same item of the same documents: it takes the dispatching link.
    dbtest::TestDatabase officeDb("sqlite");
    engine::Connection office;
    ASSERT_TRUE(officeDb.open(office)) << officeDb.error().toStdString();
    QString error;
    ASSERT_TRUE(prepareExchangeSchema(office, &error)) << error.toStdString();
    ASSERT_TRUE(office.setBranchPrefix(QStringLiteral("02"))) << office.lastError().toStdString();
    const auto officePacket = [&](int month) {
        PacketExporter exporter(office, testTables());
        // The last day is the first of the next month less one day: for month 4, 1 May becomes 30
        // April.
        const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, month, 1), QDate(2026, month, 1).addMonths(1).addDays(-1));
        EXPECT_TRUE(docs.has_value()) << exporter.error().toStdString();
        return docs ? exporter.pack(*docs).value_or(std::vector<PacketRow>{}) : std::vector<PacketRow>{};
    };
    const Value in = addRow(office, QStringLiteral("zbpos_z"),
                            {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("ZB-U")}, {"datum_izrade", d(2026, 3, 2)}, {"oper_id", t("ULAZ")}});
    const Value consignment = addRow(office, QStringLiteral("pojpos_z"), {{"uq_iduzbpos", in}, {"id_pojpos", t("P-9")}});

    PacketImporter importer(conn, testTables());
    // March's packet brings the consignment with its receiving link alone.
    importer.setRows(officePacket(3));
    const ImportReport first = importAll(importer);
    ASSERT_TRUE(first.refused.empty()) << first.message().toStdString();

    const Value out = addRow(office, QStringLiteral("zbpos_z"),
                             {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("ZB-I")}, {"datum_izrade", d(2026, 4, 20)}, {"oper_id", t("IZLAZ")}});
    ASSERT_TRUE(office.exec(QStringLiteral("UPDATE pojpos_z SET uq_idizbpos = ? WHERE uq_id = ?"), {out, consignment}));
    importer.setRows(officePacket(4));
    const ImportReport second = importAll(importer);
    EXPECT_TRUE(second.refused.empty()) << second.message().toStdString();
    // April's packet holds just ZB-I, and the consignment comes along as its item.
    EXPECT_EQ(second.documents, 1) << second.message().toStdString();
    // Whole tables can be compared because nothing local has been added yet. The rows created
    // below must stay below.
    EXPECT_EQ(tableText(conn, QStringLiteral("pojpos_z")), tableText(office, QStringLiteral("pojpos_z")));
    EXPECT_EQ(tableText(conn, QStringLiteral("zbpos_z")), tableText(office, QStringLiteral("zbpos_z")));

    // An office of this office's own prefix: its first transport and consignment bear the keys of
    // the first ones here. Its dispatching transport's packet names links equal to the local
    // consignment's, which is still another office's item: refused, the local rows untouched.
    const Value localIn = addRow(conn, QStringLiteral("zbpos_z"),
                                 {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("OVDJE")}, {"datum_izrade", d(2026, 3, 5)}, {"oper_id", t("ULAZ")}});
    const Value localConsignment = addRow(conn, QStringLiteral("pojpos_z"), {{"uq_iduzbpos", localIn}, {"id_pojpos", t("NAŠA")}});
    dbtest::TestDatabase twinDb("sqlite");
    engine::Connection twin;
    ASSERT_TRUE(twinDb.open(twin)) << twinDb.error().toStdString();
    // No prefix is set here, so this database draws the same keys as the local one; the two key
    // checks below confirm it.
    ASSERT_TRUE(prepareExchangeSchema(twin, &error)) << error.toStdString();
    const Value twinIn = addRow(twin, QStringLiteral("zbpos_z"),
                                {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("TAMO")}, {"datum_izrade", d(2026, 3, 5)}, {"oper_id", t("ULAZ")}});
    const Value twinConsignment = addRow(twin, QStringLiteral("pojpos_z"), {{"uq_iduzbpos", twinIn}, {"id_pojpos", t("NJIHOVA")}});
    ASSERT_EQ(keyText(twinIn), keyText(localIn));
    ASSERT_EQ(keyText(twinConsignment), keyText(localConsignment));
    const Value twinOut = addRow(twin, QStringLiteral("zbpos_z"),
                                 {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("TAMO-I")}, {"datum_izrade", d(2026, 4, 21)}, {"oper_id", t("IZLAZ")}});
    ASSERT_TRUE(twin.exec(QStringLiteral("UPDATE pojpos_z SET uq_idizbpos = ? WHERE uq_id = ?"), {twinOut, twinConsignment}));
    PacketExporter twinExporter(twin, testTables());
    // This one day selects TAMO-I but not TAMO, so the packet carries the consignment without the
    // transport that received it.
    const auto twinDocs = twinExporter.findAll(initialKindTicks(), QDate(2026, 4, 21), QDate(2026, 4, 21));
    ASSERT_TRUE(twinDocs.has_value()) << twinExporter.error().toStdString();
    const auto before = snapshot();
    importer.setRows(twinExporter.pack(*twinDocs).value_or(std::vector<PacketRow>{}));
    const ImportReport twins = importAll(importer);
    EXPECT_EQ(twins.refused.size(), 1u) << twins.message().toStdString();
    EXPECT_TRUE(twins.message().contains(QStringLiteral("branchPrefix"))) << twins.message().toStdString();
    // Being equal as a whole, it also shows that the header of TAMO-I was not left behind.
    EXPECT_EQ(snapshot(), before) << "the local consignment stays this office's";
}

// The same number twice is accepted from an office with its own prefix, but refused when the key
// bears the local prefix and a local row already has that number.
TEST_P(PacketImport, TwoShipmentsOfTheSenderUnderOneNumberBothArrive)
{
    // Shipment numbers are not unique: the consolidated windows copy the position into the
    // number, so a job's receiving and dispatching transports carry one. Both of the other
    // office's transports come in, each under its own key.
    dbtest::TestDatabase officeDb("sqlite");
    engine::Connection office;
    ASSERT_TRUE(officeDb.open(office)) << officeDb.error().toStdString();
    QString error;
    ASSERT_TRUE(prepareExchangeSchema(office, &error)) << error.toStdString();
    ASSERT_TRUE(office.setBranchPrefix(QStringLiteral("02"))) << office.lastError().toStdString();
    addRow(office, QStringLiteral("zbpos_z"),
           {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("3-100")}, {"datum_izrade", d(2026, 3, 2)}, {"oper_id", t("ULAZ")}});
    addRow(office, QStringLiteral("zbpos_z"),
           {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("3-100")}, {"datum_izrade", d(2026, 3, 9)}, {"oper_id", t("IZLAZ")}});
    PacketExporter exporter(office, testTables());
    const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(docs.has_value()) << exporter.error().toStdString();
    const auto rows = exporter.pack(*docs);
    ASSERT_TRUE(rows.has_value()) << exporter.error().toStdString();

    PacketImporter importer(conn, testTables());
    importer.setRows(*rows);
    const ImportReport report = importAll(importer);
    EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();
    EXPECT_EQ(report.documents, 2) << report.message().toStdString();
    // Equal tables mean two rows: had the second been matched by number, it would have overwritten
    // the first.
    EXPECT_EQ(tableText(conn, QStringLiteral("zbpos_z")), tableText(office, QStringLiteral("zbpos_z")));

    // An office of this office's prefix whose shipment bears a number a shipment here holds
    // under another key: refused with the hint that both draw one prefix.
    addRow(conn, QStringLiteral("zbpos_z"),
           {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("5-7")}, {"datum_izrade", d(2026, 3, 4)}, {"oper_id", t("ULAZ")}});
    const auto before = snapshot();
    // Built by hand to get a key with the local prefix 01 that differs from the key drawn for the
    // local 5-7.
    importer.setRows({{true, QStringLiteral("ZBPOS"), QStringLiteral("0100000900"), QStringLiteral("5-7"), QDate(2026, 3, 6),
                       escapeInner(QStringLiteral("<blok><curoutdoclv1><uq_id>0100000900</uq_id><item_id>ZBPOS</item_id>"
                                                  "<zbirpos_id>5-7</zbirpos_id><datum_izrade>2026-03-06</datum_izrade>"
                                                  "</curoutdoclv1></blok>")),
                       QStringLiteral("Z")}});
    const ImportReport twin = importAll(importer);
    EXPECT_EQ(twin.refused.size(), 1u) << twin.message().toStdString();
    EXPECT_TRUE(twin.message().contains(QStringLiteral("branchPrefix"))) << twin.message().toStdString();
    EXPECT_EQ(snapshot(), before);
}
