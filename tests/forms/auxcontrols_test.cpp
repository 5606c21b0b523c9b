#include "forms/expandingeditbox.h"
#include "forms/grid.h"
#include "forms/griddelegate.h"
#include "forms/incrementalsearch.h"
#include "forms/memberops.h"
#include "forms/auxcontrols.h"
#include "forms/standardformwidget.h"
#include "forms/timebox.h"
#include "forms/typeaheadsearch.h"

#include "base/cursormodel.h"

#include "../base/noticerecorder.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using engine::Value;
using forms::keycode::Backspace;
using forms::keycode::Delete;

namespace {

void focusIn(QWidget *w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &event);
}

void focusOut(QWidget *w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &event);
}

void press(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &event);
}

/// Records the title and type of message boxes too.
struct TitledRecorder : NoticeRecorder {
    void titledMessageBox(const QString &text, int type, const QString &title) override
    {
        log << QStringLiteral("box[%1|%2]:").arg(title).arg(type) + text;
    }
};

// --- type-ahead grid search --------------------------------------------------------------------

/// A record source whose stored order differs from the order of its "sifra" tag, and a clock
/// the test moves by hand.
class TypeAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = session.create(QStringLiteral("partner"), QStringLiteral("sifra C(3), naziv C(20)"));
        ASSERT_NE(c, nullptr);
        const std::pair<const char *, const char *> rows[] = {
            {"300", "Zagreb"}, {"100", "Beta"}, {"200", "Alfa"}, {"400", "Albatros"}};
        for (const auto &[sifra, naziv] : rows) {
            ASSERT_TRUE(c->append());
            ASSERT_TRUE(c->replace(QStringLiteral("sifra"), Value::text(QString::fromLatin1(sifra))));
            ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QString::fromLatin1(naziv))));
        }
        ASSERT_TRUE(c->addTag(QStringLiteral("sifra"), QStringLiteral("sifra")));
        c->setOrder(QString());
        c->goTo(2);
        search.setRecordSource(&session, QStringLiteral("partner"));
    }

    /// Types characters one after another at the current clock.
    void type(const char *keys)
    {
        for (const char *k = keys; *k; ++k) EXPECT_TRUE(search.handlekey(*k)) << *k;
    }
    QString naziv() const { return engine::rtrim(c->value(QStringLiteral("naziv"))->toText()); }

    engine::DataSession session;
    engine::Cursor *c = nullptr;
    QDateTime clock{QDate(2024, 5, 6), QTime(10, 0, 0, 400)};
    forms::TypeAheadSearch search{[this] { return clock; }};
};

TEST_F(TypeAheadTest, QuickKeysBuildOneSearchTextThroughTheColumnField)
{
    search.setControlSource(QStringLiteral("partner.naziv"));
    search.settag(); // no tag is named like "naziv"
    EXPECT_EQ(search.ctag(), QString());
    type("al");
    EXPECT_EQ(search.csearchstring(), QStringLiteral("al"));
    EXPECT_EQ(naziv(), QStringLiteral("Alfa")); // the first row in stored order, letter case ignored
    clock = clock.addSecs(1);
    type("b");
    EXPECT_EQ(naziv(), QStringLiteral("Albatros"));
    EXPECT_EQ(search.tlastpress().time(), QTime(10, 0, 1)); // whole seconds
}

TEST_F(TypeAheadTest, APauseLongerThanTheTimeoutStartsANewSearch)
{
    search.setControlSource(QStringLiteral("naziv"));
    type("a");
    EXPECT_EQ(naziv(), QStringLiteral("Alfa"));
    clock = clock.addSecs(2);
    type("z");
    EXPECT_EQ(search.csearchstring(), QStringLiteral("z"));
    EXPECT_EQ(naziv(), QStringLiteral("Zagreb"));

    // Within the timeout the text grows; nothing begins with "ZB", so the row stays.
    clock = clock.addSecs(1);
    type("b");
    EXPECT_EQ(search.csearchstring(), QStringLiteral("zb"));
    EXPECT_EQ(naziv(), QStringLiteral("Zagreb"));

    search.setNtimeout(5);
    clock = clock.addSecs(4);
    EXPECT_TRUE(search.handlekey(Backspace));
    EXPECT_EQ(search.csearchstring(), QStringLiteral("z"));
}

TEST_F(TypeAheadTest, DeleteBackspaceAndOtherKeys)
{
    search.setControlSource(QStringLiteral("naziv"));
    type("b");
    ASSERT_EQ(naziv(), QStringLiteral("Beta"));
    c->goTo(1);

    // Backspace on one letter: empty, no search, so the row stays.
    EXPECT_TRUE(search.handlekey(Backspace));
    EXPECT_EQ(search.csearchstring(), QString());
    EXPECT_EQ(c->recno(), 1);

    type("al");
    EXPECT_EQ(naziv(), QStringLiteral("Alfa"));
    c->goTo(1);
    EXPECT_TRUE(search.handlekey(Delete));
    EXPECT_EQ(search.csearchstring(), QString());
    EXPECT_EQ(c->recno(), 1);

    // A key outside the typing keys is left to the cell, and the search text goes.
    type("al");
    EXPECT_FALSE(search.handlekey(forms::keycode::Down));
    EXPECT_EQ(search.csearchstring(), QString());
}

TEST_F(TypeAheadTest, TheTagNamedLikeTheFieldIsSearchedInItsOrder)
{
    search.setControlSource(QStringLiteral("partner.sifra"));
    search.settag();
    EXPECT_EQ(search.ctag(), QStringLiteral("sifra"));
    type("2");
    EXPECT_EQ(naziv(), QStringLiteral("Alfa"));
    c->goTo(4);
    type("?"); // "2?" begins no key: the record source stays where it was
    EXPECT_EQ(c->recno(), 4);
    EXPECT_EQ(c->order(), QString()); // the cursor's order is left as it was
    search.setCtag(QString());
    clock = clock.addSecs(3);
    type("1");
    EXPECT_EQ(naziv(), QStringLiteral("Beta"));
}

TEST_F(TypeAheadTest, TheGridCellConsumesTheKeysItSearchesWith)
{
    forms::TypeAheadGridTextBox box;
    box.search().setRecordSource(&session, QStringLiteral("partner"));
    box.search().setControlSource(QStringLiteral("naziv"));
    press(&box, Qt::Key_Shift); // a modifier on its own is no key
    press(&box, Qt::Key_A, QStringLiteral("A"));
    press(&box, Qt::Key_L, QStringLiteral("l"));
    EXPECT_EQ(box.text(), QString());
    EXPECT_EQ(box.search().csearchstring(), QStringLiteral("Al"));
    EXPECT_EQ(naziv(), QStringLiteral("Alfa"));
}

/// Quick keys typed into the type-ahead cell of a grid column build one search text, although
/// each row the search finds gets a cell editor of its own; a pause starts a new search. The
/// cell is bound to its field as a window's data-entry cell is, and no row takes another's value.
TEST(TypeAheadGridCell, QuickKeysBuildOneSearchTextAcrossTheRowsTheGridMovesTo)
{
    engine::DataSession session;
    engine::Cursor *c = session.create(QStringLiteral("partner"), QStringLiteral("sifra C(3), naziv C(20)"));
    ASSERT_NE(c, nullptr);
    const QStringList names = {QStringLiteral("Adria"), QStringLiteral("Brod"), QStringLiteral("Abacus"),
                               QStringLiteral("Cesta")};
    for (const QString &name : names) {
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(name)));
    }
    c->goTop();

    QWidget window;
    auto *grid = new forms::xgrdstd;
    (new QVBoxLayout(&window))->addWidget(grid);
    window.resize(400, 240);
    grid->setRecordSource(QStringLiteral("partner"), &session);
    ASSERT_TRUE(grid->init());
    grid->cursorModel()->setEditable(true);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    forms::xclmnstd *column = grid->columns().at(1);
    column->setReadonly(false);
    column->setCurrentControl(
        forms::dataEntryCells([column](QWidget *parent) { return new forms::TypeAheadGridTextBox(parent, column); }));
    QDateTime clock(QDate(2024, 5, 6), QTime(10, 0, 0));
    forms::TypeAheadSearch &search = forms::columnTypeAhead(*column);
    search.setClock([&clock] { return clock; });

    window.show();
    grid->setFocus();
    grid->setCurrentIndex(grid->cursorModel()->index(0, 1));
    QApplication::processEvents();

    // Each key goes where the keyboard sends it, and the grid follows before the next one.
    const auto type = [](Qt::Key key, const QString &text) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        press(target, key, text);
        QApplication::processEvents();
    };
    const auto naziv = [c] { return engine::rtrim(c->value(QStringLiteral("naziv"))->toText()); };
    const auto cell = [] {
        auto *box = qobject_cast<forms::TypeAheadGridTextBox *>(QApplication::focusWidget());
        return box ? engine::rtrim(box->text()) : QStringLiteral("<no cell editor>");
    };

    type(Qt::Key_A, QStringLiteral("A"));
    EXPECT_EQ(naziv(), QStringLiteral("Adria"));
    clock = clock.addSecs(1);
    type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(search.csearchstring(), QStringLiteral("Ab"));
    EXPECT_EQ(naziv(), QStringLiteral("Abacus"));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(cell(), QStringLiteral("Abacus")); // the editor stands on the found row

    // After a pause longer than the timeout the next key searches alone.
    clock = clock.addSecs(2);
    type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(search.csearchstring(), QStringLiteral("b"));
    EXPECT_EQ(naziv(), QStringLiteral("Brod"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(cell(), QStringLiteral("Brod"));

    QStringList stored;
    for (int recno = 1; recno <= c->recordCount(); ++recno)
        stored << engine::rtrim(c->valueAt(recno, c->fieldIndex(QStringLiteral("naziv"))).toText());
    EXPECT_EQ(stored, names);
}

TEST_F(TypeAheadTest, TheIncrementalSearchBoxCompletesAndTruncatesAtTheCaret)
{
    forms::IncrementalSearch inc;
    inc.setSession(&session);
    inc.calias = QStringLiteral("partner");
    inc.cfield = QStringLiteral("naziv");

    forms::SearchBoxText t = inc.handlekey(QStringLiteral("al"), 2, 'l');
    EXPECT_EQ(t.value, QStringLiteral("Alfa"));
    EXPECT_EQ(t.caret, 2);
    EXPECT_EQ(t.selLength, 2);
    // Typing into the middle of the completed value truncates it at the caret and completes again.
    t = inc.handlekey(QStringLiteral("Albfa"), 3, 'b');
    EXPECT_EQ(t.value, QStringLiteral("Albatros"));
    EXPECT_EQ(naziv(), QStringLiteral("Albatros"));
    // Nothing found: the typed text stays and the alias has no current row.
    t = inc.handlekey(QStringLiteral("Alx"), 3, 'x');
    EXPECT_EQ(t.value, QStringLiteral("Alx"));
    EXPECT_TRUE(c->eof());
    // Backspace that leaves nothing typed empties the box.
    t = inc.handlekey(QStringLiteral("A"), 1, Backspace);
    EXPECT_EQ(t.value, QString());
    EXPECT_TRUE(c->eof());
}

// --- numeric box -------------------------------------------------------------------------------

TEST(NumericTextBox, TheMaskHasNoThousandsSeparatorsWhileTheBoxHasTheFocus)
{
    forms::NumericTextBox box;
    box.setValueType(engine::Type::Numeric, 11, 2);
    box.setEntryMask(QStringLiteral("99,999,999.99"));
    box.showValue(Value::number(1234567.5));
    EXPECT_EQ(box.text(), QStringLiteral("1.234.567,50"));

    focusIn(&box);
    EXPECT_EQ(box.entryMask(), QStringLiteral("99999999.99"));
    EXPECT_EQ(box.coldinputmask(), QStringLiteral("99,999,999.99"));
    EXPECT_FALSE(box.text().contains(QLatin1Char('.')));

    // Another window taking the focus for a while does not end the editing.
    focusOut(&box, Qt::ActiveWindowFocusReason);
    focusIn(&box, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(box.coldinputmask(), QStringLiteral("99,999,999.99"));

    focusOut(&box);
    EXPECT_EQ(box.entryMask(), QStringLiteral("99,999,999.99"));
    EXPECT_EQ(box.text(), QStringLiteral("1.234.567,50"));
    EXPECT_DOUBLE_EQ(box.value().toNumber(), 1234567.5);
}

// --- time box ----------------------------------------------------------------------------------

TEST(CompleteTime, ShortEntriesAreCompletedAndImpossibleTimesRefused)
{
    struct Case {
        const char *typed;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"930", QStringLiteral("0930")}, {"12", QStringLiteral("1200")}, {"7", QStringLiteral("0700")},
        {"", QStringLiteral("0000")},    {" 845 ", QStringLiteral("0845")}, {"2359", QStringLiteral("2359")},
        {"2460", std::nullopt},          {"2400", std::nullopt},            {"1260", std::nullopt},
        {"99", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(forms::completeTime(QString::fromLatin1(c.typed)), c.expected) << c.typed;
}

TEST(TimeTextBox, LeavingCompletesTheTimeOrRefusesIt)
{
    NoticeRecorder notices;
    QWidget window;
    auto *box = new forms::TimeTextBox(&window);
    box->setTimeText(QStringLiteral("930"));
    int taken = 0;
    QObject::connect(box, &forms::DataEntryBox::committed, [&taken] { ++taken; });
    focusOut(box);
    EXPECT_EQ(box->timeText(), QStringLiteral("0930"));
    EXPECT_EQ(box->text(), QStringLiteral("09:30"));
    EXPECT_EQ(taken, 1); // the completion is a value set by code, taken like one
    EXPECT_TRUE(notices.log.isEmpty());
    focusOut(box); // a full time is taken as it stands
    EXPECT_EQ(box->timeText(), QStringLiteral("0930"));
    EXPECT_EQ(taken, 2);

    box->setTimeText(QStringLiteral("2460"));
    EXPECT_EQ(box->Valid(), 0);
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("show:Invalid Time Entered")});
    EXPECT_EQ(box->timeText(), QString());
}

// --- time spinner ------------------------------------------------------------------------------

TEST(SpinTime, EachSegmentStepsOnItsOwn)
{
    using S = forms::SpinTime;
    struct Case {
        int value;
        bool seconds;
        S::Segment segment;
        bool decrease;
        const char *expected;
    };
    const Case cases[] = {
        {2359, false, S::Minutes, false, "23:00"},   {2359, false, S::Hours, false, "00:59"},
        {59, false, S::Hours, true, "23:59"},        {0, false, S::Minutes, true, "00:59"},
        {930, false, S::Minutes, false, "09:31"},    {105959, true, S::Seconds, false, "10:59:00"},
        {105900, true, S::Seconds, true, "10:59:59"}, {235959, true, S::Hours, false, "00:59:59"},
        {95900, true, S::Minutes, false, "09:00:00"}, {2575, false, S::Hours, true, "23:75"},
        {2575, false, S::Minutes, false, "25:00"},
    };
    for (const Case &c : cases) {
        S t;
        t.value = c.value;
        t.showSeconds = c.seconds;
        t.changetime(c.segment, c.decrease);
        EXPECT_EQ(t.text(), QString::fromLatin1(c.expected)) << c.value << " segment " << c.segment;
    }
}

TEST(TimeSpinner, ArrowsMoveAndStepTheSegmentAndAnInvalidSegmentHoldsTheSelection)
{
    TitledRecorder notices;
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create(QStringLiteral("smjena"), QStringLiteral("pocetak C(5)"));
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("pocetak"), Value::text(QStringLiteral("23:59"))));

    forms::TimeSpinner spinner;
    spinner.ccontrolsource = QStringLiteral("smjena.pocetak");
    spinner.refreshspinner();
    EXPECT_EQ(spinner.value(), 2359);
    focusIn(&spinner);
    EXPECT_EQ(spinner.nselstart(), 0);

    press(&spinner, Qt::Key_Right);
    EXPECT_EQ(spinner.nselstart(), 3);
    press(&spinner, Qt::Key_Up);
    EXPECT_EQ(spinner.text(), QStringLiteral("23:00"));
    press(&spinner, Qt::Key_Left);
    press(&spinner, Qt::Key_Down);
    EXPECT_EQ(spinner.text(), QStringLiteral("22:00"));

    // A digit overwrites one place; "92" hours are refused and the segment is held.
    press(&spinner, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(spinner.text(), QStringLiteral("92:00"));
    EXPECT_FALSE(spinner.lsegmentisvalid());
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("box[Invalid Time|16]:Hours must be between 0 and 23")});
    press(&spinner, Qt::Key_Right);
    EXPECT_EQ(spinner.nselstart(), 0);
    EXPECT_FALSE(spinner.Valid());
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("pocetak"))->toText()), QStringLiteral("23:59"));

    // The arrow keys still step it, and a stepped segment is valid again.
    press(&spinner, Qt::Key_Up);
    EXPECT_EQ(spinner.text(), QStringLiteral("00:00"));
    EXPECT_TRUE(spinner.lsegmentisvalid());
    press(&spinner, Qt::Key_Right);
    press(&spinner, Qt::Key_3, QStringLiteral("3"));
    press(&spinner, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(spinner.text(), QStringLiteral("00:30"));
    EXPECT_TRUE(spinner.Valid());
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("pocetak"))->toText()), QStringLiteral("00:30"));
}

TEST(TimeSpinner, SecondsAreShownAndWrittenWhenAsked)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create(QStringLiteral("smjena"), QStringLiteral("kraj C(8)"));
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("kraj"), Value::text(QStringLiteral("10:59:59"))));

    forms::TimeSpinner spinner;
    spinner.ccontrolsource = QStringLiteral("kraj"); // a field of the current table
    spinner.setLshowseconds(true);
    EXPECT_EQ(spinner.value(), 105959);
    focusIn(&spinner);
    press(&spinner, Qt::Key_Left); // from the hours left goes to the seconds
    EXPECT_EQ(spinner.nselstart(), 6);
    spinner.UpClick();
    EXPECT_EQ(spinner.text(), QStringLiteral("10:59:00"));
    EXPECT_TRUE(spinner.Valid());
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("kraj"))->toText()), QStringLiteral("10:59:00"));
}

/// The spinner's text is only what its value shows: a pasted or inserted time of the right shape
/// is refused rather than shown over a value that stays the old one.
TEST(TimeSpinner, APastedTimeDoesNotStandOverTheValue)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create(QStringLiteral("smjena"), QStringLiteral("pocetak C(5)"));
    ASSERT_TRUE(c->append());

    forms::TimeSpinner spinner;
    spinner.ccontrolsource = QStringLiteral("smjena.pocetak");
    spinner.setValue(930);
    QLineEdit *edit = spinner.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(QStringLiteral("12:34"));
    edit->setSelection(0, 2);
    edit->insert(QStringLiteral("17"));
    EXPECT_EQ(spinner.text(), (forms::SpinTime{spinner.value(), false}.text()));
    EXPECT_TRUE(spinner.Valid());
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("pocetak"))->toText()), spinner.text());
    // The spinner's own keys still change it.
    focusIn(&spinner);
    press(&spinner, Qt::Key_Up);
    EXPECT_EQ(spinner.text(), QStringLiteral("10:30"));
    EXPECT_EQ(spinner.value(), 1030);
}

// --- expanding edit box -----------------------------------------------------------------------

TEST(ExpandingEditBox, CleanupCutsTrailingBlankLinesAndControlCharacters)
{
    const std::pair<const char *, const char *> cases[] = {
        {"  Roba na paleti  \r\n\r\n\t", "Roba na paleti"},
        {"prvi red\r\ndrugi red\r\n", "prvi red\r\ndrugi red"},
        {" \t\r\n ", ""},
        {"\tuvuceno", "\tuvuceno"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(forms::cleanupMemoText(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
}

TEST(ExpandingEditBox, TheMenuEnlargesShrinksAndChangesTheFont)
{
    QWidget container;
    container.resize(300, 200);
    auto *box = new forms::ExpandingEditBox(&container);
    box->setGeometry(10, 20, 50, 30);
    box->saveoriginaldimensions();
    int choice = 0;
    forms::ExpandingEditBox::setMenuChooser([&choice](forms::ExpandingEditBox &, const QPoint &) { return choice; });
    forms::ExpandingEditBox::setFontAsker([](const QString &, int, const QString &) { return QStringLiteral("Serif,14,BI"); });

    choice = 2; // shrinking a box that is not enlarged does nothing
    box->showmenu(QPoint());
    EXPECT_EQ(box->geometry(), QRect(10, 20, 50, 30));
    choice = 1;
    box->showmenu(QPoint());
    EXPECT_TRUE(box->lmaximized());
    EXPECT_EQ(box->geometry(), QRect(0, 0, 300, 200));
    choice = 3;
    box->showmenu(QPoint());
    EXPECT_EQ(box->font().family(), QStringLiteral("Serif"));
    EXPECT_EQ(box->font().pointSize(), 14);
    EXPECT_TRUE(box->font().bold() && box->font().italic());

    // Leaving the box tidies its text and never leaves it enlarged.
    box->setPlainText(QStringLiteral("napomena\n\n"));
    EXPECT_TRUE(box->Valid());
    EXPECT_FALSE(box->lmaximized());
    EXPECT_EQ(box->geometry(), QRect(10, 20, 50, 30));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("napomena"));
    forms::ExpandingEditBox::setMenuChooser({});
    forms::ExpandingEditBox::setFontAsker({});
}

// --- operations called by name ------------------------------------------------------------------

/// Window refreshes and the toolbars' validate-first step call the controls' operations by name;
/// each special control's own `refresh` and `Valid` must be the one reached, not the data-entry
/// box's it replaces.
TEST(SpecialControlsByName, TheWindowRefreshMovesTheIncrementalSearchBoxWithItsTable)
{
    forms::StandardFormWidget window;
    engine::DataSession &session = window.form().session();
    engine::Cursor *c = session.create(QStringLiteral("partner"), QStringLiteral("naziv C(20)"));
    ASSERT_NE(c, nullptr);
    for (const char *name : {"Alfa", "Beta", "Gama"}) {
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace(QStringLiteral("naziv"), Value::text(QString::fromLatin1(name))));
    }
    auto *box = new forms::IncrementalSearchBox(&window);
    box->setValueType(engine::Type::Character, 20);
    box->search().calias = QStringLiteral("partner");
    box->search().cfield = QStringLiteral("naziv");
    c->goTo(2);
    window.refreshWindow();
    EXPECT_EQ(engine::rtrim(box->text()), QStringLiteral("Beta"));
    c->goTo(3);
    window.refreshWindow();
    EXPECT_EQ(engine::rtrim(box->text()), QStringLiteral("Gama"));
    EXPECT_FALSE(box->lupdated()); // following the table changes nothing
}

TEST(SpecialControlsByName, ValidByNameRunsTheControlsOwnCheck)
{
    NoticeRecorder notices;
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create(QStringLiteral("smjena"), QStringLiteral("pocetak C(5)"));
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("pocetak"), Value::text(QStringLiteral("08:00"))));

    QWidget window;
    auto *box = new forms::TimeTextBox(&window);
    box->setTimeText(QStringLiteral("930"));
    EXPECT_TRUE(forms::callOperation(box, "Valid"));
    EXPECT_EQ(box->timeText(), QStringLiteral("0930"));
    box->setTimeText(QStringLiteral("2460"));
    EXPECT_TRUE(forms::callOperation(box, "valid"));
    EXPECT_EQ(box->timeText(), QString());
    EXPECT_EQ(notices.log, QStringList{QStringLiteral("show:Invalid Time Entered")});

    // A stepped time is written although the spinner was never left (toolbar buttons take no
    // focus).
    auto *spinner = new forms::TimeSpinner(&window);
    spinner->ccontrolsource = QStringLiteral("smjena.pocetak");
    spinner->refreshspinner();
    spinner->UpClick();
    EXPECT_TRUE(forms::callOperation(spinner, "Valid"));
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("pocetak"))->toText()), QStringLiteral("09:00"));

    auto *memo = new forms::ExpandingEditBox(&window);
    memo->setPlainText(QStringLiteral("napomena\n\n"));
    EXPECT_TRUE(forms::callOperation(memo, "Valid"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("napomena"));
}

/// Searching the most derived class first still finds what only the classes below declare.
TEST(SpecialControlsByName, OperationsOfTheBaseClassesAreStillFound)
{
    forms::IncrementalSearchBox box;
    EXPECT_TRUE(forms::hasOperation(&box, "REFRESH"));
    EXPECT_TRUE(forms::hasOperation(&box, "refreshparent"));
    EXPECT_TRUE(forms::hasOperation(&box, "procdataentry")); // the data-entry box's own
    EXPECT_FALSE(forms::hasOperation(&box, "nema_je"));
}

// --- expanding edit box as a grid cell ----------------------------------------------------------

/// The box edits a memo cell: the text the grid stores is the tidied one, and leaving the cell
/// restores the columns the enlarged box hid.
TEST(ExpandingEditBox, AGridCellStoresTheTidiedText)
{
    engine::DataSession session;
    engine::Cursor *c = session.create(QStringLiteral("napomene"), QStringLiteral("broj I, tekst M"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace(QStringLiteral("tekst"), Value::memo(QStringLiteral("staro"))));
    c->goTop();

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new forms::xgrdstd;
    auto *other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    window.resize(400, 240);
    grid->setRecordSource(QStringLiteral("napomene"), &session);
    ASSERT_TRUE(grid->init());
    grid->cursorModel()->setEditable(true);
    forms::xclmnstd *column = grid->columns().at(1);
    column->setReadonly(false);
    column->setCurrentControl([](QWidget *parent, forms::xclmnstd &) { return new forms::ExpandingEditBox(parent); });
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    const QModelIndex cell = grid->cursorModel()->index(0, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QApplication::processEvents();
    auto *box = grid->viewport()->findChild<forms::ExpandingEditBox *>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->setPlainText(QStringLiteral("  Roba na paleti\n\n\t"));
    box->enlarge();
    EXPECT_EQ(grid->columnWidth(0), 0);

    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(c->value(QStringLiteral("tekst"))->toText(), QStringLiteral("Roba na paleti"));
    EXPECT_GT(grid->columnWidth(0), 0);
}

} // namespace
