#include "gridtestsupport.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/dataentrybox.h"
#include "forms/maskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Type;
using engine::Value;
using forms::EntryMask;

std::string str(const QString &s) { return s.toStdString(); }

TEST(EntryMask, NumericMasksShowGroupsDecimalCommaAndAffixes)
{
    const struct {
        const char *mask;
        double value;
        const char *shown;
        const char *edited;
    } cases[] = {
        {"99,999,999.99", 1234567.5, "1.234.567,50", "1234567,5"},
        {"99,999,999.99", -1234.5, "-1.234,50", "-1234,5"},
        {"99,999,999.99", 0.0, "0,00", ""},
        {"999.99%", 12.5, "12,50%", "12,5"},
        {"999", 7.0, "7", "7"},
        // A number wider than its places shows stars, never a cut number.
        {"999.99%", 1234.0, "******", "1234"},
        {"99,999,999.99", 123456789.0, "*************", "123456789"},
    };
    for (const auto &c : cases) {
        const EntryMask mask(QString::fromLatin1(c.mask), Type::Numeric, 12, 2);
        const QString what = QStringLiteral("%1 / %2").arg(QLatin1String(c.mask)).arg(c.value);
        EXPECT_EQ(str(mask.displayText(Value::number(c.value, 2))), c.shown) << str(what);
        EXPECT_EQ(str(mask.editText(Value::number(c.value, 2))), c.edited) << str(what);
    }
}

TEST(EntryMask, NumericTextsReadBackAndOverlongOnesAreRefused)
{
    const EntryMask money(QStringLiteral("99,999,999.99"), Type::Numeric, 12, 2);
    const EntryMask percent(QStringLiteral("999.99%"), Type::Numeric, 6, 2);
    const struct {
        const EntryMask *mask;
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {&money, "1.234.567,50", 1234567.5},
        {&money, "1234567,5", 1234567.5},
        {&money, "-12,3", -12.3},
        {&money, "", 0.0},
        {&money, "123456789", std::nullopt},  // nine digits into eight places
        {&money, "1,234", std::nullopt},      // three decimals into two
        {&money, "12a", std::nullopt},
        {&percent, "12,50%", 12.5},
        {&percent, "999,99", 999.99},
        {&percent, "1000", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<Value> v = c.mask->valueOf(QString::fromLatin1(c.text));
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(v->toNumber(), *c.value) << c.text;
        }
    }
    EXPECT_TRUE(percent.acceptsNumberText(QStringLiteral("-12")));
    EXPECT_FALSE(percent.acceptsNumberText(QStringLiteral("-123"))) << "the sign takes a digit place";
}

TEST(EntryMask, ASignOrACommaWithoutDigitsIsNoNumber)
{
    // An empty box is the field's blank; a sign or a decimal comma with no digit is no number
    // the user meant, and is refused rather than read as 0. While typing it is still taken: it
    // is how a negative number or one below 1 begins.
    const EntryMask money(QStringLiteral("99,999,999.99"), Type::Numeric, 12, 2);
    const EntryMask percent(QStringLiteral("999.99%"), Type::Numeric, 6, 2);
    const EntryMask field(QString(), Type::Numeric, 10, 2);
    const EntryMask whole(QString(), Type::Integer, 4, 0);
    const struct {
        const EntryMask *mask;
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {&money, "-", std::nullopt},   {&money, ",", std::nullopt},   {&money, "-,", std::nullopt},
        {&percent, "-%", std::nullopt}, {&percent, ",%", std::nullopt}, {&field, "-", std::nullopt},
        {&field, ",", std::nullopt},   {&whole, "-", std::nullopt},   {&money, "", 0.0},
        {&percent, "%", 0.0},          {&field, "  ", 0.0},           {&money, "-0,5", -0.5},
        {&money, ",5", 0.5},           {&field, "-7", -7.0},          {&whole, "-7", -7.0},
    };
    for (const auto &c : cases) {
        const std::optional<Value> v = c.mask->valueOf(QString::fromLatin1(c.text));
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(v->toNumber(), *c.value) << c.text;
        }
    }
    for (const char *begun : {"-", ",", "-,"}) {
        EXPECT_TRUE(money.acceptsNumberText(QString::fromLatin1(begun))) << begun;
        EXPECT_TRUE(field.acceptsNumberText(QString::fromLatin1(begun))) << begun;
    }
}

TEST(EntryMask, TextMaskKeepsItsLiteralsAndBlanksInTheStoredValue)
{
    const QString pattern = QStringLiteral("XXXXX/XXX/XXXXXX/XXXX");
    const EntryMask keep(pattern, Type::Character, 21);
    EXPECT_EQ(str(keep.blankText()), "     /   /      /    ");

    // Blanks typed (or left) in places stay where they are; "/" is stored.
    const std::optional<Value> v = keep.valueOf(QStringLiteral("HR01 /AB /123   /9   "));
    ASSERT_TRUE(v);
    EXPECT_EQ(str(v->toText()), "HR01 /AB /123   /9   ");
    EXPECT_EQ(str(keep.displayText(*v)), "HR01 /AB /123   /9   ");

    // A value whose places are all blank is blank, not a row of slashes.
    EXPECT_EQ(str(keep.valueOf(keep.blankText())->toText()), std::string(21, ' '));
    EXPECT_EQ(str(keep.displayText(Value::text(QString(21, QLatin1Char(' '))))), str(keep.blankText()));

    // With the format "R" the literals are shown but not stored.
    const EntryMask bare(pattern, Type::Character, 18, 0, QStringLiteral("R"));
    const std::optional<Value> b = bare.valueOf(QStringLiteral("HR01 /AB /123   /9   "));
    ASSERT_TRUE(b);
    EXPECT_EQ(str(b->toText()), "HR01 AB 123   9   ");
    EXPECT_EQ(str(bare.displayText(*b)), "HR01 /AB /123   /9   ");
}

TEST(EntryMask, PlacesAcceptOnlyTheirCharacters)
{
    const EntryMask mask(QStringLiteral("9#AN!X-"), Type::Character, 7);
    const struct {
        int pos;
        char typed;
        char stored; // 0: refused
    } cases[] = {
        {0, '5', '5'}, {0, 'a', 0},   {1, '-', '-'}, {1, ' ', ' '}, {1, 'x', 0},
        {2, 'q', 'q'}, {2, '3', 0},   {3, '3', '3'}, {3, '?', 0},   {4, 'q', 'Q'},
        {5, '?', '?'}, {6, '-', 0}, // a literal takes nothing
    };
    for (const auto &c : cases) {
        const std::optional<QChar> got = mask.accept(c.pos, QLatin1Char(c.typed));
        if (c.stored == 0)
            EXPECT_FALSE(got) << c.pos << " " << c.typed;
        else
            EXPECT_EQ(got.value_or(QChar()), QLatin1Char(c.stored)) << c.pos << " " << c.typed;
    }
}

TEST(EntryMask, DatesAreTypedAsDayMonthYearAndImpossibleOnesRefused)
{
    const EntryMask mask(QString(), Type::Date);
    EXPECT_EQ(str(mask.displayText(Value::date(QDate(2024, 2, 1)))), "01.02.2024");
    EXPECT_EQ(mask.valueOf(QStringLiteral("29.02.2024"))->toDate(), QDate(2024, 2, 29));
    EXPECT_FALSE(mask.valueOf(QStringLiteral("29.02.2023")));
    EXPECT_FALSE(mask.valueOf(QStringLiteral("31.13.2024")));
    const std::optional<Value> blank = mask.valueOf(QStringLiteral("  .  .    "));
    ASSERT_TRUE(blank) << "an untouched date is the empty date";
    EXPECT_FALSE(blank->toDate().isValid());
}

TEST(MaskEdit, TypingSkipsLiteralsAndBackspaceBlanksThePlaceBeforeThem)
{
    forms::MaskEdit edit;
    edit.setValueType(Type::Character, 21);
    edit.setEntryMask(QStringLiteral("XXXXX/XXX/XXXXXX/XXXX"));
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(0);
    int edits = 0;
    QObject::connect(&edit, &forms::MaskEdit::userEdited, [&] { ++edits; });

    typeText(&edit, QStringLiteral("HR012AB"));
    EXPECT_EQ(str(edit.text()), "HR012/AB /      /    ");
    EXPECT_EQ(edit.cursorPosition(), 8);
    EXPECT_GT(edits, 0);

    // Backspace right after the "/" blanks the place before it and keeps the "/".
    edit.setCursorPosition(6);
    pressKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(str(edit.text()), "HR01 /AB /      /    ");
    EXPECT_EQ(str(edit.value().toText()), "HR01 /AB /      /    ");
}

TEST(MaskEdit, ASeparatorOfTheMaskTypedOrPastedWhereItStandsIsNoCharacterOfTheValue)
{
    // A declaration number is read off the paper or copied with its slashes, a date with its
    // dots: each separator the mask shows already is that separator, not the next place's
    // character, which would push the rest of the number along and off the end of the box.
    const char *const kNumber = "XXXXX/XXX/XXXXXX/XXXX";
    struct Case {
        const char *what;
        const char *fields; ///< the bound table's one field
        const char *mask;
        bool paste;
        const char *input;
        const char *held; ///< what the field holds after leaving the box, as the value text shows it
    } const cases[] = {
        {"a number typed with its slashes", "broj C(21)", kNumber, false, "12345/123/123456/1234", "12345/123/123456/1234"},
        {"a number pasted with its slashes", "broj C(21)", kNumber, true, "12345/123/123456/1234", "12345/123/123456/1234"},
        {"a number typed without them", "broj C(21)", kNumber, false, "123451231234561234", "12345/123/123456/1234"},
        {"a slash typed inside a part is a character of it", "broj C(21)", kNumber, false, "12/45/AB", "12/45/AB /      /"},
        {"a time typed with its colon", "vrijeme C(5)", "99:99", false, "12:30", "12:30"},
        {"a date pasted with its dots", "datum D", "", true, "15.03.2024", "15.03.2024"},
        {"a date typed with its dots", "datum D", "", false, "15.03.2024", "15.03.2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine::DataSession session;
        engine::Cursor *cursor = session.create(QStringLiteral("t"), QString::fromLatin1(c.fields));
        ASSERT_NE(cursor, nullptr);
        ASSERT_TRUE(cursor->append());
        QWidget window;
        auto *box = new forms::DataEntryBox(&window);
        auto *next = new forms::DataEntryBox(&window);
        box->setDataSession(&session);
        box->init(QStringLiteral("controlsource=t.") + QString::fromLatin1(c.fields).section(QLatin1Char(' '), 0, 0));
        if (*c.mask) box->setEntryMask(QString::fromLatin1(c.mask));
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        box->setCursorPosition(0);
        if (c.paste) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.input));
            pressKey(box, Qt::Key_V, QString(), Qt::ControlModifier);
        } else {
            typeText(box, QString::fromLatin1(c.input));
        }
        next->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(str(engine::rtrim(engine::valueText(cursor->value(0)))), c.held);
        EXPECT_FALSE(box->lupdated()) << "the value is accepted";
    }
}

TEST(MaskEdit, APasteLongerThanTheMasksPlacesIsNotTakenRatherThanCut)
{
    // The box shows a complete-looking number either way: a paste cut to the places would go
    // into the field without its last characters, unseen.
    const char *const kNumber = "XXXXX/XXX/XXXXXX/XXXX";
    struct Case {
        const char *what;
        const char *stored; ///< what the field holds before
        const char *pasted;
        const char *held; ///< what the field holds after leaving the box
        bool selected = true; ///< pasted over the whole box selected, else at its start
    } const cases[] = {
        {"one character too many, into an empty box", "", "12345/123/123456/12345", ""},
        {"one character too many, over a number", "11111/222/333333/4444", "12345/123/123456/12345", "11111/222/333333/4444"},
        {"a paste that fits is taken", "11111/222/333333/4444", "12345/123/123456/1234", "12345/123/123456/1234"},
        {"blanks after the last place are no characters of it", "", "12345/123/123456/1234  ", "12345/123/123456/1234"},
        {"into an empty box, nothing selected", "", "12345/123/123456/1234", "12345/123/123456/1234", false},
    };
    for (const Case &c : cases)
    for (const bool menu : {false, true}) { // Ctrl+V, or Paste of the box's shortcut menu
        SCOPED_TRACE(std::string(c.what) + (menu ? ", from the menu" : ", by Ctrl+V"));
        engine::DataSession session;
        engine::Cursor *cursor = session.create(QStringLiteral("t"), QStringLiteral("broj C(21)"));
        ASSERT_NE(cursor, nullptr);
        ASSERT_TRUE(cursor->append());
        ASSERT_TRUE(cursor->replace(0, Value::text(QString::fromLatin1(c.stored))));
        QWidget window;
        auto *box = new forms::DataEntryBox(&window);
        auto *next = new forms::DataEntryBox(&window);
        box->setDataSession(&session);
        box->init(QStringLiteral("controlsource=t.broj"));
        box->setEntryMask(QString::fromLatin1(kNumber));
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        if (c.selected)
            box->selectAll();
        else
            box->setCursorPosition(0);
        const QString before = box->text();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        if (menu) {
            std::unique_ptr<QMenu> shortcuts(box->shortcutMenu());
            QAction *paste = nullptr;
            for (QAction *action : shortcuts->actions())
                if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) paste = action;
            ASSERT_NE(paste, nullptr);
            ASSERT_TRUE(paste->isEnabled());
            paste->trigger();
        } else {
            pressKey(box, Qt::Key_V, QString(), Qt::ControlModifier);
        }
        if (std::string(c.held) == c.stored) {
            EXPECT_EQ(str(box->text()), str(before)) << "the box shows what it held";
        }
        next->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(str(engine::rtrim(engine::valueText(cursor->value(0)))), c.held);
    }
}

TEST(MaskEdit, TheShortcutMenusCutAndDeleteBlankThePlacesAsTheKeysDo)
{
    // The line's own Cut and Delete take the characters out and the rest moves left into the
    // places before it, across the separators: the number would be another one, unseen.
    struct Case {
        const char *what;
        const char *entry; ///< the shortcut menu's entry, as the line names it
        int from, count;   ///< the selection
        const char *shown;
        const char *copied; ///< what the clipboard holds afterwards
    } const cases[] = {
        {"Delete of the middle part", "Delete", 6, 3, "12345/   /123456/1234", "before"},
        {"Cut of the middle part", "Cu&t", 6, 3, "12345/   /123456/1234", "123"},
        {"Delete across a separator", "Delete", 3, 5, "123  /  3/123456/1234", "before"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *edit = new forms::MaskEdit(&window);
        edit->setValueType(Type::Character, 21);
        edit->setEntryMask(QStringLiteral("XXXXX/XXX/XXXXXX/XXXX"));
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        edit->setCursorPosition(0);
        typeText(edit, QStringLiteral("123451231234561234"));
        ASSERT_EQ(str(edit->text()), "12345/123/123456/1234");
        int edits = 0;
        QObject::connect(edit, &forms::MaskEdit::userEdited, [&] { ++edits; });
        QApplication::clipboard()->setText(QStringLiteral("before"));
        edit->setSelection(c.from, c.count);
        std::unique_ptr<QMenu> shortcuts(edit->shortcutMenu());
        QAction *entry = nullptr;
        for (QAction *action : shortcuts->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr(c.entry)) entry = action;
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        EXPECT_EQ(str(edit->text()), c.shown);
        EXPECT_EQ(str(edit->value().toText()), c.shown);
        EXPECT_EQ(str(QApplication::clipboard()->text()), c.copied);
        EXPECT_GT(edits, 0) << "the box counts as changed by the user";
    }
}

TEST(MaskEdit, ANumberBoxTakesThePointAsDecimalCommaAndShowsGroupsWhenLeft)
{
    QWidget window;
    auto *edit = new forms::MaskEdit(&window);
    auto *other = new forms::MaskEdit(&window);
    edit->setValueType(Type::Numeric, 12, 2);
    edit->setEntryMask(QStringLiteral("99,999,999.99"));
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QApplication::processEvents();

    typeText(edit, QStringLiteral("12345.5"));
    EXPECT_EQ(str(edit->text()), "12345,5");
    typeText(edit, QStringLiteral("77")); // a third decimal is refused
    EXPECT_EQ(str(edit->text()), "12345,57");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(str(edit->text()), "12.345,57");
    EXPECT_DOUBLE_EQ(edit->value().toNumber(), 12345.57);
}

TEST(MaskEdit, ATextBoxCountsCharactersAndANumberBoxOfItsFieldKeepsEveryDigitTyped)
{
    QWidget window;
    auto *code = new forms::MaskEdit(&window);
    auto *amount = new forms::MaskEdit(&window);
    code->setValueType(Type::Character, 3);
    amount->setValueType(Type::Numeric, 10, 2);
    window.show();
    QApplication::setActiveWindow(&window);

    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    code->setFocus();
    for (int i = 0; i < 4; ++i) { // one key event per character, as a keyboard sends an emoji
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, grin);
        QApplication::sendEvent(code, &press);
    }
    EXPECT_EQ(code->text(), grin + grin + grin) << "three characters fit C(3), the fourth is refused";
    EXPECT_EQ(code->value().toText(), grin + grin + grin);

    // Without a mask of its own the box keeps what is typed beyond the field's width: the field
    // refuses it when it is written, rather than the box dropping keys unseen.
    amount->setFocus();
    typeText(amount, QStringLiteral("123456789,5"));
    EXPECT_EQ(str(amount->text()), "123456789,5");
    code->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(str(amount->text()), "123456789,5") << "left, it still shows what was typed, not stars";
    EXPECT_DOUBLE_EQ(amount->value().toNumber(), 123456789.5);
}

} // namespace
