/*
 * Exercises the database connection from end to end: migrating a schema, typing results from the
 * column catalogue, binding parameters, nesting transactions, drawing keys and building indexes.
 * The fixture tests migrate a small schema themselves, write through conn and read the rows back,
 * often looking at the stored form with SQL functions as well. Tests that need SQLite behaviour
 * open their own files in a temporary folder, where statement reuse, changed tables and closing
 * can be checked. The last tests handle text alone: connection strings and schema changes, where a
 * refusal is recognised by a fragment of its message. Within a test the order of steps matters,
 * because later expectations count on rows, keys and versions left by earlier ones.
 */
#include "dbtestsupport.h"

#include "engine/connection.h"
#include "engine/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using engine::Connection;
using engine::Dialect;
using engine::FieldDef;
using engine::NullReading;
using engine::Schema;
using engine::Type;
using engine::Value;

namespace {

// The valuta table has one field for each type the tests read back. Fields accept NULL unless NOT
// NULL is written, and the unique index on sifra serves the tests of refused rows.
const char *kValutaSchema = R"(# currencies
TABLE valuta
uq_id I NOT NULL
sifra C(3) NOT NULL
naziv C(40)
tecaj N(12,6)
iznos Y
datum D
vrijeme T
aktivan L
napomena M
KEY uq_id
UNIQUE INDEX sifra

TABLE drzava
uq_id I NOT NULL
naziv C(30)
KEY uq_id
)";

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return engine::makeDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// The text carries name, type, width and decimals but not whether NULL is allowed, so tests check
// nullable separately.
std::string describe(const FieldDef &f) { return f.declaration().toStdString(); }

// The schema is not built in SetUp: each test calls migrateBase() or migrates its own schema.
class ConnectionTest : public dbtest::EngineTest {
protected:
    void migrateBase()
    {
        Schema schema;
        QString error;
        ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kValutaSchema), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    }

    /// Inserts one valuta row with every field given.
    bool insertValuta(qint64 id, const QString &sifra, const QString &naziv, const QDateTime &vrijeme = QDateTime())
    {
        // Apart from key, texts and time every row gets the same values, and other tests count on
        // them: two rows sum tecaj to 15.069, and datum is 29 February 2024. Without a time given,
        // vrijeme is bound as an empty date-time. The memo holds a line break, which must survive
        // the round trip.
        return conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, tecaj, iznos, datum, vrijeme, aktivan, "
                                        "napomena) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {Value::integer(id), Value::text(sifra), Value::text(naziv), Value::number(7.534500, 6),
                          Value::currency(12.3456), Value::date(QDate(2024, 2, 29)), Value::dateTime(vrijeme),
                          Value::logical(true), Value::memo(QStringLiteral("prvi red\ndrugi red"))});
    }

    // Sorted by key, so the answer can be compared with a literal list whatever order the rows
    // were inserted in.
    std::vector<qint64> ids(const QString &table)
    {
        std::vector<qint64> out;
        const auto rs = conn.query(QStringLiteral("SELECT uq_id FROM %1 ORDER BY uq_id").arg(table));
        EXPECT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        if (rs)
            for (const auto &row : rs->rows) out.push_back(row[0].toInteger());
        return out;
    }
};

TEST_P(ConnectionTest, MigrationBuildsTablesAndTheColumnCatalogueTypesResults)
{
    migrateBase();
    EXPECT_EQ(Schema::storedVersion(conn), 1);

    const std::vector<std::string> expected = {"uq_id I",      "sifra C(3)", "naziv C(40)", "tecaj N(12,6)", "iznos Y",
                                               "datum D",      "vrijeme T",  "aktivan L",   "napomena M"};
    // The table was declared in small letters; asking in capitals must find the same catalogue
    // entry.
    const auto columns = conn.tableColumns(QStringLiteral("VALUTA"));
    ASSERT_TRUE(columns.has_value()) << conn.lastError().toStdString();
    std::vector<std::string> got;
    for (const FieldDef &f : *columns) got.push_back(describe(f));
    EXPECT_EQ(got, expected);
    // Only the first two columns were declared NOT NULL, and the catalogue must remember that for
    // each column.
    EXPECT_FALSE((*columns)[0].nullable);
    EXPECT_FALSE((*columns)[1].nullable);
    EXPECT_TRUE((*columns)[2].nullable);

    // An empty result keeps its columns, typed from the catalogue.
    const auto rs = conn.query(QStringLiteral("SELECT * FROM valuta WHERE 1 = 0"));
    // No row means no value to guess a type from, so widths and decimals here can come only from
    // the catalogue.
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    EXPECT_TRUE(rs->rows.empty());
    got.clear();
    for (const FieldDef &f : rs->fields) got.push_back(describe(f));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(rs->fields[3].decimals, 6);
    // The schema says just Y for iznos; the four decimals belong to the currency type itself.
    EXPECT_EQ(rs->fields[4].decimals, 4);

    // The unique index holds.
    ASSERT_TRUE(insertValuta(1, QStringLiteral("EUR"), QStringLiteral("Euro")));
    // The key 2 is new, so only the repeated sifra can cause this refusal.
    EXPECT_FALSE(insertValuta(2, QStringLiteral("EUR"), QStringLiteral("Euro again")));
    EXPECT_FALSE(conn.lastError().isEmpty());
}

TEST_P(ConnectionTest, ParametersRoundTripEveryTypeAndTextsArePaddedOnReadStoredTrimmed)
{
    migrateBase();
    // Both texts are given with trailing blanks, one to its full width of 40, to show that the
    // blanks are not stored.
    ASSERT_TRUE(insertValuta(1, QStringLiteral("HR "), QStringLiteral("Kuna").leftJustified(40), at(2024, 2, 29, 23, 59, 58)))
        << conn.lastError().toStdString();

    const auto rs = conn.query(QStringLiteral("SELECT * FROM valuta"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 1u);
    const auto &row = rs->rows[0];
    EXPECT_EQ(row[0].type(), Type::Integer);
    EXPECT_EQ(row[0].toInteger(), 1);
    // The column is C(3), so the two stored characters come back with one blank added.
    EXPECT_EQ(row[1].toText(), QStringLiteral("HR "));
    EXPECT_EQ(row[2].toText(), QStringLiteral("Kuna").leftJustified(40));
    EXPECT_EQ(row[3].type(), Type::Numeric);
    EXPECT_DOUBLE_EQ(row[3].toNumber(), 7.5345);
    EXPECT_EQ(row[3].decimals(), 6);
    EXPECT_EQ(row[4].type(), Type::Currency);
    EXPECT_DOUBLE_EQ(row[4].toNumber(), 12.3456);
    EXPECT_EQ(row[5], Value::date(QDate(2024, 2, 29)));
    EXPECT_EQ(row[6], Value::dateTime(at(2024, 2, 29, 23, 59, 58)));
    EXPECT_EQ(row[7], Value::logical(true));
    EXPECT_EQ(row[8].type(), Type::Memo);
    // A memo has no fixed width and comes back without padding.
    EXPECT_EQ(row[8].toText(), QStringLiteral("prvi red\ndrugi red"));

    // Stored without trailing blanks; a padded parameter finds the row.
    const auto lengths = conn.query(QStringLiteral("SELECT LENGTH(sifra) AS a, LENGTH(naziv) AS b FROM valuta WHERE naziv = ?"),
                                    {Value::text(QStringLiteral("Kuna      "))});
    ASSERT_TRUE(lengths.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(lengths->rows.size(), 1u);
    // The database's own LENGTH looks past the padding done on reading: "HR " was stored as two
    // characters and the 40-character name as four.
    EXPECT_EQ(lengths->rows[0][0].toInteger(), 2);
    EXPECT_EQ(lengths->rows[0][1].toInteger(), 4);

    // Dates, date-times and logicals bind as their types in conditions.
    const auto found = conn.query(QStringLiteral("SELECT uq_id FROM valuta WHERE datum = ? AND vrijeme = ? AND aktivan = ?"),
                                  {Value::date(QDate(2024, 2, 29)), Value::dateTime(at(2024, 2, 29, 23, 59, 58)),
                                   Value::logical(true)});
    ASSERT_TRUE(found.has_value()) << conn.lastError().toStdString();
    // The time must match to the second and the logical must bind in the form it is stored in, or
    // the row would not be found.
    EXPECT_EQ(found->rows.size(), 1u);
}

TEST_P(ConnectionTest, EachTextOfAColumnComesBackPaddedWhateverTheRowsBeforeIt)
{
    migrateBase();
    // Stored as they stand (trailing blanks too), read in this order.
    const char *const texts[] = {"AB", "AB", "ABC", "AB", "A", "", "AB  ", "ABD", "BB", "Čakovec", "Čakovec", "ČB", "AB"};
    // The texts stand in the SQL itself, not in parameters, so the trimming of parameters does not
    // touch them and "AB  " really is stored with its blanks.
    qint64 id = 0;
    for (const char *t : texts)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO drzava (uq_id, naziv) VALUES (%1, '%2')").arg(++id).arg(QString::fromUtf8(t))))
            << conn.lastError().toStdString();
    const auto rs = conn.query(QStringLiteral("SELECT naziv FROM drzava ORDER BY uq_id"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), std::size(texts));
    // Each text is padded from its own value: a short one after a longer one, such as "AB" after
    // "ABC", must not keep the longer one's last letter.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(rs->rows[i][0].toText(), QString::fromUtf8(texts[i]).leftJustified(30)) << "row " << i + 1;
}

TEST_P(ConnectionTest, TextsComeBackAsStoredThroughLongRunsOfNewTextsBetweenRepeatedOnes)
{
    migrateBase();
    // Runs of texts never read before (names) between runs of a few codes that repeat, each run
    // longer than the reader's short memory of texts; a repeated code right after new texts too.
    std::vector<QString> texts;
    for (int i = 0; i < 1400; ++i) {
        // Rows fall into runs of 100: even runs hold texts that are all different, odd runs cycle
        // through three codes. Row index 150, for example, is in run 1 and gets "AB", since 150
        // divides by 3.
        const int run = i / 100;
        if (run % 2 == 0) texts.push_back(QStringLiteral("Naziv %1").arg(i));
        else texts.push_back(QString::fromLatin1(i % 3 == 0 ? "AB" : i % 3 == 1 ? "ABC" : "AB  "));
    }
    // The very first text returns after 1400 others, followed by a code, so a text met long ago is
    // read once more.
    texts.push_back(QStringLiteral("Naziv 0"));
    texts.push_back(QStringLiteral("AB"));
    // One transaction around all the inserts spares a commit for each of the 1402 rows.
    ASSERT_TRUE(conn.begin());
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO drzava (uq_id, naziv) VALUES (?, ?)"),
                              {Value::integer(qint64(i) + 1), Value::text(texts[i])}))
            << conn.lastError().toStdString();
    ASSERT_TRUE(conn.commit());
    const auto rs = conn.query(QStringLiteral("SELECT naziv FROM drzava ORDER BY uq_id"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), texts.size());
    // All mismatches are counted but only the first five are printed, so one fault does not flood
    // the output with hundreds of lines.
    int wrong = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString have = rs->rows[i][0].toText();
        if (have != texts[i].trimmed().leftJustified(30) && ++wrong <= 5)
            ADD_FAILURE() << "row " << i + 1 << ": '" << have.toStdString() << "'";
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(ConnectionTest, EveryKindOfParameterFindsItsRowInAQuery)
{
    migrateBase();
    // A memo longer than a short text binding (127 UTF-16 units), with letters beyond ASCII.
    const QString longMemo = QStringLiteral("Čćžšđ ").repeated(60);
    // The memo is 6 characters repeated 60 times, 360 UTF-16 units. The unit chopped off in the
    // second case is its trailing blank, so finding no row there also shows that memos are
    // compared with their trailing blanks. Row 7 gets its other values as literals, so a parameter
    // is matched against data that did not pass through the same binding.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, tecaj, iznos, datum, aktivan, napomena) "
                                         "VALUES (7, 'ŠĐ', 'Đakovo žitna', 7.5345, 12.34, NULL, 1, ?)"),
                          {Value::memo(longMemo)}))
        << conn.lastError().toStdString();
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, tecaj, iznos, aktivan, napomena) "
                                         "VALUES (8, 'X', 'Drugi', 1, 1, 0, 'kratko')")))
        << conn.lastError().toStdString();
    // Each case adds its condition to one SELECT, and row 7 or row 8 tells which side matched. In
    // the NULL date case the comparison is unknown for both rows, and only the OR brings in row 8.
    // In the last case an empty text bound as NULL would make the condition unknown and lose row
    // 8.
    const struct Case {
        const char *what;
        QString where;
        std::vector<Value> params;
        std::vector<qint64> ids;
    } cases[] = {
        {"long memo", QStringLiteral("napomena = ?"), {Value::memo(longMemo)}, {7}},
        {"a memo one letter short", QStringLiteral("napomena = ?"), {Value::memo(longMemo.chopped(1))}, {}},
        {"Croatian letters", QStringLiteral("naziv = ? AND sifra = ?"), {Value::text(QStringLiteral("Đakovo žitna")), Value::text(QStringLiteral("ŠĐ"))}, {7}},
        {"numeric and currency", QStringLiteral("tecaj > ? AND iznos = ?"), {Value::number(7.5, 6), Value::currency(12.34)}, {7}},
        {"currency", QStringLiteral("iznos = ?"), {Value::currency(1)}, {8}},
        {"integer", QStringLiteral("uq_id > ?"), {Value::integer(7)}, {8}},
        {"logical", QStringLiteral("aktivan = ?"), {Value::logical(false)}, {8}},
        {"a NULL text matches no row", QStringLiteral("naziv = ?"), {Value::null(Type::Character)}, {}},
        {"a NULL date matches no row", QStringLiteral("datum = ? OR uq_id = 8"), {Value::date(QDate())}, {8}},
        {"an empty text is not NULL", QStringLiteral("sifra <> ? AND uq_id = 8"), {Value::text(QString())}, {8}},
    };
    for (const Case &c : cases) {
        const auto rs = conn.query(QStringLiteral("SELECT uq_id FROM valuta WHERE %1 ORDER BY uq_id").arg(c.where), c.params);
        ASSERT_TRUE(rs.has_value()) << c.what << ": " << conn.lastError().toStdString();
        std::vector<qint64> got;
        for (const auto &row : rs->rows) got.push_back(row[0].toInteger());
        EXPECT_EQ(got, c.ids) << c.what;
    }
}

TEST_P(ConnectionTest, SemicolonsInTextsComeBackUnchanged)
{
    migrateBase();
    // One semicolon stands in a literal and one in a parameter, since the two reach the database
    // by different ways; neither may be taken for the end of a statement.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv) VALUES (1, 'A;B', ?)"),
                          {Value::text(QStringLiteral("a;b"))}))
        << conn.lastError().toStdString();
    const auto rs = conn.query(QStringLiteral("SELECT sifra, naziv, 'x;y' AS q FROM valuta"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 1u);
    EXPECT_EQ(rs->rows[0][0].toText(), QStringLiteral("A;B"));
    EXPECT_EQ(engine::rtrim(rs->rows[0][1].toText()), QStringLiteral("a;b"));
    EXPECT_EQ(rs->rows[0][2].toText(), QStringLiteral("x;y"));
}

TEST_P(ConnectionTest, DateTimesKeepTheirSeconds)
{
    migrateBase();
    // The two times differ by one second. If seconds were lost or rounded away, the strict
    // comparison would find neither row or the wrong one.
    ASSERT_TRUE(insertValuta(1, QStringLiteral("A"), QStringLiteral("a"), at(2024, 5, 6, 7, 8, 9)));
    ASSERT_TRUE(insertValuta(2, QStringLiteral("B"), QStringLiteral("b"), at(2024, 5, 6, 7, 8, 10)));
    const auto rs = conn.query(QStringLiteral("SELECT uq_id, vrijeme FROM valuta WHERE vrijeme > ?"),
                               {Value::dateTime(at(2024, 5, 6, 7, 8, 9))});
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 1u);
    EXPECT_EQ(rs->rows[0][0].toInteger(), 2);
    EXPECT_EQ(rs->fields[1].type, Type::DateTime);
    EXPECT_EQ(rs->rows[0][1].toDateTime().time(), QTime(7, 8, 10));
}

TEST_P(ConnectionTest, NullsReadAsTheBlankOfTheirTypeOrAsNullsOnRequest)
{
    migrateBase();
    // Value::date(QDate()) stands among the explicit nulls: an unset date is written as NULL
    // although it is not a null Value.
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, tecaj, iznos, datum, vrijeme, aktivan, "
                                         "napomena) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {Value::integer(1), Value::text(QStringLiteral("X")), Value::null(Type::Character),
                           Value::null(Type::Numeric), Value::null(Type::Currency), Value::date(QDate()),
                           Value::null(Type::DateTime), Value::null(Type::Logical), Value::null(Type::Memo)}))
        << conn.lastError().toStdString();

    // An empty date is NULL in the database.
    const auto nullDates = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM valuta WHERE datum IS NULL"));
    ASSERT_TRUE(nullDates.has_value()) << conn.lastError().toStdString();
    EXPECT_EQ(nullDates->rows[0][0].toInteger(), 1);

    const QString sql = QStringLiteral("SELECT naziv, tecaj, iznos, datum, vrijeme, aktivan, napomena FROM valuta");
    // By default a NULL comes back as a value of the column's type: 40 blanks for naziv, zero with
    // six decimals for tecaj, false for aktivan. Code reading this way cannot tell a NULL from a
    // stored blank.
    const auto blank = conn.query(sql);
    ASSERT_TRUE(blank.has_value()) << conn.lastError().toStdString();
    const auto &b = blank->rows.at(0);
    for (const Value &v : b) EXPECT_FALSE(v.isNull()) << v.debugString().toStdString();
    EXPECT_EQ(b[0].toText(), QString(40, QLatin1Char(' ')));
    EXPECT_EQ(b[1], Value::number(0.0, 6));
    EXPECT_EQ(b[2], Value::currency(0.0));
    EXPECT_EQ(b[3], Value::date(QDate()));
    EXPECT_EQ(b[4], Value::dateTime(QDateTime()));
    EXPECT_EQ(b[5], Value::logical(false));
    EXPECT_EQ(b[6], Value::memo(QString()));

    // The same statement with AsNull keeps the nulls, and each still carries its column's type.
    const auto nulls = conn.query(sql, {}, NullReading::AsNull);
    ASSERT_TRUE(nulls.has_value()) << conn.lastError().toStdString();
    const std::vector<Type> types = {Type::Character, Type::Numeric, Type::Currency, Type::Date,
                                     Type::DateTime,  Type::Logical, Type::Memo};
    for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(nulls->rows.at(0)[i], Value::null(types[i])) << i;
}

TEST_P(ConnectionTest, ComputedColumnsGetTypesFromTheirValues)
{
    migrateBase();
    ASSERT_TRUE(insertValuta(1, QStringLiteral("EUR"), QStringLiteral("Euro"), at(2024, 1, 2, 3, 4, 5)));
    ASSERT_TRUE(insertValuta(2, QStringLiteral("USD"), QStringLiteral("Americki dolar"), at(2023, 1, 2, 3, 4, 5)));
    // No catalogue column describes an aggregate, so these types have to be worked out from the
    // result.
    const auto rs = conn.query(QStringLiteral(
        "SELECT COUNT(*) AS n, SUM(tecaj) AS s, MAX(naziv) AS m, MAX(datum) AS d, MAX(vrijeme) AS t FROM valuta"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    EXPECT_EQ(rs->fields[0].type, Type::Integer);
    EXPECT_EQ(rs->rows[0][0].toInteger(), 2);
    EXPECT_EQ(rs->fields[1].type, Type::Numeric);
    EXPECT_DOUBLE_EQ(rs->rows[0][1].toNumber(), 15.069);
    EXPECT_EQ(rs->fields[2].type, Type::Character);
    // The width must hold at least "Euro", the greater of the two names. No exact width is fixed,
    // so the engines may differ.
    EXPECT_GE(rs->fields[2].width, 4);
    EXPECT_EQ(engine::rtrim(rs->rows[0][2].toText()), QStringLiteral("Euro"));
    EXPECT_EQ(rs->fields[3].type, Type::Date);
    EXPECT_EQ(rs->rows[0][3], Value::date(QDate(2024, 2, 29)));
    EXPECT_EQ(rs->fields[4].type, Type::DateTime);
    EXPECT_EQ(rs->rows[0][4], Value::dateTime(at(2024, 1, 2, 3, 4, 5)));

    // A column read under another column's name keeps all of its text.
    const auto alias = conn.query(QStringLiteral("SELECT naziv AS sifra FROM valuta WHERE uq_id = 2"));
    ASSERT_TRUE(alias.has_value()) << conn.lastError().toStdString();
    // The alias is the name of a C(3) column. Typing the result by that name would cut the 14
    // characters to three.
    EXPECT_EQ(engine::rtrim(alias->rows.at(0)[0].toText()), QStringLiteral("Americki dolar"));
}

TEST_P(ConnectionTest, AColumnReadUnderTheNameOfAnotherColumnKeepsItsOwnTypeAndValue)
{
    migrateBase();
    ASSERT_TRUE(insertValuta(1, QStringLiteral("EUR"), QStringLiteral("Euro"), at(2024, 1, 2, 3, 4, 5)));
    // Each column takes the name of another one of a different type, so a lookup by result name
    // would give a wrong type in all five places.
    const auto rs = conn.query(QStringLiteral("SELECT tecaj AS uq_id, naziv AS tecaj, datum AS aktivan, uq_id AS datum, "
                                              "aktivan AS naziv FROM valuta"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->fields.size(), 5u);
    struct Case {
        const char *name;
        const char *declaration; ///< the name the query gives, with the type of the column read
        Value value;
    };
    const Case cases[] = {
        {"uq_id", "uq_id N(12,6)", Value::number(7.5345, 6)},
        {"tecaj", "tecaj C(40)", Value::text(QStringLiteral("Euro").leftJustified(40))},
        {"aktivan", "aktivan D", Value::date(QDate(2024, 2, 29))},
        {"datum", "datum I", Value::integer(1)},
        {"naziv", "naziv L", Value::logical(true)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        // The declaration joins the alias with the source column's type: tecaj read as uq_id must
        // be described as uq_id N(12,6).
        EXPECT_EQ(describe(rs->fields[i]), c.declaration) << c.name;
        EXPECT_EQ(rs->rows.at(0)[i], c.value) << c.name << ": " << rs->rows.at(0)[i].debugString().toStdString();
    }
}

TEST_P(ConnectionTest, NestedTransactionsRollBackToTheirSavepoint)
{
    migrateBase();
    // Answers the result of the insert instead of asserting, so each call below can sit in its own
    // ASSERT_TRUE.
    auto add = [&](int id) {
        return conn.exec(QStringLiteral("INSERT INTO drzava (uq_id, naziv) VALUES (?, ?)"),
                         {Value::integer(id), Value::text(QStringLiteral("d%1").arg(id))});
    };
    // With no transaction open, both calls must answer false.
    EXPECT_FALSE(conn.commit());
    EXPECT_FALSE(conn.rollback());

    // The first begin opens the transaction and the further ones set savepoints inside it. The
    // depth counts all levels, so it is 3 after the third begin.
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(add(1));
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(add(2));
    ASSERT_TRUE(conn.begin());
    EXPECT_EQ(conn.transactionDepth(), 3);
    ASSERT_TRUE(add(3));
    ASSERT_TRUE(conn.rollback()); // row 3 goes
    ASSERT_TRUE(conn.commit());   // row 2 joins the outer level
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(add(4));
    ASSERT_TRUE(conn.rollback()); // row 4 goes
    // The rollback of row 4 undoes one level only; the outer transaction with rows 1 and 2 is
    // still open and needs its own commit.
    EXPECT_EQ(conn.transactionDepth(), 1);
    ASSERT_TRUE(conn.commit());
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_EQ(ids(QStringLiteral("drzava")), (std::vector<qint64>{1, 2}));

    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(add(5));
    ASSERT_TRUE(conn.begin());
    ASSERT_TRUE(add(6));
    // Committing an inner level stores nothing for good. Row 6 merely joins row 5, and the
    // rollback of the outer level takes both.
    ASSERT_TRUE(conn.commit());
    ASSERT_TRUE(conn.rollback()); // the whole transaction, the released savepoint's row too
    EXPECT_EQ(ids(QStringLiteral("drzava")), (std::vector<qint64>{1, 2}));
}

TEST_P(ConnectionTest, KeysDrawnAreIncreasingPerTable)
{
    migrateBase();
    std::vector<qint64> valuta, drzava;
    // Three draws more than a block holds, so the growing order is checked across the change to a
    // new block as well.
    for (int i = 0; i < Connection::keyBlockSize + 3; ++i) {
        const auto a = conn.nextKey(QStringLiteral("valuta"), QStringLiteral("uq_id"));
        // Table and field are given in capitals here although the schema has them small; the key
        // source must treat both spellings alike.
        const auto b = conn.nextKey(QStringLiteral("DRZAVA"), QStringLiteral("UQ_ID"));
        ASSERT_TRUE(a && b) << conn.lastError().toStdString();
        valuta.push_back(*a);
        drzava.push_back(*b);
    }
    EXPECT_GE(valuta.front(), 1);
    for (std::size_t i = 1; i < valuta.size(); ++i) {
        // Keys need only grow. Gaps are allowed, so a caller must not expect consecutive numbers.
        EXPECT_GT(valuta[i], valuta[i - 1]);
        EXPECT_GT(drzava[i], drzava[i - 1]);
    }
    // A table name that is no plain identifier must yield no key, and neither may a table that
    // does not exist.
    EXPECT_FALSE(conn.nextKey(QStringLiteral("valuta; DROP TABLE valuta"), QStringLiteral("uq_id")));
    EXPECT_FALSE(conn.nextKey(QStringLiteral("nema_tablice"), QStringLiteral("uq_id")));
}

TEST_P(ConnectionTest, NoRollbackReissuesAKey)
{
    migrateBase();
    // Holds every key drawn in this test, including those after reopening. The set is ordered, so
    // its last element is the highest key so far and each new key is measured against it.
    std::set<qint64> issued;
    auto draw = [&]() {
        const auto k = conn.nextKey(QStringLiteral("valuta"), QStringLiteral("uq_id"));
        EXPECT_TRUE(k.has_value()) << conn.lastError().toStdString();
        // A failed draw becomes 0, which lies below any key issued before and so fails the next
        // check too, without reading an empty optional.
        const qint64 v = k.value_or(0);
        EXPECT_TRUE(issued.empty() || v > *issued.rbegin()) << v;
        EXPECT_TRUE(issued.insert(v).second) << "key issued twice: " << v;
        return v;
    };
    // Keys drawn many at once follow the same rules, whatever is left of a block before them.
    auto drawMany = [&](int count) {
        const auto keys = conn.nextKeys(QStringLiteral("valuta"), QStringLiteral("uq_id"), count);
        EXPECT_TRUE(keys.has_value()) << conn.lastError().toStdString();
        // A failed call counts as -1, which equals none of the requested counts.
        EXPECT_EQ(keys ? int(keys->size()) : -1, count);
        for (const qint64 v : keys.value_or(std::vector<qint64>{})) {
            EXPECT_TRUE(issued.empty() || v > *issued.rbegin()) << v;
            EXPECT_TRUE(issued.insert(v).second) << "key issued twice: " << v;
        }
    };
    // This draw comes before the transaction, so a block is already partly used when it begins.
    draw();
    // Enough keys inside a transaction that a new block is reserved while it is open.
    ASSERT_TRUE(conn.begin());
    qint64 last = 0;
    for (int i = 0; i < Connection::keyBlockSize + 5; ++i) last = draw();
    // The row takes the last key drawn and disappears with the rollback. The key counts as issued
    // all the same and must not come back.
    ASSERT_TRUE(insertValuta(last, QStringLiteral("EUR"), QStringLiteral("Euro")));
    ASSERT_TRUE(conn.rollback());
    draw();

    // A draw of several blocks' worth inside a transaction that is rolled back.
    ASSERT_TRUE(conn.begin());
    // A small draw first, then one of three blocks and one key more, which no single block can
    // cover.
    drawMany(3);
    drawMany(3 * Connection::keyBlockSize + 1);
    ASSERT_TRUE(conn.rollback());
    draw();
    drawMany(Connection::keyBlockSize);

    // The same inside a savepoint that is rolled back while the transaction goes on.
    ASSERT_TRUE(conn.begin());
    // The second begin makes a savepoint. A block reserved inside it must stay reserved after the
    // inner rollback, although the outer transaction commits.
    ASSERT_TRUE(conn.begin());
    for (int i = 0; i < Connection::keyBlockSize + 5; ++i) draw();
    ASSERT_TRUE(conn.rollback());
    ASSERT_TRUE(conn.commit());

    // A later run does not hand out any key of this one.
    ASSERT_TRUE(reopen()) << db_->error().toStdString();
    // The set is kept across the reopening, so a source that started again from a low number would
    // fail at its first draw.
    for (int i = 0; i < 3; ++i) draw();
    // No inserted row survived, so the order of the keys cannot have come from the keys stored in
    // the table.
    EXPECT_TRUE(ids(QStringLiteral("valuta")).empty());
}

TEST_P(ConnectionTest, FailuresAnswerFalseAndKeepTheDriversMessage)
{
    migrateBase();
    EXPECT_FALSE(conn.exec(QStringLiteral("INSERT INTO nema_tablice VALUES (1)")));
    EXPECT_FALSE(conn.lastError().isEmpty());
    EXPECT_FALSE(conn.query(QStringLiteral("SELECT nema_stupca FROM valuta")).has_value());
    EXPECT_FALSE(conn.lastError().isEmpty());
    // Two places and one value: the count mismatch has to fail the call and may not leave the
    // second field NULL.
    EXPECT_FALSE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra) VALUES (?, ?)"), {Value::integer(1)}));
    EXPECT_FALSE(conn.tableColumns(QStringLiteral("nema_tablice")).has_value());

    // The connection stays usable, inside a transaction too.
    ASSERT_TRUE(conn.begin());
    // This insert shows that none of the failures above left a statement or transaction behind
    // that would block later work.
    ASSERT_TRUE(insertValuta(1, QStringLiteral("EUR"), QStringLiteral("Euro")));
    ASSERT_TRUE(conn.commit());
    EXPECT_EQ(ids(QStringLiteral("valuta")), (std::vector<qint64>{1}));
}

TEST_P(ConnectionTest, LaterChangesApplyOnceAndAFailingChangeLeavesNoTrace)
{
    migrateBase();
    Schema schema;
    QString error;
    // The schema lists version 1 again although the database already has it. The migration must go
    // by the stored version and apply only what is newer, as creating valuta twice would fail.
    ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kValutaSchema), &error)) << error.toStdString();
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("ALTER valuta\nsimbol C(5)\nINDEX naziv, simbol\n"
                                                       "TABLE grad\nuq_id I\nnaziv C(30)\nKEY uq_id\n"),
                                     &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString(); // nothing left to do
    EXPECT_EQ(Schema::storedVersion(conn), 2);
    const auto columns = conn.tableColumns(QStringLiteral("valuta"));
    ASSERT_TRUE(columns.has_value());
    // A field added by ALTER comes after the existing columns in the catalogue.
    EXPECT_EQ(describe(columns->back()), "simbol C(5)");
    // A table created in a later change needs a working key source as well, not only those of the
    // first change.
    ASSERT_TRUE(conn.nextKey(QStringLiteral("grad"), QStringLiteral("uq_id")).has_value()) << conn.lastError().toStdString();

    // The change text is well formed, so it is accepted here. It fails only when run, after ulica
    // has been created, because the table to alter does not exist.
    ASSERT_TRUE(schema.addChangeText(3, QStringLiteral("TABLE ulica\nuq_id I\nKEY uq_id\nALTER nema_tablice\nx C(1)\n"), &error));
    EXPECT_FALSE(schema.migrate(conn, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("schema change 3"))) << error.toStdString();
    EXPECT_EQ(Schema::storedVersion(conn), 2);
    // The creation of ulica was undone together with the failing ALTER. The stored version stays
    // at 2, so the change as a whole counts as not applied.
    EXPECT_EQ(conn.tableExists(QStringLiteral("ulica")), false);
    EXPECT_FALSE(conn.tableColumns(QStringLiteral("ulica")).has_value());
    // A failed migration must also close the transaction it opened, or later work on this
    // connection would run inside it.
    EXPECT_EQ(conn.transactionDepth(), 0);
}

TEST_P(ConnectionTest, AUniqueIndexOfFilledCodesLeavesBlankCodesFreeAndRefusesATakenOne)
{
    migrateBase();
    Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kValutaSchema), &error)) << error.toStdString();
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("TABLE partner\nuq_id I\nsifra C(10)\nKEY uq_id\n"
                                                       "UNIQUE INDEX sifra WHERE NOT BLANK\n"
                                                       "ALTER drzava\noznaka C(3)\nUNIQUE INDEX oznaka where not blank\n"),
                                     &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // Checks the same rules twice: on partner, created together with its index, and on drzava,
    // where field and index are added to an existing table.
    for (const QString &table : {QStringLiteral("partner"), QStringLiteral("drzava")}) {
        const QString field = table == QLatin1String("partner") ? QStringLiteral("sifra") : QStringLiteral("oznaka");
        const QString insert = QStringLiteral("INSERT INTO %1 (uq_id, %2) VALUES (?, ?)").arg(table, field);
        // Blank codes, as the layer writes them (no trailing blanks) or as NULL, may repeat.
        EXPECT_TRUE(conn.exec(insert, {Value::integer(1), Value::text(QString())})) << conn.lastError().toStdString();
        EXPECT_TRUE(conn.exec(insert, {Value::integer(2), Value::text(QStringLiteral("   "))})) << conn.lastError().toStdString();
        // A Value without a type is bound as NULL, the third way a blank code can arrive.
        EXPECT_TRUE(conn.exec(insert, {Value::integer(3), Value()})) << conn.lastError().toStdString();
        EXPECT_TRUE(conn.exec(insert, {Value::integer(4), Value::text(QStringLiteral("AB"))})) << conn.lastError().toStdString();
        // Letter case counts; a taken code is refused, trailing blanks or not.
        EXPECT_TRUE(conn.exec(insert, {Value::integer(5), Value::text(QStringLiteral("ab"))})) << conn.lastError().toStdString();
        // The parameter loses its trailing blank and so becomes the "AB" already stored with key
        // 4.
        EXPECT_FALSE(conn.exec(insert, {Value::integer(6), Value::text(QStringLiteral("AB "))})) << table.toStdString();
        EXPECT_FALSE(conn.exec(insert, {Value::integer(7), Value::text(QStringLiteral("AB"))})) << table.toStdString();
        // The refused rows 6 and 7 left nothing behind, and the three blank codes stand side by
        // side.
        EXPECT_EQ(ids(table), (std::vector<qint64>{1, 2, 3, 4, 5}));
    }
}

TEST_P(ConnectionTest, ACodeIndexWaitsWhileTheTableHoldsTwinsOrBlankCodesAndIsBuiltOnceTheyAreMended)
{
    Schema schema;
    QString error;
    // Both tables start without an index on sifra, so repeated codes can be stored before the
    // second change asks for uniqueness.
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE porezi\nuq_id I\nsifra C(10)\nKEY uq_id\n"
                                                       "TABLE banke\nuq_id I\nsifra C(10)\nKEY uq_id\n"),
                                     &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // A database made before the codes had to be unique: two "PDV" and a blank code.
    const QString porez = QStringLiteral("INSERT INTO porezi (uq_id, sifra) VALUES (?, ?)");
    for (const auto &[id, code] : std::vector<std::pair<int, const char *>>{{1, "PDV"}, {2, "PP"}, {3, "PDV"}, {4, ""}})
        ASSERT_TRUE(conn.exec(porez, {Value::integer(id), Value::text(QString::fromLatin1(code))})) << conn.lastError().toStdString();
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO banke (uq_id, sifra) VALUES (1, 'HNB'), (2, 'PBZ')")));
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("ALTER porezi\nUNIQUE INDEX sifra WHERE NOT BLANK WHEN CLEAN\n"
                                                       "ALTER banke\nUNIQUE INDEX sifra WHERE NOT BLANK WHEN CLEAN\n"),
                                     &error))
        << error.toStdString();
    // The migration succeeds although porezi holds PDV twice. WHEN CLEAN puts that index off,
    // where a plain unique index could not be built on such rows.
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // Writes each finding as table.field 'code' keys, so one comparison covers the order of the
    // findings and the keys grouped under each code.
    const auto describe = [](const std::vector<engine::CodeTwin> &twins) {
        QStringList out;
        for (const engine::CodeTwin &t : twins) out << QStringLiteral("%1.%2 '%3' %4").arg(t.table, t.field, t.code, t.keys.join(QLatin1Char(',')));
        return out.join(QStringLiteral("; ")).toStdString();
    };
    // Every start names the twins and the blank code, by their keys; the clean table has its index.
    for (int start = 0; start < 2; ++start) {
        // This call does more than report: it also builds a waiting index once the table is clean,
        // as the mended case below relies on. Repeating it on unmended data must give the same
        // answer.
        const auto twins = Schema::deferredIndexes(conn, &error);
        ASSERT_TRUE(twins) << error.toStdString();
        EXPECT_EQ(describe(*twins), "porezi.sifra 'PDV' 1,3; porezi.sifra '' 4");
    }
    const QString porezNew = QStringLiteral("INSERT INTO porezi (uq_id, sifra) VALUES (?, 'PDV')");
    // Adds a third PDV with key 5, which has to be removed again below before the index can be
    // built.
    EXPECT_TRUE(conn.exec(porezNew, {Value::integer(5)})) << "no index on porezi yet";
    EXPECT_FALSE(conn.exec(QStringLiteral("INSERT INTO banke (uq_id, sifra) VALUES (3, 'HNB')"))) << "banke has its index";
    // Mended: the next start builds the index, and the twin is refused from then on.
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM porezi WHERE uq_id IN (3, 5)")));
    // The blank code holds the index back as well, so deleting the twins would not be enough.
    // After this update the codes are PDV, PP and PNP.
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE porezi SET sifra = 'PNP' WHERE uq_id = 4")));
    // Nothing is reported any more, and during this call the index is built; the refused insert
    // that follows proves it.
    const auto mended = Schema::deferredIndexes(conn, &error);
    ASSERT_TRUE(mended) << error.toStdString();
    EXPECT_EQ(describe(*mended), "");
    EXPECT_FALSE(conn.exec(porezNew, {Value::integer(6)}));
    // The finished index leaves blank codes out, so a blank one can be stored again, and the next
    // call must not report it as a reason to wait.
    EXPECT_TRUE(conn.exec(QStringLiteral("INSERT INTO porezi (uq_id, sifra) VALUES (7, '')"))) << conn.lastError().toStdString();
    EXPECT_EQ(describe(*Schema::deferredIndexes(conn, &error)), "") << "blank codes added later are the save's to refuse";
}

DBTEST_ON_BOTH_ENGINES(ConnectionTest);

TEST(NativeKeySource, ContinuesAfterRowsAlreadyInTheTable)
{
    QTemporaryDir dir;
    Connection conn;
    ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("keys.sqlite"))));
    // The table is made with plain SQL, not by a migration, so no key source was set up for it
    // when it was created.
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE TABLE uvoz (uq_id INTEGER NOT NULL, PRIMARY KEY (uq_id)) WITHOUT ROWID")));
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO uvoz VALUES (41)")));
    // The first draw has to look at the rows present: the highest key is 41, so the answer is 42
    // and not 1.
    EXPECT_EQ(conn.nextKey(QStringLiteral("uvoz"), QStringLiteral("uq_id")), 42);
}

TEST(NativeCatalogue, WhatWasLearntOfATablesIndexesGoesWithTheDatabaseClosed)
{
    // Two databases with a table of one name: indexed in the first, not in the second.
    QTemporaryDir dir;
    Connection conn;
    ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("first.sqlite"))));
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE TABLE roba (uq_id INTEGER, sifra VARCHAR(10))")));
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE UNIQUE INDEX roba_sifra ON roba (sifra)")));
    ASSERT_EQ(conn.tableIndexes(QStringLiteral("roba")).value_or(std::vector<engine::TableIndex>{}).size(), 1u);
    // Both questions are asked of the first database on purpose, so that the connection has had a
    // chance to remember the answers before it is closed.
    EXPECT_EQ(conn.isUniqueField(QStringLiteral("roba"), QStringLiteral("sifra")), std::optional<bool>(true));
    conn.close();
    ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("second.sqlite"))));
    ASSERT_TRUE(conn.exec(QStringLiteral("CREATE TABLE roba (uq_id INTEGER, sifra VARCHAR(10))")));
    const auto indexes = conn.tableIndexes(QStringLiteral("roba"));
    ASSERT_TRUE(indexes.has_value());
    EXPECT_TRUE(indexes->empty());
    // An answer of false, not an empty optional: the table is known and its field is simply not
    // unique. An answer kept from the first database would say true.
    EXPECT_EQ(conn.isUniqueField(QStringLiteral("roba"), QStringLiteral("sifra")), std::optional<bool>(false));
}

TEST(NativeStatements, RepeatedStatementsKeepSQLitesAnswersAndLeaveNothingOpenAtClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("native.sqlite"));
    Connection conn;
    ASSERT_TRUE(conn.openNative(path));
    Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kValutaSchema), &error)) << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    // One text serves all the inserts below, so a prepared statement can be used again, and values
    // bound in an earlier run must not show through in a later one.
    const QString insert = QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, napomena) VALUES (?, ?, ?, ?)");

    // Texts lose their trailing blanks, an all-blank text stays an empty text, a memo keeps
    // its blanks; the same statement runs again with other values.
    ASSERT_TRUE(conn.exec(insert, {Value::integer(1), Value::text(QStringLiteral("EUR")), Value::text(QStringLiteral("   ")),
                                   Value::memo(QStringLiteral("red "))}))
        << conn.lastError().toStdString();
    ASSERT_TRUE(conn.exec(insert, {Value::integer(2), Value::text(QStringLiteral("ČŠŽ")), Value::text(QStringLiteral("€𝄞 x  ")),
                                   Value::null(Type::Memo)}))
        << conn.lastError().toStdString();
    // Lengths and the NULL test are computed by SQLite, because the padded text on reading would
    // hide whether blanks were stored.
    const auto rs = conn.query(QStringLiteral("SELECT uq_id, sifra, naziv IS NULL AS n, length(naziv) AS l, "
                                              "length(napomena) AS m FROM valuta ORDER BY uq_id"),
                               {}, NullReading::AsNull);
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 2u);
    EXPECT_EQ(rs->rows[0][2].toInteger(), 0) << "an empty text is not NULL";
    EXPECT_EQ(rs->rows[0][3].toInteger(), 0);
    // The memo "red " counts four characters, its trailing blank included.
    EXPECT_EQ(rs->rows[0][4].toInteger(), 4);
    EXPECT_EQ(rs->rows[1][1].toText(), QStringLiteral("ČŠŽ"));
    // What is stored is the euro sign, the clef, a blank and x. In UTF-16 that would be five
    // units, because the clef takes two.
    EXPECT_EQ(rs->rows[1][3].toInteger(), 4) << "characters, a pair of surrogates being one";
    const auto text = conn.query(QStringLiteral("SELECT naziv FROM valuta WHERE uq_id = 2"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(engine::rtrim(text->rows.at(0)[0].toText()), QStringLiteral("€𝄞 x"));
    EXPECT_TRUE(rs->rows[1][4].isNull());

    // A refused row answers with SQLite's message and the result code a statement without
    // parameters gets, and the statement stays usable.
    EXPECT_FALSE(conn.exec(QStringLiteral("INSERT INTO valuta (uq_id, sifra) VALUES (3, 'EUR')")));
    // Kept from a refusal without parameters, to be compared below with the code of the same
    // refusal with parameters.
    const QString plainCode = conn.lastErrorCode();
    EXPECT_FALSE(plainCode.isEmpty());
    EXPECT_FALSE(conn.exec(insert, {Value::integer(3), Value::text(QStringLiteral("EUR")), Value::text(QStringLiteral("x")),
                                    Value::memo(QString())}));
    EXPECT_TRUE(conn.lastError().contains(QStringLiteral("UNIQUE constraint failed"))) << conn.lastError().toStdString();
    EXPECT_EQ(conn.lastErrorCode(), plainCode);
    // Starts at -1 so that a count never filled in cannot pass for a real one.
    int changed = -1;
    ASSERT_TRUE(conn.exec(QStringLiteral("UPDATE valuta SET naziv = ? WHERE uq_id >= ?"),
                          {Value::text(QStringLiteral("y")), Value::integer(1)}, &changed));
    // Both rows have a key of at least 1. The refused row 3 was never stored, otherwise the count
    // would be 3.
    EXPECT_EQ(changed, 2);

    // A statement prepared before the table changed runs on the changed table.
    ASSERT_TRUE(conn.exec(QStringLiteral("ALTER TABLE valuta ADD COLUMN oznaka VARCHAR(3)")));
    // The insert was prepared when the table had one column fewer. SQLite's schema has changed
    // since, so the statement must be prepared again before it runs.
    ASSERT_TRUE(conn.exec(insert, {Value::integer(4), Value::text(QStringLiteral("USD")), Value::text(QStringLiteral("Dolar")),
                                   Value::memo(QString())}))
        << conn.lastError().toStdString();

    // Closing finalizes every statement: the last connection's close removes the write-ahead log.
    conn.close();
    // SQLite removes the log when the last connection closes cleanly, and a statement left open
    // would prevent that. A missing file thus shows that every statement was finalized.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST(NativeStatements, TextsAndDatesBeyondWhatEarlierRowsNeededAreStoredWholeWithTheValuesBeforeThem)
{
    // The first rows need little room for their texts; a later row's first text fits in it and
    // its later values do not: every value of that row must still be stored as it was given.
    QTemporaryDir dir;
    Connection conn;
    ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("room.sqlite"))));
    Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kValutaSchema), &error)) << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    const QString insert = QStringLiteral("INSERT INTO valuta (uq_id, sifra, naziv, datum, napomena) VALUES (?, ?, ?, ?, ?)");
    QString memo;
    // Each piece takes 6 UTF-16 units but 11 bytes in UTF-8, so 2000 pieces make 22000 bytes. Room
    // reckoned from the number of characters alone would fall short.
    for (int i = 0; i < 2000; ++i) memo += QStringLiteral("ž€𝄞%1 ").arg(i % 10);
    // Exactly 40 characters, the full width of the column, so nothing may be cut and no padding is
    // added.
    const QString naziv = QStringLiteral("Hrvatska narodna banka, Trg hrvatskih v.");
    struct Row {
        qint64 id;
        QString sifra, naziv;
        QDate datum;
        QString napomena;
    };
    // The first row needs little room, the second outgrows it after its short sifra has been
    // bound, and the third doubles the memo. Were the text buffer moved while growing, values
    // bound earlier in the row would point to the old place.
    const std::vector<Row> rows = {
        {1, QStringLiteral("EUR"), QStringLiteral("a"), QDate(2024, 1, 2), QStringLiteral("b")},
        {2, QStringLiteral("ČŠŽ"), naziv, QDate(2024, 2, 29), memo},
        {3, QStringLiteral("USD"), QStringLiteral("c"), QDate(1999, 12, 31), memo + memo},
    };
    for (const Row &r : rows)
        ASSERT_TRUE(conn.exec(insert, {Value::integer(r.id), Value::text(r.sifra), Value::text(r.naziv), Value::date(r.datum),
                                       Value::memo(r.napomena)}))
            << conn.lastError().toStdString();
    const auto rs = conn.query(QStringLiteral("SELECT uq_id, sifra, naziv, datum, napomena FROM valuta ORDER BY uq_id"));
    ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &got = rs->rows[i];
        EXPECT_EQ(got[0].toInteger(), rows[i].id);
        EXPECT_EQ(engine::rtrim(got[1].toText()), rows[i].sifra) << i;
        EXPECT_EQ(engine::rtrim(got[2].toText()), rows[i].naziv) << i;
        EXPECT_EQ(got[3].toDate(), rows[i].datum) << i;
        // Compared without rtrim because the memo ends in a blank that belongs to it.
        EXPECT_EQ(got[4].toText(), rows[i].napomena) << i;
    }
}

TEST(NativeStatements, EachTextRunsAsItReadsThoughItTakesTheLastOnesPlace)
{
    // Texts of one length made one after the other, each freed before the next, tend to take
    // the same memory: every one runs its own statement, and a text edited after a run as well.
    QTemporaryDir dir;
    Connection conn;
    ASSERT_TRUE(conn.openNative(dir.filePath(QStringLiteral("texts.sqlite"))));
    // Each query text lives only for its own turn of the loop. A statement looked up by the
    // address of its text instead of its content would answer with an earlier number.
    for (int i = 1; i <= 9; ++i) {
        const auto rs = conn.query(QStringLiteral("SELECT %1 AS n").arg(i));
        ASSERT_TRUE(rs.has_value()) << conn.lastError().toStdString();
        EXPECT_EQ(rs->rows.at(0)[0].toInteger(), i);
    }
    // Made with fromLatin1 and not as a literal, so the string has memory of its own that can be
    // edited in place.
    QString sql = QString::fromLatin1("SELECT 1 AS n");
    ASSERT_TRUE(conn.query(sql).has_value());
    // Index 7 is the digit just after "SELECT ". The edit changes the content while length and
    // variable stay the same, so the next query must answer 7 and not 1.
    sql[7] = QLatin1Char('7');
    const auto edited = conn.query(sql);
    ASSERT_TRUE(edited.has_value()) << conn.lastError().toStdString();
    EXPECT_EQ(edited->rows.at(0)[0].toInteger(), 7);
}

TEST(NativeStatements, AQueryReadAgainSeesTheTableAsItIsNowAndLeavesNothingOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reads.sqlite"));
    // Both connections have the same file open, so what the writer does changes the table behind
    // the reader's prepared statement.
    Connection reader, writer;
    ASSERT_TRUE(reader.openNative(path));
    Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QString::fromUtf8(kValutaSchema), &error)) << error.toStdString();
    ASSERT_TRUE(schema.migrate(reader, &error)) << error.toStdString();
    ASSERT_TRUE(writer.openNative(path));
    const QString select = QStringLiteral("SELECT * FROM drzava WHERE uq_id >= ? ORDER BY uq_id");
    // Each call runs the same text on the reader, by default from key 1. Passing an empty list
    // leaves out the value on purpose.
    const auto read = [&](std::vector<Value> params = {Value::integer(1)}) { return reader.query(select, params); };

    auto rs = read();
    ASSERT_TRUE(rs.has_value()) << reader.lastError().toStdString();
    EXPECT_TRUE(rs->rows.empty());

    // A row another connection stored since is there on the next read.
    ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO drzava (uq_id, naziv) VALUES (?, ?)"),
                            {Value::integer(1), Value::text(QStringLiteral("Hrvatska"))}))
        << writer.lastError().toStdString();
    rs = read();
    ASSERT_TRUE(rs.has_value()) << reader.lastError().toStdString();
    ASSERT_EQ(rs->rows.size(), 1u);
    EXPECT_EQ(engine::rtrim(rs->rows[0][1].toText()), QStringLiteral("Hrvatska"));

    // A column added since is read with the others.
    ASSERT_TRUE(writer.exec(QStringLiteral("ALTER TABLE drzava ADD COLUMN oznaka VARCHAR(3)")));
    ASSERT_TRUE(writer.exec(QStringLiteral("UPDATE drzava SET oznaka = 'HR'")));
    rs = read();
    ASSERT_TRUE(rs.has_value()) << reader.lastError().toStdString();
    // SELECT * was prepared when drzava had two columns. The third appears only if both the
    // statement and its list of columns are renewed.
    ASSERT_EQ(rs->fields.size(), 3u);
    EXPECT_EQ(rs->fields[2].name, QStringLiteral("oznaka"));
    ASSERT_EQ(rs->rows.size(), 1u);
    EXPECT_EQ(engine::rtrim(rs->rows[0][2].toText()), QStringLiteral("HR"));

    // Values that do not fit the statement fail it, and it reads again with the right ones.
    EXPECT_FALSE(read({}).has_value());
    EXPECT_EQ(reader.lastError(), QStringLiteral("Parameter count mismatch"));
    rs = read({Value::integer(2)});
    ASSERT_TRUE(rs.has_value()) << reader.lastError().toStdString();
    EXPECT_TRUE(rs->rows.empty());

    // The reads kept no statement running: the writer changes the table while the reader is
    // open, and with both closed the write-ahead log is gone.
    ASSERT_TRUE(writer.exec(QStringLiteral("DELETE FROM drzava")));
    // Reads once more after the delete, so the reader has just used its statement when the two
    // connections are closed.
    rs = read();
    ASSERT_TRUE(rs.has_value()) << reader.lastError().toStdString();
    EXPECT_TRUE(rs->rows.empty());
    // The order of closing does not matter for the log; it goes with whichever connection is the
    // last.
    writer.close();
    reader.close();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST(ConnectionText, DialectFollowsTheDriverName)
{
    // Only the driver name decides, in any letter case, with or without braces and wherever it
    // stands in the text. A DSN names no driver, so it falls to OtherOdbc.
    const std::vector<std::pair<QString, Dialect>> cases = {
        {QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=h;"), Dialect::PostgreSQL},
        {QStringLiteral("Driver={POSTGRESQL ANSI};Server=h"), Dialect::PostgreSQL},
        {QStringLiteral("driver=SQL Server;SERVER=h\\i;UID=u;PWD=p"), Dialect::SqlServer},
        {QStringLiteral("DRIVER={SQL Native Client};SERVER=h"), Dialect::SqlServer},
        {QStringLiteral("SERVER=h;DRIVER={ODBC Driver 18 for SQL Server}"), Dialect::SqlServer},
        {QStringLiteral("DRIVER={MySQL ODBC 8.0};SERVER=h"), Dialect::OtherOdbc},
        {QStringLiteral("DSN=ncts"), Dialect::OtherOdbc},
    };
    for (const auto &[text, dialect] : cases) EXPECT_EQ(engine::dialectOfConnectionText(text), dialect) << text.toStdString();
}

TEST(ConnectionText, PasswordsAreHidden)
{
    // The value is replaced and the rest, including the blanks around the equals sign, stays as
    // written. A value in braces may hold a semicolon, so it ends at the closing brace. In the
    // last row pwd is part of a value and not a key, so nothing is hidden.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("DRIVER=x;UID=u;PWD=tajna;APP=UBX"), QStringLiteral("DRIVER=x;UID=u;PWD=***;APP=UBX")},
        {QStringLiteral("DRIVER=x;pwd = tajna"), QStringLiteral("DRIVER=x;pwd = ***")},
        {QStringLiteral("DRIVER=x;PWD={ta;jna};UID=u"), QStringLiteral("DRIVER=x;PWD=***;UID=u")},
        {QStringLiteral("DRIVER=x;Password=tajna;"), QStringLiteral("DRIVER=x;Password=***;")},
        {QStringLiteral("DRIVER=x;UID=pwdadmin"), QStringLiteral("DRIVER=x;UID=pwdadmin")},
    };
    for (const auto &[text, redacted] : cases) EXPECT_EQ(engine::redactConnectionText(text), redacted);

    Connection conn;
    // The driver does not exist, so opening fails, and a driver's message may repeat the
    // connection text. The password in it must not reach lastError().
    EXPECT_FALSE(conn.openOdbc(QStringLiteral("DRIVER={No Such Driver};UID=u;PWD=tajna123")));
    EXPECT_FALSE(conn.lastError().isEmpty());
    EXPECT_FALSE(conn.lastError().contains(QStringLiteral("tajna123")));
}

TEST(SchemaText, MalformedChangesAreRefusedWithTheirLine)
{
    // Each row pairs a malformed change with a fragment its message must hold. The WHEN CLEAN rows
    // show its limits: it belongs to an altered table and to a unique index on a single field
    // without a condition on another field. A field added by ALTER may not be NOT NULL, because
    // rows already there would have no value for it.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("uq_id I"), QStringLiteral("line 1")},
        {QStringLiteral("TABLE t\nuq_id Q"), QStringLiteral("line 2")},
        {QStringLiteral("TABLE t\na C(3)\na C(4)"), QStringLiteral("twice")},
        {QStringLiteral("TABLE t\na C(3)\nKEY b"), QStringLiteral("key")},
        {QStringLiteral("TABLE t\na C(3)\nINDEX b"), QStringLiteral("index field b")},
        {QStringLiteral("TABLE t\na C(3)\nTABLE t\nb C(1)"), QStringLiteral("twice")},
        {QStringLiteral("ALTER t\nb C(1) NOT NULL"), QStringLiteral("NULL")},
        {QStringLiteral("TABLE t-1\na C(1)"), QStringLiteral("line 1")},
        {QStringLiteral("TABLE t\n"), QStringLiteral("no fields")},
        {QStringLiteral("TABLE t\na I\nUNIQUE INDEX a WHERE NOT BLANK"), QStringLiteral("no text field")},
        {QStringLiteral("TABLE t\na C(3)\nUNIQUE INDEX a WHERE BLANK"), QStringLiteral("invalid index field")},
        {QStringLiteral("TABLE t\na C(3)\nUNIQUE INDEX a WHERE NOT BLANK WHEN CLEAN"), QStringLiteral("WHEN CLEAN")},
        {QStringLiteral("ALTER t\nINDEX a WHEN CLEAN"), QStringLiteral("WHEN CLEAN")},
        {QStringLiteral("ALTER t\nUNIQUE INDEX a, b WHEN CLEAN"), QStringLiteral("WHEN CLEAN")},
        {QStringLiteral("ALTER t\nUNIQUE INDEX a WHERE FILLED b WHEN CLEAN"), QStringLiteral("no field condition")},
        {QStringLiteral("ALTER t\nUNIQUE INDEX a WHERE FILLED b OR BLANK c"), QStringLiteral("invalid index field")},
        {QStringLiteral("TABLE t\na C(3)\nDROP INDEX a"), QStringLiteral("altered table")},
        {QStringLiteral("ALTER t\nDROP a"), QStringLiteral("DROP [UNIQUE] INDEX")},
    };
    for (const auto &[text, message] : cases) {
        QString error;
        // The error text is new for each case, so a message left by the case before cannot satisfy
        // the check.
        EXPECT_FALSE(Schema::parseChange(1, text, &error).has_value()) << text.toStdString();
        EXPECT_TRUE(error.contains(message, Qt::CaseInsensitive)) << text.toStdString() << " -> " << error.toStdString();
    }
}

TEST(SchemaText, FolderChangesLoadInVersionOrder)
{
    QTemporaryDir dir;
    // An ASSERT in this lambda leaves only the lambda; it is allowed there because the lambda
    // returns nothing.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Version 10 is written before version 2, so the order of writing cannot stand in for sorting
    // by number.
    write(QStringLiteral("010_more.tbl"), "ALTER a\nz D\n");
    write(QStringLiteral("002_base.tbl"), "TABLE a  # first table\nuq_id i not null\nKEY uq_id\n");
    write(QStringLiteral("readme.txt"), "not a change");
    Schema schema;
    QString error;
    ASSERT_TRUE(schema.loadFolder(dir.path(), &error)) << error.toStdString();
    // Two changes from three files: the .txt file is passed over and is no error.
    ASSERT_EQ(schema.changes().size(), 2u);
    EXPECT_EQ(schema.changes()[0].version, 2);
    EXPECT_EQ(schema.changes()[0].creates.at(0).keyField, QStringLiteral("uq_id"));
    // The leading zero in 010 does not make the number octal: the version is 10.
    EXPECT_EQ(schema.changes()[1].version, 10);
    EXPECT_EQ(schema.latestVersion(), 10);
    // Version 5 is not taken yet, but it is lower than the latest, 10. Changes must be added in
    // rising order, so it is refused.
    EXPECT_FALSE(schema.addChangeText(5, QStringLiteral("TABLE b\nx C(1)"), &error));

    write(QStringLiteral("011_bad.tbl"), "TABLE\n");
    // A second Schema is used so that the changes already loaded into the first play no part in
    // this failure.
    Schema broken;
    EXPECT_FALSE(broken.loadFolder(dir.path(), &error));
    // The file name comes first in the message, since a bare line number would not tell which file
    // in the folder is meant.
    EXPECT_TRUE(error.startsWith(QStringLiteral("011_bad.tbl"))) << error.toStdString();
}

} // namespace
