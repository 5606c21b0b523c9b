#include "../base/querytestsupport.h"

#include "auxui/ingrid.h"
#include "auxui/inputsearch.h"
#include "auxui/sgrid.h"

#include "base/datacursor.h"
#include "base/querycursor.h"

#include "shell/dialoganswerer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

/// A grid over an adapter of valuta in SQL search mode; the no-rows question is answered by
/// `answer` and recorded.
class IngridSqlTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        previous_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message + QLatin1Char('|') + r.title + QLatin1Char('|') + r.captions.join(QLatin1Char(','));
            return answer;
        });
    }
    void TearDown() override
    {
        grid.reset();
        shell::setDialogAnswerer(previous_);
        QueryTest::TearDown();
    }

    void open(const QString &select, const QString &init)
    {
        adapter = base::crecursorRW(select, QStringLiteral("uq_id"), QStringLiteral("valuta"), QStringLiteral("lista"));
        ASSERT_NE(adapter, nullptr);
        grid = std::make_unique<auxui::sgrid>();
        grid->lsqlfiltermode = true; // read by each search box when the grid builds it
        grid->gridini(QStringLiteral("lista"), init);
        grid->setFocus();
    }
    void search(int column, const QString &text)
    {
        grid->setCurrentIndex(grid->model()->index(0, column));
        QTest::keyClicks(grid.get(), text);
        QTest::keyClick(grid.get(), Qt::Key_Return);
    }
    QStringList shown(int column)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->data(grid->model()->index(r, column)).toString();
        return out;
    }

    std::unique_ptr<base::datacursor> adapter;
    std::unique_ptr<auxui::sgrid> grid;
    QStringList asked;
    int answer = 1;

private:
    shell::DialogAnswerer previous_;
};

TEST_P(IngridSqlTest, AnUpdateTableColumnIsSearchedInTheWhereClauseForOneQuery)
{
    insertValuta(QStringLiteral("XYZ"), QStringLiteral("A;B DROP"), 1, 1, QDate(), QDateTime(), false);
    open(QStringLiteral("SELECT uq_id, sifra, naziv FROM valuta"), QStringLiteral("lista.sifra#Šifra#60;lista.naziv#Naziv#120"));
    ASSERT_TRUE(grid->searchBox(0)->lsqlsearch);
    search(0, QStringLiteral("us"));
    EXPECT_EQ(shown(0), QStringList{"USD"});
    EXPECT_EQ(adapter->cwhere(), QString()) << "the WHERE search served one query";
    EXPECT_EQ(adapter->corderby(), QStringLiteral("VALUTA.SIFRA"));
    EXPECT_EQ(adapter->climit(), 0);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Šifra"));

    // A value in mixed case is found by letters typed in any case, on either engine.
    search(1, QStringLiteral("dOL"));
    EXPECT_EQ(shown(1), QStringList{"Dolar"});

    // A value holding ";" is searched as a value, not run.
    search(1, QStringLiteral("a;"));
    EXPECT_EQ(shown(1), QStringList{"A;B DROP"});
    EXPECT_EQ(valutaRows(), 4);

    // The next query runs without the search's condition, in the search's order.
    ASSERT_TRUE(adapter->requeryca(true));
    grid->restore_grid_status();
    EXPECT_EQ(shown(0), (QStringList{"XYZ", "USD", "EUR", "CHF"}));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(IngridSqlTest, ASearchWithoutRowsAsksToGoBackOrShowAll)
{
    open(QStringLiteral("SELECT uq_id, sifra, naziv FROM valuta ORDER BY naziv"),
         QStringLiteral("lista.sifra#Šifra#60;lista.naziv#Naziv#120"));
    answer = 1; // "Vrati": the earlier rows, at most 100 as the adapter had no WHERE
    search(0, QStringLiteral("zz"));
    ASSERT_EQ(asked, QStringList{" Za ovaj uvijet ne postoje podaci ! |Poruka|Vrati,Prikaži sve"});
    // Queried again in the search's order; later queries get the earlier order back.
    EXPECT_EQ(shown(0), (QStringList{"CHF", "EUR", "USD"}));
    EXPECT_EQ(adapter->climit(), 100);
    EXPECT_EQ(adapter->corderby().trimmed(), QStringLiteral("naziv"));

    adapter->setCwhere(QStringLiteral("sifra <> 'EUR'"));
    answer = 2; // "Prikaži sve": every row of the base WHERE, no row limit
    search(0, QStringLiteral("zz"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(shown(0), (QStringList{"CHF", "USD"}));
    EXPECT_EQ(adapter->climit(), 0);
    EXPECT_EQ(adapter->cwhere(), QStringLiteral("sifra <> 'EUR'"));
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(IngridSqlTest, AComputedColumnIsSearchedByHavingOrItsSelectListExpression)
{
    open(QStringLiteral("SELECT uq_id, sifra, naziv, sifra || naziv AS spoj FROM valuta"),
         QStringLiteral("lista.sifra#Šifra#60;lista.spoj#Spoj#160"));
    ASSERT_NE(grid->searchBox(1), nullptr) << int(grid->builtColumns()[1].type);
    // "EUREuro": the upper-case pattern reaches into the value's lower-case letters.
    search(1, QStringLiteral("eureu"));
    EXPECT_EQ(shown(0), QStringList{"EUR"}) << adapter->chaving().toStdString() << " / " << adapter->selectCmd().toStdString();
    if (isSqlite()) {
        EXPECT_EQ(adapter->chaving(), QStringLiteral("UPPER(SPOJ) LIKE ?oreferenca.") + auxui::ingrid::kPatternName);
        EXPECT_EQ(adapter->corderby(), QStringLiteral("SPOJ"));
        // The HAVING condition stays for later queries, with its value bound.
        ASSERT_TRUE(adapter->requeryca(true));
        grid->restore_grid_status();
        EXPECT_EQ(shown(0), QStringList{"EUR"});
    } else {
        EXPECT_EQ(adapter->chaving(), QString());
        EXPECT_EQ(adapter->corderby(), QStringLiteral("SIFRA || NAZIV"));
    }
    EXPECT_EQ(adapter->cwhere(), QString());
    // Once the grid is gone its condition goes with the values it binds.
    grid.reset();
    EXPECT_EQ(adapter->chaving(), QString());
    EXPECT_EQ(adapter->parameterObject(), nullptr);
    EXPECT_EQ(fatalEnds, 0);
}

// A backslash typed is a character of the value searched on either engine, in a column of the
// update table and in one the query computes: 10\2 finds "10\2 A", not "102 B".
TEST_P(IngridSqlTest, ABackslashTypedIsSearchedAsItself)
{
    insertValuta(QStringLiteral("XA1"), QStringLiteral("10\\2 A"), 1, 1, QDate(), QDateTime(), false);
    insertValuta(QStringLiteral("XA2"), QStringLiteral("102 B"), 1, 1, QDate(), QDateTime(), false);
    insertValuta(QStringLiteral("XA3"), QStringLiteral("\\ kosa"), 1, 1, QDate(), QDateTime(), false);
    struct Case {
        const char *typed;
        int column;
        QStringList found; // the codes shown
    };
    const Case cases[] = {
        {"10\\2", 1, {"XA1"}},
        {"\\", 1, {"XA3"}},
        {"xa110\\", 2, {"XA1"}},
    };
    open(QStringLiteral("SELECT uq_id, sifra, naziv, sifra || naziv AS spoj FROM valuta"),
         QStringLiteral("lista.sifra#Šifra#60;lista.naziv#Naziv#120;lista.spoj#Spoj#160"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        asked.clear();
        search(k.column, QString::fromLatin1(k.typed));
        EXPECT_EQ(shown(0), k.found) << adapter->selectCmd().toStdString();
        EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(IngridSqlTest);

// The search dialog's condition is a HAVING clause on the result's column, which the native
// engine's adapter applies to the query's result rows; a server database takes HAVING only
// in a grouped query, and nothing in the system opens the dialog.
class InputsearchTest : public IngridSqlTest {};

TEST_P(InputsearchTest, LeavingTheValueBoxFiltersByHavingAsksWithoutRowsAndCloses)
{
    open(QStringLiteral("SELECT uq_id, sifra, naziv FROM valuta ORDER BY uq_id"),
         QStringLiteral("lista.sifra#Šifra#60;lista.naziv#Naziv#120;lista.uq_id#Id#40"));
    auto offered = [](const auxui::inputsearch &d) {
        QStringList out;
        for (int i = 0; i < d.operators->count(); ++i) out << d.operators->itemText(i);
        return out;
    };
    {
        auxui::inputsearch number(grid.get(), 2);
        EXPECT_EQ(offered(number), (QStringList{"=", "<>", ">=", "<=", ">", "<", "$"}));
    }
    // What the user does: types the value and leaves the box.
    auto leaveWith = [&](const QString &typed) {
        auxui::inputsearch dialog(grid.get(), 1);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Traži"));
        EXPECT_EQ(offered(dialog), (QStringList{"Like", "<>", ">=", "<=", ">", "<", "$"}));
        EXPECT_EQ(dialog.operators->currentIndex(), 0);
        EXPECT_EQ(dialog.oIngrRef(), grid->searchBox(1));
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.inputsearchexp->setFocus();
        QTest::keyClicks(dialog.inputsearchexp, typed);
        QTest::keyClick(dialog.inputsearchexp, Qt::Key_Tab);
        EXPECT_FALSE(dialog.isVisible()) << "the dialog closes";
    };
    leaveWith(QStringLiteral("  Dolar "));
    EXPECT_EQ(shown(1), QStringList{"Dolar"});
    EXPECT_EQ(adapter->chaving(), QStringLiteral("naziv = ?oreferenca.") + auxui::ingrid::kValueName);
    EXPECT_TRUE(asked.isEmpty());

    answer = 1; // "Vrati": the earlier HAVING clause
    leaveWith(QStringLiteral("Dol'ar"));
    ASSERT_EQ(asked, QStringList{" Za ovaj uvijet ne postoje podaci ! |Poruka|Vrati,Prikaži sve"});
    EXPECT_EQ(shown(1), QStringList{"Dolar"});
    EXPECT_EQ(adapter->chaving(), QStringLiteral("naziv = ?oreferenca.") + auxui::ingrid::kValueName);

    answer = 2; // "Prikaži sve": no HAVING clause, every row; the adapter's own parameters back
    leaveWith(QStringLiteral("Nema"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(shown(1), (QStringList{"Euro", "Dolar", "Franak"}));
    EXPECT_EQ(adapter->chaving(), QString());
    EXPECT_EQ(adapter->parameterObject(), nullptr);

    auxui::inputsearch orphan(grid.get(), 1);
    grid.reset();
    EXPECT_EQ(orphan.oIngrRef(), nullptr);
    EXPECT_EQ(valutaRows(), 3);
    EXPECT_EQ(fatalEnds, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, InputsearchTest, ::testing::Values(std::string("sqlite")), dbtest::engineCaseName);

} // namespace
