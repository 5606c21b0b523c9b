#include "querytestsupport.h"

#include "base/cursormodel.h"
#include "base/querycursor.h"
#include "base/trazi.h"
#include "base/trazifilter.h"
#include "base/ubxgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class TraziTest : public QueryTest {};

TEST_P(TraziTest, FindGoesToTheNextMatchingRowAndRestartsFromTheTop)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta ORDER BY uq_id"), QStringLiteral("lista")), 3);
    insertValuta(QStringLiteral("EUX"), QStringLiteral("Euro X"), 1, 1, QDate(), QDateTime(), true);
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta ORDER BY uq_id"), QStringLiteral("lista")), 4);
    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    base::afind dialog;
    dialog.findfildname->setText(QStringLiteral("LISTA.NAZIV"));
    dialog.findvalue->setText(QStringLiteral(" Eur "));
    c->goTo(2);
    EXPECT_TRUE(dialog.search());
    EXPECT_EQ(c->recno(), 4); // rows 1 and 3 are not above the row current at the start
    EXPECT_FALSE(dialog.search());
    EXPECT_EQ(c->recno(), 4);

    // From the top the first row counts as the current one, so the next match is taken; the option resets.
    dialog.odpocetka->setChecked(true);
    dialog.findvalue->setText(QStringLiteral("Franak"));
    EXPECT_TRUE(dialog.search());
    EXPECT_EQ(c->recno(), 3);
    EXPECT_FALSE(dialog.odpocetka->isChecked());
    dialog.findvalue->setText(QStringLiteral("Euro"));
    EXPECT_TRUE(dialog.search());
    EXPECT_EQ(c->recno(), 4);
}

TEST_P(TraziTest, SqlSortRequeriesTheAdapterAndAlternatesTheHeaderPicture)
{
    auto adapter = base::crecursorRW(QStringLiteral("SELECT uq_id, sifra, naziv FROM valuta ORDER BY naziv"),
                                     QStringLiteral("uq_id"), QStringLiteral("valuta"), QStringLiteral("lista"));
    ASSERT_NE(adapter, nullptr);
    QWidget form;
    auto *grid = new base::ubxgrid(&form);
    grid->lsort = true;
    grid->lsqlsort = true;
    grid->columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}},
                     {QStringLiteral("column2"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 90, {}, {}}};
    grid->setRecordSource(QStringLiteral("lista"));
    EXPECT_EQ(grid->cursorModel()->data(grid->cursorModel()->index(0, 0)).toString().trimmed(), QStringLiteral("USD"));

    grid->setorder(0);
    EXPECT_EQ(adapter->corderby(), QStringLiteral("sifra"));
    ASSERT_EQ(grid->cursorModel()->rowCount(), 3);
    EXPECT_EQ(grid->cursorModel()->data(grid->cursorModel()->index(0, 0)).toString().trimmed(), QStringLiteral("CHF"));
    EXPECT_EQ(grid->cursorModel()->data(grid->cursorModel()->index(2, 1)).toString().trimmed(), QStringLiteral("Dolar"));
    EXPECT_EQ(grid->columns[0].picture, QStringLiteral("up.bmp"));
    ASSERT_NE(form.findChild<base::poredak *>(QStringLiteral("poredak")), nullptr);
    grid->setorder(0);
    EXPECT_EQ(grid->columns[0].picture, QStringLiteral("down.bmp"));
    grid->setorder(1);
    EXPECT_EQ(grid->columns[0].picture, QString());
    EXPECT_EQ(grid->columns[1].picture, QStringLiteral("up.bmp"));
    EXPECT_EQ(form.findChildren<base::poredak *>().size(), 1);
    EXPECT_TRUE(notices.log.isEmpty());
    EXPECT_EQ(fatalEnds, 0);
}

TEST_P(TraziTest, IndexSortAlternatesAscendingAndDescendingByColumn)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv FROM valuta ORDER BY uq_id"), QStringLiteral("lista")), 3);
    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    QWidget form;
    auto *grid = new base::ubxgrid(&form);
    grid->lsort = true;
    grid->columns = {{QStringLiteral("column1"), QStringLiteral("lista.sifra"), QStringLiteral("Šifra"), 40, {}, {}},
                     {QStringLiteral("column2"), QStringLiteral("lista.naziv"), QStringLiteral("Naziv"), 90, {}, {}},
                     {QStringLiteral("column3"), QStringLiteral("lista.nosuch"), QStringLiteral("X"), 20, {}, {}}};
    grid->setRecordSource(QStringLiteral("lista"));
    auto shown = [grid](int column) {
        QStringList out;
        for (int r = 0; r < grid->cursorModel()->rowCount(); ++r)
            out << grid->cursorModel()->data(grid->cursorModel()->index(r, column)).toString().trimmed();
        return out;
    };
    auto pictures = [grid] {
        QStringList out;
        for (const base::ubxgridcolumn &col : grid->columns) out << col.picture;
        return out;
    };
    const QString up = QStringLiteral("up.bmp"), down = QStringLiteral("down.bmp");
    struct Step {
        int column;
        QStringList sifre;
        QString first; // sifra of the current row after the sort
        QStringList pictures;
    } steps[] = {
        {0, {"CHF", "EUR", "USD"}, "CHF", {up, "", ""}},
        {0, {"USD", "EUR", "CHF"}, "USD", {down, "", ""}},
        {0, {"CHF", "EUR", "USD"}, "CHF", {up, "", ""}},
        {1, {"USD", "EUR", "CHF"}, "USD", {"", up, ""}}, // Dolar, Euro, Franak
        {1, {"CHF", "EUR", "USD"}, "CHF", {"", down, ""}},
    };
    for (const Step &st : steps) {
        c->goTo(2);
        grid->setorder(st.column);
        EXPECT_EQ(shown(0), st.sifre);
        EXPECT_EQ(c->value(QStringLiteral("sifra"))->toText().trimmed(), st.first);
        EXPECT_EQ(pictures(), st.pictures);
    }
    EXPECT_EQ(form.findChildren<base::poredak *>().size(), 1);
    auto *member = form.findChild<base::poredak *>(QStringLiteral("poredak"));
    ASSERT_NE(member, nullptr);
    // One temporary tag on the work area, replaced by every sort.
    const QString tag = member->tagOf(c);
    EXPECT_TRUE(tag.startsWith(QStringLiteral("TMPIDX_"))) << tag.toStdString();
    EXPECT_EQ(c->order(), tag);
    EXPECT_EQ(c->tagNames(), QStringList{tag});

    // A control source the cursor cannot order by changes nothing.
    EXPECT_FALSE(member->poredakidx(grid, 2));
    EXPECT_FALSE(member->poredakidx(grid, 3));
    EXPECT_EQ(shown(0), (QStringList{"CHF", "EUR", "USD"}));
    EXPECT_EQ(pictures(), (QStringList{"", down, ""}));
    EXPECT_TRUE(notices.log.isEmpty());
    EXPECT_EQ(fatalEnds, 0);
}

DBTEST_ON_BOTH_ENGINES(TraziTest);

} // namespace

namespace {

class TraziFilterTest : public QueryTest {};

TEST_P(TraziFilterTest, FilterCombinesTheFilledLinesOfTheSelectedWorkArea)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv, tecaj, datum, aktivan FROM valuta"),
                              QStringLiteral("lista")),
              3);
    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    struct Case {
        QList<base::FilterTerm> terms;
        bool joinOr;
        int rows;
    } cases[] = {
        {{{QStringLiteral("tecaj"), QStringLiteral(">"), QStringLiteral("7")}}, false, 2},
        {{{QStringLiteral("tecaj"), QStringLiteral(">"), QStringLiteral("7,6")}, {QStringLiteral("aktivan"), QStringLiteral("="), QStringLiteral("T")}},
         false, 0},
        {{{QStringLiteral("tecaj"), QStringLiteral(">"), QStringLiteral("7,6")}, {QStringLiteral("aktivan"), QStringLiteral("="), QStringLiteral(".T.")}},
         true, 2},
        {{{QStringLiteral("datum"), QStringLiteral("="), QStringLiteral("15.01.2024")}}, false, 1},
        {{{QStringLiteral("naziv"), QStringLiteral("="), QStringLiteral("E\"u'ro")}}, false, 0},
        {{{QStringLiteral("naziv"), QStringLiteral("="), QStringLiteral("Fr")}}, false, 1},
    };
    for (const Case &k : cases) {
        const auto condition = base::filterCondition(*c, k.terms, k.joinOr);
        ASSERT_TRUE(condition);
        SCOPED_TRACE(condition->toStdString());
        QString error;
        ASSERT_TRUE(c->setFilter(*condition, &error)) << error.toStdString();
        EXPECT_EQ(c->visibleCount(), k.rows);
    }
    EXPECT_EQ(base::filterCondition(*c, {{QStringLiteral("tecaj"), QStringLiteral(">"), QStringLiteral("1.234,5")}}, false),
              QStringLiteral("tecaj > 1234.5"));
    EXPECT_EQ(base::filterCondition(*c, {{QStringLiteral("tecaj"), QStringLiteral(">"), QString()}}, false), QString());

    c->setFilter(std::nullopt);
    c->goBottom();
    base::filter dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter lista"));
    ASSERT_TRUE(dialog.setTerm(QStringLiteral("SIFRA"), QStringLiteral("USD")));
    dialog.applyFilter();
    EXPECT_EQ(c->visibleCount(), 1);
    EXPECT_EQ(c->value(QStringLiteral("sifra"))->toText(), QStringLiteral("USD"));
    dialog.setTerm(QStringLiteral("sifra"), QString());
    dialog.applyFilter();
    EXPECT_EQ(c->visibleCount(), 3);
    EXPECT_EQ(c->recno(), 1);
    EXPECT_EQ(notices.log, (QStringList{QStringLiteral("show:Filter je postavljen"), QStringLiteral("show:Filter je resetiran")}));
}

TEST_P(TraziFilterTest, ATermThatCannotBeReadIsNamedAndTheDialogStaysOpen)
{
    ASSERT_EQ(base::crecursor(QStringLiteral("SELECT sifra, naziv, tecaj, datum, aktivan FROM valuta"),
                              QStringLiteral("lista")),
              3);
    engine::Cursor *c = session.cursor(QStringLiteral("lista"));
    ASSERT_TRUE(c->setFilter(QStringLiteral("tecaj > 7")));
    ASSERT_EQ(c->visibleCount(), 2);
    const struct {
        const char *field;
        const char *op;
        const char *value;
        const char *says;
    } refused[] = {
        {"datum", "=", "30.02.2024", "uvjet za polje DATUM nije ispravan, \"30.02.2024\" nije datum"},
        {"tecaj", ">", "12x", "uvjet za polje TECAJ nije ispravan, \"12x\" nije broj"},
        {"tecaj", "=", "12.5", "uvjet za polje TECAJ nije ispravan, \"12.5\" nije broj"},
        {"aktivan", "=", "da", "uvjet za polje AKTIVAN nije ispravan, \"da\" nije logička vrijednost"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.value);
        base::filter dialog;
        dialog.show();
        // A readable term beside it changes nothing: the whole filter waits for the mended term.
        ASSERT_TRUE(dialog.setTerm(QStringLiteral("sifra"), QStringLiteral("USD")));
        ASSERT_TRUE(dialog.setTerm(QString::fromUtf8(r.field), QString::fromUtf8(r.value), QString::fromUtf8(r.op)));
        notices.log.clear();
        auto *apply = dialog.findChild<QPushButton *>();
        ASSERT_TRUE(apply);
        apply->click();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.result(), 0);
        ASSERT_EQ(notices.log.size(), 1);
        EXPECT_TRUE(notices.log[0].startsWith(QStringLiteral("box[Filter|48]:Filter nije postavljen: ")))
            << notices.log[0].toStdString();
        EXPECT_TRUE(notices.log[0].contains(QString::fromUtf8(r.says))) << notices.log[0].toStdString();
        EXPECT_EQ(c->visibleCount(), 2) << "the work area keeps the filter it had";
        auto *focused = qobject_cast<QLineEdit *>(dialog.focusWidget());
        EXPECT_TRUE(focused && focused->text() == QString::fromUtf8(r.value)) << "the term to mend has the focus";
    }
}

DBTEST_ON_BOTH_ENGINES(TraziFilterTest);

} // namespace
