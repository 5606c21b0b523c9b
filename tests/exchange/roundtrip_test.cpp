// A period of every kind exported from a SQLite database into an empty PostgreSQL database
// (through ODBC) and back into an empty SQLite database: every row arrives equal, through the
// packet file's bytes.

#include "exchangefixture.h"

#include "exchange/packetexport.h"
#include "exchange/packetformat.h"
#include "exchange/packetimport.h"

#include <QTemporaryDir>

using namespace exchange;

namespace {

/// Exports every document of every kind from `from` into a packet file and imports it into `to`.
void carry(engine::Connection &from, engine::Connection &to, const QString &path)
{
    PacketExporter exporter(from, testTables());
    const auto docs = exporter.findAll(initialKindTicks(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    ASSERT_TRUE(docs.has_value()) << exporter.error().toStdString();
    const auto rows = exporter.pack(*docs);
    ASSERT_TRUE(rows.has_value()) << exporter.error().toStdString();
    QString error;
    ASSERT_TRUE(writeFileSafely(path, writePacket(*rows), {}, &error)) << error.toStdString();

    PacketImporter importer(to, testTables());
    ASSERT_TRUE(importer.loadFile(path)) << importer.error().toStdString();
    const auto period = importer.period();
    ASSERT_TRUE(period.has_value());
    const ImportReport report = importer.importDocuments(importer.list(initialKindTicks(), period->first, period->second));
    EXPECT_TRUE(report.refused.empty()) << report.message().toStdString();
    EXPECT_EQ(report.documents, int(docs->size()));
}

} // namespace

TEST(PacketRoundTrip, SqliteToPostgresAndBackKeepsEveryRow)
{
    dbtest::TestDatabase sqliteDb("sqlite"), postgresDb("odbc"), backDb("sqlite");
    engine::Connection source, postgres, back;
    ASSERT_TRUE(sqliteDb.open(source)) << sqliteDb.error().toStdString();
    ASSERT_TRUE(postgresDb.open(postgres)) << postgresDb.error().toStdString();
    ASSERT_TRUE(backDb.open(back)) << backDb.error().toStdString();
    QString error;
    for (engine::Connection *c : {&source, &postgres, &back}) ASSERT_TRUE(prepareExchangeSchema(*c, &error)) << error.toStdString();
    seedDocuments(source);

    QTemporaryDir dir;
    carry(source, postgres, dir.filePath(QStringLiteral("tamo.xml")));
    carry(postgres, back, dir.filePath(QStringLiteral("natrag.xml")));
    for (const char *table : {"zbpos_z", "pojpos_z", "tfakt_z", "tfakt_s"}) {
        const QString name = QString::fromLatin1(table);
        const QStringList original = tableText(source, name);
        EXPECT_EQ(original.size(), name == QLatin1String("zbpos_z") ? 6 : name == QLatin1String("pojpos_z") ? 5 : 4) << table;
        EXPECT_EQ(tableText(postgres, name), original) << table;
        EXPECT_EQ(tableText(back, name), original) << table;
    }
    // The memos came through whole: line ends, references and the CDATA end marker.
    const auto memo = back.query(QStringLiteral("SELECT opirobe FROM pojpos_z ORDER BY uq_id"));
    ASSERT_TRUE(memo && !memo->rows.empty());
    EXPECT_EQ(memo->rows[0][0].toText(), trickyMemo());
    postgres.close();
    postgresDb.drop();
}
