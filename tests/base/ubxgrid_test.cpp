/*
 * Checks base::ubxgrid against live cursors: how its columns survive a save, requery and restore,
 * what it copies as text, which menu entries it offers and how it reports who entered a row. The
 * database tests first open a cursor under the alias lista and then bind the grid to it by name,
 * so the grid reads a work area the test can requery or filter behind its back. Messages are
 * checked through notices.log instead of on screen. The column string test runs without a
 * database.
 */
#include "querytestsupport.h"

#include "base/cursormodel.h"
#include "base/querycursor.h"
#include "base/ubxgrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Separators give "-" in the texts and a flag in enabled as well, so both lists share the menu's
// own indexes. Flags are appended and not cleared, so a caller that reuses its list must empty it
// between calls.
QStringList menuTexts(QMenu *menu, QList<bool> *enabled = nullptr)
{
    QStringList texts;
    for (QAction *a : menu->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (enabled) *enabled << a->isEnabled();
    }
    return texts;
}

class UbxGridTest : public QueryTest {};

TEST_P(UbxGridTest, RequeryBetweenSaveAndRestoreKeepsTheColumns)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta ORDER BY sifra"), QStringLiteral("lista")), 3);
    base::ubxgrid grid;
    // The grid lists naziv before sifra although the query selects them the other way round. Cell
    // (0, 0) therefore proves that the model follows the grid's columns: CHF sorts first, and its
    // naziv is Franak.
    grid.columns = {{QStringLiteral("column1"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 120, {}, {}},
                    {QStringLiteral("column2"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}}};
    grid.setRecordSource(QStringLiteral("lista"));
    ASSERT_EQ(grid.cursorModel()->rowCount(), 3);
    EXPECT_EQ(grid.cursorModel()->data(grid.cursorModel()->index(0, 0)).toString().trimmed(), QStringLiteral("Franak"));

    // Saving unbinds the grid: the record source becomes empty, the model drops to no rows, and
    // the control source is kept in the column's comment. That is what lets the cursor be replaced
    // underneath without losing the columns.
    grid.save_grid_status();
    EXPECT_EQ(grid.recordSource(), QString());
    EXPECT_EQ(grid.cursorModel()->rowCount(), 0);
    EXPECT_EQ(grid.columns[1].comment, QStringLiteral("lista.sifra"));
    // The cursor is built anew under the same alias.
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta WHERE sifra <> 'CHF' ORDER BY sifra"),
                              QStringLiteral("lista")),
              2);
    // After the restore the rows come from the new cursor, EUR and USD, while order and width are
    // the old ones. Cell (1, 1) is the second column, sifra, of the second row.
    grid.restore_grid_status();
    EXPECT_EQ(grid.recordSource(), QStringLiteral("lista"));
    ASSERT_EQ(grid.cursorModel()->rowCount(), 2);
    ASSERT_EQ(grid.cursorModel()->columnCount(), 2);
    EXPECT_EQ(grid.cursorModel()->data(grid.cursorModel()->index(0, 0)).toString().trimmed(), QStringLiteral("Euro"));
    EXPECT_EQ(grid.cursorModel()->data(grid.cursorModel()->index(1, 1)).toString().trimmed(), QStringLiteral("USD"));
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_TRUE(notices.log.isEmpty());
}

TEST_P(UbxGridTest, RestoreWithoutSaveReportsAndRebindsTheColumns)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra FROM valuta"), QStringLiteral("lista")), 3);
    base::ubxgrid grid;
    // The fifth value is the comment, so this column starts as a save would leave it: no control
    // source, with the field name parked in the comment. The restore must report that no record
    // source was saved and still move lista.sifra back, leaving the three rows bound.
    grid.columns = {{QStringLiteral("column1"), QString(), QStringLiteral("S"), 40, QStringLiteral("lista.sifra"), {}}};
    grid.setRecordSource(QStringLiteral("lista"));
    grid.restore_grid_status();
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("wait:this.cgRecordSource ... nije definiran !")});
    EXPECT_EQ(grid.columns[0].controlsource, QStringLiteral("lista.sifra"));
    EXPECT_EQ(grid.cursorModel()->rowCount(), 3);
}

TEST_P(UbxGridTest, CopiesEveryFieldOfTheVisibleRowsTabSeparated)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, tecaj, datum, aktivan FROM valuta WHERE sifra <> 'CHF' "
                                             "ORDER BY sifra"),
                              QStringLiteral("lista")),
              2);
    base::ubxgrid grid;
    // Only one column is defined, yet the expected lines hold four fields: copying goes by the
    // fields of the cursor, not by the columns of the grid. Numbers come out with a decimal comma,
    // dates as day.month.year and logicals as .T. or .F., and each row ends in a line feed.
    grid.columns = {{QStringLiteral("column1"), QStringLiteral("sifra"), QStringLiteral("S"), 40, {}, {}}};
    grid.setRecordSource(QStringLiteral("lista"));
    grid.copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("EUR\t7,534500\t29.02.2024\t.T.\nUSD\t6,900000\t15.01.2024\t.F.\n"));

    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    // The filter is set on the cursor itself and the grid is not told. Both the text and the row
    // count must follow it, leaving the single USD row.
    ASSERT_TRUE(c->setFilter(QStringLiteral("sifra = 'USD'")));
    EXPECT_EQ(grid.clipboardText(), QStringLiteral("USD\t6,900000\t15.01.2024\t.F.\n"));
    EXPECT_EQ(grid.cursorModel()->rowCount(), 1); // the model follows the filter
}

TEST_P(UbxGridTest, MenuEntriesFollowTheSettingsAndTheRecordSource)
{
    // The condition is never true, so the cursor has its fields but no rows. The empty cursor
    // disables the copy entry, and the field named korisnik is what brings up the entry asking for
    // the user.
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv AS korisnik FROM valuta WHERE 1 = 0"),
                              QStringLiteral("lista")),
              0);
    base::ubxgrid grid;
    grid.columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}}};
    grid.setRecordSource(QStringLiteral("lista"));
    QList<bool> enabled;
    std::unique_ptr<QMenu> menu(grid.buildGridMenu(0));
    EXPECT_EQ(menuTexts(menu.get(), &enabled),
              (QStringList{QStringLiteral("Kopiraj u Clipboard"), QStringLiteral("-"), QStringLiteral("Filter"),
                           QStringLiteral("Traži"), QStringLiteral("Korisnik je ?")}));
    EXPECT_FALSE(enabled[0]);

    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra FROM valuta"), QStringLiteral("lista")), 3);
    // The new cursor under the same alias has no korisnik field, so after the rebind the user
    // entry is gone. With lsort on, a sort entry takes its place, named after the caption of the
    // column whose index is passed in.
    grid.rebind();
    grid.lsort = true;
    // Without this, enabled[0] would still be the false of the first menu, because menuTexts
    // appends.
    enabled.clear();
    // The caller owns the returned menu; reset() deletes the previous one.
    menu.reset(grid.buildGridMenu(0));
    EXPECT_EQ(menuTexts(menu.get(), &enabled),
              (QStringList{QStringLiteral("Kopiraj u Clipboard"), QStringLiteral("-"), QStringLiteral("Filter"),
                           QStringLiteral("Traži"), QStringLiteral("Sortiraj po : Šifra")}));
    EXPECT_TRUE(enabled[0]);
    // Switching lcopy off disables the entry even though there are rows; the entry stays in its
    // place.
    grid.lcopy = false;
    menu.reset(grid.buildGridMenu(0));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
}

DBTEST_ON_BOTH_ENGINES(UbxGridTest);

TEST(UbxGridCode, ColumnStringTakesNumberedColumnsInOrder)
{
    base::ubxgrid grid;
    EXPECT_EQ(grid.gengridcode(1), QString());
    // Columns are taken by the number in their name, not by their place in the list: column1 comes
    // out before column2, and colx, which has no number, is left out. Each entry reads control
    // source, caption and width, as in a.f1#X#80.
    grid.columns = {{QStringLiteral("column2"), QStringLiteral("a.f2"), QStringLiteral("Y"), 100, {}, {}},
                    {QStringLiteral("colx"), QStringLiteral("a.f3"), QStringLiteral("Z"), 10, {}, {}},
                    {QStringLiteral("column1"), QStringLiteral("a.f1"), QStringLiteral("X"), 80, {}, {}}};
    EXPECT_EQ(grid.gengridcode(1), QStringLiteral("   a.f1#X#80;    a.f2#Y#100"));
    EXPECT_EQ(grid.gengridcode(0), QString());
}

} // namespace

namespace {

class UbxGridUserTest : public QueryTest {};

TEST_P(UbxGridUserTest, TellsWhoEnteredTheRow)
{
    engine::Cursor *c = session.create(QStringLiteral("lista"), QStringLiteral("korisnik C(10)"));
    ASSERT_NE(c, nullptr);
    // The codes stand for three outcomes: 12 will match a user, #7 is reported as a device, and 99
    // matches nobody. The field is ten characters wide, so the messages show the codes padded with
    // blanks.
    for (const char *code : {"12", "#7", "99"}) {
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(0, engine::Value::text(QString::fromLatin1(code))));
    }
    base::ubxgrid grid;
    grid.setRecordSource(QStringLiteral("lista"));
    c->goTo(1);
    grid.getkorisnik(); // the suite's user table is not there: no user found, nothing ends
    EXPECT_EQ(notices.log.takeLast(),
              QStringLiteral("box[Poruka|0]:Korisnik je '12        ' ili se kod unosa nije vodila evidencija korisnika !"));

    // The user table is created only now, so that the call above ran without it. A missing table
    // and an unknown code give the same message.
    engine::Schema schema;
    QString error;
    ASSERT_TRUE(schema.addChangeText(2, QStringLiteral("TABLE q7kor\nsifrak I NOT NULL\nprezime C(30)\nime C(30)\nKEY sifrak\n"),
                                     &error))
        << error.toStdString();
    ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
    ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO q7kor (sifrak, prezime, ime) VALUES (12, 'Horvat', 'Ivo')")));
    const struct {
        int recno;
        const char *message;
    } cases[] = {
        {1, "Korisnik je Horvat Ivo"},
        {2, "Korisnik je uređaj #7         kod unosa nije vodila evidencija korisnika !"},
        {3, "Korisnik je '99        ' ili se kod unosa nije vodila evidencija korisnika !"},
    };
    for (const auto &k : cases) {
        c->goTo(k.recno);
        grid.getkorisnik();
        EXPECT_EQ(notices.log.takeLast(), QStringLiteral("box[Poruka|0]:") + QString::fromUtf8(k.message));
        // The user lookup must put the selection back on lista and close any cursor it opened, or
        // the caller would go on in another work area.
        EXPECT_EQ(session.selectedAlias(), QStringLiteral("lista"));
    }
    EXPECT_EQ(session.aliases(), QStringList{QStringLiteral("lista")});
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(UbxGridUserTest);

} // namespace
