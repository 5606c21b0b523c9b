/*
 * Checks sorting a grid by its columns, first over a fixture cursor and then over an SQL adapter.
 * Each setorder call sorts by one column and turns that column's own direction, which the up or
 * down picture shows. Over the fixture cursor the order is a tag that must disappear with the
 * form; with lsqlsort set, the adapter's ORDER BY text changes instead.
 */
#include "gridfixture.h"

#include "../base/querytestsupport.h"

#include "auxui/sgrid.h"

#include "base/querycursor.h"
#include "base/trazi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

QStringList column(const auxui::sgrid &g, int c)
{
    QStringList out;
    for (int r = 0; r < g.model()->rowCount(); ++r) out << g.model()->data(g.model()->index(r, c)).toString();
    return out;
}

// An empty entry means that the column is not the one sorted by.
QStringList pictures(const auxui::sgrid &g)
{
    QStringList out;
    for (const base::ubxgridcolumn &c : g.columns) out << c.picture;
    return out;
}

class PoredakTest : public GridFixture {};

TEST_F(PoredakTest, EachColumnAlternatesItsOwnDirectionAndTheFormLeavesNoTag)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    // Relative file names now land in an empty folder, so any index file written by the sort would
    // show up in the listing below.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // Has the prefix that the sort's own tags use, so a cleanup by pattern would delete it.
    QFile foreign(QStringLiteral("TMPIDX_x.idx"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();

    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("frmart"));
    auto *grid = new auxui::sgrid(form.get());
    grid->setObjectName(QStringLiteral("grdart"));
    grid->lsort = true;
    grid->gridini(QStringLiteral("art"), QStringLiteral("art.sifra#Šifra#60;art.kom#Kom#50"));
    const QString up = QStringLiteral("up.bmp"), down = QStringLiteral("down.bmp");
    // Column 0 goes up, down, up and column 1 up, down, although their calls are interleaved.
    struct Step {
        int column;
        QStringList sifre;
        QStringList pictures;
    } const steps[] = {
        {0, {"A1", "B2", "C3", "D4"}, {up, ""}},
        {0, {"D4", "C3", "B2", "A1"}, {down, ""}},
        {1, {"B2", "D4", "A1", "C3"}, {"", up}}, // kom 0, 1, 3, 7
        // Back on the first column: the opposite of its own last sort, not of the other's.
        {0, {"A1", "B2", "C3", "D4"}, {up, ""}},
        {1, {"C3", "A1", "D4", "B2"}, {"", down}},
    };
    for (const Step &s : steps) {
        // Every sort starts from the same record, so the check for the first row does not depend
        // on where the previous sort ended.
        art->goTo(3);
        grid->setorder(s.column);
        EXPECT_EQ(column(*grid, 0), s.sifre);
        EXPECT_EQ(pictures(*grid), s.pictures);
        EXPECT_EQ(engine::rtrim(art->value(QStringLiteral("sifra"))->toText()), s.sifre.first()) << "first row current";
    }
    // The sorter is looked up among the form's children, not the grid's.
    auto *member = form->findChild<base::poredak *>(QStringLiteral("poredak"));
    ASSERT_NE(member, nullptr);
    const QString tag = member->tagOf(art);
    EXPECT_TRUE(tag.startsWith(QStringLiteral("TMPIDX_frmartgrdart"))) << tag.toStdString();
    // Ten more characters follow the form and grid names.
    EXPECT_EQ(tag.size(), QStringLiteral("TMPIDX_frmartgrdart").size() + 10);
    EXPECT_EQ(art->tagNames(), QStringList{tag});
    EXPECT_TRUE(QDir().entryList({QStringLiteral("*.idx")}, QDir::Files) == QStringList{QStringLiteral("TMPIDX_x.idx")})
        << "no file is written";

    // Deletes the grid and the sorter with it, while the cursor lives on and must be left without
    // tag or order.
    form.reset();
    EXPECT_TRUE(art->tagNames().isEmpty());
    EXPECT_EQ(art->order(), QString());
    EXPECT_TRUE(QFile::exists(QStringLiteral("TMPIDX_x.idx"))) << "another program's file survives";
    // Leaves the folder before QTemporaryDir removes it at the end of the scope.
    QDir::setCurrent(previous);
}

class PoredakSqlTest : public QueryTest {};

TEST_P(PoredakSqlTest, TheSecondSortOfAColumnOrdersTheAdapterDescending)
{
    auto adapter = base::crecursorRW(QStringLiteral("SELECT uq_id, sifra, naziv FROM valuta ORDER BY naziv"),
                                     QStringLiteral("uq_id"), QStringLiteral("valuta"), QStringLiteral("lista"));
    ASSERT_NE(adapter, nullptr);
    QWidget form;
    auto *grid = new auxui::sgrid(&form);
    grid->lsort = true;
    grid->lsqlsort = true;
    grid->gridini(QStringLiteral("lista"), QStringLiteral("lista.sifra#Šifra#60;lista.naziv#Naziv#120"));
    grid->setorder(0);
    EXPECT_EQ(column(*grid, 0), (QStringList{"CHF", "EUR", "USD"}));
    grid->setorder(0);
    // Codes descending give the same rows as the query's own order by name (Dolar, Euro, Franak),
    // so the rows alone could not prove the sort; the clause is checked too.
    EXPECT_EQ(adapter->corderby().trimmed(), QStringLiteral("sifra DESC"));
    EXPECT_EQ(column(*grid, 0), (QStringList{"USD", "EUR", "CHF"}));
    EXPECT_EQ(pictures(*grid), (QStringList{"down.bmp", ""}));
    grid->setorder(1);
    EXPECT_EQ(column(*grid, 1), (QStringList{"Dolar", "Euro", "Franak"}));
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(PoredakSqlTest);

} // namespace
