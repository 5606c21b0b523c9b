// A packet never overwrites another office's documents: a key or a number held here by another
// document refuses the packet's document, named, with nothing written; two documents of the
// packet under one key refuse both; a packet in another code page, or with a text too long for
// the reader, is not taken at all; an export that has to leave characters out says so.

#include "exchangefixture.h"

#include "exchange/packetexport.h"
#include "exchange/packetformat.h"
#include "exchange/packetimport.h"
#include "exchange/tablerows.h"

#include <QStringEncoder>
#include <QTemporaryDir>

using namespace exchange;
using engine::Value;

namespace {

// The fixture of the guard tests. conn, from the base class, is the receiving office's database. A
// test puts packet rows into an importer, runs importAll and compares snapshots of conn taken
// before and after.
class PacketGuard : public ExchangeDbTest {
protected:
    // The text of the document tables by table name. Two equal snapshots are what these tests mean
    // by "nothing written".
    std::map<QString, QStringList> snapshot(engine::Connection &c)
    {
        std::map<QString, QStringList> out;
        // A change in a table outside this list goes unnoticed, so a test that touches another
        // table has to add it here.
        for (const char *table : {"zbpos_z", "pojpos_z", "tfakt_z", "tfakt_s"})
            out[QString::fromLatin1(table)] = tableText(c, QString::fromLatin1(table));
        return out;
    }

    // The packet another office would send: searches its documents and packs them. The search
    // covers March 2026, so documents added for it need a date in that month. A failed search is
    // recorded as a failure and gives an empty packet.
    static std::vector<PacketRow> packetOf(engine::Connection &c)
    {
        PacketExporter exporter(c, testTables());
        const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        EXPECT_TRUE(docs.has_value()) << exporter.error().toStdString();
        return docs ? exporter.pack(*docs).value_or(std::vector<PacketRow>{}) : std::vector<PacketRow>{};
    }

    // Lists the documents over the importer's own period and imports what is found, so a test need
    // not repeat the dates of its rows. Without a period an empty report comes back, which a test
    // that expects a refusal then notices.
    ImportReport importAll(PacketImporter &importer)
    {
        const auto period = importer.period();
        if (!period) return {};
        return importer.importDocuments(importer.list(initialKindTicks(), period->first, period->second));
    }

    /// Imports `rows`: their one document is refused, with each of `named` in the report, and
    /// the tables hold what they held before.
    void expectRefusedWithNothingWritten(PacketImporter &importer, const std::vector<PacketRow> &rows,
                                         std::initializer_list<const char *> named)
    {
        // Taken at each call, so a case is compared with the state just before it and not with the
        // start of the test.
        const auto before = snapshot(conn);
        // The cases of a test share one importer. One refusal per case can hold only if setRows
        // replaces the rows of the case before.
        importer.setRows(rows);
        const ImportReport report = importAll(importer);
        EXPECT_EQ(report.documents, 0);
        EXPECT_EQ(report.refused.size(), 1u) << report.message().toStdString();
        for (const char *part : named)
            EXPECT_TRUE(report.message().contains(QString::fromUtf8(part))) << part << " in " << report.message().toStdString();
        EXPECT_EQ(snapshot(conn), before) << "nothing of the refused document is written";
    }
    /// An invoice's header block, and its line block when `lineKey` is given.
    static std::vector<PacketRow> invoiceRows(const QString &key, const QString &itemId, const QString &number,
                                              const QString &lineKey = {})
    {
        // The values go into the XML as they are, without escaping, so key, kind and number must
        // not contain "&" or "<". The number keeps its blanks here: " f-1" reaches the importer
        // with the leading one.
        const QString head = QStringLiteral("<blok><curoutdoclv1><uq_id>%1</uq_id><item_id>%2</item_id><ozn_dok>%3</ozn_dok>"
                                            "<datum_dok>2026-03-05</datum_dok></curoutdoclv1></blok>")
                                 .arg(key, itemId, number);
        // The packet row bears the trimmed number while the block holds it as given. The kind
        // serves both as the row's document type and as item_id of the header record, so the two
        // agree.
        std::vector<PacketRow> rows{{true, itemId, key, number.trimmed(), QDate(2026, 3, 5), escapeInner(head), QStringLiteral("Z")}};
        if (!lineKey.isEmpty())
            rows.push_back({true, itemId, key, number.trimmed(), QDate(2026, 3, 5),
                            escapeInner(QStringLiteral("<blok><curoutdoclv2><uq_id>%1</uq_id><id_parent>%2</id_parent>"
                                                       "<sifra>IZ PAKETA</sifra></curoutdoclv2></blok>")
                                            .arg(lineKey, key)),
                            QStringLiteral("S")});
        return rows;
    }

    // The number as stored here, without the padding. A missing row and a failed query both give
    // an empty string, so it is meant for comparison with a number that is not empty.
    QString storedNumber(const QString &key)
    {
        const auto rs = conn.query(QStringLiteral("SELECT ozn_dok FROM tfakt_z WHERE uq_id = ?"), {Value::text(key)});
        return rs && !rs->rows.empty() ? engine::rtrim(rs->rows[0][0].toText()) : QString();
    }
};

} // namespace

// The tests below are TEST_P and run only for an instantiated suite, which PacketGuard gets here.
DBTEST_ON_BOTH_ENGINES(PacketGuard);

TEST_P(PacketGuard, AnotherOfficeOfTheSamePrefixIsRefusedAndOfItsOwnPrefixWritten)
{
    // Another office's database, made as every database is made: branch prefix "01".
    dbtest::TestDatabase officeDb("sqlite");
    // Declared after officeDb and therefore destroyed before it: the connection goes first, then
    // the test database it was opened on.
    engine::Connection office;
    ASSERT_TRUE(officeDb.open(office)) << officeDb.error().toStdString();
    QString error;
    ASSERT_TRUE(prepareExchangeSchema(office, &error)) << error.toStdString();
    // The first row in a new database draws the first key of prefix 01. The local invoice below
    // does the same, which makes the clash.
    const Value theirs = addRow(office, QStringLiteral("tfakt_z"),
                                {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("TAMO-1")}, {"datum_dok", d(2026, 3, 2)}});
    addRow(office, QStringLiteral("tfakt_s"), {{"id_parent", theirs}, {"sifra", t("NJIHOVA")}});
    const Value ours = addRow(conn, QStringLiteral("tfakt_z"),
                              {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("OVDJE-1")}, {"datum_dok", d(2026, 3, 3)}});
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", ours}, {"sifra", t("NAŠA")}});
    // The precondition of the first half. With different keys the packet's invoice would not meet
    // the local one, and the refusal below would prove nothing.
    ASSERT_EQ(keyText(theirs), keyText(ours)) << "both offices drew the same first key";
    const auto before = snapshot(conn);

    PacketImporter importer(conn, testTables());
    importer.setRows(packetOf(office));
    const ImportReport refused = importAll(importer);
    EXPECT_EQ(refused.documents, 0);
    ASSERT_EQ(refused.refused.size(), 1u) << refused.message().toStdString();
    const QString message = refused.message();
    // The message has to name both documents, the prefix they share, and the setting with its
    // section, so that the user can tell what to change.
    for (const char *part : {"TAMO-1", "OVDJE-1", "istim prefiksom \"01\"", "branchPrefix", "[Database]"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(part))) << part << " in " << message.toStdString();
    EXPECT_EQ(snapshot(conn), before) << "the local invoice and its line as they were";

    // The same office under a prefix of its own: its invoice stands beside the local one, and a
    // second import of the packet changes nothing.
    dbtest::TestDatabase secondDb("sqlite");
    engine::Connection second;
    ASSERT_TRUE(secondDb.open(second)) << secondDb.error().toStdString();
    ASSERT_TRUE(prepareExchangeSchema(second, &error)) << error.toStdString();
    // Has to come before the first addRow: keys are drawn with the prefix in front, so a row added
    // earlier would already bear a key of branch 01.
    ASSERT_TRUE(second.setBranchPrefix(QStringLiteral("02"))) << second.lastError().toStdString();
    // Takes the very number of the local invoice, OVDJE-1. A number clashes only within one
    // branch, so under prefix 02 it must be accepted.
    const Value own = addRow(second, QStringLiteral("tfakt_z"),
                             {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("OVDJE-1")}, {"datum_dok", d(2026, 3, 2)}});
    addRow(second, QStringLiteral("tfakt_s"), {{"id_parent", own}, {"sifra", t("NJIHOVA")}});
    // The same importer goes on with another packet, so the refusal of the first must leave
    // nothing behind that affects this one.
    importer.setRows(packetOf(second));
    const ImportReport written = importAll(importer);
    EXPECT_TRUE(written.refused.empty()) << written.message().toStdString();
    EXPECT_EQ(written.documents, 1);
    const auto once = snapshot(conn);
    EXPECT_EQ(once.at("tfakt_z").size(), 2) << "the local OVDJE-1 and branch 02's OVDJE-1";
    EXPECT_EQ(once.at("tfakt_s").size(), 2);
    // Relies on tableText listing the local invoice first in both snapshots.
    EXPECT_EQ(once.at("tfakt_z").front(), before.at("tfakt_z").front());
    // The importer still holds the same rows. Their keys now exist here, but under the same
    // document, so this is a repeat and not a clash.
    EXPECT_TRUE(importAll(importer).refused.empty());
    // Equal snapshots also show that the line was not added a second time.
    EXPECT_EQ(snapshot(conn), once);
}

TEST_P(PacketGuard, KeysAndNumbersHeldHereByAnotherDocumentRefuseIt)
{
    Seeded s = seedDocuments(conn);
    // A credit note, so that a case below can bring an invoice with the same key and the same
    // number but another kind.
    const Value credit = addRow(conn, QStringLiteral("tfakt_z"),
                                {{"item_id", t("SPEDODO")}, {"ozn_dok", t("101/2026-O")}, {"datum_dok", d(2026, 3, 4)}});
    addRow(conn, QStringLiteral("tfakt_z"), {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("Č-1/2024")}, {"datum_dok", d(2026, 3, 4)}});
    // The key of the local invoice F-1, and the key of a line that belongs to F-2.
    const QString f1 = keyText(s.key["F-1"]), f2line = keyText(s.key["F-2/1"]);

    struct Case {
        const char *what;
        std::vector<PacketRow> rows;
        std::vector<const char *> named; ///< empty: the document is written
    };
    // The order matters. The last two cases are written, and the last turns the stored F-1 into
    // f-1; placed earlier it would break the cases that look for "F-1" in the message. Keys
    // beginning with 01 are of this branch: under 0100000900 the number " f-1" meets F-1 despite
    // case, blank and another invoice kind, while under 0200000001 the same number is accepted.
    const Case cases[] = {
        {"another number under a local key", invoiceRows(f1, QStringLiteral("SPEDFAKT"), QStringLiteral("DRUGA-1")),
         {"DRUGA-1", "F-1", "branchPrefix"}},
        {"an invoice under a credit note's key", invoiceRows(keyText(credit), QStringLiteral("SPEDFAKT"), QStringLiteral("101/2026-O")),
         {"SPEDODO", "101/2026-O", "branchPrefix"}},
        {"a local number under another key of this branch", invoiceRows(QStringLiteral("0100000900"), QStringLiteral("SDEVFAKT"), QStringLiteral(" f-1")),
         {"broj f-1", "SPEDFAKT F-1", "branchPrefix"}},
        {"Croatian letters fold too", invoiceRows(QStringLiteral("0100000901"), QStringLiteral("AWBFAKT"), QString::fromUtf8("č-1/2024")),
         {"Č-1/2024"}},
        {"a line key of another invoice", invoiceRows(QStringLiteral("0100000902"), QStringLiteral("SPEDFAKT"), QStringLiteral("NOVI-1"), f2line),
         {"stavka drugog dokumenta", "branchPrefix"}},
        {"the local number in another branch", invoiceRows(QStringLiteral("0200000001"), QStringLiteral("SPEDFAKT"), QStringLiteral("F-1")), {}},
        {"the document itself, its number as the user sees it", invoiceRows(f1, QStringLiteral("SPEDFAKT"), QStringLiteral("f-1 ")), {}},
    };
    PacketImporter importer(conn, testTables());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Inside the loop, because the cases that are accepted change the tables.
        const auto before = snapshot(conn);
        importer.setRows(c.rows);
        const ImportReport report = importAll(importer);
        // No names means the document must go through as one document; the checks for a refusal
        // are skipped.
        if (c.named.empty()) {
            EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();
            EXPECT_EQ(report.documents, 1);
            continue;
        }
        EXPECT_EQ(report.documents, 0);
        ASSERT_EQ(report.refused.size(), 1u) << report.message().toStdString();
        for (const char *part : c.named)
            EXPECT_TRUE(report.message().contains(QString::fromUtf8(part))) << part << " in " << report.message().toStdString();
        EXPECT_EQ(snapshot(conn), before) << "nothing written";
    }
    // The packet had "f-1 " for the local F-1. Key, kind and folded number agree, so it is the
    // same document and takes the packet's spelling.
    EXPECT_EQ(storedNumber(f1), QStringLiteral("f-1")) << "the own document was overwritten";
    // The last case changed the invoice of this branch and left the one of branch 02 alone.
    EXPECT_EQ(storedNumber(QStringLiteral("0200000001")), QStringLiteral("F-1"));
}

TEST_P(PacketGuard, ALineBlockNeverReplacesTheLinesOfAnotherDocumentUnderItsKey)
{
    // A local invoice with its line, and packets of another office (the same branch prefix)
    // whose invoice's rows bear the local invoice's key while its header block does not show
    // that document under that key.
    const Value ours = addRow(conn, QStringLiteral("tfakt_z"),
                              {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("OVDJE-1")}, {"datum_dok", d(2026, 3, 3)}});
    // The line that would be lost if a packet's line block were applied by its key alone.
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", ours}, {"sifra", t("NAŠA")}});
    const QString key = keyText(ours);
    // A block as the sender writes it when the search for its records finds none: a bare root
    // without rows.
    const QString none = escapeInner(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<blok/>\n"));
    // Each row names TAMO-1 but bears the key of the local OVDJE-1. When the header block tells
    // nothing, this number is what shows that two different documents are meant.
    const auto row = [&](const QString &docdata, const char *level) {
        return PacketRow{true, QStringLiteral("SPEDFAKT"), key, QStringLiteral("TAMO-1"), QDate(2026, 3, 5), docdata,
                         QString::fromLatin1(level)};
    };
    // id_parent is the local invoice's key, so by its own fields this line looks like a line of
    // OVDJE-1.
    const QString line = escapeInner(QStringLiteral("<blok><curoutdoclv2><uq_id>0100000070</uq_id><id_parent>%1</id_parent>"
                                                    "<sifra>IZ PAKETA</sifra></curoutdoclv2></blok>")
                                         .arg(key));
    // The header record has the key 0100000071 while the packet rows around it bear the local key.
    // Taken alone it would pass as a new invoice, and the line beside it would still go to the
    // local one.
    const QString elsewhere = escapeInner(QStringLiteral("<blok><curoutdoclv1><uq_id>0100000071</uq_id><item_id>SPEDFAKT</item_id>"
                                                         "<ozn_dok>TAMO-1</ozn_dok><datum_dok>2026-03-05</datum_dok>"
                                                         "</curoutdoclv1></blok>"));
    struct Case {
        const char *what;
        std::vector<PacketRow> rows;
    };
    const Case cases[] = {
        {"the sender's header and lines gone before the save", {row(none, "Z"), row(none, "S")}},
        {"the sender's header gone, a line left", {row(none, "Z"), row(line, "S")}},
        {"the header record under another key than its rows", {row(elsewhere, "Z"), row(line, "S")}},
    };
    PacketImporter importer(conn, testTables());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same answer for all the cases: both numbers named and the tables unchanged, whether
        // the line block is empty or holds a record.
        expectRefusedWithNothingWritten(importer, c.rows, {"TAMO-1", "OVDJE-1", "branchPrefix"});
    }
}

TEST_P(PacketGuard, ARecordWithoutItsKeyRefusesItsDocument)
{
    // A complete header of branch 02, so nothing in it gives cause for refusal and the lines alone
    // decide.
    const QString head = escapeInner(QStringLiteral("<blok><curoutdoclv1><uq_id>0200000030</uq_id><item_id>SPEDFAKT</item_id>"
                                                    "<ozn_dok>BEZ-1</ozn_dok><datum_dok>2026-03-05</datum_dok></curoutdoclv1></blok>"));
    // Builds the two-row packet around the given line records. The header row stays the same for
    // all cases.
    const auto rows = [&](const QString &lines) {
        const auto row = [&](const QString &docdata, const char *level) {
            return PacketRow{true, QStringLiteral("SPEDFAKT"), QStringLiteral("0200000030"), QStringLiteral("BEZ-1"),
                             QDate(2026, 3, 5), docdata, QString::fromLatin1(level)};
        };
        return std::vector<PacketRow>{row(head, "Z"), row(escapeInner(QStringLiteral("<blok>%1</blok>").arg(lines)), "S")};
    };
    // A line in order. Beside it the faulty one must still refuse the whole document, and this
    // line must not be written either.
    const QString keyed = QStringLiteral("<curoutdoclv2><uq_id>0200000031</uq_id><id_parent>0200000030</id_parent>"
                                         "<sifra>S KLJUČEM</sifra></curoutdoclv2>");
    struct Case {
        const char *what;
        QString lines;
    };
    // The key may be missing, empty or blank. In the first case the keyed line puts uq_id among
    // the block's carried fields, so a look at the block as a whole is not enough: the key has to
    // be checked record by record.
    const Case cases[] = {
        {"a line without the key element beside a keyed one",
         keyed + QStringLiteral("<curoutdoclv2><id_parent>0200000030</id_parent><sifra>BEZ KLJUČA</sifra></curoutdoclv2>")},
        {"a line with an empty key",
         QStringLiteral("<curoutdoclv2><uq_id></uq_id><id_parent>0200000030</id_parent><sifra>BEZ KLJUČA</sifra></curoutdoclv2>")},
        {"a line whose key is blanks",
         QStringLiteral("<curoutdoclv2><uq_id>   </uq_id><id_parent>0200000030</id_parent><sifra>BEZ KLJUČA</sifra></curoutdoclv2>")},
    };
    PacketImporter importer(conn, testTables());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedWithNothingWritten(importer, rows(c.lines), {"ne nosi ključ uq_id"});
        // Nothing was seeded in this test, so the table has to be empty, the keyed line of the
        // first case included.
        EXPECT_TRUE(tableText(conn, QStringLiteral("tfakt_s")).isEmpty());
    }
}

TEST_P(PacketGuard, AnItemThatNamesAnotherDocumentRefusesItsDocument)
{
    // Local documents, and packets whose document brings an item that belongs to one of them.
    const Value invoice = addRow(conn, QStringLiteral("tfakt_z"),
                                 {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("OVDJE-1")}, {"datum_dok", d(2026, 3, 3)}});
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", invoice}, {"sifra", t("NAŠA")}});
    // The local shipment that the consignment of the second case points to.
    const Value shipment = addRow(conn, QStringLiteral("zbpos_z"),
                                  {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("ZB-OVDJE")}, {"datum_izrade", d(2026, 3, 3)}});
    // Both rows bear the key 0200000040 and the number TAMO-1, which no local document has.
    // Neither a key nor a number clashes, so the refusal can come only from the item's own
    // reference.
    const auto document = [](const char *kind, const QString &head, const QString &items) {
        const auto row = [&](const QString &inner, const char *level) {
            return PacketRow{true, QString::fromLatin1(kind), QStringLiteral("0200000040"), QStringLiteral("TAMO-1"),
                             QDate(2026, 3, 5), escapeInner(inner), QString::fromLatin1(level)};
        };
        return std::vector<PacketRow>{row(head, "Z"), row(items, "S")};
    };
    const QString invoiceHead = QStringLiteral("<blok><curoutdoclv1><uq_id>0200000040</uq_id><item_id>SPEDFAKT</item_id>"
                                               "<ozn_dok>TAMO-1</ozn_dok><datum_dok>2026-03-05</datum_dok></curoutdoclv1></blok>");
    // Shipments keep their number in zbirpos_id and their date in datum_izrade, where invoices
    // have ozn_dok and datum_dok.
    const QString shipmentHead = QStringLiteral("<blok><curoutdoclv1><uq_id>0200000040</uq_id><item_id>ZBPOS</item_id>"
                                                "<zbirpos_id>TAMO-1</zbirpos_id><datum_izrade>2026-03-05</datum_izrade>"
                                                "</curoutdoclv1></blok>");
    struct Case {
        const char *what;
        std::vector<PacketRow> rows;
    };
    // In both cases the item's key is new, 0200000041, and just its parent is wrong. In the
    // second, arg() fills both places of %1, so uq_iduzbpos and uq_idizbpos each name the local
    // shipment and neither names 0200000040.
    const Case cases[] = {
        {"an invoice line of a local invoice",
         document("SPEDFAKT", invoiceHead,
                  QStringLiteral("<blok><curoutdoclv2><uq_id>0200000041</uq_id><id_parent>%1</id_parent><sifra>TUĐA</sifra>"
                                 "</curoutdoclv2></blok>")
                      .arg(keyText(invoice)))},
        {"a consignment received and dispatched by a local shipment",
         document("ZBPOS", shipmentHead,
                  QStringLiteral("<blok><curoutdoclv2><uq_id>0200000041</uq_id><uq_iduzbpos>%1</uq_iduzbpos>"
                                 "<uq_idizbpos>%1</uq_idizbpos><id_pojpos>TUĐA</id_pojpos></curoutdoclv2></blok>")
                      .arg(keyText(shipment)))},
    };
    PacketImporter importer(conn, testTables());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedWithNothingWritten(importer, c.rows, {"TAMO-1", "nije stavka ovog dokumenta"});
    }
}

TEST_P(PacketGuard, TwoDocumentsUnderOneKeyRefuseBothAndTheOthersGoOn)
{
    // A-1 and A-2 are of different kinds but share the key 0200000010, each with a line of its
    // own. B-1 has another key and no line.
    std::vector<PacketRow> rows = invoiceRows(QStringLiteral("0200000010"), QStringLiteral("SPEDFAKT"), QStringLiteral("A-1"),
                                              QStringLiteral("0200000011"));
    for (const PacketRow &r : invoiceRows(QStringLiteral("0200000010"), QStringLiteral("SDEVFAKT"), QStringLiteral("A-2"),
                                          QStringLiteral("0200000012")))
        rows.push_back(r);
    for (const PacketRow &r : invoiceRows(QStringLiteral("0200000020"), QStringLiteral("SPEDFAKT"), QStringLiteral("B-1")))
        rows.push_back(r);
    PacketImporter importer(conn, testTables());
    importer.setRows(rows);
    const ImportReport report = importAll(importer);
    // One bad pair does not stop the import: B-1 is written although it comes after the two
    // refused ones.
    EXPECT_EQ(report.documents, 1);
    ASSERT_EQ(report.refused.size(), 2u) << report.message().toStdString();
    // The entries follow the order of the packet. first names the document, second gives the
    // reason, here with the shared key.
    EXPECT_TRUE(report.refused[0].first.contains(QStringLiteral("A-1")));
    EXPECT_TRUE(report.refused[1].first.contains(QStringLiteral("A-2")));
    EXPECT_TRUE(report.refused[0].second.contains(QStringLiteral("0200000010"))) << report.refused[0].second.toStdString();
    const QStringList headers = tableText(conn, QStringLiteral("tfakt_z"));
    // ASSERT, because headers[0] is read next and must exist.
    ASSERT_EQ(headers.size(), 1) << headers.join(u'\n').toStdString();
    EXPECT_TRUE(headers[0].contains(QStringLiteral("B-1")));
    // B-1 came without lines, so a row here could come only from one of the refused documents.
    EXPECT_TRUE(tableText(conn, QStringLiteral("tfakt_s")).isEmpty());
}

TEST_P(PacketGuard, APacketInAnotherCodePageOrWithATooLongTextIsNotTaken)
{
    seedDocuments(conn);
    // A real packet from the seeded documents. The variants below differ from it in one place
    // each, so the change made is what decides the result.
    const QByteArray good = writePacket(packetOf(conn));
    QTemporaryDir dir;
    // Writes the bytes to a file and loads it with a new importer, so rows of an earlier load
    // cannot count. Returns whether it loaded and how many rows the importer then holds.
    const auto load = [&](const QByteArray &bytes, QString *error) {
        const QString path = dir.filePath(QStringLiteral("paket.xml"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed before loading, so that the buffered bytes are in the file when the importer
        // opens it.
        f.close();
        PacketImporter importer(conn, testTables());
        const bool ok = importer.loadFile(path);
        *error = importer.error();
        return std::pair{ok, importer.rows().size()};
    };

    QByteArray koi8 = good;
    // The declaration alone changes and the bytes stay, so the refusal has to come from the
    // declared name.
    koi8.replace("encoding=\"Windows-1250\"", "encoding=\"KOI8-R\"");
    QByteArray lower = good;
    // Encoding names in XML do not depend on case, so this variant has to load like the original.
    lower.replace("encoding=\"Windows-1250\"", "encoding=\"windows-1250\"");
    QByteArray bare = good;
    // Without a declared encoding XML counts as UTF-8. The case depends on the seeded documents
    // having letters outside ASCII; plain ASCII bytes would parse.
    bare.replace(" encoding=\"Windows-1250\"", "");
    // One memo of 11 MB inside the packet.
    QByteArray huge = good;
    // Put in before the closing root tag, so the oversized text comes after all the good rows. Its
    // 11,000,000 characters are over the limit of 10,000,000 that the message states.
    huge.replace("</paket>", "<coutputdocdata><docdata><![CDATA[" + QByteArray(11 * 1000 * 1000, 'x') + "]]></docdata></coutputdocdata></paket>");

    struct Case {
        const char *what;
        // A reference, so the arrays above have to live as long as the cases do.
        const QByteArray &bytes;
        const char *named; ///< nullptr: the packet loads
    };
    const Case cases[] = {
        {"the format's declaration", good, nullptr},
        {"its name in small letters", lower, nullptr},
        {"another code page", koi8, "\"KOI8-R\""},
        {"no declaration: read as UTF-8, the Windows-1250 letters do not parse", bare, "Input is not proper UTF-8"},
        {"a text over 10 MB", huge, "10.000.000 znakova (10 MB)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto [ok, rows] = load(c.bytes, &error);
        if (!c.named) {
            EXPECT_TRUE(ok) << error.toStdString();
            // The number of packet rows the seeded documents give for March 2026; it changes when
            // seedDocuments changes.
            EXPECT_EQ(rows, 18u);
            continue;
        }
        EXPECT_FALSE(ok);
        // A refused file leaves no rows at all, even when the fault comes at its very end as in
        // the packet with the huge memo.
        EXPECT_EQ(rows, 0u);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
        // The general sentence stands in each refusal, next to the particular reason.
        EXPECT_TRUE(error.contains(QStringLiteral("nije paket podataka"))) << error.toStdString();
    }
}

TEST_P(PacketGuard, AnExportThatLeavesCharactersOutNamesTheDocumentsAndTheCount)
{
    Seeded s = seedDocuments(conn);
    // Three control characters: \x07, \x01 and \x02. XML 1.0 allows none below U+0020 except tab,
    // line feed and carriage return, not even as a reference.
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE tfakt_z SET napomena = ? WHERE uq_id = ?"),
                          {Value::memo(QStringLiteral("zvono\x07 i \x01\x02 kraj")), s.key["F-2"]}));
    // One more, \x0B. The literal is split because B is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zbpos_z SET prev_id = ? WHERE uq_id = ?"), {t("A\x0B" "B"), s.key["ZB-2"]}));
    PacketExporter exporter(conn, testTables());
    const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(docs.has_value());
    const auto rows = exporter.pack(*docs);
    ASSERT_TRUE(rows.has_value()) << exporter.error().toStdString();
    // The counts are 1 for ZB-2 and 3 for F-2, 4 together. ZB-2 comes first although F-2 was
    // changed first, so the note does not follow the order of the updates.
    EXPECT_EQ(exporter.leftOutNote(),
              QStringLiteral("Izostavljeno znakova koje paket ne može nositi (kontrolni znakovi): 4, u dokumentima: "
                             "ZBPOS ZB-2 (1), SDEVFAKT F-2 (3)."));
    // The packet is still whole and reads back without them.
    QString error;
    const auto back = readPacket(writePacket(*rows), &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    // Characters are left out of the texts, never rows of the packet.
    EXPECT_EQ(back->size(), rows->size());

    // Without a WHERE clause, so no control character remains in this field of any invoice; the
    // next statement does the same for the shipments.
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE tfakt_z SET napomena = 'čisto'")));
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE zbpos_z SET prev_id = 'čisto'")));
    // The documents found earlier are packed again. pack reads their records anew, so it sees the
    // updated texts.
    ASSERT_TRUE(exporter.pack(*docs).has_value());
    // The note belongs to the latest pack and must not keep what the one before it reported.
    EXPECT_TRUE(exporter.leftOutNote().isEmpty());
}

TEST_P(PacketGuard, AnInvoiceGoneAtTheSenderBeforeTheSaveLeavesItsLinesHere)
{
    // The invoice was taken in here earlier; at the sender it was deleted between the search and
    // the save, so its blocks hold no records. Its header stays here, and so do its lines and
    // totals: an item block without records writes nothing.
    const Value ours = addRow(conn, QStringLiteral("tfakt_z"),
                              {{"item_id", t("SPEDFAKT")}, {"ozn_dok", t("ISTI-1")}, {"datum_dok", d(2026, 3, 3)},
                               {"uk_iznfak", n(125)}});
    // The two lines add up to the header's total, 100 + 25 = 125, so losing a line would also show
    // in a recalculated total.
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", ours}, {"sifra", t("PRIJEVOZ")}, {"iznbp", n(100)}});
    addRow(conn, QStringLiteral("tfakt_s"), {{"id_parent", ours}, {"sifra", t("SKLADIŠTE")}, {"iznbp", n(25)}});
    const QString key = keyText(ours);
    const QString none = escapeInner(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<blok/>\n"));
    const auto row = [&](const char *level) {
        // Key, kind and number are those of the local invoice, so it counts as the same document
        // and is not refused, unlike the rows that name TAMO-1 under a local key.
        return PacketRow{true, QStringLiteral("SPEDFAKT"), key, QStringLiteral("ISTI-1"), QDate(2026, 3, 5), none,
                         QString::fromLatin1(level)};
    };
    const auto before = snapshot(conn);
    PacketImporter importer(conn, testTables());
    importer.setRows({row("Z"), row("S")});
    const ImportReport report = importAll(importer);
    EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();
    // Accepted, yet nothing written: empty blocks are no refusal and bring no records.
    EXPECT_EQ(report.records, 0) << report.message().toStdString();
    EXPECT_EQ(snapshot(conn), before) << "the invoice keeps its lines and its totals";
}
