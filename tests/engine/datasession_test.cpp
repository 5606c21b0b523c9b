/*
 * Checks a session as the owner of its cursors and settings, and the guard that makes a session
 * current for a scope. A session finds cursors by alias and keeps at most one of them selected; an
 * alias used inside a filter is looked up in the filtered cursor's own session. SessionGuard
 * changes which session is current, a state outside the sessions themselves, so guards must end in
 * the reverse order of their creation, which nested blocks ensure here.
 */
#include "engine/datasession.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(DataSession, DefaultSettings)
{
    DataSession s;
    const SessionSettings &st = s.settings();
    EXPECT_EQ(st.decimalPoint, QChar(','));
    EXPECT_EQ(st.thousandsSeparator, QChar('.'));
    EXPECT_EQ(QDate(2025, 3, 4).toString(st.dateFormat), "04.03.2025");
    EXPECT_TRUE(st.deletedHidden);
    EXPECT_EQ(st.exact, Exactness::Off);
    EXPECT_FALSE(st.exclusiveUse);
}

TEST(DataSession, AliasesIgnoreCaseAndSessionsKeepThemApart)
{
    DataSession a, b;
    Cursor *ca = a.create("TecList", "uq_id I");
    Cursor *cb = b.create("TECLIST", "uq_id I");
    ca->loadRows({{Value::integer(1)}});
    cb->loadRows({{Value::integer(2)}});
    EXPECT_EQ(a.cursor("teclist"), ca);
    EXPECT_EQ(b.cursor(" teclist "), cb);
    EXPECT_EQ(a.selectedAlias(), "TecList");

    // A filter naming the alias reads the cursor of its own session.
    Cursor *ra = a.create("rates", "id_liste I");
    Cursor *rb = b.create("rates", "id_liste I");
    for (Cursor *r : {ra, rb}) {
        r->loadRows({{Value::integer(1)}, {Value::integer(2)}});
        ASSERT_TRUE(r->setFilter("id_liste = teclist.uq_id"));
    }
    // Both sessions hold the same two rates, but teclist.uq_id is 1 in one and 2 in the other, so
    // the same filter text keeps a different record in each.
    EXPECT_EQ(ra->visibleRows(), std::vector<int>{1});
    EXPECT_EQ(rb->visibleRows(), std::vector<int>{2});
}

TEST(DataSession, OpenSelectAndClose)
{
    DataSession s;
    EXPECT_EQ(s.create("", "a I"), nullptr);
    QString error;
    EXPECT_EQ(s.create("x", "a Q", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    Cursor *first = s.create("one", "a I");
    s.create("two", "a I");
    EXPECT_EQ(s.selectedAlias(), "two");
    EXPECT_TRUE(s.select("ONE"));
    EXPECT_EQ(s.selected(), first);
    EXPECT_FALSE(s.select("three"));
    EXPECT_EQ(s.selected(), first);
    // Opening an alias again replaces its cursor.
    Cursor *again = s.create("One", "b C(2)");
    EXPECT_EQ(s.aliases(), (QStringList{"two", "One"}));
    EXPECT_EQ(s.cursor("one"), again);
    EXPECT_EQ(again->fieldIndex("B"), 0);
    EXPECT_TRUE(s.close("one"));
    EXPECT_FALSE(s.close("one"));
    // Closing the selected cursor leaves nothing selected; the session does not fall back to
    // "two".
    EXPECT_TRUE(s.selectedAlias().isEmpty());
    EXPECT_EQ(s.aliases(), QStringList{"two"});
}

TEST(DataSession, CursorsCloseWithTheirSession)
{
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    {
        DataSession s;
        s.create("a", "x I")->addListener([token](CursorEvent, int) {});
        // From here the listener holds the last reference, so the token expires when the cursor
        // and its listener are destroyed.
        token.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(DataSession, GuardMakesCurrentAndRestores)
{
    DataSession outer, inner;
    Cursor *a = inner.create("a", "x I");
    inner.create("b", "x I");
    a->addTag("x", "x");
    a->setOrder("");
    EXPECT_TRUE(DataSession::defaultSession().isCurrent());
    {
        SessionGuard g1(outer);
        EXPECT_TRUE(outer.isCurrent());
        {
            SessionGuard g2(inner, "A", QString("X"));
            EXPECT_TRUE(g2.ok());
            EXPECT_TRUE(inner.isCurrent());
            EXPECT_EQ(inner.selectedAlias(), "a");
            EXPECT_EQ(a->order(), "x");
            // The guard must put the order back on cursor "a", although "b" is the selected one
            // when it ends.
            inner.select("b");
        }
        EXPECT_TRUE(outer.isCurrent());
        EXPECT_EQ(inner.selectedAlias(), "b");
        EXPECT_EQ(a->order(), "");
        {
            SessionGuard g3(inner, "nosuch");
            EXPECT_FALSE(g3.ok());
            EXPECT_EQ(inner.selectedAlias(), "b");
            SessionGuard g4(inner, "a", QString("nosuch"));
            EXPECT_FALSE(g4.ok());
            inner.close("b");
        }
        EXPECT_TRUE(inner.selectedAlias().isEmpty()); // what was selected is closed
    }
    EXPECT_TRUE(DataSession::defaultSession().isCurrent());
}

TEST(DataSession, GuardOutlivingItsPreviousSession)
{
    auto gone = std::make_unique<DataSession>();
    DataSession other;
    SessionGuard g1(*gone);
    {
        SessionGuard g2(other);
        // g2 was created while this session was current and would return to it; with the session
        // gone, the default one becomes current instead.
        gone.reset();
    }
    EXPECT_TRUE(DataSession::defaultSession().isCurrent());
}
