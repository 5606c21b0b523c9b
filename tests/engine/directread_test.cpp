// Query results read straight through the SQLite and ODBC C APIs: long and non-ASCII texts
// come back whole, and over ODBC a statement without parameters (read directly) gives the
// same columns and values as the same statement with a parameter (read through Qt SQL); rows
// scanned one by one give each cell's text and number; dates come back as they were written.

#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/schema.h"

#include <gtest/gtest.h>

using engine::Type;
using engine::Value;

namespace {

// The tests start with two records in roba: one with all fields filled, and one that has, beside
// its key, nulls and an empty date. The second shows how missing values are read.
class DirectReadTest : public dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would run on a connection that did not open.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE roba\nuq_id I NOT NULL\nnaziv C(40)\ncijena N(12,2)\n"
                                                           "iznos Y\ndatum D\nvrijeme T\naktivan L\nopis M\nKEY uq_id\n"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        const QString insert = QStringLiteral("INSERT INTO roba (uq_id, naziv, cijena, iznos, datum, vrijeme, aktivan, opis) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        ASSERT_TRUE(conn.exec(insert, {Value::integer(1), Value::text(kName), Value::number(1234.5, 2), Value::currency(0.1234),
                                       Value::date(QDate(2024, 12, 31)),
                                       Value::dateTime(engine::makeDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                                       Value::logical(true), Value::memo(longText())}))
            << conn.lastError().toStdString();
        ASSERT_TRUE(conn.exec(insert, {Value::integer(2), Value::null(Type::Character), Value::null(Type::Numeric),
                                       Value::null(Type::Currency), Value::date(QDate()), Value::null(Type::DateTime),
                                       Value::null(Type::Logical), Value::null(Type::Memo)}))
            << conn.lastError().toStdString();
    }

    // The 700 lines add up to 11090 characters: 13 fixed ones a line plus one to three digits, so
    // 140 + 1350 + 9600. The ten accented letters of a line take two bytes each in UTF-8, which
    // makes 18090 bytes, so a read that confuses characters with bytes, or stops at a smaller
    // buffer, shows up.
    static QString longText()
    {
        QString s;
        for (int i = 0; i < 700; ++i) s += QStringLiteral("čćžšđ ČĆŽŠĐ %1\n").arg(i);
        return s;
    }

    const QString kName = QStringLiteral("Čaša za vodu, šljiva, žlica đ");
};

TEST_P(DirectReadTest, LongAndNonAsciiTextsComeBackWhole)
{
    const auto rs = conn.query(QStringLiteral("SELECT naziv, opis, naziv || '!' AS oznaka FROM roba ORDER BY uq_id"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 2u);
    EXPECT_EQ(rs->rows[0][0].toText(), kName.leftJustified(40));
    EXPECT_EQ(rs->rows[0][1].toText(), longText());
    EXPECT_GT(longText().size(), 10000);
    // The blanks removed here come after the '!'. Blanks between the name and the '!' would stay
    // and fail the comparison.
    EXPECT_EQ(engine::rtrim(rs->rows[0][2].toText()), kName + QLatin1Char('!'));
    // The NULL stored in a C(40) field reads as 40 blanks, while the NULL memo on the next line
    // reads as empty text.
    EXPECT_EQ(rs->rows[1][0].toText(), QString(40, QLatin1Char(' ')));
    EXPECT_EQ(rs->rows[1][1].toText(), QString());
}

TEST_P(DirectReadTest, WithAndWithoutParametersTheResultIsTheSame)
{
    const QString select = QStringLiteral(
        "SELECT r.*, cijena * 2 AS dvostruko, CAST(uq_id AS INTEGER) + 1 AS sljedeci, naziv || '-' AS crtica "
        "FROM roba r WHERE uq_id > %1 ORDER BY uq_id");
    // The literal 0 here and the bound 0 below select the same two records, so a difference
    // between the results can come from the way they are read.
    const auto direct = conn.query(select.arg(QStringLiteral("0")));
    ASSERT_TRUE(direct.has_value()) << conn.lastError().toStdString();
    const auto bound = conn.query(select.arg(QStringLiteral("?")), {Value::integer(0)});
    ASSERT_TRUE(bound.has_value()) << conn.lastError().toStdString();

    // The loops below index both results by the direct one's sizes, so unequal counts must stop
    // the test here.
    ASSERT_EQ(direct->fields.size(), bound->fields.size());
    for (std::size_t i = 0; i < direct->fields.size(); ++i)
        EXPECT_EQ(direct->fields[i].declaration(), bound->fields[i].declaration()) << i;
    ASSERT_EQ(direct->rows.size(), 2u);
    ASSERT_EQ(bound->rows.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t i = 0; i < direct->fields.size(); ++i)
            EXPECT_EQ(direct->rows[r][i], bound->rows[r][i]) << "row " << r << ", column " << i;

    // r.* supplies columns 0 to 7 in the table's order, so the computed ones start at 8: dvostruko
    // is 1234.5 * 2 = 2469 and sljedeci is 1 + 1 = 2.
    const auto &row = direct->rows[0];
    EXPECT_EQ(row[2], Value::number(1234.5, 2));
    EXPECT_EQ(row[3], Value::currency(0.1234));
    EXPECT_EQ(row[5], Value::dateTime(engine::makeDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))));
    EXPECT_EQ(row[6], Value::logical(true));
    EXPECT_DOUBLE_EQ(row[8].toNumber(), 2469);
    EXPECT_EQ(row[9].toInteger(), 2);
}

TEST_P(DirectReadTest, DatesAndDateTimesComeBackAsWritten)
{
    // Bound as parameters (on SQLite written as ISO texts), read back through a query.
    struct Case {
        QDate date;
        QTime time;
        const char *text; ///< the date-time as SQLite stores it
    };
    // The texts show the stored form: the year has four digits even for year 1, and a fraction of
    // three digits is written when the milliseconds are not zero, so 7 becomes .007 and 0 adds
    // nothing.
    const Case cases[] = {
        {QDate(2024, 2, 29), QTime(0, 0, 0), "2024-02-29 00:00:00"},
        {QDate(2026, 12, 31), QTime(23, 59, 59, 7), "2026-12-31 23:59:59.007"},
        {QDate(1999, 1, 2), QTime(9, 5, 3, 120), "1999-01-02 09:05:03.120"},
        {QDate(1, 1, 1), QTime(1, 2, 3), "0001-01-01 01:02:03"},
        {QDate(9999, 12, 31), QTime(12, 0, 0, 999), "9999-12-31 12:00:00.999"},
    };
    const QString insert = QStringLiteral("INSERT INTO roba (uq_id, datum, vrijeme) VALUES (?, ?, ?)");
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The ids run from 11 to 15, clear of records 1 and 2 from SetUp.
        ++id;
        ASSERT_TRUE(conn.exec(insert, {Value::integer(id), Value::date(c.date), Value::dateTime(engine::makeDateTime(c.date, c.time))}))
            << conn.lastError().toStdString();
        const auto rs = conn.query(QStringLiteral("SELECT datum, vrijeme FROM roba WHERE uq_id = ?"), {Value::integer(id)});
        ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        ASSERT_EQ(rs->rows.size(), 1u);
        EXPECT_EQ(rs->rows[0][0].toDate(), c.date);
        EXPECT_EQ(rs->rows[0][1].toDateTime(), engine::makeDateTime(c.date, c.time));
        // The round trip alone would pass if writing and reading shared the same mistake, so on
        // SQLite the stored text is checked too.
        if (isSqlite()) {
            QByteArray date, dateTime;
            ASSERT_TRUE(conn.scanRows(QStringLiteral("SELECT datum, vrijeme FROM roba WHERE uq_id = ?"), {Value::integer(id)},
                                      [&](const engine::ScannedRow &r) {
                                          date = r.utf8(0).toByteArray();
                                          dateTime = r.utf8(1).toByteArray();
                                      }))
                << conn.lastError().toStdString();
            EXPECT_EQ(date, QByteArray(c.text).left(10));
            EXPECT_EQ(dateTime, QByteArray(c.text));
        }
    }
}

TEST_P(DirectReadTest, ScannedRowsGiveEachCellAsTheQueryReadsIt)
{
    struct Row {
        qint64 id, price;
        double amount;
        QByteArray name, note;
    };
    std::vector<Row> rows;
    // Clearing first lets the checks below tell that a call handed over no rows, since none can
    // remain from an earlier one.
    const auto scan = [&](const QString &sql, const std::vector<Value> &params) {
        rows.clear();
        return conn.scanRows(sql, params, [&](const engine::ScannedRow &r) {
            // Trailing blanks are cut so that padded and unpadded texts of the C(40) field compare
            // alike.
            QByteArray name = r.utf8(1).toByteArray();
            while (name.endsWith(' ')) name.chop(1);
            rows.push_back({r.integer(0), r.integer(2), r.number(2), name, r.utf8(3).toByteArray()});
        });
    };
    // Twice: the kept statement is handed back whole after the first read.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(scan(QStringLiteral("SELECT uq_id, naziv, cijena, opis FROM roba WHERE uq_id >= ? ORDER BY uq_id"), {Value::integer(1)}))
            << conn.lastError().toStdString();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].id, 1);
        EXPECT_EQ(QString::fromUtf8(rows[0].name), kName);
        // The half goes up to 1235; rounding halves to even would give 1234.
        EXPECT_EQ(rows[0].price, 1235); // 1234.50 rounded
        EXPECT_EQ(rows[0].amount, 1234.5);
        EXPECT_EQ(QString::fromUtf8(rows[0].note), longText());
        // NULLs: no text, no number.
        EXPECT_EQ(rows[1].id, 2);
        EXPECT_TRUE(rows[1].name.isEmpty());
        // NULL reads as 0 here, the same as a stored 0, so a caller cannot tell the two apart by
        // the number.
        EXPECT_EQ(rows[1].price, 0);
        EXPECT_EQ(rows[1].amount, 0.0);
        EXPECT_TRUE(rows[1].note.isEmpty());
    }
    // No match is still a success: the call returns true and hands over no rows.
    ASSERT_TRUE(scan(QStringLiteral("SELECT uq_id, naziv, cijena, opis FROM roba WHERE uq_id > ?"), {Value::integer(2)}));
    EXPECT_TRUE(rows.empty());
    // A query that fails answers false with the database's error and hands no row.
    EXPECT_FALSE(scan(QStringLiteral("SELECT uq_id, naziv, cijena, opis FROM nema_je"), {}));
    EXPECT_FALSE(conn.lastError().isEmpty());
    EXPECT_TRUE(rows.empty());
    // The connection goes on reading as before.
    const auto rs = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM roba"));
    ASSERT_TRUE(rs.has_value());
    EXPECT_EQ(rs->rows[0][0].toInteger(), 2);
}

// Without this line the TEST_P cases above would have no engine to run on.
DBTEST_ON_BOTH_ENGINES(DirectReadTest);

} // namespace
