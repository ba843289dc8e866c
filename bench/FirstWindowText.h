// What the program's first window draws as text, in the order it draws it:
// each run of text in its font (QFont::toString), and whether the window's
// menu bar draws it; then the menu bar's titles. bench/first_window_text
// writes this file; the text and widget yardsticks draw it.
#pragma once

namespace FirstWindowText {

// One piece of text drawn in one font. A menu title is split where the underline of its mnemonic
// starts or stops, so "&File" becomes "F" and "ile". The members are pointers to literals and a
// bool, so the table is constant data that needs no start-up work or cleanup.
struct Run {
    // QFont::fromString reads this form back. The family and point size come first, and the weight
    // is the fifth field. The seventh is the underline, which is 1 only on the mnemonic letters of
    // the menu bar, so "F" and "ile" differ in that field alone.
    const char* font;
    // Zero-terminated UTF-16 with no stored length, so a reader has to find the end itself. Spaces
    // count as drawn text, as at the end of "PALETTE ".
    const char16_t* text;
    // Set on the runs that together spell menuTitles, so a reader can tell them from the rest of
    // the window's text.
    bool inMenuBar;
};

// The menu bar's runs come last, from left to right. Text is held as it was broken into lines, so
// the quotation takes two entries. The same word in another font is a separate run: "PALETTE " at
// 7.5 points and "PALETTE" at 6.75. Edits made by hand are lost when bench/first_window_text
// writes the file again.
inline constexpr Run runs[] = {
    {"Sans Serif,8.25,-1,5,600,0,0,0,0,0,0,0,0,0,0,1", u"\u21E5", false},
    {"Zen Old Mincho,9,-1,5,500,0,0,0,0,0,0,0,0,0,0,1", u"\u5370", false},
    {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,1,2,0,0,1", u"PALETTE ", false},
    {"Sans Serif,11.25,-1,5,600,0,0,0,0,0,0,1,2,0,0,1", u"\u2304", false},
    {"IBM Plex Mono,6.75,-1,5,400,0,0,0,0,0,0,1,1.79688,0,0,32769", u"PALETTE", false},
    {"IBM Plex Sans,9.375,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Untitled Palette", false},
    {"IBM Plex Mono,6.75,-1,5,400,0,0,0,0,0,0,1,1.79688,0,0,32769", u"FORMAT", false},
    {"IBM Plex Sans,9.375,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"CSS HEX", false},
    {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"#", false},
    {"IBM Plex Mono,7.125,-1,5,400,0,0,0,0,0,0,1,1.29688,0,0,32769", u"0", false},
    {"Zen Old Mincho,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"\u201CColour is the keyboard, the eyes are the hammers, the soul is the", false},
    {"Zen Old Mincho,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"piano with many strings.\u201D", false},
    {"WenQuanYi Micro Hei,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"\uFF5E", false},
    {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Wassily Kandinsky", false},
    {"IBM Plex Mono,6.375,-1,5,400,0,0,0,0,0,0,1,1.29688,0,0,32769", u"START FROM", false},
    {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Sample from screen", false},
    {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Pick as many as you like", false},
    {"Sans Serif,8.25,-1,5,500,0,0,0,0,0,0,1,1,0,0,1", u"Ctrl+Alt+P", false},
    {"Sans Serif,7.875,-1,5,500,0,0,0,0,0,0,0,0,0,0,1", u"Shift-click", false},
    {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Type or paste values", false},
    {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Hex, rgb(), oklch() \u2014 one per line", false},
    {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Extract from an image", false},
    {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Drop a file anywhere, or choose one", false},
    {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Open from the Library", false},
    {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"0 palettes across 1 location", false},
    {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,1,1.39063,0,0,32769", u"PALETTE \u00B7 0 COLOURS", false},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"T", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"avelo", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"F", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ile", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"E", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"dit", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"V", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"iew", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"P", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"alette", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"C", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"olour", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"L", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ibrary", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"C", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"o", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ntrast", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"B", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ench", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"W", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"indow", true},
    {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"H", true},
    {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"elp", true},
};

// The same titles that the menu bar's runs spell, in the same order, but whole and with & before
// the mnemonic letter, as Qt menus take them. The two tables have to agree: "C&ontrast" makes
// three runs because its mnemonic is inside the word, the other ten titles make two each, 23 in
// all.
inline constexpr const char16_t* menuTitles[] = {
    u"&Tavelo",
    u"&File",
    u"&Edit",
    u"&View",
    u"&Palette",
    u"&Colour",
    u"&Library",
    u"C&ontrast",
    u"&Bench",
    u"&Window",
    u"&Help",
};

} // namespace FirstWindowText
