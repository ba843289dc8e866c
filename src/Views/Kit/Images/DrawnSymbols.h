#pragma once

#include <QSize>
#include <QStringView>

#include <span>
#include <string_view>

// The symbols the first window and the Palette Library show as they open, drawn
// at build time (tools/DrawSymbols.cpp, from tools/drawn-symbols.txt) at the pixel
// sizes they ask for: opening them neither reads nor renders their SVG files. Each entry is the alpha of the symbol's
// template layer, one byte a pixel, rows top to bottom.
namespace DrawnSymbols {

struct Entry {
    std::u16string_view file; // the symbol's file name, without ".svg"
    int width = 0;
    int height = 0;
    qsizetype offset = 0;
    [[nodiscard]] const unsigned char* coverage() const;
};

[[nodiscard]] std::span<const Entry> entries();
// The entry for `file` at `pixels`; null when it was not drawn at that size.
[[nodiscard]] const Entry* find(QStringView file, QSize pixels);

} // namespace DrawnSymbols
