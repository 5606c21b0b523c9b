/*
 * Sends key and focus events to a quick-fill combo box and checks the completed text, the selected
 * rest and the session's exact-comparison setting. Events are delivered synchronously, so the
 * results can be read right after each one. Focus-in notes the setting, typing turns it off and
 * focus-out puts it back, so the last test depends on that order.
 */
#include "forms/quickfillcombo.h"

#include "engine/datasession.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class QuickFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.addItems({QStringLiteral("Zagreb"), QStringLiteral("Zadar"), QStringLiteral("Split")});
        // Adding items to an empty combo box selects the first one; clearing that lets typing
        // start from an empty text.
        box.setCurrentIndex(-1);
    }

    void press(int key, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&box, &event);
    }
    void start(const QString &text, int caret)
    {
        box.lineEdit()->setText(text);
        // Comes after setText(), which moves the caret to the end.
        box.lineEdit()->setCursorPosition(caret);
    }
    QString selected() const { return box.lineEdit()->selectedText(); }

    // The session and its guard are declared before the box, so they are constructed first and
    // destroyed after it.
    engine::DataSession session;
    engine::SessionGuard guard{session};
    forms::QuickFillComboBox box;
};

TEST_F(QuickFillTest, TypingCompletesFromTheFirstItemBeginningWithTheText)
{
    press(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Zagreb"));
    EXPECT_EQ(selected(), QStringLiteral("agreb"));
    // Replaces the selected "agreb", giving "Za", which still completes to "Zagreb". Only the "d"
    // makes "Zadar" the first match.
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_D, QStringLiteral("d")); // replaces the completed rest
    EXPECT_EQ(box.currentText(), QStringLiteral("Zadar"));
    EXPECT_EQ(selected(), QStringLiteral("ar"));
    // The caret stands after the typed "Zad", at the front of the selection and not at its end.
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 3);
    press(Qt::Key_X, QStringLiteral("x")); // nothing begins with "zadx": the text stays as typed
    EXPECT_EQ(box.currentText(), QStringLiteral("Zadx"));
    EXPECT_EQ(selected(), QString());
}

TEST_F(QuickFillTest, OnlyTypingKeysWithTheCaretAfterTheFirstCharacterStartACompletion)
{
    struct Case {
        const char *text;
        int caret;
        int key;
        const char *keyText;
        bool completes;
    };
    const Case cases[] = {
        {"", 0, Qt::Key_S, "s", true},            // the first character: the caret stands after it
        {"S", 1, Qt::Key_Backspace, "", false},   // Backspace removes the first character
        {"Spl", 0, Qt::Key_Delete, "", false},    // Delete before the first character
        {"Spl", 2, Qt::Key_Delete, "", true},     // Delete after the first character
        {"Spl", 3, Qt::Key_Backspace, "", true},  // Backspace after the first character
        {"Spl", 3, Qt::Key_Left, "", false},      // cursor keys never complete
        {"Spl", 3, Qt::Key_Home, "", false},
        {"Spl", 3, Qt::Key_Return, "", false},
        {"Spl", 3, Qt::Key_Tab, "", false},
        {"Spl", 3, Qt::Key_F5, "", false},
    };
    for (const Case &c : cases) {
        start(QString::fromLatin1(c.text), c.caret);
        // The counter runs on across the cases, so only its growth during this key press counts.
        const int before = box.completions();
        press(c.key, QString::fromLatin1(c.keyText));
        EXPECT_EQ(box.completions() > before, c.completes) << c.text << " caret " << c.caret << " key " << c.key;
    }
    // Backspace over a completed rest takes one typed character with it.
    start(QString(), 0);
    press(Qt::Key_Z, QStringLiteral("z"));
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_D, QStringLiteral("d"));
    ASSERT_EQ(box.currentText(), QStringLiteral("Zadar"));
    // Deleting just the selected "ar" would leave "Zad" and complete to "Zadar" again. Here the
    // "d" goes too, and "Za" completes to "Zagreb".
    press(Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), QStringLiteral("Zagreb"));
    EXPECT_EQ(selected(), QStringLiteral("greb"));
}

TEST_F(QuickFillTest, LeavingRestoresExactComparisonOnlyWhenItWasOn)
{
    for (const engine::Exactness found : {engine::Exactness::On, engine::Exactness::Off}) {
        // Must be set before focus-in, which is when the box notes the value it will restore.
        session.settings().exact = found;
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &in);
        EXPECT_EQ(box.coldexact(), found == engine::Exactness::On ? QStringLiteral("ON") : QStringLiteral("OFF"));
        start(QString(), 0);
        press(Qt::Key_S, QStringLiteral("s"));
        EXPECT_EQ(session.settings().exact, engine::Exactness::Off); // the completion compares by prefix
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &out);
        EXPECT_EQ(session.settings().exact, found);
    }
}

} // namespace
