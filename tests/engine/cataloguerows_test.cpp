#include "dbtestsupport.h"

#include "engine/schema.h"

#include <gtest/gtest.h>

namespace {

using engine::FieldDef;
using engine::Schema;

class CatalogueRowsTest : public dbtest::EngineTest {};

std::vector<std::string> described(const std::vector<FieldDef> &fields)
{
    std::vector<std::string> out;
    for (const FieldDef &f : fields) out.push_back(f.declaration().toStdString() + (f.nullable ? " null" : ""));
    return out;
}

} // namespace

// The column catalogue as the start reads it: table names in any case and with blanks, type
// letters in any case and with blanks, columns in their position order, rows of unknown or empty
// types left out (a table with nothing else is not known), tables read one after another.
TEST_P(CatalogueRowsTest, CatalogueAnswersEveryTableFromItsStoredRows)
{
    Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(1, QStringLiteral("TABLE valuta\nuq_id I NOT NULL\nsifra C(3)\nKEY uq_id\n"), &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    const char *rows[] = {
        "('Extra ', 'kod  ', 'c', 12, 0, 0, 2)", "('Extra ', 'iznos', 'N', 14, 2, 1, 1)",
        "('Extra ', 'los', 'Z', 1, 0, 0, 3)",    "('Extra ', 'nista', 'X', 1, 0, 0, 4)",
        "('Extra ', 'prazno', ' ', 1, 0, 0, 5)", "('Extra ', 'dana', 'd', 8, 0, 1, 6)",
        "('aaa', 'a', 'L', 1, 0, 1, 1)",         "('ONLYBAD', 'z', 'Z', 1, 0, 0, 1)",
        "('zzz', 'm', 'M', 10, 0, 1, 2)",        "('zzz', 'i', 'I', 4, 0, 0, 1)",
    };
    for (const char *row : rows)
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO sys_columns (tablename, fieldname, ftype, fwidth, fdec, fnull, fpos) "
                                             "VALUES ") + QString::fromLatin1(row)))
            << conn.lastError().toStdString();
    conn.reloadCatalogue();

    const struct {
        const char *table;
        std::vector<std::string> columns;
    } cases[] = {
        {"extra", {"iznos N(14,2) null", "kod C(12)", "dana D null"}},
        {"EXTRA", {"iznos N(14,2) null", "kod C(12)", "dana D null"}},
        {"aaa", {"a L null"}},
        {"zzz", {"i I", "m M null"}},
        {"valuta", {"uq_id I", "sifra C(3) null"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const auto columns = conn.tableColumns(QString::fromLatin1(c.table));
        ASSERT_TRUE(columns.has_value()) << conn.lastError().toStdString();
        EXPECT_EQ(described(*columns), c.columns);
    }
    EXPECT_FALSE(conn.tableColumns(QStringLiteral("onlybad")).has_value());
    EXPECT_FALSE(conn.tableColumns(QStringLiteral("nowhere")).has_value());

    // A new connection reads the same catalogue at its first query.
    ASSERT_TRUE(reopen());
    const auto again = conn.tableColumns(QStringLiteral("extra"));
    ASSERT_TRUE(again.has_value()) << conn.lastError().toStdString();
    EXPECT_EQ(described(*again), cases[0].columns);
}

DBTEST_ON_BOTH_ENGINES(CatalogueRowsTest);
