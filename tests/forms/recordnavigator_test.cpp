/*
 * Moves a record navigator over a small in-memory cursor and compares three results that must
 * agree after a move: the row reached, the buttons left enabled and the number of window
 * refreshes. The fixture hands the navigator its window, and a test then fills the cursor before
 * it navigates. Moves come by target name or by button click, and the button pattern can also be
 * set directly. Moving the cursor itself bypasses the navigator, and several checks depend on that
 * difference.
 */
#include "forms/recordnavigator.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QWidget>

#include <gtest/gtest.h>

using engine::Value;

namespace {

/// A window with the framework's refresh operation, counting its runs.
class RefreshCountingWindow : public QWidget {
    Q_OBJECT
public:
    // Invokable by name through Qt's meta-object system. No test calls it directly, so a rise in
    // the count comes from the navigator.
    Q_INVOKABLE bool refreshform()
    {
        ++refreshes;
        return true;
    }
    int refreshes = 0;
};

class RecordNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override { nav = new forms::RecordNavigator(&window); }

    void fill(int rows)
    {
        c = session.create(QStringLiteral("stavke"), QStringLiteral("rbr N(3)"));
        ASSERT_NE(c, nullptr);
        for (int i = 1; i <= rows; ++i) {
            ASSERT_TRUE(c->append());
            ASSERT_TRUE(c->replace(QStringLiteral("rbr"), Value::integer(i)));
        }
        // The appends leave the pointer on the last row, so it is put back on row 1 for the tests.
        c->goTop();
    }

    /// Enabled buttons as four letters First, Prev, Next, Last ("-" for a disabled one).
    QString buttons() const
    {
        QString out;
        out += nav->cmdFirst()->isEnabled() ? QLatin1Char('F') : QLatin1Char('-');
        out += nav->cmdPrev()->isEnabled() ? QLatin1Char('P') : QLatin1Char('-');
        out += nav->cmdNext()->isEnabled() ? QLatin1Char('N') : QLatin1Char('-');
        out += nav->cmdLast()->isEnabled() ? QLatin1Char('L') : QLatin1Char('-');
        return out;
    }

    engine::DataSession session;
    // Declared after the session, so it is destroyed before it and never refers to a dead session.
    engine::SessionGuard guard{session};
    RefreshCountingWindow window;
    forms::RecordNavigator *nav = nullptr;
    engine::Cursor *c = nullptr;
};

TEST_F(RecordNavigatorTest, ButtonsFollowThePositionAtFirstMiddleAndLastRows)
{
    fill(3);
    EXPECT_EQ(buttons(), QStringLiteral("FPNL")); // all enabled until the first move
    // Moves the cursor behind the navigator's back; the buttons catch up at the next navigate
    // call.
    c->goTo(2);

    struct Step {
        const char *target;
        int recno;
        const char *buttons;
    };
    // Each step starts on the row where the one before it ended, so the order matters. Targets
    // match whatever their letter case and surrounding blanks.
    const Step steps[] = {
        {"NEXT", 3, "FP--"},  // the second of three: Next reaches the last row
        {"next", 3, "FP--"},  // on the last row it stays there
        {"PREV", 2, "FPNL"},  // back to the middle: all four
        {" Prev ", 1, "--NL"}, // the first row
        {"PREV", 1, "--NL"},  // before the first it stays on it
        {"LAST", 3, "FP--"},
        {"FIRST", 1, "--NL"},
        {"NEXT", 2, "FPNL"},
    };
    int refreshes = 0;
    for (const Step &s : steps) {
        EXPECT_TRUE(nav->navigate(QString::fromLatin1(s.target))) << s.target;
        EXPECT_EQ(c->recno(), s.recno) << s.target;
        EXPECT_EQ(buttons(), QString::fromLatin1(s.buttons)) << s.target;
        // A move that stays on its row refreshes too: the second step goes from 3 to 3 and still
        // raises the count from 1 to 2.
        EXPECT_EQ(window.refreshes, ++refreshes) << s.target;
    }
}

TEST_F(RecordNavigatorTest, TheButtonsNavigateWhenClicked)
{
    fill(3);
    // Qt ignores click() on a disabled button, so each click here also needs the move before it to
    // have left that button enabled.
    nav->cmdLast()->click();
    EXPECT_EQ(c->recno(), 3);
    nav->cmdPrev()->click();
    EXPECT_EQ(c->recno(), 2);
    EXPECT_EQ(buttons(), QStringLiteral("FPNL"));
    nav->cmdFirst()->click();
    EXPECT_EQ(c->recno(), 1);
    EXPECT_EQ(buttons(), QStringLiteral("--NL"));
    EXPECT_EQ(nav->cmdNext()->toolTip(), QStringLiteral("slijedeci zapis"));
}

TEST_F(RecordNavigatorTest, OneRowDisablesByThePositionReached)
{
    // The single row is both first and last, so the target decides the pattern: FIRST leaves Next
    // and Last enabled although no other row exists, and LAST does the reverse.
    fill(1);
    EXPECT_TRUE(nav->navigate(QStringLiteral("FIRST")));
    EXPECT_EQ(buttons(), QStringLiteral("--NL"));
    EXPECT_TRUE(nav->navigate(QStringLiteral("LAST")));
    EXPECT_EQ(buttons(), QStringLiteral("FP--"));
    EXPECT_EQ(c->recno(), 1);
}

TEST_F(RecordNavigatorTest, AnUnknownTargetMovesAndRefreshesNothing)
{
    fill(3);
    c->goTo(2);
    // Sets the pattern to "FP--" on row 3. The cursor then goes back to row 2, whose own pattern
    // would be "FPNL", so a refused target that still updated the buttons would show.
    ASSERT_TRUE(nav->navigate(QStringLiteral("NEXT")));
    c->goTo(2);
    const int refreshes = window.refreshes;
    EXPECT_FALSE(nav->navigate(QStringLiteral("TOP")));
    EXPECT_EQ(c->recno(), 2);
    EXPECT_EQ(buttons(), QStringLiteral("FP--"));
    EXPECT_EQ(window.refreshes, refreshes);
}

TEST_F(RecordNavigatorTest, SetButtonsTakesNamesOrNumbers)
{
    struct Case {
        Value position;
        bool result;
        const char *buttons; // starting from "FP--"
    };
    // Refused values differ in effect: an unknown text such as "END" returns false but leaves the
    // middle pattern, while the number 4 and a logical value leave the buttons as they were.
    const Case cases[] = {
        {Value::integer(1), true, "--NL"},       {Value::number(2), true, "FPNL"},
        {Value::integer(3), true, "FP--"},       {Value::text(QStringLiteral(" first ")), true, "--NL"},
        {Value::text(QStringLiteral("Mid")), true, "FPNL"}, {Value::text(QStringLiteral("END")), false, "FPNL"},
        {Value::integer(4), false, "FP--"},      {Value::logical(true), false, "FP--"},
    };
    for (const Case &k : cases) {
        // Puts the buttons back to the last-row pattern, so a case does not inherit the result of
        // the one before.
        ASSERT_TRUE(nav->setbuttons(Value::integer(3)));
        EXPECT_EQ(nav->setbuttons(k.position), k.result) << k.position.debugString().toStdString();
        EXPECT_EQ(buttons(), QString::fromLatin1(k.buttons)) << k.position.debugString().toStdString();
    }
}

} // namespace

#include "recordnavigator_test.moc"
