#pragma once

#include <QPalette>

class QObject;
struct Palette;

// One appearance for the whole program. When the appearance setting or the
// desktop's own dark or light choice changes, every open window, menu, menu
// bar and scroll bar takes the new theme at once: the application's palette
// (what Qt's own controls draw with), the menus' palette, each window's
// ground, and a redraw of every view (views read the theme as they paint).
namespace AppAppearance {

// The palette Qt's own controls take for `theme`: text in its ink on its
// ground, fields and buttons on its raised surface.
[[nodiscard]] QPalette palette(const Palette& theme);

// Applies the current theme everywhere now.
void apply();

// Applies it now and on every change, for as long as `owner` lives.
void install(QObject* owner);

} // namespace AppAppearance
