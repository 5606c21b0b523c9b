/*
 * Follows an input box from its settings to the value it hands back. The free functions are tested
 * first: rbinputboxInit fills in and trims the settings, qtInputMask translates the mask, and
 * inputBoxValue and inputBoxText convert between text and typed values. The later tests put these
 * together in the real dialog, where keys are sent to the line edit and a button or Escape ends
 * the input. The type of the default value decides how the text is read and what cancelling
 * returns.
 */
#include "base/rbinputbox.h"

#include "modalanswer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace base;
using engine::Value;

namespace {
// Leaves prompt, title and position unset, so a test states just what matters to it: the default
// value, and where needed the format, mask and password character.
RbInputBoxSettings settingsFor(const Value &defaultValue, const QString &format = {},
                               const QString &mask = {}, const QString &password = {})
{
    return rbinputboxInit(std::nullopt, std::nullopt, defaultValue, std::nullopt, std::nullopt,
                          format, mask, password);
}

/// Types the text key by key into the box, as the user would.
void type(QLineEdit *box, const QString &text)
{
    for (QChar c : text) {
        // The key code is 0 because the line edit inserts the text of the event. A character that
        // the mask refuses is simply dropped, as it would be at the keyboard.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

void expectValue(const Value &actual, const Value &expected)
{
    // The type is compared apart from the value, so the right amount in the wrong type fails
    // whatever the equality operator makes of it.
    EXPECT_EQ(actual.type(), expected.type()) << actual.debugString().toStdString();
    EXPECT_TRUE(actual == expected) << actual.debugString().toStdString() << " vs "
                                    << expected.debugString().toStdString();
}
} // namespace

TEST(RbInputBox, StartGivesDefaultsTrimsAndTypesTheEmptyValue)
{
    const RbInputBoxSettings plain = rbinputboxInit(std::nullopt, std::nullopt, Value(), 10,
                                                    std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt);
    EXPECT_EQ(plain.prompt, "Enter the value");
    EXPECT_EQ(plain.title, "Input Box");
    expectValue(plain.xdefaultvalue, Value::text(""));
    EXPECT_FALSE(plain.position.has_value()); // left without top: centred

    // Prompt, title, format, mask and password are trimmed, and of the password text just the
    // first character counts. The default value keeps its trailing blanks, since they are part of
    // the data.
    const RbInputBoxSettings given = rbinputboxInit("  Traženi podatak ", " Upitnik ",
                                                    Value::text("abc  "), 40, 50, " ! ", " XXX ",
                                                    " *# ");
    EXPECT_EQ(given.prompt, "Traženi podatak");
    EXPECT_EQ(given.title, "Upitnik");
    EXPECT_EQ(given.format, "!");
    EXPECT_EQ(given.inputMask, "XXX");
    EXPECT_EQ(given.passwordChar, "*");
    EXPECT_EQ(given.position, QPoint(40, 50));
    expectValue(given.xreturnvalue, Value::text("abc  "));

    // Date, number, integer and currency have an empty value of their own type; logical and
    // date-time fall back to empty text. The empty number has no decimals, even where the default
    // had one.
    const std::pair<Value, Value> emptyByType[] = {
        {Value::date(QDate(2024, 3, 5)), Value::date(QDate())},
        {Value::number(12.5, 1), Value::number(0, 0)},
        {Value::integer(7), Value::integer(0)},
        {Value::currency(3.25), Value::currency(0)},
        {Value::text("x"), Value::text("")},
        {Value::logical(true), Value::text("")},
        {Value::dateTime(QDateTime(QDate(2024, 1, 1), QTime(8, 0))), Value::text("")},
    };
    for (const auto &[value, empty] : emptyByType)
        expectValue(settingsFor(value).xemptyvalue, empty);
    expectValue(settingsFor(Value::logical(true)).xdefaultvalue, Value::text(""));
}

TEST(RbInputBox, LegacyMasksBecomeQtMasksWithOptionalPositions)
{
    // In a Qt mask the character after the semicolon stands in unfilled positions. A figure space
    // differs from the plain space that a user can type.
    const QString blank = QString(QChar(0x2007));
    // Small letters and # are Qt's optional positions, so a partly filled mask is accepted. In
    // "!X" the > turns capitals on for the first position and the ! turns them off again for the
    // second, while the format "!" keeps them on throughout. The H needs a backslash because Qt
    // would otherwise read it as a hexadecimal position.
    const std::tuple<QString, QString, QString> cases[] = {
        {"XXX", "", "xxx"},
        {"99:99", "R", "##:##"},
        {"!X", "", ">x!x"},
        {"AN!", "!", ">anx"},
        {"XX/H", "", "xx/\\H"},
        {"", "", ""},
    };
    // Without a mask the result is an empty string, with no blank character added, so the line
    // edit stays unmasked.
    for (const auto &[mask, format, expected] : cases)
        EXPECT_EQ(qtInputMask(mask, format), expected.isEmpty() ? expected : expected + ";" + blank)
            << mask.toStdString();
}

TEST(RbInputBox, TextsBecomeValuesOfTheDefaultsType)
{
    const Value text = Value::text("");
    // The format R takes the fixed characters of the mask out of the value, so the colon goes;
    // without R it stays.
    expectValue(*inputBoxValue("12:30", text, "R", "99:99"), Value::text("1230"));
    expectValue(*inputBoxValue("12:30", text, "", "99:99"), Value::text("12:30"));
    expectValue(*inputBoxValue("zagreb", text, "!", ""), Value::text("ZAGREB"));

    const Value date = Value::date(QDate(2020, 1, 1));
    expectValue(*inputBoxValue("05.03.2024", date, "", ""), Value::date(QDate(2024, 3, 5)));
    // A date form holding nothing but its dots is an empty date, which is a valid answer. An
    // impossible date gives no value at all.
    expectValue(*inputBoxValue("  .  .    ", date, "", ""), Value::date(QDate()));
    EXPECT_FALSE(inputBoxValue("31.02.2024", date, "", "").has_value());

    // The mask has two decimals, so 12,345 is rounded to 12.35. Without a mask the decimals typed
    // are kept, as in 1.5, and empty text becomes zero with the decimals of the default. Both
    // comma and point are read as the decimal sign.
    expectValue(*inputBoxValue("12,345", Value::number(0, 0), "", "999.99"), Value::number(12.35, 2));
    expectValue(*inputBoxValue(" 1.5 ", Value::number(0, 0), "", ""), Value::number(1.5, 1));
    expectValue(*inputBoxValue("-42", Value::integer(1), "", ""), Value::integer(-42));
    expectValue(*inputBoxValue("3,14159", Value::currency(0), "", ""), Value::currency(3.1416));
    expectValue(*inputBoxValue("", Value::number(2.5, 1), "", ""), Value::number(0, 1));

    // In the other direction the decimals come from the mask, so 12.5 is shown as 12,50. Currency
    // is shown with four.
    EXPECT_EQ(inputBoxText(Value::number(12.5, 1), "9999.99"), "12,50");
    EXPECT_EQ(inputBoxText(Value::currency(2), ""), "2,0000");
    EXPECT_EQ(inputBoxText(Value::date(QDate()), ""), "  .  .    ");
}

TEST(RbInputBox, WindowShowsItsSettings)
{
    rbinputbox form(rbinputboxInit("Iznos", "Upitnik", Value::text("Zagreb    "), std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(form.objectName(), "frmInputBox");
    EXPECT_EQ(form.windowTitle(), "Upitnik");
    EXPECT_EQ(form.lblinputbox()->text(), "Iznos");
    EXPECT_EQ(form.txtinputbox()->text(), "Zagreb    ");
    EXPECT_EQ(form.txtinputbox()->maxLength(), 10); // as long as the value it starts with
    EXPECT_TRUE(form.txtinputbox()->hasSelectedText());
    EXPECT_TRUE(form.cmdok()->isDefault());
    EXPECT_EQ(form.cmdcancel()->text(), "Odustajem");
    EXPECT_EQ(form.size(), QSize(318, 113));
}

TEST(RbInputBox, OkHandsBackTheTypedValueAndCancelTheEmptyOne)
{
    rbinputbox text(settingsFor(Value::text("Zagreb    ")));
    text.txtinputbox()->selectAll();
    type(text.txtinputbox(), "Split");
    text.cmdok()->click();
    expectValue(text.xreturnvalue(), Value::text("Split"));
    EXPECT_EQ(text.result(), QDialog::Accepted);

    rbinputbox date(settingsFor(Value::date(QDate(2024, 3, 5))));
    date.cmdcancel()->click();
    expectValue(date.xreturnvalue(), Value::date(QDate()));

    rbinputbox escaped(settingsFor(Value::number(4.5, 1)));
    // The box is shown first because the visibility check at the end proves nothing for a window
    // that was never open. The line edit does not use Escape, so the key travels on to the dialog.
    escaped.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(escaped.txtinputbox(), &esc);
    expectValue(escaped.xreturnvalue(), Value::number(0, 0));
    EXPECT_FALSE(escaped.isVisible());
}

TEST(RbInputBox, MasksAcceptOnlyWhatTheirPositionsAllow)
{
    rbinputbox time(settingsFor(Value::text("1230"), "R", "99:99"));
    EXPECT_EQ(time.txtinputbox()->displayText(), "12:30");
    time.txtinputbox()->selectAll();
    // The digits 0, 9 and 4 fill three of the four positions. The result is 094 and not 09:4,
    // because R leaves out the colon.
    type(time.txtinputbox(), "a09b4");
    time.cmdok()->click();
    expectValue(time.xreturnvalue(), Value::text("094")); // the letters were refused

    // Each ! is a position for any character and turns letters into capitals, including those with
    // diacritics.
    rbinputbox code(settingsFor(Value::text(""), "", "!!!"));
    type(code.txtinputbox(), "čž1");
    code.cmdok()->click();
    expectValue(code.xreturnvalue(), Value::text("ČŽ1"));

    rbinputbox letters(settingsFor(Value::text(""), "", "AAA"));
    type(letters.txtinputbox(), "č1ža");
    letters.cmdok()->click();
    expectValue(letters.xreturnvalue(), Value::text("čža")); // Croatian letters are letters

    rbinputbox amount(settingsFor(Value::number(0, 2), "", "999.99"));
    EXPECT_EQ(amount.txtinputbox()->text(), "0,00");
    amount.txtinputbox()->selectAll();
    // Traced through 999.99: 123 fills the places before the decimal sign and the 4 is refused,
    // then 56 fills the decimals and the 7 is refused. The value is therefore 123.56 and not a
    // rounded 1234.57.
    type(amount.txtinputbox(), "1234,567"); // a fourth digit and a third decimal are refused
    amount.cmdok()->click();
    expectValue(amount.xreturnvalue(), Value::number(123.56, 2));
}

TEST(RbInputBox, DatesAreTypedIntoTheDateFormAndCheckedOnOk)
{
    rbinputbox date(settingsFor(Value::date(QDate())));
    // The empty date form already contains its dots, so the digits are typed without them and land
    // as 31.02.2024.
    type(date.txtinputbox(), "3102");
    type(date.txtinputbox(), "2024");
    date.cmdok()->click();
    EXPECT_NE(date.result(), QDialog::Accepted); // 31.02. is no date: the box stays
    // A refused OK leaves the return value untouched, so it is still the empty date the box
    // started with, and the user can correct the entry.
    expectValue(date.xreturnvalue(), Value::date(QDate()));

    date.txtinputbox()->selectAll();
    type(date.txtinputbox(), "05032024");
    date.cmdok()->click();
    EXPECT_EQ(date.result(), QDialog::Accepted);
    expectValue(date.xreturnvalue(), Value::date(QDate(2024, 3, 5)));
}

TEST(RbInputBox, PasswordCharacterHidesTheTextButNotTheValue)
{
    rbinputbox secret(settingsFor(Value::text(""), "!", "", "#"));
    EXPECT_EQ(secret.txtinputbox()->echoMode(), QLineEdit::Password);
    // The style sheet property takes the character as a number, and # has the code 35.
    EXPECT_TRUE(secret.txtinputbox()->styleSheet().contains("lineedit-password-character: 35"));
    type(secret.txtinputbox(), "tajna");
    EXPECT_NE(secret.txtinputbox()->displayText(), "TAJNA");
    secret.cmdok()->click();
    // The format ! still applies to hidden input, so the value is in capitals although the display
    // shows neither form.
    expectValue(secret.xreturnvalue(), Value::text("TAJNA"));

    // Mask and password character work together. Two of the four positions stay unfilled, and they
    // add nothing to the value.
    rbinputbox masked(settingsFor(Value::text(""), "", "XXXX", "*"));
    type(masked.txtinputbox(), "ab");
    masked.cmdok()->click();
    expectValue(masked.xreturnvalue(), Value::text("ab"));
    EXPECT_EQ(masked.txtinputbox()->echoMode(), QLineEdit::Password);
}

TEST(RbInputBox, ModalCallReturnsTheConfirmedOrEmptyValue)
{
    // The answer has to be arranged before the call, because rbInputBox does not return until the
    // dialog is closed.
    whenModalShown([](QWidget *w) {
        auto *form = qobject_cast<rbinputbox *>(w);
        ASSERT_NE(form, nullptr);
        form->cmdok()->click();
    });
    // Confirmed without a change, the padded default comes back without its trailing blanks.
    expectValue(rbInputBox("Grad", "Upitnik", Value::text("Zagreb    ")), Value::text("Zagreb"));

    whenModalShown([](QWidget *w) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    expectValue(rbInputBox("Datum", "Upitnik", Value::date(QDate(2024, 3, 5))),
                Value::date(QDate()));
}
