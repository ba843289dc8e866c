/*
 * Turns key combinations into Qt's portable text and rewrites prose holding Mac key glyphs the
 * same way. The rewriting scans left to right: a run of modifier glyphs is gathered, then joined
 * with the key after it if there is one, or spelled out alone. Key glyphs without modifiers become
 * names, and other characters pass through unchanged.
 */
#include "Platform/KeyText.h"

#include <QStringList>

#include <optional>

namespace {

std::optional<Qt::KeyboardModifier> modifierOf(QChar c)
{
    // The pairing is the one Qt uses on macOS: ⌘ is Control and ⌃ is Meta, so ⌘ comes out as
    // "Ctrl".
    switch (c.unicode()) {
    case 0x2318: // ⌘
        return Qt::ControlModifier;
    case 0x2325: // ⌥
        return Qt::AltModifier;
    case 0x21E7: // ⇧
        return Qt::ShiftModifier;
    case 0x2303: // ⌃
        return Qt::MetaModifier;
    default:
        return std::nullopt;
    }
}

// Glyphs that name a key wherever they stand.
std::optional<Qt::Key> keyGlyph(QChar c)
{
    switch (c.unicode()) {
    case 0x232B: // ⌫
        return Qt::Key_Backspace;
    case 0x2326: // ⌦
        return Qt::Key_Delete;
    case 0x21A9: // ↩
    case 0x23CE: // ⏎
        return Qt::Key_Return;
    case 0x238B: // ⎋
        return Qt::Key_Escape;
    case 0x21E5: // ⇥
        return Qt::Key_Tab;
    default:
        return std::nullopt;
    }
}

// Glyphs that name a key only right after modifiers (elsewhere they are arrows
// or signs of the prose).
std::optional<Qt::Key> keyAfterModifiers(QChar c)
{
    if (auto key = keyGlyph(c))
        return key;
    switch (c.unicode()) {
    case 0x2190:
        return Qt::Key_Left;
    case 0x2191:
        return Qt::Key_Up;
    case 0x2192:
        return Qt::Key_Right;
    case 0x2193:
        return Qt::Key_Down;
    case 0x2212: // − (minus sign)
        return Qt::Key_Minus;
    case 0x2423: // ␣
        return Qt::Key_Space;
    default:
        break;
    }
    // One UTF-16 unit is looked at, so half of a surrogate pair can't name a key.
    if (c.isSpace() || c.isSurrogate() || c.isNull())
        return std::nullopt;
    if (c.isLetter())
        c = c.toUpper();
    // Qt's own parser decides whether the character is a key; a result that is empty or carries a
    // modifier is refused.
    const QKeySequence seq = QKeySequence::fromString(QString(c), QKeySequence::PortableText);
    if (seq.isEmpty() || seq[0].keyboardModifiers() != Qt::NoModifier)
        return std::nullopt;
    return seq[0].key();
}

QString modifierNames(Qt::KeyboardModifiers mods)
{
    // Qt's order, as QKeySequence writes it.
    QStringList names;
    if (mods & Qt::MetaModifier)
        names << QStringLiteral("Meta");
    if (mods & Qt::ControlModifier)
        names << QStringLiteral("Ctrl");
    if (mods & Qt::AltModifier)
        names << QStringLiteral("Alt");
    if (mods & Qt::ShiftModifier)
        names << QStringLiteral("Shift");
    return names.join(u'+');
}

} // namespace

QString KeyText::text(QKeyCombination combination)
{
    // Portable text is the same in each locale and on each platform, unlike the native form.
    return QKeySequence(combination).toString(QKeySequence::PortableText);
}

QString KeyText::text(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

QString KeyText::fromGlyphs(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    // "Press ⇧⌘S" becomes "Press Ctrl+Shift+S": the order comes from Qt, not from the glyphs.
    while (i < text.size()) {
        const QChar c = text[i];
        if (!modifierOf(c)) {
            if (auto key = keyGlyph(c))
                out += KeyText::text(QKeyCombination(*key));
            else
                out += c;
            ++i;
            continue;
        }
        Qt::KeyboardModifiers mods;
        // Gathered as flags, so a repeated glyph changes nothing. The run may end the text, hence
        // the bounds checks that follow.
        while (i < text.size() && modifierOf(text[i]))
            mods |= *modifierOf(text[i++]);
        // "⌥-click": a hyphen joining a word is prose, not the minus key.
        const bool joinsWord = i + 1 < text.size() && text[i] == u'-' && text[i + 1].isLetter();
        // "⌥-click" becomes "Alt-click", while "⌘-" before a space or the end is the minus key,
        // "Ctrl+-".
        std::optional<Qt::Key> key;
        if (i < text.size() && !joinsWord)
            key = keyAfterModifiers(text[i]);
        if (key) {
            out += KeyText::text(QKeyCombination(mods, *key));
            ++i;
        } else {
            // `i` stays on the character that was no key, and the next turn handles it as ordinary
            // text: "⌘ click" gives "Ctrl click". The loop still advances, as at least one
            // modifier was consumed.
            out += modifierNames(mods);
        }
    }
    return out;
}
