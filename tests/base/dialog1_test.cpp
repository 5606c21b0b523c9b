/*
 * Checks the message dialog from its windowless parts up to the running window. Prompts become a
 * list, the list gets access keys, and a layout is computed from the message, the prompts and a
 * set of measures. ALERT puts such a plan on screen with real buttons. DIALOG1 runs it modally and
 * returns the number of the pressed button, counted from 1, or 0 after Esc.
 */
#include "base/dialog1.h"

#include "modalanswer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace base;

namespace {
/// Measures with fixed widths so that the layout numbers can be worked out by hand.
Dialog1Metrics fixedMetrics()
{
    Dialog1Metrics m;
    m.lineHeight = 14;
    m.averageCharWidth = 6;
    m.textWidth = [](const QString &s) { return 6 * int(s.size()); };
    m.boldTextWidth = [](const QString &s) { return 7 * int(s.size()); };
    m.iconSize = QSize(32, 32);
    return m;
}

QStringList captions(const QList<HotPrompt> &hot)
{
    QStringList out;
    for (const HotPrompt &h : hot)
        out << h.buttonText();
    return out;
}
} // namespace

TEST(Dialog1, AccessKeysGoToLaterPromptsFirst)
{
    struct Case {
        QStringList prompts;
        QStringList expected;
    };
    // Keys are handed out from the last prompt back to the first, and upper and lower case count
    // as the same letter. With "Ok" and "Odustani" the last prompt takes O, so "Ok" falls back to
    // k. In the "1." row the last prompt takes the digit, and the first one passes over "1" and
    // the dot to reach r.
    const Case cases[] = {
        {{"Da", "Ne"}, {" &Da ", " &Ne "}},
        {{"Ok", "Odustani"}, {" O&k ", " &Odustani "}},
        {{"Da", "Da"}, {" D&a ", " &Da "}},
        {{"a", "A"}, {" a ", " &A "}},                 // nothing left for the first
        {{"  Spremi ", "!!"}, {" &Spremi ", " !! "}},   // trimmed, then padded; no letter: no key
        {{"1. red", "1. plavi"}, {" 1. &red ", " &1. plavi "}},
        {{"R&D"}, {" &R&&D "}},                         // a literal "&" stays literal
    };
    for (const Case &c : cases)
        EXPECT_EQ(captions(InsHot(c.prompts)), c.expected) << c.prompts.join('/').toStdString();
}

TEST(Dialog1, PromptsThatAreTextSplitAtSemicolons)
{
    // With no prompt given there is still one button to press. A missing prompt between two others
    // is skipped and leaves no empty entry.
    EXPECT_EQ(dialog1Prompts(std::nullopt), QStringList{"O.K."});
    EXPECT_EQ(dialog1Prompts("Da", std::nullopt, "Ne"), QStringList({"Da", "Ne"}));
    EXPECT_EQ(dialog1Prompts("A;B", "C"), QStringList({"A", "B", "C"}));
}

TEST(Dialog1, IconFollowsTheMessagesLastCharacter)
{
    // Trailing spaces are ignored, so "Pazite! " is an alert, while the question mark inside
    // "Zašto? Zato" has no effect.
    const std::pair<QString, QString> cases[] = {
        {"Spremiti promjene?", "qestion.ico"},
        {"Pazite! ", "alert.ico"},
        {"Gotovo.", "info.ico"},
        {"Zašto? Zato", "info.ico"},
        {"", "info.ico"},
    };
    for (const auto &[message, icon] : cases)
        EXPECT_EQ(dialog1IconFile(message), icon) << message.toStdString();
}

TEST(Dialog1, MessageWrapsAtWordsAndLineBreaks)
{
    EXPECT_EQ(wrapMessage("jedan dva tri", 9), QStringList({"jedan dva", "tri"}));
    // A word longer than the line is cut into pieces of four characters, and its rest "ij" still
    // shares a line with the next word.
    EXPECT_EQ(wrapMessage("abcdefghij x", 4), QStringList({"abcd", "efgh", "ij x"}));
    // "\r\n" counts as one break and the lone "\r" after it as another, which gives the empty
    // line.
    EXPECT_EQ(wrapMessage("prvi\r\n\rtreći", 40), QStringList({"prvi", "", "treći"}));
}

TEST(Dialog1, UpToThreePromptsStandInACentredRow)
{
    const Dialog1Layout plan = dialog1Layout("Spremiti?", {"Da", "Ne"}, 0, fixedMetrics());
    EXPECT_FALSE(plan.column);
    EXPECT_EQ(plan.defaultButton, 1);
    EXPECT_EQ(plan.iconFile, "qestion.ico");
    EXPECT_EQ(plan.lines, QStringList{"Spremiti?"});
    // Buttons (4 + 2) x 6 + 40 = 76 wide, line height + 10 high; the message is as wide as
    // the first group of buttons (164); the free width is shared out between the buttons.
    EXPECT_EQ(plan.block, QRect(8, 7, 196, 14));
    EXPECT_EQ(plan.labels, QList<QRect>{QRect(32, 0, 164, 14)});
    EXPECT_EQ(plan.buttons, QList<QRect>({QRect(20, 0, 76, 24), QRect(116, 0, 76, 24)}));
    // The form is the block plus 8 on either side, 196 + 16 = 212, and the group is centred in it:
    // (212 - 200) / 2 = 6.
    EXPECT_EQ(plan.group, QRect(6, 42, 200, 24));
    EXPECT_EQ(plan.form, QSize(212, 80));
    EXPECT_EQ(plan.icon, QRect(8, 7, 32, 32));
}

TEST(Dialog1, FourPromptsStandInAColumnBesideTheMessage)
{
    const Dialog1Layout plan =
        dialog1Layout("Ovo je dulja poruka koja se mora prelomiti u dva reda.",
                      {"Jedan", "Dva", "Tri", "Četiri"}, 7, fixedMetrics());
    EXPECT_TRUE(plan.column);
    EXPECT_EQ(plan.defaultButton, 4);
    EXPECT_EQ(plan.lines,
              QStringList({"Ovo je dulja poruka koja se mora", "prelomiti u dva reda."}));
    // "Četiri" with its two padding spaces has 8 characters, so a button is (8 + 2) x 6 + 40 = 100
    // wide. Each one starts 24 + 12 = 36 below the one before, which makes the group 3 x 36 + 24 =
    // 132 high.
    EXPECT_EQ(plan.buttons, QList<QRect>({QRect(0, 0, 100, 24), QRect(0, 36, 100, 24),
                                          QRect(0, 72, 100, 24), QRect(0, 108, 100, 24)}));
    EXPECT_EQ(plan.labels, QList<QRect>({QRect(32, 0, 244, 14), QRect(32, 16, 244, 14)}));
    // The group is higher than the message, so the message moves down to its middle.
    EXPECT_EQ(plan.group, QRect(292, 32, 100, 132));
    // The block is two lines of 14 with 2 between them, 30 high, so its top is 32 + (132 - 30) / 2
    // = 83.
    EXPECT_EQ(plan.block, QRect(8, 83, 276, 30));
    EXPECT_EQ(plan.icon.topLeft(), QPoint(8, 83));
    EXPECT_EQ(plan.form, QSize(400, 196));
}

TEST(Dialog1, DefaultButtonStaysWithinThePrompts)
{
    // A number outside 1 to 3 is pulled to the nearer end, so these calls still get a default
    // button.
    EXPECT_EQ(dialog1Layout("x", {"A", "B", "C"}, 7, fixedMetrics()).defaultButton, 3);
    EXPECT_EQ(dialog1Layout("x", {"A", "B", "C"}, -2, fixedMetrics()).defaultButton, 1);
    EXPECT_EQ(dialog1Layout("x", {"A", "B", "C"}, 2, fixedMetrics()).defaultButton, 2);
}

TEST(Dialog1, WindowButtonsCarryAccessKeysAndTheDefault)
{
    ALERT form("Obrisati zapis?", "Pazite", {"Da", "Ne"}, 2);
    EXPECT_EQ(form.windowTitle(), "Pazite");
    ASSERT_EQ(form.buttons().size(), 2);
    EXPECT_EQ(form.buttons().at(0)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
    EXPECT_EQ(form.buttons().at(1)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
    EXPECT_FALSE(form.buttons().at(0)->isDefault());
    EXPECT_TRUE(form.buttons().at(1)->isDefault());
    EXPECT_EQ(form.focusWidget(), form.buttons().at(1));
    EXPECT_EQ(form.size(), form.layoutPlan().form);

    form.buttons().at(1)->click();
    EXPECT_EQ(form.answer(), 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(Dialog1, EscapeAndCloseAnswerZero)
{
    ALERT escaped("Poruka", "Naslov", {"Da", "Ne"}, 1);
    escaped.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc is sent to a button rather than to the form, because in use the focus sits on a button.
    QApplication::sendEvent(escaped.buttons().at(0), &esc);
    EXPECT_EQ(escaped.answer(), 0);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_FALSE(escaped.buttonGroup()->isEnabled());

    ALERT closed("Poruka", "Naslov", {"Da", "Ne"}, 1);
    closed.show();
    closed.buttons().at(1)->click();
    EXPECT_EQ(closed.answer(), 2);
    // The form is shown again while it still holds the answer 2; closing it must replace that with
    // 0.
    closed.show();
    closed.close();
    EXPECT_EQ(closed.answer(), 0);
}

TEST(Dialog1, ModalCallReturnsThePressedButton)
{
    // The handler is set up before the call because DIALOG1 does not return until the dialog has
    // been answered.
    whenModalShown([](QWidget *w) {
        auto *form = qobject_cast<ALERT *>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), dialog1DefaultTitle());
        form->buttons().at(2)->click();
    });
    EXPECT_EQ(DIALOG1("Odaberite", std::nullopt, "Prvi", "Drugi", "Treći"), 3);

    whenModalShown([](QWidget *w) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    EXPECT_EQ(DIALOG1("Odaberite", "Naslov", "Da", "Ne"), 0);
}
