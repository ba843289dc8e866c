#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>
#include <QStringView>

// The text of a key combination as menus, hints and notices show it on Linux
// ("Ctrl+Alt+P"), so that no Apple key glyph reaches the screen. The Apple
// modifiers map as ⌘ Ctrl, ⌥ Alt, ⇧ Shift, ⌃ Meta; names and their order are
// Qt's own (QKeySequence::PortableText), as in the menus.
namespace KeyText {

[[nodiscard]] QString text(QKeyCombination combination);
[[nodiscard]] QString text(const QKeySequence& sequence);

// Rewrites key texts written with Apple glyphs: a run of modifier glyphs with
// the key right after it becomes one combination ("⌥⌘P" → "Ctrl+Alt+P",
// "⇧↩" → "Shift+Return", "⌘," → "Ctrl+,"); a run followed by a space, a
// hyphen and a word, or nothing, becomes the modifier names alone ("⌥-click" →
// "Alt-click", "⌘" → "Ctrl"). The key glyphs ⌫ ⌦ ↩ ⏎ ⎋ ⇥ become their names
// anywhere; arrows become names only after modifiers. Other text is kept.
[[nodiscard]] QString fromGlyphs(QStringView text);

} // namespace KeyText
