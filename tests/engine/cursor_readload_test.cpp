// Rows read from a database go into a cursor in their fields' form: the columns the reader has
// fitted already are taken as they are only where the cursor's field is the one they were read
// as; a cursor of other widths fits every value again.

#include "dbtestsupport.h"

#include "engine/cursor.h"
#include "engine/schema.h"

#include <gtest/gtest.h>

using engine::Type;
using engine::Value;

namespace {

class CursorReadLoadTest : public dbtest::EngineTest {};

TEST_P(CursorReadLoadTest, ReadRowsTakeTheFormOfTheCursorsFieldsWhateverWidthTheyWereReadAt)
{
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE sif\nuq_id I NOT NULL\nsifra C(4)\ndatum D\naktivan L\nKEY uq_id\n"),
                                     &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // Plain letters short and as wide as the column, a character outside the basic plane (two
    // code units, one character), letters beyond ASCII, and a NULL.
    const std::optional<QString> stored[] = {QStringLiteral("AB"), QStringLiteral("ABCD"), QString::fromUtf8("\xF0\x9F\x98\x80" "ab"),
                                             QString::fromUtf8("Čžš"), std::nullopt};
    for (std::size_t i = 0; i < std::size(stored); ++i)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO sif (uq_id, sifra, datum, aktivan) VALUES (?, ?, ?, ?)"),
                              {Value::integer(qint64(i) + 1), stored[i] ? Value::text(*stored[i]) : Value::null(Type::Character),
                               Value::date(QDate(2024, 3, int(i) + 1)), Value::logical(i % 2 == 0)}))
            << conn.lastError().toStdString();

    const struct {
        int width;
        const char *expected[5];
    } cases[] = {
        {4, {"AB  ", "ABCD", "\xF0\x9F\x98\x80" "ab ", "Čžš ", "    "}},
        {2, {"AB", "AB", "\xF0\x9F\x98\x80" "a", "Čž", "  "}},
        {6, {"AB    ", "ABCD  ", "\xF0\x9F\x98\x80" "ab   ", "Čžš   ", "      "}},
    };
    for (const auto &c : cases) {
        auto rs = conn.query(QStringLiteral("SELECT sifra, datum, aktivan FROM sif ORDER BY uq_id"));
        ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        auto fields = rs->fields;
        ASSERT_EQ(fields.size(), 3u);
        fields[0].width = c.width;
        engine::Cursor cursor(QStringLiteral("sif"), fields);
        ASSERT_TRUE(cursor.loadRows(std::move(rs->rows), rs->fields, rs->fitted, &error)) << c.width << ": " << error.toStdString();
        ASSERT_EQ(cursor.recordCount(), int(std::size(stored))) << c.width;
        for (int r = 1; r <= cursor.recordCount(); ++r) {
            const Value &v = cursor.valueAt(r, 0);
            EXPECT_EQ(v.type(), Type::Character) << "C(" << c.width << ") row " << r;
            EXPECT_EQ(v.toText(), QString::fromUtf8(c.expected[r - 1])) << "C(" << c.width << ") row " << r;
            EXPECT_EQ(cursor.valueAt(r, 1).toDate(), QDate(2024, 3, r)) << "C(" << c.width << ") row " << r;
            EXPECT_EQ(cursor.valueAt(r, 2).toBool(), r % 2 == 1) << "C(" << c.width << ") row " << r;
        }
    }
}

TEST_P(CursorReadLoadTest, ReadNumbersTakeTheirFieldsDecimalsAndANumberTooWideRefusesTheLoad)
{
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE kol\nuq_id I NOT NULL\niznos N(8,2)\nkomada I\nKEY uq_id\n"), &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // Written as another program writes them: SQLite keeps the third decimal of 1.005, PostgreSQL
    // rounds it at the store; both read it as 1,01 in N(8,2), and a field of three decimals shows
    // what each holds.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO kol (uq_id, iznos, komada) VALUES (1, 10.5, 3), (2, 1.005, 7), "
                                         "(3, 12345.67, -2), (4, NULL, NULL)")))
        << conn.lastError().toStdString();

    const struct {
        int width, decimals;
        bool loads;
        double expected[4];
    } cases[] = {
        {8, 2, true, {10.5, 1.01, 12345.67, 0}},
        {8, 1, true, {10.5, 1.0, 12345.7, 0}},
        {9, 3, true, {10.5, -1, 12345.67, 0}}, // -1: 1.005 as stored, to three decimals
        {8, 0, true, {11, 1, 12346, 0}},
        {6, 2, false, {}},
    };
    for (const auto &c : cases) {
        auto rs = conn.query(QStringLiteral("SELECT iznos, komada FROM kol ORDER BY uq_id"));
        ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        auto fields = rs->fields;
        ASSERT_EQ(fields.size(), 2u);
        fields[0].width = c.width;
        fields[0].decimals = c.decimals;
        engine::Cursor cursor(QStringLiteral("kol"), fields);
        const std::string name = "N(" + std::to_string(c.width) + "," + std::to_string(c.decimals) + ")";
        ASSERT_EQ(cursor.loadRows(std::move(rs->rows), rs->fields, rs->fitted, &error), c.loads) << name << ": " << error.toStdString();
        if (!c.loads) {
            EXPECT_EQ(cursor.recordCount(), 0) << name;
            continue;
        }
        ASSERT_EQ(cursor.recordCount(), 4) << name;
        const int komada[] = {3, 7, -2, 0};
        for (int r = 1; r <= 4; ++r) {
            const Value &v = cursor.valueAt(r, 0);
            EXPECT_EQ(v.type(), Type::Numeric) << name << " row " << r;
            EXPECT_EQ(v.decimals(), c.decimals) << name << " row " << r;
            const double expected = c.expected[r - 1] == -1 ? (isSqlite() ? 1.005 : 1.01) : c.expected[r - 1];
            EXPECT_DOUBLE_EQ(v.toNumber(), expected) << name << " row " << r;
            EXPECT_EQ(cursor.valueAt(r, 1).toInteger(), komada[r - 1]) << name << " row " << r;
        }
    }
}

} // namespace

DBTEST_ON_BOTH_ENGINES(CursorReadLoadTest);
