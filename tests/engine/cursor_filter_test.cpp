/*
 * Checks that a cursor shows just the rows its filter expression accepts, and that moving,
 * counting and LOCATE keep to those rows. Most tests build two cursors in one data session, so
 * that a filter on one can name a field of the other. Such a filter depends on the other cursor's
 * current row: moving the parent changes what the child shows, without a new call to setFilter.
 */
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An exchange-rate list TECLIST (uq_id 1, 2, 3) and its rates TECAJI (id_liste, valuta).
struct Lists {
    DataSession s;
    Cursor *lists = s.create("TECLIST", "uq_id I, datum D");
    Cursor *rates = s.create("tecaji", "uq_id I, id_liste I, valuta C(3)");
    Lists()
    {
        lists->loadRows({{Value::integer(1), Value::date(QDate(2024, 1, 1))},
                         {Value::integer(2), Value::date(QDate(2024, 1, 2))},
                         {Value::integer(3), Value::date(QDate(2024, 1, 3))}});
        rates->loadRows({{Value::integer(11), Value::integer(1), Value::text("EUR")},
                         {Value::integer(12), Value::integer(2), Value::text("CHF")},
                         {Value::integer(13), Value::integer(1), Value::text("USD")}});
        rates->setBufferMode(BufferMode::Table);
    }
    QStringList visibleCodes() const
    {
        // visibleRows gives record numbers counted from 1, while column 2 is counted from 0 and is
        // valuta. The codes fill their three characters, so no padding gets into the comparisons.
        QStringList out;
        for (int r : rates->visibleRows()) out << rates->valueAt(r, 2).toText();
        return out;
    }
};

} // namespace

TEST(CursorFilter, ChildFilterFollowsTheParentRow)
{
    Lists l;
    ASSERT_TRUE(l.rates->setFilter("ID_LISTE=TECLIST.UQ_ID"));
    l.lists->goTop();
    EXPECT_EQ(l.visibleCodes(), (QStringList{"EUR", "USD"}));
    l.rates->goTop();
    EXPECT_EQ(l.rates->recno(), 1);

    // Only the parent moves here. The child goes from EUR and USD to CHF because the filter reads
    // the new uq_id, 2.
    l.lists->skip();
    EXPECT_EQ(l.visibleCodes(), QStringList{"CHF"});
    EXPECT_EQ(l.rates->visibleCount(), 1);
    l.rates->goTop();
    EXPECT_EQ(l.rates->recno(), 2);

    // A pending child appended for the new parent shows at once.
    ASSERT_TRUE(l.rates->append());
    // The parent still stands on uq_id 2, so the new record 4 passes the filter beside record 2.
    l.rates->replace("id_liste", l.lists->value("uq_id").value());
    l.rates->replace("valuta", Value::text("GBP"));
    EXPECT_EQ(l.visibleCodes(), (QStringList{"CHF", "GBP"}));
    l.rates->goBottom();
    EXPECT_EQ(l.rates->recno(), 4);

    // No rate has id_liste 3, so going to the top finds no row and ends at EOF.
    l.lists->skip();
    EXPECT_TRUE(l.visibleCodes().isEmpty());
    l.rates->goTop();
    EXPECT_TRUE(l.rates->eof());

    l.lists->skip(-2);
    EXPECT_EQ(l.visibleCodes(), (QStringList{"EUR", "USD"}));
    l.lists->skip(5); // parent at EOF: its fields read blank
    EXPECT_TRUE(l.visibleCodes().isEmpty());
}

TEST(CursorFilter, FilterWithAlternativesOverAnotherCursor)
{
    DataSession s;
    Cursor *cons = s.create("POJPOS_Z", "uq_id I, uq_iduzbpos I, uq_idizbpos I");
    Cursor *hdr = s.create("ZBPOS_Z", "uq_id I, broj C(5)");
    cons->loadRows({{Value::integer(1), Value::integer(10), Value::integer(30)},
                    {Value::integer(2), Value::integer(20), Value::integer(0)}});
    hdr->loadRows({{Value::integer(10), Value::text("U10")},
                   {Value::integer(20), Value::text("U20")},
                   {Value::integer(30), Value::text("I30")}});
    ASSERT_TRUE(hdr->setFilter("UQ_ID=POJPOS_Z.UQ_IDUZBPOS .or. UQ_ID=POJPOS_Z.UQ_IDIZBPOS"));
    // The loaded parent stands on its first row, whose ids 10 and 30 match records 1 and 3. The
    // next row holds 20 and 0, and 0 matches nothing.
    EXPECT_EQ(hdr->visibleRows(), (std::vector<int>{1, 3}));
    cons->skip();
    EXPECT_EQ(hdr->visibleRows(), std::vector<int>{2});
}

TEST(CursorFilter, FilterErrorsHideRowsAndBadTextIsRefused)
{
    Lists l;
    // The text parses, so it is accepted. The unknown cursor shows only when rows are tested, and
    // a row whose test fails is hidden.
    ASSERT_TRUE(l.rates->setFilter("id_liste = NOSUCH.uq_id"));
    EXPECT_EQ(l.rates->visibleCount(), 0);
    QString error;
    EXPECT_FALSE(l.rates->setFilter("id_liste = = 1", &error));
    EXPECT_FALSE(error.isEmpty());
    // A refused text leaves the earlier filter in force.
    EXPECT_EQ(l.rates->filter(), "id_liste = NOSUCH.uq_id");
    ASSERT_TRUE(l.rates->setFilter(""));
    EXPECT_EQ(l.rates->visibleCount(), 3);
}

TEST(CursorFilter, TextComparisonFollowsTheSessionsExactSetting)
{
    for (const Exactness exact : {Exactness::Off, Exactness::On}) {
        Lists l;
        l.s.settings().exact = exact;
        // The field now holds "EU" and a blank. With Exactness::Off 'E' matches it as a prefix;
        // with On the whole text must match, so no row passes.
        l.rates->replaceAt(1, 2, Value::text("EU"));
        ASSERT_TRUE(l.rates->setFilter("valuta = 'E'"));
        EXPECT_EQ(l.rates->visibleCount(), exact == Exactness::Off ? 1 : 0);
    }
}

TEST(CursorFilter, LocateAndContinue)
{
    Lists l;
    ASSERT_TRUE(l.rates->locate("id_liste = 1"));
    EXPECT_EQ(l.rates->recno(), 1);
    EXPECT_TRUE(l.rates->continueLocate());
    EXPECT_EQ(l.rates->recno(), 3);
    EXPECT_FALSE(l.rates->continueLocate());
    EXPECT_TRUE(l.rates->eof());
    EXPECT_FALSE(l.rates->found());

    // Under the filter and the order; not found leaves the pointer at EOF.
    ASSERT_TRUE(l.rates->addTag("valuta", "valuta"));
    ASSERT_TRUE(l.rates->setFilter("valuta <> 'EUR'"));
    EXPECT_TRUE(l.rates->locate("id_liste >= 1"));
    EXPECT_EQ(l.rates->recno(), 2); // CHF comes first by valuta
    // Record 1 holds EUR, but the filter hides it from the search.
    EXPECT_FALSE(l.rates->locate("valuta = 'EUR'"));
    EXPECT_TRUE(l.rates->eof());
    QString error;
    EXPECT_FALSE(l.rates->locate("valuta = ", &error));
    EXPECT_FALSE(error.isEmpty());

    Lists fresh;
    // Without an earlier locate there is no search to continue.
    EXPECT_FALSE(fresh.rates->continueLocate());
}
