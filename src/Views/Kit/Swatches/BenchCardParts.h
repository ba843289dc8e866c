#pragma once

#include "Model/TvColor.h"

#include <QString>

class AppState;
class GlyphButton;
class QMenu;
class QWidget;

// What the Bench's column and well cards share: the ✕ button in the top
// corner and the copy items of their menus.
namespace BenchCardParts {

// An 18 × 18 "✕" over a half-transparent ground circle.
GlyphButton* removeButton(const QString& help, QWidget* parent);
// Places the remove button 8 pt in from the top-trailing corner of `card`.
void placeRemoveButton(GlyphButton* button, const QWidget* card);

// "Copy " and the chosen format's title.
[[nodiscard]] QString copyFormatTitle();
// Puts the colour and its hex code on the clipboard and says so in the key window.
void copyHexValue(const TvColor& color);
// "Copy <format>", "Copy HEX Value" and the "Copy As" submenu.
void addCopyItems(QMenu& menu, const TvColor& color, AppState* workspace);

} // namespace BenchCardParts
