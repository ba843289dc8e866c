/*
 * Checks how shortcuts are written: Qt's combinations as text, and Apple's key glyphs turned into
 * Linux key names within any surrounding words.
 */
#include "Platform/KeyText.h"

#include <gtest/gtest.h>

TEST(KeyText, CombinationsInQtsWords)
{
    EXPECT_EQ(KeyText::text(Qt::CTRL | Qt::ALT | Qt::Key_P), u"Ctrl+Alt+P");
    EXPECT_EQ(KeyText::text(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)), u"Ctrl+Shift+Z");
}

TEST(KeyText, AppleGlyphsBecomeLinuxKeyNames)
{
    struct Row {
        const char* glyphs;
        const char* text;
    };
    // ⌘ becomes Ctrl and ⌃ becomes Meta, and the modifiers come out as Meta, Ctrl, Alt, Shift
    // whatever their order: ⌥⌘P gives Ctrl+Alt+P. A hyphen before a word stays a hyphen, as in
    // Alt-click, but a hyphen on its own is the key, as in Ctrl+-.
    const Row rows[] = {
        {"⌥⌘P", "Ctrl+Alt+P"},
        {"⌃⌥⌘C", "Meta+Ctrl+Alt+C"},
        {"⌥⇧⌘C", "Ctrl+Alt+Shift+C"},
        {"⌘⇧S", "Ctrl+Shift+S"},
        {"⌘,", "Ctrl+,"},
        {"⌘+", "Ctrl++"},
        {"⌘−", "Ctrl+-"},
        {"⌘-", "Ctrl+-"},
        {"⌘/", "Ctrl+/"},
        {"⌘k", "Ctrl+K"},
        {"⌘⌫", "Ctrl+Backspace"},
        {"⇧↩", "Shift+Return"},
        {"⇧⏎", "Shift+Return"},
        {"⌃⌘↓", "Meta+Ctrl+Down"},
        {"⌘", "Ctrl"},
        {"⌥-click", "Alt-click"},
        {"⌘-Delete", "Ctrl-Delete"},
        {"⌘ Click", "Ctrl Click"},
        {"⌘K  or  ⌘J", "Ctrl+K  or  Ctrl+J"},
        {"Press ⎋ or ⌫", "Press Esc or Backspace"},
        {"a → b", "a → b"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KeyText::fromGlyphs(QString::fromUtf8(row.glyphs)), QString::fromUtf8(row.text))
            << row.glyphs;
}
