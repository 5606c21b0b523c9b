/*
 * Takes control sources of the form database!table.field apart, joins them again and picks out the
 * table part as the alias. The tests work on strings alone, each with a table of cases.
 */
#include "shell/controlsource.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlSource, SplitsIntoTheFieldTableAndDatabaseItNames)
{
    const struct {
        const char *source;
        const char *field, *table, *database; // the parts after the split; "?" marks a part left as it was
    } cases[] = {
        {"data!zbpos_z.pozicija", "pozicija", "zbpos_z", "data"},
        {"pojpos_z.id_koris", "id_koris", "pojpos_z", "?"},
        {"pozicija", "pozicija", "?", "?"},
        {"a!b!c.d.e", "d", "b", "a"}, // a second "!" and a third part are ignored
        {"zbpos_z.", "", "zbpos_z", "?"},
        {"", "", "?", "?"},
    };
    for (const auto &c : cases) {
        // The "?" tells a part that was not touched from one set to empty: "zbpos_z." empties the
        // field, but leaves the database alone. "a!b!c.d.e" comes out as if cut at the dots first,
        // into "a!b!c" and "d", and then at the "!".
        QString field = QStringLiteral("?"), table = QStringLiteral("?"), database = QStringLiteral("?");
        shell::DBStr2Dtf(QString::fromUtf8(c.source), field, table, database);
        EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.source;
        EXPECT_EQ(table, QString::fromUtf8(c.table)) << c.source;
        EXPECT_EQ(database, QString::fromUtf8(c.database)) << c.source;
    }
}

TEST(ControlSource, JoinsTheTrimmedParts)
{
    // A part that is blank after trimming also drops its separator; without a table the database
    // still goes in front, as "data!pozicija".
    const struct {
        const char *field, *table, *database, *joined;
    } cases[] = {
        {"pozicija", "", "", "pozicija"},
        {"pozicija", "zbpos_z", "data", "data!zbpos_z.pozicija"},
        {" pozicija ", " zbpos_z  ", "  ", "zbpos_z.pozicija"},
        {"pozicija", "", "data", "data!pozicija"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::DBDtf2Str(QString::fromUtf8(c.field), QString::fromUtf8(c.table), QString::fromUtf8(c.database)),
                  QString::fromUtf8(c.joined))
            << c.joined;
}

TEST(ControlSource, TheAliasIsTheTablePart)
{
    // The database is not part of the alias, and a lone field gives an empty one.
    const struct {
        const char *source, *alias;
    } cases[] = {
        {"ca__drzave.naziv", "ca__drzave"},
        {"data!zbpos_z.pozicija", "zbpos_z"},
        {"naziv", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(shell::DBStr2Alias(QString::fromUtf8(c.source)), QString::fromUtf8(c.alias)) << c.source;
}

} // namespace
