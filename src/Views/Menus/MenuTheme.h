#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>

class QObject;
class QStyleOptionMenuItem;
struct Palette;

// The menu bar and every menu are drawn in Tavelo's dark or light theme, not
// in the desktop's colours, so they match the windows they belong to; menus
// take the interface face and the type size as every label does.
namespace MenuTheme {

// The room beside a menu's title on the bar, both sides together: enough
// to tell the titles apart, little enough that every menu shows by name at
// the windows' default widths (452 for the Library).
inline constexpr int barItemRoom = 7;

// Where a checked item with an icon draws the ring that shows its state: around
// the icon of side `iconSide` in the item's leading column.
[[nodiscard]] QRect checkedIconRing(const QStyleOptionMenuItem& item, int iconSide);

// The palette a menu or the menu bar takes for `theme`.
[[nodiscard]] QPalette palette(const Palette& theme);

// Gives menus and menu bars, open or made later, the current theme's palette.
void apply();
// Whether they have it already: apply() would then tell them nothing.
[[nodiscard]] bool inPlace();

// The font of every menu: the interface face at the desktop's menu size,
// scaled by the type size.
[[nodiscard]] QFont font();
// The font of tips, which follows the type size as the menus' does.
[[nodiscard]] QFont tipFont();
// Gives menus, open or made later, that font.
void applyFont();

// Installs the menu bars' style and applies the current theme to menus now
// and again whenever the appearance setting or the desktop's choice changes,
// for as long as `owner` lives.
void install(QObject* owner);

} // namespace MenuTheme
