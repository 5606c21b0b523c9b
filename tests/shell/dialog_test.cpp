/*
 * Checks a dialog with up to four buttons from three sides: the pure functions that work out
 * captions, title and pixel sizes, the request handed to an installed answerer, and the real
 * window driven by clicks and keys. While an Answerer object lives, shell::dialog returns its
 * number; in the window tests the call blocks until a button is pressed. The tests that press
 * buttons therefore register their action with whenShown before they make the call.
 */
#include "shell/dialoganswerer.h"
#include "shell/dialogmodel.h"
#include "shell/messagedialog.h"

#include "testsupport.h"

#include <QLabel>

using shell::DialogCaption;
using std::nullopt;

namespace {

struct CaptionCase {
    const char *what;
    DialogCaption c1, c2, c3, c4;
    QStringList expected;
};

TEST(DialogCaptions, ButtonsFromTheCaptions)
{
    // An absent first caption stands for "U redu", while an empty one is dropped like the later
    // ones. So nullopt with "Drugi" gives two buttons, and "" with "Drugi" gives one. When nothing
    // is left, "U redu" returns, so a dialog has at least one button to end it.
    const CaptionCase cases[] = {
        {"message alone", nullopt, nullopt, nullopt, nullopt, {"U redu"}},
        {"no and yes", "Ne", "Da", nullopt, nullopt, {"Ne", "Da"}},
        {"a comma stays in its caption", "Da, odmah", "Ne", nullopt, nullopt, {"Da, odmah", "Ne"}},
        {"blanks stay", " Ne ", " Da ", nullopt, nullopt, {" Ne ", " Da "}},
        {"empty second caption", "Prvi", "", "Treći", nullopt, {"Prvi", "Treći"}},
        {"second caption not text", "Prvi", nullopt, "Treći", "Četvrti", {"Prvi", "Treći", "Četvrti"}},
        {"first caption not text", nullopt, "Drugi", nullopt, nullopt, {"U redu", "Drugi"}},
        {"empty first caption", "", "Drugi", nullopt, nullopt, {"Drugi"}},
        {"all captions empty", "", "", "", "", {"U redu"}},
    };
    for (const CaptionCase &c : cases)
        EXPECT_EQ(shell::dialogCaptions(c.c1, c.c2, c.c3, c.c4), c.expected) << c.what;
}

TEST(DialogCaptions, TitleDefaultsToPoruka)
{
    EXPECT_EQ(shell::dialogTitle(nullopt), "Poruka");
    // A null QString still counts as a given title, so it gives an empty title; the default is for
    // nullopt alone.
    EXPECT_EQ(shell::dialogTitle(QString()), "");
    EXPECT_EQ(shell::dialogTitle(QStringLiteral("Pazite")), "Pazite");
}

TEST(DialogLayout, WrappedLineCount)
{
    const QString word9 = QStringLiteral("abcdefghi");
    // Lines hold 50 characters: 50 fit on one line and 51 need two. A word that would pass the
    // limit moves down whole, as " yy" after 49 characters would end at 52. "\r\n" is one break,
    // and a lone "\n" separates two empty lines.
    const struct {
        QString text;
        int lines;
    } cases[] = {
        {"", 0},
        {"kratko", 1},
        {"a\nb", 2},
        {"a\r\nb\rc", 3},
        {"\n", 2},
        {QString(50, 'x'), 1},
        {QString(51, 'x'), 2},
        {QString(100, 'x'), 2},
        {QString(49, 'x') + " yy", 2},
        {QStringList(10, word9).join(' '), 2}, // five words of 9 fill 49 characters
        {QStringList(11, word9).join(' '), 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::wrappedLineCount(c.text), c.lines) << qPrintable(c.text);
}

TEST(DialogLayout, SizesFromButtonsAndMessage)
{
    // A made-up text measure of 7 pixels a character keeps the expected sizes independent of the
    // fonts on the machine.
    const auto sevenPerChar = [](const QString &s) { return 7 * int(s.size()); };
    const QString tenLines = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // The rows follow simple sums. A button is the widest caption plus 10, at least 84: 20
    // characters give 140 + 10 = 150. The group takes 34 plus 24 for each button, so two give 82.
    // The form is 235 wider than a button, and its height is the larger of the group and the
    // message box plus 5: 168 + 5 = 173 beats 82.
    const struct {
        const char *what;
        QStringList captions;
        QString message;
        int design;
        int buttonWidth, groupHeight, editHeight, formWidth, formHeight;
    } cases[] = {
        {"one short caption", {"A"}, "x", 48, 84, 58, 48, 319, 58},
        {"two buttons", {"Ne", "Da"}, "x", 48, 84, 82, 48, 319, 82},
        {"four buttons", {"1", "2", "3", "4"}, "", 48, 84, 130, 48, 319, 130},
        {"caption of 84 pixels", {QString(12, 'x')}, "", 48, 94, 58, 48, 329, 58},
        {"wide caption", {"Kratko", QString(20, 'w')}, "", 48, 150, 82, 48, 385, 82},
        {"ten lines grow the message box", {"Ne", "Da"}, tenLines, 48, 84, 82, 168, 319, 173},
        {"the box never shrinks", {"Ne"}, "x", 200, 84, 58, 200, 319, 205},
    };
    for (const auto &c : cases) {
        const shell::DialogGeometry g = shell::dialogGeometry(c.captions, c.message, c.design,
                                                              sevenPerChar);
        EXPECT_EQ(g.buttonWidth, c.buttonWidth) << c.what;
        EXPECT_EQ(g.groupHeight, c.groupHeight) << c.what;
        EXPECT_EQ(g.editHeight, c.editHeight) << c.what;
        EXPECT_EQ(g.formWidth, c.formWidth) << c.what;
        EXPECT_EQ(g.formHeight, c.formHeight) << c.what;
    }
    const auto onePerChar = [](const QString &s) { return int(s.size()); };
    // The two sides of the minimum width: 74 + 10 just reaches 84, and 75 + 10 is the first sum to
    // pass it.
    EXPECT_EQ(shell::dialogGeometry({QString(74, 'x')}, "", 48, onePerChar).buttonWidth, 84);
    EXPECT_EQ(shell::dialogGeometry({QString(75, 'x')}, "", 48, onePerChar).buttonWidth, 85);
    // The width of the caption that renders widest counts, not that of the longest text.
    const auto wideW = [](const QString &s) { return s == "WW" ? 90 : 5 * int(s.size()); };
    // Eight narrow letters measure 40 and "WW" measures 90, so the button becomes 90 + 10 = 100.
    EXPECT_EQ(shell::dialogGeometry({"iiiiiiii", "WW"}, "", 48, wideW).buttonWidth, 100);
}

// Answers dialogs with a fixed number and records what they asked. The installed function holds
// `this`, so the object has to stay where it was built; the destructor puts the earlier answerer
// back, which lets such objects nest.
class Answerer {
public:
    explicit Answerer(int answer)
    {
        previous_ = shell::setDialogAnswerer([this, answer](const shell::DialogRequest &r) {
            requests.push_back(r);
            return answer;
        });
    }
    ~Answerer() { shell::setDialogAnswerer(previous_); }
    std::vector<shell::DialogRequest> requests;

private:
    shell::DialogAnswerer previous_;
};

TEST(Dialog, AnswererReceivesTheQuestion)
{
    Answerer answerer(2);
    EXPECT_EQ(shell::dialog("Sigurni ste da želite obrisati zapis ?", QStringLiteral("Pazite"),
                            " Ne ", " Da "),
              2);
    // This dialog has one button, yet 2 comes back: the answerer's number is passed on without
    // being matched to the captions.
    EXPECT_EQ(shell::dialog("Gotovo."), 2);
    // Fatal on purpose, since the lines below index into the recorded requests.
    ASSERT_EQ(answerer.requests.size(), 2u);
    const shell::DialogRequest &ask = answerer.requests[0];
    EXPECT_EQ(ask.kind, shell::DialogRequest::Kind::Dialog);
    EXPECT_EQ(ask.title, "Pazite");
    EXPECT_EQ(ask.message, "Sigurni ste da želite obrisati zapis ?");
    EXPECT_EQ(ask.captions, QStringList({" Ne ", " Da "}));
    // The codes are button positions counted from 1.
    EXPECT_EQ(ask.codes, QList<int>({1, 2}));
    EXPECT_EQ(answerer.requests[1].title, "Poruka");
    EXPECT_EQ(answerer.requests[1].captions, QStringList({"U redu"}));
}

TEST(DialogWindow, PressedButtonGivesItsNumber)
{
    const QStringList captions = {"Prvi", "Da, drugi", "Treći"};
    for (int wanted = 1; wanted <= 3; ++wanted) {
        // The action is registered first because mydialog returns only after a press. Position
        // `wanted - 1` in the button list must give back the number `wanted`; the comma in the
        // second caption must not split it into two buttons.
        whenShown<shell::MessageDialog>([&](shell::MessageDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Pitanje");
            ASSERT_EQ(d->buttons().size(), 3);
            d->buttons().at(wanted - 1)->click();
        });
        EXPECT_EQ(shell::mydialog("Koji?", "Pitanje", captions), wanted);
    }
}

TEST(DialogWindow, EnterPressesTheFirstButtonAndEscapeDoesNothing)
{
    whenShown<shell::MessageDialog>([](shell::MessageDialog *d) { pressKey(d, Qt::Key_Return); });
    EXPECT_EQ(shell::dialog("Poruka s dva gumba", nullopt, "Ne", "Da"), 1);

    whenShown<shell::MessageDialog>([](shell::MessageDialog *d) {
        pressKey(d, Qt::Key_Escape);
        d->close();
        EXPECT_TRUE(d->isVisible()) << "Esc and the close box must not end the dialog";
        EXPECT_EQ(d->answer(), 1);
        // After Esc and the close box have had no effect, a real press is needed to let the
        // blocked call below return. It gives 2, which differs from the 1 that answer() holds
        // before a press.
        buttonWithText(d, "Da")->click();
    });
    EXPECT_EQ(shell::dialog("Poruka s dva gumba", nullopt, "Ne", "Da"), 2);
}

TEST(DialogWindow, ShowsTheWholeMessage)
{
    // Thirty pieces of 17 characters with 29 blanks make 539 characters, far more than one line,
    // so the label must wrap and the window must grow with it.
    const QString message = QStringList(30, QStringLiteral("riječ riječ riječ")).join(' ');
    shell::MessageDialog d(message, "Poruka", {"U redu"});
    auto *label = d.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GE(d.height(), label->geometry().bottom());
}

} // namespace
