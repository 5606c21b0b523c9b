// The export wizard's search and packing over the real shipment tables and invoice tables of the
// invoices' shape, on both engines.

#include "exchangefixture.h"

#include "exchange/packetexport.h"
#include "exchange/packetformat.h"
#include "exchange/tablerows.h"

#include <QFile>
#include <QTemporaryDir>

using namespace exchange;

namespace {

// Runs the exporter against a freshly seeded database and checks each stage in turn: the search
// that lists documents, the packing of ticked ones into rows, and the writing of the packet to
// disk. Each test seeds its own documents, then feeds what findAll returns to pack, so the order
// of the list carries through to the order of the blocks. Expected results are spelled out as
// short texts, which makes a wrong order fail as well as a missing document.
class PacketExport : public ExchangeDbTest {};

QStringList listed(const std::vector<ListedDoc> &docs)
{
    QStringList out;
    for (const ListedDoc &d : docs) out << d.doctypeid + QLatin1Char(' ') + d.ozn_dok + QLatin1Char(' ') + d.docdate.toString(u"dd.MM.yyyy");
    return out;
}

// Starts from the full initial list and only changes the ticks, so the kinds keep their list order
// whatever order the ids come in. An empty list of ids leaves every kind unticked.
std::vector<KindTick> only(std::initializer_list<const char *> ids)
{
    std::vector<KindTick> kinds = initialKindTicks();
    for (KindTick &k : kinds) {
        k.selected = false;
        for (const char *id : ids)
            if (k.doctypeid == QLatin1String(id)) k.selected = true;
    }
    return kinds;
}

} // namespace

TEST_P(PacketExport, PeriodTakesItsFirstAndLastDayAndKindsInListOrder)
{
    seedDocuments(conn);
    PacketExporter exporter(conn, testTables());
    const auto all = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(all.has_value()) << exporter.error().toStdString();
    // Kind order outranks date: ZB-2 of 31 March precedes PP-1 of 15 March. ZB-0, ZB-3 and F-4
    // fall a day outside and are absent. F-3 is stored with item_id AWBDEVFAKT but listed as
    // ADEVFAKT.
    EXPECT_EQ(listed(*all), (QStringList{"ZBPOS ZB-1 01.03.2026", "ZBPOS ZB-2 31.03.2026", "POJPOS PP-1 15.03.2026",
                                         "AWBPOS AW-1 15.03.2026", "SPEDFAKT F-1 01.03.2026", "SDEVFAKT F-2 31.03.2026",
                                         "ADEVFAKT F-3 10.03.2026"}));
    // Covers a period of a single day, where both bounds are the same date, and no ticked kind at
    // all, which must give an empty list rather than a failure.
    struct Case {
        std::vector<KindTick> kinds;
        QDate from, to;
        QStringList expected;
    } cases[] = {
        {only({"ZBPOS"}), QDate(2026, 3, 31), QDate(2026, 3, 31), {"ZBPOS ZB-2 31.03.2026"}},
        {only({"ZBPOS", "AWBFAKT"}), QDate(2026, 4, 1), QDate(2026, 4, 1), {"ZBPOS ZB-3 01.04.2026", "AWBFAKT F-4 01.04.2026"}},
        {only({"ADEVFAKT"}), QDate(2026, 1, 1), QDate(2026, 12, 31), {"ADEVFAKT F-3 10.03.2026"}},
        {only({}), QDate(2026, 1, 1), QDate(2026, 12, 31), {}},
    };
    for (const Case &c : cases) {
        const auto docs = exporter.findAll(c.kinds, c.from, c.to);
        ASSERT_TRUE(docs.has_value());
        EXPECT_EQ(listed(*docs), c.expected) << c.from.toString().toStdString();
    }
}

TEST_P(PacketExport, BlocksFollowEachDocumentAndUntickedDocumentsStayOut)
{
    Seeded s = seedDocuments(conn);
    PacketExporter exporter(conn, testTables());
    auto docs = *exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    docs[2].selected = false; // PP-1
    const auto rows = exporter.pack(docs);
    ASSERT_TRUE(rows.has_value()) << exporter.error().toStdString();
    QStringList shape;
    for (const PacketRow &r : *rows) {
        // The records sit escaped inside docdata, so they must be unescaped before their opening
        // tags can be counted.
        const auto inner = unescapeInner(r.docdata);
        shape << QStringLiteral("%1 %2 %3 %4").arg(r.doctypeid, r.ozn_dok, r.lv_id).arg(inner.count(QStringLiteral("<curoutdoclv")));
    }
    // Shipments give one Z block and two S blocks, one per link column: ZB-1 has two consignments
    // through uq_iduzbpos and one through uq_idizbpos. Invoices have a single S block. A block
    // without records is still written, with count 0.
    EXPECT_EQ(shape, (QStringList{"ZBPOS ZB-1 Z 1", "ZBPOS ZB-1 S 2", "ZBPOS ZB-1 S 1", "ZBPOS ZB-2 Z 1", "ZBPOS ZB-2 S 0",
                                  "ZBPOS ZB-2 S 0", "AWBPOS AW-1 Z 1", "AWBPOS AW-1 S 1", "AWBPOS AW-1 S 0",
                                  "SPEDFAKT F-1 Z 1", "SPEDFAKT F-1 S 2", "SDEVFAKT F-2 Z 1", "SDEVFAKT F-2 S 1",
                                  "ADEVFAKT F-3 Z 1", "ADEVFAKT F-3 S 0"}));
    EXPECT_EQ((*rows)[0].uq_id, keyText(s.key[QStringLiteral("ZB-1")]));
    const PacketCounts counts = countPacket(*rows);
    // Six documents are left without PP-1. Three shipments of three blocks and three invoices of
    // two make 15; the counts in the shape above add up to 13 records.
    EXPECT_EQ(counts.documents, 6);
    EXPECT_EQ(counts.blocks, 15);
    EXPECT_EQ(counts.records, 13);
    for (const PacketRow &r : *rows) EXPECT_FALSE(r.docdata.contains(u'<') || r.docdata.contains(u'>'));

    // The earlier window packs every listed document, ticked or not.
    const auto every = exporter.pack(docs, true);
    ASSERT_TRUE(every.has_value());
    EXPECT_EQ(countPacket(*every).documents, 7);
}

TEST_P(PacketExport, CancelStopsPackingAndASavedFileIsReplacedOnlyWhole)
{
    seedDocuments(conn);
    PacketExporter exporter(conn, testTables());
    const auto docs = *exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The callback returns false once done reaches 2, which must yield no rows at all, not a
    // partial packet.
    EXPECT_FALSE(exporter.pack(docs, false, [](int done, int) { return done < 2; }).has_value());
    EXPECT_TRUE(exporter.cancelled());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Paket s razmakom 'x'.xml"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stari");
    old.close();
    // Packs again with the exporter just cancelled, so a cancellation must not stick. The padding
    // lengthens the write so that the callback below can see done reach 3.
    const QByteArray bytes = writePacket(*exporter.pack(docs)) + QByteArray(300 * 1024, ' ');
    QString error;
    EXPECT_FALSE(writeFileSafely(path, bytes, [](int done, int) { return done < 3; }, &error));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("stari"));
    // Closed so that the same object can open the path again and read the replaced content.
    after.close();
    EXPECT_TRUE(writeFileSafely(path, bytes, {}, &error)) << error.toStdString();
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no side file is left";
    // The folder nema does not exist, so the write must fail and name the path in its message.
    EXPECT_FALSE(writeFileSafely(dir.filePath(QStringLiteral("nema/mape.xml")), bytes, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nema/mape.xml")));
}

DBTEST_ON_BOTH_ENGINES(PacketExport);
