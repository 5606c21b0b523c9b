// The invoices of the application's own tables `faktura_z` and `faktura_s` carried from a
// SQLite database into PostgreSQL (through ODBC) by the packet file: every row equal, and a
// second import that brings the invoice's lines back to the packet's.

#include "exchangefixture.h"

#include "exchange/packetexport.h"
#include "exchange/packetformat.h"
#include "exchange/packetimport.h"
#include "exchange/tablerows.h"

#include <QTemporaryDir>

using namespace exchange;
using engine::Value;

// A plain TEST, as the pair of engines is fixed: SQLite sends and PostgreSQL receives. Data goes
// through a real file, so the packet's writing and reading are covered along with export and
// import.
TEST(PacketRealInvoices, InvoicesTravelWholeFromSqliteIntoPostgres)
{
    dbtest::TestDatabase sqliteDb("sqlite"), postgresDb("odbc");
    // Declared after the databases, so the connections are destroyed before them.
    engine::Connection source, target;
    ASSERT_TRUE(sqliteDb.open(source)) << sqliteDb.error().toStdString();
    ASSERT_TRUE(postgresDb.open(target)) << postgresDb.error().toStdString();
    QString error;
    for (engine::Connection *c : {&source, &target}) ASSERT_TRUE(prepareExchangeSchema(*c, &error)) << error.toStdString();

    // Adds an invoice header with a null date, awkward text, a memo and fractional amounts, the
    // values most likely to change between two engines, and returns its key.
    const auto invoice = [&](const char *kind, const char *number, Value date) {
        return addRow(source, QStringLiteral("faktura_z"),
                      {{"item_id", t(kind)}, {"ozn_dok", t(number)}, {"datum_dok", date}, {"datum_val", Value::null(engine::Type::Date)},
                       {"id_kupca", Value::text(trickyText())}, {"tx_kupca", Value::memo(trickyMemo())}, {"nid_val", t("191")},
                       {"cid_val", t("HRK")}, {"tecaj", n(7.5345)}, {"uk_iznbp", n(30.75)}, {"uk_iznfak", n(38.44)}});
    };
    const Value r1 = invoice("SPEDFAKT", "R-1", d(2026, 3, 1));
    invoice("AWBDEVFAKT", "R-2", d(2026, 3, 31)); // without lines
    invoice("SDEVFAKT", "R-3", d(2026, 4, 1));    // the day after the period
    // The amounts grow with i so that the lines differ: the second holds 20.5, 5.12 and 25.62. The
    // net amounts add up to the header's 30.75.
    for (int i = 1; i <= 2; ++i)
        addRow(source, QStringLiteral("faktura_s"),
               {{"id_parent", r1}, {"sifra", Value::text(QStringLiteral("USL%1").arg(i))}, {"tekst", Value::text(trickyText())},
                {"tx_porosl", Value::memo(trickyMemo())}, {"por_stopa", n(25)}, {"iznbp", n(10.25 * i)}, {"iznpor", n(2.56 * i)},
                {"iznos", n(12.81 * i)}});

    PacketExporter exporter(source); // the application's own tables
    const auto docs = exporter.findAll(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(docs.has_value()) << exporter.error().toStdString();
    // R-1 and R-2 lie on the first and last day and both count; R-3 falls one day outside.
    ASSERT_EQ(docs->size(), 2u);
    const auto rows = exporter.pack(*docs);
    ASSERT_TRUE(rows.has_value()) << exporter.error().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fakture.xml"));
    ASSERT_TRUE(writeFileSafely(path, writePacket(*rows), {}, &error)) << error.toStdString();

    PacketImporter importer(target);
    ASSERT_TRUE(importer.loadFile(path)) << importer.error().toStdString();
    const auto listed = importer.list(initialKindTicks(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ImportReport report = importer.importDocuments(listed);
    EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();
    EXPECT_EQ(report.documents, 2);

    QStringList expectedHeaders = tableText(source, QStringLiteral("faktura_z"));
    // Relies on the rows being in key order, where R-3, added last, comes last.
    expectedHeaders.removeLast(); // R-3 was outside the period
    EXPECT_EQ(tableText(target, QStringLiteral("faktura_z")), expectedHeaders);
    EXPECT_EQ(tableText(target, QStringLiteral("faktura_s")), tableText(source, QStringLiteral("faktura_s")));

    // Lines changed at the receiving office go back to the packet's on a second import.
    const QStringList lines = tableText(target, QStringLiteral("faktura_s"));
    // The source's key is valid as a parent here because the import keeps keys as they are.
    addRow(target, QStringLiteral("faktura_s"), {{"id_parent", r1}, {"sifra", t("LOKALNA")}});
    ASSERT_TRUE(target.exec(QStringLiteral("UPDATE faktura_s SET iznos = 1 WHERE sifra = 'USL1'")));
    // The same listing is imported again. It has to remove LOKALNA and set the amount of USL1 back
    // from 1 to 12.81.
    report = importer.importDocuments(listed);
    EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();
    EXPECT_EQ(tableText(target, QStringLiteral("faktura_s")), lines);
    const auto next = target.drawKey(QStringLiteral("faktura_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(next.has_value());
    // Neither database was given a prefix of its own, so the keys taken in belong to the range the
    // target draws from.
    EXPECT_GT(next->toText(), keyText(r1)) << "the receiving database's own keys follow the ones taken in";
    // PostgreSQL does not drop a database while a session is connected to it, so the connection is
    // closed first.
    target.close();
    postgresDb.drop();
}
