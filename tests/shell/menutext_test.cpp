/*
 * Checks how key names written as text become Qt shortcuts, and how menu prompts become Qt
 * captions or separators.
 */
#include "shell/menutext.h"

#include <gtest/gtest.h>

namespace {

// Case and blanks around the parts do not matter. An unknown modifier, an unknown key or a missing
// key gives no shortcut at all, so "HYPER+N" does not shrink to a plain N.
TEST(MenuText, ShortcutsFromKeyNames)
{
    const struct {
        const char *name;
        const char *expected; ///< portable text; "" for no shortcut
    } cases[] = {
        {"CTRL+N", "Ctrl+N"},
        {"ctrl+shift+f2", "Ctrl+Shift+F2"},
        {" ALT + F4 ", "Alt+F4"},
        {"F5", "F5"},
        {"CTRL+PGDN", "Ctrl+PgDown"},
        {"SHIFT+DEL", "Shift+Del"},
        {"CTRL+1", "Ctrl+1"},
        {"", ""},
        {"CTRL+", ""},
        {"HYPER+N", ""},
        {"CTRL+XYZ", ""},
        {"F13", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::shortcutFromKeyName(c.name).toString(QKeySequence::PortableText),
                  QString::fromLatin1(c.expected))
            << c.name;
}

TEST(MenuText, Captions)
{
    EXPECT_EQ(shell::menuCaption("\\<Datoteka"), "&Datoteka");
    // Qt reads a single & as the access key mark, so a literal one has to be doubled.
    EXPECT_EQ(shell::menuCaption("Uvoz & izvoz"), "Uvoz && izvoz");
    EXPECT_EQ(shell::menuCaption("I\\<zlaz"), "I&zlaz");
    EXPECT_TRUE(shell::isSeparatorPrompt("\\-"));
    EXPECT_FALSE(shell::isSeparatorPrompt("-"));
}

} // namespace
