/*
 * Checks a message box whose buttons, icon and default button are packed into one type number.
 * messageBoxPlan unpacks that number without opening a window, MessageBoxWindow shows the result,
 * and messagebox2 returns the code of the pressed button, or the answerer's number when one is
 * installed. The plan is tested as a table, the window through clicks and keys during the blocking
 * call, and the answerer through the requests it records.
 */
#include "engine/value.h"
#include "shell/dialoganswerer.h"
#include "shell/messagebox2.h"

#include "testsupport.h"

#include <QLabel>

#include <optional>

using namespace shell;

namespace {

TEST(MessageBoxPlan, ButtonsIconsDefaultsAndEscape)
{
    using Icon = MessageBoxIcon;
    // The type is a sum of three parts. For 3 + 32 + 512, the 3 picks Da, Ne, Odustani, the 32 the
    // question icon, and 512 / 256 = 2 the index of the default button. An index past the last
    // button leaves no default, as with 1 + 512, which has two buttons. 80 and 112 match no icon.
    // Escape has a code only where Odustani, code 2, is among the buttons.
    const struct {
        int type;
        QStringList captions;
        QList<int> codes;
        std::optional<int> defaultIndex;
        std::optional<int> escape;
        Icon icon;
    } cases[] = {
        {0, {"U redu"}, {1}, 0, std::nullopt, Icon::None},
        {1, {"U redu", "Odustani"}, {1, 2}, 0, 2, Icon::None},
        {2, {"Odbaci", "Ponovi", "Ignoriraj"}, {3, 4, 5}, 0, std::nullopt, Icon::None},
        {3, {"Da", "Ne", "Odustani"}, {6, 7, 2}, 0, 2, Icon::None},
        {4, {"Da", "Ne"}, {6, 7}, 0, std::nullopt, Icon::None},
        {5, {"Ponovi", "Odustani"}, {4, 2}, 0, 2, Icon::None},
        {6, {"Da"}, {6}, 0, std::nullopt, Icon::None},
        {7, {"Ne"}, {7}, 0, std::nullopt, Icon::None},
        {4 + 16 + 256, {"Da", "Ne"}, {6, 7}, 1, std::nullopt, Icon::Stop},
        {1 + 512, {"U redu", "Odustani"}, {1, 2}, std::nullopt, 2, Icon::None},
        {3 + 32 + 512, {"Da", "Ne", "Odustani"}, {6, 7, 2}, 2, 2, Icon::Question},
        {2 + 48 + 768, {"Odbaci", "Ponovi", "Ignoriraj"}, {3, 4, 5}, std::nullopt, std::nullopt,
         Icon::Exclamation},
        {64 + 256, {"U redu"}, {1}, std::nullopt, std::nullopt, Icon::Information},
        {80, {"U redu"}, {1}, 0, std::nullopt, Icon::None},
        {112, {"U redu"}, {1}, 0, std::nullopt, Icon::None},
    };
    for (const auto &c : cases) {
        const MessageBoxPlan plan = messageBoxPlan(c.type);
        QStringList captions;
        QList<int> codes;
        for (const MessageBoxButton &b : plan.buttons) {
            captions << b.caption;
            codes << b.code;
        }
        EXPECT_EQ(captions, c.captions) << c.type;
        EXPECT_EQ(codes, c.codes) << c.type;
        EXPECT_EQ(plan.defaultIndex, c.defaultIndex) << c.type;
        EXPECT_EQ(plan.escapeCode, c.escape) << c.type;
        EXPECT_EQ(plan.icon, c.icon) << c.type;
    }
}

TEST(MessageBoxPlan, AccessKeysMarkTheirLetter)
{
    // The caption stays plain and buttonText() adds the mark. "Odustani" and "U redu" carry none.
    QStringList texts;
    for (int type : {3, 2})
        for (const MessageBoxButton &b : messageBoxPlan(type).buttons)
            texts << b.buttonText();
    EXPECT_EQ(texts, QStringList({"&Da", "&Ne", "Odustani", "&Odbaci", "&Ponovi", "&Ignoriraj"}));
    EXPECT_EQ(messageBoxPlan(0).buttons.at(0).buttonText(), "U redu");
}

TEST(MessageBoxWindow, AnswersByButtonEnterEscapeAndCloseBox)
{
    // 276 is 4 + 16 + 256: Da and Ne, with Ne as the default, so Enter gives 7. Results are button
    // codes, not positions. The close box gives -1 although this type has no Cancel, whereas Esc
    // without Cancel leaves the window open.
    const struct {
        const char *what;
        int type;
        std::function<void(MessageBoxWindow *)> act;
        int expected;
    } cases[] = {
        {"Enter presses the default No", 276, [](MessageBoxWindow *w) { pressKey(w, Qt::Key_Return); }, 7},
        {"a press of Da", 276, [](MessageBoxWindow *w) { buttonWithText(w, "&Da")->click(); }, 6},
        {"the close box", 276, [](MessageBoxWindow *w) { w->close(); }, -1},
        {"Esc presses Cancel", 3, [](MessageBoxWindow *w) { pressKey(w, Qt::Key_Escape); }, 2},
        {"Esc without Cancel does nothing", 4,
         [](MessageBoxWindow *w) {
             pressKey(w, Qt::Key_Escape);
             EXPECT_TRUE(w->isVisible());
             // Esc has left the window open, so this press is what lets messagebox2 return.
             buttonWithText(w, "&Ne")->click();
         },
         7},
        {"no default: Enter does nothing", 1 + 512,
         [](MessageBoxWindow *w) {
             pressKey(w, Qt::Key_Return);
             EXPECT_TRUE(w->isVisible());
             buttonWithText(w, "U redu")->click();
         },
         1},
    };
    for (const auto &c : cases) {
        // Registered before messagebox2 is called, as that call does not return until the window
        // has been answered.
        whenShown<MessageBoxWindow>([&](MessageBoxWindow *w) {
            EXPECT_EQ(w->windowTitle(), "Brisanje");
            c.act(w);
        });
        EXPECT_EQ(messagebox2("Želite obrisati podatak ?", c.type, "Brisanje"), c.expected)
            << c.what;
    }
}

TEST(MessageBoxWindow, ShowsTheWholeMessageAboveTheButtons)
{
    QString message;
    // Numbered words are added until the text reaches 300 characters, then it is cut to exactly
    // 300, which may split the last word.
    for (int i = 0; message.size() < 300; ++i)
        message += QStringLiteral("riječ%1 ").arg(i);
    message = message.left(300);
    MessageBoxWindow w(message, 4 + 16, "");
    EXPECT_EQ(w.messageLabel()->text(), message);
    // isHidden() is used because this window is never shown: its children are then not visible
    // either way, but count as hidden only when that was asked for.
    EXPECT_FALSE(w.messageLabel()->isHidden());
    EXPECT_FALSE(w.iconLabel()->isHidden());
    EXPECT_GT(w.height(), 110);
    EXPECT_GE(w.messageLabel()->height(),
              w.messageLabel()->heightForWidth(w.messageLabel()->width()));
    for (QPushButton *b : w.buttons())
        EXPECT_GT(b->y(), w.messageLabel()->geometry().bottom());

    // With no text and no icon both labels are hidden and the window keeps its least height of
    // 110, the value that the long message above must exceed.
    MessageBoxWindow empty("", 0, "");
    EXPECT_TRUE(empty.messageLabel()->isHidden());
    EXPECT_TRUE(empty.iconLabel()->isHidden());
    EXPECT_EQ(empty.height(), 110);
    ASSERT_EQ(empty.buttons().size(), 1);
    EXPECT_EQ(empty.buttons().at(0)->text(), "U redu");
}

TEST(MessageBox2, MessageOfAnyValueAndTheAnswerer)
{
    std::vector<DialogRequest> seen;
    const DialogAnswerer previous = setDialogAnswerer([&seen](const DialogRequest &r) {
        seen.push_back(r);
        return 6;
    });
    // The number is shown with a decimal comma, so 12.5 becomes "12,5". A null value, in the next
    // call, becomes an empty message.
    EXPECT_EQ(messagebox2(engine::Value::number(12.5), 4 + 16 + 256, "Pazite"), 6);
    messagebox2(engine::Value());
    messagebox2(engine::Value::text("tekst"));
    // Put back before the assertions: a failing ASSERT leaves the function at once, and the
    // answerer would still refer to the local `seen`.
    setDialogAnswerer(previous);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, DialogRequest::Kind::MessageBox);
    EXPECT_EQ(seen[0].message, "12,5");
    EXPECT_EQ(seen[0].title, "Pazite");
    EXPECT_EQ(seen[0].captions, QStringList({"Da", "Ne"}));
    EXPECT_EQ(seen[0].codes, QList<int>({6, 7}));
    EXPECT_EQ(seen[0].defaultIndex, 1);
    EXPECT_EQ(seen[1].message, "");
    EXPECT_EQ(seen[2].message, "tekst");
}

} // namespace
