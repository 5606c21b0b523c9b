// Transport rows and consignments of a database made before their keys were branch keys, brought
// up to date on both engines: every integer key and link becomes the database's prefix and the
// zero-padded number, links of 0 become blank, keys go on from there, and a number too wide for
// the key stops the change with nothing changed.

#include "../engine/dbtestsupport.h"

#include "engine/schema.h"

#include <QStringList>

namespace {

using engine::Value;

/// The last version before the shipment keys became branch keys.
constexpr int kBeforeBranchKeys = 14;

class ShipmentKeysMigration : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(full.loadFolder(QStringLiteral(NCTS_SOURCE_DIR "/data/schema"), &error)) << error.toStdString();
        engine::Schema older;
        for (const engine::SchemaChange &c : full.changes()) {
            if (c.version <= kBeforeBranchKeys) {
                ASSERT_TRUE(older.addChange(c, &error)) << error.toStdString();
            }
        }
        ASSERT_TRUE(older.migrate(conn, &error)) << error.toStdString();
        ASSERT_EQ(engine::Schema::storedVersion(conn), kBeforeBranchKeys);
        ASSERT_TRUE(conn.setBranchPrefix(QStringLiteral("07"))) << conn.lastError().toStdString();
    }

    void run(const QString &sql)
    {
        ASSERT_TRUE(conn.exec(sql)) << sql.toStdString() << ": " << conn.lastError().toStdString();
    }

    /// The rows of a query as texts "a|b|…", values without trailing blanks, NULL as "null".
    QStringList rows(const QString &sql)
    {
        const auto rs = conn.query(sql, {}, engine::NullReading::AsNull);
        EXPECT_TRUE(rs.has_value()) << sql.toStdString() << ": " << conn.lastError().toStdString();
        QStringList out;
        if (!rs) return out;
        for (const auto &row : rs->rows) {
            QStringList cells;
            for (const Value &v : row) cells << (v.isNull() ? QStringLiteral("null") : engine::valueText(v).trimmed());
            out << cells.join(u'|');
        }
        return out;
    }

    engine::Schema full;
};

TEST_P(ShipmentKeysMigration, IntegerKeysAndLinksBecomeThisDatabasesBranchKeys)
{
    run(QStringLiteral("INSERT INTO zbpos_z (uq_id, item_id, pozicija) VALUES (1, 'ZBPOS', 'A'), (2, 'POJPOS', 'B'), "
                       "(123, 'ZBPOS', 'C')"));
    run(QStringLiteral("INSERT INTO pojpos_z (uq_id, uq_iduzbpos, uq_idizbpos, id_pojpos) VALUES "
                       "(1, 1, 0, 'P-1'), (2, 2, 123, 'P-2'), (3, NULL, NULL, 'P-3'), (10, 123, 1, 'P-10')"));

    QString error;
    ASSERT_TRUE(full.migrate(conn, &error)) << error.toStdString();
    EXPECT_GT(engine::Schema::storedVersion(conn).value_or(0), kBeforeBranchKeys);

    // Keys in the new form keep the rows' order (10 after 3, not between 1 and 2).
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id, pozicija FROM zbpos_z ORDER BY uq_id")),
              (QStringList{"0700000001|A", "0700000002|B", "0700000123|C"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id, uq_iduzbpos, uq_idizbpos FROM pojpos_z ORDER BY uq_id")),
              (QStringList{"0700000001|0700000001|", "0700000002|0700000002|0700000123", "0700000003|null|null",
                           "0700000010|0700000123|0700000001"}));
    // Every link still finds its transport row.
    EXPECT_EQ(rows(QStringLiteral("SELECT p.id_pojpos, z.pozicija FROM pojpos_z p, zbpos_z z WHERE z.uq_id = p.uq_idizbpos "
                                  "ORDER BY p.uq_id")),
              (QStringList{"P-2|C", "P-10|A"}));

    // The catalogue and the key source know the new types.
    for (const char *table : {"zbpos_z", "pojpos_z"}) {
        const auto columns = conn.tableColumns(QString::fromLatin1(table));
        ASSERT_TRUE(columns.has_value());
        for (const engine::FieldDef &f : *columns)
            if (f.name.startsWith(QLatin1String("uq_id")) && f.name != QLatin1String("uq_idschobr")) {
                EXPECT_EQ(f.type, engine::Type::Character) << table << "." << f.name.toStdString();
                EXPECT_EQ(f.width, 10) << table << "." << f.name.toStdString();
            }
        EXPECT_TRUE(conn.isBranchKey(QString::fromLatin1(table), QStringLiteral("uq_id"))) << table;
    }
    const auto nextHeader = conn.drawKey(QStringLiteral("zbpos_z"), QStringLiteral("uq_id"));
    const auto nextConsignment = conn.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id"));
    ASSERT_TRUE(nextHeader && nextConsignment) << conn.lastError().toStdString();
    EXPECT_EQ(nextHeader->toText(), QStringLiteral("0700000124"));
    EXPECT_EQ(nextConsignment->toText(), QStringLiteral("0700000011"));

    // The key is still the table's key, and the links' indexes are still there.
    EXPECT_FALSE(conn.exec(QStringLiteral("INSERT INTO zbpos_z (uq_id) VALUES ('0700000001')"))) << "a key twice";
    QStringList indexed;
    for (const engine::TableIndex &ix : conn.tableIndexes(QStringLiteral("pojpos_z")).value_or(std::vector<engine::TableIndex>{}))
        indexed << ix.fields.join(u',');
    EXPECT_TRUE(indexed.contains(QStringLiteral("uq_iduzbpos"))) << indexed.join(u' ').toStdString();
    EXPECT_TRUE(indexed.contains(QStringLiteral("uq_idizbpos"))) << indexed.join(u' ').toStdString();
    EXPECT_TRUE(indexed.contains(QStringLiteral("id_pojpos"))) << indexed.join(u' ').toStdString();
}

TEST_P(ShipmentKeysMigration, AKeyTooWideForTheBranchKeyStopsTheChangeWithNothingChanged)
{
    run(QStringLiteral("INSERT INTO zbpos_z (uq_id, pozicija) VALUES (7, 'A'), (123456789, 'B')"));
    run(QStringLiteral("INSERT INTO pojpos_z (uq_id, uq_iduzbpos) VALUES (1, 7)"));
    QString error;
    EXPECT_FALSE(full.migrate(conn, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("zbpos_z.uq_id"))) << error.toStdString();
    EXPECT_EQ(engine::Schema::storedVersion(conn), kBeforeBranchKeys);
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id, pozicija FROM zbpos_z ORDER BY uq_id")), (QStringList{"7|A", "123456789|B"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id, uq_iduzbpos FROM pojpos_z")), (QStringList{"1|7"}));
    EXPECT_FALSE(conn.isBranchKey(QStringLiteral("zbpos_z"), QStringLiteral("uq_id")));
}

TEST(ShipmentKeysSchemaText, ChangeLinesAreCheckedWhereTheyAreRead)
{
    struct Case {
        const char *text;
        bool ok;
    };
    const std::vector<Case> cases{
        {"ALTER t\nCHANGE uq_id K(10)\nCHANGE link C(10) LINK", true},
        {"ALTER t\nchange uq_id k(10)", true},
        {"TABLE t\nuq_id I\nCHANGE uq_id K(10)", false},     // only where a table is altered
        {"ALTER t\nCHANGE link C(10)", false},               // a text field is a link or nothing
        {"ALTER t\nCHANGE uq_id K(10) LINK", false},         // a key is no link
        {"ALTER t\nCHANGE uq_id K(2)", false},               // no room for a number after the prefix
        {"ALTER t\nCHANGE a K(10)\nCHANGE b K(10)", false},  // two branch keys
        {"ALTER t\nCHANGE a C(10) LINK\nCHANGE a C(12) LINK", false},
        {"ALTER t\nCHANGE a N(10)", false},
    };
    for (const Case &c : cases) {
        QString error;
        const auto change = engine::Schema::parseChange(15, QString::fromLatin1(c.text), &error);
        EXPECT_EQ(change.has_value(), c.ok) << c.text << ": " << error.toStdString();
    }
    const auto parsed = engine::Schema::parseChange(15, QStringLiteral("ALTER t\nCHANGE uq_id K(10)\nCHANGE link C(12) LINK"));
    ASSERT_TRUE(parsed && parsed->alters.size() == 1 && parsed->alters[0].changed.size() == 2);
    EXPECT_TRUE(parsed->alters[0].changed[0].branchKey);
    EXPECT_FALSE(parsed->alters[0].changed[1].branchKey);
    EXPECT_EQ(parsed->alters[0].changed[1].field.width, 12);
}

} // namespace

DBTEST_ON_BOTH_ENGINES(ShipmentKeysMigration);
